// What the vehicle windows read of a vehicle and ask of it: its status, the
// autopilot, engine, fuel and repair, the height, heading and speed set by
// hand, replay files, viewpoints, tows and the damage tester's hits.
#include <algorithm>
#include <cmath>

#include "app/scene_frame.h"
#include "scene/hier_node.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

bool VehicleObject::vehicle_status(VehicleStatus& s) {
    s.heading = heading;
    s.airspeed = airspeed;
    s.altitude = altitude;
    s.mass = mass;
    s.weight = weight;
    s.reference_speed = ref_speed;
    s.fuel_fraction = std::clamp(fuel_time > 0.0f ? fuel_left / fuel_time : 0.0f, 0.0f, 1.0f);
    s.autopilot_on = autopilot_on;
    s.engine_on = engine_on;
    s.broken = broken;
    s.cable_in_use = cable_out;
    s.has_tow_cable = tow_cable != nullptr;
    s.has_hook = hook_cable != nullptr;
    s.cable_position = tow_cable ? tow_cable->position : Vec3{0, 0, 0};
    s.hook_position = hook_cable ? hook_cable->position : Vec3{0, 0, 0};
    return true;
}

void VehicleObject::vehicle_set_autopilot(bool on) {
    autopilot_on = on;
    vehicle_reset_autopilot_state(*this);
}

void VehicleObject::vehicle_refuel_and_reload() { ::vehicle_refuel_and_reload(*this); }

void VehicleObject::vehicle_repair() { vehicle_reset(*this); }

void VehicleObject::vehicle_set_height(float h) {
    if (!mass_frame || !std::isfinite(h)) return;
    hub_world_begin_frame();  // between frames, on the hub's origin as it is now
    mass_frame->local._42 = h - hub_vehicle_world().frame.origin_offset.y;
    mass_frame->scene_frame_update_transform();
    vehicle_sync_root_to_frame(*this);
    target_altitude = h;
}

void VehicleObject::vehicle_set_heading(float psi) {
    if (!mass_frame || !std::isfinite(psi)) return;
    mass_frame->scene_frame_set_rotation(psi, 0, 0);
    mass_frame->scene_frame_update_transform();
    velocity = airspeed * vec3_normalize(matrix_row(mass_frame->world, 2));
    vehicle_sync_root_body(*this);
    commanded_heading = psi;
}

void VehicleObject::vehicle_set_speed(float speed) {
    if (!mass_frame || !std::isfinite(speed)) return;
    airspeed = speed;
    velocity = speed * vec3_normalize(matrix_row(mass_frame->world, 2));
    vehicle_sync_root_body(*this);
}

bool VehicleObject::vehicle_write_replay(const char* path) { return path && ::vehicle_write_replay(*this, path); }

bool VehicleObject::vehicle_read_replay(const char* path) { return path && ::vehicle_read_replay(*this, path); }

void VehicleObject::vehicle_add_viewpoint() { ::vehicle_add_viewpoint(*this); }

void VehicleObject::vehicle_delete_viewpoint(int32_t index) { ::vehicle_delete_viewpoint(*this, index); }

void VehicleObject::vehicle_select_viewpoint(int32_t index) { ::vehicle_select_viewpoint(*this, index); }

bool VehicleObject::vehicle_write_views_cfg() { return ::vehicle_write_views_cfg(*this); }

bool VehicleObject::vehicle_release_cable(bool also_release_tow) {
    return ::vehicle_release_cable(*this, hub_vehicle_world(), also_release_tow);
}

bool VehicleObject::vehicle_release_towed() { return ::vehicle_release_towed(*this, hub_vehicle_world()); }

bool VehicleObject::vehicle_tie_cable(Vehicle* tug, SceneFrame* anchor, const VehicleCable& cable) {
    // Every vehicle of the table is the library's own object (its factory's).
    return ::vehicle_tie_cable(*this, static_cast<VehicleObject*>(tug), anchor, cable);
}

void VehicleObject::vehicle_begin_tow() { ::vehicle_begin_tow(*this); }

bool VehicleObject::vehicle_ground_tow(const VehicleCable& cable, float speed) {
    hub_world_begin_frame();  // the ground under the truck as the hub sees it now
    return ::vehicle_ground_tow(*this, hub_vehicle_world(), cable, speed);
}

void VehicleObject::vehicle_start_tug(float target) {
    autopilot_on = true;
    engine_on = true;
    parking_brakes = false;
    target_altitude = target;
    vehicle_reset_autopilot_state(*this);
}

SceneFrame* VehicleObject::vehicle_damage_model(int model) {
    if (model == kVehicleMainModel) return main_model;
    return model >= 0 && model < kDamageLevels ? damage_models[model] : nullptr;
}

bool VehicleObject::vehicle_on_hit(SceneFrame& part, bool effects) {
    // Only a part of one of its own damage models, at any depth below it (a
    // model file holds its parts under a root frame): a frame left from another
    // vehicle breaks nothing.
    bool own = false;
    for (const SceneFrame* above = part.parent; above && !own; above = above->parent)
        for (const SceneFrame* model : damage_models) own = own || (model && above == model);
    if (!own) return false;
    hub_world_begin_frame();
    return ::vehicle_on_hit(*this, hub_vehicle_world(), part, effects);
}
