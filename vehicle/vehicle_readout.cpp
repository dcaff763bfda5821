// The vehicle's readout: the plain copy of its state that the heads-up display,
// the in-flight overlay and the navaid markers read, refreshed once a frame
// after the vehicle moved; and the status the vehicle windows read.
#include <algorithm>
#include <cstdio>

#include "app/scene_frame.h"
#include "app/faces/weapon.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// The load filter the g effect follows (rate [load_filter_rate]) and the one the pilot reads (5 per second).
constexpr int kGEffectLoadFilter = 4;
constexpr int kShownLoadFilter = 3;

}  // namespace

// vehicle_update calls this last among its per-frame steps, after motion and weapons, so readers
// get one finished frame rather than a half-moved one. Each value is copied, and the text goes
// through snprintf with the size of its target, so a long name is cut but still terminated.
void vehicle_fill_readout(VehicleObject& v) {
    VehicleReadout& r = v.readout;
    // Without a mass frame these two fields keep what the previous call left in them; everything
    // below is still refreshed.
    if (v.mass_frame) {
        r.position = v.mass_frame->scene_frame_pos();
        r.camera_distance = v.mass_frame->camera_distance;
    }
    std::snprintf(r.vehicle_name, sizeof r.vehicle_name, "%s", v.name);
    // Player number 0 means no network player, so the name is blanked even if the vehicle still
    // holds an old one.
    std::snprintf(r.player_name, sizeof r.player_name, "%s", v.network_player != 0 ? v.network_player_name : "");
    r.player_id = v.network_player;
    r.table_index = v.own_slot;
    r.side = v.side;
    r.type = v.type;
    r.broken = v.broken, r.stall_warning = v.stall, r.gear_down = v.gear_down;
    r.parking_brake = v.parking_brakes, r.engine_on = v.engine_on, r.reverse = v.reverse;
    r.cable_attached = v.cable_out, r.hook_attached = v.hook_out, r.docked = v.docked;
    r.autopilot_on = v.autopilot_on, r.auto_sail = v.automatic_sails;
    r.has_gear = v.has_gear, r.has_engine = v.has_engine, r.has_flaps = v.has_flaps;
    r.has_brakes = v.has_brakes, r.is_hot_air = v.is_hot_air;
    r.height_above_ground = v.height_above_ground, r.altitude = v.altitude;
    r.airspeed = v.airspeed, r.vertical_speed = v.vertical_speed;
    r.heading = v.heading, r.pitch = v.pitch, r.bank = v.bank;
    r.angle_of_attack = v.angle_of_attack, r.sideslip = v.sideslip;
    r.roll_input = v.controls[kInputRoll], r.pitch_input = v.controls[kInputPitch];
    r.rudder_input = v.controls[kInputRudder];
    r.throttle = v.controls[kInputThrottle];
    r.throttle1 = v.controls[kInputThrottle1], r.throttle2 = v.controls[kInputThrottle2];
    r.fuel_fraction = v.fuel_fraction, r.brake_input = v.brake, r.trim_input = v.trim;
    r.flaps_stage = v.flaps_step, r.spoilers_stage = v.spoilers_step;
    r.ballast = v.ballast, r.ballast_flow = v.flow_input, r.temp = v.gas_temperature, r.volume = v.volume;
    r.rotor_speed = v.rotor_speed, r.rotor_torque = v.rotor_torque;
    r.waypoint = v.waypoints.next;
    r.waypoint_heading = v.waypoint_bearing, r.waypoint_distance = v.waypoint_distance;
    // Both loads come from the same filter array, so these indices must stay in step with the
    // order in which the filters are stored.
    r.g_load = v.filtered_loads[kShownLoadFilter], r.g_effect_load = v.filtered_loads[kGEffectLoadFilter];
    r.mach_number = v.mach;
    r.drag_control = v.drag_control;
    std::snprintf(r.drag_name, sizeof r.drag_name, "%s", v.drag_name);
    r.pilot_hits = v.damage_counters[kPilotHits];
    r.selected_station = v.selected_station;
    // The heads-up weapon line: the selected station's weapon, or nothing.
    const bool selected = v.selected_station >= 1 && v.selected_station <= v.station_count;
    // Stations count from 1 while the array counts from 0: station 1 reads entry 0, and 0 or a
    // number above station_count selects nothing. The entry itself may also be null, so each use
    // of w below tests it.
    const Weapon* w = selected ? v.station_weapons[v.selected_station - 1] : nullptr;
    // At most 39 characters are taken from the weapon's name, whatever the size of the target; no
    // weapon gives an empty name and, below, zero rounds.
    std::snprintf(r.weapon_name, sizeof r.weapon_name, "%.39s", w ? w->name : "");
    r.max_rounds = w ? w->max_rounds : 0;
    r.rounds_fired = w ? w->rounds_fired : 0;
    r.weapon_spent = w && w->out_of_rounds;
}

bool VehicleObject::vehicle_status(VehicleStatus& s) {
    s.heading = heading;
    s.airspeed = airspeed;
    s.altitude = altitude;
    s.mass = mass;
    s.weight = weight;
    s.reference_speed = ref_speed;
    // The fraction is worked out afresh here, while the readout copies the stored fuel_fraction.
    // With fuel_left 30 and fuel_time 120 it is 0.25; a fuel_time of 0 gives 0 instead of a
    // division by zero, and the clamp holds odd values within 0 to 1.
    s.fuel_fraction = std::clamp(fuel_time > 0.0f ? fuel_left / fuel_time : 0.0f, 0.0f, 1.0f);
    s.autopilot_on = autopilot_on;
    s.engine_on = engine_on;
    s.broken = broken;
    s.cable_in_use = cable_out;
    s.has_tow_cable = tow_cable != nullptr;
    s.has_hook = hook_cable != nullptr;
    // A missing cable reports the origin, so a reader has to check has_tow_cable or has_hook
    // before using a position.
    s.cable_position = tow_cable ? tow_cable->position : Vec3{0, 0, 0};
    s.hook_position = hook_cable ? hook_cable->position : Vec3{0, 0, 0};
    return true;
}
