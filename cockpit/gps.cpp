// The hand-held GPS receiver: position, course, speed, trip, the track log,
// navigation to the goto waypoint with its automatic advance, and the actions
// its ENTER key runs on the Goto, Mark and Menu pages.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/gps_local.h"

namespace {

// Half the floating-origin cell: a larger jump in one frame is a shift or a teleport.
constexpr float kJumpLimit = 500.0f;
constexpr float kStillLimit = 0.1f;     // metres a frame below which the heading is the source's
constexpr float kPassRadius = 50.0f;    // metres within which a passed waypoint advances
constexpr float kMobDistance = 100.0f;  // metres behind the receiver

void to_geo(float x, float z, float& lon, float& lat) { neighbours().land->scene_to_geo(lon, lat, x, z); }

Vehicle* current_vehicle() { return scene_view().current_vehicle; }

void set_vehicle_waypoint(int index) {
    const SceneView s = scene_view();
    if (!s.current_vehicle) return;
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] == s.current_vehicle) scene_proxy_set_next_waypoint(index, i + 1);
}

void send_waypoints() { neighbours().net->net_send_waypoints(); }

// Appends to the shared list: through every vehicle's list with a vehicle;
// without one straight into the shared list, which has no vehicle to copy it from.
void append_waypoint(float lon, float lat) {
    SceneProxy& hub = scene_proxy();
    if (current_vehicle()) {
        scene_proxy_add_waypoint(lon, lat, 0);
        scene_proxy_copy_player_waypoints();
        return;
    }
    if (hub.waypoint_count >= kWaypointAddLimit) return;
    hub.waypoint_x[hub.waypoint_count] = lon;
    hub.waypoint_z[hub.waypoint_count] = lat;
    hub.waypoint_alt[hub.waypoint_count] = 0;
    ++hub.waypoint_count;
    scene_proxy_refresh_waypoint_markers();
}

void put_track_point(GpsInstrument& g) {
    g.track[g.track_count] = OverlayVertex{g.longitude, g.latitude, 0, g.track_colour};
}

}  // namespace

void gps_init(GpsInstrument& g) { g = GpsInstrument{}; }

GpsSources gps_sources_from_scene() {
    GpsSources s;
    const SceneView v = scene_view();
    const SceneProxy& hub = scene_proxy();
    s.step = hub.frame_time * hub.sim_rate;
    const VehicleReadout* r = v.current_vehicle ? v.current_vehicle->vehicle_readout() : nullptr;
    if (r) {
        s.vehicle = true;
        s.position = r->position;
        s.heading_source = r->heading;
        s.vehicle_waypoint = r->waypoint;
    } else {
        s.position = v.camera_position;
        s.heading_source = -v.look_yaw;
    }
    return s;
}

void gps_update(GpsInstrument& g, const GpsSources& s) {
    SceneProxy& hub = scene_proxy();
    const Vec3 p = s.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    g.heading_source = s.heading_source;
    // The vehicle's own index may name a point the shared list no longer holds.
    if (s.vehicle) g.goto_index = std::clamp(s.vehicle_waypoint, 0, hub.waypoint_count);
    const Vec3 move = p - g.position;
    const float d = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
    g.position = p;
    if (d < kJumpLimit) {
        g.heading = d > kStillLimit ? std::atan2(move.x, move.z) : g.heading_source;
        g.since_point += d;
        g.trip += d;
        if (s.step > 0) g.speed = d / s.step;  // a paused frame keeps the last speed
    }
    to_geo(p.x, p.z, g.longitude, g.latitude);
    // The newest point follows the receiver; a new one starts past the spacing.
    put_track_point(g);
    const float spacing = std::max(0.1f * std::pow(g.speed, 1.5f), 25.0f);
    if (g.since_point > spacing) {
        g.since_point = 0;
        g.track_count = (g.track_count + 1) % kGpsTrackPoints;
        put_track_point(g);
        if (g.track_count > kGpsTrackLimit) {
            std::memmove(g.track, g.track + 100, (kGpsTrackPoints - 101) * sizeof(OverlayVertex));
            g.track_count -= 100;
        }
    }
    if (g.goto_index <= 0 || g.goto_index > hub.waypoint_count) {
        g.goto_index = 0;
        g.leg_time = 0;
        return;
    }
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(hub.waypoint_x[g.goto_index - 1], hub.waypoint_z[g.goto_index - 1], x, z);
    const float dx = x - g.position.x, dz = z - g.position.z;
    g.distance = std::sqrt(dx * dx + dz * dz);
    g.bearing = std::atan2(dx, dz);
    g.leg_time += s.step;
    if (g.goto_index != g.previous_goto_index) {
        g.leg_time = 0;
        g.previous_goto_index = g.goto_index;
    }
    // In free camera the receiver advances itself once past the closest point.
    if (!s.vehicle && g.distance < kPassRadius && g.distance > g.previous_distance) {
        ++g.goto_index;
        scene_proxy_play_scene_sound(kSceneSoundMark);
        if (g.goto_index > hub.waypoint_count) g.goto_index = 0;
    }
    g.previous_distance = g.distance;
}

void gps_goto_selected(GpsInstrument& g) {
    SceneProxy& hub = scene_proxy();
    if (g.cursor > 0) {
        set_vehicle_waypoint(g.cursor);
        g.goto_index = std::min(g.cursor, hub.waypoint_count);
        return;
    }
    // Man overboard: the point 100 m behind the receiver, navigated to at once.
    float lon = 0, lat = 0;
    to_geo(g.position.x - kMobDistance * std::sin(g.heading), g.position.z - kMobDistance * std::cos(g.heading), lon, lat);
    append_waypoint(lon, lat);
    set_vehicle_waypoint(hub.waypoint_count);
    g.goto_index = hub.waypoint_count;
    send_waypoints();
}

void gps_mark_waypoint(GpsInstrument& g) {
    append_waypoint(g.longitude + g.pan_longitude, g.latitude + g.pan_latitude);
    send_waypoints();
}

void gps_menu_action(GpsInstrument& g) {
    SceneProxy& hub = scene_proxy();
    switch (g.cursor) {
        case 0:
            set_vehicle_waypoint(0);
            g.goto_index = 0;
            break;
        case 1: scene_proxy_reverse_waypoints(); break;
        case 2:
            if (current_vehicle()) {
                scene_proxy_remove_waypoint(0);
                scene_proxy_copy_player_waypoints();
            } else if (hub.waypoint_count > 0) {
                --hub.waypoint_count;
                scene_proxy_refresh_waypoint_markers();
            }
            g.goto_index = std::min(g.goto_index, hub.waypoint_count);
            send_waypoints();
            break;
        case 3: g.leg_time = 0; break;
        case 4: g.trip = 0; break;
        case 5:
            g.track_count = 0;
            scene_proxy_clear_tracks();
            break;
        case 6:
            g.trip = 0, g.leg_time = 0, g.track_count = 0;
            scene_proxy_clear_tracks();
            hub.waypoint_count = 0;
            g.goto_index = 0;
            scene_proxy_refresh_waypoint_markers();
            break;
        default: break;
    }
}

void gps_bound_cursor(GpsInstrument& g) {
    if (g.page == kGpsGoto) g.cursor = std::clamp(g.cursor, 0, scene_proxy().waypoint_count);
    if (g.page == kGpsMenu) g.cursor = std::clamp(g.cursor, 0, kGpsMenuRows - 1);
}

void gps_key(GpsInstrument& g, const char* key) {
    const auto is = [key](const char* k) { return strcasecmp(key, k) == 0; };
    const bool list = g.page >= kGpsGoto;
    const float pan = 60 / g.zoom;
    if (is("NAV")) {
        g.page = (g.page + 1) % 4;
        g.return_page = g.page;
        g.pan_longitude = g.pan_latitude = 0;
    } else if (is("GOTO") || is("MARK") || is("MENU")) {
        g.return_page = g.page;
        g.page = is("GOTO") ? kGpsGoto : is("MARK") ? kGpsMark : kGpsMenu;
        g.cursor = 0;
    } else if (is("ENTER")) {
        if (g.page == kGpsGoto) gps_goto_selected(g);
        if (g.page == kGpsMark) gps_mark_waypoint(g);
        if (g.page == kGpsMenu) gps_menu_action(g);
        g.page = g.return_page;
        g.cursor = 0;
    } else if (is("QUIT")) {
        g.page = g.return_page;
        g.cursor = 0;
        g.pan_longitude = g.pan_latitude = 0;
    } else if (is("v")) {
        if (g.page == kGpsMap) g.pan_latitude -= pan;
        if (list) ++g.cursor;
    } else if (is("^")) {
        if (g.page == kGpsMap) g.pan_latitude += pan;
        if (list) g.cursor = std::max(g.cursor - 1, 0);
    } else if (is("<")) {
        if (g.page == kGpsMap) g.pan_longitude -= pan;
    } else if (is(">")) {
        if (g.page == kGpsMap) g.pan_longitude += pan;
    } else if (is("Z IN")) {
        if (g.page == kGpsMap) g.zoom = std::min(g.zoom * 1.25f, kGpsZoomMax);
    } else if (is("Z OUT")) {
        if (g.page == kGpsMap) g.zoom = std::max(g.zoom * 0.75f, kGpsZoomMin);
    }
}
