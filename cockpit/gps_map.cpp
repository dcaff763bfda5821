// The GPS's map page: a north-up moving map in geographic coordinates with
// the world's and the scenery's pictures, the scenery's runways, titles,
// locations and lights, the navaids, a scale bar, the track log, the route
// and the goto line, the waypoints and the receiver's own symbol.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/map_places.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/vehicle_index.h"
#include "cockpit/gps_local.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/overlay.h"

namespace {

// Draws the moving map page in overlay units with y upwards. Each frame gps_map_view turns the
// receiver's position, pan and zoom into a linear mapping, and the layers place their degrees on
// the screen through gps_map_point or, for the track, an equal matrix. draw_map paints back to
// front inside a clip rectangle: pictures, places, navaids, track, then the thin lines gathered in
// one GpsLines batch, then the symbols that must cover them. gps_draw_map_page afterwards adds the
// bearing and distance strip, which lies above the clipped area.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00;
constexpr uint32_t kRunwayColour = 0x80FFFF00;
// One degree of latitude is 60 nautical miles of 1852 m, which gives 111120 m.
constexpr float kMetresPerDegree = 111120.0f;
// Must stay in falling order, because gps_scale_bar takes the first length that fits.
constexpr float kBarMiles[] = {2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5f, 0.2f};


// Each picture is stretched between its two projected corners, so it stays in register with the
// symbols at every zoom. The world goes first so that the scenery's picture lies over it, and a
// picture without a texture is skipped.
void background(const GpsMapView& v, const MapPlaces& places) {
    Overlay2D& o = overlay();
    const SharedDeviceResources& r = shared_resources();
    const GpsMapBackground b = gps_map_background(v, places);
    float x1, y1, x2, y2;
    if (b.world && r.earth_map_texture) {
        gps_map_point(v, -180, -90, x1, y1);
        gps_map_point(v, 180, 90, x2, y2);
        o.overlay_draw_picture(x1, y1, x2, y2, o.gui_draw_color, r.earth_map_texture);
    }
    if (b.scenery && r.scenery_map_texture) {
        gps_map_point(v, places.west, places.south, x1, y1);
        gps_map_point(v, places.east, places.north, x2, y2);
        o.overlay_draw_picture(x1, y1, x2, y2, o.gui_draw_color, r.scenery_map_texture);
    }
}

void places_layer(const GpsMapView& v, const MapPlaces& p) {
    Overlay2D& o = overlay();
    float x, y;
    for (int i = 0; i < p.runway_count; ++i) {
        const RunwayEntry& rw = p.runways[i];
        if (!gps_map_visible(v, rw.longitude, rw.latitude)) continue;
        gps_map_point(v, rw.longitude, rw.latitude, x, y);
        // Half the runway's length in screen units, with a floor so short runways stay visible.
        // With v.sy = 2, 3000 m gives 0.027, while 2000 m gives 0.018 and is raised to 0.025.
        const float k = std::max(0.5f * rw.length * v.sy / kMetresPerDegree, 0.025f), m = -rw.heading;
        // The centre is moved half a length along the runway, so the recorded position marks one
        // end and not the middle. The factor 0.75 on x matches the narrower horizontal scale in
        // gps_map_view.
        const float cx = x + 0.75f * k * std::cos(m), cy = y + k * std::sin(m);
        o.overlay_fill_ellipse(cx, cy, 1.5f * k, kRunwayColour, 18, 0, 0.75f);
        o.overlay_fill_rotated_rect(cx, cy, k, 0.1f * k, m, kBlack);
    }
    // The begin, end and text calls carry the same font number, so a change of font has to reach
    // all three.
    o.overlay_begin_font(0);
    for (int i = 0; i < p.title_count; ++i) {
        const PlaceTitle& t = p.titles[i];
        if (!gps_map_visible(v, t.longitude, t.latitude)) continue;
        gps_map_point(v, t.longitude, t.latitude, x, y);
        o.overlay_draw_text_at(x, y, t.text, kWhite, 1, 1, 0);
    }
    o.overlay_end_font(0);
    for (int i = 0; i < p.location_count; ++i) {
        const PlacePoint& l = p.locations[i];
        if (!gps_map_visible(v, l.longitude, l.latitude)) continue;
        gps_map_point(v, l.longitude, l.latitude, x, y);
        o.overlay_draw_rect(x - 0.01f, y - 0.015f, x + 0.01f, y + 0.015f, kYellow);
    }
    for (int i = 0; i < p.light_count; ++i) {
        const MapLight& l = p.lights[i];
        if (!gps_map_visible(v, l.longitude, l.latitude)) continue;
        gps_map_point(v, l.longitude, l.latitude, x, y);
        o.overlay_fill_ellipse(x, y, 0.02f, l.colour, 18, 0, 0.75f);
        // The outline follows the fill, which would otherwise cover its inner half.
        o.overlay_draw_ellipse(x, y, 0.02f, kBlack, 18, 0, 0.75f);
    }
}

void north_arrow(const GpsInstrument& g) {
    Overlay2D& o = overlay();
    const float x = g.x2 - 0.1f, y = g.y2 - 0.1f;
    o.overlay_fill_pointer(x, y, 0.05f, 0, g.text_colour);
    o.overlay_draw_text(x - 0.02f, y - 0.02f, x + 0.02f, y + 0.01f, "N", 1, 1, 1, 1, true, kFontCentred);
}

// The table's count is held to 0..kMaxNavaids before the loop. Positions go straight into
// gps_map_point, so east and north have to be in degrees here.
void navaid_layer(const GpsInstrument& g, const GpsMapView& v) {
    Overlay2D& o = overlay();
    const NavaidRecord* table = navaids();
    const int count = std::clamp(navaid_count(), 0, kMaxNavaids);
    o.overlay_begin_font(5);
    for (int i = 0; i < count; ++i) {
        const NavaidRecord& n = table[i];
        float x, y;
        gps_map_point(v, n.east, n.north, x, y);
        // Tests the symbol's centre against the screen rectangle itself, which is tighter than the
        // degree bound of gps_map_visible.
        if (!(x > g.x1 && x < g.x2 && y > g.y1 && y < g.y2)) continue;  // NaN fails too
        if (n.type == kNavaidAdf) {
            o.overlay_draw_ellipse(x, y, 0.015f, kWhite, 18, 0, 0.75f);
            o.overlay_draw_ellipse(x, y, 0.035f, kWhite, 18, 0, 0.75f);
        } else if (n.type == kNavaidVor) {
            o.overlay_draw_ellipse(x, y, 0.035f, kWhite, 18, 0, 0.75f);
            o.overlay_draw_ticks(x, y, 0.035f, 0.05f, kWhite);
        } else if (n.type == kNavaidIls) {
            const float course = n.heading / kDegreesPerRadian;
            o.overlay_draw_pointer(x, y, 0.1f, -course, kWhite, 3.0f);
            // The label sits 0.18 back along the course: at 90 degrees it lies to the left of the
            // symbol, at 0 degrees below it.
            const float lx = x - 0.18f * std::sin(course), ly = y - 0.18f * std::cos(course);
            o.overlay_draw_text_font_3d(lx - 0.1f, ly - 0.05f, lx + 0.1f, ly + 0.05f, n.name, kWhite, 1, 1, 5, kFontCentred);
            // Skips the shared label below, since this type has already placed its own.
            continue;
        } else {
            continue;
        }
        o.overlay_draw_text_font_3d(x - 0.1f, y - 0.18f, x + 0.1f, y, n.name, kWhite, 1, 1, 5, kFontCentred);
    }
    o.overlay_end_font(5);
}

// Sends the stored degrees to the device unchanged and lets the world matrix do the projection, so
// a long track needs no conversion per point.
void track_layer(GpsInstrument& g, const GpsMapView& v) {
    Overlay2D& o = overlay();
    if (g.track_count <= 1 || !o.device) return;
    // Draws one vertex more than the count, up to kGpsTrackPoints: a count of 5 gives six vertices
    // and five segments. The entry after the last counted one must therefore hold a usable point.
    const int points = std::min(g.track_count, kGpsTrackPoints - 1) + 1;
    RenderDevice* d = o.device;
    const Matrix saved = d->transform(transform_world);
    // Scaling comes first and the shift second, so x becomes lon * sx + centre_x - centre_lon *
    // sx, the same result as gps_map_point. The two must be changed together.
    const Matrix m = matrix_scaling(v.sx, v.sy, 1) *
                     matrix_translation(v.centre_x - v.centre_lon * v.sx, v.centre_y - v.centre_lat * v.sy, 0) * saved;
    d->set_transform(transform_world, m);
    d->set_fvf(kOverlayVertexFormat);
    (void)d->draw_primitive_up(prim_line_strip, static_cast<uint32_t>(points - 1), g.track, sizeof(OverlayVertex));
    // Without this the overlay drawing that follows would be scaled as if it were in degrees.
    d->set_transform(transform_world, saved);
}

// Only queues lines; draw_map draws them later, together with the scale bar.
void waypoint_layer(const GpsInstrument& g, const GpsMapView& v, GpsLines& lines) {
    const SceneProxy& hub = scene_proxy();
    const int count = std::clamp(hub.waypoint_count, 0, kMaxWaypoints);
    float x, y, px = 0, py = 0;
    // goto_index counts from 1 and 0 means no goto, so index 3 reads entry 2. An index beyond the
    // list draws nothing.
    if (g.goto_index > 0 && g.goto_index <= count) {
        gps_map_point(v, hub.waypoint_x[g.goto_index - 1], hub.waypoint_z[g.goto_index - 1], x, y);
        lines.add(v.own_x, v.own_y, x, y, g.goto_colour);
    }
    for (int i = 0; i < count; ++i) {
        gps_map_point(v, hub.waypoint_x[i], hub.waypoint_z[i], x, y);
        if (i > 0) lines.add(px, py, x, y, g.route_colour);
        px = x, py = y;
    }
}

// Runs twice over the list, all plates first and then all letters, so a later plate can't hide the
// letter of a close neighbour.
void waypoint_symbols(const GpsInstrument& g, const GpsMapView& v) {
    const SceneProxy& hub = scene_proxy();
    const int count = std::clamp(hub.waypoint_count, 0, kMaxWaypoints);
    Overlay2D& o = overlay();
    for (int i = 0; i < count; ++i) {
        float x, y;
        gps_map_point(v, hub.waypoint_x[i], hub.waypoint_z[i], x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        o.overlay_fill_rect(x - 0.025f, y - 0.03f, x + 0.025f, y + 0.03f, g.title_colour);
    }
    o.overlay_begin_font(1);
    for (int i = 0; i < count; ++i) {
        float x, y;
        gps_map_point(v, hub.waypoint_x[i], hub.waypoint_z[i], x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const char letter[2] = {gps_waypoint_letter(i + 1), 0};
        o.overlay_draw_text_at(x - 0.015f, y - 0.03f, letter, kWhite, 1, 1, 1);
    }
    o.overlay_end_font(1);
}

void draw_map(GpsInstrument& g) {
    Overlay2D& o = overlay();
    const GpsMapView v = gps_map_view(g);
    MapPlaces places;
    if (Land* land = neighbours().land) (void)land->land_map_places(places);
    // Shapes whose centre is near the edge spill over it, and this cuts them off. It has to be
    // cleared at the end, or the strip above the map would be cut as well.
    o.overlay_set_clip_rect(g.x1, g.y1, g.x2, g.y2);
    background(v, places);
    places_layer(v, places);
    north_arrow(g);
    // The batch writes into g.scratch, so two batches of one receiver must not be filled at the
    // same time. The scale bar is queued first and keeps its place if a long route fills the
    // buffer.
    GpsLines lines{g};
    const GpsScaleBar bar = gps_scale_bar(v);
    const float bx = g.x1 + 0.05f, by = g.y1 + 0.05f;
    lines.add(bx, by, bx + bar.length, by, g.text_colour);
    lines.add(bx, by, bx, by + 0.05f, g.text_colour);
    lines.add(bx + bar.length, by, bx + bar.length, by + 0.05f, g.text_colour);
    o.overlay_draw_text(bx, by, bx + bar.length, g.y1 + 0.15f, bar.label, 0, 0, 0, 1, true, kFontCentred);
    navaid_layer(g, v);
    track_layer(g, v);
    waypoint_layer(g, v, lines);
    // Drawn before the waypoint plates, which then cover the ends of the route lines.
    lines.draw();
    waypoint_symbols(g, v);
    // Without a pan the centre is the receiver's own position, and its symbol already marks it.
    if (g.pan_longitude != 0 || g.pan_latitude != 0) o.overlay_draw_cross(v.centre_x, v.centre_y, 0.03f, 0.04f, g.text_colour);
    o.overlay_fill_pointer(v.own_x, v.own_y, 0.03f, -g.heading, g.text_colour);
    o.overlay_clear_clip_rect();
}

}  // namespace

GpsMapView gps_map_view(const GpsInstrument& g) {
    GpsMapView v;
    const float width = g.x2 - g.x1, height = g.y2 - g.y1;
    // Screen units per degree. The width cancels out below, so half_lon is 240 / zoom and half_lat
    // 180 / zoom: zoom 10 shows 24 degrees to each side and 18 up and down. Zoom must not be zero.
    v.sx = g.zoom * 0.75f * width / 360;
    v.sy = g.zoom * height / 360;
    v.centre_lon = g.longitude + g.pan_longitude;
    v.centre_lat = g.latitude + g.pan_latitude;
    v.centre_x = g.column_x;
    v.centre_y = g.map_centre_y;
    // Panning moves the map's centre away from the receiver, so its symbol shifts the opposite
    // way: a pan to the east moves it left.
    v.own_x = g.column_x - v.sx * g.pan_longitude;
    v.own_y = g.map_centre_y - v.sy * g.pan_latitude;
    v.half_lon = width / 2 / v.sx;
    v.half_lat = height / 2 / v.sy;
    // The larger of the two half spans serves both axes in gps_map_visible. It lets through some
    // points above and below the screen, which the clip rectangle removes.
    v.bound = v.half_lon;
    return v;
}

void gps_map_point(const GpsMapView& v, float lon, float lat, float& x, float& y) {
    x = v.centre_x + (lon - v.centre_lon) * v.sx;
    y = v.centre_y + (lat - v.centre_lat) * v.sy;
}

// A NaN coordinate fails both comparisons and counts as not visible.
bool gps_map_visible(const GpsMapView& v, float lon, float lat) {
    return std::fabs(lon - v.centre_lon) < v.bound && std::fabs(lat - v.centre_lat) < v.bound;
}

GpsMapBackground gps_map_background(const GpsMapView& v, const MapPlaces& p) {
    GpsMapBackground b;
    const float left = v.centre_lon - v.half_lon, right = v.centre_lon + v.half_lon;
    const float bottom = v.centre_lat - v.half_lat, top = v.centre_lat + v.half_lat;
    // The world is needed as soon as the view passes one edge of the scenery. For scenery from 10
    // to 20 east, a view inside it draws the scenery alone, one from 8 to 14 draws both, and one
    // from 30 to 36 only the world.
    b.world = !p.scenery || left < p.west || bottom < p.south || right > p.east || top > p.north;
    b.scenery = p.scenery && left < p.east && bottom < p.north && right > p.west && top > p.south;
    return b;
}

GpsScaleBar gps_scale_bar(const GpsMapView& v) {
    GpsScaleBar bar;
    // Screen units per nautical mile at the centre's latitude. At 60 degrees a degree of longitude
    // is only 30 miles, so the bar grows to twice its length at the equator. The floor on the
    // cosine keeps the division finite at the poles.
    const float u = v.sx / (60 * std::max(std::cos(v.centre_lat / kDegreesPerRadian), 0.01f));
    bar.miles = 0.1f;
    // Takes the longest step shorter than 0.4. With u = 0.03, 20 miles would be 0.6 and 10 miles
    // is 0.3, so the bar says 10 NM. If even 0.2 is too long, the preset 0.1 remains.
    for (float miles : kBarMiles)
        if (miles * u < 0.4f) {
            bar.miles = miles;
            break;
        }
    bar.length = bar.miles * u;
    if (bar.miles >= 1) std::snprintf(bar.label, sizeof bar.label, "%d NM", static_cast<int>(bar.miles));
    else std::snprintf(bar.label, sizeof bar.label, "%3.1f NM", static_cast<double>(bar.miles));
    return bar;
}

// The strip goes on after draw_map has cleared the clip rectangle, because it starts at the map's
// top edge and reaches above it.
void gps_draw_map_page(GpsInstrument& g) {
    draw_map(g);
    Overlay2D& o = overlay();
    o.overlay_draw_rect(g.x1, g.y2, g.x2, g.y2 + 0.08f, kBlack);
    char brg[32], dst[32];
    gps_brg_text(g, brg, sizeof brg);
    gps_dst_text(g, dst, sizeof dst);
    o.overlay_begin_font(1);
    o.overlay_draw_text_3d(g.x1, g.y2, g.column_x, g.y2 + 0.08f, brg, 0, 0, 0, 1, true, kFontCentred);
    o.overlay_draw_text_3d(g.column_x, g.y2, g.x2, g.y2 + 0.08f, dst, 0, 0, 0, 1, true, kFontCentred);
    o.overlay_end_font(1);
}
