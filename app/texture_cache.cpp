/*
 * Shares decoded textures between holders by counting references in a fixed table of slots. A load
 * searches the table for the path and kind, and on a miss decodes the file by the rules of its
 * kind and takes the first free slot. Giving a texture back lowers the count, and the device
 * releases it at zero. The four parallel arrays describe one slot per index, and an empty texture
 * handle marks the slot as free. One mutex guards them, also while a file is being decoded, so
 * other callers wait for that load.
 */
#include "app/texture_cache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/file_helpers.h"
#include "app/texture_load.h"

// Each match overwrites the one before, so "a_b#" is first 1 and ends as 3. The whole string is
// searched, which is why load_texture_by_marker passes the bare name: a marker in the folder must
// not count.
int texture_kind_from_name(const char* name) {
    if (!name) return kTextureKindPlain;
    int kind = kTextureKindPlain;
    if (std::strchr(name, '_')) kind = kTextureKindKeyed;
    if (std::strchr(name, '=')) kind = kTextureKindBrightness;
    if (std::strchr(name, '#')) kind = kTextureKindGlow;
    if (std::strchr(name, '$')) kind = kTextureKindRelief;
    return kind;
}

namespace {

// Loads one texture by the rules of its kind.
bool load_by_kind(RenderDevice* device, const TextureLoadFlags& flags, const char* path, int kind,
                  TextureHandle& out) {
    ImageLoadOptions options;
    // This test comes before the kinds and matches ".dds" in either case anywhere in the path, so
    // a DDS file with a '$' or '#' marker gets no relief or alpha treatment.
    if (strcasestr(path, ".dds")) {
        // DDS files: A8R8G8B8 without a key whatever the kind; only the levels follow the options.
        options.format = kImageFormatA8R8G8B8;
        options.levels = flags.use_mipmaps ? 0 : 1;
        return load_texture_file(device, path, options, out);
    }
    if (kind == kTextureKindRelief) return load_relief_texture(device, path, out);
    if (kind == kTextureKindBrightness || kind == kTextureKindGlow) {
        // Alpha is computed from the pixels, so the picture is decoded to memory and changed there
        // before it is uploaded. The two alpha functions work only on A8R8G8B8.
        options.format = kImageFormatA8R8G8B8;
        options.color_key = kTextureColorKey;
        Image image;
        if (!load_device_image(device, path, options, image)) return false;
        if (kind == kTextureKindBrightness)
            make_brightness_alpha(image);
        else
            make_half_brightness_alpha(image);
        return create_texture_from_image(device, image, out, path);
    }
    // keep_texture_format overrides the format only; the colour key below still follows the kind.
    options.format = flags.keep_texture_format ? kImageFormatUnknown
                     : kind == kTextureKindKeyed ? kImageFormatA1R5G5B5
                                                 : kImageFormatR5G6B5;
    options.color_key = kind == kTextureKindKeyed ? kTextureColorKey : 0;
    options.levels = flags.use_mipmaps ? 0 : 1;
    return load_texture_file(device, path, options, out);
}

}  // namespace

bool TextureCache::load_cached_texture(RenderDevice* device, const TextureLoadFlags& flags, const char* path,
                                       TextureHandle& out, int kind, bool use_cache) {
    out = {};
    if (!device || !path || !*path || kind < 0 || kind >= kTextureKindCount) return false;
    // The longest path that fits is 127 characters. A longer one skips both search and insert, so
    // a cut-off name can never be stored and match a different path.
    bool named = std::strlen(path) < size_t(kTextureNameSize);
    // One lock over search, load and insert: two threads asking for the same
    // texture must not both load it.
    std::lock_guard<std::mutex> hold(lock_);
    if (use_cache && named) {
        for (int i = 0; i < kTextureCacheSize; ++i)
            if (textures_[i] && texture_kinds_[i] == kind && std::strcmp(texture_names_[i], path) == 0) {
                ++texture_refs_[i];
                out = textures_[i];
                return true;
            }
    }
    if (!load_by_kind(device, flags, path, kind, out)) {
        out = {};
        return false;  // not remembered: the file may appear later in the run
    }
    if (use_cache && named) {
        // When no slot is free the loop ends without storing. The texture is still returned, and
        // release_cached_texture later finds no slot for it and releases it directly.
        for (int i = 0; i < kTextureCacheSize; ++i)
            if (!textures_[i]) {
                textures_[i] = out;
                texture_kinds_[i] = kind;
                texture_refs_[i] = 1;
                std::snprintf(texture_names_[i], kTextureNameSize, "%s", path);
                break;
            }
    }
    return true;
}

// The caller must hold lock_; locking here again would deadlock, as the mutex is not recursive. It
// must also rule out an empty handle, which would match the first free slot.
int TextureCache::find_slot(TextureHandle texture) const {
    for (int i = 0; i < kTextureCacheSize; ++i)
        if (textures_[i] == texture) return i;
    return -1;
}

bool TextureCache::release_cached_texture(RenderDevice* device, TextureHandle& texture) {
    if (!texture) return true;
    TextureHandle t = texture;
    texture = {};
    std::lock_guard<std::mutex> hold(lock_);
    int i = find_slot(t);
    if (i >= 0) {
        // A count of 2 drops to 1 and the texture stays. A count of 1 drops to 0, the slot is
        // emptied for reuse and the device releases the texture below.
        if (--texture_refs_[i] > 0) return false;
        textures_[i] = {};
        texture_kinds_[i] = 0;
        texture_refs_[i] = 0;
        texture_names_[i][0] = 0;
    }
    if (device) device->release(t);
    return true;
}

int TextureCache::load_texture_by_marker(RenderDevice* device, const TextureLoadFlags& flags, const char* folder,
                                         const char* name, TextureHandle& out, bool use_cache) {
    out = {};
    if (!folder || !name) return 0;
    int kind = texture_kind_from_name(name);
    char path[kTextureNameSize];
    int n = std::snprintf(path, sizeof path, "%s\\%s", folder, name);
    if (n < 0 || n >= int(sizeof path)) return 0;  // no such name fits a slot
    // The cache compares names with case, so lower case lets "Rock" and "rock" share one slot.
    for (char* p = path; *p; ++p) *p = char(std::tolower((unsigned char)*p));
    if (!file_exists(path, ".jpg", ".dds")) return 0;
    (void)load_cached_texture(device, flags, path, out, kind, use_cache);
    return kind;
}

void TextureCache::release_all(RenderDevice* device) {
    std::lock_guard<std::mutex> hold(lock_);
    for (int i = 0; i < kTextureCacheSize; ++i) {
        if (textures_[i] && device) device->release(textures_[i]);
        textures_[i] = {};
        texture_kinds_[i] = 0;
        texture_refs_[i] = 0;
        texture_names_[i][0] = 0;
    }
}

int TextureCache::used_slots() const {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const TextureHandle& t : textures_) n += t ? 1 : 0;
    return n;
}

int32_t TextureCache::reference_count(TextureHandle texture) const {
    if (!texture) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    int i = find_slot(texture);
    return i >= 0 ? texture_refs_[i] : 0;
}
