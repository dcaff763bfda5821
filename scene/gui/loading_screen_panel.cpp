// The start-up message panel: before the device exists the current step is
// written in yellow on the tan band of a 350 by 244 picture, which the
// start-up splash shows at the centre of the display.
#include <cstring>

#include "platform/image.h"
#include "platform/platform_log.h"
#include "platform/resources.h"
#include "scene/gui/loading_screen.h"

namespace {

constexpr int kBandHeight = kLoadingBandY2 - kLoadingBandY1;
constexpr int kTextWidth = kLoadingTextX2 - kLoadingTextX1;

// The panel picture as 0xXXRRGGBB rows; a missing or odd-sized resource
// leaves a plain tan panel, so the messages still show.
void fill_panel_picture(uint32_t* pixels) {
    for (int i = 0; i < kLoadingPanelWidth * kLoadingPanelHeight; ++i) pixels[i] = kLoadingBandColor;
    const ResourceBytes res = find_resource("BITMAP", kLoadingPanelResource);
    if (!res.data) {
        platform_log("loading panel: bitmap %d missing", kLoadingPanelResource);
        return;
    }
    ImageLoadOptions options;
    options.format = kImageFormatX8R8G8B8;
    options.width = kLoadingPanelWidth;
    options.height = kLoadingPanelHeight;
    Image image;
    if (!load_image_memory(res.data, res.size, options, image, "loading panel")) return;
    if (image.bytes.size() < sizeof(uint32_t) * kLoadingPanelWidth * kLoadingPanelHeight) return;
    memcpy(pixels, image.bytes.data(), sizeof(uint32_t) * kLoadingPanelWidth * kLoadingPanelHeight);
}

// A desktop font asked for by a positive height is matched by its cell
// (ascent plus descent), not by its em: at the em size the cell overhangs the
// 18-pixel band and the start-up texts overrun the text rectangle.
GlyphFace* open_panel_font() {
    constexpr uint32_t style = kGlyphBold | kGlyphItalic;
    GlyphFace* face = glyph_face_open(nullptr, kLoadingPanelFontHeight, style);
    const int cell = glyph_face_cell(face, 'A').height;
    if (cell < 1) return face;
    const int em = (kLoadingPanelFontHeight * kLoadingPanelFontHeight + cell / 2) / cell;
    if (em == kLoadingPanelFontHeight || em < 1) return face;
    glyph_face_close(face);
    return glyph_face_open(nullptr, em, style);
}

}  // namespace

void Overlay2D::overlay_canvas_init() {
    if (panel_mode) return;
    panel_mode = 1;
    panel_bitmap = std::make_unique<uint32_t[]>(static_cast<size_t>(kLoadingPanelWidth) * kLoadingPanelHeight);
    fill_panel_picture(panel_bitmap.get());
    panel_font = open_panel_font();
    panel_text = canvas_create(kTextWidth, kBandHeight, CanvasFormat::xrgb32);
}

void Overlay2D::overlay_canvas_release() {
    if (!panel_mode) return;
    panel_mode = 0;
    canvas_destroy(panel_text);
    panel_text = nullptr;
    if (panel_font) glyph_face_close(panel_font);
    panel_font = nullptr;
    panel_bitmap.reset();
}

void Overlay2D::overlay_canvas_message(const char* text) {
    if (!panel_mode || !panel_bitmap) return;
    uint32_t* pixels = panel_bitmap.get();
    // The band covers the previous message.
    for (int y = kLoadingBandY1; y < kLoadingBandY2; ++y)
        for (int x = kLoadingBandX1; x < kLoadingBandX2; ++x) pixels[y * kLoadingPanelWidth + x] = kLoadingBandColor;
    if (panel_text && text) {
        // Drawn on a surface of the text rectangle's size, so the message is
        // clipped to it as the band's layout expects.
        canvas_fill_rect(panel_text, 0, 0, kTextWidth, kBandHeight, kLoadingBandColor);
        canvas_select_font(panel_text, panel_font);
        canvas_set_text_color(panel_text, kLoadingTextColor);
        canvas_set_background(panel_text, kLoadingBandColor, true);
        canvas_text_out(panel_text, 0, 0, text, static_cast<int>(strnlen(text, kLoadingMessageChars)));
        const uint8_t* src = canvas_pixels(panel_text);
        const int stride = canvas_stride(panel_text);
        for (int y = 0; y < kBandHeight; ++y)
            memcpy(pixels + (kLoadingBandY1 + y) * kLoadingPanelWidth + kLoadingTextX1, src + y * stride,
                   sizeof(uint32_t) * kTextWidth);
    }
    if (panel_show) panel_show(pixels, kLoadingPanelWidth, kLoadingPanelHeight);
}
