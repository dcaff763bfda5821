// Waypoint navigation: the bearing and distance to the next waypoint, which
// the laws steer by and the displays show, and the step to the one after it
// once the vehicle has passed its closest approach.
#include <cmath>
#include <cstdio>

#include "app/scene_forwarding.h"
#include "vehicle/vehicle_local.h"

namespace {

// A waypoint counts within twice the distance flown in a second, but never closer than this, m.
constexpr float kMinArrivalRadius = 50.0f;

void announce(VehicleObject& v, VehicleWorld& world, const char* text) {
    if (!v.current_vehicle_flag) return;
    world.message(text);
    world.play_scene_sound(kSceneSoundMark);
}

}  // namespace

void vehicle_check_waypoint(VehicleObject& v, VehicleWorld& world) {
    VehicleWaypoints& own = v.waypoints;
    const int32_t k = own.next;
    if (k == 0) return;
    // The vehicle's own route, else the scene's; a number past the route's end (the route
    // was shortened meanwhile) has nothing to steer to.
    const VehicleWaypoints& route = own.count != 0 ? own : world.shared_route;
    const int32_t count = route.count < kVehicleWaypoints ? route.count : kVehicleWaypoints;
    if (k < 1 || k > count) return;

    float x = 0.0f, z = 0.0f;
    world.geo_to_scene(route.longitude[k - 1], route.latitude[k - 1], x, z);
    const Vec3 p = vehicle_position(v);
    const float dx = x - p.x, dz = z - p.z;
    // The distance of the last call counts only when it was measured to this same waypoint:
    // a fresh route or a number set from outside starts by measuring.
    const bool measured = v.waypoint_measured == k;
    v.waypoint_measured = k;
    const float previous = v.waypoint_distance;
    v.waypoint_distance = std::hypot(dx, dz);
    v.waypoint_bearing = std::atan2(dx, dz);
    v.waypoint_altitude = route.altitude[k - 1];

    // Reached once the distance grows again inside the radius: the closest approach is past.
    const float radius = std::fmax(2.0f * v.airspeed, kMinArrivalRadius);
    if (!measured || !(v.waypoint_distance < radius && v.waypoint_distance > previous)) return;
    if (k < count) {
        char text[32];
        // Letters name the first 26; the later ones go by number.
        if (k <= 26) std::snprintf(text, sizeof(text), "Wpt %c reached", static_cast<char>('A' + k - 1));
        else std::snprintf(text, sizeof(text), "Wpt %d reached", static_cast<int>(k));
        announce(v, world, text);
        own.next = k + 1;
        vehicle_reset_autopilot_state(v);
    } else {
        announce(v, world, "Destination reached");
        own.next = world.loop_waypoints ? 1 : 0;
    }
}
