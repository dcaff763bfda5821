// The settings table and the writer of the settings file.
#include "app/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/settings_file_local.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "platform/clock.h"
#include "platform/files.h"

int settings_table(const SettingsTargets& t, SettingEntry* out) {
    int n = 0;
    auto add = [&](const char* key, SettingKind kind, void* target, const char* written = nullptr) {
        if (n >= kSettingsTableMax) return;
        out[n++] = SettingEntry{key, written ? written : key, kind, target};
    };
    // A number and the range the reader clamps it to.
    auto number = [&](const char* key, SettingKind kind, void* target, float low, float high,
                      const char* written = nullptr) {
        const int before = n;
        add(key, kind, target, written);
        if (n > before) out[n - 1].low = low, out[n - 1].high = high;
    };
    auto blank = [&] { add(nullptr, SettingKind::blank, nullptr); };
    App& a = *t.app;
#define QUORLAN_FLAG(name) add("[" #name "]", SettingKind::flag, &a.name)
    QUORLAN_FLAG(use_waves);
    QUORLAN_FLAG(use_refmap);
    QUORLAN_FLAG(use_refrac);
    QUORLAN_FLAG(use_glow);
    QUORLAN_FLAG(use_caustics);
    QUORLAN_FLAG(use_mipmaps);
    QUORLAN_FLAG(use_bump);
    QUORLAN_FLAG(use_layered);
    QUORLAN_FLAG(use_dense_txt);
    QUORLAN_FLAG(use_scn_scan);
    QUORLAN_FLAG(use_auto_obj);
    QUORLAN_FLAG(use_best_ref);
    QUORLAN_FLAG(use_vhc_shadow);
    QUORLAN_FLAG(use_obj_shadow);
    QUORLAN_FLAG(use_vhc_shaders);
    QUORLAN_FLAG(use_offset);
    QUORLAN_FLAG(use_plants);
    QUORLAN_FLAG(use_photos);
    QUORLAN_FLAG(use_buffet);
    QUORLAN_FLAG(check_collision);
    QUORLAN_FLAG(check_interface);
    QUORLAN_FLAG(check_limits);
    QUORLAN_FLAG(free_view_hud);
    QUORLAN_FLAG(limited_ammo);
    QUORLAN_FLAG(collision_horn);
    QUORLAN_FLAG(dynamic_shadows);
    QUORLAN_FLAG(loop_waypoints);
    QUORLAN_FLAG(see_thermals);
    QUORLAN_FLAG(see_field);
    QUORLAN_FLAG(see_labels);
    QUORLAN_FLAG(see_waypoints);
    QUORLAN_FLAG(see_tips);
    QUORLAN_FLAG(see_g_effect);
    QUORLAN_FLAG(real_effects);
    QUORLAN_FLAG(use_dampening);
    QUORLAN_FLAG(use_forecast);
    QUORLAN_FLAG(use_wind_shadow);
    QUORLAN_FLAG(see_navaids);
    QUORLAN_FLAG(panels_outside);
    QUORLAN_FLAG(camera_upright);
    QUORLAN_FLAG(see_heat_plume);
    QUORLAN_FLAG(see_controls);
    QUORLAN_FLAG(use_full_color);
    QUORLAN_FLAG(use_simple_chase);
    QUORLAN_FLAG(see_weapon_smoke);
#undef QUORLAN_FLAG
    blank();
    add("[music_on]", SettingKind::flag, &t.sound->music_on);
    add("[speech_on]", SettingKind::flag, &t.speech->speech_on);
    add("[sound_on]", SettingKind::flag, &t.sound->sound_on);
    add("[use_joystick]", SettingKind::use_joystick, &a.use_joystick);
    blank();
    // Volumes in hundredths of a decibel, 0 the loudest; the music's on its player's 0..1000 scale.
    number("[volume_wind]", SettingKind::integer, &t.sound->volume_wind, -10000, 0);
    number("[volume_wave]", SettingKind::integer, &t.sound->volume_wave, -10000, 0);
    number("[volume_engine]", SettingKind::integer, &t.sound->volume_engine, -10000, 0);
    number("[volume_sounds]", SettingKind::integer, &t.sound->volume_sounds, -10000, 0);
    number("[volume_music]", SettingKind::integer, &t.sound->volume_music, 0, 1000);
    blank();
    number("[sea_res]", SettingKind::real, t.sea_res, 1, 100000);
    number("[land_res]", SettingKind::real, t.land_res, 0.1f, 100);
    blank();
    // Written with a doubled bracket; the reader's substring search still finds them.
    number("[objects_complexity]", SettingKind::real, &t.proxy->objects_complexity, 0, 1, "[[objects_complexity]");
    number("[objects_density]", SettingKind::real, &t.proxy->objects_density, 0, 1, "[[objects_density]");
    number("[objects_step]", SettingKind::real, &t.proxy->objects_step, 10, 100000);  // metres
    number("[objects_max]", SettingKind::real, &t.proxy->objects_max, 10, 100000);    // metres
    blank();
    number("[shadow_alt]", SettingKind::real, &t.proxy->shadow_alt, 0, 100000);  // metres
    // Radians: about 6 to 115 degrees, the camera's own zoom limits.
    number("[normal_fov]", SettingKind::real, t.normal_fov, 0.1f, 2.0f);
    number("[normal_fov]", SettingKind::fov_current, t.fov, 0.1f, 2.0f);
    // Milliseconds: a frame period of at most a tenth of a second, a physics step of 1 to 100 ms.
    number("[sleep_time]", SettingKind::integer, &a.sleep_time, 0, 100);
    number("[step_time]", SettingKind::integer, &a.step_time, 1, 100);
    blank();
    add("[pilot_name]", SettingKind::pilot_name, t.pilot_name);
    blank();
    number("[window_mode]", SettingKind::window_mode, nullptr, 0, 2);
    number("[window_width]", SettingKind::window_width, nullptr, 64, 16384);    // pixels
    number("[window_height]", SettingKind::window_height, nullptr, 64, 16384);  // pixels
    blank();
    add("[joysticks_num]", SettingKind::joysticks, nullptr);
    add("[joystick_actions]", SettingKind::joystick_actions, nullptr);
    add("[joystick_axes]", SettingKind::joystick_axes, nullptr);
    return n;
}

namespace {

void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void append(std::string& out, const char* format, ...) {
    char line[kSettingsLineLength + 1];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) out.append(line, static_cast<size_t>(std::min(n, kSettingsLineLength)));
}

// The floats of the file: six significant digits, shortest form.
void append_real(std::string& out, float value, const char* key) {
    append(out, "%g\t%s\n", static_cast<double>(value), key);
}

// A pilot name is one line of text ending at a TAB; anything that would
// break the line becomes a space.
void append_pilot_name(std::string& out, const char* name, const char* key) {
    char clean[kPilotNameSize];
    int n = 0;
    for (; n < kPilotNameSize - 1 && name[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        clean[n] = c < 32 ? ' ' : static_cast<char>(c);
    }
    clean[n] = '\0';
    append(out, "%s\t%s\n", clean, key);
}

void append_joystick_block(std::string& out, const SettingEntry& e, const InputDevices& input) {
    switch (e.kind) {
        case SettingKind::joysticks:
            append(out, "%d\t%s\n", input.device_count, e.written_key);
            for (int d = 0; d < input.device_count; ++d) {
                char name[kJoystickNameLength];
                (void)input.joystick_product_name(name, sizeof name, d);
                append(out, "%s\n", name);
            }
            out += '\n';
            break;
        case SettingKind::joystick_actions:
            append(out, "%d\t%s\n", kSettingsActionPairs, e.written_key);
            for (int i = 0; i < kSettingsActionPairs; ++i)
                append(out, "%u\t%u\n", unsigned{input.axis_assignment[i]}, unsigned{input.action_button[i]});
            out += '\n';
            break;
        case SettingKind::joystick_axes:
            append(out, "%d\t%s\n", kSettingsAxisRows, e.written_key);
            for (int d = 0; d < kSettingsAxisRows; ++d) {
                std::string row = std::to_string(input.enabled_axes[d]);
                for (int slot : kSettingsSensitivitySlots) append(row, "\t%g", double{input.axis_sensitivity[slot][d]});
                out += row;
                out += '\n';
            }
            break;
        default:
            break;
    }
}

}  // namespace

std::string format_settings(const SettingsTargets& t) {
    std::string out;
    if (!t.app || !t.sound || !t.speech || !t.input || !t.proxy || !t.normal_fov || !t.fov || !t.sea_res ||
        !t.land_res || !t.pilot_name)
        return out;
    const App& a = *t.app;
    const InputDevices& input = *t.input;
    // The window is stored as the device runs it: a maximised window comes back as a window of its size.
    const bool windowed = a.windowed != 0;
    int32_t width = static_cast<int32_t>(windowed ? a.present_parameters.back_buffer_width : a.display_mode.width);
    int32_t height = static_cast<int32_t>(windowed ? a.present_parameters.back_buffer_height : a.display_mode.height);
    if (width <= 0 || height <= 0) {
        // No device was made: keep what was configured.
        width = a.window_width;
        height = a.window_height;
    }

    SettingEntry table[kSettingsTableMax];
    const int count = settings_table(t, table);
    for (int i = 0; i < count; ++i) {
        const SettingEntry& e = table[i];
        switch (e.kind) {
            case SettingKind::blank: out += '\n'; break;
            case SettingKind::flag:
                append(out, "%d\t%s\n", *static_cast<const uint8_t*>(e.target) != 0, e.written_key);
                break;
            case SettingKind::use_joystick: {
                // With no controller the option is off for this run only; the user's choice is kept.
                const uint8_t on = input.device_count > 0 ? a.use_joystick : input.use_joystick_wanted;
                append(out, "%d\t%s\n", on != 0, e.written_key);
                break;
            }
            case SettingKind::integer:
                append(out, "%d\t%s\n", *static_cast<const int32_t*>(e.target), e.written_key);
                break;
            case SettingKind::real: append_real(out, *static_cast<const float*>(e.target), e.written_key); break;
            case SettingKind::fov_current: break;
            case SettingKind::pilot_name:
                append_pilot_name(out, static_cast<const char*>(e.target), e.written_key);
                break;
            case SettingKind::window_mode: append(out, "%d\t%s\n", windowed ? 1 : 0, e.written_key); break;
            case SettingKind::window_width: append(out, "%d\t%s\n", width, e.written_key); break;
            case SettingKind::window_height: append(out, "%d\t%s\n", height, e.written_key); break;
            case SettingKind::joysticks:
            case SettingKind::joystick_actions:
            case SettingKind::joystick_axes:
                if (input.device_count > 0) append_joystick_block(out, e, input);
                break;
        }
    }
    return out;
}

bool write_settings_file(const char* path, const SettingsTargets& t) {
    const std::string text = format_settings(t);
    if (text.empty()) return false;
    // The player may keep the settings elsewhere through a link of their own.
    errno = 0;
    if (!save_file_atomically(path, text.data(), text.size(), SaveLinks::follow_own)) {
        // Written as the program ends, with no window left to say it in: the log keeps why.
        t.app->log.printf("Cannot write %s: %s", path, errno ? std::strerror(errno) : "the file cannot be made there");
        return false;
    }
    return true;
}

namespace {
// The settings the run keeps outside the objects they set; the pilot is
// the user until the settings file names one.
struct NamedSettingsExtras {
    NamedSettingsExtras() { (void)get_user_name(extras.pilot_name, sizeof extras.pilot_name); }
    SettingsExtras extras;
};
}  // namespace

SettingsExtras& settings_extras() { return current_run().part<NamedSettingsExtras>().extras; }

SettingsTargets program_settings_targets(float* normal_fov, float* fov) {
    SettingsTargets t;
    t.app = &app();
    t.sound = &sound_system();
    t.speech = &speech_voice();
    t.input = &input_devices();
    t.proxy = &scene_proxy();
    t.normal_fov = normal_fov;
    t.fov = fov;
    SettingsExtras& extras = settings_extras();
    t.sea_res = &extras.sea_res;
    // The terrain keeps its own level-of-detail factor; without one the extras hold it.
    float* detail = neighbours().land->land_detail_factor();
    t.land_res = detail ? detail : &extras.land_res;
    t.pilot_name = extras.pilot_name;
    return t;
}
