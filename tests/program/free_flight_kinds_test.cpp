// Each of the demo world's thirteen vehicles, flown as a player reaches it:
// the Free Flight window over the title screen, the vehicle's side, the first
// runway, the vehicle, "Start Single Player >>"; then a few frames in the world
// and back to the title screen. And the player's crash, answered "Ok" in the
// crash window. On the null device, through the program's own wiring, over a
// small island rather than the demo terrain, which takes long to make.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/d3d_app.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "headless_fixture.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

// The island with a runway of each side, and the program started on it.
bool start_on_the_island() {
    if (!write_vehicles_content(".")) return false;
    write_island();
    write_text("scenery/isle/allied.txt", "7.02 45.02 0.5\n");
    write_text("scenery/isle/axis.txt", "7.03 45.03 2.0\n");
    if (!start_headless_program()) return false;
    frame(scene());
    return true;
}

TEST(FreeFlightKinds, EveryDemoKindStartsFromTheFreeFlightWindowAndFlies) {
    TempFolder world("quorlan_kinds_");
    ASSERT_TRUE(start_on_the_island());
    D3DApp& a = app();
    Scene& s = scene();

    for (int32_t type = 0; type < 13; ++type) {
        const char* name = kDemoVehicles[type];
        SCOPED_TRACE(name);
        ASSERT_TRUE(start_free_flight_in_window(name, nullptr));
        EXPECT_FALSE(a.front_end);
        Vehicle* v = s.current_vehicle;
        ASSERT_NE(v, nullptr) << "no vehicle was loaded";
        EXPECT_EQ(v->type, type);
        for (int i = 0; i < 20; ++i) frame(s);
        EXPECT_EQ(s.current_vehicle, v) << "the player's vehicle changed";
        const SceneFrame* body = v->vehicle_position_frame();
        ASSERT_NE(body, nullptr);
        Vec3 velocity, spin;
        v->vehicle_body_motion(velocity, spin);
        EXPECT_TRUE(finite(body->scene_frame_pos()) && finite(velocity) && finite(spin))
            << "not finite after 20 frames";

        scene_proxy_leave_world(s);
        frame(s);
    }
    s.scene_shutdown();
}

// The player crashes in the cockpit view: the wreck on the ground asks for the
// crash window, and after "Ok" the camera looks at the vehicle from outside.
TEST(FreeFlightKinds, AfterTheCrashAndOkTheCameraIsOnTheVehicle) {
    TempFolder world("quorlan_crash_");
    ASSERT_TRUE(start_on_the_island());
    Scene& s = scene();
    ASSERT_TRUE(start_free_flight_in_window(kDemoVehicles[kAirplane], nullptr));
    Vehicle* v = s.current_vehicle;
    for (int i = 0; i < 20; ++i) frame(s);
    ASSERT_TRUE(s.in_cockpit_view());

    vehicle_on_crash(static_cast<VehicleObject&>(*v), hub_vehicle_world(), 3.0f);
    GuiWindow* window = nullptr;
    for (int i = 0; i < 60 && !window; ++i) {
        frame(s);
        window = gui_root().gui_find_window(crash_window_proc);
    }
    ASSERT_NE(window, nullptr) << "the wreck asked for no crash window";
    press(*window, control_with_text(*window, "Ok"));
    frame(s);

    EXPECT_EQ(s.current_vehicle, v);
    EXPECT_TRUE(s.in_chase_view());
    EXPECT_EQ(s.target, v->vehicle_eye_frame());
    scene_proxy_leave_world(s);
    frame(s);
    s.scene_shutdown();
}

}  // namespace
