// The game's front door and its everyday windows: the title screen and the
// Free Flight start, the pilot record and its logbook, the in-flight menu
// bar, the crash window, the status and data line, and the keys, about,
// quit and message-box windows. Each window is a procedure of the window
// toolkit (scene/gui/gui.h) that the program's wiring registers where the
// toolkit looks for it.
#pragma once

#include <cstdint>
#include <string>

class FlightHud;
class GuiWindow;

/// Bytes of the pilot record's short texts (port, call sign, vehicle), with the terminator.
inline constexpr int kPilotTextSize = 40;
/// Bytes of a flight's description, with the terminator (79 characters).
inline constexpr int kPilotDescriptionSize = 80;
/// The network port a new pilot record offers.
inline constexpr const char* kPilotDefaultPort = "2502";

/// Who flies and the counters of the flight under way. The pilot's name
/// itself is the settings' "[pilot_name]" (pilot_record_name()).
struct PilotRecord {
    char port[kPilotTextSize] = {};       ///< network port text
    char call_sign[kPilotTextSize] = {};  ///< the player's name in a network session; the login name at first
    char vehicle[kPilotTextSize] = {};    ///< vehicle of the flight last entered
    char description[kPilotDescriptionSize] = {};  ///< the flight's session or situation name
    float hours = 0;   ///< duration of the flight, hours, 0..24
    int32_t kills = 0; ///< vehicles destroyed in this flight
    int32_t score = 0; ///< score of this flight
    float start = 0;   ///< time of day at the flight's start, hours
    float end = 0;     ///< time of day at the flight's end, hours
    int32_t side = 0;  ///< the side chosen in the mission window for the run: 0 none, 1 Allied, 2 Axis
};

/// The program's one pilot record.
PilotRecord& pilot_record();
/// The logbook's pilot: the settings' "[pilot_name]" (the login name until set).
const char* pilot_record_name();
/// Sets the pilot's name (cut to 39 characters).
void pilot_record_set_name(const char* name);
/// Empties the record; call sign from the login name, port kPilotDefaultPort.
void pilot_record_init();
/// Starts a flight: its description, counters 0, start time the hub's time of day.
void pilot_record_begin_flight(const char* description);
/// Adds to this flight's kills (may be negative) or score.
void pilot_record_add_kills(int32_t delta);
void pilot_record_add_score(int32_t delta);
/// Ends the flight in the named vehicle (a folder name) and appends its line
/// to profiles\<pilot>.txt; false (one log line) without a vehicle, when the
/// pilot's name is not a safe file name or the logbook cannot be written.
bool pilot_record_append_logbook(const char* vehicle_name);

// ---- Situation files ----
/// Writes the running world to a situation file (content path, through a
/// temporary file renamed over it) ending with the description as given;
/// false (the old file kept, why in `failure` when given) when no scenery is
/// loaded or the file cannot be written.
bool situation_save(const char* path, const char* description, std::string* failure = nullptr);

class SituationWorld;
/// Reads a situation file (content path) into the world: the hub's camera,
/// time, weather and sea, the flocks, the vehicles, the player's seat, tows,
/// radios and routes. A file that cannot be read, or names no installed
/// scenery, or only vehicles that cannot load, changes nothing but the sound
/// volumes (false, with why in `refusal` when given); values outside their
/// ranges keep their defaults with one log line each.
bool situation_load(SituationWorld& world, const char* path, std::string* refusal = nullptr);

// ---- Window procedures (GuiWindowProc) ----
int32_t title_screen_window_proc(GuiWindow& window, int32_t message);
/// Starts decoding the title screen's pictures on worker threads, so that
/// the screen's first build only uploads them.
void title_screen_prefetch_pictures();
int32_t free_flight_window_proc(GuiWindow& window, int32_t message);
/// The Join Session window: the free flight's choices, a tracker's sessions and a host to join.
int32_t join_session_window_proc(GuiWindow& window, int32_t message);
int32_t pilot_logbook_window_proc(GuiWindow& window, int32_t message);
int32_t flight_menu_window_proc(GuiWindow& window, int32_t message);
/// The main menu bar (F11 in flight): seven drop-down menus and a toolbar of 20 icons that reach every window.
int32_t main_menu_window_proc(GuiWindow& window, int32_t message);
int32_t crash_window_proc(GuiWindow& window, int32_t message);
int32_t keys_help_window_proc(GuiWindow& window, int32_t message);
int32_t about_window_proc(GuiWindow& window, int32_t message);
int32_t quit_window_proc(GuiWindow& window, int32_t message);
int32_t message_box_window_proc(GuiWindow& window, int32_t message);
/// A cockpit panel's plug-in instrument window: the picture its plug-in
/// paints every 30 ms, with the pointer passed on to the plug-in.
int32_t instrument_window_proc(GuiWindow& window, int32_t message);
int32_t weather_time_window_proc(GuiWindow& window, int32_t message);
int32_t date_time_window_proc(GuiWindow& window, int32_t message);
int32_t forecast_weather_window_proc(GuiWindow& window, int32_t message);
int32_t advanced_weather_window_proc(GuiWindow& window, int32_t message);
int32_t water_settings_window_proc(GuiWindow& window, int32_t message);
int32_t land_settings_window_proc(GuiWindow& window, int32_t message);
int32_t atmosphere_settings_window_proc(GuiWindow& window, int32_t message);
int32_t video_properties_window_proc(GuiWindow& window, int32_t message);
int32_t sound_properties_window_proc(GuiWindow& window, int32_t message);
int32_t joystick_axes_window_proc(GuiWindow& window, int32_t message);
int32_t joystick_buttons_window_proc(GuiWindow& window, int32_t message);
/// "Select Vehicle": a vehicle type and skin chosen, added at the camera or removed.
int32_t select_vehicle_window_proc(GuiWindow& window, int32_t message);
/// "Manage Vehicles": the scene's vehicles added, chosen and removed, and the tows tied and released.
int32_t manage_vehicles_window_proc(GuiWindow& window, int32_t message);
/// "Vehicle Options": the vehicle, camera and display switches, the settings windows' "Vehicle" page.
int32_t vehicle_options_window_proc(GuiWindow& window, int32_t message);
/// "Adjust Vehicles": the chosen vehicle's replay, autopilot, engine, fuel, repair, height, heading and speed.
int32_t adjust_vehicles_window_proc(GuiWindow& window, int32_t message);
/// "Vehicle Views": the current vehicle's views and its viewpoints kept in views.cfg.
int32_t vehicle_views_window_proc(GuiWindow& window, int32_t message);
/// "Damage Tester" (D): a part of one of the current vehicle's models broken by hand.
int32_t damage_tester_window_proc(GuiWindow& window, int32_t message);
int32_t mission_window_proc(GuiWindow& window, int32_t message);
int32_t load_situation_window_proc(GuiWindow& window, int32_t message);
int32_t save_situation_window_proc(GuiWindow& window, int32_t message);
int32_t instant_replay_window_proc(GuiWindow& window, int32_t message);
int32_t chat_input_window_proc(GuiWindow& window, int32_t message);
/// "Select animals": the scene's flocks and the installed kinds; a flock added or removed.
int32_t select_animals_window_proc(GuiWindow& window, int32_t message);
/// The vehicle pictures window: the installed vehicles' pictures by category; one pressed takes the current one's place.
int32_t vehicle_pictures_window_proc(GuiWindow& window, int32_t message);
/// "Panel Selection" (Ctrl+P): a panel list of "panels\*.cfg" or the vehicle type's own.
int32_t panel_selection_window_proc(GuiWindow& window, int32_t message);
/// "Scenery Selection": another scenery loaded with the vehicle or camera kept at its place.
int32_t scenery_selection_window_proc(GuiWindow& window, int32_t message);
/// The netplay session window of the main menu bar: host, join, find sessions on a tracker, close.
int32_t netplay_session_window_proc(GuiWindow& window, int32_t message);
int32_t script_manager_window_proc(GuiWindow& window, int32_t message);
int32_t map_window_proc(GuiWindow& window, int32_t message);
int32_t aviation_autopilot_window_proc(GuiWindow& window, int32_t message);
int32_t marine_autopilot_window_proc(GuiWindow& window, int32_t message);
/// "Navigation Settings": the scenery's navaids tuned onto the active panel's radios.
int32_t nav_settings_window_proc(GuiWindow& window, int32_t message);
/// "MFD RADAR": the other vehicles about the camera, and the current vehicle's stations.
int32_t mfd_radar_window_proc(GuiWindow& window, int32_t message);

/// The data line, the last message for 3 s, the status words and the
/// message log, drawn over the flight each frame; drains `message_line`.
void status_line_draw(GuiWindow& root);
/// The screens' in-flight layer: the status line above, drawn after the cockpit's.
FlightHud& status_line_layer();

/// The windows of the subsystems beside this one that the main menu bar
/// opens: the program's wiring fills them, and an entry whose window is
/// missing clicks and is named in the log once.
struct MainMenuWindows {
    int32_t (*gps)(GuiWindow&, int32_t) = nullptr;
    int32_t (*echo_sounder)(GuiWindow&, int32_t) = nullptr;
    int32_t (*marine_radar)(GuiWindow&, int32_t) = nullptr;
    int32_t (*mfd_radar)(GuiWindow&, int32_t) = nullptr;
    int32_t (*texture_design)(GuiWindow&, int32_t) = nullptr;     ///< "Scenery Texture Design"
    int32_t (*vegetation_design)(GuiWindow&, int32_t) = nullptr;  ///< "Scenery Vegetation Design"
};
/// The program's one table of them.
MainMenuWindows& main_menu_windows();

/// The "MFD RADAR" display's page, zoom and target, which every opening of
/// the display shows again.
struct MfdRadarState {
    int32_t page = 0;      ///< 0 RADAR, 1 WEAPN
    int32_t zoom = 0;      ///< index into the display's ranges, 0..8
    float range = 1.0f;    ///< outer ring, nautical miles (starts at 1 with index 0, as the display always has)
    int32_t target = -1;   ///< table position of the selected target, -1 none
};

/// What the player chose in a window that its next opening shows again, for
/// the rest of the run; the program's stop puts it back to its defaults.
struct WindowChoices {
    int32_t vehicle_pictures_category = 7;  ///< the vehicle pictures' filter, 1..7 (7 "All Types")
    MfdRadarState mfd_radar;                ///< the MFD radar display's page, zoom and target
};
/// The program's one set of them.
WindowChoices& window_choices();
