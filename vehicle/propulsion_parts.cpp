// Propellers and rotors turn, each shown in its slow form (blades) or its fast
// form (a blurred disc) by how far it turns in one simulation step; rotor
// discs tilt with the cyclic; the weight-shift and para wings follow the
// inputs; burner and engine flames size with the throttle and flicker.
#include <cmath>

#include "platform/random.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kMaxDiscTilt = 0.17453294f;  // 10 degrees

// The forms of one side's propellers.
struct PropellerSide {
    int fast[2];
    int slow[2];
    float sign;  // -1 when this side turns the other way
};

// A uniform draw of 0..1 from the game's generator.
float random_unit() { return static_cast<float>(msvc_rand()) / 32767.0f; }

void hide(VehicleObject& v, const int (&slots)[2]) {
    for (int s : slots) vehicle_part_set_visible(v, s, false);
}

// One side of propellers with a fast form: the form for the speed turns about its
// parent's z axis, the other is hidden.
void spin_side(VehicleObject& v, const PropellerSide& side, float rpm, float dt) {
    if (dt * rpm >= 10.0f) {
        const float step = side.sign * std::sin(0.001f * rpm) * kTwoPi * dt;
        for (int s : side.fast) vehicle_part_spin_axis(v, s, 0, 0, 1, step, 0);
        hide(v, side.slow);
    } else {
        const float step = side.sign * -0.1f * rpm * dt;
        for (int s : side.slow) vehicle_part_spin_axis(v, s, 0, 0, 1, step, 0);
        hide(v, side.fast);
    }
}

void animate_propellers(VehicleObject& v, float dt) {
    const float left = v.ccw_left ? -1.0f : 1.0f, right = v.ccw_right ? -1.0f : 1.0f;
    const float* c = v.controls;
    if (v.has_fast_props) {
        const PropellerSide r{{kSlotFpropR, kSlotFproptR}, {kSlotSpropR, kSlotSproptR}, right};
        const PropellerSide l{{kSlotFpropL, kSlotFproptL}, {kSlotSpropL, kSlotSproptL}, left};
        if (v.twin_engines) {
            spin_side(v, r, v.rpm_1, dt);
            spin_side(v, l, v.rpm_2, dt);
        } else {
            // One engine decides for both sides.
            spin_side(v, l, v.rpm, dt);
            spin_side(v, r, v.rpm, dt);
        }
        return;
    }
    float tl, tr;
    if (v.twin_engines) {
        tr = std::fmin(1.0f, 0.1f * v.rpm_1 * dt);
        tl = std::fmin(1.0f, 0.1f * v.rpm_2 * dt);
        if (v.type == kBoat) {
            tr *= sign_of(c[kInputThrottle1] - 0.5f);
            tl *= sign_of(c[kInputThrottle2] - 0.5f);
        }
    } else {
        tl = std::fmin(1.0f, 0.1f * v.rpm * dt);
        // A boat's lower throttle half runs astern; any other type turns back in reverse.
        tl *= v.type == kBoat ? sign_of(c[kInputThrottle] - 0.5f) : sign_of(0.5f - static_cast<float>(v.reverse));
        tr = tl;
    }
    vehicle_part_spin_z(v, kSlotSpropL, left * tl);
    vehicle_part_spin_z(v, kSlotSpropR, right * tr);
    vehicle_part_spin_z(v, kSlotSproptL, left * tl);
    vehicle_part_spin_z(v, kSlotSproptR, right * tr);
}

void animate_rotors(VehicleObject& v, float dt) {
    const float left = v.ccw_left ? -1.0f : 1.0f, right = v.ccw_right ? -1.0f : 1.0f;
    const float w = v.rotor_speed;
    const bool fast = dt * w >= 0.5f;
    v.rotor_angle += dt * (fast ? -kTwoPi * std::sin(0.01f * w) : -w);
    // Only the phase matters: keeping it within one turn keeps its precision.
    v.rotor_angle = std::isfinite(v.rotor_angle) ? std::fmod(v.rotor_angle, kTwoPi) : 0.0f;
    const float p = clamp_value(-0.5f * v.surface_angles[1], -kMaxDiscTilt, kMaxDiscTilt);
    const float r = clamp_value(-0.5f * v.surface_angles[0], -kMaxDiscTilt, kMaxDiscTilt);
    const int shown[3] = {fast ? kSlotFrotor : kSlotSrotor, fast ? kSlotFrotorL : kSlotSrotorL,
                          fast ? kSlotFrotorR : kSlotSrotorR};
    const int hidden[3] = {fast ? kSlotSrotor : kSlotFrotor, fast ? kSlotSrotorL : kSlotFrotorL,
                           fast ? kSlotSrotorR : kSlotFrotorR};
    vehicle_part_rotor_disc(v, shown[0], p, r, v.rotor_angle);
    vehicle_part_rotor_disc(v, shown[1], p, r, left * v.rotor_angle);
    vehicle_part_rotor_disc(v, shown[2], p, r, right * v.rotor_angle);
    for (int s : hidden) vehicle_part_set_visible(v, s, false);

    const bool tail_fast = 2.0f * w * dt >= 0.5f;
    const float step = tail_fast ? std::sin(0.02f * w) * kTwoPi * dt : 2.0f * w * dt;
    const int tail[3] = {tail_fast ? kSlotFtrotor : kSlotStrotor, tail_fast ? kSlotFtrotorL : kSlotStrotorL,
                         tail_fast ? kSlotFtrotorR : kSlotStrotorR};
    const int tail_hidden[3] = {tail_fast ? kSlotStrotor : kSlotFtrotor, tail_fast ? kSlotStrotorL : kSlotFtrotorL,
                                tail_fast ? kSlotStrotorR : kSlotFtrotorR};
    vehicle_part_spin_axis(v, tail[0], 1, 0, 0, step, 0);
    vehicle_part_spin_axis(v, tail[1], 1, 0, 0, left * step, 0);
    vehicle_part_spin_axis(v, tail[2], 1, 0, 0, right * step, 0);
    for (int s : tail_hidden) vehicle_part_set_visible(v, s, false);
}

void scale_flames(VehicleObject& v, float s) {
    for (int slot = kSlotFlameL; slot <= kSlotFlameD; ++slot) vehicle_part_scale(v, slot, s, s, s);
}

void animate_flames(VehicleObject& v) {
    const float* c = v.controls;
    if (v.is_hot_air) {
        // The burner burns while the flow input is negative.
        const float b = v.flow_input;
        const float s = v.fuel_left > 0.0f && -b >= 0.0f ? (0.5f + 0.5f * random_unit()) * -b : 0.0f;
        scale_flames(v, s);
        if (v.burner_light) v.burner_light->light_node_set_colour(s, s, 0);
        vehicle_part_shift(v, kSlotBurnerH, 0, std::fmin(0.0f, 0.05f * b), 0, false);
        vehicle_part_shift(v, kSlotCanopyH, 0, std::fmin(0.0f, -0.05f * b), 0, false);
        return;
    }
    const bool jetab = v.engine_type == static_cast<int32_t>(MotorType::jetab);
    if (v.twin_engines) {
        const bool lit_right = v.engine_on && (!jetab || c[kInputThrottle1] > 0.85f);
        const bool lit_left = v.engine_on && (!jetab || c[kInputThrottle2] > 0.85f);
        const float right = lit_right ? (0.75f + 0.25f * random_unit()) * c[kInputThrottle1] : 0.0f;
        const float left = lit_left ? (0.75f + 0.25f * random_unit()) * c[kInputThrottle2] : 0.0f;
        vehicle_part_scale(v, kSlotFlameR, right, right, right);
        vehicle_part_scale(v, kSlotFlameL, left, left, left);
        return;
    }
    const bool lit = jetab ? v.first_motor && v.first_motor->afterburner : v.engine_on;
    scale_flames(v, lit ? (0.75f + 0.25f * random_unit()) * c[kInputThrottle] : 0.0f);
}

}  // namespace

void vehicle_animate_propulsion(VehicleObject& v, VehicleWorld& world) {
    const float dt = world.frame.sim_step;
    animate_propellers(v, dt);
    animate_rotors(v, dt);
    vehicle_part_pitch_roll(v, kSlotFlexWing, -0.5f * v.smoothed_inputs[1], 0.5f * v.smoothed_inputs[0]);
    vehicle_part_turn_x(v, kSlotParaWing, -v.canopy_fold);
    animate_flames(v);
}
