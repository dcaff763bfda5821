// The autopilot flying the demo vehicles over a calm sea: each kind is given a
// new altitude (or speed) and heading, must settle within two minutes and then
// hold them for a minute.
#include <cmath>
#include <cstdio>

#include "demo_flight.h"

namespace {

class AutopilotFlight : public ::testing::Test {
protected:
    DemoVehicles demo;
};

struct Held {
    float altitude_error = 0;  // largest |altitude - target| while held, m
    float heading_error = 0;   // largest heading error while held, rad
    float speed_error = 0;     // largest |speed - target| while held, m/s
    bool stalled = false;
};

// Settles for `settle` seconds, then measures for `hold` seconds.
Held fly_and_hold(Flight& f, float settle, float hold, float target_altitude, float heading, float speed) {
    Held h;
    f.fly(settle);
    f.fly(hold, [&] {
        VehicleObject& v = *f.v;
        h.altitude_error = std::fmax(h.altitude_error, std::fabs(v.altitude - target_altitude));
        h.heading_error = std::fmax(h.heading_error, std::fabs(wrap_angle(v.heading - heading)));
        h.speed_error = std::fmax(h.speed_error, std::fabs(v.airspeed - speed));
        h.stalled = h.stalled || v.stall;
        return true;
    });
    return h;
}

void engage(VehicleObject& v, int32_t mode, float target, float heading) {
    v.autopilot_on = true;
    v.autopilot_mode = mode;
    v.target_altitude = target;
    v.commanded_heading = heading;
    v.engine_on = v.has_engine != 0;
    vehicle_reset_autopilot_state(v);
}

constexpr float kEast = 1.5707964f;

// The powered winged kinds and the rotor kinds at 500 m climb 150 m and turn east.
TEST_F(AutopilotFlight, PoweredKindsClimbAndTurn) {
    struct Case {
        int32_t type;
        float altitude_band;  // 0: the airspeed in metres
    };
    for (const Case c : {Case{kUltraLight, 0}, Case{kTrike, 0}, Case{kAirplane, 0}, Case{kAutogyro, 0},
                         Case{kParaplane, 50}}) {
        Flight f(c.type, true, {0, 500, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        engage(*f.v, kAltitudeHold | kHeadingHold, 650, kEast);
        const Held h = fly_and_hold(f, 120, 60, 650, kEast, 0);
        const float band = c.altitude_band > 0 ? c.altitude_band : f.v->airspeed;
        std::printf("%s: altitude off by %.1f m (band %.1f), heading off by %.3f rad\n", kDemoVehicles[c.type],
                    h.altitude_error, band, h.heading_error);
        EXPECT_LE(h.altitude_error, band) << kDemoVehicles[c.type];
        // The autogyro's bank loop may integrate only 0.25 rad, which trims out its rotor's roll
        // to within 0.1 rad of the heading.
        EXPECT_LE(h.heading_error, c.type == kAutogyro ? 0.1f : 0.05f) << kDemoVehicles[c.type];
        f.sound();
    }
}

// The gliders at 1500 m hold a heading east without stalling, gliding down.
TEST_F(AutopilotFlight, GlidersHoldAHeading) {
    for (int32_t type : {kGlider, kHangGlider, kParaGlider}) {
        Flight f(type, true, {0, 1500, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
        engage(*f.v, kAltitudeHold | kHeadingHold, 0, kEast);
        const Held h = fly_and_hold(f, 120, 60, 0, kEast, 0);
        std::printf("%s: heading off by %.3f rad, stall %d\n", kDemoVehicles[type], h.heading_error, h.stalled);
        EXPECT_LE(h.heading_error, 0.1f) << kDemoVehicles[type];
        EXPECT_FALSE(h.stalled) << kDemoVehicles[type];
        f.sound();
    }
}

// The helicopter climbs from 100 m to 300 m; the balloon likewise.
TEST_F(AutopilotFlight, HelicopterAndBalloonHoldAltitude) {
    struct Case {
        int32_t type;
        // m; the burner loop is proportional only, so the balloon hangs where the burner's share
        // matches its cooling, some 50 m short of the target
        float band;
        float settle;  // s; a balloon placed cold at 100 m sinks for 40 s before its burner lifts it
    };
    for (const Case c : {Case{kHelicopter, 30, 120}, Case{kBalloon, 60, 240}}) {
        Flight f(c.type, true, {0, 100, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        engage(*f.v, kAltitudeHold, 300, 0);
        const Held h = fly_and_hold(f, c.settle, 60, 300, 0, 0);
        std::printf("%s: altitude off by %.1f m\n", kDemoVehicles[c.type], h.altitude_error);
        EXPECT_LE(h.altitude_error, c.band) << kDemoVehicles[c.type];
        f.sound();
    }
}

// The boat runs at 8 m/s and the submarine at 3 m/s (its top speed is under 4 m/s), turning east.
TEST_F(AutopilotFlight, BoatAndSubHoldSpeedAndHeading) {
    struct Case {
        int32_t type;
        float speed;
    };
    for (const Case c : {Case{kBoat, 8}, Case{kSub, 3}}) {
        const int32_t type = c.type;
        Flight f(type, true, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
        f.v->automatic_sails = false;
        engage(*f.v, kAltitudeHold | kHeadingHold, c.speed, kEast);
        const Held h = fly_and_hold(f, 120, 60, 0, kEast, c.speed);
        std::printf("%s: speed off by %.2f m/s, heading off by %.3f rad\n", kDemoVehicles[type], h.speed_error,
                    h.heading_error);
        EXPECT_LE(h.speed_error, 1.0f) << kDemoVehicles[type];
        EXPECT_LE(h.heading_error, 0.05f) << kDemoVehicles[type];
        f.sound();
    }
}

// The sailing boat left close to the wind (0.6 rad off it) in 8 m/s with its engine
// off: the autopilot bears away to one rad off the wind, the sails trimmed by
// themselves, and it sails off on that heading under sail alone.
TEST_F(AutopilotFlight, SailingBoatBearsAwayAndSails) {
    Flight f("sailing boat", true, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    ASSERT_TRUE(v.has_sails);
    constexpr float kFrom = -0.6f;  // the wind's own heading is kFrom + pi
    f.world.wind = Vec3{-std::sin(kFrom), 0, -std::cos(kFrom)} * 8.0f;
    v.automatic_sails = true;
    engage(v, kHeadingHold, 0, 0);
    v.engine_on = false;
    const Vec3 start = f.position();
    f.fly(120);
    float off_wind = 0, slowest = 1.0e9f;
    f.fly(60, [&] {
        off_wind = std::fmax(off_wind, std::fabs(std::fabs(wrap_angle(v.heading - kFrom)) - 1.0f));
        slowest = std::fmin(slowest, f.speed());
        return true;
    });
    const Vec3 d = f.position() - start;
    // Made good against the wind's own direction: a boat drifting off makes none.
    const float along = vec3_dot(d, vec3_normalize(Vec3{std::sin(v.heading), 0, std::cos(v.heading)}));
    std::printf("sailing boat: heading %.2f rad, %.2f rad from 1 rad off the wind at most, slowest %.2f m/s, "
                "%.0f m ahead\n", v.heading, off_wind, slowest, along);
    EXPECT_FALSE(v.engine_on);
    EXPECT_LE(off_wind, 0.1f) << "it holds one rad off the wind";
    EXPECT_GT(slowest, 1.0f) << "it makes way under sail alone";
    EXPECT_GT(along, 200.0f) << "it sails ahead";
    f.sound();
}

}  // namespace
