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
#include "platform/window.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

float degrees(float radians) { return radians * kDegreesPerRadian; }

// The signed change from heading `from` to `to`, radians, right positive.
float heading_change(float from, float to) { return std::remainder(to - from, 2 * kPi); }

// A player at the keyboard of the program's main window, and the world's clock.
class Player {
public:
    VehicleObject& v;
    float step;     // s, the frame step
    float time = 0; // s since the start
    float last_bank = 0;
    bool log_state = std::getenv("QUORLAN_NEWCOMER_LOG") != nullptr;

    Player(VehicleObject& vehicle, float frame_step) : v(vehicle), step(frame_step) {}

    static void post(uint32_t message, uint32_t vk) {
        Window& w = *app().window;
        (void)w.post_message(message, vk, 0);
        WindowMessage m;
        while (w.peek_message(m)) (void)main_window_proc(m);
    }
    static void tap(uint32_t vk) {
        post(msg_keydown, vk);
        post(msg_keyup, vk);
    }
    // One tap of `minus` or `plus` when the input is more than half a key step from the wanted value.
    static void steer(float input, float wanted, uint32_t minus, uint32_t plus) {
        if (wanted > input + 0.025f) tap(plus);
        else if (wanted < input - 0.025f) tap(minus);
    }
    void full_throttle() { steer(v.controls[kInputThrottle], 1, vk_5, vk_6); }
    // Up pushes the stick forward (-), Down pulls it back (+).
    void nose(float wanted_pitch) {
        steer(v.controls[kInputPitch], std::clamp(3.0f * (wanted_pitch - v.pitch), -1.0f, 1.0f), vk_up, vk_down);
    }
    // Left and Right hold a bank, rad, right wing down positive; gently at speed.
    void bank_to(float wanted) {
        const float gentle = std::min(1.0f, std::pow(v.ref_speed / std::max(v.airspeed, 1.0f), 2.0f));
        const float rolling = (v.bank - last_bank) / step;
        last_bank = v.bank;
        steer(v.controls[kInputRoll], std::clamp(gentle * (2.0f * (wanted - v.bank) - rolling), -1.0f, 1.0f),
              vk_left, vk_right);
    }
    float height() const {
        const SceneProxy& p = scene_proxy();
        const Vec3 at = v.mass_frame->scene_frame_pos();
        float ground = -1.0e6f;
        scene_proxy_ground_height(at.x, at.z, ground);
        return at.y - std::max(ground, p.sea_level - p.origin_offset[1]);
    }
    float altitude() const { return v.mass_frame->scene_frame_pos().y + scene_proxy().origin_offset[1]; }

    // Runs the program's frame for the seconds, calling `pilot` before each; stops when it returns false.
    void fly(float seconds, const std::function<bool()>& pilot) {
        FixedStepClock clock;
        const float until = time + seconds;
        float logged = time;
        while (time < until - 0.5f * step) {
            if (!pilot()) return;
            clock.frame(step);
            time += scene_proxy().sim_step;
            if (log_state && time >= logged + 1) {
                logged = time;
                std::printf("  t %5.1f up %6.1f air %5.1f vs %5.1f hdg %6.1f pitch %5.1f bank %5.1f aoa %5.1f "
                            "stick %5.2f %5.2f ground %d broken %d\n",
                            time, height(), v.airspeed, v.vertical_speed, degrees(v.heading), degrees(v.pitch),
                            degrees(v.bank), degrees(v.angle_of_attack), v.controls[kInputPitch],
                            v.controls[kInputRoll], int(v.on_ground), int(v.broken));
            }
        }
    }
};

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
    Player p(v, step);

    // The take-off and climb-out, wings held level, onto east from 20 m up.
    const float runway = p.altitude();
    Player::tap(vk_i);
    bool east = false;
    p.fly(180, [&] {
        p.full_throttle();
        if (v.airspeed >= v.ref_speed || !v.on_ground) p.nose(0.17f);
        east = east || std::fabs(heading_change(v.heading, kPi / 2)) < 0.1f;
        p.bank_to(p.height() > 20 && !east ? 0.35f : 0.0f);
        return (p.altitude() < runway + 120 || !east) && !v.broken;
    });
    ASSERT_FALSE(v.broken);
    ASSERT_TRUE(east && p.altitude() >= runway + 120)
        << "climbed " << p.altitude() - runway << " m in " << p.time << " s, east " << east;

    // Hands off: a tap of Left, then the controls centred.
    Player::tap(vk_left);
    p.fly(0.3f, [&] { return true; });
    Player::tap(vk_space);
    const float heading = v.heading;
    float worst_turn = 0, worst_bank = 0, lowest_pitch = 90, highest_pitch = -90, lowest = 1e6f;
    p.fly(30, [&] {
        p.full_throttle();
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
