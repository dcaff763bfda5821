// Demo content of the computer pilots' orders: the scripts a vehicle of the
// demo world can be given to fly, sail or drift by itself.
#pragma once

/// Geographic points (degrees) the demo scripts sail between.
struct ScriptPlaces {
    double harbour[2] = {};  ///< longitude, latitude of the water off Port Averly's quay
    double bay[2] = {};      ///< the open water of the bay beyond it
    double sound[2] = {};    ///< the sound farther out
};

/// Writes "scripts\patrol.txt" (an airplane's round of two waypoints), "harbour.txt" (a boat's
/// run out and back), "wander.txt" (a balloon's drift) and "intercept.txt" (a fighter's hunt)
/// under the world folder. False (reported on stderr) on a write error.
[[nodiscard]] bool write_scripts_content(const char* world, const ScriptPlaces& places);
