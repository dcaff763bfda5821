// The Scene: the one object that holds the simulated world. It is itself the
// camera, and it owns the sky, the sea, the land, the earth globe, the cockpit
// panel, the vehicle table, the animal flocks and the scene sounds. It starts
// the program from a bare window to the title screen, moves and draws every
// frame, and shuts everything down in a fixed order with the device last.
//
// Neighbours that are not built yet are their do-nothing objects
// (app/neighbours.h); the application core's own steps (sound, speech, input,
// settings, the vehicle index and table, the panel choice, the last flight)
// are called directly.
#pragma once

#include <cstdint>

#include "app/camera.h"
#include "app/neighbours.h"
#include "app/view_control.h"
#include "platform/sound.h"

class App;
class Scene;
class SceneProxy;
struct WindowMessage;

/// Slots of the vehicle table; at most kMaxVehicles are used.
inline constexpr int kVehicleSlots = 24;
/// Vehicles the table holds at most.
inline constexpr int kMaxVehicles = 23;
/// Slots of the animal-flock table; at most kMaxAnimalFlocks are used.
inline constexpr int kAnimalSlots = 64;
/// Animal flocks the table holds at most.
inline constexpr int kMaxAnimalFlocks = 63;
/// Slots of the scene sounds; 0..10 are loaded.
inline constexpr int kSceneSoundSlots = 12;
/// Values fed to the panel while no vehicle is current: speed, altitude,
/// variometer, heading, relative wind direction, wind speed.
inline constexpr int kFreeCameraValues = 6;
/// Axis functions of the input devices.
inline constexpr int kAxisFunctions = 10;
/// The intro music of the front end.
inline constexpr const char* kIntroMusic = "music\\intro.mp3";

/// The status texts of the start-up, in the order they appear.
inline constexpr const char* kStatusInitializingDevice = "Initializing Device";
inline constexpr const char* kStatusLoadingSounds = "Loading Sounds";
inline constexpr const char* kStatusLoadingTextures = "Loading Textures";
inline constexpr const char* kStatusIndexingVehicles = "Indexing Vehicles";
inline constexpr const char* kStatusIndexingScenery = "Indexing Scenery";
inline constexpr const char* kStatusCreatingScene = "Creating Scene";

/// The scene. See the file comment.
class Scene : public CameraNode {
public:
    /// Builds the neighbours with the program's factories; works with app().
    Scene();
    /// Builds the neighbours with the given factories and works with `application`.
    Scene(App& application, const NeighbourFactories& factories);
    /// Runs the shutdown when the device is still held, then deletes the
    /// neighbours in reverse order of construction.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Device, sounds, textures, indexes, settings, sky, sea, land, globe,
    /// default panel and the title screen. False only without a device.
    [[nodiscard]] bool scene_startup();
    /// Saves the last flight and the settings (only after a completed
    /// start-up), removes and releases everything, the device last.
    void scene_shutdown();
    /// One frame of input, timer, vehicles, flocks, camera and environment.
    void scene_frame_move();
    /// Draws one frame: the front end, or the world at low or high altitude.
    void scene_render();
    /// The world pass order near the ground.
    void scene_render_low_altitude();
    /// The world pass order at high altitude.
    void scene_render_high_altitude();
    /// The 2D cockpit panel (while panel_shown).
    void scene_draw_overlay();
    /// Before a device reset: the hub's render targets, then the vehicles' hooks.
    void scene_invalidate_device_objects();
    /// After a successful reset: targets, land textures, GUI, vehicles' hooks.
    void scene_restore_device_objects();
    /// Joystick axes to the current vehicle's controls (with use_joystick).
    void apply_joystick_axes();
    /// Shows one start-up status text (loading screen and log).
    void show_status(const char* text);
    /// Reads "lumo.ini" from the current folder into the program's settings and
    /// this scene's fields of view (a missing file leaves them as they are).
    void read_settings();
    /// Writes them back to "lumo.ini" (a temporary file renamed over it).
    void write_settings();
    /// The render-pass flags for the camera above or under water; pass kind 0 main.
    void set_render_pass(bool above_water, int pass_kind);
    /// The application the scene draws with (its device, options and pass state).
    App& application() const { return app_; }

    ViewControl view_control;                  ///< mouse and keypad view control: drags and look-angle targets
    Sky* sky = nullptr;                        ///< never null once built: the do-nothing object while absent
    Sea* sea = nullptr;
    Land* land = nullptr;
    EarthGlobe* earth_globe = nullptr;
    int32_t vehicle_count = 0;                 ///< 0..kMaxVehicles
    int32_t pending_removal = 0;               ///< vehicle index + 1 to remove next frame, 0 none
    Vehicle* current_vehicle = nullptr;        ///< the player's vehicle, null with a free camera
    Vehicle* vehicles[kVehicleSlots] = {};     ///< slots 0..vehicle_count-1
    int32_t animal_count = 0;                  ///< 0..kMaxAnimalFlocks
    Animal* animals[kAnimalSlots] = {};        ///< slots 0..animal_count-1
    uint8_t panel_shown = 0;                   ///< the default cockpit panel is shown
    Panel* panel = nullptr;
    float free_camera[kFreeCameraValues] = {}; ///< panel feeds without a vehicle
    SoundBuffer scene_sounds[kSceneSoundSlots] = {};  ///< the scene sounds
    Gui* gui = nullptr;                        ///< the window toolkit
    Music* music = nullptr;                    ///< the music player
    NetSession* net = nullptr;                 ///< the network session
    uint8_t started = 0;                       ///< start-up completed (shutdown may save)
    char last_panel_file[120] = {};            ///< panel list file loaded last, empty at start
    Vec3 last_shadow_eye;                      ///< eye of the last shadow map drawn, scene metres
    uint8_t heat_plume_drawn = 0;              ///< the last main pass drew a heat plume: the next frame redraws the scene copy

private:
    // At the end of a main pass: whether it drew a heat plume, for the next frame's scene copy.
    void keep_heat_plume_seen();
    void build_neighbours(const NeighbourFactories& factories);
    void publish_neighbours();
    void withdraw_neighbours();
    App& app_;
};

/// The scene of the running program, built on first use.
Scene& scene();
/// The scene whose device objects a device reset releases and restores: the
/// one built last that still exists (null when none).
Scene* active_scene();
