// A vehicle as the scene, the hub and the vehicle table reach it; the
// vehicle folder implements it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/faces/panel.h"
#include "app/vehicle_readout.h"
#include "platform/math3d.h"

class SceneFrame;
class Weapon;
struct VehicleSituation;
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

/// A vehicle's replay buffer and playback, as the replay window drives them.
struct VehicleReplay {
    int32_t count = 0;       ///< records held, 0..6400 (one each 200 ms)
    int32_t position = 0;    ///< index of the record played, 0..count-1
    bool replaying = false;  ///< follows its records instead of its physics
    bool advancing = false;  ///< the position moves on with the simulation time
    bool from_file = false;  ///< the records came from a replay file: it always replays
};

/// Bytes of a mission script's file name and of its status text, with the terminator.
inline constexpr int kVehicleScriptNameSize = 40;
inline constexpr int kVehicleScriptTextSize = 128;

/// What the script manager shows of a vehicle's mission script.
struct VehicleScriptState {
    int32_t step_count = 0;                          ///< steps loaded
    int32_t current_step = 0;                        ///< index of the step being executed
    char file_name[kVehicleScriptNameSize] = {};     ///< the name inside "scripts\"
    float elapsed = 0;                               ///< seconds since the step started
    float distance = 0;                              ///< metres travelled since the step started
    int32_t weapons_fired = 0;                       ///< rounds fired in the current step
    char status[kVehicleScriptTextSize] = {};        ///< what the computer pilot is doing
};

/// Vehicle type code of a boat.
inline constexpr int32_t kVehicleTypeBoat = 10;

/// Autopilot mode bits as the autopilot panels set them.
inline constexpr int32_t kAutopilotAltitude = 1;   ///< hold the target altitude (surface: the target speed)
inline constexpr int32_t kAutopilotHeading = 2;    ///< hold the commanded heading
inline constexpr int32_t kAutopilotNav = 4;        ///< fly to the next waypoint
inline constexpr int32_t kAutopilotCollision = 8;  ///< terrain look-ahead
inline constexpr int32_t kAutopilotLift = 16;      ///< slope banking (seek lift)
inline constexpr int32_t kAutopilotClimb = 32;     ///< hold the target vertical speed

/// What the autopilot panels read and set of a vehicle's autopilot.
struct AutopilotSettings {
    bool on = false;                  ///< the autopilot flies the vehicle
    bool auto_sail = false;           ///< sails trimmed (boats) or the road followed (cars)
    int32_t mode = 0;                 ///< kAutopilot* bits
    float target_altitude = 0;        ///< m; surface vehicles read it as the target speed, m/s
    float commanded_heading = 0;      ///< radians
    float target_vertical_speed = 0;  ///< m/s
};

/// The step a vehicle's script runs, as the aviation autopilot panel shows it.
struct ScriptStep {
    int32_t opcode = 0;     ///< 0..22 (none, takeoff ... remove)
    int32_t phase = 0;      ///< landing pattern phase 0..7
    float elapsed = 0;      ///< seconds in the step
    float distance = 0;     ///< metres flown in the step
};

/// What the vehicle windows read of a vehicle.
struct VehicleStatus {
    float heading = 0;               ///< rad
    float airspeed = 0;              ///< m/s
    float altitude = 0;              ///< above sea level, m
    float mass = 0;                  ///< "[mass]", kg
    float weight = 0;                ///< N
    float reference_speed = 0;       ///< m/s
    float fuel_fraction = 0;         ///< fuel left over a full tank, 0..1
    bool autopilot_on = false;       ///< the computer pilot flies it
    bool engine_on = false;
    bool broken = false;             ///< crashed and not yet repaired
    bool cable_in_use = false;       ///< the tow cable is out
    bool has_tow_cable = false;      ///< it has a tow cable element
    bool has_hook = false;           ///< it has a hook element
    Vec3 cable_position{0, 0, 0};    ///< world position of the tow cable element, scene m
    Vec3 hook_position{0, 0, 0};     ///< world position of the hook element, scene m
};

/// How a tow cable is set up when it is tied.
struct VehicleCable {
    bool constant_tension = true;    ///< pulls with the full force and pays out as it stretches
    bool constant_length = false;    ///< a rod: pushes as well as pulls
    float max_force = 0;             ///< N
    float rest_length = 0;           ///< m
};

/// What the vehicle editor's pages ask of a vehicle through Vehicle::vehicle_edit.
enum class VehicleEditAction : int32_t {
    property_lines,      ///< lines: the property list ("[key] = value", or why there is none)
    apply_property,      ///< key: the list line, value: the typed number; the vehicle is rebuilt at once
    reload_properties,   ///< vehicle.cfg read again and the vehicle rebuilt
    save_properties,     ///< the present values written as vehicle.cfg's preferences block
    restore_properties,  ///< the block removed and vehicle.cfg read again: the hand-made values
    element_lines,       ///< lines: the element list ("1. body", "2. wheel - brake", the "[New]" items)
    select_element,      ///< index: the element list's item; lines: its settings (none for another item)
    apply_element,       ///< key: the settings line, value: the typed number or the chosen word
    jog_element,         ///< key: the settings line, number: the value set at once (place, angles, radius)
    add_element,         ///< key: the "[New] ..." item; index: the new element's list index
    delete_element,      ///< the selected element with what hangs under it
    element_protected,   ///< true when the selected element may not be deleted (the root, a body,
                         ///< a frame, a cable, a hook)
    load_elements,       ///< elements.cfg read again
    save_elements,       ///< elements.cfg written and read again; text: the element it cannot say
    delete_elements,     ///< elements.cfg deleted and the default tree built again
    component_lines,     ///< lines: the components' names in their order
    select_component,    ///< index: 1-based, 0 none; position: the selected one's place, m
    move_component,      ///< position: the selected component's move, m
    add_component,       ///< key: the component's name, placed at the main model's origin
    remove_component,    ///< the selected component
    save_components,     ///< components.cfg written (deleted without components)
    load_components,     ///< every component removed and components.cfg read again
    set_box_inertia,     ///< the root's mass and inertia from the main model's box and [mass]
};

/// One request of the vehicle editor and its answer. `components`, `elements` and
/// `selected_element` are always filled in.
struct VehicleEdit {
    VehicleEditAction action = VehicleEditAction::property_lines;
    std::string key, value;          ///< in: a list line or a name, and a typed text
    float number = 0;                ///< in: a value set at once
    int32_t index = 0;               ///< in and out: a list index, see the action
    Vec3 position{0, 0, 0};          ///< in and out: a component's place or move, m
    std::vector<std::string> lines;  ///< out: list lines
    std::string text;                ///< out: what went wrong, when something did
    int32_t components = 0;          ///< out: components of the vehicle
    int32_t elements = 0;            ///< out: elements read from an element or component file
    int32_t selected_element = 0;    ///< out: the element list index the editor works on
};

/// Models whose parts the damage tester lists: 0..4 the damage models, this one the main model.
inline constexpr int kVehicleMainModel = 5;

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
    /// Fills `state` from the vehicle (apply false) or puts the vehicle in it
    /// (apply true, after its position frame is placed); false when the
    /// vehicle keeps no such state, leaving `state` and the vehicle as they are.
    virtual bool vehicle_situation(VehicleSituation& state, bool apply) { (void)state, (void)apply; return false; }
    /// A peer's state record for this vehicle arrived: `state` is the `size`-byte
    /// encoded vehicle state (checked by the network), `sender` the peer's player
    /// id (never 0) and `sender_name` its name, `lag` the peer's one-way delay, seconds.
    virtual void vehicle_apply_network_state(const uint8_t* state, size_t size, uint32_t sender,
                                             const char* sender_name, float lag) {
        (void)state, (void)size, (void)sender, (void)sender_name, (void)lag;
    }
    /// Switches the computer pilot on or off.
    /// What a round bursting at the vehicle does to its fuel.
    virtual void vehicle_hit_fuel() {}
    virtual void vehicle_set_computer_pilot(bool on) { (void)on; }
    /// The autopilot's settings; false (nothing written) without an autopilot.
    virtual bool vehicle_autopilot_settings(AutopilotSettings& out) const { (void)out; return false; }
    /// Sets the autopilot's settings; `reset` also clears its controller terms.
    virtual void vehicle_set_autopilot_settings(const AutopilotSettings& in, bool reset) { (void)in, (void)reset; }
    /// The script step under way; false when the script has none left.
    virtual bool vehicle_script_step(ScriptStep& out) const { (void)out; return false; }
    /// Empties the script, then with an opcode other than 0 gives it that one
    /// step, spoken (the autopilot panel's TO and LAND).
    virtual void vehicle_set_single_step_script(int32_t opcode) { (void)opcode; }

    // ---- What the MFD's weapons page reads and asks ----
    /// Weapon stations carried, 0..12.
    virtual int32_t vehicle_station_count() const { return 0; }
    /// The weapon at station 0..count-1; null for one out of range or without a vehicle's stores.
    virtual const Weapon* vehicle_station_weapon(int32_t station) const { (void)station; return nullptr; }
    /// The selected station, 1-based; 0 none.
    virtual int32_t vehicle_selected_station() const { return 0; }
    /// Selects station 1..count, or none with 0 (clamped into 0..count).
    virtual void vehicle_set_selected_station(int32_t station) { (void)station; }
    /// Wing span, metres ("[wing_span]"); 0 without one.
    virtual float vehicle_wing_span() const { return 0; }
    /// Fires the selected station as the fire button does (nothing without one).
    virtual void vehicle_fire_selected_station() {}

    // ---- What the replay and script windows read and ask ----
    /// Fills `state` (apply false) or takes its replaying and advancing flags
    /// and its position, clamped to the records (apply true); false when the
    /// vehicle keeps no replay.
    virtual bool vehicle_replay(VehicleReplay& state, bool apply) { (void)state, (void)apply; return false; }
    /// Moves the vehicle to record `position` (clamped) and leaves it standing there.
    virtual void vehicle_replay_seek(int32_t position) { (void)position; }
    /// Fills `state` from the vehicle's mission script; false when it has none.
    virtual bool vehicle_script(VehicleScriptState& state) { (void)state; return false; }
    /// Makes `step` (clamped to the steps) the current one, from its start,
    /// without running the steps on the way; the autopilot starts afresh.
    virtual void vehicle_script_set_step(int32_t step) { (void)step; }
    /// Loads "scripts\<name>" as the vehicle's mission script (an unsafe or
    /// missing name leaves it empty); the autopilot starts afresh.
    virtual void vehicle_script_load(const char* name) { (void)name; }
    /// Empties the vehicle's mission script.
    virtual void vehicle_script_clear() {}

    // ---- What the vehicle editor reads and asks ----
    /// Carries out one editor request (VehicleEditAction); false when the vehicle cannot (nothing
    /// changed, `text` may say why).
    virtual bool vehicle_edit(VehicleEdit& edit) { (void)edit; return false; }

    // ---- What the vehicle windows read and ask ----
    /// Fills `status`; false when the vehicle has none to give.
    virtual bool vehicle_status(VehicleStatus& status) { (void)status; return false; }
    /// Switches the autopilot on or off; its control state starts afresh.
    virtual void vehicle_set_autopilot(bool on) { (void)on; }
    virtual void vehicle_set_engine(bool on) { (void)on; }
    /// Fills the tanks and reloads the stores.
    virtual void vehicle_refuel_and_reload() {}
    /// Puts the vehicle right where it is: level, intact, out of its wreck.
    virtual void vehicle_repair() {}
    /// Moves the vehicle to the altitude (m above sea level), which the autopilot then holds.
    virtual void vehicle_set_height(float altitude) { (void)altitude; }
    /// Turns the vehicle level to the heading (rad), flying on along it; the autopilot steers it.
    virtual void vehicle_set_heading(float heading) { (void)heading; }
    /// Sets the airspeed (m/s) along the nose.
    virtual void vehicle_set_speed(float airspeed) { (void)airspeed; }
    /// Writes the replay buffer and tracks to the file; false, logged, when it cannot.
    virtual bool vehicle_write_replay(const char* path) { (void)path; return false; }
    /// Reads a replay file of this vehicle and plays it; false, logged, for a missing or bad one.
    virtual bool vehicle_read_replay(const char* path) { (void)path; return false; }
    /// Viewpoints of the vehicle, 0..23.
    virtual int32_t vehicle_viewpoint_count() { return 0; }
    /// Appends the eye's present place as a viewpoint while the vehicle is current and the list not full.
    virtual void vehicle_add_viewpoint() {}
    /// Deletes viewpoint `index` (any other index deletes nothing).
    virtual void vehicle_delete_viewpoint(int32_t index) { (void)index; }
    /// Puts the eye at viewpoint `index`, or at the configured eye for any other index.
    virtual void vehicle_select_viewpoint(int32_t index) { (void)index; }
    /// Writes the viewpoints to the vehicle folder's views.cfg; false, logged, when it cannot.
    virtual bool vehicle_write_views_cfg() { return false; }
    /// Lets go of what the tow cable holds; with also_release_tow, when it holds nothing,
    /// a tow that holds this vehicle lets go. True when something was released.
    virtual bool vehicle_release_cable(bool also_release_tow) { (void)also_release_tow; return false; }
    /// The tow that holds this vehicle's hook lets go; true when one did.
    virtual bool vehicle_release_towed() { return false; }
    /// Ties the tow cable to `tug`'s hook (tug non-null) or to `anchor`: the cable's flags,
    /// force and rest length from `cable`, stiffness the vehicle's weight per metre and
    /// damping a quarter of it. False, nothing tied, without a tow cable, or a hook on the tug.
    virtual bool vehicle_tie_cable(Vehicle* tug, SceneFrame* anchor, const VehicleCable& cable) {
        (void)tug, (void)anchor, (void)cable;
        return false;
    }
    /// Starts being towed: parking brakes off, the cable in use, the autopilot off and
    /// afresh, "Cable attached, press C to release" and the check sound.
    virtual void vehicle_begin_tow() {}
    /// Ground tow: a tow truck ("common\tow_truck.x") at the rest length ahead on the
    /// ground drives off along the heading at `speed` (m/s) with the cable tied to it,
    /// then vehicle_begin_tow. False, nothing changed and one log line, when the truck
    /// cannot be made or the vehicle has no tow cable.
    virtual bool vehicle_ground_tow(const VehicleCable& cable, float speed) { (void)cable, (void)speed; return false; }
    /// Starts towing: autopilot and engine on, parking brakes off, the autopilot's target
    /// (an altitude in m, or for a car, boat or submarine a speed in m/s) and its state afresh.
    virtual void vehicle_start_tug(float target) { (void)target; }
    /// Damage model `model` (0..4) or the main model (kVehicleMainModel); null when absent.
    virtual SceneFrame* vehicle_damage_model(int model) { (void)model; return nullptr; }
    /// A hit on `part`, a child frame of one of the vehicle's damage models: counts toward
    /// the part's shot limit, raises its damage and breaks it off at the last level; with
    /// effects, fragments and the hit sound. True when the part's damage level rose;
    /// false for a frame that is not such a part.
    virtual bool vehicle_on_hit(SceneFrame& part, bool effects) { (void)part, (void)effects; return false; }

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
