// The in-flight marks over the finished picture: the load-factor tint, the
// control-input indicator with its traffic scope, and the status line's
// editor marks, labels, tip, status flags and player list. They only read.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/scene_proxy_resources.h"
#include "cockpit/cockpit.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/overlay.h"

namespace {

// These colours are ARGB with alpha in the top byte, so kHalfGreen is the same green at 0x80 of
// 0xFF, about half opaque.
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kHalfGreen = 0x8000FF00;
// Height below which the gear and brake flags show: 1000 ft.
constexpr float kFlagHeight = 304.8f;

// NaN is held at the low end.
float clampf(float v, float lo, float hi) { return v == v ? std::fmax(lo, std::fmin(hi, v)) : lo; }

// The overlay coordinates are already window units, so a world matrix left over from scene drawing
// would displace them. Without a device nothing is set.
void identity_world(Overlay2D& o) {
    if (o.device) o.device->set_transform(transform_world, matrix_identity());
}

// A point in front of the camera, projected without the division by w; false
// for points at or behind the label plane.
bool label_point(const OverlayInput& in, const Vec3& p, float& x, float& y) {
    const Matrix m = in.view * in.projection;
    const float tx = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float ty = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float tz = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    // Written as a negated comparison so that a NaN depth is rejected too. It also keeps the
    // divisor above 1 in the two lines below.
    if (!(tz > 1)) return false;
    // Depth stands in for w: tx = 50 at tz = 100 gives half of sx. The outputs are already written
    // when the finite check fails, so callers must use them on true alone.
    x = tx * in.sx / tz;
    y = ty * in.sy / tz;
    return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

// Leaves argb untouched when it returns false. A true result can still have alpha 0, which
// hud_draw_g_effect tests separately.
bool g_effect_colour(const OverlayInput& in, uint32_t& argb) {
    const VehicleReadout* v = in.current;
    if (!in.camera_attached || !v) return false;
    // The red follows the scene light, so the tint darkens with it. Clamping comes before the cast
    // because converting a negative or oversized float to an integer is undefined.
    const uint32_t red = static_cast<uint32_t>(clampf(255 * in.light_green, 0, 255));
    // Hits take precedence over load: 1, 2 and 3 hits give alpha 50, 100 and 150, and from 4 on it
    // stays at 200.
    if (v->pilot_hits >= 1) {
        const uint32_t alpha = v->pilot_hits >= 4 ? 200u : static_cast<uint32_t>(50 * v->pilot_hits);
        argb = (alpha << 24) | (red << 16);
    } else if (v->g_effect_load > 0) {
        // Positive load darkens towards black: alpha is 0 up to 2, 100 at 4 and 200 from 6 on.
        argb = static_cast<uint32_t>(clampf((v->g_effect_load - 2) * 50, 0, 200)) << 24;
    } else {
        // Negative load reddens: alpha is 0 down to -1, 100 at -2 and 200 from -3 on. A NaN load
        // also lands here and clampf turns it into alpha 0.
        argb = (static_cast<uint32_t>(clampf(-(v->g_effect_load + 1) * 100, 0, 200)) << 24) | (red << 16);
    }
    return true;
}

void hud_draw_g_effect(Overlay2D& o, const OverlayInput& in) {
    uint32_t colour = 0;
    if (!g_effect_colour(in, colour)) return;
    // Between the tints the colour is wholly transparent: a blended rect over
    // the whole view would cost a full screen of pixels for the same picture.
    if ((colour >> 24) == 0) return;
    identity_world(o);
    o.overlay_fill_rect(-in.sx, -in.sy, in.sx, in.sy, colour);
}

// Places one vehicle on the scope that hud_draw_control_inputs draws. The centre, the 0.3 radius
// and the 0.75 width factor are repeated there and must change together.
void traffic_blip(const OverlayInput& in, const VehicleReadout& v, float& x, float& y, float& w) {
    const float cx = 0.3f - in.sx, cy = 0.4f - in.sy;
    const float heading = in.current ? in.current->heading : 0;
    const float d = in.camera_attached ? in.look_yaw - heading : -in.look_yaw - heading;
    const float dx = v.position.x - in.camera_position.x, dz = v.position.z - in.camera_position.z;
    // Logarithmic range: 148 m at the inner ring, 22 km at the outer, held beyond 3300 km.
    const float r = 0.3f * clampf(0.05f * std::log(dx * dx + dz * dz), 0, 1.5f);
    // With d zero, a vehicle straight along +z gives e = pi/2 and appears directly above the
    // centre. At zero distance the logarithm is minus infinity, which the clamp turns into radius
    // 0.
    const float e = std::atan2(dz, dx) - d;
    x = cx + 0.75f * r * std::cos(e);
    y = cy + r * std::sin(e);
    // Nearer vehicles get larger marks: the half-width is 0.02 up to 500 m and 0.005 from 2000 m.
    w = 10 / clampf(v.camera_distance, 500, 2000);
}

void hud_draw_control_inputs(Overlay2D& o, const OverlayInput& in) {
    const VehicleReadout* v = in.current;
    if (!v) return;
    identity_world(o);
    const float sx = in.sx, sy = in.sy;
    float x1 = 0.8f * sx, x2 = 0.95f * sx, y1 = -0.95f * sy, y2 = -0.75f * sy;
    o.overlay_draw_rect(x1, y1, x2, y2, kGreen);
    // Inputs of -1..1 become offsets into the box: -1 gives 0, 0 gives half the side and 1 the
    // full side.
    o.overlay_draw_cross_lines(x1, y1, x2, y2, (x2 - x1) / 2 * (v->roll_input + 1), (y2 - y1) / 2 * (v->pitch_input + 1),
                               kGreen);
    // The rudder strip keeps the stick box's x1 and x2, so it lines up beneath it. Its vertical
    // offset stays at the middle.
    y1 = -0.99f * sy, y2 = -0.96f * sy;
    o.overlay_draw_cross_lines(x1, y1, x2, y2, (x2 - x1) / 2 * (v->rudder_input + 1), (y2 - y1) / 2, kGreen);
    x1 = 0.96f * sx, x2 = 0.99f * sx, y1 = -0.95f * sy, y2 = -0.75f * sy;
    // Throttle has no negative half here: 0 gives offset 0 and 1 the full height. The second
    // throttle reuses y1 and y2 on the other side of the box.
    o.overlay_draw_cross_lines(x1, y1, x2, y2, (x2 - x1) / 2, (y2 - y1) * v->throttle1, kGreen);
    x1 = 0.76f * sx, x2 = 0.79f * sx;
    o.overlay_draw_cross_lines(x1, y1, x2, y2, (x2 - x1) / 2, (y2 - y1) * v->throttle2, kGreen);

    // The traffic scope, near the bottom-left corner.
    const float cx = 0.3f - sx, cy = 0.4f - sy;
    o.overlay_draw_ellipse(cx, cy, 0.3f, kGreen, 24, 0, 0.75f);
    o.overlay_draw_ellipse(cx, cy, 0.15f, kGreen, 24, 0, 0.75f);
    // The arms reach the outer ring: 0.225 is 0.75 x 0.3.
    o.overlay_draw_cross(cx, cy, 0.225f, 0.3f, kGreen);
    for (int i = 0; i < in.vehicle_count && i < kOverlayVehicles; ++i) {
        const VehicleReadout* other = in.vehicles[i];
        // The own vehicle is recognised by table index rather than by pointer, so a separate
        // readout of the same vehicle is skipped as well.
        if (!other || other->table_index == v->table_index || other->broken) continue;
        float x = 0, y = 0, w = 0;
        traffic_blip(in, *other, x, y, w);
        o.overlay_fill_rect(x - w, y - 1.5f * w, x + w, y + 1.5f * w, other->side == v->side ? kGreen : kRed);
    }
}

// Each of the 11 conditions adds at most one word, so the array cannot overflow; a new condition
// needs a larger array here and in hud_draw_status_line. The words are string literals and need no
// freeing.
int status_flags(const VehicleReadout& v, const char* words[11]) {
    int n = 0;
    const bool low = v.height_above_ground < kFlagHeight;
    if (low && v.has_gear && !v.gear_down) words[n++] = "Gear Up";
    if (low && v.parking_brake) words[n++] = "Brakes";
    if (v.has_engine && !v.engine_on) words[n++] = "Engine OFF";
    if (v.reverse) words[n++] = "Reverse";
    if (v.cable_attached) words[n++] = "Cable";
    if (v.hook_attached) words[n++] = "Hook";
    if (v.docked) words[n++] = "Docked";
    if (v.autopilot_on) words[n++] = "Auto Pilot";
    if (v.auto_sail && v.type == 10) words[n++] = "Auto Sail";
    if (v.broken) words[n++] = "Broken";
    if (v.stall_warning) words[n++] = "Stall";
    return n;
}

void vehicle_label(const VehicleReadout& v, int i, char* out, int size) {
    const char* name = v.player_id != 0 ? v.player_name : v.vehicle_name;
    // The precision bounds how much of the name is read, even if it has no terminator. Index 0
    // prints as 1, and 3704 m as 2.00 nm.
    std::snprintf(out, size_t(size), "%.*s - %d\n%4.2f nm", kReadoutNameSize - 1, name, i + 1,
                  static_cast<double>(v.camera_distance / kMetresPerNauticalMile));
}

void overlay_player_picture_rect(int k, int n, float sx, float sy, float& x1, float& y1, float& x2, float& y2) {
    // The column starts under the main menu bar's toolbar and, at 16 players
    // or more, shares what is left of the height down to the bottom edge.
    constexpr float kGap = 0.03f;
    const float top = sy - kMenuToolbarBottom - kGap;
    // Row pitch: the space from top down to kGap above the bottom edge, split into at least 16
    // rows. Fewer players therefore keep the same picture size, and n = 0 does not divide by zero.
    const float h = (top + sy - kGap) / static_cast<float>(n > 16 ? n : 16);
    x2 = sx - 0.03f, x1 = x2 - 0.6f * h;
    // Row 0 is the highest. A picture fills 0.8 of its row, leaving 0.2 as the gap to the next.
    y2 = top - h * static_cast<float>(k), y1 = y2 - 0.8f * h;
}

void hud_draw_status_line(Overlay2D& o, const OverlayInput& in) {
    const float sx = in.sx, sy = in.sy;
    if (in.design_mode) {
        o.overlay_draw_cross(-0.25f, -0.25f, 0.25f, 0.25f, kYellow);
        if (in.window_selection_pending) {
            // The band corners are fractions of the half-view, so they are scaled to window units
            // here.
            o.overlay_draw_rect(in.band_x1 * sx, in.band_y1 * sy, in.band_x2 * sx, in.band_y2 * sy, kYellow);
        }
    }
    if (in.ground_grid_on && o.device) scene_proxy_draw_ground_grid(o.device, in.ground_grid_height);
    if (in.see_labels) {
        o.overlay_begin_font(0);
        char text[96];
        for (int i = 0; i < in.vehicle_count && i < kOverlayVehicles; ++i) {
            const VehicleReadout* v = in.vehicles[i];
            float x = 0, y = 0;
            // The labels name the other vehicles: from a cockpit whose eye sits
            // behind the vehicle's centre, its own label would stand over the panel.
            if (in.camera_attached && v == in.current) continue;
            if (!v || !label_point(in, v->position, x, y)) continue;
            vehicle_label(*v, i, text, sizeof text);
            o.overlay_draw_text_at(x - 0.1f, y - 0.1f, text, kYellow, 1, 1, 0);
        }
        // Waypoints sit inside the label branch: they need see_labels as well, and share its font
        // bracket and text buffer.
        if (in.see_waypoints) {
            for (int j = 0; j < in.waypoint_count && j < kOverlayWaypoints; ++j) {
                const Vec3& p = in.waypoints[j];
                float x = 0, y = 0;
                if (!label_point(in, p, x, y)) continue;
                const float dx = p.x - in.camera_position.x, dz = p.z - in.camera_position.z;
                // Letters wrap after Z, so the 27th waypoint is A again. The distance is
                // horizontal and ignores height.
                std::snprintf(text, sizeof text, "%c\n%4.2f nm", 'A' + j % 26,
                              static_cast<double>(std::sqrt(dx * dx + dz * dz) / kMetresPerNauticalMile));
                o.overlay_draw_text_at(x - 0.015f, y - 0.03f, text, kYellow, 1, 1, 0);
                o.overlay_fill_ellipse(x, y, 0.05f, kHalfGreen, 18, 0, 0.75f);
            }
        }
        o.overlay_end_font(0);
    }
    if (in.see_tips) {
        const char* tip = nullptr;
        const VehicleReadout* v = in.current;
        // A picked default panel wins over the cockpit, and in both cases a control being dragged
        // replaces the panel's own tip with its name.
        if (in.default_panel_picked) {
            tip = v && v->drag_control ? v->drag_name : in.default_panel_tip;
        } else if (in.cockpit_picked && v) {
            tip = v->drag_control ? v->drag_name : in.has_vehicle_panel ? in.vehicle_panel_tip : nullptr;
        }
        if (tip && tip[0]) {
            char text[kReadoutNameSize];
            std::snprintf(text, sizeof text, "%s", tip);
            o.overlay_draw_tooltip(in.mouse_x + 0.04f, in.mouse_y + 0.04f, in.mouse_x + 0.3f, in.mouse_y + 0.12f, text);
        }
        if (v) {
            const char* words[11];
            const int n = status_flags(*v, words);
            // Flags run leftwards from the top-right corner in status_flags order; boxes 0.25 wide
            // at steps of 0.26 leave a gap of 0.01.
            float x2 = 0.99f * sx, x1 = x2 - 0.25f;
            const float y2 = 0.99f * sy, y1 = y2 - 0.07f;
            for (int k = 0; k < n; ++k) {
                o.overlay_draw_tooltip(x1, y1, x2, y2, words[k]);
                x1 -= 0.26f;
                x2 -= 0.26f;
            }
        }
    }
    if (in.players_shown) {
        o.overlay_begin_font(1);
        // The clamped count bounds the array reads and also sets the row size, so the layout
        // matches the players actually drawn.
        const int n = in.player_count < 0 ? 0 : in.player_count > kOverlayPlayers ? kOverlayPlayers : in.player_count;
        for (int k = 0; k < n; ++k) {
            char name[kPlayerNameSize];
            std::snprintf(name, sizeof name, "%.*s", kPlayerNameSize - 1, in.player_names[k]);
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            overlay_player_picture_rect(k, n, sx, sy, x1, y1, x2, y2);
            o.overlay_draw_picture(x1, y1, x2, y2, 0xFFFFFFFF, in.player_pictures[k]);
            // The start moves left with the name's length to finish near the picture: 5 characters
            // start 6 x 0.021 = 0.126 left of it.
            o.overlay_draw_text_at(x1 - static_cast<float>(std::strlen(name) + 1) * 0.021f, y1, name, kYellow, 1, 1, 1);
        }
        o.overlay_end_font(1);
    }
}
