// Reading a vehicle's files from its folder: vehicle.cfg, elements.cfg and
// components.cfg with the shared components folder, in any letter case.
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/log_capture.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

// A content folder in the temporary folder, made the current folder for the test.
class VehicleFilesTest : public ::testing::Test {
protected:
    TempFolder folder{"quorlan_vehicle_files_"};

    // The vehicle's folder is spelled Kite while most tests name the vehicle kite, so finding it
    // depends on matching without regard to case. The components folder lies beside vehicles and
    // not inside one.
    VehicleFilesTest() {
        fs::create_directories(folder.path() / "vehicles" / "Kite");
        fs::create_directories(folder.path() / "components");
    }
    void write(const fs::path& path, const std::string& text) { write_text(folder.path() / path, text); }
};

TEST_F(VehicleFilesTest, ReadsConfigurationAndElementsInAnyCase) {
    write("vehicles/Kite/Vehicle.cfg", "glider [type]\n350 [mass]\n");
    write("vehicles/Kite/ELEMENTS.CFG", "body [element]\n300 [mass]\nwing [element]\n10 [wing_sur]\n");
    auto v = std::make_unique<VehicleObject>();
    // The name decides which folder the readers look in, so it is set first. The part from # on is
    // not part of the folder's name.
    ASSERT_TRUE(vehicle_set_name(*v, "kite#blue"));
    ASSERT_TRUE(vehicle_read_cfg(*v));
    EXPECT_EQ(v->type, kGlider);
    EXPECT_FLOAT_EQ(v->mass, 350);
    EXPECT_TRUE(vehicle_read_components_cfg(*v));  // no components.cfg: elements.cfg
    ASSERT_NE(v->root_body, nullptr);
    EXPECT_EQ(v->element_count, 2);
    // The mass of the element tree replaces the 350 read from vehicle.cfg.
    EXPECT_FLOAT_EQ(v->mass, 300);
    // Reloading rebuilds the same tree.
    vehicle_reload_elements(*v);
    // Still 2 and not 4: the reload starts the tree over and does not add to it.
    EXPECT_EQ(v->element_count, 2);
}

// A file that is there but refused says which and why, once; a missing optional file says nothing.
TEST_F(VehicleFilesTest, RefusedFilesSayWhichAndWhy) {
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "Kite"));
    // The lambdas capture nothing, so they convert to the plain function pointer in the table and
    // give three different readers one form.
    const auto read_cfg = [](VehicleObject& vehicle) { return vehicle_read_cfg(vehicle); };
    const auto read_stores = [](VehicleObject& vehicle) {
        std::vector<uint8_t> data;
        return read_vehicle_file(vehicle, "stores.cfg", data);
    };
    // The damage reader's own result is not used here; an entry count above 0 stands for a file
    // that was read.
    const auto read_damage = [](VehicleObject& vehicle) {
        vehicle_read_damage_cfg(vehicle);
        return vehicle.damage_entry_count > 0;
    };
    // Each size is one byte over its limit: 1048576 for vehicle.cfg and 65536 for the other two. A
    // missing vehicle.cfg is reported because it is required, a missing stores.cfg is not.
    const struct {
        const char* file;
        size_t size;  // bytes written; 0 writes nothing
        bool (*read)(VehicleObject&);
        const char* line;  // null: no line at all
    } cases[] = {
        {"vehicle.cfg", (1u << 20) + 1, read_cfg,
         "Failed to load vehicles\\Kite\\vehicle.cfg: it is 1048577 bytes, more than the 1048576 read"},
        {"vehicle.cfg", 0, read_cfg, "Failed to load vehicles\\Kite\\vehicle.cfg: it is missing"},
        {"stores.cfg", (64u << 10) + 1, read_stores,
         "vehicles\\Kite\\stores.cfg is 65537 bytes, more than the 65536 read: it is not read"},
        {"damage.cfg", (64u << 10) + 1, read_damage,
         "vehicles\\Kite\\damage.cfg is 65537 bytes, more than the 65536 read: it is not read"},
        {"stores.cfg", 0, read_stores, nullptr},
    };
    for (const auto& c : cases) {
        const fs::path path = folder.path() / "vehicles" / "Kite" / c.file;
        // Removing a file that is not there is no error, so this also serves the cases that write
        // nothing.
        fs::remove(path);
        if (c.size) write_text(path, std::string(c.size, '\n'));
        // A fresh capture for each case, started after the file is written, holds only what this
        // read logs.
        LogCapture log;
        EXPECT_FALSE(c.read(*v)) << c.file;
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1) << log.text();
            // The file's name may turn up only once in the whole log, so a second message in other
            // words would fail too.
            EXPECT_EQ(log.count(c.file), 1) << log.text();
        } else {
            EXPECT_EQ(log.text(), "");
        }
        fs::remove(path);
    }
}

// Flames the element reader makes, as plain frames under the parent it gives.
struct PlainFlames : EffectNodes {
    SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& s) override {
        SceneFrame* f = nullptr;
        if (!scene_frame_create_child(parent, f, "flame")) return nullptr;
        f->local = s.local;
        // The local matrix is written straight into the frame, so its transform has to be brought
        // up to date by hand.
        f->scene_frame_update_transform();
        return f;
    }
};

// An offset that is no number the reader takes stays 0, each with a line.
TEST_F(VehicleFilesTest, ComponentOffsetsThatAreNoNumberStayZeroWithALine) {
    // The three offsets are a word that is not finite, a number out of range and a good one, so
    // the last shows that a refusal does not stop the rest of the line.
    write("vehicles/Kite/components.cfg", "foil nan 1e30 0.5\n");
    write("components/foil.cfg", "wing [element]\n0.5 [x]\n4 [wing_sur]\n");
    write("components/foil.x", "xof 0302txt 0032\n");
    NeighboursScope scope;
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    LogCapture log;
    EXPECT_TRUE(vehicle_read_components_cfg(*v));
    ASSERT_EQ(v->component_count, 1);
    // Element 0 is the fresh root, so the only wing is element 1.
    const RigidBody& foil = *v->elements[1];
    // The wing's own x of 0.5 remains, with the refused offset counted as 0.
    EXPECT_FLOAT_EQ(foil.local._41, 0.5f);
    EXPECT_FLOAT_EQ(foil.local._42, 0.0f);
    EXPECT_FLOAT_EQ(foil.local._43, 0.5f);
    EXPECT_EQ(log.count("vehicles\\kite\\components.cfg foil offset: nan refused, not a finite number"), 1)
        << log.text();
    EXPECT_EQ(log.count("vehicles\\kite\\components.cfg foil offset: 1e+30 refused, outside -1e+09..1e+09"), 1)
        << log.text();
}

TEST_F(VehicleFilesTest, ComponentsAreTaggedPlacedAndMovedAlone) {
    // Of the four lines only hull and foil count. The name that climbs out of the folder and the
    // one with no files are passed over, and the call still succeeds.
    write("vehicles/Kite/components.cfg", "// parts\nhull 0 0 0\nfoil 1.5 -2 0.5\n../evil 0 0 0\nmissing 1 1 1\n");
    write("components/hull.cfg", "body [element]\n200 [mass]\nmotor [element]\n1 [flame_active]\n");
    write("components/foil.cfg", "wing [element]\n0.5 [x]\n4 [wing_sur]\n1 [flame_active]\n");
    // A component is added only when its model is there.
    for (const char* model : {"components/hull.x", "components/foil.x"}) write(model, "xof 0302txt 0032\n");
    NeighboursScope scope;
    PlainFlames flames;
    neighbours().effect_nodes = &flames;
    // This frame has no parent, so the vehicle's release does not cover it and the test releases
    // it at the end.
    SceneFrame* flame_parent = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, flame_parent, "smoke"));
    auto v = std::make_unique<VehicleObject>();
    v->smoke_frame = flame_parent;
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    v->type = kBoat;
    // A tree the vehicle had is replaced: the components start from a fresh root.
    const std::string old_tree = "body [element]\npoint [element]\n";
    ASSERT_TRUE(vehicle_parse_elements(*v, old_tree.data(), old_tree.size()));
    EXPECT_TRUE(vehicle_read_components_cfg(*v));
    ASSERT_NE(v->root_body, nullptr);
    ASSERT_EQ(v->component_count, 2);
    // The hull's body and motor and the foil's wing. The hull's body takes the place of the fresh
    // root and adds no element of its own.
    ASSERT_EQ(v->element_count, 3);
    const RigidBody& foil = *v->elements[2];
    // Component tags count from 1 in the order the components are added.
    EXPECT_EQ(foil.component, 2);
    // The wing's own 0.5 plus the component's offset of 1.5.
    EXPECT_FLOAT_EQ(foil.local._41, 2.0f);
    EXPECT_FLOAT_EQ(foil.local._42, -2.0f);
    EXPECT_FLOAT_EQ(v->mass, 200);
    ASSERT_EQ(v->flame_count, 2);
    SceneFrame& hull_flame = *v->flames[0];
    SceneFrame& foil_flame = *v->flames[1];
    EXPECT_EQ(hull_flame.component, 1);
    EXPECT_EQ(foil_flame.component, 2);
    EXPECT_FLOAT_EQ(foil_flame.local._41, 2.0f);  // placed with its element

    // Moving component 2 moves its elements and its tagged frames, nothing of component 1.
    SceneFrame* pilot = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, pilot, "pilot"));
    // Tagged as part of the hull, so the pilot must stay when the foil moves and go along when the
    // hull does.
    pilot->component = 1;
    v->pilot_frame = pilot;
    v->selected_component = 2;
    // The move is added to the place the parts have: 2 + 1 = 3 for both the wing and its flame.
    vehicle_move_component(*v, 1, 0, 0);
    EXPECT_FLOAT_EQ(foil.local._41, 3.0f);
    EXPECT_FLOAT_EQ(foil_flame.local._41, 3.0f);
    EXPECT_FLOAT_EQ(hull_flame.local._41, 0.0f);
    EXPECT_FLOAT_EQ(pilot->local._41, 0.0f);
    v->selected_component = 1;
    vehicle_move_component(*v, 0, 2, 0);
    EXPECT_FLOAT_EQ(pilot->local._42, 2.0f);
    EXPECT_FLOAT_EQ(hull_flame.local._42, 2.0f);
    EXPECT_FLOAT_EQ(foil.local._42, -2.0f);
    // There is no component 7, so the move must change nothing.
    v->selected_component = 7;
    vehicle_move_component(*v, 1, 0, 0);
    EXPECT_FLOAT_EQ(foil.local._41, 3.0f);
    // The vehicle outlives the two releases below, so it drops its pointers to these frames first.
    v->pilot_frame = nullptr;
    v->smoke_frame = nullptr;
    for (SceneFrame*& f : v->flames) f = nullptr;
    scene_frame_release(pilot);
    scene_frame_release(flame_parent);
}

TEST_F(VehicleFilesTest, AComponentOverflowingTheElementListIsAFailure) {
    std::string many = "body [element]\n";
    // With the body this makes one element more than the list holds.
    for (int i = 0; i < kMaxElements; ++i) many += "point [element]\n";
    write("components/crowd.cfg", many);
    write("components/foil.cfg", "wing [element]\n");
    write("vehicles/Kite/components.cfg", "crowd 0 1 0\nfoil 0 0 0\n");
    // Both models are present, so the foil cannot be passed over for want of one; it is left out
    // because the crowd failed before it.
    for (const char* model : {"components/crowd.x", "components/foil.x"}) write(model, "xof 0302txt 0032\n");
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    EXPECT_FALSE(vehicle_read_components_cfg(*v));
    EXPECT_EQ(v->element_count, kMaxElements);
    EXPECT_EQ(v->component_count, 1);  // the foil is not read
    // What was read of the crowd is still tagged and placed.
    EXPECT_EQ(v->elements[kMaxElements - 1]->component, 1);
    // The offset of 1 in y reaches even the last point that fitted.
    EXPECT_FLOAT_EQ(v->elements[kMaxElements - 1]->local._42, 1.0f);
    EXPECT_EQ(v->tow_cable, nullptr);
}

TEST_F(VehicleFilesTest, BrokenFilesFailCleanly) {
    // The given length keeps the null bytes in the string and ends it after "[mass", so the
    // bracket is never closed before the run of x.
    write("vehicles/Kite/elements.cfg", std::string("body [element]\n\0\0\0 [mass]\n", 24) + std::string(3000, 'x'));
    write("vehicles/Kite/vehicle.cfg", std::string(10000, '['));
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    EXPECT_TRUE(vehicle_read_cfg(*v));
    // Ten thousand opening brackets hold no value to take, and the mass comes out as 120.
    EXPECT_FLOAT_EQ(v->mass, 120);
    EXPECT_TRUE(vehicle_read_elements(*v, nullptr));
    EXPECT_EQ(v->element_count, 1);
    EXPECT_FALSE(vehicle_read_elements(*v, "no_component"));
    // The path leads to a file that does exist, so it is refused for climbing out of the
    // components folder and not for being missing.
    EXPECT_FALSE(vehicle_read_elements(*v, "../vehicles/Kite/elements"));
}

}  // namespace
