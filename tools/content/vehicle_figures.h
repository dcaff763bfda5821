// The demo vehicles' people: skinned pilot figures with their pose sets and
// the launch's keyframed helmsman.
#pragma once

/// Writes "pilots\<name>\pilot.x" for each way a demo vehicle carries its pilot
/// ("hang", "harness", "trike", "seated") and "pilots\sailor.x"; false (with a
/// message on stderr) when a file cannot be written.
[[nodiscard]] bool write_vehicle_figures(const char* world);
