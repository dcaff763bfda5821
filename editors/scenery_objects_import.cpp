// The older scenery's object names and nested lists: each old object kind
// becomes the land's current one, with its values in the current sense, and a
// nested list's lines are moved, turned and scaled by the line naming it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string resolve_object_file_name(const char* scenery, const std::string& name,
                                     std::initializer_list<const char*> extensions, bool* found) {
    for (const char* ext : extensions) {
        const std::string file = name + "." + ext;
        const std::string path = std::string("scenery\\") + scenery + "\\" + file;
        if (is_file(path.c_str())) {
            if (found) *found = true;
            return file;
        }
    }
    if (found) *found = false;
    return name + "." + *extensions.begin();
}

std::string convert_old_object_name(const char* scenery, const std::string& name, float (&v)[7]) {
    struct Path {
        const char* colour;
        const char* kind;
    };
    // The land's words: "[PathStrobe]" is the one its reader knows.
    constexpr Path kPaths[] = {{"Red", "[PathRed]"},       {"Green", "[PathGreen]"},   {"Blue", "[PathBlue]"},
                               {"White", "[PathWhite]"},   {"Strobe", "[PathStrobe]"}, {"Vasi", "[PathVASI]"}};
    if (has(name, "Sphere")) {
        v[3] = 2 * v[3];
        v[2] = v[2] - v[3];
        return "[Decal]";
    }
    if (has(name, "Blink")) {
        bool found = false;
        const std::string file = lower(resolve_object_file_name(scenery, name, {"def", "x"}, &found));
        return found ? file : "[Blink]";
    }
    if (has(name, "Night")) return lower(name + ".x");
    if (has(name, "Beam")) {
        v[4] = v[5] = v[6] = 0.2f * v[2];
        return "[Beam]";
    }
    if (has(name, "LightArray")) {
        v[2] = v[6];
        v[4] = v[5] = v[6] = 255;
        return "[LightArray]";
    }
    if (has(name, "Light")) {
        v[4] /= 255, v[5] /= 255, v[6] /= 255;
        return "[Light]";
    }
    if (has(name, "Thermal")) return "[Thermal]";
    if (has(name, "Smoke")) {
        v[3] *= 10;
        return "[Smoke]";
    }
    if (has(name, "Array")) return lower(resolve_object_file_name(scenery, name, {"bmp", "dds", "jpg"}, nullptr));
    if (has(name, "Road")) {
        for (const Path& p : kPaths)
            if (has(name, p.colour)) return p.kind;
        const float old[7] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        v[3] = old[4], v[4] = old[3], v[5] = old[2], v[6] = old[5];
        return lower(resolve_object_file_name(scenery, name, {"bmp", "dds", "jpg"}, nullptr));
    }
    if (has(name, "Patch")) {
        const float old[7] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        v[3] = old[4], v[4] = old[2] / 100, v[5] = 1, v[6] = old[3] / 100;
        return lower(resolve_object_file_name(scenery, name, {"bmp", "dds", "jpg"}, nullptr));
    }
    std::string model = lower(name + ".x");
    if (has(model, "group")) return "fixed_" + model;
    if (has(model, "float")) {
        v[4] /= 3.28084f, v[5] /= 3.28084f, v[6] /= 3.28084f;
    } else if (v[3] == 1 || std::fabs(v[3]) > 7) {
        v[3] = 0;
    }
    return model;
}

void apply_parent_line(const std::string& name, const ParentLine& p, float (&v)[7]) {
    const float m = v[0] * p.sx, o = v[1] * p.sz;
    v[0] = std::cos(p.heading) * m - std::sin(p.heading) * o + p.px;
    v[1] = std::sin(p.heading) * m + std::cos(p.heading) * o + p.pz;
    const auto lift = [&] { v[2] = v[2] * p.sy + p.ph; };
    const auto scale_size = [&] { v[4] *= p.sx, v[5] *= p.sy, v[6] *= p.sz; };
    if (has(name, "Sphere") || has(name, "Beam") || has(name, "Thermal") || has(name, "Smoke")) {
        lift();
    } else if (has(name, "Blink")) {
        lift();
        v[3] -= p.heading;
        scale_size();
    } else if (has(name, "Array")) {
        lift();
        scale_size();
    } else if (has(name, "Light")) {
        lift();
        v[3] *= p.sx;
    } else if (has(name, "Road") || has(name, "Patch")) {
        v[4] += p.heading;
        v[2] *= p.sx, v[3] *= p.sy, v[6] *= p.sz;
    } else {
        lift();
        v[3] -= p.heading;
        scale_size();
    }
}
