// What the vehicle windows (Manage Vehicles, Adjust Vehicles, Vehicle Views,
// Damage Tester) share: the scene list, the vehicle picture, typed numbers,
// the cable defaults and the replay file's header.
#pragma once

#include <cstddef>
#include <cstdint>

class GuiControl;
class GuiWindow;
class Vehicle;

/// The current vehicle's index and the vehicle count at a window's last
/// rebuild of its scene list (-1 both after its build).
struct SceneListState {
    int32_t current = -1;
    int32_t count = -1;
};

/// When the current vehicle's index or the vehicle count differs from
/// `state`: remembers them and fills the list with one line a vehicle,
/// "%d > %s" for the current one and "%d. %s" for the others (1-based),
/// selecting the current one's line. True when it rebuilt the list.
bool vehicle_scene_list_refresh(GuiWindow& list, SceneListState& state);
/// The vehicle of the scene list's selected line; null without a selection
/// or when the line is past the table.
Vehicle* vehicle_scene_list_selected(GuiWindow& list);
/// Table index of the scene list's selected line, -1 as above.
int vehicle_scene_list_index(GuiWindow& list);
/// Shows "vehicles\<name>\vehicle.jpg" in the picture with the name as its text.
void show_vehicle_picture(GuiControl& picture, const char* name);
/// Removes the current vehicle unless another player drives it, telling the
/// session first (the remove-vehicle record with its table index); nothing
/// without a current vehicle.
void remove_player_vehicle_telling_peers();

/// A typed number as the windows read it: text that is no number, a
/// negative or a non-finite value reads 0, a large one `largest`.
float entry_number(const char* text, float largest);

/// Cars, boats and submarines rest on a surface and never fly.
bool vehicle_type_is_surface(int32_t type);

/// Degrees of a heading (radians) as the windows show it: x 57.29578, plus
/// 360 when negative, less 360 when above 360.
float heading_to_degrees(float heading);

/// Bytes of the vehicle name at the head of a replay file.
inline constexpr size_t kReplayNameSize = 40;
/// The vehicle a replay file is of, from its first bytes: the name must end
/// within its 40 bytes, be a safe folder name and name a folder of the
/// vehicle-type index. False, `name` empty, otherwise.
bool replay_file_vehicle(const uint8_t* bytes, size_t size, char (&name)[kReplayNameSize]);
