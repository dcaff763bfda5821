// Demo content of the vegetation: the plant sprites and the rows of
// "scenery.txt" that grow them on their texture classes.
#pragma once

#include "terrain/terrain_local.h"

/// Writes the plant sprites (alpha-cut DDS files with mip chains) under
/// "common\" of the world folder. False (reported on stderr) on a write error.
[[nodiscard]] bool write_vegetation_content(const char* world);

/// Puts the demo's vegetation rows into a scenery's table (classes as the
/// demo's texture table numbers them).
void add_vegetation_rows(SceneryTextureTable& table);
