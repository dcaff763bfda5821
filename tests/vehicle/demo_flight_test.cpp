// Flights of the demo vehicles, one per kind, over flat ground and a calm sea,
// with scripted inputs and the autopilot off. Each reads like a flight: what
// the pilot does, then what must have happened.
#include <cmath>
#include <string>

#include "demo_flight.h"
#include "scene/anim_node.h"

namespace {

class DemoFlight : public ::testing::Test {
protected:
    DemoVehicles demo;
};

// Gliders released at 300 m roll gently for 10 s, then glide hands off to the ground.
TEST_F(DemoFlight, SoaringKindsGlideTurnAndLand) {
    struct Case {
        int32_t type;
        float min_glide_ratio;
    };
    for (const Case c : {Case{kHangGlider, 3.0f}, Case{kParaGlider, 3.0f}, Case{kGlider, 10.0f}}) {
        Flight f(c.type, false, {0, 300, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        float turned = 0, last = f.v->heading;
        f.fly(10, [&] {
            f.v->controls[kInputRoll] = 0.3f;
            turned += std::fabs(turn_between(last, f.v->heading));
            last = f.v->heading;
            return true;
        });
        EXPECT_GT(turned, 0.785f) << kDemoVehicles[c.type] << " turned only " << turned << " rad";
        // Steady glide once the turn has settled, down to 50 m: path flown over height lost.
        f.fly(20);
        const float a = f.position().y, track = f.track;
        f.fly(600, [&] { return f.position().y > 50; });
        const float ratio = (f.track - track) / std::fmax(a - f.position().y, 1.0f);
        EXPECT_GE(ratio, c.min_glide_ratio) << kDemoVehicles[c.type];
        f.fly(120, [&] { return !f.v->on_ground; });
        EXPECT_TRUE(f.v->on_ground) << kDemoVehicles[c.type];
        f.fly(60, [&] { return f.speed() > 0.3f; });
        EXPECT_LT(f.speed(), 0.3f) << kDemoVehicles[c.type] << " still rolls";
        f.sound();
    }
}

// Powered wings start at rest and open the throttle; at the reference speed the pilot
// pulls up to a climbing attitude of 0.2 rad and keeps the wings level.
TEST_F(DemoFlight, PoweredKindsTakeOffAndClimb) {
    struct Case {
        int32_t type;
        float pitch_sign;  // sign of the pitch input that raises the nose
        float roll_sign;   // sign of the roll input that banks right
    };
    for (const Case c : {Case{kUltraLight, 1, 1}, Case{kTrike, -1, -1}, Case{kParaplane, 1, 1},
                         Case{kAirplane, 1, 1}}) {
        Flight f(c.type, false, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        VehicleObject& v = *f.v;
        v.engine_on = true;
        const auto pilot = [&] {
            v.controls[kInputThrottle] = 1.0f;
            const bool rotate = v.airspeed >= v.ref_speed || !v.on_ground;
            v.controls[kInputPitch] = rotate ? c.pitch_sign * clamp_value(3.0f * (0.2f - v.pitch), -1, 1) : 0.0f;
            v.controls[kInputRoll] = -c.roll_sign * clamp_value(2.0f * v.bank, -1, 1);
            return true;
        };
        f.fly(60, [&] { return pilot() && f.position().y < 5.0f; });
        EXPECT_GE(f.position().y, 5.0f) << kDemoVehicles[c.type] << " not airborne after " << f.time << " s";
        const float h0 = f.position().y;
        f.fly(60, pilot);
        EXPECT_GT(f.position().y - h0, 100.0f) << kDemoVehicles[c.type];
        f.sound();
    }
}

// The autogyro spins its rotor up on the brakes, then takes off under full throttle.
TEST_F(DemoFlight, AutogyroPreRotatesAndClimbs) {
    Flight f(kAutogyro, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.engine_on = true;
    v.parking_brakes = true;
    f.fly(40, [&] {
        v.controls[kInputThrottle] = 0.1f;
        return v.rotor_speed < 0.95f * v.spool_rpm * 0.10471976f;
    });
    EXPECT_GT(v.rotor_speed, 0.9f * v.spool_rpm * 0.10471976f);
    v.parking_brakes = false;
    const auto pilot = [&] {
        v.controls[kInputThrottle] = 1.0f;
        // Full back stick tilts the rotor into the wind; once flying, hold 0.4 rad and level the rotor.
        v.controls[kInputPitch] = v.on_ground ? (v.airspeed > 15.0f ? 1.0f : 0.0f)
                                              : clamp_value(3.0f * (0.4f - v.pitch), -1, 1);
        v.controls[kInputRoll] = -clamp_value(2.0f * v.bank, -1, 1);
        return true;
    };
    f.fly(60, [&] { return pilot() && f.position().y < 10.0f; });
    EXPECT_GE(f.position().y, 10.0f) << "not airborne after " << f.time << " s";
    const float h0 = f.position().y;
    f.fly(20, pilot);
    EXPECT_GT(f.position().y, h0 + 20.0f);
    f.sound();
}

// The helicopter lifts to 20 m and hovers there on a collective loop and a yaw damper.
TEST_F(DemoFlight, HelicopterHovers) {
    Flight f(kHelicopter, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.engine_on = true;
    float integral = 0;
    const auto pilot = [&] {
        const float error = 20.0f - f.position().y;
        integral = clamp_value(integral + error / kHz, -15.0f, 15.0f);
        v.controls[kInputThrottle] = clamp_value(0.5f + 0.05f * error - 0.15f * v.vertical_speed + 0.03f * integral, 0, 1);
        v.controls[kInputRudder] = clamp_value(-2.0f * v.turn_rate, -1, 1);
        return true;
    };
    f.fly(30, pilot);
    const float target = 200.0f / v.rotor_radius;
    EXPECT_LE(v.rotor_speed, target * 1.0001f);
    EXPECT_GE(v.rotor_speed, 0.99f * target);
    float worst = 0;
    f.fly(30, [&] {
        worst = std::fmax(worst, std::fabs(f.position().y - 20.0f));
        return pilot();
    });
    EXPECT_LT(worst, 2.0f);
    f.sound();
}

// The car reaches 10 m/s, drives a full circle and brakes to a stop.
TEST_F(DemoFlight, CarDrivesACircleAndStops) {
    Flight f(kAuto, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.engine_on = true;
    f.fly(30, [&] {
        v.controls[kInputThrottle] = 1.0f;
        return f.speed() < 10.0f;
    });
    EXPECT_GE(f.speed(), 10.0f);
    float turned = 0, last = v.heading;
    f.fly(60, [&] {
        v.controls[kInputThrottle] = f.speed() < 10.0f ? 1.0f : 0.0f;
        v.controls[kInputRoll] = 0.5f;
        turned += turn_between(last, v.heading);
        last = v.heading;
        return std::fabs(turned) < 6.2832f;
    });
    EXPECT_GE(std::fabs(turned), 6.2832f);
    f.fly(30, [&] {
        v.controls[kInputThrottle] = 0.0f;
        v.controls[kInputRoll] = 0.0f;
        v.parking_brakes = true;
        return f.speed() > 0.1f;
    });
    EXPECT_LT(f.speed(), 0.1f);
    f.sound();
}

// The launch floats level, runs at 5 m/s, turns and goes astern.
TEST_F(DemoFlight, BoatRunsTurnsAndGoesAstern) {
    Flight f(kBoat, true, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.engine_on = true;
    f.fly(10);
    EXPECT_TRUE(v.on_water);
    EXPECT_LT(std::fabs(v.pitch), 0.1f);
    EXPECT_LT(std::fabs(v.bank), 0.1f);
    EXPECT_LT(f.speed(), 0.5f);  // throttle 0.5 is neutral
    f.fly(40, [&] {
        v.controls[kInputThrottle] = 1.0f;
        return f.speed() < 5.0f;
    });
    EXPECT_GE(f.speed(), 5.0f);
    const float h0 = v.heading;
    f.fly(30, [&] {
        v.controls[kInputRoll] = 0.5f;
        return std::fabs(turn_between(h0, v.heading)) < 0.8f;
    });
    EXPECT_GE(std::fabs(turn_between(h0, v.heading)), 0.8f);
    f.fly(40, [&] {
        v.controls[kInputRoll] = 0.0f;
        v.controls[kInputThrottle] = 0.0f;
        return vec3_dot(v.velocity, v.body_frame->scene_frame_z_axis()) > -0.5f;
    });
    EXPECT_LT(vec3_dot(v.velocity, v.body_frame->scene_frame_z_axis()), -0.5f) << "not astern";
    f.sound();
}

// The submarine floods its tanks to dive below 5 m, then blows them and surfaces.
TEST_F(DemoFlight, SubmarineDivesAndSurfaces) {
    Flight f(kSub, true, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.flow_held = true;
    f.fly(5);
    const float floating = f.position().y;
    f.fly(120, [&] {
        v.flow_input = -1.0f;
        return f.position().y > floating - 5.0f;
    });
    EXPECT_LT(f.position().y, floating - 5.0f) << "did not dive";
    f.fly(120, [&] {
        v.flow_input = 1.0f;
        return f.position().y < floating - 0.5f;
    });
    EXPECT_GE(f.position().y, floating - 0.5f) << "did not surface";
    f.sound();
}

// Full burner from rest: the balloon is off the ground within a minute and climbs 200 m with its
// envelope under 120 C; with the burner closed it levels and sinks within two minutes.
TEST_F(DemoFlight, BalloonLiftsClimbsAndSinksWithTheBurner) {
    Flight f(kBalloon, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    v.flow_held = true;
    const float start = f.position().y;
    float hottest = v.gas_temperature, lifted = -1;
    const auto watch = [&] {
        hottest = std::fmax(hottest, v.gas_temperature);
        if (lifted < 0 && f.position().y > start + 5.0f) lifted = f.time;
    };
    f.fly(180, [&] {
        v.flow_input = -1.0f;
        watch();
        return f.position().y < start + 200.0f;
    });
    EXPECT_GE(lifted, 0.0f) << "never left the ground";
    EXPECT_LE(lifted, 60.0f);
    EXPECT_GE(f.position().y, start + 200.0f) << "climbed only to " << f.position().y;
    const float stop = f.time;
    f.fly(120, [&] {
        v.flow_input = 0.0f;
        watch();
        return v.vertical_speed >= 0.0f;
    });
    std::printf("balloon: lifted after %.0f s, sinking %.0f s after the burner stopped, hottest %.1f C\n", lifted,
                f.time - stop, hottest);
    EXPECT_LT(v.vertical_speed, 0.0f) << "still climbing " << f.time - stop << " s after the burner stopped";
    EXPECT_LT(hottest, 120.0f);
    f.sound();
}

// Hands off in still air, each soaring kind glides at the ratio of its real kind. The ratio is
// the path over the height lost plus the speed's energy height lost, so that the slow swing of
// speed against height in a glider's long glide does not count.
TEST_F(DemoFlight, SoaringKindsGlideAtTheirKindsRatio) {
    struct Case {
        int32_t type;
        float low, high;
    };
    for (const Case c : {Case{kHangGlider, 12, 15}, Case{kParaGlider, 7, 10}, Case{kGlider, 35, 45}}) {
        Flight f(c.type, false, {0, 1500, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        const auto energy_height = [&] { return f.position().y + f.speed() * f.speed() / (2 * 9.81f); };
        f.fly(40);
        const float track = f.track, height = energy_height();
        f.fly(90);
        const float ratio = (f.track - track) / (height - energy_height());
        EXPECT_GE(ratio, c.low) << kDemoVehicles[c.type];
        EXPECT_LE(ratio, c.high) << kDemoVehicles[c.type];
        f.sound();
    }
}

// Each unpowered kind and the car left at rest for a minute, on level ground in a side wind
// and across a slope: it stays whole and upright.
TEST_F(DemoFlight, KindsAtRestStayUpright) {
    struct Ground {
        Vec3 wind;
        float fall_x;
    };
    for (const int32_t type : {kHangGlider, kParaGlider, kGlider, kParaplane, kBalloon, kAuto})
        for (const Ground g : {Ground{{3, 0, 0}, 0}, Ground{{0, 0, 0}, 0.1f}}) {
            Flight f(type, false, {0, 0, 0}, false, demo);
            ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
            f.world.wind = g.wind;
            f.world.fall_x = g.fall_x;
            vehicle_place(*f.v, f.world, 0, 0, 0, false);
            float bank = 0, pitch = 0;
            f.fly(60, [&] {
                bank = std::fmax(bank, std::fabs(f.v->bank));
                pitch = std::fmax(pitch, std::fabs(f.v->pitch));
                return true;
            });
            SCOPED_TRACE(std::string(kDemoVehicles[type]) + (g.fall_x > 0 ? " across a slope" : " in a side wind"));
            EXPECT_LT(bank, std::atan(g.fall_x) + 0.15f);
            EXPECT_LT(pitch, 0.2f);
            f.sound();
        }
}

// The car at its top speed, steered hard: its tyres slide, it does not roll over.
TEST_F(DemoFlight, CarSkidsRatherThanRollsInAHardTurn) {
    for (const float steer : {0.5f, 1.0f}) {
        Flight f(kAuto, false, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr);
        VehicleObject& v = *f.v;
        v.engine_on = true;
        f.fly(90, [&] {
            v.controls[kInputThrottle] = 1.0f;
            return true;
        });
        EXPECT_GT(f.speed(), 40.0f) << "top speed";
        float bank = 0;
        f.fly(8, [&] {
            v.controls[kInputRoll] = steer;
            bank = std::fmax(bank, std::fabs(v.bank));
            return true;
        });
        EXPECT_LT(bank, 0.3f) << "steered " << steer;
        f.sound();
    }
}

// Where a frame of a loaded model is, in the model's own coordinates: its file's and
// its animation's transforms from the root down.
bool model_frame_position(const AnimFrame& f, const Matrix& parent, const std::string& name, Vec3& at) {
    for (const AnimFrame* c = f.first_child; c; c = c->sibling) {
        const Matrix m = c->transform * parent;
        if (c->name == name) {
            at = {m._41, m._42, m._43};
            return true;
        }
        if (model_frame_position(*c, m, name, at)) return true;
    }
    return false;
}

// The jet's wheels stand on the ground with the gear down and fold into the fuselage
// (0.75 m round its axis) once the gear is up.
TEST_F(DemoFlight, JetGearFoldsIntoTheFuselage) {
    Flight f(kAirplane, false, {0, 300, 0}, true, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    ASSERT_NE(v.gear_model, nullptr);
    ASSERT_NE(v.gear_model->current_model, nullptr);
    const auto tyres = [&](const char* when, bool folded) {
        for (const char* leg : {"gear_leg_left", "gear_leg_right", "gear_leg_nose"}) {
            Vec3 at;
            ASSERT_TRUE(model_frame_position(v.gear_model->current_model->root_frame, Matrix{},
                                             std::string(leg) + "_tyre", at))
                << leg;
            if (folded) EXPECT_LT(std::hypot(at.x, at.y), 0.75f) << leg << " " << when;
            else EXPECT_NEAR(at.y, v.main_gear_y, 0.05f) << leg << " " << when;
        }
    };
    v.gear_down = true;
    f.fly(3);
    tyres("down", false);
    v.gear_down = false;
    f.fly(3);
    tyres("up", true);
}

}  // namespace
