// The Scene's view handed to the folders above the core: every value is the
// scene's own at the moment it is asked for, and nothing is left once the
// scene is gone.
#include "app/scene_view.h"
#include "support/null_neighbours.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene_services_fixture.h"

TEST(SceneView, CarriesTheCameraTheSwitchesAndTheTable) {
    TestFactories f;
    f.panel = []() -> Panel* { return new RecordingPanel; };
    auto scene = std::make_unique<Scene>(app(), f);
    Scene& s = *scene;
    s.pitch = 0.1f, s.heading = 0.2f, s.bank = 0.3f, s.look_pitch = 0.4f, s.look_yaw = 0.5f;
    s.fov = 0.9f;
    s.offset[2] = 2.5f;
    s.light_on = 1;
    s.scene_frame_set_position(10, 20, 30);
    s.view_control.press_x = 7, s.view_control.press_y = 8;
    s.view_control.drag_dx = 3, s.view_control.drag_dy = -4;
    s.view_control.control_drag_x = 0.006f, s.view_control.control_drag_y = 0.008f;
    app().see_tips = 0;
    auto* v = new ServiceVehicle(4);
    s.vehicles[0] = v;
    s.vehicle_count = 1;
    s.current_vehicle = v;

    const SceneView view = scene_view();
    ASSERT_TRUE(view.present);
    EXPECT_FLOAT_EQ(view.pitch, 0.1f);
    EXPECT_FLOAT_EQ(view.heading, 0.2f);
    EXPECT_FLOAT_EQ(view.bank, 0.3f);
    EXPECT_FLOAT_EQ(view.look_pitch, 0.4f);
    EXPECT_FLOAT_EQ(view.look_yaw, 0.5f);
    EXPECT_FLOAT_EQ(view.field_of_view, 0.9f);
    EXPECT_FLOAT_EQ(view.free_camera_step, 2.5f);
    EXPECT_TRUE(view.light_on);
    EXPECT_FLOAT_EQ(view.camera_position.y, 20.0f);
    EXPECT_EQ(view.press_x, 7);
    EXPECT_FLOAT_EQ(view.drag_y, -4.0f);
    EXPECT_FALSE(view.see_tips);
    EXPECT_EQ(view.current_vehicle, v);
    EXPECT_EQ(view.default_panel, s.panel);
    ASSERT_EQ(view.vehicle_count, 1);
    EXPECT_EQ(view.vehicles[0], v);
    app().see_tips = 1;

    // Without a target the marker has nowhere to go.
    float mv = 0, mh = 0;
    EXPECT_FALSE(scene_view_target(mv, mh));

    scene.reset();
    EXPECT_FALSE(scene_view().present);
    EXPECT_FALSE(scene_view_target(mv, mh));
}
