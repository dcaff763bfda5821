// Demo content of the missions: one mission a side on the demo scenery and
// the mission scripts its computer pilots fly.
#pragma once

/// Writes "situations\allied\" and "situations\axis\" with one mission each
/// (its situation file and painted picture) and the scripts they name under
/// "scripts\", after the demo scenery's runway list exists. False (reported on
/// stderr) on a write error.
[[nodiscard]] bool write_missions_content(const char* world);
