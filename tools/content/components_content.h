// Demo components for the vehicle editor's Create and Add Vehicle Components pages.
#pragma once

/// Writes "components\<name>.x", ".cfg" and ".jpg" under the world folder for each demo
/// component; false (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_components_content(const char* world);
