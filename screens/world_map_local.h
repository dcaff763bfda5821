// The Free Flight window's world map: geographic degrees to the map
// control's window units and back, zooming about the pointer, and the choice
// of the scenery under a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Zoom limits of the zoom buttons.
inline constexpr float kMapZoomMin = 1.0f;
inline constexpr float kMapZoomMax = 1000000.0f;

/// The map's view: where it looks, how close, and the control it fills.
struct MapView {
    float centre_lon = 0.0001f, centre_lat = 0.0001f;  ///< geographic centre, degrees
    float zoom = 2.0f;                                 ///< magnification, kMapZoomMin..kMapZoomMax by the buttons
    float scale_x = 0, scale_y = 0;   ///< window units per degree
    float mid_x = 0, mid_y = 0;       ///< centre of the map control, window units
    float half_w = 0, half_h = 0;     ///< half sizes of the map control, window units
    float pointer_x = 0, pointer_y = 0;  ///< pointer from the control's lower-left corner, window units
};

/// A scenery's name and bounds as the map draws and picks them, degrees.
struct MapScenery {
    const char* name = "";
    float west = 0, south = 0, east = 0, north = 0;
};

/// The land's scenery index, in its order.
std::vector<MapScenery> map_scenery_index();

/// Fits the view to the control (x1, y1)-(x2, y2) and computes the scales.
void map_view_place(MapView& view, float x1, float y1, float x2, float y2);
/// Scales from the zoom: zoom * 0.75 * width / 360 across, zoom * height / 360 up.
void map_view_rescale(MapView& view);
/// Window position of a geographic point.
void map_geo_to_window(const MapView& view, float lon, float lat, float& x, float& y);
/// Geographic position of the pointer.
void map_pointer_geo(const MapView& view, float& lon, float& lat);
/// Re-centres on the pointer, zooms by 1.25 (in) or 0.75 (out) within the
/// limits, rescales and puts the pointer at the centre.
void map_zoom(MapView& view, bool in);
/// Centres on the middle of the bounds with zoom 1.5 * 360 / max(north - south, 1).
void map_centre_on(MapView& view, const MapScenery& s);
/// The scenery strictly containing (lon, lat) with the smallest longitude
/// extent (the selected one counts as 0 wide; later ones must be strictly
/// narrower to win): its 1-based index, 0 when none. `selected` is 1-based, 0 none.
int map_pick_scenery(const MapScenery* list, int count, int selected, float lon, float lat);
/// "%02d:%02d:%02d" of |v| in degrees, minutes and seconds followed by
/// `positive` or, for negative v, `negative`.
void map_format_dms(float v, char positive, char negative, char* out, size_t size);
