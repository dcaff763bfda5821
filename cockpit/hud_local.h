// The heads-up display's text lines, shared by its drawing and its tests.
#pragma once

#include <cstddef>

#include "cockpit/cockpit.h"

/// The line by vehicle type (balloon flow, rotor speed, brakes); empty when none applies.
void hud_type_line(const VehicleReadout& v, char* out, size_t size);
/// Flaps, spoilers and trim, as the vehicle has them.
void hud_controls_line(const VehicleReadout& v, char* out, size_t size);
/// Throttle and fuel, or the engine-off line.
void hud_engine_line(const VehicleReadout& v, char* out, size_t size);
