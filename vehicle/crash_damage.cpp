// Damage that comes from outside: the parts a crash pushes into the ground or
// the water or that lie near the point of a collision, the wings an overload
// tears off, the vehicles a collision rams, and the rounds that pass through
// the parts of damage model 0.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/effects.h"
#include "app/scene_frame.h"
#include "scene/hier_node.h"
#include "vehicle/vehicle_local.h"

namespace {

// A part counts as in the surface this far above the ground or the water, m.
constexpr float kSurfaceAllowance = 1.0f;
// A crash whose damage exceeds this many levels leaves a plume of smoke.
constexpr float kPlumeDamage = 5.0f;
// The shot counter of a forced hit: more than any part needs.
constexpr int32_t kForcedShots = 1 << 30;
// The hit test's margin beyond the round's travel in two steps, m.
constexpr float kHitAllowance = 2.0f;

// Damage model 0 sees the vehicle's present pose while it is tested.
void pose_damage_model(HierNode& model) {
    model.enabled = 1;
    model.scene_frame_update_transform();
}

bool corner_counts(const SceneFrame& part, int kind, float surface, const Vec3& impact, float reach) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = part.scene_frame_world_point(i & 1 ? part.box_max.x : part.box_min.x,
                                                    i & 2 ? part.box_max.y : part.box_min.y,
                                                    i & 4 ? part.box_max.z : part.box_min.z);
        if (kind <= kCrashGround ? c.y < surface : vec3_length(c - impact) < reach) return true;
    }
    return false;
}

}  // namespace

void vehicle_crash_damage(VehicleObject& v, VehicleWorld& world, int kind, float speed) {
    HierNode* model = v.damage_models[0];
    if (!model || !std::isfinite(speed)) return;
    const Vec3 p = vehicle_position(v);
    const float surface = std::max(world.ground_height(p.x, p.z), world.sea_height(p.x, p.z)) + kSurfaceAllowance;
    const float reach = 2.0f * static_cast<float>(std::max(kind - 4, 1));
    const Vec3 impact = v.root_body ? v.root_body->impact_point : p;
    const float damage = kind <= kCrashGround ? speed * speed : std::fabs(std::trunc(speed));
    const float levels = std::min(damage, static_cast<float>(kDamageLevels));
    pose_damage_model(*model);
    std::vector<SceneFrame*> parts;
    vehicle_damage_part_list(v, parts);
    const SceneFrame* last = nullptr;
    Vec3 last_position{};
    for (SceneFrame* part : parts) {
        if (!part->enabled || !corner_counts(*part, kind, surface, impact, reach)) continue;
        last = part;
        last_position = part->scene_frame_pos();
        DamagePart& state = vehicle_damage_part(v, *part);
        const int hits = state.level < kDamageLevels ? static_cast<int>(levels - static_cast<float>(state.level)) : 0;
        for (int i = 0; i < hits && part->enabled; ++i) {
            vehicle_damage_part(v, *part).shots = kForcedShots;
            (void)vehicle_on_hit(v, world, *part, false);
        }
    }
    model->enabled = 0;
    if (last && damage > kPlumeDamage) spawn_smoke_plume(last_position.x, last_position.y, last_position.z, nullptr, 1.0f);
}

void vehicle_check_wing_overload(VehicleObject& v, VehicleWorld& world) {
    if (!v.damage_models[0] || !v.damage_models[4]) return;
    std::vector<SceneFrame*> parts;
    vehicle_damage_part_list(v, parts);
    for (SceneFrame* part : parts) {
        if (!std::strstr(part->name, "wing") || !vehicle_find_named_frame(v.damage_models[4], part->name)) continue;
        DamagePart& state = vehicle_damage_part(v, *part);
        if (state.level >= kDamageLevels) continue;
        state.level = kDamageLevels;
        state.shots = kForcedShots;
        (void)vehicle_on_hit(v, world, *part, true);
    }
}

void vehicle_check_collisions(VehicleObject& v, VehicleWorld& world) {
    if (!v.mass_frame) return;
    for (int32_t i = 0; i < world.table_count(); ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (!other || other == &v || !other->mass_frame) continue;
        const float gap = vec3_length(other->mass_frame->scene_frame_pos() - v.mass_frame->scene_frame_pos());
        if (!(gap < v.mass_frame->radius + other->mass_frame->radius)) continue;
        if (other->root_body && v.root_body) other->root_body->impact_point = v.root_body->impact_point;
        vehicle_crash_damage(*other, world, kCrashRammed, v.airspeed);
    }
}

bool vehicle_hit_test(VehicleObject& v, VehicleWorld& world, const Vec3& point, const Vec3& velocity) {
    HierNode* model = v.damage_models[0];
    if (!model) return false;
    const float kept = hit_margin();
    hit_margin() = vec3_length(velocity) * 2.0f * world.frame.sim_step + kHitAllowance;
    pose_damage_model(*model);
    SceneFrame* hit = nullptr;
    const bool found = model->scene_frame_hit_point(point.x, point.y, point.z, hit) && hit;
    model->enabled = 0;
    hit_margin() = kept;
    if (!found) return false;
    (void)vehicle_on_hit(v, world, *hit, true);
    return true;
}

bool VehicleObject::vehicle_test_hit(const Vec3& position, const Vec3& velocity) {
    return vehicle_hit_test(*this, hub_vehicle_world(), position, velocity);
}
