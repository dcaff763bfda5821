// Laying out and drawing text with a bitmap font, at once or in a batch.
#include "scene/gui/bitmap_font.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"

void BitmapFont::set_point_sampling(uint32_t draw_flags) {
    const uint32_t filter = (draw_flags & kFontLinearFilter) ? texf_linear : texf_point;
    device->set_texture(0, texture);
    device->set_sampler_state(0, samp_minfilter, filter);
    device->set_sampler_state(0, samp_magfilter, filter);
    device->set_sampler_state(0, samp_mipfilter, texf_none);
}

void BitmapFont::restore_sampling() {
    device->set_sampler_state(0, samp_minfilter, texf_linear);
    device->set_sampler_state(0, samp_magfilter, texf_linear);
    if (app().use_mipmaps) device->set_sampler_state(0, samp_mipfilter, texf_linear);
    device->set_texture(0, {});
}

// Lays the text out from vertex `first` on; a glyph is written only while the
// store position is below `limit`. Returns the position after the last glyph.
uint32_t BitmapFont::layout(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags,
                         float offset_x, float offset_y, float sx, float sy, uint32_t color, uint32_t first,
                         uint32_t limit, bool clip) {
    const Viewport vp = device->viewport();
    if (vp.width == 0 || vp.height == 0) return first;
    const float W = static_cast<float>(vp.width), H = static_cast<float>(vp.height);
    // Snap the first corner to the pixel grid so glyph texels land on pixels.
    x1 -= std::fmod(x1, 1.001f / W);
    y1 -= std::fmod(y1, 1.001f / H);
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float bottom = std::min(y1, y2), top = std::max(y1, y2);

    float x, y;
    if (draw_flags & (kFontCentred | kFontCentredVertically)) {
        int32_t w = 0, h = 0;
        (void)bitmap_font_text_extent(text, w, h);
        x = (draw_flags & kFontCentred) ? (x1 + x2) / 2 - static_cast<float>(w) * sx / W : x1;
        y = (y1 + y2) / 2 - static_cast<float>(h) * sy / H;
    } else {
        x = x1 + offset_x;
        y = y1 + offset_y;
    }
    const float line_start = x;
    const float tw = static_cast<float>(texture_width), th = static_cast<float>(texture_height);
    const float line_height = (glyphs[0].bottom - glyphs[0].top) * 2 * th * sy / H;

    uint32_t n = first;
    FontVertex* v = vertices.get();
    vertices_written = true;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            x = line_start;
            y -= line_height;
        }
        if (c < kFontFirstCode) continue;
        const FontGlyph& g = glyphs[c - kFontFirstCode];
        const float gw = (g.right - g.left) * 2 * tw * sx / W;
        const float gh = (g.bottom - g.top) * 2 * th * sy / H;
        if ((draw_flags & kFontWrap) && x + gw > right) {
            x = line_start;
            y -= line_height;
        }
        const float cx = x + gw / 2, cy = y + gh / 2;
        const bool inside = !clip || (left <= cx && cx <= right && bottom <= cy && cy <= top);
        if (inside && n < limit && n + 6 <= kFontVertexCapacity) {
            const FontVertex bl{x, y, 0, color, g.left, g.bottom};
            const FontVertex tl{x, y + gh, 0, color, g.left, g.top};
            const FontVertex br{x + gw, y, 0, color, g.right, g.bottom};
            const FontVertex tr{x + gw, y + gh, 0, color, g.right, g.top};
            v[n++] = bl;
            v[n++] = tl;
            v[n++] = br;
            v[n++] = tr;
            v[n++] = br;
            v[n++] = tl;
        }
        x += gw;
    }
    return n;
}

void BitmapFont::bitmap_font_draw_text(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags,
                                 float offset_x, float offset_y, float sx, float sy, uint32_t color) {
    if (!device || !texture || !text) return;
    set_point_sampling(draw_flags);
    // An open batch keeps its glyphs: immediate text is laid out after them.
    const uint32_t first = batch_position;
    const uint32_t end = layout(x1, y1, x2, y2, text, draw_flags, offset_x, offset_y, sx, sy, color, first,
                                kFontVertexCapacity, true);
    if (end > first) {
        device->set_fvf(kFontVertexFormat);
        (void)device->draw_primitive_up(prim_triangle_list, (end - first) / 3, vertices.get() + first,
                                        sizeof(FontVertex));
    }
    restore_sampling();
}

void BitmapFont::bitmap_font_begin() {
    batch_position = 0;
    batch_triangles = 0;
}

void BitmapFont::bitmap_font_draw_text_at(float x, float y, const char* text, uint32_t color, float sx, float sy) {
    if (!device || !texture || !text) return;
    const uint32_t end = layout(x, y, x, y, text, 0, 0, 0, sx, sy, color, batch_position, kFontBatchLimit, false);
    batch_triangles += (end - batch_position) / 3;
    batch_position = end;
}

void BitmapFont::bitmap_font_draw_text_3d(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags,
                                    float offset_x, float offset_y, float sx, float sy, uint32_t color) {
    if (!device || !texture || !text) return;
    const uint32_t end = layout(x1, y1, x2, y2, text, draw_flags, offset_x, offset_y, sx, sy, color,
                                batch_position, kFontBatchLimit, true);
    batch_triangles += (end - batch_position) / 3;
    batch_position = end;
}

void BitmapFont::bitmap_font_flush() {
    if (!device || !texture) return;
    set_point_sampling(0);
    if (batch_triangles > 0) {
        device->set_fvf(kFontVertexFormat);
        (void)device->draw_primitive_up(prim_triangle_list, batch_triangles, vertices.get(), sizeof(FontVertex));
        batch_position = 0;
        batch_triangles = 0;
    }
    restore_sampling();
}
