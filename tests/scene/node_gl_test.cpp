// Draws a lit, textured hierarchy and a skinned model through the node render
// paths on the GL backend (llvmpipe) and checks sampled pixels; the pictures
// are kept as /tmp/quorlan_nodes_gl_*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/d3d_app.h"
#include "app/scene_proxy.h"
#include "data/x/models.h"
#include "scene/hier_node.h"
#include "scene/skin_node.h"
#include "tests/support/gl_device_fixture.h"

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

void write_text(const char* path, const std::string& text) {
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void write_red_bmp(const char* path) {
    std::vector<uint8_t> f(54 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(f.size()));
    put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
    f[26] = 1, f[28] = 24;
    for (size_t px = 0; px < 4; ++px) f[54 + (px / 2) * 8 + (px % 2) * 3 + 2] = 255;
    if (FILE* out = std::fopen(path, "wb")) {
        std::fwrite(f.data(), 1, f.size(), out);
        std::fclose(out);
    }
}

// The device is the application's: the node paths draw through app().device.
struct GlNodes : GlDeviceTest {
    std::filesystem::path old_dir, dir;
    Matrix view, projection, camera;

    void SetUp() override {
        keep_sdl_video_loaded();
        old_dir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / "quorlan_nodes_gl";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        write_red_bmp("red.bmp");
        app().log_path = nullptr;
        app().device = create_test_device(window, adapter, kWidth, kHeight, "nodes");
        ASSERT_TRUE(app().device);
        app().render_all = 1;
        projection = matrix_perspective_fov_lh(kPi / 3, float(kWidth) / kHeight, 0.5f, 100.0f);
        scene_proxy().camera_projection = &projection;
    }
    void TearDown() override {
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        app().render_all = 0;
        scene_proxy().camera_projection = nullptr;
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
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
    void finish(const char* picture) {
        RenderDevice& d = *app().device;
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        (void)d.save_png(back_buffer_surface(), picture);
    }
    // Red, green and blue of the pixel where a world point lands.
    void pixel_of(const Vec3& p, int& r, int& g, int& b) {
        const Viewport vp{0, 0, kWidth, kHeight, 0, 1};
        const Vec3 s = vec3_project(p, vp, projection, view, Matrix());
        const size_t i = (size_t(s.y) * w + size_t(s.x)) * 4;
        r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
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
