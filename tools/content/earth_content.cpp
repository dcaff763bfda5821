// The pictures of the planet seen from high above, for an invented world:
// continents from seeded noise with coasts, deserts in the subtropics, forests
// and grassland between, ice caps and high mountains; a water mask, night
// lights along the coasts, bands of cloud, the relief for the bump, two
// tiling detail pictures and a flat map. Longitude runs west to east across
// the pictures (0 at the middle), latitude north to south down them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "earth_content.h"
#include "platform/files.h"
#include "platform/image.h"
#include "terrain_content.h"

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 512;
constexpr uint32_t kDetailSize = 256;
// Lattice cells round the equator of the continents' noise.
constexpr int kContinentCells = 6;
// Height above which the noise is land (-1..1).
constexpr double kSeaLevel = 0.04;

struct Rgb {
    double r, g, b;
};
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The planet sampled once per texel: land height (-1..1, sea below
// kSeaLevel), latitude in degrees and a moisture value.
struct Planet {
    std::vector<double> height, moisture;
    double latitude(uint32_t y) const { return 90.0 - (y + 0.5) * 180.0 / kHeight; }
    double at(const std::vector<double>& v, uint32_t x, uint32_t y) const { return v[size_t(y) * kWidth + x]; }
};

Planet make_planet() {
    Planet p;
    p.height.resize(size_t(kWidth) * kHeight);
    p.moisture.resize(size_t(kWidth) * kHeight);
    const double cells = double(kContinentCells) / kWidth;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Wrapped round the longitude so that the picture's edges meet.
            const double nx = (x + 0.5) * cells, ny = (y + 0.5) * cells;
            double h = terrain_fbm(nx, ny, 8, 9001, kContinentCells);
            // Less land round the poles, so the caps sit over open sea as well as land.
            const double lat = std::fabs(p.latitude(y));
            h -= 0.12 * smoothstep(60, 88, lat);
            p.height[size_t(y) * kWidth + x] = h;
            p.moisture[size_t(y) * kWidth + x] = terrain_fbm(nx * 2, ny * 2, 5, 9101, kContinentCells * 2);
        }
    return p;
}

// The day colour of a texel.
Rgb day_colour(const Planet& p, uint32_t x, uint32_t y) {
    const double h = p.at(p.height, x, y), lat = std::fabs(p.latitude(y));
    const double ice = smoothstep(68, 74, lat + 18 * p.at(p.moisture, x, y));
    if (h < kSeaLevel) {
        const double depth = smoothstep(kSeaLevel, kSeaLevel - 0.25, h);
        const Rgb shallow{38, 92, 128}, deep{10, 28, 68};
        return mix(mix(shallow, deep, depth), Rgb{225, 235, 245}, smoothstep(0.6, 1, ice));
    }
    const double elevation = smoothstep(kSeaLevel, 0.45, h);
    // Deserts in the subtropics where the moisture is low.
    const double dry = std::exp(-std::pow((lat - 24) / 11, 2)) * smoothstep(0.12, -0.12, p.at(p.moisture, x, y));
    const Rgb forest{38, 74, 34}, grass{96, 118, 58}, desert{196, 164, 112}, tundra{118, 110, 88};
    Rgb c = mix(forest, grass, smoothstep(-0.1, 0.2, p.at(p.moisture, x, y)) * 0.7 + 0.3 * smoothstep(35, 55, lat));
    c = mix(c, desert, dry);
    c = mix(c, tundra, smoothstep(52, 64, lat));
    c = mix(c, Rgb{120, 104, 88}, smoothstep(0.45, 0.75, elevation));
    c = mix(c, Rgb{236, 238, 242}, std::max(ice, smoothstep(0.85, 1.0, elevation)));
    return c;
}

bool save(const std::string& path, const Image& image) {
    if (save_jpeg(path.c_str(), image, 90)) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

uint8_t byte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// A picture of the given size whose texels `paint(x, y)` colours.
template <class F>
bool write_picture(const std::string& path, uint32_t width, uint32_t height, F&& paint) {
    Image image;
    if (!make_image(image, width, height, kImageFormatA8R8G8B8)) return false;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            uint8_t* t = image.bytes.data() + (size_t(y) * width + x) * 4;
            t[0] = byte(c.b), t[1] = byte(c.g), t[2] = byte(c.r), t[3] = 255;
        }
    return save(path, image);
}

Rgb grey(double v) { return {v, v, v}; }

// Whether the texel is land within a few texels of the sea.
bool near_coast(const Planet& p, uint32_t x, uint32_t y, int reach) {
    if (p.at(p.height, x, y) < kSeaLevel) return false;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int yy = std::clamp(int(y) + dy, 0, int(kHeight) - 1);
            const uint32_t xx = uint32_t((int(x) + dx + int(kWidth)) % int(kWidth));
            if (p.at(p.height, xx, uint32_t(yy)) < kSeaLevel) return true;
        }
    return false;
}

}  // namespace

bool write_earth_content(const char* world) {
    const std::string graphics = std::string(world) + "/graphics/";
    if (!make_folders(graphics.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", graphics.c_str());
        return false;
    }
    const Planet p = make_planet();
    const auto land = [&](uint32_t x, uint32_t y) { return p.at(p.height, x, y) >= kSeaLevel; };

    if (!write_picture(graphics + "earth_text.jpg", kWidth, kHeight,
                       [&](uint32_t x, uint32_t y) { return day_colour(p, x, y); }))
        return false;
    if (!write_picture(graphics + "earth_mask.jpg", kWidth, kHeight,
                       [&](uint32_t x, uint32_t y) { return grey(land(x, y) ? 0 : 255); }))
        return false;
    // Towns crowd along the coasts and thin out inland; none on the ice.
    if (!write_picture(graphics + "earth_night.jpg", kWidth, kHeight, [&](uint32_t x, uint32_t y) {
            const double lat = std::fabs(p.latitude(y));
            if (!land(x, y) || lat > 62) return grey(0);
            const double towns = terrain_noise(x * 0.37, y * 0.37, 9201);
            const double weight = near_coast(p, x, y, 3) ? 1.0 : 0.35;
            const double light = smoothstep(0.25, 0.55, towns) * weight;
            return Rgb{255 * light, 200 * light, 110 * light};
        }))
        return false;
    // Bands: the calm equator's towers, the trade-wind gaps and the storm tracks of the middle latitudes.
    if (!write_picture(graphics + "earth_clouds.jpg", kWidth, kHeight, [&](uint32_t x, uint32_t y) {
            const double lat = p.latitude(y);
            const double band = 0.3 * std::exp(-std::pow(lat / 8, 2)) +
                                0.4 * std::exp(-std::pow((std::fabs(lat) - 52) / 12, 2));
            const double nx = (x + 0.5) * 16.0 / kWidth, ny = (y + 0.5) * 16.0 / kWidth;
            const double swirl = terrain_fbm(nx + 0.8 * terrain_noise(nx * 0.5, ny * 0.5, 9302, 8), ny * 2.2, 6, 9301, 16);
            // About a third of the sky is cloudy, most of it in the bands.
            return grey(255 * smoothstep(0.12, 0.62, band + 0.9 * swirl));
        }))
        return false;
    // Relief: the blue channel is the height the bump reads; the sea floor is flat.
    if (!write_picture(graphics + "earth_dtm.jpg", kWidth, kHeight, [&](uint32_t x, uint32_t y) {
            const double h = p.at(p.height, x, y);
            return grey(h < kSeaLevel ? 40 : 40 + 215 * smoothstep(kSeaLevel, 0.6, h));
        }))
        return false;
    // Tiling detail over the land: green about one half, so the day colour keeps its mean.
    if (!write_picture(graphics + "earth_ripples.jpg", kDetailSize, kDetailSize, [&](uint32_t x, uint32_t y) {
            const double n = terrain_fbm(x * 16.0 / kDetailSize, y * 16.0 / kDetailSize, 4, 9401, 16);
            return grey(128 + 90 * n);
        }))
        return false;
    // Tiling haze inside the clouds.
    if (!write_picture(graphics + "earth_smoke.jpg", kDetailSize, kDetailSize, [&](uint32_t x, uint32_t y) {
            const double n = terrain_fbm(x * 8.0 / kDetailSize, y * 8.0 / kDetailSize, 5, 9501, 8);
            return grey(200 + 55 * n);
        }))
        return false;
    // The flat map: plain land and sea colours with the ice.
    return write_picture(graphics + "earth_map.jpg", kWidth, kHeight, [&](uint32_t x, uint32_t y) {
        const Rgb c = day_colour(p, x, y);
        return land(x, y) ? mix(c, Rgb{150, 170, 110}, 0.3) : mix(c, Rgb{80, 120, 180}, 0.5);
    });
}
