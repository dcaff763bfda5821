// The vehicle's render passes on the null device: what the parts phase draws
// beyond the model's own subsets.
#include <gtest/gtest.h>

#include "app/d3d_app.h"
#include "app/scene_proxy.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// With the labels on, the eye point of the current vehicle the player is not aboard is
// marked by a cross and a circle (two line draws); otherwise nothing is added.
TEST(RenderPasses, TheEyePointOfAWatchedCurrentVehicleIsMarkedWhileLabelsShow) {
    struct Case {
        const char* what;
        bool current, aboard, labels;
        uint64_t draws;
    };
    const Case cases[] = {
        {"current, watched from outside", true, false, true, 2},
        {"the player aboard", true, true, true, 0},
        {"not the current vehicle", false, false, true, 0},
        {"labels off", true, false, false, 0},
    };
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 320, 240));
    RenderAdapter adapter{RenderBackendKind::null};
    D3DApp& a = app();
    a.device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(a.device);
    const uint8_t labels = a.see_labels;
    Matrix camera = matrix_rotation_y(0.5f);
    scene_proxy().camera_world = &camera;
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v->current_vehicle_flag = c.current;
        v->cockpit = c.aboard;
        a.see_labels = c.labels;
        a.device->reset_stats();
        vehicle_render_parts(*v);
        EXPECT_EQ(a.device->stats().draws, c.draws);
        EXPECT_EQ(a.device->render_state(rs_lighting), 1u) << "lighting is back on";
    }
    scene_proxy().camera_world = nullptr;
    a.see_labels = labels;
    v.reset();
    a.device.reset();
}

}  // namespace
