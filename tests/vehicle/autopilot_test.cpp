// The control laws, one frame at a time: a vehicle in a given state with given
// modes and targets, and the inputs and override flags the law leaves.
// Loop terms start with the previous error equal to the new one where a case
// wants to read the proportional and integral parts without the rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vehicle/vehicle_local.h"
#include "vehicle_scenes.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPiF = 3.14159265f;

std::unique_ptr<VehicleObject> vehicle_of(int32_t type) {
    auto v = std::make_unique<VehicleObject>();
    v->type = type;
    v->ref_speed = 10.0f;
    v->max_g = 6.0f;
    v->filtered_loads[2] = 1.0f;
    v->engine_on = true;
    v->autopilot_mode = 0;
    return v;
}

bool untouched(const VehicleObject& v, const float (&before)[kVehicleInputCount]) {
    for (int i = 0; i < kVehicleInputCount; ++i)
        if (v.controls[i] != before[i] || v.overrides[i]) return false;
    return true;
}

// With neither the autopilot nor a pursuit, no law touches an input, not even to
// limit one that lies out of range; a car without a tow idles too.
TEST(Autopilot, OffLeavesEveryInputAlone) {
    FlatVehicleWorld world;
    for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
        auto v = vehicle_of(type);
        v->autopilot_on = false;
        v->autopilot_mode = kAltitudeHold | kHeadingHold | kTerrainLookahead;
        v->commanded_heading = 1.0f;
        const float before[kVehicleInputCount] = {3.0f, -2.0f, 5.0f, 1.5f, 0, 0, 0, 0};
        std::copy(std::begin(before), std::end(before), v->controls);
        vehicle_autopilot(*v, world);
        EXPECT_TRUE(untouched(*v, before)) << "type " << type;
        EXPECT_FALSE(v->flow_held) << "type " << type;
    }
}

// The roll loop of the winged law: gain K = sqrt(25 / v) x margin x gain, heading gain 2 / r
// and bank limit max(0.75, 0.85 acos r^2), with v the airspeed but at least v_ref.
TEST(Autopilot, WingedRollLoopScalesWithSpeedAndLoad) {
    struct Case {
        const char* what;
        float airspeed, load, heading_error, bank;
        float error, K;  // worked by hand
    };
    const Case cases[] = {
        // v = v_ref: r 1, G_h 2, B 0.75, K sqrt(2.5).
        {"slow", 5, 1, 0.05f, 0, 0.1f, 1.5811388f},
        {"slow, bank target at its limit", 5, 1, 0.5f, 0.7f, 0.05f, 1.5811388f},
        // v 40: r 0.25, G_h 8, B 0.85 acos(0.0625) = 1.28202, K sqrt(0.625).
        {"fast", 40, 1, 0.05f, 0, 0.4f, 0.7905694f},
        {"fast, bank target at its limit", 40, 1, 0.5f, 1.2f, 0.0820172f, 0.7905694f},
        // [max_g] 6 with the load at 7 g leaves no margin.
        {"full load", 40, 7, 0.05f, 0, 0.4f, 0.0f},
        {"half margin", 40, 4, 0.05f, 0, 0.4f, 0.3952847f},
    };
    FlatVehicleWorld world;
    for (const Case& c : cases) {
        auto v = vehicle_of(kAirplane);
        v->autopilot_mode = kHeadingHold;
        v->airspeed = c.airspeed;
        v->filtered_loads[2] = c.load;
        v->commanded_heading = c.heading_error;
        v->bank = c.bank;
        v->pid_error[0] = c.error;
        vehicle_autopilot(*v, world);
        EXPECT_NEAR(v->pid_error[0], c.error, 1e-5f) << c.what;
        EXPECT_NEAR(v->pid_rate[0], 0.0f, 1e-2f) << c.what;
        EXPECT_NEAR(v->controls[kInputRoll], 2 * c.K * c.error + 0.1f * c.K * c.error * kDt, 1e-4f) << c.what;
        EXPECT_TRUE(v->overrides[kInputRoll]) << c.what;
        EXPECT_FALSE(v->overrides[kInputPitch]) << c.what;
    }
}

// On the ground the rudder steers with twice the roll; in the air a rudder the law held is
// given back centred.
TEST(Autopilot, WingedRudderOnTheGroundOnly) {
    FlatVehicleWorld world;
    auto v = vehicle_of(kAirplane);
    v->autopilot_mode = kHeadingHold;
    v->airspeed = 10;
    v->commanded_heading = 0.05f;
    v->pid_error[0] = 0.1f;
    v->on_ground = true;
    vehicle_autopilot(*v, world);
    EXPECT_FLOAT_EQ(v->controls[kInputRudder], 2 * v->controls[kInputRoll]);
    EXPECT_TRUE(v->overrides[kInputRudder]);
    v->on_ground = false;
    vehicle_autopilot(*v, world);
    EXPECT_EQ(v->controls[kInputRudder], 0.0f);
    EXPECT_FALSE(v->overrides[kInputRudder]);
}

// Altitude hold: climb below the band, descend above it, and in the band a pitch target
// proportional to the error (0.25 at the lower edge); throttles by flaps and weight shift.
TEST(Autopilot, WingedAltitudeBand) {
    struct Case {
        const char* what;
        int32_t type;
        float below_target;  // m; the band is 20 m at 20 m/s
        bool engine;
        int32_t flaps;
        float pitch_target;  // the pitch loop's error with the nose level
        float throttle_goal; // -1: the throttle is not the law's
    };
    // v 20, v_ref 10: r 0.5, climb pitch 0.35.
    const Case cases[] = {
        {"below the band", kAirplane, 30, true, 0, 0.35f, 1.0f},
        {"above the band", kAirplane, -30, true, 0, -0.15f, 0.5f},
        {"at the target", kAirplane, 0, true, 0, 0.0f, 0.75f},
        {"at the lower edge", kAirplane, 20, true, 0, 0.25f, 0.75f},
        {"flaps 3 take 0.2 off", kAirplane, 0, true, 3, 0.0f, 0.55f},
        {"glide above", kAirplane, -30, false, 0, -0.15f, -1},
        {"glide below", kAirplane, 30, false, 0, 0.0f, -1},
        {"weight shift climbs gently at full power", kTrike, 30, true, 0, 0.15f, 1.0f},
        {"weight shift cruises at full power", kTrike, 0, true, 0, 0.0f, 1.0f},
        {"weight shift descends at idle", kTrike, -30, true, 0, -0.15f, 0.0f},
        {"weight shift glides nose low", kHangGlider, 30, false, 0, -0.05f, -1},
    };
    FlatVehicleWorld world;
    for (const Case& c : cases) {
        auto v = vehicle_of(c.type);
        v->weight_shift = c.type == kTrike || c.type == kHangGlider;
        v->autopilot_mode = kAltitudeHold;
        v->airspeed = 20;
        v->engine_on = c.engine;
        v->flaps_step = c.flaps;
        v->target_altitude = 500;
        v->altitude = 500 - c.below_target;
        v->controls[kInputThrottle] = 0.5f;
        vehicle_autopilot(*v, world);
        EXPECT_NEAR(v->pid_error[1], c.pitch_target, 1e-5f) << c.what;
        EXPECT_TRUE(v->overrides[kInputPitch]) << c.what;
        if (c.throttle_goal < 0) {
            EXPECT_EQ(v->controls[kInputThrottle], 0.5f) << c.what;
            EXPECT_FALSE(v->overrides[kInputThrottle]) << c.what;
        } else {
            EXPECT_NEAR(v->controls[kInputThrottle], 0.5f + (c.throttle_goal - 0.5f) * kDt, 1e-6f) << c.what;
            EXPECT_TRUE(v->overrides[kInputThrottle]) << c.what;
        }
        EXPECT_FALSE(v->overrides[kInputRoll]) << c.what;
    }
}

// The bar of a weight-shift wing works opposite to a stick: what the law holds changes sign.
TEST(Autopilot, WeightShiftNegatesHeldInputsOnly) {
    FlatVehicleWorld world;
    auto stick = vehicle_of(kAirplane);
    auto bar = vehicle_of(kTrike);
    bar->weight_shift = 1;
    for (VehicleObject* v : {stick.get(), bar.get()}) {
        v->autopilot_mode = kAltitudeHold;
        v->airspeed = 20;
        v->altitude = 400;
        v->target_altitude = 500;
        v->controls[kInputRoll] = 0.3f;
        v->pid_error[1] = 0.35f;  // the climb pitch, steady
        vehicle_autopilot(*v, world);
    }
    EXPECT_GT(stick->controls[kInputPitch], 0.0f);
    EXPECT_LT(bar->controls[kInputPitch], 0.0f);
    EXPECT_EQ(bar->controls[kInputRoll], 0.3f);  // not held: left as the pilot set it
}

// Rising ground 3 s ahead: the law turns toward the lowest ground at the probe's reach and
// climbs; the climb stays in force for 1000 ms after the last turn, mode bit or not.
TEST(Autopilot, LookAheadTurnsAwayAndHoldsForOneSecond) {
    struct Ridge : FlatVehicleWorld {
        // A plateau 500 m high west of x = 60 m, open low ground east of it.
        float ground_height(float x, float) override { return x < 60.0f ? 500.0f : 0.0f; }
    } world;
    auto v = vehicle_of(kAirplane);
    v->autopilot_mode = kTerrainLookahead;
    v->airspeed = 30;
    v->velocity = {0, 0, 30};
    v->altitude = 400;
    v->target_altitude = 300;
    // The root body stands in for the frames: the vehicle flies north at x 0, 400 m up.
    RigidBody root;
    rigid_body_construct(root);
    root.position = {0, 400, 0};
    v->root_body = &root;
    vehicle_autopilot(*v, world);
    // The probes lie 90 m out: 0.75 rad to the right is the first over low ground.
    EXPECT_FLOAT_EQ(v->commanded_heading, 0.75f);
    EXPECT_FLOAT_EQ(v->target_altitude, 430.0f);
    EXPECT_EQ(v->avoid_until_ms, world.frame.tick_ms + 1000);
    EXPECT_NEAR(v->pid_error[1], 0.4f, 1e-5f);  // the climb pitch 0.5 - 0.3 r with r = 1/3
    EXPECT_TRUE(v->overrides[kInputRoll]);

    v->autopilot_mode = 0;
    v->overrides[kInputPitch] = 0;
    world.frame.tick_ms += 999;
    EXPECT_TRUE(autopilot_terrain_lookahead(*v, world));
    vehicle_autopilot(*v, world);
    EXPECT_TRUE(v->overrides[kInputPitch]);
    world.frame.tick_ms += 1;
    EXPECT_FALSE(autopilot_terrain_lookahead(*v, world));
    v->root_body = nullptr;
}

// The surface types hold the speed in target_altitude with K = 10 / max(speed, 10): the
// throttle drives, a negative command brakes the wheels up to [gear_max_kf].
TEST(Autopilot, SurfaceSpeedLoopGain) {
    struct Case {
        const char* what;
        int32_t type;
        float speed, target, length;
        float throttle, brake;
    };
    const Case cases[] = {
        {"boat at 9 m/s: K 1", kBoat, 9, 9.5f, 0, 0.5f + 0.05f * kDt, 0},
        {"boat at 20 m/s: K 0.5", kBoat, 20, 20.5f, 0, 0.25f + 0.025f * kDt, 0},
        {"boat too fast brakes", kBoat, 20, 19, 0, 0, 0.5f + 0.05f * kDt},
        {"car at 20 m/s", kAuto, 20, 20.5f, 0, 0.25f + 0.025f * kDt, 0},
        // The submarine's speed gain comes from its length (40 m: K 0.25), not its speed.
        {"sub of 40 m", kSub, 5, 7, 40, 0.5f + 0.05f * kDt, 0},
    };
    FlatVehicleWorld world;
    for (const Case& c : cases) {
        auto v = vehicle_of(c.type);
        v->autopilot_mode = kAltitudeHold;
        v->airspeed = c.speed;
        v->target_altitude = c.target;
        v->length = c.length;
        v->parking_brakes = true;
        v->pid_error[1] = c.target - c.speed;
        vehicle_autopilot(*v, world);
        EXPECT_NEAR(v->controls[kInputThrottle], c.throttle, 1e-5f) << c.what;
        EXPECT_NEAR(v->brake, c.brake, 1e-5f) << c.what;
        EXPECT_TRUE(v->overrides[kInputThrottle]) << c.what;
        EXPECT_FALSE(v->parking_brakes) << c.what;
        EXPECT_FALSE(v->overrides[kInputRoll]) << c.what;
    }
}

// The heading loops: the surface types and the balloon steer by the heading error, the
// gliding and rotor types bank toward it.
TEST(Autopilot, HeadingLoopsByType) {
    struct Case {
        int32_t type;
        float speed, heading_error, bank;
        float roll;
    };
    const Case cases[] = {
        {kBoat, 9, 0.3f, 0, 0.3f + 0.03f * kDt},             // K 1
        {kBoat, 20, 2.0f, 0, 0.5f * 1.5f + 0.075f * kDt},   // K 0.5, error limited to 1.5
        {kBalloon, 20, 0.3f, 0, 0.3f + 0.03f * kDt},         // gains 1, -0.1, 0.1 at any speed
        {kParaGlider, 10, 1.0f, 0.1f, 0.4f + 0.04f * kDt},   // error limited to 0.5, less the bank
        {kHelicopter, 10, 1.0f, 0.1f, 0.15f + 0.015f * kDt}, // limited to 0.25
    };
    FlatVehicleWorld world;
    for (const Case& c : cases) {
        auto v = vehicle_of(c.type);
        v->autopilot_mode = kHeadingHold;
        v->airspeed = c.speed;
        v->commanded_heading = c.heading_error;
        v->bank = c.bank;
        const float e = c.type == kBoat || c.type == kBalloon
                            ? clamp_value(c.heading_error, -1.5f, 1.5f)
                            : clamp_value(c.heading_error, -(c.type == kParaGlider ? 0.5f : 0.25f),
                                          c.type == kParaGlider ? 0.5f : 0.25f) - c.bank;
        v->pid_error[0] = e;
        vehicle_autopilot(*v, world);
        EXPECT_NEAR(v->controls[kInputRoll], c.roll, 1e-5f) << "type " << c.type;
        EXPECT_TRUE(v->overrides[kInputRoll]) << "type " << c.type;
    }
}

// A balloon without fuel keeps its heading loop but gets no pitch, throttle or burner.
TEST(Autopilot, BalloonWithoutFuelOnlySteers) {
    FlatVehicleWorld world;
    for (float fuel : {0.0f, 100.0f}) {
        auto v = vehicle_of(kBalloon);
        v->is_hot_air = 1;
        v->fuel_left = fuel;
        v->autopilot_mode = kAltitudeHold | kHeadingHold;
        v->altitude = 100;
        v->target_altitude = 300;
        v->commanded_heading = 0.2f;
        v->controls[kInputPitch] = 0.7f;
        v->controls[kInputThrottle] = 0.3f;
        v->pid_error[1] = 5.0f;  // the burner loop's error, steady
        vehicle_autopilot(*v, world);
        EXPECT_TRUE(v->overrides[kInputRoll]);
        const bool fuelled = fuel > 0;
        EXPECT_EQ(v->overrides[kInputPitch] != 0, fuelled) << fuel;
        EXPECT_EQ(v->overrides[kInputThrottle] != 0, fuelled) << fuel;
        EXPECT_EQ(v->flow_held, fuelled) << fuel;
        if (!fuelled) {
            EXPECT_EQ(v->controls[kInputPitch], 0.7f);
            EXPECT_EQ(v->controls[kInputThrottle], 0.3f);
        } else {
            // Far below the target: the burner burns (its flow input is the negative command).
            EXPECT_LT(v->flow_input, 0.0f);
        }
    }
}

// A towed car steers along its cable toward what pulls it, autopilot or not, and does
// nothing else that frame.
TEST(Autopilot, TowedCarFollowsItsCable) {
    FlatVehicleWorld world;
    for (bool autopilot : {false, true}) {
        auto v = vehicle_of(kAuto);
        v->autopilot_on = autopilot;
        v->autopilot_mode = kAltitudeHold | kHeadingHold;
        v->target_altitude = 10;
        RigidBody cable, puller;
        rigid_body_construct(cable);
        rigid_body_construct(puller);
        cable.position = {0, 0, 0};
        puller.position = {10, 0, 10};  // 45 degrees right of the car's heading 0
        cable.attached_element = &puller;
        v->tow_cable = &cable;
        v->cable_out = true;
        vehicle_autopilot(*v, world);
        EXPECT_NEAR(v->controls[kInputRoll], std::sqrt(0.25f * kPiF), 1e-5f);
        EXPECT_TRUE(v->overrides[kInputRoll]);
        EXPECT_FALSE(v->overrides[kInputThrottle]);
        v->cable_out = false;  // let go: back to the laws
        v->overrides[kInputRoll] = 0;
        vehicle_autopilot(*v, world);
        EXPECT_EQ(v->overrides[kInputThrottle] != 0, autopilot);
        v->tow_cable = nullptr;
    }
}

// A sailing boat without engine close to the wind holds 1 rad off it on the present tack,
// or on the tack toward a waypoint that lies up wind.
TEST(Autopilot, SailHeadingHoldsOneRadianOffTheWind) {
    struct Case {
        const char* what;
        float heading;
        bool engine, sails;
        int32_t waypoint;
        float bearing;
        bool result;
        float commanded;
    };
    // The wind blows toward the south: straight into it is heading 0.
    const Case cases[] = {
        {"starboard tack", 0.5f, false, true, 0, 0, true, 1.0f},
        {"port tack", -0.3f, false, true, 0, 0, true, -1.0f},
        {"already off the wind", 1.2f, false, true, 0, 0, false, 9},
        {"engine on", 0.5f, true, true, 0, 0, false, 9},
        {"no sails", 0.5f, false, false, 0, 0, false, 9},
        {"waypoint down wind", -0.3f, false, true, 1, 2.0f, false, 9},
        {"waypoint on the other tack", -0.3f, false, true, 1, 1.3f, true, 1.0f},
        {"waypoint up wind", -0.3f, false, true, 1, 0.2f, true, -1.0f},
    };
    for (const Case& c : cases) {
        auto v = vehicle_of(kBoat);
        v->engine_on = c.engine;
        v->has_sails = c.sails;
        v->wind = {0, 0, -5};
        v->heading = c.heading;
        v->autopilot_mode = kWaypointFollow;
        v->waypoints.next = c.waypoint;
        v->waypoint_bearing = c.bearing;
        v->commanded_heading = 9;
        EXPECT_EQ(autopilot_sail_heading(*v), c.result) << c.what;
        EXPECT_NEAR(v->commanded_heading, c.commanded, 1e-5f) << c.what;
    }
}

// Waypoint following and slope banking set the commanded heading only when they apply.
TEST(Autopilot, WaypointAndSlopeHeadings) {
    struct Lift : FlatVehicleWorld {
        Vec3 wind_at(const Vec3& p) override { return {0, p.x > 0 ? 2.0f : 0.0f, 0}; }  // rising air east
    } world;
    auto v = vehicle_of(kGlider);
    v->autopilot_mode = kWaypointFollow | kSlopeBanking;
    v->waypoint_bearing = 1.2f;
    EXPECT_FALSE(autopilot_follow_waypoint(*v));  // no waypoint ahead
    v->waypoints.next = 2;
    EXPECT_TRUE(autopilot_follow_waypoint(*v));
    EXPECT_FLOAT_EQ(v->commanded_heading, 1.2f);
    // Within a 5:1 glide of the waypoint: no need to look for lift.
    v->waypoint_distance = 1000;
    v->altitude = 500;
    v->waypoint_altitude = 200;
    EXPECT_FALSE(autopilot_slope_bank(*v, world));
    v->waypoint_altitude = 400;
    v->heading = 0;
    EXPECT_TRUE(autopilot_slope_bank(*v, world));
    EXPECT_FLOAT_EQ(v->commanded_heading, 0.5f);  // 0.5 x (2 - 0), within the 0.5 limit
}

}  // namespace
