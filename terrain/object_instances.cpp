// Scene nodes from the object records near the camera: one maker for each
// kind a record's name gives it, the light arrays of runways and roads, and
// the waypoint markers over water.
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

bool design_mode() { return scene_proxy().editor_mode != 0; }
bool night() { return scene_proxy().night != 0; }
// Lights, paths and light arrays show at night, and in design mode to be edited.
bool lit_time() { return night() || design_mode(); }
float water_level_in_scene() {
    const SceneProxy& p = scene_proxy();
    return p.sea_level - p.origin_offset[1];
}
SceneryNodes& scenery_nodes() { return *neighbours().scenery_nodes; }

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

// What a maker of one kind needs: the land, the record, where its node goes,
// and (for the kinds made from a media file) the file found for its name.
struct ObjectSite {
    LandObject& land;
    const SceneryObjectRecord& rec;
    float x, z;              // scene metres
    float ground;            // land height at (x, z)
    Vec3 at;                 // (x, ground + v[2], z): where most kinds stand
    const char* path = nullptr;
};

// ---- Kinds named by a tag ----

// A fire or chimney whose column cannot be made now is tried again on the next pass.
SceneFrame* make_smoke_column(const ObjectSite& o) {
    const float* v = o.rec.v;
    const bool fire = o.rec.sort.kind == ObjectKind::fire;
    EffectNodes& effects = *neighbours().effect_nodes;
    SceneFrame* column = nullptr;
    if (!effects.create_smoke(o.land.transps_frame, column) || !column) return nullptr;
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
    column->scene_frame_set_position(o.at.x, o.at.y, o.at.z);
    effects.setup_smoke(*column, s, kSmokeTexture);
    name_node(*column, o.rec.name);
    return column;
}

SceneFrame* make_light(const ObjectSite& o) {
    if (!lit_time()) return nullptr;
    const float* v = o.rec.v;
    LightNode* light = nullptr;
    if (light_node_create_child(o.land.transps_frame, light) != 0) return nullptr;
    light->light_node_set_range(v[3]);
    light->light_node_set_colour(v[4], v[5], v[6]);
    name_node(*light, o.rec.name);
    light->scene_frame_set_position(o.at.x, o.at.y, o.at.z);
    return light;
}

// A line of lights, coloured, strobing or showing the approach slope by its tags.
SceneFrame* make_light_path(const ObjectSite& o) {
    if (!lit_time()) return nullptr;
    const float* v = o.rec.v;
    ArraySettings s;
    s.width = s.height = v[6];
    s.light_mode = 1, s.sway = 0, s.line_mode = 1, s.dry_only = 0;
    (void)object_tag_colour(o.rec.sort, s.colour);
    s.strobe = o.rec.sort.has(kWordStrobe) ? 1 : 0;
    s.vasi = o.rec.sort.has(kWordVasi) ? 1 : 0;
    SceneFrame* a = scenery_nodes().scenery_array_create(o.land.transps_frame, s, kObjectLightTexture, o.at);
    if (!a) return nullptr;
    name_node(*a, o.rec.name);
    o.land.land_lay_lights_along_line(*a, v[3], v[4], 0, v[5], 0);
    return a;
}

// Lights scattered over an area on the ground: v[2] is the area, not a height.
SceneFrame* make_light_array(const ObjectSite& o) {
    if (!lit_time()) return nullptr;
    const float* v = o.rec.v;
    ArraySettings s;
    s.count = int32_t(std::clamp(v[3], 0.0f, float(kMaxLineLights)));
    s.width = s.height = 2;
    s.size = v[2];
    s.sway = 0, s.light_mode = 1;
    colour_from_bytes(v + 4, s.colour);
    SceneFrame* a = scenery_nodes().scenery_array_create(o.land.transps_frame, s, kObjectLightTexture,
                                                         {o.x, o.ground, o.z});
    if (a) name_node(*a, o.rec.name);
    return a;
}

// A blinking light keeps its numbers' colour; a steady one takes its tag's colour over them.
SceneFrame* make_light_sprite(const ObjectSite& o) {
    const float* v = o.rec.v;
    const bool blink = o.rec.sort.kind == ObjectKind::blink;
    DecalSettings s;
    s.width = s.height = v[3];
    s.sway = 0, s.light_mode = 1, s.blink = blink ? 1 : 0;
    colour_from_bytes(v + 4, s.colour);
    if (!blink) (void)object_tag_colour(o.rec.sort, s.colour);
    SceneFrame* d = scenery_nodes().scenery_decal_create(o.land.transps_frame, s, kObjectLightTexture);
    if (!d) return nullptr;
    name_node(*d, o.rec.name);
    d->scene_frame_set_position(o.at.x, o.at.y, o.at.z);
    return d;
}

SceneFrame* make_beam(const ObjectSite& o) {
    MeshNode* beam = nullptr;
    if (mesh_node_create_child(o.land.transps_frame, beam) != 0) return nullptr;
    (void)beam->mesh_node_load(kBeamModel);
    beam->mesh_node_set_self_lit(true, true);
    place(*beam, o.rec.v + 4, 0, o.at);
    beam->scene_frame_set_spin(0, 1, 0, kObjectSpinRate);
    return beam;
}

// Thermals rise by day only; without the sky there are none.
SceneFrame* make_thermal(const ObjectSite& o) {
    if (night() && !design_mode()) return nullptr;
    const float* v = o.rec.v;
    SceneFrame* t = neighbours().sky->sky_create_thermal(o.land.transps_frame, o.at, v[4], v[5], v[6]);
    if (t) name_node(*t, o.rec.name);
    return t;
}

SceneFrame* make_weapon_site(const ObjectSite& o) {
    SceneFrame* site = neighbours().ground_weapons->ground_weapon_create(o.land.objects_frame, o.rec.name);
    if (site) place(*site, o.rec.v + 4, o.rec.v[3], o.at);
    return site;
}

// ---- Kinds made from a media file ----

// A beacon that floats stands on the water where the ground is below it.
SceneFrame* make_beacon(const ObjectSite& o) {
    bool floats = false;
    SceneFrame* b = scenery_nodes().scenery_beacon_create(o.land.transps_frame, o.path, floats);
    if (!b) return nullptr;
    name_node(*b, o.rec.name);
    const Vec3 spot = floats ? Vec3{o.x, std::max(o.ground, water_level_in_scene()), o.z} : o.at;
    place(*b, o.rec.v + 4, o.rec.v[3], spot);
    return b;
}

// Copies of a sprite: laid along a line, or scattered over an area.
SceneFrame* make_sprite_array(const ObjectSite& o) {
    const float* v = o.rec.v;
    ArraySettings s;
    s.sway = o.rec.sort.has(kWordFixed) ? 0 : 1;
    s.dry_only = o.rec.sort.has(kWordWater) ? 0 : 1;
    s.line_mode = o.rec.sort.has(kWordLine) ? 1 : 0;
    if (s.line_mode) {
        s.width = s.height = v[6];
    } else {
        s.count = int32_t(std::clamp(v[3], 0.0f, float(kMaxLineLights)));
        s.width = v[4], s.height = v[5], s.size = v[6];
    }
    SceneFrame* a = scenery_nodes().scenery_array_create(o.land.objects_frame, s, o.path, o.at);
    if (a && s.line_mode) o.land.land_lay_lights_along_line(*a, v[3], v[4], 0, v[5], 0);
    return a;
}

SceneFrame* make_decal(const ObjectSite& o) {
    DecalSettings s;
    s.width = o.rec.v[4], s.height = o.rec.v[5];
    s.sway = o.rec.sort.has(kWordFixed) ? 0 : 1;
    SceneFrame* d = scenery_nodes().scenery_decal_create(o.land.objects_frame, s, o.path);
    if (d) d->scene_frame_set_position(o.at.x, o.at.y, o.at.z);
    return d;
}

// Patches and runways are a square draped on the ground and scaled to size;
// roads and tracks are laid along their heading, length and turn.
SceneFrame* make_strip(const ObjectSite& o) {
    const float* v = o.rec.v;
    const ObjectKind kind = o.rec.sort.kind;
    VisualNode* strip = nullptr;
    if (visual_node_create_child(o.land.visuals_frame, strip) != 0) return nullptr;
    strip->scene_frame_set_position(o.at.x, o.at.y, o.at.z);
    if (kind == ObjectKind::patch || kind == ObjectKind::runway) {
        strip->scene_frame_set_scale(v[4], v[5], v[6]);
        (void)o.land.land_build_road(*strip, o.path, 0, 100, 100, 0);
        strip->scene_frame_set_rotation(v[3], 0, 0);
        strip->visual_node_drape();
    } else if (kind == ObjectKind::road) {
        (void)o.land.land_build_road(*strip, o.path, v[3], v[4], v[5], v[6]);
    } else {
        (void)o.land.land_build_track(*strip, o.path, v[3], v[4], v[5], v[6], v[2]);
    }
    // Named after it is built: a strip whose name already is its texture's
    // path (the editor's choice) would take that texture as loaded.
    name_node(*strip, o.rec.name);
    return strip;
}

// A "fixed" group keeps its parts' own heights instead of dropping them onto the ground.
SceneFrame* make_group(const ObjectSite& o) {
    HierNode* group = nullptr;
    if (hier_node_create_child(o.land.objects_frame, group) != 0) return nullptr;
    if (o.rec.sort.has(kWordFixed)) group->drop_to_ground = 0;
    (void)group->hier_node_load(o.path);
    place(*group, o.rec.v + 4, o.rec.v[3], o.at);
    group->hier_node_drop_to_ground();
    return group;
}

// Animations start at a random point of their period so that neighbours do not move in step.
SceneFrame* make_anim(const ObjectSite& o) {
    const float* v = o.rec.v;
    AnimNode* anim = nullptr;
    if (anim_node_create_child(o.land.objects_frame, anim) != 0) return nullptr;
    (void)anim->anim_node_load(o.path);
    anim->playing = 1;
    anim->anim_node_set_time(float(msvc_rand()) / float(kMsvcRandMax) * anim->length);
    const float scale[3] = {v[4], v[4], v[4]};
    anim->speed = v[5];
    anim->trigger_distance = v[6];
    place(*anim, scale, v[3], o.at);
    return anim;
}

// A floater rides the water level, not the ground; picking its model selects the floater.
SceneFrame* make_floater(const ObjectSite& o) {
    const float* v = o.rec.v;
    SceneFrame* floater = scenery_nodes().scenery_floater_create(o.land.objects_frame, v[5]);
    if (!floater) return nullptr;
    MeshNode* model = nullptr;
    if (mesh_node_create_child(floater, model) == 0) {
        (void)model->mesh_node_load(o.path);
        model->scene_frame_set_scale(v[4], v[5], v[6]);
        model->pick_target = floater;
    }
    name_node(*floater, o.rec.name);
    floater->scene_frame_set_rotation(v[3], 0, 0);
    floater->scene_frame_set_position(o.x, water_level_in_scene() + v[2], o.z);
    floater->scene_frame_compute_bounds();
    floater->scene_frame_compute_radius();
    return floater;
}

// A plain model, turned by the wind, draped, spinning or self-lit as its name's words say.
SceneFrame* make_model(const ObjectSite& o) {
    const ObjectSort& sort = o.rec.sort;
    MeshNode* mesh = nullptr;
    if (mesh_node_create_child(o.land.objects_frame, mesh) != 0) return nullptr;
    (void)mesh->mesh_node_load(o.path);
    place(*mesh, o.rec.v + 4, o.rec.v[3], o.at);
    if (sort.has(kWordWindsock)) mesh->windsock = 1;
    if (sort.has(kWordWindvane)) mesh->windvane = 1;
    if (sort.has(kWordSurface)) mesh->mesh_node_drape();
    if (sort.has(kWordSpin)) mesh->scene_frame_set_spin(0, 0, 1, kObjectSpinRate);
    if (sort.has(kWordNight)) mesh->mesh_node_set_self_lit(true, false);
    return mesh;
}

SceneFrame* make_sound(const ObjectSite& o) {
    SceneFrame* sound = scenery_nodes().scenery_sound_create(o.land.objects_frame, o.path);
    if (!sound) return nullptr;
    name_node(*sound, o.rec.name);  // saved under its name even while no sound plays
    place(*sound, o.rec.v + 4, o.rec.v[3], o.at);
    return sound;
}

SceneFrame* make_from_media(const ObjectSite& o) {
    switch (o.rec.sort.kind) {
    case ObjectKind::beacon: return make_beacon(o);
    case ObjectKind::array: return make_sprite_array(o);
    case ObjectKind::decal: return make_decal(o);
    case ObjectKind::patch:
    case ObjectKind::runway:
    case ObjectKind::road:
    case ObjectKind::track: return make_strip(o);
    case ObjectKind::group: return make_group(o);
    case ObjectKind::anim: return make_anim(o);
    case ObjectKind::floater: return make_floater(o);
    case ObjectKind::sound: return make_sound(o);
    default: return make_model(o);
    }
}

}  // namespace

// One node for a record in range; null when its kind makes none now.
SceneFrame* LandObject::land_make_object_node(SceneryObjectRecord& rec, float x, float z) {
    const float ground = land_height_at(x, z);
    ObjectSite o{*this, rec, x, z, ground, {x, ground + rec.v[2], z}};
    switch (rec.sort.kind) {
    case ObjectKind::fire:
    case ObjectKind::smoke: return make_smoke_column(o);
    case ObjectKind::light: return make_light(o);
    case ObjectKind::path: return make_light_path(o);
    case ObjectKind::light_array: return make_light_array(o);
    case ObjectKind::blink:
    case ObjectKind::light_decal: return make_light_sprite(o);
    case ObjectKind::beam: return make_beam(o);
    case ObjectKind::thermal: return make_thermal(o);
    case ObjectKind::weapon: return make_weapon_site(o);
    default: break;
    }
    char path[kLandPathSize];
    // A name that is itself a content path (the editor's choice) is taken as it is.
    if (!find_media_file(path, sizeof path, rec.name) && !is_file(rec.name)) return nullptr;
    o.path = path;
    return make_from_media(o);
}

// The light array a runway or road record brings at night and in design mode.
SceneFrame* LandObject::land_make_strip_lights(const SceneryObjectRecord& rec, float x, float z) {
    const bool runway = rec.sort.kind == ObjectKind::runway;
    if ((!runway && rec.sort.kind != ObjectKind::road) || rec.sort.has(kWordDark)) return nullptr;
    if (!lit_time()) return nullptr;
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
