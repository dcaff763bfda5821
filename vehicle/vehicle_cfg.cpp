// "vehicle.cfg": lines of a value and a bracketed key, "//" lines skipped.
// [type] stores the type's defaults at once; after the whole file the scale
// factor moves the gear, pilot, eye and panel, and the values are clamped.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/key_file.h"
#include "platform/checked_number.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Turns a vehicle's configuration text into members of the vehicle object. vehicle_read_cfg checks
// the name, loads the file and passes its text to vehicle_parse_cfg_text, which feeds each line
// that is not a comment to vehicle_parse_cfg_line. That function finds the key in one of three
// tables, or handles the two word keys itself, and writes straight into the vehicle, so a later
// line overrides an earlier one. Scaling and then clamping run once after the last line, because
// they need the final values.
constexpr size_t kMaxCfgFile = size_t{1} << 20;
// Numbers beyond this magnitude are refused (the member keeps its value).
constexpr double kMaxCfgNumber = 3.0e38;

// Ties a key to a member through a pointer to member, so one loop can store any float key; a new
// key needs only a table row and the new count in the assertion.
struct FloatKey {
    const char* key;
    float VehicleObject::*member;
};
// The limits belong to the key: a flag given as 5 with the range 0 to 1 is stored as 1.
struct IntKey {
    const char* key;
    int32_t VehicleObject::*member;
    int32_t low, high;  // values outside are clamped, with a log line
};
struct StringKey {
    const char* key;
    char (VehicleObject::*member)[kVehicleNameSize];
};

using V = VehicleObject;
// Keys match whole, brackets included, so the order of rows does not matter. Two keys may share a
// member: [body_alt] writes boat_alt and [body_cgy] writes boat_cgy, and the later line in the
// file wins.
const FloatKey kFloatKeys[] = {
    {"[mass]", &V::mass}, {"[crew_mass]", &V::crew_mass}, {"[wing_sur]", &V::wing_sur},
    {"[wing_span]", &V::wing_span}, {"[wing_dihedral]", &V::wing_dihedral}, {"[wing_height]", &V::wing_height},
    {"[wing_al0]", &V::wing_al0}, {"[wing_alm]", &V::wing_alm}, {"[wing_cla]", &V::wing_cla},
    {"[wing_cd0]", &V::wing_cd0}, {"[wing_cdi]", &V::wing_cdi}, {"[cd_flaps]", &V::cd_flaps},
    {"[al_flaps]", &V::al_flaps}, {"[cd_spoilers]", &V::cd_spoilers}, {"[al_spoilers]", &V::al_spoilers},
    {"[cd_gear]", &V::cd_gear}, {"[body_area]", &V::body_area}, {"[body_cd]", &V::body_cd},
    {"[cockpit_size]", &V::cockpit_size}, {"[scale_factor]", &V::scale_factor},
    {"[auto_pilot_gain]", &V::auto_pilot_gain}, {"[boat_length]", &V::boat_length}, {"[boat_alt]", &V::boat_alt},
    {"[boat_cgy]", &V::boat_cgy}, {"[hydro_cruise]", &V::hydro_cruise}, {"[hydro_angle]", &V::hydro_angle},
    {"[hydro_alt]", &V::hydro_alt}, {"[body_alt]", &V::boat_alt}, {"[body_cgy]", &V::boat_cgy},
    {"[sur_sailb]", &V::sur_sailb}, {"[sur_sails]", &V::sur_sails}, {"[sur_spin]", &V::sur_spin},
    {"[clmax_sailb]", &V::clmax_sailb}, {"[clmax_sails]", &V::clmax_sails}, {"[pilot_x]", &V::pilot_x},
    {"[pilot_y]", &V::pilot_y}, {"[pilot_z]", &V::pilot_z}, {"[main_gear_x]", &V::main_gear_x},
    {"[main_gear_y]", &V::main_gear_y}, {"[main_gear_z]", &V::main_gear_z}, {"[nose_gear_y]", &V::nose_gear_y},
    {"[nose_gear_z]", &V::nose_gear_z}, {"[gear_min_kf]", &V::gear_min_kf}, {"[gear_max_kf]", &V::gear_max_kf},
    {"[camera_x]", &V::camera_x}, {"[camera_y]", &V::camera_y}, {"[camera_z]", &V::camera_z},
    {"[wing_x]", &V::wing_x}, {"[wing_y]", &V::wing_y}, {"[wing_z]", &V::wing_z}, {"[cable_x]", &V::cable_x},
    {"[cable_y]", &V::cable_y}, {"[cable_z]", &V::cable_z}, {"[hook_x]", &V::hook_x}, {"[hook_y]", &V::hook_y},
    {"[hook_z]", &V::hook_z}, {"[vario_climb]", &V::vario_climb}, {"[vario_sink]", &V::vario_sink},
    {"[sink_max]", &V::sink_max}, {"[max_tilt]", &V::max_tilt}, {"[max_g]", &V::max_g}, {"[min_g]", &V::min_g},
    {"[fuel_time]", &V::fuel_time}, {"[rpm_max]", &V::rpm_max}, {"[rpm_min]", &V::rpm_min},
    {"[motor_hp]", &V::motor_hp}, {"[prop_diam]", &V::prop_diam}, {"[max_thrust]", &V::max_thrust},
    {"[max_altitude]", &V::max_altitude}, {"[panel_x]", &V::panel_x}, {"[panel_y]", &V::panel_y},
    {"[panel_z]", &V::panel_z}, {"[panel_scale]", &V::panel_scale}, {"[panel_alfa]", &V::panel_alfa},
    {"[panel_beta]", &V::panel_beta}, {"[panel_gama]", &V::panel_gama}, {"[rotor_radius]", &V::rotor_radius},
    {"[rotor_chord]", &V::rotor_chord}, {"[rotor_height]", &V::rotor_height}, {"[rotor_tilt]", &V::rotor_tilt},
    {"[rotor_mass]", &V::rotor_mass}, {"[spool_rpm]", &V::spool_rpm}, {"[rotor_cla]", &V::rotor_cla},
    {"[rotor_cd0]", &V::rotor_cd0}, {"[rotor_cdi]", &V::rotor_cdi}, {"[rotor_al0]", &V::rotor_al0},
    {"[rotor_alm]", &V::rotor_alm}, {"[deck_alt]", &V::deck_alt}, {"[input_rate]", &V::input_rate},
    {"[output_rate]", &V::output_rate}, {"[volume]", &V::volume}, {"[doors_angle]", &V::doors_angle},
    {"[doors_move]", &V::doors_move}, {"[sweeps_angle]", &V::sweeps_angle}, {"[thrust_angle]", &V::thrust_angle},
    {"[steer_angle]", &V::steer_angle}, {"[folds_angle]", &V::folds_angle}, {"[revs_angle]", &V::revs_angle},
};
// The count must be changed together with the table, which makes a lost or doubled row stop the
// build.
static_assert(sizeof(kFloatKeys) / sizeof(kFloatKeys[0]) == 98, "float keys");

const IntKey kIntKeys[] = {
    {"[has_catamaran]", &V::has_catamaran, 0, 1}, {"[has_skids]", &V::has_skids, 0, 1},
    {"[has_floats]", &V::has_floats, 0, 1},       {"[has_engine]", &V::has_engine, 0, 1},
    {"[num_props]", &V::num_props, 0, 8},         {"[ccw_left]", &V::ccw_left, 0, 1},
    {"[ccw_right]", &V::ccw_right, 0, 1},         {"[has_gear]", &V::has_gear, 0, 1},
    {"[has_flaps]", &V::has_flaps, 0, 1},         {"[has_brakes]", &V::has_brakes, 0, 1},
    {"[has_rcs]", &V::has_rcs, 0, 1},             {"[has_vector]", &V::has_vector, 0, 1},
    {"[has_sails]", &V::has_sails, 0, 1},         {"[num_blades]", &V::num_blades, 0, 16},
    {"[has_deck]", &V::has_deck, 0, 1},           {"[hide_water]", &V::hide_water, 0, 1},
    {"[is_hot_air]", &V::is_hot_air, 0, 1},       {"[axis_allied]", &V::side, 0, 2},  // 2 allied, 1 axis
};
// The scale factor multiplies the gear, pilot, eye and panel positions: 0 leaves them.
constexpr float kMaxScaleFactor = 1000;
static_assert(sizeof(kIntKeys) / sizeof(kIntKeys[0]) == 18, "int keys");

const StringKey kStringKeys[] = {
    {"[pilot_name]", &V::pilot_name}, {"[eject_name]", &V::eject_name}, {"[panel_name]", &V::panel_name},
};

// The type words in the order they are tested; the first found wins.
const char* const kTypeWords[] = {"hang_glider", "para_glider", "ultra_light", "glider", "airplane",
                                  "trike", "paraplane", "autogyro", "helicopter", "auto",
                                  "boat", "sub", "balloon"};
// The engine words; every one found stores its number, so the last wins.
const char* const kEngineWords[] = {"prop", "vpitch", "jet", "jetab", "rocket", "car", "boat", "amphib"};

// Runs the moment [type] is read, so its place in the file matters. With type boat, a [max_g] of 8
// above the [type] line is overwritten with 12, while one below it stays 8. Members a case does
// not name keep what they had.
void apply_type_defaults(VehicleObject& v) {
    switch (v.type) {
        case kHangGlider:
        case kParaGlider:
        case kGlider:
            v.vario_climb = 1.0f;
            v.vario_sink = -3.0f;
            v.engine_type = static_cast<int32_t>(MotorType::prop);
            break;
        case kUltraLight:
        case kAirplane:
        case kTrike:
        case kParaplane:
        case kAutogyro:
            v.has_engine = 1;
            v.engine_type = static_cast<int32_t>(MotorType::prop);
            break;
        // Sets no engine type, so the one already in the vehicle stays.
        case kHelicopter: v.has_engine = 1; break;
        case kAuto:
            v.boat_cgy = -0.5f;
            v.sink_max = -25;
            v.max_g = 12;
            v.min_g = -12;
            v.has_engine = 1;
            v.engine_type = static_cast<int32_t>(MotorType::car);
            break;
        case kBoat:
            v.sink_max = -25;
            v.max_g = 12;
            v.min_g = -12;
            v.has_engine = 1;
            v.engine_type = static_cast<int32_t>(MotorType::boat);
            v.wing_al0 = 0;
            v.wing_alm = 0.3f;
            v.wing_cd0 = 0.1f;
            v.wing_cdi = 0.1f;
            break;
        case kSub:
            v.sink_max = -25;
            v.max_g = 12;
            v.min_g = -12;
            v.has_engine = 1;
            v.engine_type = static_cast<int32_t>(MotorType::boat);
            break;
        case kBalloon:
            v.has_engine = 0;
            v.engine_type = static_cast<int32_t>(MotorType::prop);
            break;
        default: break;
    }
}


// The first word of the line, cut to 39 characters; false when the line starts with the key.
bool scan_word(const char* line, const char* key_start, char (&out)[kVehicleNameSize]) {
    // The word ends at a blank, a carriage return or the key itself, so "joe[pilot_name]" still
    // gives "joe". key_start must point into the same line.
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    // A line that holds only the key has no value: the member keeps its text.
    if (p >= key_start) return false;
    size_t n = 0;
    // The test n + 1 < sizeof(out) keeps one byte free for the NUL written after the loop; a
    // longer word is cut, not refused.
    while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p + n < key_start && n + 1 < sizeof(out)) {
        out[n] = p[n];
        ++n;
    }
    out[n] = 0;
    return n > 0;
}

// Lower bound that also replaces a non-number.
void at_least(float& value, float bound) {
    // Written as a negated >= because a comparison with NaN is false: the negation then holds and
    // the bound replaces the NaN. A plain value < bound would let it through.
    if (!(value >= bound)) value = bound;
}

}  // namespace

// Returns 1 when the line stored something and 0 when it has no key, no usable value or an unknown
// key. Once a key matches a table, the function returns from there, so a bad value never ends in
// the unknown-key message.
int vehicle_parse_cfg_line(VehicleObject& v, const char* line, FaultLines& faults) {
    char key[kKeyFileLineSize];
    const char* open = nullptr;
    if (!key_file_key(line, key, sizeof key, &open)) return 0;
    // The key text includes its brackets, so this points at the closing one.
    const char* close = open + std::strlen(key) - 1;
    // Builds the label for range messages on demand. The temporary string lives until the end of
    // the full call expression, so the c_str() pointers passed below stay valid during the calls.
    const auto what = [&] { return std::string(v.name) + " vehicle.cfg " + key; };

    for (const FloatKey& k : kFloatKeys) {
        if (std::strcmp(key, k.key) != 0) continue;
        double number = 0;
        if (!key_file_raw_number(line, number)) return 0;
        const bool scale = k.member == &V::scale_factor;
        float value = 0;
        // The scale factor has its own range, 0 to 1000, so a negative factor cannot mirror
        // positions; other floats may take either sign. The value goes through a local, so a
        // refused number leaves the member untouched.
        if (!take_float_in_range(number, scale ? 0 : -kMaxCfgNumber, scale ? kMaxScaleFactor : kMaxCfgNumber, value,
                                 what().c_str(), OutOfRange::refuse, &faults))
            return 0;
        v.*k.member = value;
        return 1;
    }
    for (const IntKey& k : kIntKeys) {
        if (std::strcmp(key, k.key) != 0) continue;
        double number = 0;
        if (!key_file_raw_number(line, number)) return 0;
        if (!take_int_in_range(number, k.low, k.high, v.*k.member, what().c_str(), OutOfRange::clamp, &faults))
            return 0;
        // The qualified name selects the deck_alt of the base class Vehicle, even where
        // VehicleObject has a member of that name; it becomes 1 with a deck and 0 without.
        if (k.member == &V::has_deck) v.Vehicle::deck_alt = v.has_deck != 0;
        return 1;
    }
    for (const StringKey& k : kStringKeys) {
        if (std::strcmp(key, k.key) != 0) continue;
        return scan_word(line, open, v.*k.member) ? 1 : 0;
    }
    if (std::strcmp(key, "[type]") == 0) {
        // Only the text up to the key's end is searched.
        std::string text(line, static_cast<size_t>(close - line));
        // The index of the word is stored as the type, so the word list must keep the order of the
        // type constants. Longer words stand before those they contain: "hang_glider" matches at 0
        // before "glider" at 3, and "autogyro" at 7 before "auto" at 9.
        for (int i = 0; i < 13; ++i) {
            if (text.find(kTypeWords[i]) != std::string::npos) {
                v.type = i;
                apply_type_defaults(v);
                return 1;
            }
        }
        return 0;
    }
    if (std::strcmp(key, "[engine_type]") == 0) {
        // Here the last match wins, the reverse of [type]: "jetab" first matches "jet" at 2, then
        // "jetab" at 3, and 3 is stored. The numbers must agree with MotorType, which the type
        // defaults store in the same member.
        int found = -1;
        for (int i = 0; i < 8; ++i)
            if (std::strstr(line, kEngineWords[i])) found = i;
        if (found < 0) return 0;
        v.engine_type = found;
        return 1;
    }
    faults.log("Paramter not recognized %s on %s", key, v.name);
    return 0;
}

// Multiplies in place, so it must run once for a set of freshly read values: a second run with
// factor 2 would move the gear by 4.
void vehicle_apply_scale_factor(VehicleObject& v) {
    const float s = v.scale_factor;
    // Zero means no scaling, not a collapse of all positions to the origin.
    if (s == 0.0f || !std::isfinite(s)) return;
    float* scaled[] = {&v.nose_gear_y, &v.nose_gear_z, &v.main_gear_x, &v.main_gear_y, &v.main_gear_z,
                       &v.pilot_x,     &v.pilot_y,     &v.pilot_z,     &v.camera_x,    &v.camera_y,
                       &v.camera_z,    &v.panel_x,     &v.panel_y,     &v.panel_z,     &v.panel_scale};
    // The list includes panel_scale, so the panel grows along with the distance it is moved.
    for (float* f : scaled) *f *= s;
}

// The order counts, since some bounds come from values clamped just before: rotor_mass needs the
// final mass, rpm_max the final rpm_min, and the hull area the final boat_alt.
void vehicle_clamp_properties(VehicleObject& v) {
    at_least(v.max_g, 1.0f);
    at_least(v.mass, 1.0f);
    // A rotor weighs at least 3 percent of the vehicle: with a mass of 1000 kg the bound is 30 kg.
    at_least(v.rotor_mass, 0.03f * v.mass);
    at_least(v.wing_sur, 1.0f);
    at_least(v.fuel_time, 1.0f);
    // Gives 1 up to a max_g of 5 and falls beyond it: 12 gives about 0.42. The floor of 5 also
    // keeps the divisor away from zero.
    v.load_filter_rate = 5.0f / (v.max_g > 5.0f ? v.max_g : 5.0f);
    at_least(v.boat_alt, 0.1f);
    at_least(v.rpm_min, 0.0f);
    // Keeps a gap of at least 1 between the limits: with rpm_min 500, an rpm_max of 300 becomes
    // 501.
    at_least(v.rpm_max, v.rpm_min + 1.0f);
    if (v.type == kAirplane && v.num_props > 1) v.twin_engines = 1;
    if (v.type == kBoat || v.type == kSub) {
        if (v.has_deck) v.hide_water = 0;
        // Boats and submarines get a body area of at least a fifth of length times boat_alt. With
        // length 10 and boat_alt 2 that is 4.
        float area = 0.2f * v.boat_length * v.boat_alt;
        // The negated test also falls back to body_area when the computed area is NaN.
        if (!(area > v.body_area)) area = v.body_area;
        if (std::isfinite(area) && area > 0.0f) {
            // Keeps the product of drag coefficient and area: an area of 2 with 0.5 becomes 4 with
            // 0.25, so the drag area stays 1. The coefficient must be changed first, as it needs
            // the old area.
            v.body_cd = v.body_cd * v.body_area / area;
            v.body_area = area;
        }
    }
    if (v.type == kBoat) {
        // A boat starts with its three throttle controls at the middle of the 0 to 1 travel.
        v.controls[kInputThrottle] = 0.5f;
        v.controls[kInputThrottle1] = 0.5f;
        v.controls[kInputThrottle2] = 0.5f;
    }
}

// Applies the text on top of what the vehicle already holds: members without a line keep their
// values, and a line that stores nothing does not stop the rest. The path is built only to label
// the fault messages.
void vehicle_parse_cfg_text(VehicleObject& v, const char* text, size_t length) {
    KeyFileCursor cursor(text, length);
    char line[kKeyFileLineSize];
    const std::string path = std::string("vehicles\\") + v.name + "\\vehicle.cfg";
    FaultLines faults(path.c_str());
    while (!cursor.at_end()) {
        cursor.next_line(line);
        // A NUL inside the line ends it, as it would for a C string reader.
        if (!key_file_comment(line)) vehicle_parse_cfg_line(v, line, faults);
    }
    faults.finish();
    // Scaling waits for the whole text because [scale_factor] may stand above or below the
    // positions it multiplies.
    vehicle_apply_scale_factor(v);
    vehicle_clamp_properties(v);
}

// False means the name was refused or the file could not be read, and the vehicle's members are
// then unchanged. True means only that the text was read; single lines may still have been
// refused.
bool vehicle_read_cfg(VehicleObject& v) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    std::string path = std::string("vehicles\\") + v.name + "\\vehicle.cfg";
    std::vector<uint8_t> data;
    if (!read_file(path.c_str(), data, kMaxCfgFile)) {
        log_printf("Failed to load %s: it %s", path.c_str(), read_file_refusal(path.c_str(), kMaxCfgFile).c_str());
        return false;
    }
    vehicle_parse_cfg_text(v, reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}
