// The particle textures of the effects: a soft white smoke puff whose alpha
// falls off towards the rim (tinted by the spray's colour when drawn) and a
// jagged dark chunk of debris. Both are 32-bit DDS files with full mip chains.
#include "effects_content.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/image.h"

namespace {

constexpr uint32_t kSmokeSize = 64;
constexpr uint32_t kFragmentSize = 32;
constexpr float kTwoPi = 6.2831853f;

// Deterministic value noise in 0..1 from integer texel coordinates.
float hash_noise(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Noise smoothed over 8-texel cells.
float smooth_noise(float x, float y, uint32_t seed) {
    const float cell = 8.0f;
    const float fx = x / cell, fy = y / cell;
    const uint32_t ix = uint32_t(fx), iy = uint32_t(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    const float a = hash_noise(ix, iy, seed), b = hash_noise(ix + 1, iy, seed);
    const float c = hash_noise(ix, iy + 1, seed), d = hash_noise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

uint32_t argb(float a, float r, float g, float b) {
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

void put(Image& image, uint32_t x, uint32_t y, uint32_t colour) {
    uint8_t* p = image.bytes.data() + (size_t(y) * image.width + x) * 4;
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = uint8_t(colour >> 24);
}

bool save(const std::string& path, Image& image) {
    if (!generate_mips(image, 0) || !save_dds(path.c_str(), image)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool write_smoke(const std::string& path) {
    Image image;
    if (!make_image(image, kSmokeSize, kSmokeSize, kImageFormatA8R8G8B8, full_mip_count(kSmokeSize, kSmokeSize)))
        return false;
    const float half = kSmokeSize * 0.5f;
    for (uint32_t y = 0; y < kSmokeSize; ++y) {
        for (uint32_t x = 0; x < kSmokeSize; ++x) {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float r2 = dx * dx + dy * dy;
            const float fall = r2 < 1 ? (1 - r2) * (1 - r2) : 0;
            const float n = 0.6f + 0.4f * smooth_noise(float(x), float(y), 1);
            const float shade = 0.85f + 0.15f * n;
            put(image, x, y, argb(fall * n, shade, shade, shade));
        }
    }
    return save(path, image);
}

bool write_fragment(const std::string& path) {
    Image image;
    if (!make_image(image, kFragmentSize, kFragmentSize, kImageFormatA8R8G8B8,
                    full_mip_count(kFragmentSize, kFragmentSize)))
        return false;
    const float half = kFragmentSize * 0.5f;
    for (uint32_t y = 0; y < kFragmentSize; ++y) {
        for (uint32_t x = 0; x < kFragmentSize; ++x) {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float angle = std::atan2(dy, dx);
            // A jagged outline: five lobes and a sharper seven-fold edge.
            const float rim = 0.7f + 0.12f * std::sin(5 * angle + 0.4f) + 0.08f * std::sin(7 * angle + kTwoPi / 3);
            const bool inside = std::sqrt(dx * dx + dy * dy) < rim;
            // Lit from the upper left, with speckles of grit.
            const float light = 0.35f + 0.25f * (-dx - dy) * 0.5f + 0.15f * hash_noise(x, y, 2);
            put(image, x, y, inside ? argb(1, light * 1.1f, light, light * 0.85f) : 0);
        }
    }
    return save(path, image);
}

}  // namespace

bool write_effect_textures(const char* world) {
    const std::string folder = std::string(world) + "/graphics";
    if (!make_folders(folder.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", folder.c_str());
        return false;
    }
    return write_smoke(folder + "/smoke.dds") && write_fragment(folder + "/fragment.dds");
}
