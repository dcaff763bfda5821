// The ground images of the demo sceneries: one tiling picture per texture
// class ("common\<class>.jpg", one repeat covering the table's texture width),
// a close-up of the same ground for the detail pass ("common\dense_<class>.jpg",
// one repeat every 10 m), and the shared detail picture "graphics\dense.jpg".
// Every pattern is periodic over its picture so that the repeats meet
// without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/image.h"
#include "terrain_content.h"

namespace {

constexpr uint32_t kImageSize = 512;
constexpr double kTwoPi = 6.28318530717959;

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb shade(const Rgb& c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// Periodic fbm over the picture: `cells` lattice cells across it.
double tile_noise(double px, double py, int cells, int octaves, unsigned seed) {
    return terrain_fbm(px * cells / kImageSize, py * cells / kImageSize, octaves, seed, cells);
}

// A texel-sized grain, -1..1.
double grain(uint32_t x, uint32_t y, unsigned seed) { return terrain_noise(x + 0.5, y + 0.5, seed); }

// The ground of class `name` at texel (x, y); `zoom` 1 for the class picture,
// larger for the close-up.
Rgb paint(const std::string& name, uint32_t x, uint32_t y, int zoom, unsigned seed) {
    const double px = x, py = y;
    const double g = grain(x, y, seed + 7) * 0.04;
    if (name == "sand") {
        const double n = tile_noise(px, py, 8 * zoom, 5, seed);
        return shade({196, 182, 140}, 1 + 0.09 * n + g);
    }
    if (name == "beach") {
        const double ripple = std::sin((py + 10 * tile_noise(px, py, 4 * zoom, 3, seed)) * kTwoPi * 24 * zoom / kImageSize);
        return shade({230, 214, 172}, 1 + 0.03 * ripple + 0.05 * tile_noise(px, py, 16 * zoom, 4, seed + 1) + g);
    }
    if (name == "snow") {
        const double n = tile_noise(px, py, 6 * zoom, 5, seed);
        return mix({244, 247, 252}, {196, 210, 232}, std::clamp(-n * 1.5, 0.0, 0.6));
    }
    if (name == "scree") {
        const double stones = tile_noise(px, py, 48 * zoom, 2, seed);
        const double tone = tile_noise(px, py, 6 * zoom, 4, seed + 3);
        return shade({150, 140, 126}, 1 + 0.22 * stones + 0.08 * tone + 2 * g);
    }
    if (name == "rock") {
        // Thin dark cracks over slabs of lighter and darker stone.
        const double crack = 1 - std::fabs(tile_noise(px, py, 10 * zoom, 3, seed));
        const double slabs = tile_noise(px, py, 4 * zoom, 3, seed + 2);
        const double strata = 0.04 * std::sin((py + 20 * tile_noise(px, py, 3, 2, seed + 5)) * kTwoPi * 10 / kImageSize);
        const double dark = crack > 0.97 ? 0.6 : crack > 0.94 ? 0.85 : 1.0;
        return shade({124, 118, 110}, dark * (1 + 0.16 * slabs + strata + 0.06 * tile_noise(px, py, 32 * zoom, 2, seed + 6)) + g);
    }
    if (name == "town") {
        // Blocks of roofs between streets, with gardens.
        const uint32_t block = 64 / uint32_t(zoom > 1 ? 2 : 1);
        const uint32_t bx = x % block, by = y % block;
        if (bx < block / 8 || by < block / 8) return shade({116, 114, 108}, 1 + g);
        const int cx = int(x / block), cy = int(y / block);
        const double pick = terrain_noise(cx + 0.5, cy + 0.5, seed);
        const bool split = ((bx * 2 / block) + (by * 2 / block)) % 2 == 0;
        if (pick > 0.45) return shade({84, 126, 60}, 1 + 0.15 * tile_noise(px, py, 32, 3, seed + 4) + g);
        const Rgb roof = pick > -0.2 ? Rgb{168, 78, 56} : Rgb{128, 110, 98};
        return shade(roof, (split ? 1.0 : 0.82) + g);
    }
    if (name == "farmland") {
        // Fields of four crops with furrows, hedges between them.
        const uint32_t field = 128 / uint32_t(zoom > 1 ? 4 : 1);
        const uint32_t fx = x % field, fy = y % field;
        if (fx < 3 || fy < 3) return shade({58, 86, 40}, 1 + g);
        const int cx = int(x / field), cy = int(y / field);
        const Rgb crops[4] = {{208, 188, 104}, {118, 156, 66}, {136, 106, 74}, {152, 172, 92}};
        const int crop = int((terrain_noise(cx + 0.5, cy + 0.5, seed) + 1) * 2) & 3;
        const bool across = ((cx + cy) & 1) != 0;
        const double furrow = std::sin(double(across ? fx : fy) * kTwoPi / 6);
        return shade(crops[crop], 1 + 0.06 * furrow + 0.06 * tile_noise(px, py, 16 * zoom, 3, seed + 2) + g);
    }
    if (name == "meadow") {
        const double n = tile_noise(px, py, 12 * zoom, 5, seed);
        const Rgb base = shade({94, 140, 56}, 1 + 0.14 * n + g);
        return grain(x, y, seed + 9) > 0.93 ? mix(base, {226, 206, 80}, 0.7) : base;
    }
    if (name == "forest") {
        const double canopy = tile_noise(px, py, 24 * zoom, 4, seed);
        return mix({26, 54, 24}, {66, 106, 48}, std::clamp(0.5 + 0.9 * canopy + g, 0.0, 1.0));
    }
    if (name == "grass") {
        const double n = tile_noise(px, py, 10 * zoom, 5, seed);
        return shade({130, 146, 84}, 1 + 0.12 * n + g);
    }
    // The shared detail picture: a neutral sandy ground.
    return shade({170, 160, 140}, 1 + 0.1 * tile_noise(px, py, 32, 4, seed) + g);
}

bool write_picture(const std::string& path, const std::string& name, int zoom, unsigned seed) {
    Image image;
    if (!make_image(image, kImageSize, kImageSize, kImageFormatA8R8G8B8)) return false;
    for (uint32_t y = 0; y < kImageSize; ++y)
        for (uint32_t x = 0; x < kImageSize; ++x) {
            const Rgb c = paint(name, x, y, zoom, seed);
            // Black is the loaders' transparent key: the ground never reaches it.
            auto byte = [](double v) { return uint8_t(std::clamp(std::lround(v), 8L, 255L)); };
            uint8_t* p = image.bytes.data() + (size_t(y) * kImageSize + x) * 4;
            p[0] = byte(c.b), p[1] = byte(c.g), p[2] = byte(c.r), p[3] = 255;
        }
    if (save_jpeg(path.c_str(), image, 90)) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool write_terrain_images(const char* world) {
    const std::string common = std::string(world) + "/common", graphics = std::string(world) + "/graphics";
    if (!make_folders(common.c_str()) || !make_folders(graphics.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", common.c_str());
        return false;
    }
    const char* classes[] = {"sand", "beach", "snow", "scree", "rock", "town", "farmland", "meadow", "forest", "grass"};
    unsigned seed = 100;
    for (const char* c : classes) {
        if (!write_picture(common + "/" + c + ".jpg", c, 1, seed) ||
            !write_picture(common + "/dense_" + c + ".jpg", c, 4, seed + 50))
            return false;
        seed += 3;
    }
    return write_picture(graphics + "/dense.jpg", "dense", 1, 7);
}
