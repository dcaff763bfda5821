// What the telescope, the echo sounder and the radar share: drawing a line
// list that a draw fills in an array of its own, their case and the own
// position the devices measure from.
#pragma once

#include "platform/math3d.h"
#include "scene/gui/overlay.h"

class GuiWindow;

/// Line vertices one draw of a device fills at most.
inline constexpr int kMarineScratchVertices = 256;
/// Draws the first `vertices` of `lines` (at most kMarineScratchVertices) as a
/// line list (pairs of ends); nothing without a device or a whole line.
void marine_draw_lines(Overlay2D& o, const OverlayVertex* lines, int vertices);

/// Clears the window and builds the devices' grey case: a dialog frame from
/// (left, bottom) to (0.73, 0.77) with the title.
void marine_build_case(GuiWindow& window, const char* title, float left = -0.73f, float bottom = -0.69f);

/// The position the devices measure from, scene metres: the player's vehicle's
/// mass frame, or the camera's without a vehicle.
Vec3 own_position();
