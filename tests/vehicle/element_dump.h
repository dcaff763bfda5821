// A text picture of a vehicle's element tree and of what the summary made of
// it, to compare two trees at the precision the element file prints:
// pre-order, one line an element with its depth, kind, control, motor, place
// and, in full, every setting; angles within 0.01 rad of zero count as zero,
// as the writer leaves them out.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "vehicle/vehicle_local.h"

namespace element_dump {

inline void add(std::string& out, const char* name, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %s=%g", name, static_cast<double>(value));
    out += buffer;
}

inline float angle(float a) { return std::fabs(a) > 0.01f ? a : 0.0f; }

inline void element(std::string& out, const RigidBody& e, int depth, bool full) {
    out += std::to_string(depth) + " kind=" + std::to_string(static_cast<int>(e.kind)) +
           " control=" + std::to_string(static_cast<int>(e.control)) +
           " motor=" + std::to_string(static_cast<int>(e.motor_type));
    const float values[] = {e.local._41, e.local._42, e.local._43, angle(e.alfa), angle(e.beta), angle(e.gama),
                            e.mass, e.i_xx, e.i_yy, e.i_zz, e.cg_offset.x, e.cg_offset.y, e.cg_offset.z,
                            e.kt, e.kd, e.kf, e.kw, e.wkt, e.wkd, e.wkf, e.wkw, e.max_thrust, e.max_float,
                            e.max_land, e.radius, e.wing_sur, e.wing_cla, e.wing_cd0, e.wing_cdi, e.wing_al0,
                            e.wing_alm, e.fuel_time, e.rpm_max, e.rpm_min, e.motor_hp, e.prop_diam,
                            e.max_altitude, e.c_blade, e.r_blade, e.temp_gas, e.volume, e.input_rate,
                            e.output_rate, e.rho_gas};
    const char* names[] = {"x", "y", "z", "alfa", "beta", "gama", "mass", "ixx", "iyy", "izz", "dx", "dy", "dz",
                           "kt", "kd", "kf", "kw", "wkt", "wkd", "wkf", "wkw", "thrust", "float", "land",
                           "radius", "sur", "cla", "cd0", "cdi", "al0", "alm", "fuel", "rpmx", "rpmn", "hp",
                           "diam", "alt", "cb", "rb", "tgas", "vol", "in", "outr", "rho"};
    static_assert(sizeof values / sizeof values[0] == sizeof names / sizeof names[0]);
    // Without `full`, the place and angles only: the settings a kind's block leaves out
    // (a bumper's springs, say) keep what the set-up tuned.
    const size_t count = full ? sizeof values / sizeof values[0] : 6;
    for (size_t i = 0; i < count; ++i) add(out, names[i], values[i]);
    out += " props=" + std::to_string(e.num_props) + " blades=" + std::to_string(e.num_blades) +
           " flags=" + std::to_string(e.on_object) + std::to_string(e.positive_cl) + std::to_string(e.is_hydro) +
           std::to_string(e.rotor_powered) + std::to_string(e.is_hot_air) + "\n";
}

inline void walk(std::string& out, const RigidBody* e, int depth, bool full) {
    for (; e; e = e->next_sibling) {
        if (e->transient) continue;
        element(out, *e, depth, full);
        walk(out, e->first_child, depth + 1, full);
    }
}

/// The tree under the vehicle's root, every setting or (`full` false) the places only.
inline std::string tree(const VehicleObject& v, bool full = true) {
    std::string out;
    if (v.root_body) {
        element(out, *v.root_body, 0, full);
        walk(out, v.root_body->first_child, 1, full);
    }
    return out;
}

/// Where a special slot points, as the kind of the element (or "-").
inline std::string slot(const RigidBody* e) { return e ? std::to_string(static_cast<int>(e->kind)) : "-"; }

/// The summary: mass, wing area, stall angle, flags, special elements and the list's length.
inline std::string summary(const VehicleObject& v) {
    std::string out;
    add(out, "mass", v.mass);
    add(out, "sur", v.wing_sur);
    add(out, "alm", v.wing_alm);
    out += " engine=" + std::to_string(v.has_engine) + " flaps=" + std::to_string(v.has_flaps) +
           " brakes=" + std::to_string(v.has_brakes) + " vector=" + std::to_string(v.has_vector) +
           " sails=" + std::to_string(v.has_sails) + " twin=" + std::to_string(v.twin_engines) +
           " list=" + std::to_string(v.element_count);
    for (const RigidBody* e : {v.first_motor, v.main_rotor, v.tail_rotor, v.tow_cable, v.hook_cable, v.main_sail,
                               v.jib_sail, v.spin_sail})
        out += " " + slot(e);
    return out;
}

}  // namespace element_dump
