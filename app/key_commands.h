// The program's command keys in a flight: vehicle selection, views, the
// simulation rate, sound and control toggles, and the keys that open the
// game's windows. Each command leaves its result on the message line where it
// has one, and most play the click (scene sound 4). Main thread only.
#pragma once

#include <cstdint>

class Scene;
class Window;

/// Highest simulation rate the plain F4 key reaches.
inline constexpr float kMaxSimRate = 1024.0f;
/// Screen command that opens the chat input window.
inline constexpr int kScreenCommandChat = 35;
/// Scene sound played as the click of a command.
inline constexpr int kClickSound = 4;

/// The game windows the command keys open and close.
enum class KeyWindow : uint8_t {
    damage_tester, hud_overlay, keys_help, load_situation, map, panel_selection, save_situation,
    select_vehicle, manage_vehicles, vehicle_options, weather_time, date_time, advanced_weather,
    script_manager, instant_replay, marine_autopilot, aviation_autopilot,
};

/// What the commands reach in other parts of the game; a null entry is skipped.
struct KeyCommandLinks {
    /// The next vehicle becomes current in view `view` (0 cockpit).
    void (*next_vehicle)(Scene& scene, int view) = nullptr;
    /// Vehicle `index` becomes current in view `view`; -1 takes the nearest.
    void (*set_current_vehicle)(Scene& scene, int index, int view) = nullptr;
    /// The current vehicle is left: kept current in a chase view (true) or given up.
    void (*leave_current_vehicle)(Scene& scene, bool keep_current) = nullptr;
    void (*toggle_chase_view)(Scene& scene) = nullptr;
    /// Stops every scene, animal and vehicle sound.
    void (*stop_all_sounds)(Scene& scene) = nullptr;
    /// Chooses the default panel of the current vehicle type.
    void (*select_default_panel)(Scene& scene) = nullptr;
    /// Name of the current vehicle, for "Selected - %s"; null when unknown.
    const char* (*vehicle_name)(Scene& scene) = nullptr;
    /// Opens the window when absent, hides it when shown, shows it when hidden;
    /// returns whether it is shown afterwards.
    bool (*toggle_window)(KeyWindow window) = nullptr;
    void (*close_window)(KeyWindow window) = nullptr;
    /// Stores the GUI's pending screen command.
    void (*set_screen_command)(int command) = nullptr;
    /// Sends a ping record to every player of the network session.
    void (*net_ping)() = nullptr;
};

/// The links of the running program (all null until wired).
KeyCommandLinks& key_command_links();

/// Runs the command of a key press (vk_* code) in a flight. The window gives
/// the held Shift and Ctrl (null: none).
void scene_key_command(Scene& scene, const Window* window, uint32_t key);
/// Window activation: the joysticks deliver readings only while the window is active.
void key_commands_on_activate(bool active);
