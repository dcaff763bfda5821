// The editors' pictures on the GL backend (llvmpipe): model previews of a
// 1 m cube, a 0.5 m cube (drawn at half the size), a flat decal and a cube
// without a material list (drawn in the stand-in grey), and the
// picture of a node hung under a placed parent over its blue ground. Each
// leaves the node, light 0 and the render target as they were. Pictures are
// kept as /tmp/quorlan_pictures_gl_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "editors/editors_local.h"
#include "editors/vehicle_editor_local.h"
#include "platform/files.h"
#include "platform/image.h"
#include "scene/mesh_node.h"
#include "tests/support/app_device_gl_fixture.h"
#include "tests/support/box_model.h"
#include "tests/support/temp_folder.h"

namespace {

struct ScenePictures : GlAppDeviceTest {
    TempFolder folder{"quorlan_pictures_gl"};  // its own per process: the tests run side by side

    void SetUp() override {
        const struct {
            const char* file;
            float hx, hy, hz;
            const char* colour;
        } models[] = {
            {"cube.x", 0.5f, 0.5f, 0.5f, "0.9;0.6;0.2"},
            {"half_cube.x", 0.25f, 0.25f, 0.25f, "0.9;0.6;0.2"},
            {"flat_decal.x", 0.5f, 0, 0.5f, "0.3;0.9;0.3"},
            {"long_box.x", 3, 0.4f, 0.8f, "0.8;0.8;0.8"},
            {"bare_cube.x", 0.5f, 0.5f, 0.5f, nullptr},  // a valid model without a material list
        };
        for (const auto& m : models) {
            const std::string text = box_model(m.hx, m.hy, m.hz, m.colour);
            ASSERT_TRUE(save_file_atomically(m.file, text.data(), text.size())) << m.file;
        }
        ASSERT_NO_FATAL_FAILURE(open_app_device(320, 240, "pictures", 1.0f, 1000));
    }
    void TearDown() override {
        GlAppDeviceTest::TearDown();
    }

    // The preview of a model: its drawn pixels' width across the picture, kept as a PNG.
    int preview_width(const char* model, const char* picture) {
        TextureHandle texture;
        // The time is printed for the record, not checked: a loaded machine's figure says little.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(render_model_thumbnail(model, texture)) << model;
        std::printf("preview of %s: %.1f ms\n", model,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!texture) return -1;
        RenderDevice& d = *app().device;
        std::vector<uint8_t> px;
        uint32_t pw = 0, ph = 0;
        EXPECT_TRUE(d.read_pixels(texture_surface(texture), px, pw, ph));
        (void)d.save_png(texture_surface(texture), picture);
        int lo = int(pw), hi = -1;
        for (uint32_t y = 0; y < ph; ++y)
            for (uint32_t x = 0; x < pw; ++x)
                if (px[(size_t(y) * pw + x) * 4 + 3] > 0) lo = std::min(lo, int(x)), hi = std::max(hi, int(x));
        d.release(texture);
        return hi >= lo ? hi - lo + 1 : 0;
    }
};

TEST_F(ScenePictures, PreviewsFitByTheLargestExtentOfAtLeastOneMetre) {
    const int cube = preview_width("cube.x", "/tmp/quorlan_pictures_gl_cube.png");
    const int half = preview_width("half_cube.x", "/tmp/quorlan_pictures_gl_half_cube.png");
    const int flat = preview_width("flat_decal.x", "/tmp/quorlan_pictures_gl_flat_decal.png");
    const int bare = preview_width("bare_cube.x", "/tmp/quorlan_pictures_gl_bare_cube.png");
    EXPECT_GT(cube, 100) << "a 1 m cube fills most of the 256-pixel preview";
    EXPECT_NEAR(half, cube / 2, 4) << "a 0.5 m cube counts as 1 m: half the size";
    EXPECT_GT(flat, 60) << "a flat decal is drawn, not stretched away";
    EXPECT_LT(flat, 256);
    EXPECT_NEAR(bare, cube, 4) << "a model without materials is drawn in the stand-in grey";
    TextureHandle none;
    EXPECT_FALSE(render_model_thumbnail("missing.x", none));
    EXPECT_FALSE(none);
}

TEST_F(ScenePictures, NodePictureOverBlueGroundLeavesNodeLightAndTargetAsTheyWere) {
    RenderDevice& d = *app().device;
    SceneFrame* parent = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, parent, "parent"));
    parent->scene_frame_set_position(500, 20, -300);
    MeshNode* body = nullptr;
    ASSERT_EQ(mesh_node_create_child(parent, body), 0);
    ASSERT_TRUE(body->mesh_node_load("long_box.x"));
    body->scene_frame_set_rotation(0.3f, 0, 0);
    body->scene_frame_set_position(4, 1, 2);
    parent->scene_frame_update_transform();
    const Matrix local = body->local, world = body->world;
    Light sun;
    sun.type = light_directional;
    sun.diffuse = ColorValue{0.2f, 0.4f, 0.6f, 1};
    sun.direction = Vec3{0, -1, 0};
    ASSERT_TRUE(d.set_light(0, sun));
    const Surface target = d.render_target(0);

    ASSERT_TRUE(render_node_picture(body, "node.jpg", 256, 256));
    EXPECT_EQ(body->parent, parent);
    EXPECT_EQ(std::memcmp(&body->local, &local, sizeof local), 0);
    EXPECT_EQ(std::memcmp(&body->world, &world, sizeof world), 0);
    Light after;
    ASSERT_TRUE(d.get_light(0, after));
    EXPECT_EQ(std::memcmp(&after.diffuse, &sun.diffuse, sizeof sun.diffuse), 0);
    EXPECT_EQ(d.render_target(0), target);

    Image picture;
    ASSERT_TRUE(load_image_file("node.jpg", picture));
    ASSERT_TRUE(save_png("/tmp/quorlan_pictures_gl_node.png", picture));
    ASSERT_EQ(picture.width, 256u);
    // The corner is the blue ground (JPEG leaves a few steps either way); the middle is the box.
    const uint8_t* corner = picture.bytes.data();
    EXPECT_NEAR(corner[2], 0x40, 6);
    EXPECT_NEAR(corner[1], 0x80, 6);
    EXPECT_NEAR(corner[0], 0xFF, 6);
    const uint8_t* middle = picture.bytes.data() + (size_t(128) * 256 + 128) * 4;
    EXPECT_GT(std::abs(int(middle[0]) - 0xFF) + std::abs(int(middle[2]) - 0x40), 60) << "the box covers the middle";
    SceneFrame* p = parent;
    scene_frame_release(p);
}

}  // namespace
