// What the windows, panels and editors read of a vehicle and ask of it, apart
// from what the scene and the hub ask (Vehicle): a vehicle reaches it through
// Vehicle::vehicle_controls. Every operation does nothing by default: this
// class as it stands is the vehicle without such controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math3d.h"

class SceneFrame;
class Vehicle;
class Weapon;
struct VehicleSituation;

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

/// What the vehicle editor's pages ask of a vehicle through VehicleControls::vehicle_edit.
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

/// A vehicle as the windows, panels and editors drive it.
class VehicleControls {
public:
    virtual ~VehicleControls() = default;

    // ---- What the autopilot panels read and ask ----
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

    // ---- What the situation files read and set ----
    /// Fills `state` from the vehicle (apply false) or puts the vehicle in it
    /// (apply true, after its position frame is placed); false when the
    /// vehicle keeps no such state, leaving `state` and the vehicle as they are.
    virtual bool vehicle_situation(VehicleSituation& state, bool apply) { (void)state, (void)apply; return false; }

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
};
