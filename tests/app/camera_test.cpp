// The camera: floating-origin cells, look smoothing, heights, view modes,
// the near-plane rule, projections and its keys.
#include "app/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/vector_helpers.h"
#include "app_fixture.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene_frame_fixture.h"

namespace {

void expect_matrix(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << r << "," << c;
}

class CameraTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        SceneProxy& p = scene_proxy();
        p.sea_level = -1000;  // no sea unless a test wants one
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        p.low_altitude = 1;
        p.frame_time = 0.1f;
        camera = std::make_unique<CameraNode>();
    }
    void TearDown() override {
        camera.reset();
        scene_proxy().sea_level = 0;
        HubTest::TearDown();
    }
    std::unique_ptr<CameraNode> camera;
};

TEST_F(CameraTest, PublishesItsFieldsAndWithdrawsThem) {
    SceneProxy& p = scene_proxy();
    EXPECT_EQ(camera->type, kFrameCamera);
    EXPECT_STREQ(camera->name, "camera");
    EXPECT_EQ(p.camera_world, &camera->world);
    EXPECT_EQ(p.camera_view, &camera->inverse_world);
    EXPECT_EQ(p.camera_fov, &camera->fov);
    EXPECT_EQ(p.camera_horizon_matrix, &camera->horizon_matrix);
    camera.reset();
    EXPECT_EQ(p.camera_world, nullptr);
    EXPECT_EQ(p.camera_fov, nullptr);
}

// The world (the scene the camera belongs to) moves back with the shift; a
// camera on its own sees the shift in the hub's origin offset.
TEST_F(CameraTest, LeavingTheCellShiftsTheWorldByWholeCells) {
    struct Case {
        Vec3 at, shift;
    };
    const Case cases[] = {
        {{1500, 10, 0}, {1000, 0, 0}},
        {{-1500, 10, 0}, {-1000, 0, 0}},
        {{0, 2500, 0}, {0, 2000, 0}},
        {{999, 10, -999}, {0, 0, 0}},
    };
    SceneProxy& p = scene_proxy();
    for (const Case& c : cases) {
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        camera->scene_frame_set_position(c.at.x, c.at.y, c.at.z);
        camera->camera_update(0, 0);
        EXPECT_EQ(p.origin_shift, c.shift);
        EXPECT_EQ(bool(p.no_origin_shift), c.shift == Vec3());
        EXPECT_EQ((Vec3{p.origin_offset[0], p.origin_offset[1], p.origin_offset[2]}), c.shift);
    }
    EXPECT_FLOAT_EQ(p.camera_altitude, -999 + 999 + 10 + p.origin_offset[1]);
}

TEST_F(CameraTest, LookYawTurnsTheShortWayRound) {
    camera->scene_frame_set_position(0, 10, 0);
    for (int i = 0; i < 40; ++i) camera->camera_update(0, 3.1f);
    EXPECT_NEAR(camera->look_yaw, 3.1f, 1e-3f);
    float travelled = 0, last = camera->look_yaw;
    for (int i = 0; i < 40; ++i) {
        camera->camera_update(0, -3.1f);
        travelled += std::fabs(wrap_angle(camera->look_yaw - last));
        last = camera->look_yaw;
    }
    EXPECT_NEAR(camera->look_yaw, -3.1f, 1e-3f);
    EXPECT_LT(travelled, 0.1f);  // about 0.08 rad across pi, not 6.2 back across zero
    // The free camera turns opposite to the look yaw; the attitude is published.
    EXPECT_NEAR(wrap_angle(camera->heading - 3.1f), 0, 1e-3f);
    EXPECT_NEAR(camera->scene_frame_heading(), camera->heading, 1e-6f);
}

TEST_F(CameraTest, FreeCameraIsLiftedAboveTheGroundButNotUnderWater) {
    ground_level = 20;
    camera->scene_frame_set_position(0, 5, 0);
    camera->camera_update(0, 0);
    EXPECT_NEAR(camera->scene_frame_pos_y(), 21.5f, 1e-4f);
    EXPECT_NEAR(scene_proxy().camera_height_above_surface, -15, 1e-4f);  // measured before the lift

    // Sea at 0 over ground at -50: a camera at -10 is under water, well above the ground.
    ground_level = -50;
    scene_proxy().sea_level = 0;
    camera->scene_frame_set_position(0, -10, 0);
    camera->camera_update(0, 0);
    EXPECT_NEAR(camera->scene_frame_pos_y(), -10, 1e-4f);
    EXPECT_FALSE(scene_proxy().camera_above_water);
    EXPECT_NEAR(scene_proxy().camera_sea_height, 0, 1e-6f);
}

TEST_F(CameraTest, ChaseViewStaysBehindTheTarget) {
    SceneFrame target;
    target.scene_frame_set_position(100, 50, 100);
    target.scene_frame_set_rotation(kPi / 2, 0, 0);
    camera->target = &target;
    camera->chase_distance = 20;
    for (int i = 0; i < 200; ++i) camera->camera_update(0, 0);
    EXPECT_NEAR(camera->chase_heading, kPi / 2, 1e-3f);
    EXPECT_NEAR(camera->scene_frame_pos_x(), 80, 1e-2f);
    EXPECT_NEAR(camera->scene_frame_pos_y(), 50, 1e-2f);
    EXPECT_NEAR(camera->scene_frame_pos_z(), 100, 1e-2f);
}

TEST_F(CameraTest, CockpitViewLooksAroundFromTheLevelledEyeFrame) {
    SceneFrame eye;
    eye.scene_frame_set_position(0, 30, 0);
    eye.scene_frame_set_rotation(1.0f, 0, 0.5f);  // heading 1, banked
    eye.scene_frame_add_child(camera.get());
    camera->level_horizon = 1;
    camera->offset[2] = 2;  // a step forward along the view
    const Vec3 forward = eye.scene_frame_z_axis();
    camera->camera_update(0.2f, 0);
    EXPECT_NEAR(camera->look_pitch, 0.05f, 1e-6f);  // a quarter of the way per frame
    // The eye frame moved 1.8 m (the decayed offset) along its forward axis.
    EXPECT_NEAR(eye.scene_frame_pos_x(), 1.8f * forward.x, 1e-4f);
    EXPECT_NEAR(eye.scene_frame_pos_z(), 1.8f * forward.z, 1e-4f);
    // Level horizon: the view keeps the heading and loses the bank; looking up pitches it.
    EXPECT_NEAR(camera->heading, 1.0f, 1e-4f);
    EXPECT_NEAR(camera->bank, 0, 1e-4f);
    EXPECT_NEAR(camera->pitch, 0.05f, 1e-4f);
    EXPECT_GT(camera->scene_frame_pos_y(), 29.9f);  // a camera with a parent is never lifted
    camera->scene_frame_detach();
}

TEST_F(CameraTest, PadlockZoomNarrowsTheViewWithDistance) {
    SceneFrame target;
    camera->target = &target;
    camera->padlock = 1;
    camera->chase_distance = 10;
    camera->scene_frame_set_position(0, 10, 0);
    struct Case {
        float distance, fov;
    };
    for (const Case& c : {Case{5, 1.0f}, Case{10, 1.0f}, Case{100, 0.1585f}}) {
        target.scene_frame_set_position(0, 10, c.distance);
        camera->camera_update(0, 0);
        EXPECT_NEAR(camera->fov, c.fov, 1e-3f) << c.distance;
        EXPECT_NEAR(camera->scene_frame_z_axis().z, 1, 1e-5f);
    }
}

TEST_F(CameraTest, NearPlaneFollowsTheHeightAboveTheSurface) {
    SceneFrame target;
    struct Case {
        bool chase;
        float chase_distance, height, near;
    };
    const Case cases[] = {
        {false, 10, 1000, 5.0f},  // free view: height / 100 up to 5
        {false, 10, 10, 0.25f},   // and at least 0.25
        {false, 10, 200, 2.0f},
        {true, 20, 300, 2.0f},    // chase: 0.1 x distance when that is smaller
        {true, 20, 50, 0.5f},
        {true, 200, 5000, 20.0f}, // no upper bound of 5 in the chase view
        {true, 1, 1000, 0.25f},
    };
    for (const Case& c : cases) {
        camera->target = c.chase ? &target : nullptr;
        camera->chase_distance = c.chase_distance;
        scene_proxy().camera_height_above_surface = c.height;
        camera->camera_set_projection_on(nullptr, 0);
        EXPECT_FLOAT_EQ(camera->near, c.near) << c.chase << " " << c.height;
    }
}

TEST_F(CameraTest, ProjectionsGoToTheDeviceAndTheReflectionMirrorsInTheSea) {
    auto app_under_test = make_test_app();
    ASSERT_TRUE(app_under_test);
    ASSERT_TRUE(app_under_test->create_device());
    RenderDevice* device = app_under_test->device.get();
    const Viewport vp = device->viewport();
    ASSERT_GT(vp.height, 0u);

    SceneProxy& p = scene_proxy();
    p.sea_level = 30;
    p.origin_offset[1] = 10;  // the sea is at y = 20 in scene coordinates
    ground_level = 0;
    camera->scene_frame_set_position(0, 100, 0);
    camera->camera_update(0, 0);
    EXPECT_TRUE(p.camera_above_water);
    camera->camera_set_projection_on(device, 0);

    const float aspect = float(vp.width) / float(vp.height);
    EXPECT_FLOAT_EQ(camera->aspect, aspect);
    EXPECT_FLOAT_EQ(camera->near, 0.8f);
    expect_matrix(camera->projection, matrix_perspective_fov_lh(camera->fov, aspect, 0.8f, p.far_limit));
    expect_matrix(camera->near_projection, matrix_perspective_fov_lh(camera->fov, aspect, 0.1f, 1000));
    expect_matrix(camera->offset_projection, matrix_perspective_fov_lh(camera->fov, aspect, 0.9f, p.far_limit));
    expect_matrix(device->transform(transform_projection), camera->projection);
    expect_matrix(device->transform(transform_view), camera->inverse_world);

    // The reflection pass sees a point 5 m above the sea where one 5 m below it would be.
    camera->camera_set_projection_on(device, 1);
    const Matrix view = device->transform(transform_view);
    Vec3 above = vec3_transform_coord({3, 25, 40}, view);
    Vec3 below = vec3_transform_coord({3, 15, 40}, camera->inverse_world);
    EXPECT_NEAR(above.x, below.x, 1e-3f);
    EXPECT_NEAR(above.y, below.y, 1e-3f);
    EXPECT_NEAR(above.z, below.z, 1e-3f);
    camera.reset();  // before the device goes
}

TEST_F(CameraTest, KeysZoomAndSwitchTheFieldOfView) {
    camera->camera_on_key(msg_keydown, vk_z, false);
    EXPECT_NEAR(camera->fov, kCameraNormalFov - 0.01f, 1e-6f);
    EXPECT_STREQ(message_line(), "Zoom = 1.01");
    camera->camera_on_key(msg_keydown, vk_z, true);
    EXPECT_FLOAT_EQ(camera->fov, camera->normal_fov);
    camera->camera_on_key(msg_keydown, vk_f7, false);
    EXPECT_FLOAT_EQ(camera->fov, 1.0f);
    EXPECT_STREQ(message_line(), "Wide View");
    camera->camera_on_key(msg_keydown, vk_f7, false);
    EXPECT_FLOAT_EQ(camera->fov, kCameraNormalFov);
    EXPECT_STREQ(message_line(), "Normal View");

    // The wheel narrows the free view, never below a tenth of the normal one.
    camera->camera_on_key(msg_mousewheel, uint64_t(uint16_t(int16_t(120 * 100))) << 16, false);
    EXPECT_FLOAT_EQ(camera->fov, 0.1f * kCameraNormalFov);

    // Movement keys scale with the simulation step: x 20 in the free view.
    camera->camera_on_key(msg_keydown, vk_home, false);
    EXPECT_NEAR(camera->offset[2], 20 * scene_proxy().sim_step, 1e-6f);
    // Nothing while a GUI text entry has the keyboard.
    scene_proxy().gui_text_entry_focus = 1;
    camera->camera_on_key(msg_keydown, vk_home, false);
    scene_proxy().gui_text_entry_focus = 0;
    EXPECT_NEAR(camera->offset[2], 20 * scene_proxy().sim_step, 1e-6f);
}

}  // namespace
