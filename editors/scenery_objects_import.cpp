// The older scenery's object names and nested lists: each old object kind
// becomes the land's current one, with its values in the current sense, and a
// nested list's lines are moved, turned and scaled by the line naming it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

// The match is case-sensitive, so the old kinds are found only as capitalised here: "Road" matches
// and "road" does not.
bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Only A to Z change; bytes outside ASCII pass through, whatever the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

// The extensions are tried in order and the first file present wins. With none present the result
// is still a name, built from the first extension, and `found` tells the two apart. The list must
// not be empty, since its first entry is the fallback.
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

// Rewrites `v` in place and returns the new name. The first matching word decides, so order
// matters: "LightArray" must be tested before "Light" and "Array", which it also contains.
std::string convert_old_object_name(const char* scenery, const std::string& name, float (&v)[7]) {
    struct Path {
        const char* colour;
        const char* kind;
    };
    // The land's words: "[PathStrobe]" is the one its reader knows.
    constexpr Path kPaths[] = {{"Red", "[PathRed]"},       {"Green", "[PathGreen]"},   {"Blue", "[PathBlue]"},
                               {"White", "[PathWhite]"},   {"Strobe", "[PathStrobe]"}, {"Vasi", "[PathVASI]"}};
    if (has(name, "Sphere")) {
        // The doubled value is the one subtracted next: v[2] 100 and v[3] 10 become 80 and 20.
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
        // v[6] has to be saved into v[2] before the next line overwrites it with 255.
        v[2] = v[6];
        v[4] = v[5] = v[6] = 255;
        return "[LightArray]";
    }
    if (has(name, "Light")) {
        // Brings 0 to 255 down to 0 to 1, so 255 becomes 1.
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
        // A road naming one of these words becomes a path tag and keeps its values in the order
        // they came.
        for (const Path& p : kPaths)
            if (has(name, p.colour)) return p.kind;
        // The values trade places, so they are read from a copy; assigning within `v` would reuse
        // slots already overwritten.
        const float old[7] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        v[3] = old[4], v[4] = old[3], v[5] = old[2], v[6] = old[5];
        return lower(resolve_object_file_name(scenery, name, {"bmp", "dds", "jpg"}, nullptr));
    }
    if (has(name, "Patch")) {
        const float old[7] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        // For example, old v[2] 500 and v[3] 300 give 5 in v[4] and 3 in v[6], while the old v[4]
        // moves to v[3].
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

// Works on the old names and the old order of values, so it must run before
// convert_old_object_name. The position is scaled, then turned, then moved: with heading 0, sx 2
// and px 100, a v[0] of 3 becomes 106.
void apply_parent_line(const std::string& name, const ParentLine& p, float (&v)[7]) {
    // Both scaled coordinates are taken first because v[0] is overwritten before v[1] is worked
    // out.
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
        // In these old lines v[4] takes the turn and v[2] is scaled as a size, so there is no lift
        // by the parent's height; the conversion later moves v[4] to v[3].
        v[4] += p.heading;
        v[2] *= p.sx, v[3] *= p.sy, v[6] *= p.sz;
    } else {
        lift();
        v[3] -= p.heading;
        scale_size();
    }
}

namespace {

// Deepest nesting of older lists followed; a list naming itself stops here too.
constexpr int kMaxListDepth = 12;

// Largest older list read, in bytes.
constexpr size_t kMaxOldList = size_t{16} << 20;

// Most list files read and lines taken in one flattening: a list naming
// itself on many lines would otherwise be read many times over at every depth.
constexpr int kMaxListReads = 1024;
constexpr size_t kMaxListLines = 1000000;

void object_line(std::string& out, const std::string& name, const float (&v)[7]) {
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%.200s\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", name.c_str(), v[0], v[1],
                                v[2], v[3], v[4], v[5], v[6]);
    // A line that would not fit whole is dropped, since a cut one would lose values and its line
    // end.
    if (n > 0 && size_t(n) < sizeof line) out.append(line, size_t(n));
}

// Walks the lists depth first and appends the converted lines to `out`. The counters belong to the
// whole walk, so its limits hold across all nested lists together. The context and both outputs
// are held by reference and must outlive it.
class Flattening {
public:
    Flattening(const ImportContext& c, std::string& out, std::vector<std::string>& lists)
        : c_(c), out_(out), lists_(lists) {}

    bool flatten(const std::string& list, const ParentLine* parent, int depth) {
        if (reads_ >= kMaxListReads) return cut_short("list files");
        const std::string path = std::string("scenery\\") + c_.name + "\\" + list;
        std::vector<uint8_t> data;
        if (!read_file(path.c_str(), data, kMaxOldList)) return false;
        ++reads_;
        // A list named several times is read again under each parent, but recorded here once.
        if (std::find(lists_.begin(), lists_.end(), list) == lists_.end()) lists_.push_back(list);
        const char* p = reinterpret_cast<const char*>(data.data());
        const char* end = p + data.size();
        std::string line;
        while (p < end) {
            if (++lines_ > kMaxListLines) return cut_short("lines");
            const char* start = p;
            while (p < end && *p != '\n') ++p;
            line.assign(start, size_t(p - start));
            if (p < end) ++p;
            take_line(line, parent, depth);
        }
        return true;
    }

private:
    void take_line(const std::string& line, const ParentLine* parent, int depth) {
        // A line beginning with an at sign or anything below it is a comment.
        if (line.empty() || uint8_t(line[0]) <= '@') return;
        char name[64] = {};
        float v[7];
        if (std::sscanf(line.c_str(), "%63s %f %f %f %f %f %f %f", name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                        &v[6]) != 8)
            return;
        bool finite = true;
        for (float f : v) finite = finite && std::isfinite(f);
        // The name becomes a file name of the scenery: a model, a list or a picture.
        if (!finite || !is_safe_name(name)) {
            if (refused_++ < 5) log_printf("Scenery %s: object line refused: %.60s", c_.name, line.c_str());
            return;
        }
        const std::string n = name;
        // The parent's move comes first, while name and values are still in the old sense.
        if (parent) apply_parent_line(n, *parent, v);
        if (n.find(".txt") == std::string::npos) {
            // The shift is applied to finished objects only. Shifting a nested list's own line as
            // well would add the offset again at every level.
            v[0] -= 0.5f * c_.dlon;
            v[1] -= 1.5f * c_.dlat;
            const std::string current = convert_old_object_name(c_.name, n, v);
            // A name ending in a dot gives "name..x": no file name the world may open.
            if (current[0] != '[' && !is_safe_name(current.c_str())) {
                if (refused_++ < 5) log_printf("Scenery %s: object line refused: %.60s", c_.name, line.c_str());
                return;
            }
            object_line(out_, current, v);
            return;
        }
        // The top list has depth 0, so the deepest one read has depth 11; a deeper one is skipped
        // without a message.
        if (depth + 1 >= kMaxListDepth) return;
        // These values already include the outer parents, so each level needs only the line
        // directly above it. The result is ignored: an unreadable nested list loses its own
        // objects and the outer list goes on.
        const ParentLine next{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        (void)flatten(n, &next, depth + 1);
    }

    // Logs only the first time, and returns false so that the caller can pass it straight on.
    bool cut_short(const char* what) {
        if (!cut_) log_printf("Scenery %s: the object lists name too many %s; the rest is left out", c_.name, what);
        cut_ = true;
        return false;
    }

    const ImportContext& c_;
    std::string& out_;
    std::vector<std::string>& lists_;
    int reads_ = 0;
    size_t lines_ = 0;
    int refused_ = 0;
    bool cut_ = false;
};

}  // namespace

// Returns false when objects.txt cannot be read or the walk is cut short at the top level; `out`
// then still holds the block heading and any lines already added.
bool flatten_old_object_list(const ImportContext& c, std::string& out, std::vector<std::string>& read_lists) {
    out += kImportedBlock;
    Flattening f(c, out, read_lists);
    return f.flatten("objects.txt", nullptr, 0);
}

// Writes one line for each object of each tile the index places, with names and the last five
// values unchanged. A ratio of 4 gives 256 by 256 tiles, each 4 steps of dlon and dlat wide.
void place_tile_objects(const ImportContext& c, const std::vector<TileEntry> (&tiles)[201], const uint8_t* index,
                        std::string& out) {
    const int n = 1024 / std::max(1, c.ratio);
    const double dlon = double(c.ratio) * c.dlon, dlat = double(c.ratio) * c.dlat;
    // Row 0 lies at the south edge and latitude grows with y. With lat0 -50 and dlat 0.01 that
    // edge is 50 - 10.24 = 39.76.
    const double south0 = -double(c.lat0) - 1024.0 * c.dlat;
    out += kImportedBlock;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Rows of the index are 1024 bytes apart even when fewer than 1024 tiles are used.
            const uint8_t t = index[size_t(y) * 1024 + x];
            if (t < 1 || t > 200) continue;
            for (const TileEntry& e : tiles[t]) {
                // The first two values are offsets in tiles: x 2, offset 0.5, a tile width of 0.04
                // and lon0 10 give 10.1.
                float v[7] = {float((x + e.v[0]) * dlon + c.lon0), float((y + e.v[1]) * dlat + south0),
                              e.v[2], e.v[3], e.v[4], e.v[5], e.v[6]};
                object_line(out, e.name, v);
            }
        }
}
