// Demo content of the front end: its pictures by number, the logbook's medal and the music.
#pragma once

/// Writes "graphics\pictures\<n>.png" (the title picture 173, the title
/// buttons 234 to 238, 271 and 272, the zoom buttons 203 and 195, the menu
/// icons 245), "profiles\graphics\medal.dds" and "music\intro.mp3" with two
/// more tracks, and a picture card "vehicle.jpg" for each vehicle and skin
/// folder without one, and the "situations" folder the last flight is saved in,
/// under the world folder; false (with a message on stderr) when
/// a file cannot be written.
[[nodiscard]] bool write_screens_content(const char* world);
