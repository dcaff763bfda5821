// Hierarchy node: frames become a tree of mesh nodes with their names and
// transforms; meshes are found by name; children drop onto the ground.
#include <gtest/gtest.h>

#include "scene/hier_node.h"
#include "scene_node_fixture.h"

namespace {

// A top-level mesh "Body", a frame "Wheel" moved 2 m along x holding the mesh
// "Tyre", and an empty frame "Left_Wheel" holding a frame "Hub".
constexpr char kCar[] = R"(xof 0302txt 0032
Material Paint { 1.0; 0.0; 0.0; 1.0;; 5.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
Mesh Body {
 3; 0;0;0;, 0;0;4;, 4;0;0;;
 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0;; { Paint } }
}
Frame Wheel {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1;; }
 Mesh Tyre {
  3; 0;0;0;, 0;1;0;, 1;0;0;;
  1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; { Paint } }
 }
}
Frame Left_Wheel {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, -2,0,0,1;; }
 Frame Hub { }
}
)";

// Holds the one node most tests work on: a test writes its .x file, fills the pointer with
// hier_node_create, loads, then checks children by index, which follows the order in the file.
// OddFiles keeps nodes of its own and leaves this one null, so TearDown also calls the release
// with null.
class HierNodeTest : public NodeTest {
protected:
    void TearDown() override {
        (void)hier_node_release(node);
        // The base fixture closes last, so the node is released while what NodeTest set up still
        // stands.
        NodeTest::TearDown();
    }
    HierNode* node = nullptr;
};

TEST_F(HierNodeTest, FramesBecomeATreeOfMeshNodes) {
    write_file("car.x", kCar);
    ASSERT_EQ(hier_node_create(node), 0);
    // The spelling differs from the file written above on purpose: loading lowers the case, as the
    // name "car.x" shows.
    ASSERT_TRUE(node->hier_node_load("Car.x"));
    EXPECT_STREQ(node->name, "car.x");
    EXPECT_STREQ(node->model_folder, ".");
    // Body, Wheel and Left_Wheel; the material makes no node, and Hub hangs under Left_Wheel.
    ASSERT_EQ(node->child_count, 3);
    auto* body = static_cast<MeshNode*>(node->children[0]);
    auto* wheel = static_cast<MeshNode*>(node->children[1]);
    auto* left = static_cast<MeshNode*>(node->children[2]);
    EXPECT_STREQ(body->name, "body");
    EXPECT_EQ(body->material_count, 1u);
    EXPECT_STREQ(wheel->name, "tyre");  // the frame's node takes its mesh's name
    // The thirteenth number of the frame's matrix, its shift along x.
    EXPECT_FLOAT_EQ(wheel->local._41, 2.0f);
    EXPECT_EQ(wheel->material_count, 1u);
    EXPECT_STREQ(left->name, "left_wheel");
    ASSERT_EQ(left->child_count, 1);
    EXPECT_STREQ(left->children[0]->name, "hub");
    for (SceneFrame* c : {node->children[0], node->children[1], node->children[2]}) {
        EXPECT_EQ(c->type, kFrameMesh);
        EXPECT_EQ(c->owned, 1);
        EXPECT_EQ(c->pick_target, node);  // the editor picks the whole model
    }
    // The body reaches x = 4, past the tyre's 2 + 1 = 3. No vertex lies below x = 0, so the
    // minimum of -2 comes from the position of the empty left_wheel frame.
    EXPECT_FLOAT_EQ(node->model_box_max.x, 4.0f);
    EXPECT_FLOAT_EQ(node->model_box_min.x, -2.0f);

    // The first text may stand anywhere in a name, in either case; a name holding the second text
    // is passed over, which leaves nothing for "wheel" without "left". The search also goes below
    // the direct children, down to "hub".
    EXPECT_EQ(node->hier_node_find_mesh("WHEEL", nullptr), left);  // "tyre" no longer says wheel
    EXPECT_EQ(node->hier_node_find_mesh("wheel", "left"), nullptr);
    EXPECT_EQ(node->hier_node_find_mesh("tyre", "left"), wheel);
    EXPECT_EQ(node->hier_node_find_mesh("hub", nullptr), left->children[0]);
}

TEST_F(HierNodeTest, DrawsAndTakesEffectsThroughItsMeshes) {
    write_file("car.x", kCar);
    ASSERT_EQ(hier_node_create(node), 0);
    ASSERT_TRUE(node->hier_node_load("car.x"));
    node->scene_frame_update_transform();
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(draws(), 2u);  // body and tyre; the node itself holds no mesh
    // Called on the parent only; the tyre's reflection below shows that the values are passed
    // down.
    node->scene_frame_set_effect(0, 0.4f, "bump.bmp");  // strength 0: no bump map is loaded
    auto* tyre = static_cast<MeshNode*>(node->children[1]);
    EXPECT_FLOAT_EQ(tyre->reflection, 0.4f);
    EXPECT_FALSE(tyre->bump_map);
}

TEST_F(HierNodeTest, DropToGroundMovesDirectChildren) {
    write_file("car.x", kCar);
    // Flat ground at 3 m, whatever the position asked for.
    probe_land.ground = [](float, float, float& h) { h = 3; };
    ASSERT_EQ(hier_node_create(node), 0);
    ASSERT_TRUE(node->hier_node_load("car.x"));
    // With the flag at 0 the call must leave the children where they are.
    node->drop_to_ground = 0;
    node->hier_node_drop_to_ground();
    EXPECT_FLOAT_EQ(node->children[1]->world._42, 0.0f);
    node->drop_to_ground = 1;
    node->hier_node_drop_to_ground();
    // No transform update is called in between, so the drop itself has to bring the world matrices
    // up to date.
    for (int i = 0; i < node->child_count; ++i) EXPECT_FLOAT_EQ(node->children[i]->world._42, 3.0f);
}

TEST_F(HierNodeTest, OddFiles) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        bool loads;
        int children;
    };
    // A face naming vertex 9 of 3 costs the mesh its contents but not its node, and the load
    // succeeds; a file that breaks off fails and leaves no children.
    const Case cases[] = {
        {"missing", nullptr, false, 0},
        {"only a material", "xof 0302txt 0032\nMaterial M { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n", true, 0},
        {"top-level matrix moves the node",
         "xof 0302txt 0032\nFrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,7,0,1;; }\n", true, 0},
        {"mesh past its vertices stays empty",
         "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,9;; }\n", true, 1},
        {"truncated", "xof 0302txt 0032\nFrame F { Mesh M { 3; 0;0;", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of an earlier case or run, or "missing" would find one.
        std::filesystem::remove("odd.x");
        if (c.text) write_file("odd.x", c.text);
        HierNode* h = nullptr;
        ASSERT_EQ(hier_node_create(h), 0);
        EXPECT_EQ(h->hier_node_load("odd.x"), c.loads);
        EXPECT_EQ(h->child_count, c.children);
        // The case is picked by the word "matrix" in its label, so rewording that label would
        // silently drop this check.
        if (std::string(c.what).find("matrix") != std::string::npos) {
            EXPECT_FLOAT_EQ(h->local._42, 7.0f);
        }
        (void)hier_node_release(h);
    }
}

}  // namespace
