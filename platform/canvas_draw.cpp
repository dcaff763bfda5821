// Lines, rectangles, ellipses and fills with the selected pen and brush.
#include "platform/canvas_local.h"

#include <algorithm>
#include <cmath>

namespace {

// A stroke of odd width runs through pixel centres, so a one-pixel pen
// lights exactly one row or column of pixels as the Windows pen does.
double pen_offset(const CanvasPen& pen) { return (std::max(pen.width, 1) % 2) ? 0.5 : 0.0; }

void stroke_with_pen(Canvas* c) {
    canvas_set_source(c, c->pen.color);
    cairo_set_line_width(c->cr, std::max(c->pen.width, 1));
    cairo_stroke(c->cr);
}

}  // namespace

void canvas_move_to(Canvas* canvas, int x, int y) {
    if (!canvas) return;
    canvas->x = x;
    canvas->y = y;
}

void canvas_line_to(Canvas* canvas, int x, int y) {
    if (!canvas) return;
    if (canvas->pen.visible && (x != canvas->x || y != canvas->y)) {
        const double o = pen_offset(canvas->pen);
        // Both ends move back half a pixel along the line, so the start pixel
        // is lit and the end pixel is not, as with a Windows pen.
        const double dx = x - canvas->x, dy = y - canvas->y;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double bx = o - dx / len * 0.5, by = o - dy / len * 0.5;
        cairo_move_to(canvas->cr, canvas->x + bx, canvas->y + by);
        cairo_line_to(canvas->cr, x + bx, y + by);
        stroke_with_pen(canvas);
    }
    canvas->x = x;
    canvas->y = y;
}

void canvas_fill_rect(Canvas* canvas, int x1, int y1, int x2, int y2, uint32_t color) {
    if (!canvas || x2 <= x1 || y2 <= y1) return;
    cairo_rectangle(canvas->cr, x1, y1, x2 - x1, y2 - y1);
    canvas_set_source(canvas, color);
    cairo_fill(canvas->cr);
}

void canvas_rectangle(Canvas* canvas, int x1, int y1, int x2, int y2) {
    if (!canvas) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    if (canvas->brush.visible) canvas_fill_rect(canvas, x1, y1, x2, y2, canvas->brush.color);
    if (!canvas->pen.visible) return;
    const double o = pen_offset(canvas->pen);
    cairo_rectangle(canvas->cr, x1 + o, y1 + o, x2 - x1 - 1, y2 - y1 - 1);
    stroke_with_pen(canvas);
}

void canvas_ellipse(Canvas* canvas, int x1, int y1, int x2, int y2) {
    if (!canvas) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    const double o = canvas->pen.visible ? pen_offset(canvas->pen) : 0.0;
    const double rx = (x2 - x1 - 1) * 0.5, ry = (y2 - y1 - 1) * 0.5;
    const double cx = x1 + o + rx, cy = y1 + o + ry;
    cairo_save(canvas->cr);
    cairo_translate(canvas->cr, cx, cy);
    cairo_scale(canvas->cr, std::max(rx, 0.5), std::max(ry, 0.5));
    cairo_arc(canvas->cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(canvas->cr);
    if (canvas->brush.visible) {
        canvas_set_source(canvas, canvas->brush.color);
        cairo_fill_preserve(canvas->cr);
    }
    if (canvas->pen.visible)
        stroke_with_pen(canvas);
    else
        cairo_new_path(canvas->cr);
}
