// The heads-up picture: heading, speed and altitude tapes, flight-path
// marker, waypoint and wind pointers, target marker, text read-outs, and the
// bank scale with the pitch ladder turned with the bank. Painted black on
// white into a 640 x 480 canvas in heads-up units (x and y -1..1).
#include <cmath>
#include <cstdio>

#include "app/run.h"
#include "cockpit/hud_local.h"
#include "platform/canvas.h"
#include "platform/math3d.h"
#include "scene/gui/hud_canvas.h"

namespace {

// Paints one heads-up picture per hud_draw call, from a HudInput whose vehicle may be missing.
// hud_draw clears the canvas, places tapes, markers and read-outs in heads-up units, and ends with
// bank_and_ladder, which works in a turned coordinate system and puts the old one back. The tapes
// share one scale, and the text lines are composed by small functions that only fill a buffer.
// Most inputs pass through finite() or whole() first, so a bad number becomes 0 and doesn't reach
// the loops and labels.
constexpr float kTapeLeft = -0.4f, kTapeRight = 0.4f;
constexpr float kTapeBottom = -0.4f, kTapeTop = 0.4f;
constexpr float kStep = 0.016f;  // heads-up units per degree, knot or 10 ft
// Marks a tape draws at most, whatever its inputs.
constexpr int kTapeMarks = 64;

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Whole number of a value, held to a range the labels can print.
int whole(float v) {
    // NaN has to go first: it would pass both range tests below and reach the cast, where it is
    // undefined.
    v = finite(v);
    if (v > 1.0e9f) return 1000000000;
    if (v < -1.0e9f) return -1000000000;
    return static_cast<int>(v);
}

void line(Canvas* c, float x1, float y1, float x2, float y2) {
    canvas_move_to(c, canvas_x(x1), canvas_y(y1));
    canvas_line_to(c, canvas_x(x2), canvas_y(y2));
}

void text(Canvas* c, float x, float y, const char* t) { canvas_text_out(c, canvas_x(x), canvas_y(y), t); }

void heading_tape(Canvas* c, float heading) {
    // The tape spans 0.8 units at 0.016 per degree, which is 50 degrees, so its left end lies 25
    // below the heading.
    float h = finite(heading) * kDegreesPerRadian - 25;
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign. Heading 10 gives -15 and then 345, so the tape runs through 350, 000
    // and 010.
    if (h < 0) h += 360;
    int n = 10 * static_cast<int>(h / 10);
    // Moves the first mark left by the part beyond a whole ten. Heading 90 gives h = 65, n = 60
    // and offset 0.08, so 70 stands at -0.32 and 90 exactly at 0.
    const float offset = (h - static_cast<float>(n)) * kStep;
    char label[16];
    int marks = 0;
    for (float x = kTapeLeft - offset; x <= kTapeRight && marks < kTapeMarks; x += 0.16f, ++marks) {
        // The first mark may lie left of the tape. It isn't drawn, but n still has to advance past
        // it.
        if (x >= kTapeLeft) {
            line(c, x, 0.75f, x, 0.7f);
            std::snprintf(label, sizeof label, "%03d", n);
            text(c, x - 0.03f, 0.82f, label);
        }
        n += 10;
        if (n >= 360) n -= 360;
    }
    marks = 0;
    bool draw = true;
    // Steps of 5 degrees, beginning between two labelled marks. Every second step falls on a
    // labelled mark, so draw flips each time to leave it out.
    for (float x = kTapeLeft - offset + 0.08f; x <= kTapeRight && marks < kTapeMarks; x += 0.08f, ++marks) {
        if (draw && x >= kTapeLeft) line(c, x, 0.73f, x, 0.7f);
        draw = !draw;
    }
    line(c, -0.4f, 0.7f, 0.4f, 0.7f);
    canvas_draw_arrow_head(0, 0.67f, 0.05f, 0, c);
}

// A vertical tape: major marks with labels every 10 steps, minor marks between.
void vertical_tape(Canvas* c, float value, float x_tape, float major_x, float minor_x, float label_x, const char* format,
                   int label_factor) {
    const float h = finite(value) - 25;
    // The cast rounds toward zero, so below zero the offset turns negative and the first mark
    // starts inside the tape. Value 0 gives h = -25, n = -20 and a first mark at -0.32, which
    // still puts 0 in the centre.
    int n = 10 * static_cast<int>(h / 10);
    const float offset = (h - static_cast<float>(n)) * kStep;
    char label[24];
    int marks = 0;
    for (float y = kTapeBottom - offset; y <= kTapeTop && marks < kTapeMarks; y += 0.16f, ++marks) {
        if (y >= kTapeBottom) {
            line(c, x_tape, y, major_x, y);
            // The scale counts in steps of label_factor: altitude arrives in tens of feet, so 120
            // is printed as 1200.
            std::snprintf(label, sizeof label, format, n * label_factor);
            text(c, label_x, y + 0.03f, label);
        }
        n += 10;
    }
    marks = 0;
    bool draw = true;
    for (float y = kTapeBottom - offset + 0.08f; y <= kTapeTop && marks < kTapeMarks; y += 0.08f, ++marks) {
        if (draw && y >= kTapeBottom) line(c, x_tape, y, minor_x, y);
        draw = !draw;
    }
    line(c, x_tape, 0.4f, x_tape, -0.4f);
}

void bank_and_ladder(Canvas* c, const HudInput& in) {
    const float b = finite(in.bank);
    const CanvasTransform old = canvas_get_transform(c);
    CanvasTransform t;
    // Turns by the bank and moves the origin to the middle of the 640 x 480 canvas. Points from
    // here on are offsets from that middle, hence canvas_width and canvas_height where line() uses
    // canvas_x and canvas_y.
    t.m11 = std::cos(b), t.m12 = std::sin(b), t.m21 = -std::sin(b), t.m22 = std::cos(b), t.dx = 320, t.dy = 240;
    canvas_set_transform(c, t);
    // Gives a point of the bank arc: a is measured from the vertical, and k above 1 moves outwards
    // to the tip of a tick.
    auto point = [](float a, float k, int& px, int& py) {
        px = static_cast<int>(static_cast<float>(canvas_width(0.53f * std::sin(a))) * k);
        py = static_cast<int>(static_cast<float>(canvas_height(0.53f * std::cos(a))) * k);
    };
    const float ten = 10 / kDegreesPerRadian;
    float a = -60 / kDegreesPerRadian;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    // Twelve steps from -60 to 50 degrees, each with a tick and the chord to the next one. Odd i
    // has the longer tick, which falls every 20 degrees: -60, -40 and so on. The closing tick at
    // 60 follows the loop.
    for (int i = -5; i <= 6; ++i, a += ten) {
        point(a, 1, x, y);
        point(a, (i % 2 != 0) ? 1.1f : 1.05f, x2, y2);
        canvas_move_to(c, x, y);
        canvas_line_to(c, x2, y2);
        point(a + ten, 1, x2, y2);
        canvas_move_to(c, x, y);
        canvas_line_to(c, x2, y2);
    }
    point(60 / kDegreesPerRadian, 1, x, y);
    point(60 / kDegreesPerRadian, 1.1f, x2, y2);
    canvas_move_to(c, x, y);
    canvas_line_to(c, x2, y2);

    // Pitch ladder: one rung a degree, long rungs with labels every five.
    const float fov = in.field_of_view > 0.01f && std::isfinite(in.field_of_view) ? in.field_of_view : 0.01f;
    const float per_degree = 0.0628f / fov;
    // The pitch that belongs to the ladder's lower end, in degrees. With per_degree = 0.1 and
    // pitch 3, d is -2.2 and n is -2; the first rung then sits at -0.50 and rung 3 at the centre.
    const float d = finite(in.pitch) * kDegreesPerRadian - 0.52f / per_degree;
    int n = whole(d);
    char label[16];
    int rungs = 0;
    // A wide field of view makes the spacing tiny, so the rung count is limited too.
    for (float ry = -0.52f - (d - static_cast<float>(n)) * per_degree; ry <= 0.4f && rungs < 512; ry += per_degree, ++n, ++rungs) {
        const int py = canvas_height(ry);
        if (n % 5 == 0) {
            canvas_move_to(c, canvas_width(-0.15f), py);
            canvas_line_to(c, canvas_width(0.15f), py);
            std::snprintf(label, sizeof label, "%d", n);
            canvas_text_out(c, canvas_width(0.2f), canvas_height(ry + 0.03f), label);
            canvas_text_out(c, canvas_width(-0.25f), canvas_height(ry + 0.03f), label);
        } else {
            canvas_move_to(c, canvas_width(-0.05f), py);
            canvas_line_to(c, canvas_width(0.05f), py);
        }
    }
    canvas_set_transform(c, old);
}

}  // namespace

void hud_type_line(const VehicleReadout& v, char* out, size_t size) {
    // Types without a text, and vehicles with the brakes off, leave this empty string, which
    // hud_draw tests before drawing. size must be at least 1.
    out[0] = '\0';
    switch (v.type) {
        case 11:
            std::snprintf(out, size, "Flow %d%% - Ballast %d%%", whole(100 * v.ballast_flow), whole(100 * v.ballast));
            break;
        case 12:
            // The flow's sign is turned for this type, unlike type 11 above.
            if (v.is_hot_air) std::snprintf(out, size, "Flow %d%% - Temp %3.1f", -whole(100 * v.ballast_flow), finite(v.temp));
            else std::snprintf(out, size, "Flow %d%% - Volume %3.1f", -whole(100 * v.ballast_flow), finite(v.volume));
            break;
        case 7: std::snprintf(out, size, "Rotor RPM %d", whole(6.2831855f * v.rotor_speed)); break;
        case 8:
            std::snprintf(out, size, "Rotor RPM %d - Torque %d", whole(6.2831855f * v.rotor_speed), whole(v.rotor_torque));
            break;
        default:
            if (v.brake_input > 0.1f) std::snprintf(out, size, "Brakes");
            break;
    }
}

// Each stage of flaps or spoilers counts as 10 percent, so stage 3 prints 30%. Trim comes in
// radians and is shown in degrees.
void hud_controls_line(const VehicleReadout& v, char* out, size_t size) {
    const double t = finite(v.trim_input) * kDegreesPerRadian;
    const int f = 10 * v.flaps_stage, p = 10 * v.spoilers_stage;
    if (v.has_flaps && v.has_brakes) std::snprintf(out, size, "Flaps %d%% - Spoilers %d%% - Trim %3.1f", f, p, t);
    else if (v.has_flaps) std::snprintf(out, size, "Flaps %d%% - Trim %3.1f", f, t);
    else if (v.has_brakes) std::snprintf(out, size, "Spoilers %d%% - Trim %3.1f", p, t);
    else std::snprintf(out, size, "Trim %3.1f", t);
}

void hud_engine_line(const VehicleReadout& v, char* out, size_t size) {
    // Rounded up, so a remainder of 0.2 percent still reads 1% and 0% appears only for an empty
    // tank.
    const int fuel = whole(std::ceil(100 * finite(v.fuel_fraction)));
    if (v.engine_on) std::snprintf(out, size, "Trottle %d%% - Fuel %d%%", whole(std::ceil(100 * finite(v.throttle))), fuel);
    else std::snprintf(out, size, "Engine OFF - Fuel %d%%", fuel);
}

void hud_draw(Canvas* c, const HudInput& in) {
    if (!c) return;
    // Opened once a run.
    struct HudFont {
        HudFont() = default;
        // The destructor closes the face, so a copy would close it a second time.
        HudFont(const HudFont&) = delete;
        HudFont& operator=(const HudFont&) = delete;
        ~HudFont() { glyph_face_close(face); }
        GlyphFace* face = glyph_face_open(nullptr, 18, kGlyphBold);
    };
    canvas_select_font(c, current_run().part<HudFont>().face);
    CanvasPen pen;
    pen.width = 2;
    pen.color = 0x000000;
    canvas_select_pen(c, pen);
    // Starts from the identity, so a transform left on the canvas can't shift the picture.
    canvas_set_transform(c, CanvasTransform{});
    canvas_set_text_color(c, 0x000000);
    canvas_set_background(c, 0xFFFFFF, true);
    canvas_fill_rect(c, 0, 0, kHudCanvasWidth, kHudCanvasHeight, 0xFFFFFF);

    const VehicleReadout* v = in.vehicle;
    heading_tape(c, in.heading);
    canvas_draw_arrow(0, -0.04f, 0.1f, 0.25f, 0, c);

    // Altitude in tens of feet.
    const float altitude = (v ? v->altitude : in.camera_altitude) * kFeetPerMetre / 10;
    vertical_tape(c, altitude, 0.72f, 0.75f, 0.735f, 0.78f, "%04d", 10);
    canvas_draw_arrow_head(0.7f, 0, 0.06f, -kPi / 2, c);

    char t[96];
    // Half a turn is added, so the marker stands opposite to wind_direction, relative to the
    // heading.
    const float wind = wrap_angle(finite(in.wind_direction) - finite(in.heading) + kPi);
    // 0.916 is the tape's 0.016 per degree expressed per radian, so the text lines up with the
    // heading marks. The 0.05 moves its left edge back to bring it roughly over the spot.
    const float wx = 0.916f * wind - 0.05f;
    if (wx > -0.4f && wx < 0.4f) {
        text(c, wx, 1.0f, "Wind");
        std::snprintf(t, sizeof t, "%3.1f kt", static_cast<double>(finite(in.wind_speed) * kKnotsPerMetrePerSecond));
        text(c, wx, 0.92f, t);
    }

    const float fov = in.field_of_view > 0 && std::isfinite(in.field_of_view) ? in.field_of_view : 1.0f;
    if (v) {
        // Angles become screen offsets by dividing by the field of view. The factors 3 and 4 allow
        // for the canvas being wider than high, and a positive angle of attack puts the marker
        // below the centre: 0.1 at a field of view of 1 gives -0.4.
        const float x = 1.5f * 2 * (finite(in.look_yaw) + finite(v->sideslip)) / fov;
        const float y = -2 * 2 * (finite(in.look_pitch) + finite(v->angle_of_attack)) / fov;
        line(c, x - 0.06f, y, x - 0.016f, y);
        line(c, x + 0.016f, y, x + 0.06f, y);
        line(c, x, y + 0.02f, x, y + 0.06f);
        canvas_draw_rect(x - 0.015f, y - 0.02f, x + 0.015f, y + 0.02f, c);
        // Waypoints count from 1 and 0 means none.
        if (v->waypoint != 0) {
            const float w = wrap_angle(finite(v->waypoint_heading) - finite(in.heading));
            const float x2 = 0.916f * w - 0.05f;
            char name[16], range[32];
            std::snprintf(name, sizeof name, "Wpt %c", static_cast<char>('A' + (v->waypoint - 1) % 26));
            const double nm = finite(v->waypoint_distance) / kMetresPerNauticalMile;
            std::snprintf(range, sizeof range, "%4.2f nm", nm);
            // A waypoint beyond the tape is pinned to its end with an arrow head pointing that
            // way. One radian to the left gives -0.966, so the text goes to -0.55.
            float tx = x2;
            if (x2 < -0.4f) {
                canvas_draw_arrow_head(-0.55f, 0.7f, 0.1f, kPi / 2, c);
                tx = -0.55f;
            } else if (x2 > 0.4f) {
                canvas_draw_arrow_head(0.55f, 0.7f, 0.1f, -kPi / 2, c);
                tx = 0.45f;
            }
            text(c, tx, 1.0f, name);
            text(c, tx, 0.92f, range);
        }
    }
    if (in.target) {
        // The line starts a twentieth of the way out, which leaves the centre of the picture
        // clear.
        line(c, 0.1f * in.target_h, 0.1f * in.target_v, 2 * in.target_h, 2 * in.target_v);
        canvas_draw_rotated_rect(2 * in.target_h, 2 * in.target_v, 0.05f, 0.05f, 0.707f, c);
    }

    // Speed in knots: the vehicle's, else the free camera's per-frame movement.
    float knots = 0;
    if (v) knots = finite(v->airspeed) * kKnotsPerMetrePerSecond;
    else if (in.frame_time > 0) knots = finite(in.free_camera_speed * kKnotsPerMetrePerSecond / in.frame_time);
    {
        const float h = knots - 25;
        // Repeats vertical_tape's calculation of its first label to learn how wide it prints. At
        // 120 knots that is 090, three characters, so the labels start at -0.86; a fourth
        // character moves them to -0.88. Both calculations must agree.
        const int first = 10 * static_cast<int>(finite(h) / 10);
        char probe[24];
        const int length = std::snprintf(probe, sizeof probe, "%03d", first);
        const float label_x = -0.6f - (0.02f * static_cast<float>(length) + 0.2f);
        vertical_tape(c, knots, -0.72f, -0.75f, -0.735f, label_x, "%03d", 1);
        canvas_draw_arrow_head(-0.7f, 0, 0.06f, kPi / 2, c);
    }

    if (v) {
        canvas_draw_rect(0.72f, 0.63f, 0.9f, 0.72f, c);
        // Metres per second become feet per minute: 5 m/s reads 984.
        std::snprintf(t, sizeof t, "%d", whole(finite(v->vertical_speed) * 60 * kFeetPerMetre));
        text(c, 0.75f, 0.71f, t);
        canvas_draw_rect(-0.72f, 0.63f, -0.88f, 0.72f, c);
        std::snprintf(t, sizeof t, "%3.1f g", static_cast<double>(finite(v->g_load)));
        text(c, -0.84f, 0.71f, t);
        if (v->mach_number > 0.5f) {
            std::snprintf(t, sizeof t, "Mach %4.2f", static_cast<double>(finite(v->mach_number)));
            text(c, -0.9f, -0.52f, t);
        }
        // Station 0 means none is selected. The name is cut to 39 characters so the round count
        // still fits in the buffer.
        if (v->selected_station != 0) {
            if (v->weapon_spent) std::snprintf(t, sizeof t, "[Empty]");
            else std::snprintf(t, sizeof t, "%.39s (%d)", v->weapon_name, v->max_rounds - v->rounds_fired);
            text(c, -0.85f, -0.72f, t);
            std::snprintf(t, sizeof t, "Station %d", v->selected_station);
            text(c, -0.85f, -0.82f, t);
        }
        hud_type_line(*v, t, sizeof t);
        if (t[0]) text(c, -0.3f, -0.62f, t);
        std::snprintf(t, sizeof t, "%s - %s", v->gear_down ? "Gear Down" : "Gear Up",
                      v->cable_attached ? "Hook Down" : "Hook Up");
        text(c, -0.3f, -0.72f, t);
        hud_controls_line(*v, t, sizeof t);
        text(c, -0.3f, -0.82f, t);
        if (v->has_engine) {
            hud_engine_line(*v, t, sizeof t);
            text(c, -0.3f, -0.92f, t);
        }
        if (v->reverse) text(c, 0.7f, -0.72f, "Reverse");
        if (v->stall_warning) text(c, 0.7f, -0.72f, "Stall");
        if (v->autopilot_on) text(c, 0.7f, -0.82f, "Auto Pilot");
        if (v->broken) text(c, 0.7f, -0.92f, "Broken");
    }
    // Needs no vehicle, so the bank scale and ladder also appear for the free camera.
    bank_and_ladder(c, in);
}
