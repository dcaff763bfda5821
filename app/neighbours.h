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

class SceneFrame;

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

    SceneFrame* objects_frame = nullptr;  ///< scenery objects
    SceneFrame* transps_frame = nullptr;  ///< transparent objects and thermals
    SceneFrame* visuals_frame = nullptr;  ///< caller-built geometry (roads, tracks)
    SceneFrame* effects_frame = nullptr;  ///< effects (smoke, flames, sprays)
    SceneFrame* managed_frame = nullptr;  ///< vehicle and animal models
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

/// A cockpit panel with its instruments and data feeds.
class Panel {
public:
    virtual ~Panel() = default;
    /// Resets the feeds, deletes instruments and display windows, releases the panel frame.
    virtual void panel_unload() = 0;

    SceneFrame* frame = nullptr;  ///< the panel frame; its `enabled` flag shows the 2D panel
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

    float controls[kVehicleInputCount] = {};  ///< control inputs (VehicleInput order)
    uint8_t overrides[kVehicleInputCount] = {};  ///< the input is held by the autopilot or another owner
    int32_t type = 0;                ///< vehicle type 0..12
    uint8_t reverse = 0;             ///< reverse gear (boats)
    uint8_t weight_shift = 0;        ///< steered by weight shift (hang gliders, trikes)
    uint8_t cockpit = 0;             ///< the camera sits in this vehicle's cockpit
    uint8_t deck = 0;                ///< has a deck texture, floats, and the camera is not inside
    int32_t deck_alt = 0;            ///< "[deck_alt]": non-zero for vehicles with a deck
    uint8_t respawn_pending = 0;     ///< waiting for a respawn
};

// ---- Animals ----

/// One animal flock. The scene creates it on the heap and deletes it.
class Animal {
public:
    virtual ~Animal() = default;
    /// Per-frame update (plug-in or built-in flight).
    virtual void animal_update() = 0;

    uint8_t remove = 0;  ///< the flock or its plug-in asks to be removed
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
