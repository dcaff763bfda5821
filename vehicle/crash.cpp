// Crashes (wreck mode, sounds and smoke by severity, at most one a second),
// the reset that puts a vehicle right in place, and the root body's sync with
// the mass frame.
#include <cmath>

#include "app/effects.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Crashes closer together than this are one crash, ms.
constexpr int32_t kCrashWindowMs = 1000;
// Speed of a rotor after a reset: this over the rotor radius, rad/s.
constexpr float kResetRotorTip = 150.0f;

void play(VehicleObject& v, int slot) {
    vehicle_play_sound(v, slot, 0);
}

}  // namespace

int32_t tick_difference(int32_t later, int32_t earlier) {
    // Ticks wrap after 2^31 ms; unsigned arithmetic keeps the difference defined.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

void vehicle_crash_effects(VehicleObject& v, float severity) {
    if (severity <= 0.0f) return;
    const Vec3 p = vehicle_position(v);
    if (severity > 2.0f) {
        play(v, kSoundExplode);
        spawn_smoke_burst(p.x, p.y, p.z, nullptr, 1.0f);
        if (v.smoke_frame) spawn_fire_smoke(0, 0, 0, v.smoke_frame, 1.0f);
    } else if (severity > 1.0f) {
        if (v.on_water) {
            play(v, kSoundSplash);
            spawn_smoke_plume(p.x, p.y, p.z, nullptr, 1.0f);
        } else if (v.on_ground) {
            play(v, kSoundBreak);
            spawn_smoke_plume(p.x, p.y, p.z, nullptr, 1.0f);
        } else {
            play(v, kSoundBreak);
            if (v.smoke_frame) spawn_smoke_column(0, 0, 0, v.smoke_frame, 1.0f);
        }
    } else {
        play(v, kSoundBreak);
    }
}

void vehicle_on_crash(VehicleObject& v, VehicleWorld& world, float severity) {
    const int32_t tick = world.frame.tick_ms;
    if (v.crashed_before && tick_difference(tick, v.crash_time) <= kCrashWindowMs) return;
    vehicle_crash_effects(v, severity);
    if (v.root_body) rigid_body_set_wreck(*v.root_body, true);
    v.broken = true;
    v.destroyed = 1;
    v.pilot_running = false;
    v.crash_time = tick;
    v.crashed_before = true;
    v.selected_station = 0;
    v.war_target = 0;
    v.autopilot_on = false;
    vehicle_reset_autopilot_state(v);
    world.reattach_view(v);
}

void vehicle_reset(VehicleObject& v) {
    if (!(v.fuel_left > 0.0f)) vehicle_refuel_and_reload(v);
    if (v.mass_frame) v.mass_frame->scene_frame_set_rotation(v.heading, 0, 0);
    if (v.main_rotor)
        v.main_rotor->rotor_speed =
            std::fmax(kResetRotorTip / std::fmax(std::fabs(v.rotor_radius), kMinRotorRadius), v.rotor_speed);
    if (v.root_body) {
        RigidBody& root = *v.root_body;
        if (v.mass_frame) root.local = v.mass_frame->local;
        rigid_body_refresh(root);
        rigid_body_set_wreck(root, false);
        root.angular_velocity = {0, 0, 0};
    }
    v.crash_time = 0;
    v.crashed_before = false;
    for (int32_t& d : v.damage_counters) d = 0;
    v.broken = false;
    v.destroyed = 0;
    // The frame stands somewhere else now: no velocity is to be read from its last move.
    if (v.mass_frame) v.mass_frame->tracked = 0;
    scene_proxy().no_origin_shift = 0;
    // The crash smokes stop (the effects' own frames remove them); the exhausts stay.
    if (v.smoke_frame) {
        const EffectNodes& effects = *neighbours().effect_nodes;
        for (int32_t i = 0; i < v.smoke_frame->child_count; ++i) {
            SceneFrame* c = v.smoke_frame->children[i];
            if (c && c->type == kFrameSmoke && effects.effect_smoke_burn_out(*c) > 0) c->remove = 1;
        }
    }
}

void vehicle_sync_root_body(VehicleObject& v) {
    if (!v.root_body) return;
    v.root_body->velocity = v.velocity;
    if (v.mass_frame) v.root_body->local = v.mass_frame->local;
    rigid_body_refresh(*v.root_body, &v.velocity);
}

void VehicleObject::vehicle_repair() { vehicle_reset(*this); }

void VehicleObject::vehicle_sync_bodies() { vehicle_sync_root_body(*this); }
