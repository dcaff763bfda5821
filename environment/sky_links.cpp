// The sky's answers to the floating origin: the hub moves the precipitation
// with the world when the camera leaves its cell.
#include <new>

#include "environment/environment.h"

void SkyObject::shift_precipitation(const Vec3& move) {
    for (Precipitation* p : {&drops, &hail, &snow, &streaks, &underwater_particles}) {
        p->precipitation_shift(move.x, move.y, move.z);
    }
}

Sky* sky_object_construct() { return new (std::nothrow) SkyObject(); }
