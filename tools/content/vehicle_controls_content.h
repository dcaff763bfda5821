// Demo content of the vehicles' controls and feel: the vehicle sound files and
// each demo vehicle's viewpoints.
#pragma once

/// Writes the engine loops by motor type with their start and stop sounds and every
/// other vehicle sound slot file the scene sounds do not give under "sounds\", and
/// one vehicle's own engine sound. False (reported on stderr) on a write error.
[[nodiscard]] bool write_vehicle_sounds_content(const char* world);

/// Writes "views.cfg" (pilot seat, second seat, tail) into every demo vehicle's folder.
/// False (reported on stderr) on a write error.
[[nodiscard]] bool write_vehicle_views_content(const char* world);
