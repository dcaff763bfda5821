// Laying out and drawing text with a bitmap font, at once or in a batch.
#include "scene/gui/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

float BitmapFont::glyph_texels(uint8_t code) const {
    const FontGlyph& g = glyphs[code - kFontFirstCode];
    return (g.right - g.left) * static_cast<float>(texture_width);
}

// Where each glyph of a text goes within lines `limit` texels long: calls
// place(code, x, line) for every glyph, x in texels from its line's start,
// and returns the number of lines. With `words` a word that would pass the
// limit starts a new line; with `glyphs` a glyph that would pass it does (with
// words, only where it is not the first of its line, so a long word still
// fills its lines).
template <class Place>
int32_t BitmapFont::wrap_walk(const char* text, float limit, bool words, bool glyphs, Place place) const {
    float x = 0;
    int32_t line = 0;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            x = 0;
            ++line;
        }
        if (c < kFontFirstCode) continue;
        const float gw = glyph_texels(c);
        if (words && c != ' ' && x > 0 && p > text && p[-1] == ' ') {
            float w = 0;
            for (const char* q = p; *q && *q != ' ' && *q != '\n'; ++q)
                if (static_cast<uint8_t>(*q) >= kFontFirstCode) w += glyph_texels(static_cast<uint8_t>(*q));
            if (x + w > limit) x = 0, ++line;
        }
        if (glyphs && x + gw > limit && (x > 0 || !words)) x = 0, ++line;
        place(c, x, line);
        x += gw;
    }
    return line + 1;
}

bool BitmapFont::bitmap_font_wrapped_extent(const char* text, float limit, int32_t& width, int32_t& height) const {
    if (!text) return false;
    const bool wraps = limit > 0;
    float widest = 0;
    const int32_t lines = wrap_walk(text, wraps ? limit : std::numeric_limits<float>::infinity(), wraps, wraps,
                                    [&](uint8_t c, float x, int32_t) { widest = std::max(widest, x + glyph_texels(c)); });
    const FontGlyph& space = glyphs[0];
    width = static_cast<int32_t>(widest);
    height = static_cast<int32_t>((space.bottom - space.top) * static_cast<float>(texture_height) * static_cast<float>(lines));
    return true;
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
    // Units of one texel across; the lines' length in texels.
    const float unit = 2 * sx / W;
    const bool words = (draw_flags & kFontWordWrap) != 0, wraps = words || (draw_flags & kFontWrap);
    const float room = wraps && unit > 0 ? (right - line_start) / unit : std::numeric_limits<float>::infinity();

    uint32_t n = first;
    FontVertex* v = vertices.get();
    vertices_written = true;
    (void)wrap_walk(text, room, words, wraps, [&](uint8_t c, float at, int32_t line) {
        const FontGlyph& g = glyphs[c - kFontFirstCode];
        const float gx = line_start + at * unit, gy = y - static_cast<float>(line) * line_height;
        const float gw = (g.right - g.left) * tw * unit;
        const float gh = (g.bottom - g.top) * 2 * th * sy / H;
        const float cx = gx + gw / 2, cy = gy + gh / 2;
        const bool inside = !clip || (left <= cx && cx <= right && bottom <= cy && cy <= top);
        if (inside && n < limit && n + 6 <= kFontVertexCapacity) {
            const FontVertex bl{gx, gy, 0, color, g.left, g.bottom};
            const FontVertex tl{gx, gy + gh, 0, color, g.left, g.top};
            const FontVertex br{gx + gw, gy, 0, color, g.right, g.bottom};
            const FontVertex tr{gx + gw, gy + gh, 0, color, g.right, g.top};
            v[n++] = bl;
            v[n++] = tl;
            v[n++] = br;
            v[n++] = tr;
            v[n++] = br;
            v[n++] = tl;
        }
    });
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
