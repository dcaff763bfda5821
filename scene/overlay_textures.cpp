// The overlay's texture and text loaders: image files and program resources
// into device textures.
#include "scene/overlay.h"

#include <cstdio>
#include <cstring>

#include "platform/image.h"
#include "platform/resources.h"

namespace {

// Makes a managed texture holding every level of a decoded image.
bool texture_from_image(RenderDevice& dev, const Image& image, TextureHandle& out) {
    // An image with several faces, such as a cube map, is refused, and so is one without levels.
    // From here on, face 0 is the only source.
    if (image.faces != 1 || image.levels == 0) return false;
    TextureHandle made;
    if (!dev.create_texture(image.width, image.height, image.levels, 0, image.format, pool_managed, made))
        return false;
    for (uint32_t level = 0; level < image.levels; ++level) {
        const uint32_t w = image_level_width(image, level), h = image_level_height(image, level);
        const uint32_t row_bytes = format_pitch(image.format, w), rows = format_rows(image.format, h);
        // Source rows lie back to back, row_bytes apart, from the level's offset.
        const uint8_t* src = image.bytes.data() + image_level_offset(image, 0, level);
        LockedRect locked;
        if (!dev.lock_rect(made, level, 0, nullptr, 0, locked)) {
            // The texture is still owned here, so a level that can't be locked gives back the
            // whole texture, including levels already filled.
            dev.release(made);
            return false;
        }
        // Rows are copied one by one because the device's pitch may be wider than the row. With
        // row_bytes 200 and pitch 256, row 2 is read at byte 400 and written at byte 512.
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch,
                   src + static_cast<size_t>(row) * row_bytes, row_bytes);
        dev.unlock_rect(made, level, 0);
    }
    // The caller's handle is written only once every level is filled, so a failure leaves it as it
    // was.
    out = made;
    return true;
}

}  // namespace

bool Overlay2D::overlay_load_texture_file(const char* file, TextureHandle& slot) {
    if (!device) return false;
    // The old texture goes before the new one is tried. A failed load therefore leaves the slot
    // empty, and a null file just clears it. Without a device the slot isn't touched.
    if (slot) device->release(slot);
    slot = {};
    if (!file) return false;
    // The plain texture load: one level, R5G6B5 unless the file is a DDS,
    // which keeps its own format; no colour key.
    ImageLoadOptions options;
    options.levels = 1;
    if (!strstr(file, ".dds")) options.format = kImageFormatR5G6B5;
    Image image;
    if (!load_image(file, options, image)) return false;
    return texture_from_image(*device, image, slot);
}

bool Overlay2D::overlay_load_texture_resource(int id, TextureHandle& slot, bool keyed) {
    if (!device) return false;
    if (slot) device->release(slot);
    slot = {};
    ResourceBytes res = find_resource("RCDATA", id);
    // RCDATA wins when both resource types hold the same id.
    if (!res.data) res = find_resource("BITMAP", id);
    if (!res.data) return false;
    ImageLoadOptions options;
    if (keyed) {
        // Keyed images use opaque black as the key, and the format's single alpha bit is enough to
        // tell keyed pixels from the rest.
        options.format = kImageFormatA1R5G5B5;
        options.levels = 1;
        options.color_key = 0xFF000000;
    } else {
        options.levels = 0;
    }
    Image image;
    char name[32];
    // A resource has no path, so this made-up name is passed to the loader instead. The longest
    // int still fits in 32 characters.
    snprintf(name, sizeof name, "resource %d", id);
    if (!load_image_memory(res.data, res.size, options, image, name)) return false;
    return texture_from_image(*device, image, slot);
}

bool Overlay2D::overlay_load_text_resource(int id, char* buffer, size_t size) {
    const ResourceBytes res = find_resource("TEXT", id);
    if (!res.data || !buffer || size == 0) return false;
    // One byte is kept back for the terminator, so longer text is cut: a 40-byte resource in a
    // 16-byte buffer gives 15 characters and the zero.
    const size_t n = res.size < size - 1 ? res.size : size - 1;
    memcpy(buffer, res.data, n);
    buffer[n] = 0;
    return true;
}
