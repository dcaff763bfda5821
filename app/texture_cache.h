// The named, reference-counted texture cache: a texture used by many objects
// (one material on hundreds of scenery objects, one instrument face) is
// decoded once and released when its last holder gives it back. Holders of a
// cached texture give it back with `release_cached_texture` and never
// release it themselves. The application object owns one cache.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/render_device.h"

/// Slots of the cache.
inline constexpr int kTextureCacheSize = 1024;
/// Size of a slot's name with its terminator; longer paths load uncached.
inline constexpr int kTextureNameSize = 128;

/// How a cached load makes its texture; files name it by a marker character.
enum TextureLoadKind : int32_t {
    kTextureKindPlain = 0,       ///< no marker: R5G6B5, no colour key
    kTextureKindKeyed = 1,       ///< '_': A1R5G5B5, opaque black transparent
    kTextureKindBrightness = 2,  ///< '=': white, alpha = brightness (R + G + B) / 3, one level
    kTextureKindGlow = 3,        ///< '#': colour kept, alpha = min(255, (R + G + B) / 2), one level
    kTextureKindRelief = 4,      ///< '$': relief shading, one level
};
/// Number of load kinds.
inline constexpr int kTextureKindCount = 5;

/// What a load reads from the owner's options at the moment of the call.
struct TextureLoadFlags {
    bool use_mipmaps = true;           ///< kinds 0, 1 and ".dds" files get a full mip chain
    bool keep_texture_format = false;  ///< kinds 0 and 1 keep the file's pixel format
};

/// The load kind a file name asks for: 0, then 1 for '_', 2 for '=', 3 for
/// '#', 4 for '$', a later test replacing an earlier match.
[[nodiscard]] int texture_kind_from_name(const char* name);

/// The cache. The key of a slot is (path as given, compared with case; kind).
/// A failed load is not remembered: asking again tries the file again.
/// Loads and releases may come from several threads; they are serialised.
class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Loads `path` as `kind` (0..4). With `use_cache` a slot holding the
    /// same path and kind is shared (its count goes up); otherwise the file
    /// is loaded and, with `use_cache`, stored in the first free slot with a
    /// count of 1. With every slot taken, or a path of kTextureNameSize
    /// characters or more, the texture is returned uncached. True when `out`
    /// holds a texture.
    [[nodiscard]] bool load_cached_texture(RenderDevice* device, const TextureLoadFlags& flags, const char* path,
                                           TextureHandle& out, int kind, bool use_cache);

    /// Gives a texture back; `texture` becomes empty in every case. True when
    /// the texture was released (last holder, or not cached, or empty); false
    /// while other holders still hold it.
    bool release_cached_texture(RenderDevice* device, TextureHandle& texture);

    /// Looks for "folder\name" in lower case, then with ".jpg", then with
    /// ".dds" as its extension, and loads the first found with the kind its
    /// name's markers give. Returns that kind, or 0 (and `out` empty) when no
    /// file was found; `out` tells whether a texture was loaded.
    int load_texture_by_marker(RenderDevice* device, const TextureLoadFlags& flags, const char* folder,
                               const char* name, TextureHandle& out, bool use_cache);

    /// Releases every cached texture whatever its count and empties the slots.
    void release_all(RenderDevice* device);

    /// Slots in use.
    [[nodiscard]] int used_slots() const;
    /// Reference count of the slot holding `texture`; 0 when not cached.
    [[nodiscard]] int32_t reference_count(TextureHandle texture) const;

private:
    int find_slot(TextureHandle texture) const;

    mutable std::mutex lock_;
    int32_t texture_refs_[kTextureCacheSize] = {};
    int32_t texture_kinds_[kTextureCacheSize] = {};
    char texture_names_[kTextureCacheSize][kTextureNameSize] = {};
    TextureHandle textures_[kTextureCacheSize] = {};
};
