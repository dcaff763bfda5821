// The demo scenery: an island of about 23 by 32 km at 45 degrees north, made
// from seeded noise. A sea all round with sandy beaches; a lagoon lake in the
// western lowland; a river that rises below the peak, cuts through the ridge
// and meets the sea in an estuary on the south coast; a ridge running east to
// west across the northerly wind; rolling hills; a snowy peak in the north;
// a flat floor for the airfield east of the river; and off the south-east
// coast a small islet with a scenery of its own at a finer grid.
//
// Heights are a function of scenery metres of the demo grid (x east, z north
// from its south-west corner); each elevation file samples it at its own
// longitudes and latitudes, so the islet's grid matches the demo's. Files are
// laid out as the land's readers expect; the class map and the topographic
// pictures are pre-built with the land's own writers.
#include "terrain_content.h"

#include "navaid_table_content.h"
#include "scripts_content.h"
#include "vegetation_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/random.h"
#include "terrain/terrain_local.h"

namespace {

constexpr double kPi = 3.14159265358979;

// ---- Noise ----

// A unit gradient at a lattice point, from one of 16 directions.
void gradient(int x, int y, unsigned seed, double& gx, double& gy) {
    static const auto directions = [] {
        std::array<std::pair<double, double>, 16> d{};
        for (int i = 0; i < 16; ++i) d[size_t(i)] = {std::cos(i * kPi / 8 + 0.3), std::sin(i * kPi / 8 + 0.3)};
        return d;
    }();
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2654435761u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    gx = directions[h & 15].first, gy = directions[h & 15].second;
}

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

double terrain_noise(double x, double y, unsigned seed, int period) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double dx = x - fx, dy = y - fy;
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    auto corner = [&](int cx, int cy, double ox, double oy) {
        double gx, gy;
        gradient(wrap(ix + cx), wrap(iy + cy), seed, gx, gy);
        return gx * ox + gy * oy;
    };
    const double tx = fade(dx), ty = fade(dy);
    const double a = corner(0, 0, dx, dy), b = corner(1, 0, dx - 1, dy);
    const double c = corner(0, 1, dx, dy - 1), d = corner(1, 1, dx - 1, dy - 1);
    return std::clamp(1.4 * lerp(lerp(a, b, tx), lerp(c, d, tx), ty), -1.0, 1.0);
}

double terrain_fbm(double x, double y, int octaves, unsigned seed, int period) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * terrain_noise(x, y, seed + unsigned(o) * 101u, period);
        total += amplitude;
        x *= 2, y *= 2, period *= 2, amplitude *= 0.5;
    }
    return sum / total;
}

namespace {

// ---- The island (kilometres east and north of the demo grid's south-west corner) ----

struct Point {
    double x, z;
};

// The river's course from its source below the peak to its mouth.
const Point kRiver[] = {{23.4, 30.2}, {22.6, 27.6}, {21.0, 25.0}, {19.8, 21.8}, {18.2, 18.6},
                        {17.6, 15.0}, {16.2, 11.6}, {16.6, 8.2},  {15.6, 5.6},  {15.2, 3.0}};
const Point kLake{14.2, 15.8};
const Point kPeak{25.2, 32.6};
const Point kIslet{29.6, 3.6};
// The airfield floor: centre, half length east-west, half width.
constexpr Point kAirfield{21.6, 9.8};
constexpr double kAirfieldHalfLength = 1.35, kAirfieldHalfWidth = 0.32;
// Runway 36 across runway 09 near its eastern end, along the northerly breeze that blows
// on most days: its middle, half length north-south and half width, km.
constexpr Point kCrossRunway{22.3, 9.75};
constexpr double kCrossHalfLength = 0.8, kCrossHalfWidth = 0.06;

// Distance (km) from p to the river and the share of its length at that point.
double river_distance(const Point& p, double& along) {
    double best = 1e9, length = 0, total = 0;
    for (size_t i = 0; i + 1 < std::size(kRiver); ++i)
        total += std::hypot(kRiver[i + 1].x - kRiver[i].x, kRiver[i + 1].z - kRiver[i].z);
    along = 0;
    for (size_t i = 0; i + 1 < std::size(kRiver); ++i) {
        const Point a = kRiver[i], b = kRiver[i + 1];
        const double dx = b.x - a.x, dz = b.z - a.z, len = std::hypot(dx, dz);
        const double t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (len * len), 0.0, 1.0);
        const double d = std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
        if (d < best) {
            best = d;
            along = (length + t * len) / total;
        }
        length += len;
    }
    return best;
}

// Sharp crests: 1 - |noise|, squared, summed over octaves; 0..1.
double ridged(double x, double y, int octaves, unsigned seed) {
    double sum = 0, amplitude = 0.5, total = 0, weight = 1;
    for (int o = 0; o < octaves; ++o) {
        double n = 1 - std::fabs(terrain_noise(x, y, seed + unsigned(o) * 57u));
        n *= n * weight;
        weight = std::clamp(n * 1.5, 0.0, 1.0);
        sum += amplitude * n;
        total += amplitude;
        x *= 2.03, y *= 2.03, amplitude *= 0.5;
    }
    return sum / total;
}

// The islet: a beach round a wooded hill; sea floor elsewhere.
double islet_height(double x, double z) {
    if (std::fabs(x - kIslet.x) > 1.0 || std::fabs(z - kIslet.z) > 1.0) return -10;
    const double di = std::hypot(x - kIslet.x, z - kIslet.z) + 0.06 * terrain_noise(x * 4, z * 4, 7);
    const double islet = 1 - di / 0.72;
    if (islet <= 0) return -10;
    return 4.5 * smoothstep(0, 0.1, islet) + 125 * std::pow(smoothstep(0.08, 1.0, islet), 1.4);
}

// Everything but the airfield floor, in metres.
double natural_height(double x, double z) {
    // Main island: an ellipse with a ragged coast of bays and headlands.
    const double wx = x + 1.2 * terrain_fbm(x * 0.09, z * 0.09, 3, 3);
    const double wz = z + 1.2 * terrain_fbm(x * 0.09 + 5.3, z * 0.09 + 1.7, 3, 4);
    const double ex = (wx - 21.0) / 11.2, ez = (wz - 20.5) / 15.6;
    const double inland = 1 - std::sqrt(ex * ex + ez * ez) + 0.06 * terrain_fbm(x * 0.4, z * 0.4, 4, 11);
    if (inland <= -0.05) return islet_height(x, z);
    // A beach of about 150 m, then the lowland rising towards 260 m inland.
    double h = inland <= 0 ? -10 * smoothstep(0, -0.05, inland)
                           : 4.5 * smoothstep(0.0, 0.012, inland) +
                                 300 * std::pow(smoothstep(0.01, 0.5, inland), 1.2);

    // Hills, quieter round the lake and the airfield.
    const double quiet = smoothstep(1.2, 3.5, std::hypot(x - kLake.x, z - kLake.z)) *
                         smoothstep(1.0, 3.0, std::hypot((x - kAirfield.x) * 0.55, z - kAirfield.z));
    const double hills = 0.5 + 0.5 * terrain_fbm(x * 0.2, z * 0.2, 6, 23);
    h += 650 * hills * hills * smoothstep(0.03, 0.35, inland) * quiet;

    // The ridge: east to west, across the northerly wind, steeper on its windward side.
    const double crest_z = 26.6 + 0.8 * std::sin(x * 0.37) + 0.4 * terrain_noise(x * 0.3, 2.5, 8);
    const double across = (z - crest_z) / (z > crest_z ? 1.0 : 1.6);
    const double span = smoothstep(9.5, 13.0, x) * (1 - smoothstep(26.5, 30.0, x));
    const double ridge = std::exp(-across * across) * span;
    if (ridge > 1e-4) h += (850 + 450 * ridged(x * 0.45, z * 0.45, 5, 31)) * ridge;

    // The peak, with ridged flanks.
    const double dp = std::hypot(x - kPeak.x, (z - kPeak.z) * 1.15);
    const double peak = std::exp(-std::pow(dp / 2.8, 1.6));
    if (peak > 1e-4) h += 2150 * peak * (0.75 + 0.4 * ridged(x * 0.55, z * 0.55, 6, 41));

    // The lagoon lake: a basin below sea level in the lowland.
    const double dl = std::hypot(x - kLake.x, (z - kLake.z) * 1.3) + 0.18 * terrain_noise(x * 2.5, z * 2.5, 5);
    h = lerp(h, -6, smoothstep(1.35, 0.9, dl));

    // The river: a meandering bed from 220 m at its source to below sea level
    // at its mouth, in a valley whose sides open wider the deeper it cuts.
    // Its last kilometres are an estuary at sea level.
    double t = 0;
    if (river_distance({x, z}, t) < 3.5) {
        const Point bend{x + 0.45 * terrain_fbm(x * 0.5, z * 0.5, 3, 61),
                         z + 0.45 * terrain_fbm(x * 0.5 + 9, z * 0.5, 3, 62)};
        const double dr = river_distance(bend, t);
        const double bed = t < 0.8 ? 220 * std::pow(1 - t / 0.8, 1.5) - 1 : -1 - 30 * (t - 0.8);
        const double width = 0.07 + 0.2 * smoothstep(0.75, 1.0, t);
        if (h > bed) h = bed + (h - bed) * smoothstep(width, width + 0.3 + 1.8 * smoothstep(0, 900, h - bed), dr);
    }

    return std::max(h, islet_height(x, z));
}

double island_height(double xm, double zm) {
    const double x = xm / 1000, z = zm / 1000;
    // The airfield floor at the lowland's own height, blended into its surroundings.
    static const double floor_height = demo_airfield_height();
    const double fx = std::max(0.0, std::fabs(x - kAirfield.x) - kAirfieldHalfLength);
    const double fz = std::max(0.0, std::fabs(z - kAirfield.z) - kAirfieldHalfWidth);
    // Beyond runway 36's northern end, where everything that takes off into the breeze climbs
    // out, the land rises four times slower than round the rest of the field, and the low land
    // widens a quarter of the way flown, as a departure splay does: a climb that drifts a few
    // degrees off the runway's line still climbs over low land.
    const double beyond = z - kCrossRunway.z - kCrossHalfLength;
    const double splay = beyond > 0 ? 0.25 * beyond : 0.0;
    const double cx = std::max(0.0, std::fabs(x - kCrossRunway.x) - kCrossHalfWidth - splay);
    const double cz = beyond > 0 ? beyond / 4 : std::max(0.0, kCrossRunway.z - kCrossHalfLength - z);
    const double off_floor = std::min(std::hypot(fx, fz), std::hypot(cx, cz));
    return lerp(floor_height, natural_height(x, z), smoothstep(0.0, 0.8, off_floor));
}

// ---- Scenery files ----

// A scenery's elevation grid: equal spacing in longitude and latitude, as stored.
struct Grid {
    const char* name;
    int side;                  // rows and columns
    double cell;               // metres
    double south, west;        // degrees
    ElevationHeader header;    // as the land reads it back
    std::vector<int16_t> raw;  // row 0 south
};

// Demo grid bounds, degrees.
constexpr double kDemoSouth = 44.8, kDemoWest = 6.9;
constexpr int kDemoSide = 1024;
constexpr double kDemoCell = 40;
constexpr int kIsletSide = 256;
constexpr double kIsletCell = 10;

bool write(const std::string& path, const std::string& text) {
    if (save_file_atomically(path.c_str(), text.data(), text.size())) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

std::string header_text(const Grid& g, double north, double east, int minimum, int maximum) {
    const std::pair<const char*, std::string> lines[13] = {
        {"file_title", g.name},
        {"data_format", "int16"},
        {"map_projection", "Lat/Lon"},
        {"left_map_x", std::to_string(g.west)},
        {"lower_map_y", std::to_string(g.south)},
        {"right_map_x", std::to_string(east)},
        {"upper_map_y", std::to_string(north)},
        {"number_of_rows", std::to_string(g.side)},
        {"number_of_columns", std::to_string(g.side)},
        {"elev_m_unit", "meters"},
        {"elev_m_minimum", std::to_string(minimum)},
        {"elev_m_maximum", std::to_string(maximum)},
        {"elev_m_missing_flag", "-9999"},
    };
    std::string out;
    for (const auto& [key, value] : lines) {
        char line[96];
        std::snprintf(line, sizeof line, "%-23s= %s\n", key, value.c_str());
        out += line;
    }
    return out;
}

// Demo scenery metres of a geographic point, as the land converts over the demo grid.
Point demo_metres(const ElevationHeader& d, double lon, double lat) {
    const double x = d.columns * ((lon - (d.west + d.east) / 2) * std::cos(lat / kDegreesPerRadian) /
                                      (d.east - d.west) + 0.5);
    const double z = d.rows * (lat - d.south) / (d.north - d.south);
    return {x * kDemoCell, z * kDemoCell};
}

// Samples the heights, writes the header and grid, and reads the header back.
bool write_grid(const std::string& folder, Grid& g, const ElevationHeader* demo) {
    const double span = g.side * g.cell / kMetresPerDegree;
    const double north = g.south + span, east = g.west + span;
    g.raw.assign(size_t(g.side) * size_t(g.side), 0);
    int low = 0, high = 0;
    for (int i = 0; i < g.side; ++i) {
        const double lat = g.south + (i + 0.0) * span / g.side;
        for (int k = 0; k < g.side; ++k) {
            const double lon = g.west + k * span / g.side;
            Point m;
            if (demo) {
                m = demo_metres(*demo, lon, lat);
            } else {
                // The demo grid itself: a column's place after the land stretches its row.
                const double c = g.side / 2;
                m = {((k - c) * std::cos(lat / kDegreesPerRadian) + c) * g.cell, i * g.cell};
            }
            const int h = int(std::lround(std::clamp(island_height(m.x, m.z), -30000.0, 30000.0)));
            g.raw[size_t(i) * size_t(g.side) + size_t(k)] = int16_t(h);
            low = std::min(low, h), high = std::max(high, h);
        }
    }
    const std::string header = header_text(g, north, east, low, high);
    if (!parse_elevation_header(header.data(), header.size(), g.header)) return false;
    std::string bytes;
    for (int16_t v : g.raw) bytes += char(uint16_t(v) & 0xFF), bytes += char(uint16_t(v) >> 8);
    return write(folder + "/" + g.name + ".hdr", header) && write(folder + "/" + g.name + ".bin", bytes);
}

// The texture classes by altitude and slope (rise per metre), first match wins.
SceneryTextureTable texture_table(float cell) {
    struct Row {
        float min_alt, max_alt, min_slope, max_slope, probability;
        const char* image;
    };
    const Row rows[] = {
        {-9000, 1, 0, 100, 1, "sand.jpg"},          // sea floor and the waterline
        {1, 5, 0, 0.12f, 1, "beach.jpg"},           // beaches
        {1750, 9000, 0, 0.9f, 1, "snow.jpg"},       // snow fields
        {1350, 9000, 0, 100, 0.75f, "scree.jpg"},   // scree below and between them
        {-9000, 9000, 0.55f, 100, 1, "rock.jpg"},   // cliffs and crags
        {5, 90, 0, 0.03f, 0.015f, "town.jpg"},      // villages on flat lowland
        {5, 160, 0, 0.06f, 0.55f, "farmland.jpg"},  // fields
        {5, 700, 0, 0.3f, 0.5f, "meadow.jpg"},      // meadows
        {5, 1500, 0, 0.9f, 0.85f, "forest.jpg"},    // forest
        {-9000, 9000, 0, 100, 1, "grass.jpg"},      // everything else: rough grass
    };
    SceneryTextureTable t;
    t.class_count = int32_t(std::size(rows));
    t.max_texture_width = 8 * kDemoCell;  // eight cells
    for (int i = 0; i < t.class_count; ++i) {
        TextureClass& c = t.classes[i];
        const Row& r = rows[i];
        c.min_alt = r.min_alt, c.max_alt = r.max_alt, c.probability = r.probability;
        c.min_slope = (r.min_slope * cell) * (r.min_slope * cell);
        c.max_slope = (r.max_slope * cell) * (r.max_slope * cell);
        std::snprintf(c.image, sizeof c.image, "%s", r.image);
    }
    add_vegetation_rows(t);
    return t;
}

// The class map and the pictures, made as a load would make them.
bool write_maps(const std::string& folder, const Grid& g) {
    const ElevationHeader& h = g.header;
    const float cell = elevation_cell_size(h);
    const float outside = -3 * cell;
    std::vector<int16_t> grid(g.raw.size());
    const float step = (h.north - h.south) / float(h.rows) / kDegreesPerRadian;
    float latitude = h.south / kDegreesPerRadian;
    for (int i = 0; i < h.rows; ++i, latitude += step)
        stretch_elevation_row(g.raw.data() + size_t(i) * size_t(h.columns), h.columns, std::cos(latitude),
                              int16_t(outside), grid.data() + size_t(i) * size_t(h.columns));
    apply_water_depth(grid.data(), h.columns, h.rows, outside);
    const SceneryTextureTable table = texture_table(cell);
    std::vector<uint8_t> map(grid.size());
    msvc_srand(1);  // the loading worker's sequence starts afresh
    assign_texture_classes(grid.data(), h.columns, h.rows, table, map.data());
    const std::vector<uint8_t> bmp = encode_texture_map(map.data(), h.columns, h.rows);
    const std::string text = format_scenery_txt(table, cell);
    if (!write(folder + "/scenery.txt", text) || !save_file_atomically((folder + "/txt.bmp").c_str(), bmp.data(), bmp.size()))
        return false;
    if (!write_topo_pictures(g.raw.data(), h.columns, h.rows, cell, h.elev_max, 0, (folder + "/map.jpg").c_str(),
                             (folder + "/topo.jpg").c_str())) {
        std::fprintf(stderr, "make_content: cannot write the maps of %s\n", folder.c_str());
        return false;
    }
    return true;
}

// ---- Place lists ----

struct Place {
    double x, z;  // demo metres
    const char* text;
};

std::string geo_line(const ElevationHeader& d, double x, double z, const char* tail) {
    double lon = 0, lat = 0;
    demo_geo(d, x, z, lon, lat);
    char line[128];
    std::snprintf(line, sizeof line, "%8.6f   %8.6f   %s\n", lon, lat, tail);
    return line;
}

// Start points, demo km, for the kinds that cannot start from the runway: on the flat crest
// of Tessaly Ridge, just before its windward face falls away to the north (10 degrees eighty
// metres on, 15 to 20 a hundred and fifty metres on), for the foot-launched wings to stand
// and then run down into the northerly wind; and Port Averly's harbour water, 10 m deep, for
// the boat and the submarine.
constexpr Point kRidgeLaunch{18.5, 27.36};
constexpr Point kHarbourWater{14.2, 5.9};

// Headings as the place lists hold them: radians from north towards east.
constexpr double kNorth = 0, kEast = kPi / 2, kSouth = kPi, kWest = 3 * kPi / 2;

std::string heading_text(double heading) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.3f", heading);
    return text;
}

bool write_lists(const std::string& folder, const ElevationHeader& d) {
    const double km = 1000;
    const double runway_west = (kAirfield.x - kAirfieldHalfLength + 0.15) * km;
    const double runway_east = (kAirfield.x + kAirfieldHalfLength - 0.15) * km;
    std::string locations = geo_line(d, runway_west, kAirfield.z * km, heading_text(kEast).c_str()) +
                            geo_line(d, runway_east, kAirfield.z * km, heading_text(kWest).c_str()) +
                            // Runway 36's start where the runway reader adds it (objects.txt's runway
                            // turned a quarter), so that a load finds it here and writes nothing.
                            geo_line(d, 22300, 9000, heading_text(kNorth).c_str()) +
                            geo_line(d, kRidgeLaunch.x * km, kRidgeLaunch.z * km, heading_text(kNorth).c_str()) +
                            geo_line(d, 11.3 * km, 6.6 * km, heading_text(kEast).c_str());  // on the beach of the bay
    const Place titles[] = {
        {kAirfield.x * km, (kAirfield.z + 0.6) * km, "Brannock Field"},
        {kPeak.x * km, kPeak.z * km, "Mount Orvane"},
        {18.5 * km, 27.2 * km, "Tessaly Ridge"},
        {kLake.x * km, kLake.z * km, "Lake Miren"},
        {18.2 * km, 17.5 * km, "Ardle River"},
        {15.0 * km, 6.0 * km, "Port Averly"},
        {24.5 * km, 18.0 * km, "Sorrel Hills"},
        {kIslet.x * km, kIslet.z * km, "Holm Islet"},
        {10.0 * km, 9.0 * km, "Greywater Sound"},
    };
    std::string title_text;
    for (const Place& t : titles) title_text += geo_line(d, t.x, t.z, t.text);
    // Both sides start from the same places, each named for the Runway list and the map in
    // words its narrow list shows whole. Runway 36 comes first, as the list picks its first
    // line: a newcomer's take-off runs into the breeze instead of across it.
    const double runway_south = (kCrossRunway.z - kCrossHalfLength + 0.1) * km;
    const std::string sides =
        geo_line(d, kCrossRunway.x * km, runway_south, (heading_text(kNorth) + " Brannock runway 36").c_str()) +
        geo_line(d, runway_west, kAirfield.z * km, (heading_text(kEast) + " Brannock runway 09").c_str()) +
        geo_line(d, kRidgeLaunch.x * km, kRidgeLaunch.z * km,
                 (heading_text(kNorth) + " Tessaly Ridge launch").c_str()) +
        geo_line(d, kHarbourWater.x * km, kHarbourWater.z * km, (heading_text(kWest) + " Port Averly harbour").c_str());
    // Navaids: type, name, frequency, longitude, latitude, course (degrees), range (metres).
    double lon = 0, lat = 0, lon2 = 0, lat2 = 0;
    demo_geo(d, kAirfield.x * km, (kAirfield.z - 0.8) * km, lon, lat);
    demo_geo(d, runway_east, kAirfield.z * km, lon2, lat2);
    char navaids[512];
    std::snprintf(navaids, sizeof navaids,
                  "VOR BRK 113.40 %.6f %.6f 0 150000\n"
                  "ADF BN 382 %.6f %.6f 0 60000\n"
                  "ILS IBRK 110.30 %.6f %.6f 90 30000\n",
                  lon, lat, lon, lat, lon2, lat2);
    return write(folder + "/locations.txt", locations) && write(folder + "/titles.txt", title_text) &&
           write(folder + "/axis.txt", sides) && write(folder + "/allied.txt", sides) &&
           write(folder + "/navaids.txt", navaids);
}

bool write_scenery(const std::string& world, Grid& g, const ElevationHeader* demo) {
    const std::string folder = world + "/scenery/" + g.name;
    if (!make_folders(folder.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", folder.c_str());
        return false;
    }
    return write_grid(folder, g, demo) && write_maps(folder, g);
}

}  // namespace

double demo_airfield_height() { return std::round(natural_height(kAirfield.x, kAirfield.z)); }

void demo_geo(const ElevationHeader& d, double xm, double zm, double& lon, double& lat) {
    lat = d.south + (d.north - d.south) * (zm / kDemoCell) / d.rows;
    lon = ((xm / kDemoCell) / d.columns - 0.5) * (d.east - d.west) / std::cos(lat / kDegreesPerRadian) +
          (d.west + d.east) / 2;
}

bool write_terrain_content(const char* world_folder) {
    const std::string world = world_folder;
    Grid demo{"demo", kDemoSide, kDemoCell, kDemoSouth, kDemoWest, {}, {}};
    if (!write_scenery(world, demo, nullptr) || !write_lists(world + "/scenery/demo", demo.header)) return false;
    // The demo scripts sail from the harbour water out through the bay to the sound.
    ScriptPlaces places;
    demo_geo(demo.header, kHarbourWater.x * 1000, kHarbourWater.z * 1000, places.harbour[0], places.harbour[1]);
    demo_geo(demo.header, 12.0 * 1000, 7.5 * 1000, places.bay[0], places.bay[1]);
    demo_geo(demo.header, 10.0 * 1000, 9.0 * 1000, places.sound[0], places.sound[1]);
    if (!write_scripts_content(world_folder, places)) return false;
    if (!write_demo_photos(world + "/scenery/demo", demo.header)) return false;

    // The islet's grid: centred on it, sampled from the demo's heights.
    double lon = 0, lat = 0;
    demo_geo(demo.header, kIslet.x * 1000, kIslet.z * 1000, lon, lat);
    const double half = kIsletSide * kIsletCell / kMetresPerDegree / 2;
    Grid islet{"holm", kIsletSide, kIsletCell, lat - half, lon - half, {}, {}};
    if (!write_scenery(world, islet, &demo.header)) return false;
    // The islet's start points: its south beach, facing the sea, and the water off it.
    const double km = 1000;
    const std::string beach =
        geo_line(demo.header, kIslet.x * km, (kIslet.z - 0.66) * km, heading_text(kSouth).c_str());
    const std::string sides =
        geo_line(demo.header, kIslet.x * km, (kIslet.z - 0.66) * km, (heading_text(kSouth) + " Holm beach").c_str()) +
        geo_line(demo.header, kIslet.x * km, (kIslet.z - 1.0) * km, (heading_text(kSouth) + " Holm anchorage").c_str());
    if (!write(world + "/scenery/holm/locations.txt", beach) || !write(world + "/scenery/holm/allied.txt", sides) ||
        !write(world + "/scenery/holm/axis.txt", sides))
        return false;
    // The islet has no navaids.txt: its first load takes them from the table.
    if (!write_navaid_table(world, demo.header, islet.header)) return false;
    return write_terrain_images(world_folder);
}
