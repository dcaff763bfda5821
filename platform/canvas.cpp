// The canvas's surface, state and pixel access on a cairo image surface.
#include "platform/canvas_local.h"
#include "platform/platform_log.h"

#include <cstddef>
#include <cstring>

namespace {

// Keeps a canvas's pixels in a cairo image surface with one cairo context drawing on it.
// canvas_create makes both and canvas_destroy releases them. The select and set calls on a canvas
// store state in it, and canvas_set_transform also changes the context at once. Pixel reads go
// through canvas_pixels, which flushes the drawing first.
cairo_format_t cairo_format_of(CanvasFormat format) {
    return format == CanvasFormat::rgb565 ? CAIRO_FORMAT_RGB16_565 : CAIRO_FORMAT_RGB24;
}

}  // namespace

// Takes 0xRRGGBB and ignores the bits above: 0xFF8000 gives 1.0, about 0.502 and 0. The canvas
// must not be null here.
void canvas_set_source(Canvas* c, uint32_t color) {
    cairo_set_source_rgb(c->cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         (color & 0xFF) / 255.0);
}

Canvas* canvas_create(int width, int height, CanvasFormat format) {
    if (width < 1 || height < 1 || width > kCanvasMaxSide || height > kCanvasMaxSide) {
        platform_log("canvas: size %d x %d is out of range", width, height);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(cairo_format_of(format), width, height);
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        platform_log("canvas: cannot make a %d x %d surface", width, height);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    Canvas* c = new Canvas;
    c->width = width;
    c->height = height;
    c->format = format;
    c->surface = surface;
    c->cr = cairo_create(surface);
    // Windows draws lines and fills without smoothing; text keeps its glyph coverage.
    cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(c->cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c->cr, CAIRO_LINE_JOIN_MITER);
    // Starts the canvas out black.
    canvas_set_source(c, 0);
    cairo_paint(c->cr);
    return c;
}

void canvas_destroy(Canvas* canvas) {
    if (!canvas) return;
    cairo_destroy(canvas->cr);
    cairo_surface_destroy(canvas->surface);
    // Only the default font is closed; a face passed to canvas_select_font stays with its owner.
    glyph_face_close(canvas->default_font);
    delete canvas;
}

int canvas_width(const Canvas* canvas) { return canvas ? canvas->width : 0; }
int canvas_height(const Canvas* canvas) { return canvas ? canvas->height : 0; }
CanvasFormat canvas_format(const Canvas* canvas) { return canvas ? canvas->format : CanvasFormat::rgb565; }
int canvas_format_bytes(CanvasFormat format) { return format == CanvasFormat::rgb565 ? 2 : 4; }

const uint8_t* canvas_pixels(Canvas* canvas) {
    if (!canvas) return nullptr;
    // Finishes pending drawing so that the memory is current. The pointer belongs to the surface
    // and ends with the canvas.
    cairo_surface_flush(canvas->surface);
    return cairo_image_surface_get_data(canvas->surface);
}

int canvas_stride(const Canvas* canvas) {
    return canvas ? cairo_image_surface_get_stride(canvas->surface) : 0;
}

// Copies row by row because cairo pads its rows to 4 bytes: an rgb565 canvas 3 pixels wide has 6
// bytes of pixels in a stride of 8. dst needs room for height rows of dst_pitch bytes, and padding
// in dst is left untouched.
bool canvas_copy_to(Canvas* canvas, void* dst, int dst_pitch) {
    if (!canvas || !dst) return false;
    const int row_bytes = canvas->width * canvas_format_bytes(canvas->format);
    if (dst_pitch < row_bytes) return false;
    const uint8_t* src = canvas_pixels(canvas);
    const int stride = canvas_stride(canvas);
    for (int row = 0; row < canvas->height; ++row)
        memcpy(static_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(row) * dst_pitch, src + row * stride,
               static_cast<size_t>(row_bytes));
    return true;
}

uint32_t canvas_get_pixel(Canvas* canvas, int x, int y) {
    // A null canvas or a point outside gives 0, which looks the same as a black pixel.
    if (!canvas || x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return 0;
    const uint8_t* row = canvas_pixels(canvas) + y * canvas_stride(canvas);
    if (canvas->format == CanvasFormat::xrgb32) {
        uint32_t p;
        memcpy(&p, row + x * 4, 4);
        // The top byte of cairo's RGB24 pixels is undefined, so it is masked off.
        return p & 0xFFFFFF;
    }
    uint16_t p;
    memcpy(&p, row + x * 2, 2);
    // Widen each channel by repeating its top bits, so white stays 0xFFFFFF.
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    // For example 0x8000 has red 16, which widens to 128 | 4 = 132, giving 0x840000.
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

void canvas_select_font(Canvas* canvas, const GlyphFace* font) {
    if (canvas) canvas->font = font;
}

void canvas_select_pen(Canvas* canvas, const CanvasPen& pen) {
    if (canvas) canvas->pen = pen;
}

void canvas_select_brush(Canvas* canvas, const CanvasBrush& brush) {
    if (canvas) canvas->brush = brush;
}

void canvas_set_text_color(Canvas* canvas, uint32_t color) {
    if (canvas) canvas->text_color = color & 0xFFFFFF;
}

void canvas_set_background(Canvas* canvas, uint32_t color, bool opaque) {
    if (!canvas) return;
    canvas->background = color & 0xFFFFFF;
    canvas->opaque_background = opaque;
}

void canvas_set_transform(Canvas* canvas, const CanvasTransform& t) {
    if (!canvas) return;
    canvas->transform = t;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
    // A singular transform would put cairo into an error state for good.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
        platform_log("canvas: singular world transform ignored");
        // Falls back to the identity in both the stored state and the context, not to the previous
        // transform, so the two stay in step.
        canvas->transform = CanvasTransform{};
        cairo_identity_matrix(canvas->cr);
        return;
    }
    // The inversion test replaced m with its inverse, so the matrix is built again before use.
    cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
    cairo_set_matrix(canvas->cr, &m);
}

CanvasTransform canvas_get_transform(const Canvas* canvas) { return canvas ? canvas->transform : CanvasTransform{}; }
