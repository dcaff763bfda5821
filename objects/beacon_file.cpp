// Beacon files: the blink pattern, the bearing sectors and the optional model
// of a light, beacon or buoy; their map colour, cached by name.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/app.h"
#include "app/key_file.h"
#include "app/run.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "platform/checked_number.h"
#include "platform/files.h"

namespace {

// Turns the text of a beacon file into a BeaconFile record, and answers two smaller questions from
// it: where its model lies and which colour it has on the map. Parsing runs forward through one
// token cursor, in the order steps, sectors, model flag, model name and placement, so each part
// must use up its own tokens for the next to be found. A bad pattern fails the file, while trouble
// after it keeps what was read. Map colours are cached in the current run behind a mutex that is
// not held while a file is read.
constexpr float kTwoPi = 2 * kPi;
// Largest time of a pattern step and largest bearing a file may give.
constexpr float kMaxStepTime = 3600.0f;
constexpr float kMaxBearing = 100.0f;
// Largest count a file may name; surplus entries beyond the limits are skipped.
constexpr int32_t kMaxCount = 1000000;
// Largest position, scale or size of the model part, metres.
constexpr float kMaxModelValue = 100000.0f;

// Reads the tokens of a beacon file one number at a time.
struct Tokens {
    KeyFileCursor cursor;
    Tokens(const char* text, size_t size) : cursor(text, size) {}

    bool word(char (&out)[kKeyFileTokenSize]) { return cursor.next_token(out); }
    // The token must be a number to its last character, so "12a" is refused. strtod also accepts
    // "nan" and "inf", which is why the step state, read without a range check, is tested with
    // isfinite.
    bool number(double& out) {
        char t[kKeyFileTokenSize];
        if (!word(t)) return false;
        char* end = nullptr;
        out = std::strtod(t, &end);
        return end != t && *end == '\0';
    }
    bool integer(int32_t lo, int32_t hi, int32_t& out, const char* what) {
        double v = 0;
        return number(v) && take_int_in_range(v, lo, hi, out, what);
    }
    bool real(float lo, float hi, float& out, const char* what) {
        double v = 0;
        return number(v) && take_float_in_range(v, lo, hi, out, what);
    }
    bool vec(Vec3& out, const char* what) {
        // Stops at the first bad component with the earlier ones already stored, so a caller that
        // carries on after false has to reset the vector.
        return real(-kMaxModelValue, kMaxModelValue, out.x, what) && real(-kMaxModelValue, kMaxModelValue, out.y, what) &&
               real(-kMaxModelValue, kMaxModelValue, out.z, what);
    }
};

// Reads `count` entries of `per_entry` tokens, keeping the first `limit`;
// false when an entry cannot be read.
template <class Keep>
bool read_entries(Tokens& t, int32_t count, int32_t limit, int per_entry, Keep keep) {
    for (int32_t i = 0; i < count; ++i) {
        if (i < limit) {
            if (!keep(i)) return false;
        } else {
            // Surplus entries are still read token by token, because the next count in the file
            // starts right after the last of them.
            double skip = 0;
            for (int k = 0; k < per_entry; ++k)
                if (!t.number(skip)) return false;
        }
    }
    return true;
}

}  // namespace

bool parse_beacon_file(const char* text, size_t size, BeaconFile& out) {
    out = BeaconFile{};
    Tokens t(text, size);
    int32_t n = 0;
    if (!t.integer(-kMaxCount, kMaxCount, n, "beacon file step count")) return false;
    // With a count of 0 or less no step entries are read and the next token is taken as the sector
    // count.
    if (n < 1) {
        // No pattern: a steady light.
        out.step_count = 1;
        out.step_ends[0] = 1.0f;
        out.step_states[0] = 1;
    } else {
        const int32_t kept = std::min(n, kBeaconMaxSteps);
        const bool ok = read_entries(t, n, kept, 2, [&](int32_t i) {
            double state = 0;
            return t.real(0, kMaxStepTime, out.step_ends[i], "beacon file step end") && t.number(state) &&
                   std::isfinite(state) && ((out.step_states[i] = state > 0 ? 1 : 0), true);
        });
        if (!ok) return false;
        // BlinkNode takes the end of the last kept step as the cycle length, so dropping surplus
        // steps also shortens the cycle.
        out.step_count = kept;
    }
    int32_t m = 0;
    // From here on a failed read returns true, since the pattern alone is enough for a light;
    // complete is set once the model flag has been read.
    if (!t.integer(0, kMaxCount, m, "beacon file sector count")) return true;
    const int32_t sectors = std::min(m, kBeaconMaxSectors);
    const bool ok = read_entries(t, m, sectors, 4, [&](int32_t i) {
        float b = 0;
        if (!t.real(-kMaxBearing, kMaxBearing, b, "beacon file bearing")) return false;
        // Shifts by one turn at most: -1.57 becomes about 4.71, and 7 becomes about 0.72.
        if (b < 0) b += kTwoPi;
        if (b > kTwoPi) b -= kTwoPi;
        out.sector_starts[i] = b;
        for (int c = 0; c < 3; ++c) {
            double v = 0;
            if (!t.number(v) || !take_int_in_range(v, 0, 255, out.sector_rgb[i][c], "beacon file colour",
                                                    OutOfRange::clamp))
                return false;
        }
        // Counted up per entry, so a file that breaks off inside its third sector keeps the first
        // two.
        out.sector_count = i + 1;
        return true;
    });
    if (!ok) return true;
    out.sector_count = sectors;
    int32_t flag = 0;
    if (!t.integer(-kMaxCount, kMaxCount, flag, "beacon file model flag")) return true;
    out.complete = 1;
    if (flag == 0) return true;
    char word[kKeyFileTokenSize];
    if (!t.word(word)) return true;
    // BlinkNode searches this name for "float" in lower case, so the folding also decides whether
    // the model floats. The cast is needed because tolower does not accept negative char values.
    for (char* c = word; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    if (!is_safe_name(word, kBeaconNameSize - 3)) {
        log_printf("Beacon model name %s refused", word);
        return true;
    }
    std::snprintf(out.model, sizeof out.model, "%s", word);
    Vec3 size3;
    if (!t.vec(out.model_position, "beacon file model position") || !t.vec(out.model_scale, "beacon file model scale") ||
        !t.vec(out.light_position, "beacon file light position") || !t.vec(size3, "beacon file light size")) {
        // A half-read placement drops the model and restores positions and scale, leaving a plain
        // light. The size was read into a local, so light_size needs no reset.
        out.model[0] = '\0';
        out.model_position = out.light_position = Vec3();
        out.model_scale = Vec3{1, 1, 1};
        return true;
    }
    out.light_size = size3;
    out.has_model = 1;
    return true;
}

uint32_t beacon_map_colour(const BeaconFile& file) {
    for (int i = 0; i < file.sector_count; ++i) {
        const int32_t* c = file.sector_rgb[i];
        // The first sector that is not black gives the colour. Components lie in 0 to 255, so the
        // sums cannot carry into each other: 255, 128, 0 gives 0x7FFF8000.
        if (c[0] || c[1] || c[2]) return 0x7F000000u + uint32_t(c[0]) * 65536u + uint32_t(c[1]) * 256u + uint32_t(c[2]);
    }
    return kBeaconMissingColour;
}

namespace {

bool read_beacon(const char* path, BeaconFile& out) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kMaxBeaconFileSize)) return false;
    return parse_beacon_file(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out);
}

struct ColourCacheEntry {
    char name[kBeaconNameSize] = {};
    uint32_t colour = kBeaconMissingColour;
    // Misses are cached too; this flag lets a repeated lookup return false without searching for
    // the file again.
    bool found = false;
};

struct ColourCache {
    std::mutex lock;
    std::vector<ColourCacheEntry> entries;
};

ColourCache& colour_cache() { return current_run().part<ColourCache>(); }

}  // namespace

bool read_beacon_file(const char* path, BeaconFile& out) { return read_beacon(path, out); }

bool blink_def_model(const char* path, char* out, size_t size) {
    BeaconFile file;
    if (!path || !read_beacon(path, file) || !file.has_model) return false;
    char model[kBeaconNameSize + 4];
    std::snprintf(model, sizeof model, "%s.x", file.model);
    return find_media_file(out, size, model);
}

bool blink_def_colour(const char* name, uint32_t& argb) {
    argb = kBeaconMissingColour;
    if (!name) return false;
    ColourCache& cache = colour_cache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        for (const ColourCacheEntry& e : cache.entries)
            if (std::strcmp(e.name, name) == 0) {
                argb = e.colour;
                return e.found;
            }
    }
    char path[kMediaPathSize];
    BeaconFile file;
    // Read without the lock, so two callers may miss on the same name and both add it; the lookup
    // stops at the first match.
    const bool found = find_media_file(path, sizeof path, name) && read_beacon(path, file);
    if (found) argb = beacon_map_colour(file);
    std::lock_guard<std::mutex> guard(cache.lock);
    // A name too long for the entry would be cut and could match a different name, so it is not
    // cached. Once the cache is full, new names still get their answer but are read from file each
    // time.
    if (int(cache.entries.size()) < kBeaconColourCacheSize && std::strlen(name) < size_t(kBeaconNameSize)) {
        ColourCacheEntry e;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.colour = argb;
        e.found = found;
        cache.entries.push_back(e);
    }
    return found;
}

void blink_def_colour_clear() {
    ColourCache& cache = colour_cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.clear();
}
