// Internals shared by the image module's files.
#pragma once

#include <cstdint>

#include "platform/image.h"

/// Decodes one DXT1..DXT5 block (8 or 16 bytes) into 16 ARGB texels, row by row.
void decode_dxt_block(uint32_t format, const uint8_t* block, uint32_t out[16]);

/// decode_image without looking for a picture decoded ahead: what the
/// prefetch's workers run.
[[nodiscard]] bool decode_image_now(const uint8_t* data, size_t size, Image& out, const char* name,
                                    uint32_t max_dimension);

/// Decodes a JPEG, PNG or BMP file held in memory into A8R8G8B8 (X8R8G8B8
/// when the file has no alpha). Logs one line naming `name` on failure.
/// Sizes are checked from the header as decode_image does.
[[nodiscard]] bool decode_stb(const uint8_t* data, size_t size, Image& out, const char* name,
                              uint32_t max_dimension);

/// True when a file may declare a level 0 of width x height texels: not
/// empty, neither side above `max_dimension` (0: kMaxImageDimension), at most
/// kMaxDecodedTexels in all, and, while a load counts its pictures, its 4
/// bytes a texel fit what is left of the load's budget (they are taken from
/// it). Otherwise logs one line naming `name`.
[[nodiscard]] bool declared_size_allowed(uint32_t width, uint32_t height, uint32_t max_dimension, const char* name);

/// Resamples one ARGB plane.
void resample_argb(const uint8_t* in, uint32_t in_w, uint32_t in_h, uint8_t* out, uint32_t out_w,
                   uint32_t out_h);

/// Reads a little-endian 32-bit word.
inline uint32_t read_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// Writes a little-endian 32-bit word.
inline void write_le32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
