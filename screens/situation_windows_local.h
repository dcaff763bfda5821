// What the mission, load and save windows share: the situation files of a
// folder, the first words of one, starting one, and the names the save
// window proposes and accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GuiWindow;

/// Folder of the situation files, with its separator.
inline constexpr const char* kSituationFolder = "situations\\";
/// The answer of the load window's delete question comes back under this box number.
inline constexpr int32_t kDeleteSituationBox = 1;
/// Longest situation name the windows accept, characters.
inline constexpr int kSituationNameLength = 63;

/// The names (up to their first '.') of every situations\<sub>*.txt, sorted;
/// `sub` is "", "allied\\" or "axis\\".
std::vector<std::string> situation_names(const char* sub);
/// "situations\<sub><name><extension>".
std::string situation_path(const char* sub, const char* name, const char* extension);
/// The scenery (the first word of the first non-empty line), the key after it
/// and the next two values (the camera's longitude and latitude, degrees) of
/// a situation file; false when it cannot be read.
bool situation_head(const char* path, std::string& scenery, std::string& key, float& longitude, float& latitude);
/// Loads a situation file and flies it: the logbook's flight under `name`, a
/// random track, and from the front end the in-flight menu as the root screen.
/// False, with why in `refusal`, when the file cannot be flown (nothing changed).
bool situation_start(const char* path, const char* name, std::string& refusal);
/// Shows over `w` why a situation could not be flown.
void situation_show_refusal(GuiWindow& w, const std::string& refusal);
/// The lowest number n (0..999) for which "Situation number %03d" names no
/// situation yet; 0 when every one is taken.
int situation_free_number();
/// Writes the smallest situation of a scenery (its name, the camera 2000 m
/// above its centre, a description) as situations\<scenery>.txt, but only
/// when no file of that name exists. False when nothing was written.
bool situation_write_minimal(const char* scenery, float west, float south, float east, float north);
