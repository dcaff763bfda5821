// Content in the older layouts the importers convert on first use: vehicle
// folders with one per-type file and a picture, and a scenery folder. Kept out of the demo world
// (it would ask at every fresh start) and written beside it.
#pragma once

/// Writes old vehicle folders under `folder`\vehicles: "oldplane" (plane.cfg
/// with glider.jpg), "oldsub" (boat.cfg with has_elevator, boat.bmp) and
/// "oldheli" (heli.cfg). The same bytes every run. False (reported on stderr)
/// on a write error.
[[nodiscard]] bool write_old_vehicle_fixtures(const char* folder);

/// Writes the older scenery folder `folder`\scenery\oldvale: scenery.cfg,
/// 1024 x 1024 map.bmp and depth.bmp of an island from seeded noise, objects.txt
/// naming a list that names another, radio.txt, ports.txt, tile files with
/// obj.bmp, models\ and graphics\ and a group model, beside the current files
/// scenery.txt and locations.txt. The same bytes every run. False (reported on
/// stderr) on a write error.
[[nodiscard]] bool write_old_scenery_fixture(const char* folder);
