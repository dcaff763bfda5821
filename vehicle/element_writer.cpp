// Writing the element tree to "elements.cfg" and the component list to
// "components.cfg", in the syntax their readers take, so that a file read,
// written and read again gives the same vehicle, and a second write gives the
// same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle_local.h"

namespace {

// Kind words by ElementKind, as the reader's kind test finds them again.
const char* const kKindWords[] = {"body", "point", "wheel", "bumper", "wing",    "drag",    "motor",
                                  "trotor", "frame", "cable", "hook",   "mrotor", "balloon", "mass"};
// Control words by ControlCode 0-28; 29 (none) writes no line.
const char* const kControlWords[] = {
    "wingl",  "wingr",  "aileronl", "aileronr", "elevonl", "elevonr", "vtaill", "vtailr", "elevator", "canard",
    "rudder", "weight", "parawing", "nosew",    "tailw",   "steer",   "flap",   "spoiler", "mrotor",  "trotor",
    "engine", "vector", "flow",     "ballast",  "brake",   "main",    "jib",    "spin",    "hull"};
const char* const kMotorWords[] = {"prop", "propvp", "jet", "jetab", "rocket", "car", "boat", "amphib"};
// Angles this small are not written: the reader starts every element square.
constexpr float kAngleEpsilon = 0.01f;

// At least two decimals, more when the value needs them to read back the same.
std::string two_or_more_decimals(float value) {
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    for (int decimals = 2; decimals <= 9; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%4.*f", decimals, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

struct Out {
    std::string& text;
    void number(float value, const char* key) {
        // Six significant digits, as a text stream prints a float, more when the
        // value needs them to read back the same; a non-number is 0.
        if (!std::isfinite(value)) value = 0;
        char buffer[48];
        for (int digits = 6; digits <= 9; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g\t%s\n", digits, static_cast<double>(value), key);
            if (std::strtof(buffer, nullptr) == value) break;
        }
        text += buffer;
    }
    void integer(int32_t value, const char* key) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%d\t%s\n", value, key);
        text += buffer;
    }
    void word(const char* value, const char* key) { text += std::string(value) + "\t" + key + "\n"; }
};

void position(Out& o, const RigidBody& e) {
    o.number(e.local._41, "[x]");
    o.number(e.local._42, "[y]");
    o.number(e.local._43, "[z]");
}

// The reader stores minus the [alfa] it reads as the pitch.
void angles(Out& o, const RigidBody& e) {
    if (std::fabs(e.alfa) > kAngleEpsilon) o.number(-e.alfa, "[alfa]");
    if (std::fabs(e.beta) > kAngleEpsilon) o.number(e.beta, "[beta]");
    if (std::fabs(e.gama) > kAngleEpsilon) o.number(e.gama, "[gama]");
}

void control(Out& o, const RigidBody& e) {
    const int32_t c = static_cast<int32_t>(e.control);
    if (c >= 0 && c < static_cast<int32_t>(sizeof kControlWords / sizeof kControlWords[0]))
        o.word(kControlWords[c], "[control]");
}

void contact_values(Out& o, const RigidBody& e) {
    o.number(e.kt, "[kt]");
    o.number(e.kd, "[kd]");
    o.number(e.kf, "[kf]");
    o.number(e.kw, "[kw]");
    o.number(e.wkt, "[wkt]");
    o.number(e.wkd, "[wkd]");
    o.number(e.wkf, "[wkf]");
    o.number(e.wkw, "[wkw]");
}

// The setting lines of one element by its kind; false for a kind the file has no word for.
bool settings(Out& o, const RigidBody& e) {
    switch (e.kind) {
        case ElementKind::body:
            o.number(e.mass, "[mass]");
            o.number(e.i_xx, "[i_xx]");
            o.number(e.i_yy, "[i_yy]");
            o.number(e.i_zz, "[i_zz]");
            o.number(e.cg_offset.x, "[dx]");
            o.number(e.cg_offset.y, "[dy]");
            o.number(e.cg_offset.z, "[dz]");
            return true;
        case ElementKind::point:
        case ElementKind::wheel:
            position(o, e);
            contact_values(o, e);
            o.number(e.max_thrust, "[max_thrust]");
            o.number(e.max_float, "[max_float]");
            o.number(e.max_land, "[max_land]");
            o.number(e.radius, "[radius]");
            control(o, e);
            return true;
        case ElementKind::bumper:
            position(o, e);
            angles(o, e);
            if (e.on_object) o.integer(1, "[full_bumper]");
            o.number(e.max_thrust, "[max_thrust]");
            o.number(e.max_land, "[max_land]");
            return true;
        case ElementKind::wing:
            position(o, e);
            angles(o, e);
            if (e.positive_cl) o.integer(1, "[positive_cl]");
            if (e.is_hydro) o.integer(1, "[is_hydro]");
            o.number(e.wing_sur, "[wing_sur]");
            o.number(e.wing_cla, "[wing_cla]");
            o.number(e.wing_cd0, "[wing_cd0]");
            o.number(e.wing_cdi, "[wing_cdi]");
            o.number(e.wing_al0, "[wing_al0]");
            o.number(e.wing_alm, "[wing_alm]");
            control(o, e);
            return true;
        case ElementKind::drag:
            position(o, e);
            o.number(e.wing_sur, "[wing_sur]");
            o.number(e.wing_cd0, "[wing_cd0]");
            control(o, e);
            return true;
        case ElementKind::motor: {
            const int32_t t = static_cast<int32_t>(e.motor_type);
            if (t >= 0 && t < 8) o.word(kMotorWords[t], "[motor_type]");
            position(o, e);
            angles(o, e);
            o.number(e.fuel_time, "[fuel_time]");
            o.number(e.rpm_max, "[rpm_max]");
            o.number(e.rpm_min, "[rpm_min]");
            o.number(e.motor_hp, "[motor_hp]");
            o.number(e.prop_diam, "[prop_diam]");
            o.number(e.max_thrust, "[max_thrust]");
            o.integer(e.num_props, "[num_props]");
            control(o, e);
            return true;
        }
        case ElementKind::trotor:
            position(o, e);
            angles(o, e);
            o.integer(e.num_blades, "[num_blades]");
            o.number(e.c_blade, "[c_blade]");
            o.number(e.r_blade, "[r_blade]");
            o.number(e.wing_cla, "[wing_cla]");
            o.number(e.wing_al0, "[wing_al0]");
            control(o, e);
            return true;
        case ElementKind::frame:
            position(o, e);
            angles(o, e);
            control(o, e);
            return true;
        case ElementKind::cable:
        case ElementKind::hook: position(o, e); return true;
        case ElementKind::mrotor:
            position(o, e);
            angles(o, e);
            o.integer(e.num_blades, "[num_blades]");
            o.number(e.i_yy, "[i_yy]");
            o.number(e.c_blade, "[c_blade]");
            o.number(e.r_blade, "[r_blade]");
            o.number(e.wing_cla, "[wing_cla]");
            o.number(e.wing_al0, "[wing_al0]");
            o.number(e.wing_cd0, "[wing_cd0]");
            o.number(e.wing_cdi, "[wing_cdi]");
            o.integer(e.rotor_powered ? 1 : 0, "[rotor_powered]");
            o.number(e.fuel_time, "[fuel_time]");
            o.number(e.motor_hp, "[motor_hp]");
            o.number(e.max_altitude, "[max_altitude]");
            control(o, e);
            return true;
        case ElementKind::balloon:
            position(o, e);
            o.number(e.wing_sur, "[wing_sur]");
            o.number(e.wing_cd0, "[wing_cd0]");
            o.number(e.temp_gas, "[temp_gas]");
            o.number(e.volume, "[volume]");
            o.number(e.input_rate, "[input_rate]");
            o.number(e.output_rate, "[output_rate]");
            o.integer(e.is_hot_air ? 1 : 0, "[is_hot_air]");
            o.number(e.fuel_left, "[fuel_left]");
            // The gas the reader would otherwise reset to helium.
            o.number(e.rho_gas, "[rho_gas]");
            control(o, e);
            return true;
        case ElementKind::mass:
            position(o, e);
            o.number(e.mass, "[mass]");
            return true;
        default: return false;
    }
}

struct Walk {
    const VehicleObject& v;
    const RigidBody* root;
    Out out;
    bool group_open = false;
    const RigidBody* unsayable = nullptr;

    // What the reader cannot build again: it hangs every element under the root or the
    // open frame, and takes a body line as the root's.
    bool sayable(const RigidBody& e) const {
        if (&e == root) return e.kind == ElementKind::body;
        if (e.kind == ElementKind::body) return false;
        if (e.parent != root && (e.parent == nullptr || e.parent->kind != ElementKind::frame)) return false;
        if (e.kind == ElementKind::frame && e.parent != root) return false;
        return true;
    }

    bool check(const RigidBody* e) {
        for (; e; e = e->next_sibling) {
            if (e->transient) continue;
            if (!sayable(*e)) {
                unsayable = e;
                return false;
            }
            if (!check(e->first_child)) return false;
        }
        return true;
    }

    void write(const RigidBody* e) {
        for (; e; e = e->next_sibling) {
            if (e->transient) continue;
            if (group_open && e->parent == root) {
                out.text += "end\t[element]\n\n";
                group_open = false;
            }
            const int32_t kind = static_cast<int32_t>(e->kind);
            if (kind >= 0 && kind < 14) {
                std::string block = std::string(kKindWords[kind]) + "\t[element]\n";
                Out o{block};
                if (settings(o, *e)) {
                    for (const KeptElementLine& k : v.kept_lines)
                        if (k.element == e) block += k.line + "\n";
                    out.text += block + "\n";
                }
            }
            if (e->kind == ElementKind::frame) group_open = true;
            write(e->first_child);
        }
    }
};

std::string vehicle_file(const VehicleObject& v, const char* file) {
    return std::string("vehicles\\") + v.name + "\\" + file;
}

}  // namespace

bool vehicle_elements_text(const VehicleObject& v, const RigidBody* root, std::string& out,
                           const RigidBody** unsayable) {
    out.clear();
    Walk walk{v, root, Out{out}};
    if (unsayable) *unsayable = nullptr;
    if (!root) return false;
    if (root->transient || !walk.sayable(*root) || !walk.check(root->first_child)) {
        if (unsayable) *unsayable = walk.unsayable ? walk.unsayable : root;
        out.clear();
        return false;
    }
    // Only the root itself, not siblings a root never has.
    std::string block = "body\t[element]\n";
    Out o{block};
    settings(o, *root);
    for (const KeptElementLine& k : v.kept_lines)
        if (k.element == root) block += k.line + "\n";
    out += block + "\n";
    walk.write(root->first_child);
    return true;
}

namespace {

// Element files as last read, by path: their bytes and the text the tree they
// made writes. Vehicles load on the loading threads too.
struct ReadElements {
    std::string path, bytes, written;
};
struct ReadFiles {
    std::mutex lock;
    std::vector<ReadElements> files;
};
ReadFiles& read_files() { return current_run().part<ReadFiles>(); }

// The file's gear as a save writes it: a default tree's wheels at the
// properties' heights, every wheel down.
void put_gear_down(VehicleObject& v) {
    if (v.main_gear_left && v.main_gear_right && v.nose_gear) {
        for (RigidBody* wheel : {v.main_gear_left, v.main_gear_right})
            rigid_body_set_position(*wheel, wheel->local._41, v.main_gear_y, wheel->local._43);
        rigid_body_set_position(*v.nose_gear, v.nose_gear->local._41, v.nose_gear_y, v.nose_gear->local._43);
    }
    // A save in flight, gear up, would otherwise halve them for good.
    for (int32_t i = 0; v.gear_model && i < v.element_count && i < kMaxElements; ++i) {
        RigidBody* e = v.elements[i];
        if (e && e->kind == ElementKind::wheel) rigid_body_set_position(*e, e->local._41, e->extended_height, e->local._43);
    }
}

}  // namespace

void vehicle_note_elements_as_read(const VehicleObject& v, std::string bytes) {
    std::string written;
    if (!v.root_body || !vehicle_elements_text(v, v.root_body, written, nullptr)) return;
    const std::string path = vehicle_file(v, "elements.cfg");
    const std::lock_guard<std::mutex> hold(read_files().lock);
    std::erase_if(read_files().files, [&](const ReadElements& r) { return r.path == path; });
    read_files().files.push_back({path, std::move(bytes), std::move(written)});
}

bool vehicle_save_elements_cfg(VehicleObject& v, const RigidBody** unsayable) {
    if (unsayable) *unsayable = nullptr;
    if (!v.root_body) return false;
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    // Heights edited among the properties reach the default tree's gear; a
    // file's wheels are written with the gear down, whatever the retraction shows.
    put_gear_down(v);
    std::string text;
    if (!vehicle_elements_text(v, v.root_body, text, unsayable)) {
        if (unsayable && *unsayable)
            log_printf("Element %s of %s cannot be written to elements.cfg", (*unsayable)->name, v.name);
        return false;
    }
    const std::string path = vehicle_file(v, "elements.cfg");
    {
        // The tree as read, and the file still as read: nothing to write.
        const std::lock_guard<std::mutex> hold(read_files().lock);
        for (const ReadElements& r : read_files().files) {
            if (r.path != path || r.written != text) continue;
            std::vector<uint8_t> now;
            if (read_file(path.c_str(), now, r.bytes.size() + 1) && now.size() == r.bytes.size() &&
                std::equal(now.begin(), now.end(), r.bytes.begin()))
                return true;
        }
    }
    return save_file_atomically(path.c_str(), text.data(), text.size());
}

std::string vehicle_components_text(const VehicleObject& v) {
    std::string text = "// vehicle components file\n// component name, x, y, z\n\n";
    for (int32_t i = 0; i < v.component_count && i < kMaxComponents; ++i) {
        const SceneFrame* f = v.component_frames[i];
        if (!f) continue;
        text += f->name;
        for (const float at : {f->local._41, f->local._42, f->local._43}) text += "\t" + two_or_more_decimals(at);
        text += "\n";
    }
    return text;
}

bool vehicle_write_components_cfg(const VehicleObject& v) {
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    const std::string path = vehicle_file(v, "components.cfg");
    if (v.component_count == 0) {
        // Without components the next load reads elements.cfg.
        if (path_exists(path.c_str())) return delete_file(path.c_str());
        return true;
    }
    const std::string text = vehicle_components_text(v);
    return save_file_atomically(path.c_str(), text.data(), text.size());
}

void vehicle_forget_kept_lines(VehicleObject& v, const RigidBody* element) {
    std::erase_if(v.kept_lines, [element](const KeptElementLine& k) { return k.element == element; });
}
