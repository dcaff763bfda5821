// The particle textures of the effects: a soft white smoke puff whose alpha
// falls off towards the rim (tinted by the spray's colour when drawn), a
// jagged dark chunk of debris, a round's flash and tracer, the water-splash
// and blast atlases of a gun's impacts and a hull's foam. All are 32-bit DDS
// files with full mip chains.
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

// A round's flash and tracer: the upper half a round white-yellow flash, the
// lower half a streak that is brightest along its middle line.
bool write_flame(const std::string& path) {
    constexpr uint32_t n = 64;
    Image image;
    if (!make_image(image, n, n, kImageFormatA8R8G8B8, full_mip_count(n, n))) return false;
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / n, v = (float(y) + 0.5f) / n;
            float a = 0;
            if (v < 0.5f) {
                const float dx = (u - 0.5f) * 4, dy = (v - 0.25f) * 4;
                const float r = std::sqrt(dx * dx + dy * dy);
                a = r < 1 ? (1 - r) * (1 - r) : 0;
            } else {
                const float across = std::fabs(u - 0.5f) * 2;
                a = across < 1 ? (1 - across) * (1 - across) * (1 - 0.6f * (v - 0.5f) * 2) : 0;
            }
            put(image, x, y, argb(a, 1, 0.9f + 0.1f * a, 0.5f + 0.5f * a));
        }
    }
    return save(path, image);
}

// Sixteen frames of an expanding burst in a 4 x 4 atlas (frame 4 j + k at
// column k, row j): a lumpy disc that grows and thins out, coloured from
// `hot` at its core to `cool` at its rim, fading as the frames go on.
bool write_burst_atlas(const std::string& path, const float hot[3], const float cool[3], uint32_t seed) {
    constexpr uint32_t n = 128, cell = n / 4;
    Image image;
    if (!make_image(image, n, n, kImageFormatA8R8G8B8, full_mip_count(n, n))) return false;
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            const uint32_t frame = (y / cell) * 4 + x / cell;
            const float t = (float(frame) + 0.5f) / 16;
            const float dx = (float(x % cell) + 0.5f - cell / 2.0f) / (cell / 2.0f);
            const float dy = (float(y % cell) + 0.5f - cell / 2.0f) / (cell / 2.0f);
            const float radius = 0.35f + 0.6f * std::sqrt(t);
            const float lump = 0.8f + 0.4f * smooth_noise(float(x) * 2, float(y) * 2, seed + frame);
            const float r = std::sqrt(dx * dx + dy * dy) / (radius * lump);
            const float body = r < 1 ? 1 - r * r : 0;
            const float a = body * (1 - t) * (0.6f + 0.4f * lump);
            const float heat = std::fmax(0.0f, 1 - r) * (1 - t);
            put(image, x, y,
                argb(a, cool[0] + (hot[0] - cool[0]) * heat, cool[1] + (hot[1] - cool[1]) * heat,
                     cool[2] + (hot[2] - cool[2]) * heat));
        }
    }
    return save(path, image);
}

// A hull's spray: a soft white puff of foam with a ragged rim.
bool write_bow_splash(const std::string& path) {
    constexpr uint32_t n = 32;
    Image image;
    if (!make_image(image, n, n, kImageFormatA8R8G8B8, full_mip_count(n, n))) return false;
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f - n / 2.0f) / (n / 2.0f), dy = (float(y) + 0.5f - n / 2.0f) / (n / 2.0f);
            const float r2 = dx * dx + dy * dy;
            const float foam = 0.5f + 0.5f * smooth_noise(float(x) * 3, float(y) * 3, 5);
            put(image, x, y, argb(r2 < 1 ? (1 - r2) * foam : 0, 0.95f, 0.97f, 1));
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
    const float water_hot[3] = {1, 1, 1}, water_cool[3] = {0.75f, 0.82f, 0.88f};
    const float fire_hot[3] = {1, 0.95f, 0.6f}, fire_cool[3] = {0.35f, 0.12f, 0.05f};
    return write_smoke(folder + "/smoke.dds") && write_fragment(folder + "/fragment.dds") &&
           write_flame(folder + "/flame.dds") && write_burst_atlas(folder + "/splash.dds", water_hot, water_cool, 11) &&
           write_burst_atlas(folder + "/blast.dds", fire_hot, fire_cool, 23) && write_bow_splash(folder + "/bsplash.dds");
}
