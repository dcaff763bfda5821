// The scene's small services around its tables: the cockpit panel that fits
// the current vehicle and the data it shows, the eleven scene sounds with
// their volumes, the wind and water sound that follows the camera, the
// screen position of the weapon target, the camera's flood light, and the
// last-flight save at exit with its picture.
//
// The situation file and the pilot logbook are the pilot record's
// (PilotRecord), the camera's light node the scene's (SceneNodes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/panel_feeds.h"
#include "app/scene_forwarding.h"

class CameraNode;
class Scene;
class Vehicle;

// ---- Scene sounds ----

/// Scene sounds loaded from files (slot 11 stays free).
inline constexpr int kSceneSoundsLoaded = 11;
/// The content file of each loaded slot, in slot order.
inline constexpr const char* kSceneSoundFiles[kSceneSoundsLoaded] = {
    "sounds\\wind.wav",  "sounds\\thunder.wav", "sounds\\rain.wav", "sounds\\wave.wav",
    "sounds\\click.wav", "sounds\\check.wav",   "sounds\\change.wav", "sounds\\beep.wav",
    "sounds\\mark.wav",  "sounds\\horn.wav",    "sounds\\bang.wav",
};

/// Frequency of the wind and water sound at rest, Hz; each unit of level adds 1000 Hz.
inline constexpr uint32_t kWindSoundBaseFrequency = 100;
/// Largest level of the wind and water sound (m/s of relative air or water).
inline constexpr float kWindSoundMaxLevel = 50.0f;
/// Altitude above which the air density follows the exponential law, metres.
inline constexpr float kTropopauseAltitude = 11000.0f;

// ---- Panel ----

/// Indices of the values fed to the panel without a current vehicle (Scene::free_camera).
inline constexpr int kFreeSpeed = 0;          ///< m/s, forward
inline constexpr int kFreeAltitude = 1;       ///< m, the camera altitude of the previous update
inline constexpr int kFreeVariometer = 2;     ///< m/s, smoothed vertical speed
inline constexpr int kFreeHeading = 3;        ///< rad
inline constexpr int kFreeWindDirection = 4;  ///< rad, relative to the camera's heading
inline constexpr int kFreeWindSpeed = 5;      ///< m/s

/// Longest word of a panel list file, characters.
inline constexpr int kPanelWordLength = 119;
/// Every panel list file the default choice can ask for: by vehicle type,
/// the twin, sail and twin-boat variants, and the compass of the free camera.
inline constexpr int kPanelListFileCount = 17;
inline constexpr const char* kPanelListFiles[kPanelListFileCount] = {
    "panels\\hang_glider.cfg", "panels\\para_glider.cfg", "panels\\ultralight.cfg", "panels\\glider.cfg",
    "panels\\plane.cfg",       "panels\\trike.cfg",       "panels\\paraplane.cfg",  "panels\\autogyro.cfg",
    "panels\\helicopter.cfg",  "panels\\car.cfg",         "panels\\boat.cfg",       "panels\\sub.cfg",
    "panels\\balloon.cfg",     "panels\\twin.cfg",        "panels\\sail.cfg",       "panels\\boat_twin.cfg",
    "panels\\compass.cfg",
};

// ---- Panel services ----

/// The folder and pose a panel list file describes, with their defaults.
struct PanelDescription {
    char folder[kPanelWordLength + 1] = {};  ///< panel folder under "panels\"
    float scale = 1.0f;                      ///< panel scale, 0.001..1000
    float x = 0, y = 0, z = 0;               ///< position, metres, -1000..1000
    float alfa = 0, beta = 0, gama = 1.0f;   ///< angles, -360..360
};

/// Reads a panel list file held in memory: white-space separated word pairs,
/// the value first, the key second, each key word tested for every known key
/// by a substring search. A number outside its key's range is refused with
/// one log line naming `name`, and the description keeps its value.
void parse_panel_list(const char* text, size_t size, PanelDescription& d, const char* name);

/// The panel list file for a vehicle by its type (0..12), its twin engines
/// and its sail; the compass panel for null.
const char* default_panel_file(const Vehicle* vehicle);
/// Loads the panel a list file describes (null: the default file of the
/// current vehicle) unless that file is the one loaded last. True when it is
/// loaded or was loaded already; false, logged, when the list file cannot be
/// opened, names an unusable folder, or the panel does not load. Only a
/// successful load is remembered, so a failed file is tried again next time.
[[nodiscard]] bool select_default_panel(Scene& scene, const char* file);
/// Shows the default panel when hidden and hides it when shown (the P key,
/// the menu bar's panel icon and menu item). Shown again, it is loaded
/// afresh from the current vehicle's list file, even the one loaded last.
void scene_toggle_default_panel(Scene& scene);
/// Resets the panel's feeds, then lets the current vehicle bind them, or binds
/// the free camera's values without one.
void scene_bind_panel_feeds(Scene& scene);
/// Once a frame: the free camera's values and the panel (while panel_shown),
/// then the scene copy when a heat plume was drawn.
void scene_update_panel(Scene& scene);

// ---- Sounds ----

/// Loads the eleven scene sounds (only when the sound object is ready); a
/// missing file leaves its slot empty and is logged.
void load_scene_sounds(Scene& scene);
/// Sets the scene sounds' volumes from the sound settings (change and bang
/// keep theirs), the music volume, and lets every vehicle and flock do the same.
void scene_apply_sound_volumes(Scene& scene);
/// Stops the scene sounds, every flock's sound and every vehicle's sounds.
void scene_stop_all_sounds(Scene& scene);
/// Once a frame: the wind sound above water, the wave sound under water, both
/// silent in the cockpit; pitch follows the camera's speed (and the air's
/// density); then the deferred 3D settings are committed.
void scene_update_wind_sound(Scene& scene);

// ---- View ----

/// Position of the current weapon target in the field of view: v vertical
/// and h horizontal, -1..1 at the edges. False without a target, and for a
/// target level with or behind the view (the marker has nowhere to go).
[[nodiscard]] bool scene_target_screen_position(Scene& scene, float& v, float& h);
/// Clicks, switches the camera's flood light, relights the sky and tells the
/// player on the message line.
void scene_toggle_flood_light(Scene& scene);

// ---- Last flight ----

/// Content path of the last flight's situation and of its picture.
inline constexpr const char* kLastFlightSituation = "situations\\LastFlight.txt";
inline constexpr const char* kLastFlightPicture = "situations\\LastFlight.jpg";
/// Description written into the last flight's situation.
inline constexpr const char* kLastFlightDescription = "This was the situation when the\nprogram was last closed.";
/// JPEG quality of the last flight's picture, 1..100.
inline constexpr int kLastFlightJpegQuality = 90;

/// With a world loaded: a half-size picture of the view as a JPEG, the
/// situation file and a logbook line. Nothing in the front end or without
/// the 3D system.
void save_last_flight(Scene& scene);
