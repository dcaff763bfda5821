// Part animation: every frame the full model is shown, each bound part is
// posed afresh from its rest pose by the inputs and the vehicle's state
// (surfaces, sticks, pedals, levers, flaps, spoilers, doors, canopy, sweep,
// fold, reversers, steered and rolling wheels, the gear with its animated
// model and the other animated models), then the propulsion parts.
#include <cmath>

#include "app/scene_frame.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// A rate-limited move: value goes towards `high` at `rate` per second while `on`, else
// towards `low`, and stays within them.
float move_limited(float value, float rate, float frame_time, bool on, float low, float high) {
    return clamp_value(value + rate * frame_time * (on ? 1.0f : -1.0f), low, high);
}

// Positive remainder: the steps are whole numbers that keys may have wrapped.
int step_mod(int32_t step, int32_t n) { return ((step % n) + n) % n; }

// An animated model's time moved on by `by` and wrapped into 0..its length; a model
// without keys stays at 0.
float wrap_model_time(const AnimNode& model, float time, float by) {
    const float length = model.length;
    if (!(length > 0.0f)) return 0.0f;
    time += by;
    if (!std::isfinite(time)) return 0.0f;
    time = std::fmod(time, length);
    return time < 0.0f ? time + length : time;
}

void turn_x_all(VehicleObject& v, std::initializer_list<int> slots, float a) {
    for (int s : slots) vehicle_part_turn_x(v, s, a);
}

void turn_y_all(VehicleObject& v, std::initializer_list<int> slots, float a) {
    for (int s : slots) vehicle_part_turn_y(v, s, a);
}

// Surfaces, flaps, spoilers and the cable lever (steps 1 to 6).
void animate_surfaces(VehicleObject& v, float k) {
    const float A = v.surface_angles[0], E = v.surface_angles[1];
    for (int s : {kSlotElevatorR, kSlotElevatorL, kSlotElevatorM, kSlotElevatorT}) vehicle_part_turn_x_sided(v, s, E);
    vehicle_part_turn_x(v, kSlotAileronR, -A);
    vehicle_part_turn_x(v, kSlotAileronL, A);
    vehicle_part_turn_x(v, kSlotAileronTR, -A);
    vehicle_part_turn_x(v, kSlotAileronTL, A);

    v.flaps_position += (static_cast<float>(step_mod(v.flaps_step, 5)) * 0.25f - v.flaps_position) * k;
    const float flap = (v.has_vector ? kHalfPi : 0.7f) * v.flaps_position;
    turn_x_all(v, {kSlotFlapL, kSlotFlapR, kSlotFlapTL, kSlotFlapTR}, flap);
    vehicle_part_turn_x(v, kSlotFlapsH, v.flaps_position);

    v.airbrake_position += (static_cast<float>(step_mod(v.spoilers_step, 7)) * 0.166f - v.airbrake_position) * k;
    const float sp = v.airbrake_position;
    turn_x_all(v, {kSlotBrakeL, kSlotBrakeR}, sp);
    vehicle_part_shift(v, kSlotSpoilL, 0, 0.15f * sp, 0, false);
    vehicle_part_shift(v, kSlotSpoilR, 0, 0.15f * sp, 0, false);
    vehicle_part_shift(v, kSlotSpoilTL, 0, -0.15f * sp, 0, false);
    vehicle_part_shift(v, kSlotSpoilTR, 0, -0.15f * sp, 0, false);
    vehicle_part_turn_x(v, kSlotBrakeH, 0.7f * sp);

    vehicle_part_turn_x(v, kSlotTrimH, 2.0f * v.trim);

    const float target = v.cable_out ? 1.0f : (v.hook_out ? 0.5f : 0.0f);
    v.cable_lever_position += (target - v.cable_lever_position) * k;
    vehicle_part_turn_x(v, kSlotCableH, v.cable_lever_position);
    vehicle_part_shift(v, kSlotPcable, 0, 0, 0.1f * v.cable_lever_position - 0.1f, false);
}

// Doors, canopy, sweep, fold and reversers (steps 7 to 11): the state moves every frame.
void animate_moving_structures(VehicleObject& v, float ft) {
    v.door_angle = move_limited(v.door_angle, v.doors_angle, ft, v.doors_open, 0, v.doors_angle);
    turn_x_all(v, {kSlotDoorL, kSlotDoorR}, v.door_angle);
    v.canopy_slide = move_limited(v.canopy_slide, v.doors_move, ft, !v.canopy_open, -v.doors_move, 0);
    vehicle_part_shift(v, kSlotPdoorL, 0, 0, v.canopy_slide, false);
    vehicle_part_shift(v, kSlotPdoorR, 0, 0, v.canopy_slide, false);
    v.sweep_angle = move_limited(v.sweep_angle, v.sweeps_angle, ft, v.sweep_on, 0, v.sweeps_angle);
    vehicle_part_turn_y(v, kSlotSweepL, -v.sweep_angle);
    vehicle_part_turn_y(v, kSlotSweepR, v.sweep_angle);
    v.fold_angle = move_limited(v.fold_angle, v.folds_angle, ft, v.folding_on, 0, v.folds_angle);
    vehicle_part_turn_z(v, kSlotFoldL, -v.fold_angle);
    vehicle_part_turn_z(v, kSlotFoldR, v.fold_angle);
    v.reverser_angle = move_limited(v.reverser_angle, v.revs_angle, ft, v.reverse != 0, 0, v.revs_angle);
    vehicle_part_turn_x(v, kSlotReverseL, -v.reverser_angle);
    vehicle_part_turn_x(v, kSlotReverseR, v.reverser_angle);
}

// Rudders, steered and rolling wheels (steps 12 to 14).
void animate_rudders_and_wheels(VehicleObject& v, VehicleWorld& world) {
    const float rudder = v.attach_props ? -v.controls[kInputRoll] * v.thrust_angle : v.surface_angles[2];
    turn_y_all(v, {kSlotRudderL, kSlotRudderR, kSlotRudderM, kSlotRudderT}, rudder);

    float steer;
    if (v.type == kAuto) {
        const float s = v.smoothed_inputs[0];
        steer = v.steer_angle * s * std::fabs(s);
    } else {
        const float r = v.smoothed_inputs[2];
        steer = v.steer_angle * r * std::fabs(r) * sign_of(v.nose_gear_z);
    }
    turn_y_all(v, {kSlotSteer, kSlotSteer1, kSlotSteer2, kSlotSteer3}, steer);

    if (v.on_ground) {
        Vec3 side, up, forward;
        vehicle_body_axes(v, side, up, forward);
        v.wheel_speed = vec3_dot(v.velocity, forward);
    } else {
        v.wheel_speed -= world.frame_time * v.wheel_speed;
    }
    if (!(std::fabs(v.wheel_speed) > 0.01f)) return;
    for (int s = kSlotWheel1; s <= kSlotWheel8; ++s) {
        const SceneFrame* part = v.part_models[s];
        if (!part) continue;
        const float r = std::fmax(part->box_max.y, 0.1f);
        const RigidBody* e = v.wheel_parts[s - kSlotWheel1];
        const float dy = e ? std::fmin(e->radius, e->height - e->radius) : 0.0f;
        vehicle_part_spin_wheel(v, s, world.frame.sim_step * v.wheel_speed / r, dy);
    }
}

// Sticks, yokes, steering wheels, handles, pedals, elevons, v-tails, levers, the yaw
// string and the radars (steps 15 to 24).
void animate_controls(VehicleObject& v, VehicleWorld& world) {
    const float A = v.surface_angles[0], E = v.surface_angles[1], R = v.surface_angles[2];
    vehicle_part_pitch_roll(v, kSlotStickL, -0.5f * E, -0.5f * A);
    vehicle_part_pitch_roll(v, kSlotStickR, -0.5f * E, -0.5f * A);
    for (int s : {kSlotWheelL, kSlotWheelR}) {
        vehicle_part_turn_z(v, s, -A);
        vehicle_part_shift(v, s, 0, 0, 0.25f * E, true);
    }
    vehicle_part_turn_z(v, kSlotStWheel, -2.0f * kPi * A);
    vehicle_part_turn_z(v, kSlotStWheeR, -2.0f * kPi * A);
    vehicle_part_turn_x(v, kSlotHandleL, 0.5f * A + E);
    vehicle_part_turn_x(v, kSlotHandleR, E - 0.5f * A);
    vehicle_part_turn_x(v, kSlotPedalL, -R);
    vehicle_part_turn_x(v, kSlotPedalR, R);
    vehicle_part_turn_x(v, kSlotPedalTL, -R);
    vehicle_part_turn_x(v, kSlotPedalTR, R);
    vehicle_part_turn_x(v, kSlotElevonL, 0.5f * A + E);
    vehicle_part_turn_x(v, kSlotElevonR, E - 0.5f * A);
    vehicle_part_turn_x(v, kSlotVtailL, 0.5f * R + E);
    vehicle_part_turn_x(v, kSlotVtailR, E - 0.5f * R);

    const float* c = v.controls;
    vehicle_part_turn_x(v, kSlotThrott, -c[kInputThrottle]);
    vehicle_part_turn_x(v, kSlotThrot1, -c[kInputThrottle1]);
    vehicle_part_turn_x(v, kSlotThrot2, -c[kInputThrottle2]);
    vehicle_part_turn_x(v, kSlotCollect, 0.5f * c[kInputThrottle]);
    vehicle_part_shift(v, kSlotPthrot, 0, 0, 0.1f * c[kInputThrottle], false);

    vehicle_part_flutter(v, kSlotString, -v.angle_of_attack, v.sideslip);
    vehicle_part_spin_axis(v, kSlotRadarL, 0, 1, 0, world.frame_time, 0);
    vehicle_part_spin_axis(v, kSlotRadarR, 0, 1, 0, world.frame_time, 0);

    vehicle_part_turn_x(v, kSlotPitch, -c[kInputPropellerPitch]);
    vehicle_part_shift(v, kSlotPpitch, 0, 0, 0.1f * c[kInputPropellerPitch], false);
    vehicle_part_turn_x(v, kSlotMixt, -c[kInputMixture]);
    vehicle_part_shift(v, kSlotPmixt, 0, 0, 0.1f * c[kInputMixture], false);
}

// The gear instrument's position eases toward down or up like the flaps, with or
// without a gear model; the gear model and the gear legs of the physics follow the
// gear time (step 25).
void animate_gear(VehicleObject& v, float k) {
    v.gear_position += ((v.gear_down ? 1.0f : 0.0f) - v.gear_position) * k;
    if (!v.gear_model) return;
    v.gear_anim_time = clamp_value(v.gear_anim_time + (v.gear_down ? -k : k), 0.01f, 9.99f);
    v.gear_model->anim_node_set_time(v.gear_anim_time);
    vehicle_part_turn_x(v, kSlotGearH, 1.0f - 0.1f * v.gear_anim_time);
    const float u = 1.0f - 0.05f * v.gear_anim_time;
    if (v.main_gear_left && v.main_gear_right && v.nose_gear) {
        v.main_gear_left->local._42 = u * v.main_gear_y;
        v.main_gear_right->local._42 = u * v.main_gear_y;
        v.nose_gear->local._42 = u * v.nose_gear_y;
        return;
    }
    for (int32_t i = 0; i < v.element_count && i < kMaxElements; ++i) {
        RigidBody* e = v.elements[i];
        if (e && e->kind == ElementKind::wheel) e->local._42 = u * e->extended_height;
    }
}

// anim.x, engine.x, wheels.x and the hidden first damage model (steps 26 to 29).
void animate_models(VehicleObject& v, float k) {
    if (v.anim_model) {
        v.anim_model_time = clamp_value(v.anim_model_time + (v.animation_on ? k : -k), 0.01f, 9.99f);
        v.anim_model->anim_node_set_time(v.anim_model_time);
    }
    if (v.engine_model) {
        const float by = v.engine_model->length * v.power_levels[0] * k;
        v.engine_model_time = wrap_model_time(*v.engine_model, v.engine_model_time, by);
        v.engine_model->anim_node_set_time(v.engine_model_time);
    }
    if (v.wheels_model) {
        v.wheels_model_time = wrap_model_time(*v.wheels_model, v.wheels_model_time, v.wheel_speed * k);
        v.wheels_model->anim_node_set_time(v.wheels_model_time);
    }
    // Hit tests on the first damage model must see the present pose.
    if (HierNode* damage = v.damage_models[0]) {
        damage->enabled = 1;
        damage->scene_frame_update_transform();
        damage->enabled = 0;
    }
}

}  // namespace

void vehicle_animate_parts(VehicleObject& v, VehicleWorld& world) {
    const float ft = world.frame_time;
    const float k = 5.0f * ft;
    animate_surfaces(v, k);
    animate_moving_structures(v, ft);
    animate_rudders_and_wheels(v, world);
    animate_controls(v, world);
    animate_gear(v, k);
    animate_models(v, k);
    vehicle_animate_propulsion(v, world);
    if (v.has_sails) vehicle_animate_sail_parts(v);
}
