// A vehicle made afresh for every input of the targets that drive one: the
// object is large, so its storage is kept and rebuilt in place.
#pragma once

#include <cstdio>
#include <new>

#include "app/scene_frame.h"
#include "vehicle/vehicle_local.h"

/// Rebuilds `*v` as a new vehicle of the name with its own mass frame; null when the
/// frame cannot be made.
inline VehicleObject* fresh_vehicle(VehicleObject* v, const char* name) {
    v->~VehicleObject();
    new (v) VehicleObject;
    std::snprintf(v->name, sizeof(v->name), "%s", name);
    if (!scene_frame_create_child(nullptr, v->mass_frame, "mass")) return nullptr;
    return v;
}
