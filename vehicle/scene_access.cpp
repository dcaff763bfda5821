// What the application core's vehicle table and world queries read of a
// vehicle beyond drawing and stepping it: creation and loading, its replay
// state and motion, its placement and body sync. Docking and the computer
// pilot stay with their own code.
#include <new>

#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

Vehicle* vehicle_construct_object() { return new (std::nothrow) VehicleObject; }

bool VehicleObject::vehicle_load_entry(const char* text, int index) { return vehicle_load(*this, text, index); }

bool VehicleObject::vehicle_replay_state(bool& running, Vec3& recorded) {
    running = replay_playing;
    recorded = velocity;
    return replay_active;
}

void VehicleObject::vehicle_body_motion(Vec3& linear, Vec3& angular) {
    linear = velocity;
    angular = {0, 0, 0};
    if (!root_body) return;
    // The root keeps its rates in body axes (x pitch, y yaw, z roll).
    const Matrix& w = root_body->world;
    const Vec3& r = root_body->angular_velocity;
    angular = r.x * Vec3{w._11, w._12, w._13} + r.y * Vec3{w._21, w._22, w._23} + r.z * Vec3{w._31, w._32, w._33};
}

void VehicleObject::vehicle_sync_bodies() { vehicle_sync_root_body(*this); }

void VehicleObject::vehicle_set_attitude(float heading, bool flying) {
    hub_world_begin_frame();  // placed between frames, on the hub's values as they are now
    vehicle_place(*this, hub_vehicle_world(), heading, 0, 0, flying);
}
