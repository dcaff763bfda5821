// The part of the screen the planar shadows marked in the stencil, so that the
// darkening covers only that part.
#pragma once

/// Adds a screen rectangle (pixels) holding pixels a planar shadow marked; the next
/// darkening (scene_proxy_draw_stencil_shadow) covers the union of the rectangles added
/// since the one before, and nothing when none was.
void scene_proxy_mark_shadow(float left, float top, float right, float bottom);
