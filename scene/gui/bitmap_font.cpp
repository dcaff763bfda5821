// The bitmap font's life cycle: creation, rasterising the glyph texture and
// measuring text.
#include "scene/gui/bitmap_font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "platform/glyphs.h"

namespace {

// Releases a face on every path out of rasterising.
struct FaceHolder {
    GlyphFace* face;
    ~FaceHolder() { glyph_face_close(face); }
};

}  // namespace

uint8_t font_drawn_code(uint8_t code) {
    if (code == 124) return 169;
    if (code == 126) return 176;
    return code;
}

int32_t font_texture_size(uint32_t points) {
    if (points > 40) return 1024;
    if (points > 20) return 512;
    return 256;
}

namespace {
// A zeroed vertex store whose pages are made only as text reaches them.
FontVertex* new_vertex_store() { return static_cast<FontVertex*>(std::calloc(kFontVertexCapacity, sizeof(FontVertex))); }
}  // namespace

BitmapFont::BitmapFont() : vertices(new_vertex_store()) {}

BitmapFont::~BitmapFont() { bitmap_font_release_device_objects(); }

void BitmapFont::bitmap_font_init(const char* face_name, uint32_t points, uint32_t creation_flags) {
    snprintf(face, sizeof face, "%s", face_name ? face_name : "NULL");
    height = points;
    flags = creation_flags;
    texture = {};
    device = nullptr;
    // A fresh zeroed store rather than zeroing this one: filling all of it would make every page.
    // One that no text has reached is still zero, and its pages still unmade: it stays.
    if (vertices_written || !vertices) vertices.reset(new_vertex_store());
    vertices_written = false;
    batch_position = 0;
    batch_triangles = 0;
}

namespace {

// Lays the 224 glyphs out in rows on a square of `size` texels, one texel
// apart, and returns the texel row below the last glyph. With `coverage`
// the glyphs are also drawn into it and the table filled.
int pack_glyphs(const GlyphFace* face, int32_t size, uint8_t* coverage, FontGlyph* table) {
    const float fsize = static_cast<float>(size);
    int x = 0, y = 0, bottom = 0;
    for (int c = kFontFirstCode; c <= 255; ++c) {
        const uint8_t drawn = font_drawn_code(static_cast<uint8_t>(c));
        const GlyphCell cell = glyph_face_cell(face, drawn);
        if (x + cell.width + 1 > size) {
            x = 0;
            y += cell.height + 1;
        }
        if (coverage) {
            glyph_face_draw(face, drawn, x, y, coverage, size, size, size);
            table[c - kFontFirstCode] = {static_cast<float>(x) / fsize, static_cast<float>(y) / fsize,
                                         static_cast<float>(x + cell.width) / fsize,
                                         static_cast<float>(y + cell.height) / fsize};
        }
        bottom = std::max(bottom, y + cell.height);
        x += cell.width + 1;
    }
    return bottom;
}

GlyphFace* open_face(const char* face, uint32_t points, uint32_t flags, float scale) {
    // Point size to pixels as a screen context at 96 pixels per inch does,
    // shrunk with the texture when the device cannot hold the chosen size.
    const int dpi = static_cast<int>(static_cast<float>(kGlyphLogicalDpi) * scale);
    const int pixel_height = glyph_points_to_pixels(static_cast<int>(points), dpi);
    uint32_t style = 0;
    if (flags & kFontBold) style |= kGlyphBold;
    if (flags & kFontItalic) style |= kGlyphItalic;
    if (flags & kFontFixedPitch) style |= kGlyphFixedPitch;
    return glyph_face_open(face, pixel_height, style);
}

}  // namespace

bool BitmapFont::bitmap_font_create_device_objects(RenderDevice& dev) {
    bitmap_font_release_device_objects();
    scale = 1.0f;
    int32_t size = font_texture_size(height);
    const int32_t max_width = static_cast<int32_t>(dev.caps().max_texture_width);
    const int32_t limit = max_width > 0 ? max_width : 4096;
    if (limit < size) {
        scale = static_cast<float>(limit) / static_cast<float>(size);
        size = limit;
    }
    // A face whose glyphs do not all fit the size for its height gets the
    // next larger texture, and at the device's largest texture a smaller
    // pixel height, so no glyph is cut off.
    FaceHolder holder{open_face(face, height, flags, scale)};
    for (int tries = 0; tries < 16; ++tries) {
        const int bottom = pack_glyphs(holder.face, size, nullptr, nullptr);
        if (bottom <= size) break;
        if (size * 2 <= limit) {
            size *= 2;
            continue;
        }
        scale *= std::max(0.5f, static_cast<float>(size) / static_cast<float>(bottom));
        glyph_face_close(holder.face);
        holder.face = open_face(face, height, flags, scale);
    }

    TextureHandle made;
    const bool created = dev.create_texture(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1, 0,
                                            fmt_a4r4g4b4, pool_managed, made);
    if (!check(created, "creating the font texture")) return false;

    std::vector<uint8_t> coverage(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    pack_glyphs(holder.face, size, coverage.data(), glyphs);

    LockedRect locked;
    if (!dev.lock_rect(made, 0, 0, nullptr, 0, locked)) {
        log_printf("bitmap_font: cannot lock the glyph texture of \"%s\"", face);
        dev.release(made);
        return false;
    }
    // Rows may be wider than the texture: each texel row takes its own bitmap row.
    for (int32_t row = 0; row < size; ++row) {
        uint8_t* dst = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch;
        const uint8_t* src = coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(size);
        for (int32_t col = 0; col < size; ++col) {
            const uint16_t texel = font_texel(src[col]);
            memcpy(dst + col * 2, &texel, 2);
        }
    }
    dev.unlock_rect(made, 0, 0);
    texture = made;
    device = &dev;
    texture_width = size;
    texture_height = size;
    return true;
}

void BitmapFont::bitmap_font_release_device_objects() {
    if (texture && device) device->release(texture);
    texture = {};
}

bool BitmapFont::bitmap_font_text_extent(const char* text, int32_t& width, int32_t& height_out) const {
    return bitmap_font_wrapped_extent(text, 0, width, height_out);
}
