// Head tracking. No tracker client exists on Linux, so the layer reports none
// and the game runs with the tracker absent.
#pragma once

/// Longest version text of a tracker, terminator included.
inline constexpr int kHeadTrackerVersionLength = 120;

/// Connects to a head tracker; false when there is none (always, on Linux).
[[nodiscard]] bool head_tracker_start();
/// Reads yaw and pitch in the tracker's units; false when no tracker transmits.
[[nodiscard]] bool head_tracker_read(float& yaw, float& pitch);
/// Stops the tracker's transmission; harmless without one.
void head_tracker_stop();
/// The tracker's version text; "" without a tracker.
const char* head_tracker_version();
