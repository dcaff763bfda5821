// Content in the older layouts the importers convert on first use: vehicle
// folders with one per-type file and a picture. Kept out of the demo world
// (it would ask at every fresh start) and written beside it.
#pragma once

/// Writes old vehicle folders under `folder`\vehicles: "oldplane" (plane.cfg
/// with glider.jpg), "oldsub" (boat.cfg with has_elevator, boat.bmp) and
/// "oldheli" (heli.cfg). The same bytes every run. False (reported on stderr)
/// on a write error.
[[nodiscard]] bool write_old_vehicle_fixtures(const char* folder);
