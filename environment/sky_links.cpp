// The sky's answers to the hub: the floating origin moves the clouds and the
// precipitation with the world when the camera leaves its cell, and the
// vertical air asks for the cloud suck; the weather windows set the clouds,
// the precipitation and the stars.
#include <algorithm>
#include <cmath>
#include <new>

#include "environment/environment.h"
#include "environment/environment_local.h"

void SkyObject::shift_precipitation(const Vec3& move) {
    for (Precipitation* p : {&drops, &hail, &snow, &streaks, &underwater_particles}) {
        p->precipitation_shift(move.x, move.y, move.z);
    }
}

void SkyObject::shift_clouds(const Vec3& move) {
    cloud_field.field._41 += move.x;
    cloud_field.field._42 += move.y;
    cloud_field.field._43 += move.z;
    cloud_layer.layer._41 += move.x;
    cloud_layer.layer._42 += move.y;
    cloud_layer.layer._43 += move.z;
}

float SkyObject::sky_cloud_suction(float x, float y, float z) {
    float lift = 0;
    cloud_field.cloud_field_suck_at(x, y, z, lift);
    return lift;
}

Sky* sky_object_construct() { return new (std::nothrow) SkyObject(); }

// The weather windows' reach into the clouds, the precipitation and the stars.

void SkyObject::sky_set_volumetric_clouds(int32_t count) { cloud_field.volumetric_count = std::max(count, 0); }

void SkyObject::sky_set_cloud_suck(float suck) { cloud_field.suck_strength = std::isfinite(suck) ? suck : 0; }

void SkyObject::sky_set_streak_volume(float size) {
    if (std::isfinite(size)) streaks.box_size = std::clamp(size, 0.0f, 100000.0f);
}

namespace {

Precipitation& precipitation_of(SkyObject& sky, SkyPrecipitation kind) {
    switch (kind) {
    case SkyPrecipitation::hail: return sky.hail;
    case SkyPrecipitation::snow: return sky.snow;
    case SkyPrecipitation::rain: break;
    }
    return sky.drops;
}

}  // namespace

float SkyObject::sky_precipitation(SkyPrecipitation kind) {
    return precipitation_of(*this, kind).precipitation_get_intensity();
}

void SkyObject::sky_set_precipitation(SkyPrecipitation kind, float intensity) {
    precipitation_of(*this, kind).precipitation_set_intensity(intensity);
}

void SkyObject::sky_set_visible_stars(int32_t count) {
    stars.draw_limit = std::max(count, 0);
    stars.vertices_to_draw = 6 * std::min(stars.star_count, stars.draw_limit);
}
