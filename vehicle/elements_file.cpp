// Element files ("elements.cfg", "components\<name>.cfg") and "components.cfg":
// streams of value and key words that build a vehicle's element tree, and the
// summary that turns a fresh tree into the vehicle's flags and special slots.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/key_file.h"
#include "app/run.h"
#include "app/scene_frame.h"
#include "platform/checked_number.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Upper size accepted for an element file and for components.cfg alike, 4 MiB.
constexpr size_t kMaxElementFile = size_t{4} << 20;
constexpr size_t kWordSize = 120;     // value and key words hold 119 characters
// A components.cfg line is cut to 119 characters plus the terminator. The %119s widths in the
// sscanf of vehicle_read_components_cfg follow from this size, so the two change together.
constexpr size_t kComponentLineSize = 120;
// Numbers beyond this magnitude are not physical quantities of a vehicle; they read as 0.
constexpr double kMaxNumber = 1.0e9;
// Used for the reference speed alone, so a change here shifts ref_speed and nothing else in these
// readers.
constexpr float kAirDensityForReference = 1.2f;

// The reader's flame settings, carried from line to line and from one component file to
// the next of the same vehicle.
struct ReaderFlame {
    float diameter = 1.0f;
    float temperature = 2500.0f;
    float smoke = 0.0f;
    float offset = 1.0f;
};
// The settings belong to the run, not to a vehicle object. Whoever starts a new vehicle's files
// therefore has to call vehicle_reset_flame_settings first, or the last vehicle's flame values
// leak into the next one.
ReaderFlame& flame_settings() { return current_run().part<ReaderFlame>(); }

// A word that is no acceptable number gives 0, and so do word values such as "engine". apply_line
// converts every value word without asking which kind the key wants; keys that take text look at
// the word itself.
float to_number(const char* word) {
    float value = 0.0f;
    return key_file_number(word, value, kMaxNumber) ? value : 0.0f;
}

// The line's first two words, lower-cased and cut.
bool two_words(const char* line, char (&value)[kWordSize], char (&key)[kWordSize]) {
    if (!key_file_two_words(line, value, key, kWordSize)) return false;
    // Lower-casing here lets all later key and name tests be plain strcmp and strstr. The cast to
    // unsigned char is needed because tolower is undefined for negative char values, which bytes
    // above 127 can be.
    for (char* word : {value, key})
        for (char* c = word; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return true;
}

// Element kinds by the words an element's name contains, in the order tested.
struct KindWord {
    const char* word;
    ElementKind kind;
};
// Order decides when a name holds several of these words: "bodydrag" is a body and "wheel_mass" is
// a wheel. Moving an entry changes how existing files read.
constexpr KindWord kKindWords[] = {
    {"body", ElementKind::body},     {"point", ElementKind::point},   {"wheel", ElementKind::wheel},
    {"bumper", ElementKind::bumper}, {"wing", ElementKind::wing},     {"drag", ElementKind::drag},
    {"motor", ElementKind::motor},   {"frame", ElementKind::frame},   {"cable", ElementKind::cable},
    {"hook", ElementKind::hook},     {"mrotor", ElementKind::mrotor}, {"trotor", ElementKind::trotor},
    {"balloon", ElementKind::balloon}, {"mass", ElementKind::mass},
};

// The kind an element's name selects: "end" when the name starts with it, else
// the first kind word the name contains ("leftwing" is a wing). "end" counts
// only at the start, so that a name that merely contains it ("wingend",
// "legend_drag") keeps its element. False, with "end", when the name holds no
// kind word.
bool kind_of(const char* name, ElementKind& kind) {
    // Set before any test, so the caller has a defined kind even when the result is false.
    kind = ElementKind::end;
    if (std::strncmp(name, "end", 3) == 0) return true;
    for (const KindWord& k : kKindWords) {
        if (std::strstr(name, k.word)) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// Words of a key; every word found stores its value, so the last one found wins.
struct ValueWord {
    const char* word;
    int32_t value;
};
// A word that is the beginning of another must stand before it. "propvp" also contains "prop", so
// it first stores 0 and then 1; "jetab" stores 2 and then 3. Reversed, the longer types could not
// be selected.
constexpr ValueWord kMotorWords[] = {{"prop", 0}, {"propvp", 1}, {"jet", 2}, {"jetab", 3},
                                     {"rocket", 4}, {"car", 5}, {"boat", 6}, {"amphib", 7}};
// The numbers are cast straight to ControlCode and must agree with that enum. The entries are not
// in numeric order, and their position in the table settles which one wins when a word matches
// several.
constexpr ValueWord kControlWords[] = {
    {"wingl", 0},   {"wingr", 1},     {"aileronl", 2}, {"aileronr", 3}, {"elevonl", 4},  {"elevonr", 5},
    {"vtaill", 6},  {"vtailr", 7},    {"elevator", 8}, {"canard", 9},   {"engine", 20},  {"vector", 21},
    {"rudder", 10}, {"weight", 11},   {"parawing", 12}, {"nosew", 13},  {"tailw", 14},   {"steer", 15},
    {"flap", 16},   {"spoiler", 17},  {"flow", 22},    {"ballast", 23}, {"brake", 24},   {"mrotor", 18},
    {"trotor", 19}, {"main", 25},     {"jib", 26},     {"spin", 27},    {"hull", 28},
};

// The winner is the last match in table order, not in the text: "steer_nosew" matches nosew (13)
// and then steer (15), and gives 15. Without a match out is left untouched, so callers must check
// the result before using it.
template <size_t N>
bool last_word_value(const char* text, const ValueWord (&words)[N], int32_t& out) {
    bool found = false;
    for (const ValueWord& w : words) {
        if (std::strstr(text, w.word)) {
            out = w.value;
            found = true;
        }
    }
    return found;
}

struct ElementFloatKey {
    const char* key;
    float RigidBodySettings::*field;
};
// Both the setter and the getter walk this table, so a key added here can be written and read back
// at once. Keys are lower case because the reader lower-cases its words before comparing.
const ElementFloatKey kElementFloats[] = {
    {"[mass]", &RigidBodySettings::mass},           {"[i_xx]", &RigidBodySettings::i_xx},
    {"[i_yy]", &RigidBodySettings::i_yy},           {"[i_zz]", &RigidBodySettings::i_zz},
    {"[kt]", &RigidBodySettings::kt},               {"[kd]", &RigidBodySettings::kd},
    {"[kf]", &RigidBodySettings::kf},               {"[kw]", &RigidBodySettings::kw},
    {"[wkt]", &RigidBodySettings::wkt},             {"[wkd]", &RigidBodySettings::wkd},
    {"[wkf]", &RigidBodySettings::wkf},             {"[wkw]", &RigidBodySettings::wkw},
    {"[max_float]", &RigidBodySettings::max_float}, {"[max_land]", &RigidBodySettings::max_land},
    {"[radius]", &RigidBodySettings::radius},       {"[wing_sur]", &RigidBodySettings::wing_sur},
    {"[wing_cla]", &RigidBodySettings::wing_cla},   {"[wing_cd0]", &RigidBodySettings::wing_cd0},
    {"[wing_cdi]", &RigidBodySettings::wing_cdi},   {"[wing_al0]", &RigidBodySettings::wing_al0},
    {"[wing_alm]", &RigidBodySettings::wing_alm},   {"[fuel_time]", &RigidBodySettings::fuel_time},
    {"[rpm_max]", &RigidBodySettings::rpm_max},     {"[rpm_min]", &RigidBodySettings::rpm_min},
    {"[max_thrust]", &RigidBodySettings::max_thrust}, {"[max_altitude]", &RigidBodySettings::max_altitude},
    {"[motor_hp]", &RigidBodySettings::motor_hp},   {"[prop_diam]", &RigidBodySettings::prop_diam},
    {"[r_blade]", &RigidBodySettings::r_blade},     {"[c_blade]", &RigidBodySettings::c_blade},
    {"[input_rate]", &RigidBodySettings::input_rate}, {"[output_rate]", &RigidBodySettings::output_rate},
    {"[volume]", &RigidBodySettings::volume},       {"[rho_gas]", &RigidBodySettings::rho_gas},
    {"[temp_gas]", &RigidBodySettings::temp_gas},
};

struct ElementFlagKey {
    const char* key;
    bool RigidBodySettings::*field;
};
// Flags are written as numbers: a value above 0 sets the flag, while 0, a negative value or a word
// that is no number clears it. The getter answers with 1 or 0.
const ElementFlagKey kElementFlags[] = {
    {"[full_bumper]", &RigidBodySettings::on_object}, {"[positive_cl]", &RigidBodySettings::positive_cl},
    {"[is_hydro]", &RigidBodySettings::is_hydro},     {"[rotor_powered]", &RigidBodySettings::rotor_powered},
    {"[is_hot_air]", &RigidBodySettings::is_hot_air},
};

struct VehicleFloatKey {
    const char* key;
    float VehicleObject::*member;
};
using V = VehicleObject;
// Keys that describe the whole vehicle although they stand among an element's lines. The writer
// cannot get them from the elements, so apply_line keeps their text in kept_lines.
const VehicleFloatKey kVehicleFloats[] = {
    {"[vario_climb]", &V::vario_climb}, {"[vario_sink]", &V::vario_sink}, {"[sink_max]", &V::sink_max},
    {"[max_tilt]", &V::max_tilt},       {"[max_g]", &V::max_g},           {"[min_g]", &V::min_g},
    {"[deck_alt]", &V::deck_alt},       {"[panel_x]", &V::panel_x},       {"[panel_y]", &V::panel_y},
    {"[panel_z]", &V::panel_z},         {"[panel_scale]", &V::panel_scale}, {"[panel_alfa]", &V::panel_alfa},
    {"[panel_beta]", &V::panel_beta},   {"[panel_gama]", &V::panel_gama}, {"[pilot_x]", &V::pilot_x},
    {"[pilot_y]", &V::pilot_y},         {"[pilot_z]", &V::pilot_z},       {"[camera_x]", &V::camera_x},
    {"[camera_y]", &V::camera_y},       {"[camera_z]", &V::camera_z},
};

// State of one file read.
struct Reader {
    VehicleObject& v;
    FaultLines& faults;
    bool overflow = false;    // more [element] lines than the list holds
    std::vector<int32_t>* line_elements = nullptr;  // when kept: each line's element, as noted for the writer
};

// Returns null when memory runs out. The caller stores the result in v.root_body, from where
// vehicle_delete_elements frees it with the whole tree. A null name gives an empty one, and a long
// name is cut to the member's size.
RigidBody* new_root(const char* name) {
    RigidBody* root = new (std::nothrow) RigidBody;
    if (!root) return nullptr;
    rigid_body_construct(*root);
    root->kind = ElementKind::body;
    std::snprintf(root->name, sizeof(root->name), "%s", name ? name : "");
    return root;
}

// The list refers to elements and does not own them; the tree under root_body does. A null element
// or a full list leaves the count unchanged, and apply_line reads an unchanged count as "no
// element started".
void append(VehicleObject& v, RigidBody* e) {
    if (e && v.element_count < kMaxElements) v.elements[v.element_count++] = e;
}

// Turns the name on an [element] line into a tree change. The first body creates the root and a
// later one just renames it, so a component's body line joins the tree already there. The other
// kinds become children of the open frame or of the root.
void start_element(Reader& r, const char* name) {
    VehicleObject& v = r.v;
    ElementKind kind;
    if (!kind_of(name, kind)) r.faults.log("Element %s on %s names no kind: read as end", name, v.name);
    if (kind == ElementKind::body) {
        if (!v.root_body) {
            v.root_body = new_root(name);
            append(v, v.root_body);
        } else {
            std::snprintf(v.root_body->name, sizeof(v.root_body->name), "%s", name);
        }
        if (v.root_body) v.root_body->kind = ElementKind::body;
        return;
    }
    // Elements other than a body need a root to hang from, so those named before the first body
    // are dropped.
    if (!v.root_body) return;
    // "end" adds no element; it closes the open frame, and the elements that follow hang from the
    // root again.
    if (kind == ElementKind::end) {
        v.control_frame = nullptr;
        return;
    }
    if (kind == ElementKind::frame) {
        // Frames hang from the root even while another frame is open, so they do not nest: a new
        // frame line takes over as the open group. If the child cannot be created, control_frame
        // becomes null and later elements go to the root.
        RigidBody* frame = rigid_body_add_child(v.root_body, ElementKind::frame, name);
        append(v, frame);
        v.control_frame = frame;
        return;
    }
    RigidBody* parent = v.control_frame ? v.control_frame : v.root_body;
    append(v, rigid_body_add_child(parent, kind, name));
}

// Bounded copy of a word into a name member; a longer word is cut.
void copy_word(char (&out)[kVehicleNameSize], const char* word) {
    size_t n = 0;
    for (; word[n] && n + 1 < sizeof(out); ++n) out[n] = word[n];
    out[n] = 0;
}

// Returns true when the key belongs to the vehicle, which tells apply_line to keep the line. The
// word matters just for the two name keys; the rest use the number.
bool apply_vehicle_key(VehicleObject& v, const char* key, const char* word, float value) {
    for (const VehicleFloatKey& k : kVehicleFloats) {
        if (std::strcmp(key, k.key) == 0) {
            v.*k.member = value;
            return true;
        }
    }
    if (std::strcmp(key, "[has_rcs]") == 0) v.has_rcs = value > 0 ? 1 : 0;
    else if (std::strcmp(key, "[has_deck]") == 0) {
        // The cast drops the fraction, so 0.5 counts as no deck. The line below derives its flag
        // from the stored whole number, not from value, to keep the two in step.
        v.has_deck = static_cast<int32_t>(value);
        v.Vehicle::deck_alt = v.has_deck != 0;
    }
    else if (std::strcmp(key, "[hide_water]") == 0) v.hide_water = static_cast<int32_t>(value);
    else if (std::strcmp(key, "[panel_name]") == 0) copy_word(v.panel_name, word);
    else if (std::strcmp(key, "[pilot_name]") == 0) copy_word(v.pilot_name, word);
    else return false;
    return true;
}

// Returns true for every key that starts with "[flame_", whether or not a flame came of it, so
// such lines are kept for the writer. The settings merely accumulate; [flame_active] takes a
// snapshot of them, so diameter, temperature, smoke and offset lines must come before it.
bool apply_flame_key(VehicleObject& v, RigidBody& e, const char* key, float value) {
    if (std::strncmp(key, "[flame_", 7) != 0) return false;
    if (std::strcmp(key, "[flame_diam]") == 0) flame_settings().diameter = value;
    else if (std::strcmp(key, "[flame_temp]") == 0) flame_settings().temperature = value;
    else if (std::strcmp(key, "[flame_smoke]") == 0) flame_settings().smoke = value;
    else if (std::strcmp(key, "[flame_offset]") == 0) flame_settings().offset = value;
    else if (std::strcmp(key, "[flame_active]") == 0 && value != 0 && v.flame_count < kMaxFlames && v.smoke_frame) {
        // A temperature of 0, which is also what an unreadable number gives, falls back to 2500
        // and keeps the division below from dividing by zero.
        const float t = flame_settings().temperature != 0 ? flame_settings().temperature : 2500.0f;
        FlameSettings s;
        s.diameter = flame_settings().diameter;
        s.smoke_trail = flame_settings().smoke > 0;
        // Falls as the temperature rises: at the default 2500 it is 2898 / 2500 * 0.5, about 0.58,
        // and at 1449 it is 1.
        s.heat = 2898.0f / t * 0.5f;
        s.offset = flame_settings().offset;
        // The element's matrix as it stands at this line. Position and angle lines that should
        // place the flame have to precede [flame_active] in the file.
        s.local = e.local;
        SceneFrame* flame = neighbours().effect_nodes->effect_flame_create(v.smoke_frame, s);
        // A flame that could not be made takes no slot, so the first flame_count entries are those
        // that were created.
        if (flame) v.flames[v.flame_count++] = flame;
    }
    return true;
}

// The line as the file has it, without trailing white space.
std::string trimmed(const char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && std::isspace(static_cast<unsigned char>(line[n - 1]))) --n;
    return std::string(line, n);
}

// Applies one line; the element it started or set (its number in the list),
// kElementLineEnd for a line that ends a frame's group, -1 for none.
int32_t apply_line(Reader& r, const char* line) {
    char word[kWordSize], key[kWordSize];
    if (!two_words(line, word, key)) return -1;
    VehicleObject& v = r.v;
    if (std::strcmp(key, "[element]") == 0) {
        // Tested before the name is looked at, so any [element] line that comes after the list is
        // full stops the reading.
        if (v.element_count >= kMaxElements) {
            r.overflow = true;
            return -1;
        }
        // start_element returns nothing, so its effect is read from the state before and after: a
        // grown count means a new element, and a frame that was open and is now closed means the
        // line ended a group.
        const int32_t before = v.element_count;
        const bool group = v.control_frame != nullptr;
        start_element(r, word);
        if (v.element_count > before) return v.element_count - 1;
        return group && !v.control_frame ? kElementLineEnd : -1;
    }
    // Keys ahead of the first element have nothing to apply to and are ignored; this also keeps
    // the index below from becoming -1.
    if (v.element_count == 0) return -1;
    RigidBody& e = *v.elements[v.element_count - 1];
    const float value = to_number(word);
    (void)vehicle_set_element_key(e, key, word, value);
    // Called before the || expression below, and its result stored, so that both the vehicle and
    // the flame keys are tried on each line.
    const bool vehicle_line = apply_vehicle_key(v, key, word, value);
    // The kept line remembers which element it stood under by pointer. Those pointers die with the
    // tree, which is why vehicle_delete_elements clears kept_lines.
    if (apply_flame_key(v, e, key, value) || vehicle_line) v.kept_lines.push_back({&e, trimmed(line)});
    return v.element_count - 1;
}

// Applies the text line by line; stops at an element overflow.
void read_lines(Reader& r, const char* text, size_t length) {
    KeyFileCursor cursor(text, length);
    char line[kKeyFileLineSize];
    while (!cursor.at_end() && !r.overflow) {
        cursor.next_line(line);
        // Blank and comment lines give -1 rather than being skipped, so line_elements gets exactly
        // one entry for each line read and its index stays the line's position in the text.
        const int32_t element = line[0] && !key_file_comment(line) ? apply_line(r, line) : -1;
        if (r.line_elements) r.line_elements->push_back(element);
    }
}

// The speed at which lift equals weight for a lift coefficient of 1, from weight = 0.5 * density *
// surface * speed squared. With a weight of 9810 and a surface of 16.35 it is the root of 9810 /
// 9.81 = 1000, about 31.6.
float reference_speed(const VehicleObject& v) {
    return std::sqrt(v.weight / (0.5f * kAirDensityForReference * v.wing_sur));
}

// Parses one element file's text; `overflow` tells a too-long file from one without a root.
bool parse_elements(VehicleObject& v, const char* text, size_t length, bool& overflow, const std::string& path,
                    std::vector<int32_t>* line_elements = nullptr) {
    FaultLines faults(path.c_str());
    Reader r{v, faults};
    r.line_elements = line_elements;
    if (text) read_lines(r, text, length);
    overflow = r.overflow;
    // An overflow returns before the summary, and the elements read so far stay in the tree and
    // the list. The caller decides whether to keep or delete them.
    if (r.overflow) {
        log_printf("Too many elements on %s: reading stopped at %d, without the tow and hook cables", v.name,
                   kMaxElements);
        return false;
    }
    // Must run before the cable tests below: it clears tow_cable and hook_cable and fills them
    // again from the list, so a null afterwards means that the files define none.
    vehicle_summarise_elements(v);
    if (!v.root_body) return false;
    if (!v.tow_cable) {
        v.tow_cable = rigid_body_add_child_at(v.root_body, v.cable_x, v.cable_y, v.cable_z, ElementKind::cable,
                                              "tow_cable");
    }
    if (!v.hook_cable) {
        v.hook_cable = rigid_body_add_child_at(v.root_body, v.hook_x, v.hook_y, v.hook_z, ElementKind::hook,
                                               "hook_cable");
    }
    return true;
}

// With a component name it reads that component's file, with null the vehicle's own elements.cfg.
// False with overflow still false means a refused name, an unreadable file or a text that gave no
// root.
bool read_elements(VehicleObject& v, const char* component, bool& overflow) {
    overflow = false;
    std::string path;
    if (component) {
        // The name becomes part of a path, so it is checked before the path is built.
        if (!is_safe_name(component, kVehicleNameSize - 1)) return false;
        path = std::string("components\\") + component + ".cfg";
    } else {
        if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
        path = std::string("vehicles\\") + v.name + "\\elements.cfg";
        // Reset for the vehicle's own file alone. Component files carry the settings on from one
        // to the next, and vehicle_read_components_cfg resets them once before the first.
        vehicle_reset_flame_settings();
    }
    std::vector<uint8_t> data;
    if (!read_present_file(path.c_str(), data, kMaxElementFile)) return false;
    std::vector<int32_t> line_elements;
    if (!parse_elements(v, reinterpret_cast<const char*>(data.data()), data.size(), overflow, path,
                        component ? nullptr : &line_elements))
        return false;
    // The raw text goes together with the element number of each line, so the writer can match
    // lines to elements. This is done after a successful parse and for the vehicle's own file, not
    // for components, whose elements come from several files.
    if (!component) vehicle_note_elements_as_read(v, std::string(data.begin(), data.end()), std::move(line_elements));
    return true;
}

}  // namespace

// Returns true when the key is known, even if its word selects nothing: an unknown word after
// [motor_type] or [control] leaves the former setting. The key must be in lower case, brackets
// included.
bool vehicle_set_element_key(RigidBody& e, const char* key, const char* word, float value) {
    for (const ElementFloatKey& k : kElementFloats) {
        if (std::strcmp(key, k.key) == 0) {
            e.*k.field = value;
            return true;
        }
    }
    for (const ElementFlagKey& k : kElementFlags) {
        if (std::strcmp(key, k.key) == 0) {
            e.*k.field = value > 0;
            return true;
        }
    }
    // Each position key replaces one coordinate and passes the other two back from the matrix, so
    // [x], [y] and [z] may come in any order.
    if (std::strcmp(key, "[x]") == 0) rigid_body_set_position(e, value, e.local._42, e.local._43);
    else if (std::strcmp(key, "[y]") == 0) {
        rigid_body_set_position(e, e.local._41, value, e.local._43);
        // A wheel also records its height here, apart from the live matrix height that a
        // retracting gear changes.
        if (e.kind == ElementKind::wheel) e.extended_height = value;
    } else if (std::strcmp(key, "[z]") == 0) rigid_body_set_position(e, e.local._41, e.local._42, value);
    else if (std::strcmp(key, "[dx]") == 0) e.cg_offset.x = value;
    else if (std::strcmp(key, "[dy]") == 0) e.cg_offset.y = value;
    else if (std::strcmp(key, "[dz]") == 0) e.cg_offset.z = value;
    else if (std::strcmp(key, "[beta]") == 0) rigid_body_set_angles(e, value, e.alfa, e.gama);
    else if (std::strcmp(key, "[alfa]") == 0) rigid_body_set_angles(e, e.beta, -value, e.gama);
    else if (std::strcmp(key, "[gama]") == 0) rigid_body_set_angles(e, e.beta, e.alfa, value);
    else if (std::strcmp(key, "[num_props]") == 0) e.num_props = static_cast<int32_t>(value);
    else if (std::strcmp(key, "[num_blades]") == 0) e.num_blades = static_cast<int32_t>(value);
    else if (std::strcmp(key, "[motor_type]") == 0) {
        int32_t t;
        if (last_word_value(word, kMotorWords, t)) e.motor_type = static_cast<MotorType>(t);
    } else if (std::strcmp(key, "[control]") == 0) {
        int32_t c;
        if (last_word_value(word, kControlWords, c)) e.control = static_cast<ControlCode>(c);
    } else {
        return false;
    }
    return true;
}

// The counterpart of vehicle_set_element_key for keys with a number. [motor_type] and [control]
// hold words, so they give false like an unknown key, and out stays as it was.
bool vehicle_element_key_value(const RigidBody& e, const char* key, float& out) {
    for (const ElementFloatKey& k : kElementFloats) {
        if (std::strcmp(key, k.key) == 0) {
            out = e.*k.field;
            return true;
        }
    }
    for (const ElementFlagKey& k : kElementFlags) {
        if (std::strcmp(key, k.key) == 0) {
            out = e.*k.field ? 1.0f : 0.0f;
            return true;
        }
    }
    struct Named {
        const char* key;
        float value;
    } const named[] = {
        {"[x]", e.local._41},     {"[y]", e.local._42},     {"[z]", e.local._43},
        {"[dx]", e.cg_offset.x},  {"[dy]", e.cg_offset.y},  {"[dz]", e.cg_offset.z},
        // The file's [alfa] is minus the stored pitch.
        {"[beta]", e.beta},       {"[alfa]", -e.alfa},      {"[gama]", e.gama},
        {"[num_props]", static_cast<float>(e.num_props)},   {"[num_blades]", static_cast<float>(e.num_blades)},
    };
    for (const Named& n : named) {
        if (std::strcmp(key, n.key) == 0) {
            out = n.value;
            return true;
        }
    }
    return false;
}

void vehicle_reset_flame_settings() { flame_settings() = ReaderFlame{}; }

// Parses text already in memory; the path serves just to name the source in the log. It neither
// deletes an existing tree nor resets the flame settings, so a caller that wants a fresh start
// does both first.
bool vehicle_parse_elements(VehicleObject& v, const char* text, size_t length) {
    bool overflow = false;
    return parse_elements(v, text, length, overflow, std::string("vehicles\\") + v.name + "\\elements.cfg");
}

bool vehicle_read_elements(VehicleObject& v, const char* component) {
    bool overflow = false;
    return read_elements(v, component, overflow);
}

// False means that the element list overflowed. A vehicle already at kMaxComponents returns true
// and is left unchanged.
bool vehicle_add_component_elements(VehicleObject& v, const char* component, float x, float y, float z) {
    if (v.component_count >= kMaxComponents) return true;
    // The counts before reading mark where this component's elements and flames begin. All entries
    // from here on get its number and offset, also when the reading stopped at an overflow.
    const int32_t first = v.element_count;
    const int32_t first_flame = v.flame_count;
    bool overflow = false;
    // A component without an element file still counts: its model stands alone.
    (void)read_elements(v, component, overflow);
    // Component numbers start at 1, one above the index in component_frames.
    const int32_t number = ++v.component_count;
    for (int32_t i = first; i < v.element_count; ++i) {
        RigidBody* e = v.elements[i];
        // The root is shared by all components, so it gets no component number and does not move
        // with the offset.
        if (e == v.root_body) continue;
        e->component = number;
        // Only elements directly under the root move: children follow their frame.
        if (e->parent == v.root_body) rigid_body_translate(*e, x, y, z);
    }
    for (int32_t i = first_flame; i < v.flame_count; ++i) {
        if (!v.flames[i]) continue;
        v.flames[i]->component = number;
        v.flames[i]->scene_frame_translate(x, y, z);
    }
    return !overflow;
}

bool vehicle_read_components_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    const bool safe = is_safe_name(v.name, kVehicleNameSize - 1);
    std::string path = std::string("vehicles\\") + v.name + "\\components.cfg";
    // A file that is missing or refused (said) leaves the elements file to stand in.
    if (!safe || !read_present_file(path.c_str(), data, kMaxElementFile)) return vehicle_read_elements(v, nullptr);
    vehicle_reset_flame_settings();
    // Components assemble a new tree on a fresh root: a tree the vehicle had goes first.
    if (v.root_body) vehicle_delete_elements(v);
    v.root_body = new_root("");
    append(v, v.root_body);
    const char* p = reinterpret_cast<const char*>(data.data());
    const char* end = p + data.size();
    char line[kComponentLineSize];
    // A damaged list logs its first faults and then only counts them.
    FaultLines faults(path.c_str());
    while (p < end) {
        // The data is raw bytes without a terminator, so the search is bounded by length instead
        // of using strchr. The last line may lack its newline.
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = eol ? eol : end;
        size_t n = static_cast<size_t>(stop - p);
        // Cuts the copy and not the reading position: p moves past the real end of the line, so
        // the tail of a long line is not taken for another component.
        if (n >= sizeof(line)) n = sizeof(line) - 1;
        std::memcpy(line, p, n);
        line[n] = 0;
        p = eol ? eol + 1 : end;
        // A "//" anywhere drops the whole line, including a component named in front of it.
        if (!line[0] || std::strstr(line, "//")) continue;
        char name[kComponentLineSize] = {};
        char numbers[3][kComponentLineSize] = {};
        if (std::sscanf(line, "%119s %119s %119s %119s", name, numbers[0], numbers[1], numbers[2]) < 1) continue;
        if (!is_safe_name(name, kVehicleNameSize - 1)) {
            faults.log("%s: component name refused: %.60s", path.c_str(), name);
            continue;
        }
        char model[kVehicleNameSize + 24];
        std::snprintf(model, sizeof model, "components\\%.*s.x", kVehicleNameSize - 1, name);
        // The model is what a component cannot do without; its element file is optional. Without a
        // model the line is logged and the reading goes on.
        if (!file_exists(model, ".xx")) {
            faults.log("%s: failed to load components\\%s.x", path.c_str(), name);
            continue;
        }
        // An offset that is no number the reader takes stays 0, with a line.
        float at[3] = {};
        // Labels a refused offset in the log with the file and the component.
        const std::string what = path + " " + name + " offset";
        for (int i = 0; i < 3; ++i) {
            double number = 0;
            if (key_file_raw_number(numbers[i], number))
                (void)take_float_in_range(number, -kMaxNumber, kMaxNumber, at[i], what.c_str(), OutOfRange::refuse,
                                          &faults);
        }
        // Tested here as well as in vehicle_add_component_elements, so that the limit is logged
        // once and the loop ends. The components read so far stay and the result is still true.
        if (v.component_count >= kMaxComponents) {
            log_printf("%s: more than %d components, the rest are not read", path.c_str(), kMaxComponents);
            break;
        }
        // Both conditions are needed: a component that fails while the list still has room does
        // not stop the ones after it.
        if (!vehicle_add_component(v, name, at[0], at[1], at[2]) && v.element_count >= kMaxElements) {
            // The list is full (logged): every later component would overflow it as well.
            return false;
        }
    }
    return true;
}

// Derives flags, special slots and totals from the list, and may run again after each change.
// has_flaps and has_brakes are raised but not cleared here, so values set elsewhere survive. A
// total of 0 leaves the vehicle's former mass, surface or wing_alm in place.
void vehicle_summarise_elements(VehicleObject& v) {
    v.has_engine = 0;
    v.has_vector = 0;
    v.has_sails = 0;
    RigidBody** special[kSpecialSlots] = {&v.first_motor, &v.twin_motor_1, &v.twin_motor_2, &v.main_rotor,
                                          &v.tail_rotor,  &v.tow_cable,    &v.hook_cable,   &v.main_sail,
                                          &v.jib_sail,    &v.spin_sail};
    for (RigidBody** s : special) *s = nullptr;
    // Sums of mass and lifting surface, and the largest wing_alm met.
    float m = 0, s = 0, a = 0;
    int motors = 0;
    for (int32_t i = 0; i < v.element_count; ++i) {
        RigidBody& e = *v.elements[i];
        switch (e.kind) {
            // The vehicle's mass comes from body and mass elements alone; a mass set on a wheel or
            // a wing does not enter the sum.
            case ElementKind::body:
            case ElementKind::mass: m += e.mass; break;
            case ElementKind::drag:
            case ElementKind::balloon:
                s += e.wing_sur;
                if (e.kind == ElementKind::balloon) {
                    if (e.control == ControlCode::none) e.control = ControlCode::flow;
                    // Each summary fills the balloon up again, and motors and main rotors
                    // likewise, so fuel burnt before a call is forgotten in the element.
                    e.fuel_left = e.fuel_time;
                }
                break;
            case ElementKind::motor:
                if (e.control == ControlCode::none) e.control = ControlCode::engine;
                if (e.control == ControlCode::vector) {
                    v.has_vector = 1;
                    v.has_flaps = 1;
                }
                e.fuel_left = e.fuel_time;
                // The first motor in list order takes the slot; the rotor, cable, hook and sail
                // slots follow the same rule. The order of elements in the file therefore matters.
                if (!v.first_motor) v.first_motor = &e;
                v.has_engine = 1;
                ++motors;
                break;
            case ElementKind::wheel:
                if (e.control == ControlCode::none) e.control = ControlCode::brake;
                // A retracting gear scales the live height: the height as read or edited stays.
                if (!v.gear_model) e.extended_height = e.local._42;
                break;
            case ElementKind::mrotor:
                if (e.control == ControlCode::none) e.control = ControlCode::mrotor;
                if (e.rotor_powered) v.has_engine = 1;
                e.fuel_left = e.fuel_time;
                if (!v.main_rotor) v.main_rotor = &e;
                // The area of the rotor disc counts as surface: a blade radius of 5 adds about
                // 78.5.
                s += kPi * e.r_blade * e.r_blade;
                break;
            case ElementKind::trotor:
                if (e.control == ControlCode::none) e.control = ControlCode::trotor;
                if (!v.tail_rotor) v.tail_rotor = &e;
                break;
            case ElementKind::cable:
                if (!v.tow_cable) v.tow_cable = &e;
                break;
            case ElementKind::hook:
                if (!v.hook_cable) v.hook_cable = &e;
                break;
            case ElementKind::wing:
                switch (e.control) {
                    case ControlCode::flap:
                        v.has_flaps = 1;
                        s += e.wing_sur;
                        break;
                    case ControlCode::spoiler: v.has_brakes = 1; break;
                    case ControlCode::main:
                        v.has_sails = 1;
                        if (!v.main_sail) v.main_sail = &e;
                        break;
                    case ControlCode::jib:
                        v.has_sails = 1;
                        if (!v.jib_sail) v.jib_sail = &e;
                        break;
                    case ControlCode::spin:
                        v.has_sails = 1;
                        if (!v.spin_sail) v.spin_sail = &e;
                        // The sail follows the vehicle's state, so a summary does not set or
                        // strike the spinnaker by itself.
                        e.active = v.spinnaker_set;
                        break;
                    case ControlCode::wingl:
                    case ControlCode::wingr:
                        s += e.wing_sur;
                        if (e.wing_alm > a) a = e.wing_alm;
                        break;
                    case ControlCode::aileronl:
                    case ControlCode::aileronr:
                    case ControlCode::elevonl:
                    case ControlCode::elevonr:
                    case ControlCode::elevator:
                    case ControlCode::canard: s += e.wing_sur; break;
                    default:
                        // A near-horizontal surface counts, a fin does not.
                        if (e.local._22 > 0.5f) {
                            s += e.wing_sur;
                            if (e.wing_alm > a) a = e.wing_alm;
                        }
                        break;
                }
                break;
            default: break;
        }
    }
    const bool surface = v.type == kBoat || v.type == kSub;
    // Mass and surface are guarded separately because a tree may supply just one of them; each
    // then updates ref_speed using the other as the vehicle has it. When both are present the
    // second calculation stands. Boats and subs keep their own ref_speed.
    if (m > 0) {
        v.mass = m;
        v.weight = 9.81f * m;
        if (!surface) v.ref_speed = reference_speed(v);
    }
    if (s > 0) {
        v.wing_sur = s;
        if (!surface) v.ref_speed = reference_speed(v);
    }
    if (a > 0) v.wing_alm = a;
    v.twin_engines = motors > 1 ? 1 : 0;
    // The Design menu opens the page the vehicle is made for.
    v.elements_editor = v.element_count > 0 ? 1 : 0;
    v.components_editor = v.component_count > 0 ? 1 : 0;
}

// Frees the tree and then clears every pointer into it, since the list and the slots do not own
// what they point to. A new RigidBody pointer member on the vehicle has to be added here, or it
// will dangle after a reload.
void vehicle_delete_elements(VehicleObject& v) {
    // Comes first, while the elements still exist.
    vehicle_drop_ties(v);
    rigid_body_free_tree(&v.root_body);
    v.motor_memories.clear();
    v.kept_lines.clear();
    RigidBody** slots[] = {&v.main_gear_left, &v.main_gear_right, &v.nose_gear,     &v.nose_gear_right,
                           &v.control_frame,  &v.left_wing,       &v.right_wing,    &v.horiz_stab,
                           &v.vert_stab,      &v.horiz_body,      &v.vert_body,     &v.vert_stab_right,
                           &v.body_drag_right, &v.vert_body_right, &v.first_motor,  &v.twin_motor_1,
                           &v.twin_motor_2,   &v.main_rotor,      &v.tail_rotor,    &v.tow_cable,
                           &v.hook_cable,     &v.main_sail,       &v.jib_sail,      &v.spin_sail,
                           &v.crew_mass_element};
    for (RigidBody** s : slots) *s = nullptr;
    v.selected_element = 0;
    v.element_count = 0;
    v.elements_editor = 0;
    for (RigidBody*& e : v.elements) e = nullptr;
    for (RigidBody*& e : v.store_masses) e = nullptr;
    for (RigidBody*& e : v.dock_cables) e = nullptr;
    for (RigidBody*& e : v.wheel_parts) e = nullptr;
    v.dock_cable_mask = 0;
}

// Builds the tree from the vehicle's properties instead of a file. Clamping comes before the setup
// so that the new tree is made from values within range.
void vehicle_rebuild(VehicleObject& v) {
    vehicle_clamp_properties(v);
    vehicle_delete_elements(v);
    // A failure is logged and the function carries on, which is why the rotor and the motor are
    // tested for null below.
    if (!vehicle_type_setup(v)) log_printf("Vehicle %s could not be rebuilt", v.name);
    if (v.main_rotor) {
        // The new elements know nothing of the running state, so rotor speed, rpm and remaining
        // fuel are handed back from the vehicle.
        v.main_rotor->rotor_speed = v.rotor_speed;
        v.main_rotor->fuel_left = v.fuel_left;
    }
    if (v.first_motor) {
        v.first_motor->rpm = v.rpm;
        v.first_motor->fuel_left = v.fuel_left;
    }
    // vehicle_delete_elements cleared the store masses with the tree, so they are added again
    // before the root body is synchronised.
    vehicle_add_store_masses(v);
    vehicle_sync_root_body(v);
}

void vehicle_reload_elements(VehicleObject& v) {
    // Needed first because reading appends to the list. If the read fails part way,
    // vehicle_rebuild deletes the partial tree before building its own.
    vehicle_delete_elements(v);
    if (vehicle_read_elements(v, nullptr)) {
        vehicle_sync_root_body(v);
    } else {
        vehicle_rebuild(v);
    }
}

void vehicle_move_component(VehicleObject& v, float x, float y, float z) {
    const int32_t c = v.selected_component;
    // Components are numbered from 1, so 0 means none is selected, and the frame array is indexed
    // with c - 1.
    if (c < 1 || c > v.component_count) return;
    if (v.component_frames[c - 1]) v.component_frames[c - 1]->scene_frame_translate(x, y, z);
    for (int32_t i = 0; i < v.element_count; ++i)
        if (v.elements[i]->component == c) {
            rigid_body_translate(*v.elements[i], x, y, z);
            // The recorded height moves along with the wheel, so a retracting gear scales from the
            // new position.
            if (v.elements[i]->kind == ElementKind::wheel) v.elements[i]->extended_height += y;
        }
    // The panel, the pilot and the flames carry the number of the component that made them.
    SceneFrame* tagged[2 + kMaxFlames] = {v.panel ? v.panel->frame : nullptr, v.pilot_frame};
    for (int32_t i = 0; i < v.flame_count && i < kMaxFlames; ++i) tagged[2 + i] = v.flames[i];
    for (SceneFrame* f : tagged)
        if (f && f->component == c) f->scene_frame_translate(x, y, z);
}
