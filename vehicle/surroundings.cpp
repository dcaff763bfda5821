// What surrounds a vehicle each frame: ground, water, decks and wind at its
// position, the air data of the standard atmosphere, its attitude and rates,
// the smoothed pilot inputs and engine power levels, and the horn on a
// collision threat.
#include <cmath>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Samples the world at the vehicle's position and derives from it the values the vehicle keeps for
// the frame. vehicle_sample_environment does this in a fixed order: heights and deck, speeds over
// ground and through air, air data, attitude and its rates, then smoothed inputs, engine levels
// and surface angles, which build on one another. The position and axis helpers fall back from
// frames to the root body, then to fixed defaults.
constexpr float kIdleLevel = 0.2f;
constexpr int32_t kHornPeriod = 100;  // ms the horn sounds after a threat

// A boat's throttle is neutral at 0.5: 0.25 demands 0.5, and 0 or 1 demands full power. A running
// engine does not go below idle, so a throttle of 0.1 gives 0.2.
float engine_target(const VehicleObject& v, float throttle) {
    const float demand = v.type == kBoat ? 2.0f * std::fabs(throttle - 0.5f) : throttle;
    return v.engine_on ? std::fmax(demand, kIdleLevel) : 0.0f;
}

void update_engines(VehicleObject& v, float ft) {
    float* c = v.controls;
    if (v.twin_engines) {
        // An overridden common throttle drives both engines; otherwise it only reports their mean.
        if (v.overrides[kInputThrottle]) {
            c[kInputThrottle1] = c[kInputThrottle];
            c[kInputThrottle2] = c[kInputThrottle];
        } else {
            c[kInputThrottle] = 0.5f * (c[kInputThrottle1] + c[kInputThrottle2]);
        }
        // Each level closes the share ft of its gap: with ft 0.02, a level of 0.5 heading for 1
        // becomes 0.51.
        v.power_levels[1] += ft * (engine_target(v, c[kInputThrottle1]) - v.power_levels[1]);
        v.power_levels[2] += ft * (engine_target(v, c[kInputThrottle2]) - v.power_levels[2]);
        v.power_levels[0] = 0.5f * (v.power_levels[1] + v.power_levels[2]);
        v.rpm = 0.5f * (v.rpm_1 + v.rpm_2);
    } else {
        c[kInputThrottle1] = c[kInputThrottle];
        c[kInputThrottle2] = c[kInputThrottle];
        v.rpm_1 = v.rpm;
        v.rpm_2 = v.rpm;
        v.power_levels[0] += ft * (engine_target(v, c[kInputThrottle]) - v.power_levels[0]);
    }
}

}  // namespace

Vec3 vehicle_position(const VehicleObject& v) {
    if (v.mass_frame) return v.mass_frame->scene_frame_pos();
    if (v.root_body) return v.root_body->position;
    return {0, 0, 0};
}

void vehicle_body_axes(const VehicleObject& v, Vec3& side, Vec3& up, Vec3& forward) {
    const SceneFrame* f = v.body_frame ? v.body_frame : v.mass_frame;
    if (f) {
        side = f->get_frame_x_axis();
        up = f->scene_frame_up_axis();
        forward = f->scene_frame_z_axis();
    } else if (v.root_body) {
        side = matrix_row(v.root_body->world, 0);
        up = matrix_row(v.root_body->world, 1);
        forward = matrix_row(v.root_body->world, 2);
    } else {
        side = {1, 0, 0};
        up = {0, 1, 0};
        forward = {0, 0, 1};
    }
}

void vehicle_sample_environment(VehicleObject& v, VehicleWorld& world) {
    const float dt = world.frame.sim_step;
    const float ft = world.frame_time;
    const Vec3 p = vehicle_position(v);
    // Kept before altitude and heading are overwritten below; the rates need the old values.
    const float previous_altitude = v.altitude;
    const float previous_heading = v.heading;

    v.altitude = p.y + world.frame.origin_offset.y;
    float ground = world.ground_height(p.x, p.z);
    v.water_height = world.sea_height(p.x, p.z);
    Vec3 normal;
    (void)world.local_height(p.x, p.z, ground, normal);
    v.on_deck = v.root_body ? world.deck_height(*v.root_body, p.x, p.z, ground) : false;
    v.ground_height = ground;
    // Both heights are scene values, so no origin offset enters, unlike in altitude.
    v.height_above_ground = p.y - ground;

    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    v.ground_velocity = v.velocity;
    // Standing still on a moving deck thus reads as zero ground speed.
    if (v.on_deck) v.ground_velocity -= world.deck_velocity(p.x, p.z);
    v.ground_speed = vec3_dot(v.ground_velocity, forward);

    v.wind = world.wind_at(p);
    const Vec3 air = v.velocity - v.wind;
    v.work_vectors[0] = air;
    v.drift = wrap_angle(previous_heading - std::atan2(air.x, air.z));
    v.true_airspeed = vec3_length(air);

    standard_atmosphere(v.altitude, v.air_density, v.air_temperature);
    // The root is the speed of sound: about 340 at 288 K, so an airspeed of 170 gives mach 0.5.
    v.mach = v.airspeed / std::sqrt(401.87f * v.air_temperature);
    v.stagnation_temperature = v.air_temperature * (1.0f + 0.2f * v.mach * v.mach);
    // Air thinner than 0.00002 lengthens the wavelength: half that density doubles it.
    v.glow_wavelength = 2898.0f / v.stagnation_temperature * std::fmax(0.00002f / v.air_density, 1.0f);

    if (v.mass_frame) {
        v.heading = v.mass_frame->scene_frame_heading();
        v.pitch = v.mass_frame->scene_frame_pitch();
        v.bank = -v.mass_frame->scene_frame_bank();
    }
    // A paused frame has no time step; the rates keep their values.
    if (dt > 0.0f) {
        // Each call blends in a tenth of the new rate: a steady climb of 10 reads 1, then 1.9,
        // starting from 0.
        v.turn_rate = 0.9f * v.turn_rate + 0.1f * wrap_angle(v.heading - previous_heading) / dt;
        v.vertical_speed = 0.9f * v.vertical_speed + 0.1f * (v.altitude - previous_altitude) / dt;
    }
    // An emptied tank (fuel_time 0) reads as empty.
    v.fuel_fraction = v.fuel_time > 0.0f ? v.fuel_left / v.fuel_time : 0.0f;

    v.smoothing_rate = 5.0f * ft;
    // With ft 0.02 the rate is 0.1, so a tenth of the gap closes.
    for (int i = 0; i < 3; ++i) v.smoothed_inputs[i] += (v.controls[i] - v.smoothed_inputs[i]) * v.smoothing_rate;

    // Must precede update_engines, which reads engine_on for its targets.
    v.engine_on = v.engine_on && v.has_engine != 0;
    update_engines(v, ft);

    // Released inputs fade by a tenth per call, whatever the frame time: 1, 0.9, 0.81.
    if (!v.flow_held) v.flow_input -= 0.1f * v.flow_input;
    if (!v.thrusters_held) {
        v.thruster_inputs[0] -= 0.1f * v.thruster_inputs[0];
        v.thruster_inputs[1] -= 0.1f * v.thruster_inputs[1];
    }

    v.surface_angles[0] = 0.5f * v.smoothed_inputs[0];
    v.surface_angles[1] = -0.5f * v.smoothed_inputs[1];
    v.surface_angles[2] = -0.5f * v.smoothed_inputs[2];

    if (v.mass_frame) {
        world.cull_view(*v.mass_frame);
        v.mass_frame->scene_frame_track_velocity();
    }
    if (world.collision_threat(v)) {
        v.horn_end_time = world.frame.tick_ms + kHornPeriod;
        // Stays set until fill_record copies and clears it, so a threat between two records is not
        // lost.
        v.horn_event = true;
    }
}

void VehicleObject::vehicle_body_motion(Vec3& linear, Vec3& angular) {
    linear = velocity;
    angular = {0, 0, 0};
    if (!root_body) return;
    // The root keeps its rates in body axes (x pitch, y yaw, z roll).
    const Matrix& w = root_body->world;
    const Vec3& r = root_body->angular_velocity;
    // Weighting the root's world rows by the rates turns them into world axes. Without a root,
    // angular stays zero.
    angular = r.x * Vec3{w._11, w._12, w._13} + r.y * Vec3{w._21, w._22, w._23} + r.z * Vec3{w._31, w._32, w._33};
}
