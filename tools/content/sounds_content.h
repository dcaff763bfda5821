// Demo content of the scene services: the eleven scene sounds.
#pragma once

/// Writes "sounds/<name>.wav" for every scene sound under the world folder:
/// short generated 16-bit mono tones and noise. False (reported on stderr) on a write error.
[[nodiscard]] bool write_sounds_content(const char* world);
