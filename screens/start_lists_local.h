// The list files the Free Flight window reads: a scenery's start points,
// map labels and side runways, the sides' vehicle lists and the session
// trackers. Every reader trusts nothing: a bad line is skipped with one log
// line, texts are cut to their slots, numbers must be finite.
#pragma once

#include <cstddef>
#include <cstdint>

/// Entries of a start-point, label or runway table.
inline constexpr int kMaxStartPoints = 1024;
/// Bytes of a map label's text, with the terminator (39 characters).
inline constexpr int kMapLabelSize = 40;
/// Bytes of a runway name, with the terminator (119 characters).
inline constexpr int kRunwayNameSize = 120;
/// Bytes of a vehicle folder name in a side list, with the terminator.
inline constexpr int kVehicleListNameSize = 120;
/// Vehicle names a side list gives at most.
inline constexpr int kMaxSideVehicles = 1024;
/// Tracker pairs read at most, and bytes of a tracker's name or URL with the terminator.
inline constexpr int kMaxTrackers = 63;
inline constexpr int kTrackerTextSize = 128;

/// A place to start a flight: degrees, degrees, radians from north towards east.
struct StartPoint {
    float longitude = 0, latitude = 0, heading = 0;
};

/// A name drawn on the map at a geographic position, degrees.
struct MapLabel {
    float longitude = 0, latitude = 0;
    char text[kMapLabelSize] = {};
};

/// A runway of a side: its start point and its name.
struct SideRunway {
    StartPoint point;
    char name[kRunwayNameSize] = {};
};

/// A session tracker: the name shown and the address asked.
struct Tracker {
    char name[kTrackerTextSize] = {};
    char url[kTrackerTextSize] = {};
};

/// locations.txt: triples of longitude, latitude and heading separated by
/// white space, up to `capacity`; reading stops at the end, at a triple whose
/// longitude and latitude are both 0 (not kept), or at a word that is not a
/// finite number (one log line). A missing file gives 0 without a message.
int read_start_points(const char* path, StartPoint* out, int capacity);
/// titles.txt: per line longitude, latitude and the rest of the line as the
/// text (leading blanks skipped, cut to the slot), up to `capacity`.
int read_map_labels(const char* path, MapLabel* out, int capacity);
/// allied.txt or axis.txt of a scenery: per line longitude, latitude, heading
/// and the rest of the line as the name; an empty name becomes "Runway %d"
/// with the runway's 0-based index. Up to `capacity`.
int read_side_runways(const char* path, SideRunway* out, int capacity);
/// vehicles\allied.txt or axis.txt: one vehicle folder a line, empty lines
/// skipped; a name that is not a safe folder name, or whose folder under
/// "vehicles\" does not exist, is skipped with one log line.
int read_vehicle_list(const char* path, char (*out)[kVehicleListNameSize], int capacity);
/// The vehicles the two side lists (vehicles\allied.txt and axis.txt) offer
/// between them: a folder on both lists counts once, as read_vehicle_list
/// keeps it (names compared without case).
int count_side_vehicles();
/// network\trackers.txt: pairs of lines, a display name then its URL, up to
/// `capacity`; a name without its URL line is dropped with one log line.
int read_trackers(const char* path, Tracker* out, int capacity);

/// The same readers over a file's text in memory; `name` names the file in log lines.
int parse_start_points(const char* text, size_t size, const char* name, StartPoint* out, int capacity);
int parse_map_labels(const char* text, size_t size, const char* name, MapLabel* out, int capacity);
int parse_side_runways(const char* text, size_t size, const char* name, SideRunway* out, int capacity);
int parse_trackers(const char* text, size_t size, const char* name, Tracker* out, int capacity);
