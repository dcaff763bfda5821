// The waypoint list operations: every vehicle keeps its own route; the hub
// keeps a copy of the player's, which the map, the GPS, the navigation and
// the network records read.
#include <algorithm>

#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"

namespace {

// Calls fn on the route of every vehicle (selector 0) or of the vehicle in
// slot selector - 1; an unknown slot selects nothing.
template <typename Fn>
void for_selected(Scene& s, int selector, Fn fn) {
    const int count = std::clamp(s.vehicle_count, 0, kVehicleSlots);
    for (int i = 0; i < count; ++i) {
        if (selector != 0 && i != selector - 1) continue;
        if (s.vehicles[i]) fn(s.vehicles[i]->waypoints);
    }
}

// A count read back from a list that others write, kept within the arrays.
int valid_count(int32_t count) { return std::clamp<int32_t>(count, 0, kVehicleWaypoints); }

void copy_player_waypoints_of(Scene& s) {
    SceneProxy& hub = scene_proxy();
    hub.waypoint_count = 0;
    if (s.current_vehicle) {
        const VehicleWaypoints& w = s.current_vehicle->waypoints;
        static_assert(kMaxWaypoints == kVehicleWaypoints);
        std::copy(std::begin(w.longitude), std::end(w.longitude), hub.waypoint_x);
        std::copy(std::begin(w.latitude), std::end(w.latitude), hub.waypoint_z);
        std::copy(std::begin(w.altitude), std::end(w.altitude), hub.waypoint_alt);
        hub.waypoint_count = valid_count(w.count);
    }
    s.land->land_place_waypoint_markers();
}

}  // namespace

void scene_proxy_add_waypoint(float longitude, float latitude, int selector) {
    Scene* s = active_scene();
    SceneProxy& hub = scene_proxy();
    if (!s || hub.waypoint_count >= kWaypointAddLimit) return;
    float x = 0, z = 0;
    s->land->land_geo_to_scene(longitude, latitude, x, z);
    float ground = hub.terrain_floor;
    scene_proxy_ground_height(x, z, ground);
    const float altitude = std::max(hub.sea_level, ground + hub.origin_offset[1]);
    for_selected(*s, selector, [&](VehicleWaypoints& w) {
        // Each list is checked on its own: the copy says nothing about the others.
        const int n = valid_count(w.count);
        if (n >= kVehicleWaypoints) return;
        if (n == 0) w.next = 1;
        w.longitude[n] = longitude;
        w.latitude[n] = latitude;
        w.altitude[n] = altitude;
        w.count = n + 1;
    });
    scene_proxy_refresh_waypoint_markers();
}

void scene_proxy_remove_waypoint(int selector) {
    Scene* s = active_scene();
    if (!s) return;
    for_selected(*s, selector, [](VehicleWaypoints& w) {
        w.count = std::max(valid_count(w.count) - 1, 0);
        w.next = std::min(w.next, w.count);
    });
    scene_proxy_refresh_waypoint_markers();
}

void scene_proxy_set_next_waypoint(int index, int selector) {
    Scene* s = active_scene();
    if (!s) return;
    for_selected(*s, selector, [&](VehicleWaypoints& w) { w.next = std::clamp(index, 0, valid_count(w.count)); });
}

void scene_proxy_reverse_waypoints() {
    Scene* s = active_scene();
    if (!s) return;
    SceneProxy& hub = scene_proxy();
    const int n = std::clamp<int32_t>(hub.waypoint_count, 0, kMaxWaypoints);
    std::reverse(hub.waypoint_x, hub.waypoint_x + n);
    std::reverse(hub.waypoint_z, hub.waypoint_z + n);
    std::reverse(hub.waypoint_alt, hub.waypoint_alt + n);
    for_selected(*s, 0, [](VehicleWaypoints& w) { w.next = 0; });
}

void scene_proxy_copy_player_waypoints() {
    if (Scene* s = active_scene()) copy_player_waypoints_of(*s);
}

void scene_proxy_refresh_waypoint_markers() {
    Scene* s = active_scene();
    if (s) s->land->land_place_waypoint_markers();
}

void scene_proxy_clear_tracks() {
    Scene* s = active_scene();
    if (!s) return;
    const int count = std::clamp(s->vehicle_count, 0, kVehicleSlots);
    for (int i = 0; i < count; ++i)
        if (s->vehicles[i]) s->vehicles[i]->vehicle_clear_track();
}

void scene_copy_player_waypoints(Scene& scene) { copy_player_waypoints_of(scene); }
