// Demo content of the sky: its colour table, star map and textures.
#pragma once

/// Writes "graphics\color_map.txt", "graphics\star_map.txt" and the sun,
/// moon, star, lightning, drop, hail, snow and thermal textures under the
/// world folder; false (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_sky_content(const char* world);
