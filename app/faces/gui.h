// The in-game window toolkit as the application reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

struct WindowMessage;

/// The game windows the command keys open and close.
enum class KeyWindow : uint8_t {
    damage_tester, hud_overlay, keys_help, load_situation, map, panel_selection, save_situation,
    select_vehicle, manage_vehicles, vehicle_options, weather_time, date_time, advanced_weather,
    script_manager, instant_replay, marine_autopilot, aviation_autopilot, telescope,
};
/// How many game windows KeyWindow names.
inline constexpr int kKeyWindowCount = static_cast<int>(KeyWindow::telescope) + 1;

/// The in-game window toolkit as the application calls it.
class Gui {
public:
    virtual ~Gui() = default;
    /// Window updates and the pending screen command, once a frame.
    virtual void gui_update() {}
    /// Draws the window tree (its own pass, after the scene).
    virtual void gui_render() {}
    /// Restores the overlay's textures and fonts and builds the root screen.
    virtual void gui_restore_device_objects() {}
    /// Releases the overlay's device objects.
    virtual void gui_invalidate_device_objects() {}
    /// Rescales to the new viewport and rebuilds the current root screen.
    virtual void gui_resize() {}
    /// Makes `command` (a ScreenCommand) the pending screen command, run on the next update.
    virtual void gui_set_screen_command(int32_t command) { (void)command; }
    /// Opens the window when absent, hides it when shown, shows it when hidden;
    /// returns whether it is shown afterwards.
    virtual bool gui_toggle_window(KeyWindow window) { (void)window; return false; }
    virtual void gui_close_window(KeyWindow window) { (void)window; }

    /// A left press at a window pixel; true when a window took it.
    virtual bool gui_mouse_down(int x, int y) { (void)x, (void)y; return false; }
    /// A mouse move at a window pixel; bit 0 of buttons: left button held.
    virtual void gui_mouse_move(int x, int y, uint32_t buttons) { (void)x, (void)y, (void)buttons; }
    /// The button was released.
    virtual void gui_mouse_up() {}
    /// Every message of the main window, before anything else sees it (keys, characters, wheel, timers).
    /// True when a window spent it: nothing else acts on it then.
    virtual bool gui_on_message(const WindowMessage& msg) { (void)msg; return false; }
};
