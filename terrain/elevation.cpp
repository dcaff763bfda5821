// Elevation files: the header read by word position, the int16 grid with its
// rows stretched to square cells, the water-depth fill and the hand-over of
// the grid to the terrain and the hub.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/key_file.h"
#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Words of a header: 13 lines of key, '=' and value.
constexpr int kHeaderWords = 39;
// The value word of header line n (1-based).
constexpr int value_word(int line) { return 3 * (line - 1) + 2; }

// Lines of a header the folder scan reads, and the longest it takes of each.
constexpr int kBoundLines = 4;
// The rest of a longer line is ignored, so a value must lie within these characters to be read.
constexpr size_t kBoundLineLength = 120;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

}  // namespace

// Each reason is set before the test it explains, so an early return leaves the right one behind;
// success leaves null. After a failure `out` may be partly filled.
bool parse_elevation_header(const char* text, size_t size, ElevationHeader& out, const char** why) {
    out = ElevationHeader{};
    const char* unused = nullptr;
    const char*& reason = why ? *why : unused;
    reason = "it holds fewer than the 13 lines of a header";
    if (!text) return false;
    char words[kHeaderWords][kTextWordSize];
    TextCursor cursor(text, size);
    for (int i = 0; i < kHeaderWords; ++i)
        if (!cursor.next_word(words[i], sizeof words[i])) return false;

    std::snprintf(out.title, sizeof out.title, "%.63s", words[value_word(1)]);
    reason = "its data format is not int16";
    if (std::strcmp(words[value_word(2)], "int16") != 0) return false;
    const bool finite = key_file_number(words[value_word(4)], out.west) &&
                        key_file_number(words[value_word(5)], out.south) &&
                        key_file_number(words[value_word(6)], out.east) &&
                        key_file_number(words[value_word(7)], out.north) &&
                        key_file_number(words[value_word(11)], out.elev_min) &&
                        key_file_number(words[value_word(12)], out.elev_max);
    reason = "a bound or elevation is not a finite number";
    if (!finite) return false;
    out.rows = leading_int(words[value_word(8)]);
    out.columns = leading_int(words[value_word(9)]);
    out.missing_value = leading_int(words[value_word(13)]);
    reason = "its rows or columns lie outside 1..8192";
    // Checked before the cell size divides by the rows. It also bounds the grid: 8192 by 8192
    // heights take 128 MiB.
    if (out.rows < 1 || out.rows > kMaxGridSide || out.columns < 1 || out.columns > kMaxGridSide) return false;
    reason = "its north is not above its south or its east not east of its west";
    if (!(out.north > out.south) || !(out.east > out.west)) return false;
    // Bounds so far apart that their spans or the cell size overflow are no grid either.
    reason = "its bounds lie too far apart";
    // Two finite bounds can still have an infinite difference, such as 3e38 and -3e38.
    if (!std::isfinite(out.north - out.south) || !std::isfinite(out.east - out.west) ||
        !std::isfinite(elevation_cell_size(out)))
        return false;
    // The title word, searched within the word as read (its first 127 characters).
    out.has_depth = contains(words[value_word(1)], "has_depth") || out.elev_min > 2.0f;
    reason = nullptr;
    return true;
}

void read_header_bounds(const char* text, size_t size, float& west, float& south, float& east, float& north) {
    west = south = east = north = 0;
    if (!text) return;
    TextCursor cursor(text, size);
    for (int i = 0; i < 3; ++i) cursor.skip_line();
    float* bounds[kBoundLines] = {&west, &south, &east, &north};
    for (float* bound : bounds) {
        const char* line = nullptr;
        size_t length = 0;
        if (!cursor.next_line(line, length)) return;
        char buffer[kBoundLineLength + 1];
        // Copied so that the text can be terminated, as the line itself points into a larger text.
        const size_t n = std::min(length, kBoundLineLength);
        std::memcpy(buffer, line, n);
        buffer[n] = '\0';
        const char* equals = std::strchr(buffer, '=');
        float value = 0;
        if (equals && key_file_number(equals + 1, value)) *bound = value;
    }
}

// Measured from south to north, where a degree has the same length at any longitude;
// stretch_elevation_row then fits the columns to it. The rows must be at least 1.
float elevation_cell_size(const ElevationHeader& header) {
    return (header.north - header.south) * kMetresPerDegree / float(header.rows);
}

// Squeezes a row about its middle, because a degree of longitude shortens with the cosine of the
// latitude. With 9 columns and a cosine of 0.5, output 5 reads input 6, while output 7 would need
// input 10 and gets `outside`. The input and output must not overlap.
void stretch_elevation_row(const int16_t* in, int columns, float cos_latitude, int16_t outside, int16_t* out) {
    const int centre = columns / 2;
    // Beyond a pole a row has no width left: all of it lies outside.
    if (!(cos_latitude > 0.0f)) {
        std::fill(out, out + columns, outside);
        return;
    }
    const float last = float(columns - 1);
    for (int b = 0; b < columns; ++b) {
        const float d = float(b - centre) / cos_latitude + float(centre);
        // The strict upper limit keeps in[i + 1] inside the row. Both end samples themselves count
        // as outside, and so does the whole of a row of one column.
        if (d > 0.0f && d < last) {
            const int i = int(d);
            const float w = d - float(i);
            const float a = float(in[i]);
            out[b] = truncate_to_int16(a + w * (float(in[i + 1]) - a));
        } else {
            out[b] = outside;
        }
    }
}

// Heights below 1 are water. Given an outside height of -300, open water becomes -300 and water
// beside land -30, before the smoothing softens the step.
void apply_water_depth(int16_t* h, int columns, int rows, float outside_height) {
    if (!h || columns < 1 || rows < 1) return;
    const int deep = truncate_to_int16(outside_height);
    const int shore = truncate_to_int16(0.1f * outside_height);
    const auto at = [&](int c, int r) -> int16_t& { return h[size_t(r) * size_t(columns) + size_t(c)]; };

    // 1. The border's water is deep.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if ((r == 0 || r == rows - 1 || c == 0 || c == columns - 1) && at(c, r) < 1) at(c, r) = int16_t(deep);

    // 2. Inner water: shore next to land, deep elsewhere. Only land neighbours
    //    count, so the order of the scan does not matter.
    for (int r = 1; r < rows - 1; ++r)
        for (int c = 1; c < columns - 1; ++c) {
            if (at(c, r) >= 1) continue;
            const bool by_land = at(c - 1, r) > 0 || at(c + 1, r) > 0 || at(c, r - 1) > 0 || at(c, r + 1) > 0;
            // Either value is below 1 for a negative outside height, so a filled cell is not taken
            // for land by its neighbours.
            at(c, r) = int16_t(by_land ? shore : deep);
        }

    // 3. Three smoothing passes in place, in scan order.
    for (int pass = 0; pass < 3; ++pass)
        for (int r = 1; r < rows - 1; ++r)
            for (int c = 1; c < columns - 1; ++c) {
                // The west and south neighbours already hold this pass's results, so another scan
                // order would give other heights.
                const int self = at(c, r);
                const int w = at(c - 1, r), e = at(c + 1, r), s = at(c, r - 1), n = at(c, r + 1);
                const int sum = self + w + e + s + n;
                if (self < shore) {
                    // Deep water takes the plain mean: -300 beside one -30 and three of -300
                    // becomes -246. A cell exactly at the shore depth is left as it is, which
                    // anchors the slope.
                    at(c, r) = int16_t(sum / 5);
                } else if (self > shore && (self < 0 || w < 0 || e < 0 || s < 0 || n < 0)) {
                    // Shallower cells and land change only where water touches them. Taking the
                    // shore depth off the sum softens the drop: 10 beside -30 and three of 10
                    // gives (10 + 30) / 5 = 8.
                    at(c, r) = int16_t((sum - shore) / 5);
                }
            }
}

// Reads the header, then the grid, row by row from the south. On false the reason names the file
// or folder, but the header's fields and a partly filled grid may already be in place, so the
// heights must not be used.
bool LandObject::land_load_dem(std::string* why) {
    SceneProxy& proxy = scene_proxy();
    std::string unused;
    std::string& reason = why ? *why : unused;
    char path[kLandPathSize];
    std::string text;
    if (!find_media_file(path, sizeof path, "*.hdr")) {
        reason = std::string("scenery\\") + proxy.scenery_name + ": it holds no header (.hdr)";
        return false;
    }
    if (!read_text_file(path, text)) {
        reason = std::string(path) + ": it cannot be read";
        return false;
    }
    ElevationHeader header;
    const char* header_fault = nullptr;
    if (!parse_elevation_header(text.data(), text.size(), header, &header_fault)) {
        reason = std::string(path) + ": " + header_fault;
        return false;
    }

    has_depth = header.has_depth;
    west = header.west;
    south = header.south;
    east = header.east;
    north = header.north;
    rows = header.rows;
    columns = header.columns;
    elev_min = header.elev_min;
    elev_max = header.elev_max;
    missing_value = header.missing_value;
    cell_size = elevation_cell_size(header);
    // Must be set before the grid is read: it is the height given to cells outside the stretched
    // rows, and later the depth of open water.
    proxy.terrain_floor = -3.0f * cell_size;

    const size_t cells = size_t(columns) * size_t(rows);
    // Always anew: a grid read before may have had fewer cells.
    heights.reset(new (std::nothrow) int16_t[cells]);
    if (!heights) {
        reason = std::string(path) + ": no memory for its grid";
        return false;
    }

    if (!find_media_file(path, sizeof path, "*.bin")) {
        reason = std::string("scenery\\") + proxy.scenery_name + ": it holds no grid (.bin)";
        return false;
    }
    FILE* file = open_file(path, "rb");
    if (!file) {
        reason = std::string(path) + ": it cannot be read";
        return false;
    }
    std::vector<uint8_t> raw(2 * size_t(columns));
    std::vector<int16_t> row(static_cast<size_t>(columns));
    const int16_t outside = truncate_to_int16(proxy.terrain_floor);
    // The latitude advance per row, in radians: 2 degrees over 200 rows is 0.01 degrees each.
    const float step = (north - south) / float(rows) / kDegreesPerRadian;
    float latitude = south / kDegreesPerRadian;
    int read = 0;
    for (; read < rows; ++read, latitude += step) {
        // Only complete rows are counted, so `read` tells how much of a short file was there.
        if (std::fread(raw.data(), 1, raw.size(), file) != raw.size()) break;
        for (int c = 0; c < columns; ++c) {
            // The file stores the low byte first, whatever the machine: 34 12 gives 0x1234, or
            // 4660, and FF FF gives -1.
            const int16_t v = int16_t(uint16_t(raw[2 * size_t(c)]) | uint16_t(raw[2 * size_t(c) + 1]) << 8);
            // Done before the stretch, which would otherwise blend the marker into real heights.
            // The 0 then counts as water in apply_water_depth.
            row[size_t(c)] = v == missing_value ? int16_t(0) : v;
        }
        stretch_elevation_row(row.data(), columns, std::cos(latitude), outside,
                              heights.get() + size_t(read) * size_t(columns));
    }
    std::fclose(file);
    if (read < rows) {
        char text_of_fault[160];
        std::snprintf(text_of_fault, sizeof text_of_fault,
                      ": it is cut short, %d of its %d rows of %d heights are there", read, rows, columns);
        reason = path + std::string(text_of_fault);
        return false;
    }
    return true;
}

// Needs the floor and grid from land_load_dem. Without a grid the call returns at once.
void LandObject::land_apply_water_depth() {
    if (has_depth) return;
    apply_water_depth(heights.get(), columns, rows, scene_proxy().terrain_floor);
}

// The terrain borrows the heights and the class map while the land keeps owning them, so
// land_detach_grid_from_terrain must run before they are freed. Without a grid the size and bounds
// are passed as 0.
void LandObject::land_pass_grid_to_terrain() {
    SceneProxy& proxy = scene_proxy();
    terrain.cols = heights ? columns : 0;
    terrain.rows = heights ? rows : 0;
    terrain.heights = heights.get();
    terrain.class_map = class_map.get();
    terrain.cell_size = cell_size;
    for (int i = 0; i < kLandTextureLevels; ++i) terrain.land_textures[i] = land_textures[i];
    terrain.dense_texture = dense_texture;
    terrain.class_slices = slice_count;
    terrain.land_texture_size = texture_size;
    terrain.west = heights ? west : 0;
    terrain.south = heights ? south : 0;
    terrain.east = heights ? east : 0;
    terrain.north = heights ? north : 0;
    terrain.patch_length = float(terrain.cells_per_patch) * cell_size;
    // Needs the patch length from the line above. With 10 near patches of 1600 and a far limit of
    // 20000, it is half of 8 * 1600, or 6400.
    terrain.look_ahead = 0.5f * std::min(proxy.far_limit, float(terrain.near_count - 2) * terrain.patch_length);
    proxy.terrain_cell = cell_size;
    proxy.terrain_grid = terrain.patch_length;
}

// Drops the borrowed pointers and texture handles without releasing them, and sets the size to 0
// so that no cell remains to be read.
void LandObject::land_detach_grid_from_terrain() {
    terrain.cols = terrain.rows = 0;
    terrain.heights = nullptr;
    terrain.class_map = nullptr;
    for (TextureHandle& t : terrain.land_textures) t = TextureHandle{};
    terrain.dense_texture = TextureHandle{};
}
