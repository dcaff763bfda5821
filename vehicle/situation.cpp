// A vehicle's state as a saved situation keeps it: read out of the vehicle for
// the writer, and put back after the reader has placed its frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/vehicle_situation.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Replays are saved under their bare file name and looked for in this folder, so
// the situation file names no path the reader would refuse.
constexpr const char* kReplayFolder = "replays\\";

const char* bare_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

bool ends_with(const char* text, const char* tail) {
    const size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::strcmp(text + n - m, tail) == 0;
}

// A value from a file that is not finite keeps what the vehicle has.
void take(float& member, float value) {
    if (std::isfinite(value)) member = value;
}

Vec3 nose_axis(const SceneFrame& frame) { return {frame.world._31, frame.world._32, frame.world._33}; }

int32_t table_index(VehicleWorld& world, const VehicleObject* v) {
    for (int32_t i = 0, n = world.table_count(); i < n; ++i)
        if (v && world.table_vehicle(i) == v) return i;
    return -1;
}

VehicleObject* hook_holder(VehicleWorld& world, const RigidBody* hook) {
    for (int32_t i = 0, n = world.table_count(); hook && i < n; ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (other && other->hook_cable == hook) return other;
    }
    return nullptr;
}

void read_tow(VehicleObject& v, VehicleWorld& world, VehicleSituation& s) {
    const RigidBody* t = v.tow_cable;
    if (!t) return;
    if (t->attached_frame) {
        // An anchor is a plain model; anything else the cable holds on the ground moves.
        s.tow = t->attached_frame->type == kFrameMesh ? SituationTow::anchor : SituationTow::ground;
    } else if (const VehicleObject* towed = hook_holder(world, t->attached_element)) {
        s.tow = t->cable_rod ? SituationTow::fixed : v.on_water ? SituationTow::naval : SituationTow::aerial;
        s.tow_vehicle = table_index(world, towed);
        if (s.tow_vehicle < 0) s.tow = SituationTow::none;
    }
    if (s.tow == SituationTow::none) return;
    s.tow_length = t->cable_rest_length;
    s.tow_force = t->cable_max_force;
}

void apply_tow(VehicleObject& v, VehicleWorld& world, const VehicleSituation& s) {
    switch (s.tow) {
    case SituationTow::none: return;
    case SituationTow::anchor: (void)vehicle_drop_anchor(v, world); return;
    case SituationTow::ground:
        // No tow truck can be made from here: the vehicle stays free.
        log_printf("%s: a tow by a ground vehicle is not restored", v.name);
        return;
    case SituationTow::fixed:
    case SituationTow::aerial:
    case SituationTow::naval: break;
    }
    VehicleObject* towed = world.table_vehicle(s.tow_vehicle);
    if (!v.tow_cable || !towed || towed == &v || !towed->hook_cable) return;
    (void)vehicle_release_cable(v, world, true);
    RigidBody& t = *v.tow_cable;
    rigid_body_attach_element(t, towed->hook_cable);
    t.cable_follow = true;
    t.cable_rod = s.tow == SituationTow::fixed;
    if (s.tow_force > 0) t.cable_max_force = s.tow_force;
    if (s.tow_length > 0) t.cable_rest_length = s.tow_length;
    if (s.tow != SituationTow::aerial) {
        // A tow on the water or a fixed bar springs with the towing vehicle's weight.
        t.cable_k = v.weight;
        t.cable_c = 0.25f * v.weight;
    }
    v.cable_out = true;
    towed->hook_out = true;
}

}  // namespace

void vehicle_read_situation(VehicleObject& v, VehicleWorld& world, VehicleSituation& s) {
    std::snprintf(s.load_name, sizeof s.load_name, "%s", v.full_name[0] ? v.full_name : v.name);
    if (v.script.step_count > 0) std::snprintf(s.follows, sizeof s.follows, "%s", v.script.file_name);
    else if (v.replay_file[0]) std::snprintf(s.follows, sizeof s.follows, "%s", bare_name(v.replay_file));
    s.pitch = v.pitch, s.heading = v.heading, s.roll = v.bank;
    s.velocity = v.mass_frame ? vec3_dot(v.velocity, nose_axis(*v.mass_frame)) : 0.0f;
    s.omega = v.rotor_speed;
    s.rpm = v.rpm;
    s.fuel = v.fuel_left;
    s.ballast = v.ballast;
    s.temperature = v.gas_temperature;
    s.volume = v.volume;
    s.docked = v.docked;
    s.sail_reef[0] = v.main_sail_reef;
    s.sail_reef[1] = v.jib_sail_reef;
    s.control_rpm = v.controls[kInputThrottle];
    s.control_pitch = v.controls[kInputPropellerPitch];
    s.control_mixture = v.controls[kInputMixture];
    s.trim = v.trim;
    s.auto_altitude = v.target_altitude;
    s.auto_heading = v.commanded_heading;
    s.pilot_flags = v.autopilot_mode;
    s.brakes = v.parking_brakes;
    s.engine = v.engine_on;
    s.gear = v.gear_down;
    s.pilot_figure = v.ejected_pilot == nullptr;
    s.light = v.lights_on;
    s.flaps_stage = v.flaps_step;
    s.airbrakes_stage = v.spoilers_step;
    s.progress = v.script.step_count > 0 ? v.script.current_step : v.replay_index;
    read_tow(v, world, s);
}

namespace {

void apply_follows(VehicleObject& v, VehicleWorld& world, const VehicleSituation& s) {
    char name[kSituationNameSize];
    std::snprintf(name, sizeof name, "%s", s.follows);
    if (!name[0]) return;
    if (!is_safe_name(name)) {
        log_printf("%s: the situation names no safe file to follow", v.name);
        return;
    }
    if (ends_with(name, ".rep")) {
        char path[kSituationNameSize + 16];
        std::snprintf(path, sizeof path, "%s%s", kReplayFolder, name);
        if (vehicle_read_replay(v, path)) v.replay_index = std::clamp(s.progress, 0, std::max(0, v.replay_count - 2));
    } else if (ends_with(name, ".txt")) {
        mission_script_load(v.script, name);
        if (v.script.step_count > 0 && s.progress > 0) mission_script_skip_to(v.script, v, world, s.progress);
    }
}

}  // namespace

void vehicle_apply_situation(VehicleObject& v, VehicleWorld& world, const VehicleSituation& s) {
    if (v.mass_frame) {
        const Vec3 at = v.mass_frame->scene_frame_pos();
        const float heading = std::isfinite(s.heading) ? s.heading : 0.0f;
        vehicle_take_record_pose(v, at, heading, std::isfinite(s.pitch) ? s.pitch : 0.0f,
                                 std::isfinite(s.roll) ? s.roll : 0.0f);
        // The attitude as read back at once: a save before the next frame writes what was applied.
        v.heading = heading;
        v.pitch = std::isfinite(s.pitch) ? s.pitch : 0.0f;
        v.bank = std::isfinite(s.roll) ? s.roll : 0.0f;
        v.start_position = at + world.frame.origin_offset;
        v.start_heading = heading;
        v.velocity = (std::isfinite(s.velocity) ? s.velocity : 0.0f) * nose_axis(*v.mass_frame);
    }
    take(v.rotor_speed, s.omega);
    take(v.rpm, s.rpm);
    take(v.fuel_left, s.fuel);
    if (v.main_rotor) v.main_rotor->rotor_speed = v.rotor_speed, v.main_rotor->fuel_left = v.fuel_left;
    if (v.first_motor) v.first_motor->rpm = v.rpm, v.first_motor->fuel_left = v.fuel_left;

    // A situation file carries these for the balloon and the submarine only;
    // another kind keeps its own rather than taking the absent values' zeros.
    if (v.type == kBalloon || v.type == kSub) take(v.ballast, s.ballast);
    if (v.type == kBalloon) {
        take(v.gas_temperature, s.temperature);
        take(v.volume, s.volume);
    }
    for (int32_t i = 0; i < v.element_count; ++i) {
        RigidBody* e = v.elements[i];
        if (e && e->kind == ElementKind::balloon) e->temp_gas = v.gas_temperature, e->volume = v.volume;
    }
    if (v.has_sails) {
        take(v.main_sail_reef, std::clamp(s.sail_reef[0], 0.0f, 1.0f));
        take(v.jib_sail_reef, std::clamp(s.sail_reef[1], 0.0f, 1.0f));
        v.main_sail_set = 1.0f - v.main_sail_reef;
        v.jib_sail_set = 1.0f - v.jib_sail_reef;
        vehicle_set_sails(v);
    }
    if (v.docked != s.docked) {
        v.docked = s.docked;
        vehicle_update_dock_cables(v, world);
    }

    take(v.trim, s.trim);
    take(v.target_altitude, s.auto_altitude);
    take(v.commanded_heading, s.auto_heading);
    v.autopilot_mode = s.pilot_flags;
    v.parking_brakes = s.brakes;
    v.engine_on = s.engine;
    v.gear_down = s.gear;
    v.lights_on = s.light;
    vehicle_update_cockpit_light(v);
    vehicle_reset_autopilot_state(v);
    v.flaps_step = std::clamp(s.flaps_stage, 0, 4);
    v.spoilers_step = std::clamp(s.airbrakes_stage, 0, 6);

    if (v.root_body) v.root_body->velocity = v.velocity;
    vehicle_sync_root_to_frame(v);
    apply_follows(v, world, s);
    apply_tow(v, world, s);
}

bool VehicleObject::vehicle_situation(VehicleSituation& state, bool apply) {
    hub_world_begin_frame();  // between frames, on the hub's values as they are now
    VehicleWorld& world = hub_vehicle_world();
    if (apply) vehicle_apply_situation(*this, world, state);
    else vehicle_read_situation(*this, world, state);
    return true;
}
