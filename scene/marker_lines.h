// Marker lines the editors and the labels draw in the current world
// transform: an axis cross and a circle. Lighting must be off; the texture of
// stage 0 is cleared.
#pragma once

#include <cstdint>

class RenderDevice;

/// Three axis lines of half-length `half` (metres) through the origin, in the colour (ARGB).
void node_draw_axis_cross(RenderDevice& device, float half, uint32_t colour);
/// A circle of the radius (metres) about the origin in the x-y plane, in the colour (ARGB).
void node_draw_circle(RenderDevice& device, float radius, uint32_t colour);
