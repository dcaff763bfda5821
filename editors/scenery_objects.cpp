// The scenery editor's objects made, copied and deleted: a new object stands
// where the camera looks and becomes the only one selected; a copy is lifted
// off its source and takes its place in the selection; a deleted object
// leaves the land's lists, and an object inside another selected one goes
// with its owner rather than on its own.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "editors/editors_local.h"
#include "platform/random.h"
#include "scene/anim_node.h"

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr int kLineValues = 7;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

float sea_surface() {
    const SceneProxy& p = scene_proxy();
    return p.sea_level - p.origin_offset[1];
}

float ground_at(float x, float z) {
    float h = 0;
    neighbours().land->ground_height(x, z, h);
    return h;
}

Vec3 camera_forward() {
    const SceneProxy& p = scene_proxy();
    if (!p.camera_world) return {0, -1, 0};
    return {p.camera_world->_31, p.camera_world->_32, p.camera_world->_33};
}

Vec3 camera_position() {
    const SceneProxy& p = scene_proxy();
    if (!p.camera_world) return {};
    return {p.camera_world->_41, p.camera_world->_42, p.camera_world->_43};
}

// The heading a strip laid along the view takes: radians from east towards north.
float view_line_heading() {
    const Vec3 f = camera_forward();
    return std::atan2(f.z, f.x);
}

void fill(float* v, float a, float b, float c, float d) { v[3] = a, v[4] = b, v[5] = c, v[6] = d; }

// The seven values a kind's line starts with, as the editor makes it.
void creation_values(const char* name, float h, float ground, float* v) {
    const float line = view_line_heading();
    v[2] = h - ground;
    fill(v, 0, 1, 1, 1);
    if (contains(name, "[Fire]")) fill(v, 1, 0, 0, 0);
    else if (contains(name, "[Smoke]")) fill(v, 1, 255, 255, 255);
    else if (contains(name, "[Blink]") || contains(name, "[Decal")) fill(v, 2, 255, 255, 255);
    else if (contains(name, "[LightArray]")) v[2] = 100, fill(v, 64, 255, 255, 255);
    else if (contains(name, "[Light]")) v[2] += 50, fill(v, 1000, 1, 1, 1);
    else if (contains(name, "[Thermal]")) fill(v, 0, 50, 100, 10);
    else if (contains(name, "[Path")) fill(v, line, 1, 20, 1);
    else if (contains(name, "[Beam]")) fill(v, 0, 1, 1, 1);
    else if (contains(name, ".def")) v[2] = std::max(h, sea_surface()) - ground;
    else if (contains(name, "array")) {
        if (contains(name, "line")) fill(v, line, 10, 200, 10);
        else fill(v, 64, 10, 10, 100);
    } else if (contains(name, "decal")) fill(v, 0, 10, 10, 1);
    else if (contains(name, "patch")) fill(v, line + kHalfPi, 1, 1, 1);
    else if (contains(name, "runway")) fill(v, line + kHalfPi, 5, 5, 0.2f);
    else if (contains(name, "road")) fill(v, line, 10, 120, 0);
    else if (contains(name, "track")) v[2] = 1, fill(v, line, 10, 120, 0);
    else if (contains(name, "anim")) fill(v, 0, 1, 30, 0);
    else if (contains(name, "float")) v[2] = 0;
}

// Whether a name makes any object: a kind tag or a file of a kind.
bool makes_object(const char* name) {
    for (const char* word : {"[Fire]", "[Smoke]", "[Blink]", "[Beam]", "[Decal", "[LightArray]", "[Light]",
                             "[Thermal]", "[Path", ".def", "array", "decal", "patch", "runway", "road", "track",
                             "group", "anim", "float", ".x", ".wav"})
        if (contains(name, word)) return true;
    return false;
}

// How far a copy is lifted off its source, metres.
float clone_lift(const SceneFrame& copy, const SceneFrame& source) {
    switch (source.type) {
    case kFrameSmoke: return copy.box_max.y;
    case kFrameLight: return 50;
    case kFrameVisual: return 20;
    case kFrameHier:
    case kFrameMesh: return copy.box_max.y;  // the box is kept scaled: its top already holds the y scale
    case kFrameAnim: return copy.box_max.y - copy.box_min.y;
    case kFrameDecal: return std::max(copy.box_max.y - copy.box_min.y, 0.0f);
    case kFrameThermal: return 50;
    default: return 0;
    }
}

bool copies(int type) {
    switch (type) {
    case kFrameSmoke: case kFrameLight: case kFrameVisual: case kFrameHier: case kFrameAnim: case kFrameBlink:
    case kFrameFloater: case kFrameMesh: case kFrameArray: case kFrameDecal: case kFrameThermal: return true;
    default: return false;
    }
}

}  // namespace

Vec3 editor_view_point(bool above_water) {
    const SceneProxy& p = scene_proxy();
    const Vec3 f = camera_forward(), c = camera_position();
    float h = p.camera_ground_height;
    if (above_water) h = std::min(h, p.camera_sea_height);
    float x = c.x, z = c.z;
    for (int i = 0; i < 3; ++i) {
        const float s = std::max(-f.y, 0.1f);
        const float t = (c.y - h) / s;
        x = c.x + t * f.x;
        z = c.z + t * f.z;
        h = ground_at(x, z);
        if (above_water) h = std::max(h, sea_surface());
    }
    return {x, h, z};
}

void editor_add_object(const char* given) {
    if (!given) return;
    char name[300];
    std::snprintf(name, sizeof name, "%s", given);
    if (!std::strchr(name, '[') && !std::strchr(name, ']'))
        for (char* c = name; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    editor_clear_selection_now();
    if (!makes_object(name)) return;
    const Vec3 at = editor_view_point(editor_objects_above_water());
    float v[kLineValues] = {};
    creation_values(name, at.y, ground_at(at.x, at.z), v);
    SceneFrame* node = neighbours().land->land_make_object(name, v, at.x, at.z);
    if (!node) {
        log_printf("Object not made: %.64s", name);
        return;
    }
    if (node->type == kFrameAnim) {
        auto* anim = static_cast<AnimNode*>(node);
        anim->anim_node_set_time(float(msvc_rand()) / float(kMsvcRandMax) * anim->length);
    }
    (void)editor_select_object(node);
}

void editor_delete_selection() {
    SceneProxy& p = scene_proxy();
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    if (p.editor_mode == 0 || n == 0) return;
    // A node whose owner is selected too goes with its owner: releasing it
    // first and then the owner would release it twice.
    std::vector<SceneFrame*> doomed;
    for (int32_t i = 0; i < n; ++i) {
        SceneFrame* node = p.editor_selection[i];
        if (node && !editor_ancestor_selected(node) && std::find(doomed.begin(), doomed.end(), node) == doomed.end())
            doomed.push_back(node);
    }
    editor_clear_selection_now();
    Land& land = *neighbours().land;
    for (SceneFrame* node : doomed) {
        land.land_forget_object(node);
        (void)scene_frame_release(node);
    }
}

void editor_clone_selection() {
    SceneProxy& p = scene_proxy();
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    if (p.editor_mode == 0 || n == 0) return;
    Land& land = *neighbours().land;
    const std::vector<SceneFrame*> sources(p.editor_selection, p.editor_selection + n);
    for (SceneFrame* source : sources) {
        if (!source || !copies(source->type)) continue;
        char name[300];
        float v[kLineValues] = {};
        if (!land.land_object_line(*source, name, sizeof name, v)) continue;
        const Vec3 at = source->scene_frame_pos();
        SceneFrame* copy = land.land_make_object(name, v, at.x, at.z);
        if (!copy) continue;
        // The copy stands where its source stands, then rises clear of it.
        const bool keeps_matrix = source->type != kFrameArray && source->type != kFrameThermal &&
                                  source->type != kFrameVisual;
        if (copy->parent == source->parent && keeps_matrix) {
            copy->local = source->local;
            copy->scene_frame_update_transform();
        }
        const float lift = clone_lift(*copy, *source);
        if (lift != 0 && std::isfinite(lift)) copy->scene_frame_translate(0, lift, 0);
        if (copy->type == kFrameVisual) (void)land.land_rebuild_strip(*copy);
        editor_replace_selected(source, copy);
    }
}

void editor_copy_view_point() {
    const Vec3 at = editor_view_point(scene_proxy().camera_above_water != 0);
    float longitude = 0, latitude = 0;
    neighbours().land->scene_to_geo(longitude, latitude, at.x, at.z);
    char text[96];
    std::snprintf(text, sizeof text, "%f   %f", double(longitude), double(latitude));
    (void)app().copy_text_to_clipboard(text);
    post_messagef("Position ( %8.6f, %8.6f ) copied to clipboard",
                  double(longitude), double(latitude));
}
