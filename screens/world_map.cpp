#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/faces/land.h"
#include "app/neighbours.h"
#include "screens/world_map_local.h"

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

void map_view_rescale(MapView& view) {
    view.scale_x = view.zoom * 0.75f * (2 * view.half_w) / 360.0f;
    view.scale_y = view.zoom * (2 * view.half_h) / 360.0f;
}

void map_geo_to_window(const MapView& view, float lon, float lat, float& x, float& y) {
    x = (lon - view.centre_lon) * view.scale_x + view.mid_x;
    y = (lat - view.centre_lat) * view.scale_y + view.mid_y;
}

void map_pointer_geo(const MapView& view, float& lon, float& lat) {
    lon = view.scale_x != 0 ? (view.pointer_x - view.half_w) / view.scale_x + view.centre_lon : view.centre_lon;
    lat = view.scale_y != 0 ? (view.pointer_y - view.half_h) / view.scale_y + view.centre_lat : view.centre_lat;
}

void map_zoom(MapView& view, bool in) {
    map_pointer_geo(view, view.centre_lon, view.centre_lat);
    view.zoom = in ? std::min(view.zoom * 1.25f, kMapZoomMax) : std::max(view.zoom * 0.75f, kMapZoomMin);
    map_view_rescale(view);
    view.pointer_x = view.half_w;
    view.pointer_y = view.half_h;
}

void map_centre_on(MapView& view, const MapScenery& s) {
    view.centre_lon = (s.west + s.east) / 2;
    view.centre_lat = (s.south + s.north) / 2;
    view.pointer_x = view.half_w;
    view.pointer_y = view.half_h;
    view.zoom = 1.5f * 360.0f / std::max(s.north - s.south, 1.0f);
    map_view_rescale(view);
}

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

void map_format_dms(float v, char positive, char negative, char* out, size_t size) {
    const double a = std::fabs(static_cast<double>(v));
    const int degrees = static_cast<int>(a);
    const double frac = a - degrees;
    const int minutes = static_cast<int>(frac * 60);
    const int seconds = static_cast<int>(frac * 3600 - minutes * 60);
    std::snprintf(out, size, "%02d:%02d:%02d%c", degrees, minutes, seconds, v < 0 ? negative : positive);
}
