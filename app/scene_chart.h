// The radar chart picture of the running scene, for the folders above the
// application core (the marine radar). Main thread only.
#pragma once

/// Renders the north-up chart around scene point (x, z) with the half width
/// (metres) into the shared chart texture; nothing without a scene.
void scene_view_render_chart(float x, float z, float half_width);
