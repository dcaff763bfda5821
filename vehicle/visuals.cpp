// What a vehicle shows each frame: the wreck, the simplified or the full model
// (the full one with its parts and figures animated), its water effects and
// engine smoke, and for every vehicle the heating glow, the engine flames and
// the condensation trails.
#include <cmath>

#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// The pointer is dereferenced on each call, so the effect nodes must be set in neighbours() before
// any effect here is updated.
EffectNodes& effects() { return *neighbours().effect_nodes; }

// Runs only when the full model is shown. The wreck and simplified paths call the water effects
// themselves, so those still update once on each path.
void animate_full_model(VehicleObject& v, VehicleWorld& world) {
    vehicle_animate_parts(v, world);
    vehicle_update_water_effects(v, world);
    vehicle_animate_pilot(v, world);
}

// The glow of the air heated at the nose wraps the model and stretches along the flow.
void update_heating_glow(VehicleObject& v) {
    SceneFrame* glow = v.engine_flame;
    if (!glow) return;
    const float g = v.glow_wavelength;
    // Written as a negated test so that a NaN also switches the glow off.
    if (!(g < 1.2f)) {
        glow->enabled = 0;
        return;
    }
    glow->enabled = 1;
    effects().effect_flame_set_heat(*glow, g);
    effects().effect_flame_update(*glow);
    Vec3 flow = v.velocity;
    // The flow is turned into body axes because the box extents and the glow's rotation below are
    // relative to the body.
    if (v.body_frame) v.body_frame->scene_frame_world_to_local_dir(flow);
    const float speed = vec3_length(flow);
    // At rest there is no direction to normalize, so straight ahead along z stands in and avoids
    // dividing by zero.
    flow = speed > 0.0f ? flow / speed : Vec3{0, 0, 1};
    const Vec3& m = v.model_box_max;
    // Each cross size is the larger of the box's own extent and its length projected sideways by
    // the flow, plus a quarter. With box maximum (2, 1, 8) and flow.x 0.5, x becomes 1.25 * max(4,
    // 2) = 5 and z becomes 10.
    effects().effect_flame_set_size(*glow, 1.25f * std::fmax(std::fabs(flow.x * m.z), m.x),
                                    1.25f * std::fmax(std::fabs(flow.y * m.z), m.y), 1.25f * m.z);
    // Rounding can leave flow.y slightly beyond 1, where asin would return NaN, hence the clamp.
    glow->scene_frame_set_rotation(std::atan2(flow.x, flow.z), -std::asin(clamp_value(flow.y, -1, 1)), 0);
}

void update_flames(VehicleObject& v) {
    const float* c = v.controls;
    for (int32_t i = 0; i < v.flame_count && i < kMaxFlames; ++i) {
        SceneFrame* flame = v.flames[i];
        if (!flame) continue;
        float t = c[kInputThrottle];
        // With twin engines the flame's side picks its throttle: positive local x follows throttle
        // 1, zero or negative x throttle 2.
        if (v.twin_engines) t = flame->local._41 > 0.0f ? c[kInputThrottle1] : c[kInputThrottle2];
        // A stopped engine shrinks the flame to size zero rather than disabling its node. Running
        // at half throttle, a flame of diameter 0.5 is drawn 0.25 wide and 1 long.
        const float d = v.engine_on ? t * effects().effect_flame_diameter(*flame) : 0.0f;
        effects().effect_flame_set_size(*flame, d, d, 4.0f * d);
        effects().effect_flame_update(*flame);
    }
}

void update_trails(VehicleObject& v, const VehicleWorld& world) {
    const bool forming = v.altitude < world.cloud_base && world.visibility < 8000.0f;
    float f = 0;
    if (forming) {
        // Zero up to half the reference speed, 2.5 at that speed; the floor on the divisor covers
        // a vehicle whose reference speed is zero.
        const float a = std::fmax(0.0f, 5.0f * v.airspeed / std::fmax(v.ref_speed, kMinReferenceSpeed) - 2.5f);
        const float b = std::fmax(0.0f, 5.0f * v.angle_of_attack - 0.25f);
        const float c = std::fmax(0.0f, 8000.0f - world.visibility);
        // The factors multiply, so any one at zero gives a trail of no width. At reference speed,
        // angle of attack 0.15 and visibility 5000 the product is 2.5 * 0.5 * 3000 / 3000 = 1.25,
        // capped to 1.
        f = std::fmin(1.0f, a * b * c / 3000.0f);
    }
    for (int32_t i = 0; i < v.trail_count && i < kMaxTrails; ++i) {
        SceneFrame* trail = v.trails[i];
        if (!trail) continue;
        trail->enabled = forming ? 1 : 0;
        if (forming) effects().effect_trail_update(*trail, f * effects().effect_trail_diameter(*trail));
    }
}

}  // namespace

// Does nothing for a null model or one already in the wanted state, so callers can ask every frame
// and the transform is refreshed only on a switch.
void vehicle_show_model(SceneFrame* model, bool on) {
    if (!model || (model->enabled != 0) == on) return;
    model->enabled = on ? 1 : 0;
    model->scene_frame_update_transform();
}

// A vehicle with a wreck model never uses its simplified one, since that choice is made only when
// broken_model is null. The early returns skip the part and pilot animation of a hidden full
// model.
void vehicle_update_visuals(VehicleObject& v, VehicleWorld& world) {
    if (v.broken_model) {
        if (v.broken) {
            vehicle_show_model(v.broken_model, true);
            vehicle_show_model(v.main_model, false);
            vehicle_update_water_effects(v, world);
            return;
        }
        vehicle_show_model(v.broken_model, false);
        vehicle_show_model(v.main_model, true);
    } else if (v.simple_model) {
        // Simplified while the vehicle spans at most a tenth of the field of view.
        const float distance = v.mass_frame ? v.mass_frame->camera_distance : 0.0f;
        // With length 10 and a field of view of 1 the full model shows nearer than 100. Without a
        // mass frame the distance is 0, which selects the full model for any positive length.
        if (0.1f * distance * world.field_of_view < v.length) {
            vehicle_show_model(v.simple_model, false);
            vehicle_show_model(v.main_model, true);
        } else {
            vehicle_show_model(v.simple_model, true);
            vehicle_show_model(v.main_model, false);
            vehicle_update_water_effects(v, world);
            return;
        }
    }
    animate_full_model(v, world);
}

void vehicle_update_water_effects(VehicleObject& v, VehicleWorld& world) {
    (void)world;
    const float body_y = v.body_frame ? v.body_frame->scene_frame_pos_y() : 0.0f;
    // Water level measured from the body's origin, shifted by hydro_alt, so it can be compared
    // with the model box.
    const float w = v.water_height - body_y + v.hydro_alt;
    const Vec3 &lo = v.model_box_min, &hi = v.model_box_max;
    // Pitch moves the lower limit: with lo.y -1, lo.z -5 and pitch 0.1 it becomes -1.5.
    const bool in_water = v.pitch * lo.z + lo.y <= w && w <= hi.y;
    const bool near_water = lo.y - 10.0f <= w && w <= hi.y + 10.0f;
    const bool wake = in_water && v.airspeed > 3.0f;
    if (v.splash) {
        effects().effect_spray_set_emitting(*v.splash, wake);
        effects().effect_splash_set(*v.splash, v.splash_strength, v.wake_width);
        v.splash->enabled = near_water ? 1 : 0;
    }
    if (v.wakes[0]) {
        neighbours().sea->sea_wake_set_active(*v.wakes[0], wake);
        neighbours().sea->sea_wake_set_head_offset(*v.wakes[0], v.wake_width);
    }
    // The second wake needs only contact with the water, while the first and the spray also need
    // airspeed above 3.
    if (v.wakes[1]) neighbours().sea->sea_wake_set_active(*v.wakes[1], in_water);

    const float per_level = vehicle_is_surface_type(v) ? 32.0f : 128.0f;
    for (int32_t i = 0; i < v.smoke_count && i < kMaxSmokes; ++i) {
        SceneFrame* smoke = v.smokes[i];
        if (!smoke) continue;
        float level = v.power_levels[0];
        // Here a smoke at local x zero goes with the positive side, unlike the flames, where zero
        // goes with the negative side.
        if (v.twin_engines) level = smoke->local._41 < 0.0f ? v.power_levels[2] : v.power_levels[1];
        // The finite test must come before the cast below, as converting NaN to an integer is
        // undefined.
        level = std::isfinite(level) ? clamp_value(level, 0.0f, 2.0f) : 0.0f;
        // Level 0.5 gives 64 particles, or 16 for a surface vehicle; the clamp to 2 caps them at
        // 256 and 64.
        const int32_t count = static_cast<int32_t>(per_level * level);
        effects().effect_smoke_set_output(*smoke, count,
                                          (1.0f - level) * 0.5f * effects().effect_smoke_particle_size(*smoke));
    }
}

// Unlike the visuals above, this runs whether or not the vehicle is in view, and ahead of them in
// the frame.
void vehicle_update_effects(VehicleObject& v, VehicleWorld& world) {
    update_heating_glow(v);
    if (v.flame_count > 0) update_flames(v);
    if (v.trail_count > 0) update_trails(v, world);
}
