// The scenery folders: the scan at start-up and the choice of the scenery
// under the camera, which loads it and keeps the camera at its place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

float extent(const SceneryListing& s) { return s.east - s.west; }

bool strictly_inside(const SceneryListing& s, float longitude, float latitude) {
    return s.west < longitude && longitude < s.east && s.south < latitude && latitude < s.north;
}

bool has_file(const char* folder, const char* name) {
    char path[kLandPathSize];
    return scenery_path(path, sizeof path, folder, name) && path_exists(path);
}

// The first "*.hdr" of a folder.
bool first_header(const char* folder, char* path, size_t size) {
    char pattern[kLandPathSize];
    std::vector<FolderEntry> files;
    if (!scenery_path(pattern, sizeof pattern, folder, "*.hdr") || !list_folder(pattern, files, ListKind::files))
        return false;
    return scenery_path(path, size, folder, files.front().name.c_str());
}

}  // namespace

void LandObject::land_scan_sceneries() {
    scenery_count = 0;
    std::vector<FolderEntry> folders;
    (void)list_folder("scenery\\*", folders, ListKind::folders);
    for (const FolderEntry& f : folders) {
        if (scenery_count >= kMaxSceneries) break;
        const char* name = f.name.c_str();
        if (f.name.size() >= size_t(kSceneryNameSize) || !is_safe_name(name, kSceneryNameSize - 1)) {
            log_printf("Scenery folder skipped: %.60s", name);
            continue;
        }
        if (!has_file(name, "*.bin") || !has_file(name, "*.hdr")) {
            log_printf("Scenery %s left out: it has no elevation pair (a .hdr and a .bin file)", name);
            (void)neighbours().editor->editor_ask_import_scenery(name, 0);
            continue;
        }
        SceneryListing& s = sceneries[scenery_count];
        s = SceneryListing{};
        std::snprintf(s.name, sizeof s.name, "%s", name);
        char path[kLandPathSize];
        std::string text;
        if (first_header(name, path, sizeof path) && read_text_file(path, text))
            read_header_bounds(text.data(), text.size(), s.west, s.south, s.east, s.north);
        // A header without a real box could never be chosen: say so instead of listing it.
        if (!(std::isfinite(s.west) && std::isfinite(s.east) && std::isfinite(s.south) && std::isfinite(s.north) &&
              s.east > s.west && s.north > s.south)) {
            log_printf("Scenery %s left out: its header gives no bounds (west, south, east, north)", name);
            continue;
        }
        ++scenery_count;
        if (has_file(name, "scenery.ini") || has_file(name, "scenery.cfg"))
            (void)neighbours().editor->editor_ask_import_scenery(name, 1);
    }
    // Largest longitude extent first; equal extents keep their order.
    std::stable_sort(sceneries, sceneries + scenery_count,
                     [](const SceneryListing& a, const SceneryListing& b) { return extent(a) > extent(b); });
}

void LandObject::land_select_scenery_at_camera() {
    SceneProxy& p = scene_proxy();
    const float lon = p.camera_longitude, lat = p.camera_latitude;
    SceneryListing current;
    current.west = west, current.south = south, current.east = east, current.north = north;
    if (!app().use_scn_scan && p.scenery_loaded && strictly_inside(current, lon, lat)) return;

    const SceneryListing* chosen = nullptr;
    for (int i = 0; i < scenery_count; ++i)
        if (strictly_inside(sceneries[i], lon, lat) && (!chosen || extent(sceneries[i]) < extent(*chosen)))
            chosen = &sceneries[i];

    if (!chosen) {
        if (p.scenery_loaded) land_unload();
        return;
    }
    if (std::strcmp(chosen->name, p.scenery_name) == 0) return;
    // A scenery that failed to load (its line said why) is not tried again at every move.
    if (std::strcmp(chosen->name, failed_scenery) == 0) return;
    load_scenery_threaded(chosen->name);
    if (!p.scenery_loaded) {
        std::snprintf(failed_scenery, sizeof failed_scenery, "%s", chosen->name);
        return;
    }
    failed_scenery[0] = '\0';
    // The camera keeps its scene position at the same place in the new grid.
    const Vec3 camera = camera_position(p);
    p.origin_offset[2] = float(rows) * cell_size * (lat - south) / (north - south) - camera.z;
    p.origin_offset[0] =
        float(columns) * cell_size *
            ((lon - (west + east) / 2) * std::cos(lat / kDegreesPerRadian) / (east - west) + 0.5f) -
        camera.x;
    terrain.terrain_reset_origin();
}
