// Weapons that act on their own: the lock tone of a guided weapon looking for
// a vehicle ahead, and the bursts with which a vehicle that was shot at fights
// back at its attacker.
#include <algorithm>

#include "app/faces/weapon.h"
#include "vehicle/vehicle_local.h"

namespace {

// The lock search and the engagement's retries, ms.
constexpr int32_t kLockPeriod = 1000;
constexpr int32_t kRetryPeriod = 1000;
// A gun's burst: rounds and the time between them, ms; other weapons fire fewer and slower.
constexpr int32_t kGunBurst = 30, kGunPeriod = 200;
constexpr int32_t kRoundBurst = 3, kRoundPeriod = 1000;
// A guided weapon takes the vehicle best aligned within this, rad.
constexpr float kLockBore = 0.5f;
// The scene's beep.
constexpr int kBeepSound = 7;

bool before(int32_t now, int32_t time) { return tick_difference(now, time) < 0; }

VehicleObject* target_of(VehicleObject& v, VehicleWorld& world) {
    if (v.war_target < 1 || v.war_target > world.table_count()) return nullptr;
    return world.table_vehicle(v.war_target - 1);
}

}  // namespace

void vehicle_check_weapon_lock(VehicleObject& v, VehicleWorld& world) {
    const int32_t now = world.frame.tick_ms;
    if (v.selected_station < 1 || v.selected_station > v.station_count) return;
    if (before(now, v.next_target_test)) return;
    v.next_target_test = now + kLockPeriod;
    Weapon& w = *v.station_weapons[v.selected_station - 1];
    if (!w.weapon_guided || w.round_in_flight) return;
    float bore = kLockBore;
    for (int32_t i = 0; i < world.table_count(); ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (!other || other == &v || !other->mass_frame) continue;
        w.weapon_check_target(*other->mass_frame, bore);
    }
    if (v.cockpit && world.hud_window_open && w.target) world.play_scene_sound(kBeepSound);
}

void vehicle_auto_engage(VehicleObject& v, VehicleWorld& world) {
    const int32_t now = world.frame.tick_ms;
    if (before(now, v.war_start_time)) return;
    VehicleObject* target = target_of(v, world);
    if (v.selected_station < 1 || v.selected_station > v.station_count) {
        if (!target || !target->mass_frame) {
            v.war_target = 0;
            return;
        }
        if (before(now, v.next_shot_time)) return;
        v.next_shot_time = now + kRetryPeriod;
        for (int32_t i = 0; i < v.station_count; ++i) {
            Weapon& w = *v.station_weapons[i];
            if (!w.weapon_can_engage(*target->mass_frame)) continue;
            v.selected_station = i + 1;
            w.target = target->mass_frame;
            w.weapon_aim();
            v.salvo_shots_left = w.gun ? kGunBurst : kRoundBurst;
            return;
        }
        return;
    }
    if (before(now, v.next_shot_time)) return;
    Weapon& w = *v.station_weapons[v.selected_station - 1];
    if (w.out_of_rounds) {
        v.selected_station = 0;
        return;
    }
    if (w.round_in_flight) return;
    if (v.salvo_shots_left != 0 && target && target->mass_frame && !target->broken) {
        if (!w.weapon_can_engage(*target->mass_frame)) {
            v.selected_station = 0;
            return;
        }
        w.target = target->mass_frame;
        w.weapon_aim();
        w.weapon_fire();
        vehicle_drop_store_mass(v);
        v.fired = true;
        v.salvo_shots_left = std::max(v.salvo_shots_left - 1, 0);
        v.next_shot_time = now + (w.gun ? kGunPeriod : kRoundPeriod);
        return;
    }
    v.war_target = 0;
    v.salvo_shots_left = 0;
}

void vehicle_drop_weapon_targets(VehicleObject& v, VehicleWorld& world) {
    for (int32_t i = 0; i < world.table_count(); ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (!other || other == &v) continue;
        if (target_of(*other, world) == &v) {
            other->war_target = 0;
            other->salvo_shots_left = 0;
        }
        for (int32_t k = 0; k < other->station_count; ++k) {
            Weapon* w = other->station_weapons[k];
            if (w && w->target && v.mass_frame && w->target == v.mass_frame) w->target = nullptr;
        }
    }
}
