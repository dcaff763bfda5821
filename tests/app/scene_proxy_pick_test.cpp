// The pick ray through a window pixel, and the reference grid's line count,
// on the null device with hand-worked camera matrices.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app_fixture.h"

namespace {

TEST(ScenePick, RaysThroughPixelsInTheWorldAndOnTheOverlay) {
    App& a = app();
    a.log_path = nullptr;
    a.window_backend = WindowBackend::null;
    a.render_backend = RenderBackendKind::null;
    if (!a.window) {
        ASSERT_TRUE(a.create_main_window());
    }
    a.window->null_set_display(1920, 1080, 800, 600);
    ASSERT_TRUE(a.create_device());
    uint32_t w = a.device->present_parameters().back_buffer_width;
    uint32_t h = a.device->present_parameters().back_buffer_height;
    if (!w) w = a.device->viewport().width, h = a.device->viewport().height;
    ASSERT_GT(w, 0u);

    SceneProxy& p = scene_proxy();
    Matrix* saved_projection = p.camera_projection;
    Matrix* saved_world = p.camera_world;
    float* saved_aspect = p.camera_aspect;
    Matrix projection = matrix_perspective_fov_lh(1.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    Matrix world = matrix_rotation_y(kPi / 2);  // looking along +x
    world._41 = 10, world._42 = 20, world._43 = 30;
    float aspect = 2.0f;
    p.camera_projection = &projection;
    p.camera_world = &world;
    p.camera_aspect = &aspect;

    Vec3 dir, origin;
    EXPECT_TRUE(scene_proxy_pick_ray(dir, origin, int(w / 2), int(h / 2), true));
    EXPECT_NEAR(dir.x, 1, 1e-5f);
    EXPECT_NEAR(dir.y, 0, 1e-5f);
    EXPECT_NEAR(dir.z, 0, 1e-5f);
    EXPECT_FLOAT_EQ(origin.x, 10);
    EXPECT_FLOAT_EQ(origin.z, 30);
    // The top-left corner: left is -x in view space, which +x viewing turns to +z.
    EXPECT_TRUE(scene_proxy_pick_ray(dir, origin, 0, 0, true));
    EXPECT_NEAR(dir.y, 1 / projection._22, 1e-5f);
    EXPECT_NEAR(dir.z, 1 / projection._11, 1e-5f);
    EXPECT_NEAR(dir.x, 1, 1e-5f);

    // The overlay: x across the aspect, y across one unit, along +z.
    EXPECT_TRUE(scene_proxy_pick_ray(dir, origin, int(w), 0, false));
    EXPECT_NEAR(origin.x, aspect / 2, 1e-5f);
    EXPECT_NEAR(origin.y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(dir.z, 1);

    float nx, ny;
    screen_to_normalized(nx, ny, 0, int(h));
    EXPECT_FLOAT_EQ(nx, -1);
    EXPECT_FLOAT_EQ(ny, -1);

    // The grid: 81 lines each way in one draw.
    Matrix view = matrix_identity();
    Matrix* saved_view = p.camera_view;
    p.camera_view = &view;
    const RenderStats before = a.device->stats();
    scene_proxy_draw_ground_grid(a.device.get(), 0);
    EXPECT_EQ(a.device->stats().draws, before.draws + 1);
    EXPECT_EQ(a.device->stats().primitives, before.primitives + 162);

    p.camera_projection = saved_projection;
    p.camera_world = saved_world;
    p.camera_aspect = saved_aspect;
    p.camera_view = saved_view;
    a.release_device();
}

}  // namespace
