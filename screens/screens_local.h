// Internals shared by the windows of this folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/screen_commands.h"
#include "platform/render_device.h"
#include "scene/gui/gui_builders.h"

class App;
class BitmapFont;
class GuiWindow;
class GuiControl;
struct LocalTime;
struct PilotRecord;

// ---- Pictures ----
/// Image numbers of the front end's pictures.
enum ScreenPicture : int32_t {
    kPictureTitle = 173,
    kPictureQuestion = 177,
    kPictureInformation = 178,
    kPictureZoomOut = 195,
    kPictureZoomIn = 203,
    kPictureLogbookButton = 234,
    kPictureMissionButton = 235,
    kPictureFreeFlightButton = 236,
    kPictureSettingsButton = 237,
    kPictureHelpButton = 238,
    kPictureMenuIcons = 245,
    kPictureExitButton = 271,
    kPictureNetworkButton = 272,
    kPictureRemoveVehicle = 257,
    kPictureToolbar = 274,
};
/// Loads picture `id` into the slot: "graphics\pictures\<id>.png" of the
/// content when present, else the program's own resource of that number.
/// False, slot empty, when neither exists.
bool screens_load_picture(int32_t id, TextureHandle& slot);
/// Starts decoding picture `id`, from where screens_load_picture will take
/// it, on a worker thread, so that its load only uploads it.
void screens_prefetch_picture(int32_t id);
/// Loads an image file of the content into the slot; a missing file leaves
/// the slot empty without a message.
bool screens_load_picture_file(const char* path, TextureHandle& slot);

// ---- Controls ----
/// Plays the toolkit's click.
void screens_click();
/// Writes one log line for a window that is not part of this program yet.
void screens_window_missing(const char* name);
/// The window a screen command opens: the one registered under it, or for the
/// vehicle editor's command the editor page that fits the player's vehicle
/// (its components, its elements, its properties, or a new vehicle without
/// one); null when that window is not registered.
int32_t (*screens_command_window(int32_t command))(GuiWindow& window, int32_t message);
/// Height of the band along the top edge that holds the data line and the
/// status words, toolkit units; the menu bar's icons hang below it.
inline constexpr float kDataLineHeight = 0.08f;
/// Top of the space left for the in-flight messages, toolkit units: below the
/// menu bar's icons while they show, else below the data line.
float flight_messages_top(const GuiWindow& root);
/// The half width and half height of the visible screen, toolkit units.
void screens_half_size(float& w, float& h);

// ---- Main menu bar ----
/// Drop-down menus of the main menu bar, and the icons of its toolbar.
inline constexpr int kMainMenuCount = 7;
inline constexpr int kToolbarIcons = 20;
/// Width of a toolbar icon, toolkit units; the toolbar ends at the right edge.
inline constexpr float kToolbarIconWidth = 0.1f;
/// The toolbar icon (0..19) under a pointer x (toolkit units), -1 outside the toolbar.
int toolbar_icon_at(float x);

// ---- Vehicle pictures ----
/// Categories of the vehicle pictures window; the last holds every vehicle.
inline constexpr int kVehicleCategories = 7;
/// The category (1..6) of a vehicle-index type value (type + 1): fixed wing,
/// rotary wing, marine, land, flex wing, balloon; 0 for an unknown type.
int vehicle_category(uint8_t stored_type);
/// The list position picture 0..13 shows: down each column (top, bottom), then across.
int picture_list_position(int scroll, int picture);
/// The scroll after a slide of `step` positions over a list: within the list, never below 0.
int slide_scroll(int scroll, int step, int list_length, bool forward);

// ---- Vehicle folders ----
/// Fills the list with the skin folders of "vehicles\<vehicle>\skins\" in the
/// listing's order (at most 256, names under 120 characters); the list is
/// cleared first.
void screens_list_skins(const char* vehicle, GuiWindow& list);

// ---- Pilot record ----
/// Hours between two times of day; a flight over midnight counts into the next day (0..24).
float flight_hours(float start, float end);
/// "profiles\<pilot>.txt" when the name is a safe file name; false otherwise.
bool logbook_path(const char* pilot, char* out, size_t size);
/// The logbook line of a finished flight: "%02d/%02d/%04d" of the date, then
/// vehicle, hours "%4.2f", kills, score and description separated by tabs, a
/// line feed at the end.
void format_logbook_line(const LocalTime& date, const PilotRecord& record, char* out, size_t size);

/// Starts of the logbook list's six columns (date, vehicle, hours, kills,
/// score, description), pixels of the window's face.
inline constexpr int32_t kLogbookColumnStart[6] = {0, 90, 200, 260, 320, 390};
/// A line of the logbook list: the cells, each from its column's start, padded
/// with spaces measured in `face` (a proportional face lines up this way);
/// without a face to measure, three spaces between cells.
void logbook_row(const BitmapFont* face, const char* const cells[], int count, char* out, size_t size);
/// One flight of a logbook as the window lists it.
struct LogbookEntry {
    char date[32] = {};
    char vehicle[64] = {};
    float hours = 0;
    int32_t kills = 0, score = 0;
    char description[120] = {};
};
/// Totals of a logbook.
struct LogbookTotals {
    int32_t flights = 0;
    float hours = 0;
    int32_t kills = 0, score = 0;
};
/// Reads a logbook: each entry is a date word, a vehicle word, hours, kills,
/// score and the rest of the line; entries without a date are skipped.
/// Calls `each` per entry (may be null) and returns the totals; false when
/// the file does not open.
bool read_logbook(const char* path, void (*each)(const LogbookEntry&, void*), void* context,
                  LogbookTotals& totals);
/// The same over a logbook's text in memory.
void parse_logbook(const char* text, size_t size, void (*each)(const LogbookEntry&, void*), void* context,
                   LogbookTotals& totals);

// ---- Status line ----
/// What the data line shows.
struct DataLineValues {
    int32_t mode = 1;        ///< 0 off, 1 frame rate, 2 full line
    int32_t fps = 0;
    float longitude = 0, latitude = 0;  ///< degrees, east and north positive
    float altitude = 0;      ///< metres
    float time_of_day = 0;   ///< hours
    float heading = 0;       ///< degrees, any sign
    float speed_kts = 0;     ///< knots
};
/// The data line's text; empty in mode 0.
void format_data_line(const DataLineValues& v, char* out, size_t size);
/// The shown message and its expiry, between frames.
struct StatusMessage {
    char text[256] = {};
    uint32_t expiry = 0;  ///< simulation tick, ms
    bool shown_at(uint32_t tick) const { return static_cast<int32_t>(expiry - tick) > 0; }
};
/// Moves `line` (when not empty) into the message area and, unless the
/// message log is shown, into `shown` for 3000 ms from `tick`; then zeroes
/// all `size` bytes of line.
void status_drain_message(char* line, size_t size, bool log_shown, uint32_t tick, StatusMessage& shown);
/// A start afresh after a crash: the message log, the message shown under the
/// data line and those not yet shown are dropped, so the flight that ended
/// lists nothing over the new one.
void status_line_forget_messages();
/// The second status word: "Paused", the replay position, the remote
/// player or the simulation rate, first match; empty when none applies.
void format_status_word(bool paused, bool replay, float replay_position, float replay_count,
                        const char* controller, float sim_rate, char* out, size_t size);
/// Most message-log lines shown at once: all the area keeps but its oldest.
/// A line said again at once is counted on its line ("(x3)"), so a flood of
/// one message does not push the others out.
inline constexpr int32_t kMessageLogShownLines = 24;
/// Message-log lines shown for a viewport `sy` toolkit units high (half
/// height): int(15 sy - 2), at most kMessageLogShownLines.
int32_t message_log_lines(float sy);

// ---- Settings windows ----
/// A label 0.1 high over a horizontal slider child (values 0..255).
struct LabelledSlider {
    GuiControl* label = nullptr;
    GuiWindow* slider = nullptr;
};
/// Adds a label from `label_y1` to label_y1 + 0.1 and directly below it a
/// slider `slider_height` high, both from x1 to x2 (window units).
LabelledSlider screens_add_labelled_slider(GuiWindow& w, float x1, float x2, float label_y1, float slider_height);
/// A slider's value 0..255 without the float noise of its thumb's offset (to
/// 1/4096), so that a slider at an end gives exactly 0 or 255.
float screens_slider_value(const GuiWindow& slider);
/// Writes a label's text with a printf format.
void screens_set_label(GuiControl* label, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// A value as a window shows it: a non-finite value (from a file or a peer) as 0.
float screens_shown(float value);
/// "%d" of a value: truncated toward zero, non-finite as 0, kept within the int range.
int32_t screens_trunc(float value);

/// Where the settings windows keep their pointers: slider r in user[r], its label in user[kSlotLabels + r].
inline constexpr int kSlotLabels = 32;
/// The slider of row r and its label.
GuiWindow* screens_row_slider(GuiWindow& w, int r);
GuiControl* screens_row_label(GuiWindow& w, int r);
/// Adds row r's labelled slider and keeps both in its slots.
LabelledSlider screens_add_row(GuiWindow& w, int r, float x1, float x2, float label_y1, float slider_height);
/// The row (0..rows-1) whose slider is the window's active child, -1 for none.
int screens_active_row(GuiWindow& w, int rows);

/// A check box of a settings window and the option byte it mirrors.
struct OptionBox {
    const char* caption;
    uint8_t App::*option;
};
/// Adds the boxes 0.1 high, from x1 to x2, the first at y `top`, each next
/// `step` lower, ticked as their options are; box b kept in user[slot + b].
void screens_add_option_boxes(GuiWindow& w, const OptionBox* boxes, int count, float x1, float x2, float top,
                              float step, int slot);
/// The check box b of those.
GuiControl* screens_option_box(GuiWindow& w, int slot, int b);
/// Copies the boxes into their options, but those whose bit is set in `skip`.
void screens_store_option_boxes(GuiWindow& w, const OptionBox* boxes, int count, int slot, uint32_t skip = 0);

/// What a settings window does on each message; a null member ignores it.
struct SettingsWindowSteps {
    void (*build)(GuiWindow&) = nullptr;
    void (*activate)(GuiWindow&) = nullptr;
    void (*child_activated)(GuiWindow&) = nullptr;
    void (*slider_moved)(GuiWindow&) = nullptr;
    void (*close)(GuiWindow&) = nullptr;
    void (*draw)(GuiWindow&) = nullptr;
    void (*update)(GuiWindow&) = nullptr;
};
/// The close of the weather and world settings windows: the weather record goes out.
void screens_close_sends_weather(GuiWindow& w);
/// The window procedure of a settings window made of those steps.
int32_t screens_settings_window(GuiWindow& w, int32_t message, const SettingsWindowSteps& steps);

/// One tab of a settings window's tab bar.
struct SettingsTab {
    const char* caption;
    float x1, x2;        ///< window units
    int32_t command;     ///< ScreenCommand set when activated
    bool sends_weather;  ///< the weather goes to the other players first
    const char* window;  ///< the window it asks for, named in the log while this program lacks it
};
/// Adds the tab bar (controls of kind 26) from y1 to y2.
void screens_add_tabs(GuiWindow& w, const SettingsTab* tabs, int count, float y1, float y2);
/// When the activated control is a tab of the bar: sends the weather when the
/// tab says so, sets its screen command, hides the window and returns true.
/// A tab whose window is not registered clicks, writes one log line and
/// leaves the window as it is (true as well).
bool screens_tab_activated(GuiWindow& w, const SettingsTab* tabs, int count);
/// The tab bar of the weather windows: "Weather", "Time", "Forecast", "Advanced".
inline constexpr int kWeatherTabCount = 4;
extern const SettingsTab kWeatherTabs[kWeatherTabCount];
/// The tab bar of the land and atmosphere windows: "Water", "Land", "Atmos", "Vehicle".
inline constexpr int kSettingsTabCount = 4;
extern const SettingsTab kSettingsTabs[kSettingsTabCount];
/// The water window's: those and "Video", which sends nothing.
inline constexpr int kWaterTabCount = 5;
extern const SettingsTab kWaterTabs[kWaterTabCount];
/// The tab bar of the vehicle windows: "Index", "Vehicles", "Adjust", "Design".
inline constexpr int kVehicleTabCount = 4;
extern const SettingsTab kVehicleTabs[kVehicleTabCount];
/// Sends the weather record to the other players of a session.
void screens_send_weather();
/// The tab bar of the video, sound and joystick windows: "Video", "Sound", "Axes", "Buttons".
inline constexpr int kPropertiesTabCount = 4;
extern const SettingsTab kPropertiesTabs[kPropertiesTabCount];

// ---- Video and sound properties ----
/// Bits per pixel a display-mode line shows for a format: 32 for the 8-bit-a-channel formats, else 16.
int video_mode_bits(uint32_t format);
/// Applies quality preset q (0 "Best Quality", 1 "Best Speed", 2 "Set Defaults"); any other q applies nothing.
void apply_quality_preset(int32_t q);
/// Where the volume slider of row r (wind, water, engine, sounds, music) stands for a volume
/// (hundredths of a decibel, or the music's 0..1000).
float sound_slider_position(int row, int32_t volume);
/// The volume of row r from its slider at s (0..255).
int32_t sound_volume_from_slider(int row, float s);

/// The clock "Set time to Now" reads; tests put their own.
using LocalClock = LocalTime (*)();
LocalClock& date_time_clock();
/// The weather types of the weather boxes, in their order.
inline constexpr int kWeatherTypes = 9;
extern const char* const kWeatherTypeNames[kWeatherTypes];
