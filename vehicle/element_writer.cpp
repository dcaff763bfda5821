// Writing the element tree to "elements.cfg" and the component list to
// "components.cfg", in the syntax their readers take, so that a file read,
// written and read again gives the same vehicle, and a second write gives the
// same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/key_file.h"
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

// Element files as last read, by path: their bytes, the element each line
// started or set (its number in the element list), the elements the file made
// and the text the tree they made writes. Vehicles load on the loading threads too.
struct ReadElements {
    std::string path, bytes, written;
    std::vector<int32_t> line_elements;
    int32_t element_count = 0;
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

// ---- A save that changes only what changed ----

// One element's block of the written text: its "kind\t[element]" line and its setting lines.
struct Block {
    std::string header;
    std::vector<std::string> lines;
    bool end() const { return header.rfind("end\t", 0) == 0; }
    std::string text() const {
        std::string t = header + "\n";
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }
};

std::vector<Block> blocks_of(const std::string& written) {
    std::vector<Block> out;
    size_t at = 0;
    bool open = false;
    while (at < written.size()) {
        const size_t eol = std::min(written.find('\n', at), written.size());
        const std::string line = written.substr(at, eol - at);
        at = eol + 1;
        if (line.empty()) {
            open = false;
        } else if (!open) {
            out.push_back({line, {}});
            open = true;
        } else {
            out.back().lines.push_back(line);
        }
    }
    return out;
}

// The key of a line in lower case, as the reader compares it; empty for none.
std::string key_of(std::string_view line) {
    const std::string copy(line.substr(0, kKeyFileLineLength));
    char value[kKeyFileLineSize], key[kKeyFileLineSize];
    if (!key_file_two_words(copy.c_str(), value, key, sizeof key)) return "";
    for (char* c = key; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return key;
}

std::string value_of(const std::string& line) {
    const size_t cut = line.find_first_of(" \t");
    return line.substr(0, cut);
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

// The file's lines, each with its line end, split where the reader splits them.
std::vector<std::string> file_lines(const std::string& bytes) {
    std::vector<std::string> out;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        out.push_back(bytes.substr(at, end - at));
        at = end;
    }
    return out;
}

// Which block of `was` each block of `is` continues (-1 for a new one): in place when
// both follow the same kinds and groups, else by the longest run of unchanged blocks,
// blocks of the same kind between them pairing as edited ones.
std::vector<int32_t> match_blocks(const std::vector<Block>& was, const std::vector<Block>& is) {
    const size_t n_old = was.size(), n_new = is.size();
    std::vector<int32_t> out(n_new, -1);
    bool same_shape = n_old == n_new;
    for (size_t i = 0; same_shape && i < n_old; ++i) same_shape = was[i].header == is[i].header;
    if (same_shape) {
        for (size_t i = 0; i < n_new; ++i) out[i] = int32_t(i);
        return out;
    }
    std::vector<std::string> old_text(n_old), new_text(n_new);
    for (size_t i = 0; i < n_old; ++i) old_text[i] = was[i].text();
    for (size_t j = 0; j < n_new; ++j) new_text[j] = is[j].text();
    std::vector<std::vector<int32_t>> run(n_old + 1, std::vector<int32_t>(n_new + 1, 0));
    for (size_t i = n_old; i-- > 0;)
        for (size_t j = n_new; j-- > 0;)
            run[i][j] = old_text[i] == new_text[j] ? run[i + 1][j + 1] + 1 : std::max(run[i + 1][j], run[i][j + 1]);
    size_t i = 0, j = 0;
    while (i < n_old || j < n_new) {
        const bool both = i < n_old && j < n_new;
        if (both && (old_text[i] == new_text[j] ||
                     (was[i].header == is[j].header && run[i + 1][j + 1] == run[i][j]))) {
            out[j++] = int32_t(i++);
        } else if (j < n_new && (i == n_old || run[i][j + 1] >= run[i + 1][j])) {
            ++j;
        } else {
            ++i;
        }
    }
    return out;
}

// The file as read with the tree's changes since then written into it: a changed
// setting changes the value word of its line, a new one is added after the
// element's lines, one the tree no longer says goes; a deleted element's lines
// go and a new element's block follows the element before it. Every other line
// stays as it was. False when the changes cannot be placed that way (a frame's
// group begun or ended, a file the tree does not match line for line): the
// caller writes the whole tree instead.
bool patched_file(const ReadElements& read, const std::string& now, std::string& out) {
    const std::vector<Block> was = blocks_of(read.written), is = blocks_of(now);
    const std::vector<std::string> lines = file_lines(read.bytes);
    // Each old block's element number: the list holds the file's elements in the order
    // written. Blocks past them are the cables the reader adds when the file has none
    // (kNotInFile): the file says nothing of them as long as they stay as they are.
    constexpr int32_t kNotInFile = -2;
    std::vector<int32_t> element_of(was.size(), -1);
    int32_t elements = 0;
    for (size_t i = 0; i < was.size(); ++i)
        if (!was[i].end()) element_of[i] = elements < read.element_count ? elements++ : kNotInFile;
    if (elements != read.element_count || read.line_elements.size() != lines.size()) return false;
    const std::vector<int32_t> match = match_blocks(was, is);
    std::vector<bool> kept(was.size(), false);
    for (size_t j = 0; j < is.size(); ++j) {
        if (match[j] >= 0) kept[size_t(match[j])] = true;
        else if (is[j].end()) return false;
    }
    for (size_t i = 0; i < was.size(); ++i)
        if ((was[i].end() || element_of[i] == kNotInFile) && !kept[i]) return false;

    std::vector<bool> frame(size_t(elements), false);
    for (size_t i = 0; i < was.size(); ++i)
        if (element_of[i] >= 0) frame[size_t(element_of[i])] = was[i].header.rfind("frame\t", 0) == 0;
    // Where each element's lines begin and end, and whether a frame's group is open
    // before each line (the last slot: at the end of the file).
    std::vector<int32_t> first_line(size_t(elements), -1), last_line(size_t(elements), -1);
    std::vector<bool> group_before(lines.size() + 1, false);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int32_t e = read.line_elements[n];
        if (e >= elements) return false;
        group_before[n + 1] = group_before[n];
        if (e == kElementLineEnd) group_before[n + 1] = false;
        if (e < 0) continue;
        if (first_line[size_t(e)] < 0) {
            first_line[size_t(e)] = int32_t(n);
            if (frame[size_t(e)]) group_before[n + 1] = true;
        }
        last_line[size_t(e)] = int32_t(n);
    }
    const std::string line_end = !lines.empty() && lines[0].size() > 1 && lines[0][lines[0].size() - 2] == '\r'
                                     ? "\r\n"
                                     : "\n";
    std::vector<std::string> edited = lines;
    std::vector<bool> gone(lines.size(), false);
    // Text added before each line; the last slot: at the end of the file.
    std::vector<std::string> before(lines.size() + 1);
    int32_t previous = -1;      // the file element the last block kept is, -1 for none
    bool in_group = false;      // the blocks now stand in a frame's group
    bool group_passed = false;  // a group ended since the last block kept
    for (size_t j = 0; j < is.size(); ++j) {
        if (is[j].end()) {
            in_group = false;
            group_passed = true;
            continue;
        }
        if (match[j] < 0) {
            // After the element before it; past a group's end, before the next element
            // kept or at the end of the file.
            size_t slot = lines.size();
            if (previous >= 0 && !group_passed) {
                slot = size_t(last_line[size_t(previous)]) + 1;
            } else {
                for (size_t k = j + 1; k < is.size(); ++k)
                    if (match[k] >= 0 && element_of[size_t(match[k])] >= 0) {
                        slot = size_t(first_line[size_t(element_of[size_t(match[k])])]);
                        break;
                    }
            }
            std::string block = line_end + is[j].header + line_end;
            for (const std::string& l : is[j].lines) block += l + line_end;
            if (in_group != group_before[slot]) {
                // Only a group the file left open at its end can be closed here.
                if (in_group || slot != lines.size()) return false;
                block = line_end + "end\t[element]" + line_end + block;
                group_before[slot] = false;
            }
            before[slot] += block;
            if (is[j].header.rfind("frame\t", 0) == 0) in_group = true;
            continue;
        }
        const int32_t k = element_of[size_t(match[j])];
        const Block& a = was[size_t(match[j])];
        const Block& b = is[j];
        if (a.header.rfind("frame\t", 0) == 0) in_group = true;
        if (k == kNotInFile) {
            if (a.text() != b.text()) return false;
            previous = -1;
            continue;
        }
        previous = k;
        group_passed = false;
        const size_t insert_slot = size_t(last_line[size_t(k)]) + 1;
        if (a.text() == b.text()) continue;
        // The element's settings by key; a key said twice must stay as it was.
        std::vector<std::pair<std::string, std::string>> before_keys, now_keys;
        for (const std::string& l : a.lines) before_keys.emplace_back(key_of(l), l);
        for (const std::string& l : b.lines) now_keys.emplace_back(key_of(l), l);
        const auto count = [](const auto& list, const std::string& key) {
            return std::count_if(list.begin(), list.end(), [&](const auto& p) { return p.first == key; });
        };
        const auto line_for = [](const auto& list, const std::string& key) -> const std::string* {
            for (const auto& p : list)
                if (p.first == key) return &p.second;
            return nullptr;
        };
        for (const auto& [key, line] : now_keys) {
            const std::string* old_line = line_for(before_keys, key);
            if (old_line && *old_line == line) continue;
            if (key.empty() || count(now_keys, key) > 1 || count(before_keys, key) > 1) return false;
            int32_t where = -1;
            for (size_t n = 0; n < lines.size(); ++n)
                if (read.line_elements[n] == k && key_of(lines[n]) == key) where = int32_t(n);
            if (where >= 0) {
                const std::string value[] = {value_of(line)};
                edited[size_t(where)] = key_file_replace_words(lines[size_t(where)], value);
            } else {
                before[insert_slot] += line + line_end;
            }
        }
        for (const auto& [key, line] : before_keys) {
            if (line_for(now_keys, key)) continue;
            for (size_t n = 0; n < lines.size(); ++n)
                if (read.line_elements[n] == k && key_of(lines[n]) == key) gone[n] = true;
        }
    }
    // A deleted element's lines go, and a blank line after them when one is before them too.
    for (size_t i = 0; i < was.size(); ++i) {
        if (kept[i] || element_of[i] < 0) continue;
        const int32_t e = element_of[i];
        for (size_t n = 0; n < lines.size(); ++n)
            if (read.line_elements[n] == e) gone[n] = true;
        const size_t first = size_t(first_line[size_t(e)]), last = size_t(last_line[size_t(e)]);
        if (last + 1 < lines.size() && blank(lines[last + 1]) && (first == 0 || blank(lines[first - 1])))
            gone[last + 1] = true;
    }
    out.clear();
    for (size_t n = 0; n <= lines.size(); ++n) {
        if (!before[n].empty() && !out.empty() && out.back() != '\n') out += line_end;
        out += before[n];
        if (n < lines.size() && !gone[n]) out += edited[n];
    }
    return true;
}

}  // namespace

void vehicle_note_elements_as_read(const VehicleObject& v, std::string bytes, std::vector<int32_t> line_elements) {
    std::string written;
    if (!v.root_body || !vehicle_elements_text(v, v.root_body, written, nullptr)) return;
    const std::string path = vehicle_file(v, "elements.cfg");
    const std::lock_guard<std::mutex> hold(read_files().lock);
    std::erase_if(read_files().files, [&](const ReadElements& r) { return r.path == path; });
    read_files().files.push_back({path, std::move(bytes), std::move(written), std::move(line_elements), v.element_count});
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
        // The file still as read: nothing to write for the same tree, else only what changed.
        const std::lock_guard<std::mutex> hold(read_files().lock);
        for (const ReadElements& r : read_files().files) {
            if (r.path != path) continue;
            std::vector<uint8_t> now;
            if (!read_file(path.c_str(), now, r.bytes.size() + 1) || now.size() != r.bytes.size() ||
                !std::equal(now.begin(), now.end(), r.bytes.begin()))
                break;
            if (r.written == text) return true;
            std::string patched;
            if (patched_file(r, text, patched)) text = std::move(patched);
            break;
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
