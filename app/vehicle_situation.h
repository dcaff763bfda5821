// A vehicle's state as a situation file keeps it: what a saved world needs
// to put the vehicle back as it was (attitude, motion, controls, flags, the
// file it follows, its tow). The vehicle fills it and takes it back through
// one operation of its face; positions and routes are read from the face's
// frames and members by the file's writer and reader themselves.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

/// Bytes of the vehicle's load name and of its script or replay file name, with the terminator.
inline constexpr int kSituationNameSize = 128;

/// How a vehicle's tow cable is held.
enum class SituationTow : int32_t {
    none = 0,  ///< not attached
    ground,    ///< to a moving ground object (a tow truck)
    anchor,    ///< to a fixed ground object (the anchor)
    fixed,     ///< to another vehicle's hook, rigidly
    aerial,    ///< to another vehicle's hook, attached in the air
    naval,     ///< to another vehicle's hook, on the water
};

/// One vehicle's state in a situation file.
struct VehicleSituation {
    char load_name[kSituationNameSize] = {};  ///< folder name, or "folder#skin"
    char follows[kSituationNameSize] = {};    ///< its mission script (when it has steps) or replay file, may be empty
    float pitch = 0, heading = 0, roll = 0;   ///< attitude, radians
    float velocity = 0;                       ///< speed along the nose, m/s
    float omega = 0;                          ///< rotor speed, rad/s
    float rpm = 0;                            ///< engine speed, rev/min
    float fuel = 0;                           ///< fuel left, kg
    float ballast = 0;                        ///< balloon or submarine ballast, kg
    float temperature = 0;                    ///< balloon envelope temperature, deg C
    float volume = 0;                         ///< balloon envelope volume, m^3
    bool docked = false;                      ///< boat or submarine lies docked
    float sail_reef[2] = {};                  ///< boom and spinnaker sail reef, 0..1
    float control_rpm = 0;                    ///< throttle, 0..1
    float control_pitch = 0;                  ///< propeller pitch, 0..1
    float control_mixture = 0;                ///< mixture, 0..1
    float trim = 0;                           ///< trim angle, radians
    float auto_altitude = 0;                  ///< autopilot target altitude, metres
    float auto_heading = 0;                   ///< autopilot target heading, radians
    int32_t pilot_flags = 0;                  ///< autopilot mode bits
    bool brakes = false, engine = false, gear = false, pilot_figure = false, light = false;  ///< switches
    int32_t flaps_stage = 0;                  ///< 0.. the vehicle's flap stages
    int32_t airbrakes_stage = 0;              ///< 0.. its air-brake stages
    int32_t progress = 0;                     ///< script step when the script has steps, else replay record
    SituationTow tow = SituationTow::none;    ///< how the tow cable is held
    int32_t tow_vehicle = -1;                 ///< table index of the vehicle whose hook the cable holds, -1 none
    float tow_length = 0;                     ///< cable length, metres
    float tow_force = 0;                      ///< cable force, N
    float tow_speed = 0;                      ///< the tow truck's speed, m/s
};
