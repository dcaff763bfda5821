// The water pictures on the GL backend (llvmpipe): a two-coloured board
// standing on the sea and a green one under it, seen by a camera 10 m above
// the water. The picture of the view shows the board above the horizon; the
// reflection shows it mirrored below the horizon, upside down, without the
// board under water; the refraction shows only the board under water. The
// pictures are kept as /tmp/quorlan_scene_passes_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/scene_frame.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "support/null_neighbours.h"
#include "scene_gl_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
constexpr float kCameraHeight = 10, kBoardDistance = 50;

// Picture row (top first) of height y on the boards, seen directly or in the mirror.
double row_of(float y, bool mirrored, uint32_t h) {
    const double seen = mirrored ? -y : y;
    return (1 + (kCameraHeight - seen) / kBoardDistance / std::tan(kCameraNormalFov / 2)) / 2 * h;
}

// Upright boards kBoardDistance ahead of the camera: red over blue from 8 m down to 2 m
// above the sea, and a green one 2 m to 8 m below it, off to the right.
struct Boards : SceneFrame {
    void scene_frame_render() override {
        using V = ColouredVertex;
        const V quads[3][4] = {
            {{-5, 8, 50, kRed}, {5, 8, 50, kRed}, {-5, 5, 50, kRed}, {5, 5, 50, kRed}},
            {{-5, 5, 50, kBlue}, {5, 5, 50, kBlue}, {-5, 2, 50, kBlue}, {5, 2, 50, kBlue}},
            {{10, -2, 50, kGreen}, {20, -2, 50, kGreen}, {10, -8, 50, kGreen}, {20, -8, 50, kGreen}},
        };
        set_vertex_colour_states(*d);
        d->set_render_state(rs_fogenable, 0);
        for (const auto& q : quads) EXPECT_TRUE(d->draw_primitive_up(prim_triangle_strip, 2, q, sizeof(V)));
    }
    RenderDevice* d = nullptr;
};

struct BoardLand : NullLand {
    BoardLand() { effects_frame = &boards; }
    Boards boards;
};

// Rows and columns of the pixels of one colour in a picture (top row first).
struct Extent {
    uint32_t count = 0, top = ~0u, bottom = 0, left = ~0u, right = 0;
};

Extent find(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, uint32_t argb) {
    Extent e;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            const int dr = p[0] - int(argb >> 16 & 0xFF), dg = p[1] - int(argb >> 8 & 0xFF),
                      db = p[2] - int(argb & 0xFF);
            if (dr * dr + dg * dg + db * db > 40 * 40) continue;
            ++e.count;
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
        }
    return e;
}

struct ScenePassesGl : GlSceneTest {
    void SetUp() override {
        TestFactories f;
        f.land = []() -> Land* { return new BoardLand; };
        ASSERT_NO_FATAL_FAILURE(start_scene(f));
        static_cast<BoardLand*>(scene->land)->boards.d = a->device.get();
        a->front_end = 0;
        SceneProxy& p = scene_proxy();
        p.low_altitude = 1;
        p.camera_above_water = 1;
        p.sea_level = 0;
        scene->scene_frame_set_position(0, kCameraHeight, 0);
        scene->scene_frame_update_transform();
        (void)scene->scene_frame_inverse_world();  // the view the passes draw with
    }
    void TearDown() override {
        scene_proxy().camera_above_water = 0;
        GlSceneTest::TearDown();
    }
    // The picture of a texture, saved beside the test.
    void read(TextureHandle t, const char* png, std::vector<uint8_t>& rgba, uint32_t& w, uint32_t& h) {
        RenderDevice* d = a->device.get();
        ASSERT_TRUE(d->read_pixels(texture_surface(t), rgba, w, h));
        EXPECT_TRUE(d->save_png(texture_surface(t), png));
    }
};

TEST_F(ScenePassesGl, ReflectionMirrorsTheWorldAboveTheSeaAndRefractionShowsWhatLiesBelow) {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;

    // The view itself: the board stands below the horizon, red over blue.
    TextureHandle view;
    ASSERT_TRUE(scene_render_to_texture(*scene, view, 320, 240));
    read(view, "/tmp/quorlan_scene_passes_view.png", rgba, w, h);
    const Extent view_red = find(rgba, w, h, kRed), view_blue = find(rgba, w, h, kBlue);
    a->device->release(view);
    ASSERT_GT(view_red.count, 100u);
    ASSERT_GT(view_blue.count, 100u);
    EXPECT_NEAR(double(view_red.top), row_of(8, false, h), 2.0);
    EXPECT_NEAR(double(view_blue.bottom), row_of(2, false, h), 2.0);
    EXPECT_LT(view_red.top, view_blue.top);
    EXPECT_GT(find(rgba, w, h, kGreen).count, 100u);  // the view has no clip plane

    const RenderTargets& t = shared_resources().targets;
    scene_render_reflection(*scene);
    read(t.reflection_texture, "/tmp/quorlan_scene_passes_reflection.png", rgba, w, h);
    const Extent red = find(rgba, w, h, kRed), blue = find(rgba, w, h, kBlue);
    ASSERT_GT(red.count, 100u);
    ASSERT_GT(blue.count, 100u);
    // Mirrored in the sea: farther below the horizon, upside down, the same
    // way round left to right.
    EXPECT_NEAR(double(blue.top), row_of(2, true, h), 2.0);
    EXPECT_NEAR(double(red.bottom), row_of(8, true, h), 2.0);
    EXPECT_GT(red.top, blue.top);
    EXPECT_NEAR(double(red.left + red.right) / 2, w / 2.0, 2.0);
    EXPECT_EQ(find(rgba, w, h, kGreen).count, 0u);  // under the surface: clipped

    scene_render_refraction(*scene);
    read(t.refraction_texture, "/tmp/quorlan_scene_passes_refraction.png", rgba, w, h);
    const Extent green = find(rgba, w, h, kGreen);
    EXPECT_GT(green.count, 100u);
    EXPECT_GT(green.top, h / 2);
    EXPECT_GT(green.left, w / 2);
    EXPECT_EQ(find(rgba, w, h, kRed).count, 0u);  // above the surface: clipped
    EXPECT_EQ(find(rgba, w, h, kBlue).count, 0u);
    EXPECT_TRUE(a->device->render_target(0) == back_buffer_surface());
}

}  // namespace
