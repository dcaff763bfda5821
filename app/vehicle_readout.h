// A vehicle's values as the heads-up display, the in-flight overlay and the
// navaid markers read them: a plain record the vehicle refreshes each frame
// and nobody else writes. Angles radians, lengths metres, speeds m/s.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

/// Bytes of the name texts, with the terminator.
inline constexpr int kReadoutNameSize = 40;

/// What a vehicle shows of itself. See the file comment.
struct VehicleReadout {
    Vec3 position;                          ///< world position of the mass frame, scene metres
    float camera_distance = 0;              ///< of the mass frame, metres
    char vehicle_name[kReadoutNameSize] = {};
    char player_name[kReadoutNameSize] = {};
    int32_t player_id = 0;                  ///< network owner, 0 local
    int32_t table_index = 0;                ///< own slot in the vehicle table
    int32_t side = 0;                       ///< 2 allied, 1 axis, 0 none
    int32_t type = 0;                       ///< vehicle type 0..12
    uint8_t broken = 0, stall_warning = 0, gear_down = 0, parking_brake = 0, engine_on = 0;
    uint8_t reverse = 0, cable_attached = 0, hook_attached = 0, docked = 0, autopilot_on = 0;
    uint8_t auto_sail = 0;
    int32_t has_gear = 0, has_engine = 0, has_flaps = 0, has_brakes = 0, is_hot_air = 0;
    float height_above_ground = 0, altitude = 0;
    float airspeed = 0, vertical_speed = 0;
    float heading = 0, pitch = 0, bank = 0, angle_of_attack = 0, sideslip = 0;
    float roll_input = 0, pitch_input = 0, rudder_input = 0;  ///< -1..1
    float throttle = 0, throttle1 = 0, throttle2 = 0, fuel_fraction = 0, brake_input = 0;
    float trim_input = 0;                   ///< radians
    int32_t flaps_stage = 0, spoilers_stage = 0;
    float ballast = 0, ballast_flow = 0, temp = 0, volume = 0, rotor_speed = 0, rotor_torque = 0;
    int32_t waypoint = 0;                   ///< 1-based next waypoint, 0 none
    float waypoint_heading = 0, waypoint_distance = 0;
    float g_load = 0, g_effect_load = 0, mach_number = 0;
    int32_t pilot_hits = 0;
    int32_t drag_control = 0;               ///< cockpit control being dragged, 0 none
    char drag_name[kReadoutNameSize] = {};
    int32_t selected_station = 0;           ///< 1-based, 0 none
    char weapon_name[kReadoutNameSize] = {};///< the selected station's weapon
    int32_t max_rounds = 0, rounds_fired = 0;
    uint8_t weapon_spent = 0;
};
