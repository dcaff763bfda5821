// Animated model node: loading frames, meshes and keys; posing at hand-worked
// times; the node's own clock; drawing by pass; the panel ray test; bad files.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/anim_node.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene_node_fixture.h"

namespace {

// A base triangle with a door frame (1 m along x) and a lid frame, each with
// a triangle and no materials. "Open" turns the door 90 degrees about y over
// 10 ticks and steps the lid up 1 m at ticks 10 and 20 with matrix keys.
constexpr char kBox[] = R"(xof 0302txt 0032
Frame Base {
 Mesh BaseMesh { 3; 0;0;0;, 0;0;2;, 2;0;0;; 1; 3;0,1,2;; }
 Frame Door {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }
  Mesh DoorMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
 }
 Frame Lid {
  Mesh LidMesh { 3; 0;2;0;, 0;2;2;, 2;2;0;; 1; 3;0,1,2;; }
 }
}
AnimationSet Open {
 Animation { { Door } AnimationKey { 0; 2; 0; 4; 1.0, 0.0, 0.0, 0.0;;, 10; 4; 0.70710678, 0.0, -0.70710678, 0.0;;; } }
 Animation { { Lid } AnimationKey { 4; 3;
   0; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;,
   10; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;;,
   20; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;;; } }
}
)";

class AnimNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        write_file("box.x", kBox);
        ASSERT_EQ(anim_node_create(node), 0);
    }
    void TearDown() override {
        anim_node_release(node);
        NodeTest::TearDown();
    }
    AnimFrame* frame(const char* name) {
        return find(node->current_model->root_frame.first_child, name);
    }
    static AnimFrame* find(AnimFrame* f, const char* name) {
        for (; f; f = f->sibling) {
            if (!f->is_animation && f->name == name) return f;
            if (AnimFrame* c = find(f->first_child, name)) return c;
        }
        return nullptr;
    }
    AnimNode* node = nullptr;
};

TEST_F(AnimNodeTest, LoadsFramesMeshesAndKeys) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    ASSERT_TRUE(node->current_model);
    EXPECT_STREQ(node->folder, ".");
    EXPECT_FLOAT_EQ(node->length, 20.0f);
    AnimFrame* door = frame("Door");
    ASSERT_TRUE(door);
    ASSERT_TRUE(door->mesh_list);
    EXPECT_EQ(door->mesh_list->material_count, 1u);  // grey default with alpha 0
    const Material& grey = door->mesh_list->subset_materials[0];
    EXPECT_FLOAT_EQ(grey.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(grey.ambient.g, 0.5f);
    EXPECT_FLOAT_EQ(grey.specular.b, 0.5f);
    EXPECT_FLOAT_EQ(door->file_transform._41, 1.0f);
    int animations = 0;
    for (AnimFrame* a = node->current_model->animations; a; a = a->next_animation) ++animations;
    EXPECT_EQ(animations, 2);
    EXPECT_FLOAT_EQ(node->box_max.x, 2.0f);
    EXPECT_FLOAT_EQ(node->box_max.y, 2.0f);
    EXPECT_NEAR(node->radius, std::sqrt(12.0f), 1e-5f);  // to the far corner (2, 2, 2)

    // A second load replaces the model; the length keeps its largest value.
    write_file("short.x", "xof 0302txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3;0,1,2;; } }\n");
    ASSERT_EQ(node->anim_node_load("short.x"), 0);
    EXPECT_EQ(node->models, node->current_model);
    EXPECT_EQ(node->models->next_model, nullptr);
    EXPECT_FLOAT_EQ(node->length, 20.0f);
}

TEST_F(AnimNodeTest, PosesAtHandWorkedTimes) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    AnimFrame* door = frame("Door");
    AnimFrame* lid = frame("Lid");
    node->anim_node_set_time(0.01f);  // within the threshold of the loaded pose
    EXPECT_FLOAT_EQ(door->transform._41, 1.0f);
    EXPECT_FLOAT_EQ(door->transform._11, 1.0f);

    node->anim_node_set_time(15);  // wraps to 5: halfway between the door keys
    const Matrix half = matrix_rotation_y(kPi / 4);
    EXPECT_NEAR(door->transform._11, half._11, 1e-5f);
    EXPECT_NEAR(door->transform._13, half._13, 1e-5f);
    EXPECT_NEAR(door->transform._31, half._31, 1e-5f);
    EXPECT_FLOAT_EQ(door->transform._41, 1.0f);  // no position keys: the file's translation
    EXPECT_FLOAT_EQ(lid->transform._42, 1.0f);   // matrix keys switch only past the middle
    struct Case {
        float t, lid_y;
    };
    const Case cases[] = {{14, 1}, {16, 2}, {25, 0}, {0, 0}};
    for (const Case& c : cases) {
        node->anim_node_set_time(c.t);
        EXPECT_FLOAT_EQ(lid->transform._42, c.lid_y) << c.t;
    }
    // The combined matrix carries the node's placement.
    node->scene_frame_set_position(0, 10, 0);
    node->anim_node_set_time(25);  // 25 wraps to 5 as well
    EXPECT_NEAR(door->combined._42, 10.0f, 1e-5f);
    EXPECT_NEAR(door->combined._13, half._13, 1e-5f);
}

TEST_F(AnimNodeTest, OwnClockLoopsOrRunsBack) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    scene_proxy().frame_time = 0.1f;
    node->playing = 1;
    node->length = 100;
    node->time = 99;
    node->scene_frame_frame_move();
    EXPECT_NEAR(node->time, 2.0f, 1e-4f);
    scene_proxy().editor_mode = 1;  // an editing mode holds the clock
    node->scene_frame_frame_move();
    EXPECT_NEAR(node->time, 2.0f, 1e-4f);
    scene_proxy().editor_mode = 0;
    node->trigger_distance = 5;
    for (int i = 0; i < 3; ++i) node->scene_frame_frame_move();
    EXPECT_FLOAT_EQ(node->time, 0.0f);
}

// The box's meshes have no materials: grey with alpha 0, drawn as reflecting
// glass above water, plainly below it, and never in the translucent pass.
TEST_F(AnimNodeTest, DrawsByPass) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    node->scene_frame_set_position(0, 0, 10);  // farther from the camera than the hide distance 0
    TextureHandle cube;
    ASSERT_TRUE(device().create_cube_texture(1, 1, 0, fmt_a8r8g8b8, pool_managed, cube));
    node_pass_resources().reflection_cube = cube;
    struct Case {
        const char* what;
        int32_t filter;
        uint8_t above_water;
        float hide;
        uint64_t draws;
        bool glass;
    };
    const Case cases[] = {{"above water", 0, 1, 0, 3, true},
                          {"under water", 0, 0, 0, 3, false},
                          {"translucent only", 2, 1, 0, 0, false},
                          {"hidden near", 0, 1, 1e9f, 0, false}};
    for (const Case& c : cases) {
        scene_proxy().subset_filter = c.filter;
        app().above_water_pass = c.above_water;
        node->hide_distance = c.hide;
        device().set_texture(0, TextureHandle{});
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(draws(), c.draws) << c.what;
        EXPECT_EQ(device().texture(0) == cube, c.glass) << c.what;
    }
}

// In the stencil shadows' coverage pass the untextured meshes join the coverage batch's one
// draw, each moved by its frame as posed now (the door half open); a textured mesh, whose
// texture may cut holes through the alpha test, draws itself.
TEST_F(AnimNodeTest, CoveragePassGathersUntexturedMeshesAsPosed) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    node->scene_frame_set_position(0, 0, 10);
    node->anim_node_set_time(5);
    set_node_programs(true);
    scene_proxy().render_pass_kind = kCoveragePass;
    CoverageBatch& batch = coverage_batch();
    const AnimFrame* door = frame("Door");
    const Vec3 door_top = vec3_transform_coord({0, 1, 0}, door->combined);
    TextureHandle texture;
    ASSERT_TRUE(device().create_texture(1, 1, 1, 0, fmt_a8r8g8b8, pool_managed, texture));
    for (const bool lid_textured : {false, true}) {
        SCOPED_TRACE(lid_textured ? "lid textured" : "untextured");
        frame("Lid")->mesh_list->subset_textures.assign(1, lid_textured ? texture : TextureHandle{});
        batch.begin(kDepthVertexProgram, kDepthPixelProgram);
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(draws(), lid_textured ? 1u : 0u);
        ASSERT_EQ(batch.positions().size(), lid_textured ? 6u : 9u);
        bool door_placed = false;
        for (const Vec3& q : batch.positions())
            door_placed = door_placed || vec3_length(q - door_top) < 1e-5f;
        EXPECT_TRUE(door_placed);
        device().reset_stats();
        batch.end(device());
        EXPECT_EQ(draws(), 1u);
        EXPECT_EQ(device().stats().primitives, lid_textured ? 2u : 3u);
    }
    frame("Lid")->mesh_list->subset_textures.assign(1, TextureHandle{});
    device().release(texture);
}

TEST_F(AnimNodeTest, RayMeetsTheCrossedPanels) {
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    node->scene_frame_set_position(0, 0, 10);
    node->anim_node_compute_bounds();
    SceneFrame* hit = nullptr;
    float distance = 0;
    ASSERT_TRUE(node->scene_frame_hit_ray({0, 0, 1}, {1, 1, 0}, hit, distance));
    EXPECT_EQ(hit, node);
    EXPECT_NEAR(distance, -11.0f, 1e-4f);  // the panel across x at the middle z (1)
    hit = nullptr;
    EXPECT_FALSE(node->scene_frame_hit_ray({0, 0, 1}, {1.5f, 2.5f, 0}, hit, distance));  // above the box
    EXPECT_EQ(hit, nullptr);
}

TEST_F(AnimNodeTest, BadFilesAndBrokenAnimations) {
    EXPECT_EQ(node->anim_node_load(nullptr), kResultInvalidArg);
    EXPECT_EQ(node->anim_node_load("none.x"), kFailure);
    ASSERT_EQ(node->anim_node_load("box.x"), 0);
    AnimModel* good = node->current_model;
    std::string box(kBox);
    write_file("cut.x", box.substr(0, box.size() / 3));
    EXPECT_NE(node->anim_node_load("cut.x"), 0);
    EXPECT_EQ(node->current_model, good);  // the old model stays

    // An animation naming a frame defined later, and one with key type 3: both
    // are left out, the frames and meshes load.
    write_file("late.x", R"(xof 0302txt 0032
AnimationSet Early { Animation { { Later } AnimationKey { 2; 1; 0; 3; 0.0, 1.0, 0.0;;; } } }
Frame Later { Mesh M { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3;0,1,2;; } }
AnimationSet Odd { Animation { { Later } AnimationKey { 3; 1; 0; 3; 0.0, 1.0, 0.0;;; } } }
)");
    ASSERT_EQ(node->anim_node_load("late.x"), 0);
    EXPECT_TRUE(frame("Later"));
    node->anim_node_set_time(5);
    EXPECT_FLOAT_EQ(frame("Later")->transform._42, 0.0f);

    // No mesh at all: an empty box at the node, not a huge one.
    write_file("empty.x", "xof 0302txt 0032\nFrame F { }\n");
    ASSERT_EQ(node->anim_node_load("empty.x"), 0);
    EXPECT_FLOAT_EQ(node->radius, 0.0f);
}

}  // namespace
