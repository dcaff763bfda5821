/* The clock and heading instrument: an analog clock of the local time on the
 * left, a heading rose turned by the vehicle's heading (feed 14) on the
 * right, and a heading bug on the rose's rim that a press or drag on the
 * rose sets. It keeps its state in its own statics; the host loads one copy
 * per library, and a second window of the same folder shares the bug. */
#define _POSIX_C_SOURCE 200809L
#include <math.h>
#include <stdio.h>
#include <time.h>

#include "app/instrument_plugin.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT void create_instrument(const InstrumentFeeds* feeds);
EXPORT void update_instrument_ex(const InstrumentFeeds* feeds, InstrumentCanvas* canvas);
EXPORT void delete_instrument(void);
EXPORT void pick_instrument(float x, float y);
EXPORT void move_instrument(float x, float y);
EXPORT void unpick_instrument(void);

static const float kPi = 3.14159265f;
/* Centres and radius of the two dials, pixels of the 640 x 480 picture. */
static const int kClockX = 165, kRoseX = 475, kDialY = 225, kRadius = 140;

static float g_heading;    /* radians, the last heading read */
static float g_bug;        /* radians from north, where the bug stands */
static int g_dragging;     /* a press on the rose is being dragged */

static float feed_number(const InstrumentFeeds* feeds, int slot) {
    if (!feeds || !feeds->entry[slot]) return 0.0f;
    float v = *(const float*)feeds->entry[slot];
    return isfinite(v) ? v : 0.0f;
}

static int px(float v) { return (int)lrintf(v); }

/* A point at distance r from (cx, cy) in direction a (radians clockwise from up). */
static void polar(int cx, int cy, float r, float a, int* x, int* y) {
    *x = px((float)cx + r * sinf(a));
    *y = px((float)cy - r * cosf(a));
}

static void line(InstrumentCanvas* c, int cx, int cy, float r1, float r2, float a) {
    int x, y;
    polar(cx, cy, r1, a, &x, &y);
    c->ops->move_to(c, x, y);
    polar(cx, cy, r2, a, &x, &y);
    c->ops->line_to(c, x, y);
}

static void centred_text(InstrumentCanvas* c, int x, int y, const char* text) {
    int n = 0;
    while (text[n]) ++n;
    c->ops->text_out(c, x - n * 6, y - 10, text, n);
}

static void draw_clock(InstrumentCanvas* c) {
    time_t now = time(NULL);
    struct tm t;
    if (!localtime_r(&now, &t)) return;
    c->ops->select_pen(c, 1, 3, 0xC0C0C0);
    c->ops->select_brush(c, 1, 0x101418);
    c->ops->ellipse(c, kClockX - kRadius, kDialY - kRadius, kClockX + kRadius, kDialY + kRadius);
    for (int i = 0; i < 60; ++i) {
        c->ops->select_pen(c, 1, i % 5 ? 1 : 4, 0xE0E0E0);
        line(c, kClockX, kDialY, i % 5 ? 126.0f : 112.0f, 134.0f, (float)i * kPi / 30);
    }
    float s = (float)t.tm_sec, m = (float)t.tm_min + s / 60, h = (float)(t.tm_hour % 12) + m / 60;
    c->ops->select_pen(c, 1, 9, 0xF0F0F0);
    line(c, kClockX, kDialY, 0, 72, h * kPi / 6);
    c->ops->select_pen(c, 1, 6, 0xF0F0F0);
    line(c, kClockX, kDialY, 0, 112, m * kPi / 30);
    c->ops->select_pen(c, 1, 2, 0xF04030);
    line(c, kClockX, kDialY, -20, 124, s * kPi / 30);
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    c->ops->set_text_colour(c, 0x60F080);
    centred_text(c, kClockX, 420, text);
}

static void draw_rose(InstrumentCanvas* c) {
    static const char* const kCardinal[4] = {"N", "E", "S", "W"};
    c->ops->select_pen(c, 1, 3, 0xC0C0C0);
    c->ops->select_brush(c, 1, 0x101418);
    c->ops->ellipse(c, kRoseX - kRadius, kDialY - kRadius, kRoseX + kRadius, kDialY + kRadius);
    /* The card turns against the heading: the heading stands under the lubber line. */
    for (int i = 0; i < 36; ++i) {
        float a = (float)i * kPi / 18 - g_heading;
        c->ops->select_pen(c, 1, i % 3 ? 1 : 3, 0xE0E0E0);
        line(c, kRoseX, kDialY, i % 3 ? 122.0f : 110.0f, 134.0f, a);
        if (i % 9 == 0) {
            int x, y;
            polar(kRoseX, kDialY, 88, a, &x, &y);
            c->ops->set_text_colour(c, i == 0 ? 0xF04030 : 0xE0E0E0);
            centred_text(c, x, y, kCardinal[i / 9]);
        }
    }
    c->ops->select_pen(c, 1, 4, 0xF0C040);
    line(c, kRoseX, kDialY, kRadius - 4, kRadius + 14, 0);
    /* The bug: a filled dart on the rim at its heading on the card. */
    int x0, y0, x1, y1, x2, y2;
    float a = g_bug - g_heading;
    polar(kRoseX, kDialY, 132, a, &x0, &y0);
    polar(kRoseX, kDialY, 112, a - 0.08f, &x1, &y1);
    polar(kRoseX, kDialY, 112, a + 0.08f, &x2, &y2);
    c->ops->select_pen(c, 1, 5, 0x40C0FF);
    c->ops->move_to(c, x0, y0);
    c->ops->line_to(c, x1, y1);
    c->ops->line_to(c, x2, y2);
    c->ops->line_to(c, x0, y0);
    char text[24];
    int hdg = (int)(g_heading * 180 / kPi), bug = (int)(g_bug * 180 / kPi);
    snprintf(text, sizeof text, "HDG %03d\xB0 BUG %03d\xB0", (hdg % 360 + 360) % 360, (bug % 360 + 360) % 360);
    c->ops->set_text_colour(c, 0x60F080);
    centred_text(c, kRoseX, 420, text);
}

EXPORT void create_instrument(const InstrumentFeeds* feeds) {
    g_heading = feed_number(feeds, kFeedHeading);
    g_bug = 0;
    g_dragging = 0;
}

EXPORT void update_instrument_ex(const InstrumentFeeds* feeds, InstrumentCanvas* canvas) {
    if (!canvas || canvas->abi_version != INSTRUMENT_CANVAS_ABI || !canvas->ops) return;
    g_heading = feed_number(feeds, kFeedHeading);
    canvas->ops->fill_rect(canvas, 0, 0, canvas->width, canvas->height, 0x202428);
    canvas->ops->select_font(canvas, 20, 1);
    canvas->ops->set_background(canvas, 0, 0);
    draw_clock(canvas);
    draw_rose(canvas);
}

EXPORT void delete_instrument(void) { g_dragging = 0; }

/* The bug follows the pointer's direction from the rose's centre, on the card. */
static void aim_bug(float x, float y) {
    float dx = x * INSTRUMENT_CANVAS_WIDTH - (float)kRoseX;
    float dy = (float)kDialY - (1 - y) * INSTRUMENT_CANVAS_HEIGHT;
    if (dx * dx + dy * dy < 100) return; /* too near the centre to tell a direction */
    float a = atan2f(dx, dy) + g_heading;
    g_bug = fmodf(a + 4 * kPi, 2 * kPi);
}

EXPORT void pick_instrument(float x, float y) {
    float dx = x * INSTRUMENT_CANVAS_WIDTH - (float)kRoseX;
    float dy = (float)kDialY - (1 - y) * INSTRUMENT_CANVAS_HEIGHT;
    g_dragging = dx * dx + dy * dy <= (float)(kRadius * kRadius);
    if (g_dragging) aim_bug(x, y);
}

EXPORT void move_instrument(float x, float y) {
    if (g_dragging) aim_bug(x, y);
}

EXPORT void unpick_instrument(void) { g_dragging = 0; }
