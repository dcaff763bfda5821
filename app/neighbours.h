// The faces of the other subsystems as the scene reaches them: the sky, the
// sea, the land, the earth globe, the cockpit panel, vehicles, animal flocks,
// the GUI toolkit, the music player and the network session. Each is an
// abstract class that the subsystem's own folder implements; the scene holds
// pointers to them and skips every one that is absent (null). A subsystem is
// wired in by filling the factories below before the scene is built.
//
// Only what the scene and the hub call or read is declared here; each
// subsystem's public header holds the rest of its object.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;
struct Light;

// ---- Sky, weather and sea ----

/// The sky with sun, moon, stars, clouds and precipitation.
class Sky {
public:
    virtual ~Sky() = default;
    /// Textures, domes, sun light, stars, colour table, clouds and precipitation (start-up).
    virtual void sky_init() = 0;
    /// Releases what sky_init made (shutdown).
    virtual void sky_release() = 0;
    /// Per-frame update near the ground or at high altitude; also advances the
    /// hub's turbulence drift.
    virtual void sky_frame_move() = 0;
    /// Sun light, stars, domes, haze, sun, moon and the pre-cloud glow.
    virtual void sky_render() = 0;
    /// Sun light, stars, sun and moon without the domes (high altitude).
    virtual void sky_render_space() = 0;
    /// Cloud layer, cumulus field, post-cloud glow, precipitation, lightning.
    virtual void sky_render_clouds_and_precipitation() = 0;
    /// With "[use_glow]": the glow dome of pass 0 or 1.
    virtual void sky_render_sun_glow(int pass) = 0;
    /// The sun light at full colours.
    virtual void sky_set_sun_light() = 0;
    /// The sun light at 0.25 diffuse and 0.5 ambient and specular (under water).
    virtual void sky_set_sun_light_dimmed() = 0;
    /// Recomputes the light colours from the sun, the moon and the camera's flood light.
    virtual void sky_compute_lighting() {}
    /// Upward suction of the low cloud field at a point (scene metres), m/s.
    virtual float sky_cloud_suction(float x, float y, float z) { (void)x, (void)y, (void)z; return 0; }
    /// Lift of one thermal frame (a child of type thermal) at a point, m/s.
    virtual float sky_thermal_lift(SceneFrame& thermal, float x, float y, float z) {
        (void)thermal, (void)x, (void)y, (void)z;
        return 0;
    }

    Light* sun_light = nullptr;  ///< the device light of the sun
};

/// The FFT sea surface.
class Sea {
public:
    virtual ~Sea() = default;
    /// Textures, buffers, shaders and the wave spectrum (start-up).
    virtual void sea_init() = 0;
    /// Releases what sea_init made (shutdown).
    virtual void sea_release() = 0;
    /// Per-frame update near the ground (time, drift, waves, wave frame, caustics).
    virtual void sea_update() = 0;
    /// Draws the sea; the scene passes 0 in every pass.
    virtual void sea_render(int mode) = 0;
    /// The near-camera sea pass under water.
    virtual void sea_render_near() = 0;

    uint8_t waves_active = 0;  ///< the waves move this frame
    float wave_depth = 0;      ///< depth below the surface down to which waves lift a body, metres
};

// ---- Terrain and scenery ----

/// The scenery: terrain, scenery objects and their five frames.
class Land {
public:
    virtual ~Land() = default;
    /// Lists the scenery folders under "scenery\" (start-up).
    virtual void land_scan_sceneries() = 0;
    /// Allocates the object record table and creates the five frames (start-up).
    virtual void land_init() = 0;
    /// Per-frame update near the ground: scenery choice, object loading, frames and thermals.
    virtual void land_update() = 0;
    /// Clears objects and textures, releases the five frames and the record table.
    virtual void land_release() = 0;
    /// After a device reset: redraws the land's render textures.
    virtual void land_restore_render_textures() = 0;
    /// The terrain pass.
    virtual void land_render_terrain() = 0;
    /// Visuals, scenery objects, animal flocks and vegetation.
    virtual void land_render() = 0;
    /// The terrain pass of the refraction picture.
    virtual void land_render_terrain_refraction() {}
    /// Visuals, scenery objects and transparent objects top-down with the z-buffer off.
    virtual void land_render_footprint() {}
    /// The objects within their shadow range and the near vegetation into the shadow map.
    virtual void land_render_shadow_casters() {}
    /// The terrain's patches; outer_ring false draws only the near patches.
    virtual void terrain_render(bool outer_ring) { (void)outer_ring; }
    /// The flattened patch grid with a water material (map and chart pictures).
    virtual void terrain_render_flat_water_map() {}
    /// The flattened water grid, with or without the sea shaders.
    virtual void terrain_render_flat_water(bool above_water) { (void)above_water; }
    virtual void terrain_render_flat_water_shaded(bool above_water) { (void)above_water; }
    /// Rebuilds the waypoint marker objects from the hub's waypoint copy.
    virtual void land_place_waypoint_markers() {}
    /// Scene coordinates (floating origin subtracted) of a geographic position, degrees.
    virtual void land_geo_to_scene(float longitude, float latitude, float& x, float& z) {
        (void)longitude, (void)latitude;
        x = z = 0;
    }

    SceneFrame* objects_frame = nullptr;  ///< scenery objects
    SceneFrame* transps_frame = nullptr;  ///< transparent objects and thermals
    SceneFrame* visuals_frame = nullptr;  ///< caller-built geometry (roads, tracks)
    SceneFrame* effects_frame = nullptr;  ///< effects (smoke, flames, sprays)
    SceneFrame* managed_frame = nullptr;  ///< vehicle and animal models
    float footprint_distance = 0;         ///< look-ahead of the vegetation footprint, metres
    float footprint_centre[2] = {};       ///< absolute east, north of the footprint picture, metres
    float height_centre[2] = {};          ///< absolute east, north of the height picture, metres
};

/// The earth seen from high altitude.
class EarthGlobe {
public:
    virtual ~EarthGlobe() = default;
    /// Vertex buffers, mesh and shaders (start-up).
    virtual void earth_globe_create_device_objects() = 0;
    /// Per-frame update at high altitude (loads its textures on first use).
    virtual void earth_globe_update() = 0;
    /// The halo around the globe.
    virtual void earth_globe_render_halo() = 0;
    /// The globe.
    virtual void earth_globe_render() = 0;
    /// Releases the device objects (shutdown).
    virtual void earth_globe_release() = 0;
};

// ---- Cockpit ----

/// Data feed slots of a panel.
inline constexpr int kPanelFeeds = 63;
/// Radio types of the navaid tuning.
enum RadioType : int { kRadioAdf = 1, kRadioVor = 2, kRadioIls = 3 };

/// A cockpit panel with its instruments and data feeds.
class Panel {
public:
    virtual ~Panel() = default;
    /// Resets the feeds, deletes instruments and display windows, releases the panel frame.
    virtual void panel_unload() = 0;
    /// Loads the panel folder "panels\<folder>" at the pose below; false when it fails.
    virtual bool panel_load(const char* folder) { (void)folder; return false; }
    /// Once a frame: clears the navaid results, updates instruments and display windows.
    virtual void panel_update() {}
    /// Points every feed at a default value the panel holds.
    virtual void panel_reset_feeds() {}
    /// Points feed slot 0..kPanelFeeds-1 at a live number.
    virtual void panel_bind_feed(int slot, const float* value) { (void)slot, (void)value; }
    /// Points feed slot 0..kPanelFeeds-1 at a live text.
    virtual void panel_bind_text_feed(int slot, const char* text) { (void)slot, (void)text; }
    /// Picks a display window or instrument under the window pixel; true when a
    /// control was hit (its id is kept in picked_control).
    virtual bool panel_pick(int x, int y, uint32_t buttons) { (void)x, (void)y, (void)buttons; return false; }
    /// Ends a pick.
    virtual void panel_unpick() {}
    /// Turns the picked knob or drags the held display-window control.
    virtual void panel_drag(int x, int y, uint32_t buttons, float dx, float dy) {
        (void)x, (void)y, (void)buttons, (void)dx, (void)dy;
    }
    virtual bool panel_tune_navaid(int navaid, int radio) { (void)navaid, (void)radio; return false; }
    virtual bool panel_tuned_navaid(int& navaid, int radio) { (void)navaid, (void)radio; return false; }
    /// Course of the radio's navaid reading, radians.
    virtual bool panel_tuned_course(float& course, int radio) { (void)course, (void)radio; return false; }
    /// Gyro bug to 0, ADF bug to the current heading.
    virtual void panel_align_heading_bugs() {}
    /// Every instrument's course and bug 0, navaid -1.
    virtual void panel_clear_tuning() {}

    SceneFrame* frame = nullptr;  ///< the panel frame; its `enabled` flag shows the 2D panel
    int32_t picked_control = 0;   ///< id of the control of the last pick
    float scale = 1.0f;           ///< panel pose: scale, position (metres) and angles (radians)
    float x = 0, y = 0, z = 0;
    float alfa = 0, beta = 0, gama = 1.0f;
};

// ---- Vehicles ----

/// Control inputs of a vehicle, in the order of its override flags.
enum VehicleInput : int {
    kInputRoll = 0,        ///< -1..1
    kInputPitch,           ///< -1..1
    kInputRudder,          ///< -1..1
    kInputThrottle,        ///< 0..1
    kInputThrottle1,       ///< 0..1
    kInputThrottle2,       ///< 0..1
    kInputPropellerPitch,  ///< 0..1
    kInputMixture,         ///< 0..1
    kVehicleInputCount
};

/// Points a vehicle's route holds.
inline constexpr int kVehicleWaypoints = 64;

/// A vehicle's route: geographic points with absolute altitudes.
struct VehicleWaypoints {
    int32_t count = 0;                          ///< 0..kVehicleWaypoints
    float longitude[kVehicleWaypoints] = {};    ///< degrees
    float latitude[kVehicleWaypoints] = {};     ///< degrees
    float altitude[kVehicleWaypoints] = {};     ///< absolute, metres
    int32_t next = 0;                           ///< next-waypoint index
};

/// Vehicle type code of a boat.
inline constexpr int32_t kVehicleTypeBoat = 10;

/// One simulated vehicle. The scene creates it on the heap and deletes it.
class Vehicle {
public:
    virtual ~Vehicle() = default;
    /// Steps the vehicle one frame; player is true when it is the current
    /// vehicle and the camera sits in it. Sets `cockpit` and `deck`.
    virtual void vehicle_update(bool player) = 0;
    /// Puts the vehicle back at its start point and clears `respawn_pending`.
    virtual void vehicle_respawn() = 0;
    /// The planar stencil shadow below the vehicle (marks the stencil buffer).
    virtual void vehicle_render_shadow() = 0;
    /// The main model once, translucent subsets skipped.
    virtual void vehicle_render_model() = 0;
    /// Parts, lights, element display, track and cables, then the translucent subsets.
    virtual void vehicle_render_extras() = 0;
    /// First-person pass of the current vehicle.
    virtual void vehicle_render_cockpit_pass() = 0;
    /// The deck quad over the hull, drawn before the sea.
    virtual void vehicle_draw_deck() = 0;
    /// Device-lost hook.
    virtual void vehicle_invalidate_device_objects() = 0;
    /// Device-restore hook.
    virtual void vehicle_restore_device_objects() = 0;

    /// Folder name under "vehicles\".
    virtual const char* vehicle_name() const { return ""; }
    /// Has twin engines (chooses the twin panel).
    virtual bool vehicle_is_twin() const { return false; }
    /// Carries a sail (boats: the sail panel).
    virtual bool vehicle_has_sail() const { return false; }
    /// The vehicle's own cockpit panel, null without one.
    virtual Panel* vehicle_own_panel() { return nullptr; }
    /// Points the panel's data feeds at the vehicle's live values.
    virtual void vehicle_bind_panel(Panel& panel) { (void)panel; }
    /// The volumes of the vehicle's sounds from the sound settings.
    virtual void vehicle_apply_sound_volumes() {}
    /// Stops every sound of the vehicle.
    virtual void vehicle_stop_sounds() {}
    /// Model, parts, lights, element display and cables (texture passes).
    virtual void vehicle_render() {}
    /// Wake frame 0 (stern) or 1 (bow), null when absent.
    virtual SceneFrame* vehicle_wake_frame(int k) { (void)k; return nullptr; }
    /// The target frame of the selected station's weapon, null without one.
    virtual SceneFrame* vehicle_weapon_target() { return nullptr; }
    /// Performs joystick-button action 0..63.
    virtual void vehicle_button_command(int action) { (void)action; }
    /// Picks the 3D cockpit control under the window pixel and starts its drag.
    virtual bool vehicle_pick_control(int x, int y, uint32_t buttons) { (void)x, (void)y, (void)buttons; return false; }
    /// Acts on the 2D panel control the panel picked.
    virtual void vehicle_panel_control(int id) { (void)id; }
    /// Moves the picked control by the mouse drag.
    virtual void vehicle_drag_control(int x, int y, uint32_t buttons, float dx, float dy) {
        (void)x, (void)y, (void)buttons, (void)dx, (void)dy;
    }
    /// Ends a control drag.
    virtual void vehicle_release_control() {}
    /// Clears both track buffers, the replay buffer and flags.
    virtual void vehicle_clear_track() {}
    /// Ray test of the model parts against a round's path; damages the part hit.
    virtual bool vehicle_test_hit(const Vec3& position, const Vec3& velocity) {
        (void)position, (void)velocity;
        return false;
    }

    float controls[kVehicleInputCount] = {};  ///< control inputs (VehicleInput order)
    uint8_t overrides[kVehicleInputCount] = {};  ///< the input is held by the autopilot or another owner
    int32_t type = 0;                ///< vehicle type 0..12
    uint8_t reverse = 0;             ///< reverse gear (boats)
    uint8_t weight_shift = 0;        ///< steered by weight shift (hang gliders, trikes)
    uint8_t cockpit = 0;             ///< the camera sits in this vehicle's cockpit
    uint8_t deck = 0;                ///< has a deck texture, floats, and the camera is not inside
    int32_t deck_alt = 0;            ///< "[deck_alt]": non-zero for vehicles with a deck
    uint8_t respawn_pending = 0;     ///< waiting for a respawn
    uint8_t contact = 0;             ///< in contact with ground or water (the root body's)
    uint8_t destroyed = 0;           ///< wrecked
    uint8_t elements_editor = 0;     ///< the Design menu offers the element editor
    uint8_t components_editor = 0;   ///< the Design menu offers the component editor
    int32_t weapon_count = 0;        ///< weapons carried
    int32_t current_weapon = 0;      ///< index of the weapon in use
    int32_t war_target = 0;          ///< table index + 1 of the vehicle it fights, 0 none
    int32_t war_start_time = 0;      ///< `tick` at which it opens fire, ms
    uint8_t alarm = 0;               ///< alarmed by a near miss
    int32_t kill_count = 0;          ///< vehicles it destroyed
    uint32_t net_player = 0;         ///< network player that drives it, 0 on this computer
    VehicleWaypoints waypoints;      ///< its own route
};

// ---- Animals ----

/// One animal flock. The scene creates it on the heap and deletes it.
class Animal {
public:
    virtual ~Animal() = default;
    /// Per-frame update (plug-in or built-in flight).
    virtual void animal_update() = 0;

    /// Sets the flock's sound volume from the sound settings.
    virtual void animal_apply_sound_volume() {}
    /// Stops the flock's sound.
    virtual void animal_stop_sound() {}

    uint8_t remove = 0;           ///< the flock or its plug-in asks to be removed
    SceneFrame* frame = nullptr;  ///< the flock's frame (models; its render operation draws them)
};

// ---- GUI toolkit ----

/// The in-game window toolkit as the application calls it.
class Gui {
public:
    virtual ~Gui() = default;
    /// Window updates and the pending screen command, once a frame.
    virtual void gui_update() = 0;
    /// Draws the window tree (its own pass, after the scene).
    virtual void gui_render() = 0;
    /// Restores the overlay's textures and fonts and builds the root screen.
    virtual void gui_restore_device_objects() = 0;
    /// Releases the overlay's device objects.
    virtual void gui_invalidate_device_objects() = 0;
    /// Rescales to the new viewport and rebuilds the current root screen.
    virtual void gui_resize() = 0;
};

// ---- Music and network ----

/// The music player (one track at a time).
class Music {
public:
    virtual ~Music() = default;
    /// Opens a file; failures are silent.
    virtual void music_open(const char* path) = 0;
    /// Plays with the end-of-track notice to the main window.
    virtual void music_play() = 0;
    virtual void music_stop() = 0;
    virtual void music_close() = 0;
    /// Volume 0..1000 (clamped).
    virtual void music_set_volume(int32_t volume) = 0;
};

/// The network-play session.
class NetSession {
public:
    virtual ~NetSession() = default;
    /// Releases pictures, stops the join timer, closes the peer and tells the tracker.
    virtual void net_close_session() = 0;
    /// Once a frame: applies received records, reports departed players.
    virtual void net_frame_step() = 0;

    uint8_t active = 0;  ///< a session is running
};

/// How the scene builds its neighbours; a null factory leaves that neighbour absent.
struct NeighbourFactories {
    Sky* (*sky_construct)() = nullptr;
    Sea* (*sea_construct)() = nullptr;
    Land* (*land_construct)() = nullptr;
    EarthGlobe* (*earth_globe_construct)() = nullptr;
    Panel* (*panel_construct)() = nullptr;
    Gui* (*gui_construct)() = nullptr;
    Music* (*music_construct)() = nullptr;
    NetSession* (*net_construct)() = nullptr;
};

/// The factories the program's scene is built with (all null until wired).
NeighbourFactories& neighbour_factories();
