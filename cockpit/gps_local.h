// The hand-held GPS's insides: the receiver's state and update, the actions
// of its ENTER key, the key state machine and the texts its pages print,
// each callable without the window so that tests can drive them.
#pragma once

#include <cstdint>

#include "cockpit/marine_local.h"
#include "platform/math3d.h"
#include "scene/gui/overlay.h"

/// Points of the track log's array; the log holds at most 926 of them.
inline constexpr int kGpsTrackPoints = 1024;
/// Track count past which the oldest 100 points are dropped.
inline constexpr int kGpsTrackLimit = 924;
/// Pages of the receiver.
enum GpsPage : int32_t { kGpsPosition = 0, kGpsCompass, kGpsMap, kGpsTime, kGpsGoto, kGpsMark, kGpsMenu };
/// Rows of the Menu page.
inline constexpr int kGpsMenuRows = 7;
/// Map zoom limits.
inline constexpr float kGpsZoomMin = 1.0f, kGpsZoomMax = 1000000.0f;

/// One receiver: pages, map view, trip, track log and navigation to a waypoint.
struct GpsInstrument {
    OverlayVertex scratch[kMarineScratchVertices];  ///< line vertices the page drawers fill each frame
    uint32_t title_colour = 0xFF0064D7;
    uint32_t highlight_colour = 0xFF7F7F7F;
    uint32_t text_colour = 0xFF000000;
    uint32_t track_colour = 0xFF00FF00;
    uint32_t route_colour = 0xFF0000BF;
    uint32_t goto_colour = 0xFFFF0000;
    float zoom = 1024;                 ///< map scale factor
    float pan_longitude = 0, pan_latitude = 0;  ///< map centre offset from the own position, degrees
    int32_t goto_index = 0;            ///< 1-based into the shared waypoint list, 0 none
    int32_t previous_goto_index = 0;   ///< seen at the last update (the leg timer)
    float x1 = -0.69f, x2 = 0.3f, y1 = -0.65f, y2 = 0.57f;  ///< the screen, window units, y up
    float column_x = -0.195f;          ///< split of the text columns; map centre x
    float map_centre_y = -0.04f;
    int32_t page = kGpsPosition;
    int32_t cursor = 0;                ///< selected row of the Goto and Menu pages
    int32_t return_page = kGpsPosition;
    float speed = 0;                   ///< m/s over the ground
    float trip = 0;                    ///< metres since the last trip reset
    float heading_source = 0;          ///< radians, used when not moving
    float heading = 0;                 ///< radians from north toward east (course over ground when moving)
    float distance = 0;                ///< metres to the goto waypoint
    float bearing = 0;                 ///< radians to the goto waypoint
    float leg_time = 0;                ///< seconds since the goto index last changed
    float longitude = 0, latitude = 0; ///< degrees, east and north positive
    Vec3 position;                     ///< scene metres at the last update
    int32_t track_count = 0;           ///< index of the newest track point
    float since_point = 0;             ///< metres moved since the newest track point started
    float previous_distance = 0;       ///< distance to the goto waypoint at the last update, metres
    OverlayVertex track[kGpsTrackPoints];  ///< x longitude, y latitude (degrees)
};

/// Resets every field to its initial value.
void gps_init(GpsInstrument& g);
/// The receiver of the window tree, kept for the run (a panel display owns a private one).
GpsInstrument& gps_global();
/// The receiver a GPS window shows; null while it is closed.
GpsInstrument* gps_window_receiver(const GuiWindow& window);

/// What one update reads of the world.
struct GpsSources {
    bool vehicle = false;        ///< a current vehicle (its values below), else the camera
    Vec3 position;               ///< the vehicle's mass frame or the camera, scene metres
    float heading_source = 0;    ///< the vehicle's heading, or minus the camera's yaw, radians
    int32_t vehicle_waypoint = 0;  ///< the vehicle's next-waypoint index, 1-based
    float step = 0;              ///< simulated seconds of the frame
};
/// The sources of the running scene.
GpsSources gps_sources_from_scene();
/// One frame of the receiver: position, course, speed, trip, track, goto and waypoint passing.
void gps_update(GpsInstrument& g, const GpsSources& s);
/// ENTER on the Goto page: navigate to the row under the cursor (0 man overboard).
void gps_goto_selected(GpsInstrument& g);
/// ENTER on the Mark page: appends the own position plus the map pan to the waypoints.
void gps_mark_waypoint(GpsInstrument& g);
/// ENTER on the Menu page: runs the row under the cursor.
void gps_menu_action(GpsInstrument& g);
/// A key of the case by its text ("NAV", "v", "Z IN" ...); an unknown key changes nothing.
void gps_key(GpsInstrument& g, const char* key);
/// Keeps the cursor within the page's rows (Goto: the waypoint count; Menu: 6), as the drawers do each frame.
void gps_bound_cursor(GpsInstrument& g);

/// Lines a page collects in its receiver's scratch vertices and draws as one list.
struct GpsLines {
    GpsInstrument& g;
    int n = 0;  ///< vertices collected
    /// One line; dropped when the scratch array is full.
    void add(float ax, float ay, float bx, float by, uint32_t colour);
    /// Draws the collected lines (nothing without a device).
    void draw();
};

// ---- Texts ----
/// "dd:mm:ssN" / "S" of a latitude, "E" / "W" of a longitude (degrees).
void gps_latitude_text(float latitude, char* out, int size);
void gps_longitude_text(float longitude, char* out, int size);
/// Whole degrees 0..359 of an angle in radians, as the HDG and BRG fields print it.
int gps_degrees(float radians);
/// "TTG   hh:mm:ss" to the goto waypoint, or dashes without one.
void gps_ttg_text(const GpsInstrument& g, char* out, int size);
/// "BRG %03d~" and "DST %5.2f nm" to the goto waypoint, dashes without one.
void gps_brg_text(const GpsInstrument& g, char* out, int size);
void gps_dst_text(const GpsInstrument& g, char* out, int size);
/// Waypoint letter of a 1-based list position.
char gps_waypoint_letter(int index);

// ---- Map page ----
struct MapPlaces;

/// The map's scale and centre for a receiver's zoom, pan and position.
struct GpsMapView {
    float sx = 0, sy = 0;                    ///< window units a degree of longitude and of latitude
    float centre_lon = 0, centre_lat = 0;    ///< degrees
    float centre_x = 0, centre_y = 0;        ///< the centre on the screen, window units
    float own_x = 0, own_y = 0;              ///< the receiver on the screen, window units
    float bound = 0;                         ///< degrees either way from the centre an item may lie and show
    float half_lon = 0, half_lat = 0;        ///< degrees the screen shows either side of the centre
};
/// The view of a receiver's map page.
GpsMapView gps_map_view(const GpsInstrument& g);
/// The screen point of a geographic point, window units.
void gps_map_point(const GpsMapView& v, float lon, float lat, float& x, float& y);
/// Within the bound e of the centre both ways.
bool gps_map_visible(const GpsMapView& v, float lon, float lat);

/// Which pictures the map's background draws: the world's, the scenery's, or both.
struct GpsMapBackground {
    bool world = false;
    bool scenery = false;  ///< drawn over the world's
};
GpsMapBackground gps_map_background(const GpsMapView& v, const MapPlaces& places);

/// The scale bar: its length in nautical miles, on the screen, and its label.
struct GpsScaleBar {
    float miles = 0;       ///< nautical miles
    float length = 0;      ///< window units
    char label[16] = {};
};
GpsScaleBar gps_scale_bar(const GpsMapView& v);

/// Draws the map page: the moving map, then the BRG and DST band above the screen.
void gps_draw_map_page(GpsInstrument& g);
