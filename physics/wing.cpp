// Lifting surfaces with a blended stall, and plain drag surfaces; both work
// in the water too when they are hydro surfaces below the sea level.
#include <cmath>

#include "physics/physics_local.h"

namespace {
// Below this airspeed a surface's angle of attack relaxes toward its incidence, m/s.
constexpr float kMinAirspeed = 0.5f;
// Above this absolute altitude there is no air to act on, m.
constexpr float kMaxWingAltitude = 100000.0f;
}  // namespace

void rigid_body_wing(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    const Vec3 span = matrix_row1(e.world);
    const Vec3 normal = matrix_row2(e.world);
    const Vec3 chord = matrix_row3(e.world);
    const float vn = vec3_dot(normal, e.air_velocity);
    const float vc = vec3_dot(chord, e.air_velocity);
    e.airspeed = std::sqrt(vn * vn + vc * vc);
    const float q = 0.5f * e.air_density * e.airspeed * e.airspeed;
    const float incidence = e.wing_al0 + e.control_angle;
    if (e.airspeed >= kMinAirspeed) e.alpha = std::atan2(-vn, vc) + incidence;
    else e.alpha += c.h * (incidence - e.alpha);

    if (e.height > kMaxWingAltitude) {
        e.stall = false;
        return;
    }
    const Vec3 drag_dir = vec3_normalize(-e.air_velocity);
    const Vec3 lift_dir = vec3_cross(span, drag_dir);
    const float s = std::sin(e.alpha);
    const float a = std::fabs(s);
    const float s2 = std::sin(2.0f * e.alpha);
    float threshold = std::sin(e.wing_alm + e.stall_shift);
    if (threshold < 0.1f) threshold = 0.1f;
    float cl = 0.5f * e.wing_cla * s2;
    const float cd = s * s + (1.0f - a) * (cl * cl * e.wing_cdi + e.wing_cd0 + e.extra_drag);
    if (a > threshold) {
        // Past the stall the lift blends into the flat plate's sin 2 alpha,
        // reached fully at twice the stall sine.
        float u = clampf((a - threshold) / threshold, 0.0f, 1.0f);
        cl = (1.0f - u) * cl + u * s2;
        e.stall = true;
    } else {
        e.stall = false;
    }
    if (e.positive_cl && cl < 0.0f) cl = 0.0f;
    e.force += (q * e.wing_sur * e.lift_scale) * (cd * drag_dir + cl * lift_dir);
}

void rigid_body_drag(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    e.airspeed = vec3_length(e.air_velocity);
    const float q = 0.5f * e.air_density * e.airspeed * e.airspeed;
    e.force += (q * e.wing_sur * e.wing_cd0) * vec3_normalize(-e.air_velocity);
}
