// The scene's frames on the GL backend (llvmpipe): the front end (the clear
// colour behind an absent GUI) and a world frame near the ground, in which a
// stand-in terrain draws a flat green plain under the free camera. The
// pictures are kept as /tmp/quorlan_scene_front_end.png and
// /tmp/quorlan_scene_world.png.
#include <gtest/gtest.h>

#include <vector>

#include "app/scene_proxy.h"
#include "support/null_neighbours.h"
#include "scene_gl_fixture.h"

namespace {

// The terrain pass of an empty world: a plain at height 0 ahead of the camera
// (in front of it only: the backend's table fog interpolates the eye depth
// per vertex, which a triangle around the camera would flatten).
struct PlainLand : NullLand {
    void land_render_terrain() override {
        RenderDevice* d = app_ptr->device.get();
        using V = ColouredVertex;
        const uint32_t green = 0xFF208020;
        const V quad[4] = {{-5000, 0, 2, green}, {-5000, 0, 5000, green}, {5000, 0, 2, green},
                           {5000, 0, 5000, green}};
        set_vertex_colour_states(*d);
        EXPECT_TRUE(d->draw_primitive_up(prim_triangle_strip, 2, quad, sizeof(V)));
    }
    static App* app_ptr;
};
App* PlainLand::app_ptr = nullptr;

struct SceneGl : GlSceneTest {
    void SetUp() override {
        PlainLand::app_ptr = a.get();
        TestFactories f;
        f.land = []() -> Land* { return new PlainLand; };
        ASSERT_NO_FATAL_FAILURE(start_scene(f));
    }
    uint32_t pixel(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t x, uint32_t y) {
        const size_t i = (size_t(y) * w + x) * 4;
        return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

TEST_F(SceneGl, FrontEndAndEmptyWorldFrames) {
    RenderDevice* d = a->device.get();
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;

    // The front end: only the clear colour, as no GUI is wired in.
    a->clear_colour = 0xFF336699;
    scene->scene_frame_move();
    scene->scene_render();
    ASSERT_TRUE(d->read_pixels(back_buffer_surface(), rgba, w, h));
    ASSERT_GT(w, 0u);
    EXPECT_TRUE(d->save_png(back_buffer_surface(), "/tmp/quorlan_scene_front_end.png"));
    EXPECT_EQ(pixel(rgba, w, w / 2, h / 2), 0x336699u);
    EXPECT_EQ(pixel(rgba, w, 1, 1), 0x336699u);

    // A world near the ground: the free camera 10 m up, looking level.
    a->front_end = 0;
    SceneProxy& p = scene_proxy();
    p.low_altitude = 1;
    p.camera_above_water = 1;
    scene->scene_frame_set_position(0, 10, 0);
    for (int i = 0; i < 3; ++i) {
        scene->scene_frame_move();
        scene->scene_render();
    }
    ASSERT_TRUE(d->read_pixels(back_buffer_surface(), rgba, w, h));
    EXPECT_TRUE(d->save_png(back_buffer_surface(), "/tmp/quorlan_scene_world.png"));
    EXPECT_EQ(pixel(rgba, w, w / 2, h / 8), 0x000000u);  // the sky: the above-water clear colour
    const uint32_t ground = pixel(rgba, w, w / 2, h - 4);  // the plain just below the camera
    EXPECT_GT(ground >> 8 & 0xFF, ground >> 16 & 0xFF) << std::hex << ground;
    EXPECT_GT(ground >> 8 & 0xFF, 0x40u) << std::hex << ground;
    // Fog thickens towards the horizon.
    const uint32_t far = pixel(rgba, w, w / 2, h / 2 + 2);
    EXPECT_GT(far & 0xFF, ground & 0xFF) << std::hex << far << " " << ground;

    // Under water the clear colour becomes the water's.
    p.camera_above_water = 0;
    scene->scene_render();
    ASSERT_TRUE(d->read_pixels(back_buffer_surface(), rgba, w, h));
    EXPECT_EQ(pixel(rgba, w, w / 2, h / 8), 0x004060u);
    p.camera_above_water = 0;
}

}  // namespace
