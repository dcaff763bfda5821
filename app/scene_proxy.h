// SceneProxy: the hub through which scene objects, vehicles, windows and
// effects read the shared state of the simulation (time, weather, sea level,
// floating origin, camera readouts) and reach the world services. One
// instance lives for the whole run (scene_proxy()); its members are public
// and written by many subsystems. Main thread only, except where a member
// says otherwise.
//
// Lengths are metres, times of day hours, angles radians unless a member says
// otherwise. Scene coordinates are local to the floating origin; absolute
// coordinates are local plus `origin_offset`.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "platform/threads.h"

class SceneFrame;

/// Points in the copy of the player's waypoint list.
inline constexpr int kMaxWaypoints = 64;
/// Bytes of the hub's name buffers (scenery, skin path, vehicle folder ...), with the terminator.
inline constexpr int kProxyNameSize = 128;
/// Bytes of the GUI's text-entry edit buffer, with the terminator.
inline constexpr int kGuiEditTextSize = 1024;
/// Lines of the GUI message area, newest first, and bytes of one line.
inline constexpr int kGuiMessageLines = 30;
inline constexpr int kGuiMessageLineSize = 150;
/// Bytes of the loading-screen text, with the terminator (119 characters of text).
inline constexpr int kLoadingMessageSize = 120;
/// Cells on each side of the turbulence grid.
inline constexpr int kBuffetGridSize = 100;
/// Frames the scenery editor can hold selected.
inline constexpr int kEditorSelectionSize = 1024;
/// Values of one weather forecast set (present or target).
inline constexpr int kForecastValues = 14;
/// Day-counter units per simulated day: the counter runs 24 units a year.
inline constexpr float kDayCounterPerDay = 0.06575342f;
/// Year at which the day counter is 0 (1 January).
inline constexpr int kDayCounterBaseYear = 2005;

/// The hub's pass matrices: projection then view of the shadow-map,
/// vehicle-shadow and height passes.
enum PassMatrix : int {
    kShadowProjection = 0,
    kShadowView,
    kVehicleProjection,
    kVehicleView,
    kHeightProjection,
    kHeightView,
    kPassMatrixCount
};

/// Entries of the object-height cache.
inline constexpr int kHeightCacheSize = 256;
/// Age after which the object-height cache is cleared and an entry is stale, ms.
inline constexpr uint32_t kHeightCacheLifeMs = 1024;

/// One entry of the object-height cache; absolute coordinates keep it valid
/// across origin shifts.
struct HeightCacheEntry {
    float point[3] = {};          ///< absolute x, absolute height of the top found, absolute z, metres
    float normal[3] = {};         ///< surface normal of that query
    uint32_t last_use = 0;        ///< `tick` of the last use, ms
    uint8_t hit = 0;              ///< an object was found
    SceneFrame* object = nullptr; ///< the object found
};

/// The hub object. See the file comment.
class SceneProxy {
public:
    /// Sets every member to its default.
    SceneProxy();
    SceneProxy(const SceneProxy&) = delete;
    SceneProxy& operator=(const SceneProxy&) = delete;

    /// Per-frame timer while a world is loaded: tick, smoothed frame time,
    /// fps, simulation step, frame count and, unless the application is
    /// paused, the time of day with the day counter.
    void scene_proxy_frame_timer();
    /// Per-frame timer in the front end: tick, frame time, fps and step only.
    void scene_proxy_front_end_timer();
    /// Sets the time of day and/or the day counter from the computer's local
    /// clock; returns set_date.
    bool scene_proxy_set_clock_from_pc(bool set_date, bool set_time);
    /// As scene_proxy_set_clock_from_pc with a given local time.
    void set_clock_from(const LocalTime& now, bool set_date, bool set_time);
    /// Calendar date and clock time of `day_counter` and `time_of_day`
    /// (day of the week and milliseconds stay 0).
    void simulated_calendar_date(LocalTime& out);
    /// Stores wind speed (m/s) and direction (radians, where the air moves
    /// to: pi is towards -z) and recomputes `wind_x` and `wind_z`.
    void scene_proxy_set_wind(float speed, float direction);
    /// The world timer (in_world) or the front-end timer from an explicit tick
    /// (ms) and pause flag; the per-frame timers call it with the clock's tick.
    void advance_timer(uint32_t now, bool in_world, bool paused);
    /// Advances `time_of_day` by `sim_step`, wrapping at 0 and 24 hours with
    /// the day counter; the unpaused world timer calls it.
    void advance_time_of_day();
    /// Brings `time_of_day` back into 0..24 hours by whole days, counted on
    /// `day_counter`; a time that is not a number becomes noon.
    void wrap_time_of_day();

    // ---- Cockpit panel, waypoints, vehicles ----
    int32_t panel_navaid_state[4] = {-1, -1, -1, 0};  ///< three navaid indices (-1 none) and one value of the panel
    uint8_t surface_panel = 0;          ///< the active panel belongs to a surface vehicle
    int32_t waypoint_count = 0;         ///< points in the waypoint copy, 0..kMaxWaypoints
    float waypoint_x[kMaxWaypoints] = {};    ///< longitude, degrees
    float waypoint_z[kMaxWaypoints] = {};    ///< latitude, degrees
    float waypoint_alt[kMaxWaypoints] = {};  ///< absolute altitude, metres
    int32_t vehicle_type_count = 0;     ///< entries used in the vehicle-type index
    int32_t firing_vehicle = 0;         ///< table index of the vehicle whose weapons update, -1 outside
    int32_t hit_vehicle = 0;            ///< table index of the vehicle last hit by area damage, -1 none

    // ---- Names ----
    char scenery_name[kProxyNameSize] = {};          ///< folder of the current scenery under "scenery\"
    char flight_description[kProxyNameSize] = {};    ///< description of the current flight
    char skin_path[kProxyNameSize] = {};             ///< skin folder of the vehicle being loaded
    char vehicle_folder[kProxyNameSize] = {};        ///< folder of the vehicle or ground weapon being loaded
    char network_vehicle_name[kProxyNameSize] = {};  ///< "vehicle#skin" of a joined network flight
    char gui_edit_text[kGuiEditTextSize] = {};       ///< edit buffer of the focused GUI text entry
    char gui_message_area[kGuiMessageLines][kGuiMessageLineSize] = {};  ///< message area, newest first
    float network_start[4] = {};        ///< longitude, latitude (degrees), height above ground, heading

    // ---- Timer ----
    float frame_time = 0.1f;            ///< smoothed real frame time, seconds (0.001..0.1)
    float sim_step = 0.1f;              ///< simulated seconds per frame: sim_rate * frame_time
    float sim_rate = 1.0f;              ///< time acceleration, >= 0
    int32_t fps = 25;                   ///< frames per second of the status line
    int32_t status_mode = 1;            ///< status-line display mode 0..2
    uint32_t last_tick = 0;             ///< tick of the previous frame, ms
    uint32_t tick = 0;                  ///< tick of this frame, ms
    int32_t frame_count = 0;            ///< frames run in the world

    // ---- Camera readouts (written by the camera every frame) ----
    uint8_t camera_on_deck = 0;                ///< the camera is above a vehicle deck
    float camera_ground_height = 0;            ///< terrain height under the camera
    float camera_sea_height = 0;               ///< sea surface height under the camera
    float camera_height_above_surface = 0;     ///< above the higher of terrain and sea
    float camera_altitude = 0;                 ///< camera y plus the vertical origin offset
    float camera_height_above_local = 0;       ///< above decks and object tops too (below 100 m)
    float origin_offset[3] = {};               ///< accumulated floating-origin shift

    // ---- Camera links: point into the camera and the view control ----
    float* camera_aspect = nullptr;            ///< viewport width / height
    float* camera_fov = nullptr;               ///< vertical field of view, radians
    float* camera_normal_fov = nullptr;        ///< field of view the camera returns to, radians
    float* camera_look_pitch = nullptr;        ///< smoothed look pitch, radians
    float* camera_look_yaw = nullptr;          ///< smoothed look yaw, radians
    float* view_look_pitch = nullptr;          ///< the view control's target look pitch
    float* view_look_yaw = nullptr;            ///< the view control's target look yaw
    float* camera_pitch = nullptr;             ///< camera attitude, radians
    float* camera_heading = nullptr;           ///< camera heading, radians
    float* camera_bank = nullptr;              ///< camera bank, radians
    Matrix* camera_view = nullptr;             ///< view matrix (the camera's inverse world)
    Matrix* camera_projection = nullptr;       ///< main projection
    Matrix* camera_near_projection = nullptr;  ///< projection with near 0.1 m, far 1000 m
    Matrix* camera_offset_projection = nullptr;///< projection with the near plane 0.1 m farther
    Matrix* camera_world = nullptr;            ///< camera world matrix
    Matrix* camera_rotation = nullptr;         ///< camera world matrix without translation
    Matrix* camera_pitch_matrix = nullptr;     ///< rotation about X by -pitch
    Matrix* camera_heading_matrix = nullptr;   ///< rotation about Y by heading
    Matrix* camera_horizon_matrix = nullptr;   ///< pitch then heading (no bank)
    float camera_longitude = 0;                ///< degrees
    float camera_latitude = 0;                 ///< degrees
    float origin_longitude = 0;                ///< geographic position of the scene origin, degrees
    float origin_latitude = 0;                 ///< degrees
    void* view_buttons = nullptr;              ///< the view control's mouse-button state
    void* sun_light = nullptr;                 ///< the device light used as the sun
    float sun_elevation = -2.5f;               ///< radians
    float sun_azimuth = -1.5f;                 ///< radians
    float horizon_distance = 0;                ///< distance to the horizon from the camera, metres
    float horizon_angle = 0;                   ///< depression of the horizon, radians (0 at sea level, negative above)
    float horizon_angle_hours = 0;             ///< horizon_angle as hours of the sun's turn

    // ---- Render passes ----
    int32_t render_pass_kind = 0;      ///< 0 normal, 1 shadow map, 2 shadow receiving
    float plant_threshold = 5.0f;      ///< vegetation size value from which the fixed path draws
    float shader_range = 1000.0f;      ///< objects nearer than this draw shaded with shadows, metres
    float shadow_alt = 50.0f;          ///< "[shadow_alt]", metres
    float height_texture_offset = 1088.0f;  ///< offset of the local height texture's encoding, metres
    Matrix pass_matrices[kPassMatrixCount];  ///< by PassMatrix
    uint8_t night = 0;                 ///< night lighting is on
    uint8_t low_altitude = 1;          ///< terrain, sea and clouds are drawn (below low_altitude_limit)

    // ---- Time, light and weather ----
    float day_counter = 132.0f;        ///< 24 units a year from 1 January 2005
    float time_of_day = 12.0f;         ///< hours, 0..24
    float sun_vector[3] = {};          ///< written by the sky's lighting
    float light_colour[3] = {1, 1, 1}; ///< sun light colour, 0..1 each
    int32_t fog_rgb[3] = {225, 255, 255};     ///< above-water fog colour, 0..255
    float fog_colour[3] = {225 / 255.0f, 1, 1};  ///< fog_rgb as 0..1 each
    float cloud_colour[3] = {1, 1, 1}; ///< colour factors of the clouds
    int32_t underwater_rgb[3] = {0, 64, 96};  ///< under-water fog and clear colour, 0..255
    float sea_colour[3] = {0, 0.25f, 0.375f}; ///< "[sea_r]", "[sea_g]", "[sea_b]", 0..1
    float fog_air = 25000;             ///< visibility in air, metres
    float fog_sea = 100;               ///< visibility under water, metres
    float fog_max = 150000;            ///< visibility at high altitude, metres
    float far_limit = 200000;          ///< world range, metres
    float low_altitude_limit = 25000;  ///< altitude above which low-altitude mode ends, metres
    float sky_visibility = 35000;      ///< visibility range of the sky's lighting, metres
    float above_water_range = 10000;   ///< draw distance of the above-water passes, metres
    float objects_max = 5000;          ///< "[objects_max]": draw range of scenery objects, metres
    float objects_step = 1000;         ///< "[objects_step]", metres
    float objects_complexity = 0.5f;   ///< "[objects_complexity]", 0..1
    float objects_density = 0.5f;      ///< "[objects_density]", 0..1
    float fog_alt = 1000;              ///< "[fog_alt]", metres
    float cloud_base = 800;            ///< "[cloud_base]", metres
    float cloud_high = 3000;           ///< "[cloud_high]", metres
    float wind_direction = kPi;        ///< "[wind_beta]", radians, where the air moves to
    float wind_speed = 1.0f;           ///< "[wind_speed]", m/s
    float wind_x = std::sin(kPi);      ///< wind_speed * sin(wind_direction), m/s
    float wind_z = std::cos(kPi);      ///< wind_speed * cos(wind_direction), m/s
    float sea_level = 0;               ///< absolute height of the sea at rest ("[tide_alt]")
    float terrain_floor = -100;        ///< terrain height outside the grid
    float current_x = 0;               ///< water current, m/s
    float current_z = 0;               ///< m/s
    float surface_drift_x = 0;         ///< drift of the sea surface, written by the sea
    float surface_drift_z = 0;         ///< m/s
    int32_t thermal_num = 0;           ///< "[thermal_num]"
    float thermal_rd = 100;            ///< "[thermal_rd]": thermal radius, metres
    float thermal_vy = 10;             ///< "[thermal_vy]": thermal strength, m/s
    float buffet_cell_size = 5;        ///< turbulence grid cell, metres
    float buffet_scale_x = 1;          ///< turbulence horizontal scale
    float buffet_scale_y = 2;          ///< turbulence vertical scale
    float buffet_drift_x = 0;          ///< drift of the turbulence grid, metres
    float buffet_drift_z = 0;          ///< metres
    Vec3 buffet_vectors[kBuffetGridSize][kBuffetGridSize];  ///< random vectors, components -1..1
    float forecast[2 * kForecastValues] = {};  ///< present and target weather sets
    Matrix shared_matrices[3];         ///< the second stays the identity of many passes
    /// Shared materials of the overlay, sky, globe and mesh passes: diffuse and
    /// ambient white, the third with alpha 0.1.
    Material materials[3];

    // ---- GUI and input state ----
    uint8_t gui_key_focus = 0;             ///< a list or text view has keyboard focus
    uint8_t gui_text_entry_focus = 0;      ///< a text entry has keyboard focus
    uint8_t message_area_on = 0;           ///< status line shows the message area
    uint8_t mouse_to_gui = 0;              ///< the GUI took the last mouse press
    uint8_t mouse_to_panel = 0;            ///< the panel took it
    uint8_t mouse_to_cockpit = 0;          ///< a cockpit control took it
    uint8_t gui_type_ahead_pending = 0;    ///< a type-ahead search of a GUI list is pending
    int32_t gui_type_ahead_time = 0;       ///< tick of the last type-ahead key, ms
    void* gui_key_focus_window = nullptr;  ///< the GUI window whose list or text view has focus
    void* gui_text_entry_window = nullptr; ///< the GUI window whose text entry has focus

    // ---- World state ----
    uint8_t camera_above_water = 0;    ///< the camera is above the sea surface
    uint8_t scenery_loaded = 0;        ///< a scenery is loaded
    uint8_t geographic_scenery = 0;    ///< a scenery is loaded and the camera is below low_altitude_limit:
                                       ///< the conversions use its grid, the flat earth otherwise
    uint8_t no_origin_shift = 0;       ///< no origin shift happened this frame
    Vec3 origin_shift;                 ///< the shift applied this frame, zero otherwise
    uint8_t views_window_open = 0;     ///< the vehicle views window is open
    uint8_t editor_drag_enabled = 1;   ///< the editor's drag is allowed
    int32_t editor_mode = 0;           ///< scenery editor mode word, 0 outside the editor
    SceneFrame* editor_picked = nullptr;         ///< object picked by the editor
    int32_t editor_selection_count = 0;          ///< frames in editor_selection
    SceneFrame* editor_selection[kEditorSelectionSize] = {};  ///< frames selected in the editor
    uint8_t texture_design_open = 0;   ///< texture design window open
    uint8_t altitude_grid_shown = 0;   ///< the heads-up display draws the ground grid (an altitude is edited)
    float altitude_grid_height = 0;    ///< the grid's height, metres
    int32_t pending_window_selection = 0;  ///< window the texture editor selects next
    uint8_t window_selection_pending = 0;  ///< that selection is still to be made
    float terrain_cell = 30;           ///< terrain grid cell, metres
    float terrain_tile = 1000;         ///< terrain tile, metres
    float terrain_grid = 5000;         ///< terrain grid, metres
    float terrain_origin[3] = {};      ///< the terrain's origin vector
    int32_t subset_filter = 0;         ///< 0 all subsets, 1 all but translucent, 2 only translucent
    uint8_t ray_nearest_mode = 0;      ///< ray tests keep the nearest hit instead of the first
    float ray_nearest_distance = 1000000;  ///< nearest hit distance so far, metres
    float ray_hit_margin = 2.0f;       ///< margin of the frame ray tests, metres
    int32_t updating_vehicle = 0;      ///< table index of the vehicle being updated, -1 after the loop
    int32_t deck_vehicle = 0;          ///< table index + 1 of the last deck found, 0 none
    float surface_normal[3] = {0, 1, 0};  ///< normal of the last height query's surface
    float deck_velocity[3] = {};       ///< velocity of the deck or object found last, m/s
    SceneFrame* found_object = nullptr;   ///< object found by the last object-height query
    SceneFrame* weapon_target = nullptr;  ///< object of the current weapon test
    float sea_detail_area[4] = {};     ///< absolute centre x, height, centre z and size of the sea detail pass
    uint8_t quiet = 0;                 ///< print_message formats but does not draw
    char loading_message[kLoadingMessageSize] = {};  ///< text of the loading screen

    // ---- Surface queries ----
    HeightCacheEntry height_cache[kHeightCacheSize];  ///< object-height cache (main thread)
    uint32_t height_cache_cleared = 0;     ///< `tick` of the cache's last full clear, ms
    /// Guards `loading_message` and `quiet` while a loading worker runs.
    Mutex loading_lock;

private:
    float world_frame_ms_ = 1.0f;      // smoothed frame time of the world timer, ms
    float front_end_frame_ms_ = 1.0f;  // smoothed frame time of the front-end timer, ms
    uint8_t night_applied_ = 0;        // night state of the reflection map last loaded
    bool calendar_valid_ = false;      // the cached date below belongs to calendar_counter_
    float calendar_counter_ = 0;
    uint16_t calendar_year_ = 0, calendar_month_ = 0, calendar_day_ = 0;
};

/// The hub of the running program.
SceneProxy& scene_proxy();

// ---- World queries: surfaces, decks and collision segments ----
// Scene coordinates; each height query takes the height in and only raises it.

/// Terrain height at (x, z), metres.
void scene_proxy_ground_height(float x, float z, float& height);
/// Terrain height and smoothed normal at (x, z).
void scene_proxy_ground_height_normal(float x, float z, float& height, Vec3& normal);
/// Normal of the terrain triangle at (x, z).
void scene_proxy_ground_normal(float x, float z, Vec3& normal);
/// Terrain height on the texture classes of mask; -1000000 elsewhere.
void scene_proxy_height_on_textures(float x, float z, uint32_t mask, float& height);
/// A texture class of mask within radius metres of the camera.
bool scene_proxy_texture_class_near(uint32_t mask, float radius);
/// Water within radius metres of the camera.
bool scene_proxy_water_near(float radius);
/// Sea surface height at (x, z), waves included, metres.
void scene_proxy_sea_height(float x, float z, float& height);
/// Raises height to the deck of the first vehicle in table order whose model
/// box holds (x, z) strictly inside; sets `deck_vehicle` and `deck_velocity`.
bool scene_proxy_deck_height(float x, float z, float& height);
/// Velocity (m/s) of point (x, z) on the deck found last; zero without one.
void scene_proxy_deck_velocity(Vec3& velocity, float x, float z);
/// Raises height to a scenery-object top: from the height texture near the
/// camera, else from the object-height cache. False with "[check_interface]" off.
bool scene_proxy_local_height(float x, float z, float& height);
/// The object-height cache: answers repeated queries within 5 m for up to
/// 1024 ms. False with "[check_interface]" off.
bool scene_proxy_cached_height(float x, float z, float& height);
/// Segment test of a moving body against the other vehicles' boxes.
bool scene_proxy_ray_hit_vehicle(const Vec3& direction, const Vec3& origin, float& distance);
/// Segment test against the scenery objects near the camera; is_mesh tells a mesh was hit.
bool scene_proxy_ray_hit_object(const Vec3& direction, const Vec3& origin, float& distance, bool& is_mesh);
/// Segment test against the vegetation groups above `plant_threshold`.
bool scene_proxy_ray_hit_plant(const Vec3& direction, const Vec3& origin, float& distance);
/// Height (metres, scene) at scene (x, z) from 512 x 512 height texels of 0.5 m
/// (low 24 bits: height x 256) centred on the absolute point (cx, cz), with its
/// normal; false when (x, z) lies 126 m or more from the centre.
bool height_from_texels(const uint8_t* bits, int pitch, float x, float z, float cx, float cz, float& height,
                        Vec3& normal);

// ---- Floating origin and world placement ----

/// Moves the world by minus shift (whole cells) and accumulates the shift in
/// `origin_offset`; also moves the origin's geographic position.
void shift_world_origin(float dx, float dy, float dz);
/// Places the current vehicle (or the camera) at a geographic position
/// (degrees) and altitude (metres), choosing low- or high-altitude mode.
void scene_proxy_set_world_position(float longitude, float latitude, float altitude);
