// The marine radar: the window with twelve keys and a
// knob, target acquisition, the per-frame update that turns the picture by the
// display mode and asks for a new chart when the view moved, and the closest
// point of approach of a target.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "app/neighbours.h"
#include "app/scene_chart.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/cockpit.h"
#include "cockpit/cockpit_run_local.h"
#include "cockpit/marine_local.h"
#include "cockpit/marine_radar_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Turns GUI messages into changes of one MarineRadarState and keeps that state in step with the
// scene. Messages reach the handlers through kTable, and the handlers call functions that work on
// the state without knowing the window. Drawing and updating take turns: a draw sets chart_check,
// and the next update consumes it, settles rotation and offset and reports whether a new chart is
// due, which the window then has rendered. Range, offset and rotation feed radar_scales and
// radar_screen_point, which place points on the picture. The chart centre and the man-overboard
// point are stored with the scene origin added, while r.own and the offsets are plain scene
// metres.
constexpr int kButtonPicture = 227;
constexpr float kMetresPerMile = 1852.0f;

// The window's state: the radar it shows, whose settings outlive the window.
struct MarineRadarWindow {
    // Set by build(); command, draw and update rely on it, so build has to run first.
    MarineRadarState* radar = nullptr;
};

// The text is both caption and command: marine_radar_key compares against it, so a renamed key
// needs the same change there. Keys with `toggles` stay on or off, and that state is passed along
// as `on`.
struct Key {
    const char* text;
    float x1, y1, x2, y2;
    bool toggles;
};
constexpr Key kKeys[] = {
    {"^", 0.45f, 0.5f, 0.58f, 0.63f, false},      {"v", 0.45f, 0.23f, 0.58f, 0.36f, false},
    {"<", 0.32f, 0.36f, 0.45f, 0.49f, false},     {">", 0.58f, 0.36f, 0.71f, 0.49f, false},
    {"Z OUT", 0.32f, 0.05f, 0.5f, 0.18f, false},  {"Z IN", 0.53f, 0.05f, 0.71f, 0.18f, false},
    {"EBL", 0.32f, -0.13f, 0.5f, 0.0f, true},     {"VRM", 0.53f, -0.13f, 0.71f, 0.0f, true},
    {"ACQ", 0.32f, -0.31f, 0.5f, -0.18f, false},  {"CTR", 0.53f, -0.31f, 0.71f, -0.18f, false},
    {"MODE", 0.32f, -0.49f, 0.5f, -0.36f, false}, {"MOB", 0.53f, -0.49f, 0.71f, -0.36f, true},
};

GuiControl* knob_of(GuiWindow& w) { return w.gui_find_control(kGuiKnob); }

// A null text leaves the caption as it is, which is how keys that do not affect the knob report
// back.
void set_knob_text(GuiWindow& w, const char* text) {
    if (GuiControl* k = knob_of(w); k && text) k->gui_set_text(text);
}

// Stops at the first and last step instead of wrapping. The range returns to the step's full
// value, so any fine zoom set with the knob is dropped.
void set_step(MarineRadarState& r, int index) {
    r.range_index = std::clamp(index, 0, kRadarRanges - 1);
    r.range = r.ranges[r.range_index];
    r.ring_spacing = r.rings[r.range_index];
    r.knob = kKnobZoom;
}

// Range, mode and offset carry over from the last time the window was open, but the EBL, VRM and
// man-overboard marks are cleared to match the freshly made keys, which start released.
void build(GuiWindow& w, MarineRadarWindow& state) {
    marine_build_case(w, "MARINE RADAR", -0.82f, -0.84f);
    state.radar = &cockpit_run().radar;
    MarineRadarState& r = *state.radar;
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(r.x1, r.y1, r.x2, r.y2, kGuiPanel)->gui_control_set_colour(255, 255, 255, 255);
    for (const Key& k : kKeys) {
        w.gui_add_control();
        GuiControl* c = w.gui_last_control()->gui_set_control(k.x1, k.y1, k.x2, k.y2, kGuiToggleButton);
        c->gui_set_text(k.text);
        c->toggles = k.toggles ? 1 : 0;
        if (overlay().device) (void)overlay().overlay_load_texture_resource(kButtonPicture, c->picture, true);
    }
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(0.38f, -0.77f, 0.63f, -0.54f, kGuiKnob)->gui_set_text("Zoom");
    r.ebl = r.vrm = r.mob = false;
    r.knob = kKnobZoom;
    // Acquiring leaves the knob on track length, so the caption is changed from "Zoom" to "Track"
    // right after. The knob control must already exist for that, as it is looked up by kind.
    marine_radar_acquire(r, radar_sources_from_scene());
    set_knob_text(w, "Track");
    w.draw_hook = 1;
    w.update = 1;
}

void activated(GuiWindow& w, MarineRadarState& r) {
    const GuiControl* c = w.gui_active_control();
    if (!c || !c->text) return;
    set_knob_text(w, marine_radar_key(r, c->text, c->on != 0, radar_sources_from_scene()));
}

// Drags of other controls are ignored; the knob's offset_x serves as its setting from 0 to 1.
void dragged(GuiWindow& w, MarineRadarState& r) {
    GuiControl* k = knob_of(w);
    if (k && w.gui_active_control() == k) marine_radar_knob(r, k->offset_x);
}

void command(GuiWindow& w, MarineRadarWindow& state, int32_t message) {
    MarineRadarState& r = *state.radar;
    switch (message) {
        case kGuiActivate: activated(w, r); break;
        case kGuiDrag: dragged(w, r); break;
        case kGuiReactivated:
            marine_radar_acquire(r, radar_sources_from_scene());
            set_knob_text(w, "Track");
            break;
        default: break;
    }
}

void draw(GuiWindow&, MarineRadarWindow& state) { marine_radar_draw(*state.radar, radar_sources_from_scene()); }

// The half extent handed over is half the picture width plus a quarter unit, turned into metres.
// For a picture 1.0 wide that is 0.75 / gx, or 1.5 times the range. marine_radar_draw sizes the
// chart quad from the same width plus 0.5, so the two expressions have to change together.
void update(GuiWindow&, MarineRadarWindow& state) {
    MarineRadarState& r = *state.radar;
    if (marine_radar_update(r, radar_sources_from_scene())) {
        float gx, gz;
        radar_scales(r, gx, gz);
        scene_view_render_chart(r.own.x + r.offset_x, r.own.z + r.offset_z, ((r.x2 - r.x1) + 0.5f) * 0.5f / gx);
    }
}

constexpr GuiWindowTable<MarineRadarWindow> kTable{.build = build, .update = update, .draw = draw, .command = command};

// Bearing in radians from +z towards +x, the same sense as the vehicle headings.
float heading_to(const Vec3& own, float lon, float lat) {
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(lon, lat, x, z);
    return std::atan2(x - own.x, z - own.z);
}

}  // namespace

RadarSources radar_sources_from_scene() {
    RadarSources s;
    const SceneView v = scene_view();
    s.current = v.current_vehicle;
    s.camera = v.camera_position;
    s.camera_yaw = v.look_yaw;
    s.vehicle_count = v.vehicle_count;
    s.vehicles = v.vehicles;
    const SceneProxy& hub = scene_proxy();
    s.origin = Vec3{hub.origin_offset[0], hub.origin_offset[1], hub.origin_offset[2]};
    return s;
}

// Targets are numbered from 1, with 0 for none. When no other vehicle is found the number stays at
// vehicle_count + 1, which matches no vehicle but is not 0, so past tracks are still drawn.
void marine_radar_acquire(MarineRadarState& r, const RadarSources& s) {
    r.target = s.vehicle_count + 1;
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && s.vehicles[i] != s.current) {
            r.target = i + 1;
            break;
        }
    r.knob = kKnobTrack;
}

// Returns the new knob caption, or null when the knob keeps its job. Case is ignored, and an
// unknown key changes nothing.
const char* marine_radar_key(MarineRadarState& r, const char* key, bool on, const RadarSources& s) {
    const auto is = [key](const char* k) { return strcasecmp(key, k) == 0; };
    // Each arrow press shifts the view by a tenth of the current range: 1111.2 m at 6 miles.
    const float step = 0.1f * r.range * kMetresPerMile, rot = r.rotation;
    // The angle is the wanted screen direction minus the rotation, because radar_screen_point adds
    // the rotation back. "^" therefore moves the view up the screen in all display modes.
    const auto move = [&](float angle) {
        r.offset_x += step * std::cos(angle);
        r.offset_z += step * std::sin(angle);
    };
    if (is("MODE")) {
        r.mode = (r.mode + 1) % 4;
        // True motion builds up an offset of its own, so a mode change starts centred again.
        r.offset_x = r.offset_z = 0;
    } else if (is("MOB")) {
        r.mob = on;
        // With the origin added, the mark stays at its place when the scene origin moves; the draw
        // subtracts the origin valid at that time.
        r.mob_x = r.own.x + s.origin.x, r.mob_z = r.own.z + s.origin.z;
    } else if (is("^")) {
        move(kPi / 2 - rot);
    } else if (is("v")) {
        move(-rot - kPi / 2);
    } else if (is("<")) {
        move(kPi - rot);
    } else if (is(">")) {
        move(-rot);
    } else if (is("Z IN") || is("Z OUT")) {
        // Zooming in lowers the index, so the range table has to rise with it.
        set_step(r, r.range_index + (is("Z IN") ? -1 : 1));
        return "Zoom";
    } else if (is("EBL")) {
        r.ebl = on;
        r.knob = on ? kKnobEbl : kKnobZoom;
        return on ? "EBL" : "Zoom";
    } else if (is("VRM")) {
        r.vrm = on;
        r.knob = on ? kKnobVrm : kKnobZoom;
        return on ? "VRM" : "Zoom";
    } else if (is("CTR")) {
        r.offset_x = r.offset_z = 0;
    } else if (is("ACQ")) {
        // Cycles through 0 to vehicle_count: with three vehicles 1, 2, 3, 0, 1. The own vehicle is
        // not skipped. The max keeps the divisor at 1 or more.
        r.target = (r.target + 1) % (std::max(s.vehicle_count, 0) + 1);
        r.knob = kKnobTrack;
        return "Track";
    }
    return nullptr;
}

// Maps the setting to whatever the knob controls now; a value that is not finite counts as 0.
void marine_radar_knob(MarineRadarState& r, float k) {
    k = std::isfinite(k) ? std::clamp(k, 0.0f, 1.0f) : 0.0f;
    switch (r.knob) {
        // On a 6 mile step, 0.5 gives 3 miles, and from 0.8 upwards the range stays at 1.2 miles.
        // The floor keeps it from reaching zero.
        case kKnobZoom: r.range = std::max(1 - k, 0.2f) * r.ranges[r.range_index]; break;
        case kKnobEbl: r.ebl_bearing = k * 2 * kPi; break;
        case kKnobVrm: r.vrm_distance = k * r.range; break;
        default: r.track_seconds = static_cast<int32_t>(k * 300); break;
    }
}

bool marine_radar_update(MarineRadarState& r, const RadarSources& s) {
    const VehicleReadout* own = s.current ? s.current->vehicle_readout() : nullptr;
    if (own) {
        r.own = own->position;
        r.own_heading = own->heading;
        r.own_speed = own->airspeed;
        r.course_bearing = 0;
        const SceneProxy& hub = scene_proxy();
        // Waypoints count from 1, with 0 for none, hence the index minus one. Without a valid one
        // the course bearing stays 0 and Course Up looks like North Up.
        if (own->waypoint > 0 && own->waypoint <= std::min(hub.waypoint_count, kMaxWaypoints))
            r.course_bearing = heading_to(r.own, hub.waypoint_x[own->waypoint - 1], hub.waypoint_z[own->waypoint - 1]);
    } else {
        r.own = s.camera;
        r.own_heading = -s.camera_yaw;
        r.course_bearing = 0;
    }
    // The own position above is refreshed on each call, but the view is settled just once per
    // draw.
    if (!r.chart_check) return false;
    float gx, gz;
    radar_scales(r, gx, gz);
    switch (r.mode) {
        case kRadarHeadUp: r.rotation = r.own_heading; break;
        case kRadarCourseUp: r.rotation = r.course_bearing; break;
        case kRadarTrueMotion: {
            r.rotation = 0;
            // A frame without a finite fix moves nothing: the offset accumulates, so one
            // NaN would leave the picture off its centre for as long as the mode stays.
            const float dx = r.previous_x - r.own.x, dz = r.previous_z - r.own.z;
            // Adding the step backwards keeps own position plus offset constant, so the picture
            // stands still and the own mark wanders. After 10 m along +x the offset is 10 m lower
            // in x.
            if (std::isfinite(dx) && std::isfinite(dz)) r.offset_x += dx, r.offset_z += dz;
            break;
        }
        default: r.rotation = 0; break;
    }
    // Kept up in all modes, so that entering true motion starts from the latest fix rather than an
    // old one.
    if (std::isfinite(r.own.x) && std::isfinite(r.own.z)) r.previous_x = r.own.x, r.previous_z = r.own.z;
    r.chart_check = false;
    const float centre_x = r.own.x + r.offset_x, centre_z = r.own.z + r.offset_z;
    // A new chart is due when the range changed or the centre drifted more than 0.05 overlay units
    // on either axis. Smaller drifts are covered by drawing the old chart shifted.
    const bool due = r.range != r.chart_range || std::fabs(r.chart_x - centre_x - s.origin.x) * gx > 0.05f ||
                     std::fabs(r.chart_z - centre_z - s.origin.z) * gz > 0.05f;
    if (!due) return false;
    r.chart_x = centre_x + s.origin.x, r.chart_z = centre_z + s.origin.z;
    r.chart_range = r.range;
    return true;
}

// Overlay units per metre, such that the range spans half the picture on each axis. The floor on
// the range prevents a division by zero.
void radar_scales(const MarineRadarState& r, float& gx, float& gz) {
    const float metres = std::max(r.range, 0.001f) * kMetresPerMile;
    gx = (r.x2 - r.x1) / 2 / metres;
    gz = (r.y2 - r.y1) / 2 / metres;
}

// Takes metres from the own position. The offset is removed before the turn, so the point at the
// offset lands on (cx, cy) whatever the rotation.
void radar_screen_point(const MarineRadarState& r, float dx, float dz, float& x, float& y) {
    float gx, gz;
    radar_scales(r, gx, gz);
    const float c = std::cos(r.rotation), s = std::sin(r.rotation);
    const float ex = dx - r.offset_x, ez = dz - r.offset_z;
    x = r.cx + (ex * c - ez * s) * gx;
    y = r.cy + (ex * s + ez * c) * gz;
}

// Fills at most `capacity` radii and returns their number. There are none while the VRM is on or
// without a positive spacing.
int radar_ring_radii(const MarineRadarState& r, float* out, int capacity) {
    if (r.vrm || !(r.ring_spacing > 0)) return 0;
    float gx, gz;
    radar_scales(r, gx, gz);
    int n = 0;
    for (int k = 1; n < capacity; ++k) {
        const float d = static_cast<float>(k) * r.ring_spacing;
        // The 0.01 mile margin keeps a ring lying right on the range: spacing 2 at range 6 gives
        // 2, 4 and 6.
        if (!(d < r.range + 0.01f)) break;
        out[n++] = d * kOverlayAspect * kMetresPerMile * gx;
    }
    return n;
}

// On false the outputs are left alone or not to be used. It is false for the own vehicle, an empty
// slot, a missing frame or readout, and a target that is not closing.
bool radar_compute_cpa(const RadarSources& s, int i, float& cpa, float& tcpa) {
    if (!s.current || i < 0 || i >= s.vehicle_count || !s.vehicles[i] || s.vehicles[i] == s.current) return false;
    Vehicle* own_vehicle = const_cast<Vehicle*>(s.current);
    const SceneFrame* own_body = own_vehicle->vehicle_model_frame();
    const SceneFrame* target_body = s.vehicles[i]->vehicle_model_frame();
    const VehicleReadout* own = own_vehicle->vehicle_readout();
    const VehicleReadout* target = s.vehicles[i]->vehicle_readout();
    if (!own_body || !target_body || !own || !target) return false;
    const Matrix& mo = own_body->world;
    const Matrix& mt = target_body->world;
    const Vec3 zo{mo._31, mo._32, mo._33}, zt{mt._31, mt._32, mt._33};
    const Vec3 po{mo._41, mo._42, mo._43}, pt{mt._41, mt._42, mt._43};
    // Own velocity minus target velocity, each being speed along the frame's z axis. Head-on at 10
    // and 5 this has length 15.
    const Vec3 w = zo * own->airspeed - zt * target->airspeed;
    const Vec3 d = pt - po;
    // Neither vector can be normalised at zero length; the negated test also turns away NaN.
    if (!(vec3_length(w) > 0) || !(vec3_length(d) > 0)) return false;
    const Vec3 nw = vec3_normalize(w), nd = vec3_normalize(d);
    const Vec3 c1 = vec3_cross(zo, nd), c2 = vec3_cross(zo, nw);
    const float closing = vec3_dot(w, nd), along = vec3_dot(d, nw);
    if (!(closing > 0)) return false;
    cpa = vec3_length(d) * std::fabs(c1.y - c2.y);
    tcpa = along / closing;
    return std::isfinite(cpa) && std::isfinite(tcpa);
}

int32_t marine_radar_window_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kTable); }
