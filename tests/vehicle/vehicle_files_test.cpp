// Reading a vehicle's files from its folder: vehicle.cfg, elements.cfg and
// components.cfg with the shared components folder, in any letter case.
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

// A content folder in the temporary folder, made the current folder for the test.
class VehicleFilesTest : public ::testing::Test {
protected:
    TempFolder folder{"quorlan_vehicle_files_"};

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
    ASSERT_TRUE(vehicle_set_name(*v, "kite#blue"));
    ASSERT_TRUE(vehicle_read_cfg(*v));
    EXPECT_EQ(v->type, kGlider);
    EXPECT_FLOAT_EQ(v->mass, 350);
    vehicle_read_components_cfg(*v);  // no components.cfg: elements.cfg
    ASSERT_NE(v->root_body, nullptr);
    EXPECT_EQ(v->element_count, 2);
    EXPECT_FLOAT_EQ(v->mass, 300);
    // Reloading rebuilds the same tree.
    vehicle_reload_elements(*v);
    EXPECT_EQ(v->element_count, 2);
}

TEST_F(VehicleFilesTest, ComponentsAreTaggedAndPlaced) {
    write("vehicles/Kite/components.cfg", "// parts\nhull 0 0 0\nfoil 1.5 -2 0.5\n../evil 0 0 0\nmissing 1 1 1\n");
    write("components/hull.cfg", "body [element]\n200 [mass]\n");
    write("components/foil.cfg", "wing [element]\n0.5 [x]\n4 [wing_sur]\n");
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    v->type = kBoat;
    vehicle_read_components_cfg(*v);
    ASSERT_NE(v->root_body, nullptr);
    ASSERT_EQ(v->component_count, 2);
    ASSERT_EQ(v->element_count, 2);
    const RigidBody& foil = *v->elements[1];
    EXPECT_EQ(foil.component, 2);
    EXPECT_FLOAT_EQ(foil.local._41, 2.0f);
    EXPECT_FLOAT_EQ(foil.local._42, -2.0f);
    EXPECT_FLOAT_EQ(v->mass, 200);
    // Moving the selected component moves its elements only.
    v->selected_component = 2;
    vehicle_move_component(*v, 1, 0, 0);
    EXPECT_FLOAT_EQ(foil.local._41, 3.0f);
    v->selected_component = 7;
    vehicle_move_component(*v, 1, 0, 0);
    EXPECT_FLOAT_EQ(foil.local._41, 3.0f);
}

TEST_F(VehicleFilesTest, BrokenFilesFailCleanly) {
    write("vehicles/Kite/elements.cfg", std::string("body [element]\n\0\0\0 [mass]\n", 24) + std::string(3000, 'x'));
    write("vehicles/Kite/vehicle.cfg", std::string(10000, '['));
    auto v = std::make_unique<VehicleObject>();
    ASSERT_TRUE(vehicle_set_name(*v, "kite"));
    EXPECT_TRUE(vehicle_read_cfg(*v));
    EXPECT_FLOAT_EQ(v->mass, 120);
    EXPECT_TRUE(vehicle_read_elements(*v, nullptr));
    EXPECT_EQ(v->element_count, 1);
    EXPECT_FALSE(vehicle_read_elements(*v, "no_component"));
    EXPECT_FALSE(vehicle_read_elements(*v, "../vehicles/Kite/elements"));
}

}  // namespace
