// The built-in steps of vehicles without an element list: each drives the
// named elements of its type's default tree from the pilot inputs, steps the
// tree and reads back speeds, angles, loads and engine values. They share one
// skeleton; the per-type functions supply the control surfaces, the extras and
// the reference elements of the read-back.
#include <cmath>

#include "app/app.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kRpmPerRadPerSecond = 0.10471976f;  // 2 pi / 60
// The tail rotor's rate gyro: the yaw rate full pedal asks for, rad/s, and the pedal
// added per rad/s of yaw rate off the asked one.
constexpr float kPedalYawRate = 0.8f;
constexpr float kYawGyroGain = 6.0f;
constexpr float kWattsPerHp = 745.7f;
constexpr float kLaunchPull = 0.25f;       // of the weight
constexpr int32_t kLaunchHoldMs = 200;     // the launch pull lasts this long after each frame
constexpr float kCanopyCarries = 50.0f;    // N of canopy lift that keep the para wing open
constexpr int kMaxBallastChildren = 12;

struct Frame {
    float r, p, y, rs, ps, ys, trim, t, ft, w;
};

Frame inputs(const VehicleObject& v, const VehicleWorld& world) {
    const float* c = v.controls;
    return {c[kInputRoll],         c[kInputPitch], c[kInputRudder], v.smoothed_inputs[0], v.smoothed_inputs[1],
            v.smoothed_inputs[2], v.trim,         c[kInputThrottle], world.frame_time, v.weight};
}

// Nose steering and the main wheel brakes of aircraft; skids and floats have no brakes.
void ground_gear(VehicleObject& v, float nose_yaw, float ft) {
    if (v.has_skids || v.has_floats) {
        v.brake = 0.0f;
        v.parking_brakes = false;
        return;
    }
    if (v.nose_gear) rigid_body_set_angles(*v.nose_gear, nose_yaw, 0, 0);
    const float brake = v.parking_brakes ? v.gear_max_kf : v.brake;
    if (v.main_gear_left) v.main_gear_left->brake = brake;
    if (v.main_gear_right) v.main_gear_right->brake = brake;
    v.brake = v.parking_brakes ? v.gear_max_kf : std::fmax(v.brake - ft, v.gear_min_kf);
}

// Foot launch: while the feet touch and the pilot runs, the hook pulls the wing forward;
// the run ends when the feet leave the ground.
void launch_run(VehicleObject& v, const VehicleWorld& world) {
    if (v.has_skids || v.has_floats) return;
    if (v.root_body->contact[kContactWheel] && v.pilot_running && v.hook_cable && v.body_frame) {
        v.hook_cable->reaction = kLaunchPull * v.weight * v.body_frame->scene_frame_z_axis();
        v.hook_cable->timer_ms = world.frame.tick_ms + kLaunchHoldMs;
    } else {
        v.pilot_running = false;
    }
}

void drive_motor(const VehicleObject& v, RigidBody& m, float throttle) {
    m.running = v.engine_on;
    m.throttle = throttle;
    m.mixture = v.controls[kInputMixture];
    m.prop_pitch = v.controls[kInputPropellerPitch];
}

float engine_throttle(const VehicleObject& v, float t) { return v.reverse ? -t : t; }

void common_engine(VehicleObject& v, const Frame& f) {
    if (v.has_engine && v.first_motor) drive_motor(v, *v.first_motor, engine_throttle(v, f.t));
}

// The twin motors take throttle 1 and 2 through the command rule given.
template <typename Rule>
void twin_engines(VehicleObject& v, Rule rule) {
    if (v.twin_motor_1) drive_motor(v, *v.twin_motor_1, rule(v.controls[kInputThrottle1]));
    if (v.twin_motor_2) drive_motor(v, *v.twin_motor_2, rule(v.controls[kInputThrottle2]));
}

void engine_read_back(VehicleObject& v) {
    if (!v.has_engine) return;
    if (v.twin_engines && v.twin_motor_1 && v.twin_motor_2) {
        v.rpm_1 = v.twin_motor_1->rpm;
        v.rpm_2 = v.twin_motor_2->rpm;
        v.fuel_left = 0.5f * (v.twin_motor_1->fuel_left + v.twin_motor_2->fuel_left);
        v.engine_on = v.twin_motor_1->running || v.twin_motor_2->running;
        v.flow_active = v.twin_motor_1->afterburner || v.twin_motor_2->afterburner;
    } else if (v.first_motor) {
        v.rpm = v.first_motor->rpm;
        v.fuel_left = v.first_motor->fuel_left;
        v.engine_on = v.first_motor->running;
        v.flow_active = v.first_motor->afterburner;
    }
}

// Flow level of subs and balloons, and the looping thrust sound while the flow runs.
void flow_level(VehicleObject& v, float ft) {
    v.ballast = clamp_value(v.ballast + v.flow_input * 0.1f * ft, 0.0f, 1.0f);
    vehicle_loop_sound(v, kSoundThrust, std::fabs(v.flow_input) * 25000.0f);
}

float mean_alpha(const RigidBody& a, const RigidBody& b) { return 0.5f * (a.alpha + b.alpha); }

// The tree is stepped and the mass frame takes the root's pose; the common read-back
// follows with the reference element's air velocity.
void step_and_read(VehicleObject& v, VehicleWorld& world, const RigidBody& reference) {
    RigidBody& root = *v.root_body;
    const Vec3 before = v.velocity;
    rigid_body_step(root, world);
    if (v.mass_frame) {
        v.mass_frame->local = root.local;
        v.mass_frame->scene_frame_update_transform();
    }
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    v.airspeed = vec3_dot(reference.air_velocity, forward);
    const Vec3 root_up = matrix_row(root.world, 1);
    if (v.weight > 0.0f) v.load_factor = vec3_dot(root.force + Vec3{0, v.weight, 0}, root_up) / v.weight;
    // The angles of the surface vehicles and the balloon come from the velocity before the step.
    v.work_vectors[1] = {vec3_dot(before, side), vec3_dot(before, up), vec3_dot(before, forward)};
    engine_read_back(v);
    v.on_water = root.contact[kContactWater];
    v.on_ground = root.contact[kContactPoint] || root.contact[kContactWheel];
    v.velocity = root.velocity;
}

void velocity_angles(VehicleObject& v) {
    const Vec3& b = v.work_vectors[1];
    v.angle_of_attack = std::atan2(-b.y, b.z);
    v.sideslip = std::atan2(b.x, b.z);
}

bool need(const VehicleObject& v, std::initializer_list<const RigidBody*> elements) {
    for (const RigidBody* e : elements)
        if (!e) return false;
    return v.root_body != nullptr;
}

// The pitch apart of a wing's halves that rolls it back as hard as the propeller's torque
// rolls it, rad: the trimmers of a powered para glider, the keel of a trike's wing and the
// ailerons of an ultralight are set against the torque, so that they fly straight hands off
// at any throttle. The halves' lift
// acts a quarter span out.
float torque_trim(const VehicleObject& v) {
    if (!v.first_motor) return 0.0f;
    const RigidBody& wing = *v.left_wing;
    const float q = 0.5f * wing.air_density * v.airspeed * v.airspeed;
    const float per_rad = 0.25f * q * v.wing_sur * wing.wing_cla * v.wing_span;  // N m of roll per rad apart
    if (!(per_rad > 1.0f)) return 0.0f;
    return clamp_value(v.first_motor->shaft_torque / per_rad, -0.1f, 0.1f);
}

// The halves of a trike's wing sweep back from the keel, so a difference of their incidence
// rolls it less than the flat halves the shared trim assumes; the keel is therefore set this
// much further against the torque, as far as a powered para glider's trimmers.
constexpr float kKeelTrimGain = 1.4f;

// The pitch apart of a weight-shift wing's halves, rad, per rad of bank, that levels it at full lift.
constexpr float kPendulumRoll = 0.3f;

void weight_shift(VehicleObject& v, VehicleWorld& world, bool hang) {
    if (!need(v, {v.control_frame, v.left_wing, v.right_wing, v.horiz_stab, v.vert_stab})) return missing_elements(v);
    const Frame f = inputs(v, world);
    rigid_body_set_angles(*v.control_frame, 0, 0.5f * f.ps, 0.5f * f.rs);
    const float trim = kKeelTrimGain * torque_trim(v);
    // The carriage or the pilot hanging under the wing pulls it back level, and the swept wing
    // rolls away from the slip a bank starts: both grow with the wing's lift coefficient, so
    // they hold most where it flies slowly: a trike's full-power climb, where the torque is
    // largest, and a hang glider's glide. The lift follows the halves' own angle, their
    // incidence included: at cruise the keel itself flies at a slightly negative angle.
    const float lift_share = clamp_value(mean_alpha(*v.left_wing, *v.right_wing) / v.wing_alm, 0.0f, 1.0f);
    const float level = v.type == kTrike || v.type == kHangGlider ? -kPendulumRoll * lift_share * v.bank : 0.0f;
    v.left_wing->control_angle = -0.1f * f.rs + trim + level;
    v.right_wing->control_angle = 0.1f * f.rs - trim - level;
    v.horiz_stab->control_angle = 0.25f * f.ps - f.trim;
    ground_gear(v, hang ? -f.r : v.steer_angle * f.y * sign_of(v.nose_gear_z), f.ft);
    if (hang) launch_run(v, world);
    common_engine(v, f);
    step_and_read(v, world, *v.vert_stab);
    v.angle_of_attack = mean_alpha(*v.left_wing, *v.right_wing) - v.wing_al0;
    v.sideslip = v.vert_stab->alpha;
    v.stall = v.left_wing->stall || v.right_wing->stall;
}

// The canopy's halves hang canted on their lines, so a difference of their incidence rolls
// the pilot less than flat halves would; and the swing under power tilts the propeller's
// torque into a yaw the canopy answers only by banking. The trimmers of a powered para
// glider are therefore set this much further against the torque than a flat wing's.
constexpr float kParaTrimGain = 1.4f;

void para_wing(VehicleObject& v, VehicleWorld& world, bool para) {
    if (!need(v, {v.control_frame, v.left_wing, v.right_wing, v.horiz_stab, v.vert_stab})) return missing_elements(v);
    const Frame f = inputs(v, world);
    const float trim = kParaTrimGain * torque_trim(v);
    v.left_wing->control_angle = 0.25f * (f.ps - f.rs) - trim;
    v.right_wing->control_angle = 0.25f * (f.ps + f.rs) + trim;
    rigid_body_set_position(*v.control_frame, 0, v.wing_span, (f.trim - 0.1f) * v.wing_span);
    ground_gear(v, para ? f.r : v.steer_angle * f.y * sign_of(v.nose_gear_z), f.ft);
    if (para) launch_run(v, world);
    common_engine(v, f);
    // The frame's force already holds its cells' forces.
    const float target = v.control_frame->force.y >= kCanopyCarries ? 0.0f : -kHalfPi;
    v.canopy_fold += (target - v.canopy_fold) * f.ft;
    step_and_read(v, world, *v.vert_stab);
    v.angle_of_attack = v.horiz_stab->alpha - v.horiz_stab->wing_al0;
    v.sideslip = v.vert_stab->alpha;
    v.stall = v.left_wing->stall || v.right_wing->stall;
}

void winged(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.left_wing, v.right_wing, v.horiz_stab, v.vert_stab, v.vert_body})) return missing_elements(v);
    if (v.drag_control == 0 && !v.autopilot_on) vehicle_limit_inputs_by_speed(v);
    const Frame f = inputs(v, world);
    v.vert_stab->control_angle = v.wing_alm * f.y;
    v.horiz_stab->control_angle = -f.trim - v.wing_alm * f.p;
    const float a0 = v.flaps_position * v.al_flaps + v.airbrake_position * v.al_spoilers;
    const float cd = v.flaps_position * v.cd_flaps + v.airbrake_position * v.cd_spoilers +
                     ((v.has_gear && v.gear_down) ? v.cd_gear : 0.0f);
    vehicle_drive_wing(*v.left_wing, true, a0, cd, f.r, v.sideslip);
    vehicle_drive_wing(*v.right_wing, false, a0, cd, f.r, v.sideslip);
    if (v.type == kUltraLight) {
        // Its light wing feels the torque: left alone it holds a few degrees of bank and turns.
        const float trim = torque_trim(v);
        v.left_wing->control_angle += trim;
        v.right_wing->control_angle -= trim;
    }
    const float nose_yaw = v.steer_angle * f.y * sign_of(v.nose_gear_z);
    if (v.has_floats) {
        if (v.nose_gear) rigid_body_set_angles(*v.nose_gear, nose_yaw, 0, kHalfPi);
        v.brake = 0.0f;
        v.parking_brakes = false;
    } else {
        ground_gear(v, nose_yaw, f.ft);
    }
    if (v.has_engine) {
        if (v.twin_engines) twin_engines(v, [&](float t) { return engine_throttle(v, t); });
        else common_engine(v, f);
        if (v.has_vector) {
            for (RigidBody* m : {v.first_motor, v.twin_motor_1, v.twin_motor_2})
                if (m) rigid_body_set_angles(*m, 0, v.flaps_position * -kHalfPi, 0);
        }
    }
    if ((v.has_rcs && !world.frame.low_altitude) || (v.has_vector && v.flaps_position > 0.9f))
        vehicle_reaction_control(v, *v.root_body, f.ft);
    step_and_read(v, world, *v.vert_body);
    v.angle_of_attack = mean_alpha(*v.left_wing, *v.right_wing) - v.wing_al0 - a0;
    v.sideslip = v.vert_body->alpha;
    v.stall = v.left_wing->stall || v.right_wing->stall;
    const RigidBody& root = *v.root_body;
    const bool touchdown = root.events[kEventTouchdown] || root.events[kEventWheelTouchdown];
    if (touchdown && world.deck_is_vehicle && v.cable_out) vehicle_attach_hook(v, world);
}

// The disc tilted by the stick, rolled `lean` rad further and leant `back` rad further back
// (each within the stick's own tilt).
void rotor_attitude(VehicleObject& v, const Frame& f, float lean = 0.0f, float back = 0.0f) {
    const float roll = clamp_value(lean, -v.rotor_tilt, v.rotor_tilt) - v.rotor_tilt * f.rs;
    const float pitch = clamp_value(back, -v.rotor_tilt, v.rotor_tilt) + v.rotor_tilt * f.ps + f.trim;
    rigid_body_set_angles(*v.main_rotor, 0, -pitch, roll);
}

void rotor_angles(VehicleObject& v) {
    v.angle_of_attack = v.horiz_stab->alpha - v.horiz_stab->wing_al0;
    v.sideslip = v.vert_stab->alpha - v.vert_stab->wing_al0;
}

// A real rotor's blades flap away from air crossing the disc sideways, so the disc rolls
// away from a sideslip and takes the craft back to level: the dihedral that keeps an
// autogyro spirally stable. The sideslip is the hub's own: in a steady turn the fin
// streamlines and sees none, while the hub still meets air from the outside of the turn.
// The disc leans kRotorDihedral rad per unit of the sideslip's sine, no further than the
// stick tilts it; below kSlipMinSpeed m/s the air's direction means nothing.
constexpr float kRotorDihedral = 4.0f;
constexpr float kSlipMinSpeed = 5.0f;

// The hub's way through the air along the body's side (x), up (y) and forward (z) axes, m/s.
Vec3 hub_air(const VehicleObject& v) {
    const Vec3& a = v.main_rotor->air_velocity;
    const Matrix& m = v.root_body->world;
    return {vec3_dot(a, matrix_row(m, 0)), vec3_dot(a, matrix_row(m, 1)), vec3_dot(a, matrix_row(m, 2))};
}

// The sine of the hub's sideslip, positive with the air coming from the body's +x side.
float hub_sideslip(const VehicleObject& v) {
    const float speed = vec3_length(v.main_rotor->air_velocity);
    if (!(speed > kSlipMinSpeed)) return 0.0f;
    return hub_air(v).x / speed;
}

// An autogyro's rotor head is trimmed in roll, as a pilot trims it with the stick, against the
// two things that roll it: the propeller's torque and the disc's own sideways lean, which its
// blades' coning gives it in proportion to the speed. The trim leans the disc so that the
// rotor's sideways pull at the hub balances the torque; the lean is read from the rotor's last
// force in the disc's own axes, smoothed over kRollTrimTime s, as the two blades' pull swings
// twice a turn. Without it the gyro rolled off on the runway and turned hands off: left at full
// power and slow, right fast or at idle. Below kTrimThrust N of rotor lift nothing is trimmed.
constexpr float kRollTrimTime = 1.0f;
constexpr float kTrimThrust = 500.0f;
// Trimmed, the gyro's roll is still neutral: the fin streamlines it into any slip, so the disc's
// lean away from a slip hardly acts, and a bank it is let go in stays and turns it on, whichever
// way a gust or the last tap left it. The head's trim also leans the disc against a bank,
// kLevelLean rad per rad, so that the bank dies away within some seconds, as a trike's hanging
// carriage takes its wing back level; a few taps of an arrow still hold a gentle turn.
constexpr float kLevelLean = 0.3f;

float rotor_roll_trim(VehicleObject& v, float ft) {
    const RigidBody& rotor = *v.main_rotor;
    const Matrix& disc = rotor.world;
    const float lift = vec3_dot(rotor.force, matrix_row(disc, 1));
    float wanted = 0.0f;
    if (lift > kTrimThrust) {
        const Matrix& body = v.root_body->world;
        const float hub = vec3_dot(rotor.position - v.root_body->position, matrix_row(body, 1));
        float torque = 0.0f;  // the propeller's roll about the body's forward axis, N m
        if (v.first_motor)
            torque = v.first_motor->shaft_torque * vec3_dot(matrix_row(v.first_motor->world, 2), matrix_row(body, 2));
        const float sideways = vec3_dot(rotor.force, matrix_row(disc, 0));
        // A lean of the step's sign tilts the pull towards -x; a pull of torque / hub along +x
        // at the hub balances the torque.
        if (hub > 0.1f) wanted = (sideways - torque / hub) / lift;
    }
    const float k = clamp_value(ft / kRollTrimTime, 0.0f, 1.0f);
    v.rotor_roll_trim += (clamp_value(wanted, -v.rotor_tilt, v.rotor_tilt) - v.rotor_roll_trim) * k;
    return v.rotor_roll_trim;
}

void autogyro(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.main_rotor, v.vert_stab, v.horiz_stab})) return missing_elements(v);
    // The mast leans the disc back: the air of the run blows up through it with the stick
    // centred, so the rotor lifts the gyro off at flying speed and holds it in cruise without
    // the stick held back.
    Frame f = inputs(v, world);
    f.trim += kAutogyroMastTilt;
    // On the wheels the crossing air is the breeze over a standing craft, not a sideslip to fly out of.
    const float trim = rotor_roll_trim(v, f.ft);
    const float steady = v.on_ground ? 0.0f : kLevelLean * v.bank + kRotorDihedral * hub_sideslip(v);
    rotor_attitude(v, f, trim + steady);
    v.vert_stab->control_angle = 0.5f * f.y;
    ground_gear(v, v.steer_angle * f.y * sign_of(v.nose_gear_z), f.ft);
    common_engine(v, f);
    RigidBody& rotor = *v.main_rotor;
    // Pre-rotation: the engine spins the free rotor on the ground up to the spool speed.
    if (v.engine_on && v.on_ground && v.spool_rpm * kRpmPerRadPerSecond > v.rotor_speed)
        rotor.shaft_torque = std::fmin(f.t, 0.1f) * v.motor_hp * kWattsPerHp / std::fmax(v.rotor_speed, 1.0f);
    else
        rotor.shaft_torque = 0.0f;
    if (v.first_motor) rigid_body_set_angles(*v.first_motor, 0.5f * f.y, 0, 0);
    step_and_read(v, world, *v.vert_stab);
    v.rotor_speed = rotor.rotor_speed;
    v.rotor_torque = rotor.shaft_torque;
    rotor_angles(v);
}

// A light helicopter left alone wanders in yaw: its tail rotor and fin turn it into
// whatever air crosses the tail, and their damping is weak against the body's inertia.
// A rate gyro on the tail rotor pitch holds the yaw rate the pedals ask for: none with
// them centred, so the heading stays put through changes of collective and drift, and
// up to kPedalYawRate at full pedal. The pitch never leaves the pedals' own range.
float tail_rotor_pitch(const VehicleObject& v, float pedals) {
    const float yaw_rate = v.root_body ? v.root_body->angular_velocity.y : 0.0f;
    // A positive pitch turns the body the positive way about its up axis.
    const float error = kPedalYawRate * pedals - yaw_rate;
    return v.rotor_alm * clamp_value(pedals + kYawGyroGain * error, -1.0f, 1.0f);
}

// A real rotor's blades flap away from the air crossing the disc: the disc leans back from
// the way the craft moves through the air, and the craft slows, so a hover left alone drifts
// with the wind instead of gathering speed in whatever way the body happens to lean. The disc
// leans kFlapBack rad per m/s of the hub's air across the disc, at most kFlapBackShare of the
// stick's full tilt (two taps of an arrow), so a few taps still fly it forward.
constexpr float kFlapBack = 0.01f;
constexpr float kFlapBackShare = 0.1f;

void flap_back(const VehicleObject& v, float& lean, float& back) {
    const Vec3 air = hub_air(v);
    const float limit = kFlapBackShare * v.rotor_tilt;
    lean = clamp_value(kFlapBack * air.x, -limit, limit);
    back = clamp_value(kFlapBack * air.z, -limit, limit);
}

void helicopter(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.main_rotor, v.tail_rotor, v.vert_stab, v.horiz_stab})) return missing_elements(v);
    const Frame f = inputs(v, world);
    RigidBody& rotor = *v.main_rotor;
    float lean = 0, back = 0;
    if (!v.on_ground) flap_back(v, lean, back);
    rotor_attitude(v, f, lean, back);
    rotor.running = v.engine_on;
    rotor.control_angle = v.rotor_alm * f.t;
    v.tail_rotor->rotor_speed = 5.0f * v.rotor_speed;
    v.tail_rotor->control_angle = tail_rotor_pitch(v, f.y);
    ground_gear(v, v.steer_angle * f.y * sign_of(v.nose_gear_z), f.ft);
    step_and_read(v, world, *v.vert_stab);
    v.rotor_speed = rotor.rotor_speed;
    v.rotor_torque = rotor.shaft_torque;
    v.fuel_left = rotor.fuel_left;
    v.engine_on = rotor.running;
    v.rpm = rotor.rotor_speed * 0.005f * v.rotor_radius * v.rpm_max;
    rotor_angles(v);
}

void automobile(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.nose_gear, v.nose_gear_right, v.main_gear_left, v.main_gear_right, v.vert_body}))
        return missing_elements(v);
    const Frame f = inputs(v, world);
    const float steer = v.steer_angle * f.r * std::fabs(f.r);
    rigid_body_set_angles(*v.nose_gear, steer, 0, 0);
    rigid_body_set_angles(*v.nose_gear_right, steer, 0, 0);
    v.vert_body->control_angle = v.wing_alm * f.r;
    const float brake = v.parking_brakes ? v.gear_max_kf : v.brake;
    for (RigidBody* w : {v.nose_gear, v.nose_gear_right, v.main_gear_left, v.main_gear_right}) w->brake = brake;
    v.brake = v.parking_brakes ? v.gear_max_kf : std::fmax(v.brake - f.ft, v.gear_min_kf);
    common_engine(v, f);
    step_and_read(v, world, *v.vert_body);
    velocity_angles(v);
}

// The rudder display, no wheel brakes; boats, subs and balloons.
void surface_controls(VehicleObject& v, const Frame& f) {
    v.surface_angles[2] = -0.5f * f.rs;
    v.brake = 0.0f;
    v.parking_brakes = false;
}

void boat(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.vert_stab, v.vert_body})) return missing_elements(v);
    const Frame f = inputs(v, world);
    surface_controls(v, f);
    v.vert_stab->control_angle = 0.5f * f.r;
    if (v.has_catamaran && v.vert_stab_right) v.vert_stab_right->control_angle = 0.5f * f.r;
    if (v.has_engine) {
        const auto rule = [](float t) { return 2.0f * t - 1.0f; };
        if (v.twin_engines) twin_engines(v, rule);
        else if (v.first_motor) drive_motor(v, *v.first_motor, rule(f.t));
        if (v.attach_props) {
            for (RigidBody* m : {v.first_motor, v.twin_motor_1, v.twin_motor_2})
                if (m) rigid_body_set_angles(*m, -f.r * v.thrust_angle, 0, 0);
        }
    }
    vehicle_hull_drag(v, *v.vert_body);
    if (v.vert_body_right) vehicle_hull_drag(v, *v.vert_body_right);
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    vehicle_thrusters(v, *v.root_body, side, f.ft);
    if (v.has_sails) {
        if (v.main_sail) rigid_body_set_angles(*v.main_sail, v.main_sheet_angle, 0, kHalfPi);
        if (v.jib_sail) rigid_body_set_angles(*v.jib_sail, v.jib_sheet_angle, 0, kHalfPi);
        if (v.spin_sail) rigid_body_set_angles(*v.spin_sail, v.part_anim_e[2], 0, kHalfPi);
    }
    if (v.crew_mass_element && v.view_frame) {
        RigidBody& crew = *v.crew_mass_element;
        const Matrix& at = v.view_frame->local;
        const Vec3 p{crew.local._41, crew.local._42, crew.local._43};
        const Vec3 target{at._41, at._42, at._43};
        const Vec3 next = p + (target - p) * v.smoothing_rate;
        rigid_body_set_position(crew, next.x, next.y, next.z);
    }
    step_and_read(v, world, *v.vert_body);
    velocity_angles(v);
    if (v.twin_engines && v.twin_motor_1 && v.twin_motor_2) {
        v.rpm_1 = v.twin_motor_1->rpm;
        v.rpm_2 = v.twin_motor_2->rpm;
    }
    vehicle_body_axes(v, side, up, forward);
    if (!v.broken) vehicle_surface_values(v, forward, false);
}

void submarine(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.vert_stab, v.horiz_stab, v.vert_body})) return missing_elements(v);
    const Frame f = inputs(v, world);
    surface_controls(v, f);
    v.vert_stab->control_angle = 0.5f * f.r;
    v.horiz_stab->control_angle = -0.5f * f.p;
    common_engine(v, f);
    flow_level(v, f.ft);
    int k = 0;
    for (RigidBody* e = v.root_body->first_child; e && k < kMaxBallastChildren; e = e->next_sibling, ++k)
        e->max_float = 0.25f * v.ballast * v.weight;
    step_and_read(v, world, *v.vert_body);
    velocity_angles(v);
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    vehicle_surface_values(v, forward, true);
}

// A hot-air balloon standing on the ground is kept warm as a crew keeps one before letting
// go: short burns that make up the envelope's cooling, so it stays as warm as it started, a
// few degrees short of lifting, however long the pilot looks about first. Opening the burner
// from there lifts it within half a minute; left to cool to the air's temperature it would
// need minutes. The share of full flow that the burns come to, 0..1:
float ground_burns(const VehicleObject& v) {
    return v.input_rate > 0.0f ? clamp_value(v.output_rate / v.input_rate, 0.0f, 1.0f) : 0.0f;
}

void balloon(VehicleObject& v, VehicleWorld& world) {
    if (!need(v, {v.horiz_body}) || (!v.is_hot_air && !need(v, {v.vert_stab, v.horiz_stab})))
        return missing_elements(v);
    const Frame f = inputs(v, world);
    if (!v.is_hot_air) {
        surface_controls(v, f);
        v.vert_stab->control_angle = v.wing_alm * f.r;
        v.horiz_stab->control_angle = -v.wing_alm * f.p;
    }
    common_engine(v, f);
    RigidBody& envelope = *v.horiz_body;
    envelope.throttle = -v.flow_input;
    if (v.is_hot_air && v.on_ground && v.flow_input <= 0.0f)
        envelope.throttle = std::fmax(envelope.throttle, ground_burns(v));
    flow_level(v, f.ft);
    step_and_read(v, world, envelope);
    if (!v.has_engine) v.fuel_left = envelope.fuel_left;
    v.gas_temperature = envelope.temp_gas;
    v.volume = envelope.volume;
    velocity_angles(v);
}

}  // namespace

void missing_elements(VehicleObject& v) {
    if (v.tree_reported) return;
    v.tree_reported = true;
    log_printf("Vehicle %s has no complete element tree; it is not stepped", v.name);
}

void vehicle_step_builtin(VehicleObject& v, VehicleWorld& world) {
    switch (v.type) {
        case kHangGlider: weight_shift(v, world, true); break;
        case kTrike: weight_shift(v, world, false); break;
        case kParaGlider: para_wing(v, world, true); break;
        case kParaplane: para_wing(v, world, false); break;
        case kUltraLight:
        case kGlider:
        case kAirplane: winged(v, world); break;
        case kAutogyro: autogyro(v, world); break;
        case kHelicopter: helicopter(v, world); break;
        case kAuto: automobile(v, world); break;
        case kBoat: boat(v, world); break;
        case kSub: submarine(v, world); break;
        case kBalloon: balloon(v, world); break;
        default: break;
    }
}
