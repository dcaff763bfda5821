// The world navaid table "tools\earth_nav.dat" that sceneries without a
// navaids.txt take their radio beacons from on first load.
#pragma once

#include <string>

#include "terrain/terrain_local.h"

/// Writes "tools\earth_nav.dat" under the world folder: the table's three
/// header lines, then rows of the codes it knows (2 ADF, 3 VOR, 4 and 12 ILS
/// and others the import skips) in and around the islet's box `holm` and in
/// the demo's box `demo`. False (reported on stderr) on a write error.
[[nodiscard]] bool write_navaid_table(const std::string& world, const ElevationHeader& demo,
                                      const ElevationHeader& holm);
