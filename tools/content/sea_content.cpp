// The sea's and the clouds' demo content: the water ripple normal map, the
// spray, the two wake pictures, the 32 frames of the caustics, the cumulus
// billboards, the puff sheet and the overcast by eighths. Every picture is
// drawn here from fixed seeds and tiles where the game repeats it, so every
// run writes the same bytes.
#include "sea_content.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/image.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

uint32_t argb(float a, float r, float g, float b) {
    auto byte = [](float v) { return uint32_t(std::lround(clamp01(v) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

float hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise with cells of `cell` texels, repeating every `period` cells.
float noise(float x, float y, float cell, int32_t period, uint32_t seed) {
    const float fx = x / cell, fy = y / cell;
    const int32_t ix = int32_t(std::floor(fx)), iy = int32_t(std::floor(fy));
    const float tx = fx - float(ix), ty = fy - float(iy);
    auto at = [&](int32_t i, int32_t j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Octaves of noise over a picture of `size` texels that tiles: 0..1.
float tiled_fbm(float x, float y, uint32_t size, float first_cell, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1, cell = first_cell;
    for (int o = 0; o < octaves; ++o) {
        const int32_t period = int32_t(float(size) / cell);
        sum += amplitude * noise(x, y, cell, period > 0 ? period : 1, seed + uint32_t(o) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
    }
    return sum / weight;
}

void put(Image& image, uint32_t x, uint32_t y, uint32_t colour) {
    uint8_t* p = image.bytes.data() + (size_t(y) * image.width + x) * 4;
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = uint8_t(colour >> 24);
}

template <class Shade>
bool fill(Image& image, uint32_t w, uint32_t h, uint32_t levels, Shade shade) {
    if (!make_image(image, w, h, kImageFormatA8R8G8B8, levels)) return false;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) put(image, x, y, shade(float(x), float(y)));
    }
    return true;
}

bool report(bool ok, const std::string& path) {
    if (!ok) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return ok;
}

template <class Shade>
bool write_jpeg(const std::string& path, uint32_t w, uint32_t h, Shade shade) {
    Image image;
    return report(fill(image, w, h, 1, shade) && save_jpeg(path.c_str(), image, 92), path);
}

template <class Shade>
bool write_dds(const std::string& path, uint32_t w, uint32_t h, Shade shade) {
    Image image;
    return report(fill(image, w, h, full_mip_count(w, h), shade) && generate_mips(image, 0) &&
                      save_dds(path.c_str(), image),
                  path);
}

// Wind ripples as a normal map: slopes of a tiling height field in blue (u)
// and red (v) about 128, green the up part. Only noise, crested by folding:
// the sea lays the map over itself at scales 1, 2 and 4, so any regular wave
// in it would line up into a grid of glints across the water.
bool write_water(const std::string& path) {
    constexpr uint32_t n = 256;
    auto height = [](float x, float y) {
        const float crests = 1 - std::fabs(2 * tiled_fbm(x, y, n, 32, 4, 11) - 1);
        return 0.6f * crests * crests + 0.4f * tiled_fbm(x, y, n, 64, 5, 17);
    };
    return write_jpeg(path, n, n, [&](float x, float y) {
        const float dx = height(x + 1, y) - height(x - 1, y);
        const float dy = height(x, y + 1) - height(x, y - 1);
        return argb(1, 0.5f + dy * 4.0f, 0.9f, 0.5f + dx * 4.0f);
    });
}

// Foam: white flecks and cells over grey-blue, tiling.
bool write_spray(const std::string& path) {
    constexpr uint32_t n = 256;
    return write_jpeg(path, n, n, [](float x, float y) {
        const float f = tiled_fbm(x, y, n, 32, 5, 23);
        const float fleck = clamp01((f - 0.45f) * 3.0f);
        return argb(1, 0.55f + 0.45f * fleck, 0.6f + 0.4f * fleck, 0.62f + 0.38f * fleck);
    });
}

// A wake picture: bright foam along u fading to the edges (across the
// strip), streaked along v; the game takes its brightness as alpha.
bool write_wake(const std::string& path, bool bow, uint32_t seed) {
    constexpr uint32_t n = 128;
    return write_jpeg(path, n, n, [bow, seed](float x, float y) {
        const float u = (x + 0.5f) / n;
        const float across = bow ? std::pow(std::sin(kTwoPi * 0.5f * u), 2.0f) : 1 - std::pow(2 * u - 1, 4.0f);
        const float streak = tiled_fbm(x * 4, y * 0.5f, n * 4, 32, 4, seed);
        const float v = clamp01(across * (0.35f + 0.9f * streak));
        return argb(1, v, v, v);
    });
}

// Caustics: bright thin lines where two moving ripple fields cross, looping
// over 32 frames and tiling.
bool write_caustic(const std::string& path, int frame) {
    constexpr uint32_t n = 128;
    const float phase = kTwoPi * float(frame) / 32.0f;
    return write_jpeg(path, n, n, [phase](float x, float y) {
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            const float a = kTwoPi * (float(k + 1) * x + float(2 - k) * y) / n;
            const float b = kTwoPi * (float(2 - k) * x - float(k + 2) * y) / n;
            const float w = std::sin(a + phase * float(k % 2 ? 1 : -1) + 1.3f * std::sin(b + phase));
            v += std::pow(1 - std::fabs(w), 6.0f);
        }
        v = clamp01(v * 0.6f);
        return argb(1, v * 0.9f, v, v);
    });
}

// A cumulus billboard twice as wide as high: a lumpy dome, lit from above,
// greyer underneath, with a soft edge in alpha.
bool write_cumulus(const std::string& path, uint32_t seed) {
    constexpr uint32_t w = 256, h = 128;
    return write_dds(path, w, h, [seed](float x, float y) {
        const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;  // v: -1 top, 1 bottom
        const float lump = tiled_fbm(x, y, 256, 32, 4, seed);
        const float top = -0.35f - 0.55f * (1 - u * u) - 0.25f * (lump - 0.5f);
        const float body = v > top ? clamp01(1 - u * u * 1.1f - 0.2f * lump) : 0.0f;
        const float base = clamp01((0.7f - v) * 5.0f);
        const float alpha = clamp01(body * base * 1.6f) * clamp01((v - top) * 6.0f);
        const float light = clamp01(0.65f + 0.45f * (-v) + 0.2f * lump);
        return argb(alpha, light, light, light * 1.02f);
    });
}

// Sixteen soft round puffs in a 4 x 4 sheet, each lit from its top.
bool write_puffs(const std::string& path) {
    constexpr uint32_t n = 512, tile = n / 4;
    return write_dds(path, n, n, [](float x, float y) {
        const uint32_t tx = uint32_t(x) / tile, ty = uint32_t(y) / tile;
        const float u = (x - float(tx * tile) + 0.5f) / tile * 2 - 1;
        const float v = (y - float(ty * tile) + 0.5f) / tile * 2 - 1;
        const float lump = tiled_fbm(x, y, n, 16, 3, 31 + tx + 4 * ty);
        const float r = std::sqrt(u * u + v * v) + 0.35f * (lump - 0.5f);
        const float alpha = clamp01((1 - r) * 2.2f) * 0.85f;
        const float light = clamp01(0.8f - 0.25f * v + 0.15f * lump);
        return argb(alpha, light, light, light);
    });
}

// Overcast of `eighths` eighths: tiling cloud cover whose share of sky
// grows with the eighths; grey bases, soft alpha.
bool write_overcast(const std::string& path, int eighths) {
    constexpr uint32_t n = 256;
    const float threshold = 1.0f - float(eighths) / 8.0f;
    return write_dds(path, n, n, [threshold](float x, float y) {
        const float f = tiled_fbm(x, y, n, 64, 5, 47);
        const float alpha = clamp01((f - threshold * 0.75f - 0.1f) * 3.0f + (threshold <= 0 ? 0.4f : 0.0f));
        const float light = 0.75f + 0.25f * f;
        return argb(alpha, light, light, light);
    });
}

}  // namespace

bool write_sea_content(const char* world) {
    const std::string g = std::string(world) + "/graphics/";
    if (!make_folders(g.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", g.c_str());
        return false;
    }
    bool ok = write_water(g + "water.jpg") && write_spray(g + "spray.jpg") && write_wake(g + "wakes.jpg", false, 5) &&
              write_wake(g + "wakeb.jpg", true, 7);
    for (int i = 0; ok && i < 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "waves%03d.jpg", i);
        ok = write_caustic(g + name, i);
    }
    for (int i = 0; ok && i < 8; ++i) ok = write_cumulus(g + "cloud" + std::to_string(i) + ".dds", 61 + uint32_t(i));
    ok = ok && write_puffs(g + "clouds.dds");
    for (int i = 1; ok && i <= 8; ++i) ok = write_overcast(g + "clouds" + std::to_string(i) + ".dds", i);
    return ok;
}
