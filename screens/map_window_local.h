// The map window's state and the rules it follows, apart from the toolkit:
// what the per-frame update decides, what a press selects, what a drag moves,
// the scale bar and the measure. The window procedure (map_window.cpp) joins
// them to its controls and draws from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/map_places.h"
#include "screens/start_lists_local.h"
#include "screens/world_map_local.h"

class Land;
class Vehicle;

/// Entries of the window's own location and title lists.
inline constexpr int kMapListSize = 1024;
/// Vertices of the line batch, and the count above which it is drawn and emptied.
inline constexpr int kMapLineBatch = 1024;
inline constexpr int kMapLineFlush = 1016;
/// Bytes of the scenery name the update remembers, with the terminator.
inline constexpr int kMapSceneryNameSize = 40;
/// Hit tolerances of a press, window units (divided by the scales for degrees).
inline constexpr float kMapHitX = 0.02f;
inline constexpr float kMapHitY = 0.025f;
/// Metres of one minute of latitude, and the earth radius of the great-circle distance.
inline constexpr float kMapMetresPerDegree = 111120.0f;
inline constexpr float kMapEarthRadius = 6366707.0f;

/// The map's state: it outlives the window and is shared with a panel's map.
struct MapViewState {
    MapView view{0, 0, 1024.0f};     ///< centre, zoom, scales, area and pointer
    float fit_zoom = 1024.0f;        ///< 360 / latitude extent of the scenery (at least 1 degree)
    bool world_view = true;          ///< draw the earth picture and the scenery rectangles
    bool scenery_map_visible = false;
    bool marine = false, topo = false, path = false, objects = false, moving_map = false, photo = false;
    bool photo_refresh = false, chart_rebuild = false;
    float photo_lon = 0, photo_lat = 0;  ///< centre of the last photograph, degrees
    float photo_half_size = 0;           ///< its half size, metres
    float chart_lon = 0, chart_lat = 0;  ///< centre the chart was built for, degrees
    char known_scenery[kMapSceneryNameSize] = "*";  ///< scenery seen at the last update
    bool known_loaded = false;
    bool pressed = false, panning = false;
    float press_x = 0, press_y = 0;                  ///< pointer offset at the press, window units
    float press_centre_lon = 0, press_centre_lat = 0;
    float press_lon = 0, press_lat = 0;              ///< point under the press, degrees
    int32_t selected_vehicle = 0, selected_waypoint = 0, selected_location = 0, selected_scenery = 0;  ///< 1-based, 0 none
    bool waypoints_changed = false;
    int32_t location_count = 0;
    StartPoint locations[kMapListSize];
    int32_t title_count = 0;
    MapLabel titles[kMapListSize];
    MapLabelLayout labels;  ///< where the last draw put the vehicles' marks and the names
};
/// The program's one map state.
MapViewState& map_view_state();

/// What the map reads of the world at one moment. Moved, never copied: a
/// copy's `sceneries` would still point into the first one's index.
struct MapSources {
    MapSources() = default;
    MapSources(const MapSources&) = delete;
    MapSources& operator=(const MapSources&) = delete;
    MapSources(MapSources&&) = default;
    MapSources& operator=(MapSources&&) = default;

    Land* land = nullptr;               ///< conversions and heights; null: none
    int32_t vehicle_count = 0;
    Vehicle* const* vehicles = nullptr;  ///< the vehicle table, slots 0..count-1
    Vehicle* player = nullptr;          ///< the current vehicle, null with a free camera
    float camera_x = 0, camera_y = 0, camera_z = 0;  ///< scene metres
    float camera_heading = 0;           ///< radians
    float camera_lon = 0, camera_lat = 0;  ///< degrees
    const char* scenery = "";           ///< folder of the loaded scenery
    bool scenery_loaded = false;
    MapPlaces places;                   ///< the loaded scenery's bounds and lists
    const MapScenery* sceneries = nullptr;  ///< the land's scenery index
    int32_t scenery_count = 0;
    std::vector<MapScenery> scenery_index;  ///< what `sceneries` points into when map_sources read the index
    float sea_level = 0;                ///< absolute, metres
    float origin_height = 0;            ///< the floating origin's vertical offset, metres
};

/// The sources over a land and a vehicle table, with the hub's scenery, sea
/// and origin; the camera and the player are left to the caller.
MapSources map_sources(Land& land, Vehicle* const* vehicles, int32_t vehicle_count);
class GuiWindow;
/// A map window's per-frame update and its drawing from the sources given.
void map_window_update(GuiWindow& window, const MapSources& sources);
void map_window_draw(GuiWindow& window, const MapSources& sources);

/// Geographic point (degrees) of a vehicle's position; false without a readout or land.
bool map_vehicle_geo(const MapSources& s, const Vehicle* v, float& lon, float& lat);
/// Geographic box of the view, degrees.
void map_view_box(const MapView& v, float& west, float& south, float& east, float& north);

/// Per-frame decisions of the update (the scenery change, the moving map, the
/// overview and scenery-map flags); true when the scenery changed, so the
/// caller sets the title.
bool map_update_state(MapViewState& m, const MapSources& s);
/// The contour chart must be built again now (and its centre is stored).
bool map_chart_due(MapViewState& m);
/// Whether to render the photograph now; switches photo off when the scenery map is hidden.
bool map_photo_due(MapViewState& m);
/// Re-centres on the camera and puts the pointer at the centre.
void map_centre_on_camera(MapViewState& m, const MapSources& s);

/// What a press selected; `scenery_changed` when the overview picked another scenery.
struct MapPressResult {
    bool scenery_changed = false;
};
/// A press on the map area at the view's pointer: selections, the overview
/// pick and the press record. msr and edit are the two toggles' states.
MapPressResult map_press(MapViewState& m, const MapSources& s, bool msr, bool edit, bool double_click);
/// A drag of the pressed map area to the view's pointer: the pan, or with
/// edit the selected waypoint or vehicle moves.
void map_drag(MapViewState& m, const MapSources& s, bool edit);
/// The answered "move to point" box: the player's vehicle, or the camera
/// without one, goes to the selected location or the point under the pointer
/// (on the ground or 50 m over it); a vehicle arrives repaired with its track
/// cleared.
void map_move_to_point(MapViewState& m, const MapSources& s, bool on_ground);
/// Height a dragged vehicle is put at: surface vehicles on the ground or the
/// sea (sea_height in scene metres), others no lower than 50 m over the ground.
float map_vehicle_drop_height(int32_t type, float current, float ground, float sea_height);

/// Length of the scale bar, nautical miles, for an area width (window units), zoom and latitude.
float map_scale_bar_miles(float area_width, float zoom, float latitude);
/// Window units per nautical mile of the scale bar.
float map_units_per_mile(float area_width, float zoom, float latitude);
/// Distance (nautical miles) and bearing (degrees 0..360) of the measure from
/// the camera's map point to the pointer's.
void map_measure(const MapView& v, float cx, float cy, float lon1, float lat1, float xp, float yp, float lon2,
                 float lat2, float& miles, float& bearing);

/// Reads a scenery's "locations.txt" and "titles.txt" into the window's lists.
void map_read_scenery_lists(MapViewState& m, const char* scenery);
/// Copies the land's location and title tables into the window's lists.
void map_copy_land_lists(MapViewState& m, const MapPlaces& places);
