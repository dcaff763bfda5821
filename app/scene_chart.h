// The chart pictures of the running scene, for the folders above the
// application core: the marine radar's chart and the map's photograph.
// Main thread only.
#pragma once

/// Renders the north-up chart around scene point (x, z) with the half width
/// (metres) into the shared chart texture; nothing without a scene.
void scene_view_render_chart(float x, float z, float half_width);
/// Renders the top-down photograph about scene point (x, y, z), y the view
/// height, with the half width (metres) into the shared map texture, in the
/// map's flat colours when `coloured`; nothing without a scene.
void scene_view_render_map_photo(float x, float y, float z, float half_width, bool coloured);
