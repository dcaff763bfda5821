// Overlay units to heads-up canvas pixels, and the outlines drawn there.
#include "scene/gui/hud_canvas.h"

#include <cmath>

#include "scene/gui/overlay.h"

// Turns overlay coordinates into canvas pixels, draws closed outlines with them and copies a
// canvas into a texture. Each shape works out its corners in overlay units and passes them to
// closed_path, which converts them and draws the lines. No state is kept between calls.
int canvas_x(float x) { return static_cast<int>(320.0f * x + 320.0f); }
int canvas_y(float y) { return static_cast<int>(240.0f - 240.0f * y); }
int canvas_width(float length) { return static_cast<int>(240.0f * length); }
int canvas_height(float length) { return static_cast<int>(-240.0f * length); }

namespace {

void closed_path(const Vec2* p, int count, Canvas* dc) {
    canvas_move_to(dc, canvas_x(p[0].x), canvas_y(p[0].y));
    // The index runs to count inclusive and wraps, so the last line returns to p[0].
    for (int i = 1; i <= count; ++i) canvas_line_to(dc, canvas_x(p[i % count].x), canvas_y(p[i % count].y));
}

Vec2 along(float x, float y, float l, float d, float k) {
    return {x - l * std::sin(d), y + kOverlayAspect * k * l * std::cos(d)};
}

}  // namespace

void canvas_draw_rect(float x1, float y1, float x2, float y2, Canvas* dc) {
    if (!dc) return;
    const Vec2 p[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    closed_path(p, 4, dc);
}

void canvas_draw_rotated_rect(float cx, float cy, float w, float h, float angle, Canvas* dc) {
    if (!dc) return;
    const float c = std::cos(angle), s = std::sin(angle);
    // Half axes of the rectangle; y is stretched after the turn, so the corners stay square in
    // pixels.
    const Vec2 X{w * c, kOverlayAspect * w * s}, Y{-h * s, kOverlayAspect * h * c};
    const Vec2 p[4] = {{cx - X.x - Y.x, cy - X.y - Y.y},
                       {cx + X.x - Y.x, cy + X.y - Y.y},
                       {cx + X.x + Y.x, cy + X.y + Y.y},
                       {cx - X.x + Y.x, cy - X.y + Y.y}};
    closed_path(p, 4, dc);
}

void canvas_draw_arrow_head(float x, float y, float l, float d, Canvas* dc) {
    if (!dc) return;
    const Vec2 p[3] = {{x, y}, along(x, y, l, d - 2.88f, 1), along(x, y, l, d + 2.88f, 1)};
    closed_path(p, 3, dc);
}

void canvas_draw_arrow(float cx, float cy, float l, float k, float d, Canvas* dc) {
    if (!dc) return;
    // cos(2.5) is about -0.8, so for positive l and k both corners lie below the centre when d =
    // 0, and the centre forms the notch.
    const Vec2 p[4] = {along(cx, cy, l, d, k), along(cx, cy, l, d - 2.5f, k), {cx, cy}, along(cx, cy, l, d + 2.5f, k)};
    closed_path(p, 4, dc);
}

bool hud_canvas_copy_to_texture(Canvas* canvas, RenderDevice& device, TextureHandle texture) {
    SurfaceDesc desc;
    if (!canvas || !device.get_level_desc(texture, 0, desc)) return false;
    const bool same_layout = canvas_format(canvas) == CanvasFormat::rgb565
                                 ? desc.format == fmt_r5g6b5
                                 : desc.format == fmt_x8r8g8b8 || desc.format == fmt_a8r8g8b8;
    // With a Canvas pointer these calls pick overloads giving its pixel size, not the length
    // conversions above.
    if (!same_layout || desc.width != uint32_t(canvas_width(canvas)) || desc.height != uint32_t(canvas_height(canvas)))
        return false;
    LockedRect locked;
    if (!device.lock_rect(texture, 0, 0, nullptr, lock_discard, locked)) return false;
    // The result is held so that the texture is unlocked even after a failed copy.
    const bool copied = canvas_copy_to(canvas, locked.bits, locked.pitch);
    device.unlock_rect(texture, 0, 0);
    return copied;
}
