// The cockpit: panels with their instruments, radios and read-outs, the
// heads-up display, the in-flight overlay and the navaid markers. Other
// folders reach it through this header; the program's wiring registers its
// windows and its programs.
#pragma once

#include <cstdint>

#include "app/vehicle_readout.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "scene/gui/flight_hud.h"

class Panel;
class GuiWindow;
class RenderDevice;
class Overlay2D;
struct Canvas;

/// Instruments a panel holds at most.
inline constexpr int kMaxInstruments = 128;
/// Needles an instrument holds at most.
inline constexpr int kMaxNeedles = 8;
/// Bytes of an instrument name, with the terminator.
inline constexpr int kInstrumentNameSize = 64;
/// Bytes of a panel folder name, with the terminator.
inline constexpr int kPanelFolderSize = 120;
/// Vehicles the overlay shows at most (the scene's table size).
inline constexpr int kOverlayVehicles = 24;
/// Waypoints the overlay labels at most.
inline constexpr int kOverlayWaypoints = 64;
/// Players of the network list.
inline constexpr int kOverlayPlayers = 64;
/// Bytes of a player's name, with the terminator.
inline constexpr int kPlayerNameSize = 40;

/// A new, empty cockpit panel (the scene's panel factory).
Panel* cockpit_panel_construct();

/// Puts what the instruments keep between their windows' openings (the GPS
/// receiver, the marine radar's settings) back to its start; the program's stop calls it.
void reset_cockpit_run();

class InstrumentPlugin;
/// A new instrument plug-in host (the plug-in windows' factory); it loads the
/// plug-in of the display the panel is opening.
InstrumentPlugin* cockpit_instrument_plugin_construct();

/// The windows a panel's display instruments open on the panel, by the
/// instrument's display type.
enum class DisplayKind : uint8_t {
    map,                 ///< 201
    gps,                 ///< 202
    marine_radar,        ///< 203 on a surface vehicle
    mfd_radar,           ///< 203 otherwise
    hud,                 ///< 204
    marine_autopilot,    ///< 205 on a surface vehicle
    aviation_autopilot,  ///< 205 otherwise
    nav_settings,        ///< 206
    echo_sounder,        ///< 207
    plugin,              ///< 210
};
/// How many display windows DisplayKind names.
inline constexpr int kDisplayKindCount = static_cast<int>(DisplayKind::plugin) + 1;

/// Window procedures of the display windows by kind; an empty entry gives a
/// window without a procedure.
struct DisplayWindowProcs {
    int32_t (*proc[kDisplayKindCount])(GuiWindow&, int32_t) = {};
    /// The entry of one kind.
    auto& operator[](DisplayKind kind) { return proc[static_cast<int>(kind)]; }
    auto operator[](DisplayKind kind) const { return proc[static_cast<int>(kind)]; }
};
/// The table the panels use (the program's wiring fills it).
DisplayWindowProcs& display_window_procs();

/// Who received which navaid in the last panel update: table indices, -1 none.
struct NavaidReception {
    int32_t ndb = -1;
    int32_t vor = -1;
    int32_t ils = -1;
    float vor_course = 0;  ///< selected course of the instrument that received the VOR, radians
};
/// The program's reception record.
NavaidReception& navaid_reception();

// ---- Heads-up display ----

/// The five attitude values and everything else the heads-up picture shows.
struct HudInput {
    float pitch = 0, heading = 0, bank = 0, look_pitch = 0, look_yaw = 0;  ///< radians
    float field_of_view = 1.0f;  ///< vertical, radians
    float camera_altitude = 0;   ///< metres
    float free_camera_speed = 0; ///< metres per frame
    float frame_time = 0;        ///< seconds
    float wind_direction = 0;    ///< radians
    float wind_speed = 0;        ///< m/s
    const VehicleReadout* vehicle = nullptr;  ///< the current vehicle, null in free camera
    bool target = false;         ///< a locked weapon target is on the screen
    float target_v = 0, target_h = 0;  ///< its position in half fields of view
};
/// Paints the heads-up picture (640 x 480, black on white) into the canvas.
void hud_draw(Canvas* canvas, const HudInput& in);
/// Fills the heads-up input from the scene and the hub.
HudInput hud_input_from_scene();
/// The heads-up window: builds, refreshes its picture every 30 ms and draws it green.
/// A panel's heads-up display opens it on the panel, and Ctrl+H over the flight.
int32_t hud_overlay_window_proc(GuiWindow& window, int32_t message);
/// Resource number of the heads-up colouring program.
inline constexpr uint32_t kHudPixelProgram = 206;
/// Registers the cockpit's programs with the render device (the heads-up colouring);
/// false when one was refused. The program's wiring calls it before the device is made.
bool register_cockpit_programs();

// ---- Telescope ----

/// The telescope window: masks the view outside a circle, shows bearing and
/// elevation scales and zooms the camera 1x to 10x with its knob; closing it
/// returns the camera to its normal field of view.
int32_t telescope_window_proc(GuiWindow& window, int32_t message);

// ---- Hand-held GPS ----

/// The hand-held GPS window ("GPS MAP"): seven pages over a receiver, with the
/// program's one receiver when the window has a parent, a private one on a panel.
int32_t gps_window_proc(GuiWindow& window, int32_t message);

// ---- Marine radar ----

/// The marine radar window ("MARINE RADAR"): the coast chart around the own
/// vessel with rings, EBL, VRM, MOB, four display modes, past tracks and the
/// acquired target's closest point of approach.
int32_t marine_radar_window_proc(GuiWindow& window, int32_t message);

// ---- Echo sounder ----

/// The echo sounder window ("ECHO SOUND"): a scrolling echogram of the water
/// under the own vessel with a depth read-out and scale, ZOOM, LOCK and a range slider.
int32_t echo_sounder_window_proc(GuiWindow& window, int32_t message);

// ---- In-flight overlay ----

/// What the in-flight overlay reads each frame.
struct OverlayInput {
    float sx = 1, sy = 1;             ///< viewport width / 640 and height / 480
    bool see_labels = true, see_waypoints = true, see_tips = true;
    bool design_mode = false, window_selection_pending = false;
    float band_x1 = 0, band_y1 = 0, band_x2 = 0, band_y2 = 0;  ///< rubber band corners, -1..1
    Matrix view, projection;          ///< the camera's
    Vec3 camera_position;             ///< scene metres
    bool camera_attached = false;     ///< the camera rides on a vehicle
    float look_yaw = 0;               ///< radians
    float light_green = 1;            ///< green of the sun light colour, 0..1
    const VehicleReadout* current = nullptr;
    int32_t vehicle_count = 0;
    const VehicleReadout* vehicles[kOverlayVehicles] = {};
    int32_t waypoint_count = 0;
    Vec3 waypoints[kOverlayWaypoints];  ///< scene positions
    float mouse_x = 0, mouse_y = 0;   ///< overlay units
    bool ground_grid_on = false;      ///< the texture editor asks for the reference grid
    float ground_grid_height = 0;     ///< metres
    bool default_panel_picked = false, cockpit_picked = false;
    char default_panel_tip[kReadoutNameSize] = {};  ///< the default panel's picked name
    bool has_vehicle_panel = false;
    char vehicle_panel_tip[kReadoutNameSize] = {};  ///< the current vehicle's own panel's picked name
    bool players_shown = false;       ///< message log shown and a session active
    int32_t player_count = 0;
    char player_names[kOverlayPlayers][kPlayerNameSize] = {};
    TextureHandle player_pictures[kOverlayPlayers] = {};  ///< empty: the player has no picture
};
/// The tint colour of load factor and hits; false when nothing is drawn.
bool g_effect_colour(const OverlayInput& in, uint32_t& argb);
/// Full-screen tint for high load factors and pilot hits.
void hud_draw_g_effect(Overlay2D& o, const OverlayInput& in);
/// Where a vehicle's blip lands on the traffic scope, with its half-width.
void traffic_blip(const OverlayInput& in, const VehicleReadout& v, float& x, float& y, float& w);
/// Stick, rudder and throttle marks, then the traffic scope.
void hud_draw_control_inputs(Overlay2D& o, const OverlayInput& in);
/// The words of the status flags that apply, in order; returns how many.
int status_flags(const VehicleReadout& v, const char* words[11]);
/// Editor marks, labels, tip, status flags and the player list.
void hud_draw_status_line(Overlay2D& o, const OverlayInput& in);
/// The picture of player `k` (0-based) of `n` in the players column at the
/// right edge of a screen +-sx by +-sy units: under the main menu bar's
/// toolbar, and at the bottom edge at the lowest.
void overlay_player_picture_rect(int k, int n, float sx, float sy, float& x1, float& y1, float& x2, float& y2);
/// Label text of a vehicle (i is its table index).
void vehicle_label(const VehicleReadout& v, int i, char* out, int size);
/// Fills the overlay input from the scene and the hub.
OverlayInput overlay_input_from_scene();

/// The cockpit's part of the in-flight layer, drawn from the scene: the
/// engine gauge, the replay bar and the HUD's status line in the GUI pass,
/// and the navaid markers in the player vehicle's passes.
class CockpitFlightHud : public FlightHud {
public:
    void hud_draw_engine_gauge() override;
    void hud_draw_replay_bar() override;
    void hud_draw_status_line() override;
    void hud_draw_navaid_markers() override;  // See: FlightHud
};

// ---- Navaid markers ----

/// A vertex of the markers: position and ARGB colour.
struct MarkerVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0;
};
/// Vertices a navaid's marker has at most.
inline constexpr int kMarkerVertices = 16;
/// The triangles of navaid i's marker; 0 when it shows none.
int navaid_marker_vertices(int i, const Vec3& camera, const Vec3& camera_x_axis, MarkerVertex* out);
/// Draws the markers of the received navaids (with "[see_navaids]").
void hud_draw_navaid_markers(RenderDevice& device, bool see_navaids, const Vec3& camera, const Vec3& camera_x_axis);
