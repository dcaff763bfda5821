// The map window's rules apart from the toolkit: the update's decisions, the
// press, the drag, the scale bar and the measure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/faces/land.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/faces/vehicle_face.h"
#include "screens/map_window_local.h"

namespace {

// Decides what the map shows and what a press or drag on it changes, working on one MapViewState
// per run and on the MapSources passed in. map_update_state follows the loaded scenery and sets
// the visibility flags; map_photo_due relies on them, so the update goes first. map_press records
// where the pointer and centre were, and map_drag measures from that record, so it needs a press
// before it. Scales turn degrees into window units, and selections are 1-based with 0 for none.
bool finite2(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// Matches by exact name. Null means that the scenery is not in the list, and the update then keeps
// the zoom it had.
const MapScenery* loaded_entry(const MapSources& s) {
    for (int32_t i = 0; i < s.scenery_count; ++i)
        if (std::strcmp(s.sceneries[i].name, s.scenery) == 0) return &s.sceneries[i];
    return nullptr;
}

// The comparison is strict, so a tolerance of 0, as map_press uses for a zero scale, hits nothing,
// and neither does a position that is not a number.
bool hit(float lon, float lat, float plon, float plat, float tol_lon, float tol_lat) {
    return std::fabs(lon - plon) < tol_lon && std::fabs(lat - plat) < tol_lat;
}

// The first vehicle (1-based slot) under the point, 0 none.
int32_t pick_vehicle(const MapSources& s, float lon, float lat, float tol_lon, float tol_lat) {
    for (int32_t i = 0; i < s.vehicle_count; ++i) {
        float vlon = 0, vlat = 0;
        if (map_vehicle_geo(s, s.vehicles[i], vlon, vlat) && hit(lon, lat, vlon, vlat, tol_lon, tol_lat)) return i + 1;
    }
    return 0;
}

// The waypoint under the point, later ones first: its 1-based number and slot.
bool pick_waypoint(const MapSources& s, int32_t only, float lon, float lat, float tol_lon, float tol_lat,
                   int32_t& slot, int32_t& number) {
    for (int32_t i = 0; i < s.vehicle_count; ++i) {
        // With only at 0 the waypoints of all vehicles count, otherwise just those of that 1-based
        // slot.
        if (only != 0 && only != i + 1) continue;
        const Vehicle* v = s.vehicles[i];
        if (!v) continue;
        const VehicleWaypoints& w = v->waypoints;
        // The count is capped at the array size before it is used as an index. The outputs are
        // written on a hit alone, so a miss leaves the caller's values.
        for (int32_t k = std::min(w.count, kVehicleWaypoints) - 1; k >= 0; --k)
            if (hit(lon, lat, w.longitude[k], w.latitude[k], tol_lon, tol_lat)) {
                slot = i + 1;
                number = k + 1;
                return true;
            }
    }
    return false;
}

// The selected location is an index into the list, so it has to go when the list does.
void clear_lists(MapViewState& m) {
    m.location_count = 0;
    m.title_count = 0;
    m.selected_location = 0;
}

}  // namespace

MapViewState& map_view_state() { return current_run().part<MapViewState>(); }

// The position is checked before the conversion and the result after it. The outputs count only
// when this returns true.
bool map_vehicle_geo(const MapSources& s, const Vehicle* v, float& lon, float& lat) {
    if (!v || !s.land) return false;
    const VehicleReadout* r = v->vehicle_readout();
    if (!r || !std::isfinite(r->position.x) || !std::isfinite(r->position.z)) return false;
    s.land->scene_to_geo(lon, lat, r->position.x, r->position.z);
    return finite2(lon, lat);
}

void map_view_box(const MapView& v, float& west, float& south, float& east, float& north) {
    // Half the window divided by the scale gives degrees: 0.8 at 0.4 units per degree reaches 2
    // degrees to each side. A zero scale shrinks the box to the centre point.
    const float hw = v.scale_x != 0 ? v.half_w / v.scale_x : 0, hh = v.scale_y != 0 ? v.half_h / v.scale_y : 0;
    west = v.centre_lon - hw, east = v.centre_lon + hw;
    south = v.centre_lat - hh, north = v.centre_lat + hh;
}

void map_centre_on_camera(MapViewState& m, const MapSources& s) {
    // A camera position that is not finite keeps the old centre; the pointer is reset either way.
    if (finite2(s.camera_lon, s.camera_lat)) {
        m.view.centre_lon = s.camera_lon;
        m.view.centre_lat = s.camera_lat;
    }
    m.view.pointer_x = m.view.half_w;
    m.view.pointer_y = m.view.half_h;
}

bool map_update_state(MapViewState& m, const MapSources& s) {
    bool changed = false;
    // The loaded flag is compared as well as the name, so a scenery named before it has loaded is
    // handled a second time once it is there, and then gets its zoom and lists.
    if (std::strncmp(m.known_scenery, s.scenery, sizeof m.known_scenery) != 0 || m.known_loaded != s.scenery_loaded) {
        changed = true;
        std::snprintf(m.known_scenery, sizeof m.known_scenery, "%s", s.scenery);
        m.known_loaded = s.scenery_loaded;
        clear_lists(m);
        if (s.scenery_loaded) {
            if (const MapScenery* e = loaded_entry(s)) {
                // The span is taken as at least 1 degree, which bounds the zoom at 360 and avoids
                // a division by zero. A scenery 10 degrees high gives 36, and the view opens at
                // four times that, 144.
                m.fit_zoom = 360.0f / std::max(e->north - e->south, 1.0f);
                m.view.zoom = 4 * m.fit_zoom;
            }
            map_copy_land_lists(m, s.places);
        }
        if (finite2(s.camera_lon, s.camera_lat)) {
            m.view.centre_lon = s.camera_lon;
            m.view.centre_lat = s.camera_lat;
        }
        // Runs after zoom and centre are set and before map_view_box below divides by the scales.
        map_view_rescale(m.view);
        m.chart_rebuild = true;
    }
    // Overrides any panning while the moving map is on. It does not count as a change; the chart
    // follows through the distance test in map_chart_due.
    if (m.moving_map && finite2(s.camera_lon, s.camera_lat)) {
        m.view.centre_lon = s.camera_lon;
        m.view.centre_lat = s.camera_lat;
    }
    if (s.scenery_loaded && s.places.scenery) {
        float w = 0, so = 0, e = 0, n = 0;
        map_view_box(m.view, w, so, e, n);
        const MapPlaces& p = s.places;
        // The world view is on as soon as the box passes one edge, the scenery map while any part
        // overlaps and the zoom exceeds the fit. Both can hold: a box from 18 to 22 degrees over a
        // scenery from 10 to 20.
        m.world_view = w < p.west || so < p.south || e > p.east || n > p.north;
        m.scenery_map_visible = w < p.east && so < p.north && e > p.west && n > p.south && m.view.zoom > m.fit_zoom;
    } else {
        m.world_view = true;
        m.scenery_map_visible = false;
    }
    return changed;
}

// A true answer also records the centre and clears the rebuild flag, so ask once per drawing and
// then draw. With the chart off, a pending rebuild stays pending.
bool map_chart_due(MapViewState& m) {
    if (!m.topo) return false;
    // A move of 0.01 window units, in degrees: at a scale of 0.5 that is 0.02 degrees. Smaller
    // moves do not rebuild the chart.
    const float step = m.view.scale_x != 0 ? 0.01f / m.view.scale_x : 0;
    const bool moved = std::fabs(m.view.centre_lon - m.chart_lon) > step ||
                       std::fabs(m.view.centre_lat - m.chart_lat) > step;
    if (!moved && !m.chart_rebuild) return false;
    m.chart_rebuild = false;
    m.chart_lon = m.view.centre_lon;
    m.chart_lat = m.view.centre_lat;
    return true;
}

bool map_photo_due(MapViewState& m) {
    if (!m.photo) return false;
    // Leaving the scenery, or zooming out to the fit, switches the photo off; coming back does not
    // switch it on here.
    if (!m.scenery_map_visible) {
        m.photo = false;
        return false;
    }
    const float step = m.view.scale_x != 0 ? 0.01f / m.view.scale_x : 0;
    const bool near = std::fabs(m.view.centre_lon - m.photo_lon) <= step &&
                      std::fabs(m.view.centre_lat - m.photo_lat) <= step;
    // Unlike chart_rebuild, photo_refresh is not cleared here and asks for the photo on each call
    // while it is set.
    if (near && !m.photo_refresh) return false;
    m.photo_lon = m.view.centre_lon;
    m.photo_lat = m.view.centre_lat;
    // The extra step covers the drift that the test above lets pass without a new photo.
    m.photo_half_size = (m.view.half_h / m.view.scale_y + step) * kMapMetresPerDegree;
    return true;
}

MapPressResult map_press(MapViewState& m, const MapSources& s, bool msr, bool edit, bool double_click) {
    MapPressResult result;
    MapView& v = m.view;
    map_pointer_geo(v, m.press_lon, m.press_lat);
    // Dividing by the scale keeps the hit area the same size on the screen at any zoom.
    const float tol_lon = v.scale_x != 0 ? kMapHitX / v.scale_x : 0;
    const float tol_lat = v.scale_y != 0 ? kMapHitY / v.scale_y : 0;
    const float lon = m.press_lon, lat = m.press_lat;
    bool hit_any = false;
    if (const int32_t slot = pick_vehicle(s, lon, lat, tol_lon, tol_lat)) {
        m.selected_vehicle = slot;
        hit_any = true;
    }
    int32_t slot = 0, number = 0;
    // Comes after the vehicle pick, so a vehicle just hit limits the search to its own waypoints.
    // With none selected, a waypoint hit selects its vehicle too.
    if (pick_waypoint(s, m.selected_vehicle, lon, lat, tol_lon, tol_lat, slot, number)) {
        m.selected_waypoint = number;
        m.selected_vehicle = slot;
        hit_any = true;
    }
    for (int32_t i = 0; i < m.location_count; ++i)
        if (hit(lon, lat, m.locations[i].longitude, m.locations[i].latitude, tol_lon, tol_lat)) {
            m.selected_location = i + 1;
            hit_any = true;
            break;
        }
    if (m.world_view) {
        const int32_t pick = map_pick_scenery(s.sceneries, s.scenery_count, double_click ? 0 : m.selected_scenery,
                                              lon, lat);
        // Picking the selected scenery again keeps its lists. A new pick empties them and reports
        // the change, while a press outside all sceneries empties them without a report.
        if (pick != 0 && pick != m.selected_scenery) {
            m.selected_scenery = pick;
            // This also drops a location selected just above, because its number refers to the
            // emptied list.
            clear_lists(m);
            result.scenery_changed = true;
        } else if (pick == 0) {
            m.selected_scenery = 0;
            clear_lists(m);
        }
    }
    if (double_click) {
        m.selected_vehicle = m.selected_waypoint = m.selected_location = 0;
    } else if (!hit_any) {
        // A press on empty map keeps the vehicle selected, except in edit mode, where a following
        // drag would otherwise move it.
        m.selected_waypoint = m.selected_location = 0;
        if (edit) m.selected_vehicle = 0;
    }
    // The drag works from these starting values and not from its previous step, so rounding does
    // not add up.
    m.press_centre_lon = v.centre_lon;
    m.press_centre_lat = v.centre_lat;
    m.press_x = v.pointer_x;
    m.press_y = v.pointer_y;
    m.pressed = true;
    m.panning = !msr && !edit;
    return result;
}

// Types 9 to 11 rest on the higher of ground and sea. Others keep their height but stay at least
// 50 above ground: over ground at 200, 120 becomes 250 and 900 stays.
float map_vehicle_drop_height(int32_t type, float current, float ground, float sea_height) {
    constexpr int32_t kCar = 9, kSubmarine = 11;
    if (type >= kCar && type <= kSubmarine) return std::max(ground, sea_height);
    return std::max(current, ground + 50.0f);
}

void map_drag(MapViewState& m, const MapSources& s, bool edit) {
    MapView& v = m.view;
    if (v.scale_x == 0 || v.scale_y == 0) return;
    const float dx = (v.pointer_x - m.press_x) / v.scale_x, dy = (v.pointer_y - m.press_y) / v.scale_y;
    if (m.panning) {
        // The centre moves against the pointer so that the map follows it: 0.2 to the right at a
        // scale of 0.1 moves the centre 2 degrees west.
        v.centre_lon = m.press_centre_lon - dx;
        v.centre_lat = m.press_centre_lat - dy;
        return;
    }
    // The slot was chosen at the press, and the number of vehicles may have dropped since.
    if (!edit || m.selected_vehicle < 1 || m.selected_vehicle > s.vehicle_count) return;
    Vehicle* vehicle = s.vehicles[m.selected_vehicle - 1];
    if (!vehicle) return;
    const float lon = m.press_lon + dx, lat = m.press_lat + dy;
    float x = 0, z = 0, ground = 0;
    if (s.land) {
        s.land->land_geo_to_scene(lon, lat, x, z);
        s.land->ground_height(x, z, ground);
    }
    if (m.selected_waypoint >= 1 && m.selected_waypoint <= std::min(vehicle->waypoints.count, kVehicleWaypoints)) {
        const int k = m.selected_waypoint - 1;
        vehicle->waypoints.longitude[k] = lon;
        vehicle->waypoints.latitude[k] = lat;
        // Ground is a scene height, so origin_height is added to compare it with sea level: ground
        // 40 and origin 100 give 140. The waypoint's former altitude is lost.
        vehicle->waypoints.altitude[k] = std::max(ground + s.origin_height, s.sea_level);
        scene_proxy_copy_player_waypoints();
        scene_proxy_refresh_waypoint_markers();
        m.waypoints_changed = true;
        return;
    }
    SceneFrame* root = vehicle->vehicle_position_frame();
    const float current = root ? root->world._42 : 0;
    // The reverse of the waypoint case: here sea level is brought into scene heights by taking
    // origin_height off.
    const float height = map_vehicle_drop_height(vehicle->type, current, ground, s.sea_level - s.origin_height);
    if (root) root->scene_frame_set_position(x, height, z);
    // Keeps the heading. The flag is true for any type outside 9 to 11, which lands at least 50
    // up, and for those three only where the sea stands more than 1 above the ground.
    vehicle->vehicle_set_attitude(vehicle->vehicle_readout() ? vehicle->vehicle_readout()->heading : 0,
                                  height > ground + 1.0f);
    // A wreck dragged elsewhere arrives whole.
    vehicle->vehicle_repair();
    vehicle->vehicle_clear_track();
}

float map_units_per_mile(float area_width, float zoom, float latitude) {
    float c = std::cos(latitude / kDegreesPerRadian);
    // Near the poles the cosine goes to zero and the result would grow without limit.
    if (c < 0.01f) c = 0.01f;
    // The bar lies along x, so it carries the 0.75 of scale_x: a mile of it
    // spans as much of the map as a mile of longitude does.
    return 0.75f * area_width * zoom / (c * 21600.0f);
}

// Takes the first length whose bar is under 0.4 units, so the table must run from long to short. A
// width of 2 at zoom 100 and latitude 60 gives about 0.0139 per mile: 50 miles would be 0.69, 20
// are 0.28, so 20 is returned.
float map_scale_bar_miles(float area_width, float zoom, float latitude) {
    static constexpr float kLengths[] = {2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5f, 0.2f};
    const float g = map_units_per_mile(area_width, zoom, latitude);
    for (float l : kLengths)
        if (g * l < 0.4f) return l;
    return 0.1f;
}

void map_measure(const MapView& v, float cx, float cy, float lon1, float lat1, float xp, float yp, float lon2,
                 float lat2, float& miles, float& bearing) {
    const float p1 = lat1 / kDegreesPerRadian, p2 = lat2 / kDegreesPerRadian;
    // Degrees of longitude shrink with the cosine of the latitude: half a degree east at latitude
    // 60 counts as 0.25, which makes 15 miles.
    const float ex = v.scale_x != 0 ? std::cos(p1) * (xp - cx) / v.scale_x : 0;
    const float ny = v.scale_y != 0 ? (yp - cy) / v.scale_y : 0;
    miles = std::sqrt(ex * ex + ny * ny) * 60;
    if (miles > 60) {
        // Beyond 60 miles the flat sum gives way to the great circle. Doubles and the clamp matter
        // because rounding can push the cosine past 1, where acos has no result.
        const double c = std::cos(double(p1)) * std::cos(double(p2)) * std::cos(double(lon1 - lon2) / kDegreesPerRadian) +
                         std::sin(double(p1)) * std::sin(double(p2));
        miles = float(std::acos(std::clamp(c, -1.0, 1.0)) * kMapEarthRadius / 1852.0);
    }
    // The bearing comes from the flat offsets even for long distances. North is 0 and east 90; due
    // west comes out as -90 and is turned into 270.
    bearing = std::atan2(ex, ny) * kDegreesPerRadian;
    if (bearing < 0) bearing += 360;
}

// Fills the same arrays as map_copy_land_lists, but from a named scenery's text files, so
// whichever ran last decides what the map lists.
void map_read_scenery_lists(MapViewState& m, const char* scenery) {
    char path[160];
    std::snprintf(path, sizeof path, "scenery\\%s\\locations.txt", scenery);
    m.location_count = read_start_points(path, m.locations, kMapListSize);
    std::snprintf(path, sizeof path, "scenery\\%s\\titles.txt", scenery);
    m.title_count = read_map_labels(path, m.titles, kMapListSize);
}

void map_copy_land_lists(MapViewState& m, const MapPlaces& p) {
    m.location_count = 0;
    for (int32_t i = 0; i < p.location_count && m.location_count < kMapListSize; ++i) {
        const PlacePoint& q = p.locations[i];
        // Skipped entries leave no gap, so an index here can differ from the one in the source
        // list: if the first place is not finite, the second takes index 0.
        if (!finite2(q.longitude, q.latitude)) continue;
        m.locations[m.location_count++] = StartPoint{q.longitude, q.latitude, q.heading};
    }
    m.title_count = 0;
    for (int32_t i = 0; i < p.title_count && m.title_count < kMapListSize; ++i) {
        const PlaceTitle& t = p.titles[i];
        if (!finite2(t.longitude, t.latitude)) continue;
        MapLabel& l = m.titles[m.title_count++];
        l.longitude = t.longitude;
        l.latitude = t.latitude;
        // A title longer than the label's buffer is cut to fit.
        std::snprintf(l.text, sizeof l.text, "%s", t.text);
    }
}
