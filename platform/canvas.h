// A drawing surface with the operations of a Windows device context that the
// game uses: font selection and text output, pens, brushes, lines,
// rectangles, ellipses, fills and a world transform. Its pixels are copied
// into a texture level after drawing. Coordinates are pixels with (0, 0) at
// the top-left corner and y growing downwards; colours are 0xRRGGBB (the top
// byte is ignored).
#pragma once

#include "platform/glyphs.h"

#include <cstdint>

/// Largest canvas side, in pixels.
inline constexpr int kCanvasMaxSide = 4096;

/// Pixel formats of a canvas.
enum class CanvasFormat {
    rgb565,  ///< 16 bits: red 5, green 6, blue 5 (bits 15..11, 10..5, 4..0), native endian
    xrgb32,  ///< 32 bits: 0xXXRRGGBB, native endian
};

/// A pen outlines lines, rectangles and ellipses.
struct CanvasPen {
    bool visible = true;    ///< false: the null pen, nothing is outlined
    int width = 1;          ///< pixels; 0 draws one pixel wide
    uint32_t color = 0;     ///< 0xRRGGBB
};

/// A brush fills rectangles and ellipses.
struct CanvasBrush {
    bool visible = true;         ///< false: the null brush, nothing is filled
    uint32_t color = 0xFFFFFF;   ///< 0xRRGGBB
};

/// A world transform from logical to surface pixels:
/// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct CanvasTransform {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

/// A drawing surface. Used by one thread at a time.
struct Canvas;

/// Makes a canvas of `width` by `height` pixels (1..kCanvasMaxSide), filled
/// with black. Its state is that of a fresh device context: black pen one
/// pixel wide, white brush, black text on an opaque white background, the
/// default font (bold, 16 pixels), identity transform, position (0, 0).
/// Null (one log line) when the size is out of range or memory is short.
[[nodiscard]] Canvas* canvas_create(int width, int height, CanvasFormat format);

/// Frees a canvas. Null is harmless.
void canvas_destroy(Canvas* canvas);

/// Width of the canvas in pixels.
int canvas_width(const Canvas* canvas);
/// Height of the canvas in pixels.
int canvas_height(const Canvas* canvas);
/// Pixel format of the canvas.
CanvasFormat canvas_format(const Canvas* canvas);
/// Bytes per pixel of a format: 2 or 4.
int canvas_format_bytes(CanvasFormat format);

/// The pixels after everything drawn so far, rows `canvas_stride` bytes apart.
const uint8_t* canvas_pixels(Canvas* canvas);
/// Bytes from one row of `canvas_pixels` to the next.
int canvas_stride(const Canvas* canvas);

/// Copies every row into a locked texture level whose rows are `dst_pitch`
/// bytes apart (at least width × bytes per pixel); false when it is smaller.
[[nodiscard]] bool canvas_copy_to(Canvas* canvas, void* dst, int dst_pitch);

/// One pixel as 0xRRGGBB, or 0 outside the canvas (tests and pickers).
uint32_t canvas_get_pixel(Canvas* canvas, int x, int y);

/// Selects the font for text output; the canvas does not own it and it must
/// outlive its selection. Null selects the canvas's default font.
void canvas_select_font(Canvas* canvas, const GlyphFace* font);
/// Selects the pen for outlines.
void canvas_select_pen(Canvas* canvas, const CanvasPen& pen);
/// Selects the brush for filled shapes.
void canvas_select_brush(Canvas* canvas, const CanvasBrush& brush);
/// Sets the colour of text, 0xRRGGBB.
void canvas_set_text_color(Canvas* canvas, uint32_t color);
/// Sets the colour behind text cells and whether it is painted (opaque) or not.
void canvas_set_background(Canvas* canvas, uint32_t color, bool opaque);
/// Sets the world transform applied to everything drawn after it.
void canvas_set_transform(Canvas* canvas, const CanvasTransform& transform);
/// The world transform in effect.
CanvasTransform canvas_get_transform(const Canvas* canvas);

/// Moves the current position without drawing.
void canvas_move_to(Canvas* canvas, int x, int y);
/// Draws a line with the pen from the current position to (x, y), which
/// becomes the current position; the end pixel itself is left out.
void canvas_line_to(Canvas* canvas, int x, int y);
/// Fills the rectangle from (x1, y1) up to but not including (x2, y2) with
/// the brush and outlines its border pixels with the pen.
void canvas_rectangle(Canvas* canvas, int x1, int y1, int x2, int y2);
/// Fills and outlines the ellipse inscribed in the same rectangle.
void canvas_ellipse(Canvas* canvas, int x1, int y1, int x2, int y2);
/// Fills the rectangle from (x1, y1) up to but not including (x2, y2) with
/// a colour; no outline.
void canvas_fill_rect(Canvas* canvas, int x1, int y1, int x2, int y2, uint32_t color);

/// Draws code page 1252 text with its first cell's top-left corner at (x, y);
/// line breaks and other control codes draw nothing. `length` < 0 means up
/// to the terminating zero.
void canvas_text_out(Canvas* canvas, int x, int y, const char* text, int length = -1);
/// Size of a text in the selected font, in pixels.
GlyphCell canvas_text_extent(Canvas* canvas, const char* text, int length = -1);
