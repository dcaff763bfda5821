// What damage does besides the picture: damaged control surfaces lose area,
// damaged engines power, a hit pilot can no longer fly the player's vehicle,
// and a holed tank leaks until a fourth hit breaks the vehicle apart.
#include <algorithm>
#include <cstring>

#include "app/message_queue.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle_local.h"

namespace {

// Share of its area a wing element keeps at each damage.
constexpr float kWingKept = 0.65f;
// Share of the remembered power, thrust and fuel a motor loses at each damage.
constexpr float kMotorLoss = 0.25f;
// Share of its engine speeds a motor keeps at each damage.
constexpr float kRpmKept = 0.8f;
// Share of the fuel at the first fuel hit each of the first three hits drains.
constexpr float kFuelLoss = 0.25f;
// The pilot or the tank gives out at this hit.
constexpr int32_t kFatalHit = 4;
// The damaged pilot's autopilot: altitude and heading hold, spiralling down.
constexpr int32_t kSpiralMode = kAltitudeHold | kHeadingHold;

template <typename F>
void each_element(RigidBody* e, F&& f) {
    for (; e; e = e->next_sibling) {
        f(*e);
        each_element(e->first_child, f);
    }
}

bool burns_fuel(const RigidBody& e) {
    return e.kind == ElementKind::motor || e.kind == ElementKind::mrotor || e.kind == ElementKind::trotor;
}

MotorMemory& memory_of(VehicleObject& v, RigidBody& e) {
    for (MotorMemory& m : v.motor_memories)
        if (m.element == &e) return m;
    MotorMemory m;
    m.element = &e;
    v.motor_memories.push_back(m);
    return v.motor_memories.back();
}

void damage_element(VehicleObject& v, RigidBody& e, int32_t level) {
    if (e.kind == ElementKind::wing) {
        e.wing_sur *= kWingKept;
    } else if (e.kind == ElementKind::motor) {
        MotorMemory& m = memory_of(v, e);
        if (level == 1 || !m.damaged) {
            m.motor_hp = e.motor_hp;
            m.max_thrust = e.max_thrust;
            m.fuel = e.fuel_left;
            m.damaged = true;
        }
        e.motor_hp = std::max(e.motor_hp - kMotorLoss * m.motor_hp, 0.0f);
        e.max_thrust = std::max(e.max_thrust - kMotorLoss * m.max_thrust, 0.0f);
        e.fuel_left = std::max(e.fuel_left - kMotorLoss * m.fuel, 0.0f);
        e.rpm_max *= kRpmKept;
        e.rpm_min *= kRpmKept;
    }
}

void damage_elements(VehicleObject& v, std::initializer_list<ControlCode> codes, int32_t level) {
    each_element(v.root_body, [&](RigidBody& e) {
        if (std::find(codes.begin(), codes.end(), e.control) != codes.end()) damage_element(v, e, level);
    });
}

bool has(const char* name, const char* word) { return std::strstr(name, word) != nullptr; }

}  // namespace

void vehicle_scale_motor_fuel(VehicleObject& v, float factor) {
    each_element(v.root_body, [&](RigidBody& e) {
        if (burns_fuel(e)) e.fuel_left *= factor;
    });
}

void vehicle_disable_pilot(VehicleObject& v, float heading) {
    v.target_altitude = 0;
    v.commanded_heading = heading;
    v.autopilot_mode = kSpiralMode;
    v.autopilot_on = true;
    vehicle_reset_autopilot_state(v);
    post_messagef("Pilot was hit - control is disabled");
}

void vehicle_damage_part(VehicleObject& v, VehicleWorld& world, const char* name, int32_t level) {
    using C = ControlCode;
    if (has(name, "flapl") || has(name, "wingl")) {
        damage_elements(v, {C::wingl, C::flap}, level);
    } else if (has(name, "flapr") || has(name, "wingr")) {
        damage_elements(v, {C::wingr, C::flap}, level);
    } else if (has(name, "aileronl")) {
        damage_elements(v, {C::wingl, C::aileronl}, level);
    } else if (has(name, "aileronr")) {
        damage_elements(v, {C::wingr, C::aileronr}, level);
    } else if (has(name, "rudder")) {
        damage_elements(v, {C::rudder}, level);
    } else if (has(name, "elevator")) {
        damage_elements(v, {C::elevator}, level);
    } else if (has(name, "prop") || has(name, "motor") || has(name, "engine")) {
        damage_elements(v, {C::engine}, level);
    } else if (has(name, "wheel")) {
        damage_elements(v, {C::brake}, level);
    } else if (has(name, "pilot")) {
        const int32_t hits = ++v.damage_counters[kPilotHits];
        if (v.current_vehicle_flag && hits >= kFatalHit) {
            v.damage_counters[kHitFlag] = 1;
            // A bank turned into a heading far off: the autopilot keeps turning, spiralling down.
            vehicle_disable_pilot(v, v.bank * 1000.0f);
        }
    } else if (has(name, "fuel")) {
        vehicle_fuel_hit(v, world);
    }
}

void vehicle_fuel_hit(VehicleObject& v, VehicleWorld& world) {
    const int32_t hits = ++v.damage_counters[kFuelHits];
    if (hits < kFatalHit) {
        each_element(v.root_body, [&](RigidBody& e) {
            if (!burns_fuel(e)) return;
            MotorMemory& m = memory_of(v, e);
            if (!m.fuel_hit) {
                m.hit_fuel = e.fuel_left;
                m.fuel_hit = true;
            }
            e.fuel_left = std::max(e.fuel_left - kFuelLoss * m.hit_fuel, 0.0f);
        });
        return;
    }
    v.damage_counters[kHitFlag] = 1;
    vehicle_on_crash(v, world, 0.5f);
    vehicle_break_apart(v, world);
}

void VehicleObject::vehicle_hit_fuel() { vehicle_fuel_hit(*this, hub_vehicle_world()); }
