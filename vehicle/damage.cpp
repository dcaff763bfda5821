// Hits on the vehicle's parts: the part of damage model 0 that was hit counts
// its shots, rises a level, and its visible counterpart in the main model is
// swapped for the damaged version of that level or, at the last level, breaks
// off and falls, with the smoke, fire, sounds and consequences "damage.cfg"
// gives the level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "app/effects.h"
#include "app/message_queue.h"
#include "app/scene_frame.h"
#include "platform/random.h"
#include "scene/hier_node.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Size of the smokes of a part's damage.
constexpr float kPartSmokeSize = 0.25f;
// A broken-off part flies off at the vehicle's velocity plus up to this, m/s per axis.
constexpr float kBreakOffSpeed = 10.0f;
// ... turning at up to this, rad/s.
constexpr float kBreakOffSpin = 5.0f;

// A random value in -range..range from the game's generator.
float random_signed(float range) {
    return range * (2.0f * static_cast<float>(msvc_rand()) / static_cast<float>(kMsvcRandMax) - 1.0f);
}

bool within(const SceneFrame* frame, const SceneFrame* ancestor) {
    for (const SceneFrame* f = frame; f; f = f->parent)
        if (f == ancestor) return true;
    return false;
}

const char* name_or_null(const SceneFrame* frame) { return frame ? frame->name : "NULL"; }

// The entry's part name is "*" or the part's.
bool entry_names(const DamageEntry& e, const char* part) {
    return (e.part[0] == '*' && e.part[1] == 0) || strcasecmp(e.part, part) == 0;
}

int32_t shots_needed(const VehicleObject& v, const char* part) {
    for (int32_t i = 0; i < v.damage_entry_count; ++i) {
        const DamageEntry& e = v.damage_entries[i];
        if (e.shots > 0 && entry_names(e, part)) return e.shots;
    }
    return 0;
}

// The point a hit on the part shows at: the centre of its box, in the effects frame's
// coordinates (scene coordinates without one).
Vec3 hit_point(const VehicleObject& v, const SceneFrame& part) {
    const Vec3 c = (part.box_min + part.box_max) * 0.5f;
    Vec3 p = part.scene_frame_world_point(c.x, c.y, c.z);
    if (v.smoke_frame) v.smoke_frame->scene_frame_world_to_local_point(p);
    return p;
}

// The rule of the "pilot" and "engine" words: the player's vehicle flies on by itself.
void level_effects(VehicleObject& v, VehicleWorld& world, const char* part, int32_t level, SceneFrame* parent,
                   const Vec3& at) {
    for (int32_t i = 0; i < v.damage_entry_count; ++i) {
        const DamageEntry& e = v.damage_entries[i];
        if (e.level != level || (e.effects & kDamageContain) || !entry_names(e, part)) continue;
        if (e.effects & kDamageSmoke) {
            vehicle_play_sound(v, kSoundBreak, 0);
            spawn_smoke_column(at.x, at.y, at.z, parent, kPartSmokeSize);
        }
        if (e.effects & kDamageFire) {
            vehicle_play_sound(v, kSoundBreak, 0);
            spawn_fire_smoke(at.x, at.y, at.z, parent, kPartSmokeSize);
        }
        if (e.effects & kDamageExplode) {
            vehicle_play_sound(v, kSoundExplode, 0);
            spawn_smoke_burst(at.x, at.y, at.z, parent, kPartSmokeSize);
        }
        if (e.effects & kDamageBreak) vehicle_on_crash(v, world, 0.5f);
        if (e.effects & kDamageEngine) {
            v.engine_on = false;
            v.fuel_time = 0;
            vehicle_scale_motor_fuel(v, 0.0f);
        }
        if ((e.effects & kDamagePilot) && v.current_vehicle_flag) vehicle_disable_pilot(v, v.heading);
        if (e.effects & kDamageFuel) vehicle_scale_motor_fuel(v, 0.5f);
    }
}

// Part slots that held the frame or a frame inside it take the replacement's frame of the
// same name (the replacement itself for the frame); null without a replacement.
void repoint_slots(VehicleObject& v, SceneFrame* frame, SceneFrame* replacement) {
    for (SceneFrame*& slot : v.part_models) {
        if (!slot || !within(slot, frame)) continue;
        slot = slot == frame || !replacement ? replacement : vehicle_find_named_frame(replacement, slot->name);
    }
}

// The frame and its subtree are about to leave the vehicle: nothing may point at them.
void forget(VehicleObject& v, VehicleWorld& world, SceneFrame* frame, SceneFrame* replacement) {
    repoint_slots(v, frame, replacement);
    rigid_body_forget_frame(frame);
    world.forget_frame(*frame);
}

// Where a swap takes the damaged version from: model N's part with the name.
SceneFrame* damaged_version(const VehicleObject& v, int32_t level, const char* name) {
    HierNode* model = level >= 0 && level < 5 ? v.damage_models[level] : nullptr;
    return model ? vehicle_find_named_frame(model, name) : nullptr;
}

}  // namespace

SceneFrame* vehicle_find_named_frame(SceneFrame* root, const char* name) {
    if (!root || !name) return nullptr;
    for (int32_t i = 0; i < root->child_count; ++i) {
        SceneFrame* c = root->children[i];
        if (!c) continue;
        if (strcasecmp(c->name, name) == 0) return c;
        if (SceneFrame* found = vehicle_find_named_frame(c, name)) return found;
    }
    return nullptr;
}

void vehicle_swap_part(VehicleObject& v, VehicleWorld& world, SceneFrame& orig, SceneFrame& damaged) {
    SceneFrame* parent = orig.parent;
    if (!parent) return;
    forget(v, world, &orig, &damaged);
    parent->scene_frame_add_child(&damaged);
    SceneFrame* gone = &orig;
    scene_frame_release(gone);
}

SceneFrame* vehicle_break_off(VehicleObject& v, VehicleWorld& world, SceneFrame& part) {
    forget(v, world, &part, nullptr);
    SceneFrame* falling = nullptr;
    const Matrix pose = part.world;
    if (!scene_frame_create_child(nullptr, falling, "falling object")) {
        SceneFrame* gone = &part;
        scene_frame_release(gone);
        return nullptr;
    }
    falling->local._41 = pose._41;
    falling->local._42 = pose._42;
    falling->local._43 = pose._43;
    falling->world = falling->local;
    falling->scene_frame_add_child(&part);
    part.local = pose;
    part.local._41 = part.local._42 = part.local._43 = 0;
    part.scene_frame_update_transform();
    add_to_effects_frame(*falling);
    if (!falling->parent) {
        // Nowhere to fall: the part is simply gone.
        scene_frame_release(falling);
        return nullptr;
    }
    falling->ballistic = 1;
    falling->velocity = v.velocity + Vec3{random_signed(kBreakOffSpeed), random_signed(kBreakOffSpeed),
                                          random_signed(kBreakOffSpeed)};
    Vec3 axis{random_signed(1.0f), random_signed(1.0f), random_signed(1.0f)};
    if (vec3_length(axis) < 1e-3f) axis = Vec3{0, 1, 0};
    axis = vec3_normalize(axis);
    falling->scene_frame_set_spin(axis.x, axis.y, axis.z, random_signed(kBreakOffSpin));
    return falling;
}

DamagePart& vehicle_damage_part(VehicleObject& v, SceneFrame& part) {
    for (DamagePart& d : v.damage_parts)
        if (d.part == &part) return d;
    v.damage_parts.push_back(DamagePart{&part, 0, 0, false});
    return v.damage_parts.back();
}

void vehicle_report_hit_part(VehicleObject& v, const SceneFrame& part) {
    if (!v.current_vehicle_flag || !v.damage_models[0]) return;
    std::vector<SceneFrame*> parts;
    vehicle_damage_part_list(v, parts);
    for (size_t k = 0; k < parts.size() && k < 255; ++k)
        if (parts[k] == &part) {
            (void)vehicle_queue_hit_event(v, static_cast<uint8_t>(k + 1));
            return;
        }
}

bool vehicle_on_hit(VehicleObject& v, VehicleWorld& world, SceneFrame& part, bool effects) {
    vehicle_report_hit_part(v, part);
    DamagePart& state = vehicle_damage_part(v, part);
    const char* name = part.name;
    const int32_t needed = shots_needed(v, name);
    const Vec3 at = hit_point(v, part);
    if (effects) {
        spawn_fragments(at.x, at.y, at.z, v.smoke_frame, v.burst_speed, v.burst_size, v.burst_count);
        int sound = kSoundHitCloth;
        for (const char* metal : {"aileron", "elevator", "rudder", "engine"})
            if (std::strstr(name, metal)) sound = kSoundHitMetal;
        if (sound == kSoundHitCloth && (std::strstr(name, "wing") || std::strstr(name, "pilot"))) sound = kSoundHitWood;
        vehicle_play_sound(v, sound, 0);
    }
    if (++state.shots < needed) {
        post_messagef("hit = %s   shots = %d of %d", name, state.shots, needed);
        return false;
    }
    state.shots = 0;
    state.level = std::min(state.level + 1, kDamageLevels);
    SceneFrame* main = v.main_model;
    SceneFrame* orig = vehicle_find_named_frame(main, name);
    if (state.level < kDamageLevels) {
        if (!v.damage_models[state.level]) return false;
        SceneFrame* damaged = damaged_version(v, state.level, name);
        post_messagef("hit = %.40s   orig = %.40s   broken = %.40s   damage = %d", name, name_or_null(orig),
                        name_or_null(damaged), state.level);
        if (orig && damaged) {
            if (effects) level_effects(v, world, name, state.level, v.smoke_frame, at);
            vehicle_swap_part(v, world, *orig, *damaged);
        } else {
            state.no_replacement = true;
            if (effects) level_effects(v, world, name, state.level, v.smoke_frame, at);
        }
        vehicle_damage_part(v, world, name, state.level);
        return true;
    }
    post_messagef("hit = %.40s   orig = %.40s   damage = %d", name, name_or_null(orig), state.level);
    part.enabled = 0;
    if (!orig || state.no_replacement) {
        level_effects(v, world, name, kDamageLevels, v.smoke_frame, at);
    } else {
        SceneFrame* falling = vehicle_break_off(v, world, *orig);
        level_effects(v, world, name, kDamageLevels, falling ? falling : v.smoke_frame, falling ? Vec3{} : at);
        for (int32_t i = 0; i < v.damage_entry_count; ++i) {
            const DamageEntry& e = v.damage_entries[i];
            if (!(e.effects & kDamageContain) || strcasecmp(e.part, name) != 0) continue;
            // The contained part's own hit part goes with it.
            if (SceneFrame* hit = vehicle_find_named_frame(v.damage_models[0],
                                                           e.contained)) {
                hit->enabled = 0;
                vehicle_damage_part(v, *hit).level = kDamageLevels;
            }
            SceneFrame* other = vehicle_find_named_frame(main, e.contained);
            if (!other) continue;
            SceneFrame* also = vehicle_break_off(v, world, *other);
            level_effects(v, world, e.contained, kDamageLevels, also ? also : v.smoke_frame,
                          also ? Vec3{} : hit_point(v, part));
        }
    }
    vehicle_damage_part(v, world, name, kDamageLevels);
    return true;
}

void vehicle_break_apart(VehicleObject& v, VehicleWorld& world) {
    SceneFrame* main = v.main_model;
    SceneFrame* hits = v.damage_models[0];
    if (main && hits && v.damage_models[3] && v.damage_models[4]) {
        std::vector<SceneFrame*> parts;
        vehicle_damage_part_list(v, parts);
        for (SceneFrame* p : parts) {
            if (std::strstr(p->name, "fuel")) continue;
            SceneFrame* orig = vehicle_find_named_frame(main, p->name);
            if (!orig || !orig->enabled) continue;
            if (SceneFrame* wreck = damaged_version(v, 4, p->name)) {
                wreck->world = orig->world;
                orig->enabled = 0;
                if (SceneFrame* falling = vehicle_break_off(v, world, *wreck))
                    spawn_fire_smoke(0, 0, 0, falling, kPartSmokeSize);
            } else if (SceneFrame* dented = damaged_version(v, 3, p->name)) {
                vehicle_swap_part(v, world, *orig, *dented);
            }
        }
    }
    if (v.smoke_frame) {
        spawn_smoke_column(0, 0, 0, v.smoke_frame, 1.0f);
        spawn_fire_smoke(0, 0, 0, v.smoke_frame, 1.0f);
        spawn_smoke_burst(0, 0, 0, v.smoke_frame, 1.0f);
    }
}

void vehicle_damage_part_list(const VehicleObject& v, std::vector<SceneFrame*>& out) {
    out.clear();
    std::vector<SceneFrame*> open;
    if (v.damage_models[0]) open.push_back(v.damage_models[0]);
    while (!open.empty()) {
        SceneFrame* f = open.back();
        open.pop_back();
        // Children in reverse so that the list keeps the file's order.
        for (int32_t i = f->child_count - 1; i >= 0; --i)
            if (f->children[i]) open.push_back(f->children[i]);
        if (f != v.damage_models[0] && f->type == kFrameMesh &&
            static_cast<MeshNode*>(f)->loaded_mesh)
            out.push_back(f);
    }
}

SceneFrame* VehicleObject::vehicle_damage_model(int model) {
    if (model == kVehicleMainModel) return main_model;
    return model >= 0 && model < kDamageLevels ? damage_models[model] : nullptr;
}

bool VehicleObject::vehicle_on_hit(SceneFrame& part, bool effects) {
    // Only a part of one of its own damage models, at any depth below it (a
    // model file holds its parts under a root frame): a frame left from another
    // vehicle breaks nothing.
    bool own = false;
    for (const SceneFrame* above = part.parent; above && !own; above = above->parent)
        for (const SceneFrame* model : damage_models) own = own || (model && above == model);
    if (!own) return false;
    hub_world_begin_frame();
    return ::vehicle_on_hit(*this, hub_vehicle_world(), part, effects);
}
