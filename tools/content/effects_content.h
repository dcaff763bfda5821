// Demo content of the effects: the particle textures of smoke and debris.
#pragma once

/// Writes "graphics\smoke.dds" and "graphics\fragment.dds" under the world
/// folder; false (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_effect_textures(const char* world);
