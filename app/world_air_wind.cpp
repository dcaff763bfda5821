// The air a body meets: ridge lift, thermals and cloud suction make the
// vertical air speed; the wind at a point adds it to the base wind, thins the
// wind in the lee of other vehicles and adds the turbulence grid.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_frame_type.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"

namespace {

// A vehicle shadows a point only within this many of its radii.
constexpr float kShadowReachRadii = 10.0f;
// Least share of its radius a vehicle shows when seen end-on.
constexpr float kShadowLeastWidth = 0.25f;
// Least half-angle (radians) the shadow depth is spread over.
constexpr float kShadowLeastHalfAngle = 0.1f;
// Below this distance (metres) a point has no bearing from a vehicle's root.
constexpr float kShadowLeastDistance = 1.0e-3f;

// Wind factor (kWindShadowFloor..1) at point p in the lee of the other
// vehicles, for the unit wind direction u.
float wind_shadow_factor(const Vec3& p, const Vec3& u) {
    Scene* s = active_scene();
    if (!s  ) return 1.0f;
    const int updating = scene_proxy().updating_vehicle;
    float f = 1.0f;
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i) {
        Vehicle* v = s->vehicles[i];
        if (!v || i == updating) continue;
        SceneFrame* root = v->vehicle_position_frame();
        SceneFrame* model = v->vehicle_model_frame();
        if (!root || !model) continue;
        const Vec3 d = p - root->scene_frame_pos();
        const float a = vec3_dot(d, u);
        const float l = vec3_length(d);
        const float r = model->radius;
        // Downwind within 60 degrees of the wind line, and near enough. A point
        // at the root itself has no direction and is left alone.
        if (!(l > kShadowLeastDistance) || !(a > 0.5f * l) || !(l < kShadowReachRadii * r)) continue;
        const Vec3 dn = d / l;
        // The width the vehicle shows across the line of sight.
        const float s_width = std::max(kShadowLeastWidth, std::fabs(vec3_dot(dn, model->get_frame_x_axis())));
        const float width = r * s_width;
        const float half = std::atan2(width, l);
        const float angle = std::acos(std::clamp(a / l, -1.0f, 1.0f));
        if (angle < half)
            f = std::max(kWindShadowFloor, f - (width / l) * (half - angle) / std::max(half, kShadowLeastHalfAngle));
    }
    return f;
}

// Bilinear sample of the turbulence grid at (x, z); false when the grid cannot
// be addressed (no cell size, or a point too far off to index).
bool turbulence_at(float x, float z, Vec3& t) {
    const SceneProxy& h = scene_proxy();
    const float cell = h.buffet_cell_size;
    if (!(cell > 0.0f)) return false;
    // The grid is mirrored about the drift point and repeats every
    // kBuffetGridSize cells.
    float fx = std::fabs((x - h.buffet_drift_x) / cell);
    float fz = std::fabs((z - h.buffet_drift_z) / cell);
    if (!std::isfinite(fx) || !std::isfinite(fz)) return false;
    const float cx = std::floor(fx), cz = std::floor(fz);
    fx -= cx;
    fz -= cz;
    const float n = static_cast<float>(kBuffetGridSize);
    const int i0 = static_cast<int>(std::fmod(cx, n)), k0 = static_cast<int>(std::fmod(cz, n));
    const int i1 = (i0 + 1) % kBuffetGridSize, k1 = (k0 + 1) % kBuffetGridSize;
    const auto& g = h.buffet_vectors;
    t = fz * (fx * g[i1][k1] + (1.0f - fx) * g[i0][k1]) + (1.0f - fz) * (fx * g[i1][k0] + (1.0f - fx) * g[i0][k0]);
    return true;
}

}  // namespace

void scene_proxy_thermal_lift(float x, float y, float z, float& speed) {
    Scene* s = active_scene();
    if (!s) return;
    SceneFrame* thermals = s->land->transps_frame;
    if (!thermals) return;
    for (int32_t i = 0; i < thermals->child_count; ++i) {
        SceneFrame* c = thermals->children[i];
        if (c && c->type == kFrameThermal) speed += s->sky->sky_thermal_lift(*c, x, y, z);
    }
}

void scene_proxy_apply_thermal_settings() {
    Scene* s = active_scene();
    SceneFrame* thermals = s ? s->land->transps_frame : nullptr;
    if (!thermals) return;
    const SceneProxy& h = scene_proxy();
    for (int32_t i = 0; i < thermals->child_count; ++i) {
        SceneFrame* c = thermals->children[i];
        if (c && c->type == kFrameThermal)
            s->sky->sky_set_thermal(*c, kThermalBaseRadiusShare * h.thermal_rd, kThermalTopRadiusShare * h.thermal_rd,
                                    h.thermal_vy);
    }
}

void scene_proxy_vertical_air_speed(float x, float y, float z, float& speed) {
    const SceneProxy& h = scene_proxy();
    float g = 0.0f;
    Vec3 n{0, 1, 0};
    scene_proxy_ground_height_normal(x, z, g, n);
    // Air moving against a slope rises.
    float w = -h.wind_x * n.x - h.wind_z * n.z;
    // Over high ground the lift thins out as the point rises above the
    // ground's height above sea level.
    const float ground = g + h.origin_offset[1];
    if (ground > kRidgeLiftFullHeight) w = ground * w / std::max(ground, y + h.origin_offset[1]);
    scene_proxy_thermal_lift(x, y, z, w);
    Scene* s = active_scene();
    if (s) w += s->sky->sky_cloud_suction(x, y, z);
    speed = w;
}

void scene_proxy_wind_at(Vec3& wind, float x, float y, float z) {
    const SceneProxy& h = scene_proxy();
    const App& a = app();
    float lift = 0.0f;
    scene_proxy_vertical_air_speed(x, y, z, lift);
    Vec3 w{h.wind_x, lift, h.wind_z};
    if (a.use_wind_shadow) {
        // Still air has no lee side.
        const float speed = vec3_length(w);
        if (speed > 0.0f && std::isfinite(speed)) {
            const float f = wind_shadow_factor(Vec3{x, y, z}, w / speed);
            if (f < 1.0f) w *= f;
        }
    }
    Vec3 t;
    if (a.use_buffet && turbulence_at(x, z, t)) {
        w.x += t.x * h.buffet_scale_x;
        w.y += t.y * h.buffet_scale_y;
        w.z += t.z * h.buffet_scale_x;
    }
    wind = w;
}
