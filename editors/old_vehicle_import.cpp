// Older vehicle folders describe a vehicle in one per-type file ("plane.cfg",
// "boat.cfg"...) of value-key pairs; the vehicle loader reads vehicle.cfg and
// parts.cfg. The converter maps each old key onto the loader's vocabulary.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "editors/vehicle_editor_local.h"
#include "platform/files.h"
#include "platform/image.h"
#include "scene/gui/gui.h"
#include "scene/gui/loading_screen.h"

namespace {

constexpr double kFeetPerMetre = 3.28084;
constexpr double kKnotsPerMetreSecond = 1.945;
constexpr double kMetresPerInch = 0.0254;

// Longest free-text line copied to readme.txt, in characters.
constexpr size_t kReadmeLineLength = 1023;

// Longest value or key word taken, in characters; no key is near it.
constexpr size_t kMaxWord = 63;

// Largest magnitude of a value taken: beyond it a value is a broken file, not a size.
constexpr double kMaxValue = 1e12;

// Most wheels a "[n_wheels]" pair copies (four pairs each); more than any vehicle has.
constexpr long kMaxWheels = 64;

void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Words and numbers are bounded before they get here: a line never fills the buffer.
    if (n > 0 && size_t(n) < sizeof line) out.append(line, size_t(n));
}

// The fewest decimals from `fewest` on that keep the value to a float's six
// significant digits: "0.012" stays 0.012, a converted 3.0479999 is 3.048.
int decimals_for(double value, int fewest) {
    char text[64];
    for (int decimals = fewest; decimals < 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::fabs(std::strtod(text, nullptr) - value) <= 5e-7 * std::fabs(value)) return decimals;
    }
    return 9;
}

// "%4.2f\t[key]\n", the line most keys become.
void value_line(std::string& out, double value, std::string_view key) {
    append(out, "%4.*f\t[%.*s]\n", decimals_for(value, 2), value, int(key.size()), key.data());
}

double sign_of(double v) { return v >= 0 ? 1.0 : -1.0; }

// Words of the old file, and the rest of a line once the free text begins.
class WordReader {
public:
    WordReader(const char* text, size_t size) : p_(text), end_(text + size) {}
    bool word(std::string_view& out) {
        while (p_ < end_ && is_space(*p_)) ++p_;
        const char* start = p_;
        while (p_ < end_ && !is_space(*p_)) ++p_;
        out = std::string_view(start, size_t(p_ - start));
        return !out.empty();
    }
    // The rest of the current line (without its end), cut to `limit`; false at the end.
    bool line(std::string& out, size_t limit) {
        if (p_ >= end_) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '\n') ++p_;
        const char* stop = p_;
        if (p_ < end_) ++p_;
        if (stop > start && stop[-1] == '\r') --stop;
        out.assign(start, std::min(size_t(stop - start), limit));
        return true;
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    const char* p_;
    const char* end_;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Keys whose value is a word, not a number.
bool is_text_key(OldVehicleKind kind, const std::string& key) {
    if (kind == OldVehicleKind::boat) return key == "panel_name";
    return key == "[panel]" || key == "[panel_name]";
}

// A renamed key with the value scaled.
struct Renamed {
    const char* old_key;
    const char* new_key;  // without brackets
    double scale;
};

// ---- boat.cfg ----

constexpr Renamed kBoatRenamed[] = {
    {"boat_length", "boat_length", 1 / kFeetPerMetre}, {"boat_lenght", "boat_length", 1 / kFeetPerMetre},
    {"max_fuel_time", "fuel_time", 1},                 {"cross_section_sur", "body_area", 1},
    {"hydro_cruise", "hydro_cruise", kKnotsPerMetreSecond}, {"hydro_alt", "hydro_alt", 1 / kFeetPerMetre},
    {"bridge_x", "camera_x", 1},                       {"bridge_y", "camera_y", 1},
    {"bridge_z", "camera_z", 1},
};

constexpr const char* kBoatCopied[] = {"has_engine", "mass",      "hydro_angle", "panel_scale", "panel_x",
                                       "panel_y",    "panel_z",   "sur_sailb",   "sur_sails",   "sur_spin",
                                       "has_sails",  "clmax_sailb", "clmax_sails"};

constexpr const char* kBoatPartWords[] = {"helm_",   "helm2_",   "helm3_",   "prop_",   "prop2_",   "prop3_",
                                          "prop4_",  "rudder_",  "rudder2_", "rudder3_", "rudder4_", "elev_",
                                          "elev2_",  "elev3_",   "radar_",   "radar2_", "radar3_",  "sailb_",
                                          "sailb2_", "sailb3_",  "sails_",   "sails2_", "sails3_",  "spin_"};

struct BoatState {
    double length = 0;           // feet, the last "boat_length" read
    double panel[3] = {};        // dx, dy, dz as read
    bool panel_seen[3] = {};
    bool panel_written = false;  // the angles are written once, when the third arrives
};

void convert_boat_pair(const std::string& key, std::string_view value_word, double v, BoatState& s,
                       ConvertedVehicle& out) {
    std::string& cfg = out.vehicle_cfg;
    if (key == "boat_alt") {
        value_line(cfg, v / kFeetPerMetre, "boat_alt");
        value_line(cfg, sign_of(s.length - 50.1) * v * 0.5 / kFeetPerMetre, "boat_cgy");
    } else if (key == "has_elevator") {
        if (v != 0) {
            cfg += "submarine\t[type]\n";
            out.type_code = 12;
        }
    } else if (key == "motor_hp") {
        value_line(cfg, v, "motor_hp");
        cfg += "50\t\t[rpm_min]\n500\t\t[rpm_max]\n";
    } else if (key == "cdf" || key == "hydro_cdf") {
        append(cfg, "%4.*f\t[body_cd]\n", decimals_for(v, 3), v);
    } else if (key == "panel_name") {
        append(cfg, "%.*s\t[panel_name]\n", int(std::min<size_t>(value_word.size(), 127)), value_word.data());
    } else if (key == "panel_number") {
        append(cfg, "panel_%d\t[panel_name]\n", int(std::fmax(-1e6, std::fmin(1e6, v))));
    } else if (key == "panel_dx" || key == "panel_dy" || key == "panel_dz") {
        const int axis = key[7] - 'x';
        s.panel[axis] = v;
        s.panel_seen[axis] = true;
        const double length = std::sqrt(s.panel[0] * s.panel[0] + s.panel[1] * s.panel[1] + s.panel[2] * s.panel[2]);
        if (!s.panel_written && s.panel_seen[0] && s.panel_seen[1] && s.panel_seen[2]) {
            s.panel_written = true;
            if (length > 0 && std::isfinite(length)) {
                value_line(cfg, -std::asin(s.panel[1] / length), "panel_alfa");
                value_line(cfg, std::asin(s.panel[0] / length), "panel_beta");
            } else {
                log_printf("Old vehicle: panel direction of zero length, no panel angles");
            }
        }
    } else {
        for (const Renamed& r : kBoatRenamed)
            if (key == r.old_key) {
                value_line(cfg, v * r.scale, r.new_key);
                if (key == "boat_length" || key == "boat_lenght") s.length = v;
            }
        for (const char* k : kBoatCopied)
            if (key == k) value_line(cfg, v, key);
    }

    // The parts file: the thrust angle, the part switches, and every part's own keys.
    if (key == "thrust_vectoring") value_line(out.parts_cfg, v, "thrust_angle");
    if (key == "attach_props" || key == "sailb_separate" || key == "sails_separate") value_line(out.parts_cfg, v, key);
    for (const char* w : kBoatPartWords)
        if (key.find(w) != std::string::npos) {
            value_line(out.parts_cfg, v, key);
            break;
        }
}

// ---- the other files ----

// Not converted: "[prop_num]" counts the blades of the old file's one propeller
// (its [hp] drives it), which the current files do not say; their [num_props]
// counts propellers, and an airplane with more than one becomes a twin of that
// power each.

constexpr Renamed kRenamed[] = {
    {"[th0]", "max_thrust", 1},        {"[sink_max]", "sink_max", -1},       {"[time_fuel]", "fuel_time", 1},
    {"[prop_diam]", "prop_diam", kMetresPerInch},
    {"[r_blade]", "rotor_radius", 1},  {"[c_blade]", "rotor_chord", 1},      {"[n_blade]", "num_blades", 1},
    {"[cla_blade]", "rotor_cla", 1},   {"[cd_blade]", "rotor_cd0", 1},       {"[alfa_0]", "rotor_al0", 1},
    {"[sur_w]", "wing_sur", 1},        {"[spn_w]", "wing_span", 1},          {"[spn_w]", "main_gear_x", 0.1},
    {"[al_max]", "wing_alm", 1},       {"[al_dihed]", "wing_dihedral", 1},   {"[al_inst]", "wing_al0", 1},
    {"[cla_w]", "wing_cla", 1},        {"[cd0_w]", "wing_cd0", 1},           {"[cdi_w]", "wing_cdi", 1},
    {"[camera_x0]", "camera_x", 1},    {"[camera_x]", "camera_x", 1},        {"[camera_y0]", "camera_y", 1},
    {"[camera_y]", "camera_y", 1},     {"[camera_z0]", "camera_z", 1},       {"[camera_z]", "camera_z", 1},
    {"[x_lg1]", "main_gear_z", -1},    {"[y_lg1]", "main_gear_y", -1},       {"[x_lg2]", "nose_gear_z", -1},
    {"[y_lg2]", "nose_gear_y", -1},    {"[x_panel]", "panel_x", 1},          {"[xp]", "panel_x", 1},
    {"[y_panel]", "panel_y", 1},       {"[yp]", "panel_y", 1},               {"[z_panel]", "panel_z", 1},
    {"[zp]", "panel_z", 1},            {"[heat_rate]", "input_rate", 1},     {"[cool_rate]", "output_rate", 1},
    {"[sur_b]", "body_area", 1},       {"[sur]", "body_area", 1},            {"[g_max]", "max_g", 1},
    {"[g_max]", "min_g", -1},
};

constexpr const char* kCopied[] = {"[mass]",      "[rpm_max]",    "[rpm_min]",     "[ccw_left]", "[ccw_right]",
                                   "[has_flaps]", "[has_brakes]", "[panel_scale]", "[is_hot_air]", "[volume]"};

struct GeneralState {
    double engine_kind = 0;  // the last "[has_engine]": 2 jet, 3 rocket
};

void convert_general_pair(const std::string& key, std::string_view value_word, double v, GeneralState& s,
                          ConvertedVehicle& out) {
    std::string& cfg = out.vehicle_cfg;
    if (key == "[glider_type]") {
        constexpr struct {
            const char* line;
            int code;
        } kGliders[] = {{"trike\t[type]\n", 6}, {"airplane\t[type]\n", 5}, {"paraplane\t[type]\n", 7}};
        if (v == 0 || v == 1 || v == 2) {
            cfg += kGliders[int(v)].line;
            out.type_code = kGliders[int(v)].code;
        }
    } else if (key == "[eng_type]") {
        if (v == 1) cfg += "prop\t\t[engine_type]\n";
        if (v == 2) cfg += "jet\t\t\t[engine_type]\n";
        if (v == 3) cfg += "rocket\t\t[engine_type]\n";
    } else if (key == "[has_engine]") {
        if (v == 2)
            cfg += "1\t[has_engine]\njet\t[engine_type]\n";
        else if (v == 3)
            cfg += "1\t[has_engine]\nrocket\t[engine_type]\n";
        else
            value_line(cfg, v, "has_engine");
        s.engine_kind = v;
    } else if (key == "[pitch_ratio]") {
        cfg += "vpitch\t[engine_type]\n";
    } else if (key == "[hp]") {
        // Jets and rockets give their power as thrust.
        value_line(cfg, v, s.engine_kind >= 2 ? "max_thrust" : "motor_hp");
    } else if (key == "[lg_kf]") {
        if (v > 0.2) cfg += "1\t[has_skids]\n";
    } else if (key == "[panel]" || key == "[panel_name]") {
        append(cfg, "%.*s\t[panel_name]\n", int(std::min<size_t>(value_word.size(), 127)), value_word.data());
    } else if (key == "[cd0]") {
        append(cfg, "%4.*f\t[body_cd]\n", decimals_for(v, 3), v);
    } else {
        for (const Renamed& r : kRenamed)
            if (key == r.old_key) value_line(cfg, v * r.scale, r.new_key);
        for (const char* k : kCopied)
            if (key == k) value_line(cfg, v, std::string_view(k + 1, std::strlen(k) - 2));
    }
}

// Appends a pair to parts.cfg as it was read.
void copy_pair(std::string& parts, std::string_view value, std::string_view key) {
    parts.append(value).append("\t").append(key).append("\n");
}

struct OldFile {
    const char* name;
    OldVehicleKind kind;
    const char* initial_lines;
    int type_code;
};

constexpr OldFile kOldFiles[] = {
    {"plane.cfg", OldVehicleKind::plane, "", 0},
    {"gyro.cfg", OldVehicleKind::gyro, "autogyro\t[type]\n", 8},
    {"heli.cfg", OldVehicleKind::heli, "helicopter\t[type]\n", 9},
    {"boat.cfg", OldVehicleKind::boat, "boat\t[type]\n0.3048\t[scale_factor]\n", 11},
    {"balloon.cfg", OldVehicleKind::balloon, "balloon\t[type]\n", 13},
    {"car.cfg", OldVehicleKind::car, "automobile\t[type]\n", 10},
};

const OldFile& old_file(OldVehicleKind kind) {
    for (const OldFile& f : kOldFiles)
        if (f.kind == kind) return f;
    return kOldFiles[0];
}

}  // namespace

const char* old_vehicle_file_name(OldVehicleKind kind) { return old_file(kind).name; }

void convert_old_vehicle_text(OldVehicleKind kind, const char* name, const char* text, size_t size,
                              ConvertedVehicle& out) {
    const OldFile& file = old_file(kind);
    out = ConvertedVehicle{};
    append(out.vehicle_cfg, "Automatically saved configuration file for %.100s\n\n", name);
    out.vehicle_cfg += file.initial_lines;
    out.type_code = file.type_code;

    WordReader reader(text, size);
    BoatState boat;
    GeneralState general;
    int dropped = 0;
    long wheel_pairs = 0;  // pairs still copied after a "[n_wheels]"
    std::string_view value_word, key_word;
    bool text_mode = false;
    while (!text_mode && reader.word(value_word) && reader.word(key_word)) {
        if (wheel_pairs > 0) {
            --wheel_pairs;
            // The wheel's numbers are copied as written, but only finite ones.
            const std::string wheel_value(value_word.substr(0, kMaxWord + 1));
            char* end = nullptr;
            const double w = std::strtod(wheel_value.c_str(), &end);
            const bool number = end && end != wheel_value.c_str() && *end == '\0' && std::fabs(w) <= kMaxValue;
            if (number && value_word.size() <= kMaxWord && key_word.size() <= kMaxWord) {
                copy_pair(out.parts_cfg, value_word, key_word);
            } else if (dropped++ < 5) {
                log_printf("Old vehicle %.60s: wheel pair %.40s %.40s is not a number and a key, dropped", name,
                           wheel_value.c_str(), std::string(key_word.substr(0, 40)).c_str());
            }
            continue;
        }
        const std::string key = lower(key_word);
        const std::string value_text(value_word);
        const double v = std::strtod(value_text.c_str(), nullptr);
        if (key.size() > kMaxWord || value_text.size() > kMaxWord ||
            (!(std::fabs(v) <= kMaxValue) && !is_text_key(kind, key))) {
            if (dropped++ < 5)
                log_printf("Old vehicle %.60s: pair %.40s %.40s is not a value and a key, dropped", name,
                           value_text.c_str(), key.c_str());
        } else if (kind == OldVehicleKind::boat) {
            convert_boat_pair(key, value_word, v, boat, out);
        } else {
            convert_general_pair(key, value_word, v, general, out);
            if (key.find("x_st]") != std::string::npos || key.find("y_st]") != std::string::npos ||
                key.find("z_st]") != std::string::npos)
                copy_pair(out.parts_cfg, value_word, key_word);
            if (key == "[n_wheels]") {
                copy_pair(out.parts_cfg, value_word, key_word);
                wheel_pairs = 4 * long(std::fmax(0, std::fmin(kMaxWheels, v)));
            }
        }
        if (kind == OldVehicleKind::boat) continue;
        // An at sign begins the free text: in the value, the key word is its first word.
        if (value_word.find('@') != std::string_view::npos) {
            out.readme.append(key_word);
            text_mode = true;
        } else if (key_word.find('@') != std::string_view::npos) {
            text_mode = true;
        }
    }
    if (!text_mode) return;
    // The rest of the at sign's line continues the key word's line (when the
    // value held the sign); every later line is copied whole.
    std::string line;
    const bool key_first = !out.readme.empty();
    const bool more = reader.line(line, kReadmeLineLength);
    if (key_first || (more && !line.empty())) out.readme += line + '\n';
    while (reader.line(line, kReadmeLineLength)) out.readme += line + '\n';
}

bool move_file_aside(const char* path) {
    if (!path_exists(path)) return true;
    for (int i = 1; i < 100; ++i) {
        char aside[512];
        if (i == 1)
            std::snprintf(aside, sizeof aside, "%s.old", path);
        else
            std::snprintf(aside, sizeof aside, "%s.old%d", path, i);
        if (path_exists(aside)) continue;
        if (move_path(path, aside)) return true;
        break;
    }
    log_printf("Cannot move %.200s aside", path);
    return false;
}

namespace {

// Writes one converted file, moving an existing one aside first.
bool write_converted(const std::string& folder, const char* file, const std::string& text) {
    const std::string path = folder + "\\" + file;
    if (!move_file_aside(path.c_str())) return false;
    if (save_file_atomically(path.c_str(), text.data(), text.size())) return true;
    log_printf("Cannot write %.200s", path.c_str());
    return false;
}

// vehicle.jpg from the old folder's picture: the glider's, then the boat's over it.
void convert_picture(const std::string& folder) {
    const std::string target = folder + "\\vehicle.jpg";
    bool moved = false;
    for (const char* base : {"glider", "boat"})
        for (const char* ext : {".jpg", ".bmp"}) {
            const std::string path = folder + "\\" + base + ext;
            if (!is_file(path.c_str())) continue;
            Image image, colour;
            ImageLoadOptions options;
            options.format = kImageFormatX8R8G8B8;
            if (!load_image(path.c_str(), options, image)) {
                log_printf("Old vehicle picture not read: %.200s", path.c_str());
                break;
            }
            if (!moved && !move_file_aside(target.c_str())) return;
            moved = true;
            if (!save_jpeg(target.c_str(), image)) log_printf("Cannot write %.200s", target.c_str());
            break;
        }
}

}  // namespace

namespace {

// The number a converted vehicle.cfg gives a key ("value\t[key]" lines), 0 for none.
double converted_value(const std::string& cfg, const char* key) {
    const size_t at = cfg.find(std::string("\t[") + key + "]");
    if (at == std::string::npos) return 0;
    const size_t start = cfg.rfind('\n', at);
    const double v = std::strtod(cfg.c_str() + (start == std::string::npos ? 0 : start + 1), nullptr);
    return std::isfinite(v) ? v : 0;
}

// One box of the stand-in: its centre and full sizes, metres (x right, y up, z forward).
struct StandInBox {
    double x, y, z, width, height, length;
};

// A plain grey model from the sizes the converted file gives (wing span and
// area, hull length, rotor radius, envelope volume): a vehicle whose folder
// brings no model is seen where it stands. Faces go both ways round, so no
// winding hides one.
std::string stand_in_model(const std::string& cfg) {
    double scale = converted_value(cfg, "scale_factor");
    if (!(scale > 0)) scale = 1;
    const auto metres = [&](const char* key) { return std::fabs(converted_value(cfg, key)) / scale; };
    const double span = metres("wing_span"), area = metres("wing_sur") / scale, hull = metres("boat_length");
    const double rotor = metres("rotor_radius"), volume = metres("volume") / (scale * scale);
    const double length = hull > 0 ? hull : std::clamp(span > 0 ? 0.7 * span : 2.4 * rotor, 3.0, 30.0);
    std::vector<StandInBox> boxes = {{0, 0.6, 0, std::max(0.8, hull / 4), 1.0, length}};
    // A low wing, under the cockpit's eye: the view ahead stays clear.
    if (span > 0) boxes.push_back({0, 0.16, 0.1 * length, span, 0.12, area > 0 ? std::clamp(area / span, 0.3, 5.0) : 1.5});
    if (rotor > 0) boxes.push_back({0, 2.2, 0, 2 * rotor, 0.05, 0.3});
    if (volume > 0) {
        const double side = std::cbrt(volume);
        boxes.push_back({0, 2 + side / 2, 0, side, side, side});
    }
    // The cockpit's eye (which the loader scales as it scales the model) looks out
    // over a box around it: the box ends a sill's height below the eye, a thin slab
    // of it at least.
    const double eye[3] = {converted_value(cfg, "camera_x"), converted_value(cfg, "camera_y"),
                           converted_value(cfg, "camera_z")};
    constexpr double kSill = 0.3, kThinnest = 0.1;
    for (StandInBox& b : boxes) {
        if (std::fabs(eye[0] - b.x) >= b.width / 2 || std::fabs(eye[1] - b.y) >= b.height / 2 ||
            std::fabs(eye[2] - b.z) >= b.length / 2)
            continue;
        const double top = eye[1] - kSill;
        const double bottom = std::min(b.y - b.height / 2, top - kThinnest);
        b.y = (top + bottom) / 2;
        b.height = top - bottom;
    }
    std::string x = "xof 0302txt 0032\nMesh stand_in {\n " + std::to_string(8 * boxes.size()) + ";\n";
    char line[128];
    for (size_t b = 0; b < boxes.size(); ++b)
        for (int corner = 0; corner < 8; ++corner) {
            const StandInBox& o = boxes[b];
            std::snprintf(line, sizeof line, " %.4f;%.4f;%.4f;%s\n", o.x + (corner & 1 ? 0.5 : -0.5) * o.width,
                          o.y + (corner & 2 ? 0.5 : -0.5) * o.height, o.z + (corner & 4 ? 0.5 : -0.5) * o.length,
                          b + 1 == boxes.size() && corner == 7 ? ";" : ",");
            x += line;
        }
    static constexpr int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const size_t faces = boxes.size() * 24;
    x += " " + std::to_string(faces) + ";\n";
    size_t written = 0;
    for (size_t b = 0; b < boxes.size(); ++b)
        for (const auto& q : kQuads)
            for (const auto& t : {std::array{0, 1, 2}, std::array{0, 2, 3}, std::array{0, 2, 1}, std::array{0, 3, 2}}) {
                const int first = int(8 * b);
                std::snprintf(line, sizeof line, " 3;%d,%d,%d;%s\n", first + q[t[0]], first + q[t[1]], first + q[t[2]],
                              ++written == faces ? ";" : ",");
                x += line;
            }
    x += " MeshMaterialList {\n  1;\n  " + std::to_string(faces) + ";\n";
    for (size_t f = 0; f < faces; ++f) x += f + 1 == faces ? "  0;\n" : "  0,\n";
    x += "  Material {\n   0.600;0.600;0.620;1.000;;\n   4.0;\n   0.1;0.1;0.1;;\n   0.000;0.000;0.000;;\n  }\n }\n}\n";
    return x;
}

}  // namespace

bool convert_old_vehicle_folder(const char* folder) {
    const OldFile* found = nullptr;
    std::string path;
    for (const OldFile& f : kOldFiles) {
        path = std::string(folder) + "\\" + f.name;
        if (is_file(path.c_str())) {
            found = &f;
            break;
        }
    }
    if (!found) return false;
    const char* slash = std::strrchr(folder, '\\');
    const char* name = slash ? slash + 1 : folder;

    std::vector<uint8_t> data;
    if (!read_file(path.c_str(), data, kMaxOldVehicleFile)) {
        log_printf("Old vehicle file not read: %.200s", path.c_str());
        return true;
    }
    ConvertedVehicle converted;
    convert_old_vehicle_text(found->kind, name, reinterpret_cast<const char*>(data.data()), data.size(), converted);
    // vehicle.cfg last: a folder left without it is converted again at the next start.
    const std::string f = folder;
    if (!write_converted(f, "readme.txt", converted.readme) || !write_converted(f, "parts.cfg", converted.parts_cfg) ||
        !write_converted(f, "vehicle.cfg", converted.vehicle_cfg))
        return true;
    convert_picture(f);
    const std::string model = f + "\\vehicle.x";
    if (!path_exists(model.c_str())) {
        const std::string x = stand_in_model(converted.vehicle_cfg);
        if (save_file_atomically(model.c_str(), x.data(), x.size()))
            log_printf("Vehicle %.60s has no model: a stand-in of its sizes written to vehicle.x", name);
    }
    print_message(scene_proxy(), "Inporting Vehicle %s", name);
    log_printf("Vehicle %s", editor_saved_vehicle_line(name, "converted").c_str());
    // Said again over the title screen, where the player sees it.
    editor_run().converted_vehicles.emplace_back(name);
    return true;
}

void tell_converted_vehicles(GuiWindow& root) {
    std::vector<std::string>& waiting = editor_run().converted_vehicles;
    const GuiWindowProc box_proc = gui_links().message_box;
    const GuiWindow* box = box_proc ? root.gui_find_window(box_proc) : nullptr;
    if (waiting.empty() || (box && box->open) || waiting_scenery_imports() > 0) return;
    const std::string line = editor_saved_vehicle_line(waiting.front().c_str(), "converted");
    waiting.erase(waiting.begin());
    gui_message_box(root, &scenery_import_answer_window(), "Vehicle converted", line.c_str(), kMessageBoxMessage, 0,
                    "");
}
