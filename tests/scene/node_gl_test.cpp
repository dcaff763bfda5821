// Draws a lit, textured hierarchy and a skinned model through the node render
// paths on the GL backend (llvmpipe) and checks sampled pixels; the pictures
// are kept as /tmp/quorlan_nodes_gl_*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "data/x/models.h"
#include "scene/hier_node.h"
#include "scene/skin_node.h"
#include "tests/support/app_device_gl_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint32_t kWidth = 320, kHeight = 240;

// A 4 m square facing the camera 10 m ahead, textured red.
constexpr char kPanel[] = R"(xof 0302txt 0032
Frame Panel {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,10,1;; }
 Mesh Quad {
  4; -2;-2;0;, -2;2;0;, 2;2;0;, 2;-2;0;;
  1; 4;0,1,2,3;;
  MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }
  MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { "red.bmp"; } } }
 }
}
)";

// The device is the application's: the node paths draw through app().device.
struct GlNodes : GlAppDeviceTest {
    TempFolder folder{"quorlan_nodes_gl"};

    void SetUp() override {
        write_red_bmp("red.bmp");
        ASSERT_NO_FATAL_FAILURE(open_app_device(kWidth, kHeight, "nodes", kPi / 3, 100.0f));
    }
    void begin(const Vec3& eye, const Vec3& at, const Vec3& up) {
        RenderDevice& d = *app().device;
        view = matrix_look_at_lh(eye, at, up);
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_zenable, zb_true);
        d.set_render_state(rs_ambient, 0xFF202020);
        Light sun;
        sun.type = light_directional;
        sun.diffuse = {1, 1, 1, 1};
        sun.direction = vec3_normalize({0, -1, 1});
        d.set_light(0, sun);
        d.light_enable(0, true);
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(d.begin_scene());
    }
};

TEST_F(GlNodes, LitTexturedHierarchy) {
    write_text("panel.x", kPanel);
    HierNode* hier = nullptr;
    ASSERT_EQ(hier_node_create(hier), 0);
    ASSERT_TRUE(hier->hier_node_load("panel.x"));
    hier->scene_frame_update_transform();
    begin({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    hier->scene_frame_render();
    finish("/tmp/quorlan_nodes_gl_hier.png");
    int r = 0, g = 0, b = 0;
    pixel_of({0.5f, 0.5f, 10}, r, g, b);
    EXPECT_GT(r, 120);  // red texture, lit
    EXPECT_LT(g, 60);
    pixel_of({3.5f, 0, 10}, r, g, b);  // beside the panel: background
    EXPECT_LT(r, 10);
    (void)hier_node_release(hier);
}

TEST_F(GlNodes, SkinnedArm) {
    write_text("arm.x", kArmModel);
    SkinNode* skin = nullptr;
    ASSERT_EQ(skin_node_create(skin), 0);
    ASSERT_EQ(skin->skin_node_load("arm.x"), 0);
    skin->skin_node_set_time(0);
    begin({1.5f, 10, 0.5f}, {1.5f, 0, 0.5f}, {0, 0, 1});
    skin->scene_frame_render();
    finish("/tmp/quorlan_nodes_gl_skin.png");
    int r = 0, g = 0, b = 0;
    pixel_of({0.5f, 2, 0.5f}, r, g, b);  // the red quad of the arm, blended between two bones
    EXPECT_GT(r, 60);
    EXPECT_LT(g, 40);
    pixel_of({1.5f, 2, 3.0f}, r, g, b);  // off the arm
    EXPECT_LT(r + g + b, 30);
    skin_node_release(skin);
}

}  // namespace
