// The settings file "lumo.ini": display, sound, joystick and simulation
// options kept between runs. Every option lives in the member of the object
// that uses it; the file only overwrites those members when read at start-up
// and stores them when written at shutdown.
//
// Format: one setting per line, the value, a TAB, the key in square brackets.
// The reader finds each key anywhere in a line, so the order of the simple
// keys does not matter; a line whose start is not a number keeps the value of
// the line before. The joystick block (controller names, action and axis
// bindings, axis masks and sensitivities) is taken only when the controllers
// named in it are the ones attached now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/key_file.h"

class App;
class InputDevices;
class SceneProxy;
class SoundSystem;
class SpeechVoice;

/// Name of the settings file, in the current folder.
inline constexpr const char* kSettingsFileName = "lumo.ini";
/// Size of the pilot name, terminator included (39 characters).
inline constexpr int kPilotNameSize = 40;
/// Longest line the reader takes, in characters; the rest of a longer line is skipped.
inline constexpr int kSettingsLineLength = kKeyFileLineLength;
/// Action pairs and axis rows the joystick block stores.
inline constexpr int kSettingsActionPairs = 64;
inline constexpr int kSettingsAxisRows = 8;
/// Largest settings file read, bytes; a larger one is refused whole.
inline constexpr size_t kSettingsMaxFileSize = size_t{1} << 20;
/// Defaults of the settings held outside the objects named in SettingsTargets.
inline constexpr float kDefaultSeaRes = 2000.0f;
inline constexpr float kDefaultLandRes = 2.8f;

/// Settings whose owners (the sea, the terrain, the pilot record) keep them
/// elsewhere; the program holds them here until those owners take them.
struct SettingsExtras {
    float sea_res = kDefaultSeaRes;          ///< "[sea_res]": sea resolution setting
    float land_res = kDefaultLandRes;        ///< "[land_res]": terrain level-of-detail factor
    char pilot_name[kPilotNameSize] = {};    ///< "[pilot_name]"; the user's login name until read
};

/// Where the settings go. Every pointer must be set.
struct SettingsTargets {
    App* app = nullptr;            ///< options, frame and step times, window mode and size
    SoundSystem* sound = nullptr;     ///< sound and music switches, volumes
    SpeechVoice* speech = nullptr;    ///< speech switch
    InputDevices* input = nullptr;    ///< joystick bindings, masks, sensitivities
    SceneProxy* proxy = nullptr;      ///< objects and shadow settings
    float* normal_fov = nullptr;      ///< camera's normal field of view, radians
    float* fov = nullptr;             ///< camera's current field of view, radians (read only)
    float* sea_res = nullptr;         ///< "[sea_res]"
    float* land_res = nullptr;        ///< "[land_res]"
    char* pilot_name = nullptr;       ///< kPilotNameSize bytes
};

/// The program's extras (pilot name: the user's login name until the file is read).
SettingsExtras& settings_extras();
/// The running program's targets: app(), sound_system(), speech_voice(),
/// input_devices(), scene_proxy(), the camera's two fields of view, the
/// land's level-of-detail factor when it has one, and settings_extras() for
/// the rest.
SettingsTargets program_settings_targets(float* normal_fov, float* fov);

/// Reads the settings file at `path` into the targets. False, with every
/// member left as it was, when the file is missing; an unreadable or
/// oversized file, and lines or a joystick block the reader cannot take, add
/// one log line each to the application's log.
bool read_settings_file(const char* path, const SettingsTargets& targets);
/// Reads only "[window_mode]", "[window_width]" and "[window_height]" from the
/// settings file at `path` into the application, by the same rules as the full
/// read, so that the window and the device can be made at the configured size
/// before the rest of the settings can be taken. Quiet: a missing, unreadable or
/// broken file leaves the members as they were (the full read reports it), and a
/// value outside its range is clamped silently. False when nothing was taken.
bool read_window_settings(const char* path, App& app);
/// Applies the window's keys of settings text (the file's bytes); see read_window_settings.
bool parse_window_settings(const char* text, size_t size, App& app);
/// Applies settings text (the file's bytes) to the targets; see read_settings_file.
void parse_settings(const char* text, size_t size, const SettingsTargets& targets);
/// The settings text of the targets, every key in its order and format.
std::string format_settings(const SettingsTargets& targets);
/// Writes format_settings to `path` through a temporary file renamed over it.
/// False (logged) when it cannot be written; the old file then stays.
[[nodiscard]] bool write_settings_file(const char* path, const SettingsTargets& targets);
