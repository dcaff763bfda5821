// The marine radar's screen: the chart turned to the display mode, range
// rings, heading line, EBL and VRM, the man-overboard mark, past tracks,
// every vehicle with its course vector and the acquired target's data panel.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_local.h"
#include "cockpit/marine_radar_local.h"
#include "scene/gui/overlay.h"

namespace {

// Paints the radar picture from the state and the scene snapshot, in back-to-front order: chart,
// rings and lines, past tracks, man-overboard mark, then vehicles with the target panel. Most
// marks pass through radar_scales or radar_screen_point; past tracks instead go straight to the
// device under a world matrix that repeats the same view for points in degrees. Straight lines are
// gathered in a Lines buffer and sent as one batch. Apart from chart_check, which tells the next
// update that a draw has happened, the state is only read.
constexpr float kMetresPerMile = 1852.0f;
// Metres per second to knots: 10 becomes 19.45.
constexpr float kKnots = 1.945f;
constexpr uint32_t kHullColour = 0xFFE1A53F;
// Indexed by r.mode, so the order has to follow the mode values that the MODE key steps through.
constexpr const char* kModeNames[] = {"North Up", "Head Up", "Course Up", "True Motion"};

// Collects line ends in pairs for marine_draw_lines. It holds 128 lines; one that no longer fits
// is dropped whole, so a pair is never split.
struct Lines {
    int n = 0;
    OverlayVertex v[kMarineScratchVertices];
    void add(float ax, float ay, float bx, float by, uint32_t c) {
        if (n + 2 > kMarineScratchVertices) return;
        v[n++] = OverlayVertex{ax, ay, 0, c};
        v[n++] = OverlayVertex{bx, by, 0, c};
    }
};

void text(float x, float y, const char* t) { overlay().overlay_draw_text_at(x, y, t, 0xFFFFFFFF, 1, 1, 0); }

int whole_degrees(float radians) { return gps_degrees(radians); }

// The range shown is that of the selected step, not the one narrowed by the knob; the ZOOM text
// gives the ratio. Latitude and longitude belong to the picture centre, so they differ from the
// own position when the view is offset.
void status_texts(const MarineRadarState& r) {
    char t[48];
    std::snprintf(t, sizeof t, "Range %3.1f", static_cast<double>(r.ranges[r.range_index]));
    text(r.x1 + 0.05f, r.y2 - 0.1f, t);
    std::snprintf(t, sizeof t, "Ring %3.1f", static_cast<double>(r.ring_spacing));
    text(r.x1 + 0.05f, r.y2 - 0.17f, t);
    text(r.x1 + 0.05f, r.y2 - 0.24f, kModeNames[std::clamp(r.mode, 0, 3)]);
    float lon = 0, lat = 0;
    neighbours().land->scene_to_geo(lon, lat, r.own.x + r.offset_x, r.own.z + r.offset_z);
    gps_latitude_text(lat, t, sizeof t);
    text(r.x1 + 0.05f, r.y1 + 0.15f, t);
    gps_longitude_text(lon, t, sizeof t);
    text(r.x1 + 0.05f, r.y1 + 0.05f, t);
    std::snprintf(t, sizeof t, "SPD %3.1f kt", static_cast<double>(std::clamp(r.own_speed * kKnots, -1e6f, 1e6f)));
    text(r.x1 + 0.3f, r.y1 + 0.05f, t);
    std::snprintf(t, sizeof t, "HDG %03d~", whole_degrees(r.own_heading));
    text(r.x1 + 0.3f, r.y1 + 0.15f, t);
}

// Draws the tracks of all vehicles, not just the target's, but nothing when no target is chosen
// and no man-overboard mark is set.
void past_tracks(const MarineRadarState& r, const RadarSources& s) {
    Overlay2D& o = overlay();
    RenderDevice* d = o.device;
    if (!d || (r.target == 0 && !r.mob)) return;
    float lon = 0, lat = 0;
    neighbours().land->scene_to_geo(lon, lat, r.own.x + r.offset_x, r.own.z + r.offset_z);
    const float hx = (r.x2 - r.x1) / 2, hy = (r.y2 - r.y1) / 2, range = std::max(r.range, 0.001f);
    // The overlay's world matrix is put back after the loop, since later drawing depends on it.
    const Matrix saved = d->transform(transform_world);
    // Applied from left to right: centre on the view, shrink longitude by the cosine of the
    // latitude, turn, scale, move to the picture centre. A degree of latitude is 60 nautical
    // miles, so at range 6 a point 0.05 degrees north is 3 miles off and lands halfway to the
    // edge.
    const Matrix m = matrix_translation(-lon, -lat, 0) * matrix_scaling(std::cos(lat / kDegreesPerRadian), 1, 1) *
                     matrix_rotation_z(r.rotation) * matrix_scaling(hx / range * 60, hy / range * 60, 1) *
                     matrix_translation(r.cx, r.cy, 0) * saved;
    d->set_transform(transform_world, m);
    d->set_fvf(fvf_xyz);
    (void)d->set_texture(0, shared_resources().yellow_texture);
    for (int i = 0; i < s.vehicle_count; ++i) {
        const Vec3* points = nullptr;
        const int count = s.vehicles[i] ? s.vehicles[i]->vehicle_past_track(points) : 0;
        // n is the number of segments, which needs n + 1 points, and the strip ends at the newest
        // one. With 100 points and 30 wanted, first is 69 and points 69 to 99 are used. With 300
        // wanted, n is 98 and the strip starts at point 1. Fewer than three points draw nothing.
        const int n = std::max(std::min(count - 2, r.track_seconds), 0);
        if (!points || n <= 0) continue;
        const int first = std::max(count - 1 - n, 0);
        (void)d->draw_primitive_up(prim_line_strip, static_cast<uint32_t>(n), points + first, sizeof(Vec3));
    }
    d->set_transform(transform_world, saved);
    (void)d->set_texture(0, TextureHandle{});
}

// Goes through all listed vehicles, the own one included if it is there. Course vectors are
// collected and sent after the loop, so they lie over the hulls and symbols.
void vehicles(const MarineRadarState& r, const RadarSources& s) {
    Overlay2D& o = overlay();
    float gx, gz;
    radar_scales(r, gx, gz);
    Lines lines;
    for (int i = 0; i < s.vehicle_count; ++i) {
        const Vehicle* v = s.vehicles[i];
        const VehicleReadout* at = v ? v->vehicle_readout() : nullptr;
        if (!at) continue;
        float x, y;
        radar_screen_point(r, at->position.x - r.own.x, at->position.z - r.own.z, x, y);
        // A position that is not finite would spoil the symbol and the vector, so the vehicle is
        // left out of this frame.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // Only vehicles on the surface get a hull, to scale from the model box; at long ranges it
        // shrinks to almost nothing, while the symbol keeps its size.
        if (v->vehicle_on_surface())
            if (const SceneFrame* body = const_cast<Vehicle*>(v)->vehicle_model_frame()) {
                const float width = body->model_box_max.x - body->model_box_min.x;
                const float length = body->model_box_max.z - body->model_box_min.z;
                o.overlay_fill_rotated_rect(x, y, 0.5f * width * gx, 0.5f * length * gx, r.rotation - at->heading, kHullColour);
            }
        // r.target counts from 1. The target gets a numbered box and the data panel, the others a
        // small ring.
        if (i + 1 == r.target) {
            o.overlay_draw_rect(x - 0.015f, y - 0.02f, x + 0.015f, y + 0.02f, r.symbol_colour);
            char label[16];
            std::snprintf(label, sizeof label, "%d", i + 1);
            text(x + 0.015f, y + 0.02f, label);
            char panel[8][32];
            radar_target_texts(r, s, i, panel);
            o.overlay_fill_rect(r.x2 - 0.28f, r.y2 - 0.62f, r.x2 - 0.02f, r.y2 - 0.02f, r.panel_colour);
            o.overlay_draw_rect(r.x2 - 0.28f, r.y2 - 0.62f, r.x2 - 0.02f, r.y2 - 0.02f, 0xFFFFFFFF);
            const float rows[8] = {0.1f, 0.18f, 0.25f, 0.32f, 0.39f, 0.46f, 0.53f, 0.6f};
            for (int k = 0; k < 8; ++k) text(r.x2 - 0.25f, r.y2 - rows[k], panel[k]);
        } else {
            o.overlay_draw_ellipse(x, y, 0.02f, r.symbol_colour, 8, 0, 1);
        }
        // The vector has a fixed size and shows heading alone, not speed. Subtracting the rotation
        // makes a vehicle on the own heading point straight up in Head Up.
        lines.add(x, y, x + 0.075f * std::sin(at->heading - r.rotation), y + 0.1f * std::cos(at->heading - r.rotation),
                  r.symbol_colour);
    }
    marine_draw_lines(o, lines.v, lines.n);
}

}  // namespace

// Fills the eight panel rows. All are emptied first, so the caller can draw them even when there
// is no such vehicle or readout. Longer text, such as a long name, is cut at 31 characters.
void radar_target_texts(const MarineRadarState& r, const RadarSources& s, int i, char lines[8][32]) {
    const Vehicle* v = i >= 0 && i < s.vehicle_count ? s.vehicles[i] : nullptr;
    const VehicleReadout* at = v ? v->vehicle_readout() : nullptr;
    for (int k = 0; k < 8; ++k) lines[k][0] = '\0';
    if (!at) return;
    const float dx = at->position.x - r.own.x, dz = at->position.z - r.own.z;
    std::snprintf(lines[0], 32, "%d. %s", i + 1, v->vehicle_name());
    // Horizontal distance, height ignored: 3704 m reads 2.0.
    std::snprintf(lines[1], 32, "RNG %3.1f nm", static_cast<double>(std::min(std::sqrt(dx * dx + dz * dz) / kMetresPerMile, 1e6f)));
    // Measured from +z towards +x and not relative to the own heading, so it does not change with
    // the display mode.
    std::snprintf(lines[2], 32, "BRG %03d~", whole_degrees(std::atan2(dx, dz)));
    std::snprintf(lines[3], 32, "CSE %03d~", whole_degrees(at->heading));
    std::snprintf(lines[4], 32, "SPD %3.1f kt", static_cast<double>(std::clamp(at->airspeed * kKnots, -1e6f, 1e6f)));
    std::snprintf(lines[5], 32, "TRK %d sc", r.track_seconds);
    float cpa = 0, tcpa = 0;
    if (radar_compute_cpa(s, i, cpa, tcpa)) {
        // The cap keeps the conversion to int within range, as a very slow approach can give huge
        // times.
        std::snprintf(lines[6], 32, "CPA %d m", static_cast<int>(std::min(cpa, 1e9f)));
        std::snprintf(lines[7], 32, "TCPA %d sc", static_cast<int>(std::min(tcpa, 1e9f)));
    } else {
        std::snprintf(lines[6], 32, "CPA --- m");
        std::snprintf(lines[7], 32, "TCPA --- sc");
    }
}

void marine_radar_draw(MarineRadarState& r, const RadarSources& s) {
    Overlay2D& o = overlay();
    const float hx = (r.x2 - r.x1) / 2, hy = (r.y2 - r.y1) / 2;
    float gx, gz;
    radar_scales(r, gx, gz);
    // Keeps chart, rings and lines inside the picture; it has to be cleared at the end or later
    // overlay drawing would be cut off too.
    o.overlay_set_clip_rect(r.x1, r.y1, r.x2, r.y2);
    o.overlay_begin_font(0);
    if (const TextureHandle chart = shared_resources().targets.chart_texture) {
        float x, y;
        // Turns the stored chart centre back into metres from the own position. A chart that lags
        // behind the view is thus drawn shifted and still lies under the vehicles correctly.
        radar_screen_point(r, r.chart_x - s.origin.x - r.own.x, r.chart_z - s.origin.z - r.own.z, x, y);
        o.overlay_draw_rotated_textured_quad(x, y, ((r.x2 - r.x1) + 0.5f) * 0.75f, r.rotation, o.gui_draw_color, chart);
    }
    o.overlay_draw_rect(r.x1, r.y1, r.x2, r.y2, 0xFF000000);
    // Without this the next marine_radar_update would return before settling the view, and
    // rotation and chart would freeze.
    r.chart_check = true;
    status_texts(r);
    float radii[64];
    const int rings = radar_ring_radii(r, radii, 64);
    for (int k = 0; k < rings; ++k) o.overlay_draw_ellipse(r.cx, r.cy, radii[k], r.ring_colour, 36, 0, 0.75f);
    Lines lines;
    lines.add(r.cx - 0.05f, r.cy, r.cx + 0.05f, r.cy, r.ring_colour);
    lines.add(r.cx, r.cy - 0.05f * kOverlayAspect, r.cx, r.cy + 0.05f * kOverlayAspect, r.ring_colour);
    // Direction of north on the screen: straight up at rotation 0, to the left at a quarter turn.
    // Only the outer quarter of that radius is drawn, as a north mark.
    const float nx = hx * std::cos(r.rotation + kPi / 2), ny = hy * std::sin(r.rotation + kPi / 2);
    lines.add(r.cx + 0.75f * nx, r.cy + 0.75f * ny, r.cx + nx, r.cy + ny, r.symbol_colour);
    // Heading line from the picture centre; in Head Up the angle is 0 and it points straight up.
    lines.add(r.cx, r.cy, r.cx + hx * std::sin(r.own_heading - r.rotation), r.cy + hy * std::cos(r.own_heading - r.rotation),
              r.ring_colour);
    char t[32];
    float ox, oy;
    radar_screen_point(r, 0, 0, ox, oy);
    // With no offset the own position falls on the picture centre. Beyond a rounding margin it
    // gets its own cross and the OFF-C notice.
    if (std::fabs(ox - r.cx) > 1e-6f || std::fabs(oy - r.cy) > 1e-6f) {
        lines.add(ox - 0.03f, oy, ox + 0.03f, oy, r.symbol_colour);
        lines.add(ox, oy - 0.04f, ox, oy + 0.04f, r.symbol_colour);
        text(r.x1 + 0.8f, r.y1 + 0.15f, "OFF-C");
    }
    // Step range over actual range: 1.0 with the knob at zero, 2.0 at half, 5.0 at the end.
    std::snprintf(t, sizeof t, "ZOOM %3.1f", static_cast<double>(r.ranges[r.range_index] / std::max(r.range, 0.001f)));
    text(r.x1 + 0.8f, r.y1 + 0.05f, t);
    if (r.ebl) {
        // The bearing is kept relative to north, so the line turns with the picture when the
        // rotation changes.
        lines.add(r.cx, r.cy, r.cx + hx * std::sin(r.ebl_bearing - r.rotation), r.cy + hy * std::cos(r.ebl_bearing - r.rotation),
                  r.mark_colour);
        std::snprintf(t, sizeof t, "EBL %03d~", whole_degrees(r.ebl_bearing));
        text(r.x1 + 0.55f, r.y1 + 0.15f, t);
    }
    if (r.vrm) {
        // The same conversion as in radar_ring_radii, which returns no rings while this circle is
        // shown.
        o.overlay_draw_ellipse(r.cx, r.cy, r.vrm_distance * kOverlayAspect * kMetresPerMile * gx, r.mark_colour, 36, 0, 0.75f);
        std::snprintf(t, sizeof t, "VRM %4.2f", static_cast<double>(r.vrm_distance));
        text(r.x1 + 0.55f, r.y1 + 0.05f, t);
    }
    // Sent before the tracks, the man-overboard mark and the vehicles, so those come out on top of
    // these lines.
    marine_draw_lines(o, lines.v, lines.n);
    past_tracks(r, s);
    if (r.mob) {
        float x, y;
        radar_screen_point(r, r.mob_x - s.origin.x - r.own.x, r.mob_z - s.origin.z - r.own.z, x, y);
        o.overlay_fill_ellipse(x, y, 0.02f, r.mark_colour, 4, 0, 1);
    }
    if (s.vehicle_count > 0) vehicles(r, s);
    o.overlay_fill_rect(r.x1 + 0.02f, r.y2 - 0.26f, r.x1 + 0.3f, r.y2 - 0.02f, r.panel_colour);
    o.overlay_draw_rect(r.x1 + 0.02f, r.y2 - 0.26f, r.x1 + 0.3f, r.y2 - 0.02f, 0xFFFFFFFF);
    o.overlay_fill_rect(r.x1 + 0.03f, r.y1 + 0.03f, r.x2 - 0.03f, r.y1 + 0.24f, r.panel_colour);
    o.overlay_draw_rect(r.x1 + 0.03f, r.y1 + 0.03f, r.x2 - 0.03f, r.y1 + 0.24f, 0xFFFFFFFF);
    o.overlay_end_font(0);
    o.overlay_clear_clip_rect();
}
