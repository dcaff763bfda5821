// Draws each demo vehicle's model on the GL backend (llvmpipe) from a
// three-quarter front view and checks that it fills a fair part of the
// picture in more than one colour; the pictures are kept as
// /tmp/quorlan_vehicle_<name>.png.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "demo_vehicles.h"
#include "scene/scene.h"
#include "tests/support/app_device_gl_fixture.h"

namespace {

// The fixture opens a GL device, then the test loads the vehicles in turn, frames each by its
// bounding box, renders it on a plain background and reads the pixels back to measure it. The
// device is shared, so each pass sets its camera and clears colour and depth before drawing.
constexpr uint32_t kWidth = 400, kHeight = 300;

struct GlDemoModels : GlAppDeviceTest {
    // A fatal failure in the helper returns only from the helper; the macro ends SetUp too, and
    // gtest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_app_device(kWidth, kHeight, "vehicles", kPi / 4, 500.0f)); }
};

TEST_F(GlDemoModels, EachVehicleIsDrawnInColour) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
        auto v = demo.load(type, world, {0, 0, 0}, 0, true);
        ASSERT_NE(v, nullptr) << kDemoVehicles[type];
        v->mass_frame->scene_frame_update_transform();
        RenderDevice& d = *app().device;
        const Vec3 lo = v->main_model->box_min, hi = v->main_model->box_max;
        const Vec3 centre = v->body_frame->scene_frame_world_point(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y),
                                                                   0.5f * (lo.z + hi.z));
        const float size = vec3_length(hi - lo);
        // Distance scales with the box diagonal, so small and large vehicles fill similar shares:
        // a diagonal of 8 puts the eye 10 from the centre.
        const Vec3 eye = centre + size * 1.25f * vec3_normalize({0.8f, 0.45f, 1.0f});
        d.set_transform(transform_view, matrix_look_at_lh(eye, centre, {0, 1, 0}));
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_zenable, zb_true);
        d.set_render_state(rs_ambient, 0xFF505050);
        Light sun;
        sun.type = light_directional;
        sun.diffuse = {0.9f, 0.9f, 0.85f, 1};
        sun.direction = vec3_normalize({-0.4f, -1, -0.6f});
        d.set_light(0, sun);
        d.light_enable(0, true);
        d.clear(clear_target | clear_zbuffer, 0xFF8CB4DC, 1, 0);
        ASSERT_TRUE(d.begin_scene());
        v->main_model->scene_frame_render();
        if (v->gear_model) v->gear_model->scene_frame_render();
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        // The path is absolute because the current folder is the temporary one held by `demo`.
        const std::string picture = std::string("/tmp/quorlan_vehicle_") + kDemoVehicles[type] + ".png";
        (void)d.save_png(back_buffer_surface(), picture.c_str());
        int covered = 0;
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            const uint32_t c = uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
            // Must match the clear colour above without its alpha, or the background counts as
            // vehicle.
            if (c == 0x8CB4DC) continue;
            ++covered;
            // Keeps three bits a channel, so slight shading is not a new colour: 0x50 and 0x5F
            // both become 0x40.
            colours.insert(c & 0xE0E0E0);
        }
        // At least 3001 of the 120000 pixels.
        EXPECT_GT(covered, int(kWidth * kHeight / 40)) << kDemoVehicles[type];
        EXPECT_GT(colours.size(), 3u) << kDemoVehicles[type];
    }
}

}  // namespace
