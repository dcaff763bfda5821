// The heads-up display's text lines, shared by its drawing and its tests.
#pragma once

#include <cstddef>

#include "cockpit/cockpit.h"

struct Canvas;

/// The line by vehicle type (balloon flow, rotor speed, brakes); empty when none applies.
void hud_type_line(const VehicleReadout& v, char* out, size_t size);
/// Flaps, spoilers and trim, as the vehicle has them.
void hud_controls_line(const VehicleReadout& v, char* out, size_t size);
/// Throttle and fuel, or the engine-off line.
void hud_engine_line(const VehicleReadout& v, char* out, size_t size);
/// The picture (an xrgb32 canvas of 640 x 480) as A8R8G8B8 rows `pitch` bytes
/// apart: out = (0, 2 (1 - t), 0, 1 - t) saturated, t the picture's red. Black
/// strokes become opaque bright green; white becomes clear.
void colour_hud_picture(Canvas* canvas, void* bits, int pitch);
