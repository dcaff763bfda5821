// Demo content of the land: the demo scenery and a smaller nested island
// scenery (elevation pairs, texture tables, class maps, topographic maps and
// place lists), the shared class and detail images and "graphics\dense.jpg".
#pragma once

#include <string>

#include "terrain/terrain_local.h"

/// Writes "scenery\demo\", "scenery\holm\", the class images under "common\"
/// and "graphics\dense.jpg" under the world folder. False (reported on
/// stderr) on a write error.
[[nodiscard]] bool write_terrain_content(const char* world);

/// Writes the tiling class images "common\<class>.jpg" and their detail
/// images "common\dense_<class>.jpg", and "graphics\dense.jpg".
[[nodiscard]] bool write_terrain_images(const char* world);

/// Seeded value noise, periodic with `period` lattice cells (0: none), -1..1.
double terrain_noise(double x, double y, unsigned seed, int period = 0);
/// Sum of `octaves` octaves of terrain_noise, each twice the frequency and
/// half the amplitude, -1..1 roughly.
double terrain_fbm(double x, double y, int octaves, unsigned seed, int period = 0);

/// Longitude and latitude (degrees) of demo scenery metres (x east, z north
/// of the grid's south-west corner), as the land converts over the demo grid.
void demo_geo(const ElevationHeader& d, double xm, double zm, double& lon, double& lat);

/// Height of Brannock Field's levelled floor, metres above the sea.
double demo_airfield_height();

/// Writes the demo scenery's photo "airfield.jpg" and its "photos.txt" into
/// the scenery folder. False (reported on stderr) on a write error.
[[nodiscard]] bool write_demo_photos(const std::string& folder, const ElevationHeader& demo);
