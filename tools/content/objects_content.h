// Demo content of the scenery objects: the demo scenery's object lists, tile
// lists and sub-scenery, their models, textures and beacon files, and the
// shared light sprite, searchlight beam and waypoint beacon.
#pragma once

#include "terrain_content.h"

/// Writes the objects of "scenery\demo\" and the shared files under
/// "graphics\" and "common\"; needs the demo scenery written first. False
/// (reported on stderr) on a write error.
[[nodiscard]] bool write_objects_content(const char* world);
