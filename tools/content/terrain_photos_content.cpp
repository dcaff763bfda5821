// The demo scenery's photo: the airfield and the farmland around it seen from
// above (fields of several crops, hedges with trees along their edges, farm
// tracks, the mown strip round the runway), painted from seeded noise, and
// "photos.txt" placing it over whole near patches of the demo grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"
#include "terrain_content.h"

namespace {

// The photo's rectangle in demo grid cells of 40 m: four by two near patches
// of 32 cells, so that the photo's edges fall on patch edges.
constexpr int kWestCell = 480, kEastCell = 608, kSouthCell = 224, kNorthCell = 288;
constexpr double kCell = 40;
constexpr uint32_t kWidth = 1024, kHeight = 512;
// The runway's strip, kilometres east and north of the grid's corner.
constexpr double kRunwayWest = 20.25, kRunwayEast = 22.95, kRunwayNorth = 9.8, kStripHalfWidth = 0.2;

struct Rgb {
    double r, g, b;
};
Rgb shade(const Rgb& c, double f) { return {c.r * f, c.g * f, c.b * f}; }
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double smoothstep_unit(double x) {
    const double t = std::clamp(x, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Kilometres of a picture texel (row 0 at the north edge).
double texel_east(double x) { return (kWestCell + (x + 0.5) / kWidth * (kEastCell - kWestCell)) * kCell / 1000; }
double texel_north(double y) { return (kNorthCell - (y + 0.5) / kHeight * (kNorthCell - kSouthCell)) * kCell / 1000; }

struct Field {
    int x0, y0, x1, y1;  // texels, end excluded
    int crop;
    bool furrows_across;
};

// Fields by splitting the picture again and again, alternately across and
// along, at seeded places.
void split(std::vector<Field>& out, Field f, std::mt19937& rng, int depth) {
    const int w = f.x1 - f.x0, h = f.y1 - f.y0;
    if (depth == 0 || (w < 90 && h < 90)) {
        f.crop = int(rng() % 5);
        f.furrows_across = (rng() & 1) != 0;
        out.push_back(f);
        return;
    }
    std::uniform_real_distribution<double> at(0.35, 0.65);
    Field a = f, b = f;
    if (w > h) {
        a.x1 = b.x0 = f.x0 + int(w * at(rng));
    } else {
        a.y1 = b.y0 = f.y0 + int(h * at(rng));
    }
    split(out, a, rng, depth - 1);
    split(out, b, rng, depth - 1);
}

// Crops: ploughed soil, young wheat, ripe wheat, rapeseed, pasture.
Rgb crop_colour(const Field& f, uint32_t x, uint32_t y) {
    static const Rgb kCrops[5] = {{118, 92, 66}, {104, 138, 62}, {190, 172, 112}, {196, 188, 84}, {92, 128, 64}};
    const double along = f.furrows_across ? y : x;
    const double rows = 0.5 + 0.5 * std::sin(along * 1.9);
    const double patchy = terrain_fbm(x / 40.0, y / 40.0, 4, 7100 + unsigned(f.crop));
    const double depth = f.crop == 4 ? 0.02 : 0.07;
    return shade(kCrops[f.crop], 1 + depth * (rows - 0.5) + 0.08 * patchy);
}

bool paint_photo(const std::string& path) {
    Image image;
    if (!make_image(image, kWidth, kHeight, kImageFormatA8R8G8B8)) return false;
    std::mt19937 rng(4242);
    std::vector<Field> fields;
    split(fields, Field{0, 0, int(kWidth), int(kHeight), 0, false}, rng, 7);
    std::vector<int16_t> owner(size_t(kWidth) * kHeight, 0);
    for (size_t i = 0; i < fields.size(); ++i)
        for (int y = fields[i].y0; y < fields[i].y1; ++y)
            for (int x = fields[i].x0; x < fields[i].x1; ++x) owner[size_t(y) * kWidth + size_t(x)] = int16_t(i);
    const auto field_at = [&](int x, int y) {
        return owner[size_t(std::clamp(y, 0, int(kHeight) - 1)) * kWidth + size_t(std::clamp(x, 0, int(kWidth) - 1))];
    };

    const Rgb hedge{46, 70, 36}, tree{34, 56, 30}, track{168, 150, 120}, mown{112, 146, 72};
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const Field& f = fields[size_t(field_at(int(x), int(y)))];
            Rgb c = crop_colour(f, x, y);
            // Hedges along field edges, one texel on the field's east or south side: a texel spans
            // five metres, about a hedge with its trees, and seen from low over the land each texel
            // more spreads into a band tens of metres wide.
            const int16_t here = field_at(int(x), int(y));
            const bool edge = field_at(int(x) + 1, int(y)) != here || field_at(int(x), int(y) + 1) != here;
            if (edge) {
                const double n = terrain_noise(x / 6.0, y / 6.0, 7201);
                // Every few fields' edges are farm tracks instead of hedges.
                c = (here % 7 == 3) ? track : mix(hedge, tree, smoothstep_unit(n * 2));
            }
            // Tree crowns along the hedges.
            if (edge && terrain_noise(x / 3.0, y / 3.0, 7301) > 0.1) c = shade(tree, 0.8);
            // The mown strip round the runway, striped by the mower.
            const double east = texel_east(x), north = texel_north(y);
            if (east > kRunwayWest - 0.1 && east < kRunwayEast + 0.1 && std::fabs(north - kRunwayNorth) < kStripHalfWidth) {
                const double stripe = (int(y) / 4) % 2 ? 1.04 : 0.96;
                c = shade(mown, stripe + 0.04 * terrain_noise(x / 20.0, y / 20.0, 7401));
            }
            const double grain = 0.04 * terrain_noise(x + 0.5, y + 0.5, 7501);
            c = shade(c, 1 + grain);
            auto byte = [](double v) { return uint8_t(std::clamp(std::lround(v), 8L, 255L)); };
            uint8_t* t = image.bytes.data() + (size_t(y) * kWidth + x) * 4;
            t[0] = byte(c.b), t[1] = byte(c.g), t[2] = byte(c.r), t[3] = 255;
        }
    if (save_jpeg(path.c_str(), image, 90)) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool write_demo_photos(const std::string& folder, const ElevationHeader& demo) {
    if (!paint_photo(folder + "/airfield.jpg")) return false;
    // Half a cell inside each corner, so that the land's truncation lands on the corner cell.
    double west = 0, south = 0, east = 0, north = 0;
    demo_geo(demo, (kWestCell + 0.5) * kCell, (kSouthCell + 0.5) * kCell, west, south);
    demo_geo(demo, (kEastCell + 0.5) * kCell, (kNorthCell + 0.5) * kCell, east, north);
    char text[512];
    std::snprintf(text, sizeof text,
                  "// The airfield and its fields, over four by two near patches.\n"
                  "0 [clip_photos]\n"
                  "airfield.jpg [name]\n"
                  "%.7f [west]\n%.7f [east]\n%.7f [north]\n%.7f [south]\n",
                  west, east, north, south);
    const std::string path = folder + "/photos.txt";
    if (save_file_atomically(path.c_str(), text, std::strlen(text))) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}
