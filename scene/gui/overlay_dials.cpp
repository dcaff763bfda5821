// Round shapes and direction markers of the overlay: ticks, reticles,
// ellipses, rings, pointers, needles, arrows and the heading tape.
#include "scene/gui/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds round shapes and direction markers from sines and cosines about a centre, puts their
// corners in the shared scratch array and draws them straight away. Circles, rings and ticks
// measure angles from +x, while pointers, needles and arrows go through `along`, which measures
// from +y. Shapes with a chosen segment count pass it through fit_segments first, so the array
// cannot overflow. The heading tape mixes text with lines, and so keeps its lines in a local array
// until the labels are done.
constexpr float kTwoPi = 6.2831855f;

// The point at distance l in direction d (anticlockwise from +y), y stretched by k.
Vec2 along(float cx, float cy, float l, float d, float k = 1.0f) {
    // The minus sign makes angles grow anticlockwise: d = pi / 2 points left. The aspect factor
    // keeps lengths equal on screen: l = 0.3 is 0.3 x units across or 0.4 y units up, 96 pixels
    // either way.
    return {cx - l * std::sin(d), cy + l * std::cos(d) * kOverlayAspect * k};
}

// Segment counts the scratch array can hold for a shape that takes
// `per_segment` vertices per segment plus `extra`.
int fit_segments(int segments, int per_segment, int extra) {
    // With 256 vertices this allows 128 segments at 2 each, 85 at 3 each, and 127 at 2 each plus 2
    // extra. Zero and negative counts become 0, on which callers return before dividing by the
    // count.
    return std::clamp(segments, 0, (kOverlayScratchVertices - extra) / per_segment);
}

}  // namespace

void Overlay2D::overlay_draw_ticks(float cx, float cy, float r1, float r2, uint32_t color) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * (kPi / 4);
        const float c = std::cos(a), s = std::sin(a);
        // Radii are in y units, so x is multiplied by 0.75: a radius of 0.4 reaches 0.3 x units,
        // 96 pixels in both directions.
        put(2 * i, cx + 0.75f * r1 * c, cy + r1 * s, color);
        put(2 * i + 1, cx + 0.75f * r2 * c, cy + r2 * s, color);
    }
    draw_scratch(prim_line_list, 8);
}

void Overlay2D::overlay_draw_reticle(float cx, float cy, float r, uint32_t color) {
    int n = 0;
    // The step is 15 degrees in radians. The second condition keeps the last four scratch entries
    // free for the cross below. Rounding in the running sum could add a tick on top of the first,
    // so the line count is taken from n.
    for (float a = 0; a < kTwoPi && n + 2 <= kOverlayScratchVertices - 4; a += 0.2617994f) {
        const float c = std::cos(a), s = std::sin(a);
        put(n++, cx + 0.8f * r * c, cy + kOverlayAspect * 0.8f * r * s, color);
        put(n++, cx + r * c, cy + kOverlayAspect * r * s, color);
    }
    put(n++, cx - 0.4f * r, cy, color);
    put(n++, cx + 0.4f * r, cy, color);
    put(n++, cx, cy - 0.4f * r * kOverlayAspect, color);
    put(n++, cx, cy + 0.4f * r * kOverlayAspect, color);
    draw_scratch(prim_line_list, static_cast<uint32_t>(n / 2));
}

void Overlay2D::overlay_draw_ellipse(float cx, float cy, float r, uint32_t color, int segments, float start,
                                     float k) {
    const int n = fit_segments(segments, 2, 0);
    if (n == 0) return;
    const float step = kTwoPi / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float a0 = start + static_cast<float>(i) * step, a1 = a0 + step;
        // Every segment writes both of its ends, so neighbours share a repeated point. For 12
        // segments that is 24 vertices and 23 lines, 11 of them of zero length and invisible.
        put(2 * i, cx + k * r * std::cos(a0), cy + r * std::sin(a0), color);
        put(2 * i + 1, cx + k * r * std::cos(a1), cy + r * std::sin(a1), color);
    }
    draw_scratch(prim_line_strip, static_cast<uint32_t>(2 * n - 1));
}

void Overlay2D::overlay_fill_ellipse(float cx, float cy, float r, uint32_t color, int segments, float start,
                                     float k) {
    const int n = fit_segments(segments, 3, 0);
    if (n == 0) return;
    const float step = kTwoPi / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float a0 = start + static_cast<float>(i) * step, a1 = a0 + step;
        put(3 * i, cx + k * r * std::cos(a0), cy + r * std::sin(a0), color);
        put(3 * i + 1, cx + k * r * std::cos(a1), cy + r * std::sin(a1), color);
        // Each segment is a triangle of two rim points and the centre, so fewer than three
        // segments enclose no area.
        put(3 * i + 2, cx, cy, color);
    }
    draw_scratch(prim_triangle_list, static_cast<uint32_t>(n));
}

void Overlay2D::overlay_fill_ring(float cx, float cy, float r1, float r2, uint32_t color, int segments,
                                  float start) {
    const int n = fit_segments(segments, 2, 2);
    if (n == 0) return;
    const float step = kTwoPi / static_cast<float>(n);
    // Runs one step past the last segment to repeat the first pair of points and close the band.
    // That makes 2n + 2 vertices for 2n triangles, and n = 127 fills the scratch array exactly.
    for (int i = 0; i <= n; ++i) {
        const float a = start + static_cast<float>(i) * step;
        const float c = std::cos(a), s = std::sin(a);
        put(2 * i, cx + 0.75f * r1 * c, cy + r1 * s, color);
        put(2 * i + 1, cx + 0.75f * r2 * c, cy + r2 * s, color);
    }
    draw_scratch(prim_triangle_strip, static_cast<uint32_t>(2 * n));
}

void Overlay2D::overlay_fill_pointer(float cx, float cy, float l, float d, uint32_t color) {
    // 2.4 radians is about 137 degrees, which puts the other two corners behind the centre, one on
    // each side.
    const Vec2 tip = along(cx, cy, l, d), a = along(cx, cy, l, d - 2.4f), b = along(cx, cy, l, d + 2.4f);
    put(0, tip.x, tip.y, color);
    put(1, a.x, a.y, color);
    put(2, b.x, b.y, color);
    draw_scratch(prim_triangle_list, 1);
}

void Overlay2D::overlay_fill_needle(float cx, float cy, float l, float k, float d, uint32_t color) {
    put_needle(cx, cy, l, k, d, color);
    draw_scratch(prim_triangle_list, 2);
}

void Overlay2D::overlay_draw_needle(float cx, float cy, float l, float k, float d, uint32_t color) {
    put_needle(cx, cy, l, k, d, color);
    draw_scratch(prim_line_strip, 5);
}

// The same six corners serve both needles: as two triangles they fill the
// dart, as a strip they run round its edge (the repeated centre adds nothing).
void Overlay2D::put_needle(float cx, float cy, float l, float k, float d, uint32_t color) {
    // The rear corners lie 2.5 radians from the tip, about 0.8 l behind the centre and 0.6 l to
    // the side, so the centre forms a notch between them.
    const Vec2 t = along(cx, cy, l, d, k), b1 = along(cx, cy, l, d - 2.5f, k), b2 = along(cx, cy, l, d + 2.5f, k);
    put(0, t.x, t.y, color);
    put(1, b1.x, b1.y, color);
    put(2, cx, cy, color);
    put(3, cx, cy, color);
    put(4, b2.x, b2.y, color);
    put(5, t.x, t.y, color);
}

void Overlay2D::overlay_draw_arrow(float cx, float cy, float l, float d, uint32_t color) {
    // Tip and tail are each half the length from the centre, so the arrow turns about its middle.
    const Vec2 tip = along(cx, cy, l / 2, d), tail = along(cx, cy, l / 2, d + kPi);
    // The barbs start at the tip and point back, since 2.88 radians is 165 degrees: each lies
    // about 15 degrees off the shaft.
    const Vec2 b1 = along(tip.x, tip.y, l / 4, d - 2.88f), b2 = along(tip.x, tip.y, l / 4, d + 2.88f);
    put(0, tip.x, tip.y, color);
    put(1, b1.x, b1.y, color);
    put(2, tip.x, tip.y, color);
    put(3, b2.x, b2.y, color);
    put(4, tip.x, tip.y, color);
    put(5, tail.x, tail.y, color);
    draw_scratch(prim_line_list, 3);
}

void Overlay2D::overlay_draw_pointer(float cx, float cy, float l, float d, uint32_t color, float s) {
    // s is half the opening angle, so s = 0.2 opens 0.4 radians. The far side is a straight line,
    // not an arc.
    const Vec2 a = along(cx, cy, l, d - s), b = along(cx, cy, l, d + s);
    put(0, cx, cy, color);
    put(1, a.x, a.y, color);
    put(2, b.x, b.y, color);
    put(3, cx, cy, color);
    draw_scratch(prim_line_strip, 3);
}

void Overlay2D::overlay_fill_wedge(float cx, float cy, float l, float d, uint32_t color, float s) {
    const Vec2 a = along(cx, cy, l, d - s), b = along(cx, cy, l, d + s);
    put(0, cx, cy, color);
    put(1, a.x, a.y, color);
    put(2, b.x, b.y, color);
    draw_scratch(prim_triangle_list, 1);
}

void Overlay2D::overlay_draw_heading_tape(float x, float y, uint32_t color, float size, bool bold,
                                          float heading) {
    // p is the width of one degree in x units. The strip is 0.4 h wide and so shows 25 degrees.
    const float h = size / 2, p = 0.016f * h;
    // Rejects zero, negative and NaN sizes: p is a divisor below, and the loops advance by
    // multiples of h.
    if (!(p > 0)) return;
    const float left = x - 0.2f * h, right = x + 0.2f * h, yb = y - 0.2f * h;
    set_default_material();
    if (device) device->set_texture(0, {});

    // Heading in degrees at the left edge, 12.5 less than at the centre. A heading of 90 degrees
    // gives 77.5.
    float t = heading * kDegreesPerRadian - 0.2f * h / p;
    // An infinite value would become NaN in fmod, and converting that to int is undefined.
    if (!std::isfinite(t)) return;
    // fmod keeps the sign, so a negative remainder still needs one turn added: -12.5 becomes
    // 347.5.
    t = std::fmod(t, 360.0f);
    while (t < 0) t += 360;
    // The ten-degree mark at or before the left edge, with o its distance outside. From 77.5 the
    // value is 70 and o is 7.5 * p = 0.12 h.
    int value = 10 * static_cast<int>(t * 0.1f);
    const float o = (t - static_cast<float>(value)) * p;

    // Labels draw as they come; the ticks gather here and go out as one
    // line list at the end.
    OverlayVertex lines[64];
    int n = 0;
    auto line = [&](float x1, float y1, float x2, float y2) {
        // Lines beyond the array's room are dropped, not written past its end.
        if (n + 2 > 64) return;
        lines[n++] = {x1, y1, 0, color};
        lines[n++] = {x2, y2, 0, color};
    };
    // One step is ten degrees, 10 * p. For a heading of 90 the marks fall at -0.12 h, 0.04 h, 0.2
    // h and 0.36 h from the left edge: 70 is skipped, 080 and 100 show, and 090 stands at the
    // centre.
    for (float px = left - o; px <= right; px += 0.16f * h) {
        if (px >= left) {
            line(px, yb + 0.1f * h, px, yb + 0.15f * h);
            char label[16];
            snprintf(label, sizeof label, "%03d", value);
            overlay_draw_text_scaled(px - 0.05f * h, yb, px + 0.05f * h, yb + 0.1f * h, label, color, size, bold,
                                     kFontCentred);
        }
        // Advances for skipped marks too, otherwise the labels would fall out of step with their
        // positions. 350 is followed by 000.
        value += 10;
        if (value > 359) value -= 360;
    }
    // Five-degree steps; every second one falls on a ten-degree mark and is hidden by its longer
    // tick.
    for (float px = left - o + 0.08f * h; px <= right; px += 0.08f * h)
        if (px >= left) line(px, yb + 0.1f * h, px, yb + 0.13f * h);
    line(x, yb, x, yb + 0.18f * h);
    // Copied only now, right before drawing, and n is at most 64, well inside the scratch array.
    std::copy(lines, lines + n, scratch);
    draw_scratch(prim_line_list, static_cast<uint32_t>(n / 2));
}
