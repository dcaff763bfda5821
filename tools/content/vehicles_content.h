// Demo content of the vehicles: one vehicle of each of the thirteen kinds, with
// its vehicle.cfg, its model built from primitives (each moving part a mesh
// frame of its own, pivoted at its hinge and named by its part-slot key), a
// simple and a broken model, the jet's gear model and skin, the car's and the
// boat's parts files, the side lists and the rope and light textures.
#pragma once

/// Folder names of the demo vehicles, by vehicle type (hang glider .. balloon).
extern const char* const kDemoVehicles[13];

/// Writes "vehicles\..." and "graphics\rope.dds", "graphics\light.dds" under the world
/// folder; false (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_vehicles_content(const char* world);
