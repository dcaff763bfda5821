// The land's class pictures kept at the size the land uses them: a class
// picture is a small JPEG or PNG that every load enlarged to the land's
// texture size and reduced again for its levels. The first load writes the
// result beside the world's other caches; later loads read the texels straight
// into the land's textures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image.h"

/// What a kept picture must match to stand for its picture file.
struct LandPictureKey {
    uint32_t side = 0;        ///< texels a side of level 0
    uint32_t levels = 0;      ///< levels kept, each half the one before
    uint32_t color_key = 0;   ///< ARGB texel made transparent black before enlarging; 0 none
    int64_t source_size = 0;  ///< bytes of the picture file
    int64_t source_time = 0;  ///< its last change, nanoseconds of the file clock
};

/// Where the picture is kept, always a file below the world folder's
/// "cache\land" folder.
inline constexpr const char* kLandPictureCacheFolder = "cache\\land";
/// Longest path of a kept picture, with the terminator.
inline constexpr size_t kLandPictureCachePathSize = 320;

/// The key of `picture` (a media path that exists) at `side` texels with
/// `levels` levels and `color_key`; false when the file cannot be looked at.
[[nodiscard]] bool land_picture_key(const char* picture, uint32_t side, uint32_t levels, uint32_t color_key,
                                    LandPictureKey& out);
/// The kept file of `picture` at `side` and `levels`.
void land_picture_cache_path(const char* picture, const LandPictureKey& key, char* out, size_t size);

/// Where one level of a kept picture goes: rows of (side >> level) texels of
/// four bytes, `row_pitch` bytes apart. Null `bits` skips the level.
struct LandPictureLevel {
    uint8_t* bits = nullptr;
    size_t row_pitch = 0;
};

/// Reads the kept picture at `path` into `levels` (key.levels entries). False
/// when there is none or it was made from another file or for another size
/// (no log line), or when it is broken, short or too long (one log line): the
/// caller then decodes the picture and keeps it again.
[[nodiscard]] bool read_land_picture(const char* path, const LandPictureKey& key, const LandPictureLevel* levels);
/// Keeps an A8R8G8B8 image of key.side texels with at least key.levels levels
/// at `path`: written to a temporary file and renamed over the old one.
[[nodiscard]] bool write_land_picture(const char* path, const LandPictureKey& key, const Image& image);
