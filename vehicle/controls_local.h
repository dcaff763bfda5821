// What the key commands, the joystick buttons and the cockpit controls share:
// the message line, the scene's sounds and the steps of the inputs and
// switches that more than one of them moves.
#pragma once

#include "platform/math3d.h"
#include "vehicle/vehicle_local.h"

/// Plays a scene sound (kCommandClick, kCommandCheck, kCommandChange).
void command_sound(int sound);
/// The value x 100 truncated towards zero, as the messages show percentages.
int command_percent(float value);
/// value + step kept within lo..hi (a value that is not a number counts as lo).
float command_step(float value, float step, float lo, float hi);

/// Throttle + step (0..1); both engine throttles follow; "Trottle %d%%".
void command_throttle(VehicleObject& v, float step);
/// Propeller pitch + step (0..1); "Pitch %d%%".
void command_propeller_pitch(VehicleObject& v, float step);
/// Mixture + step (0..1); "Mixture %d%%".
void command_mixture(VehicleObject& v, float step);
/// Trim + step within +-0.2 rad; "Trim %3.1f ~" in degrees; click.
void command_trim(VehicleObject& v, float step);
/// A quarter of the way towards the trim that holds the present pitch input; change.
void command_auto_trim(VehicleObject& v);
/// Flaps step + step (0..4), spoilers step + step (0..6); "Flaps %d~" / "Spoilers %d~"; change.
void command_flaps(VehicleObject& v, int step);
void command_spoilers(VehicleObject& v, int step);
/// Wheel brakes on ([gear_max_kf]), parking brakes off; "Brakes".
void command_brakes(VehicleObject& v);
/// Gear down or up; "Gear Down" / "Gear Up"; change.
void command_toggle_gear(VehicleObject& v);
/// The light switch and the cockpit light; "Cockpit light ON" / "OFF"; click.
void command_toggle_lights(VehicleObject& v);
/// Reverse on or off; "Engine Reverse" / "Engine Forward" with the sound given.
void command_toggle_reverse(VehicleObject& v, int sound);
/// The horn sounds for kHornCommandMs from the world's clock.
void command_horn(VehicleObject& v, const VehicleWorld& world);

/// How long a horn command sounds, ms.
inline constexpr int32_t kHornCommandMs = 1000;
