// Load-factor filters, the impact and limit detection that turns contacts and
// loads into crashes and messages, and the placement of a vehicle flying or
// at rest on ground, deck or water, or by hand to a height, heading or speed.
#include <cmath>
#include <cstdio>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Rates of the filtered load factors, per second; the fifth is the vehicle's own.
constexpr float kLoadRates[4] = {0.5f, 1.0f, 2.0f, 5.0f};
// Air density below which no wing can stall, kg/m3.
constexpr float kNoStallDensity = 0.01f;
// Speed of a rotor placed in flight: this over the rotor radius, rad/s.
constexpr float kFlyingRotorTip = 150.0f;
constexpr float kEarthGravity = 9.81f;

void say(VehicleWorld& world, const char* format, const VehicleObject& v) {
    char text[kPhysicsMessageLength];
    std::snprintf(text, sizeof(text), format, v.name);
    world.message(text);
}

bool rotor_touches(const RigidBody& rotor) {
    if (rotor.contact[kContactPoint] || rotor.contact[kContactWater]) return true;
    for (const RigidBody* c = rotor.first_child; c; c = c->next_sibling)
        if (c->contact[kContactPoint] || c->contact[kContactWheel] || c->contact[kContactWater]) return true;
    return false;
}

// Vertical speed of the contact: over a deck the relative vertical speed, else the
// relative velocity along the terrain normal (negative into the ground), m/s.
float ground_impact_speed(const VehicleObject& v, VehicleWorld& world) {
    if (v.on_deck) return v.ground_velocity.y;
    const Vec3 p = vehicle_position(v);
    return vec3_dot(v.ground_velocity, world.ground_normal(p.x, p.z));
}

// The water and ground rules shared by wrecks and intact vehicles. Returns true when
// one of them applied; `speed` receives the ground impact speed of a ground contact.
bool surface_impact(VehicleObject& v, VehicleWorld& world, bool water, bool ground, float& speed) {
    const float vy = v.ground_velocity.y;
    if (water && vy < v.sink_max) {
        say(world, "Water impact - %s", v);
        vehicle_on_crash(v, world, 1.5f);
        vehicle_crash_damage(v, world, kCrashWater, vy);
        return true;
    }
    if (water) return true;
    if (!ground) return false;
    speed = ground_impact_speed(v, world);
    if (speed < v.sink_max) {
        say(world, "Ground impact - %s", v);
        // sink_max is negative (clamped away from 0 when the limits are read).
        vehicle_on_crash(v, world, 0.5f * speed / std::fmin(v.sink_max, -0.01f));
        vehicle_crash_damage(v, world, kCrashGround, speed);
    }
    return true;
}

float air_density_at(float h) {
    if (h <= 11000.0f) return 1.225f * std::pow(std::fmax(1.0f - 0.000022557f * h, 0.0f), 4.2561f);
    return 2.06211f / std::exp(0.000157688f * h);
}

// Bounds of the lift coefficient a fixed wing left alone flies at: below the lower one the
// wing's numbers are not a wing's; the reference speed itself stands for 1.
constexpr float kLeastLevelLift = 0.25f;

// The lift coefficient of a fixed wing's main wings with the nose along the flight path and
// the stick centred: a tail set at no incidence holds it there, so that left alone it flies at
// the reference speed over the root of this. The reference speed is where the lift coefficient
// is 1, a slow wing's speed; a wing placed there with the nose level carries a third to two
// thirds of its weight and dives to gather the rest, the jet from 300 m into the ground. Other
// kinds, and a tail set otherwise, fly near their reference speed (1).
float level_lift(const VehicleObject& v) {
    const bool fixed_wing = v.type == kUltraLight || v.type == kGlider || v.type == kAirplane;
    if (!fixed_wing || !v.left_wing || !v.right_wing || !v.horiz_stab || v.horiz_stab->wing_al0 != 0.0f)
        return 1.0f;
    const RigidBody& l = *v.left_wing;
    const RigidBody& r = *v.right_wing;
    const float lift = 0.5f * (l.wing_cla * l.wing_al0 + r.wing_cla * r.wing_al0);
    return std::fmin(std::fmax(lift, kLeastLevelLift), 1.0f);
}

}  // namespace

void wrap_with_counter(float& angle, float& counter) {
    if (angle > kPi) {
        angle -= 2.0f * kPi;
        counter += 2.0f * kPi;
    } else if (angle < -kPi) {
        angle += 2.0f * kPi;
        counter -= 2.0f * kPi;
    }
}

void vehicle_smooth_loads(VehicleObject& v, VehicleWorld& world) {
    const float dt = world.frame_time;
    for (int i = 0; i < 4; ++i) v.filtered_loads[i] += (v.load_factor - v.filtered_loads[i]) * kLoadRates[i] * dt;
    v.filtered_loads[4] += (v.load_factor - v.filtered_loads[4]) * v.load_filter_rate * dt;
    if (!v.view_frame) return;
    float forward_y = 0.0f;
    if (v.body_frame) forward_y = v.body_frame->scene_frame_forward_y();
    // A pilot in a harness under a para wing hangs upright from its pivot while the wing and
    // its lines swing fore and aft over him (under power by tens of degrees): his eye keeps
    // the horizon instead of the lines' pitch. (A positive pitch of the frame looks down.)
    const bool hanging = v.type == kParaGlider || v.type == kParaplane;
    const float upright = hanging ? std::asin(clamp_value(forward_y, -1.0f, 1.0f)) : 0.0f;
    if (!world.see_g_effect) {
        if (hanging) v.view_frame->scene_frame_set_rotation(0, upright, 0);
        return;
    }
    float e = v.bank - v.smoothed_bank;
    wrap_with_counter(e, v.smoothed_bank);
    v.smoothed_bank += 2.0f * e * dt;
    e *= std::fmax(0.8f - std::fabs(forward_y), 0.0f);
    const float k = v.load_filter_rate;
    v.view_frame->scene_frame_set_rotation(0, upright + 0.05f * k * (v.filtered_loads[3] - v.filtered_loads[2]),
                                           0.5f * k * e);
}

void vehicle_detect_impacts(VehicleObject& v, VehicleWorld& world) {
    const float dt = world.frame_time;
    if (world.check_limits && v.root_body) {
        const float* n = v.filtered_loads;  // rates 0.5, 1, 2, 5 and k per second
        v.overstress = n[3] > v.max_g || n[3] < v.min_g;
        const RigidBody& root = *v.root_body;
        const bool water = root.contact[kContactWater];
        const bool ground = root.contact[kContactPoint] || root.contact[kContactWheel];
        float speed = 0.0f;
        if (v.broken) {
            (void)surface_impact(v, world, water, ground, speed);
        } else {
            if (n[0] < 0.0f && !v.inverted_running && v.engine_on) {
                v.engine_on = false;
                world.message("Engine is OFF");
            }
            if (n[1] > v.max_g || n[1] < v.min_g) {
                say(world, "Wing load exceeded - %s", v);
                vehicle_on_crash(v, world, 1.5f);
                vehicle_check_wing_overload(v, world);
            }
            const bool collision = root.events[kEventHardCollision];
            const bool bump = root.events[kEventBump];
            if (surface_impact(v, world, water, ground, speed)) {
                if (ground && !water && speed >= v.sink_max && v.has_gear && !v.gear_down) {
                    say(world, "Gear was up - %s", v);
                    vehicle_on_crash(v, world, 0.5f);
                    vehicle_crash_damage(v, world, kCrashGround, speed);
                }
            } else if (collision) {
                say(world, "Object collision - %s", v);
                vehicle_on_crash(v, world, 1.5f);
                if (!v.impact_flags[0]) {
                    vehicle_crash_damage(v, world, kCrashCollision, v.airspeed);
                    vehicle_check_collisions(v, world);
                }
            } else if (bump && !v.impact_flags[1]) {
                vehicle_crash_damage(v, world, kCrashBump, v.airspeed);
                vehicle_check_collisions(v, world);
            }
            v.impact_flags[0] = collision;
            v.impact_flags[1] = bump;
            if (v.main_rotor && rotor_touches(*v.main_rotor)) {
                say(world, "Rotor impact - %s", v);
                vehicle_on_crash(v, world, 0.5f);
                vehicle_crash_damage(v, world, kCrashGround, v.ground_velocity.y);
            }
            if ((v.on_ground || v.on_water) && (std::fabs(v.bank) > v.max_tilt || std::fabs(v.pitch) > v.max_tilt)) {
                say(world, "Capsized - %s", v);
                vehicle_on_crash(v, world, 0.5f);
                vehicle_crash_damage(v, world, kCrashGround, v.ground_velocity.y);
            }
        }
    }
    if (!vehicle_is_surface_type(v) && v.drag_control == 0 && !v.autopilot_on) {
        for (int i : {kInputRoll, kInputPitch, kInputRudder}) v.controls[i] -= v.controls[i] * 5.0f * dt;
    }
    if (v.on_ground || v.on_water || v.air_density < kNoStallDensity) v.stall = false;
}

void vehicle_set_flying_speed(VehicleObject& v, VehicleWorld& world) {
    if (!v.mass_frame) return;
    const SceneFrame& f = *v.mass_frame;
    const Vec3 at = f.scene_frame_pos();
    const float h = at.y + world.frame.origin_offset.y;
    const float rho = air_density_at(h);
    v.air_density = rho;
    float speed = v.ref_speed * std::sqrt(1.2f / std::fmax(rho, 0.0001f) / level_lift(v));
    speed = std::fmin(speed, std::sqrt(std::fmax(h + kEarthRadius, 0.0f) * kEarthGravity));
    v.airspeed = speed;
    const Vec3 wind = world.wind_at(at);
    v.velocity = speed * f.scene_frame_z_axis() + Vec3{wind.x, 0, wind.z};
}

void vehicle_place(VehicleObject& v, VehicleWorld& world, float heading, float pitch, float roll, bool airborne) {
    if (!v.mass_frame) return;
    SceneFrame& f = *v.mass_frame;
    f.scene_frame_set_rotation(heading, pitch, roll);
    const Vec3 at = f.scene_frame_pos();
    const float origin_y = world.frame.origin_offset.y;
    bool gear_state;
    if (airborne) {
        vehicle_set_flying_speed(v, world);
        if (v.main_rotor)
            v.main_rotor->rotor_speed =
                std::fmax(kFlyingRotorTip / std::fmax(std::fabs(v.rotor_radius), kMinRotorRadius), v.rotor_speed);
        if (v.has_engine) v.engine_on = true;
        gear_state = false;
    } else {
        v.airspeed = 0.0f;
        v.velocity = {0, 0, 0};
        float ground = world.ground_height(at.x, at.z);
        Vec3 normal;
        (void)world.local_height(at.x, at.z, ground, normal);
        const float sea = world.sea_height(at.x, at.z);
        if (!v.has_deck && v.root_body && world.deck_height(*v.root_body, at.x, at.z, ground))
            v.velocity = world.deck_velocity(at.x, at.z);
        const float gear = v.type == kBoat ? v.hull_radius - v.boat_cgy : v.main_gear_y;
        f.scene_frame_set_position(at.x, std::fmax(ground, sea) - gear, at.z);
        v.on_ground = ground > sea;
        v.on_water = !v.on_ground;
        if (v.on_ground) v.parking_brakes = false;
        if (v.main_rotor) v.main_rotor->rotor_speed = 0.0f;
        v.rotor_speed = 0.0f;
        if (v.has_engine) v.engine_on = false;
        gear_state = true;
    }
    if (v.has_gear) v.gear_down = gear_state;
    if (v.root_body) {
        v.root_body->local = f.local;
        rigid_body_refresh(*v.root_body, &v.velocity);
        v.root_body->angular_velocity = {0, 0, 0};
    }
    const float altitude = f.scene_frame_pos_y() + origin_y;
    if (vehicle_is_surface_type(v)) v.target_altitude = v.ref_speed;
    else v.target_altitude = altitude + (airborne ? 0.0f : 500.0f);
    v.commanded_heading = heading;
    v.heading = heading;
    v.altitude = altitude;
    v.start_position = f.scene_frame_pos() + world.frame.origin_offset;
    v.start_heading = heading;
}

void VehicleObject::vehicle_set_attitude(float heading, bool flying) {
    hub_world_begin_frame();  // placed between frames, on the hub's values as they are now
    vehicle_place(*this, hub_vehicle_world(), heading, 0, 0, flying);
}

void VehicleObject::vehicle_set_height(float h) {
    if (!mass_frame || !std::isfinite(h)) return;
    hub_world_begin_frame();  // between frames, on the hub's origin as it is now
    mass_frame->local._42 = h - hub_vehicle_world().frame.origin_offset.y;
    mass_frame->scene_frame_update_transform();
    vehicle_sync_root_to_frame(*this);
    target_altitude = h;
}

void VehicleObject::vehicle_set_heading(float psi) {
    if (!mass_frame || !std::isfinite(psi)) return;
    mass_frame->scene_frame_set_rotation(psi, 0, 0);
    mass_frame->scene_frame_update_transform();
    velocity = airspeed * vec3_normalize(matrix_row(mass_frame->world, 2));
    vehicle_sync_root_body(*this);
    commanded_heading = psi;
}

void VehicleObject::vehicle_set_speed(float speed) {
    if (!mass_frame || !std::isfinite(speed)) return;
    airspeed = speed;
    velocity = speed * vec3_normalize(matrix_row(mass_frame->world, 2));
    vehicle_sync_root_body(*this);
}
