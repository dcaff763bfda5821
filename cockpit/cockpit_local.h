// The cockpit panel's insides: the panel, its instruments and their needles,
// the three file readers and the per-frame rules. Only this folder and its
// tests include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/neighbours.h"
#include "app/panel_feeds.h"
#include "app/scene_frame.h"
#include "cockpit/cockpit.h"

class GuiWindow;
class VisualNode;

/// Bytes of a word of the three files, with the terminator (119 characters).
inline constexpr int kPanelWordSize = 120;
/// Bytes of the picked-knob text, with the terminator.
inline constexpr int kPickedTextSize = 40;
/// Bytes of a plug-in instrument's name, with the terminator.
/// Largest file the readers take, bytes (far above any real panel).
inline constexpr size_t kPanelFileLimit = 1u << 20;

/// Flag drum positions of the radio instruments, as needle values.
inline constexpr float kFlagTo = 4.21f;
inline constexpr float kFlagFrom = 0.0f;
inline constexpr float kFlagOff = 2.26f;
/// Angle below the horizon at which the glide-path bars centre, radians.
inline constexpr float kGlidePathAngle = 0.07f;

/// Instrument type codes used by name below (the full table is in instrument.cpp).
enum InstrumentTypeCode : int {
    kTypeNone = 0,
    kTypeRpm = 1, kTypeRpm1 = 2, kTypeRpm2 = 3, kTypeRpmDual = 4, kTypeSpeed = 5, kTypeFuel = 6,
    kTypeAlt = 7, kTypeVsi = 8, kTypeHcomp = 9, kTypeComp = 10, kTypeClock = 11, kTypeHoriz = 12,
    kTypeTurn = 13, kTypeAccel = 14, kTypeBall = 15, kTypeRudder = 16, kTypeRotor = 17, kTypeTorq = 18,
    kTypeGyro = 20, kTypeAdf = 21, kTypeRmi = 22, kTypeVor = 23, kTypeIls = 24, kTypeNsd = 25, kTypeAdi = 26,
    kTypeFlaps = 30, kTypeBrakes = 31, kTypeTrim = 32, kTypeGear = 33, kTypeYoke = 34, kTypeString = 35,
    kTypeCarGear = 36, kTypeCarBrakes = 37,
    kTypePthrot = 40, kTypeThrot = 41, kTypeThrot1 = 42, kTypeThrot2 = 43, kTypePpitch = 44, kTypePitch = 45,
    kTypePmixt = 46, kTypeMixt = 47,
    kTypeManpr = 50, kTypeDepth = 51, kTypeFlow = 52, kTypeDive = 53, kTypeBallast = 54, kTypeVolume = 55,
    kTypeTemp = 56, kTypeThrust1 = 60, kTypeThrust2 = 61, kTypeSurfaceBall = 62, kTypeHand = 63,
    kTypeSailb = 70, kTypeSails = 71, kTypeWind = 72, kTypeWinchb = 73, kTypeWinchs = 74,
    kTypeEngine = 80, kTypeAutop = 81, kTypeAutos = 82, kTypeLights = 83, kTypeStall = 84, kTypePark = 85,
    kTypeReverse = 86, kTypeAnchor = 87, kTypeDock = 88,
    kTypeDgComp = 101, kTypeDgSpeed = 102, kTypeDgRpm1 = 103, kTypeDgRpm2 = 104, kTypeDgRpm = 105,
    kTypeDgFuel = 106, kTypeDgDepth = 107, kTypeDgClock = 108, kTypeDgStrip = 109, kTypeDgSink = 110,
    kTypeDgHoriz = 111, kTypeDgWind = 112, kTypeDgBallast = 113, kTypeDgFlow = 114,
    kTypeDgMap = 201, kTypeDgGps = 202, kTypeDgRadar = 203, kTypeDgHud = 204, kTypeDgAp = 205, kTypeDgNav = 206,
    kTypeDgEcho = 207, kTypeDll = 210,
};

/// Whether a type is a digital read-out (101..199).
inline bool is_readout_type(int type) { return type > 100 && type < 200; }
/// Whether a type opens a display window (201..207, 210).
inline bool is_window_type(int type) { return (type >= 201 && type <= 207) || type == kTypeDll; }

/// One moving part of an analog instrument.
struct Needle {
    SceneFrame* frame = nullptr;  ///< "needle_frame" under the instrument frame; owned by it
    float x = 0, y = 0, z = 0;    ///< position in the instrument
    float scale = 1.0f;
    float value_min = 0, value_max = 0;  ///< input range
    float angle_min = 0, angle_max = 0;  ///< output range, radians or a displacement
    float gain = 1.0f;            ///< angle range / value range, 1 for an empty value range
    float value = 0;              ///< last input
    float angle = 0;              ///< last output
};

/// Sets `gain` from the two ranges.
void needle_compute_gain(Needle& n);

class CockpitPanel;

/// One item on a panel: an analog dial, a digital read-out or a display.
struct Instrument {
    CockpitPanel* panel = nullptr;  ///< owner, whose feeds the update reads
    SceneFrame* frame = nullptr;    ///< child of the panel frame, named after the instrument
    char name[kInstrumentNameSize] = {};  ///< folder under "instruments\"
    int32_t type = kTypeNone;
    uint8_t is_switch = 0;          ///< the name holds "switch" or "rotary"
    float travel_scale = 1.0f;      ///< scale of sliding parts
    float scale = 1.0f;
    float xpos = 0, ypos = 0, zpos = 0;  ///< position on the panel
    float alfa = 0, beta = 0, gama = 0;  ///< pitch, yaw, roll, radians
    float text_x = 0, text_y = 0, text_z = 0;  ///< read-out text centre, instrument units
    float text_size = 0;
    uint32_t colour = 0;            ///< read-out colour, ARGB
    bool bold = true;
    int32_t count = 0;              ///< needles, 0..kMaxNeedles
    Needle needles[kMaxNeedles];
    int32_t navaid = -1;            ///< tuned navaid, -1 none
    float selector = 0;             ///< knob angle, radians
    float distance = 0, elevation = 0, bearing = 0, course = 0;  ///< last radio results
    uint8_t in_range = 0;           ///< the tuned navaid is received

    ~Instrument();
};

/// Type code and switch flag from the instrument's name.
void instrument_type_from_name(Instrument& instrument);
/// Builds the instrument under `parent` (frames, models, needles); without a parent only unloads.
void load_instrument(Instrument& instrument, SceneFrame* parent, CockpitPanel* panel);
/// Forgets the needles and releases the instrument frame with its models.
void instrument_unload(Instrument& instrument);
/// Moves the needles for this frame (analog and radio rules).
void instrument_update(Instrument& instrument);
/// Refreshes the radio fields of a radio instrument and reports reception.
void navaid_geometry(Instrument& instrument);

// ---- Files ----

/// What panel.cfg holds (the instruments are created by the caller).
struct PanelFileEntry {
    char name[kInstrumentNameSize] = {};
    float xpos = 0, ypos = 0, zpos = 0, alfa = 0, beta = 0, gama = 0, scale = 1.0f;
};
struct PanelFileData {
    float xpos = 0, ypos = 0, zpos = 0;
    float scale = 1.0f;              ///< the file's [scale]
    int32_t count = 0;               ///< instruments read, 0..kMaxInstruments
    PanelFileEntry entries[kMaxInstruments];
};
/// Reads panel.cfg text. Never fails: what cannot be read keeps its default.
void parse_panel_cfg(const char* text, size_t length, PanelFileData& out);
/// Reads instrument.cfg text into the instrument's needles or read-out fields by its type.
void parse_instrument_cfg(const char* text, size_t length, Instrument& instrument);
/// One effect of effects.cfg.
struct PanelEffect {
    char name_part[kPanelWordSize] = {};
    float first = 0, second = 0;
    char texture[kPanelWordSize] = {};
};
/// Reads effects.cfg text; calls `apply` for each complete effect (at most `limit`).
void parse_effects_cfg(const char* text, size_t length, void (*apply)(const PanelEffect& e, void* user),
                       void* user);

/// A cockpit panel. See cockpit/cockpit.h for the operations.
class CockpitPanel : public Panel {
public:
    CockpitPanel();
    ~CockpitPanel() override;

    // See: Panel
    void panel_unload() override;
    bool panel_load(const char* folder) override;
    void panel_update() override;
    void panel_reset_feeds() override;
    void panel_bind_feed(int slot, const float* value) override;
    void panel_bind_text_feed(int slot, const char* text) override;
    void panel_bind_byte_feed(int slot, const uint8_t* value) override;
    void panel_bind_int_feed(int slot, const int32_t* value) override;
    bool panel_load_under_frame(const char* folder, SceneFrame* parent) override;
    bool panel_pick(int x, int y, uint32_t buttons) override;
    void panel_unpick() override;
    void panel_drag(int x, int y, uint32_t buttons, float drag_h, float drag_v) override;
    bool panel_tune_navaid(int navaid, int radio) override;
    bool panel_tuned_navaid(int& navaid, int radio) override;
    bool panel_tuned_course(float& metres, int radio) override;
    void panel_align_heading_bugs() override;
    void panel_clear_tuning() override;

    /// Loads under a parent frame (null: a free-standing panel drawn in the overlay).
    [[nodiscard]] bool panel_load_under(SceneFrame* parent);
    /// Points a slot at a live value of any kind; refused when the kind differs.
    bool panel_bind(int slot, const void* value, FeedKind kind);
    /// Pick and drag with a ray already made (the tests' entry).
    bool panel_pick_ray(const Vec3& origin, const Vec3& direction);
    void panel_drag_ray(const Vec3& origin, const Vec3& direction, float drag_v);
    /// The status-line text of the current pick; leaves `out` alone without a pick. Always true.
    bool panel_picked_name(char* out, size_t size) const;
    /// Navaid slot assignment and the display window of instrument i.
    void panel_open_display(int i);
    /// Adds an instrument by folder name (ignored when full).
    void add_panel_instrument(const char* name);
    /// Removes instrument i, closing its window.
    void remove_panel_instrument(int i);
    /// Writes panel.cfg into panels\<folder> (or the given folder path).
    [[nodiscard]] bool write_panel_cfg(const char* folder_path) const;
    /// Reads panel.cfg of a folder path and creates the instruments.
    [[nodiscard]] bool read_panel_cfg(const char* folder_path);

    PanelFeeds feeds;                        ///< live values
    char folder[kPanelFolderSize] = {};      ///< under "panels\"
    float xpos = 0, ypos = 0, zpos = 0;      ///< model offset inside the panel frame
    float file_scale = 1.0f;                 ///< panel.cfg's [scale]
    char picked_text[kPickedTextSize] = {};  ///< knob text while turned
    int32_t count = 0;
    int32_t picked_instrument = 0;           ///< 1-based, 0 none
    int32_t picked_type = 0;
    Instrument* instruments[kMaxInstruments] = {};
    int32_t adf_slot = -1, ils_slot = -1, nav1_slot = -1, nav2_slot = -1;
    int32_t display_count = 0;
    int32_t readout_count = 0;
    int32_t picked_display = 0;              ///< 1-based, 0 none
    int32_t display_instrument[kMaxInstruments] = {};
    GuiWindow* display_windows[kMaxInstruments] = {};
    VisualNode* readout_node = nullptr;
    uint8_t surface = 0;                     ///< belongs to a car, boat or submarine

private:
    void close_display_windows();
};


/// Reads instrument.cfg of a folder path; false (logged) when it cannot be read.
bool read_instrument_cfg(Instrument& instrument, const char* folder_path);
/// Applies effects.cfg of a folder path to the frame's parts; a missing file does nothing.
void panel_read_effects_cfg(SceneFrame* frame, const char* folder_path);

/// The render callback of the read-out node: read-out texts and display windows.
void draw_panel_readouts(void* panel);
/// The text of a read-out type at the panel's feeds; false for a type without text.
bool readout_text(const Instrument& instrument, char* out, size_t size);
