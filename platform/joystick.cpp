// Scaling and state conversion of the joystick layer, and the device list.
// Nothing here talks to the system; the backends do.
#include "platform/joystick.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int32_t joystick_scale_axis(int16_t raw) {
    // Map -32768..32767 linearly onto -1000..1000 with rounding; the midpoint
    // of the raw range (-0.5) rounds to 0, so a centred stick reads 0.
    const int32_t shifted = static_cast<int32_t>(raw) + 32768;  // 0..65535
    return (shifted * 2000 + 65535 / 2) / 65535 - 1000;
}

uint32_t joystick_hat_to_pov(uint8_t hat) {
    // Bits: 1 up, 2 right, 4 down, 8 left; index = the four bits.
    static constexpr uint32_t kTable[16] = {
        kJoystickPovCentred,  // none
        0,                    // up
        9000,                 // right
        4500,                 // up right
        18000,                // down
        kJoystickPovCentred,  // up down
        13500,                // right down
        kJoystickPovCentred,  // up right down
        27000,                // left
        31500,                // up left
        kJoystickPovCentred,  // right left
        kJoystickPovCentred,  // up right left
        22500,                // down left
        kJoystickPovCentred, kJoystickPovCentred, kJoystickPovCentred,
    };
    return kTable[hat & 15];
}

uint16_t joystick_axis_kinds(int axis_count, bool has_hat) {
    const int n = std::clamp(axis_count, 0, kJoystickAxes);
    // Axis index i has kind bit 1 << i: X, Y, Z, Rx, Ry, Rz, slider.
    uint16_t bits = static_cast<uint16_t>((1u << n) - 1u);
    if (has_hat) bits |= kJoystickHat;
    return bits;
}

void joystick_convert_state(const JoystickRawState& raw, JoystickState& out) {
    out = JoystickState{};
    int32_t* axes[kJoystickAxes] = {&out.x, &out.y, &out.z, &out.rx, &out.ry, &out.rz, &out.slider};
    const int n = std::clamp(raw.axis_count, 0, kJoystickAxes);
    for (int i = 0; i < n; ++i) *axes[i] = joystick_scale_axis(raw.axes[i]);
    out.pov = raw.has_hat ? joystick_hat_to_pov(raw.hat) : kJoystickPovCentred;
    const int buttons = std::clamp(raw.button_count, 0, kJoystickButtons);
    for (int i = 0; i < buttons; ++i) out.buttons[i] = raw.buttons[i] ? 0x80 : 0;
}

int32_t Joysticks::open(std::unique_ptr<JoystickBackend> backend) {
    close();
    backend_ = std::move(backend);
    if (!backend_) return kJoystickFail;
    device_count_ = std::clamp(backend_->enumerate(), 0, kJoystickMaxDevices);
    return device_count_ > 0 ? kJoystickOk : kJoystickFail;
}

void Joysticks::close() {
    backend_.reset();
    device_count_ = 0;
    acquired_ = false;
}

uint16_t Joysticks::available_axes(int index) const {
    if (index < 0 || index >= device_count_) return 0;
    return joystick_axis_kinds(backend_->axis_count(index), backend_->has_hat(index));
}

bool Joysticks::product_name(int index, char* text, int size) const {
    if (!text || size <= 0) return false;
    text[0] = 0;
    if (index < 0 || index >= device_count_) return false;
    std::snprintf(text, static_cast<size_t>(size), "%s", backend_->name(index));
    return true;
}

int32_t Joysticks::poll(int index, JoystickState& out) {
    if (index < 0 || index >= device_count_) return kJoystickOk;
    if (!acquired_) return kJoystickFail;
    JoystickRawState raw;
    if (!backend_->read(index, raw)) return kJoystickFail;
    joystick_convert_state(raw, out);
    return kJoystickOk;
}

bool Joysticks::control_panel(int) const { return false; }

int NullJoystickBackend::add_device(const char* product, int axes, bool hat, int buttons) {
    if (count_ >= kMaxScripted) return -1;
    Device& d = devices_[count_];
    d = Device{};
    std::snprintf(d.name, sizeof d.name, "%s", product ? product : "");
    d.state.axis_count = std::clamp(axes, 0, kJoystickAxes);
    d.state.has_hat = hat;
    d.state.button_count = std::clamp(buttons, 0, kJoystickButtons);
    return count_++;
}

void NullJoystickBackend::set_state(int index, const JoystickRawState& state) {
    if (index < 0 || index >= count_) return;
    JoystickRawState& s = devices_[index].state;
    // The device's shape stays what add_device gave it.
    const int axes = s.axis_count, buttons = s.button_count;
    const bool hat = s.has_hat;
    s = state;
    s.axis_count = axes;
    s.button_count = buttons;
    s.has_hat = hat;
}

void NullJoystickBackend::set_lost(int index, bool lost) {
    if (index >= 0 && index < count_) devices_[index].lost = lost;
}

int NullJoystickBackend::enumerate() { return count_; }

const char* NullJoystickBackend::name(int index) const {
    return index >= 0 && index < count_ ? devices_[index].name : "";
}

int NullJoystickBackend::axis_count(int index) const {
    return index >= 0 && index < count_ ? devices_[index].state.axis_count : 0;
}

bool NullJoystickBackend::has_hat(int index) const {
    return index >= 0 && index < count_ && devices_[index].state.has_hat;
}

bool NullJoystickBackend::read(int index, JoystickRawState& out) {
    if (index < 0 || index >= count_ || devices_[index].lost) return false;
    out = devices_[index].state;
    return true;
}
