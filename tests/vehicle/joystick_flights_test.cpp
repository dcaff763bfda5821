// The airplane and the helicopter flown with a joystick: an SDL virtual
// controller read by the joystick object, its axes put on the vehicle by the
// scene and its buttons dispatched as actions to the vehicle, as a frame of
// the running program does.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_flight.h"
#include "platform/joystick_local.h"
#include "tests/support/null_neighbours.h"

namespace {

// Axes of the virtual stick in the order the joystick object reads them.
constexpr int kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisRz = 5;
constexpr int kButtonEngine = 0, kButtonGear = 1;

// A six-axis stick with two buttons bound to the engine and gear actions, driving the scene's
// current vehicle each frame.
class Stick {
public:
    explicit Stick(VehicleObject& v) : index_(joystick_virtual_attach("Quorlan Flight Stick", 6, 8, 0)) {
        EXPECT_GE(index_, 0);
        InputDevices& input = input_devices();
        EXPECT_EQ(input.init_input(false), 0);
        input.last_action_time = 0;  // an earlier stick's last press does not hold this one's first back
        // Only the two buttons of this stick are bound (the settings bind FIRE to the first).
        std::copy(std::begin(input.action_button), std::end(input.action_button), std::begin(saved_buttons_));
        std::fill(std::begin(input.action_button), std::end(input.action_button), uint16_t{0});
        input.action_button[action_engine] = static_cast<uint16_t>(input_button_code(index_, kButtonEngine));
        input.action_button[action_gear] = static_cast<uint16_t>(input_button_code(index_, kButtonGear));
        scene_.current_vehicle = &v;
        app().use_joystick = 1;
    }
    ~Stick() {
        InputDevices& input = input_devices();
        (void)input.release_input();
        std::copy(std::begin(saved_buttons_), std::end(saved_buttons_), std::begin(input.action_button));
        joystick_virtual_detach_all();
        app().use_joystick = 0;
    }
    Stick(const Stick&) = delete;
    Stick& operator=(const Stick&) = delete;

    /// Axis position -1..1; + is right, pulled back (Y), or towards the user (Z: less power).
    void axis(int axis, float position) {
        const float raw = std::fmax(std::fmin(position, 1.0f), -1.0f) * 32767.0f;
        EXPECT_TRUE(joystick_virtual_set_axis(index_, axis, static_cast<int16_t>(raw)));
    }
    /// The throttle lever (Z) at 0..1 of full power.
    void throttle(float power) { axis(kAxisZ, 1.0f - 2.0f * power); }
    /// Holds the button down for one frame.
    void press(int button) { pressed_ = button; }
    /// The frame's input step: the joystick is read, the axes go onto the vehicle, a pressed button acts.
    void frame(const DemoWorld& world) {
        if (pressed_ >= 0) {
            EXPECT_TRUE(joystick_virtual_set_button(index_, pressed_, true));
        }
        scene_proxy().tick = static_cast<uint32_t>(world.frame.tick_ms);
        float look_pitch = 0, look_yaw = 0;
        input_devices().update_input(look_pitch, look_yaw, false);
        scene_.apply_joystick_axes();
        if (pressed_ >= 0) {
            EXPECT_TRUE(joystick_virtual_set_button(index_, pressed_, false));
        }
        pressed_ = -1;
    }

private:
    int index_;
    int pressed_ = -1;
    uint16_t saved_buttons_[kInputMaxActions] = {};
    Scene scene_{app(), NeighbourFactories{}};
};

class JoystickFlights : public ::testing::Test {
protected:
    DemoVehicles demo;
    NeighboursScope neighbours;
};

// The jet: ENGINE button, full throttle on Z, rotation on Y at the reference speed, gear up
// by button once climbing, a 90-degree turn on X, wings level again.
TEST_F(JoystickFlights, AirplaneTakesOffRaisesGearAndTurns) {
    Flight f(kAirplane, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    Stick stick(v);
    // The joystick object takes buttons once it has seen the stick; the throttle lever sits at idle.
    stick.throttle(0);
    stick.frame(f.world);
    stick.press(kButtonEngine);
    stick.frame(f.world);
    EXPECT_TRUE(v.engine_on);
    const auto fly = [&](float seconds, float bank, const std::function<bool()>& done) {
        f.fly(seconds, [&] {
            stick.throttle(1);
            const bool rotate = v.airspeed >= v.ref_speed || !v.on_ground;
            stick.axis(kAxisY, rotate ? 3.0f * ((v.on_ground ? 0.2f : 0.1f) - v.pitch) : 0.0f);
            stick.axis(kAxisX, 2.0f * (bank - v.bank));
            stick.frame(f.world);
            return !done();
        });
    };
    fly(60, 0, [&] { return f.position().y >= 30.0f; });
    ASSERT_GE(f.position().y, 30.0f) << "not airborne after " << f.time << " s";
    EXPECT_GT(v.controls[kInputThrottle], 0.95f);
    stick.press(kButtonGear);
    fly(1, 0, [] { return false; });
    EXPECT_FALSE(v.gear_down);
    TurnMeter turn(v);
    fly(90, 0.6f, [&] { return turn.update() >= 1.57f; });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    fly(10, 0, [] { return false; });
    EXPECT_LT(std::fabs(v.bank), 0.1f);
    f.sound();
}

// The helicopter: ENGINE button, collective on Z to a 20 m hover, pedals on Rz to yaw
// 90 degrees, and down again.
TEST_F(JoystickFlights, HelicopterHoversYawsAndSetsDown) {
    Flight f(kHelicopter, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    Stick stick(v);
    stick.throttle(0);
    stick.frame(f.world);
    stick.press(kButtonEngine);
    stick.frame(f.world);
    EXPECT_TRUE(v.engine_on);
    float height = 20.0f, integral = 0, yaw_rate = 0;
    const auto hover = [&] {
        const float error = height - f.position().y;
        integral = clamp_value(integral + error / kHz, -15.0f, 15.0f);
        const float collective = clamp_value(0.5f + 0.05f * error - 0.15f * v.vertical_speed + 0.03f * integral, 0, 1);
        stick.throttle(collective);
        stick.axis(kAxisRz, 2.0f * (yaw_rate - v.turn_rate));
        stick.frame(f.world);
        return true;
    };
    f.fly(30, hover);
    EXPECT_NEAR(f.position().y, 20.0f, 2.0f);
    TurnMeter turn(v);
    yaw_rate = 0.3f;
    f.fly(30, [&] { return hover() && turn.update() < 1.57f; });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    yaw_rate = 0;
    f.fly(90, [&] {
        height = std::fmax(height - 1.0f / kHz, -1.0f);
        return hover() && !v.on_ground;
    });
    EXPECT_TRUE(v.on_ground);
    f.sound();
}

}  // namespace
