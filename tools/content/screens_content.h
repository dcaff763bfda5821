// Demo content of the front end: its pictures by number, the logbook's medal and the music.
#pragma once

#include <string>

/// Writes "graphics\pictures\<n>.png" (the title picture 173, the title
/// buttons 234 to 238, 271 and 272, the zoom buttons 203 and 195, the menu
/// icons 245, the replay buttons' pause, play and stop 222 to 224), "profiles\graphics\medal.dds" and "music\intro.mp3" with two
/// more tracks, and a picture card "vehicle.jpg" for each vehicle and skin
/// folder without one, and the "situations" folder the last flight is saved in,
/// under the world folder; false (with a message on stderr) when
/// a file cannot be written.
[[nodiscard]] bool write_screens_content(const char* world);

/// Writes a mission's painted picture as a JPEG: aircraft on a runway under
/// a dawn (or an afternoon) sky. False (reported on stderr) on a write error.
[[nodiscard]] bool write_mission_picture(const std::string& path, bool dawn);
