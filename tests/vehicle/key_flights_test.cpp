// Every demo vehicle flown or driven from the keyboard alone: key messages go
// through a window's queue into the scene's message path, which hands them to
// the vehicle's key commands; a pilot taps the keys a player would, one step
// per press, and the vehicle takes off or runs, turns, and lands or stops.
#include <cmath>

#include "app/d3d_app.h"
#include "app/key_commands.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_flight.h"
#include "platform/window.h"
#include "tests/support/null_neighbours.h"
#include "vehicle/controls_local.h"

namespace {

// A window on the null backend whose messages the scene takes, as the program's loop does.
class Keyboard {
public:
    Keyboard(VehicleObject& v) : previous_(app().hwnd) {
        EXPECT_TRUE(window_.create(WindowBackend::null, "keys", 0, 0, 640, 480));
        app().hwnd = &window_;
        app().front_end = 0;
        scene_proxy().gui_text_entry_focus = scene_proxy().gui_key_focus = 0;
        scene_.links.vehicle_on_key = vehicle_on_key_message;
        scene_.current_vehicle = &v;
    }
    ~Keyboard() { app().hwnd = previous_; }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    /// One press of the key, with Shift held around it when asked.
    void press(uint32_t vk, bool shift = false) {
        if (shift) (void)window_.post_message(msg_keydown, vk_shift, 0);
        (void)window_.post_message(msg_keydown, vk, 0);
        (void)window_.post_message(msg_keyup, vk, 0);
        if (shift) (void)window_.post_message(msg_keyup, vk_shift, 0);
        WindowMessage m;
        while (window_.peek_message(m)) scene_on_message(m);
    }
    /// Taps `minus` or `plus` once when the input is more than half a step from the wanted value.
    void steer(float input, float wanted, uint32_t minus, uint32_t plus, bool shift = false, float step = 0.05f) {
        if (wanted > input + 0.5f * step) press(plus, shift);
        else if (wanted < input - 0.5f * step) press(minus, shift);
    }

private:
    Window* previous_;
    Window window_;
    Scene scene_{app(), NeighbourFactories{}};
};

// The key pilot's hands on the usual inputs: arrows for stick and rudder, 5 and 6 for the throttle.
struct KeyPilot {
    VehicleObject& v;
    Keyboard keys;
    explicit KeyPilot(VehicleObject& vehicle) : v(vehicle), keys(vehicle) {}
    void roll(float wanted) { keys.steer(v.controls[kInputRoll], clamp_value(wanted, -1, 1), vk_left, vk_right); }
    // Up pushes the stick forward (-), Down pulls it back (+).
    void pitch(float wanted) { keys.steer(v.controls[kInputPitch], clamp_value(wanted, -1, 1), vk_up, vk_down); }
    void rudder(float wanted) {
        keys.steer(v.controls[kInputRudder], clamp_value(wanted, -1, 1), vk_left, vk_right, true);
    }
    void throttle(float wanted) { keys.steer(v.controls[kInputThrottle], clamp_value(wanted, 0, 1), vk_5, vk_6); }
    void flow(float wanted) { keys.steer(v.flow_input, clamp_value(wanted, -1, 1), vk_d, vk_d, false, 0.1f); }
};

// Sum of the heading changes frame by frame, for turns of any size.
struct TurnMeter {
    const VehicleObject& v;
    float last, turned = 0;
    explicit TurnMeter(const VehicleObject& vehicle) : v(vehicle), last(vehicle.heading) {}
    float update() {
        turned += turn_between(last, v.heading);
        last = v.heading;
        return std::fabs(turned);
    }
};

class KeyFlights : public ::testing::Test {
protected:
    DemoVehicles demo;
    NeighboursScope neighbours;
};

// Holds a bank angle with the roll keys; weight-shift wings roll the other way.
float bank_hold(const VehicleObject& v, float bank) { return (v.weight_shift ? -2.0f : 2.0f) * (bank - v.bank); }

// Gliders released at 120 m bank 0.3 rad with the arrows, turn 90 degrees, level off and glide
// hands off to a stop.
TEST_F(KeyFlights, SoaringKindsTurnAndLand) {
    for (const int32_t type : {kHangGlider, kParaGlider, kGlider}) {
        Flight f(type, false, {0, 120, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
        KeyPilot p(*f.v);
        TurnMeter turn(*f.v);
        f.fly(60, [&] {
            p.roll(bank_hold(*f.v, 0.3f));
            return turn.update() < 1.57f;
        });
        EXPECT_GE(std::fabs(turn.turned), 1.57f) << kDemoVehicles[type];
        f.fly(300, [&] {
            p.roll(bank_hold(*f.v, 0));
            return !f.v->on_ground;
        });
        EXPECT_TRUE(f.v->on_ground) << kDemoVehicles[type];
        f.fly(60, [&] { return f.speed() > 0.3f; });
        EXPECT_LT(f.speed(), 0.3f) << kDemoVehicles[type] << " still moves";
        f.sound();
    }
}

// The autogyro spins its rotor up on the parking brakes, takes off under full throttle, turns
// and comes down at idle.
TEST_F(KeyFlights, AutogyroTakesOffTurnsAndLands) {
    Flight f(kAutogyro, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    p.keys.press(vk_b, true);
    EXPECT_TRUE(v.parking_brakes);
    f.fly(40, [&] {
        p.throttle(0.1f);
        return v.rotor_speed < 0.95f * v.spool_rpm * 0.10471976f;
    });
    p.keys.press(vk_b);
    EXPECT_FALSE(v.parking_brakes);
    const auto attitude = [&](float wanted) { p.pitch(3.0f * (wanted - v.pitch)); };
    f.fly(90, [&] {
        p.throttle(1);
        if (v.on_ground) p.pitch(v.airspeed > 15.0f ? 1.0f : 0.0f);
        else attitude(0.4f);
        p.roll(bank_hold(v, 0));
        return f.position().y < 30.0f;
    });
    EXPECT_GE(f.position().y, 30.0f) << "not climbing after " << f.time << " s";
    TurnMeter turn(v);
    f.fly(60, [&] {
        attitude(0.3f);
        p.roll(bank_hold(v, 0.3f));
        return turn.update() < 1.57f;
    });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    f.fly(240, [&] {
        p.throttle(0.3f);
        attitude(0.2f);
        p.roll(bank_hold(v, 0));
        return !v.on_ground;
    });
    EXPECT_TRUE(v.on_ground);
    p.keys.press(vk_b, true);
    f.fly(60, [&] {
        p.throttle(0);
        p.pitch(0);
        return f.speed() > 0.3f;
    });
    EXPECT_LT(f.speed(), 0.3f);
    f.sound();
}

// The helicopter lifts to 20 m on the throttle keys, yaws 90 degrees on Shift and the arrows,
// and sets down.
TEST_F(KeyFlights, HelicopterLiftsYawsAndSetsDown) {
    Flight f(kHelicopter, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    float height = 20.0f, integral = 0, yaw_rate = 0;
    const auto hover = [&] {
        const float error = height - f.position().y;
        integral = clamp_value(integral + error / kHz, -15.0f, 15.0f);
        p.throttle(0.5f + 0.05f * error - 0.15f * v.vertical_speed + 0.03f * integral);
        p.rudder(2.0f * (yaw_rate - v.turn_rate));
    };
    f.fly(30, [&] {
        hover();
        return true;
    });
    EXPECT_NEAR(f.position().y, 20.0f, 2.0f);
    TurnMeter turn(v);
    yaw_rate = 0.3f;
    f.fly(30, [&] {
        hover();
        return turn.update() < 1.57f;
    });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    yaw_rate = 0;
    f.fly(90, [&] {
        height = std::fmax(height - 1.0f / kHz, -1.0f);
        hover();
        return !v.on_ground;
    });
    EXPECT_TRUE(v.on_ground);
    f.fly(5, [&] {
        p.throttle(0);
        return true;
    });
    EXPECT_LT(f.speed(), 0.3f);
    f.sound();
}

}  // namespace
