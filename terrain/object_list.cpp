// The land's object table: object lists read with their includes, nested
// placements and thinning, the runway, location and map-light tables filled
// on the way, the sub-sceneries' lists, and the clearing of automatic
// objects from runways.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/fault_lines.h"
#include "platform/stop_request.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Quarter turn added to a runway's heading for its start location.
constexpr float kRunwayLocationTurn = 1.5707964f;
// Alpha of the map lights of beacons, lights and decals, and of beams.
constexpr uint32_t kMapLightAlpha = 0x7F000000u;
constexpr uint32_t kBeamMapColour = 0x80FFFFFFu;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// The next blank-separated word of [p, end): its start and length.
bool next_word(const char*& p, const char* end, const char*& word, size_t& length) {
    while (p < end && is_blank(*p)) ++p;
    // Trailing blanks end here too: the caller gets false, and word and length keep their old
    // values.
    if (p >= end) return false;
    word = p;
    while (p < end && !is_blank(*p)) ++p;
    length = size_t(p - word);
    return true;
}

// The value is cut towards zero and its low eight bits are kept: 254.9 gives 254, 256 wraps to 0
// and -1 gives 255.
uint32_t colour_byte(float value) { return uint32_t(int32_t(value)) & 0xFFu; }

// Everything one call of the reader needs besides the land: the folder the
// lists are in and the chain of files open above the one being read.
struct ListRead {
    char folder[kLandPathSize] = {};
    // The names are borrowed, not copied. An included list's name lies in the record that
    // take_entry holds on its stack, which outlives the nested read, so an entry must not be used
    // after it has been popped.
    const char* chain[kMaxObjectListChain] = {};
    int chain_length = 0;
    const char* tracked = nullptr;  // file whose entry lines are numbered in the records
    const char* user_list = nullptr;  // the scenery's own user list, whose lines the records name
    int32_t user_line = -1;           // the line of the user list being read, includes and all
};

}  // namespace

// Sorts a line by its first character, then takes a name and kObjectValues numbers from it; words
// after those are ignored. `imported` is set but not cleared here, so the caller must start it at
// false. After malformed or refused, `out` may be half filled and must not be used.
ObjectLine parse_object_line(const char* line, size_t length, ObjectEntry& out, bool& imported,
                             FaultLines* faults) {
    const auto shown = [faults] { return !faults || faults->show(); };
    if (length == 0) return ObjectLine::comment;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    // A zero byte inside the line would end the copied words early for the string functions below,
    // so the whole line is given up.
    if (first < 1 || std::memchr(line, 0, length)) return ObjectLine::malformed;
    // Digits, blanks and most punctuation sort below 'A', so an entry has to begin in the first
    // column; an indented one counts as a comment. '[' lies above 'Z', which lets the tagged names
    // through.
    if (first < 'A') {
        const size_t n = std::min(length, size_t(kObjectCommentLength));
        static constexpr char kImported[] = "Imported Scenery";
        if (std::search(line, line + n, kImported, kImported + sizeof kImported - 1) != line + n) imported = true;
        return ObjectLine::comment;
    }
    const char* p = line;
    const char* end = line + length;
    const char* word = nullptr;
    size_t n = 0;
    (void)next_word(p, end, word, n);
    // The reset also supplies the name's terminator: the copies below write characters alone and
    // leave at least the last byte of the array untouched.
    out = ObjectEntry{};
    if (n >= sizeof out.name) {
        if (shown()) log_printf("Object name cut to %d characters: %.39s...", kObjectNameSize - 1, word);
        std::memcpy(out.name, word, sizeof out.name - 1);
    } else {
        std::memcpy(out.name, word, n);
    }
    for (int i = 0; i < kObjectValues; ++i) {
        float& v = out.v[i];
        if (!next_word(p, end, word, n)) return ObjectLine::malformed;
        char number[64];
        // strtod needs a terminated string and the line is given by length, so each number goes
        // through this buffer; a word of 64 characters or more does not fit with its terminator.
        if (n >= sizeof number) return ObjectLine::malformed;
        std::memcpy(number, word, n);
        number[n] = '\0';
        char* stop = nullptr;
        const double d = std::strtod(number, &stop);
        // The whole word has to be a number, so "12m" makes the line malformed. "inf" and "nan" do
        // pass strtod and are caught by the next test, which refuses the line instead.
        if (stop != number + n) return ObjectLine::malformed;
        if (!std::isfinite(d) || std::fabs(d) > double(kObjectValueLimit)) {
            if (shown()) log_printf("Object %s: number %.20s refused", out.name, number);
            return ObjectLine::refused;
        }
        v = float(d);
        // The first two values are degrees in a top-level list. Near 100 degrees neighbouring
        // floats are about 0.0000076 degrees apart, some 0.8 m on the ground at the equator, so
        // the doubles are kept for placing the object.
        if (i < 2) out.at[i] = d;
    }
    // The kind and word tests compare case exactly, so plain names are lowered to let "Runway.x"
    // match "runway". Names with a bracket keep their case because tags such as "[Light]" are
    // spelt with capitals.
    if (!std::strchr(out.name, '[') && !std::strchr(out.name, ']'))
        for (char* c = out.name; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    if (!is_safe_name(out.name, kObjectNameSize - 1)) {
        if (shown()) log_printf("Object name refused: %s", out.name);
        return ObjectLine::refused;
    }
    return ObjectLine::entry;
}

// For callers that have a name but no sort yet; take_entry already knows the kind and calls land
// on the values directly.
void transform_nested_entry(ObjectEntry& e, const float p[kObjectValues]) {
    transform_nested_values(sort_object_name(e.name).kind, e.v, p);
}

// Places an entry of a nested list by the row that included it: scale by p[4], turn by p[3], then
// shift by p[0] and p[1]; height takes p[5] and p[2]. With p = {1000, 2000, 50, quarter turn, 2,
// 1, 2}, an entry at (10, 0, 5) is scaled to (20, 0), turned to (0, 20) and ends at (1000, 2020,
// 55).
void transform_nested_values(ObjectKind kind, float v[kObjectValues], const float p[kObjectValues]) {
    const float x = p[4] * v[0], z = p[4] * v[1];
    const float c = std::cos(p[3]), s = std::sin(p[3]);
    v[0] = c * x - s * z + p[0];
    v[1] = s * x + c * z + p[1];
    v[2] = p[5] * v[2] + p[2];
    // Paths, roads and tracks turn from east towards north as positions do;
    // the yaw of models, groups, animations, patches and runways turns the
    // other way.
    switch (kind) {
    // These kinds get the new position and height alone. Blinking lights and light decals, for
    // instance, hold their colour in v[4] to v[6], which a scale would change.
    case ObjectKind::fire:
    case ObjectKind::smoke:
    case ObjectKind::light:
    case ObjectKind::thermal:
    case ObjectKind::blink:
    case ObjectKind::light_decal:
    case ObjectKind::beam: break;
    case ObjectKind::path: v[3] += p[3], v[4] *= p[4], v[5] *= p[5], v[6] *= p[6]; break;
    case ObjectKind::light_array: v[2] *= p[4]; break;
    case ObjectKind::array: v[4] *= p[4], v[5] *= p[5], v[6] *= p[6]; break;
    case ObjectKind::decal: v[4] *= p[4], v[5] *= p[5]; break;
    case ObjectKind::road:
    case ObjectKind::track: v[3] += p[3], v[4] *= p[4], v[5] *= p[5]; break;
    case ObjectKind::anim: v[3] -= p[3], v[4] *= p[4]; break;
    // Also taken by names that match no kind, which is how most include rows arrive. Their scales
    // multiply down the levels: a row of scale 2 inside a list placed at scale 3 passes 6 on to
    // its own entries.
    default: v[3] -= p[3], v[4] *= p[4], v[5] *= p[5], v[6] *= p[6]; break;
    }
}

std::string format_object_line(const char* name, const float v[kObjectValues]) {
    return format_geo_object_line(name, double(v[0]), double(v[1]), v, 6);
}

std::string format_geo_object_line(const char* name, double first, double second, const float v[kObjectValues],
                                   int decimals) {
    // The largest float printed with %f takes a sign, 39 digits, the point and six decimals, 47
    // characters, so 48 a value leaves room for its separator.
    char line[kObjectNameSize + 7 * 48];
    const int n = std::snprintf(line, sizeof line, "%s\t%.*f\t%.*f\t%f\t%f\t%f\t%f\t%f\n", name, decimals, first,
                                decimals, second, double(v[2]), double(v[3]), double(v[4]), double(v[5]), double(v[6]));
    // snprintf returns the length it wanted, not what it wrote, so the length is capped at what
    // the buffer holds; a failed format gives an empty string.
    return n > 0 ? std::string(line, std::min(size_t(n), sizeof line - 1)) : std::string();
}

void object_record_geo(const LandObject& land, const SceneryObjectRecord& rec, float& longitude, float& latitude) {
    // take_entry sets these two fields at depth 0 only. A nested entry is known by its metres, so
    // its longitude and latitude have to come from the conversion below.
    longitude = rec.geo_lon, latitude = rec.geo_lat;
    (void)land.land_scenery_metres_to_geo(longitude, latitude, rec.v[0], rec.v[1]);
}

// ---- The reader ----

namespace {

// Declared ahead because take_entry and read_list call each other, once for each level of
// includes. `placement` is the including row's values, or null at depth 0.
bool read_list(LandObject& land, ListRead& r, const char* file, int depth, float accumulator,
               const float* placement);

void note_runway(LandObject& land, const SceneryObjectRecord& rec) {
    if (land.runway_count >= kMaxRunways) return;
    RunwayEntry& row = land.runways[land.runway_count++];
    object_record_geo(land, rec, row.longitude, row.latitude);
    row.heading = rec.v[3];
    // A scale of 1 stands for 100 metres; land_clear_auto_objects_on_runways uses the same measure
    // when it takes 50 * v[4] as half the length.
    row.length = 100 * rec.v[4];
    (void)land.land_add_location(row.longitude, row.latitude, rec.v[3] + kRunwayLocationTurn);
}

// Blinking lights, plain light sprites, beams and beacons mark the map.
bool marks_map(const ObjectSort& s) {
    return s.kind == ObjectKind::blink || s.kind == ObjectKind::beam || s.kind == ObjectKind::beacon ||
           (s.kind == ObjectKind::light_decal && s.has(kWordPlainDecal));
}

void note_map_light(LandObject& land, const SceneryObjectRecord& rec) {
    if (land.map_light_count >= kMaxMapLights) return;
    // The slot is filled before it is counted. A light that turns out not to belong on the map
    // leaves the count alone, and the next one overwrites it.
    MapLight& light = land.map_lights[land.map_light_count];
    object_record_geo(land, rec, light.longitude, light.latitude);
    const uint32_t rgb = colour_byte(rec.v[4]) << 16 | colour_byte(rec.v[5]) << 8 | colour_byte(rec.v[6]);
    switch (rec.sort.kind) {
    case ObjectKind::blink:
        light.colour = kMapLightAlpha | rgb;
        ++land.map_light_count;
        break;
    case ObjectKind::light_decal:
        // Only the pure red and green of taxiway and obstacle lights reach the map.
        light.colour = kMapLightAlpha | rgb;
        // The comparison is exact: 255, 0, 0 gives 0xFF0000 and is counted, while 254, 0, 0 is
        // not.
        if (rgb == 0xFF0000u || rgb == 0x00FF00u) ++land.map_light_count;
        break;
    case ObjectKind::beam:
        light.colour = kBeamMapColour;
        ++land.map_light_count;
        break;
    case ObjectKind::beacon:
        (void)neighbours().scenery_nodes->scenery_beacon_colour(rec.name, light.colour);
        ++land.map_light_count;
        break;
    default: break;
    }
}

// Takes one file of `bytes` (or one line, `file` null) from the load's
// budget. The first refusal says where the lists were cut; later ones are silent.
bool take_from_budget(LandObject& land, const char* file, const char* path, size_t bytes = 0) {
    ObjectListBudget& b = land.list_budget;
    // A stopped load is treated as a spent budget without a message, which makes the open lists
    // end one after another and keeps further includes from being opened.
    if (load_stopped()) {
        b.spent = true;
        return false;
    }
    // A file costs one file and its bytes, a line costs one line. With 100 bytes left, a file of
    // 100 is taken and one of 150 is refused. Once `spent` is set, the answer stays false even if
    // another of the three counts has some left.
    const bool left = file ? b.files-- > 0 && (b.bytes -= int64_t(bytes)) >= 0 : b.lines-- > 0;
    if (!b.spent && left) return true;
    if (!b.spent)
        log_printf("Object lists stop at %s: more than %d list files, %lld lines or %lld bytes in one scenery; "
                   "what was read is kept",
                   file ? file : path, kMaxObjectListFiles, static_cast<long long>(kMaxObjectListLines),
                   static_cast<long long>(kMaxObjectListBytes));
    b.spent = true;
    return false;
}

// Finds cycles, not repeats: a list leaves the chain when it has been read, so one list may
// include another several times. Names are enough to compare, as the folder stays the same for the
// whole read.
bool open_in_chain(const ListRead& r, const char* file) {
    for (int i = 0; i < r.chain_length; ++i)
        if (std::strcmp(r.chain[i], file) == 0) return true;
    return false;
}

// Reads one entry line into the record at the count; true when it was counted.
bool take_entry(LandObject& land, ListRead& r, const ObjectEntry& e, int depth, float& accumulator,
                const float* placement, bool imported, int32_t line) {
    SceneProxy& p = scene_proxy();
    SceneryObjectRecord rec;
    std::memcpy(rec.name, e.name, sizeof rec.name);
    rec.sort = sort_object_name(rec.name);
    std::memcpy(rec.v, e.v, sizeof rec.v);
    rec.automatic = land.reading_automatic;
    if (depth == 0) {
        // At depth 0 the first two values are longitude and latitude. They are saved before the
        // conversion overwrites them with metres, which the code from here on expects in v[0] and
        // v[1].
        rec.geo_lon = rec.v[0], rec.geo_lat = rec.v[1];
        land.land_precise_geo_to_scenery_metres(e.at[0], e.at[1], rec.v[0], rec.v[1]);
        if (imported) {
            const float g = land.land_height_at(rec.v[0] - p.origin_offset[0], rec.v[1] - p.origin_offset[2]) +
                            p.origin_offset[1];
            // Ground below zero raises the object by the same amount: at a height of -3, an entry
            // with 10 gets 13. Ground at or above zero changes nothing.
            if (g < 0) rec.v[2] -= g;
        }
    } else {
        transform_nested_values(rec.sort.kind, rec.v, placement);
    }
    // Values within the reader's limit can still overflow when nested scales multiply, so the
    // placed position is tested again.
    if (!std::isfinite(rec.v[0]) || !std::isfinite(rec.v[1]) || !std::isfinite(rec.v[2])) return false;

    if (rec.sort.has(kWordList)) {
        const bool absolute = rec.sort.has(kWordAbsolute);
        const uint8_t automatic = land.reading_automatic;
        (void)read_list(land, r, rec.name, absolute ? 0 : depth + 1, accumulator, absolute ? nullptr : rec.v);
        land.reading_automatic = automatic;  // the includer's entries keep their own kind
        return false;
    }
    // Every name that says "runway" is a runway row, whatever its kind.
    if (rec.sort.has(kWordRunway)) note_runway(land, rec);
    // Runways and map lights are noted before the thinning, so an automatic row that is dropped
    // below still appears in those tables.
    if (marks_map(rec.sort)) note_map_light(land, rec);
    if (rec.automatic) {
        // Spreads the kept entries evenly. From 0 with a density of 0.25, the first entry makes
        // 0.25 and is kept, leaving -0.75; the next three reach -0.5, -0.25 and 0 and are dropped;
        // the fifth is kept. A density of 1 keeps all, 0 keeps none.
        accumulator += p.objects_density;
        if (!(accumulator > 0)) return false;
        accumulator -= 1;
    }
    rec.list_line = line;
    rec.user_line = r.user_line;
    return land.land_add_object_record(rec);
}

// Reads one file and, through take_entry, the lists it includes. False means that the file was not
// read at all; a list cut short by the budget or a full table still gives true.
bool read_list(LandObject& land, ListRead& r, const char* file, int depth, float accumulator,
               const float* placement) {
    if (depth > kMaxObjectListDepth) return false;
    if (open_in_chain(r, file) || r.chain_length >= kMaxObjectListChain) {
        log_printf("Object list %s is already being read: include skipped", file);
        return false;
    }
    if (land.list_budget.spent) return false;
    // The name alone decides whether the entries count as automatic, and with that whether they
    // are thinned and cleared from runways. take_entry saves this flag around an include because
    // it is overwritten here.
    land.reading_automatic = contains(file, "auto") ? 1 : 0;
    // A nested list keeps the includer's state, so entries included after an "Imported Scenery"
    // comment follow it too.
    if (depth == 0) land.imported_scenery = 0;
    char path[kLandPathSize];
    std::vector<uint8_t> bytes;
    if (!scenery_path(path, sizeof path, r.folder, file) ||
        !(land.list_source ? land.list_source->read(path, bytes) : read_file(path, bytes, kMaxObjectListFile)))
        return false;
    // The charge comes after the read because the size is not known before.
    if (!take_from_budget(land, file, path, bytes.size())) return false;
    const bool tracked = r.tracked && r.chain_length == 0 && std::strcmp(file, r.tracked) == 0;
    // The user list is kept as read: a save writes back what nobody edited.
    const bool user_list = r.user_list && r.chain_length == 0 && std::strcmp(file, r.user_list) == 0;
    if (user_list) land.user_list_text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Pushed here and popped after the loop. The loop is left by its condition or by break, and a
    // return in between would leave the name in the chain and block later includes of it.
    r.chain[r.chain_length++] = file;
    TextCursor text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const char* line = nullptr;
    size_t length = 0;
    int32_t entry_index = 0;
    int32_t line_number = 0;
    bool long_comment_noted = false;
    FaultLines faults(path);
    while (land.record_count < kMaxObjectRecords && text.next_line(line, length)) {
        // Counted from 0, while the log below counts from 1. The value stays set while an include
        // on this line is read, so the records of the included list point back to the row that
        // brought them in.
        if (user_list) r.user_line = line_number;
        ++line_number;
        if (!take_from_budget(land, nullptr, path)) break;
        ObjectEntry e;
        bool imported = false;
        const ObjectLine kind = parse_object_line(line, length, e, imported, &faults);
        if (kind == ObjectLine::malformed) {
            // One damaged line loses only itself; it has no entry number, as
            // the automatic list's rewrite pairs lines the same way.
            if (faults.show()) log_printf("%s line %d: not an object line, skipped", path, line_number);
            continue;
        }
        if (kind == ObjectLine::comment) {
            if (imported) land.imported_scenery = 1;
            if (length > size_t(kObjectCommentLength) && !long_comment_noted) {
                log_printf("%s: comment over %d characters cut", path, kObjectCommentLength);
                long_comment_noted = true;
            }
            continue;
        }
        // The number is taken before the refusal is looked at, so a refused line uses one up. An
        // entry, a comment, a refused line, a malformed line and an entry give 0, none, 1, none
        // and 2.
        const int32_t index = entry_index++;
        if (kind == ObjectLine::refused) continue;
        (void)take_entry(land, r, e, depth, accumulator, placement, land.imported_scenery != 0,
                         tracked ? index : -1);
    }
    faults.finish();
    if (user_list) r.user_line = -1;
    --r.chain_length;
    return true;
}

}  // namespace

// Starts a fresh chain in the sub-scenery's folder if object_folder is set, else in the scenery's
// own. Pass depth 0: no placement goes with the call, and entries at a greater depth need one.
bool LandObject::land_read_object_list(const char* file, int depth, float accumulator) {
    if (!file || !*file) return false;
    ListRead r;
    std::snprintf(r.folder, sizeof r.folder, "%s", object_folder[0] ? object_folder : scene_proxy().scenery_name);
    // Only the scenery's own automatic list pairs its lines with records (its rewrite).
    if (!object_folder[0] && std::strcmp(file, "auto_objects.txt") == 0) r.tracked = "auto_objects.txt";
    if (!object_folder[0] && depth == 0 && std::strcmp(file, "objects.txt") == 0) r.user_list = "objects.txt";
    return read_list(*this, r, file, depth, accumulator, nullptr);
}

bool LandObject::land_add_object_record(const SceneryObjectRecord& record) {
    if (record_count >= kMaxObjectRecords) return false;
    // The table grows by doubling, 4096 then 8192 and so on up to the limit. Growing moves the
    // records, so references into the table do not survive an add, and `record` must not be one of
    // them; keep indices instead.
    if (size_t(record_count) >= records.size())
        records.resize(std::min(std::max<size_t>(records.size() * 2, 4096), size_t(kMaxObjectRecords)));
    SceneryObjectRecord& kept = records[size_t(record_count++)];
    kept = record;
    // The reader sorts its records as it reads their lines; one made
    // elsewhere with a name alone is sorted here.
    if (!kept.sort.decided) kept.sort = sort_object_name(kept.name);
    return true;
}

void LandObject::land_read_sub_sceneries(const char* file) {
    const char* scenery = scene_proxy().scenery_name;
    char pattern[kLandPathSize];
    std::vector<FolderEntry> folders;
    if (!scenery_path(pattern, sizeof pattern, scenery, "*") || !list_folder(pattern, folders, ListKind::folders))
        return;
    for (const FolderEntry& f : folders) {
        const char* sub = f.name.c_str();
        // Only folders with an underscore in their name are taken as sub-sceneries.
        if (!std::strchr(sub, '_') || !is_safe_name(sub, kSceneryNameSize - 1)) continue;
        const int32_t first = record_count;
        // land_read_object_list reads this member to find the folder. It has to be emptied again
        // straight after, or the scenery's own lists would be looked for in the sub-folder.
        std::snprintf(object_folder, sizeof object_folder, "%s\\%s", scenery, sub);
        (void)land_read_object_list(file, 0, 0);
        object_folder[0] = '\0';
        for (int32_t i = first; i < record_count; ++i) {
            SceneryObjectRecord& rec = records[size_t(i)];
            rec.sub_scenery = 1;
            // Names with a dot are taken as files and get their folder in front, "house.x" in
            // "my_base" becoming "my_base\house.x". Names without one, such as "[Light]", stay as
            // they are.
            if (!std::strchr(rec.name, '.')) continue;
            char prefixed[kObjectNameSize];
            if (std::snprintf(prefixed, sizeof prefixed, "%s\\%s", sub, rec.name) >= int(sizeof prefixed)) {
                log_printf("Object %s of %s: name too long with its folder, left out", rec.name, sub);
                // An empty name marks a record as removed. It stays in the table so that the
                // indices of the others do not move.
                rec.name[0] = '\0';
                continue;
            }
            std::memcpy(rec.name, prefixed, sizeof rec.name);
            rec.sort = sort_object_name(rec.name);  // the folder's name may hold a kind word
        }
    }
}

// Needs both the automatic and the hand-placed records in the table, and so runs after the lists
// are read.
void LandObject::land_clear_auto_objects_on_runways() {
    struct Square {
        float x, z, half;
    };
    std::vector<Square> squares;
    for (int32_t i = 0; i < record_count && squares.size() < size_t(kMaxRunways); ++i) {
        const SceneryObjectRecord& r = records[size_t(i)];
        if (r.automatic) continue;
        float half = 0;
        if (r.sort.has(kWordRunway)) half = 50 * r.v[4];
        else if (r.sort.has(kWordPatch)) half = 50 * std::max(r.v[4], r.v[6]);
        else continue;
        // The position is one end of the strip, and the square's centre lies half a length along
        // the heading. With v[4] = 20 at (0, 0) and heading 0, half is 1000 and the centre (1000,
        // 0), so x from 0 to 2000 and z from -1000 to 1000 are cleared. The square is not turned
        // with the runway.
        squares.push_back({r.v[0] + std::cos(r.v[3]) * half, r.v[1] - std::sin(r.v[3]) * half, half});
    }
    if (squares.empty()) return;
    for (int32_t i = 0; i < record_count; ++i) {
        SceneryObjectRecord& r = records[size_t(i)];
        if (!r.automatic || !r.name[0]) continue;
        for (const Square& s : squares)
            if (std::fabs(r.v[0] - s.x) < s.half && std::fabs(r.v[1] - s.z) < s.half) {
                r.name[0] = '\0';
                break;
            }
    }
}

void LandObject::land_clear_object_table() {
    // Has to run before the count is zeroed, as the count says which records are in use. The
    // vector keeps its size for the next load.
    for (int32_t i = 0; i < record_count; ++i) records[size_t(i)] = SceneryObjectRecord{};
    record_count = 0;
    user_list_text.clear();
    made_lines.clear();
    runway_count = 0;
    std::fill(runways, runways + kMaxRunways, RunwayEntry{});
    map_light_count = 0;
    std::fill(map_lights, map_lights + kMaxMapLights, MapLight{});
    location_count = title_count = 0;
    std::fill(locations, locations + kPlaceListSize, PlacePoint{});
    std::fill(titles, titles + kPlaceListSize, PlaceTitle{});
}

void LandObject::land_clear_object_nodes() {
    if (!objects_frame || !transps_frame || !visuals_frame) return;
    for (SceneFrame* f : {objects_frame, transps_frame, visuals_frame}) f->scene_frame_release_objects();
    // The records still point at what the frames have just released, so both pointers are dropped
    // at once.
    for (int32_t i = 0; i < record_count; ++i) {
        records[size_t(i)].node = nullptr;
        records[size_t(i)].lights = nullptr;
    }
}

void LandObject::land_forget_object(SceneFrame* node) {
    // Records without a node hold null, so a null argument would match them all and wipe their
    // names.
    if (!node) return;
    for (int32_t i = 0; i < record_count; ++i) {
        SceneryObjectRecord& r = records[size_t(i)];
        if (r.node != node) continue;
        r.name[0] = '\0';
        r.node = nullptr;
    }
}

bool LandObject::land_read_auto_objects() {
    // The reload job calls this long after the scenery load: what earlier
    // reads took must not cut this one short.
    list_budget = ObjectListBudget{};
    // Without the scenery's own list the sub-sceneries are not read either, and false tells
    // land_read_object_lists to generate the list.
    if (!land_read_object_list("auto_objects.txt", 0, 0)) return false;
    land_read_sub_sceneries("auto_objects.txt");
    return true;
}

void LandObject::land_read_objects() {
    list_budget = ObjectListBudget{};
    (void)land_read_object_list("objects.txt", 0, 0);
    land_read_sub_sceneries("objects.txt");
    // Comes last, when the runways and patches of the scenery and its sub-sceneries are all known.
    land_clear_auto_objects_on_runways();
}

void LandObject::land_read_object_lists() {
    if (app().use_auto_obj) {
        // The automatic lists go first, because land_read_objects ends by clearing automatic
        // objects from runways and can clear only what is already in the table. A missing list is
        // generated and read once more; if that fails too, the load goes on without it.
        if (!land_read_auto_objects()) {
            land_generate_auto_objects();
            (void)land_read_auto_objects();
        }
    }
    land_read_objects();
}
