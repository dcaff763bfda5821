// The sky's answers to the hub: the floating origin moves the clouds and the
// precipitation with the world when the camera leaves its cell, and the
// vertical air asks for the cloud suck.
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
