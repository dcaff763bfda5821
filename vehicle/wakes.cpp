// The foam trails of a car, boat or submarine: a bow wave and a stern wake
// that the sea makes under the effects frame, sized from the hull.
#include <cmath>

#include "app/faces/effect_nodes.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// The spray thrown up where the hull meets the water: at the stem of a car,
// boat or submarine, at the nose between the main wheels of the others.
void create_splash(VehicleObject& v) {
    if (!v.smoke_frame || v.splash) return;
    const float beam = v.model_box_max.x - v.model_box_min.x;
    float width = 0, z = 0;
    if (v.type == kBoat || v.type == kSub) {
        width = v.has_catamaran ? 0.85f * beam : 0.0f;
    } else if (v.type == kAuto) {
        width = beam;
    } else {
        width = 2.0f * v.main_gear_x;
        z = v.model_box_max.z;
    }
    v.splash = neighbours().effect_nodes->effect_splash_create(v.smoke_frame, 0.25f * std::sqrt(std::fmax(v.length, 0.0f)),
                                                               width);
    if (v.splash) v.splash->scene_frame_set_position(0, 0, z);
}

// Bubbles streaming from the propellers of a car, boat or submarine, seen only under the
// water; a hull whose propellers are fixed to their shafts by the parts file makes none.
void create_propeller_bubbles(VehicleObject& v) {
    if (v.attach_props != 0 || !v.smoke_frame) return;
    for (int slot = kSlotSpropL; slot <= kSlotSproptR && v.smoke_count < kMaxSmokes; ++slot) {
        const SceneFrame* part = v.part_models[slot];
        if (!part) continue;
        const float w = 0.25f * std::fabs(part->model_box_max.x - part->model_box_min.x) * v.scale_factor;
        EngineSmokeSettings s;
        s.underwater = true;
        s.size = w;
        s.growth = -0.5f * w;
        s.rise_speed = 0;
        const Matrix rest = vehicle_part_rest(v, slot);
        const Vec3 at = v.scale_factor * Vec3{rest._41, rest._42, rest._43};
        SceneFrame* smoke = neighbours().effect_nodes->effect_smoke_create(v.smoke_frame, s, "graphics\\smoke.dds", at);
        if (smoke) v.smokes[v.smoke_count++] = smoke;
    }
}

}  // namespace

void vehicle_create_wakes(VehicleObject& v) {
    create_splash(v);
    if (v.type != kAuto && v.type != kBoat && v.type != kSub) return;
    // A rebuild keeps the strips it has.
    if (!v.smoke_frame || v.wakes[0] || v.wakes[1]) return;
    const float beam = v.model_box_max.x - v.model_box_min.x;
    const float segment = kPi * std::sqrt(std::fmax(v.length, 1.0f));
    const bool car = v.type == kAuto;
    Sea& sea = *neighbours().sea;
    // The bow wave parts at the stem (at both stems of a catamaran); the
    // vehicle moves its head forward to the waterline each frame.
    const float bow_half_width = car ? 0.25f * beam : v.has_catamaran ? 0.35f * beam : 0.0f;
    v.wakes[0] = sea.sea_wake_create(v.smoke_frame, false, segment, bow_half_width);
    if (v.wakes[0]) v.wakes[0]->scene_frame_set_position(0, 0, car ? v.model_box_max.z : 0.0f);
    v.wakes[1] = sea.sea_wake_create(v.smoke_frame, true, segment, 0.5f * beam);
    if (v.wakes[1]) v.wakes[1]->scene_frame_set_position(0, 0, 0.5f * v.model_box_min.z);
    create_propeller_bubbles(v);
}
