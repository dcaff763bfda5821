/*
 * Converts between longitude and latitude and window positions for a map that zooms, finds the
 * scenery under a point, and lays out labels and pointer readouts without overlap. Placing,
 * zooming and centring change the view and end by recomputing its scales, which both conversions
 * read, so code that sets the zoom or size directly must call map_view_rescale itself. Map
 * positions are in window coordinates about the view's middle, while the pointer is measured from
 * the view's x1, y1 corner. Label layout works from a list of boxes already taken, so earlier
 * labels get the better places.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/faces/land.h"
#include "app/neighbours.h"
#include "scene/gui/overlay.h"
#include "screens/world_map_local.h"

// Entries the land does not supply are left out, so a position in this list can differ from the
// land's own index.
std::vector<MapScenery> map_scenery_index() {
    std::vector<MapScenery> out;
    Land& land = *neighbours().land;
    const int32_t n = land.land_scenery_count();
    for (int32_t i = 0; i < n; ++i) {
        MapScenery s;
        if (land.land_scenery_entry(i, s.name, s.west, s.south, s.east, s.north)) out.push_back(s);
    }
    return out;
}

void map_view_place(MapView& view, float x1, float y1, float x2, float y2) {
    view.mid_x = (x1 + x2) / 2;
    view.mid_y = (y1 + y2) / 2;
    view.half_w = (x2 - x1) / 2;
    view.half_h = (y2 - y1) / 2;
    map_view_rescale(view);
}

// At zoom 1 the view's height spans 360 degrees and its width 480, because of the 0.75. With a
// height of 1.8 and zoom 2, one degree of latitude is 0.01 high.
void map_view_rescale(MapView& view) {
    view.scale_x = view.zoom * 0.75f * (2 * view.half_w) / 360.0f;
    view.scale_y = view.zoom * (2 * view.half_h) / 360.0f;
}

void map_geo_to_window(const MapView& view, float lon, float lat, float& x, float& y) {
    x = (lon - view.centre_lon) * view.scale_x + view.mid_x;
    y = (lat - view.centre_lat) * view.scale_y + view.mid_y;
}

// A scale of zero, as in a view without size, yields the centre instead of a division by zero.
void map_pointer_geo(const MapView& view, float& lon, float& lat) {
    lon = view.scale_x != 0 ? (view.pointer_x - view.half_w) / view.scale_x + view.centre_lon : view.centre_lon;
    lat = view.scale_y != 0 ? (view.pointer_y - view.half_h) / view.scale_y + view.centre_lat : view.centre_lat;
}

void map_zoom(MapView& view, bool in) {
    // Must run before the zoom changes, as it needs the old scales. The centre is both input and
    // output here, which works because each result reads only its own old centre value.
    map_pointer_geo(view, view.centre_lon, view.centre_lat);
    // The two factors are not inverses: in and then out takes 1 to 1.25 and then to 0.9375.
    view.zoom = in ? std::min(view.zoom * 1.25f, kMapZoomMax) : std::max(view.zoom * 0.75f, kMapZoomMin);
    map_view_rescale(view);
    // The place under the pointer is now the centre, so the pointer moves to the middle and a
    // repeated zoom stays on that place.
    view.pointer_x = view.half_w;
    view.pointer_y = view.half_h;
}

void map_centre_on(MapView& view, const MapScenery& s) {
    view.centre_lon = (s.west + s.east) / 2;
    view.centre_lat = (s.south + s.north) / 2;
    view.pointer_x = view.half_w;
    view.pointer_y = view.half_h;
    // The scenery's height comes to one and a half times the view's: 10 degrees give zoom 54, or
    // 0.15 of the height per degree. Heights under 1 degree count as 1, which also avoids division
    // by zero.
    view.zoom = 1.5f * 360.0f / std::max(s.north - s.south, 1.0f);
    map_view_rescale(view);
}

// Both selected and the result count from 1, with 0 for none. The narrowest box strictly around
// the point wins, but the selected one counts as width 0 and so keeps its place. With widths 8 and
// 3 around the point, the result is 2, or 1 if the first was selected.
int map_pick_scenery(const MapScenery* list, int count, int selected, float lon, float lat) {
    int best = 0;
    float best_extent = 360.0f;
    for (int i = 0; i < count; ++i) {
        const MapScenery& s = list[i];
        if (!(s.west < lon && lon < s.east && s.south < lat && lat < s.north)) continue;
        const float extent = i + 1 == selected ? 0.0f : std::fabs(s.west - s.east);
        if (extent < best_extent) {
            best_extent = extent;
            best = i + 1;
        }
    }
    return best;
}

// Each part is cut off, not rounded: -33.8125 with 'N' and 'S' gives 33:48:45S. Zero takes the
// positive letter.
void map_format_dms(float v, char positive, char negative, char* out, size_t size) {
    const double a = std::fabs(static_cast<double>(v));
    const int degrees = static_cast<int>(a);
    const double frac = a - degrees;
    const int minutes = static_cast<int>(frac * 60);
    const int seconds = static_cast<int>(frac * 3600 - minutes * 60);
    std::snprintf(out, size, "%02d:%02d:%02d%c", degrees, minutes, seconds, v < 0 ? negative : positive);
}

// Reserves a box without testing for overlap and marks it as not a label; false means the list is
// full.
bool MapLabelLayout::take(const MapBox& box) {
    if (count >= kCapacity) return false;
    named[count] = false;
    boxes[count++] = box;
    return true;
}

bool MapLabelLayout::covered(const MapBox& box) const {
    for (int i = 0; i < count; ++i) {
        const MapBox& b = boxes[i];
        // Strict comparisons, so boxes that only share an edge do not overlap.
        if (box.x1 < b.x2 && b.x1 < box.x2 && box.y1 < b.y2 && b.y1 < box.y2) return true;
    }
    return false;
}

bool MapLabelLayout::place(float x, float y, float w, float h, float& pen_x, float& pen_y) {
    // A NaN would fail every comparison in covered and so pass as a free place.
    if (!std::isfinite(x) || !std::isfinite(y) || count >= kCapacity) return false;
    constexpr float kGap = 0.01f;
    const float down = h + kGap;
    // Tried in order, the point itself first, then one step down, the left side, and further steps
    // down or up. If all eight are covered, the pen stays unchanged.
    const float places[][2] = {{x, y},        {x, y - down},     {x - w, y},        {x - w, y - down},
                               {x, y + down}, {x - w, y + down}, {x, y - 2 * down}, {x, y + 2 * down}};
    for (const auto& at : places) {
        const MapBox box{at[0], at[1], at[0] + w, at[1] + h};
        if (covered(box)) continue;
        named[count] = true;
        boxes[count++] = box;
        pen_x = at[0], pen_y = at[1];
        return true;
    }
    return false;
}

void map_place_pointer_readouts(const MapView& view, float x1, float y1, float x2, float y2, MapBox& lat, MapBox& lon) {
    constexpr float kPad = 0.01f;
    // The lower bound wins when the view is too small for the text, a case std::clamp does not
    // allow.
    auto within = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    // Only the sizes of the incoming boxes count, and they must be read before the corners are
    // overwritten.
    const float lat_w = lat.x2 - lat.x1, lat_h = lat.y2 - lat.y1, lon_w = lon.x2 - lon.x1, lon_h = lon.y2 - lon.y1;
    lat.x1 = x1 + kPad;
    lat.y1 = within(y1 + view.pointer_y, y1 + kPad, y2 - lat_h - kPad);
    lon.x1 = within(x1 + view.pointer_x, x1 + kPad, x2 - lon_w - kPad);
    lon.y1 = y1 + kPad;
    const bool meet = lon.x1 < lat.x1 + lat_w + 2 * kPad && lat.y1 < lon.y1 + lon_h + 2 * kPad;
    // Near the corner the longitude gives way: with x1 at 0 and a latitude text 0.2 wide, it
    // starts at 0.24, leaving room for both rims.
    if (meet) lon.x1 = lat.x1 + lat_w + 3 * kPad;
    lat.x2 = lat.x1 + lat_w, lat.y2 = lat.y1 + lat_h;
    lon.x2 = lon.x1 + lon_w, lon.y2 = lon.y1 + lon_h;
}

void map_draw_pointer_readouts(const MapView& view, float x1, float y1, float x2, float y2) {
    Overlay2D& o = overlay();
    float lon = 0, lat = 0;
    map_pointer_geo(view, lon, lat);
    char lat_text[32], lon_text[32];
    map_format_dms(lat, 'N', 'S', lat_text, sizeof lat_text);
    map_format_dms(lon, 'E', 'W', lon_text, sizeof lon_text);
    MapBox lat_box, lon_box;
    (void)o.overlay_text_size(lat_text, 0, lat_box.x2, lat_box.y2);
    (void)o.overlay_text_size(lon_text, 0, lon_box.x2, lon_box.y2);
    map_place_pointer_readouts(view, x1, y1, x2, y2, lat_box, lon_box);
    constexpr float kRim = 0.005f;
    constexpr uint32_t kBackdrop = 0xB0000000;
    // Both backdrops are filled before either text is drawn, so neither can cover a text.
    for (const MapBox& b : {lat_box, lon_box}) o.overlay_fill_rect(b.x1 - kRim, b.y1 - kRim, b.x2 + kRim, b.y2 + kRim, kBackdrop);
    o.overlay_draw_text_at(lat_box.x1, lat_box.y1, lat_text, 0xFFFFFFFF, 1, 1, 0);
    o.overlay_draw_text_at(lon_box.x1, lon_box.y1, lon_text, 0xFFFFFFFF, 1, 1, 0);
}
