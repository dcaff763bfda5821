// The vehicle table on a scene with fake neighbours: adding only indexed
// folders, removal with renumbering of every stored index, the one current
// vehicle and the camera views, the remote view as the views window asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "scene_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Drives the scene's vehicle and animal tables with fakes that remember what they were told. A
// factory makes each vehicle a TableVehicle, while a temporary set of vehicle folders, indexed in
// SetUp, decides which names can be added. The tests then add, remove and switch vehicles, and
// compare the scene's slots, views and stored indices with the slot number and current mark each
// vehicle received. The flock test at the end uses the same fixture with a fauna fake of its own.
struct TableVehicle : FakeVehicle {
    TableVehicle() : FakeVehicle("v") {}
    SceneFrame eye;
    // -1 until the table hands over a slot, so a vehicle that was never numbered cannot pass for
    // slot 0.
    int index = -1;
    bool current = false;
    bool undocked = false;
    SceneFrame* pilot = nullptr;
    bool vehicle_load_entry(const char* text, int i) override {
        index = i;
        return std::string(text) != "Glider";  // this one fails to load
    }
    void vehicle_set_slot(int i) override { index = i; }
    void vehicle_set_current(bool on) override { current = on; }
    // Eye and position share one frame, so the cockpit's parent and the remote view's target can
    // both be compared with the same address.
    SceneFrame* vehicle_eye_frame() override { return &eye; }
    SceneFrame* vehicle_position_frame() override { return &eye; }
    float vehicle_length() override { return 4.0f; }
    void vehicle_undock() override { undocked = true; }
    SceneFrame* vehicle_ejected_pilot() override { return pilot; }
};

// The cast is unchecked; it holds because the fixture's factory makes nothing but TableVehicle.
TableVehicle* tv(Vehicle* v) { return static_cast<TableVehicle*>(v); }

class VehicleTableTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        folder_.emplace("quorlan_vtable_");
        // Glider gets a folder like the others, so its refusal comes from the failing load and not
        // from a missing index entry. The index is built only after all three files are written.
        for (const char* n : {"Cub", "Yacht", "Glider"})
            write_text(fs::path("vehicles") / n / "vehicle.cfg", "[type] airplane\n");
        index_vehicle_folders();
    }
    void TearDown() override {
        scene_remove_all_vehicles(*scene);
        folder_.reset();
        scene_proxy().vehicle_type_count = 0;
        // The hub's indices are cleared so that slots from this test do not carry over into the
        // next.
        scene_proxy().firing_vehicle = 0;
        scene_proxy().hit_vehicle = 0;
        SceneTest::TearDown();
    }
    // Even turns add "cub#red" and odd ones "Yacht", so add(3) gives cub, Yacht, cub. The
    // lower-case name with a suffix must still find the folder "Cub". A failed ASSERT_TRUE leaves
    // only this helper, not the test that called it.
    void add(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(scene_add_vehicle(*scene, i % 2 ? "Yacht" : "cub#red"));
    }
    std::optional<TempFolder> folder_;  // made after the scene, gone before it
    // Must stay above the scope that takes it, since members are built in declaration order. Both
    // exist before SetUp runs, because gtest constructs the fixture first.
    TestFactories factories_ = [] {
        TestFactories f;
        f.vehicle = []() -> Vehicle* { return new TableVehicle; };
        return f;
    }();
    FactoriesScope factories_scope_{factories_};
};

TEST_F(VehicleTableTest, AddRefusesUnindexedNamesFailedLoadsAndTheLimit) {
    for (const char* bad : {"../etc", "Unknown", "", "vehicles\\Cub", "Cub/..", "#skin"})
        EXPECT_FALSE(scene_add_vehicle(*scene, bad)) << bad;
    // An indexed name whose load fails must leave no trace: the count stays 0 and slot 0 stays
    // null.
    EXPECT_FALSE(scene_add_vehicle(*scene, "Glider"));
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_EQ(scene->vehicles[0], nullptr);
    add(kMaxVehicles);
    EXPECT_FALSE(scene_add_vehicle(*scene, "Cub"));
    EXPECT_EQ(scene->vehicle_count, kMaxVehicles);
    // The array has an entry past the limit, which must stay null even when the table is full.
    EXPECT_EQ(scene->vehicles[kMaxVehicles], nullptr);
}

TEST_F(VehicleTableTest, RemoveFromMiddleMovesLastAndStoredIndicesFollow) {
    add(5);
    Vehicle* last = scene->vehicles[4];
    Vehicle* one = scene->vehicles[1];
    SceneProxy& p = scene_proxy();
    // Two numberings meet here. pending_removal, deck_vehicle and war_target hold index + 1, with
    // 0 for none; firing_vehicle and hit_vehicle hold the plain index. Removing slot 2 moves slot
    // 4 there, so 5 becomes 3 in the first group and 4 becomes 2 in the second.
    scene->pending_removal = 5;  // the last vehicle
    p.deck_vehicle = 3;          // the removed one
    p.firing_vehicle = 4;
    p.hit_vehicle = 1;
    // Enemies (index + 1): the last, the removed, an untouched one, none.
    one->war_target = 5;
    last->war_target = 3;
    scene->vehicles[0]->war_target = 2;
    scene->vehicles[3]->war_target = 0;
    scene_remove_vehicle(*scene, 2);
    EXPECT_EQ(scene->vehicle_count, 4);
    EXPECT_EQ(scene->vehicles[2], last);
    EXPECT_EQ(scene->vehicles[1], one);
    EXPECT_EQ(scene->vehicles[4], nullptr);
    // The moved vehicle must have been told its new slot, not just been placed in it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tv(scene->vehicles[i])->index, i);
    EXPECT_EQ(scene->pending_removal, 3);
    EXPECT_EQ(p.deck_vehicle, 0);
    EXPECT_EQ(p.firing_vehicle, 2);
    EXPECT_EQ(p.hit_vehicle, 1);
    EXPECT_EQ(one->war_target, 3);   // the last moved into slot 2
    EXPECT_EQ(last->war_target, 0);  // its enemy is gone
    EXPECT_EQ(scene->vehicles[0]->war_target, 2);
    EXPECT_EQ(scene->vehicles[3]->war_target, 0);
    scene_remove_vehicle(*scene, 7);  // outside: nothing
    scene_remove_vehicle(*scene, -1);
    EXPECT_EQ(scene->vehicle_count, 4);
    // Here the removed slot is the last one, so no vehicle moves and the slot is simply emptied.
    scene_remove_vehicle(*scene, 3);  // the last slot itself
    EXPECT_EQ(scene->vehicle_count, 3);
    EXPECT_EQ(scene->vehicles[3], nullptr);
}

TEST_F(VehicleTableTest, OneCurrentVehicleAndViews) {
    add(3);
    scene_set_current_vehicle(*scene, 0, 1);  // chase
    EXPECT_EQ(scene->current_vehicle, scene->vehicles[0]);
    EXPECT_TRUE(scene->in_chase_view());
    EXPECT_FLOAT_EQ(scene->chase_distance, kMinChaseDistance);
    // Switches straight from one vehicle to another without leaving first; the old one must lose
    // its current mark.
    scene_set_current_vehicle(*scene, 2, 2);  // padlock on another vehicle
    EXPECT_TRUE(scene->in_padlock_view());
    EXPECT_FALSE(tv(scene->vehicles[0])->current);
    EXPECT_TRUE(tv(scene->vehicles[2])->current);

    scene_leave_current_vehicle(*scene, false);
    EXPECT_TRUE(scene->in_free_view());
    EXPECT_EQ(scene->current_vehicle, nullptr);
    EXPECT_FALSE(tv(scene->vehicles[2])->current);

    scene_set_current_vehicle(*scene, 1, 0);  // cockpit
    EXPECT_TRUE(scene->in_cockpit_view());
    EXPECT_EQ(scene->parent, &tv(scene->vehicles[1])->eye);
    scene_set_current_vehicle(*scene, 2, 0);  // ignored while in a cockpit
    EXPECT_EQ(scene->current_vehicle, scene->vehicles[1]);

    // Unlike the call above, this one does switch vehicles from within a cockpit. Its second
    // argument is the view to enter.
    scene_next_vehicle(*scene, 0);  // slot 1 -> 2
    EXPECT_EQ(scene->current_vehicle, scene->vehicles[2]);
    EXPECT_FALSE(tv(scene->vehicles[1])->current);
    scene_next_vehicle(*scene, 1);  // slot 2 wraps to 0
    EXPECT_EQ(scene->current_vehicle, scene->vehicles[0]);

    scene_toggle_chase_view(*scene);  // chase -> padlock -> chase
    EXPECT_TRUE(scene->in_padlock_view());
    scene_toggle_chase_view(*scene);
    EXPECT_TRUE(scene->in_chase_view());
}

// The Vehicle Views window's "Remote View" ends in the remote view from every
// view, the remote one included (the toggle alone would leave it).
TEST_F(VehicleTableTest, RemoteViewFromEveryView) {
    add(1);
    for (const int view : {0, 1, 2}) {
        // Each round starts from the free camera. Without this, a vehicle still current from an
        // earlier round would take part in the change of view.
        scene_leave_current_vehicle(*scene, false);
        scene_set_current_vehicle(*scene, 0, view);
        scene_proxy_remote_view();
        EXPECT_TRUE(scene->in_padlock_view()) << "from view " << view;
        EXPECT_EQ(scene->target, &tv(scene->vehicles[0])->eye) << "from view " << view;
    }
    scene_leave_current_vehicle(*scene, false);
    scene_proxy_remote_view();  // no current vehicle: the free camera stays
    EXPECT_TRUE(scene->in_free_view());
}

TEST_F(VehicleTableTest, RemovingCurrentFreesCameraAndEjectedPilotIsFollowed) {
    add(2);
    SceneFrame pilot;
    tv(scene->vehicles[1])->pilot = &pilot;
    // Asks for the cockpit, but an ejected pilot takes precedence: the camera targets the pilot at
    // its own distance and is attached to nothing.
    scene_set_current_vehicle(*scene, 1, 0);
    EXPECT_EQ(scene->target, &pilot);
    EXPECT_FLOAT_EQ(scene->chase_distance, kEjectedPilotDistance);
    EXPECT_EQ(scene->parent, nullptr);
    scene_leave_current_vehicle(*scene, false);
    // The pilot frame is a local that dies before TearDown removes the vehicles, so the pointer is
    // cleared while it is still valid.
    tv(scene->vehicles[1])->pilot = nullptr;

    scene_set_current_vehicle(*scene, 0, 0);
    TableVehicle* removed = tv(scene->vehicles[0]);
    (void)removed;
    // The camera hangs on this vehicle's eye frame, so the removal has to detach it and drop the
    // current vehicle. The other vehicle then moves from slot 1 to slot 0.
    scene_remove_vehicle(*scene, 0);
    EXPECT_EQ(scene->current_vehicle, nullptr);
    EXPECT_EQ(scene->parent, nullptr);
    EXPECT_TRUE(scene->in_free_view());
    EXPECT_EQ(scene->vehicle_count, 1);
    EXPECT_EQ(tv(scene->vehicles[0])->index, 0);
}

}  // namespace

namespace {

struct CountingAnimal : FakeAnimal {
    CountingAnimal() : FakeAnimal("a") {}
};

TEST_F(VehicleTableTest, FlocksFillTo63AndRemovalMovesTheLast) {
    struct Flocks : Fauna {
        Animal* fauna_create_flock(const char*) override { return new CountingAnimal; }
    } fauna;
    NeighboursScope scope;
    scene_add_animal_flock(*scene, "gulls");  // without the animals' subsystem: no flock
    EXPECT_EQ(scene->animal_count, 0);
    neighbours().fauna = &fauna;
    // One call more than the limit; the surplus flock must be dropped without touching the entry
    // past the end.
    for (int i = 0; i < kMaxAnimalFlocks + 1; ++i) scene_add_animal_flock(*scene, "gulls");
    EXPECT_EQ(scene->animal_count, kMaxAnimalFlocks);
    EXPECT_EQ(scene->animals[kMaxAnimalFlocks], nullptr);
    scene_add_animal_flock(*scene, "..");  // never a path outside "animals\"
    EXPECT_EQ(scene->animal_count, kMaxAnimalFlocks);
    // Remembered before the removal, to show that the last flock fills the freed slot 0.
    Animal* last = scene->animals[kMaxAnimalFlocks - 1];
    scene_remove_animal_flock(*scene, 0);
    EXPECT_EQ(scene->animals[0], last);
    EXPECT_EQ(scene->animal_count, kMaxAnimalFlocks - 1);
    scene_remove_all_animal_flocks(*scene);
    EXPECT_EQ(scene->animal_count, 0);
}

}  // namespace
