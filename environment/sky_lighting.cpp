// Day and night: the horizon, the star sphere, the sun and the moon from the
// date, the time and the camera's place, and the light, fog, sky, ambient and
// lit-sea colours that every other drawing reads from the hub.
#include <algorithm>
#include <cmath>

#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/math3d.h"
#include "scene/light_node.h"

namespace {

constexpr float kEarthRadius = 6366707.0f;  // metres
constexpr float kDayRate = 6.28318548f / 24.0f;            // radians an hour
constexpr float kStarRate = kDayRate * 0.997260273f;       // sidereal: 364 turns in 365 days
constexpr float kSunObliquity = 23.45f / kDegreesPerRadian;
constexpr float kMoonTilt = 28.5954f / kDegreesPerRadian;
constexpr float kMoonMonthDays = 27.3216591f;
constexpr float kMoonPhaseOffset = 2.2f;

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Elevation, azimuth and direction of a body on the ecliptic-like circle of
// tilt e at annual angle l, seen at star angle th from latitude f.
void place_body(float l, float e, float th, float f, float& elevation, float& azimuth, Vec3& direction) {
    const float x3 = -std::cos(l) * std::cos(e) * std::cos(th) - std::sin(l) * std::sin(th);
    const float y3 = std::cos(l) * std::sin(e);
    const float z3 = -std::cos(l) * std::cos(e) * std::sin(th) + std::sin(l) * std::cos(th);
    const float x = x3 * std::cos(f) - y3 * std::sin(f);
    const float y = x3 * std::sin(f) + y3 * std::cos(f);
    const float z = z3;
    elevation = std::asin(std::clamp(x, -1.0f, 1.0f));
    azimuth = std::atan2(z, y);
    direction = Vec3(x, y, z);
}

}  // namespace

void SkyObject::astronomy(float hours) {
    SceneProxy& hub = scene_proxy();
    const float alt = finite_or(hub.camera_altitude, 0);
    const float day = finite_or(hub.day_counter, 0);
    const float t = finite_or(hours, 12);
    const float latitude = std::clamp(finite_or(hub.camera_latitude, 0), -90.0f, 90.0f);

    // Horizon: sqrt((|alt| + R)^2 - R^2) written so that single precision keeps low heights.
    const float a = std::fabs(alt);
    hub.horizon_distance = std::sqrt(a * (2 * kEarthRadius + a));
    hub.horizon_angle = -std::atan(hub.horizon_distance / kEarthRadius);
    hub.horizon_angle_hours = hub.horizon_angle * 24 / (2 * kPi);

    // Star sphere: turn about y by the star angle, then tilt by the colatitude.
    star_angle = kStarRate * t + kDayRate * day;
    colatitude = (90 - latitude) / kDegreesPerRadian;
    stars.world = matrix_rotation_y(star_angle) * matrix_rotation_x(colatitude);

    const float f = latitude / kDegreesPerRadian;
    place_body(kDayRate * day, kSunObliquity, star_angle, f, hub.sun_elevation, hub.sun_azimuth, sun_direction);
    const float moon_angle = kDayRate / kMoonMonthDays * day * 365 - kMoonPhaseOffset;
    place_body(moon_angle, kMoonTilt, star_angle, f, moon_elevation, moon_azimuth, moon_direction);

    const float ce = std::cos(hub.sun_elevation);
    hub.sun_vector[0] = -std::sin(hub.sun_azimuth) * ce;
    hub.sun_vector[1] = std::sin(hub.sun_elevation);
    hub.sun_vector[2] = -std::cos(hub.sun_azimuth) * ce;
}

void SkyObject::light_from_sun_and_moon(float yaw, float pitch) {
    if (!light) return;
    light->scene_frame_set_rotation(yaw, pitch, 0);
}

void SkyObject::sky_compute_lighting() {
    SceneProxy& hub = scene_proxy();
    ++lighting_runs;
    const float alt = finite_or(hub.camera_altitude, 0);
    const float fog_alt = finite_or(hub.fog_alt, 1000);
    const float fog_air = std::max(finite_or(hub.fog_air, 25000), 1.0f);
    const float fog_max = std::max(finite_or(hub.fog_max, 150000), 1.0f);
    const float fog_sea = finite_or(hub.fog_sea, 100);
    const float cloud_base = finite_or(hub.cloud_base, 800);
    const float high_altitude = std::max(finite_or(hub.low_altitude_limit, 25000), 1.0f);

    // 1. Haze and brightness.
    const float ha = std::max((fog_alt - alt) / 1000, 0.0f);
    const float hb = std::max(1 - fog_air / 10000, 0.0f);
    const float c = std::max(1 - (ha * hb) * (ha * hb), 0.5f);
    const float r = alt / std::max(fog_alt, 1.0f);
    const float hh = clamp01(r);
    hub.above_water_range = std::min(fog_air * std::max(r, 1.0f), fog_max);
    hub.sky_visibility = hh * fog_max + (1 - hh) * fog_air;
    if (hub.camera_above_water) {
        brightness = c + (1 - c) * hh;
    } else {
        const float depth = finite_or(hub.sea_level, 0) - alt;
        brightness = c * std::max(1 - 0.2f * depth / std::max(fog_sea, 1.0f), 0.1f);
    }

    // 2. to 5. Horizon, star sphere, sun and moon.
    astronomy(hub.time_of_day);

    // 6. The light follows the sun, and turns to the moon while the sun is well below the horizon.
    float yaw = hub.sun_azimuth, pitch = hub.sun_elevation;
    if (hub.horizon_angle - 0.2f > hub.sun_elevation && moon_elevation > hub.horizon_angle) {
        const float w = clamp01(20 * hub.sun_elevation + 5);
        yaw = w * hub.sun_azimuth + (1 - w) * moon_azimuth;
        pitch = w * hub.sun_elevation + (1 - w) * moon_elevation;
    }
    light_from_sun_and_moon(yaw, pitch);

    // 7. Flags.
    hub.night = hub.sun_elevation < hub.horizon_angle;
    hub.low_altitude = alt < high_altitude;
    hub.geographic_scenery = hub.scenery_loaded && hub.low_altitude;

    // 8. Table colours at the colour key.
    const int32_t key = sky_colour_key(hub.sun_elevation);
    sky_colour_lookup(colour_table.light, key, light_rgba);
    sky_colour_lookup(colour_table.sky, key, sky_rgba);
    sky_colour_lookup(colour_table.fog, key, fog_rgba);

    // 9. Blend towards the high-altitude colours above the cloud base.
    const float h = clamp01((alt - cloud_base) / high_altitude);
    const float g = 1 - h;

    // 10. Colours.
    for (int i = 0; i < 3; ++i) {
        hub.light_colour[i] = light_rgba[i] * brightness / 255;
        sky_colour[i] = sky_rgba[i] * brightness / 255;
        fog_rgba[i] = static_cast<int32_t>(fog_rgba[i] * brightness * g + colour_table.high_fog[i] * h);
    }
    // The camera's flood light keeps the fog at the table's colour.
    const bool flood = scene_view().light_on;
    const float m = flood ? 1.0f : std::max(hub.light_colour[0], -vec3_dot(sun_direction, moon_direction));
    for (int i = 0; i < 3; ++i) {
        hub.fog_rgb[i] = static_cast<int32_t>(fog_rgba[i] * m);
        hub.fog_colour[i] = fog_rgba[i] * m / 255;
        sky_colour[i] = g * sky_colour[i] + h * colour_table.high_sky[i] / 255.0f;
    }
    dome.sky_hemisphere_set_colour(sky_colour[0], sky_colour[1], sky_colour[2], 1);
    const float p = fog_air / fog_max;
    const float q = std::fabs(std::sin(pitch));
    for (int i = 0; i < 3; ++i) {
        ambient_colour[i] = (1 - q) * sky_colour[i] + q * hub.light_colour[i] + (1 - p) * hub.fog_colour[i];
    }
    if (light) {
        light->light_node_set_diffuse(hub.light_colour[0], hub.light_colour[1], hub.light_colour[2]);
        light->light_node_set_specular(hub.light_colour[0], hub.light_colour[1], hub.light_colour[2]);
        light->light_node_set_ambient(ambient_colour[0], ambient_colour[1], ambient_colour[2]);
    }
    for (int i = 0; i < 3; ++i) {
        hub.underwater_rgb[i] = static_cast<int32_t>(light_rgba[1] * finite_or(hub.sea_colour[i], 0) * m);
    }
    glare = fog_rgba[3] * g / 255 + h;

    // 11. Glow dome.
    if (hub.camera_above_water) {
        const float k = sky_rgba[3] * g / 255;
        glow_colour[0] = k * hub.light_colour[0], glow_colour[1] = k * hub.light_colour[1];
        glow_colour[2] = k * hub.light_colour[2];
    } else {
        glow_colour[0] = glow_colour[1] = glow_colour[2] = brightness;
    }
    glow_colour[3] = 1;
    glow_dome.sky_hemisphere_set_colour(glow_colour[0], glow_colour[1], glow_colour[2], 1);

    // 12. Stars: by night, and by day once far above the cloud base.
    const int32_t s = std::min(255 - static_cast<int32_t>(1275 * g), 255);
    light_rgba[3] = std::max(light_rgba[3], s);
    star_grey = light_rgba[3] / 255.0f * std::min(hub.sky_visibility / fog_max, 1.0f);
    stars.star_field_set_colour(star_grey, star_grey, star_grey, 1);
}

void SkyObject::sky_update_high_altitude() {
    SceneProxy& hub = scene_proxy();
    astronomy(hub.time_of_day + longitude_hours(hub.camera_longitude));
    light_from_sun_and_moon(hub.sun_azimuth, hub.sun_elevation);
    hub.night = hub.sun_elevation < hub.horizon_angle;
    hub.low_altitude = finite_or(hub.camera_altitude, 0) < hub.low_altitude_limit;
    hub.geographic_scenery = hub.scenery_loaded && hub.low_altitude;
    glare = 0.75f;
    hub.light_colour[0] = hub.light_colour[1] = hub.light_colour[2] = 1;
    if (light) {
        light->light_node_set_diffuse(1, 1, 1);
        light->light_node_set_specular(1, 1, 1);
        light->light_node_set_ambient(1, 1, 1);
    }
    star_grey = 1;
    stars.star_field_set_colour(1, 1, 1, 1);
}
