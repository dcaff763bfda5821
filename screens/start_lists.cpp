/*
 * Reads small text lists (start points, map labels, runways, vehicle folders, trackers) into
 * arrays the caller owns, filling no more than `capacity` entries and returning how many were
 * filled. For most lists a read function loads the file and passes its bytes to a parse function,
 * which works on text alone; the vehicle list is parsed where it is read, because each name is
 * checked against the disk. A missing file gives 0 entries. Start points stop at the first bad
 * one, while the other lists skip a bad entry and go on.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <strings.h>

#include "app/app.h"
#include "app/key_file.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "screens/start_lists_local.h"

namespace {

// Degrees and radians in these files stay far below this; anything larger is garbage.
constexpr double kCoordinateLimit = 100000.0;

// False for a null path, a missing file and a failed read alike; the callers turn each of these
// into an empty list.
bool load(const char* path, std::vector<uint8_t>& bytes) {
    // A missing list is an empty list: no message.
    return path && is_file(path) && read_file(path, bytes);
}

// The bytes carry no terminating zero, so the size must always be passed along with this pointer.
const char* text_of(const std::vector<uint8_t>& bytes) { return reinterpret_cast<const char*>(bytes.data()); }

// Reads `count` finite numbers from the start of the line; `rest` points after them.
bool leading_numbers(const char* line, float* out, int count, const char*& rest) {
    const char* p = line;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // strtod also accepts "inf" and "nan", hence the test for finite values. On false, `out`
        // may be partly filled and `rest` is left untouched.
        if (end == p || !std::isfinite(v) || std::fabs(v) > kCoordinateLimit) return false;
        out[i] = static_cast<float>(v);
        p = end;
    }
    rest = p;
    return true;
}

bool blank(const char* line) {
    for (const char* p = line; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

// The rest of a line without its leading blanks, cut to `size` - 1 characters.
void copy_rest(const char* rest, char* out, size_t size, size_t limit) {
    while (*rest == ' ' || *rest == '\t') ++rest;
    // The shortest of the three wins: with a limit of 79, a rest of 100 characters keeps 79 even
    // in a larger buffer. `size` must be at least 1 to leave room for the terminator.
    const size_t n = std::min(std::min(std::strlen(rest), limit), size - 1);
    std::memcpy(out, rest, n);
    out[n] = '\0';
}

}  // namespace

// Reads tokens three at a time instead of line by line. After a bad token there is no sure place
// where the next point begins, so reading ends there and the points already read are kept.
int parse_start_points(const char* text, size_t size, const char* name, StartPoint* out, int capacity) {
    if (!out || capacity <= 0) return 0;
    KeyFileCursor cursor(text, size);
    int count = 0;
    while (count < capacity) {
        float v[3];
        int got = 0;
        char token[kKeyFileTokenSize];
        for (; got < 3 && cursor.next_token(token); ++got)
            if (!key_file_number_token(token, v[got]) || std::fabs(v[got]) > kCoordinateLimit) break;
        // The text ending between two points is the normal end and logs nothing.
        if (got == 0 && cursor.at_end()) break;
        if (got < 3) {
            log_printf("%s: start point %d is not three numbers; reading stops there", name, count + 1);
            break;
        }
        // A point with both of its first numbers 0 ends the list, whatever the third is: "0 0 90"
        // stops reading and is not stored.
        if (v[0] == 0 && v[1] == 0) break;
        out[count++] = {v[0], v[1], v[2]};
    }
    return count;
}

int read_start_points(const char* path, StartPoint* out, int capacity) {
    std::vector<uint8_t> bytes;
    if (!load(path, bytes)) return 0;
    return parse_start_points(text_of(bytes), bytes.size(), path, out, capacity);
}

namespace {

// Walks the non-blank lines of a text that start with `count` numbers, handing
// each its numbers and the rest of the line, up to `capacity` lines taken; a
// line without its numbers is skipped with one log line.
template <class Take>
int parse_numbered_lines(const char* text, size_t size, const char* name, int count, int capacity, const char* what,
                         Take take) {
    if (capacity <= 0) return 0;
    KeyFileCursor cursor(text, size);
    FaultLines faults(name);
    int taken = 0;
    while (taken < capacity && !cursor.at_end()) {
        char line[kKeyFileLineSize];
        cursor.next_line(line);
        if (blank(line)) continue;
        // Room for three numbers, so `count` must not be above 3; the callers here ask for 2 and
        // 3.
        float v[3];
        const char* rest = nullptr;
        if (!leading_numbers(line, v, count, rest)) {
            faults.log("%s: line %d skipped: no %s", name, cursor.line_number(), what);
            continue;
        }
        // The index goes up only for lines that are taken, so skipped lines leave no gaps in the
        // caller's array.
        take(taken++, v, rest);
    }
    return taken;
}

}  // namespace

// A line "13.5 52.25 North Field" gives longitude 13.5, latitude 52.25 and the text "North Field".
// A line with only its two numbers is kept, with an empty text.
int parse_map_labels(const char* text, size_t size, const char* name, MapLabel* out, int capacity) {
    if (!out) return 0;
    return parse_numbered_lines(text, size, name, 2, capacity, "longitude and latitude",
                                [&](int i, const float* v, const char* rest) {
                                    MapLabel& m = out[i];
                                    m.longitude = v[0];
                                    m.latitude = v[1];
                                    copy_rest(rest, m.text, sizeof m.text, 79);
                                });
}

int read_map_labels(const char* path, MapLabel* out, int capacity) {
    std::vector<uint8_t> bytes;
    if (!load(path, bytes)) return 0;
    return parse_map_labels(text_of(bytes), bytes.size(), path, out, capacity);
}

int parse_side_runways(const char* text, size_t size, const char* name, SideRunway* out, int capacity) {
    if (!out) return 0;
    return parse_numbered_lines(text, size, name, 3, capacity, "longitude, latitude and heading",
                                [&](int i, const float* v, const char* rest) {
                                    SideRunway& r = out[i];
                                    r.point = {v[0], v[1], v[2]};
                                    copy_rest(rest, r.name, sizeof r.name, kRunwayNameSize - 1);
                                    // A runway without a name is named by its index among those
                                    // taken, counted from 0, so the third one becomes "Runway 2".
                                    if (r.name[0] == '\0') std::snprintf(r.name, sizeof r.name, "Runway %d", i);
                                });
}

int read_side_runways(const char* path, SideRunway* out, int capacity) {
    std::vector<uint8_t> bytes;
    if (!load(path, bytes)) return 0;
    return parse_side_runways(text_of(bytes), bytes.size(), path, out, capacity);
}

int read_vehicle_list(const char* path, char (*out)[kVehicleListNameSize], int capacity) {
    std::vector<uint8_t> bytes;
    if (!out || capacity <= 0 || !load(path, bytes)) return 0;
    KeyFileCursor cursor(text_of(bytes), bytes.size());
    FaultLines faults(path);
    int count = 0;
    while (count < capacity && !cursor.at_end()) {
        char line[kKeyFileLineSize];
        cursor.next_line(line);
        char name[kVehicleListNameSize];
        // The whole line is the name, so blanks inside it are kept; only those at its two ends are
        // removed.
        copy_rest(line, name, sizeof name, kVehicleListNameSize - 1);
        // Trailing blanks are not part of a folder name.
        for (size_t n = std::strlen(name); n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t'); --n) name[n - 1] = 0;
        if (name[0] == '\0') continue;
        char folder[kVehicleListNameSize + 16];
        // The 16 extra characters hold the nine of "vehicles\", so the longest name still fits
        // uncut.
        std::snprintf(folder, sizeof folder, "vehicles\\%s", name);
        // The name is tested first, so the disk is asked only about names that pass.
        if (!is_safe_name(name) || !is_folder(folder)) {
            faults.log("%s: line %d skipped: no vehicle folder \"%s\"", path, cursor.line_number(), name);
            continue;
        }
        std::memcpy(out[count++], name, sizeof name);
    }
    return count;
}

// Counts the different vehicles of both sides. The axis names are placed straight after the allied
// ones, and the buffer has room for two full lists. With 3 allied and 2 axis names, one of them
// shared, `both` is 5 and the result 4. Case is ignored, and a name repeated within one list also
// counts once.
int count_side_vehicles() {
    const std::unique_ptr<char[][kVehicleListNameSize]> out(new char[2 * kMaxSideVehicles][kVehicleListNameSize]);
    const int allied = read_vehicle_list("vehicles\\allied.txt", out.get(), kMaxSideVehicles);
    const int both = allied + read_vehicle_list("vehicles\\axis.txt", out.get() + allied, kMaxSideVehicles);
    int distinct = 0;
    for (int i = 0; i < both; ++i) {
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = strcasecmp(out[i], out[j]) == 0;
        distinct += seen ? 0 : 1;
    }
    return distinct;
}

// Takes the lines in pairs, a name and then its address. Blank lines are not passed over, so one
// between two pairs would be taken as a name and shift the pairs after it.
int parse_trackers(const char* text, size_t size, const char* name, Tracker* out, int capacity) {
    if (!out || capacity <= 0) return 0;
    KeyFileCursor cursor(text, size);
    FaultLines faults(name);
    int count = 0;
    while (count < capacity && !cursor.at_end()) {
        char display[kKeyFileLineSize], url[kKeyFileLineSize];
        cursor.next_line(display);
        // The text ended with a name line that has no address after it. A blank last line is no
        // tracker and is dropped without a message.
        if (cursor.at_end()) {
            if (!blank(display)) log_printf("%s: tracker \"%.60s\" has no address line; skipped", name, display);
            break;
        }
        cursor.next_line(url);
        // A cut address would name another tracker: such a pair is left out.
        const char* address = url;
        while (*address == ' ' || *address == '\t') ++address;
        // Leading blanks do not count toward the length, and an address of exactly
        // kTrackerTextSize - 1 characters is still taken. A name that is too long is simply cut.
        if (std::strlen(address) > size_t(kTrackerTextSize - 1)) {
            faults.log("%s: line %d skipped: tracker address longer than %d characters", name,
                       cursor.line_number(), kTrackerTextSize - 1);
            // Both lines of the pair have been read by now, so the next turn starts at the
            // following pair.
            continue;
        }
        Tracker& t = out[count++];
        copy_rest(display, t.name, sizeof t.name, kTrackerTextSize - 1);
        copy_rest(address, t.url, sizeof t.url, kTrackerTextSize - 1);
    }
    return count;
}

int read_trackers(const char* path, Tracker* out, int capacity) {
    std::vector<uint8_t> bytes;
    if (!load(path, bytes)) return 0;
    return parse_trackers(text_of(bytes), bytes.size(), path, out, capacity);
}
