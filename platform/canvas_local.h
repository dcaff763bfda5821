// The canvas object shared by the canvas's source files.
#pragma once

#include "platform/canvas.h"

#include <cairo.h>

struct Canvas {
    int width = 0;
    int height = 0;
    CanvasFormat format = CanvasFormat::rgb565;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    const GlyphFace* font = nullptr;        // selected, not owned
    GlyphFace* default_font = nullptr;      // owned, opened on first use
    CanvasPen pen;
    CanvasBrush brush;
    uint32_t text_color = 0x000000;
    uint32_t background = 0xFFFFFF;
    bool opaque_background = true;
    CanvasTransform transform;
    int x = 0, y = 0;                       // current position
};

/// Sets the cairo source to a 0xRRGGBB colour, fully opaque.
void canvas_set_source(Canvas* c, uint32_t color);
