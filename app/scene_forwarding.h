// The hub's switchboard: small operations through which objects that cannot
// reach the Scene, the sound system, the cockpit panel or the vehicle table
// directly get to them. Render passes, scene sounds, random music, the
// waypoint lists, the panel's navaid tuning, the player-vehicle queries,
// vehicle separation, the joystick-button actions the hub runs itself and the
// order in which a mouse press, move and release go to the GUI, the cockpit
// panel, the cockpit controls and the scenery editor.
//
// Every operation works on active_scene() and does nothing (false, zero)
// without one. Subsystems that live in libraries built on top of the
// application core (the window toolkit with the map, keys help and telescope
// windows, the scenery editor) are reached as neighbours (Gui, SceneryEditor),
// whose absent objects take nothing. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class Scene;
class SceneFrame;
class Vehicle;
struct JoystickState;
struct TextureHandle;

/// Scene sound slots; 0..kSceneSoundsLoaded-1 are loaded from kSceneSoundFiles (app/scene_services.h).
inline constexpr int kSceneSoundWind = 0;
inline constexpr int kSceneSoundThunder = 1;
inline constexpr int kSceneSoundRain = 2;
inline constexpr int kSceneSoundWave = 3;
inline constexpr int kSceneSoundClick = 4;
inline constexpr int kSceneSoundCheck = 5;
inline constexpr int kSceneSoundChange = 6;
inline constexpr int kSceneSoundBeep = 7;
inline constexpr int kSceneSoundMark = 8;
inline constexpr int kSceneSoundHorn = 9;
inline constexpr int kSceneSoundBang = 10;
/// Scene sound slot of the one-shot buffer that scene_proxy_play_sound_file
/// loads into (slots 0..10 are the loaded scene sounds, app/scene_services.h).
inline constexpr int kSceneSoundOneShot = 11;

/// Longest velocity scene_proxy_sound_position hands to the 3D sound, m/s.
inline constexpr float kSoundMaxVelocity = 250.0f;
/// Editor-mode bit that lets a mouse press pick a scenery object.
inline constexpr int32_t kEditorModePick = 256;
/// Waypoint-copy count from which scene_proxy_add_waypoint refuses a point.
inline constexpr int32_t kWaypointAddLimit = 63;
/// Panel list file of the compass panel.
inline constexpr const char* kCompassPanelFile = "panels\\compass.cfg";
/// Music files the random music chooses from, and the track it leaves out.
inline constexpr const char* kMusicPattern = "music\\*.mp3";
inline constexpr const char* kIntroTrackName = "intro.mp3";
/// Rounds after which scene_proxy_separate_vehicle gives up, and the least
/// step it moves by, metres (a vehicle of radius 0 still gets out).
inline constexpr int kSeparationMaxRounds = 256;
inline constexpr float kSeparationMinStep = 1.0f;

// ---- Render passes ----

/// The Scene's reflection, refraction and sea-detail passes (the sea's update).
void scene_proxy_sea_pass_a();
void scene_proxy_sea_pass_b();
void scene_proxy_sea_pass_c();
/// The Scene's vegetation-footprint, height and shadow-map passes.
void scene_proxy_land_pass_a();
void scene_proxy_land_pass_b();
void scene_proxy_land_pass_c();
/// The terrain's flattened water grid with (a) and without (b) the sea
/// shaders, for the camera above or under the water.
void scene_proxy_terrain_pass_a();
void scene_proxy_terrain_pass_b();
/// Draws every animal flock's frame.
void scene_proxy_render_animals();

// ---- Sounds and music ----

/// Plays scene sound 0..kSceneSoundOneShot once (nothing while sound is off).
void scene_proxy_play_scene_sound(int sound);
/// Stops scene sound 0..kSceneSoundOneShot.
void scene_proxy_stop_scene_sound(int sound);
/// Volume of scene sound 0..kSceneSoundOneShot, hundredths of a dB (-10000..0).
void scene_proxy_set_scene_sound_volume(int sound, int32_t volume);
/// Replaces the one-shot buffer with a ".wav" file (content path), sets the
/// "[volume_sounds]" volume and plays it once; a null path only stops and
/// releases the one playing. False when the sound system is not ready or the
/// file does not load.
[[nodiscard]] bool scene_proxy_play_sound_file(const char* path);
/// The frame's position (metres) and velocity (m/s) relative to the camera
/// in the camera's axes, for 3D sound; the velocity is shortened to at most
/// kSoundMaxVelocity. Zero without a scene.
void scene_proxy_sound_position(SceneFrame& frame, Vec3& position, Vec3& velocity);
/// With the sound ready and music on: stops the track and plays a random
/// "music\*.mp3" other than the intro at the "[volume_music]" volume, with
/// the end-of-track notice. Nothing plays when there is no such file.
void scene_proxy_play_random_music();
/// The sound settings' volumes reach the scene sounds, the music, the
/// vehicles and the flocks at once. Nothing without a scene.
void scene_proxy_apply_sound_volumes();
/// Stops the scene sounds, every flock's and every vehicle's. Nothing without a scene.
void scene_proxy_stop_all_sounds();

// ---- Waypoints ----
// A vehicle selector is 0 for every vehicle of the table or k >= 1 for the
// vehicle in slot k - 1.

/// Appends (longitude, latitude), degrees, at the higher of the sea level and
/// the ground (absolute metres) to the selected list(s), then refreshes the
/// markers. Refused while the hub's copy holds kWaypointAddLimit points or
/// more; a full list is left as it is.
void scene_proxy_add_waypoint(float longitude, float latitude, int selector);
/// Drops the last point of the selected list(s) and keeps their next index
/// within the count; then refreshes the markers.
void scene_proxy_remove_waypoint(int selector);
/// Sets the next-waypoint index of the selected list(s), kept within 0..count.
void scene_proxy_set_next_waypoint(int index, int selector);
/// Reverses the hub's copy and sets every vehicle's next index to 0.
void scene_proxy_reverse_waypoints();
/// Copies the player vehicle's list into the hub (empty without one), then
/// refreshes the markers.
void scene_proxy_copy_player_waypoints();
/// As scene_proxy_copy_player_waypoints for a given scene (the vehicle
/// table's hook when the current vehicle changes).
void scene_copy_player_waypoints(Scene& scene);
/// The land rebuilds its waypoint markers from the hub's copy.
void scene_proxy_refresh_waypoint_markers();
/// Every vehicle clears its recorded track and replay.
void scene_proxy_clear_tracks();

// ---- Panel ----
// The active panel is the player vehicle's own panel, else the default panel
// while it is shown; without one nothing happens and the result is false.
// Radio types: kRadioAdf, kRadioVor, kRadioIls (app/neighbours.h).

/// Shows or hides the default panel; shown, it is the one that fits the
/// current vehicle (loaded unless it is the one loaded last).
void scene_proxy_toggle_default_panel();
/// Shows the default panel from a panel list file ("panels\\x.cfg"; null: the
/// list of the current vehicle's type) and enables its frame; false, logged,
/// when the panel does not load (the panel-shown flag is on all the same).
bool scene_proxy_show_default_panel(const char* file);
/// Hides the default panel and disables its frame.
void scene_proxy_hide_default_panel();
/// The panel aligns its heading bugs.
void scene_proxy_reset_course_selectors();
/// The panel clears every radio's tuning.
void scene_proxy_clear_navaid_tuning();
/// Tunes the radio to navaid table index `navaid`.
[[nodiscard]] bool scene_proxy_tune_navaid(int navaid, int radio);
/// The navaid table index the radio is tuned to.
[[nodiscard]] bool scene_proxy_tuned_navaid(int& navaid, int radio);
/// The course of the radio's navaid reading, radians.
[[nodiscard]] bool scene_proxy_navaid_reading(float& course, int radio);

// ---- Player vehicle ----

/// A current vehicle exists.
bool has_player_vehicle();
/// The current vehicle, null without one.
Vehicle* player_vehicle();
/// The current vehicle is a car, boat or submarine.
bool player_is_surface_vehicle();
/// The current vehicle's flags that offer the element and the component
/// editor in the Design menu (false without a vehicle).
bool player_vehicle_elements_flag();
bool player_vehicle_components_flag();
/// After a crash of the vehicle: when the camera rides it (the cockpit view)
/// and it is the current vehicle, the camera moves out to the chase view on
/// it and the vehicle stays current. Nothing otherwise.
void scene_proxy_reattach_view(Vehicle& vehicle);
/// When the vehicle is the current one, the camera leaves it and becomes free
/// where it is (the vehicle is about to be reloaded); true then, else false.
bool scene_proxy_leave_vehicle(Vehicle& vehicle);
/// Makes the vehicle of the table current with the camera in its cockpit.
/// Nothing for a vehicle the table does not hold.
void scene_proxy_enter_vehicle(Vehicle& vehicle);
/// The scene removes the vehicle after this frame's vehicle updates; nothing when it is
/// not in the table.
void scene_proxy_mark_vehicle_for_removal(Vehicle& vehicle);
/// Loads a vehicle ("name" or "name#skin") and seats the player in its
/// cockpit: the camera leaves the current vehicle, the new one is put where
/// the camera is with its heading, at rest on the ground or water below for a
/// car, boat or submarine or with the camera less than 10 m above them, else
/// flying there, its computer pilot off. False, the camera free where it was,
/// when it does not load (the table is full or the name is no vehicle folder).
[[nodiscard]] bool scene_proxy_add_vehicle_at_camera(const char* name);
/// The camera leaves the current vehicle and becomes free where it is; the
/// vehicle stays in the table.
void scene_proxy_leave_current_vehicle();
/// Loads a vehicle ("name" or "name#skin") and appends it to the table,
/// nowhere in particular yet; null when refused, as scene_proxy_add_vehicle_at_camera.
Vehicle* scene_proxy_add_vehicle(const char* name);
/// Puts the vehicle at `position` (scene metres) turned to `heading` (rad),
/// at rest on the ground or water below for a car, boat or submarine or with
/// the camera less than 10 m above them, else flying.
void scene_proxy_place_vehicle(Vehicle& vehicle, const Vec3& position, float heading);
/// Removes vehicle `index` of the table unless another player drives it; true when removed.
bool scene_proxy_remove_vehicle(int index);
/// Makes vehicle `index` current in view 0 cockpit, 1 chase or 2 padlock
/// (nothing while the camera sits in a cockpit).
void scene_proxy_set_current_vehicle(int index, int view);
/// The camera leaves the current vehicle: stay keeps it current in the chase view.
void scene_proxy_leave_current_vehicle(bool stay);
/// Cockpit to padlock view, or padlock on and off outside the cockpit.
void scene_proxy_toggle_chase_view();
/// Sets the camera's two look angles (radians), the smoothed ones and the view
/// control's targets alike, so the view starts there at once. Nothing for a
/// value that is not finite.
void scene_proxy_set_look_angles(float pitch, float yaw);
/// With a current vehicle: the remote (padlock) view of it, from the cockpit,
/// the chase view or the remote view alike.
void scene_proxy_remote_view();
/// The camera's auto-zoom switch (the padlock view narrows with distance).
bool scene_proxy_auto_zoom();
/// Sets the auto-zoom switch; the field of view goes back to the normal one.
void scene_proxy_set_auto_zoom(bool on);
/// With the camera in the current vehicle's cockpit, its horizon stays level
/// when the vehicle is a boat and "[camera_upright]" is on, else not.
void scene_proxy_apply_upright_view();
/// World position (scene metres) of the current vehicle's root frame, or of
/// the camera without a vehicle.
void scene_proxy_viewpoint_position(Vec3& position);
/// Moves vehicle `index` horizontally along the camera's heading until its
/// root lies at least half the sum of the radii from every other vehicle's
/// (at most kSeparationMaxRounds steps of its radius, no less than
/// kSeparationMinStep); its height is kept.
void scene_proxy_separate_vehicle(int index);

// ---- The world ----

/// Starts a free flight at a geographic position (degrees), a height above
/// the surface (metres) and a heading (radians) in the named vehicle folder
/// (null or empty: the free camera).
void scene_proxy_start_free_flight(float longitude, float latitude, float height, float heading, const char* vehicle);
/// Loads another scenery (a name of the land's scenery index) and keeps the
/// current vehicle, or the camera without one, at the same longitude, latitude
/// and height, the vehicle repaired there with its track cleared; the scenery
/// scan stays off afterwards, so the camera's place does not choose the
/// scenery again. Nothing for a name the land refuses.
void scene_proxy_change_scenery(const char* name);
/// Switches the camera's flood light (click, sky relit, message line).
void scene_proxy_toggle_flood_light();
/// Adds a flock of the kind (a folder under "animals\\"); the table refuses past its capacity.
void scene_proxy_add_animal_flock(const char* kind);
/// Removes flock `index` (the last one moves into its place); nothing outside the table.
void scene_proxy_remove_animal_flock(int index);
/// Ends the flight and returns to the title screen.
void scene_proxy_leave_world();
/// Renders the current view into a new texture of half the back buffer's
/// width and height (a saved situation's picture; the caller releases it).
/// False, nothing made, without a scene or a device.
[[nodiscard]] bool scene_proxy_render_view_picture(TextureHandle& texture);
/// Writes a picture texture as a JPEG (content path); false, logged, when it fails.
bool scene_proxy_save_picture(TextureHandle texture, const char* path);
/// Puts the free camera at scene point (x, y, z), metres, facing `heading`
/// (radians, both its own and its chase heading). Nothing without a scene.
void scene_proxy_place_camera(float x, float y, float z, float heading);

// ---- Joystick buttons ----

/// A held button (code device × 256 + button + 1) with `elapsed_ms` since
/// the last accepted action: the first action bound to it whose repeat delay
/// has passed goes to the player vehicle, then the hub runs MAP, BORESIGHT,
/// KEYS, PANEL, COMPASS and TELESCOPE itself. True when an action ran;
/// nothing runs in the front end.
bool input_button_action(const JoystickState& state, int button_code, int elapsed_ms);

// ---- Mouse (window pixels; the view control's buttons and drag values) ----

/// A left press goes to the GUI, then the shown default panel, then the
/// player's cockpit controls, then the scenery editor's pick; the first
/// that takes it ends the offer.
void view_control_mouse_down(int x, int y);
/// The GUI sees every move; a held left button drags whatever took the
/// press, or in the editor marks a window pick (Shift) or drags the selection.
void view_control_mouse_move(int x, int y);
/// Releases the press everywhere and runs a pending window pick.
void view_control_mouse_up();
