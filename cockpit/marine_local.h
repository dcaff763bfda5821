// What the telescope, the echo sounder and the radar share: one array of line
// vertices, filled and drawn within one draw call, and the own position the
// devices measure from.
#pragma once

#include "platform/math3d.h"
#include "scene/gui/overlay.h"

class GuiWindow;

/// Line vertices of the shared array.
inline constexpr int kMarineScratchVertices = 256;
/// The shared line vertices.
OverlayVertex* marine_scratch_vertices();
/// Draws the first `vertices` of the shared array as a line list (pairs of ends);
/// nothing without a device or a whole line.
void marine_draw_lines(Overlay2D& o, int vertices);

/// Clears the window and builds the devices' grey case: a dialog frame from
/// (left, bottom) to (0.73, 0.77) with the title.
void marine_build_case(GuiWindow& window, const char* title, float left = -0.73f, float bottom = -0.69f);

/// The position the devices measure from, scene metres: the player's vehicle's
/// mass frame, or the camera's without a vehicle.
Vec3 own_position();
