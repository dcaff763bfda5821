// The place lists of a scenery: start locations, map titles and the two
// sides' points. Missing files are empty lists; a line that is not what the
// list expects ends the reading there.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Characters of a title line taken after its two numbers.
constexpr size_t kTitleLineChars = 79;

// True for a line with no byte above 32, so spaces, tabs and stray control characters count as
// blank, and so does an empty line. The unsigned cast makes bytes from 128 up count as text where
// char is signed.
bool blank(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(line[i]) > 32) return false;
    return true;
}

// Up to `count` finite numbers from the start of a line; `rest` points after them.
bool line_numbers(const char* line, size_t length, float* out, int count, const char** rest) {
    // strtod needs a terminated string and skips newlines as white space. On the caller's text, a
    // line with too few numbers would take its missing ones from the next line; the copy ends
    // where the line ends.
    std::string copy(line, length);
    const char* p = copy.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // end == p means no number was found. strtod also accepts "inf" and "nan", which the
        // finite test turns away, and the bound keeps the value below the largest float, about
        // 3.4e38, so that the cast cannot overflow.
        if (end == p || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
        out[i] = float(v);
        p = end;
    }
    // p points into the local copy, which dies on return, so its offset is carried over to the
    // caller's line.
    if (rest) *rest = line + (p - copy.c_str());
    return true;
}

void format_location(std::string& out, const PlacePoint& p) {
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%8.6f   %8.6f   %5.3f\n", double(p.longitude), double(p.latitude),
                                double(p.heading));
    // snprintf returns the length it wanted to write, not what fitted, so the append is held to
    // the characters really in the buffer.
    if (n > 0) out.append(line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

// An entry of the list lies within kSameSpotDegrees of the point in both coordinates.
template <class Entry>
bool near_any(const Entry* list, int count, float longitude, float latitude) {
    // A linear scan that serves points and titles alike, since both have longitude and latitude.
    // The area tested is a square, not a circle, and a difference of exactly kSameSpotDegrees is
    // no longer near.
    for (int i = 0; i < count; ++i)
        if (std::fabs(list[i].longitude - longitude) < kSameSpotDegrees &&
            std::fabs(list[i].latitude - latitude) < kSameSpotDegrees)
            return true;
    return false;
}

}  // namespace

// Fills out from the start of the text and sets stop to the offset of the first line not taken, or
// to size when every line was used. For "1 2 3\nend\n" it returns 1 with stop at 6, where "end"
// begins. land_read_lists cuts the text there so that a later save can keep both halves.
int parse_locations(const char* text, size_t size, PlacePoint* out, int capacity, size_t& stop) {
    stop = text ? size : 0;
    if (!text) return 0;
    TextCursor cursor(text, size);
    int count = 0;
    for (;;) {
        // Taken before next_line moves the cursor, because a refused line has to stay whole in the
        // part after stop.
        const char* start = cursor.p;
        const char* line = nullptr;
        size_t length = 0;
        if (!cursor.next_line(line, length)) break;
        if (blank(line, length)) continue;
        float v[3];
        // The capacity test comes first, so a full list is not written past its end, and the line
        // that did not fit goes to the unread part instead of being lost. A line with both
        // coordinates zero ends the list too. Numbers after the third are ignored.
        if (count >= capacity || !line_numbers(line, length, v, 3, nullptr) || (v[0] == 0 && v[1] == 0)) {
            stop = size_t(start - text);
            break;
        }
        out[count++] = PlacePoint{v[0], v[1], v[2]};
    }
    return count;
}

namespace {

// Calls take(line, length) for each line that is not blank, up to `capacity`
// entries, until it refuses one. Returns the entries taken.
template <class Take>
int read_lines(const char* text, size_t size, int capacity, Take take) {
    if (!text) return 0;
    TextCursor cursor(text, size);
    int count = 0;
    const char* line = nullptr;
    size_t length = 0;
    // Capacity is tested before the next line is fetched. Blank lines use up no entry, so count is
    // both the number taken and the index that take() writes to.
    while (count < capacity && cursor.next_line(line, length)) {
        if (blank(line, length)) continue;
        if (!take(line, length, count)) break;
        ++count;
    }
    return count;
}

}  // namespace

// Each line is two numbers followed by the title. The title may be empty, but a line without two
// numbers ends the list.
int parse_titles(const char* text, size_t size, PlaceTitle* out, int capacity) {
    return read_lines(text, size, capacity, [out](const char* line, size_t length, int i) {
        float v[2];
        const char* rest = nullptr;
        if (!line_numbers(line, length, v, 2, &rest)) return false;
        // What is left of the line after the second number, blanks included: for "1 2   Base" that
        // is 7, and skipping the three blanks below leaves 4.
        size_t n = length - size_t(rest - line);
        // The cut comes before the blanks are skipped, so leading blanks use up part of the
        // allowance.
        if (n > kTitleLineChars) n = kTitleLineChars;
        while (n && static_cast<unsigned char>(*rest) <= 32) ++rest, --n;
        PlaceTitle& t = out[i];
        t = PlaceTitle{v[0], v[1], {}};
        // A second cut, to the size of the field, with one byte kept for the terminator.
        if (n >= sizeof t.text) n = sizeof t.text - 1;
        std::memcpy(t.text, rest, n);
        t.text[n] = '\0';
        return true;
    });
}

// Three numbers to a line, as for locations, but a line at 0, 0 is an ordinary point here and no
// stop offset is kept, since these lists are not written back.
int parse_points(const char* text, size_t size, PlacePoint* out, int capacity) {
    return read_lines(text, size, capacity, [out](const char* line, size_t length, int i) {
        float v[3];
        if (!line_numbers(line, length, v, 3, nullptr)) return false;
        out[i] = PlacePoint{v[0], v[1], v[2]};
        return true;
    });
}

void LandObject::land_read_lists() {
    char path[kLandPathSize];
    std::string text;
    // Every count is cleared before any file is opened, so a file that is missing leaves an empty
    // list and not the entries of the scenery loaded before.
    location_count = title_count = axis_count = allied_count = locations_from_file = 0;
    locations_head.clear();
    locations_tail.clear();
    if (current_scenery_path(path, sizeof path, "locations.txt") && read_text_file(path, text)) {
        size_t stop = 0;
        location_count = parse_locations(text.data(), text.size(), locations, kPlaceListSize, stop);
        // Marks the border between entries that came from the file and those added since;
        // land_write_locations formats the ones from this index on.
        locations_from_file = location_count;
        // Head and tail together are the file byte for byte. Comments and blank lines before the
        // stop stay in the head, the refused line and all after it in the tail.
        locations_head = text.substr(0, stop);
        locations_tail = text.substr(stop);
    }
    if (current_scenery_path(path, sizeof path, "titles.txt") && read_text_file(path, text))
        title_count = parse_titles(text.data(), text.size(), titles, kPlaceListSize);
    if (current_scenery_path(path, sizeof path, "axis.txt") && read_text_file(path, text))
        axis_count = parse_points(text.data(), text.size(), axis, kPlaceListSize);
    if (current_scenery_path(path, sizeof path, "allied.txt") && read_text_file(path, text))
        allied_count = parse_points(text.data(), text.size(), allied, kPlaceListSize);
}

void LandObject::land_write_locations() {
    // Only new locations are worth a write. The lines read stay as they were
    // written (a float would print some of their numbers a digit off), the new
    // ones follow them, and the lines the load did not read stay after those.
    if (location_count <= locations_from_file) return;
    char path[kLandPathSize];
    if (!current_scenery_path(path, sizeof path, "locations.txt")) return;
    // Worked on as a copy, so a failed save leaves the members as they were and the next call
    // tries the same locations again.
    std::string head = locations_head;
    // Without a line end here the first new location would run on from the last line read.
    if (!head.empty() && head.back() != '\n') head += '\n';
    // With three locations read and two added, this formats indices 3 and 4.
    for (int i = locations_from_file; i < location_count; ++i) format_location(head, locations[i]);
    // The new lines go before the tail because parse_locations stops at the tail's first line;
    // placed after it, they would not be read at the next load.
    const std::string text = head + locations_tail;
    if (!save_file_atomically(path, text.data(), text.size())) {
        log_printf("Could not write %s", path);
        return;
    }
    // The saved lines now count as read, so a further location is added behind them and they are
    // not written twice.
    locations_head = head;
    locations_from_file = location_count;
}

// Adds to the list in memory and leaves the file alone. False means the list is full, a number is
// not finite, or a location already lies at that spot.
bool LandObject::land_add_location(float longitude, float latitude, float heading) {
    if (location_count >= kPlaceListSize) return false;
    // A NaN would pass the test for near locations, as comparisons with it are false, and would
    // later be written as a word that ends the list on reading.
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || !std::isfinite(heading)) return false;
    if (near_any(locations, location_count, longitude, latitude)) return false;
    locations[location_count++] = PlacePoint{longitude, latitude, heading};
    return true;
}

// True says that the location is in the list, not that the file was written: a failed write is
// just logged, and the location stays pending for the next call.
bool LandObject::land_append_location(float longitude, float latitude, float heading) {
    if (!scene_proxy().geographic_scenery || !land_add_location(longitude, latitude, heading)) return false;
    land_write_locations();
    return true;
}

// Puts the title into the list first and then rewrites titles.txt with one more line. Once the
// title is in the list the result is true, even if the file could not be saved.
bool LandObject::land_append_title(float longitude, float latitude, const char* text) {
    if (!text || !scene_proxy().geographic_scenery || title_count >= kPlaceListSize) return false;
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return false;
    if (near_any(titles, title_count, longitude, latitude)) return false;
    PlaceTitle& t = titles[title_count];
    t = PlaceTitle{longitude, latitude, {}};
    // One line of the file: the text ends at its first control character.
    size_t n = 0;
    // Stops one short of the field, whose last byte is still zero from the assignment above and
    // ends the text. A line break inside the text would otherwise split the entry into two lines
    // of the file.
    while (n + 1 < sizeof t.text && text[n] && static_cast<unsigned char>(text[n]) >= 32) {
        t.text[n] = text[n];
        ++n;
    }
    ++title_count;

    char path[kLandPathSize];
    if (!current_scenery_path(path, sizeof path, "titles.txt")) return true;
    std::string file;
    (void)read_text_file(path, file);
    if (!file.empty() && file.back() != '\n') file += '\n';
    char line[128];
    // The blanks between the numbers and the text are for the eye; parse_titles skips them.
    const int length = std::snprintf(line, sizeof line, "%8.6f   %8.6f   %s\n", double(longitude), double(latitude),
                                     t.text);
    if (length > 0) file.append(line, size_t(length) < sizeof line ? size_t(length) : sizeof line - 1);
    if (!save_file_atomically(path, file.data(), file.size())) log_printf("Could not write %s", path);
    return true;
}

// Gives the map position and kind of one scenery record. On false, kind is untouched, but the
// coordinates may already have been overwritten.
bool LandObject::land_map_object(int32_t i, float& longitude, float& latitude, MapObjectKind& kind) const {
    if (i < 0 || i >= record_count || size_t(i) >= records.size()) return false;
    const SceneryObjectRecord& r = records[size_t(i)];
    // An empty name marks a record with nothing to show; it is tested before the conversion from
    // metres.
    if (r.name[0] == '\0' || !land_scenery_metres_to_geo(longitude, latitude, r.v[0], r.v[1])) return false;
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return false;
    // The automatic flag wins over the name, so an automatic record is reported as such even with
    // ".wpn" in its name.
    kind = r.automatic ? MapObjectKind::automatic
           : std::strstr(r.name, ".wpn") ? MapObjectKind::weapon
                                         : MapObjectKind::other;
    return true;
}

// Fills a view for the map. Titles, locations and the two sides' points are handed over as
// pointers into this object, with the counts of the moment, so the view must not outlive it and
// has to be fetched again after an addition.
bool LandObject::land_map_places(MapPlaces& out) const {
    // Cleared first, so that without a loaded scenery the caller gets empty lists and not those of
    // an earlier call.
    out = MapPlaces{};
    if (!scene_proxy().scenery_loaded) return false;
    out.scenery = true;
    out.west = west, out.east = east, out.south = south, out.north = north;
    out.columns = columns, out.rows = rows;
    out.outside_height = scene_proxy().terrain_floor;
    out.runway_count = runway_count, out.runways = runways;
    out.title_count = title_count, out.titles = titles;
    out.location_count = location_count, out.locations = locations;
    out.light_count = map_light_count, out.lights = map_lights;
    out.axis_count = axis_count, out.axis = axis;
    out.allied_count = allied_count, out.allied = allied;
    return true;
}
