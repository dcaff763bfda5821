// The vehicle's effect files: smoke streams ("smokes.cfg"), exhaust flames
// ("flames.cfg"), vapour trails ("trails.cfg", which an airplane without one
// gets from its wing-tip lights and keeps) and surface effects on named model
// frames ("effects.cfg"). The nodes are children of smoke_frame.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Turns the text of a vehicle's effect files into scene nodes and frame settings. Each reader
// loads its file whole and hands the bytes to the matching parser, which works on memory alone and
// takes values strictly in file order. Smokes, flames and trails are stored in the vehicle's slots
// beside their counts, while surface effects are applied to the frames below body_frame. When the
// trail file cannot be read, trails are derived from the lights and written out, so a later load
// can take them from the file.
constexpr const char* kSmokeTexture = "graphics\\smoke.dds";
// Grey of the vapour trails.
constexpr float kTrailGrey = 0.75f;
// A flame whose file gives no usable temperature burns at this, kelvin.
constexpr float kDefaultFlameTemperature = 2500.0f;

// The pointer is dereferenced unchecked, so the effect nodes must be registered before a parser
// creates anything.
EffectNodes& effects() { return *neighbours().effect_nodes; }

bool is_hot_engine(const VehicleObject& v) {
    return v.engine_type == static_cast<int32_t>(MotorType::jet) ||
           v.engine_type == static_cast<int32_t>(MotorType::jetab) ||
           v.engine_type == static_cast<int32_t>(MotorType::rocket);
}

int32_t colour_byte(int32_t c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

// A trail at (x, y, z) of the diameter, collapsed and grey, in slot i.
void make_trail(VehicleObject& v, int i, float x, float y, float z, float diameter) {
    SceneFrame* trail = effects().effect_trail_create(v.smoke_frame, diameter);
    // The slot is written even when creation fails, so a null entry can stand within trail_count
    // and users of the array must test for it.
    v.trails[i] = trail;
    if (!trail) return;
    trail->scene_frame_set_position(x, y, z);
    effects().effect_trail_set_colour(*trail, kTrailGrey, kTrailGrey, kTrailGrey);
}

// The wing-tip trails of an airplane from its outermost lights on either side.
bool trails_from_lights(VehicleObject& v) {
    // Both extremes start at 0 and the comparisons are strict, so a light on the centre line never
    // counts and the first of equals wins. Lights at x -5, 0, 4.8 and -3 give the first as left
    // and the third as right. Without a light on each side the function fails and leaves the
    // existing trails alone.
    if (v.type != kAirplane || v.light_count <= 0) return false;
    int left = -1, right = -1;
    float min_x = 0, max_x = 0;
    for (int32_t i = 0; i < v.light_count && i < kMaxLights; ++i) {
        const float x = v.light_positions[i].x;
        if (x < min_x) {
            min_x = x;
            left = i;
        } else if (x > max_x) {
            max_x = x;
            right = i;
        }
    }
    if (left < 0 || right < 0) return false;
    v.trail_count = 0;
    for (int i : {left, right}) {
        const Vec3& p = v.light_positions[i];
        // The left trail takes slot 0 and the right slot 1; a light of size 0.15 gives a diameter
        // of 0.3.
        make_trail(v, v.trail_count++, p.x, p.y, p.z, 2.0f * v.light_sizes[i]);
    }
    // The file keeps what the trail nodes hold; without them there is nothing to keep.
    if (v.trails[0] && v.trails[1]) (void)write_trails_cfg(v);
    return true;
}

}  // namespace

bool read_vehicle_file(const VehicleObject& v, const char* file, std::vector<uint8_t>& out) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    const std::string path = std::string("vehicles\\") + v.name + "\\" + file;
    // A missing file is a vehicle without the part; one that is there and refused is said.
    return read_present_file(path.c_str(), out, kMaxPositionalFile);
}

// Rewrites the path in place to its counterpart inside the vehicle's folder. For a vehicle "tug",
// "pilots\x\pilot.x" becomes "vehicles\tug\pilots\x\pilot.x" if the folder "vehicles\tug\pilots\x"
// exists. Only the folder is tested, not the file, and otherwise the path stays as it was.
void vehicle_folder_first(const VehicleObject& v, char* path, size_t size) {
    if (!path || !is_safe_name(v.name, kVehicleNameSize - 1)) return;
    const std::string inside = std::string("vehicles\\") + v.name + "\\" + path;
    const size_t cut = inside.find_last_of('\\');
    if (is_folder(inside.substr(0, cut).c_str())) std::snprintf(path, size, "%s", inside.c_str());
}

void vehicle_parse_smokes(VehicleObject& v, const char* text, size_t length) {
    WordStream in(text, length);
    v.smoke_count = in.count(0, kMaxSmokes);
    const bool hot = is_hot_engine(v);
    const bool surface = vehicle_is_surface_type(v);
    for (int32_t i = 0; i < v.smoke_count; ++i) {
        Vec3 at;
        at.x = in.number(), at.y = in.number(), at.z = in.number();
        int32_t colour[3];
        for (int32_t& c : colour) c = in.count(-1000000, 1000000);
        const float size = in.number();
        EngineSmokeSettings s;
        // The raw colours are tested before clamping: a component of 300 switches the shimmer on
        // and is then stored as 255.
        s.shimmer = hot || colour[0] > 255 || colour[1] > 255 || colour[2] > 255;
        for (int c = 0; c < 3; ++c) s.colour[c] = colour_byte(colour[c]);
        // A scale factor of 0 leaves the position unscaled instead of moving every smoke to the
        // origin. The size is used as read.
        if (v.scale_factor != 0.0f) at = at * v.scale_factor;
        s.size = size;
        // A size of 2 gives a surface vehicle rise speed 10, growth 2 and count 32; any other gets
        // no rise, growth 4 and count 128.
        if (surface) {
            s.rise_speed = 5.0f * size, s.growth = size, s.count = 32;
        } else {
            s.rise_speed = 0, s.growth = 2.0f * size, s.count = 128;
        }
        v.smokes[i] = effects().effect_smoke_create(v.smoke_frame, s, kSmokeTexture, at);
    }
}

void vehicle_parse_flames(VehicleObject& v, const char* text, size_t length) {
    WordStream in(text, length);
    v.flame_count = in.count(0, kMaxFlames);
    for (int32_t i = 0; i < v.flame_count; ++i) {
        const float x = in.number(), y = in.number(), z = in.number();
        FlameSettings s;
        s.diameter = in.number();
        float temperature = in.number();
        // Written as a negated test so that a NaN also takes the default; zero must not reach the
        // division below.
        if (!(temperature > 0.0f)) temperature = kDefaultFlameTemperature;
        // Heat falls as temperature rises: 1449 gives 1.0, the default 2500 about 0.58.
        s.heat = 2898.0f / temperature * 0.5f;
        s.smoke_trail = in.number() > 0.0f;
        s.local = matrix_translation(x, y, z);
        v.flames[i] = effects().effect_flame_create(v.smoke_frame, s);
    }
}

void vehicle_parse_trails(VehicleObject& v, const char* text, size_t length) {
    WordStream in(text, length);
    v.trail_count = in.count(0, kMaxTrails);
    for (int32_t i = 0; i < v.trail_count; ++i) {
        const float x = in.number(), y = in.number(), z = in.number();
        // Only the last read may stand in the argument list, since C++ does not fix the order in
        // which arguments are evaluated.
        make_trail(v, i, x, y, z, in.number());
    }
}

void vehicle_parse_effects(VehicleObject& v, const char* text, size_t length) {
    WordStream in(text, length);
    const float count = in.bare_number();
    const std::string file = std::string("vehicles\\") + v.name + "\\effects.cfg";
    FaultLines faults(file.c_str());
    // A count larger than the entries present does no harm to the loop, which also ends once a
    // read has failed.
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        char part[kSceneFrameNameSize], texture[kVehicleNameSize + 24];
        (void)in.word(part, sizeof(part));
        const float first = in.bare_number();
        const float second = in.bare_number();
        (void)in.word(texture, sizeof(texture));
        // A half-read entry would match every frame with an empty name part.
        if (in.failed()) break;
        // All four words of the entry are consumed by now, so skipping it leaves the stream at the
        // next entry.
        if (!is_safe_name(texture)) {
            faults.log("%s: texture name %.40s refused", file.c_str(), texture);
            continue;
        }
        char path[kSceneFrameNameSize];
        std::snprintf(path, sizeof(path), "vehicles\\%s\\%s", v.name, texture);
        // The setter takes the two numbers in the reverse of their file order.
        if (v.body_frame) v.body_frame->scene_frame_set_effect_by_name(second, first, path, part);
    }
}

bool read_smokes_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "smokes.cfg", data)) return false;
    vehicle_parse_smokes(v, reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

bool read_flames_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "flames.cfg", data)) return false;
    vehicle_parse_flames(v, reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

// True means that the file was read or that trails were made from the lights, even if saving those
// failed.
bool read_trails_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "trails.cfg", data)) return trails_from_lights(v);
    vehicle_parse_trails(v, reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

bool write_trails_cfg(const VehicleObject& v) {
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return false;
    const std::string path = std::string("vehicles\\") + v.name + "\\trails.cfg";
    AtomicFile file;
    if (!file.open(path.c_str())) {
        log_printf("Failed to write %s: the trails stay in memory", path.c_str());
        return false;
    }
    FILE* f = file.file();
    std::fprintf(f, "%d\t[trails_num]\n", v.trail_count);
    // The order of count, x, y, z and diameter must stay the one vehicle_parse_trails reads. An
    // empty slot is written as zeros so that the entries still match the count.
    for (int32_t i = 0; i < v.trail_count && i < kMaxTrails; ++i) {
        const SceneFrame* t = v.trails[i];
        const float diameter = t ? effects().effect_trail_diameter(*t) : 0.0f;
        std::fprintf(f, "\n%g\t[trail_x]\n%g\t[trail_y]\n%g\t[trail_z]\n%g\t[diameter]\n", t ? t->local._41 : 0.0f,
                     t ? t->local._42 : 0.0f, t ? t->local._43 : 0.0f, diameter);
    }
    // Success is reported only after the commit, so a failure there counts like a failed open.
    if (!file.commit()) {
        log_printf("Failed to write %s: the trails stay in memory", path.c_str());
        return false;
    }
    return true;
}

void vehicle_read_effects_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (read_vehicle_file(v, "effects.cfg", data))
        vehicle_parse_effects(v, reinterpret_cast<const char*>(data.data()), data.size());
}
