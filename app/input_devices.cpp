// Set-up, the per-frame reading and the axis functions of the joystick object.
#include "app/input_devices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"

namespace {

// In the order of InputAxisFunction, since the index is the function number.
const char* const kAxisFunctionNames[kInputNamedAxisFunctions] = {
    "Ailerons", "Elevator", "Engine", "Rudder", "Mixture",
    "Pitch", "Right Engine", "Left Engine", "Right Brake", "Left Brake",
};

struct ActionDefault {
    const char* name;  // padded to 14 characters: the joystick windows align on it
    int32_t delay_ms;
};

// Row i names action i, so the rows must stay in the order of InputAction.
const ActionDefault kActionDefaults[kInputNamedActions] = {
    {"FIRE          ", 0},   {"WEAPONS       ", 300}, {"TRIM          ", 100}, {"MAP           ", 300},
    {"BORESIGHT     ", 300}, {"BRAKES        ", 0},   {"GEAR          ", 300}, {"KEYS          ", 300},
    {"CABLE         ", 300}, {"LIGHTS        ", 300}, {"FLAPS UP      ", 300}, {"FLAPS DOWN    ", 300},
    {"SPOILERS UP   ", 300}, {"SPOILERS DOWN ", 300}, {"ENGINE        ", 300}, {"THROTTLE UP   ", 100},
    {"THROTTLE DOWN ", 100}, {"PROP PITCH UP ", 100}, {"PROP PITCH DN ", 100}, {"MIXTURE RICH  ", 100},
    {"MIXTURE LEAN  ", 100}, {"REVERSE       ", 300}, {"TRIM UP       ", 100}, {"TRIM DOWN     ", 100},
    {"HORN          ", 300}, {"PANEL         ", 300}, {"COMPASS       ", 300}, {"TELESCOPE     ", 300},
};

// Tracker units to radians.
constexpr float kTrackerScale = 0.00019f;
// Hundredths of a degree per radian.
constexpr float kPovPerRadian = 5729.578f;
// Smoothing: each frame keeps this much of the old value and adds the reading
// scaled so that a steady input settles at sensitivity × raw / 1000.
constexpr float kAxisKeep = 0.75f;
constexpr float kAxisGain = 0.00025f;

// Cuts a text that is too long, ends it with a terminator and turns null into an empty text.
void copy_text(char* to, int size, const char* from) {
    if (size <= 0) return;
    std::snprintf(to, static_cast<size_t>(size), "%s", from ? from : "");
}

}  // namespace

// Axis numbers and storage slots run in different orders: the slider is number 7 but slot 3, and
// Rx is number 4 and slot 4. Go through this table instead of computing one from the other.
int input_axis_slot(int axis_number) {
    static constexpr int kSlots[8] = {-1,         kInputSlotX,  kInputSlotY,  kInputSlotZ,
                                      kInputSlotRx, kInputSlotRy, kInputSlotRz, kInputSlotSlider};
    return axis_number >= 1 && axis_number <= 7 ? kSlots[axis_number] : -1;
}

// Number 1 gives bit 1 and number 7 gives bit 64, which holds only while the kJoystickAxis* bits
// follow the order of the axis numbers.
uint16_t input_axis_bit(int axis_number) {
    return axis_number >= 1 && axis_number <= 7 ? static_cast<uint16_t>(1u << (axis_number - 1)) : 0;
}

InputDevices::InputDevices() { input_default_actions(); }

InputDevices::~InputDevices() = default;

// Clearing acquired makes update_input_at pass over the devices until acquire_input(true) runs.
// The open devices, the button dispatcher and last_action_time are left as they are.
void InputDevices::input_default_actions() {
    std::fill(std::begin(available_axes), std::end(available_axes), uint16_t{0});
    std::fill(std::begin(enabled_axes), std::end(enabled_axes), uint16_t{0});
    std::fill(std::begin(axis_assignment), std::end(axis_assignment), uint16_t{0});
    std::fill(std::begin(action_button), std::end(action_button), uint16_t{0});
    // Gives codes 1 to 8; the other actions stay at 0, which means unassigned.
    for (int i = 0; i < 8; ++i) action_button[i] = static_cast<uint16_t>(input_button_code(0, i));
    for (int k = 0; k < kInputAxisKinds; ++k) {
        for (int d = 0; d < kJoystickMaxDevices; ++d) {
            smoothed_axis[k][d] = 0;
            axis_sensitivity[k][d] = 1.0f;
        }
    }
    std::memset(action_names, 0, sizeof action_names);
    std::memset(axis_function_names, 0, sizeof axis_function_names);
    std::fill(std::begin(action_repeat_delay), std::end(action_repeat_delay), 0);
    for (int i = 0; i < kInputNamedAxisFunctions; ++i)
        copy_text(axis_function_names[i], kInputNameSize, kAxisFunctionNames[i]);
    for (int i = 0; i < kInputNamedActions; ++i) {
        copy_text(action_names[i], kInputNameSize, kActionDefaults[i].name);
        action_repeat_delay[i] = kActionDefaults[i].delay_ms;
    }
    axis_function_count = kInputNamedAxisFunctions;
    action_count = kInputNamedActions;
    input_seen = 0;
    acquired = 0;
    std::fill(std::begin(axis_function_active), std::end(axis_function_active), uint8_t{0});
    std::fill(std::begin(axis_function_value), std::end(axis_function_value), 0.0f);
    tracker_active = 0;
    tracker_enabled = 1;
    tracker_version[0] = '\0';
}

int32_t InputDevices::init_input(bool keep_assignments) {
    return init_input_with(keep_assignments, make_system_joystick_backend());
}

// Closes the old devices before opening the new backend, so it can be called again to list the
// controllers afresh. With keep_assignments true, the enabled axes and assignments stay as the
// caller set them, and only the available masks are renewed.
int32_t InputDevices::init_input_with(bool keep_assignments, std::unique_ptr<JoystickBackend> backend) {
    // Started before the controllers are looked for, so the tracker can work even when none is
    // attached.
    head_tracker_start();
    joysticks_.close();
    device_count = 0;
    current_device = 0;
    std::fill(std::begin(available_axes), std::end(available_axes), uint16_t{0});

    // The layer lists at most kJoystickMaxDevices; a ninth controller is ignored.
    (void)joysticks_.open(std::move(backend));
    device_count = joysticks_.device_count();
    if (device_count == 0) {
        app().use_joystick = 0;
        return kFailure;
    }
    for (int d = 0; d < device_count; ++d) available_axes[d] = joysticks_.available_axes(d);

    if (!keep_assignments) {
        std::copy(std::begin(available_axes), std::end(available_axes), std::begin(enabled_axes));
        // The defaults use device 0 only, so a bare axis number is a complete assignment: its high
        // byte, the device, is 0. An axis function whose axis is lacking keeps the assignment it
        // had.
        const uint16_t has = available_axes[0];
        if (has & kJoystickAxisX) axis_assignment[axis_ailerons] = kInputAxisNumberX;
        if (has & kJoystickAxisY) axis_assignment[axis_elevator] = kInputAxisNumberY;
        if (has & kJoystickAxisZ) axis_assignment[axis_engine] = kInputAxisNumberZ;
        else if (has & kJoystickAxisSlider) axis_assignment[axis_engine] = kInputAxisNumberSlider;
        if (has & kJoystickAxisRz) axis_assignment[axis_rudder] = kInputAxisNumberRz;
        else if (has & kJoystickAxisRx) axis_assignment[axis_rudder] = kInputAxisNumberRx;
    }
    acquire_input(true);
    return 0;
}

// Smoothed values, assignments and input_seen survive, so a later init_input that keeps
// assignments carries on with them.
int32_t InputDevices::release_input() {
    joysticks_.close();
    acquired = 0;
    device_count = 0;
    std::fill(std::begin(available_axes), std::end(available_axes), uint16_t{0});
    head_tracker_stop();
    return 0;
}

void InputDevices::acquire_input(bool acquire) {
    joysticks_.acquire(acquire);
    acquired = acquire ? 1 : 0;
}

int32_t InputDevices::poll_joystick(JoystickState& state, int index) {
    // Reports success without writing state, so the caller must not take 0 as proof of a fresh
    // reading.
    if (index < 0 || index >= device_count) return 0;
    if (joysticks_.poll(index, state) != kJoystickOk) {
        // A lost device is taken again and skipped for this frame.
        joysticks_.acquire(acquired != 0);
        return kFailure;
    }
    return 0;
}

void InputDevices::update_input(float& look_pitch, float& look_yaw, bool use_tracker) {
    const SceneProxy& hub = scene_proxy();
    update_input_at(look_pitch, look_yaw, use_tracker, hub.tick, hub.frame_time);
}

// For each device, smooths the axes first, then offers held buttons and applies the hat. The
// tracker follows, and the axis functions come last so that they use this frame's smoothed values.
// Without acquired devices, the tracker and axis functions still run, the latter on the last
// smoothed values.
void InputDevices::update_input_at(float& look_pitch, float& look_yaw, bool use_tracker, uint32_t tick,
                                   float frame_time) {
    if (acquired) {
        for (int d = 0; d < device_count; ++d) {
            JoystickState& s = joystick_state[d];
            if (poll_joystick(s, d) != 0) continue;

            struct AxisRead {
                int slot;
                uint16_t bit;
                int32_t raw;
                float sign;  // Y, Z and the slider grow towards the user; the game wants them the other way
            };
            const AxisRead axes[kInputAxisKinds] = {
                {kInputSlotX, kJoystickAxisX, s.x, 1},           {kInputSlotY, kJoystickAxisY, s.y, -1},
                {kInputSlotZ, kJoystickAxisZ, s.z, -1},          {kInputSlotSlider, kJoystickAxisSlider, s.slider, -1},
                {kInputSlotRx, kJoystickAxisRx, s.rx, 1},        {kInputSlotRy, kJoystickAxisRy, s.ry, 1},
                {kInputSlotRz, kJoystickAxisRz, s.rz, 1},
            };
            for (const AxisRead& a : axes) {
                // A disabled axis keeps its old smoothed value, but compute_axis_functions does
                // not pass it on.
                if (!(enabled_axes[d] & a.bit)) continue;
                float& v = smoothed_axis[a.slot][d];
                // From rest, a raw reading of 1000 at sensitivity 1 gives 0.25, 0.4375, then about
                // 0.578, nearing 1. The step is per frame, so the time to settle depends on the
                // frame rate.
                v = kAxisKeep * v + kAxisGain * a.sign * axis_sensitivity[a.slot][d] * static_cast<float>(a.raw);
            }
            bool any = false;
            for (int k = 0; k < kInputAxisKinds; ++k) {
                // The NaN test has to come first, as clamp would let a NaN through and the
                // smoothing would then carry it into each later frame.
                float& v = smoothed_axis[k][d];
                // A sensitivity read from a file may be anything; keep the value a number.
                v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
                any = any || v != 0;
            }
            if (any) input_seen = 1;
            // Until an axis of some device has left zero, buttons and hat are ignored as well. One
            // moving axis opens the way for all devices, until input_default_actions clears the
            // latch.
            if (!input_seen) continue;

            for (int b = 0; b < kJoystickButtons; ++b) {
                if (!s.buttons[b]) continue;
                // Unsigned subtraction stays right when the tick wraps: a last time of -5 and a
                // tick of 5 give 10 ms.
                const uint32_t since = tick - static_cast<uint32_t>(last_action_time);
                // A longer gap would turn negative as an int and hold back the actions.
                const int elapsed = static_cast<int>(std::min<uint32_t>(since, INT_MAX));
                const int code = input_button_code(d, b);
                const bool ran = button_fn_ ? button_fn_(button_user_, s, code, elapsed)
                                            : input_button_action(s, code, elapsed);
                // One timer serves all buttons of all devices. After an accepted action, the next
                // button in this frame sees 0 ms, which passes no delay in find_button_action, not
                // even a delay of 0.
                if (ran) last_action_time = static_cast<int32_t>(tick);
            }

            // The hat reads in hundredths of a degree; a value above 36000 is no direction and
            // leaves the view alone. At 9000 the angle is about 1.571 radians, so yaw falls by
            // frame_time and pitch hardly changes.
            if ((enabled_axes[d] & kJoystickHat) && s.pov <= 36000) {
                const float angle = static_cast<float>(s.pov) / kPovPerRadian;
                look_yaw -= std::sin(angle) * frame_time;
                look_pitch += std::cos(angle) * frame_time;
            }
        }
    }
    // Yaw goes first here, the reverse of this method's own parameters. A successful reading
    // replaces both look values, including what the hat added above.
    if (tracker_active && tracker_enabled && use_tracker) head_tracker_read(look_yaw, look_pitch);
    compute_axis_functions();
}

// Clears all results first, so a function that is unassigned, or whose axis is disabled, reads as
// inactive with value 0.
void InputDevices::compute_axis_functions() {
    std::fill(std::begin(axis_function_active), std::end(axis_function_active), uint8_t{0});
    std::fill(std::begin(axis_function_value), std::end(axis_function_value), 0.0f);
    if (!input_seen) return;
    // The tables hold more functions than the value arrays, so the public count is limited to the
    // size of those arrays.
    const int count = std::clamp(axis_function_count, 0, kInputAxisFunctionValues);
    for (int f = 0; f < count; ++f) {
        // An assignment of 0x0102 means device 1, axis number 2, which is Y.
        const int device = axis_assignment[f] >> 8;
        const int number = axis_assignment[f] & 0xFF;
        // The high byte can reach 255, so the device is checked before it indexes the per-device
        // arrays.
        if (axis_assignment[f] == 0 || device >= kJoystickMaxDevices) continue;
        const int slot = input_axis_slot(number);
        if (slot < 0 || !(enabled_axes[device] & input_axis_bit(number))) continue;
        axis_function_active[f] = 1;
        axis_function_value[f] = smoothed_axis[slot][device];
    }
}

void InputDevices::joystick_control_panel(int index) {
    if (index >= 0 && index < device_count) (void)joysticks_.control_panel(index);
}

bool InputDevices::joystick_product_name(char* text, int size, int index) const {
    if (!text || size <= 0) return false;
    // Done before the index check, so an unknown device leaves an empty text.
    text[0] = '\0';
    if (index < 0 || index >= device_count) return false;
    return joysticks_.product_name(index, text, size);
}

// Searches every slot, including those past the named actions, and the lowest match wins. The
// delay must be exceeded: 300 ms needs at least 301. A slot still waiting does not block a later
// one bound to the same button.
int InputDevices::find_button_action(int button_code, int elapsed_ms) const {
    // Code 0 marks unassigned slots and would otherwise match the first of them.
    if (button_code == 0) return -1;
    for (int i = 0; i < kInputMaxActions; ++i) {
        if (action_button[i] == button_code && elapsed_ms > action_repeat_delay[i]) return i;
    }
    return -1;
}

// The user pointer is stored and handed back on each call, so it must stay valid until it is
// replaced.
void InputDevices::set_button_dispatcher(InputButtonFn fn, void* user) {
    button_fn_ = fn;
    button_user_ = user;
}

void InputDevices::head_tracker_start() {
    tracker_active = 0;
    // The leading :: selects the platform function; without it the method would call itself.
    if (!::head_tracker_start()) return;
    copy_text(tracker_version, kHeadTrackerVersionLength, head_tracker_version());
    tracker_active = 1;
}

void InputDevices::head_tracker_stop() {
    if (!tracker_active) return;
    ::head_tracker_stop();
    tracker_active = 0;
}

// Replaces the values instead of adding to them, and leaves both alone when there is no reading. A
// raw yaw of 1000 gives 0.19 radians; a raw pitch of 1000 gives -0.19.
void InputDevices::head_tracker_read(float& first, float& second) {
    if (!tracker_active) return;
    float yaw = 0, pitch = 0;
    if (!::head_tracker_read(yaw, pitch)) return;
    first = yaw * kTrackerScale;
    second = pitch * -kTrackerScale;
}

InputDevices& input_devices() { return current_run().part<InputDevices>(); }
