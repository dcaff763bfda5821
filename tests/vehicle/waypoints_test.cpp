// Waypoint navigation: a vehicle flown past its waypoints frame by frame, and
// what it counts as reached.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/scene_frame.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_scenes.h"

namespace {

struct RouteWorld : FlatVehicleWorld {
    std::string said;
    int marks = 0;
    void message(const char* text) override { said += std::string(text) + ";"; }
    void play_scene_sound(int sound) override { marks += sound == 8; }
};

// A vehicle with a mass frame, at the scene's origin, flying at the speed.
std::unique_ptr<VehicleObject> navigator(float speed) {
    auto v = std::make_unique<VehicleObject>();
    EXPECT_TRUE(scene_frame_create_child(nullptr, v->mass_frame, "mass"));
    v->airspeed = speed;
    v->current_vehicle_flag = true;
    return v;
}

// Adds a waypoint at scene (x, z) of the test world.
void add_point(VehicleWaypoints& route, const FlatVehicleWorld& world, float x, float z, float altitude = 0) {
    const int n = route.count++;
    route.longitude[n] = world.longitude + x * 1e-5f;
    route.latitude[n] = world.latitude + z * 1e-5f;
    route.altitude[n] = altitude;
}

// Flies along z at the offset x from the line through the waypoints, from z0 to z1 at the
// speed; returns how many waypoints were reached.
int fly_by(VehicleObject& v, RouteWorld& world, float x, float z0, float z1) {
    const int32_t first = v.waypoints.next;
    const float step = v.airspeed / 60.0f;
    for (float z = z0; z <= z1; z += step) {
        v.mass_frame->scene_frame_set_position(x, 100, z);
        vehicle_check_waypoint(v, world);
    }
    return v.waypoints.next - first;
}

// A waypoint counts only once the distance grows again inside max(2 x speed, 50 m).
TEST(Waypoints, ReachedOnlyPastTheClosestApproachInsideTheRadius) {
    struct Case {
        const char* what;
        float speed, miss;
        int reached;
    };
    const Case cases[] = {
        {"100 m/s passing 150 m off", 100, 150, 1},
        {"100 m/s passing 250 m off", 100, 250, 0},
        {"10 m/s passing 45 m off", 10, 45, 1},
        {"10 m/s passing 60 m off", 10, 60, 0},
    };
    for (const Case& c : cases) {
        RouteWorld world;
        auto v = navigator(c.speed);
        add_point(v->waypoints, world, 0, 5000);
        add_point(v->waypoints, world, 0, 20000);
        v->waypoints.next = 1;
        EXPECT_EQ(fly_by(*v, world, c.miss, 3000, 7000), c.reached) << c.what;
        EXPECT_EQ(world.said, c.reached ? "Wpt A reached;" : "") << c.what;
        EXPECT_EQ(world.marks, c.reached) << c.what;
    }
}

TEST(Waypoints, StandingStillInsideTheRadiusNeverArrives) {
    RouteWorld world;
    auto v = navigator(0);
    add_point(v->waypoints, world, 0, 30);
    add_point(v->waypoints, world, 0, 900);
    v->waypoints.next = 1;
    v->mass_frame->scene_frame_set_position(0, 0, 0);
    for (int i = 0; i < 600; ++i) vehicle_check_waypoint(*v, world);
    EXPECT_EQ(v->waypoints.next, 1);
    EXPECT_NEAR(v->waypoint_distance, 30.0f, 0.5f);  // within the float degrees of the test world
    EXPECT_NEAR(v->waypoint_bearing, 0.0f, 1e-6f);
}

// The vehicle's own route comes first; without one it follows the scene's. After the last
// waypoint the route ends, or starts again with [loop_waypoints]; arriving resets the
// autopilot's loop terms, the destination does not.
TEST(Waypoints, OwnRouteFirstAndTheEndOfTheRoute) {
    for (bool loop : {false, true}) {
        RouteWorld world;
        world.loop_waypoints = loop;
        add_point(world.shared_route, world, 3000, 0);  // east: never passed on the flight north
        auto v = navigator(50);
        add_point(v->waypoints, world, 0, 1000, 300);
        add_point(v->waypoints, world, 0, 2000, 600);
        v->waypoints.next = 1;
        v->pid_integral[0] = 1;
        EXPECT_EQ(fly_by(*v, world, 10, 0, 1500), 1);
        EXPECT_EQ(v->pid_integral[0], 0.0f);
        EXPECT_FLOAT_EQ(v->waypoint_altitude, 600.0f);
        v->pid_integral[0] = 1;
        fly_by(*v, world, 10, 1500, 2500);
        EXPECT_EQ(v->waypoints.next, loop ? 1 : 0);
        EXPECT_EQ(v->pid_integral[0], 1.0f);
        EXPECT_EQ(world.said, "Wpt A reached;Destination reached;");
        EXPECT_EQ(world.marks, 2);
    }
    // Without a route of its own the vehicle heads for the scene's.
    RouteWorld world;
    add_point(world.shared_route, world, 3000, 0);
    auto v = navigator(50);
    v->waypoints.next = 1;
    vehicle_check_waypoint(*v, world);
    EXPECT_NEAR(v->waypoint_bearing, 1.5707964f, 1e-4f);
    EXPECT_NEAR(v->waypoint_distance, 3000.0f, 1.0f);
}

// Two frames just past a waypoint at (0, z): 10 m, then 20 m beyond it.
void pass(VehicleObject& v, RouteWorld& world, float z) {
    for (float beyond : {10.0f, 20.0f}) {
        v.mass_frame->scene_frame_set_position(0, 0, z + beyond);
        vehicle_check_waypoint(v, world);
    }
}

// Letters name waypoints A to Z, numbers the later ones; only the current vehicle speaks.
TEST(Waypoints, NamesPastTheAlphabetAndQuietVehicles) {
    RouteWorld world;
    auto v = navigator(10);
    for (int i = 0; i < 30; ++i) add_point(v->waypoints, world, 0, 1000.0f * (i + 1));
    for (int32_t k : {1, 26, 27}) {
        world.said.clear();
        v->waypoints.next = k;
        pass(*v, world, 1000.0f * k);
        EXPECT_EQ(v->waypoints.next, k + 1);
        const std::string expected = k == 1 ? "Wpt A reached;" : k == 26 ? "Wpt Z reached;" : "Wpt 27 reached;";
        EXPECT_EQ(world.said, expected);
    }
    v->current_vehicle_flag = false;
    world.said.clear();
    pass(*v, world, 1000.0f * 28);
    EXPECT_EQ(v->waypoints.next, 29);
    EXPECT_EQ(world.said, "");
    // A number past the route's end (the route was shortened) steers nowhere.
    v->waypoints.next = 40;
    v->waypoint_distance = 7;
    vehicle_check_waypoint(*v, world);
    EXPECT_EQ(v->waypoints.next, 40);
    EXPECT_EQ(v->waypoint_distance, 7.0f);
}

}  // namespace
