// Rotors: a blade-element main rotor with governor, autorotation, downwash,
// blade flapping and gyroscopic moment, and a closed-form tail rotor.
#include <cmath>

#include "physics/physics_local.h"

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kWattsPerHp = 745.7f;
// The governor holds this blade tip speed, m/s.
constexpr float kTipSpeed = 200.0f;
constexpr int kElementsPerBlade = 4;
// The most the blades' flapping tilts the disc away from the shaft, rad (about 6 degrees).
constexpr float kMaxFlapping = 0.1f;

struct BladeSums {
    Vec3 force, moment;
};

// The four blade elements of one blade; the blade frame has span x, shaft y, chord z.
BladeSums blade_forces(RigidBody& e, const Vec3& x, const Vec3& y, const Vec3& z, float h) {
    const float dr = e.r_blade / kElementsPerBlade;
    const float area = e.r_blade * e.c_blade / kElementsPerBlade;
    const float incidence = e.wing_al0 + e.control_angle;
    BladeSums sum;
    for (int j = 0; j < kElementsPerBlade; ++j) {
        const float r = (static_cast<float>(j) + 0.5f) * dr;
        const Vec3 w = e.air_velocity + (r * e.rotor_speed) * z;
        const float wy = vec3_dot(y, w);
        const float wz = vec3_dot(z, w);
        const float speed = std::sqrt(wy * wy + wz * wz);
        const float q = 0.5f * e.air_density * speed * speed;
        if (speed >= 0.5f) e.alpha = std::atan2(-wy, wz) + incidence;
        else e.alpha += h * (incidence - e.alpha);
        const Vec3 d = vec3_normalize(-w);
        const Vec3 l = vec3_cross(x, d);
        const float s = std::sin(e.alpha);
        const float s2 = std::sin(2.0f * e.alpha);
        const float cl = 0.5f * e.wing_cla * s2;
        const float cd = s * s + (1.0f - std::fabs(s)) * (cl * cl * e.wing_cdi + e.wing_cd0);
        const Vec3 df = (q * area) * (cd * d + cl * l);
        sum.force += df;
        sum.moment += vec3_cross(r * x, df);
    }
    return sum;
}

// The blades meet a downwash of the induced speed, weakened near the surface
// and in forward flight.
void add_downwash(RigidBody& e, const StepContext& c, const Vec3& a) {
    const float ua = vec3_dot(a, e.air_velocity);
    const float in_plane = vec3_length(e.air_velocity) - std::fabs(ua);
    float disc = e.air_density * kPi * e.r_blade * e.r_blade;
    if (disc < 0.1f) disc = 0.1f;
    const float vi = 0.5f * (std::sqrt(std::fabs(ua * ua + 2.0f * e.rotor_thrust / disc)) - std::fabs(ua));
    const float ground = c.world.ground_height(e.position.x, e.position.z);
    const float sea = c.world.sea_height(e.position.x, e.position.z);
    const float above = e.position.y - (ground > sea ? ground : sea);
    const float fg = clampf(0.5f * above / std::fmax(e.r_blade, 1.0f), 0.0f, 1.0f);
    float ft = 1.0f - 0.5f * in_plane / std::fmax(vi, 1.0f);
    if (ft < 0.0f) ft = 0.0f;
    e.air_velocity += (fg * ft * vi) * a;
}

}  // namespace

// Blade flapping. The blades are hinged (or teeter) at the hub rather than held
// rigidly, so the disc settles where the blades' lift evens out round the turn.
// With air crossing the disc the advancing blade meets more air and rises, the
// retreating one falls, and a quarter turn later the disc is left tilted back,
// away from the wind across it; the coned blades also meet the crossing air at
// more incidence in front than behind, which leaves the disc low on the
// advancing side. These are the first-harmonic flapping angles
//   a1 = mu (8/3 theta0 - 2 lambda) / (1 - mu^2 / 2)   (back, away from the flow)
//   b1 = 4/3 mu a0 / (1 + mu^2 / 2)                    (down on the advancing side)
//   a0 = gamma (theta0 / 8 - lambda / 6)                (coning)
// with mu the air speed across the disc and lambda the flow down through it,
// both over the tip speed, theta0 the blades' pitch and gamma their Lock number
// (air forces over blade inertia). The thrust leans with the disc. Leaning away
// from a gust or from more speed is what makes a rotor craft speed-stable, and
// leaning away from a sideslip rolls it back to level: a rigid disc gives
// neither. The lean is bounded to a few degrees; the force keeps its size.

Vec3 rigid_body_flapped_force(const RigidBody& e, const Vec3& a, const Vec3& force) {
    const float tip = std::fabs(e.rotor_speed * e.r_blade);
    if (!(tip > 1.0f) || !(e.i_yy > 0.0f)) return force;
    const float axial = vec3_dot(a, e.air_velocity);
    const Vec3 in_plane = e.air_velocity - axial * a;
    const float across = vec3_length(in_plane);
    if (!(across > 0.01f)) return force;
    const float mu = clampf(across / tip, 0.0f, 1.0f);
    const float lambda = axial / tip;
    const float theta0 = e.wing_al0 + e.control_angle;
    const float blades = static_cast<float>(e.num_blades > 0 ? e.num_blades : 0);
    const float r2 = e.r_blade * e.r_blade;
    const float lock = clampf(e.air_density * e.wing_cla * e.c_blade * r2 * r2 * blades / e.i_yy, 0.0f, 15.0f);
    const float a0 = clampf(lock * (theta0 / 8.0f - lambda / 6.0f), 0.0f, 0.2f);
    const float a1 = clampf(mu * (8.0f / 3.0f * theta0 - 2.0f * lambda) / (1.0f - 0.5f * mu * mu), 0.0f, kMaxFlapping);
    const float b1 = clampf(4.0f / 3.0f * mu * a0 / (1.0f + 0.5f * mu * mu), 0.0f, kMaxFlapping);
    // u is the way the hub moves through the air across the disc; the blade
    // element frame puts the advancing blade's span at `side` for a positive rotor speed.
    const Vec3 u = (1.0f / across) * in_plane;
    const Vec3 w1 = matrix_row1(e.world), w3 = matrix_row3(e.world);
    Vec3 side = vec3_dot(u, w3) * w1 - vec3_dot(u, w1) * w3;
    if (e.rotor_speed < 0.0f) side = -1.0f * side;
    const Vec3 lean = b1 * side - a1 * u;
    const float angle = vec3_length(lean);
    if (!(angle > 1.0e-6f)) return force;
    // Turning about a x lean carries the shaft a towards the lean.
    const Vec3 k = vec3_cross(a, (1.0f / angle) * lean);
    const float turn = angle < kMaxFlapping ? angle : kMaxFlapping;
    const float cs = std::cos(turn), sn = std::sin(turn);
    const Vec3 turned = cs * force + sn * vec3_cross(k, force) + ((1.0f - cs) * vec3_dot(k, force)) * k;
    return vec3_finite(turned) ? turned : force;
}

void rigid_body_main_rotor(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    const bool real_effects = c.world.settings.real_effects;
    const float inertia = e.i_yy;
    const int blades = e.num_blades > 0 ? e.num_blades : 0;
    const float spacing = blades > 0 ? kTwoPi / static_cast<float>(blades) : 0.0f;

    const Vec3 a = matrix_row2(e.world);
    const Vec3 tilt_rate = (a - e.shaft_axis) / c.h;
    e.shaft_axis = a;
    const Vec3 gyro = (inertia * e.rotor_speed) * vec3_cross(a, tilt_rate);

    if (real_effects) add_downwash(e, c, a);

    e.rotor_thrust = 0.0f;
    float drag_moment = 0.0f;
    Vec3 rotor_force;
    const Vec3 w1 = matrix_row1(e.world), w3 = matrix_row3(e.world);
    for (int b = 0; b < blades; ++b) {
        // Blade frame: a turn of psi about the element's own up axis.
        const float psi = static_cast<float>(b) * spacing + e.rotor_azimuth;
        const float cs = std::cos(psi), sn = std::sin(psi);
        const Vec3 x = cs * w1 - sn * w3;
        const Vec3 z = sn * w1 + cs * w3;
        BladeSums s = blade_forces(e, x, a, z, c.h);
        rotor_force += s.force;
        drag_moment += vec3_dot(e.shaft_axis, s.moment);
        e.rotor_thrust += vec3_dot(e.shaft_axis, s.force);
    }
    e.force += rigid_body_flapped_force(e, a, rotor_force);

    if (e.rotor_powered && e.running && e.fuel_left > 0.0f && !e.wreck && e.r_blade > 0.0f) {
        // Governor: full power until within 1 % of the target speed, none at it.
        const float target = kTipSpeed / e.r_blade;
        const float g = clampf(100.0f * (target - e.rotor_speed) / target, 0.0f, 1.0f);
        e.shaft_torque = g * kWattsPerHp * e.motor_hp / target;
        e.fuel_left -= g * c.h;
        if (e.height > e.max_altitude || e.contact[kContactWater]) e.running = false;
    } else {
        e.rpm -= c.h * e.rpm;
        e.shaft_torque -= c.h * e.shaft_torque;
        e.running = false;
    }
    // The drive never spins the rotor up faster than 5 rad/s2 beyond its drag.
    const float limit = 5.0f * inertia + drag_moment;
    if (e.shaft_torque > limit) e.shaft_torque = limit;

    if (inertia > 0.0f) e.rotor_speed += (e.shaft_torque - drag_moment) * c.h / inertia;
    e.rotor_azimuth += c.h * e.rotor_speed;
    if (e.rotor_azimuth > kTwoPi) e.rotor_azimuth -= kTwoPi;
    if (e.rotor_azimuth < 0.0f) e.rotor_azimuth += kTwoPi;

    if (real_effects) e.torque += e.shaft_torque * a - gyro;
    else e.torque -= gyro;
}

void rigid_body_tail_rotor(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    const Vec3 a = matrix_row3(e.world);
    const float inflow = -vec3_dot(a, e.air_velocity);
    const float w = e.rotor_speed;
    const float r = e.r_blade;
    const float theta = e.wing_al0 + e.control_angle;
    const float t = static_cast<float>(e.num_blades) * e.air_density * e.c_blade * e.wing_cla * r *
                    (3.0f * w * inflow * r + 2.0f * theta * w * w * r * r) / 12.0f;
    e.force += t * a;
}
