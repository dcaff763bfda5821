// The autopilot flying the demo vehicles over a calm sea: each kind is given a
// new altitude (or speed) and heading, must settle within two minutes and then
// hold them for a minute.
#include <cmath>
#include <cstdio>
#include <vector>

#include "demo_flight.h"
#include "scene/visual_node.h"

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
        // matches its cooling, 100 m x output_rate / input_rate short of the target
        float band;
    };
    for (const Case c : {Case{kHelicopter, 30}, Case{kBalloon, 75}}) {
        Flight f(c.type, true, {0, 100, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        engage(*f.v, kAltitudeHold, 300, 0);
        const Held h = fly_and_hold(f, 120, 60, 300, 0, 0);
        std::printf("%s: altitude off by %.1f m\n", kDemoVehicles[c.type], h.altitude_error);
        EXPECT_LE(h.altitude_error, c.band) << kDemoVehicles[c.type];
        f.sound();
    }
}

// The boat and the submarine run at 8 m/s, turning east.
TEST_F(AutopilotFlight, BoatAndSubHoldSpeedAndHeading) {
    constexpr float kSpeed = 8.0f;
    for (const int32_t type : {kBoat, kSub}) {
        Flight f(type, true, {0, 0, 0}, false, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[type];
        f.v->automatic_sails = false;
        engage(*f.v, kAltitudeHold | kHeadingHold, kSpeed, kEast);
        const Held h = fly_and_hold(f, 120, 60, 0, kEast, kSpeed);
        std::printf("%s: speed off by %.2f m/s, heading off by %.3f rad\n", kDemoVehicles[type], h.speed_error,
                    h.heading_error);
        EXPECT_LE(h.speed_error, 1.0f) << kDemoVehicles[type];
        EXPECT_LE(h.heading_error, 0.05f) << kDemoVehicles[type];
        f.sound();
    }
}

// The jet flying its orders east over the sea loses its engine to a push (the slow load
// filter that cuts it below 0): once the load is back the computer pilot starts it again,
// the engine runs up and the jet climbs on to its ordered height.
TEST_F(AutopilotFlight, ComputerPilotStartsAStoppedEngineAgain) {
    Flight f(kAirplane, true, {0, 600, 0}, true, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    const char orders[] = "fly heading 90 altitude 3000\n";
    mission_script_parse(v.script, orders, sizeof orders - 1, "orders.txt");
    v.script.verbal = false;
    f.fly(20);
    ASSERT_TRUE(v.engine_on);
    const float running = v.rpm;
    v.engine_on = false;
    for (float& n : v.filtered_loads) n = -0.5f;
    const float stopped = f.time;
    float restarted = -1;
    f.fly(60, [&] {
        if (restarted < 0 && v.engine_on) restarted = f.time - stopped;
        return true;
    });
    std::printf("jet: engine started again %.2f s after it stopped, rpm %.0f of %.0f, %.0f m up\n", restarted, v.rpm,
                running, v.altitude);
    EXPECT_GE(restarted, 0.0f);
    EXPECT_LT(restarted, 3.0f);
    EXPECT_TRUE(v.engine_on);
    EXPECT_GT(v.rpm, 0.5f * running) << "it runs at its cruise throttle";
    EXPECT_NEAR(v.altitude, 3000 / 3.28084f, v.airspeed);
    f.sound();
}

// Distance from p to the polyline through `points`, on the ground plane (m).
float distance_to_line(const std::vector<Vec3>& points, const Vec3& p) {
    float best = 1.0e9f;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec3 a = points[i - 1], ab = points[i] - a;
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        const float t = len2 > 0 ? clamp_value(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0;
        best = std::fmin(best, std::hypot(p.x - a.x - t * ab.x, p.z - a.z - t * ab.z));
    }
    return best;
}

// The car at 15 m/s on a road that runs north, bends right through a quarter circle of
// 200 m and runs east: the speed loop holds 15 m/s and the road search keeps it on the road.
TEST_F(AutopilotFlight, CarFollowsTheRoadAtItsSpeed) {
    std::vector<Vec3> centre;
    for (float z = -50; z < 600; z += 5) centre.push_back({0, 0, z});
    for (int i = 0; i <= 60; ++i) {
        const float a = 0.5f * kPi * static_cast<float>(i) / 60.0f;
        centre.push_back({200.0f - 200.0f * std::cos(a), 0, 600.0f + 200.0f * std::sin(a)});
    }
    for (float x = 205; x < 4000; x += 5) centre.push_back({x, 0, 800});
    SceneFrame land;
    VisualNode* road = nullptr;
    ASSERT_EQ(visual_node_create_child(&land, road), 0);
    ASSERT_TRUE(road->visual_node_set_points(static_cast<int32_t>(centre.size()), 1, 0, centre.data()));
    road->road = 1;
    road->radius = 4000;

    Flight f(kAuto, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    f.world.roads = &land;
    VehicleObject& v = *f.v;
    v.automatic_sails = true;  // the car's road following
    engage(v, kAltitudeHold | kHeadingHold, 15, 0);
    float off_road = 0, speed_error = 0;
    f.fly(120, [&] {
        off_road = std::fmax(off_road, distance_to_line(centre, f.position()));
        return true;
    });
    const Vec3 settled = f.position();
    f.fly(60, [&] {
        off_road = std::fmax(off_road, distance_to_line(centre, f.position()));
        speed_error = std::fmax(speed_error, std::fabs(f.speed() - 15.0f));
        return true;
    });
    std::printf("car: %.1f m off the road at most, speed off by %.2f m/s, at %.0f %.0f\n", off_road, speed_error,
                f.position().x, f.position().z);
    EXPECT_LE(off_road, 10.0f);
    EXPECT_LE(speed_error, 1.0f);
    EXPECT_GT(settled.x, 300.0f) << "it took the bend and ran on east";
    EXPECT_GT(f.position().x - settled.x, 800.0f);
    f.sound();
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
