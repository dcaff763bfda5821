// Automatic objects: the tile object list of every texture class repeated
// over the tiles of the height grid where the ground has that class.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr const char* kTileSizeKey = "tile size =";
// The tile size's number starts this many characters after the key's start.
constexpr size_t kTileSizeOffset = 12;
// Comments of a tile list looked at, characters.
constexpr size_t kTileCommentLength = 119;
// Largest tile object list read, bytes.
constexpr size_t kMaxTileListFile = size_t{1} << 20;
// Tile sizes below this in a comment are ignored, metres.
constexpr float kLeastTileSize = 100;

// The tile size a comment names, or 0.
float tile_size_of(const char* line, size_t length) {
    const std::string comment(line, std::min(length, kTileCommentLength));
    const size_t at = comment.find(kTileSizeKey);
    if (at == std::string::npos || at + kTileSizeOffset > comment.size()) return 0;
    const double h = std::strtod(comment.c_str() + at + kTileSizeOffset, nullptr);
    return std::isfinite(h) && h < kObjectValueLimit ? float(h) : 0;
}

}  // namespace

void rescale_tile_entry(ObjectEntry& e, float s) {
    float* v = e.v;
    switch (sort_object_name(e.name).kind) {
    case ObjectKind::path: v[4] *= s, v[5] *= s; break;
    case ObjectKind::light_array: v[3] *= s, v[2] *= s; break;
    case ObjectKind::array: v[3] *= s, v[6] *= s; break;
    case ObjectKind::patch:
    case ObjectKind::runway:
    case ObjectKind::group: v[4] *= s, v[5] *= s, v[6] *= s; break;
    case ObjectKind::road:
    case ObjectKind::track: v[4] *= s, v[5] *= s; break;
    default: break;  // tags, decals, models, animations, beacons, sounds and weapons keep their numbers
    }
}

int32_t LandObject::land_tile_cells() const {
    if (!(cell_size > 0) || !(textures.max_texture_width > 0)) return 1;
    return int32_t(std::clamp(textures.max_texture_width / cell_size, 1.0f, float(kMaxGridSide)));
}

bool LandObject::land_generate_auto_objects(const char* file) {
    char path[kLandPathSize];
    // Without the texture classes (the scenery's textures not read yet) an
    // empty list would stand in for the real one on every later load.
    if (!file || !current_scenery_path(path, sizeof path, file) || !heights || !class_map ||
        textures.class_count <= 0)
        return false;
    const int32_t w = land_tile_cells();
    const float tile = float(w) * cell_size;
    std::string out;
    int32_t lines = 0;
    bool full = false;
    for (int32_t c = 0; c < textures.class_count && !full; ++c) {
        const char* image = textures.classes[c].image;
        const char* dot = std::strchr(image, '.');
        if (!dot) continue;
        char list_name[kMediaNameSize + 8];
        std::snprintf(list_name, sizeof list_name, "%.*s.txt", int(dot - image), image);
        char list_path[kLandPathSize];
        if (!find_media_file(list_path, sizeof list_path, list_name)) continue;
        out += "\n// Automatic objects for ";
        out += image;
        out += "\n\n";
        std::vector<uint8_t> bytes;
        if (!read_present_file(list_path, bytes, kMaxTileListFile)) continue;

        // The entries with their rescaling and cell offset within the tile.
        struct TileEntry {
            ObjectEntry e;
            float cx, cz;
            size_t offset;
        };
        std::vector<TileEntry> entries;
        float s = 0;
        TextCursor text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const char* line = nullptr;
        size_t length = 0;
        FaultLines faults(list_name);
        while (entries.size() < size_t(kMaxTileEntries) && text.next_line(line, length)) {
            TileEntry t;
            bool imported = false;
            const ObjectLine kind = parse_object_line(line, length, t.e, imported);
            if (kind == ObjectLine::malformed) break;
            if (kind == ObjectLine::comment) {
                const float h = tile_size_of(line, length);
                if (h > kLeastTileSize) {
                    s = tile / h;
                    if (std::fabs(s - 1) < 0.01f) s = 0;
                }
                continue;
            }
            if (kind != ObjectLine::entry) continue;
            if (!(t.e.v[0] >= 0 && t.e.v[0] < 1 && t.e.v[1] >= 0 && t.e.v[1] < 1)) {
                faults.log("%s: %s outside its tile, skipped", list_name, t.e.name);
                continue;
            }
            if (s != 0) rescale_tile_entry(t.e, s);
            t.cx = t.e.v[0] * float(w), t.cz = t.e.v[1] * float(w);
            t.offset = size_t(t.cz) * size_t(columns) + size_t(t.cx);
            entries.push_back(t);
        }
        for (int32_t y = 0; y < rows - w && !full; y += w)
            for (int32_t x = 0; x < columns - w && !full; x += w)
                for (const TileEntry& t : entries) {
                    const size_t cell = size_t(y) * size_t(columns) + size_t(x) + t.offset;
                    if (class_map[cell] != c) continue;
                    float v[kObjectValues];
                    std::memcpy(v, t.e.v, sizeof v);
                    if (!land_scenery_metres_to_geo(v[0], v[1], (float(x) + t.cx) * cell_size,
                                                    (float(y) + t.cz) * cell_size))
                        continue;
                    out += format_object_line(t.e.name, v);
                    if (++lines >= kMaxObjectRecords) {
                        log_printf("%s: automatic objects cut at %d", path, kMaxObjectRecords);
                        full = true;
                        break;
                    }
                }
    }
    if (!save_file_atomically(path, out.data(), out.size())) {
        log_printf("Could not write %s", path);
        return false;
    }
    return true;
}

void LandObject::land_generate_auto_objects() { (void)land_generate_auto_objects("auto_objects.txt"); }
