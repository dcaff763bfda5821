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
/// A text's or a mark's box on a map, window units.
struct MapBox {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/// Where a map's names went in one draw, so that none covers another or a
/// mark: the marks are taken first, then each name goes to the first free
/// place about its point, or is left out when every place is covered.
struct MapLabelLayout {
    static constexpr int kCapacity = 2048;
    MapBox boxes[kCapacity];
    bool named[kCapacity] = {};  ///< the box holds a name placed, else a mark taken
    int count = 0;

    /// Forgets every box.
    void clear() { count = 0; }
    /// Takes a box as covered; false when the layout is full.
    bool take(const MapBox& box);
    /// Whether the box overlaps one taken.
    [[nodiscard]] bool covered(const MapBox& box) const;
    /// The first free place for a text `w` by `h` whose pen (its first line's
    /// bottom-left) is meant at (x, y): there, then below it, to its left,
    /// below that, above, and further below and above. Takes the place and
    /// gives its pen; false, taking nothing, when none is free.
    bool place(float x, float y, float w, float h, float& pen_x, float& pen_y);
};

/// Where the map reads out the point under the pointer: the latitude's text
/// (`lat` gives its size, gets its place) at the left edge of the map (x1, y1)-
/// (x2, y2) at the pointer's height, the longitude's under the pointer at the
/// bottom edge, both inside the map; where the two would meet, the longitude
/// moves along the edge to the right of the latitude.
void map_place_pointer_readouts(const MapView& view, float x1, float y1, float x2, float y2, MapBox& lat, MapBox& lon);
/// Draws the read-outs so placed, each text on a dark box; the texts are
/// queued in font 0 (between the caller's begin and end).
void map_draw_pointer_readouts(const MapView& view, float x1, float y1, float x2, float y2);

/// "%02d:%02d:%02d" of |v| in degrees, minutes and seconds followed by
/// `positive` or, for negative v, `negative`.
void map_format_dms(float v, char positive, char negative, char* out, size_t size);
