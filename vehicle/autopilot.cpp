// The control laws: what the autopilot and the computer pilot do with the
// controls of each vehicle type. Every law writes the inputs it owns and
// raises their override flags, so the joystick leaves them alone that frame;
// a respawn clears the laws' state. The autopilot panels read and set the
// autopilot's modes and targets here too.
#include <cmath>

#include "app/faces/land.h"
#include "scene/visual_node.h"
#include "vehicle/vehicle_local.h"

namespace {


float clamp_unit(float x) { return clamp_value(x, -1.0f, 1.0f); }

// y follows a by the first-order step of one frame.
void approach(float& y, float a, float dt_f) { y += (a - y) * dt_f; }

// The loop's new error, its rate over the simulation step and its integral over the
// frame time; a paused frame (no step) keeps the previous rate.
void pid_update(VehicleObject& v, const VehicleWorld& world, int k, float target, float value) {
    // The old error is saved before it is overwritten, since the rate needs both. An error going
    // from 0.2 to 0.3 over a 0.02 s step gives a rate of 5. The index k picks one of three sets of
    // terms, so two loops running in the same frame must not share one.
    const float previous = v.pid_error[k];
    const float e = target - value;
    v.pid_error[k] = e;
    const float dt_s = world.frame.sim_step;
    if (dt_s > 0.0f) v.pid_rate[k] = (e - previous) / dt_s;
    // Not limited here; the heading loops clamp the integral of index 0 themselves after this
    // call.
    v.pid_integral[k] += world.frame_time * e;
}

float pid_output(const VehicleObject& v, int k, float kp, float kd, float ki) {
    return kp * v.pid_error[k] + kd * v.pid_rate[k] + ki * v.pid_integral[k];
}

// Stores the value unclamped. The laws therefore finish with winged_limits or limit_inputs, which
// bring it into range.
void hold(VehicleObject& v, int input, float value) {
    v.controls[input] = value;
    v.overrides[input] = 1;
}

// Throttle runs from 0 to 1, the other inputs from -1 to 1. The flags name the inputs a law wants
// limited, whether or not it wrote them this frame.
void limit_inputs(VehicleObject& v, bool roll, bool pitch, bool rudder, bool throttle) {
    float* c = v.controls;
    if (roll) c[kInputRoll] = clamp_unit(c[kInputRoll]);
    if (pitch) c[kInputPitch] = clamp_unit(c[kInputPitch]);
    if (rudder) c[kInputRudder] = clamp_unit(c[kInputRudder]);
    if (throttle) c[kInputThrottle] = clamp_value(c[kInputThrottle], 0.0f, 1.0f);
}

bool mode(const VehicleObject& v, int32_t bit) { return (v.autopilot_mode & bit) != 0; }

float ground_altitude(const VehicleObject& v) { return v.altitude - v.height_above_ground; }

// ---- The winged law ----

struct WingedValues {
    float v, r, K, gain, bank_limit;
};

// Computes the speed-dependent gains, and stores g_margin in the vehicle as a side effect. With
// max_g = 4 a load of 1 gives a margin of 1 and a load of 4 gives 0.25, so the loops soften as the
// load nears the limit. The speed is never taken below ref_speed, which keeps r at 1 or less.
WingedValues winged_values(VehicleObject& v) {
    WingedValues w;
    w.v = std::fmax(v.airspeed, v.ref_speed);
    const float max_g = v.max_g > 0.0f ? v.max_g : 1.0f;
    v.g_margin = (max_g - v.filtered_loads[2] + 1.0f) / max_g;
    // Controls bite harder at speed, so the gain falls with its root: at 25 m/s the first factor
    // is 1, at 100 m/s it is 0.5.
    w.K = std::sqrt(25.0f / w.v) * v.g_margin * v.auto_pilot_gain;
    w.r = std::fmin(v.ref_speed / w.v, 1.0f);
    w.gain = 2.0f / w.r;
    // At the reference speed acos(1) is 0 and the floor of 0.75 rad applies; at twice that speed r
    // is 0.5 and the limit is 0.85 * acos(0.25), about 1.12 rad.
    w.bank_limit = std::fmax(0.75f, 0.85f * std::acos(w.r * w.r));
    return w;
}

// Two stages: the heading error becomes a target bank, and the loop on index 0 rolls toward it.
// The wrap makes the turn take the shorter way round. An error of 0.1 rad with a gain of 2 asks
// for 0.2 rad of bank.
void winged_roll_loop(VehicleObject& v, const VehicleWorld& world, float K, float gain, float limit) {
    const float target = clamp_value(wrap_angle(v.commanded_heading - v.heading) * gain, -limit, limit);
    pid_update(v, world, 0, target, v.bank);
    // Keeps a long turn from winding up an integral that would overshoot the new heading.
    v.pid_integral[0] = clamp_value(v.pid_integral[0], -limit, limit);
    hold(v, kInputRoll, pid_output(v, 0, 2 * K, 2 * K, 0.1f * K));
    // On the ground the rudder is held at twice the roll input. After lift-off it is centred once
    // and its flag dropped, which gives it back to the pilot; later airborne frames leave it
    // alone.
    if (v.on_ground) {
        hold(v, kInputRudder, 2.0f * v.controls[kInputRoll]);
    } else if (v.overrides[kInputRudder]) {
        v.controls[kInputRudder] = 0.0f;
        v.overrides[kInputRudder] = 0;
    }
}

// A hang glider's bar works opposite to a stick: the inputs the law owns change sign.
void winged_limits(VehicleObject& v) {
    float* c = v.controls;
    // With weight shift only inputs whose flag is raised change sign, so one the pilot still moves
    // keeps its own direction. This has to run after the loops, which write in the stick's sense.
    if (!v.weight_shift) {
        c[kInputRoll] = clamp_unit(c[kInputRoll]);
        c[kInputPitch] = clamp_unit(c[kInputPitch]);
    } else {
        if (v.overrides[kInputRoll]) c[kInputRoll] = clamp_unit(-c[kInputRoll]);
        if (v.overrides[kInputPitch]) c[kInputPitch] = clamp_unit(-c[kInputPitch]);
    }
    c[kInputThrottle] = clamp_value(c[kInputThrottle], 0.0f, 1.0f);
}

// Climbs or dives toward the pursuit altitude at full throttle while turning to the commanded
// heading. The altitude aimed at is at least 50 m above the ground below. Being 100 m under it at
// a distance of 1000 m gives a pitch of about 0.1 rad.
void winged_pursuit(VehicleObject& v, VehicleWorld& world, const WingedValues& w) {
    const float floor = std::fmax(v.pursuit_altitude, ground_altitude(v) + 50.0f);
    float target = clamp_value(std::atan2(floor - v.altitude, v.pursuit_distance), -0.5f, 0.5f);
    // Terrain ahead overrides the pursuit with a fixed climb. The same call may also have set a
    // new commanded heading, so it must come before the roll loop.
    if (autopilot_terrain_lookahead(v, world)) target = 0.25f;
    approach(v.controls[kInputThrottle], 1.0f, world.frame_time);
    v.overrides[kInputThrottle] = 1;
    pid_update(v, world, 1, target, v.pitch);
    hold(v, kInputPitch, pid_output(v, 1, 5 * w.K, -0.1f * w.K, 0.1f * w.K));
    winged_roll_loop(v, world, w.K, w.gain, w.bank_limit);
}

// Takes w by value because the weight-shift branch replaces its gain and bank limit for this frame
// only.
void winged_autopilot(VehicleObject& v, VehicleWorld& world, WingedValues w) {
    // The airspeed's number serves as a height in metres: at 40 m/s, within 40 m of the target
    // counts as near.
    const float band = w.v;
    // Strengthens the pitch output in a bank: at 60 degrees the factor is 2, and the floor on the
    // cosine stops it at 10.
    const float F = 1.0f / std::fmax(std::cos(v.bank), 0.1f);
    float climb_pitch = 0.5f - 0.3f * w.r, level_pitch = 0.0f;
    const float descent_pitch = -0.15f;
    // Steps 0 and 1 take nothing off the throttle. Step 3 takes 0.2, so descent runs at 0.3 and
    // cruise at 0.55.
    const float flaps = std::fmax(0.1f * static_cast<float>(v.flaps_step - 1), 0.0f);
    float descent_throttle = 0.5f - flaps, cruise_throttle = 0.75f - flaps;
    const float climb_throttle = 1.0f;
    if (v.weight_shift) {
        w.bank_limit = 0.5f;
        w.gain = 1.0f;
        climb_pitch = 0.15f;
        level_pitch = -0.05f;
        descent_throttle = 0.0f;
        cruise_throttle = 1.0f;
    }
    const auto pitch_loop = [&](float target) {
        pid_update(v, world, 1, target, v.pitch);
        hold(v, kInputPitch, F * pid_output(v, 1, 2 * w.K, -0.5f * w.K, 0.1f * w.K));
    };
    const float ft = world.frame_time;
    // Evaluated before the modes because it may raise target_altitude and change
    // commanded_heading, which the code below reads in the same frame.
    const bool la = autopilot_terrain_lookahead(v, world);
    if (mode(v, kAltitudeHold) || la) {
        if (v.engine_on) {
            float throttle, target;
            // Outside the band the climb or descent pitch is fixed; inside, it shrinks with the
            // error, so half a band below the target asks for 0.125 rad. Terrain ahead forces the
            // climb whatever the altitude.
            if (v.altitude < v.target_altitude - band || la) {
                throttle = climb_throttle, target = climb_pitch;
            } else if (v.altitude > v.target_altitude + band) {
                throttle = descent_throttle, target = descent_pitch;
            } else {
                throttle = cruise_throttle, target = 0.25f * (v.target_altitude - v.altitude) / band;
            }
            approach(v.controls[kInputThrottle], throttle, ft);
            v.overrides[kInputThrottle] = 1;
            pitch_loop(target);
        } else {
            // Without power the target cannot be climbed to, so the glider only descends when
            // above it and otherwise holds the level pitch.
            pitch_loop(v.altitude > v.target_altitude ? descent_pitch : level_pitch);
        }
    } else if (mode(v, kVerticalSpeedHold) && v.engine_on) {
        // Pitch takes the ratio of climb to airspeed, so 2 m/s at 40 m/s gives 0.05 rad, while the
        // throttle corrects the remaining error in vertical speed on its own index 2.
        pitch_loop(clamp_value(v.target_vertical_speed / w.v, -0.785f, 0.785f));
        pid_update(v, world, 2, v.target_vertical_speed, v.velocity.y);
        hold(v, kInputThrottle, pid_output(v, 2, 0.5f * w.K, 0.1f * w.K, 0.1f * w.K));
    }
    // The order is the priority. Each source that returns true has set commanded_heading, and the
    // short circuit keeps a later one from overwriting it; heading hold comes last and uses the
    // heading as it stands.
    if (la || autopilot_follow_waypoint(v) || autopilot_slope_bank(v, world) || mode(v, kHeadingHold))
        winged_roll_loop(v, world, w.K, w.gain, w.bank_limit);
}

void autopilot_winged(VehicleObject& v, VehicleWorld& world) {
    // Leaves before winged_values, so g_margin is only refreshed while the law is flying.
    if (!v.pursuit_on && !v.autopilot_on) return;
    const WingedValues w = winged_values(v);
    if (v.pursuit_on) winged_pursuit(v, world, w);
    else winged_autopilot(v, world, w);
    winged_limits(v);
}

// ---- The heading loops of the other types ----

// Gliding and rotor types hold a bank toward the heading error.
void bank_heading_loop(VehicleObject& v, const VehicleWorld& world, float error_limit) {
    // The limited heading error is itself the target bank, so error_limit doubles as the steepest
    // bank asked for, in radians.
    const float error = clamp_value(wrap_angle(v.commanded_heading - v.heading), -error_limit, error_limit);
    pid_update(v, world, 0, error, v.bank);
    v.pid_integral[0] = clamp_value(v.pid_integral[0], -error_limit, error_limit);
    hold(v, kInputRoll, pid_output(v, 0, 1.0f, 0.1f, 0.1f));
}

// Surface types and the balloon steer by the heading error itself.
void steer_heading_loop(VehicleObject& v, const VehicleWorld& world, float kp, float kd, float ki) {
    // The measured value is passed as 0, which makes the clamped heading error the loop's whole
    // error.
    pid_update(v, world, 0, clamp_value(wrap_angle(v.commanded_heading - v.heading), -1.5f, 1.5f), 0.0f);
    v.pid_integral[0] = clamp_value(v.pid_integral[0], -1.5f, 1.5f);
    hold(v, kInputRoll, pid_output(v, 0, kp, kd, ki));
}

// More than a question: the waypoint and slope helpers write commanded_heading when they return
// true, so call this before the heading loop. With terrain ahead neither is asked, and the
// avoidance heading stands.
bool steering_wanted(VehicleObject& v, VehicleWorld& world, bool la) {
    return la || autopilot_follow_waypoint(v) || autopilot_slope_bank(v, world) || mode(v, kHeadingHold);
}

void autopilot_paraglider(VehicleObject& v, VehicleWorld& world) {
    const bool la = autopilot_terrain_lookahead(v, world);
    if (steering_wanted(v, world, la)) bank_heading_loop(v, world, 0.5f);
    if ((mode(v, kAltitudeHold) || la) && v.engine_on) {
        // At the target altitude the first term is 1, from 25 m below it is 2 and at 25 m above it
        // is 0. Subtracting ten times the pitch eases the power as the nose rises.
        const float e = clamp_value((v.target_altitude - v.altitude + 25.0f) / 25.0f, -2.0f, 2.0f) - 10.0f * v.pitch;
        pid_update(v, world, 1, e, 0.0f);
        hold(v, kInputThrottle, pid_output(v, 1, 1.0f, 1.0f, 0.1f));
    }
    limit_inputs(v, true, true, false, true);
}

// The rotor pitch loop toward a target attitude (rad).
void rotor_pitch_loop(VehicleObject& v, const VehicleWorld& world, float target) {
    pid_update(v, world, 1, target, v.pitch);
    hold(v, kInputPitch, pid_output(v, 1, 5.0f, -0.1f, 0.05f));
}

// Gives 0.75 at the target altitude and 0 at 50 m above it. At 50 m below it gives 1.5, which
// limit_inputs later cuts to 1.
void collective_throttle(VehicleObject& v) {
    hold(v, kInputThrottle, (v.target_altitude - v.altitude + 50.0f) * 0.75f / 50.0f);
}

void autopilot_autogyro(VehicleObject& v, VehicleWorld& world) {
    const bool la = autopilot_terrain_lookahead(v, world);
    if (steering_wanted(v, world, la)) bank_heading_loop(v, world, 0.25f);
    if (mode(v, kAltitudeHold) || la) {
        if (v.engine_on) {
            // The pitch target reaches its upper limit of 0.2 rad at 10 m below the target
            // altitude and its lower limit of -0.1 at 5 m above.
            rotor_pitch_loop(v, world, clamp_value((v.target_altitude - v.altitude) / 50.0f, -0.1f, 0.2f));
            collective_throttle(v);
        } else {
            // A glide without power: the error is limited as it is stored.
            const float previous = v.pid_error[1];
            const float e = clamp_value(-0.1f - v.pitch, -1.0f, 1.0f);
            v.pid_error[1] = e;
            if (world.frame.sim_step > 0.0f) v.pid_rate[1] = (e - previous) / world.frame.sim_step;
            v.pid_integral[1] += world.frame_time * e;
            hold(v, kInputPitch, pid_output(v, 1, 5.0f, -0.1f, 0.05f));
        }
    }
    limit_inputs(v, true, true, false, true);
}

void autopilot_helicopter(VehicleObject& v, VehicleWorld& world) {
    const bool la = autopilot_terrain_lookahead(v, world);
    if (steering_wanted(v, world, la)) bank_heading_loop(v, world, 0.25f);
    if (mode(v, kAltitudeHold) || la) {
        if (v.engine_on) {
            // The nose is held slightly down at a constant angle; height is governed by the
            // throttle alone. Without the engine the attitude is held level.
            rotor_pitch_loop(v, world, -0.05f);
            collective_throttle(v);
        } else {
            rotor_pitch_loop(v, world, 0.0f);
        }
    }
    // With real effects on, the rudder works against the turn rate. It uses index 2 because
    // heading and pitch occupy 0 and 1.
    if (world.settings.real_effects) {
        pid_update(v, world, 2, clamp_value(-v.turn_rate, -kPi, kPi), 0.0f);
        hold(v, kInputRudder, pid_output(v, 2, 5.0f, 0.5f, 0.5f));
    }
    limit_inputs(v, true, true, true, true);
}

// The speed loop of the surface types on index 1: `target_altitude` holds the speed (m/s).
void speed_loop(VehicleObject& v, const VehicleWorld& world, float K) {
    if (!v.engine_on || !mode(v, kAltitudeHold)) return;
    pid_update(v, world, 1, v.target_altitude, v.airspeed);
    const float u = pid_output(v, 1, K, -0.1f * K, 0.1f * K);
    // One output drives both controls: -0.3 brakes with 0.3 if gear_max_kf allows it, and the
    // negative throttle becomes 0 in limit_inputs. A positive output releases the brake.
    v.brake = clamp_value(-u, 0.0f, v.gear_max_kf);
    hold(v, kInputThrottle, u);
    // Released each frame the loop runs, or the vehicle would strain against its own parking
    // brake.
    v.parking_brakes = false;
}

// Full gain up to 10 m/s, then falling with speed: 0.5 at 20 m/s.
float surface_gain(float speed) { return 10.0f / std::fmax(speed, 10.0f); }

void autopilot_boat(VehicleObject& v, VehicleWorld& world) {
    const float K = surface_gain(v.airspeed);
    const bool la = autopilot_terrain_lookahead(v, world);
    // The sail heading is asked before the waypoint, because a direct course to windward would
    // otherwise overwrite the tack. It returns false when the waypoint can be steered for
    // directly.
    if (la || autopilot_sail_heading(v) || autopilot_follow_waypoint(v) || mode(v, kHeadingHold))
        steer_heading_loop(v, world, K, -0.1f * K, 0.1f * K);
    speed_loop(v, world, K);
    limit_inputs(v, true, false, false, true);
}

// A towed car steers along its cable toward what pulls it (m, scene axes).
bool follow_tow(VehicleObject& v, VehicleWorld& world) {
    const RigidBody* cable = v.tow_cable;
    // The cable has to be out and fastened to an element or a frame; otherwise the car is not
    // being towed and the autopilot may steer.
    if (!cable || !v.cable_out || (!cable->attached_element && !cable->attached_frame)) return false;
    const Vec3 end = cable->attached_element ? cable->attached_element->position
                                              : world.frame_position(*cable->attached_frame);
    v.tow_direction = end - cable->position;
    const float s = wrap_angle(std::atan2(v.tow_direction.x, v.tow_direction.z) - v.heading);
    // The root lifts small angles, so the car lines up firmly: 0.04 rad gives an input of 0.2,
    // while 1 rad gives 1.
    hold(v, kInputRoll, sign_of(s) * std::sqrt(std::fabs(s)));
    return true;
}

void autopilot_automobile(VehicleObject& v, VehicleWorld& world) {
    // Towing is tested before the autopilot switch and ends the law when it applies, so speed and
    // heading modes do not act on a towed car.
    if (follow_tow(v, world) || !v.autopilot_on) return;
    const float K = surface_gain(v.airspeed);
    // For cars automatic_sails switches road following. The road search writes the steering
    // itself, so the heading loop must not run after it succeeds.
    const bool on_road = v.automatic_sails && vehicle_find_road_point(v, world);
    if (!on_road && (autopilot_follow_waypoint(v) || mode(v, kHeadingHold)))
        steer_heading_loop(v, world, K, -0.1f * K, 0.1f * K);
    speed_loop(v, world, K);
    limit_inputs(v, true, false, false, true);
}

void autopilot_submarine(VehicleObject& v, VehicleWorld& world) {
    const float K_h = surface_gain(v.airspeed);
    const float K_s = surface_gain(v.length);
    if (autopilot_terrain_lookahead(v, world) || autopilot_follow_waypoint(v) || mode(v, kHeadingHold))
        steer_heading_loop(v, world, K_h, -0.1f * K_h, 0.1f * K_h);
    speed_loop(v, world, K_s);
    limit_inputs(v, true, false, false, true);
}

void autopilot_balloon(VehicleObject& v, VehicleWorld& world) {
    if (autopilot_terrain_lookahead(v, world) || autopilot_follow_waypoint(v) || mode(v, kHeadingHold))
        steer_heading_loop(v, world, 1.0f, -0.1f, 0.1f);
    // Limited here already because the next line may leave the function; the inputs written
    // further down get their own limiting at the end.
    limit_inputs(v, true, false, false, false);
    if (!(v.fuel_left > 0.0f) || !mode(v, kAltitudeHold)) return;
    if (v.is_hot_air) {
        // Asks for a climb rate in proportion to the height missing, at most 5 m/s from 100 m
        // away. At 50 m below the target it wants 2.5 m/s, less the climb already present.
        const float e = 5.0f * clamp_value((v.target_altitude - v.altitude) / 100.0f, -1.0f, 1.0f) - v.vertical_speed;
        pid_update(v, world, 1, e, 0.0f);
        // The sign is turned round, so a negative flow_input goes with a wish to climb.
        v.flow_input = clamp_unit(-pid_output(v, 1, 0.2f, -0.02f, 0.0f));
        v.flow_held = true;
    }
    approach(v.controls[kInputThrottle], 1.0f, world.frame_time);
    v.overrides[kInputThrottle] = 1;
    // The attitude loop keeps terms of its own: sharing the burner's, each loop would read
    // the other's error as its previous one and the rates would swamp both.
    const int k = v.is_hot_air ? 2 : 1;
    // The target pitch is proportional within 10 m of the altitude and stays at 0.35 rad beyond.
    pid_update(v, world, k, 0.35f * clamp_value((v.target_altitude - v.altitude) / 10.0f, -1.0f, 1.0f), v.pitch);
    hold(v, kInputPitch, pid_output(v, k, 1.0f, -0.1f, 0.1f));
    limit_inputs(v, false, true, false, true);
}

}  // namespace

// Returns true only when it has written commanded_heading; next == 0 means there is no waypoint to
// steer for, and the heading is left alone.
bool autopilot_follow_waypoint(VehicleObject& v) {
    if (!mode(v, kWaypointFollow) || v.waypoints.next == 0) return false;
    v.commanded_heading = v.waypoint_bearing;
    return true;
}

bool autopilot_slope_bank(VehicleObject& v, VehicleWorld& world) {
    if (!mode(v, kSlopeBanking)) return false;
    // Gives up the search for lift once there is height to spare for the waypoint: at a distance
    // of 1000 m that is more than 200 m above it.
    if (mode(v, kWaypointFollow) && v.waypoints.next != 0 &&
        0.2f * v.waypoint_distance < v.altitude - v.waypoint_altitude)
        return false;
    const Vec3 p = vehicle_position(v);
    const auto lift = [&](float direction) {
        // Compares the vertical wind 10 m out on each side, at the vehicle's own height.
        const Vec3 side{p.x + 10.0f * std::sin(direction), p.y, p.z + 10.0f * std::cos(direction)};
        return world.wind_at(side).y;
    };
    const float l1 = lift(v.heading + 0.5f * kPi), l2 = lift(v.heading - 0.5f * kPi);
    // Turns toward the side with more lift. With 2 m/s on the first side and 1 on the other the
    // heading moves by 0.5 rad, which is also the most it may move.
    v.commanded_heading = v.heading + clamp_value(0.5f * (l1 - l2), -0.5f, 0.5f);
    return true;
}

// Looks along the present velocity for ground higher than the flight path. If it finds lower
// ground to one side, it sets a heading and a raised target altitude and keeps returning true for
// a second after the last such find, so the avoidance does not flicker from frame to frame. The
// raised altitude is not restored afterwards.
bool autopilot_terrain_lookahead(VehicleObject& v, VehicleWorld& world) {
    const int32_t tick = world.frame.tick_ms;
    if (mode(v, kTerrainLookahead)) {
        const Vec3 p = vehicle_position(v);
        for (float t : {3.0f, 6.0f, 9.0f}) {
            const Vec3 probe = p + v.velocity * t;
            const float h = world.ground_height(probe.x, probe.z);
            // Probes run from near to far, and only the first one below ground is handled, so the
            // closest obstacle decides.
            if (!(h > probe.y)) continue;
            // The side probes lie as far out as the one that met the ground.
            const float reach = t * v.airspeed;
            // Starting from the obstacle's height means that only lower ground counts. If no
            // direction is lower, heading, altitude and deadline all stay as they were.
            float best = h;
            for (int i = 0; i < 9; ++i) {
                // Nine directions from 1 rad left of the heading to 1 rad right, 0.25 apart. Each
                // lower one replaces the last, so the lowest ground wins.
                const float psi = v.heading - 1.0f + 0.25f * static_cast<float>(i);
                const float g = world.ground_height(p.x + reach * std::sin(psi), p.z + reach * std::cos(psi));
                if (g < best) {
                    best = g;
                    v.commanded_heading = psi;
                    v.target_altitude = std::fmax(v.target_altitude, v.altitude + v.airspeed);
                    v.avoid_until_ms = tick + 1000;
                }
            }
            break;
        }
    }
    // Depends on the deadline alone, so an avoidance already begun runs out its second even if the
    // mode is switched off.
    return tick_difference(v.avoid_until_ms, tick) > 0;
}

bool autopilot_sail_heading(VehicleObject& v) {
    if (!v.has_sails || !v.automatic_sails || v.engine_on) return false;
    const float wind = vehicle_downwind_heading(v);
    // The angle between the heading and straight upwind. Sailing closer than 1 rad to the wind is
    // what this function steers away from; outside that cone it returns false.
    const float a = wrap_angle(v.heading - wind + kPi);
    if (!(std::fabs(a) < 1.0f)) return false;
    float side = sign_of(a);
    if (mode(v, kWaypointFollow) && v.waypoints.next != 0) {
        // The waypoint's angle from upwind. Beyond a right angle it lies downwind and no tack is
        // needed; between 1 rad and a right angle the boat takes the tack on the waypoint's side;
        // closer than that it stays on its present tack.
        const float b = wrap_angle(v.waypoint_bearing - wind + kPi);
        if (std::fabs(b) > 0.5f * kPi) return false;
        if (std::fabs(b) > 1.0f) side = sign_of(b);
    }
    // One radian off straight upwind, on the chosen side. With the wind blowing toward 0, a boat
    // 0.3 rad past upwind is sent to 1 rad past it.
    v.commanded_heading = wind - kPi + side;
    return true;
}

// Steers toward the nearest road point ahead, between 10 and 500 m away, and returns whether there
// was one. When there is none the roll input is untouched.
bool vehicle_find_road_point(VehicleObject& v, VehicleWorld& world) {
    const SceneFrame* roads = world.road_frame();
    if (!roads) return false;
    const Vec3 p = vehicle_position(v);
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    float best = 500.0f;
    bool found = false;
    for (int32_t i = 0; i < roads->child_count; ++i) {
        const SceneFrame* f = roads->children[i];
        if (!f || f->type != kFrameVisual) continue;
        const auto& road = static_cast<const VisualNode&>(*f);
        const Vec3 centre = road.scene_frame_pos();
        // A cheap test first: a road whose sphere lies more than 500 m away cannot hold a point
        // within reach, so its matrix need not be inverted.
        if (!(vec3_length(centre - p) < road.radius + 500.0f)) continue;
        // The points are the road's own; the vehicle and its forward axis are taken into
        // the road's axes so that the test and the steer compare like with like.
        Matrix inverse;
        if (!matrix_inverse(inverse, road.world)) continue;
        const Vec3 local = vec3_transform_coord(p, inverse);
        const Vec3 ahead = vec3_transform_normal(forward, inverse);
        for (const Vec3& point : road.points) {
            const Vec3 d = point - local;
            const float dist = vec3_length(d);
            // Points nearer than 10 m are passed over, so the car aims at one further along
            // instead of swerving for one beside it. The dot product drops those behind.
            if (dist > 10.0f && dist < best && vec3_dot(ahead, d) > 0.0f) {
                best = dist;
                found = true;
                // Written again for each nearer point, so the nearest decides. Divided by the
                // distance, the cross product is about the sine of the angle to the point: 0.1 rad
                // off gives an input near 0.5.
                hold(v, kInputRoll, 5.0f * vec3_cross(ahead, d).y / dist);
            }
        }
    }
    return found;
}

// In still air atan2 would have no direction to report, so 0 is returned explicitly.
float vehicle_downwind_heading(const VehicleObject& v) {
    return (v.wind.x != 0.0f || v.wind.z != 0.0f) ? std::atan2(v.wind.x, v.wind.z) : 0.0f;
}

void vehicle_autopilot(VehicleObject& v, VehicleWorld& world) {
    // The winged law also flies the computer pilot's pursuit, and a towed car follows its
    // cable, with the autopilot off; every other law needs it on.
    switch (v.type) {
        case kHangGlider:
        case kUltraLight:
        case kGlider:
        case kAirplane:
        case kTrike: autopilot_winged(v, world); return;
        case kAuto: autopilot_automobile(v, world); return;
        default: break;
    }
    if (!v.autopilot_on) return;
    switch (v.type) {
        case kParaGlider:
        case kParaplane: autopilot_paraglider(v, world); break;
        case kAutogyro: autopilot_autogyro(v, world); break;
        case kHelicopter: autopilot_helicopter(v, world); break;
        case kBoat: autopilot_boat(v, world); break;
        case kSub: autopilot_submarine(v, world); break;
        case kBalloon: autopilot_balloon(v, world); break;
        default: break;
    }
}

// Clears the override flags along with the loop terms, so the joystick has all four inputs again
// until a law next writes them.
void vehicle_reset_autopilot_state(VehicleObject& v) {
    for (int i = 0; i < 3; ++i) v.pid_error[i] = v.pid_rate[i] = v.pid_integral[i] = 0.0f;
    for (int i = 0; i < 4; ++i) v.overrides[i] = 0;
    v.drag_control = 0;
}

// Resets in both directions: switching on starts without an old integral that would jerk the
// controls, and switching off releases the inputs that were held.
void VehicleObject::vehicle_set_autopilot(bool on) {
    autopilot_on = on;
    vehicle_reset_autopilot_state(*this);
}

bool VehicleObject::vehicle_autopilot_settings(AutopilotSettings& out) const {
    out.on = autopilot_on;
    out.auto_sail = automatic_sails;
    out.mode = autopilot_mode;
    out.target_altitude = target_altitude;
    out.commanded_heading = commanded_heading;
    out.target_vertical_speed = target_vertical_speed;
    return true;
}

// Without reset the loops keep their terms and held inputs, so a target can be changed in flight
// without a jolt. The switches and the mode are always taken over, even when a target is refused.
void VehicleObject::vehicle_set_autopilot_settings(const AutopilotSettings& in, bool reset) {
    autopilot_on = in.on;
    automatic_sails = in.auto_sail;
    autopilot_mode = in.mode;
    // A value that is not a number (a peer's, a script's) keeps the old target.
    if (std::isfinite(in.target_altitude)) target_altitude = in.target_altitude;
    if (std::isfinite(in.commanded_heading)) commanded_heading = in.commanded_heading;
    if (std::isfinite(in.target_vertical_speed)) target_vertical_speed = in.target_vertical_speed;
    if (reset) vehicle_reset_autopilot_state(*this);
}
