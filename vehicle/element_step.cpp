// The step of a vehicle built from an element file: pilot inputs become the
// elements' settings by their control codes, the tree is advanced by one
// frame, and speeds, angles, loads and engine values are read back.
#include <cmath>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Multiplying by this turns rpm into radians per second: 300 rpm becomes about 31.4.
constexpr float kRpmPerRadPerSecond = 0.10471976f;  // 2 pi / 60
constexpr float kWattsPerHp = 745.7f;

// Balloons are left out here, though the rudder and thruster code treats them like boats and subs.
bool is_surface(const VehicleObject& v) { return v.type == kBoat || v.type == kSub; }

void play(VehicleObject& v, int slot, int32_t frequency) {
    vehicle_play_sound(v, slot, frequency);
}

// Motor command from the throttle of the engine's side (boats: 0.5 is neutral).
float engine_command(const VehicleObject& v, const RigidBody& e, bool vector) {
    const float* c = v.controls;
    float t = c[kInputThrottle];
    // An engine at exactly x = 0 takes the second throttle; read_back splits the two rpm values by
    // the same test.
    if (v.twin_engines) t = e.local._41 > 0.0f ? c[kInputThrottle1] : c[kInputThrottle2];
    // Half throttle is rest for a boat, so 0.75 gives 0.5 ahead and 0.25 gives 0.5 astern. The
    // reverse flag flips this for vector engines only; a sub takes the plain branch below.
    if (v.type == kBoat) {
        if (vector && v.reverse) return 1.0f - 2.0f * t;
        return 2.0f * t - 1.0f;
    }
    return v.reverse ? -t : t;
}

// Hands the vehicle's engine switch and levers to one engine before the step. read_back later
// rebuilds engine_on from the elements, so an engine that stops during the step also switches the
// vehicle's flag.
void set_engine(VehicleObject& v, RigidBody& e, bool vector) {
    e.running = v.engine_on;
    e.mixture = v.controls[kInputMixture];
    e.prop_pitch = v.controls[kInputPropellerPitch];
    e.throttle = engine_command(v, e, vector);
}

// One frame's inputs, copied once so that each element sees the same values. r, p and y are the
// controls after any speed limiting, rs and ps the smoothed roll and pitch, t the trim, s the last
// frame's sideslip, and a0 and cd the angle and drag from flaps, airbrake and gear.
struct Inputs {
    float r, p, y, t, s, rs, ps, a0, cd;
};

// Writes one element's settings from its control code; returns true for flow and ballast.
bool drive_element(VehicleObject& v, RigidBody& e, const Inputs& in) {
    // The element's own wing_alm serves as the deflection for a full input of 1.
    const float m = e.wing_alm;
    switch (e.control) {
        case ControlCode::wingl: vehicle_drive_wing(e, true, in.a0, in.cd, in.r, in.s); break;
        case ControlCode::wingr: vehicle_drive_wing(e, false, in.a0, in.cd, in.r, in.s); break;
        case ControlCode::aileronl: e.control_angle = m * in.r; break;
        case ControlCode::aileronr: e.control_angle = -m * in.r; break;
        // Roll moves the two sides apart while pitch and trim move them together. With m 0.3, roll
        // 0.5, pitch 0.2 and trim 0.05 the left gets 0.04 and the right -0.26.
        case ControlCode::elevonl: e.control_angle = (in.r - in.p) * m - in.t; break;
        case ControlCode::elevonr: e.control_angle = (-in.p - in.r) * m - in.t; break;
        case ControlCode::vtaill: e.control_angle = (in.y - in.p) * m - in.t; break;
        case ControlCode::vtailr: e.control_angle = (-in.p - in.y) * m - in.t; break;
        case ControlCode::elevator: e.control_angle = -m * in.p - in.t; break;
        case ControlCode::canard: e.control_angle = m * in.p + in.t; break;
        case ControlCode::rudder:
            e.control_angle = (v.type == kBoat || v.type == kSub || v.type == kBalloon) ? m * in.r : m * in.y;
            break;
        case ControlCode::weight: rigid_body_set_angles(e, 0.0f, 0.5f * in.ps, 0.5f * in.rs); break;
        case ControlCode::parawing:
            // Trim slides the wing fore and aft at a fixed height, with 0.1 as the centre: a span
            // of 10 and a trim of 0.3 put it at z = 2.
            rigid_body_set_position(e, 0.0f, v.wing_span, (in.t - 0.1f) * v.wing_span);
            break;
        // Input times its own size keeps the sign but softens small movements: half input gives a
        // quarter of the steering angle.
        case ControlCode::nosew: rigid_body_set_angles(e, v.steer_angle * in.y * std::fabs(in.y), 0.0f, 0.0f); break;
        case ControlCode::tailw: rigid_body_set_angles(e, -v.steer_angle * in.y * std::fabs(in.y), 0.0f, 0.0f); break;
        case ControlCode::steer: rigid_body_set_angles(e, v.steer_angle * in.r * std::fabs(in.r), 0.0f, 0.0f); break;
        case ControlCode::flap: e.control_angle = m * v.flaps_position; break;
        case ControlCode::spoiler: e.control_angle = m * v.airbrake_position; break;
        case ControlCode::mrotor: {
            const float tilt_pitch = v.rotor_tilt * in.ps + in.t;
            const float tilt_roll = v.rotor_tilt * in.rs;
            rigid_body_set_angles(e, 0.0f, -tilt_pitch, -tilt_roll);
            const float throttle = v.controls[kInputThrottle];
            if (e.rotor_powered) {
                e.running = v.engine_on;
                e.control_angle = v.rotor_alm * throttle;
            } else if (v.engine_on && v.on_ground && v.spool_rpm * kRpmPerRadPerSecond > v.rotor_speed) {
                // An unpowered rotor is spun up on the ground only while the spool turns faster
                // than it does. Torque is power over speed, with at most a tenth of the motor's
                // power: 100 hp at 20 rad/s gives about 373. The floor of 1 avoids a division by
                // zero at rest.
                e.shaft_torque = std::fmin(throttle, 0.1f) * e.motor_hp * kWattsPerHp / std::fmax(v.rotor_speed, 1.0f);
            } else {
                e.shaft_torque = 0.0f;
            }
            break;
        }
        case ControlCode::trotor:
            e.rotor_speed = 5.0f * v.rotor_speed;
            e.control_angle = v.rotor_alm * in.y;
            break;
        case ControlCode::engine: set_engine(v, e, false); break;
        case ControlCode::vector:
            set_engine(v, e, true);
            if (is_surface(v)) {
                rigid_body_set_angles(e, -in.r * v.thrust_angle, e.alfa, e.gama);
            } else {
                // Full flaps swing the nozzle a quarter turn. Above 0.9 the reaction control is
                // switched on, and the step tests that flag after this loop, in the same frame.
                rigid_body_set_angles(e, e.beta, v.flaps_position * -kHalfPi, e.gama);
                v.has_rcs = v.flaps_position > 0.9f ? 1 : 0;
            }
            // A component's exhaust flame points where its nozzle now points.
            if (v.component_count > 0)
                for (int32_t i = 0; i < v.flame_count && i < kMaxFlames; ++i) {
                    SceneFrame* flame = v.flames[i];
                    if (!flame || flame->component != e.component) continue;
                    flame->local = e.local;
                    flame->scene_frame_update_transform();
                }
            break;
        case ControlCode::flow:
            e.throttle = -v.flow_input;
            return true;
        case ControlCode::ballast:
            // Full ballast gives a quarter of the weight as float. The value is last frame's,
            // since the step changes ballast only after all elements are driven.
            e.max_float = 0.25f * v.ballast * v.weight;
            return true;
        case ControlCode::brake: e.brake = v.brake; break;
        case ControlCode::main:
            rigid_body_set_angles(e, v.main_sheet_angle, 0.0f, kHalfPi);
            e.active = std::fabs(v.drift) > 0.25f;
            break;
        case ControlCode::jib:
            rigid_body_set_angles(e, v.jib_sheet_angle, 0.0f, kHalfPi);
            e.active = std::fabs(v.drift) > 0.25f;
            break;
        case ControlCode::spin:
            rigid_body_set_angles(e, v.part_anim_e[2], 0.0f, kHalfPi);
            e.active = std::fabs(v.drift) > 2.5f && v.automatic_sails;
            break;
        case ControlCode::hull: vehicle_hull_drag(v, e); break;
        default: break;
    }
    return false;
}

// Copies results from the elements after the step. engine_on and flow_active are cleared first, so
// they hold only what the elements report. Without twin engines each engine overwrites the values,
// so the last in the list counts; with twin engines the flags are combined.
void read_back(VehicleObject& v) {
    v.flow_active = false;
    v.engine_on = false;
    for (int32_t i = 0; i < v.element_count; ++i) {
        const RigidBody& e = *v.elements[i];
        switch (e.control) {
            case ControlCode::mrotor:
                v.rotor_speed = e.rotor_speed;
                v.rotor_torque = e.shaft_torque;
                if (e.rotor_powered) {
                    v.fuel_left = e.fuel_left;
                    v.engine_on = v.engine_on || e.running;
                    // The rpm shown follows the blade tip speed: a radius of 5 at 40 rad/s is a
                    // tip speed of 200, which gives exactly rpm_max.
                    v.rpm = e.rotor_speed * 0.005f * v.rotor_radius * v.rpm_max;
                }
                break;
            case ControlCode::engine:
            case ControlCode::vector:
                if (!v.twin_engines) {
                    v.rpm = e.rpm;
                    v.fuel_left = e.fuel_left;
                    v.engine_on = e.running;
                    v.flow_active = e.afterburner;
                } else {
                    if (e.local._41 > 0.0f) v.rpm_1 = e.rpm;
                    else v.rpm_2 = e.rpm;
                    v.fuel_left = e.fuel_left;
                    v.engine_on = v.engine_on || e.running;
                    v.flow_active = v.flow_active || e.afterburner;
                }
                break;
            case ControlCode::flow:
                v.gas_temperature = e.temp_gas;
                v.volume = e.volume;
                break;
            default: break;
        }
    }
}

}  // namespace

void vehicle_drive_wing(RigidBody& e, bool left, float a0, float cd, float roll, float sideslip) {
    e.control_angle = left ? a0 + 0.1f * roll : a0 - 0.1f * roll;
    e.stall_shift = left ? a0 - 0.1f * sideslip : a0 + 0.1f * sideslip;
    e.extra_drag = cd;
}

// Drag rises in a sharp hump at the reference speed and a wider one at twice that speed, over a
// linear growth. At the reference speed the factor is about 6.24, adding 2.6 times wing_cd0; at
// rest it is about 1.04. It stays above 1, so the extra drag is never negative.
void vehicle_hull_drag(const VehicleObject& v, RigidBody& e) {
    const float r = std::fabs(v.airspeed / std::fmax(v.ref_speed, kMinReferenceSpeed));
    const float factor = 4.0f * std::exp(-25.0f * (r - 1.0f) * (r - 1.0f)) +
                         2.0f * std::exp(-(r - 2.0f) * (r - 2.0f)) + 0.5f * (r + 2.0f);
    e.extra_drag = (factor - 1.0f) * 0.5f * e.wing_cd0;
}

void vehicle_thrusters(VehicleObject& v, RigidBody& root, const Vec3& side, float ft) {
    // Either input past the 0.1 dead band lets both act. Equal inputs push the hull sideways
    // without turning it; opposite ones only turn it.
    const float bow = v.thruster_inputs[0], stern = v.thruster_inputs[1];
    if (std::fabs(bow) > 0.1f || std::fabs(stern) > 0.1f) {
        // Angular velocity is kept in body axes, where the body's up axis is y.
        root.angular_velocity.y += ft * (bow - stern) / std::fmax(v.length, 1.0f);
        root.velocity += ft * (bow + stern) * side;
        play(v, kSoundThruster, 0);
    }
}

void vehicle_reaction_control(VehicleObject& v, RigidBody& root, float ft) {
    const float* c = v.controls;
    Vec3 rcs{0, 0, 0};
    if (c[kInputPitch] < -0.2f) rcs.x = 0.2f;
    else if (c[kInputPitch] > 0.2f) rcs.x = -0.2f;
    if (c[kInputRudder] < -0.2f) rcs.y = -0.2f;
    else if (c[kInputRudder] > 0.2f) rcs.y = 0.2f;
    if (c[kInputRoll] < -0.2f) rcs.z = 0.2f;
    else if (c[kInputRoll] > 0.2f) rcs.z = -0.2f;
    // One axis alone already has length 0.2, so this asks whether any input passed its threshold.
    // The push is the same however far the stick goes.
    if (vec3_length(rcs) > 0.1f) {
        play(v, kSoundThrust, 0);
        root.angular_velocity += ft * rcs;
    }
}

void vehicle_limit_inputs_by_speed(VehicleObject& v) {
    float* c = v.controls;
    const float limit = 4.0f * 1.2f * v.ref_speed * v.ref_speed;
    const float q = v.air_density * v.airspeed * v.airspeed;
    const float ratio = limit / std::fmax(q, limit);
    // Zero reference speed and zero airspeed give 0/0; the controls then stay as they are.
    if (std::isfinite(ratio)) {
        c[kInputRoll] *= ratio;
        c[kInputPitch] *= ratio;
        c[kInputRudder] *= ratio;
    }
}

void vehicle_surface_values(VehicleObject& v, const Vec3& forward, bool bwave_needs_flow) {
    const float y = v.mass_frame ? v.mass_frame->scene_frame_pos_y() : vehicle_position(v).y;
    const float r = (v.water_height - y + v.boat_cgy + v.hydro_alt) / std::fmax(std::fmax(v.hull_radius, v.hydro_alt), 0.01f);
    v.splash_strength = clamp_value(r, 0.0f, 2.0f);
    // The sound uses the unclamped r, because splash_strength stops at 2, where this range begins.
    if ((!bwave_needs_flow || v.ballast > 0.5f) && r > 2.0f && r < 3.0f) play(v, kSoundBowWave, 0);
    if (v.body_frame) {
        const SceneFrame& b = *v.body_frame;
        const float box_height = b.box_max.y - b.box_min.y;
        // Maps the waterline's height within the body's box to 0..255, the index into
        // hull_profile: water 4 above the bottom of a box 10 high gives 102.
        float level = (v.water_height - b.scene_frame_pos_y() - b.box_min.y) * 255.0f / std::fmax(box_height, 1.0f);
        level = clamp_value(level, 0.0f, 255.0f);
        const int i = static_cast<int>(level);
        v.wake_width += (v.hull_profile[i] - v.wake_width) * v.smoothing_rate;
    }
    if (v.on_water) v.airspeed = vec3_dot(v.velocity, forward);
}

void vehicle_step_elements(VehicleObject& v, VehicleWorld& world) {
    if (v.element_count < 2 || !v.root_body) return;
    RigidBody& root = *v.root_body;
    const float ft = world.frame_time;
    float* c = v.controls;
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);

    if (v.type == kAirplane && v.drag_control == 0 && !v.autopilot_on) vehicle_limit_inputs_by_speed(v);
    if (v.type == kBoat || v.type == kSub || v.type == kBalloon) {
        v.surface_angles[2] = -0.5f * v.smoothed_inputs[0];
        vehicle_thrusters(v, root, side, ft);
    }

    Inputs in;
    in.r = c[kInputRoll];
    in.p = c[kInputPitch];
    in.y = c[kInputRudder];
    in.t = v.trim;
    in.s = v.sideslip;
    in.rs = v.smoothed_inputs[0];
    in.ps = v.smoothed_inputs[1];
    in.a0 = v.flaps_position * v.al_flaps + v.airbrake_position * v.al_spoilers;
    in.cd = v.flaps_position * v.cd_flaps + v.airbrake_position * v.cd_spoilers +
            ((v.has_gear && v.gear_down) ? v.cd_gear : 0.0f);
    bool flow = false;
    // drive_element stands left of the || so that it runs for every element even after one has
    // returned true.
    for (int32_t i = 0; i < v.element_count; ++i) flow = drive_element(v, *v.elements[i], in) || flow;

    // Outside parking, the brake fades by 1 per second down to its minimum. Brake elements have
    // already taken the old value this frame.
    v.brake = v.parking_brakes ? v.gear_max_kf : std::fmax(v.brake - ft, v.gear_min_kf);

    if (v.has_rcs) vehicle_reaction_control(v, root, ft);
    if (flow) {
        // A full flow input of 1 fills empty ballast in ten seconds.
        v.ballast = clamp_value(v.ballast + v.flow_input * 0.1f * ft, 0.0f, 1.0f);
        if (v.sounds[kSoundThrust]) {
            const float s = std::fabs(v.flow_input) * 25000.0f;
            if (s > 1000.0f) play(v, kSoundThrust, static_cast<int32_t>(s));
        }
    }

    rigid_body_step(root, world);
    if (v.mass_frame) {
        v.mass_frame->local = root.local;
        v.mass_frame->scene_frame_update_transform();
    }
    // The step has moved the root, so the axes are taken again before speeds and angles are
    // measured along them.
    vehicle_body_axes(v, side, up, forward);

    read_back(v);

    // The velocity member still holds the previous frame's value here.
    const Vec3 air = v.velocity - v.wind;
    v.airspeed = vec3_dot(air, forward);
    if (v.weight > 0.0f) v.load_factor = vec3_dot(root.force + Vec3{0, v.weight, 0}, up) / v.weight;
    const float ax = vec3_dot(air, side), ay = vec3_dot(air, up), az = vec3_dot(air, forward);
    // At very low speed the flow angles would jump about, so they fade towards zero instead, by 2%
    // in a frame of 0.02 s.
    if (v.airspeed < 0.5f) {
        v.angle_of_attack -= ft * v.angle_of_attack;
        v.sideslip -= ft * v.sideslip;
    } else {
        v.angle_of_attack = std::atan2(-ay, az);
        v.sideslip = std::atan2(ax, az);
    }
    v.stall = v.angle_of_attack > v.wing_alm;

    v.on_water = root.contact[kContactWater];
    v.on_ground = root.contact[kContactPoint] || root.contact[kContactWheel];
    v.velocity = root.velocity;
    const bool touchdown = root.events[kEventTouchdown] || root.events[kEventWheelTouchdown];
    if (touchdown && world.deck_is_vehicle && v.cable_out) vehicle_attach_hook(v, world);

    // Must follow the new velocity and on_water, because on the water it replaces airspeed with
    // the forward speed, without wind. The next frame's hull drag uses that value.
    if (is_surface(v)) vehicle_surface_values(v, forward, true);
}
