// Game controllers as a polled device model: up to eight attached devices,
// each with seven axes (X, Y, Z, X/Y/Z rotation, slider) scaled to
// -1000..1000, one point-of-view hat in hundredths of a degree and 32 buttons.
//
// The system reports axes by index only. Axis indices 0..5 are taken as X, Y,
// Z, X rotation, Y rotation and Z rotation, index 6 as the slider; further
// axes are ignored. Only the first hat is read.
#pragma once

#include <cstdint>
#include <memory>

/// Most devices the layer lists; further controllers are ignored.
inline constexpr int kJoystickMaxDevices = 8;
/// Buttons read per device.
inline constexpr int kJoystickButtons = 32;
/// Axes read per device (X, Y, Z, Rx, Ry, Rz, slider).
inline constexpr int kJoystickAxes = 7;
/// Scaled axis range: the extremes of every axis.
inline constexpr int32_t kJoystickAxisMin = -1000;
inline constexpr int32_t kJoystickAxisMax = 1000;
/// Hat reading when the hat is centred (outside 0..36000).
inline constexpr uint32_t kJoystickPovCentred = 0xFFFFFFFFu;
/// Longest product name kept, terminator included.
inline constexpr int kJoystickNameLength = 128;

/// Axis kinds a device has, as bits (the same bits the input settings store).
inline constexpr uint16_t kJoystickAxisX = 1;
inline constexpr uint16_t kJoystickAxisY = 2;
inline constexpr uint16_t kJoystickAxisZ = 4;
inline constexpr uint16_t kJoystickAxisRx = 8;
inline constexpr uint16_t kJoystickAxisRy = 16;
inline constexpr uint16_t kJoystickAxisRz = 32;
inline constexpr uint16_t kJoystickAxisSlider = 64;
inline constexpr uint16_t kJoystickHat = 128;

/// Result codes of the fallible joystick calls (0 success).
inline constexpr int32_t kJoystickOk = 0;
inline constexpr int32_t kJoystickFail = static_cast<int32_t>(0x80004005u);

/// One reading of a device. Axes -1000..1000 (0 when the device lacks the
/// axis); `pov` in hundredths of a degree clockwise from forward, 0..35999, or
/// kJoystickPovCentred; buttons 0x80 pressed, 0 released.
struct JoystickState {
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t slider = 0;
    uint32_t pov = kJoystickPovCentred;
    uint8_t buttons[kJoystickButtons] = {};
};

/// What the system reports for a device, before scaling: axes -32768..32767
/// by index, the first hat as bits (1 up, 2 right, 4 down, 8 left), buttons 0/1.
struct JoystickRawState {
    int axis_count = 0;
    int16_t axes[kJoystickAxes] = {};
    bool has_hat = false;
    uint8_t hat = 0;
    int button_count = 0;
    uint8_t buttons[kJoystickButtons] = {};
};

/// Scales a raw axis (-32768..32767) to -1000..1000, 0 mapping to 0.
int32_t joystick_scale_axis(int16_t raw);
/// Turns hat bits (1 up, 2 right, 4 down, 8 left) into hundredths of a degree
/// clockwise from forward (up 0, right 9000, down 18000, left 27000, diagonals
/// between), or kJoystickPovCentred for no direction or an impossible pair.
uint32_t joystick_hat_to_pov(uint8_t hat);
/// Axis-kind bits (kJoystickAxisX ...) for a device with `axis_count` axes and
/// optionally a hat.
uint16_t joystick_axis_kinds(int axis_count, bool has_hat);
/// Fills a scaled state from a raw reading.
void joystick_convert_state(const JoystickRawState& raw, JoystickState& out);

/// The system side of the joystick layer: lists devices and reads them.
class JoystickBackend {
public:
    virtual ~JoystickBackend() = default;
    /// Lists the attached devices again; returns how many (may exceed 8).
    virtual int enumerate() = 0;
    /// Product name of device `index` (0-based, in enumeration order); "" when none.
    virtual const char* name(int index) const = 0;
    /// Axis count and hat presence of device `index` (0 / false when none).
    virtual int axis_count(int index) const = 0;
    virtual bool has_hat(int index) const = 0;
    /// Reads device `index` now; false when it is gone.
    [[nodiscard]] virtual bool read(int index, JoystickRawState& out) = 0;
};

/// A backend with scripted devices, for tests and machines without controllers.
class NullJoystickBackend final : public JoystickBackend {
public:
    /// Adds a device with a product name, `axes` axes (0..7), an optional hat
    /// and `buttons` buttons (0..32); returns its index, or -1 when full.
    int add_device(const char* product, int axes, bool hat, int buttons);
    /// Sets the raw state the next reads of device `index` return.
    void set_state(int index, const JoystickRawState& state);
    /// Makes reads of device `index` fail (a lost device) or succeed again.
    void set_lost(int index, bool lost);

    int enumerate() override;  // See: JoystickBackend
    const char* name(int index) const override;
    int axis_count(int index) const override;
    bool has_hat(int index) const override;
    [[nodiscard]] bool read(int index, JoystickRawState& out) override;

private:
    static constexpr int kMaxScripted = 16;
    struct Device {
        char name[kJoystickNameLength] = {};
        JoystickRawState state;
        bool lost = false;
    };
    Device devices_[kMaxScripted];
    int count_ = 0;
};

/// Creates the backend over the system's joysticks (SDL); null when the
/// joystick subsystem cannot start.
std::unique_ptr<JoystickBackend> make_system_joystick_backend();

/// The joystick devices as the game sees them: enumerated once by `open`,
/// acquired, then polled once a frame. Main thread only.
class Joysticks {
public:
    Joysticks() = default;
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;

    /// Takes the backend and lists up to eight devices. Returns kJoystickOk
    /// with at least one device, kJoystickFail with none (or no backend).
    [[nodiscard]] int32_t open(std::unique_ptr<JoystickBackend> backend);
    /// Forgets the devices and the backend. Safe to call twice.
    void close();
    /// Devices listed by `open`, 0..8.
    int device_count() const { return device_count_; }
    /// Axis-kind bits of device `index` (kJoystickAxisX ... kJoystickHat); 0 when none.
    uint16_t available_axes(int index) const;
    /// Copies the product name of device `index` into `text` (at most `size`
    /// bytes, terminated). False and "" when there is no such device.
    [[nodiscard]] bool product_name(int index, char* text, int size) const;
    /// Starts (true) or stops (false) delivery of readings.
    void acquire(bool on) { acquired_ = on; }
    bool acquired() const { return acquired_; }
    /// Reads device `index` into `out`: kJoystickOk, kJoystickOk without
    /// reading for a device that does not exist, kJoystickFail while not
    /// acquired or when the device is lost.
    [[nodiscard]] int32_t poll(int index, JoystickState& out);
    /// Opens the system's calibration tool for device `index`; Linux has none
    /// the game can start, so this does nothing and returns false.
    bool control_panel(int index) const;

private:
    std::unique_ptr<JoystickBackend> backend_;
    int device_count_ = 0;
    bool acquired_ = false;
};
