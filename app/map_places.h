// What a scenery shows on a map: its bounds and its runways, titles,
// locations and lights, as the land holds them and the map drawers read them.
#pragma once

#include <cstdint>

/// Bytes of a title's text, with the terminator (39 characters).
inline constexpr int kTitleTextSize = 40;

/// A geographic point with a heading (locations, axis and allied airfield lists).
struct PlacePoint {
    float longitude = 0, latitude = 0;  ///< degrees
    float heading = 0;                  ///< radians for locations
};

/// A label on the map.
struct PlaceTitle {
    float longitude = 0, latitude = 0;  ///< degrees
    char text[kTitleTextSize] = {};
};

/// A runway of the object lists, for the map and the computer pilots.
struct RunwayEntry {
    float longitude = 0, latitude = 0;  ///< degrees
    float heading = 0;                  ///< radians (the record's v[3])
    float length = 0;                   ///< metres (100 x v[4])
};

/// A light shown on the map.
struct MapLight {
    float longitude = 0, latitude = 0;  ///< degrees
    uint32_t colour = 0;                ///< ARGB
};

/// How the map marks a scenery object.
enum class MapObjectKind : uint8_t {
    automatic,  ///< from an automatic list (trees, houses)
    weapon,     ///< a ground weapon site (".wpn")
    other,      ///< any other placed object
};

/// The loaded scenery's map: bounds in degrees and its lists, valid until the
/// next scenery load. Without a scenery every count is 0 and `scenery` false.
struct MapPlaces {
    bool scenery = false;
    float west = 0, east = 0, south = 0, north = 0;  ///< degrees
    int32_t columns = 0, rows = 0;                   ///< of the height grid
    float outside_height = 0;                        ///< metres off the grid
    int32_t runway_count = 0;
    const RunwayEntry* runways = nullptr;
    int32_t title_count = 0;
    const PlaceTitle* titles = nullptr;
    int32_t location_count = 0;
    const PlacePoint* locations = nullptr;
    int32_t light_count = 0;
    const MapLight* lights = nullptr;
    int32_t axis_count = 0;                ///< airfields of the axis side
    const PlacePoint* axis = nullptr;      ///< heading: the runway's angle, radians
    int32_t allied_count = 0;              ///< airfields of the allied side
    const PlacePoint* allied = nullptr;    ///< heading: the runway's angle, radians
};
