// The vehicles: the folder's face. The program hands the vehicle table its
// factory (every vehicle of the table is then the library's vehicle object,
// reached by the other folders as the scene's Vehicle, app/vehicle_face.h)
// and the world a vehicle sees each frame, read from the hub. The vehicle
// object with its files, controls, parts, stores and damage is the library's
// own, in vehicle/vehicle_local.h.
//
// Units are SI (metres, seconds, radians) unless a member says otherwise.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/neighbours.h"
#include "physics/physics.h"
#include "platform/math3d.h"

class SceneFrame;
class VehicleObject;

/// The world as a vehicle sees it: the physics world plus what the per-frame update
/// reads of the application (frame time, draw range, options, view cull, collision
/// threat, screen commands). The defaults describe the calm flat world of PhysicsWorld
/// with nothing to warn about.
/// An airfield as the computer pilots land on it.
struct VehicleAirfield {
    float longitude = 0, latitude = 0;  ///< degrees
    float runway_direction = 0;         ///< the runway's direction as (cos, sin) in scene x and z, rad
};

class VehicleWorld : public PhysicsWorld {
public:
    float frame_time = 1.0f / 60.0f;     ///< smoothed real frame time, s
    float objects_max = 5000.0f;         ///< visible-object range, also the sound cut-off, m
    bool panels_outside = false;         ///< [panels_outside]: the panel shows in outside views
    bool vehicle_shadow_map = false;     ///< the current vehicle's shadow map is drawn this frame
    int32_t pending_screen_command = 0;  ///< the screen command requested this frame, 0 none
    bool deck_is_vehicle = false;        ///< the last successful deck query found a vehicle
    bool check_limits = true;            ///< [check_limits]: impacts, loads and capsizes crash vehicles
    bool see_g_effect = false;           ///< [see_g_effect]: loads move the pilot's head
    bool limited_ammo = false;           ///< [limited_ammo]: stores weigh and run out
    Vec3 camera_position{0, 0, 0};       ///< the camera's world position, scene metres
    bool camera_above_water = true;      ///< the camera is above the sea surface
    float field_of_view = 0.785398f;     ///< the camera's present vertical field of view, rad
    float visibility = 25000.0f;         ///< the weather's visibility range, m
    float cloud_base = 800.0f;           ///< cloud base altitude; condensation trails form below it, m
    float look_heading = 0.0f;           ///< the camera's look yaw, where the player aims, rad
    float look_pitch = 0.0f;             ///< the camera's look pitch, rad
    bool hud_window_open = false;        ///< the full-screen heads-up display window is open

    /// Camera distance and visible flag of the frame for this frame.
    virtual void cull_view(SceneFrame& frame);
    /// A collision threat for the vehicle (its horn sounds).
    virtual bool collision_threat(const VehicleObject& vehicle);
    /// Asks the game screens for a screen (kScreenCommandCrash ...).
    virtual void request_screen_command(int32_t command);
    /// After the vehicle's crash: a camera riding it, when it is the player's, moves out to
    /// the chase view on it.
    virtual void reattach_view(VehicleObject& vehicle);
    /// Before the vehicle is reloaded in its slot: when it is the current vehicle, the
    /// camera leaves it, and the answer is true; false otherwise.
    virtual bool leave_view(VehicleObject& vehicle);
    /// After its reload: the vehicle is current again with the camera in its cockpit.
    virtual void enter_view(VehicleObject& vehicle);
    /// The scene takes the vehicle out of its table once every vehicle has stepped this
    /// frame (never while it steps); nothing by default.
    virtual void mark_for_removal(VehicleObject& vehicle);
    /// Geographic longitude and latitude (degrees) to scene x and z, m; the origin by default.
    virtual void geo_to_scene(float longitude, float latitude, float& x, float& z);
    /// The land's frame of roads, tracks and runways (visual nodes with point lists); null
    /// while there is none.
    virtual const SceneFrame* road_frame();
    /// The scene's shared route, which a vehicle without a route of its own follows.
    VehicleWaypoints shared_route;
    /// [loop_waypoints]: after the last waypoint the route starts again at the first.
    bool loop_waypoints = false;
    /// The camera of the current vehicle leaves it and chases the frame from `distance` metres.
    virtual void chase_frame(VehicleObject& vehicle, SceneFrame& frame, float distance);
    /// Before the frame is deleted: a camera following it goes free where it is.
    virtual void forget_frame(SceneFrame& frame);
    /// Entries of the scene's vehicle table, for the ties between vehicles; none by default.
    virtual int32_t table_count();
    /// Table entry `index` (0..table_count() - 1), null for an empty one.
    virtual VehicleObject* table_vehicle(int32_t index);
    /// The vehicle whose deck the last successful deck query found; null when none.
    virtual VehicleObject* deck_vehicle();
    /// Plays one of the scene's sounds (8 the waypoint mark).
    virtual void play_scene_sound(int sound);
    /// The land's airfields of a side (1 axis, 2 allied) or, for any other side, its runways;
    /// none by default.
    virtual void airfields(int32_t side, std::vector<VehicleAirfield>& out);
    /// Speaks a computer pilot's report; silent by default.
    virtual void speak(const char* text);

    /// Position (m) and velocity (m/s) of the frame relative to the listener, for its 3D
    /// sounds. By default the frame's world position less camera_position, and its velocity.
    virtual void sound_position(SceneFrame& frame, Vec3& position, Vec3& velocity);
};

// ---- The world of the running program ----

/// The world of the running program: reads the hub (SceneProxy) and the application
/// options, as hub_world_begin_frame copied them.
VehicleWorld& hub_vehicle_world();
/// Copies this frame's timer, origin and sea values and the options from the hub into
/// hub_vehicle_world. The scene runs it once a frame before its vehicles step (hub_vehicles());
/// a key, a button or a placing that reaches a vehicle between frames runs it first too.
void hub_world_begin_frame();
/// The vehicles as the scene reaches them: their per-frame begin is hub_world_begin_frame.
Vehicles& hub_vehicles();

// ---- The vehicle table's factory ----

/// A new, empty vehicle on the heap (the vehicle table's factory); null when out of memory.
Vehicle* vehicle_construct_object();
