// Store masses: with limited ammunition the rounds of the stations weigh, at
// their stations' places in the element tree, and each round fired takes its
// mass away; the reload fills the stations again, and the tanks with them.
#include "app/app.h"
#include "app/faces/weapon.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kGravity = 9.81f;

bool stores_weigh(const VehicleObject& v) { return app().limited_ammo != 0 && v.root_body; }

float full_load(const Weapon& w) { return static_cast<float>(w.max_rounds) * w.mass; }

}  // namespace

void vehicle_add_store_masses(VehicleObject& v) {
    for (RigidBody*& e : v.store_masses) e = nullptr;
    if (!stores_weigh(v)) return;
    for (int32_t i = 0; i < v.station_count && i < kMaxStoreMasses; ++i) {
        const Weapon& w = *v.station_weapons[i];
        if (w.gun) continue;
        const Vec3& at = w.base_offset;
        RigidBody* e = rigid_body_add_child_at(v.root_body, at.x, at.y, at.z, ElementKind::mass, w.name);
        if (!e) continue;
        e->mass = full_load(w);
        e->transient = true;
        v.store_masses[i] = e;
        v.weight += e->mass * kGravity;
    }
}

void vehicle_drop_store_mass(VehicleObject& v) {
    if (!stores_weigh(v) || v.selected_station < 1 || v.selected_station > v.station_count) return;
    RigidBody* e = v.store_masses[v.selected_station - 1];
    if (!e) return;
    const float round = v.station_weapons[v.selected_station - 1]->mass;
    // The last partial round stays: it cannot be fired.
    if (!(e->mass >= round)) return;
    e->mass -= round;
    v.weight -= round * kGravity;
}

void vehicle_reload_stores(VehicleObject& v) {
    if (!stores_weigh(v)) return;
    for (int32_t i = 0; i < v.station_count; ++i) {
        Weapon& w = *v.station_weapons[i];
        RigidBody* e = i < kMaxStoreMasses ? v.store_masses[i] : nullptr;
        const float full = full_load(w);
        if (e && e->mass < full) {
            v.weight += (full - e->mass) * kGravity;
            e->mass = full;
        }
        w.weapon_reload();
    }
}

void vehicle_refuel_and_reload(VehicleObject& v) {
    for (RigidBody* m : {v.first_motor, v.main_rotor, v.twin_motor_1, v.twin_motor_2})
        if (m) m->fuel_left = v.fuel_time;
    // The envelope carries the burner's fuel of a balloon without an engine.
    if (v.type == kBalloon && v.horiz_body && v.horiz_body->kind == ElementKind::balloon)
        v.horiz_body->fuel_left = v.fuel_time;
    v.fuel_left = v.fuel_time;
    vehicle_reload_stores(v);
}

void VehicleObject::vehicle_refuel_and_reload() { ::vehicle_refuel_and_reload(*this); }
