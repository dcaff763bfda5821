// A destroyed scenery mesh loads its destroyed model in place: the swap
// itself, and a round striking a real mesh in the land's objects frame.
#include <gtest/gtest.h>

#include <cstring>

#include "app/effects.h"
#include "app/scene.h"
#include "scene/effects_mesh_swap.h"
#include "scene/scene_node_services.h"
#include "scene/mesh_node.h"
#include "scene_node_fixture.h"
#include "tests/support/null_neighbours.h"

namespace {

// A 10 m floor square at y 0, facing up, one untextured material.
constexpr char kHouse[] = R"(xof 0302txt 0032
Mesh House {
 4;
 0;0;0;, 10;0;0;, 10;0;10;, 0;0;10;;
 2;
 3;0,3,2;, 3;0,2,1;;
 MeshMaterialList { 1; 2; 0, 0;; Material { 0.8; 0.8; 0.8; 1.0;; 5.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; } }
}
)";
// The ruin: one 4 m triangle, two materials.
constexpr char kRuin[] = R"(xof 0302txt 0032
Mesh Ruin {
 3;
 0;0;0;, 0;0;4;, 4;0;0;;
 1;
 3;0,1,2;;
 MeshMaterialList { 2; 1; 1;;
  Material { 0.2; 0.2; 0.2; 1.0;; 5.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
  Material { 0.3; 0.2; 0.1; 1.0;; 5.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; } }
}
)";

// The land as the impacts see it: only its objects frame.
struct ObjectsLand : NullLand {};

class MeshSwapTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        std::filesystem::create_directories("objects");
        write_file("objects/house.x", kHouse);
        write_file("objects/house_b.x", kRuin);
        neighbours().scene_nodes = &scene_node_services();
    }
    void TearDown() override {
        (void)mesh_node_release(node);
        message_line()[0] = 0;
        NodeTest::TearDown();
    }
    MeshNode* node = nullptr;
};

TEST_F(MeshSwapTest, SwapReplacesTheModelAndKeepsThePlace) {
    ASSERT_EQ(mesh_node_create(node), 0);
    ASSERT_TRUE(node->mesh_node_load("objects\\house.x"));
    node->scene_frame_set_position(50, 0, 50);
    SceneFrame* child = nullptr;
    ASSERT_TRUE(scene_frame_create_child(node, child, "chimney"));
    EXPECT_TRUE(neighbours().scene_nodes->load_mesh_model(*node, "objects\\house_b.x"));
    EXPECT_STREQ(node->name, "objects\\house_b.x");
    EXPECT_EQ(node->material_count, 2u);
    EXPECT_EQ(node->child_count, 0);  // the old model's children went with it
    EXPECT_FLOAT_EQ(node->scene_frame_pos_x(), 50);
    EXPECT_NEAR(node->radius, 5.657f, 1e-3f);  // to the box corner (4, 0, 4) of the ruin

    // A missing file leaves the node empty; a frame that is not a mesh is refused.
    EXPECT_FALSE(mesh_swap_model(*node, "objects\\missing_b.x"));
    EXPECT_EQ(node->material_count, 0u);
    SceneFrame plain;
    EXPECT_FALSE(mesh_swap_model(plain, "objects\\house_b.x"));
}

TEST_F(MeshSwapTest, StruckHouseShowsItsRuin) {
    App scene_app;  // without a device, so the scene runs no shutdown
    ObjectsLand land;
    static ObjectsLand* g_land;
    g_land = &land;
    TestFactories factories;
    factories.land = []() -> Land* { return g_land; };
    Scene world(scene_app, factories);
    SceneFrame objects;
    objects.radius = 1000;
    land.objects_frame = &objects;
    ASSERT_EQ(active_scene(), &world);

    ASSERT_EQ(mesh_node_create_child(&objects, node), 0);
    ASSERT_TRUE(node->mesh_node_load("objects\\house.x"));
    node->scene_frame_update_transform();
    ASSERT_NEAR(node->radius, 14.142f, 1e-3f);  // to the far corner (10, 0, 10) of the floor
    SceneProxy& p = scene_proxy();
    p.firing_vehicle = -1;
    p.weapon_target = nullptr;
    hit_margin() = 0.5f;
    EXPECT_TRUE(scene_proxy_object_hit(Vec3{3, 0.2f, 6}, Vec3{0, -300, 0}, 8));
    EXPECT_EQ(node->material_count, 1u);
    EXPECT_TRUE(scene_proxy_object_hit(Vec3{3, 0.2f, 6}, Vec3{0, -300, 0}, 8));  // 16 > 14.1
    hit_margin() = 0;
    EXPECT_STREQ(node->name, "objects\\house_b.x");
    EXPECT_EQ(node->material_count, 2u);
    EXPECT_TRUE(node->enabled);
    EXPECT_STREQ(message_line(), "house exploded");

    world.land = new Land;  // the scene deletes its land; this one lives on the stack
    (void)mesh_node_release(node);
}

}  // namespace
