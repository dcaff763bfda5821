// What the scenery editor asks of the land's objects: a node made from an
// object line as the lists make them, the line a node saves with, a deleted
// node's record forgotten, and strips and light lines laid again after a drag.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

SceneFrame* LandObject::land_make_object(const char* name, const float values[7], float x, float z) {
    if (!name || !values) return nullptr;
    SceneryObjectRecord rec;
    // A path too long for a record goes by its file name, as the lists name files.
    const char* cut = std::strrchr(name, '\\');
    if (std::strlen(name) >= sizeof rec.name && cut) name = cut + 1;
    if (std::snprintf(rec.name, sizeof rec.name, "%s", name) >= int(sizeof rec.name) || !rec.name[0]) {
        log_printf("Object name refused: %.64s", name);
        return nullptr;
    }
    for (int i = 2; i < kObjectValues; ++i) {
        if (!std::isfinite(values[i])) {
            log_printf("Object %s refused: value %d is not a number", rec.name, i + 1);
            return nullptr;
        }
        rec.v[i] = values[i];
    }
    if (!std::isfinite(x) || !std::isfinite(z)) return nullptr;
    rec.sort = sort_object_name(rec.name);
    return land_make_object_node(rec, x, z);
}

bool LandObject::land_object_line(const SceneFrame& node, char* name, size_t size, float values[7]) const {
    if (!name || size == 0 || !values) return false;
    EncodedObject e;
    if (!land_encode_object(node, e)) return false;
    std::snprintf(name, size, "%s", e.name);
    for (int i = 0; i < kObjectValues; ++i) values[i] = e.v[i];
    return true;
}

bool LandObject::land_rebuild_strip(SceneFrame& visual) {
    if (visual.type != kFrameVisual) return false;
    auto& strip = static_cast<VisualNode&>(visual);
    char path[kLandPathSize];
    if (!find_media_file(path, sizeof path, strip.name)) std::snprintf(path, sizeof path, "%s", strip.name);
    // strip_params: width, heading, track height, turn, length.
    const float* s = strip.strip_params;
    bool built = false;
    const ObjectKind kind = sort_object_name(strip.name).kind;
    if (kind == ObjectKind::patch || kind == ObjectKind::runway) {
        built = land_build_road(strip, path, 0, 100, 100, 0);
        if (built) strip.visual_node_drape();
    } else if (kind == ObjectKind::track) {
        const float p[kStripParamCount] = {s[0], s[1], s[2], s[3], s[4]};
        built = land_build_track(strip, path, p[1], p[0], p[4], p[3], p[2]);
    } else {
        const float p[kStripParamCount] = {s[0], s[1], s[2], s[3], s[4]};
        built = land_build_road(strip, path, p[1], p[0], p[4], p[3]);
    }
    return built;
}

void LandObject::land_lay_light_line(SceneFrame& array, float heading, float spacing, float length) {
    land_lay_lights_along_line(array, heading, spacing, 0, length, 0);
}

void LandObject::land_clear_objects() {
    land_clear_object_nodes();
    land_clear_object_table();
}

bool LandObject::land_read_object_file(const char* file) {
    if (!file || !is_safe_name(file)) {
        log_printf("Object list name refused: %.64s", file ? file : "");
        return false;
    }
    list_budget = ObjectListBudget{};
    if (!land_read_object_list(file, 0, 0)) return false;
    land_read_sub_sceneries(file);
    return true;
}
