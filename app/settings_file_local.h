// The table of the settings file shared by its reader and writer: every key
// in the order the writer puts it, with the member it reads into.
#pragma once

#include <cstdint>

#include "app/input_devices.h"
#include "app/settings_file.h"

/// How an entry's value is read and written.
enum class SettingKind : uint8_t {
    blank,             ///< an empty line between groups (written only)
    flag,              ///< uint8_t, written 0 or 1, read as value != 0
    integer,           ///< int32_t, read truncated toward zero
    real,              ///< float, written with six significant digits
    fov_current,       ///< float, read from the second "[normal_fov]" test, never written
    use_joystick,      ///< the option flag, also remembered by the input devices
    pilot_name,        ///< text before the first TAB
    window_mode,       ///< read into window_mode, written from the device's windowed state
    window_width,      ///< read into window_width, written from the back buffer or display mode
    window_height,     ///< as window_width
    joysticks,         ///< controller count and product names
    joystick_actions,  ///< axis and button binding pairs
    joystick_axes,     ///< axis masks and sensitivities per controller slot
};

/// One line of the table.
struct SettingEntry {
    const char* key = nullptr;          ///< key the reader searches for (null for blank)
    const char* written_key = nullptr;  ///< key the writer writes
    SettingKind kind = SettingKind::blank;
    void* target = nullptr;             ///< the member (null for the joystick and window kinds)
    float low = 0, high = 0;            ///< range of a number (integer, real and window kinds); read values are clamped to it
};

/// Room for the whole table.
inline constexpr int kSettingsTableMax = 96;

/// Fills `out` with the table over `targets`; returns the entry count.
int settings_table(const SettingsTargets& targets, SettingEntry* out);

/// Order in which the file lists the seven sensitivities of a controller:
/// X, Y, Z, Rx, Ry, Rz, slider, as storage slots of the input devices.
inline constexpr int kSettingsSensitivitySlots[kInputAxisKinds] = {
    kInputSlotX, kInputSlotY, kInputSlotZ, kInputSlotRx, kInputSlotRy, kInputSlotRz, kInputSlotSlider};
