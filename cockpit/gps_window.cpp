// The GPS window: the grey case with its white screen and twelve keys, the
// receiver it shows (the program's one in the window tree, a private one on
// a panel) and the six text pages; the map page is gps_map.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/scene_proxy.h"
#include "cockpit/cockpit.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_local.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Builds the GPS window and draws the page its receiver has selected. gui_dispatch brings messages
// to the functions in kTable: build lays out the case and keys and attaches a receiver, update
// feeds it from the scene, a key press goes to gps_key as text, and draw hands it to draw_page.
// The pages read the receiver's values, format them with the text helpers, which the map page
// shares, and gather their rules in a GpsLines batch that is drawn at the end.
constexpr int kButtonPicture = 227;
// Height of a text row, shared by the cells, the title strip and the highlight bar.
constexpr float kCell = 0.08f;
// Turns metres per second into knots; the receiver's speed and distance are both metric.
constexpr float kKnots = 1.945f;
constexpr float kFeet = 3.28084f;
constexpr float kNauticalMile = 1852.0f;

struct Key {
    const char* text;
    float x1, y1, x2, y2;
};
// The text is the label and also the command: key_pressed passes it to gps_key, so rewording a key
// changes what the receiver is told.
constexpr Key kKeys[] = {
    {"^", 0.45f, 0.5f, 0.58f, 0.63f},     {"v", 0.45f, 0.23f, 0.58f, 0.36f},  {"<", 0.32f, 0.36f, 0.45f, 0.49f},
    {">", 0.58f, 0.36f, 0.71f, 0.49f},    {"Z OUT", 0.32f, 0.05f, 0.5f, 0.18f}, {"Z IN", 0.53f, 0.05f, 0.71f, 0.18f},
    {"NAV", 0.32f, -0.2f, 0.5f, -0.07f},  {"GOTO", 0.53f, -0.2f, 0.71f, -0.07f},
    {"MENU", 0.32f, -0.38f, 0.5f, -0.25f}, {"QUIT", 0.53f, -0.38f, 0.71f, -0.25f},
    {"ENTER", 0.32f, -0.56f, 0.5f, -0.43f}, {"MARK", 0.53f, -0.56f, 0.71f, -0.43f},
};
// The cursor's value is the index into this table, so the order of the rows is tied to the
// cursor's meaning.
constexpr const char* kMenuRows[kGpsMenuRows] = {"CLEAR GOTO",  "BACKTRACK",   "DELETE WPT", "ELAPSE RESET",
                                                  "TRIP RESET", "CLEAR TRACK", "CLEAR ALL"};

// The window's state: the receiver it shows, the run's in the window tree,
// or on a panel a private one that goes with the window.
struct GpsWindowState {
    // Points at the shared receiver or into own, and is null until attach has run.
    GpsInstrument* receiver = nullptr;
    std::unique_ptr<GpsInstrument> own;
};

// A window with a parent shows the shared receiver, so all such windows see the same page and
// goto. One without gets its own, initialised before the pointer is handed out.
void attach(GuiWindow& w, GpsWindowState& state) {
    if (w.parent) {
        state.receiver = &gps_global();
        return;
    }
    state.own = std::make_unique<GpsInstrument>();
    gps_init(*state.own);
    state.receiver = state.own.get();
}

void build(GuiWindow& w, GpsWindowState& state) {
    marine_build_case(w, "GPS MAP");
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(-0.69f, -0.65f, 0.3f, 0.57f, kGuiPanel)->gui_control_set_colour(255, 255, 255, 255);
    for (const Key& k : kKeys) {
        // gui_last_control returns the control just added, so nothing may be added between the two
        // calls.
        w.gui_add_control();
        GuiControl* c = w.gui_last_control()->gui_set_control(k.x1, k.y1, k.x2, k.y2, kGuiPushButton);
        c->gui_set_text(k.text);
        // Without a device the keys are still made, only without their picture.
        if (overlay().device) (void)overlay().overlay_load_texture_resource(kButtonPicture, c->picture, true);
    }
    w.draw_hook = 1;
    w.update = 1;
    // Must happen during build, since draw, update and key_pressed use the receiver without
    // testing it.
    attach(w, state);
}

// ---- Texts ----

void dms(float v, char hemi_pos, char hemi_neg, char* out, int size) {
    const char hemi = v >= 0 ? hemi_pos : hemi_neg;
    const float a = std::isfinite(v) ? std::fabs(v) : 0.0f;
    const int deg = static_cast<int>(std::min(a, 1000.0f));
    const float frac = a - static_cast<float>(deg);
    const int minutes = static_cast<int>(frac * 60);
    const int seconds = static_cast<int>(frac * 3600 - static_cast<float>(minutes) * 60);
    std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d%c", deg, minutes, seconds, hemi);
}

// Takes hours, not seconds: 2.25 prints as 02:15:00. Negative and non-finite values show as zero,
// and the upper limit keeps the conversion to int in range.
void hms(float hours, char* out, int size, const char* label) {
    const float h = std::isfinite(hours) ? std::clamp(hours, 0.0f, 1e7f) : 0.0f;
    const int hh = static_cast<int>(h);
    const int mm = static_cast<int>((h - static_cast<float>(hh)) * 60);
    const int ss = static_cast<int>((h - static_cast<float>(hh)) * 3600 - static_cast<float>(mm) * 60);
    std::snprintf(out, static_cast<size_t>(size), "%s   %02d:%02d:%02d", label, hh, mm, ss);
}

std::tm as_tm(const LocalTime& t) {
    std::tm m{};
    // std::tm counts years from 1900 and months from 0. The weekday and day of the year stay zero,
    // so a format that prints them would need them filled in first.
    m.tm_year = t.year - 1900, m.tm_mon = t.month - 1, m.tm_mday = t.day;
    m.tm_hour = t.hour, m.tm_min = t.minute, m.tm_sec = t.second;
    return m;
}
void clock_text(const LocalTime& t, const char* format, char* out, int size) {
    const std::tm m = as_tm(t);
    // strftime returns 0 when the text doesn't fit and leaves the buffer undefined, so it is made
    // an empty string.
    if (std::strftime(out, static_cast<size_t>(size), format, &m) == 0 && size > 0) out[0] = '\0';
}
// Uses the scene's simulated calendar and not the computer's clock. The layout of the time follows
// the C locale.
void time_of_day(char* out, int size) {
    LocalTime t;
    scene_proxy().simulated_calendar_date(t);
    clock_text(t, "%X", out, size);
}
void date_text(char* out, int size) {
    LocalTime t;
    scene_proxy().simulated_calendar_date(t);
    clock_text(t, "%x", out, size);
}


// ---- Drawing ----


void cell(const GpsInstrument& g, float x1, float x2, float y, const char* text) {
    overlay().overlay_draw_text_font_3d(x1, y, x2, y + kCell, text, g.text_colour, 1, 1, 3, kFontCentred);
}

// The strip stands on top of g.y2, so the pages can measure their rows downwards from that edge.
void title(const GpsInstrument& g, const char* text) {
    Overlay2D& o = overlay();
    o.overlay_fill_rect(g.x1, g.y2, g.x2, g.y2 + kCell, g.title_colour);
    o.overlay_draw_bevel(g.x1, g.y2, g.x2, g.y2 + kCell, false, 0xFF000000, 0xFFFFFFFF);
    o.overlay_draw_text(g.x1, g.y2, g.x2, g.y2 + kCell, text, 1, 1, 1, 1, true, kFontCentred);
}

void position_page(GpsInstrument& g) {
    title(g, "Position");
    char a[64], b[64];
    const float l = g.x1, c = g.column_x, r = g.x2, top = g.y2;
    gps_latitude_text(g.latitude, a, sizeof a);
    gps_longitude_text(g.longitude, b, sizeof b);
    cell(g, l, c, top - 0.15f, a), cell(g, c, r, top - 0.15f, b);
    // Held to a range that int can take, because converting a larger float is undefined. A speed
    // of 50 m/s gives 97.25 and shows as 97 kt.
    std::snprintf(a, sizeof a, "SPD %d kt", static_cast<int>(std::clamp(g.speed * kKnots, -1e9f, 1e9f)));
    // position.y alone leaves out the scene's origin offset, so that is added before the change to
    // feet.
    const float alt = (g.position.y + scene_proxy().origin_offset[1]) * kFeet;
    std::snprintf(b, sizeof b, "ELEV %d ft", static_cast<int>(std::clamp(alt, -1e9f, 1e9f)));
    cell(g, l, c, top - 0.35f, a), cell(g, c, r, top - 0.35f, b);
    time_of_day(a, sizeof a), date_text(b, sizeof b);
    cell(g, l, c, top - 0.55f, a), cell(g, c, r, top - 0.55f, b);
    std::snprintf(a, sizeof a, "HDG %03d~", gps_degrees(g.heading));
    gps_brg_text(g, b, sizeof b);
    cell(g, l, c, top - 0.75f, a), cell(g, c, r, top - 0.75f, b);
    gps_dst_text(g, a, sizeof a);
    cell(g, l, r, top - 0.95f, a);
    std::snprintf(a, sizeof a, "TRIP %5.2f nm", static_cast<double>(g.trip / kNauticalMile));
    cell(g, l, r, top - 1.15f, a);
    GpsLines lines{g};
    for (float y : {0.2f, 0.4f, 0.6f, 0.8f}) lines.add(l, top - y, r, top - y, g.text_colour);
    // Stops after four rows, as the distance and trip rows below use the full width.
    lines.add(c, top, c, top - 0.8f, g.text_colour);
    lines.draw();
}

// Fills the goto marker and arrow at once but only queues the ring and its ticks, so these appear
// over the filled shapes when the caller draws the batch.
void compass_rose(GpsInstrument& g, GpsLines& lines) {
    Overlay2D& o = overlay();
    const float cx = g.column_x, cy = g.y1 + 0.4f;
    // Angles run anticlockwise from the right, and the aspect factor on y keeps the ring round on
    // the screen.
    const auto at = [&](float angle, float r, float& x, float& y) {
        x = cx + r * std::cos(angle);
        y = cy + r * kOverlayAspect * std::sin(angle);
    };
    if (g.goto_index > 0) {
        float x, y;
        // A quarter turn is added so that straight ahead is up. With heading 0 and bearing 90
        // degrees the angle is 0, which puts the marker on the right.
        at(g.heading - g.bearing + kPi / 2, 0.26f, x, y);
        o.overlay_fill_rect(x - 0.025f, y - 0.03f, x + 0.025f, y + 0.03f, g.title_colour);
        const char letter[2] = {gps_waypoint_letter(g.goto_index), 0};
        o.overlay_draw_text_font_3d(x - 0.025f, y - 0.03f, x + 0.025f, y + 0.03f, letter, 0xFFFFFFFF, 1, 1, 1, kFontCentred);
        RenderDevice* d = o.device;
        if (d) {
            const Matrix saved = d->transform(transform_world);
            // The arrow is modelled pointing up, turned first and narrowed afterwards. Narrowing
            // before the turn would distort it differently at each angle.
            const Matrix m = matrix_rotation_z(g.heading - g.bearing) * matrix_scaling(0.75f, 1, 1) *
                             matrix_translation(cx, cy, 0) * saved;
            d->set_transform(transform_world, m);
            o.overlay_fill_arrow(-0.06f, 0.1f, 0.06f, 0.25f, g.goto_colour, false);
            o.overlay_fill_rect(-0.02f, -0.25f, 0.02f, 0.1f, g.goto_colour);
            d->set_transform(transform_world, saved);
        }
    } else {
        lines.add(cx - 0.075f, cy, cx + 0.075f, cy, g.text_colour);
        lines.add(cx, cy - 0.1f, cx, cy + 0.1f, g.text_colour);
    }
    // The last E repeats the first: j runs to 36 to close the ring, and 36 / 9 reads entry 4.
    static constexpr const char* kLetters[] = {"E", "N", "W", "S", "E"};
    constexpr float kTen = kPi / 18;
    float px = 0, py = 0;
    // 37 steps make 36 chords, as the first step has no earlier point to join.
    for (int j = 0; j <= 36; ++j) {
        const float t = g.heading + kTen * static_cast<float>(j);
        float ix, iy, ox, oy;
        at(t - 0.9f * kTen, 0.18f, ix, iy);
        at(t - 0.9f * kTen, 0.22f, ox, oy);
        lines.add(ix, iy, ox, oy, 0xFF000000);
        if (j > 0) lines.add(px, py, ox, oy, 0xFF000000);
        px = ox, py = oy;
        if (j % 9 == 0) {
            float lx, ly;
            at(t, 0.14f, lx, ly);
            o.overlay_draw_text_font_3d(lx - 0.05f, ly - 0.05f, lx + 0.05f, ly + 0.05f, kLetters[j / 9], g.text_colour, 1, 1, 4, kFontCentred);
        }
    }
}

void compass_page(GpsInstrument& g) {
    title(g, "Compass");
    char a[64], b[64];
    gps_brg_text(g, a, sizeof a), gps_dst_text(g, b, sizeof b);
    cell(g, g.x1, g.column_x, g.y2 - 0.2f, a), cell(g, g.column_x, g.x2, g.y2 - 0.2f, b);
    std::snprintf(a, sizeof a, "HDG %03d~", gps_degrees(g.heading));
    std::snprintf(b, sizeof b, "SPD %d kt", static_cast<int>(std::clamp(g.speed * kKnots, -1e9f, 1e9f)));
    cell(g, g.x1, g.column_x, g.y2 - 0.4f, a), cell(g, g.column_x, g.x2, g.y2 - 0.4f, b);
    GpsLines lines{g};
    lines.add(g.x1, g.y1 + 0.8f, g.x2, g.y1 + 0.8f, g.text_colour);
    lines.add(g.x1, g.y1 + 1.0f, g.x2, g.y1 + 1.0f, g.text_colour);
    lines.add(g.column_x, g.y1 + 0.8f, g.column_x, g.y2, g.text_colour);
    // The rose adds to this page's batch, so it must come before lines.draw().
    compass_rose(g, lines);
    lines.draw();
}

void time_page(GpsInstrument& g) {
    title(g, "Time");
    char a[64];
    const float l = g.x1, r = g.x2, top = g.y2;
    time_of_day(a, sizeof a);
    cell(g, l, r, top - 0.15f, a);
    const bool going = g.goto_index > 0;
    gps_ttg_text(g, a, sizeof a);
    cell(g, l, r, top - 0.35f, a);
    if (going) {
        // Hours to go, from metres and metres per hour. 36000 m at 10 m/s gives 1, and the floor
        // of 1 replaces a zero speed in the division.
        const float t = g.distance / std::max(g.speed * 3600, 1.0f);
        LocalTime now;
        scene_proxy().simulated_calendar_date(now);
        // Adds the hours to go to the simulated time and wraps at midnight: 23:30 plus 1.5 hours
        // is 25, shown as 01:00. The date isn't advanced, which doesn't matter as only the time is
        // printed.
        const float arrive = std::fmod(static_cast<float>(now.hour) + static_cast<float>(now.minute) / 60 +
                                           static_cast<float>(now.second) / 3600 + (std::isfinite(t) ? t : 0), 24.0f);
        LocalTime at = now;
        // Each part is what the larger ones leave over, so hour, minute and second must be set in
        // this order: 13.25 becomes 13, 15 and 0.
        at.hour = static_cast<uint16_t>(arrive);
        at.minute = static_cast<uint16_t>((arrive - at.hour) * 60);
        at.second = static_cast<uint16_t>((arrive - at.hour) * 3600 - at.minute * 60);
        char clock[32];
        clock_text(at, "%X", clock, sizeof clock);
        // The field carries the clock time of arrival, not a duration.
        std::snprintf(a, sizeof a, "ETE   %s", clock);
    } else {
        std::snprintf(a, sizeof a, "ETE   --:--:--");
    }
    cell(g, l, r, top - 0.55f, a);
    // leg_time is in seconds, while hms expects hours.
    if (going) hms(g.leg_time / 3600, a, sizeof a, "ELAPSE");
    else std::snprintf(a, sizeof a, "ELAPSE   --:--:--");
    cell(g, l, r, top - 0.75f, a);
    gps_dst_text(g, a, sizeof a);
    cell(g, l, r, top - 0.95f, a);
    std::snprintf(a, sizeof a, "TRIP %5.2f nm", static_cast<double>(g.trip / kNauticalMile));
    cell(g, l, r, top - 1.15f, a);
    GpsLines lines{g};
    for (float y : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) lines.add(l, top - y, r, top - y, g.text_colour);
    lines.draw();
    if (going) {
        Overlay2D& o = overlay();
        o.overlay_draw_ellipse(r - 0.15f, top - 0.9f, 0.07f, g.text_colour, 18, 0, 0.75f);
        // The angle is relative to the heading, so the needle points up when the goto lies
        // straight ahead.
        o.overlay_fill_needle(r - 0.15f, top - 0.9f, 0.05f, 1, g.heading - g.bearing, g.goto_colour);
    }
}

// edge is the row's lower edge. The bar is filled before the text, and the caller must have opened
// font 1.
void list_row(GpsInstrument& g, float edge, const char* text, bool selected) {
    Overlay2D& o = overlay();
    if (selected) o.overlay_fill_rect(g.x1, edge, g.x2, edge + kCell, g.highlight_colour);
    o.overlay_draw_text_at(g.x1 + 0.35f, edge + 0.01f, text, selected ? 0xFFFFFFFF : 0xFF000000, 1, 1, 1);
}

void goto_page(GpsInstrument& g) {
    title(g, "Goto");
    const int count = scene_proxy().waypoint_count;
    const float offset = std::max(0.0f, 0.1f * static_cast<float>(g.cursor) - (g.y2 - g.y1) + 0.01f);
    overlay().overlay_begin_font(1);
    // Row 0 is MOB and waypoints start at row 1, in line with the one-based numbers
    // gps_waypoint_letter takes.
    for (int k = 0; k <= count; ++k) {
        const float edge = offset + g.y2 - 0.15f - 0.1f * static_cast<float>(k);
        if (edge < g.y1 || edge > g.y2) continue;
        char text[16];
        if (k == 0) std::snprintf(text, sizeof text, "MOB");
        else std::snprintf(text, sizeof text, "WPT %c", gps_waypoint_letter(k));
        list_row(g, edge, text, k == g.cursor);
    }
    overlay().overlay_end_font(1);
}

// Only shows values and stores no waypoint.
void mark_page(GpsInstrument& g) {
    title(g, "Mark");
    char lines[6][64];
    // The letter after the last waypoint's: two waypoints give C, and after 26 the letters start
    // again at A.
    std::snprintf(lines[0], sizeof lines[0], "WPT %c", static_cast<char>('A' + scene_proxy().waypoint_count % 26));
    gps_latitude_text(g.latitude, lines[1], sizeof lines[1]);
    gps_longitude_text(g.longitude, lines[2], sizeof lines[2]);
    const float alt = (g.position.y + scene_proxy().origin_offset[1]) * kFeet;
    std::snprintf(lines[3], sizeof lines[3], "ELEV %d ft", static_cast<int>(std::clamp(alt, -1e9f, 1e9f)));
    time_of_day(lines[4], sizeof lines[4]);
    date_text(lines[5], sizeof lines[5]);
    Overlay2D& o = overlay();
    o.overlay_begin_font(1);
    for (int i = 0; i < 6; ++i)
        o.overlay_draw_text_at(g.x1 + 0.35f, g.y2 - 0.15f - 0.1f * static_cast<float>(i) + 0.01f, lines[i], g.text_colour, 1, 1, 1);
    o.overlay_end_font(1);
}

void menu_page(GpsInstrument& g) {
    title(g, "Menu");
    overlay().overlay_begin_font(1);
    for (int i = 0; i < kGpsMenuRows; ++i) list_row(g, g.y2 - 0.15f - 0.1f * static_cast<float>(i), kMenuRows[i], i == g.cursor);
    overlay().overlay_end_font(1);
}

void draw_page(GpsInstrument& g) {
    // Comes before the page is drawn, because the list pages compare the cursor with their row
    // numbers.
    gps_bound_cursor(g);
    Overlay2D& o = overlay();
    // Fonts 3 and 4 stay open for the whole page: the cells use 3 and the compass letters 4. Other
    // fonts are opened by the pages that need them.
    o.overlay_begin_font(3);
    o.overlay_begin_font(4);
    switch (g.page) {
        case kGpsPosition: position_page(g); break;
        case kGpsCompass: compass_page(g); break;
        case kGpsMap: gps_draw_map_page(g); break;
        case kGpsTime: time_page(g); break;
        case kGpsGoto: goto_page(g); break;
        case kGpsMark: mark_page(g); break;
        case kGpsMenu: menu_page(g); break;
        default: break;
    }
    o.overlay_end_font(3);
    o.overlay_end_font(4);
}

}  // namespace

void gps_latitude_text(float latitude, char* out, int size) { dms(latitude, 'N', 'S', out, size); }
void gps_longitude_text(float longitude, char* out, int size) { dms(longitude, 'E', 'W', out, size); }

// Truncates to whole degrees and moves negatives up by a turn: -1 radian is -57 and becomes 303.
// fmod comes first, so a large angle can't overflow the int. Non-finite input gives 0.
int gps_degrees(float radians) {
    if (!std::isfinite(radians)) return 0;
    int d = static_cast<int>(std::fmod(radians, 2 * kPi) * kDegreesPerRadian);
    if (d < 0) d += 360;
    return d;
}

// Uses the same quotient as the arrival time in time_page, so both must change together. At a
// standstill the floor of 1 metre per hour gives a huge time, which hms limits.
void gps_ttg_text(const GpsInstrument& g, char* out, int size) {
    if (g.goto_index <= 0) {
        std::snprintf(out, static_cast<size_t>(size), "TTG   --:--:--");
        return;
    }
    hms(g.distance / std::max(g.speed * 3600, 1.0f), out, size, "TTG");
}

void gps_brg_text(const GpsInstrument& g, char* out, int size) {
    if (g.goto_index > 0) std::snprintf(out, static_cast<size_t>(size), "BRG %03d~", gps_degrees(g.bearing));
    else std::snprintf(out, static_cast<size_t>(size), "BRG --- ~");
}

// distance is in metres: 9260 shows as 5.00 nm. Without a goto there are dashes in place of an old
// value.
void gps_dst_text(const GpsInstrument& g, char* out, int size) {
    if (g.goto_index > 0) std::snprintf(out, static_cast<size_t>(size), "DST %5.2f nm", static_cast<double>(g.distance / kNauticalMile));
    else std::snprintf(out, static_cast<size_t>(size), "DST --- nm");
}

// Drops the whole line unless both ends fit. This keeps n even, so draw() never joins the ends of
// two different lines.
void GpsLines::add(float ax, float ay, float bx, float by, uint32_t c) {
    if (n + 2 > kMarineScratchVertices) return;
    g.scratch[n++] = OverlayVertex{ax, ay, 0, c};
    g.scratch[n++] = OverlayVertex{bx, by, 0, c};
}

// n isn't reset here, so a second call would draw the same lines again. Each batch needs a new
// object.
void GpsLines::draw() {
    Overlay2D& o = overlay();
    if (!o.device || n < 2) return;
    o.device->set_fvf(kOverlayVertexFormat);
    (void)o.device->draw_primitive_up(prim_line_list, static_cast<uint32_t>(n / 2), g.scratch, sizeof(OverlayVertex));
}

// Takes one-based numbers: 1 is A, 26 is Z and 27 is A again. The second remainder handles values
// below 1, whose first remainder can be negative; 0 gives Z.
char gps_waypoint_letter(int index) { return static_cast<char>('A' + ((index - 1) % 26 + 26) % 26); }

namespace {

// Reacts only to activation, and ignores a control without text.
void key_pressed(GuiWindow& w, GpsWindowState& state, int32_t message) {
    if (message != kGuiActivate) return;
    if (const GuiControl* c = w.gui_active_control(); c && c->text) gps_key(*state.receiver, c->text);
}

void draw(GuiWindow&, GpsWindowState& state) { draw_page(*state.receiver); }

void update(GuiWindow&, GpsWindowState& state) { gps_update(*state.receiver, gps_sources_from_scene()); }

// Designated initialisers must follow the order in which GuiWindowTable declares its members.
constexpr GuiWindowTable<GpsWindowState> kTable{.build = build, .update = update, .draw = draw, .command = key_pressed};

}  // namespace

// Null for a window without this state. A private receiver is destroyed with its window, so the
// pointer must not be kept longer than that.
GpsInstrument* gps_window_receiver(const GuiWindow& w) {
    const GpsWindowState* state = gui_window_state<GpsWindowState>(w);
    return state ? state->receiver : nullptr;
}

int32_t gps_window_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kTable); }
