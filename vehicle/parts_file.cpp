// "parts.cfg": moving parts kept as model files of their own beside the main
// model. Boats and subs place helms, propellers, rudders, elevators, radars
// and sails; autos place the steering wheel and up to eight road wheels and
// take their gear contact points from the wheel models. The file is a stream
// of value and key tokens; keys compare without regard to case.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/file_helpers.h"
#include "platform/files.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// parts.cfg files larger than this are not read.
constexpr size_t kMaxPartsFile = size_t{1} << 20;
// Tokens longer than this are cut; they can match no key anyway.
constexpr size_t kTokenSize = 64;

// Whitespace-separated tokens of a text.
class Tokens {
public:
    Tokens(const char* text, size_t length) : p_(text), end_(text + length) {}
    /// The next token, or false at the end of the text.
    bool next(char (&out)[kTokenSize]) {
        while (p_ < end_ && is_space(*p_)) ++p_;
        if (p_ >= end_) return false;
        size_t n = 0;
        while (p_ < end_ && !is_space(*p_)) {
            if (n + 1 < kTokenSize) out[n++] = *p_;
            ++p_;
        }
        out[n] = 0;
        return true;
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0; }
    const char* p_;
    const char* end_;
};

// The leading number of a token; 0 when it has none. Non-finite values read as 0.
float number_of(const char* token) {
    const float f = std::strtof(token, nullptr);
    return std::isfinite(f) ? f : 0.0f;
}

bool read_parts_text(const VehicleObject& v, std::vector<uint8_t>& data) {
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    const std::string path = std::string("vehicles\\") + v.name + "\\parts.cfg";
    return read_file(path.c_str(), data, kMaxPartsFile);
}

struct Placement {
    float p[3] = {0, 0, 0};
    float d[3] = {0, 0, 1};
    float u[3] = {0, 1, 0};
};

// The keys of the boat and sub file, bound to their values.
struct BoatKeys {
    float helm[3] = {}, helm2[3] = {}, helm3[3] = {};
    float helm_d[3] = {0, 0, 1}, helm_u[3] = {0, 1, 0};
    Placement props[4];
    float rudders[4][3] = {}, elevators[4][3] = {}, radars[3][3] = {};
    float spin[3] = {};
    Placement sails[6];  // sailb, sails, sailb2, sails2, sailb3, sails3
    float attach = 0, separate[2] = {};
    bool attach_given = false;

    std::vector<std::pair<std::string, float*>> table;

    void add3(const char* prefix, float* xyz, const char* a = "x", const char* b = "y", const char* c = "z") {
        const char* s[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) table.emplace_back(std::string("[") + prefix + "_" + s[k] + "]", &xyz[k]);
    }
    void add9(const std::string& prefix, Placement& pl) {
        add3(prefix.c_str(), pl.p);
        add3(prefix.c_str(), pl.d, "dx", "dy", "dz");
        add3(prefix.c_str(), pl.u, "ux", "uy", "uz");
    }
    BoatKeys() {
        add3("helm", helm);
        add3("helm2", helm2);
        add3("helm3", helm3);
        add3("helm", helm_d, "dx", "dy", "dz");
        add3("helm", helm_u, "ux", "uy", "uz");
        const char* numbers[4] = {"", "2", "3", "4"};
        for (int k = 0; k < 4; ++k) {
            add9(std::string("prop") + numbers[k], props[k]);
            add3((std::string("rudder") + numbers[k]).c_str(), rudders[k]);
            add3((std::string("elev") + numbers[k]).c_str(), elevators[k]);
            if (k < 3) add3((std::string("radar") + numbers[k]).c_str(), radars[k]);
        }
        add3("spin", spin);
        const char* sail_names[6] = {"sailb", "sails", "sailb2", "sails2", "sailb3", "sails3"};
        for (int k = 0; k < 6; ++k) add9(sail_names[k], sails[k]);
        table.emplace_back("[sailb_separate]", &separate[0]);
        table.emplace_back("[sails_separate]", &separate[1]);
    }
    void set(const char* key, float value) {
        for (auto& entry : table)
            if (strcasecmp(entry.first.c_str(), key) == 0) *entry.second = value;
        if (strcasecmp(key, "[attach_props]") == 0) {
            attach = value;
            attach_given = true;
        }
    }
};

SceneFrame* main_parent(VehicleObject& v) { return v.main_model; }

// The propeller's slot of the four slow-propeller slots, by the side it sits on.
const int kPropOrderLeft[4] = {kSlotSpropL, kSlotSproptL, kSlotSpropR, kSlotSproptR};
const int kPropOrderRight[4] = {kSlotSpropR, kSlotSproptR, kSlotSpropL, kSlotSproptL};
const int kPropOrderCentre[4] = {kSlotSpropR, kSlotSpropL, kSlotSproptR, kSlotSproptL};

// A model file of the vehicle folder that exists (or its ".xx" form): its path.
bool part_file(const VehicleObject& v, const char* file, char (&path)[kModelPathSize]) {
    std::snprintf(path, sizeof(path), "vehicles\\%s\\%s", v.name, file);
    return file_exists(path, ".xx");
}

// A mesh node under the parent in the slot, loaded from the path, placed and turned;
// its local matrix becomes the slot's rest pose. Null when it cannot be made.
MeshNode* place_part(VehicleObject& v, int slot, const char* path, SceneFrame* parent, const Vec3& position,
                     const Vec3& forward, const Vec3& up, bool load) {
    MeshNode* node = nullptr;
    if (!parent || mesh_node_create_child(parent, node) != 0) return nullptr;
    v.part_models[slot] = node;
    if (load && !node->mesh_node_load(path)) log_printf("Failed to load %s", path);
    node->scene_frame_set_position(position.x, position.y, position.z);
    node->scene_frame_set_axes(forward, up);
    vehicle_part_set_rest(v, slot, node->local);
    return node;
}

}  // namespace

void vehicle_load_part_model(VehicleObject& v, int slot, const char* file, const Vec3& position,
                             const Vec3& forward, const Vec3& up, SceneFrame* parent) {
    if (slot < 0 || slot >= kPartSlots || v.part_models[slot]) return;
    char path[kModelPathSize];
    if (!part_file(v, file, path)) return;
    MeshNode* node = place_part(v, slot, path, parent, position, forward, up, true);
    if (node) node->mesh_node_check_opaque();
}

int vehicle_pick_propeller_slot(const VehicleObject& v, float x) {
    const int* order = x < -0.25f ? kPropOrderLeft : (x > 0.25f ? kPropOrderRight : kPropOrderCentre);
    for (int k = 0; k < 4; ++k)
        if (!v.part_models[order[k]]) return order[k];
    return -1;
}

void vehicle_read_parts_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_parts_text(v, data)) return;
    vehicle_parse_parts_cfg(v, reinterpret_cast<const char*>(data.data()), data.size());
}

void vehicle_parse_parts_cfg(VehicleObject& v, const char* text, size_t length) {
    BoatKeys k;
    Tokens tokens(text, length);
    char value[kTokenSize], key[kTokenSize];
    while (tokens.next(value) && tokens.next(key)) k.set(key, number_of(value));
    if (k.attach_given) v.attach_props = static_cast<int32_t>(k.attach);

    const auto vec = [](const float* f) { return Vec3{f[0], f[1], f[2]}; };
    const Vec3 z{0, 0, 1}, y{0, 1, 0};
    SceneFrame* model = main_parent(v);
    vehicle_load_part_model(v, kSlotStWheel, "wheel.x", vec(k.helm), vec(k.helm_d), vec(k.helm_u), model);
    vehicle_load_part_model(v, kSlotStWheel + 1, "wheel2.x", vec(k.helm2), vec(k.helm_d), vec(k.helm_u), model);
    const char* rudder_files[4] = {"rudder.x", "rudder2.x", "rudder3.x", "rudder4.x"};
    const char* elevator_files[4] = {"elevator.x", "elevator2.x", "elevator3.x", "elevator4.x"};
    for (int i = 0; i < 4; ++i) vehicle_load_part_model(v, kSlotRudderL + i, rudder_files[i], vec(k.rudders[i]), z, y, model);
    for (int i = 0; i < 4; ++i) vehicle_load_part_model(v, i, elevator_files[i], vec(k.elevators[i]), z, y, model);
    const char* prop_files[4] = {"prop.x", "prop2.x", "prop3.x", "prop4.x"};
    for (int i = 0; i < 4; ++i) {
        const Placement& p = k.props[i];
        const int slot = vehicle_pick_propeller_slot(v, p.p[0]);
        if (slot < 0) continue;
        SceneFrame* parent = model;
        if (v.attach_props && v.part_models[kSlotRudderL + i]) parent = v.part_models[kSlotRudderL + i];
        vehicle_load_part_model(v, slot, prop_files[i], vec(p.p), vec(p.d), vec(p.u), parent);
    }
    vehicle_load_part_model(v, 65, "radar.x", vec(k.radars[0]), z, y, model);
    vehicle_load_part_model(v, 66, "radar2.x", vec(k.radars[1]), z, y, model);
    // Four models per sail: set, left tack, right tack, furled.
    struct Sail {
        const char* files[4];
        int slots[4];
    };
    const Sail sails[6] = {
        {{"sailb.x", "sailbl.x", "sailbr.x", "sailbf.x"}, {97, 100, 103, 106}},
        {{"sails.x", "sailsl.x", "sailsr.x", "sailsf.x"}, {109, 112, 115, 118}},
        {{"sailb2.x", "sailb2l.x", "sailb2r.x", "sailb2f.x"}, {98, 101, 104, 107}},
        {{"sails2.x", "sails2l.x", "sails2r.x", "sails2f.x"}, {110, 113, 116, 119}},
        {{"sailb3.x", "sailb3l.x", "sailb3r.x", "sailb3f.x"}, {99, 102, 105, 108}},
        {{"sails3.x", "sails3l.x", "sails3r.x", "sails3f.x"}, {111, 114, 117, 120}},
    };
    for (int s = 0; s < 6; ++s) {
        const Placement& p = k.sails[s];
        for (int m = 0; m < 4; ++m)
            vehicle_load_part_model(v, sails[s].slots[m], sails[s].files[m], vec(p.p), vec(p.d), vec(p.u), model);
    }
    vehicle_load_part_model(v, 121, "spin.x", vec(k.spin), z, y, model);
}

void vehicle_read_wheels_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_parts_text(v, data)) return;
    vehicle_parse_wheels_cfg(v, reinterpret_cast<const char*>(data.data()), data.size());
}

void vehicle_parse_wheels_cfg(VehicleObject& v, const char* text, size_t length) {
    float st[9] = {};
    const char* st_keys[9] = {"[x_st]", "[y_st]", "[z_st]", "[dx_st]", "[dy_st]", "[dz_st]",
                              "[ux_st]", "[uy_st]", "[uz_st]"};
    int count = 0;
    float wx[kWheelPartSlots] = {}, wy[kWheelPartSlots] = {}, wz[kWheelPartSlots] = {};
    int steered[kWheelPartSlots] = {};
    Tokens tokens(text, length);
    char value[kTokenSize], key[kTokenSize], skip[kTokenSize];
    while (tokens.next(value) && tokens.next(key)) {
        const float f = number_of(value);
        for (int i = 0; i < 9; ++i)
            if (strcasecmp(key, st_keys[i]) == 0) st[i] = f;
        if (strcasecmp(key, "[n_wheels]") != 0) continue;
        count = f > 0 ? static_cast<int>(f) : 0;
        if (count > kWheelPartSlots) count = kWheelPartSlots;
        // A cut block simply ends the file; a non-number reads as 0.
        for (int w = 0; w < count; ++w) {
            char t[kTokenSize];
            wx[w] = tokens.next(t) ? number_of(t) : 0;
            (void)tokens.next(skip);
            wy[w] = tokens.next(t) ? number_of(t) : 0;
            (void)tokens.next(skip);
            wz[w] = tokens.next(t) ? number_of(t) : 0;
            (void)tokens.next(skip);
            steered[w] = tokens.next(t) ? static_cast<int>(std::strtol(t, nullptr, 10)) : 0;
            (void)tokens.next(skip);
        }
    }

    SceneFrame* model = main_parent(v);
    char path[kModelPathSize];
    if (!v.part_models[kSlotStWheel] && part_file(v, "stwheel.x", path)) {
        place_part(v, kSlotStWheel, path, model, {st[0], st[1], st[2]}, {st[3], st[4], st[5]},
                   {st[6], st[7], st[8]}, true);
    }
    int pivot = kSlotSteer1, slot = kSlotWheel1;
    bool main_set = false, nose_set = false;
    const Vec3 across{1, 0, 0}, up{0, 1, 0};
    for (int w = 0; w < count && slot <= kSlotWheel8; ++w) {
        char file[32];
        std::snprintf(file, sizeof(file), "wheel%d.x", w + 1);
        if (v.part_models[slot] || !part_file(v, file, path)) continue;
        const Vec3 at{wx[w], wy[w], wz[w]};
        // The table has three steering pivots; a fourth steered wheel turns with none.
        if (steered[w] != 0 && pivot <= kSlotSteer3) {
            MeshNode* hinge = place_part(v, pivot, path, model, at, {0, 0, 1}, up, false);
            MeshNode* wheel = place_part(v, slot, path, hinge, {0, 0, 0}, across, up, true);
            if (!wheel) continue;
            v.nose_gear_y = wy[w] + wheel->model_box_min.y;
            v.nose_gear_z = wz[w];
            nose_set = true;
            ++pivot;
        } else {
            MeshNode* wheel = place_part(v, slot, path, model, at, across, up, true);
            if (!wheel) continue;
            if (steered[w] != 0) {
                v.nose_gear_y = wy[w] + wheel->model_box_min.y;
                v.nose_gear_z = wz[w];
                nose_set = true;
            } else {
                v.main_gear_x = wx[w] + 0.5f * (wheel->model_box_min.x + wheel->model_box_max.x);
                v.main_gear_y = wy[w] + wheel->model_box_min.y;
                v.main_gear_z = wz[w];
                main_set = true;
            }
        }
        ++slot;
    }
    // Values taken from the unscaled wheel models become vehicle coordinates; values
    // still from vehicle.cfg were scaled when it was read.
    if (v.scale_factor != 0.0f) {
        if (main_set) {
            v.main_gear_x *= v.scale_factor;
            v.main_gear_y *= v.scale_factor;
            v.main_gear_z *= v.scale_factor;
        }
        if (nose_set) {
            v.nose_gear_y *= v.scale_factor;
            v.nose_gear_z *= v.scale_factor;
        }
    }
}
