// What the application core's vehicle table reads of a vehicle beyond the
// scene-facing Vehicle: creation and loading, its index and current flag, its
// frames, size, replay state and motion, its placement and body sync.
#include <new>

#include "app/scene_frame.h"
#include "app/vehicle_table.h"
#include "vehicle/vehicle.h"

namespace {

// Every vehicle the table holds was made by create() below.
VehicleObject& as_object(Vehicle& v) { return static_cast<VehicleObject&>(v); }

Vehicle* create() { return new (std::nothrow) VehicleObject; }
void set_index(Vehicle& v, int index) { as_object(v).own_slot = index; }
void set_current(Vehicle& v, bool current) { as_object(v).current_vehicle_flag = current; }
SceneFrame* eye_frame(Vehicle& v) { return as_object(v).view_frame; }
SceneFrame* position_frame(Vehicle& v) { return as_object(v).mass_frame; }
SceneFrame* model_frame(Vehicle& v) { return as_object(v).body_frame; }
float length(Vehicle& v) { return as_object(v).length; }

bool replay_state(Vehicle& v, bool& running, Vec3& velocity) {
    VehicleObject& o = as_object(v);
    running = o.replay_playing;
    velocity = o.velocity;
    return o.replay_active;
}

void body_motion(Vehicle& v, Vec3& velocity, Vec3& angular_velocity) {
    const VehicleObject& o = as_object(v);
    velocity = o.velocity;
    angular_velocity = {0, 0, 0};
    if (!o.root_body) return;
    // The root keeps its rates in body axes (x pitch, y yaw, z roll).
    const Matrix& w = o.root_body->world;
    const Vec3& r = o.root_body->angular_velocity;
    angular_velocity = r.x * Vec3{w._11, w._12, w._13} + r.y * Vec3{w._21, w._22, w._23} +
                       r.z * Vec3{w._31, w._32, w._33};
}

float yaw_rate(Vehicle& v) { return as_object(v).turn_rate; }
// A new vehicle flies itself; the player's own starts with its autopilot off.
void set_computer_pilot(Vehicle& v, bool on) { as_object(v).autopilot_on = on; }

bool load(Vehicle& v, const char* text, int index) { return vehicle_load(as_object(v), text, index); }
void sync_bodies(Vehicle& v) { vehicle_sync_root_body(as_object(v)); }

void place(Vehicle& v, float heading, bool flying) {
    hub_world_begin_frame_once();
    vehicle_place(as_object(v), hub_vehicle_world(), heading, 0, 0, flying);
}

}  // namespace

void vehicle_install_scene_access() {
    VehicleAccess& a = vehicle_access();
    a.create = create;
    a.load = load;
    a.sync_bodies = sync_bodies;
    a.place = place;
    a.set_index = set_index;
    a.set_current = set_current;
    a.eye_frame = eye_frame;
    a.position_frame = position_frame;
    a.model_frame = model_frame;
    a.length = length;
    a.replay_state = replay_state;
    a.body_motion = body_motion;
    a.yaw_rate = yaw_rate;
    a.set_computer_pilot = set_computer_pilot;
}
