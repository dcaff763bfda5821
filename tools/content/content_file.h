// Writing generated content under the world folder: content paths, plain
// files, painted DDS textures, and 16-bit mono PCM wave files with the fixed
// noise the sounds share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

/// The file of a content path ("sounds\\x.wav") under the world folder.
std::filesystem::path content_path(const char* world, const char* content);

/// Writes the bytes to the file, making its folders. False (reported on stderr) on a write error.
[[nodiscard]] bool write_content_bytes(const std::filesystem::path& path, const void* data, size_t size);

/// An ARGB texel of components 0..1 (clamped).
uint32_t content_argb(float a, float r, float g, float b);

/// Paints a size x size 32-bit texture texel by texel (paint(u, v, x, y) gives
/// the ARGB texel, u and v 0..1 from the top left) and saves it with its mip
/// chain as a DDS file. False (reported on stderr) on a write error.
[[nodiscard]] bool write_painted_dds(const std::string& path, uint32_t size,
                                     const std::function<uint32_t(float, float, uint32_t, uint32_t)>& paint);

/// Sample rate of every generated sound file, per second.
inline constexpr uint32_t kContentSoundRate = 22050;

/// A fixed 32-bit generator, so every run writes the same bytes; next() is uniform in -1..1.
struct ContentNoise {
    uint32_t state = 0x12345678u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

/// Writes the samples as a RIFF wave file (mono, 16-bit, kContentSoundRate) at the content
/// path ("sounds\\x.wav", folders made) under the world folder. False (reported on stderr)
/// on a write error.
[[nodiscard]] bool write_wave_content(const char* world, const char* content, const std::vector<int16_t>& samples);
