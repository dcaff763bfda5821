// InputDevices: the game controllers and the head tracker as the flight sees
// them. Up to eight controllers are read once a frame; their seven axes are
// smoothed, scaled by a sensitivity and clamped, then mapped onto the named
// axis functions (ailerons, elevator, engine ...) that the frame update feeds
// into the player vehicle. Held buttons are offered to a button dispatcher,
// which runs the named actions with their repeat delays; the first hat and the
// head tracker turn the view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/head_tracker.h"
#include "platform/joystick.h"

/// Axis functions and button actions the tables can hold.
inline constexpr int kInputMaxAxisFunctions = 64;
inline constexpr int kInputMaxActions = 64;
/// Axis functions whose value is computed each frame.
inline constexpr int kInputAxisFunctionValues = 16;
/// Axis functions and actions that have names.
inline constexpr int kInputNamedAxisFunctions = 10;
inline constexpr int kInputNamedActions = 28;
/// Size of an action or axis function name, terminator included.
inline constexpr int kInputNameSize = 40;
/// Axis kinds per device (X, Y, Z, slider, Rx, Ry, Rz).
inline constexpr int kInputAxisKinds = 7;

/// Axis numbers of an axis assignment's low byte (0 is none).
inline constexpr int kInputAxisNumberX = 1;
inline constexpr int kInputAxisNumberY = 2;
inline constexpr int kInputAxisNumberZ = 3;
inline constexpr int kInputAxisNumberRx = 4;
inline constexpr int kInputAxisNumberRy = 5;
inline constexpr int kInputAxisNumberRz = 6;
inline constexpr int kInputAxisNumberSlider = 7;

/// Storage index of an axis kind in `smoothed_axis` and `axis_sensitivity`.
inline constexpr int kInputSlotX = 0;
inline constexpr int kInputSlotY = 1;
inline constexpr int kInputSlotZ = 2;
inline constexpr int kInputSlotSlider = 3;
inline constexpr int kInputSlotRx = 4;
inline constexpr int kInputSlotRy = 5;
inline constexpr int kInputSlotRz = 6;

/// Axis function indices.
enum InputAxisFunction : int {
    axis_ailerons = 0,
    axis_elevator = 1,
    axis_engine = 2,
    axis_rudder = 3,
    axis_mixture = 4,
    axis_pitch = 5,
    axis_right_engine = 6,
    axis_left_engine = 7,
    axis_right_brake = 8,
    axis_left_brake = 9,
};

/// Button action indices.
enum InputAction : int {
    action_fire = 0, action_weapons, action_trim, action_map, action_boresight, action_brakes,
    action_gear, action_keys, action_cable, action_lights, action_flaps_up, action_flaps_down,
    action_spoilers_up, action_spoilers_down, action_engine, action_throttle_up,
    action_throttle_down, action_prop_pitch_up, action_prop_pitch_down, action_mixture_rich,
    action_mixture_lean, action_reverse, action_trim_up, action_trim_down, action_horn,
    action_panel, action_compass, action_telescope,
};

/// Offered a held button: the device's state, the button code (device × 256 +
/// button index + 1) and the milliseconds since the last accepted action.
/// Returns true when an action ran, which restarts the shared repeat timer.
using InputButtonFn = bool (*)(void* user, const JoystickState& state, int button_code, int elapsed_ms);

/// Button code of a device (0..7) and a 0-based button index.
constexpr int input_button_code(int device, int button) { return device * 256 + button + 1; }
/// Storage slot (kInputSlot*) of an axis number 1..7; -1 for others.
int input_axis_slot(int axis_number);
/// Axis-kind bit (kJoystickAxis*) of an axis number 1..7; 0 for others.
uint16_t input_axis_bit(int axis_number);

/// The joystick object. See the file comment.
class InputDevices {
public:
    /// Zero state, then input_default_actions.
    InputDevices();
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    /// Clears masks, assignments and smoothed values, binds actions 0..7 to
    /// buttons 1..8 of device 0, sets every sensitivity to 1 and writes the
    /// names and repeat delays.
    void input_default_actions();
    /// Starts the head tracker and lists the system's controllers; with
    /// `keep_assignments` false the axis masks and the default axis
    /// assignments come from the devices. 0 on success; kFailure with no
    /// controller, which also clears the application's use_joystick option.
    [[nodiscard]] int32_t init_input(bool keep_assignments);
    /// As init_input over a given backend (tests: scripted devices).
    [[nodiscard]] int32_t init_input_with(bool keep_assignments, std::unique_ptr<JoystickBackend> backend);
    /// Reads every device once a frame: smoothing, buttons, hat, head tracker
    /// and axis functions. `look_pitch` and `look_yaw` are the camera's look
    /// targets, radians; the tracker writes them only with `use_tracker`.
    /// Takes the frame tick and the smoothed frame time from the hub.
    void update_input(float& look_pitch, float& look_yaw, bool use_tracker);
    /// As update_input with an explicit frame tick (ms) and frame time (s).
    void update_input_at(float& look_pitch, float& look_yaw, bool use_tracker, uint32_t tick, float frame_time);
    /// Forgets the devices and stops the tracker. Returns 0; safe to call twice.
    int32_t release_input();
    /// Starts (true) or stops delivery of readings from every device.
    void acquire_input(bool acquire);
    /// Reads device `index` into `state`: 0 (also, without reading, for a
    /// device that does not exist) or kFailure when the device is lost.
    [[nodiscard]] int32_t poll_joystick(JoystickState& state, int index);
    /// Fills `axis_function_active` and `axis_function_value` from the
    /// smoothed axes and the assignments.
    void compute_axis_functions();
    /// Opens the system's calibration tool for a device (none exists here).
    void joystick_control_panel(int index);
    /// Copies the product name of device `index` into `text` (`size` bytes,
    /// terminated); false and "" when there is no such device.
    [[nodiscard]] bool joystick_product_name(char* text, int size, int index) const;
    /// First action slot bound to `button_code` whose repeat delay is shorter
    /// than `elapsed_ms`; -1 when none. The button dispatcher uses it.
    int find_button_action(int button_code, int elapsed_ms) const;
    /// Replaces the button dispatcher (tests); null gives back the hub's own
    /// joystick-button actions (input_button_action), which dispatch by default.
    void set_button_dispatcher(InputButtonFn fn, void* user);

    /// Head tracker: connects (tracker_active tells whether it transmits),
    /// stops, and reads yaw into `first` and pitch into `second`, radians.
    void head_tracker_start();
    void head_tracker_stop();
    void head_tracker_read(float& first, float& second);

    int32_t current_device = 0;           ///< device being set up
    int32_t device_count = 0;             ///< attached controllers, 0..kJoystickMaxDevices
    int32_t axis_function_count = kInputNamedAxisFunctions;  ///< axis functions named
    int32_t action_count = kInputNamedActions;               ///< button actions named
    /// Per device, the axis kinds it has (kJoystickAxis* bits, kJoystickHat).
    uint16_t available_axes[kJoystickMaxDevices] = {};
    /// Per device, the axis kinds in use (same bits); the hat turns the view only with kJoystickHat.
    uint16_t enabled_axes[kJoystickMaxDevices] = {};
    /// Per axis function: device in the high byte, axis number 1..7 in the low byte; 0 unassigned.
    uint16_t axis_assignment[kInputMaxAxisFunctions] = {};
    /// Per action: button code (device × 256 + button index + 1); 0 unassigned.
    uint16_t action_button[kInputMaxActions] = {};
    /// Last state read per device.
    JoystickState joystick_state[kJoystickMaxDevices];
    char action_names[kInputMaxActions][kInputNameSize] = {};         ///< action names
    char axis_function_names[kInputMaxAxisFunctions][kInputNameSize] = {};  ///< axis function names
    int32_t action_repeat_delay[kInputMaxActions] = {};  ///< least time between two runs of a held action, ms
    /// Smoothed value per axis kind (kInputSlot* order) and device, -1..1.
    float smoothed_axis[kInputAxisKinds][kJoystickMaxDevices] = {};
    /// Sensitivity per axis kind (kInputSlot* order) and device.
    float axis_sensitivity[kInputAxisKinds][kJoystickMaxDevices] = {};
    uint8_t input_seen = 0;  ///< latched once any smoothed axis is non-zero
    uint8_t acquired = 0;    ///< the devices deliver readings
    uint8_t axis_function_active[kInputAxisFunctionValues] = {};  ///< the function has a value this frame
    float axis_function_value[kInputAxisFunctionValues] = {};     ///< its value this frame, -1..1
    uint8_t tracker_active = 0;   ///< the head tracker transmits
    uint8_t tracker_enabled = 1;  ///< the head tracker is to be used
    char tracker_version[kHeadTrackerVersionLength] = {};  ///< version text of the tracker
    int32_t last_action_time = 0; ///< tick of the last accepted button action, ms
    /// "[use_joystick]" as the settings file gave it, kept to be written back
    /// while no controller is attached (the option itself is then off).
    uint8_t use_joystick_wanted = 1;

private:
    Joysticks joysticks_;
    InputButtonFn button_fn_ = nullptr;  // null: the hub's actions
    void* button_user_ = nullptr;
};

/// The joystick object of the running program.
InputDevices& input_devices();
