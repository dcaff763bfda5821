// Every demo vehicle flown or driven from the keyboard alone: key messages go
// through a window's queue into the scene's message path, which hands them to
// the vehicle's key commands; a pilot taps the keys a player would, one step
// per press, and the vehicle takes off or runs, turns, and lands or stops.
#include <cmath>

#include "demo_flight.h"
#include "scene_keyboard.h"
#include "tests/support/null_neighbours.h"

namespace {

// The key pilot's hands on the usual inputs: arrows for stick and rudder, 5 and 6 for the throttle.
struct KeyPilot {
    VehicleObject& v;
    Keyboard keys;
    explicit KeyPilot(VehicleObject& vehicle) : v(vehicle), keys(vehicle) {}
    // Left moves a stick left and a weight-shift bar right.
    void roll(float wanted) {
        const uint32_t minus = v.weight_shift ? vk_right : vk_left, plus = v.weight_shift ? vk_left : vk_right;
        keys.steer(v.controls[kInputRoll], clamp_value(wanted, -1, 1), {minus, plus});
    }
    // Up pushes the stick forward (-), Down pulls it back (+).
    void pitch(float wanted) { keys.steer(v.controls[kInputPitch], clamp_value(wanted, -1, 1), {vk_up, vk_down}); }
    void rudder(float wanted) {
        keys.steer(v.controls[kInputRudder], clamp_value(wanted, -1, 1), {vk_left, vk_right, true, true});
    }
    void throttle(float wanted) { keys.steer(v.controls[kInputThrottle], clamp_value(wanted, 0, 1), {vk_5, vk_6}); }
    // D opens the flow a tenth (floods, burns), Shift+D closes it a tenth.
    void flow(float wanted) { keys.steer(v.flow_input, clamp_value(wanted, -1, 1), {vk_d, vk_d, false, true, 0.1f}); }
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

// Powered wings: ignition, full throttle, rotate at the reference speed and climb to 40 m
// (the jet raises its gear); a 90-degree turn at cruise speed; then an approach on the
// On a slope falling ahead into a 10 km/h breeze, the foot-launched kinds stand still; G
// sets the pilot running, and the run lifts them off the slope.
TEST_F(KeyFlights, FootLaunchedKindsRunOffASlope) {
    for (const int32_t type : {kHangGlider, kParaGlider}) {
        Flight f(type, false, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
        f.world.fall_z = 0.2f;
        f.world.wind = {0, 0, -10.0f / 3.6f};
        vehicle_place(*f.v, f.world, 0, 0, 0, false);
        KeyPilot p(*f.v);
        const Vec3 start = f.position();
        f.fly(20);
        EXPECT_LT(vec3_length(f.position() - start), 0.5f) << kDemoVehicles[type] << " does not stand";
        p.keys.press(vk_g);
        EXPECT_TRUE(f.v->pilot_running) << kDemoVehicles[type];
        const auto height = [&] { return f.position().y - f.world.ground_height(f.position().x, f.position().z); };
        const float standing = height();
        // A school paraglider's glide (some 7.5 to 1) gains on this slope slowly: it is 5 m
        // clear of it some 40 s after G.
        f.fly(50, [&] { return height() < standing + 5.0f; });
        EXPECT_GE(height(), standing + 5.0f) << kDemoVehicles[type] << " still on the slope after " << f.time << " s";
        EXPECT_FALSE(f.v->pilot_running) << kDemoVehicles[type] << " runs in the air";
        f.sound();
    }
}

// throttle and stick keys (gear down, spoilers out), a flare, touchdown and the parking brakes.
TEST_F(KeyFlights, PoweredKindsTakeOffTurnAndLand) {
    struct Case {
        int32_t type;
        float pitch_sign;  // sign of the pitch input that raises the nose
        float stopped;     // m/s; the para wing settles over its pilot once he walks
    };
    for (const Case c : {Case{kUltraLight, 1, 0.3f}, Case{kTrike, -1, 0.3f}, Case{kParaplane, 1, 1.0f},
                         Case{kAirplane, 1, 0.3f}}) {
        Flight f(c.type, false, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        VehicleObject& v = *f.v;
        KeyPilot p(v);
        p.keys.press(vk_i);
        EXPECT_TRUE(v.engine_on) << kDemoVehicles[c.type];
        const auto attitude = [&](float wanted) { p.pitch(c.pitch_sign * 3.0f * (wanted - v.pitch)); };
        // Pitch holds the speed, the throttle the height.
        const auto speed = [&](float wanted) { attitude(clamp_value(0.02f * (v.airspeed - wanted), -0.1f, 0.2f)); };
        const auto height = [&](float wanted) {
            p.throttle(0.5f + 0.05f * (wanted - f.position().y) - 0.2f * v.vertical_speed);
        };
        f.fly(90, [&] {
            p.throttle(1);
            if (v.airspeed >= v.ref_speed || !v.on_ground) attitude(0.2f);
            p.roll(bank_hold(v, 0));
            return f.position().y < 40.0f;
        });
        EXPECT_GE(f.position().y, 40.0f) << kDemoVehicles[c.type] << " not climbing after " << f.time << " s";
        if (v.has_gear) {
            p.keys.press(vk_g);
            EXPECT_FALSE(v.gear_down);
        }
        TurnMeter turn(v);
        f.fly(90, [&] {
            speed(1.5f * v.ref_speed);
            height(60);
            p.roll(bank_hold(v, 0.4f));
            return turn.update() < 1.57f;
        });
        EXPECT_GE(std::fabs(turn.turned), 1.57f) << kDemoVehicles[c.type];
        if (v.has_gear) p.keys.press(vk_g);
        if (v.has_brakes) p.keys.press(vk_s);
        // Down at 2 m/s on the throttle and at 1.3 times the reference speed on the stick; the
        // last 3 m a flare at half a metre a second. On the ground the pilot cuts the engine.
        f.fly(240, [&] {
            const bool high = f.position().y - f.world.ground > 3.0f;
            p.throttle(0.3f + 0.3f * ((high ? -2.0f : -0.5f) - v.vertical_speed));
            if (high) speed(1.3f * v.ref_speed);
            else attitude(0.1f);
            p.roll(bank_hold(v, 0));
            return !v.on_ground;
        });
        p.keys.press(vk_i);
        EXPECT_FALSE(v.engine_on);
        EXPECT_TRUE(v.on_ground) << kDemoVehicles[c.type];
        p.keys.press(vk_b, true);
        f.fly(60, [&] { return f.speed() > c.stopped; });
        EXPECT_LT(f.speed(), c.stopped) << kDemoVehicles[c.type] << " still moves";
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

// In the hover, full right pedal turns the helicopter right at a steady rate, and the
// pedals centred again stop the turn: centred pedals ask for no yaw.
TEST_F(KeyFlights, HelicopterPedalsSetItsYawRate) {
    Flight f(kHelicopter, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    float pedals = 0;
    const auto hover = [&] {
        p.throttle(0.5f + 0.05f * (20.0f - f.position().y) - 0.15f * v.vertical_speed);
        p.rudder(pedals);
        return true;
    };
    f.fly(30, hover);
    pedals = 1;
    f.fly(10, hover);
    EXPECT_GT(v.turn_rate, 0.5f);
    EXPECT_LT(v.turn_rate, 1.2f);
    pedals = 0;
    f.fly(10, hover);
    EXPECT_LT(std::fabs(v.turn_rate), 0.05f);
}

// The car drives off to 6 m/s, turns 90 degrees at that speed and stops on the parking brakes.
TEST_F(KeyFlights, CarRunsTurnsAndStops) {
    Flight f(kAuto, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    const auto cruise = [&] { p.throttle(f.speed() < 6.0f ? 0.5f : 0.0f); };
    f.fly(30, [&] {
        cruise();
        return f.speed() < 6.0f;
    });
    EXPECT_GE(f.speed(), 6.0f);
    TurnMeter turn(v);
    f.fly(30, [&] {
        cruise();
        p.roll(0.4f);
        return turn.update() < 1.57f;
    });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    p.keys.press(vk_b, true);
    f.fly(30, [&] {
        p.throttle(0);
        p.roll(0);
        return f.speed() > 0.1f;
    });
    EXPECT_LT(f.speed(), 0.1f);
    f.sound();
}

// The launch runs to 5 m/s, turns, goes astern until the way is off and stops its engine.
TEST_F(KeyFlights, BoatRunsTurnsAndStops) {
    Flight f(kBoat, true, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    const auto ahead = [&] { return vec3_dot(v.velocity, v.body_frame->scene_frame_z_axis()); };
    f.fly(40, [&] {
        p.throttle(1);
        return ahead() < 5.0f;
    });
    EXPECT_GE(ahead(), 5.0f);
    TurnMeter turn(v);
    f.fly(40, [&] {
        p.roll(0.5f);
        return turn.update() < 1.57f;
    });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    f.fly(60, [&] {
        p.roll(0);
        p.throttle(0);  // full astern until the way is off
        return ahead() > 0.2f;
    });
    EXPECT_LE(ahead(), 0.2f);
    p.keys.press(vk_i);
    EXPECT_FALSE(v.engine_on);
    f.fly(60, [&] {
        p.throttle(0.5f);
        return f.speed() > 0.2f;
    });
    EXPECT_LT(f.speed(), 0.2f);
    f.sound();
}

// The submarine runs ahead, turns, floods its tanks with D to dive below 5 m, blows them with
// Shift+D and surfaces.
TEST_F(KeyFlights, SubmarineRunsTurnsDivesAndSurfaces) {
    Flight f(kSub, true, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    p.keys.press(vk_i);
    f.fly(5);
    const float floating = f.position().y;
    f.fly(30, [&] {
        p.throttle(1);
        return f.speed() < 2.0f;
    });
    EXPECT_GE(f.speed(), 2.0f);
    TurnMeter turn(v);
    f.fly(60, [&] {
        p.roll(0.5f);
        return turn.update() < 1.57f;
    });
    EXPECT_GE(std::fabs(turn.turned), 1.57f);
    f.fly(120, [&] {
        p.roll(0);
        p.throttle(0);
        p.flow(-1);
        return f.position().y > floating - 5.0f;
    });
    EXPECT_LT(f.position().y, floating - 5.0f) << "did not dive";
    f.fly(120, [&] {
        p.flow(1);
        return f.position().y < floating - 0.5f;
    });
    EXPECT_GE(f.position().y, floating - 0.5f) << "did not surface";
    f.sound();
}

// The balloon has no steering: the burner (D) lifts it 100 m; with the burner shut (Shift+D) it
// levels off.
TEST_F(KeyFlights, BalloonLiftsAndLevels) {
    Flight f(kBalloon, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    KeyPilot p(v);
    const float start = f.position().y;
    f.fly(300, [&] {
        p.flow(-1);
        return f.position().y < start + 100.0f;
    });
    EXPECT_GE(f.position().y, start + 100.0f);
    f.fly(120, [&] {
        p.flow(0);
        return v.vertical_speed > 0.0f;
    });
    EXPECT_LT(v.vertical_speed, 0.5f) << "still climbing";
    f.sound();
}

}  // namespace
