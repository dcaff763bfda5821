// The topographic map of a scenery, "map.jpg", and its 512 x 512 preview
// "topo.jpg": sixteen altitude bands in shades of a relief lit from the
// south-west, with the sea in the water colour. Made once from the grid file
// when either picture is missing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"
#include "scene/gui/loading_screen.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr uint8_t kWaterIndex = 255;
// The smallest side of the full map picture, pixels.
constexpr uint32_t kMinMapSize = 1024;

uint32_t argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Base colour c (0..15) of the altitude bands.
void base_colour(int c, int& r, int& g, int& b) {
    if (c < 5) {
        r = 180 + 64 * c / 5, g = 196 + 32 * c / 5, b = 169 + 19 * c / 5;
    } else if (c < 10) {
        r = 244, g = 228 - 17 * (c - 5) / 5, b = 188 - 52 * (c - 5) / 5;
    } else if (c < 15) {
        r = 244 - 14 * (c - 10) / 5, g = 211 - 35 * (c - 10) / 5, b = 136 - 47 * (c - 10) / 5;
    } else {
        r = 230, g = 176, b = 89;
    }
}

// Reads the grid file as stored: rows x columns int16, not stretched.
bool read_raw_grid(int columns, int rows, std::vector<int16_t>& out) {
    char path[kLandPathSize];
    if (!find_media_file(path, sizeof path, "*.bin")) return false;
    std::vector<uint8_t> bytes;
    const size_t cells = size_t(columns) * size_t(rows);
    if (!read_file(path, bytes) || bytes.size() < cells * 2) return false;
    out.resize(cells);
    for (size_t i = 0; i < cells; ++i) out[i] = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);
    return true;
}

// Largest power of two not above s.
uint32_t power_of_two_below(uint32_t s) {
    uint32_t p = 1;
    while (p <= s / 2) p *= 2;
    return p;
}

}  // namespace

void topo_palette(uint32_t palette[256]) {
    for (int e = 0; e < 256; ++e) {
        int r, g, b;
        base_colour(e % 16, r, g, b);
        const int shade = 25 - e / 16;  // 25 .. 10: from full brightness down to 0.4
        palette[e] = argb(r * shade / 25, g * shade / 25, b * shade / 25);
    }
    palette[kWaterIndex] = kTopoWaterColour;
}

void topo_indices(const int16_t* raw, int columns, int rows, float cell, float elev_max, uint8_t* out) {
    if (!raw || !out || columns < 2 || rows < 2) return;
    const auto h = [&](int c, int r) { return float(raw[size_t(r) * size_t(columns) + size_t(c)]); };
    for (int i = 0; i < rows; ++i) {
        const int r0 = i < rows - 1 ? i : rows - 2;
        for (int c = 0; c < columns; ++c) {
            const int c0 = c < columns - 1 ? c : columns - 2;
            const float here = h(c0, r0);
            uint8_t& o = out[size_t(i) * size_t(columns) + size_t(c)];
            if (here <= 0) {
                o = kWaterIndex;
                continue;
            }
            const float e = h(c0 + 1, r0) - here, n = h(c0, r0 + 1) - here;
            const float length = std::sqrt(e * e + cell * cell + n * n);
            const float shade = std::clamp(10.0f * (e + cell + n) / length, 0.0f, 15.0f);
            // Heights above the header's maximum (or a maximum of 0 or less) take the top band.
            const float band = elev_max > 0 ? std::clamp(here * 15.0f / elev_max, 0.0f, 15.0f) : 15.0f;
            o = uint8_t(int(shade) * 16 + int(band));
        }
    }
}

bool write_topo_pictures(const int16_t* raw, int columns, int rows, float cell, float elev_max, uint32_t max_side,
                         const char* map_path, const char* topo_path) {
    if (!raw || columns < 2 || rows < 2) return false;
    std::vector<uint8_t> indices(size_t(columns) * size_t(rows));
    topo_indices(raw, columns, rows, cell, elev_max, indices.data());
    uint32_t palette[256];
    topo_palette(palette);
    // The picture runs from north at the top to south at the bottom.
    Image picture;
    if (!make_image(picture, uint32_t(columns), uint32_t(rows), kImageFormatA8R8G8B8)) return false;
    uint32_t* texels = reinterpret_cast<uint32_t*>(picture.bytes.data());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            texels[size_t(rows - 1 - r) * size_t(columns) + size_t(c)] =
                palette[indices[size_t(r) * size_t(columns) + size_t(c)]];

    uint32_t size = power_of_two_below(std::max({uint32_t(columns), uint32_t(rows), kMinMapSize}));
    if (max_side > 0) size = std::min(size, max_side);
    Image map, preview;
    return resize_image(picture, size, size, map) && save_jpeg(map_path, map) &&
           resize_image(map, kTopoPreviewSize, kTopoPreviewSize, preview) && save_jpeg(topo_path, preview);
}

bool LandObject::land_make_topo_map() {
    char map_path[kLandPathSize], topo_path[kLandPathSize];
    if (!current_scenery_path(map_path, sizeof map_path, "map.jpg") ||
        !current_scenery_path(topo_path, sizeof topo_path, "topo.jpg"))
        return false;
    if (is_file(map_path) && is_file(topo_path)) return true;
    print_message(scene_proxy(), "Creating Topographic Map");
    std::vector<int16_t> raw;
    if (columns < 2 || rows < 2 || !read_raw_grid(columns, rows, raw)) return false;
    RenderDevice* device = app().device.get();
    const uint32_t max_side = device ? device->caps().max_texture_width : 0;
    return write_topo_pictures(raw.data(), columns, rows, cell_size, elev_max, max_side, map_path, topo_path);
}
