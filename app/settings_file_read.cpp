// The reader of the settings file. It is lenient the way the file has always
// been read (keys anywhere in a line, the previous value for a line without a
// number) but trusts nothing: counts are bounded by the storage, the pilot
// name by its field, every number by the range of its key (clamped, with a
// log line), a number that is not finite leaves the line's keys as they were,
// and the lines it cannot take are summed up in one log line.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/key_file.h"
#include "app/settings_file.h"
#include "app/settings_file_local.h"
#include "platform/checked_number.h"
#include "platform/files.h"

namespace {

// A count from the file, never negative (the value is finite).
int to_count(double v) { return v <= 0 ? 0 : v >= 1e9 ? 1000000000 : static_cast<int>(v); }

class SettingsReader {
public:
    SettingsReader(const char* text, size_t size, const SettingsTargets& t) : cursor_(text, size), t_(t) {}

    void run() {
        const int count = settings_table(t_, table_);
        while (!cursor_.at_end()) {
            char line[kKeyFileLineSize];
            cursor_.next_line(line);
            // The number that starts the line is taken when finite; one that is
            // not leaves every key of the line as it was. A line without a
            // number uses the last one taken.
            double number = 0;
            const bool has_number = key_file_raw_number(line, number);
            refused_ = has_number && !std::isfinite(number);
            if (has_number && !refused_) {
                value_ = number;
                has_value_ = true;
            }
            normal_fov_taken_ = false;
            numeric_key_ = false;
            bool has_key = false;
            bool needs_number = false;
            for (int i = 0; i < count; ++i) {
                const SettingEntry& e = table_[i];
                if (!e.key || !std::strstr(line, e.key)) continue;
                has_key = true;
                needs_number = needs_number || e.kind != SettingKind::pilot_name;
                apply(e, line);
            }
            if ((!has_key && !is_blank(line)) || (needs_number && !has_number)) note_bad_line();
            if (refused_ && numeric_key_) {
                char what[64];
                std::snprintf(what, sizeof what, "%s line %d", kSettingsFileName, cursor_.line_number());
                float unused = 0;
                (void)take_float_in_range(number, -FLT_MAX, FLT_MAX, unused, what);  // says why, once
            }
        }
        // With no controller attached the mouse must keep flying the vehicle;
        // the stored choice is written back for the next run.
        if (t_.input->device_count == 0) t_.app->use_joystick = 0;
        report();
    }

private:
    static bool is_blank(const char* line) {
        for (; *line; ++line)
            if (*line != ' ' && *line != '\t') return false;
        return true;
    }

    void note_bad_line() {
        if (bad_lines_++ == 0) first_bad_line_ = cursor_.line_number();
    }

    // The line's number for a key: false when there is none to take.
    bool number_ready() const { return has_value_ && !refused_; }

    // The value as a whole number in the key's range; a value outside is clamped with a log line.
    void take_int(const SettingEntry& e, int32_t& member) const {
        char what[64];
        std::snprintf(what, sizeof what, "%s %s", kSettingsFileName, e.key);
        (void)take_int_in_range(value_, static_cast<int32_t>(e.low), static_cast<int32_t>(e.high), member, what,
                                OutOfRange::clamp);
    }

    bool take_real(const SettingEntry& e, float& member) const {
        char what[64];
        std::snprintf(what, sizeof what, "%s %s", kSettingsFileName, e.key);
        return take_float_in_range(value_, e.low, e.high, member, what, OutOfRange::clamp);
    }

    void apply(const SettingEntry& e, const char* line) {
        App& a = *t_.app;
        const bool numeric = e.kind != SettingKind::blank && e.kind != SettingKind::pilot_name &&
                             e.kind != SettingKind::joysticks && e.kind != SettingKind::joystick_actions &&
                             e.kind != SettingKind::joystick_axes;
        numeric_key_ = numeric_key_ || numeric;
        if (numeric && !number_ready()) return;
        switch (e.kind) {
            case SettingKind::blank: break;
            case SettingKind::flag: *static_cast<uint8_t*>(e.target) = value_ != 0 ? 1 : 0; break;
            case SettingKind::use_joystick:
                a.use_joystick = value_ != 0 ? 1 : 0;
                t_.input->use_joystick_wanted = a.use_joystick;
                break;
            case SettingKind::integer: take_int(e, *static_cast<int32_t*>(e.target)); break;
            case SettingKind::real:
                // The current field of view follows the normal one the same line sets.
                normal_fov_taken_ = take_real(e, *static_cast<float*>(e.target)) && e.target == t_.normal_fov;
                break;
            case SettingKind::fov_current:
                if (normal_fov_taken_) *static_cast<float*>(e.target) = *t_.normal_fov;
                break;
            case SettingKind::pilot_name: read_pilot_name(static_cast<char*>(e.target), line); break;
            case SettingKind::window_mode: take_int(e, a.window_mode); break;
            case SettingKind::window_width: take_int(e, a.window_width); break;
            case SettingKind::window_height: take_int(e, a.window_height); break;
            case SettingKind::joysticks: read_joystick_names(); break;
            case SettingKind::joystick_actions:
                if (!mismatch_) read_joystick_actions();
                break;
            case SettingKind::joystick_axes:
                if (!mismatch_) read_joystick_axes();
                break;
        }
    }

    static void read_pilot_name(char* name, const char* line) {
        const char* tab = std::strchr(line, '\t');
        if (!tab) return;
        const size_t n = std::min<size_t>(static_cast<size_t>(tab - line), kPilotNameSize - 1);
        std::memcpy(name, line, n);
        name[n] = '\0';
    }

    void read_joystick_names() {
        const InputDevices& input = *t_.input;
        const int n = to_count(value_);
        mismatch_ = input.device_count != n;
        for (int i = 0; i < n && !cursor_.at_end(); ++i) {
            char line[kKeyFileLineSize];
            cursor_.next_line(line);
            char name[kJoystickNameLength];
            if (!input.joystick_product_name(name, sizeof name, i) || std::strcmp(name, line) != 0)
                mismatch_ = true;
        }
    }

    void read_joystick_actions() {
        InputDevices& input = *t_.input;
        const int n = to_count(value_);
        if (n > kSettingsActionPairs) t_.app->log.printf("%s: %d joystick actions, %d kept", kSettingsFileName, n,
                                                         kSettingsActionPairs);
        for (int i = 0; i < n; ++i) {
            uint16_t axis = 0, button = 0;
            if (!read_u16(axis) || !read_u16(button)) return cut_short("actions");
            if (i < kSettingsActionPairs) {
                input.axis_assignment[i] = axis;
                input.action_button[i] = button;
            }
        }
        cursor_.skip_rest_of_line();
    }

    void read_joystick_axes() {
        InputDevices& input = *t_.input;
        const int n = to_count(value_);
        if (n > kSettingsAxisRows) t_.app->log.printf("%s: %d joystick axis rows, %d kept", kSettingsFileName, n,
                                                      kSettingsAxisRows);
        for (int row = 0; row < n; ++row) {
            uint16_t mask = 0;
            float sensitivity[kInputAxisKinds] = {};
            if (!read_u16(mask)) return cut_short("axes");
            for (float& s : sensitivity)
                if (!read_float(s)) return cut_short("axes");
            if (row >= kSettingsAxisRows) continue;
            input.enabled_axes[row] = mask;
            for (int k = 0; k < kInputAxisKinds; ++k) input.axis_sensitivity[kSettingsSensitivitySlots[k]][row] = sensitivity[k];
        }
        cursor_.skip_rest_of_line();
    }

    bool read_u16(uint16_t& out) {
        char token[kKeyFileTokenSize];
        return cursor_.next_token(token) && key_file_u16_token(token, out);
    }

    bool read_float(float& out) {
        char token[kKeyFileTokenSize];
        return cursor_.next_token(token) && key_file_number_token(token, out);
    }

    // The block ends at the first number it cannot take (a count larger than
    // the block, a truncated file): that line is read again as a line.
    void cut_short(const char* block) {
        t_.app->log.printf("%s: joystick %s cut short at line %d", kSettingsFileName, block, cursor_.line_number() + 1);
        cursor_.rewind_line();
    }

    void report() {
        if (bad_lines_ == 1)
            t_.app->log.printf("%s: line %d not understood", kSettingsFileName, first_bad_line_);
        else if (bad_lines_ > 1)
            t_.app->log.printf("%s: %d lines not understood, the first is line %d", kSettingsFileName, bad_lines_,
                               first_bad_line_);
    }

    KeyFileCursor cursor_;
    const SettingsTargets& t_;
    SettingEntry table_[kSettingsTableMax];
    double value_ = 0;               // the last finite number read at the start of a line
    bool has_value_ = false;         // a number was taken: until then a line without one sets nothing
    bool refused_ = false;           // this line's number is not finite: its keys keep their values
    bool normal_fov_taken_ = false;  // this line set the normal field of view
    bool numeric_key_ = false;       // this line names a key that takes a number
    bool mismatch_ = true;           // the attached controllers differ from the saved ones
    int bad_lines_ = 0;
    int first_bad_line_ = 0;
};

bool targets_complete(const SettingsTargets& t) {
    return t.app && t.sound && t.speech && t.input && t.proxy && t.normal_fov && t.fov && t.sea_res && t.land_res &&
           t.pilot_name;
}


}  // namespace

// The window's three keys as the full reader takes them: a key anywhere in a
// line, the line's number when finite (the last one taken when the line has
// none), whole numbers clamped to the key's range.
bool parse_window_settings(const char* text, size_t size, App& a) {
    if (!text && size > 0) return false;
    struct WindowKey {
        const char* key;
        int32_t* member;
        int32_t low, high;
    };
    const WindowKey keys[] = {{"[window_mode]", &a.window_mode, 0, 2},
                              {"[window_width]", &a.window_width, 64, 16384},
                              {"[window_height]", &a.window_height, 64, 16384}};
    KeyFileCursor cursor(text, size);
    double value = 0;
    bool has_value = false;
    bool taken = false;
    while (!cursor.at_end()) {
        char line[kKeyFileLineSize];
        cursor.next_line(line);
        double number = 0;
        const bool has_number = key_file_raw_number(line, number);
        const bool refused = has_number && !std::isfinite(number);
        if (has_number && !refused) {
            value = number;
            has_value = true;
        }
        if (!has_value || refused) continue;
        const double whole = std::trunc(value);
        for (const WindowKey& k : keys) {
            if (!std::strstr(line, k.key)) continue;
            *k.member = whole < k.low ? k.low : whole > k.high ? k.high : static_cast<int32_t>(whole);
            taken = true;
        }
    }
    return taken;
}

bool read_window_settings(const char* path, App& app) {
    if (!path || !is_file(path)) return false;
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kSettingsMaxFileSize)) return false;
    return parse_window_settings(reinterpret_cast<const char*>(bytes.data()), bytes.size(), app);
}

void parse_settings(const char* text, size_t size, const SettingsTargets& targets) {
    if (!targets_complete(targets) || (!text && size > 0)) return;
    SettingsReader(text, size, targets).run();
}

bool read_settings_file(const char* path, const SettingsTargets& targets) {
    if (!targets_complete(targets) || !path) return false;
    if (!is_file(path)) return false;  // no file yet: every default stays, nothing to report
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kSettingsMaxFileSize)) {
        // The defaults saved at exit must not take the place of the user's
        // file: it is kept beside the new one (the newest only).
        const std::string on_disk = resolve_path(path);
        const std::string kept = on_disk + ".bad";
        if (std::rename(on_disk.c_str(), kept.c_str()) == 0)
            targets.app->log.printf("%s cannot be read; it is kept as %s and the defaults are used", path, kept.c_str());
        else
            targets.app->log.printf("%s cannot be read; the defaults are kept", path);
        return false;
    }
    parse_settings(reinterpret_cast<const char*>(bytes.data()), bytes.size(), targets);
    return true;
}
