// The plane the vehicle editor's catalogue assembles flies as a player flies
// it: the demo world in the program's own weather (a fresh settings file, its
// breeze blowing), a Free Flight from the title screen on the demo runway, and
// only keys posted to the main window (I ignition, 6 throttle, the arrows,
// Space to centre). It takes off at full throttle with the nose held at 10
// degrees and the wings level, climbs out, and turns onto east above 20 m as
// the land north of the field rises; at 120 m over the runway one tap of Left
// and Space let go of the controls, and for 30 s at full throttle with no foot
// on the rudder it holds its wings within 10 degrees of level, its heading
// within 20 degrees and its nose in a climb a light aircraft flies. The frames
// run the program's frame move at a fixed step of 16 or 50 ms.
//
// QUORLAN_NEWCOMER_LOG=1 prints the plane's state every simulated second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "components_content.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "newcomer_hand.h"
#include "platform/window.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

float degrees(float radians) { return radians * kDegreesPerRadian; }

// The signed change from heading `from` to `to`, radians, right positive.
float heading_change(float from, float to) { return std::remainder(to - from, 2 * kPi); }

class ComponentPlane : public ::testing::TestWithParam<int> {};

TEST_P(ComponentPlane, TakesOffAndFliesHandsOff) {
    const float step = 0.001f * float(GetParam());
    TempFolder world("quorlan_component_plane_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    // Nothing is seen on the null device: the vehicle's shadow map only costs time.
    app().use_vhc_shaders = 0;
    Scene& s = scene();
    s.scene_frame_move();
    ASSERT_TRUE(start_free_flight_in_window(kDemoComponentsVehicle, "Brannock runway 36", "demo"));
    auto* plane = static_cast<VehicleObject*>(s.current_vehicle);
    ASSERT_NE(plane, nullptr);
    VehicleObject& v = *plane;
    ASSERT_EQ(v.component_count, 6) << "the plane is the catalogue's six components";
    Newcomer p(v, step);

    // The take-off and climb-out, wings held level, onto east from 20 m up.
    const float runway = p.position().y;
    p.tap(vk_i);
    bool east = false;
    p.fly(180, [&] {
        p.throttle(1);
        if (v.airspeed >= v.ref_speed || !v.on_ground) p.nose(0.17f);
        east = east || std::fabs(heading_change(v.heading, kPi / 2)) < 0.1f;
        p.bank_to(p.height() > 20 && !east ? 0.35f : 0.0f);
        return (p.position().y < runway + 120 || !east) && !v.broken;
    });
    ASSERT_FALSE(v.broken);
    ASSERT_TRUE(east && p.position().y >= runway + 120)
        << "climbed " << p.position().y - runway << " m in " << p.time << " s, east " << east;

    // Hands off: a tap of Left, then the controls centred.
    p.tap(vk_left);
    p.fly(0.3f, [&] { return true; });
    p.tap(vk_space);
    const float heading = v.heading;
    float worst_turn = 0, worst_bank = 0, lowest_pitch = 90, highest_pitch = -90, lowest = 1e6f;
    p.fly(30, [&] {
        p.throttle(1);
        worst_turn = std::max(worst_turn, std::fabs(degrees(heading_change(heading, v.heading))));
        worst_bank = std::max(worst_bank, std::fabs(degrees(v.bank)));
        lowest_pitch = std::min(lowest_pitch, degrees(v.pitch));
        highest_pitch = std::max(highest_pitch, degrees(v.pitch));
        lowest = std::min(lowest, p.height());
        return !v.broken;
    });
    std::printf("component plane %2.0f ms: 30 s hands off at full throttle: heading off by up to %.1f deg, bank up "
                "to %.1f deg, pitch %.1f..%.1f deg, %.0f m up at the lowest\n",
                1000 * step, worst_turn, worst_bank, lowest_pitch, highest_pitch, lowest);
    EXPECT_FALSE(v.broken);
    EXPECT_LT(worst_bank, 10);
    EXPECT_LT(worst_turn, 20);
    // A sane climb: never nose down past a shallow descent nor up towards a stall.
    EXPECT_GT(lowest_pitch, -5);
    EXPECT_LT(highest_pitch, 20);
    EXPECT_GT(lowest, 50);

    scene_proxy_leave_world(s);
    s.scene_frame_move();
    s.scene_shutdown();
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, ComponentPlane, ::testing::Values(16, 50),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

}  // namespace
