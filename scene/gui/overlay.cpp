// The overlay object's life cycle with the device, its colour rule, overlay
// unit conversions, and its text operations.
#include "scene/gui/overlay.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/run.h"

namespace {

// Builds and tears down the overlay's fonts and picture around a render device, and supplies its
// colour, coordinate and text helpers. The constructor makes font objects without a device;
// overlay_restore stores the device and creates what depends on it; overlay_release drops both,
// and a later restore can build them again. Text calls pick a font by number through text_font and
// multiply their scale by text_scale_x and text_scale_y. Those two are only as fresh as the last
// overlay_update_scale, so run it after the world transform or gui scale changes and before
// drawing or measuring text.
struct FontSpec {
    const char* face;
    uint32_t points;
    uint32_t flags;
};
// The index is the font number callers pass. Entries 0 and 1 must stay the plain and bold pair,
// because the text calls turn their `bold` argument into 1 or 0.
constexpr FontSpec kFontSpecs[kOverlayFontCount] = {
    {"NULL", 10, 0}, {"NULL", 10, kFontBold}, {"NULL", 10, kFontFixedPitch},
    {"NULL", 18, kFontBold}, {"NULL", 12, kFontBold}, {"NULL", 8, 0},
};
constexpr FontSpec kGameFontSpec = {"Lucida Handwriting", 12, kFontBold};

uint32_t channel(float v) {
    const float scaled = v * 255.0f;
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(scaled > 0.0f)) return 0;  // also NaN
    // The fraction is cut, not rounded: 0.5 gives 127.5 and so 127.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

}  // namespace

uint32_t overlay_color(float r, float g, float b, float a) {
    // Each channel is already held to 0..255, so the shifted bytes cannot run into each other. For
    // example (1, 0.5, 0, 1) gives 0xFFFF7F00.
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

Matrix overlay_view_transform(float width, float height) {
    Matrix m;
    // A viewport 1280 wide gives 0.5, which keeps one x unit at 320 pixels. Width and height must
    // not be zero.
    m._11 = kVirtualScreenWidth / width;
    m._22 = kVirtualScreenHeight / height;
    return m;
}

Vec2 overlay_to_pixels(float x, float y, float width, float height) {
    // The y term is subtracted because pixel rows count downwards. In a 1280 by 1024 viewport
    // (0.5, 0.5) lands on (640 + 160, 512 - 120) = (800, 392).
    return {width * 0.5f + x * kVirtualScreenWidth * 0.5f, height * 0.5f - y * kVirtualScreenHeight * 0.5f};
}

Vec2 overlay_from_pixels(float px, float py, float width, float height) {
    // Exact inverse of overlay_to_pixels: pixel (800, 392) of a 1280 by 1024 viewport gives (0.5,
    // 0.5) back.
    return {(px - width * 0.5f) / (kVirtualScreenWidth * 0.5f), (height * 0.5f - py) / (kVirtualScreenHeight * 0.5f)};
}

Overlay2D::Overlay2D() { overlay_init(); }

Overlay2D::~Overlay2D() {
    overlay_canvas_release();
    overlay_release();
}

Overlay2D& overlay() {
    // The application object (and with it the device) is made first, so it is
    // destroyed after the overlay, whose fonts may still hold textures at exit.
    (void)app();
    return current_run().part<Overlay2D>();
}

void Overlay2D::overlay_init() {
    for (int i = 0; i < kOverlayFontCount; ++i) {
        // Only empty slots are allocated, so a repeated call sets the existing fonts up again
        // without leaking them.
        if (!fonts[i]) fonts[i] = new BitmapFont;
        fonts[i]->bitmap_font_init(kFontSpecs[i].face, kFontSpecs[i].points, kFontSpecs[i].flags);
    }
    if (!game_font) game_font = new BitmapFont;
    game_font->bitmap_font_init(kGameFontSpec.face, kGameFontSpec.points, kGameFontSpec.flags);
}

void Overlay2D::overlay_restore(RenderDevice& dev) {
    // Stored first because the picture loader below is not handed the device.
    device = &dev;
    // Release empties all the font slots together and init fills them together, so testing two of
    // them is enough to see that a release came before.
    if (!fonts[0] || !game_font) overlay_init();
    (void)overlay_load_texture_resource(kOverlayPictureResource, overlay_picture, false);
    for (BitmapFont* f : fonts) (void)f->bitmap_font_create_device_objects(dev);
    // Order matters here: glyphs are rasterised only when the cache fails to load, and the cache
    // is written only when rasterising succeeded.
    if (!game_font->bitmap_font_load_cache(dev, kGameFontCacheName) &&
        game_font->bitmap_font_create_device_objects(dev))
        game_font->bitmap_font_save_cache(kGameFontCacheName);
}

void Overlay2D::overlay_release() {
    if (overlay_picture && device) device->release(overlay_picture);
    // Cleared even without a device, so a second release does not hand the same handle back twice.
    overlay_picture = {};
    // The loop takes references to the slots so that the nulls reach the array; text_font and
    // overlay_init both rely on them.
    for (BitmapFont*& f : fonts) {
        delete f;
        f = nullptr;
    }
    delete game_font;
    game_font = nullptr;
}

void Overlay2D::overlay_update_scale() {
    if (!device) return;
    const Matrix w = device->transform(transform_world);
    // The length of a world row is how far one local unit reaches along that axis, whatever the
    // rotation. With a gui scale of 2 and a row length of 0.5 the text scale becomes 4, which
    // cancels the shrinking.
    const float row_x = std::sqrt(w._11 * w._11 + w._12 * w._12 + w._13 * w._13);
    const float row_y = std::sqrt(w._21 * w._21 + w._22 * w._22 + w._23 * w._23);
    // A degenerate world transform keeps the previous scale rather than dividing by zero.
    if (row_x > 0) text_scale_x = gui_scale_x / row_x;
    if (row_y > 0) text_scale_y = gui_scale_y / row_y;
}

BitmapFont* Overlay2D::text_font(int font) const {
    // A bad number and a released font both come back as null, so one test in each caller covers
    // both.
    return font >= 0 && font < kOverlayFontCount ? fonts[font] : nullptr;
}

void Overlay2D::overlay_draw_text(float x1, float y1, float x2, float y2, const char* text, float r, float g,
                                  float b, float a, bool bold, uint32_t draw_flags) {
    overlay_draw_text_font(x1, y1, x2, y2, text, overlay_color(r, g, b, a), 1, 1, bold ? 1 : 0, draw_flags);
}

void Overlay2D::overlay_draw_text_3d(float x1, float y1, float x2, float y2, const char* text, float r, float g,
                                     float b, float a, bool bold, uint32_t draw_flags) {
    overlay_draw_text_font_3d(x1, y1, x2, y2, text, overlay_color(r, g, b, a), 1, 1, bold ? 1 : 0, draw_flags);
}

void Overlay2D::overlay_draw_text_scaled(float x1, float y1, float x2, float y2, const char* text, uint32_t color,
                                         float size, bool bold, uint32_t draw_flags) {
    // A size of 2 gives 1.5 across and 1.12 up, before the text scale is applied.
    overlay_draw_text_font(x1, y1, x2, y2, text, color, size * 0.75f, size * 0.56f, bold ? 1 : 0, draw_flags);
}

void Overlay2D::overlay_draw_text_font(float x1, float y1, float x2, float y2, const char* text, uint32_t color,
                                       float sx, float sy, int font, uint32_t draw_flags) {
    if (BitmapFont* f = text_font(font))
        f->bitmap_font_draw_text(x1, y1, x2, y2, text, draw_flags, 0, 0, sx * text_scale_x, sy * text_scale_y, color);
}

void Overlay2D::overlay_draw_text_font_3d(float x1, float y1, float x2, float y2, const char* text,
                                          uint32_t color, float sx, float sy, int font, uint32_t draw_flags) {
    if (BitmapFont* f = text_font(font))
        f->bitmap_font_draw_text_3d(x1, y1, x2, y2, text, draw_flags, 0, 0, sx * text_scale_x, sy * text_scale_y,
                                 color);
}

void Overlay2D::overlay_begin_font(int font) {
    // Each font has its own batch: begin, then overlay_draw_text_at, then overlay_end_font, all
    // with the same font number.
    if (BitmapFont* f = text_font(font)) f->bitmap_font_begin();
}

void Overlay2D::overlay_draw_text_at(float x, float y, const char* text, uint32_t color, float sx, float sy,
                                     int font) {
    if (BitmapFont* f = text_font(font)) f->bitmap_font_draw_text_at(x, y, text, color, sx * text_scale_x, sy * text_scale_y);
}

void Overlay2D::overlay_end_font(int font) {
    if (BitmapFont* f = text_font(font)) f->bitmap_font_flush();
}

bool Overlay2D::overlay_text_size(const char* text, int font, float& width, float& height) const {
    // Cleared before any check, so a caller that ignores the result still reads zeros.
    width = height = 0;
    const BitmapFont* f = text_font(font);
    const Viewport vp = device ? device->viewport() : Viewport{};
    int32_t w = 0, h = 0;
    if (!f || !f->texture || vp.width == 0 || vp.height == 0 || !f->bitmap_font_text_extent(text, w, h)) return false;
    // A texel is 2 * scale / viewport pixels across and up (bitmap_font.h).
    width = static_cast<float>(w) * 2 * text_scale_x / static_cast<float>(vp.width);
    height = static_cast<float>(h) * 2 * text_scale_y / static_cast<float>(vp.height);
    return true;
}
