// Text output on a canvas: glyph coverage from the selected face used as a
// mask for the text colour, over an optional background cell.
#include "platform/canvas_local.h"

#include <cstring>
#include <vector>

namespace {

// The selected font wins. Otherwise the default face is opened on first use and kept in the
// canvas, so later calls reuse it.
const GlyphFace* current_font(Canvas* c) {
    if (c->font) return c->font;
    if (!c->default_font) c->default_font = glyph_face_open(nullptr, 16, kGlyphBold);
    return c->default_font;
}

}  // namespace

GlyphCell canvas_text_extent(Canvas* canvas, const char* text, int length) {
    if (!canvas || !text) return {};
    return glyph_face_text_extent(current_font(canvas), text, length);
}

void canvas_text_out(Canvas* canvas, int x, int y, const char* text, int length) {
    if (!canvas || !text) return;
    if (length < 0) length = static_cast<int>(strlen(text));
    const GlyphFace* font = current_font(canvas);
    const GlyphCell extent = glyph_face_text_extent(font, text, length);
    // Text without a visible extent draws nothing, not even its background. The width cap, 4 *
    // 4096 = 16384 pixels, bounds the mask allocated below.
    if (extent.width <= 0 || extent.height <= 0 || extent.width > kCanvasMaxSide * 4) return;

    // Cairo dictates the row length of an A8 surface: a width of 10 needs rows of 12 bytes.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, extent.width);
    std::vector<uint8_t> coverage(static_cast<size_t>(stride) * extent.height, 0);
    int pen = 0;
    // The cast keeps codes 128..255 from turning negative where char is signed. Each returned cell
    // width advances the pen.
    for (int i = 0; i < length; ++i)
        pen += glyph_face_draw(font, static_cast<uint8_t>(text[i]), pen, 0, coverage.data(), extent.width,
                               extent.height, stride).width;

    if (canvas->opaque_background) {
        cairo_rectangle(canvas->cr, x, y, extent.width, extent.height);
        canvas_set_source(canvas, canvas->background);
        cairo_fill(canvas->cr);
    }
    // The mask borrows the coverage bytes without copying them, so the vector must outlive it.
    cairo_surface_t* mask = cairo_image_surface_create_for_data(coverage.data(), CAIRO_FORMAT_A8, extent.width,
                                                                extent.height, stride);
    canvas_set_source(canvas, canvas->text_color);
    cairo_mask_surface(canvas->cr, mask, x, y);
    cairo_surface_destroy(mask);
}
