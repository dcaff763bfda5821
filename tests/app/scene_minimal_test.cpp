/*
 * Runs the shared application through scene start-up, three frames and shutdown on the null
 * backend, checking the device's counts and its release.
 */
#include "app/d3d_app.h"
#include "app/main_loop.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneMinimal, StartsClearsAndPresentsEachFrameAndReleasesTheDeviceLast) {
    D3DApp& a = app();
    a.log_path = nullptr;
    a.window_backend = WindowBackend::null;
    a.render_backend = RenderBackendKind::null;
    if (!a.hwnd || !a.hwnd->exists()) {
        ASSERT_TRUE(a.create_main_window());
    }
    // Start-up then makes a new device, so counts from earlier use can't upset the exact totals
    // below.
    a.release_device();

    ASSERT_TRUE(scene_startup());
    ASSERT_TRUE(a.device);
    a.clear_colour = 0xFF102030;
    for (int i = 0; i < 3; ++i) {
        scene_frame_move();
        scene_render();
    }
    EXPECT_EQ(a.device->stats().clears, 3u);
    EXPECT_EQ(a.device->stats().presents, 3u);

    scene_shutdown();
    EXPECT_FALSE(a.device);
    EXPECT_FALSE(a.direct3d);
    scene_shutdown();  // only a started scene shuts down
    // The application outlives this test; later ones must not inherit its colour.
    a.clear_colour = 0xFF000000;
}

}  // namespace
