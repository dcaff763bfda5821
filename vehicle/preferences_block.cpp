// The editable properties of a vehicle: the list the property page shows, the
// one trailing "// user preferences" block of vehicle.cfg that stores them
// (the reader lets a later line win, so the block overrides the hand-made
// lines above it, which are never rewritten), one value applied at a time,
// and the file read again.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle_local.h"

namespace {

using V = VehicleObject;

// Tables of keys, each tying a bracketed name to a member of the vehicle, drive listing, saving
// and applying alike, so a property added to a group appears in all three. group_of picks the
// table by vehicle type for the list and the saved block, while applying a value searches all the
// tables. Gear positions are kept scaled in memory and are converted back for the file only.
// Reloading undoes the scale before the reader runs, and both reloading and applying end with a
// rebuild of the vehicle.
enum class Format { decimal2, decimal3, integer, hydro, mass_a };

// Set one of f and i and leave the other null: the code tests i first and otherwise reads f
// without a check.
struct Key {
    const char* key;
    float V::*f = nullptr;
    int32_t V::*i = nullptr;
    Format format = Format::decimal2;
    int32_t V::*when = nullptr;  // written and listed only while this flag is not 0
    bool gear = false;           // kept scaled and shifted in memory: converted back when written
    bool listed_only = false;    // in the list and applied, never written
};

Key f(const char* key, float V::*m, int32_t V::*when = nullptr) { return Key{key, m, nullptr, Format::decimal2, when}; }
Key i(const char* key, int32_t V::*m, int32_t V::*when = nullptr) { return Key{key, nullptr, m, Format::integer, when}; }
// Marks the value for file_gear_value, which turns it back into the file's own size when the block
// is written.
Key gear(const char* key, float V::*m) { return Key{key, m, nullptr, Format::decimal2, nullptr, true}; }

using Run = std::vector<Key>;
using Group = std::vector<Run>;

// Returns a new run on each call, so every group holds its own copy; a change here reaches all the
// groups that use it.
Run gear_run() {
    return {gear("[main_gear_x]", &V::main_gear_x), gear("[main_gear_y]", &V::main_gear_y),
            gear("[main_gear_z]", &V::main_gear_z), gear("[nose_gear_y]", &V::nose_gear_y),
            gear("[nose_gear_z]", &V::nose_gear_z)};
}
Run limits_run() {
    return {f("[min_g]", &V::min_g), f("[max_g]", &V::max_g), f("[sink_max]", &V::sink_max),
            f("[cockpit_size]", &V::cockpit_size), f("[auto_pilot_gain]", &V::auto_pilot_gain)};
}
Key body_cd() { return Key{"[body_cd]", &V::body_cd, nullptr, Format::decimal3}; }

// Built on the first call and kept for the whole run, so the pointers given out by group_of stay
// valid. The order of runs and keys is the order in both the list and the file.
const Group& group_a() {
    static const Group g = {
        {Key{"[mass]", &V::mass, nullptr, Format::mass_a}, f("[wing_sur]", &V::wing_sur), f("[wing_cla]", &V::wing_cla),
         f("[wing_cd0]", &V::wing_cd0), f("[wing_cdi]", &V::wing_cdi), f("[wing_al0]", &V::wing_al0),
         f("[wing_alm]", &V::wing_alm), f("[wing_span]", &V::wing_span), f("[wing_dihedral]", &V::wing_dihedral)},
        {f("[al_flaps]", &V::al_flaps, &V::has_flaps), f("[cd_flaps]", &V::cd_flaps, &V::has_flaps),
         f("[al_spoilers]", &V::al_spoilers, &V::has_brakes), f("[cd_spoilers]", &V::cd_spoilers, &V::has_brakes)},
        {f("[fuel_time]", &V::fuel_time, &V::has_engine), f("[rpm_max]", &V::rpm_max, &V::has_engine),
         f("[rpm_min]", &V::rpm_min, &V::has_engine), f("[motor_hp]", &V::motor_hp, &V::has_engine),
         f("[prop_diam]", &V::prop_diam, &V::has_engine), f("[max_thrust]", &V::max_thrust, &V::has_engine),
         i("[num_props]", &V::num_props, &V::has_engine)},
        {i("[has_engine]", &V::has_engine), i("[has_gear]", &V::has_gear), i("[has_flaps]", &V::has_flaps),
         i("[has_brakes]", &V::has_brakes), i("[has_vector]", &V::has_vector)},
        gear_run(),
        limits_run(),
    };
    return g;
}

const Group& group_b() {
    static const Group g = {
        {f("[mass]", &V::mass), f("[body_area]", &V::body_area), body_cd()},
        {f("[rotor_radius]", &V::rotor_radius), f("[rotor_chord]", &V::rotor_chord),
         f("[rotor_mass]", &V::rotor_mass), f("[rotor_tilt]", &V::rotor_tilt), f("[rotor_height]", &V::rotor_height),
         i("[num_blades]", &V::num_blades)},
        {f("[rotor_cla]", &V::rotor_cla), f("[rotor_cd0]", &V::rotor_cd0), f("[rotor_cdi]", &V::rotor_cdi),
         f("[rotor_al0]", &V::rotor_al0), f("[rotor_alm]", &V::rotor_alm)},
        {f("[fuel_time]", &V::fuel_time, &V::has_engine), f("[rpm_max]", &V::rpm_max, &V::has_engine),
         f("[rpm_min]", &V::rpm_min, &V::has_engine), f("[motor_hp]", &V::motor_hp, &V::has_engine),
         f("[prop_diam]", &V::prop_diam, &V::has_engine), f("[max_thrust]", &V::max_thrust, &V::has_engine),
         i("[num_props]", &V::num_props, &V::has_engine)},
        gear_run(),
        limits_run(),
    };
    return g;
}

// "[body_alt]" and "[body_cgy]" are stored in the boat members, the same ones that group_d calls
// "[boat_alt]" and "[boat_cgy]". file_gear_value relies on boat_cgy for the auto.
const Group& group_c() {
    static const Group g = {
        {f("[mass]", &V::mass), f("[body_area]", &V::body_area), body_cd(), f("[body_alt]", &V::boat_alt),
         f("[body_cgy]", &V::boat_cgy)},
        {f("[fuel_time]", &V::fuel_time, &V::has_engine), f("[rpm_max]", &V::rpm_max, &V::has_engine),
         f("[rpm_min]", &V::rpm_min, &V::has_engine), f("[motor_hp]", &V::motor_hp, &V::has_engine)},
        gear_run(),
        {i("[has_deck]", &V::has_deck), i("[hide_water]", &V::hide_water), f("[deck_alt]", &V::deck_alt),
         f("[cockpit_size]", &V::cockpit_size), f("[auto_pilot_gain]", &V::auto_pilot_gain)},
    };
    return g;
}

// The hydro keys show two decimals in the list but at least three in the file.
const Group& group_d() {
    static const Group g = {
        {f("[mass]", &V::mass), f("[crew_mass]", &V::crew_mass), i("[has_catamaran]", &V::has_catamaran)},
        {f("[boat_length]", &V::boat_length), f("[boat_alt]", &V::boat_alt), f("[boat_cgy]", &V::boat_cgy),
         f("[max_tilt]", &V::max_tilt), f("[body_area]", &V::body_area), body_cd(),
         f("[sur_sailb]", &V::sur_sailb, &V::has_sails), f("[sur_sails]", &V::sur_sails, &V::has_sails),
         f("[sur_spin]", &V::sur_spin, &V::has_sails)},
        {f("[fuel_time]", &V::fuel_time, &V::has_engine), f("[rpm_max]", &V::rpm_max, &V::has_engine),
         f("[rpm_min]", &V::rpm_min, &V::has_engine), f("[motor_hp]", &V::motor_hp, &V::has_engine),
         f("[prop_diam]", &V::prop_diam, &V::has_engine)},
        {i("[has_deck]", &V::has_deck), i("[hide_water]", &V::hide_water), f("[deck_alt]", &V::deck_alt),
         f("[cockpit_size]", &V::cockpit_size), f("[auto_pilot_gain]", &V::auto_pilot_gain)},
        {Key{"[hydro_cruise]", &V::hydro_cruise, nullptr, Format::hydro},
         Key{"[hydro_angle]", &V::hydro_angle, nullptr, Format::hydro},
         Key{"[hydro_alt]", &V::hydro_alt, nullptr, Format::hydro}},
    };
    return g;
}

const Group& group_e() {
    static const Group g = {
        {f("[mass]", &V::mass), f("[body_area]", &V::body_area), body_cd()},
        // The gas temperature is the balloon's state: the reader has no key for it.
        {i("[is_hot_air]", &V::is_hot_air),
         Key{"[temp]", &V::gas_temperature, nullptr, Format::decimal2, nullptr, false, true},
         f("[volume]", &V::volume), f("[input_rate]", &V::input_rate), f("[output_rate]", &V::output_rate),
         f("[fuel_time]", &V::fuel_time)},
        {f("[rpm_max]", &V::rpm_max, &V::has_engine), f("[rpm_min]", &V::rpm_min, &V::has_engine),
         f("[motor_hp]", &V::motor_hp, &V::has_engine), f("[prop_diam]", &V::prop_diam, &V::has_engine),
         f("[max_thrust]", &V::max_thrust, &V::has_engine), i("[num_props]", &V::num_props, &V::has_engine)},
        gear_run(),
        limits_run(),
    };
    return g;
}

// The key group of a vehicle type; null outside 0-12.
const Group* group_of(int32_t type) {
    // A range test: the types from kHangGlider to kParaplane must stay adjacent in the enum, and
    // one inserted between them gets this group.
    if (type >= kHangGlider && type <= kParaplane) return &group_a();
    if (type == kAutogyro || type == kHelicopter) return &group_b();
    if (type == kAuto) return &group_c();
    if (type == kBoat || type == kSub) return &group_d();
    if (type == kBalloon) return &group_e();
    return nullptr;
}

// A key hidden by its flag is also left out of the block, so after a save and reload its value
// comes from the hand-made lines, if they have one.
bool shown(const VehicleObject& v, const Key& k) { return !k.when || v.*k.when != 0; }

std::string format_value(double value, Format format, bool in_file) {
    // Two or three decimals as the layout has them; in the file more when the
    // value needs them to read back as the same float.
    char buffer[64];
    // The fewest decimals to try; the loop below adds more for the file only.
    int decimals = format == Format::decimal3 || (format == Format::hydro && in_file) ? 3 : 2;
    // "nan" or "inf" must not get into the file, so such a value is written as 0.
    if (!std::isfinite(value)) value = 0;
    for (const int most = in_file ? 9 : decimals; decimals <= most; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%4.*f", decimals, value);
        // Stops at the first text that reads back as the same float: 0.125 fails as "0.12" or
        // "0.13" and passes as "0.125". A value still not matched at nine decimals keeps that last
        // text.
        if (std::strtof(buffer, nullptr) == static_cast<float>(value)) break;
    }
    return buffer;
}

std::string value_text(const VehicleObject& v, const Key& k, double gear_value, bool in_file) {
    if (k.i) return std::to_string(v.*k.i);
    // The list shows gear as it is in memory, already scaled. That fits
    // vehicle_apply_property_line, which stores a typed value without converting it.
    return format_value(k.gear && in_file ? gear_value : static_cast<double>(v.*k.f), k.format, in_file);
}

// The gear value as the file says it: the auto's set-up shifted its gear by the model
// box's centre (also at scale 0); every type's reader multiplied by a non-zero scale.
double file_gear_value(const VehicleObject& v, const Key& k) {
    // Undoes the set-up in reverse order, shift first and scale second. With scale 2 and a centre
    // height of 0.5, -1 in the file became -2 and then -2.5; here -2.5 + 0.5 = -2, and -2 / 2 =
    // -1.
    double value = v.*k.f;
    if (v.type == kAuto) {
        Vec3 lo = v.model_box_min, hi = v.model_box_max;
        // The first component's own box takes precedence over the stored model box.
        if (v.component_count > 0 && v.component_frames[0]) {
            lo = v.component_frames[0]->box_min;
            hi = v.component_frames[0]->box_max;
        }
        const double cy = 0.5 * (static_cast<double>(lo.y) + hi.y) + v.boat_cgy;
        const double cz = 0.5 * (static_cast<double>(lo.z) + hi.z);
        // Only heights and z positions were shifted; main_gear_x goes straight to the scale.
        if (k.f == &V::main_gear_y || k.f == &V::nose_gear_y) value += cy;
        else if (k.f == &V::main_gear_z || k.f == &V::nose_gear_z) value += cz;
    }
    const float s = v.scale_factor;
    if (s != 0.0f && std::isfinite(s)) value /= s;
    return value;
}

std::string vehicle_file(const VehicleObject& v, const char* file) {
    return std::string("vehicles\\") + v.name + "\\" + file;
}

// A typed number: the decimal number at the start, 0 for none and for "nan" or "inf".
double typed_number(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // "12 kg" gives 12 and "abc" gives 0. The bound of 1.0e30 keeps the later cast to float within
    // range.
    return end != text && std::isfinite(value) && std::fabs(value) < 1.0e30 ? value : 0;
}

}  // namespace

// Each line is the value, two tabs and the key. An unknown type gives the heading alone, which
// still marks where the block starts.
std::string vehicle_preferences_block(const VehicleObject& v) {
    std::string text = "// user preferences\n\n";
    const Group* group = group_of(v.type);
    if (!group) return text;
    for (const Run& run : *group) {
        for (const Key& k : run) {
            if (!shown(v, k) || k.listed_only) continue;
            const double gear_value = k.gear ? file_gear_value(v, k) : 0.0;
            text += value_text(v, k, gear_value, true) + "\t\t" + k.key + (k.format == Format::mass_a ? " " : "") + "\n";
        }
    }
    return text;
}

void vehicle_property_lines(const VehicleObject& v, std::vector<std::string>& out) {
    out.clear();
    // Vehicles made of components or elements get a notice in place of properties; components are
    // tested first and win if both exist.
    if (v.component_count > 0) {
        out = {"Components found.",        "",
               "This vehicle is made",     "of components, to edit",
               "properties delete all",    "components and save to",
               "file, then remove and",    "reload the vehicle to",
               "make it editable."};
        return;
    }
    if (v.element_count > 0) {
        out = {"Elements were found", "", "Press Elements tab", "to edit this vehicle,", "or delete the elements",
               "to edit its properties."};
        return;
    }
    const Group* group = group_of(v.type);
    // An unknown type leaves the list empty.
    if (!group) return;
    for (size_t r = 0; r < group->size(); ++r) {
        // The blank line comes before each run but the first, even if all the run's keys are
        // hidden, so two blank lines can follow each other.
        if (r > 0) out.emplace_back();
        for (const Key& k : (*group)[r])
            if (shown(v, k)) out.push_back(std::string(k.key) + " = " + value_text(v, k, 0, false));
    }
}

// Rewrites the file without its old block and adds a new one only if `save` is set; with false
// this removes the user's changes. Fails, leaving the file alone, on a refused name or an
// unreadable file.
bool vehicle_write_cfg(VehicleObject& v, bool save) {
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    const std::string path = vehicle_file(v, "vehicle.cfg");
    std::vector<uint8_t> data;
    if (!read_file(path.c_str(), data, size_t{1} << 20)) return false;
    // Every line above the first that mentions the block stays as it is, line ends too.
    std::string text;
    const char* p = reinterpret_cast<const char*>(data.data());
    const char* end = p + data.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const std::string line(p, eol ? eol : end);
        // Everything from this line to the end is dropped, including any lines added by hand below
        // the block.
        if (line.find("user preferences") != std::string::npos) break;
        // The line keeps its carriage return, if any, and a last line without an end gets one, so
        // the block starts on a line of its own.
        text += line + "\n";
        p = eol ? eol + 1 : end;
    }
    if (save) text += vehicle_preferences_block(v);
    return save_file_atomically(path.c_str(), text.data(), text.size());
}

bool vehicle_reload_cfg(VehicleObject& v) {
    // The reader scales the gear, pilot, eye and panel again: the values it will not find
    // in the file must be back at their written size first.
    const float s = v.scale_factor;
    const bool scaled = s != 0.0f && std::isfinite(s);
    // A position that the reader scales but that is not listed here would grow on each reload:
    // with scale 2, -1 in the file is -2 in memory and would become -4 if the file had no line for
    // it.
    float* positions[] = {&v.nose_gear_y, &v.nose_gear_z, &v.main_gear_x, &v.main_gear_y, &v.main_gear_z,
                          &v.pilot_x,     &v.pilot_y,     &v.pilot_z,     &v.camera_x,    &v.camera_y,
                          &v.camera_z,    &v.panel_x,     &v.panel_y,     &v.panel_z,     &v.panel_scale};
    float kept[sizeof positions / sizeof positions[0]];
    for (size_t n = 0; n < sizeof positions / sizeof positions[0]; ++n) {
        kept[n] = *positions[n];
        if (scaled) *positions[n] /= s;
    }
    if (!vehicle_read_cfg(v)) {
        // Puts back the saved values rather than multiplying by the scale again, which could round
        // differently.
        for (size_t n = 0; n < sizeof positions / sizeof positions[0]; ++n) *positions[n] = kept[n];
        return false;
    }
    if (v.body_frame) v.body_frame->scene_frame_set_position(0, 0, 0);
    vehicle_rebuild(v);
    return true;
}

// Takes a whole list line as the key text, as the key is searched for inside it. The brackets keep
// "[mass]" from matching "[crew_mass]". Text without a known key changes no property, but the
// vehicle is still rebuilt.
void vehicle_apply_property_line(VehicleObject& v, const char* key_text, const char* value_text) {
    if (!key_text) return;
    const double value = typed_number(value_text);
    bool deck = false;
    // All the groups are searched whatever the vehicle's type; a key found in several names the
    // same member in each, so storing it again changes nothing.
    for (const Group* group : {&group_a(), &group_b(), &group_c(), &group_d(), &group_e()}) {
        for (const Run& run : *group) {
            for (const Key& k : run) {
                if (!std::strstr(key_text, k.key)) continue;
                if (k.i) {
                    const double t = std::trunc(value);
                    // Limited before the cast, because converting a double outside the range of
                    // int32_t is undefined: "2.9" gives 2 and 5e9 gives 2000000000.
                    v.*k.i = t > 2.0e9 ? 2000000000 : t < -2.0e9 ? -2000000000 : static_cast<int32_t>(t);
                } else {
                    v.*k.f = static_cast<float>(value);
                }
                if (k.i == &V::has_deck) v.Vehicle::deck_alt = v.has_deck != 0;
                if (k.i == &V::hide_water || k.f == &V::deck_alt) deck = true;
            }
        }
    }
    // Done once after the search, however many groups matched, and before the rebuild.
    if (deck) {
        // The deck picture follows the water line.
        vehicle_delete_deck_texture(v);
        vehicle_make_deck_texture(v);
    }
    vehicle_rebuild(v);
}
