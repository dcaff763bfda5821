// Loading a vehicle from its folder vehicles\<name>\: name and skin, side,
// configuration, the per-type set-up (which makes the frames and calls
// vehicle_load_models), then store masses. vehicle_load_models loads the main,
// simple, broken and damage models, the part models file, binds the part
// slots and loads the animated gear model; the vehicle's length follows from
// the main model's box.
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// The folder texts the mesh loader and the lookups read while a vehicle loads.
void set_folder_texts(const VehicleObject& v) {
    SceneProxy& hub = scene_proxy();
    std::snprintf(hub.vehicle_folder, sizeof(hub.vehicle_folder), "vehicles\\%s", v.name);
    if (v.skin[0])
        std::snprintf(hub.skin_path, sizeof(hub.skin_path), "vehicles\\%s\\skins\\%s", v.name, v.skin);
    else
        hub.skin_path[0] = 0;
}

void clear_folder_texts() {
    SceneProxy& hub = scene_proxy();
    hub.vehicle_folder[0] = 0;
    hub.skin_path[0] = 0;
}

// The side of the last index entry with the vehicle's name; unchanged without one.
void take_side(VehicleObject& v) {
    const VehicleTypeEntry* types = vehicle_types();
    const int32_t count = scene_proxy().vehicle_type_count;
    for (int32_t i = 0; i < count && i < kVehicleTypeSlots; ++i)
        if (strcasecmp(types[i].name, v.name) == 0) v.side = types[i].side;
}

// A fixed wing, boat or submarine without a model (an older folder converted
// without one) takes its box from its own sizes: the wing and the gear, or the
// hull's length and cross-section. The box places the body and hull points and
// gives the inertia: a model's empty box counts as a 1 m cube, whose inertia is
// far too small for the contact springs at a wing's distances, and with every
// point at the centre the vehicle shook itself over on its start point.
void box_from_own_sizes(VehicleObject& v) {
    const Vec3 size = v.model_box_max - v.model_box_min;
    if (size.x > 0.01f || size.y > 0.01f || size.z > 0.01f) return;
    if (v.type == kUltraLight || v.type == kGlider || v.type == kAirplane) {
        const float half_span = 0.5f * std::fabs(v.wing_span);
        const float low = std::fmin(std::fmin(v.main_gear_y, v.nose_gear_y), 0.0f);
        v.model_box_min = {-half_span, low, std::fmin(std::fmin(v.main_gear_z, v.nose_gear_z), -half_span)};
        v.model_box_max = {half_span, -low, std::fmax(std::fmax(v.main_gear_z, v.nose_gear_z), 0.0f)};
    } else if ((v.type == kBoat || v.type == kSub) && v.boat_length > 0.0f) {
        // A round section of the cross-section's area; a tenth of the length without one.
        const float half_length = 0.5f * v.boat_length;
        const float half_beam = v.body_area > 0.0f ? std::sqrt(v.body_area / kPi) : 0.1f * half_length;
        v.model_box_min = {-half_beam, -half_beam, -half_length};
        v.model_box_max = {half_beam, half_beam, half_length};
    }
}

// A model of the vehicle folder that exists (or its ".xx" form): its path in `path`.
bool model_file(const VehicleObject& v, const char* file, char (&path)[kModelPathSize]) {
    std::snprintf(path, sizeof(path), "vehicles\\%s\\%s", v.name, file);
    return file_exists(path, ".xx");
}

void scale_node(SceneFrame& node, float s) {
    if (s != 0.0f) node.scene_frame_scale(s, s, s);
}

// A hidden extra model (simple, broken, damage) under the body frame when its file exists.
HierNode* extra_model(VehicleObject& v, const char* file) {
    char path[kModelPathSize];
    if (!model_file(v, file, path)) return nullptr;
    HierNode* node = nullptr;
    if (hier_node_create_child(v.body_frame, node) != 0) return nullptr;
    if (!node->hier_node_load(path)) log_printf("Failed to load %s", path);
    scale_node(*node, v.scale_factor);
    node->enabled = 0;
    return node;
}

void load_main_model(VehicleObject& v) {
    if (v.skin[0]) app().skin_textures_first = 1;
    if (hier_node_create_child(v.body_frame, v.main_model) == 0) {
        const char* names[] = {"vehicle.x", "plane.x", "boat.x", "body.x"};
        char path[kModelPathSize];
        bool found = false;
        for (const char* n : names) {
            if (model_file(v, n, path)) {
                found = true;
                break;
            }
        }
        if (found) {
            if (!v.main_model->hier_node_load(path)) log_printf("Failed to load %s", path);
        } else {
            log_printf("Failed to load vehicles\\%s\\vehicle.x", v.name);
        }
        // A vehicle stands on its own gear; it is never dropped onto the terrain.
        v.main_model->drop_to_ground = 0;
    }
    v.simple_model = extra_model(v, "simple.x");
    v.broken_model = extra_model(v, "broken.x");
    for (int i = 0; i < 5; ++i) {
        char file[24];
        std::snprintf(file, sizeof(file), "damage%d.x", i);
        v.damage_models[i] = extra_model(v, file);
    }
    char path[kModelPathSize];
    if (v.main_model && model_file(v, "lights.x", path)) {
        MeshNode* lamps = nullptr;
        if (mesh_node_create_child(v.main_model, lamps) == 0) {
            if (!lamps->mesh_node_load(path)) log_printf("Failed to load %s", path);
            lamps->mesh_node_set_self_lit(true, false);
        }
    }
    app().skin_textures_first = 0;
}

// gear.x, anim.x, engine.x, wheels.x: animated models under the body frame.
void load_animated_models(VehicleObject& v) {
    struct Slot {
        const char* file;
        AnimNode* VehicleObject::*member;
    };
    const Slot slots[] = {{"gear.x", &VehicleObject::gear_model},
                          {"anim.x", &VehicleObject::anim_model},
                          {"engine.x", &VehicleObject::engine_model},
                          {"wheels.x", &VehicleObject::wheels_model}};
    for (const Slot& s : slots) {
        char path[kModelPathSize];
        if (!model_file(v, s.file, path)) continue;
        AnimNode* node = nullptr;
        if (anim_node_create_child(v.body_frame, node) != 0) continue;
        v.*s.member = node;
        const bool loaded = node->anim_node_load(path) == 0;
        if (!loaded) log_printf("Failed to load %s", path);
        scale_node(*node, v.scale_factor);
        if (s.member == &VehicleObject::gear_model) v.has_gear = loaded ? 1 : 0;
    }
}

// The pilot and crew, the lights with the trails they seed, the heating glow and the
// burner light of a hot-air balloon.
void load_figures_and_effects(VehicleObject& v) {
    vehicle_load_pilot_model(v, 0, 0, 0);
    vehicle_load_crew(v);
    if (RenderDevice* device = app().device.get()) {
        TextureLoadFlags flags;
        flags.use_mipmaps = app().use_mipmaps != 0;
        if (!v.light_texture &&
            !app().texture_cache.load_cached_texture(device, flags, "graphics\\light.dds", v.light_texture, 0, true))
            log_printf("Failed to load graphics\\light.dds");
    }
    vehicle_load_rope_textures(v);
    (void)read_lights_cfg(v);
    (void)read_trails_cfg(v);
    FlameSettings glow;
    glow.smoke_trail = true;
    glow.offset = 0;
    v.engine_flame = neighbours().effect_nodes->effect_flame_create(v.smoke_frame, glow);
    if (v.engine_flame) v.engine_flame->enabled = 0;
    if (v.is_hot_air && v.view_frame && light_node_create_child(v.view_frame, v.burner_light) == 0) {
        v.burner_light->light_node_set_range(100);
        v.burner_light->light_node_set_colour(0, 0, 0);
    }
}

}  // namespace

bool vehicle_load(VehicleObject& v, const char* text, int slot) {
    if (!vehicle_set_name(v, text)) {
        clear_folder_texts();
        return false;
    }
    take_side(v);
    v.own_slot = slot;
    set_folder_texts(v);
    // A file that cannot be read is said by the reader, with the reason.
    bool ok = vehicle_read_cfg(v);
    if (ok && (v.type < kHangGlider || v.type > kBalloon)) {
        log_printf("Failed to load vehicles\\%s\\vehicle.cfg: no [type] line names a vehicle type", v.name);
        ok = false;
    } else if (ok) {
        ok = vehicle_type_setup(v);
        if (ok) vehicle_add_store_masses(v);
        if (ok) vehicle_load_sounds(v);
    }
    clear_folder_texts();
    return ok;
}

void vehicle_load_models(VehicleObject& v) {
    (void)read_smokes_cfg(v);
    (void)read_flames_cfg(v);
    // Without an element or component file the set-up builds the default tree instead.
    (void)vehicle_read_components_cfg(v);
    if (v.component_count == 0) load_main_model(v);
    vehicle_read_damage_cfg(v);
    if (v.main_model) {
        scale_node(*v.main_model, v.scale_factor);
        v.main_model->scene_frame_compute_bounds();
        v.model_box_min = v.main_model->box_min;
        v.model_box_max = v.main_model->box_max;
    }
    box_from_own_sizes(v);
    if (v.body_frame) {
        v.body_frame->scene_frame_compute_radius();
        v.body_frame->scene_frame_compute_bounds();
    }
    if (v.type == kAuto) vehicle_read_wheels_cfg(v);
    else if (v.type == kBoat || v.type == kSub) vehicle_read_parts_cfg(v);
    vehicle_bind_model_parts(v);
    vehicle_init_parts(v);
    vehicle_make_profile_texture(v);
    vehicle_make_deck_texture(v);

    const Vec3 size = v.model_box_max - v.model_box_min;
    float length = std::fmax(size.x, size.z);
    if (!(length >= 1.0f)) length = 1.0f;
    v.length = length;
    if (v.mass_frame) v.mass_frame->radius = std::fmax(0.5f * length, 5.0f);
    vehicle_create_wakes(v);
    load_animated_models(v);
    vehicle_load_wing_model(v);
    load_figures_and_effects(v);
    vehicle_create_panel(v, 0, 0, 0);
    (void)vehicle_read_stores_cfg(v);
    vehicle_read_views_cfg(v);
}

bool VehicleObject::vehicle_load_entry(const char* text, int index) { return vehicle_load(*this, text, index); }
