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
// run the program's frame move at a fixed step of 16 or 50 ms. Beside it the
// hand made trike, flown from its element file, climbs out as a newcomer flies
// both: the nose lifted by two taps and the controls let go right after the
// lift-off.
//
// QUORLAN_NEWCOMER_LOG=1 prints the plane's state every simulated second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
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
    auto* plane = start_demo_flight(kDemoComponentsVehicle, "Brannock runway 36");
    ASSERT_NE(plane, nullptr);
    Scene& s = scene();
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

// The editor's vehicles as a newcomer flies them off the runway: the keys tapped half a
// second apart, the throttle opened to full, ten seconds of the roll, two taps of the key
// that lifts the nose (Up for a weight-shift bar, Down for a stick), Space eight seconds
// after the first, a look about, then one tap of Left and Space right after the lift-off,
// in the full-power climb. From the first Space on no key is touched: for the 46 s after
// it the heading stays within 20 degrees and the wings within 10 degrees of level, so a
// spiral that a slight bank starts shows. Then Left held for two seconds still turns it.
struct Climb {
    const char* vehicle;
    int step_ms;  // the frame step
};

void PrintTo(const Climb& c, std::ostream* out) { *out << c.vehicle << " at " << c.step_ms << " ms"; }

class EditorVehicleClimb : public ::testing::TestWithParam<Climb> {};

TEST_P(EditorVehicleClimb, HoldsItsHeadingHandsOffAfterTheTakeOff) {
    const Climb& row = GetParam();
    TempFolder world("quorlan_editor_climb_");
    auto* vehicle = start_demo_flight(row.vehicle, "Brannock runway 36");
    ASSERT_NE(vehicle, nullptr);
    Scene& s = scene();
    VehicleObject& v = *vehicle;
    Newcomer p(v, 0.001f * float(row.step_ms));
    const auto tap_keys = [&](uint32_t vk, int count) {
        for (int i = 0; i < count; ++i) {
            p.tap(vk);
            p.fly(0.5f, [&] { return !v.broken; });
        }
    };

    tap_keys(vk_i, 1);
    tap_keys(vk_6, 20);
    p.fly(10, [&] { return !v.broken; });
    const float first_tap = p.time;
    tap_keys(v.weight_shift ? vk_up : vk_down, 2);
    const Newcomer::Climb c = p.climb_hands_off(first_tap, 15);
    const float climbed = p.height(), speed = v.airspeed;
    const float end_turn = degrees(heading_change(c.heading, v.heading)), end_bank = degrees(v.bank);

    const float before = v.heading;
    p.hold(vk_left, 2);
    p.tap(vk_space);
    p.fly(5, [&] { return !v.broken; });
    const float turned = -degrees(heading_change(before, v.heading));
    std::printf("%s %d ms: off the ground %d at the first Space; in the 46 s after it heading off by up to %.1f "
                "deg, bank up to %.1f deg (at the end %.0f and %.0f deg), %.0f m up at %.1f m/s; Left held 2 s "
                "turned it %.0f deg left\n",
                row.vehicle, row.step_ms, int(c.off), c.worst_turn, c.worst_bank, end_turn, end_bank, climbed, speed,
                turned);
    EXPECT_FALSE(v.broken);
    EXPECT_TRUE(c.off);
    EXPECT_LT(c.worst_turn, 20);
    EXPECT_LT(c.worst_bank, 10);
    EXPECT_GT(climbed, 50);
    EXPECT_GT(turned, 10);

    scene_proxy_leave_world(s);
    s.scene_frame_move();
    s.scene_shutdown();
}

INSTANTIATE_TEST_SUITE_P(Newcomer, EditorVehicleClimb,
                         ::testing::Values(Climb{kDemoComponentsVehicle, 16}, Climb{kDemoComponentsVehicle, 50},
                                           Climb{kDemoElementsVehicle, 16}, Climb{kDemoElementsVehicle, 50}),
                         [](const ::testing::TestParamInfo<Climb>& info) {
                             std::string name = info.param.vehicle;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name + "_" + std::to_string(info.param.step_ms) + "ms";
                         });

}  // namespace
