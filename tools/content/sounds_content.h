// Demo content of the scene services: the eleven scene sounds and the panel list files.
#pragma once

/// Writes "sounds/<name>.wav" for every scene sound under the world folder:
/// short generated 16-bit mono tones and noise. False (reported on stderr) on a write error.
[[nodiscard]] bool write_sounds_content(const char* world);
/// Writes "panels/<name>.cfg" for every panel list file the default panel
/// choice can ask for. False (reported on stderr) on a write error.
[[nodiscard]] bool write_panel_lists_content(const char* world);
