// The glyph cache: a font's texture as a DDS file and its glyph table as a
// fixed 3684-byte ".ddx" file, so a face need only be rasterised once.
#include "scene/gui/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "platform/checked_number.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

// Byte offsets of the fields that follow the face name in the table. Saving and loading both go
// through these constants, so moving one changes the file format and makes tables already on disk
// read wrongly.
constexpr size_t kDdxHeight = 80, kDdxFlags = 84, kDdxWidth = 88, kDdxTextureHeight = 92, kDdxScale = 96;
constexpr size_t kDdxGlyphs = 100;
// Sixteen bytes a glyph, four floats: 100 + 224 * 16 = 3684. Changing the glyph count without the
// file size stops the build here.
static_assert(kDdxGlyphs + kFontGlyphCount * 16 == kFontCacheFileSize);

// Writes the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_u32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void put_f32(uint8_t* p, float f) {
    uint32_t v;
    // Copying the bits keeps the float exact and avoids reading it through a pointer of another
    // type.
    memcpy(&v, &f, 4);
    put_u32(p, v);
}
float get_f32(const uint8_t* p) {
    const uint32_t v = get_u32(p);
    float f;
    memcpy(&f, &v, 4);
    return f;
}

// Cache names come from code, but they become paths: keep them to one plain component.
bool cache_paths(const char* base, char (&dds)[160], char (&ddx)[160]) {
    if (!base || !is_safe_name(base)) {
        log_printf("bitmap_font: unusable cache name \"%.64s\"", base ? base : "");
        return false;
    }
    snprintf(dds, sizeof dds, "graphics\\%s.dds", base);
    snprintf(ddx, sizeof ddx, "graphics\\%s.ddx", base);
    return true;
}

}  // namespace

// Needs a live device and texture. The texels are copied out under a read-only lock and written
// first, then the table is built in memory and written; the result reports on the texture file.
bool BitmapFont::bitmap_font_save_cache(const char* base_name) {
    char dds[160], ddx[160];
    if (!cache_paths(base_name, dds, ddx) || !device || !texture) return false;

    Image image;
    const uint32_t size = static_cast<uint32_t>(texture_width);
    LockedRect locked;
    // The image is made before the lock is taken, so a failure here leaves nothing to unlock.
    if (!make_image(image, size, static_cast<uint32_t>(texture_height), kImageFormatA4R4G4B4) ||
        !device->lock_rect(texture, 0, 0, nullptr, lock_readonly, locked))
        return false;
    // The locked rows lie pitch bytes apart, which may be more than their texels fill, so each is
    // copied alone at two bytes a texel: 256 texels make 512 bytes.
    for (uint32_t row = 0; row < image.height; ++row)
        memcpy(image.bytes.data() + static_cast<size_t>(row) * size * 2,
               static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch, size * 2);
    device->unlock_rect(texture, 0, 0);
    if (!save_dds(dds, image)) return false;

    uint8_t table[kFontCacheFileSize] = {};  // bytes after the face name's terminator stay zero
    snprintf(reinterpret_cast<char*>(table), kFontFaceSize, "%s", face);
    put_u32(table + kDdxHeight, height);
    put_u32(table + kDdxFlags, flags);
    put_u32(table + kDdxWidth, static_cast<uint32_t>(texture_width));
    put_u32(table + kDdxTextureHeight, static_cast<uint32_t>(texture_height));
    put_f32(table + kDdxScale, scale);
    for (int i = 0; i < kFontGlyphCount; ++i) {
        // Left, top, right, bottom, in the order the loader reads them back.
        uint8_t* g = table + kDdxGlyphs + i * 16;
        put_f32(g, glyphs[i].left);
        put_f32(g + 4, glyphs[i].top);
        put_f32(g + 8, glyphs[i].right);
        put_f32(g + 12, glyphs[i].bottom);
    }
    // A table that cannot be written leaves the texture file alone; the next
    // start then misses the pair and rasterises again.
    (void)save_file_atomically(ddx, table, sizeof table);
    return true;
}

// Everything is read and checked into locals, and the members are set only once the new texture is
// filled. A false return therefore leaves the font as the release call left it, and the caller can
// rasterise instead.
bool BitmapFont::bitmap_font_load_cache(RenderDevice& dev, const char* base_name) {
    bitmap_font_release_device_objects();
    char dds[160], ddx[160];
    if (!cache_paths(base_name, dds, ddx)) return false;

    Image image, texels;
    const DeviceCaps& caps = dev.caps();
    // The texture has to be square, so the smaller of the device's two limits bounds both sides.
    if (!load_image_file(dds, image, std::min(caps.max_texture_width, caps.max_texture_height))) return false;
    std::vector<uint8_t> table;
    // The bound is one byte over the right size, so a longer file cannot pass for an exact one by
    // being cut there.
    if (!read_file(ddx, table, kFontCacheFileSize + 1)) return false;
    if (table.size() != kFontCacheFileSize) {
        log_printf("bitmap_font: %s is %zu bytes, not %zu", ddx, table.size(), kFontCacheFileSize);
        return false;
    }
    // Read as signed, a stored 0xFFFFFFFF becomes -1 and fails the test for a positive width.
    const int32_t width = static_cast<int32_t>(get_u32(table.data() + kDdxWidth));
    const int32_t tex_height = static_cast<int32_t>(get_u32(table.data() + kDdxTextureHeight));
    // The row copy below uses this one width for the row length and the row count, so the table
    // and the image must agree on a single square face.
    if (width <= 0 || width != tex_height || static_cast<uint32_t>(width) != image.width ||
        image.width != image.height || image.faces != 1) {
        log_printf("bitmap_font: %s does not match %s", ddx, dds);
        return false;
    }
    FontGlyph loaded[kFontGlyphCount];
    for (int i = 0; i < kFontGlyphCount; ++i) {
        const uint8_t* g = table.data() + kDdxGlyphs + i * 16;
        loaded[i] = {get_f32(g), get_f32(g + 4), get_f32(g + 8), get_f32(g + 12)};
        // A NaN is neither below 0 nor above 1, so the range tests alone would let it through.
        for (float f : {loaded[i].left, loaded[i].top, loaded[i].right, loaded[i].bottom})
            if (!std::isfinite(f) || f < 0.0f || f > 1.0f) {
                log_printf("bitmap_font: %s holds a glyph outside the texture", ddx);
                return false;
            }
    }
    // The size and the shrink become every text's layout: they must be sane.
    float cached_scale = 0;
    int32_t cached_height = 0;
    char what[sizeof ddx + 16];
    std::snprintf(what, sizeof what, "%s scale", ddx);
    if (!take_float_in_range(get_f32(table.data() + kDdxScale), 0.01f, 1.0f, cached_scale, what)) return false;
    std::snprintf(what, sizeof what, "%s height", ddx);
    if (!take_int_in_range(get_u32(table.data() + kDdxHeight), 1, 1024, cached_height, what)) return false;
    if (image.format == kImageFormatA4R4G4B4 && image.levels >= 1) {
        // An image already in the font's format is moved, not copied; its pixels are in texels
        // from here on.
        texels = std::move(image);
    } else if (!convert_image(image, kImageFormatA4R4G4B4, texels)) {
        log_printf("bitmap_font: %s has a pixel format the font cannot use", dds);
        return false;
    }

    TextureHandle made;
    const uint32_t size = static_cast<uint32_t>(width);
    if (!check(dev.create_texture(size, size, 1, 0, fmt_a4r4g4b4, pool_managed, made),
               "creating the cached font texture"))
        return false;
    LockedRect locked;
    // No member holds the new texture yet, so a failed lock has to release it here or it would
    // leak.
    if (!dev.lock_rect(made, 0, 0, nullptr, 0, locked)) {
        dev.release(made);
        return false;
    }
    for (uint32_t row = 0; row < size; ++row)
        memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch,
               texels.bytes.data() + static_cast<size_t>(row) * size * 2, size * 2);
    dev.unlock_rect(made, 0, 0);

    // Nothing from here on can fail, so the metrics, glyphs and texture change together.
    memcpy(face, table.data(), kFontFaceSize);
    face[kFontFaceSize - 1] = 0;  // the file's name need not be terminated
    height = static_cast<uint32_t>(cached_height);
    flags = get_u32(table.data() + kDdxFlags);
    scale = cached_scale;
    texture_width = width;
    texture_height = tex_height;
    memcpy(glyphs, loaded, sizeof glyphs);
    texture = made;
    device = &dev;
    return true;
}
