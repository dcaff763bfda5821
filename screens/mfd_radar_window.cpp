// "MFD RADAR": a combat cockpit's two-page display. RADAR is a heading-up plan
// of the other vehicles about the camera with five range rings, a target
// picked in table order and its data; WEAPN shows the current vehicle's
// stations on its plan view with their loads and the selected one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/scene_frame.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/faces/weapon.h"
#include "platform/render_device.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/autopilot_local.h"
#include "screens/display_window_local.h"
#include "screens/mfd_radar_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Draws the two pages of the display and turns its key presses into changes of a small state of
// page, zoom, range and target. That state lives in the run's window choices, apart from the
// window's own controls, so build, draw and command each fetch it anew. Every draw also takes a
// new snapshot of the scene through mfd_sources and hands both to mfd_radar_draw, which picks the
// page. On the radar page mfd_contact does the projection for each vehicle, and the drawing and
// the target's texts work from its result. Station numbers need care throughout: the loops and
// texts count from 0, the selected station from 1.
constexpr float kMetresPerMile = 1852.0f;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kDimGreen = 0x8000FF00;
constexpr uint32_t kFaintGreen = 0x4000FF00;
constexpr int32_t kSilhouette = 232;
constexpr int kRings = 5;
constexpr float kDistanceWidth = 0.42f;  // the target's distance and bearing field, window units
constexpr int kRingSegments = 36;
constexpr float kAspect = 0.75f;  // x units per y unit of a round shape

struct Key {
    const char* caption;
    float y1, y2;
};
constexpr Key kKeys[] = {{"RADAR", 0.52f, 0.65f},  {"WEAPN", 0.36f, 0.49f},  {"Z OUT", 0.17f, 0.3f},
                         {"Z IN", 0.01f, 0.14f},   {"PREV", -0.18f, -0.05f}, {"NEXT", -0.34f, -0.21f},
                         {"SHOOT", -0.53f, -0.4f}, {"CLEAR", -0.69f, -0.56f}};

// The window's controls: the screen panel and the hidden silhouette picture.
struct MfdWindowState {
    GuiControl* screen = nullptr;
    GuiControl* silhouette = nullptr;
};

// Exact, case-sensitive match; a null caption equals no name.
bool is(const char* caption, const char* name) { return caption && std::strcmp(caption, name) == 0; }

// The root frame's world position; false without a frame or at a point that is not a number.
bool position_of(Vehicle* v, Vec3& at) {
    SceneFrame* root = v ? v->vehicle_position_frame() : nullptr;
    if (!root) return false;
    at = root->scene_frame_pos();
    // Height is not tested, since the plan uses x and z alone.
    return std::isfinite(at.x) && std::isfinite(at.z);
}

// The current vehicle's selected station's weapon, null without one.
const Weapon* selected_weapon(const Vehicle* v) {
    // The selected station counts from 1, so station 1 is index 0; the 0 that CLEAR sets becomes
    // index -1.
    return v ? v->vehicle_controls().vehicle_station_weapon(v->vehicle_controls().vehicle_selected_station() - 1)
             : nullptr;
}

void text(float x1, float y1, float x2, float y2, const char* t, uint32_t colour, int font, uint32_t flags = 0) {
    overlay().overlay_draw_text_font(x1, y1, x2, y2, t, colour, 1, 1, font, flags);
}

void draw_radar(const MfdRadarState& m, const MfdSources& s, float x1, float y1, float x2, float y2) {
    Overlay2D& o = overlay();
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, hh = (y2 - y1) / 2;
    // Window units per mile along y, chosen so that the outer ring stops 0.05 short of the
    // screen's edge. With hh 0.675 and a range of 10 miles k is 0.0625. The range is a divisor and
    // must not be 0.
    const float k = (hh - 0.05f) / m.range;
    char t[96];
    for (int i = 1; i <= kRings; ++i) {
        // The rings are fifths of the range: at 10 miles they stand at 2, 4, 6, 8 and 10, the last
        // being the limit of in_range.
        const float r = float(i) * 0.2f * m.range;
        o.overlay_draw_ellipse(cx, cy, r * k, i == kRings ? kDimGreen : kFaintGreen, kRingSegments, 0, kAspect);
        std::snprintf(t, sizeof t, "%4.2f", double(r));
        text(cx, cy + r * k - 0.1f, cx + 0.1f, cy + r * k, t, kDimGreen, 1, kFontCentred);
    }
    o.overlay_draw_cross(cx, cy, (hh - 0.05f) * kAspect, hh - 0.05f, kDimGreen);
    // The heading lines gather here during the loop and are finished by the flush after it.
    DisplayLineBatch<kMfdLineBatch> lines;
    for (int32_t i = 0; i < s.vehicle_count; ++i) {
        MfdContact c;
        // False for the player's own entry and for vehicles without a usable position, so a target
        // number resting on one of them shows neither texts nor symbol.
        if (!mfd_contact(m, s, i, cx, cy, k, c)) continue;
        // The texts come before the range test, so a target beyond the outer ring keeps its data
        // on the screen while its symbol is left out.
        if (i == m.target) {
            MfdTargetTexts tt;
            mfd_target_texts(s, i, c, tt);
            text(x1 + 0.05f, y1 + 0.05f, x1 + 0.5f, y1 + 0.15f, tt.name, kGreen, 1);
            text(x2 - 0.2f, y1 + 0.05f, x2, y1 + 0.15f, tt.speed, kGreen, 1);
            text(x1 + 0.05f, y2 - 0.1f, x1 + 0.35f, y2, tt.altitude, kGreen, 1);
            // Wide enough that "99.9 nm 359 ~" ends inside the screen.
            text(x2 - kDistanceWidth, y2 - 0.1f, x2, y2, tt.distance, kGreen, 1);
            if (tt.lock[0]) text(x1 + 0.05f, y1 + 0.15f, x1 + 0.5f, y1 + 0.25f, tt.lock, kGreen, 1);
        }
        if (!c.in_range) continue;
        if (i == m.target) o.overlay_draw_rect(c.x - 0.02f, c.y - 0.025f, c.x + 0.02f, c.y + 0.025f, kGreen);
        else o.overlay_draw_cross(c.x, c.y, 0.02f, 0.025f, kGreen);
        // 0.06 to 0.08 is the same ratio as kAspect, which keeps the line equally long to the eye
        // at every angle.
        lines.line(c.x, c.y, kGreen, c.x + std::cos(c.line_angle) * 0.06f, c.y + std::sin(c.line_angle) * 0.08f, kGreen);
    }
    lines.flush();
}

void draw_weapons(const MfdSources& s, TextureHandle silhouette, float x1, float y1, float x2, float y2) {
    Overlay2D& o = overlay();
    if (silhouette) o.overlay_draw_picture(x1 + 0.1f, y1, x2 - 0.1f, y2 - 0.15f, kGreen, silhouette);
    const Vehicle* v = s.player;
    if (!v) return;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
    // A vehicle without a span puts its stations on the centre line.
    const float span = v->vehicle_controls().vehicle_wing_span();
    // Both axes are scaled by the span: a station half a span out to the side lands halfway
    // between the centre and the screen's edge. A factor of 0 puts all stations at one point, 0.25
    // below the centre.
    const float per_span = span > 0 && std::isfinite(span) ? 1.0f / span : 0;
    char t[96];
    for (int32_t st = 0; st < v->vehicle_controls().vehicle_station_count(); ++st) {
        const Weapon* w = v->vehicle_controls().vehicle_station_weapon(st);
        if (!w) continue;
        // An offset that is not a number counts as 0, so it cannot spoil the coordinates.
        const float bx = std::isfinite(w->base_offset.x) ? w->base_offset.x : 0;
        const float bz = std::isfinite(w->base_offset.z) ? w->base_offset.z : 0;
        const float x = cx + hw * bx * per_span, y = cy + hh * bz * per_span - 0.25f;
        // The row follows the station's index, so a station without a weapon leaves its row blank
        // and the others keep their places.
        const float lx = x1 + 0.05f, ly = y2 - float(st) * 0.1f;
        o.overlay_draw_rect(x - 0.02f, y - 0.03f, x + 0.02f, y + 0.03f, kGreen);
        // A station out of rounds keeps its box on the plan but loses its number.
        if (!w->out_of_rounds) {
            std::snprintf(t, sizeof t, "%d", st);
            text(x - 0.01f, y - 0.03f, x + 0.09f, y + 0.07f, t, kGreen, 5);
        }
        // st counts from 0 and the selected station from 1, hence the added 1; a selection of 0
        // frames no row.
        if (st + 1 == v->vehicle_controls().vehicle_selected_station())
            o.overlay_draw_rect(lx - 0.02f, ly - 0.11f, lx + (w->out_of_rounds ? 0.25f : 0.35f), ly - 0.03f, kGreen);
        mfd_station_text(*v, st, t, sizeof t);
        text(lx, ly - 0.1f, lx + 0.5f, ly, t, kGreen, 5);
    }
}

void build(GuiWindow& w, MfdWindowState& ui) {
    display_build_frame(w, -0.7f, -0.75f, 0.55f, 0.77f, "MFD RADAR");
    GuiControl* screen = gui_add_control_at(w, -0.65f, -0.7f, 0.32f, 0.65f, kGuiPanel);
    screen->gui_control_set_colour(0, 80, 0, 255);
    ui.screen = screen;
    // The silhouette stays off the window; the WEAPN page draws its picture.
    GuiControl* picture = gui_add_control_at(w, 1000000, 1000000, 1000001, 1000001, kGuiPicture);
    picture->visible = 0;
    (void)screens_load_picture(kSilhouette, picture->picture);
    ui.silhouette = picture;
    for (const Key& k : kKeys) display_add_key(w, 0.35f, k.y1, 0.52f, k.y2, k.caption);
    // A build picks the target afresh, while page, zoom and range stay as the run last left them.
    mfd_radar_state().target = mfd_first_target(mfd_sources());
    w.draw_hook = 1;
}

void draw(GuiWindow&, MfdWindowState& ui) {
    const GuiControl* screen = ui.screen;
    if (!screen) return;
    const GuiControl* picture = ui.silhouette;
    const MfdRadarState& m = mfd_radar_state();
    const MfdSources s = mfd_sources();
    mfd_radar_draw(m, s, screen->x1, screen->y1, screen->x2, screen->y2, picture ? picture->picture : TextureHandle{});
}

void command(GuiWindow& w, MfdWindowState&, int32_t message) {
    if (message == kGuiActivate) {
        // The button's caption is the command, so the captions in kKeys must match the names
        // mfd_radar_button compares.
        const GuiControl* c = w.gui_active_control();
        if (c && c->kind == kGuiPushButton) mfd_radar_button(mfd_radar_state(), mfd_sources(), c->text);
    } else if (message == kGuiReactivated) {
        // The table may have changed while the window was inactive, and the target is only an
        // index into it, so it is picked again.
        mfd_radar_state().target = mfd_first_target(mfd_sources());
    }
}

constexpr GuiWindowTable<MfdWindowState> kTable{.build = build, .draw = draw, .command = command};

}  // namespace

MfdRadarState& mfd_radar_state() { return window_choices().mfd_radar; }

// The vehicle table is held by pointer and count as the scene gives them at this moment, so
// callers take a new snapshot for each draw or press rather than keep one.
MfdSources mfd_sources() {
    const SceneView v = scene_view();
    MfdSources s;
    s.vehicle_count = v.vehicle_count;
    s.vehicles = v.vehicles;
    s.player = v.current_vehicle;
    s.camera = v.camera_position;
    s.camera_yaw = v.heading;
    return s;
}

// Projects vehicle i onto the plan about (cx, cy), with k window units to the mile. A return of
// false means there is nothing to show, and out may then be untouched or partly unusable. The
// closing finite test also catches a bad camera position or scale.
bool mfd_contact(const MfdRadarState& m, const MfdSources& s, int32_t i, float cx, float cy, float k, MfdContact& out) {
    if (i < 0 || i >= s.vehicle_count) return false;
    Vehicle* v = s.vehicles[i];
    Vec3 at;
    if (!v || v == s.player || !position_of(v, at)) return false;
    const VehicleReadout* own = s.player ? s.player->vehicle_readout() : nullptr;
    const float own_heading = own && std::isfinite(own->heading) ? own->heading : 0;
    // The rotation that puts the own heading at the top. Headings turn clockwise from +z and
    // bearings anticlockwise from +x, hence the minus. With the own heading at 90 degrees, a
    // contact due +x has bearing 0 and angle 90, straight up. Without a player the camera's yaw is
    // used with its own sign.
    const float c = s.player ? -own_heading : (std::isfinite(s.camera_yaw) ? s.camera_yaw : 0);
    // Ground distance only; a difference in height does not enter.
    const float dx = (at.x - s.camera.x) / kMetresPerMile, dz = (at.z - s.camera.z) / kMetresPerMile;
    out.distance = std::sqrt(dx * dx + dz * dz);
    out.bearing = std::atan2(dz, dx);
    const float a = out.bearing - c;
    out.x = cx + std::cos(a) * kAspect * out.distance * k;
    out.y = cy + std::sin(a) * out.distance * k;
    // A contact exactly at the range is already out.
    out.in_range = out.distance < m.range;
    const VehicleReadout* r = v->vehicle_readout();
    // A vehicle on the player's heading gives 90 degrees, a line straight up. With the player at
    // 90 and the other at 0 it gives 180, a line to the left.
    out.line_angle = kPi / 2 - (r && std::isfinite(r->heading) ? r->heading : 0) - c;
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Needs an index that mfd_contact has accepted, since the vehicle is used here without a null
// test. A missing readout shows speed and altitude as 0.
void mfd_target_texts(const MfdSources& s, int32_t i, const MfdContact& c, MfdTargetTexts& out) {
    Vehicle* v = s.vehicles[i];
    const VehicleReadout* r = v->vehicle_readout();
    std::snprintf(out.name, sizeof out.name, "%s", v->vehicle_name());
    // Metres per second to knots: 100 becomes 194.5 before truncation.
    std::snprintf(out.speed, sizeof out.speed, "%d kts", screens_trunc(r ? r->airspeed * 1.945f : 0));
    std::snprintf(out.altitude, sizeof out.altitude, "%3.1f kft",
                  double(screens_shown(r ? r->altitude * 0.001f * 3.28084f : 0)));
    // Turns the plane angle into a compass one: a contact due +x has bearing 0 and is passed on as
    // a quarter turn. It is not relative to the player's heading.
    std::snprintf(out.distance, sizeof out.distance, "%3.1f nm %d ~", double(c.distance),
                  screens_trunc(autopilot_heading_degrees(kPi / 2 - c.bearing)));
    const Weapon* w = selected_weapon(s.player);
    out.lock[0] = 0;
    // The weapon's target is a frame, so it is compared with the vehicle's root frame. The null
    // test keeps a weapon without a target from matching a vehicle without a frame.
    if (w && w->weapon_guided && w->target && w->target == v->vehicle_position_frame())
        std::snprintf(out.lock, sizeof out.lock, "%.63s - LOCK ON", w->name);
}

// The order of the cases matters: an empty station reads as empty even while its weapon holds a
// target, and only the selected station can read as locked. Station 2 with 4 rounds and 1 fired
// ends in "(3)".
void mfd_station_text(const Vehicle& v, int32_t station, char* out, size_t size) {
    const Weapon* w = v.vehicle_controls().vehicle_station_weapon(station);
    if (!w) {
        // The caller draws the buffer in any case, so it must at least hold an empty string.
        std::snprintf(out, size, "%s", "");
    } else if (w->out_of_rounds) {
        std::snprintf(out, size, "%d - [Empty]", station);
    } else if (station + 1 == v.vehicle_controls().vehicle_selected_station() && w->weapon_guided && w->target) {
        std::snprintf(out, size, "%d. %.63s - Locked", station, w->name);
    } else {
        std::snprintf(out, size, "%d. %.63s (%d)", station, w->name, w->max_rounds - w->rounds_fired);
    }
}

// With no other vehicle it returns the count, an index that no pass of the drawing loop reaches,
// so no target is shown.
int32_t mfd_first_target(const MfdSources& s) {
    for (int32_t i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] != s.player) return i;
    return s.vehicle_count;
}

// The page keys and SHOOT come first and work on both pages. The weapon page then takes every
// other caption, so the zoom keys do nothing there and PREV, NEXT and CLEAR move the station
// instead of the target.
void mfd_radar_button(MfdRadarState& m, const MfdSources& s, const char* caption) {
    if (is(caption, "RADAR")) {
        m.page = 0;
    } else if (is(caption, "WEAPN")) {
        m.page = 1;
    } else if (is(caption, "SHOOT")) {
        if (s.player) s.player->vehicle_controls().vehicle_fire_selected_station();
    } else if (m.page == 1) {
        Vehicle* v = s.player;
        if (!v) return;
        // Runs from 0, none selected, to the station count, which is the last station. PREV and
        // NEXT stop at these ends and do not wrap.
        const int32_t station = v->vehicle_controls().vehicle_selected_station();
        if (is(caption, "PREV")) v->vehicle_controls().vehicle_set_selected_station(station > 0 ? station - 1 : 0);
        else if (is(caption, "NEXT"))
            v->vehicle_controls().vehicle_set_selected_station(
                std::min(station + 1, v->vehicle_controls().vehicle_station_count()));
        else if (is(caption, "CLEAR")) v->vehicle_controls().vehicle_set_selected_station(0);
    } else if (is(caption, "Z OUT")) {
        // zoom indexes kMfdRanges and must stay within 0 to 8; range is a copy of that entry, so
        // the two change together.
        m.zoom = std::min(m.zoom + 1, 8);
        m.range = kMfdRanges[m.zoom];
    } else if (is(caption, "Z IN")) {
        m.zoom = std::max(m.zoom - 1, 0);
        m.range = kMfdRanges[m.zoom];
    } else if (is(caption, "PREV")) {
        // Wraps at both ends; from -1, after CLEAR, it goes to the last vehicle, and NEXT to the
        // first. The player's own entry is not skipped.
        m.target = m.target - 1 < 0 ? s.vehicle_count - 1 : m.target - 1;
    } else if (is(caption, "NEXT")) {
        m.target = m.target + 1 > s.vehicle_count - 1 ? 0 : m.target + 1;
    } else if (is(caption, "CLEAR")) {
        // Matches no table index, so the radar draws every contact as a cross and no texts.
        m.target = -1;
    }
}

void mfd_radar_draw(const MfdRadarState& m, const MfdSources& s, float x1, float y1, float x2, float y2,
                    TextureHandle silhouette) {
    if (m.page == 1) draw_weapons(s, silhouette, x1, y1, x2, y2);
    else draw_radar(m, s, x1, y1, x2, y2);
}

int32_t mfd_radar_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
