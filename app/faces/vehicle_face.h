// A vehicle as the scene, the hub and the vehicle table reach it; the
// vehicle folder implements it. What the windows, panels and editors ask of
// it is its VehicleControls.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/faces/panel.h"
#include "app/faces/vehicle_controls.h"
#include "app/run.h"
#include "app/vehicle_readout.h"
#include "platform/math3d.h"

class SceneFrame;
struct VehicleStateRecord;
struct WindowMessage;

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

/// The do-nothing controls a vehicle without its own hands out, one a run.
struct AbsentVehicleControls {
    VehicleControls none;
};

/// One simulated vehicle. The scene creates it on the heap and deletes it.
class Vehicle {
public:
    virtual ~Vehicle() = default;
    /// Steps the vehicle one frame; player is true when it is the current
    /// vehicle and the camera sits in it. Sets `cockpit` and `deck`.
    virtual void vehicle_update(bool player) { (void)player; }
    /// Puts the vehicle back at its start point and clears `respawn_pending`.
    virtual void vehicle_respawn() {}
    /// The planar stencil shadow below the vehicle (marks the stencil buffer).
    virtual void vehicle_render_shadow() {}
    /// The main model once, translucent subsets skipped.
    virtual void vehicle_render_model() {}
    /// Parts, lights, element display, track and cables, then the translucent subsets.
    virtual void vehicle_render_extras() {}
    /// First-person pass of the current vehicle.
    virtual void vehicle_render_cockpit_pass() {}
    /// The deck quad over the hull, drawn before the sea.
    virtual void vehicle_draw_deck() {}
    /// Device-lost hook.
    virtual void vehicle_invalidate_device_objects() {}
    /// Device-restore hook.
    virtual void vehicle_restore_device_objects() {}

    /// Folder name under "vehicles\".
    virtual const char* vehicle_name() const { return ""; }
    /// The text that loads this vehicle again elsewhere (a peer's table): the folder name, or
    /// "folder#skin" when it wears a skin.
    virtual const char* vehicle_load_name() const { return vehicle_name(); }
    /// Has twin engines (chooses the twin panel).
    virtual bool vehicle_is_twin() const { return false; }
    /// Carries a sail (boats: the sail panel).
    virtual bool vehicle_has_sail() const { return false; }
    /// The values the heads-up display and the in-flight overlay show; null while it has none.
    virtual const VehicleReadout* vehicle_readout() const { return nullptr; }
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
    /// The vehicle's own keys (a message of the main window), while no GUI text entry or list has the keyboard.
    virtual void vehicle_on_key(const WindowMessage& msg) { (void)msg; }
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

    // ---- What the vehicle table and the world queries read and ask ----
    /// Loads "name" or "name#skin" as table entry `index`; true when loaded.
    virtual bool vehicle_load_entry(const char* text, int index) { (void)text, (void)index; return false; }
    /// Stores the vehicle's own table index.
    virtual void vehicle_set_slot(int index) { (void)index; }
    /// Sets or clears the vehicle's is-current flag.
    virtual void vehicle_set_current(bool current) { (void)current; }
    /// The frame the cockpit camera sits in (also the chase target), null without one.
    virtual SceneFrame* vehicle_eye_frame() { return nullptr; }
    /// The vehicle's root (position) frame, null without one.
    virtual SceneFrame* vehicle_position_frame() { return nullptr; }
    /// The model frame whose box and radius stand for the vehicle; null skips it.
    virtual SceneFrame* vehicle_model_frame() { return nullptr; }
    /// The ejected pilot's node while the pilot has ejected, else null.
    virtual SceneFrame* vehicle_ejected_pilot() { return nullptr; }
    /// Length of the vehicle, metres.
    virtual float vehicle_length() { return 0.0f; }
    /// The past positions, one a second, as longitude, latitude (degrees) and 0;
    /// returns how many (none by default).
    virtual int32_t vehicle_past_track(const Vec3*& points) const { points = nullptr; return 0; }
    /// The vehicle stands on the ground or floats on the water.
    virtual bool vehicle_on_surface() const { return false; }
    /// Clears the docked flag, updates the dock cables and releases the tow
    /// cable (also a tow that holds this vehicle).
    virtual void vehicle_undock() {}
    /// Height of the deck in the model frame's axes, metres.
    virtual float vehicle_deck_level() { return 0.0f; }
    /// True while the vehicle plays an instant replay; running tells whether
    /// it runs (not paused) and velocity is the recorded one, m/s.
    virtual bool vehicle_replay_state(bool& running, Vec3& velocity) { (void)running, (void)velocity; return false; }
    /// Root body's velocity (m/s) and angular velocity (rad/s), world axes; at rest by default.
    virtual void vehicle_body_motion(Vec3& velocity, Vec3& angular_velocity) {
        velocity = angular_velocity = Vec3{0, 0, 0};
    }
    /// Yaw rate about the vertical axis, rad/s.
    virtual float vehicle_yaw_rate() { return 0.0f; }
    /// Re-synchronises the root body with its frame after the vehicle was placed.
    virtual void vehicle_sync_bodies() {}
    /// After a world-origin shift moved every frame: the bodies take their frames'
    /// moved matrices, the effects and weapons move their world-space points by the
    /// shift, and the current vehicle's shadow map is drawn again.
    virtual void vehicle_sync_frames() {}
    /// Sets the attitude (heading, pitch 0, roll 0, radians) at the root frame's
    /// position, flying or at rest.
    virtual void vehicle_set_attitude(float heading, bool flying) { (void)heading, (void)flying; }
    /// A peer's state record for this vehicle arrived: `state` is the record, decoded
    /// and found valid by the network (state_record_valid), `sender` the peer's player
    /// id (never 0) and `sender_name` its name, `lag` the peer's one-way delay, seconds.
    virtual void vehicle_apply_network_state(const VehicleStateRecord& state, uint32_t sender,
                                             const char* sender_name, float lag) {
        (void)state, (void)sender, (void)sender_name, (void)lag;
    }
    /// What a round bursting at the vehicle does to its fuel.
    virtual void vehicle_hit_fuel() {}
    /// Switches the computer pilot on or off.
    virtual void vehicle_set_computer_pilot(bool on) { (void)on; }
    /// Puts the vehicle right where it is: level, intact, out of its wreck.
    virtual void vehicle_repair() {}

    // ---- What the windows, panels and editors reach ----
    /// The vehicle as the windows, panels and editors drive it; a shared do-nothing
    /// object for a vehicle without such controls.
    virtual VehicleControls& vehicle_controls() { return current_run().part<AbsentVehicleControls>().none; }
    /// The same, for a caller that only reads.
    const VehicleControls& vehicle_controls() const { return const_cast<Vehicle*>(this)->vehicle_controls(); }

    float controls[kVehicleInputCount] = {};  ///< control inputs (VehicleInput order)
    uint8_t overrides[kVehicleInputCount] = {};  ///< the input is held by the autopilot or another owner
    int32_t type = 0;                ///< vehicle type 0..12
    uint8_t reverse = 0;             ///< reverse gear (boats)
    uint8_t weight_shift = 0;        ///< steered by weight shift (hang gliders, trikes)
    uint8_t cockpit = 0;             ///< the camera sits in this vehicle's cockpit
    uint8_t deck = 0;                ///< has a deck texture, floats, and the camera is not inside
    int32_t deck_alt = 0;            ///< non-zero for vehicles with a deck ([has_deck])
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
    float flak_burst_speed = 15.0f;  ///< "[flak]": speed of the burst a flak round makes at it, m/s
    float flak_burst_size = 3.0f;    ///< "[flak]": size of that burst's particles, metres
    int32_t flak_burst_count = 255;  ///< "[flak]": particles of that burst
    VehicleWaypoints waypoints;      ///< its own route
};
