// Marker lines the editors and the labels draw in the current world
// transform: the selection box, an axis cross and a circle. Lighting must be
// off; the texture of stage 0 is cleared.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class RenderDevice;

/// The editor's selection box of a node placed by `world` (box corners in the
/// node's own metres), drawn with lighting off and on again after; nothing
/// unless the node is selected and the world is not drawn whole.
void node_draw_selection(RenderDevice& device, bool selected, const Matrix& world, const Vec3& min, const Vec3& max);
/// Wire box of the editor's selection in the current world transform, with a line
/// from its centre down to the local height -drop (absolute height 0). Lighting must be off.
void node_draw_bounds_box(RenderDevice& device, const Vec3& min, const Vec3& max, float drop);

/// Three axis lines of half-length `half` (metres) through the origin, in the colour (ARGB).
void node_draw_axis_cross(RenderDevice& device, float half, uint32_t colour);
/// A circle of the radius (metres) about the origin in the x-y plane, in the colour (ARGB).
void node_draw_circle(RenderDevice& device, float radius, uint32_t colour);
