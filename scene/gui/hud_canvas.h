// Drawing on the 640 by 480 heads-up canvas in overlay units: x from -1 (left
// edge) to +1 (right edge), y from -1 (bottom row) to +1 (top row), directions
// anticlockwise from +y, y extents of round shapes times 4/3. Outlines go
// with the canvas's selected pen.
#pragma once

#include "platform/canvas.h"
#include "platform/render_device.h"

/// Width and height of the heads-up canvas, in pixels.
inline constexpr int kHudCanvasWidth = 640;
inline constexpr int kHudCanvasHeight = 480;

/// Pixel column of x in overlay units: 320 x + 320, truncated towards zero.
int canvas_x(float x);
/// Pixel row of y in overlay units: 240 - 240 y, truncated towards zero.
int canvas_y(float y);
/// Pixels of a length along x at 240 pixels per unit (keeps proportions without the 4/3 factor).
int canvas_width(float length);
/// Pixels of a length along y: -240 * length (rows grow downwards).
int canvas_height(float length);

/// Closed outline through (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void canvas_draw_rect(float x1, float y1, float x2, float y2, Canvas* dc);
/// Closed outline of a rectangle with half sizes w, h (x units) turned by
/// `angle` (radians, anticlockwise from +x) about (cx, cy).
void canvas_draw_rotated_rect(float cx, float cy, float w, float h, float angle, Canvas* dc);
/// Closed triangle with its tip at (x, y) and barbs at distance l in
/// directions d - 2.88 and d + 2.88; direction 0 points up.
void canvas_draw_arrow_head(float x, float y, float l, float d, Canvas* dc);
/// Closed dart: the point at distance l in direction d, the corner at d - 2.5,
/// the centre (cx, cy), the corner at d + 2.5; y offsets times 4/3 * k.
void canvas_draw_arrow(float cx, float cy, float l, float k, float d, Canvas* dc);

/// Copies the canvas into level 0 of a texture of the same size and pixel
/// layout (R5G6B5 for an rgb565 canvas, X8R8G8B8 or A8R8G8B8 for xrgb32).
/// False, texture untouched, when they do not match or the lock fails.
[[nodiscard]] bool hud_canvas_copy_to_texture(Canvas* canvas, RenderDevice& device, TextureHandle texture);
