// Rectangles, frames, crosses, arrows and other straight-edged shapes of the
// overlay, each written into the scratch array and drawn with one call.
#include "scene/gui/overlay.h"

#include <cmath>

// Builds the overlay's straight-edged shapes as vertices in one shared scratch array. Each shape
// fills the slots from 0 upwards with put, then calls draw_scratch with a primitive type and a
// count of primitives, not of vertices. Because the slots are reused, a shape must be drawn before
// the next one is written. Nothing is drawn without a device or with a count of zero.
void Overlay2D::draw_scratch(uint32_t type, uint32_t primitives) {
    if (!device || primitives == 0) return;
    device->set_fvf(kOverlayVertexFormat);
    (void)device->draw_primitive_up(type, primitives, scratch, sizeof(OverlayVertex));
}

void Overlay2D::overlay_fill_rect(float x1, float y1, float x2, float y2, uint32_t color) {
    overlay_fill_rect_gradient(x1, y1, x2, y2, color, color);
}

void Overlay2D::overlay_fill_rect_gradient(float x1, float y1, float x2, float y2, uint32_t color1,
                                           uint32_t color2) {
    // color1 lies along y1 and color2 along y2, so the blend runs in y only. The two triangles
    // share the diagonal from (x2, y1) to (x1, y2).
    put(0, x1, y1, color1);
    put(1, x1, y2, color2);
    put(2, x2, y1, color1);
    put(3, x2, y2, color2);
    put(4, x2, y1, color1);
    put(5, x1, y2, color2);
    draw_scratch(prim_triangle_list, 2);
}

void Overlay2D::overlay_draw_rect(float x1, float y1, float x2, float y2, uint32_t color) {
    put(0, x1, y1, color);
    put(1, x2, y1, color);
    put(2, x2, y2, color);
    put(3, x1, y2, color);
    // The first corner is repeated to close the outline: five strip vertices give four lines.
    put(4, x1, y1, color);
    draw_scratch(prim_line_strip, 4);
}

void Overlay2D::overlay_draw_bevel(float x1, float y1, float x2, float y2, bool swap, uint32_t a, uint32_t b) {
    // The first colour takes the y1 and x2 edges, the second the y2 and x1 edges; swap exchanges
    // them.
    const uint32_t first = swap ? b : a, second = swap ? a : b;
    // A line list repeats the corners, so that two edges meeting in one corner can differ in
    // colour without blending along either.
    put(0, x1, y1, first);
    put(1, x2, y1, first);
    put(2, x2, y1, first);
    put(3, x2, y2, first);
    put(4, x2, y2, second);
    put(5, x1, y2, second);
    put(6, x1, y2, second);
    put(7, x1, y1, second);
    draw_scratch(prim_line_list, 4);
}

void Overlay2D::overlay_draw_bevel_box(float x1, float y1, float x2, float y2, uint32_t color1, uint32_t color2,
                                       uint32_t outline) {
    // The y1 edge is shortened at both ends by 30% of the height, 0.03 for a height of 0.1, which
    // gives a trapezoid. The width should be at least twice the cut, or the ends of that edge
    // change places.
    const float cut = 0.3f * (y2 - y1);
    put(0, x1 + cut, y1, color1);
    put(1, x1, y2, color2);
    put(2, x2 - cut, y1, color1);
    put(3, x2 - cut, y1, color1);
    put(4, x1, y2, color2);
    put(5, x2, y2, color2);
    draw_scratch(prim_triangle_list, 2);
    // The fill is already drawn, so its slots can be reused. The strip runs along y2, reaching
    // past both ends by the cut, then turns back to x1 and follows the slant, the y1 edge and the
    // other slant to x2.
    put(0, x2 + cut, y2, outline);
    put(1, x1 - cut, y2, outline);
    put(2, x1, y2, outline);
    put(3, x1 + cut, y1, outline);
    put(4, x2 - cut, y1, outline);
    put(5, x2, y2, outline);
    draw_scratch(prim_line_strip, 5);
}

namespace {

struct Corners {
    Vec2 p[4];
};

// w and h are half sizes: at angle 0 the corners lie at cx ± w and cy ± kOverlayAspect * h. The y
// scale is applied after the rotation, so it acts on both axes of the rectangle alike. The corners
// come in order around the outline, which both callers rely on.
Corners rotated_corners(float cx, float cy, float w, float h, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float xx = w * c, xy = kOverlayAspect * w * s;
    const float yx = -h * s, yy = kOverlayAspect * h * c;
    return {{{cx - xx - yx, cy - xy - yy}, {cx + xx - yx, cy + xy - yy}, {cx + xx + yx, cy + xy + yy},
             {cx - xx + yx, cy - xy + yy}}};
}

}  // namespace

void Overlay2D::overlay_draw_rotated_rect(float cx, float cy, float w, float h, float angle, uint32_t color) {
    const Corners k = rotated_corners(cx, cy, w, h, angle);
    // i % 4 returns to corner 0 for the fifth vertex and closes the outline.
    for (int i = 0; i < 5; ++i) put(i, k.p[i % 4].x, k.p[i % 4].y, color);
    draw_scratch(prim_line_strip, 4);
}

void Overlay2D::overlay_fill_rotated_rect(float cx, float cy, float w, float h, float angle, uint32_t color) {
    const Corners k = rotated_corners(cx, cy, w, h, angle);
    // Splits the rectangle along the diagonal between corners 0 and 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) put(i, k.p[order[i]].x, k.p[order[i]].y, color);
    draw_scratch(prim_triangle_list, 2);
}

void Overlay2D::overlay_draw_cross(float cx, float cy, float w, float h, uint32_t color) {
    // w and h are half lengths, so the arms span 2w and 2h.
    put(0, cx - w, cy, color);
    put(1, cx + w, cy, color);
    put(2, cx, cy - h, color);
    put(3, cx, cy + h, color);
    draw_scratch(prim_line_list, 2);
}

void Overlay2D::overlay_draw_cross_lines(float x1, float y1, float x2, float y2, float dx, float dy,
                                         uint32_t color) {
    // dx and dy are offsets from x1 and y1, not positions, and are not limited to the rectangle.
    put(0, x1, y1 + dy, color);
    put(1, x2, y1 + dy, color);
    put(2, x1 + dx, y1, color);
    put(3, x1 + dx, y2, color);
    draw_scratch(prim_line_list, 2);
}

void Overlay2D::overlay_fill_chevron(float x1, float y1, float x2, float y2, uint32_t color) {
    // In a box from 0 to 4 the strip visits (1,3), (1,2), (2,1), (2,0), (3,3), (3,2): three pairs,
    // each one quarter of the height apart, with the tip at y1.
    const float qx = (x2 - x1) / 4, qy = (y2 - y1) / 4;
    const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    put(0, x1 + qx, my + qy, color);
    put(1, x1 + qx, my, color);
    put(2, mx, y1 + qy, color);
    put(3, mx, y1, color);
    put(4, x2 - qx, my + qy, color);
    put(5, x2 - qx, my, color);
    draw_scratch(prim_triangle_strip, 4);
}

void Overlay2D::overlay_fill_cross_mark(float x1, float y1, float x2, float y2, uint32_t color) {
    // Fixed offsets to either side of each diagonal, so the stroke width does not grow with the
    // rectangle; the ends reach past its corners by the same amounts.
    const float ex = 0.00234375f, ey = 0.0031245f;
    // The rising diagonal, then the falling one, each a thin quad.
    put(0, x1 - ex, y1 + ey, color);
    put(1, x2 - ex, y2 + ey, color);
    put(2, x1 + ex, y1 - ey, color);
    put(3, x1 + ex, y1 - ey, color);
    put(4, x2 - ex, y2 + ey, color);
    put(5, x2 + ex, y2 - ey, color);
    put(6, x1 + ex, y2 + ey, color);
    put(7, x2 + ex, y1 + ey, color);
    put(8, x1 - ex, y2 - ey, color);
    put(9, x1 - ex, y2 - ey, color);
    put(10, x2 + ex, y1 + ey, color);
    put(11, x2 - ex, y1 - ey, color);
    draw_scratch(prim_triangle_list, 4);
}

void Overlay2D::overlay_fill_arrow(float x1, float y1, float x2, float y2, uint32_t color, bool inset) {
    // The base lies at y1 and the tip at y2. In a unit box the inset form has its base from x 0.25
    // to 0.75 at y 0.35 and its tip at y 0.65.
    const float ix = inset ? 0.25f * (x2 - x1) : 0, iy = inset ? 0.35f * (y2 - y1) : 0;
    put(0, x1 + ix, y1 + iy, color);
    put(1, (x1 + x2) / 2, y2 - iy, color);
    put(2, x2 - ix, y1 + iy, color);
    draw_scratch(prim_triangle_list, 1);
}

void Overlay2D::overlay_fill_arrow_down(float x1, float y1, float x2, float y2, uint32_t color, bool inset) {
    // Here the base is at y2 and the tip at y1, with the same inset shares.
    const float ix = inset ? 0.25f * (x2 - x1) : 0, iy = inset ? 0.35f * (y2 - y1) : 0;
    put(0, x1 + ix, y2 - iy, color);
    put(1, (x1 + x2) / 2, y1 + iy, color);
    put(2, x2 - ix, y2 - iy, color);
    draw_scratch(prim_triangle_list, 1);
}

void Overlay2D::overlay_fill_arrow_left(float x1, float y1, float x2, float y2, uint32_t color, bool inset) {
    // For the sideways arrows the larger share, 0.35, moves to x, so it again applies along the
    // pointing direction. The tip is at x1.
    const float ix = inset ? 0.35f * (x2 - x1) : 0, iy = inset ? 0.25f * (y2 - y1) : 0;
    put(0, x2 - ix, y2 - iy, color);
    put(1, x2 - ix, y1 + iy, color);
    put(2, x1 + ix, (y1 + y2) / 2, color);
    draw_scratch(prim_triangle_list, 1);
}

void Overlay2D::overlay_fill_arrow_right(float x1, float y1, float x2, float y2, uint32_t color, bool inset) {
    const float ix = inset ? 0.35f * (x2 - x1) : 0, iy = inset ? 0.25f * (y2 - y1) : 0;
    // The base is at x1 and the tip at x2.
    put(0, x1 + ix, y2 - iy, color);
    put(1, x2 - ix, (y1 + y2) / 2, color);
    put(2, x1 + ix, y1 + iy, color);
    draw_scratch(prim_triangle_list, 1);
}
