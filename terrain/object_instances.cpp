// Scene nodes from the object records near the camera: the kind by the
// record's name, its node and settings, the light arrays of runways and
// roads, and the waypoint markers over water.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/effects.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scene/anim_node.h"
#include "scene/hier_node.h"
#include "scene/light_node.h"
#include "scene/mesh_node.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr const char* kBeamModel = "graphics\\beam.x";
constexpr const char* kWaypointBeacon = "common\\blink_wpt.def";
// Spin of beams and spinning models, rad/s.
constexpr float kObjectSpinRate = 1.0f;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

bool design_mode() { return scene_proxy().editor_mode != 0; }
bool night() { return scene_proxy().night != 0; }
float water_level_in_scene() {
    const SceneProxy& p = scene_proxy();
    return p.sea_level - p.origin_offset[1];
}

// Colour tags of path and decal light names, a later match replacing an earlier one.
bool tagged_colour(const char* name, float out[4]) {
    static const struct {
        const char* tag;
        float r, g, b;
    } kTags[] = {{"Red]", 1, 0, 0}, {"Green]", 0, 1, 0}, {"Blue]", 0, 0, 1}, {"White]", 1, 1, 1}};
    bool any = false;
    for (const auto& t : kTags)
        if (contains(name, t.tag)) out[0] = t.r, out[1] = t.g, out[2] = t.b, out[3] = 1, any = true;
    return any;
}

void colour_from_bytes(const float v[3], float out[4]) {
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(v[i], 0.0f, 255.0f) / 255.0f;
    out[3] = 1;
}

void name_node(SceneFrame& node, const char* name) { std::snprintf(node.name, sizeof node.name, "%s", name); }

// Scale, yaw and position of a placed node, in that order (the yaw keeps the scale).
void place(SceneFrame& node, const float scale[3], float yaw, const Vec3& at) {
    if (scale) node.scene_frame_set_scale(scale[0], scale[1], scale[2]);
    node.scene_frame_set_rotation(yaw, 0, 0);
    node.scene_frame_set_position(at.x, at.y, at.z);
}

}  // namespace

// One node for a record in range; null when its kind makes none now.
SceneFrame* LandObject::land_make_object_node(SceneryObjectRecord& rec, float x, float z) {
    const char* name = rec.name;
    const float* v = rec.v;
    const float ground = land_height_at(x, z);
    const Vec3 at{x, ground + v[2], z};
    const bool lit_time = night() || design_mode();
    SceneryNodes& nodes = *neighbours().scenery_nodes;

    const bool fire = contains(name, "[Fire]");
    if (fire || contains(name, "[Smoke]")) {
        // A fire or chimney whose column cannot be made now is tried again on the next pass.
        EffectNodes& effects = *neighbours().effect_nodes;
        SceneFrame* column = nullptr;
        if (!effects.create_smoke(transps_frame, column) || !column) return nullptr;
        const float size = std::isfinite(v[3]) ? std::max(v[3], 0.0f) : 0.0f;
        SmokeSettings s;
        s.fire = fire;
        if (!fire)
            for (int i = 0; i < 3; ++i) s.colour[i] = std::isfinite(v[4 + i]) ? int32_t(std::clamp(v[4 + i], 0.0f, 255.0f)) : 0;
        s.particle_size = size;
        s.growth = 0.5f * size;
        s.rise_speed = 5.0f * size;
        s.interval = 0.1f * size;
        s.burn_out = 0;
        column->scene_frame_set_position(at.x, at.y, at.z);
        effects.setup_smoke(*column, s, kSmokeTexture);
        name_node(*column, name);
        return column;
    }
    if (contains(name, "[Light]")) {
        if (!lit_time) return nullptr;
        LightNode* light = nullptr;
        if (light_node_create_child(transps_frame, light) != 0) return nullptr;
        light->light_node_set_range(v[3]);
        light->light_node_set_colour(v[4], v[5], v[6]);
        name_node(*light, name);
        light->scene_frame_set_position(at.x, at.y, at.z);
        return light;
    }
    if (contains(name, "[Path")) {
        if (!lit_time) return nullptr;
        ArraySettings s;
        s.width = s.height = v[6];
        s.light_mode = 1, s.sway = 0, s.line_mode = 1, s.dry_only = 0;
        (void)tagged_colour(name, s.colour);
        s.strobe = contains(name, "Strobe]") ? 1 : 0;
        s.vasi = contains(name, "VASI]") ? 1 : 0;
        SceneFrame* a = nodes.scenery_array_create(transps_frame, s, kObjectLightTexture, at);
        if (!a) return nullptr;
        name_node(*a, name);
        land_lay_lights_along_line(*a, v[3], v[4], 0, v[5], 0);
        return a;
    }
    if (contains(name, "[LightArray]")) {
        if (!lit_time) return nullptr;
        ArraySettings s;
        s.count = int32_t(std::clamp(v[3], 0.0f, float(kMaxLineLights)));
        s.width = s.height = 2;
        s.size = v[2];
        s.sway = 0, s.light_mode = 1;
        colour_from_bytes(v + 4, s.colour);
        SceneFrame* a = nodes.scenery_array_create(transps_frame, s, kObjectLightTexture, {x, ground, z});
        if (a) name_node(*a, name);
        return a;
    }
    const bool blink = contains(name, "[Blink]");
    if (blink || contains(name, "[Decal")) {
        DecalSettings s;
        s.width = s.height = v[3];
        s.sway = 0, s.light_mode = 1, s.blink = blink ? 1 : 0;
        colour_from_bytes(v + 4, s.colour);
        if (!blink) (void)tagged_colour(name, s.colour);
        SceneFrame* d = nodes.scenery_decal_create(transps_frame, s, kObjectLightTexture);
        if (!d) return nullptr;
        name_node(*d, name);
        d->scene_frame_set_position(at.x, at.y, at.z);
        return d;
    }
    if (contains(name, "[Beam]")) {
        MeshNode* beam = nullptr;
        if (mesh_node_create_child(transps_frame, beam) != 0) return nullptr;
        (void)beam->mesh_node_load(kBeamModel);
        beam->mesh_node_set_self_lit(true, true);
        place(*beam, v + 4, 0, at);
        beam->scene_frame_set_spin(0, 1, 0, kObjectSpinRate);
        return beam;
    }
    if (contains(name, "[Thermal]")) {
        // Thermals rise by day only; without the sky there are none.
        if (night() && !design_mode()) return nullptr;
        SceneFrame* t = neighbours().sky->sky_create_thermal(transps_frame, at, v[4], v[5], v[6]);
        if (t) name_node(*t, name);
        return t;
    }
    if (contains(name, ".wpn")) {
        SceneFrame* site = neighbours().ground_weapons->ground_weapon_create(objects_frame, name);
        if (site) place(*site, v + 4, v[3], at);
        return site;
    }

    char path[kLandPathSize];
    // A name that is itself a content path (the editor's choice) is taken as it is.
    if (!find_media_file(path, sizeof path, name) && !is_file(name)) return nullptr;

    if (contains(name, ".def")) {
        bool floats = false;
        SceneFrame* b = nodes.scenery_beacon_create(transps_frame, path, floats);
        if (!b) return nullptr;
        name_node(*b, name);
        const Vec3 spot = floats ? Vec3{x, std::max(ground, water_level_in_scene()), z} : at;
        place(*b, v + 4, v[3], spot);
        return b;
    }
    if (contains(name, "array")) {
        ArraySettings s;
        s.sway = contains(name, "fixed") ? 0 : 1;
        s.dry_only = contains(name, "water") ? 0 : 1;
        s.line_mode = contains(name, "line") ? 1 : 0;
        if (s.line_mode) {
            s.width = s.height = v[6];
        } else {
            s.count = int32_t(std::clamp(v[3], 0.0f, float(kMaxLineLights)));
            s.width = v[4], s.height = v[5], s.size = v[6];
        }
        SceneFrame* a = nodes.scenery_array_create(objects_frame, s, path, at);
        if (a && s.line_mode) land_lay_lights_along_line(*a, v[3], v[4], 0, v[5], 0);
        return a;
    }
    if (contains(name, "decal")) {
        DecalSettings s;
        s.width = v[4], s.height = v[5];
        s.sway = contains(name, "fixed") ? 0 : 1;
        SceneFrame* d = nodes.scenery_decal_create(objects_frame, s, path);
        if (d) d->scene_frame_set_position(at.x, at.y, at.z);
        return d;
    }
    const bool surface = contains(name, "patch") || contains(name, "runway");
    if (surface || contains(name, "road") || contains(name, "track")) {
        VisualNode* strip = nullptr;
        if (visual_node_create_child(visuals_frame, strip) != 0) return nullptr;
        strip->scene_frame_set_position(at.x, at.y, at.z);
        if (surface) {
            strip->scene_frame_set_scale(v[4], v[5], v[6]);
            (void)land_build_road(*strip, path, 0, 100, 100, 0);
            strip->scene_frame_set_rotation(v[3], 0, 0);
            strip->visual_node_drape();
        } else if (contains(name, "road")) {
            (void)land_build_road(*strip, path, v[3], v[4], v[5], v[6]);
        } else {
            (void)land_build_track(*strip, path, v[3], v[4], v[5], v[6], v[2]);
        }
        // Named after it is built: a strip whose name already is its texture's
        // path (the editor's choice) would take that texture as loaded.
        name_node(*strip, name);
        return strip;
    }
    if (contains(name, "group")) {
        HierNode* group = nullptr;
        if (hier_node_create_child(objects_frame, group) != 0) return nullptr;
        if (contains(name, "fixed")) group->drop_to_ground = 0;
        (void)group->hier_node_load(path);
        place(*group, v + 4, v[3], at);
        group->hier_node_drop_to_ground();
        return group;
    }
    if (contains(name, "anim")) {
        AnimNode* anim = nullptr;
        if (anim_node_create_child(objects_frame, anim) != 0) return nullptr;
        (void)anim->anim_node_load(path);
        anim->playing = 1;
        anim->anim_node_set_time(float(msvc_rand()) / float(kMsvcRandMax) * anim->length);
        const float scale[3] = {v[4], v[4], v[4]};
        anim->speed = v[5];
        anim->trigger_distance = v[6];
        place(*anim, scale, v[3], at);
        return anim;
    }
    if (contains(name, "float")) {
        SceneFrame* floater = nodes.scenery_floater_create(objects_frame, v[5]);
        if (!floater) return nullptr;
        MeshNode* model = nullptr;
        if (mesh_node_create_child(floater, model) == 0) {
            (void)model->mesh_node_load(path);
            model->scene_frame_set_scale(v[4], v[5], v[6]);
            model->pick_target = floater;
        }
        name_node(*floater, name);
        floater->scene_frame_set_rotation(v[3], 0, 0);
        floater->scene_frame_set_position(x, water_level_in_scene() + v[2], z);
        floater->scene_frame_compute_bounds();
        floater->scene_frame_compute_radius();
        return floater;
    }
    if (!contains(name, ".wav")) {
        MeshNode* mesh = nullptr;
        if (mesh_node_create_child(objects_frame, mesh) != 0) return nullptr;
        (void)mesh->mesh_node_load(path);
        place(*mesh, v + 4, v[3], at);
        if (contains(name, "windsock")) mesh->windsock = 1;
        if (contains(name, "windvane")) mesh->windvane = 1;
        if (contains(name, "surface")) mesh->mesh_node_drape();
        if (contains(name, "spin")) mesh->scene_frame_set_spin(0, 0, 1, kObjectSpinRate);
        if (contains(name, "night")) mesh->mesh_node_set_self_lit(true, false);
        return mesh;
    }
    SceneFrame* sound = nodes.scenery_sound_create(objects_frame, path);
    if (!sound) return nullptr;
    name_node(*sound, name);  // saved under its name even while no sound plays
    place(*sound, v + 4, v[3], at);
    return sound;
}

// The light array a runway or road record brings at night and in design mode.
SceneFrame* LandObject::land_make_strip_lights(const SceneryObjectRecord& rec, float x, float z) {
    const char* name = rec.name;
    const bool runway = contains(name, "runway");
    if ((!runway && !contains(name, "road")) || contains(name, "patch") || contains(name, "decal") ||
        contains(name, "dark") || contains(name, "array"))
        return nullptr;
    if (!night() && !design_mode()) return nullptr;
    const float* v = rec.v;
    ArraySettings s;
    s.width = s.height = runway ? 1.0f : 2.0f;
    s.light_mode = 1, s.sway = 0, s.line_mode = 1, s.dry_only = 0;
    const float runway_colour[4] = {1, 1, 165 / 255.0f, 1}, road_colour[4] = {1, 127 / 255.0f, 0, 1};
    std::memcpy(s.colour, runway ? runway_colour : road_colour, sizeof s.colour);
    SceneFrame* a =
        neighbours().scenery_nodes->scenery_array_create(transps_frame, s, kObjectLightTexture,
                                                         {x, land_height_at(x, z) + v[2], z});
    if (!a) return nullptr;
    a->automatic = rec.automatic;
    a->editor_ignore = 1;
    if (runway) land_lay_runway_lights(*a, -v[3], 100 * v[6], 0, 100 * v[4], 0);
    else land_lay_lights_along_line(*a, v[3], v[4], 0.5f * v[4], v[5], v[6]);
    return a;
}

void LandObject::land_instantiate_objects() {
    const SceneProxy& p = scene_proxy();
    const Vec3 camera = camera_position(p);
    const float range = p.objects_max;
    in_range_count = 0;
    if (!objects_frame || !transps_frame || !visuals_frame) return;
    for (int32_t i = 0; i < record_count; ++i) {
        SceneryObjectRecord& rec = records[size_t(i)];
        if (!rec.name[0]) continue;
        const float x = rec.v[0] - p.origin_offset[0], z = rec.v[1] - p.origin_offset[2];
        if (!(std::fabs(x - camera.x) < range) || !(std::fabs(z - camera.z) < range)) {
            // The record's light array goes with its node, so that coming
            // back into range never doubles it.
            (void)scene_frame_release(rec.node);
            (void)scene_frame_release(rec.lights);
            continue;
        }
        ++in_range_count;
        if (rec.node) continue;
        rec.node = land_make_object_node(rec, x, z);
        if (!rec.node) continue;
        rec.node->automatic = rec.automatic;
        note_made_line(rec);
        if (!rec.lights) rec.lights = land_make_strip_lights(rec, x, z);
    }
    land_spawn_random_thermals();
    land_place_waypoint_markers();
}

// Random thermals keep to the square of side 2R about the camera: one that
// drifts out is moved in by 2R onto the ground there (lost over water), and
// new ones are tried until the weather's count is reached.
void LandObject::land_spawn_random_thermals() {
    const SceneProxy& p = scene_proxy();
    if (!transps_frame) return;
    const Vec3 camera = camera_position(p);
    const float range = p.objects_max, side = 2 * range;
    const float water = water_level_in_scene();
    SceneFrame* kept[kMaxRandomThermals];
    int32_t count = 0;
    for (int32_t c = 0; c < transps_frame->child_count;) {
        SceneFrame* t = transps_frame->children[c];
        if (!t || t->type != kFrameThermal || !t->editor_ignore) {
            ++c;
            continue;
        }
        float x = t->scene_frame_pos_x(), z = t->scene_frame_pos_z();
        bool lost = false;
        const auto move_to = [&](float nx, float nz) {
            x = nx, z = nz;
            const float ground = land_height_at(x, z);
            t->scene_frame_set_position(x, ground, z);
            t->scene_frame_update_transform();
            lost = lost || ground < water;
        };
        if (x < camera.x - range) move_to(x + side, z);
        if (!lost && x > camera.x + range) move_to(x - side, z);
        if (!lost && z < camera.z - range) move_to(x, z + side);
        if (!lost && z > camera.z + range) move_to(x, z - side);
        if (lost || count == kMaxRandomThermals) {
            (void)scene_frame_release(t);  // detaches it: the next child moves to c
            continue;
        }
        kept[count++] = t;
        ++c;
    }
    const int32_t wanted = std::clamp(p.thermal_num, 0, kMaxRandomThermals);
    for (int32_t i = count; i < wanted; ++i) {
        const float x = (1 - 2 * float(msvc_rand()) / float(kMsvcRandMax)) * range;
        const float z = (1 - 2 * float(msvc_rand()) / float(kMsvcRandMax)) * range;
        const float ground = land_height_at(x, z);
        if (!(ground > water)) continue;  // over water the attempt is dropped
        SceneFrame* t = neighbours().sky->sky_create_thermal(transps_frame, {x, ground, z}, 0.75f * p.thermal_rd,
                                                            1.25f * p.thermal_rd, p.thermal_vy);
        if (!t) return;  // no sky, or no memory: no thermals this pass
        t->editor_ignore = 1;
    }
    for (int32_t i = 0; i < count - wanted; ++i) (void)scene_frame_release(kept[i]);
}

void LandObject::land_place_waypoint_markers() {
    const SceneProxy& p = scene_proxy();
    if (!transps_frame) return;
    const int32_t waypoints = std::clamp(p.waypoint_count, 0, kMaxWaypoints);
    const float water = water_level_in_scene();
    const auto put = [&](SceneFrame& marker, int32_t i) {
        float x = 0, z = 0;
        land_geo_to_scene(p.waypoint_x[i], p.waypoint_z[i], x, z);
        marker.scene_frame_set_position(x, water, z);
        marker.enabled = land_height_at(x, z) < water ? 1 : 0;
    };
    int32_t markers = 0;
    for (int32_t c = 0; c < transps_frame->child_count; ++c) {
        SceneFrame* child = transps_frame->children[c];
        if (!child || child->type != kFrameBlink || !child->editor_ignore) continue;
        if (markers < waypoints) put(*child, markers);
        else child->enabled = 0;
        ++markers;
    }
    for (int32_t i = markers; i < waypoints; ++i) {
        bool floats = false;
        SceneFrame* marker = neighbours().scenery_nodes->scenery_beacon_create(transps_frame, kWaypointBeacon, floats);
        if (!marker) return;
        marker->editor_ignore = 1;
        put(*marker, i);
    }
}
