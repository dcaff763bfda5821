// The program's command keys in a flight: vehicle selection, views, the
// simulation rate, sound and control toggles, and the keys that open the
// game's windows (through the window toolkit). Each command leaves its result on the message line where it
// has one, and most play the click (scene sound 4). Main thread only.
#pragma once

#include <cstdint>

#include "app/screen_commands.h"

class Scene;
class Window;

/// Highest simulation rate, by F4 or Shift+F4: a frame then steps at most
/// about 100 s of simulated time, which every per-frame step is made for.
inline constexpr float kMaxSimRate = 1024.0f;
/// Lowest simulation rate Shift+F3 reaches: the smallest the message's two
/// decimals show, and one Shift+F4 can still raise.
inline constexpr float kMinSimRate = 0.01f;
/// Scene sound played as the click of a command.
inline constexpr int kClickSound = 4;

/// Runs the command of a key press (vk_* code) in a flight. The window gives
/// the held Shift and Ctrl (null: none).
void scene_key_command(Scene& scene, const Window* window, uint32_t key);
/// Window activation: the joysticks deliver readings only while the window is active.
void key_commands_on_activate(bool active);
