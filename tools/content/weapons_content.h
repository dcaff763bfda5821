// Demo content of the weapons: the ground weapon sites' guns and launchers
// and the stores vehicles carry.
#pragma once

/// Writes "weapons\flak" (an axis flak gun), "weapons\bomb", "weapons\torpedo"
/// and "weapons\rockets" (a rocket pod), and the demo scenery's own
/// "weapons\sam" (a guided launcher): weapon.cfg, models and sounds each.
/// False (reported on stderr) on a write error.
[[nodiscard]] bool write_weapons_content(const char* world);
