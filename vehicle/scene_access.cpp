// What the application core's vehicle table and world queries read of a
// vehicle beyond drawing and stepping it: creation and loading, its replay
// state and motion, its placement and body sync. Docking and the computer
// pilot stay with their own code.
#include <algorithm>
#include <cmath>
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

void VehicleObject::vehicle_sync_frames() { ::vehicle_sync_frames(*this); }

bool VehicleObject::vehicle_autopilot_settings(AutopilotSettings& out) const {
    out.on = autopilot_on;
    out.auto_sail = automatic_sails;
    out.mode = autopilot_mode;
    out.target_altitude = target_altitude;
    out.commanded_heading = commanded_heading;
    out.target_vertical_speed = target_vertical_speed;
    return true;
}

void VehicleObject::vehicle_set_autopilot_settings(const AutopilotSettings& in, bool reset) {
    autopilot_on = in.on;
    automatic_sails = in.auto_sail;
    autopilot_mode = in.mode;
    // A value that is not a number (a peer's, a script's) keeps the old target.
    if (std::isfinite(in.target_altitude)) target_altitude = in.target_altitude;
    if (std::isfinite(in.commanded_heading)) commanded_heading = in.commanded_heading;
    if (std::isfinite(in.target_vertical_speed)) target_vertical_speed = in.target_vertical_speed;
    if (reset) vehicle_reset_autopilot_state(*this);
}

bool VehicleObject::vehicle_script_step(ScriptStep& out) const {
    if (script.current_step < 0 || script.current_step >= script.step_count || script.current_step >= kScriptSteps)
        return false;
    out.opcode = script.opcodes[script.current_step];
    out.phase = script.step_active;
    out.elapsed = script.elapsed_time;
    out.distance = script.distance_travelled;
    return true;
}

void VehicleObject::vehicle_set_single_step_script(int32_t opcode) {
    mission_script_clear(script);
    if (opcode == 0) return;
    script.opcodes[0] = opcode;
    script.step_count = 1;
    script.verbal = true;
}

const Weapon* VehicleObject::vehicle_station_weapon(int32_t station) const {
    return station >= 0 && station < station_count ? station_weapons[station] : nullptr;
}

void VehicleObject::vehicle_set_selected_station(int32_t station) {
    selected_station = std::clamp(station, 0, station_count);
}

void VehicleObject::vehicle_fire_selected_station() { vehicle_fire_weapon(*this); }

void VehicleObject::vehicle_set_attitude(float heading, bool flying) {
    hub_world_begin_frame();  // placed between frames, on the hub's values as they are now
    vehicle_place(*this, hub_vehicle_world(), heading, 0, 0, flying);
}
