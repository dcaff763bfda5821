// Each of the demo world's thirteen vehicles, flown as a player reaches it:
// the Free Flight window over the title screen, the vehicle's side, the first
// runway, the vehicle, "Start Single Player >>"; then a few frames in the world
// and back to the title screen. On the null device, through the program's own
// wiring, over a small island rather than the demo terrain, which takes long to make.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/d3d_app.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"
#include "vehicles_content.h"

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

TEST(FreeFlightKinds, EveryDemoKindStartsFromTheFreeFlightWindowAndFlies) {
    TempFolder world("quorlan_kinds_");
    ASSERT_TRUE(write_vehicles_content("."));
    write_island();
    write_text("scenery/isle/allied.txt", "7.02 45.02 0.5\n");
    write_text("scenery/isle/axis.txt", "7.03 45.03 2.0\n");
    ASSERT_TRUE(start_headless_program());
    D3DApp& a = app();
    Scene& s = scene();
    frame(s);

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

}  // namespace
