// The reflection cube maps and the ripple bump picture of the demo world.
#pragma once

/// Writes "graphics\refmap.dds" and "graphics\refnight.dds" (clear-sky cube
/// maps by day and night) and "graphics\bump.jpg" (tiling ripple heights).
/// False (reported on stderr) on a write error.
[[nodiscard]] bool write_reflection_content(const char* world);
