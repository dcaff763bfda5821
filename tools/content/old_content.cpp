#include "old_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content_file.h"
#include "platform/files.h"
#include "platform/image.h"
#include "vehicle_shapes.h"

namespace {

// The per-type files: value then key, as the older game wrote them, with the
// free text after an at sign.
constexpr const char kPlane[] =
    "1\t[glider_type]\n1\t[has_engine]\n1\t[eng_type]\n65\t[hp]\n2300\t[rpm_max]\n600\t[rpm_min]\n"
    "72\t[prop_diam]\n2\t[prop_num]\n540\t[mass]\n16.2\t[sur_w]\n10.7\t[spn_w]\n0.28\t[al_max]\n"
    "0.05\t[al_dihed]\n0.03\t[al_inst]\n5.2\t[cla_w]\n0.012\t[cd0_w]\n0.05\t[cdi_w]\n0.6\t[sur_b]\n"
    "0.03\t[cd0]\n4.5\t[g_max]\n6\t[sink_max]\n0.3\t[x_lg1]\n1.1\t[y_lg1]\n-4.8\t[x_lg2]\n0.9\t[y_lg2]\n"
    "0.1\t[lg_kf]\n0\t[camera_x0]\n0.9\t[camera_y0]\n-0.5\t[camera_z0]\n1\t[has_flaps]\n1\t[has_brakes]\n"
    "0\t[x_st]\n-0.3\t[y_st]\n0.5\t[z_st]\n"
    "0\t@readme\nAn old two-seat monoplane.\nEasy on the controls, slow to climb.\n";

constexpr const char kBoat[] =
    "1\thas_elevator\n180\tboat_length\n12\tboat_alt\n400\tmotor_hp\n250000\tmass\n5400\tmax_fuel_time\n"
    "30\tcross_section_sur\n0.004\thydro_cdf\n0\tbridge_x\n6\tbridge_y\n10\tbridge_z\n0\tpanel_dx\n"
    "-0.2\tpanel_dy\n1\tpanel_dz\n0\tprop_x\n-2\tprop_y\n-26\tprop_z\n0\trudder_x\n-1.5\trudder_y\n-27\trudder_z\n";

constexpr const char kHeli[] =
    "1\t[has_engine]\n180\t[hp]\n1200\t[mass]\n4.5\t[r_blade]\n0.25\t[c_blade]\n2\t[n_blade]\n"
    "5.7\t[cla_blade]\n0.011\t[cd_blade]\n0.02\t[alfa_0]\n1.6\t[sur_b]\n0.05\t[cd0]\n0\t[camera_x]\n"
    "1.2\t[camera_y]\n0.8\t[camera_z]\n1\t[lg_kf]\n0\t@readme\nA light helicopter of the old kind.\n";

bool write_text_file(const std::string& path, const char* text) {
    if (make_folders(path.substr(0, path.rfind('/')).c_str()) &&
        save_file_atomically(path.c_str(), text, std::char_traits<char>::length(text)))
        return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

// A 64 x 32 picture in one colour with a darker band, as the pictures the
// vehicle choice shows.
bool write_picture(const std::string& path, uint32_t colour, bool bmp) {
    Image image;
    if (!make_image(image, 64, 32, kImageFormatX8R8G8B8)) return false;
    uint32_t* texels = reinterpret_cast<uint32_t*>(image.bytes.data());
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) texels[y * 64 + x] = (y > 12 && y < 20) ? 0xFF202020u : colour;
    std::vector<uint8_t> bytes;
    if (bmp) {
        // A bottom-up 24-bit bitmap, the older game's picture format.
        const uint32_t row = 64 * 3, size = 54 + row * 32;
        bytes.assign(size, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
        };
        bytes[0] = 'B', bytes[1] = 'M';
        put32(2, size), put32(10, 54), put32(14, 40), put32(18, 64), put32(22, 32);
        bytes[26] = 1, bytes[28] = 24;
        put32(34, row * 32);
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint32_t t = texels[(31 - y) * 64 + x];
                uint8_t* p = &bytes[54 + y * row + x * 3];
                p[0] = uint8_t(t), p[1] = uint8_t(t >> 8), p[2] = uint8_t(t >> 16);
            }
    } else if (!encode_jpeg(image, 90, bytes)) {
        return false;
    }
    if (make_folders(path.substr(0, path.rfind('/')).c_str()) &&
        save_file_atomically(path.c_str(), bytes.data(), bytes.size()))
        return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}


// ---- The older scenery "oldvale" ----

// The island's box as its description gives it: 20 m a pixel, 2 m a grey
// level, the western edge at 8 E and the northern edge at 45.3 N (the file
// keeps minus that latitude).
constexpr const char kSceneryCfg[] = "1 [version] 1 [unused] 20 [cell] 2 [scale] 8 [lon] -45.3 [lat]\n";
constexpr int kSide = 1024;
constexpr double kCell = 20, kLon0 = 8, kNorth = 45.3;
constexpr double kDlat = kCell / 111120;

// Longitude and latitude of a point of the bitmaps (columns east, rows north from the south-west corner).
double pixel_lon(double x) {
    const double dlon = kDlat / std::cos((-kNorth + 512 * kDlat) / 57.29578);
    return kLon0 + x * dlon;
}
double pixel_lat(double y) { return kNorth - kSide * kDlat + y * kDlat; }

// Smooth value noise of a fixed seed: 0..1.
double hash01(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double value_noise(double x, double y, uint32_t seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy, sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed), c = hash01(ix, iy + 1, seed),
                 d = hash01(ix + 1, iy + 1, seed);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}
double fractal(double x, double y, uint32_t seed) {
    double sum = 0, amplitude = 0.5, scale = 1.0 / 128;
    for (int octave = 0; octave < 5; ++octave, amplitude *= 0.5, scale *= 2) sum += amplitude * value_noise(x * scale, y * scale, seed + uint32_t(octave));
    return sum;
}

// An ordinary 8-bit grey bitmap as image tools write it: the rows (bottom row
// first) from the data offset to the file's end. The older game's reader
// takes each row one byte in, so its heights come one pixel west.
std::vector<uint8_t> grey_bitmap(const std::vector<uint8_t>& pixels) {
    const uint32_t offset = 54 + 1024, data = kSide * kSide;
    std::vector<uint8_t> b(offset + data, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size())), put32(10, offset), put32(14, 40), put32(18, kSide), put32(22, kSide);
    b[26] = 1, b[28] = 8;
    put32(34, data);
    for (uint32_t i = 0; i < 256; ++i) put32(54 + 4 * i, i * 0x010101u);
    std::copy(pixels.begin(), pixels.end(), b.begin() + offset);
    return b;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (make_folders(path.substr(0, path.rfind('/')).c_str()) &&
        save_file_atomically(path.c_str(), bytes.data(), bytes.size()))
        return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

// Heights: an island of seeded noise, grey 0 the sea; depths deepen away from the shore.
void island_bitmaps(std::vector<uint8_t>& heights, std::vector<uint8_t>& depths) {
    heights.assign(size_t(kSide) * kSide, 0);
    depths.assign(size_t(kSide) * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = (x - 512.0) / 420, dy = (y - 512.0) / 380, d = std::sqrt(dx * dx + dy * dy);
            const double land = (1.0 - d) * 0.9 + (fractal(x, y, 11) - 0.5) * 0.9;
            const size_t at = size_t(y) * kSide + size_t(x);
            heights[at] = uint8_t(std::clamp(land * 240, 0.0, 255.0));
            depths[at] = uint8_t(std::clamp(4 + (d - 0.8) * 60 + fractal(x, y, 23) * 12, 1.0, 255.0));
        }
}

// The tile index: a tile number on one land pixel in about 150, most of them the farm tile.
std::vector<uint8_t> tile_index(const std::vector<uint8_t>& heights) {
    std::vector<uint8_t> index(size_t(kSide) * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t at = size_t(y) * kSide + size_t(x);
            const double r = hash01(x, y, 31);
            if (heights[at] > 8 && heights[at] < 150 && r < 1.0 / 150) index[at] = r < 1.0 / 450 ? 2 : 1;
        }
    return index;
}

// A line of an older list: a name and seven values.
std::string old_line(const char* name, double v0, double v1, double v2, double v3, double v4, double v5, double v6) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %.6f %.6f %g %g %g %g %g\n", name, v0, v1, v2, v3, v4, v5, v6);
    return line;
}

constexpr ShapeColour kHutWall{0.78f, 0.7f, 0.55f}, kHutRoof{0.45f, 0.18f, 0.12f}, kMastGrey{0.8f, 0.8f, 0.82f},
    kLeaf{0.18f, 0.42f, 0.16f}, kBark{0.35f, 0.25f, 0.15f}, kBarn{0.6f, 0.15f, 0.1f};

bool write_old_models(const std::string& s) {
    ShapeFrame hut;
    hut.name = "hut";
    hut.mesh.box({0, 3, 0}, {12, 6, 8}, kHutWall);
    hut.mesh.box({0, 7, 0}, {13, 2, 9}, kHutRoof);
    ShapeFrame mast;
    mast.name = "mast";
    mast.mesh.box({0, 20, 0}, {1.5f, 40, 1.5f}, kMastGrey);
    ShapeFrame tree;
    tree.name = "tree";
    tree.mesh.box({0, 3, 0}, {1, 6, 1}, kBark);
    tree.mesh.box({0, 9, 0}, {7, 8, 7}, kLeaf);
    ShapeFrame farm;
    farm.name = "groupfarm";
    farm.mesh.box({0, 5, 0}, {24, 10, 14}, kBarn);
    farm.mesh.box({20, 3, 0}, {10, 6, 10}, kHutWall);
    return make_folders((s + "models").c_str()) && write_shape(s + "models/hut.x", hut) && write_shape(s + "models/mast.x", mast) &&
           write_shape(s + "models/tree.x", tree) && write_shape(s + "GroupFarm.x", farm);
}

// The texture classes and vegetation of the island: a current file, kept as it is.
constexpr const char kSceneryTxt[] =
    "6\t320\n-9000\t1\t0\t100\t1\tsand.jpg\n1\t6\t0\t0.12\t1\tbeach.jpg\n-9000\t9000\t0.55\t100\t1\trock.jpg\n"
    "6\t300\t0\t0.3\t0.5\tfarmland.jpg\n6\t900\t0\t0.9\t0.85\tforest.jpg\n-9000\t9000\t0\t100\t1\tgrass.jpg\n\n"
    "1\n9\t11\t600\t2600\t0x00000100\tbroadleaf_tree.dds\n";

}  // namespace

bool write_old_scenery_fixture(const char* folder) {
    const std::string s = std::string(folder) + "/scenery/oldvale/";
    std::vector<uint8_t> heights, depths;
    island_bitmaps(heights, depths);
    const double lon = pixel_lon(512), lat = pixel_lat(512), d = 0.0004;
    // The harbour: models, a group model, lights and a strobe road, and a
    // village list naming a street list in turn, turned a quarter.
    std::string objects = "// Oldvale, the older layout\n";
    objects += old_line("hut", lon, lat, 0, 0, 1, 1, 1);
    objects += old_line("mast", lon + 3 * d, lat + d, 0, 1, 1, 1, 1);
    objects += old_line("GroupFarm", lon - 4 * d, lat - 2 * d, 0, 0.5, 1, 1, 1);
    objects += old_line("village.txt", lon + 2 * d, lat - 3 * d, 0, 1.5707963, 2, 1, 2);
    objects += old_line("LightRed", lon + 3 * d, lat + d, 41, 3, 255, 40, 40);
    objects += old_line("BlinkRed", lon + 3 * d, lat + d, 42, 0, 1, 1, 1);
    objects += old_line("RoadStrobe", lon - d, lat + 2 * d, 0.5, 0, 10, 300, 2);
    objects += old_line("Smoke", lon - 4 * d, lat - 2 * d, 12, 2, 1, 1, 1);
    std::string village = "// the village\n";
    for (int i = 0; i < 4; ++i) village += old_line("hut", 0.0002 * i, 0, 0, 0, 1, 1, 1);
    village += old_line("street.txt", 0, 0.0005, 0, 0, 1, 1, 1);
    std::string street;
    for (int i = 0; i < 3; ++i) street += old_line("tree", 0.0002 * i, 0, 0, 0, 1, 1, 1);
    // Sound records: eight numbers (longitude, latitude, ..., range), then the file.
    char radio[256];
    std::snprintf(radio, sizeof radio, "%.6f %.6f 0 0 0 0 300 0\nharbour.wav\n%.6f %.6f 0 0 0 0 100 0\nengine.mid\n",
                  lon + d, lat - d, lon, lat);
    char ports[128];
    std::snprintf(ports, sizeof ports, "%.6f   %.6f   Oldvale Harbour\n", lon, lat);
    char locations[128];
    std::snprintf(locations, sizeof locations, "%.6f   %.6f   0.000\n", lon - 6 * d, lat - 6 * d);
    std::vector<int16_t> surf(kContentSoundRate);
    ContentNoise noise;
    for (int16_t& v : surf) v = int16_t(noise.next() * 6000);
    return write_text_file(s + "scenery.cfg", kSceneryCfg) && write_bytes(s + "map.bmp", grey_bitmap(heights)) &&
           write_bytes(s + "depth.bmp", grey_bitmap(depths)) && write_bytes(s + "obj.bmp", grey_bitmap(tile_index(heights))) &&
           write_text_file(s + "objects.txt", objects.c_str()) && write_text_file(s + "village.txt", village.c_str()) &&
           write_text_file(s + "street.txt", street.c_str()) && write_text_file(s + "radio.txt", radio) &&
           write_text_file(s + "ports.txt", ports) && write_text_file(s + "locations.txt", locations) &&
           write_text_file(s + "scenery.txt", kSceneryTxt) &&
           write_text_file(s + "p001.def", "3\nhut 0.3 0.3 0 0 1 1 1\ntree 0.7 0.6 0 0 1 1 1\ntree 0.2 0.8 0 0 1 1 1\n") &&
           write_text_file(s + "p002.def", "1\nmast 0.5 0.5 0 0 1 1 1\n") &&
           write_picture(s + "graphics/sign.bmp", 0xFF3060A0u, true) && write_old_models(s) &&
           write_wave_content(folder, "scenery\\oldvale\\harbour.wav", surf);
}


bool write_old_vehicle_fixtures(const char* folder) {
    const std::string v = std::string(folder) + "/vehicles/";
    return write_text_file(v + "oldplane/plane.cfg", kPlane) &&
           write_picture(v + "oldplane/glider.jpg", 0xFFC8A040u, false) &&
           write_text_file(v + "oldsub/boat.cfg", kBoat) && write_picture(v + "oldsub/boat.bmp", 0xFF405060u, true) &&
           write_text_file(v + "oldheli/heli.cfg", kHeli);
}
