// Ground weapon sites: which vehicle a site takes, how often a guided site
// searches, firing at the reload interval, the folder a site loads from and
// the broken site.
#include <filesystem>
#include <memory>
#include <string>

#include "app/scene.h"
#include "app/vehicle_readout.h"
#include "objects/ground_weapon_node.h"
#include "objects/objects_fixture.h"
#include "objects/weapons_local.h"

namespace {

namespace fs = std::filesystem;

// A weapon that turns freely and reaches 2 km; the tests add their own keys.
constexpr const char* kFreeMount =
    "0 [fixed_rotation] 0 [fixed_elevation] -3 [beta_base_min] 3 [beta_base_max] "
    "-1.5 [gama_base_min] 1.5 [gama_base_max] 2000 [max_engage] ";

// A vehicle of a side at a place; broken when told.
struct Aircraft : Vehicle {
    // The side goes into the readout and the place into the frame, the two things a site reaches
    // through the overrides below.
    Aircraft(int32_t side, const Vec3& at) {
        readout.side = side;
        frame.scene_frame_set_position(at.x, at.y, at.z);
    }
    // Both overrides hand out the address of a member, so a site's target can be compared with the
    // frame of one particular aircraft, and an aircraft must outlive any use of its place in the
    // table.
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_position_frame() override { return &frame; }
    VehicleReadout readout;
    SceneFrame frame;
};

// A test writes a weapon file, makes the site, adds aircraft and then steps the clock by hand with
// frame_at; the target, the shot count and the next times are read between steps.
class GroundWeaponTest : public ObjectsTest {
protected:
    // The base goes first because the scene is built on app(), which has its device and camera
    // only after that.
    void SetUp() override {
        ObjectsTest::SetUp();
        scene = std::make_unique<Scene>(app(), factories);
    }
    // A test's local aircraft are already gone when this runs, so the table is emptied before the
    // scene goes, and the base, which drops the device, comes last.
    void TearDown() override {
        clear_table();
        ground_weapon_node_release(site);
        scene.reset();
        ObjectsTest::TearDown();
    }
    // A folder "weapons/<name>" under `root` with the weapon file's text.
    void write_weapon(const std::string& root, const char* name, const std::string& text) {
        // The root is joined without a separator: it is either empty, giving "weapons/flak", or
        // ends in a slash, giving "scenery/isle/weapons/flak".
        const std::string folder = root + "weapons/" + name;
        fs::create_directories(folder);
        write_file((folder + "/weapon.cfg").c_str(), text);
    }
    // A site at the origin loaded from the entry.
    bool make_site(const char* entry) {
        // A false result stands for a failed creation or a failed load; after a failed load the
        // site still exists and can be stepped.
        if (ground_weapon_node_create_child(&objects, site) != 0) return false;
        const bool loaded = site->ground_weapon_node_load(entry);
        objects.scene_frame_update_transform();
        return loaded;
    }
    // The order of the calls is the order of the table, which decides the target when several
    // vehicles are suitable.
    void add(Aircraft& a) { scene->vehicles[scene->vehicle_count++] = &a; }
    // The aircraft are the test's own: the scene must not delete them.
    void clear_table() {
        for (int i = 0; i < scene->vehicle_count; ++i) scene->vehicles[i] = nullptr;
        scene->vehicle_count = 0;
    }
    // Only the tick moves: the frame time stays at the fixture's 0.05 s, so a leap of 1000 ticks
    // still turns the weapon by one short step.
    void frame_at(uint32_t tick) {
        scene_proxy().tick = tick;
        site->scene_frame_frame_move();
    }

    // Declared before the scene that is built with it, so it is destroyed after it.
    TestFactories factories;
    std::unique_ptr<Scene> scene;
    SceneFrame objects;
    GroundWeaponNode* site = nullptr;
};

TEST(GroundWeaponSides, OnlyTwoSetAndEqualSidesAreFriends) {
    const struct {
        int32_t vehicle, weapon;
        // Side 0 counts as not set and is hostile even to another 0, so only 1 with 1 and 2 with 2
        // are friends.
        bool hostile;
    } cases[] = {{0, 0, true}, {0, 1, true}, {2, 0, true}, {1, 2, true}, {2, 1, true}, {1, 1, false}, {2, 2, false}};
    for (const auto& c : cases) EXPECT_EQ(is_hostile_side(c.vehicle, c.weapon), c.hostile) << c.vehicle << c.weapon;
}

TEST_F(GroundWeaponTest, TakesTheFirstSuitableVehicleOfTheTableNotTheNearest) {
    write_weapon("", "flak", std::string(kFreeMount) + "1 [axis_allied] 1 [salvo_rate] 2 [reload_time]");
    ASSERT_TRUE(make_site("flak.wpn"));
    EXPECT_STREQ(site->name, "flak.wpn");
    EXPECT_STREQ(site->weapon->name, "flak");
    // The first three each fail for one reason: the same side, destroyed, and about 2518 m away
    // against a reach of 2000. Of the two left, "first" is about 1552 m away and "nearest" about
    // 424 m, so a choice by distance would show.
    Aircraft friendly(1, {0, 300, 200}), wreck(2, {0, 300, 250}), far(2, {0, 300, 2500}), first(0, {0, 400, 1500}),
        nearest(2, {0, 300, 300});
    wreck.destroyed = 1;
    for (Aircraft* a : {&friendly, &wreck, &far, &first, &nearest}) add(*a);
    frame_at(200000);
    EXPECT_EQ(site->weapon->target, &first.frame);
}

TEST_F(GroundWeaponTest, AGuidedSiteSearchesOnceASecond) {
    write_weapon("", "sam", std::string(kFreeMount) + "1 [axis_allied] 1 [weapon_guided] 300 [launch_vel] 5 [reload_time]");
    ASSERT_TRUE(make_site("sam.wpn"));
    ASSERT_TRUE(site->weapon->weapon_guided);
    frame_at(200000);  // nothing to find
    // The next search is put off by 1000 ticks even when this one found nothing.
    EXPECT_EQ(site->next_search, 201000);
    Aircraft target(2, {0, 500, 1000});
    add(target);
    // 200500 lies before 201000, so the vehicle just added must go unnoticed; 201001 is the first
    // step past it.
    frame_at(200500);
    EXPECT_EQ(site->weapon->target, nullptr) << "no search within the second";
    frame_at(201001);
    EXPECT_EQ(site->weapon->target, &target.frame);
}

TEST_F(GroundWeaponTest, FiresAtTheReloadIntervalAndDropsATargetWhileReloading) {
    write_weapon("", "flak", std::string(kFreeMount) + "1 [axis_allied] 10 [salvo_rate] 2 [reload_time] 1 [burn_time]");
    ASSERT_TRUE(make_site("flak.wpn"));
    Aircraft target(2, {0, 500, 1000});
    add(target);
    frame_at(200000);
    ASSERT_EQ(site->weapon->target, &target.frame);
    // The first frame only takes the target and the shot falls in this one, as the next shot time
    // shows: 200050 plus 2 s of reload is 202050.
    frame_at(200050);
    EXPECT_EQ(site->weapon->rounds_fired, 1);
    EXPECT_EQ(site->next_shot, 202050);
    frame_at(200100);
    EXPECT_EQ(site->weapon->rounds_fired, 1) << "reloading: no second shot";
    EXPECT_EQ(site->weapon->target, &target.frame) << "the search took the same vehicle again";
    // 50 ticks past the next shot time, so the second round may go.
    frame_at(202100);
    EXPECT_EQ(site->weapon->rounds_fired, 2);
}

TEST_F(GroundWeaponTest, AGuidedSiteHoldsItsFireUntilTheBarrelBearsOnItsTarget) {
    // A slow machine's ticks outrun the frame time the turret turns by: a
    // missile launched a right angle off its target would drop it and burst.
    write_weapon("", "sam", std::string(kFreeMount) + "1 [axis_allied] 1 [weapon_guided] 300 [launch_vel] 5 [reload_time]");
    ASSERT_TRUE(make_site("sam.wpn"));
    Aircraft target(2, {1000, 100, 0});
    add(target);
    frame_at(200000);
    ASSERT_EQ(site->weapon->target, &target.frame);
    // The first search set the next to 201000, so this frame searches again, after hardly any
    // turning.
    frame_at(201001);
    EXPECT_EQ(site->weapon->rounds_fired, 0) << "fired with the barrel a quarter turn away";
    EXPECT_EQ(site->weapon->target, &target.frame) << "the search keeps the vehicle it turns to";
    // Nineteen frames from 201050 to 201950, each turning the barrel by 0.05 s; the search at
    // 201001 set the next to 202001, so none of them searches.
    for (uint32_t tick = 201050; tick < 202000; tick += 50) frame_at(tick);
    EXPECT_EQ(site->weapon->rounds_fired, 0) << "no shot between searches";
    // Just past 202001: the search comes round with the barrel now bearing, and the shot goes with
    // it.
    frame_at(202002);
    EXPECT_EQ(site->weapon->rounds_fired, 1);
    EXPECT_TRUE(site->weapon->round_in_flight);
    EXPECT_EQ(site->weapon->target, &target.frame) << "the missile left the rail steering to its target";
}

TEST_F(GroundWeaponTest, AVehicleThatLeavesTheTableIsNoLongerAimedAt) {
    write_weapon("", "sam", std::string(kFreeMount) + "1 [axis_allied] 1 [weapon_guided] 300 [launch_vel] 5 [reload_time]");
    ASSERT_TRUE(make_site("sam.wpn"));
    // Held by pointer so that the test can free the aircraft while the site still aims at it.
    auto target = std::make_unique<Aircraft>(2, Vec3{0, 500, 1000});
    add(*target);
    frame_at(200000);
    ASSERT_EQ(site->weapon->target, &target->frame);
    // Removed and freed between two frames, before the next search: the
    // sanitizer build sees any read through the old frame.
    clear_table();
    target.reset();
    // The next search is not due until 201000, so the target must be dropped by a check made on an
    // ordinary frame.
    frame_at(200100);
    EXPECT_EQ(site->weapon->target, nullptr);
}

TEST_F(GroundWeaponTest, LoadsFromTheSceneryFolderFirstAndWithoutAWeaponDoesNothing) {
    std::snprintf(scene_proxy().scenery_name, sizeof scene_proxy().scenery_name, "isle");
    write_weapon("", "flak", std::string(kFreeMount) + "3 [reload_time]");
    // The two files differ only in their reload time, so 7 rather than 3 tells which folder was
    // read.
    write_weapon("scenery/isle/", "flak", std::string(kFreeMount) + "7 [reload_time]");
    ASSERT_TRUE(make_site("flak.wpn"));
    EXPECT_FLOAT_EQ(site->weapon->reload_time, 7.0f);
    EXPECT_EQ(scene_proxy().vehicle_folder[0], 0) << "the prefix is cleared after the load";
    ground_weapon_node_release(site);

    EXPECT_FALSE(make_site("missing.wpn"));
    EXPECT_EQ(site->weapon, nullptr);
    Aircraft target(2, {0, 500, 1000});
    add(target);
    frame_at(200000);  // no weapon: only the children's step
    // The scene proxy outlives the test and the fixture's TearDown leaves the scenery name alone,
    // so it is cleared here.
    scene_proxy().scenery_name[0] = 0;
}

TEST_F(GroundWeaponTest, ABrokenSiteStaysSilentAndShowsItsBrokenModelWhenItHasOne) {
    for (const bool has_model : {false, true}) {
        SCOPED_TRACE(has_model ? "with broken.x" : "without");
        write_weapon("", "gun", std::string(kFreeMount) + "10 [salvo_rate] 1 [reload_time]");
        // A bare header with no mesh is enough: what counts is that the file is there and loads.
        if (has_model) write_file("weapons/gun/broken.x", "xof 0303txt 0032\n");
        else fs::remove("weapons/gun/broken.x");
        ASSERT_TRUE(make_site("gun.wpn"));
        // Counted after the load, so that only a child added by showing the broken model makes a
        // difference.
        const int children = site->child_count;
        site->ground_weapon_node_show_broken();
        EXPECT_TRUE(site->weapon->out_of_rounds);
        // With a model the intact base is hidden and one new child stands in for it; without one
        // the base stays in view.
        EXPECT_EQ(site->weapon->base_frame->enabled, has_model ? 0 : 1);
        EXPECT_EQ(site->child_count, children + (has_model ? 1 : 0));
        Aircraft target(2, {0, 500, 1000});
        add(target);
        frame_at(200000);
        EXPECT_EQ(site->weapon->target, nullptr);
        EXPECT_EQ(site->weapon->rounds_fired, 0);
        // The aircraft ends with this pass of the loop, so its pointer must leave the table first.
        clear_table();
        ground_weapon_node_release(site);
    }
}

}  // namespace
