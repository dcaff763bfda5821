// Demo components for the vehicle editor's Create and Add Vehicle Components
// pages, and two demo vehicles that show the editor's two ways of building one:
// of components, and from a hand-written element file.
#pragma once

/// Writes "components\<name>.x", ".cfg" and ".jpg" under the world folder for each demo
/// component; false (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_components_content(const char* world);

/// Folder name of the demo vehicle made of components (vehicle.cfg and components.cfg).
extern const char* const kDemoComponentsVehicle;
/// Folder name of the demo vehicle whose tree a hand-written elements.cfg gives: the trike's
/// settings and model, the wing and its surfaces hung in a frame group, an exhaust flame.
extern const char* const kDemoElementsVehicle;

/// Writes the two demo vehicles under "vehicles\" of the world folder; the elements vehicle
/// takes the demo trike's files, so write_vehicles_content comes first. False (with a message
/// on stderr) when a file cannot be written or the trike's is missing.
[[nodiscard]] bool write_editor_vehicles_content(const char* world);
