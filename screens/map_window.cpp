// The map window: a chart of the world, the loaded scenery, its places and
// the vehicles with their routes, with fourteen buttons to zoom, follow,
// measure, edit routes and move the player. One procedure serves the window
// the M key opens, the one in the in-flight menu and a cockpit panel's map
// display: each keeps its controls in its own user slots and draws in its
// own window units, while the map state itself is shared.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_chart.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/view_control.h"
#include "scene/gui/chart_overlay.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/map_window_local.h"
#include "screens/screens.h"
#include "screens/display_window_local.h"
#include "screens/screens_local.h"

namespace {

constexpr float kKnotsPerMetreSecond = 1.945f;
constexpr float kFeetPerMetre = 3.28084f;
// Past this distance from the scene origin (metres) a move also chooses the
// scenery again, as the camera's own cell change would only on its next frame.
constexpr float kOriginLimit = 1000.0f;

// Answer tags of the window's message boxes.
enum MapBox : int32_t { kBoxError = 0, kBoxLocation = 1, kBoxTitle = 2, kBoxMove = 3, kBoxScenery = 4 };

// The fourteen buttons, top to bottom.
enum MapButton : int { kIn, kOut, kPos, kMov, kPhoto, kMsr, kEdit, kGoto, kAdd, kDel, kSet, kLoc, kTtl, kScn, kButtons };
// One row of the button table. The picture is the number handed to screens_load_picture, and
// toggles makes the button stay down between clicks instead of acting once.
struct ButtonSpec {
    const char* caption;
    int32_t picture;
    const char* tooltip;
    bool toggles;
};
// Rows are looked up by MapButton, so they must keep the order of that enum: a button added or
// moved in one place has to be added or moved in the other, or captions, icons and tooltips end up
// on the wrong command.
constexpr ButtonSpec kButtonSpecs[kButtons] = {
    {"in", 203, "Zoom in map", false},          {"out", 195, "Zoom out map", false},
    {"pos", 196, "Camera position", false},     {"mov", 205, "Moving map", true},
    {"photo", 225, "Photographic map", true},   {"msr", 198, "Measure distance", true},
    {"edit", 199, "Move selected item", true},  {"goto", 200, "Move to point", false},
    {"add", 194, "Add waypoint", false},        {"del", 204, "Delete waypoint", false},
    {"set", 202, "Set next waypoint", false},   {"loc", 207, "Add new location", false},
    {"ttl", 208, "Add new title", false},       {"scn", 244, "Select scenery", false},
};

// Check boxes in their row, left to right of the table.
enum MapBoxOption : int { kMarine, kTopo, kPath, kObjects, kOptions };
constexpr const char* kOptionCaptions[kOptions] = {"Marine", "Topo", "Path", "Objects"};
// Left edges, indexed by MapBoxOption. build makes each box 0.3 wide, so the four tile the row
// from -0.8 to 0.4 without overlap, with Marine at the right-hand end and Objects at the left.
constexpr float kOptionX1[kOptions] = {0.1f, -0.2f, -0.5f, -0.8f};

// User slots of a map window.
enum MapSlot : int { kSlotArea = 0, kSlotTopo = 1, kSlotOptions = 2, kSlotButtons = kSlotOptions + kOptions };

// The window's user slots hold plain pointers to its controls. build clears them before it adds
// anything, so a slot whose control has not been made reads as null, and callers that may run
// early test for that.
GuiControl* slot(const GuiWindow& w, int i) { return static_cast<GuiControl*>(w.user[i].ptr); }
GuiControl* area_of(const GuiWindow& w) { return slot(w, kSlotArea); }
GuiControl* button(const GuiWindow& w, int b) { return slot(w, kSlotButtons + b); }
GuiControl* option(const GuiWindow& w, int b) { return slot(w, kSlotOptions + b); }
// A missing button counts as up, so this can be asked without checking the slot first.
bool down(const GuiWindow& w, int b) { return button(w, b) && button(w, b)->on; }

// Gathers a fresh snapshot of the world for one message. The camera's longitude and latitude are
// not in the scene view. They are worked out from its scene x and z, which must therefore be
// filled in before the conversion.
MapSources sources() {
    const SceneView v = scene_view();
    MapSources s = map_sources(*neighbours().land, v.vehicles, v.vehicle_count);
    s.player = v.current_vehicle;
    s.camera_x = v.camera_position.x, s.camera_y = v.camera_position.y, s.camera_z = v.camera_position.z;
    s.camera_heading = v.heading;
    s.land->scene_to_geo(s.camera_lon, s.camera_lat, s.camera_x, s.camera_z);
    return s;
}

// Written only when it changed: the update checks it every frame, as the
// scenery it names can change under an open or hidden map.
void set_title(GuiWindow& w, const MapSources& s) {
    char text[96];
    if (s.scenery_loaded) std::snprintf(text, sizeof text, "Map of the %s scenery", s.scenery);
    else std::snprintf(text, sizeof text, "Map of empty scenery area");
    const GuiControl* bar = w.gui_find_control(kGuiTitleBar);
    if (bar && bar->text && std::strcmp(bar->text, text) == 0) return;
    w.gui_set_title(text);
}

// The view's pointer follows the area control's pointer offset.
void take_pointer(const GuiWindow& w, MapViewState& m) {
    if (const GuiControl* a = area_of(w)) {
        m.view.pointer_x = a->offset_x;
        m.view.pointer_y = a->offset_y;
    }
}
// The reverse of take_pointer, needed after code has moved the map's own pointer. Without it the
// next take_pointer would overwrite the new position with the control's old offset.
void give_pointer(const GuiWindow& w, const MapViewState& m) {
    if (GuiControl* a = area_of(w)) {
        a->offset_x = m.view.pointer_x;
        a->offset_y = m.view.pointer_y;
    }
}

// Fits the shared view to this window's map area. The centre is saved before map_view_place and
// put back after it, so the map stays on the same point whatever the placing does to the centre.
void place_view(const GuiWindow& w, MapViewState& m) {
    if (const GuiControl* a = area_of(w)) {
        const float lon = m.view.centre_lon, lat = m.view.centre_lat;
        map_view_place(m.view, a->x1, a->y1, a->x2, a->y2);
        m.view.centre_lon = lon, m.view.centre_lat = lat;
    }
}

// Loads the scenery's topo picture into the window's hidden picture control, from which
// draw_overview paints it over the selected scenery. A name such as Alps gives
// scenery\Alps\topo.jpg. A failed load is not reported.
void load_topo(const GuiWindow& w, const char* scenery) {
    GuiControl* topo = slot(w, kSlotTopo);
    if (!topo) return;
    char path[160];
    std::snprintf(path, sizeof path, "scenery\\%s\\topo.jpg", scenery);
    (void)screens_load_picture_file(path, topo->picture);
}

void build(GuiWindow& w) {
    MapViewState& m = map_view_state();
    // Cleared first, so that the slot helpers return null rather than a stale pointer until each
    // control below has been added.
    for (GuiUserSlot& u : w.user) u.ptr = nullptr;
    display_build_frame(w, -0.89f, -0.88f, 0.65f, 0.91f, "");
    set_title(w, sources());
    // This control is never shown: it sits far outside the window and is invisible, and serves
    // only to hold the topo picture for draw_overview.
    GuiControl* topo = gui_add_control_at(w, 1000000, 1000000, 1000000, 1000000, kGuiPicture);
    topo->visible = 0;
    w.user[kSlotTopo].ptr = topo;
    // The boxes start from the shared map state, in MapBoxOption order, so a newly built window
    // shows the same settings as the map before it.
    const bool states[kOptions] = {m.marine, m.topo, m.path, m.objects};
    for (int i = 0; i < kOptions; ++i) {
        GuiControl* c =
            gui_add_control_at(w, kOptionX1[i], -0.87f, kOptionX1[i] + 0.3f, -0.78f, kGuiCheckBox, kOptionCaptions[i]);
        c->gui_control_set_third_colour(255, 255, 255, 255);
        c->on = states[i] ? 1 : 0;
        w.user[kSlotOptions + i].ptr = c;
    }
    GuiControl* area = gui_add_control_at(w, -0.85f, -0.78f, 0.4f, 0.78f, kGuiPad);
    area->outlined = 1;
    w.user[kSlotArea].ptr = area;
    for (int b = 0; b < kButtons; ++b) {
        // Buttons are 0.1 high and stepped by 0.116, which leaves a gap of 0.016. The first spans
        // 0.71 to 0.81 and the fourteenth -0.798 to -0.698, so another row would run past the
        // bottom of the map area.
        const float y2 = 0.81f - 0.116f * b;
        GuiControl* c = gui_add_control_at(w, 0.42f, y2 - 0.1f, 0.62f, y2, kGuiPushButton, kButtonSpecs[b].caption);
        // The toolkit's button face stays: the icon is drawn over it at the right end.
        c->icon = {};
        (void)screens_load_picture(kButtonSpecs[b].picture, c->icon);
        c->hover_sensitive = 1;
        c->centred = 0;
        c->toggles = kButtonSpecs[b].toggles ? 1 : 0;
        w.user[kSlotButtons + b].ptr = c;
    }
    // Moving map and photo are kept in the shared state and are restored here. Measure and edit
    // live only in this window's buttons, where press, drag and draw_marks read them through
    // down().
    button(w, kMov)->on = m.moving_map ? 1 : 0;
    button(w, kPhoto)->on = m.photo ? 1 : 0;
    m.pressed = m.panning = false;
    // Selections are numbered from 1 and 0 means none. As the state is shared, building one map
    // window drops the selection for every other.
    m.selected_vehicle = m.selected_waypoint = m.selected_location = m.selected_scenery = 0;
    // The view has to be fitted to this window's area before its pointer offset is handed to the
    // area control.
    place_view(w, m);
    give_pointer(w, m);
    w.draw_hook = 1;
    w.update = 1;
}

// The work of one frame, in order: take the pointer, let the map state follow the world, then
// rebuild the chart and render the photo if they are due. Drawing is left to draw, which uses what
// is prepared here.
void update(GuiWindow& w, const MapSources& s) {
    MapViewState& m = map_view_state();
    take_pointer(w, m);
    if (map_update_state(m, s)) place_view(w, m);
    set_title(w, s);
    // The chart is laid out for the area and the geographic box in view at this moment. While it
    // is not due again, draw_chart shifts the finished chart to follow the centre.
    if (map_chart_due(m)) {
        const GuiControl* a = area_of(w);
        float west = 0, south = 0, east = 0, north = 0;
        map_view_box(m.view, west, south, east, north);
        if (a) chart_build_grid(a->x1, a->y1, a->x2, a->y2, west, south, east, north, m.marine);
    }
    // Remembered because the photo can be switched off while map_photo_due runs. The button is
    // then released below, so that it does not stay down with no photo shown.
    const bool had_photo = m.photo;
    if (map_photo_due(m)) {
        float x = 0, z = 0, ground = 0;
        s.land->land_geo_to_scene(m.photo_lon, m.photo_lat, x, z);
        // The ground height is taken under the camera, not under the photo's centre, and the photo
        // is rendered from 5000 above it. The height stays 0 if no ground is reported.
        s.land->ground_height(s.camera_x, s.camera_z, ground);
        scene_view_render_map_photo(x, ground + 5000.0f, z, m.photo_half_size, m.marine);
    }
    if (had_photo && !m.photo && button(w, kPhoto)) button(w, kPhoto)->on = 0;
}

// ---- Drawing ----

// The line list of the marks, drawn and emptied as it fills.
using MapLines = DisplayLineBatch<kMapLineBatch>;
// The filled marks (waypoints, vehicles), drawn before their letters.
using MapFills = DisplayFillBatch<kMapLineBatch>;

// What each drawing step needs for one pass. It holds references to draw's local batches, so it
// must not outlive that call. The batches are shared by the steps, and a step has to flush what it
// queued before painting something that belongs on top.
struct Painter {
    const MapViewState& m;
    const MapSources& s;
    const GuiControl& area;
    MapLines& lines;
    MapFills& fills;
    MapLabelLayout& labels;
    Overlay2D& o = overlay();
    // Half the map's width in degrees: with a half width of 0.625 and a scale of 2.5 units per
    // degree it is 0.25. A scale of zero gives 0, and near then rejects every point instead of
    // dividing by zero.
    float reach() const { return m.view.scale_x != 0 ? m.view.half_w / m.view.scale_x : 0; }
    // A cheap test in degrees before a point is converted. Coordinates that are not numbers are
    // refused, and the horizontal reach is used for latitude as well.
    bool near(float lon, float lat) const {
        return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon - m.view.centre_lon) < reach() &&
               std::fabs(lat - m.view.centre_lat) < reach();
    }
    void at(float lon, float lat, float& x, float& y) const { map_geo_to_window(m.view, lon, lat, x, y); }
};

// A name in font 0 at the first free place about its point; left out where
// every place is covered by a mark or another name.
void name_at(const Painter& p, float x, float y, const char* text, uint32_t colour) {
    float w = 0, h = 0, pen_x = 0, pen_y = 0;
    // If the text cannot be measured it is placed as a mere point, so it is still drawn where that
    // point is free.
    if (!p.o.overlay_text_size(text, 0, w, h)) w = h = 0;
    if (p.labels.place(x, y, w, h, pen_x, pen_y)) p.o.overlay_draw_text_at(pen_x, pen_y, text, colour, 1, 1, 0);
}

// The world view: the earth picture stretched from -180, -90 to 180, 90, and over it one box for
// each listed scenery. The picked one shows its topo picture with a yellow outline, the others a
// faint white fill.
void draw_overview(const Painter& p, const GuiWindow& w) {
    Overlay2D& o = p.o;
    const uint32_t colour = o.gui_draw_color;
    float x1, y1, x2, y2;
    p.at(-180, -90, x1, y1);
    p.at(180, 90, x2, y2);
    if (TextureHandle earth = shared_resources().earth_map_texture) o.overlay_draw_picture(x1, y1, x2, y2, colour, earth);
    o.overlay_begin_font(0);
    const GuiControl* topo = slot(w, kSlotTopo);
    for (int32_t i = 0; i < p.s.scenery_count; ++i) {
        const MapScenery& e = p.s.sceneries[i];
        p.at(e.west, e.south, x1, y1);
        p.at(e.east, e.north, x2, y2);
        // selected_scenery counts from 1 in the same filtered list, so entry i is the picked one
        // when i + 1 matches it.
        const bool picked = i + 1 == p.m.selected_scenery;
        const uint32_t line = picked ? 0xFFFFFF00 : 0xFFFFFFFF;
        if (picked) {
            if (topo && topo->picture) o.overlay_draw_picture(x1, y1, x2, y2, colour, topo->picture);
        } else {
            o.overlay_fill_rect(x1, y1, x2, y2, 0x40FFFFFF);
        }
        o.overlay_draw_rect(x1, y1, x2, y2, line);
        name_at(p, x1 + 0.01f, y1 + 0.01f, e.name, line);
    }
    o.overlay_end_font(0);
}

void draw_photo(const Painter& p) {
    const MapViewState& m = p.m;
    // The photo's half size is a length on the ground. Divided by the earth's radius it is an
    // angle in radians, here turned into degrees of latitude.
    const float half_lat = m.photo_half_size * kDegreesPerRadian / kMapEarthRadius;
    const float c = std::cos(m.photo_lat / kDegreesPerRadian);
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the cosine is
    // 0.5, so the photo spans twice as many degrees east to west as north to south. The floor of
    // 0.01 keeps the division finite at the poles.
    const float half_lon = c > 0.01f ? half_lat / c : half_lat / 0.01f;
    float x1, y1, x2, y2;
    p.at(m.photo_lon - half_lon, m.photo_lat - half_lat, x1, y1);
    p.at(m.photo_lon + half_lon, m.photo_lat + half_lat, x2, y2);
    // The alpha of 0xC0 is about three quarters, so the map drawn underneath still shows through
    // the photo.
    if (TextureHandle t = shared_resources().targets.map_texture) p.o.overlay_draw_picture(x1, y1, x2, y2, 0xC0FFFFFF, t);
}

// Draws the chart as it was last built, moved by the distance the centre has travelled since. This
// lets the map pan without building the grid again. Without a device the chart is drawn unmoved.
void draw_chart(const Painter& p) {
    RenderDevice* d = p.o.device;
    if (!d) {
        chart_draw_overlay();
        return;
    }
    const Matrix saved = d->transform(transform_world);
    // Degrees moved times the scale gives window units, and the world matrix's own scale turns
    // these into its translation. With the centre 0.5 degrees further east at 0.2 units per
    // degree, the chart shifts 0.1 window units to the left.
    const float dx = -(p.m.view.centre_lon - p.m.chart_lon) * p.m.view.scale_x * saved._11;
    const float dy = -(p.m.view.centre_lat - p.m.chart_lat) * p.m.view.scale_y * saved._22;
    Matrix moved = saved;
    moved._41 += dx;
    moved._42 += dy;
    d->set_transform(transform_world, moved);
    chart_draw_overlay();
    // Put back at once, or everything drawn after the chart would be shifted along with it.
    d->set_transform(transform_world, saved);
}

void draw_runways(const Painter& p) {
    const MapPlaces& pl = p.s.places;
    const MapView& v = p.m.view;
    // The extra 0.1 degree keeps a runway whose reference point lies just off the map but whose
    // mark reaches into it.
    const float reach = (v.scale_x != 0 ? v.half_w / v.scale_x : 0) + 0.1f;
    for (int32_t i = 0; i < pl.runway_count; ++i) {
        const RunwayEntry& r = pl.runways[i];
        if (!std::isfinite(r.longitude) || !std::isfinite(r.latitude) || !std::isfinite(r.heading) ||
            !std::isfinite(r.length))
            continue;
        // Written as a negated test so that a comparison that fails for any reason, a reach that
        // is not a number included, skips the runway.
        if (!(std::fabs(r.longitude - v.centre_lon) < reach && std::fabs(r.latitude - v.centre_lat) < reach)) continue;
        // Half the runway's length in window units, with a floor that keeps it visible when zoomed
        // out. A runway 0.02 degrees long at 2 units per degree gives 0.02 and is raised to 0.025.
        const float s = std::max(r.length * 0.5f * v.scale_y / kMapMetresPerDegree, 0.025f);
        const float a = -r.heading;
        float x, y;
        p.at(r.longitude, r.latitude, x, y);
        // The entry's point is treated as one end of the runway, so the mark's centre is moved
        // half a length along it. The factor 0.75 on x matches the 0.75 aspect of the ellipse
        // below.
        x += std::cos(a) * 0.75f * s;
        y += std::sin(a) * s;
        // Over the photo both the ellipse and the strip are drawn at half their usual opacity, so
        // the real ground stays visible beneath.
        p.o.overlay_fill_ellipse(x, y, 1.5f * s, p.m.photo ? 0x40FFFF00 : 0x80FFFF00, 18, 0, 0.75f);
        p.o.overlay_fill_rotated_rect(x, y, s, 0.1f * s, a, p.m.photo ? 0x80000000 : 0xFF000000);
    }
}

void draw_objects(const Painter& p) {
    Land& land = *p.s.land;
    const int32_t n = land.land_map_object_count();
    for (int32_t i = 0; i < n; ++i) {
        float lon = 0, lat = 0, x = 0, y = 0;
        MapObjectKind kind = MapObjectKind::other;
        // An index the land cannot fill in is skipped, as is an object outside the view. The count
        // is therefore only an upper bound on what is drawn.
        if (!land.land_map_object(i, lon, lat, kind) || !p.near(lon, lat)) continue;
        p.at(lon, lat, x, y);
        if (kind == MapObjectKind::automatic) {
            // Automatic objects get a short stroke that fades in from transparent to yellow, while
            // the others get a full cross: magenta for weapons and red for the rest.
            p.lines.line(x, y - 0.01f, 0x00FFFF00, x, y + 0.01f, 0xFFFFFF00);
        } else {
            const uint32_t c = kind == MapObjectKind::weapon ? 0xFFFF00FF : 0xFFFF0000;
            p.lines.line(x, y - 0.02f, c, x, y + 0.02f, c);
            p.lines.line(x - 0.015f, y, c, x + 0.015f, y, c);
        }
        if (p.lines.n > kMapLineFlush) p.lines.flush();
    }
    p.lines.flush();
}

// Titles go through name_at and give way to vehicle marks and earlier names, whereas locations and
// lights are drawn at their exact point whether or not it is covered.
void draw_places(const Painter& p) {
    const MapViewState& m = p.m;
    float x, y;
    if (m.title_count) {
        p.o.overlay_begin_font(0);
        for (int32_t i = 0; i < m.title_count; ++i) {
            const MapLabel& t = m.titles[i];
            if (!p.near(t.longitude, t.latitude)) continue;
            p.at(t.longitude, t.latitude, x, y);
            name_at(p, x, y, t.text, 0xFFFFFFFF);
        }
        p.o.overlay_end_font(0);
    }
    for (int32_t i = 0; i < m.location_count; ++i) {
        const StartPoint& l = m.locations[i];
        if (!p.near(l.longitude, l.latitude)) continue;
        p.at(l.longitude, l.latitude, x, y);
        // The selected location is a filled red box and the others are yellow outlines of the same
        // size. Fills and lines go to separate batches, so both are flushed after the loop and
        // before the lights are painted.
        if (i + 1 == m.selected_location) {
            p.fills.rect(x - 0.01f, y - 0.015f, x + 0.01f, y + 0.015f, 0xFFFF0000);
        } else {
            const float x1 = x - 0.01f, y1 = y - 0.015f, x2 = x + 0.01f, y2 = y + 0.015f;
            constexpr uint32_t c = 0xFFFFFF00;
            p.lines.line(x1, y1, c, x2, y1, c);
            p.lines.line(x2, y1, c, x2, y2, c);
            p.lines.line(x2, y2, c, x1, y2, c);
            p.lines.line(x1, y2, c, x1, y1, c);
        }
    }
    p.fills.flush();
    p.lines.flush();
    if (m.marine) {
        for (int32_t i = 0; i < p.s.places.light_count; ++i) {
            const MapLight& l = p.s.places.lights[i];
            if (!p.near(l.longitude, l.latitude)) continue;
            p.at(l.longitude, l.latitude, x, y);
            p.o.overlay_fill_ellipse(x, y, 0.02f, l.colour, 18, 0, 0.75f);
            p.o.overlay_draw_ellipse(x, y, 0.02f, 0xFF000000, 18, 0, 0.75f);
        }
    }
}

void draw_marks(const Painter& p, const GuiWindow& w) {
    const MapViewState& m = p.m;
    const GuiControl& a = p.area;
    Overlay2D& o = p.o;
    char text[96];
    o.overlay_begin_font(0);
    // Scale bar.
    const float width = a.x2 - a.x1;
    // The bar's length is the units per mile times the miles it stands for: at 0.02 units per mile
    // a 10 mile bar is 0.2 long. Both depend on zoom and latitude, so they are worked out on each
    // draw.
    const float g = map_units_per_mile(width, m.view.zoom, m.view.centre_lat);
    const float miles = map_scale_bar_miles(width, m.view.zoom, m.view.centre_lat);
    const float bx = a.x1 + 0.1f, by = a.y1 + 0.1f, ex = bx + g * miles;
    p.lines.line(bx, by + 0.02f, 0xFF000000, bx, by, 0xFF000000);
    p.lines.line(bx, by, 0xFF000000, ex, by, 0xFF000000);
    p.lines.line(ex, by, 0xFF000000, ex, by + 0.02f, 0xFF000000);
    p.lines.flush();
    // Whole miles are printed without a decimal and shorter bars with one, so 5 reads 5 NM and 0.5
    // reads 0.5 NM rather than 0 NM.
    if (miles >= 1) std::snprintf(text, sizeof text, "%d NM", static_cast<int>(miles));
    else std::snprintf(text, sizeof text, "%3.1f NM", double(miles));
    o.overlay_draw_text_at(bx, by + 0.01f, text, 0xFF000000, 1, 1, 0);
    // Wind.
    const SceneProxy& hub = scene_proxy();
    const float wx = a.x2 - 0.1f, wy = a.y1 + 0.1f;
    // The needle is given the negated direction, as the camera's needle below is given the negated
    // heading.
    o.overlay_fill_needle(wx, wy, 0.045f, 1.0f, -hub.wind_direction, 0x80FFFFFF);
    o.overlay_draw_needle(wx, wy, 0.045f, 1.0f, -hub.wind_direction, 0xFF000000);
    std::snprintf(text, sizeof text, "Wind %3.1f", double(screens_shown(hub.wind_speed * kKnotsPerMetreSecond)));
    o.overlay_draw_text_at(wx - 0.15f, wy + 0.06f, text, 0xFF000000, 1, 1, 0);
    // Camera, or the measure while it is held.
    float cx = 0, cy = 0;
    p.at(p.s.camera_lon, p.s.camera_lat, cx, cy);
    // The measure shows only while the pointer is held on the map with the measure button down.
    // The camera's reticle then replaces its needle, and the line runs from the camera to the
    // pointer.
    if (down(w, kMsr) && m.pressed) {
        // The pointer is kept as an offset from the area's x1, y1 corner, so that corner is added
        // to get a window position.
        const float xp = a.x1 + m.view.pointer_x, yp = a.y1 + m.view.pointer_y;
        float lon2 = 0, lat2 = 0, nm = 0, bearing = 0;
        map_pointer_geo(m.view, lon2, lat2);
        map_measure(m.view, cx, cy, p.s.camera_lon, p.s.camera_lat, xp, yp, lon2, lat2, nm, bearing);
        p.lines.line(cx, cy, 0xFF000000, xp, yp, 0xFF000000);
        p.lines.flush();
        std::snprintf(text, sizeof text, "%3.1f NM", double(nm));
        o.overlay_draw_text_at(xp, yp + 0.01f, text, 0xFF000000, 1, 1, 0);
        std::snprintf(text, sizeof text, "%d deg", static_cast<int>(bearing));
        o.overlay_draw_text_at(xp, yp - 0.07f, text, 0xFF000000, 1, 1, 0);
        o.overlay_draw_reticle(cx, cy, 0.1f, 0xFF000000);
    } else {
        o.overlay_fill_needle(cx, cy, 0.05f, 1.0f, -p.s.camera_heading, 0x80FFFF00);
        o.overlay_draw_needle(cx, cy, 0.05f, 1.0f, -p.s.camera_heading, 0xFF000000);
    }
    map_draw_pointer_readouts(m.view, a.x1, a.y1, a.x2, a.y2);
    o.overlay_end_font(0);
}

void draw_navaids(const Painter& p) {
    const NavaidRecord* table = navaids();
    // The reported count is capped at the table's limit, so the loop cannot read beyond it.
    const int32_t n = std::min(navaid_count(), kMaxNavaids);
    const GuiControl& a = p.area;
    Overlay2D& o = p.o;
    o.overlay_begin_font(5);
    for (int32_t i = 0; i < n; ++i) {
        const NavaidRecord& r = table[i];
        if (!std::isfinite(r.east) || !std::isfinite(r.north) || !std::isfinite(r.heading)) continue;
        float x, y;
        // The record's east and north are used as longitude and latitude in degrees, not as
        // distances.
        p.at(r.east, r.north, x, y);
        // Tested in window units against the area itself, which also drops a position that did not
        // convert to a number.
        if (!(x > a.x1 && x < a.x2 && y > a.y1 && y < a.y2)) continue;
        if (r.type == kNavaidAdf || r.type == kNavaidVor) {
            if (r.type == kNavaidAdf) {
                p.lines.ellipse(x, y, 0.015f, 0xFFFFFFFF, 18, 0.75f);
                p.lines.ellipse(x, y, 0.035f, 0xFFFFFFFF, 18, 0.75f);
            } else {
                p.lines.ellipse(x, y, 0.035f, 0xFFFFFFFF, 18, 0.75f);
                // Eight ticks about the VOR's ring.
                for (int t = 0; t < 8; ++t) {
                    // Ticks stand 45 degrees apart and run from radius 0.035 to 0.05. At t = 2 the
                    // tick points straight up, from y + 0.035 to y + 0.05. The 0.75 on x keeps
                    // them on the ring, which has the same aspect.
                    const float c = std::cos(float(t) * kPi / 4), sn = std::sin(float(t) * kPi / 4);
                    p.lines.line(x + 0.75f * 0.035f * c, y + 0.035f * sn, 0xFFFFFFFF, x + 0.75f * 0.05f * c,
                                 y + 0.05f * sn, 0xFFFFFFFF);
                }
            }
            o.overlay_draw_text_at(x - 0.03f, y - 0.1f, r.name, 0xFFFFFFFF, 1, 1, 5);
        } else if (r.type == kNavaidIls) {
            // A navaid's heading is in degrees and is converted here, unlike the runway and
            // vehicle headings, which are used as radians.
            const float h = r.heading / kDegreesPerRadian;
            // The localiser's wedge: out along the course's back, 3 radians wide.
            const float d0 = -h - 3.0f, d1 = -h + 3.0f;
            // For a heading of 0 the two corners come out at x + 0.014 and x - 0.014, both at y -
            // 0.132: a narrow triangle hanging below the station. The factor 1.3333334 on y makes
            // up for the window's aspect.
            const float ax = x - 0.1f * std::sin(d0), ay = y + 0.1f * std::cos(d0) * 1.3333334f;
            const float bx = x - 0.1f * std::sin(d1), by = y + 0.1f * std::cos(d1) * 1.3333334f;
            p.lines.line(x, y, 0xFFFFFFFF, ax, ay, 0xFFFFFFFF);
            p.lines.line(ax, ay, 0xFFFFFFFF, bx, by, 0xFFFFFFFF);
            p.lines.line(bx, by, 0xFFFFFFFF, x, y, 0xFFFFFFFF);
            // The name goes 0.18 out on the same side as the wedge, beyond its far edge. With a
            // heading of 0 that is straight below the station.
            const float xl = x - std::cos(kPi / 2 - h) * 0.18f, yl = y - std::sin(kPi / 2 - h) * 0.18f;
            o.overlay_draw_text_at(xl - 0.03f, yl - 0.02f, r.name, 0xFFFFFFFF, 1, 1, 5);
        }
    }
    p.lines.flush();
    o.overlay_end_font(5);
}

void draw_routes(const Painter& p) {
    const MapViewState& m = p.m;
    Overlay2D& o = p.o;
    o.overlay_begin_font(5);
    for (int32_t i = 0; i < p.s.vehicle_count; ++i) {
        // With a vehicle selected only its own route is drawn, and with none selected all routes
        // are.
        if (m.selected_vehicle != 0 && m.selected_vehicle != i + 1) continue;
        const Vehicle* v = p.s.vehicles[i];
        if (!v) continue;
        const VehicleWaypoints& w = v->waypoints;
        // The stored count is forced into the size of the waypoint arrays before it is used as a
        // loop limit or compared with next.
        const int32_t count = std::clamp(w.count, 0, kVehicleWaypoints);
        float vx = 0, vy = 0, lon = 0, lat = 0, x = 0, y = 0;
        const bool placed = map_vehicle_geo(p.s, v, lon, lat);
        if (placed) p.at(lon, lat, vx, vy);
        // next counts from 1. Outside 1 to count there is no waypoint to head for, so the red line
        // from the vehicle is left out.
        if (placed && w.next >= 1 && w.next <= count) {
            p.at(w.longitude[w.next - 1], w.latitude[w.next - 1], x, y);
            p.lines.line(vx, vy, 0xFFFF0000, x, y, 0xFFFF0000);
        }
        float px = 0, py = 0;
        for (int32_t k = 0; k < count; ++k) {
            p.at(w.longitude[k], w.latitude[k], x, y);
            // Each blue leg joins a waypoint to the one before it, so the first only sets the
            // starting point.
            if (k > 0) p.lines.line(px, py, 0xFF0000FF, x, y, 0xFF0000FF);
            px = x, py = y;
        }
        for (int32_t k = 0; k < count; ++k) {
            if (!std::isfinite(w.longitude[k]) || !std::isfinite(w.latitude[k])) continue;
            p.at(w.longitude[k], w.latitude[k], x, y);
            p.fills.rect(x - 0.02f, y - 0.025f, x + 0.02f, y + 0.025f, k + 1 == m.selected_waypoint ? 0x80FF0000 : 0x800080FF);
            // Letters start again after Z: the 27th waypoint, k = 26, is marked A once more.
            const char letter[2] = {static_cast<char>('A' + k % 26), 0};
            o.overlay_draw_text_at(x - 0.01f, y - 0.03f, letter, 0xFFFFFFFF, 1, 1, 5);
        }
    }
    // The route lines under the marks, the marks under their letters.
    p.lines.flush();
    p.fills.flush();
    o.overlay_end_font(5);
}

// Draws the past tracks straight from the vehicles' own point arrays. The points hold longitude in
// x and latitude in y, so the matrix does the conversion that at() does elsewhere, and nothing is
// copied.
void draw_paths(const Painter& p) {
    RenderDevice* d = p.o.device;
    if (!d) return;
    const MapView& v = p.m.view;
    const Matrix saved = d->transform(transform_world);
    // Scale first, then move the centre to the middle of the area. With centre 10, scale 0.5 and
    // middle -0.2, longitude 10.4 lands at 5.2 - 5.2 = 0, which is 0.2 right of the middle.
    const Matrix m = matrix_scaling(v.scale_x, v.scale_y, 1) *
                     matrix_translation(v.mid_x - v.centre_lon * v.scale_x, v.mid_y - v.centre_lat * v.scale_y, 0) *
                     saved;
    d->set_transform(transform_world, m);
    // The vertices carry a position and no colour, so the yellow texture supplies it.
    d->set_fvf(fvf_xyz);
    (void)d->set_texture(0, shared_resources().yellow_texture);
    for (int32_t i = 0; i < p.s.vehicle_count; ++i) {
        const Vec3* points = nullptr;
        const int32_t n = p.s.vehicles[i] ? p.s.vehicles[i]->vehicle_past_track(points) : 0;
        // A strip of n points has n - 1 segments, so at least two points are needed.
        if (points && n >= 2) (void)d->draw_primitive_up(prim_line_strip, static_cast<uint32_t>(n - 1), points, sizeof(Vec3));
    }
    (void)d->set_texture(0, TextureHandle{});
    d->set_transform(transform_world, saved);
}

// A vehicle's mark on the map: its point and its label "%d\n%s\n%d kt\n%d ft"
// (slot, pilot or vehicle, speed, altitude); false when it has no place.
bool vehicle_mark(const Painter& p, int32_t i, float& x, float& y, char* text, size_t size) {
    const Vehicle* v = p.s.vehicles[i];
    const VehicleReadout* r = v ? v->vehicle_readout() : nullptr;
    float lon = 0, lat = 0;
    if (!r || !map_vehicle_geo(p.s, v, lon, lat)) return false;
    p.at(lon, lat, x, y);
    // The pilot's name is used only when there is a player and the name is not empty, otherwise
    // the vehicle's name stands in.
    const char* name = r->player_id != 0 && r->player_name[0] ? r->player_name : r->vehicle_name;
    // Slots are shown from 1. A speed of 100 m/s becomes 194.5 knots and a height of 1000 m
    // becomes 3280.84 feet before screens_trunc reduces them to whole numbers.
    std::snprintf(text, size, "%d\n%s\n%d kt\n%d ft", i + 1, name, screens_trunc(r->airspeed * kKnotsPerMetreSecond),
                  screens_trunc(r->altitude * kFeetPerMetre));
    return true;
}

// The vehicles' marks and labels come first: no name is put over them.
void take_vehicle_marks(const Painter& p) {
    char text[128];
    float x = 0, y = 0, w = 0, h = 0;
    // The rectangles taken here repeat the offsets and sizes that draw_vehicles uses. A change to
    // the mark, the heading line, the label position or font 5 there must be made here too, or
    // names will run into vehicles.
    for (int32_t i = 0; i < p.s.vehicle_count; ++i) {
        if (!vehicle_mark(p, i, x, y, text, sizeof text)) continue;
        (void)p.labels.take({x - 0.02f, y - 0.025f, x + 0.02f, y + 0.025f});
        // Its heading line, as draw_vehicles draws it.
        const VehicleReadout* r = p.s.vehicles[i]->vehicle_readout();
        if (std::isfinite(r->heading)) {
            const float hx = x + std::sin(r->heading) * 0.075f, hy = y + std::cos(r->heading) * 0.075f * 1.3333334f;
            (void)p.labels.take({std::min(x, hx) - 0.005f, std::min(y, hy) - 0.005f, std::max(x, hx) + 0.005f,
                                 std::max(y, hy) + 0.005f});
        }
        if (!p.o.overlay_text_size(text, 5, w, h)) continue;
        // The label's first line sits on the mark, the others below it.
        const float line = h / 4;
        (void)p.labels.take({x - 0.01f, y - 0.03f + line - h, x - 0.01f + w, y - 0.03f + line});
    }
}

void draw_vehicles(const Painter& p) {
    const MapViewState& m = p.m;
    Overlay2D& o = p.o;
    if (m.path) draw_paths(p);
    float x = 0, y = 0, lon = 0, lat = 0;
    // Heading lines get a pass of their own and are flushed before any mark is queued, so no line
    // crosses a neighbouring vehicle's mark or label.
    for (int32_t i = 0; i < p.s.vehicle_count; ++i) {
        const Vehicle* v = p.s.vehicles[i];
        const VehicleReadout* r = v ? v->vehicle_readout() : nullptr;
        if (!r || !map_vehicle_geo(p.s, v, lon, lat) || !std::isfinite(r->heading)) continue;
        p.at(lon, lat, x, y);
        // Heading 0 points straight up by 0.1 and a quarter turn points right by 0.075. In the
        // window's 4 to 3 aspect both have the same length on screen.
        p.lines.line(x, y, 0xFF000000, x + std::sin(r->heading) * 0.075f, y + std::cos(r->heading) * 0.075f * 1.3333334f,
                     0xFF000000);
    }
    p.lines.flush();
    o.overlay_begin_font(5);
    char text[128];
    for (int32_t i = 0; i < p.s.vehicle_count; ++i) {
        if (!vehicle_mark(p, i, x, y, text, sizeof text)) continue;
        p.fills.rect(x - 0.02f, y - 0.025f, x + 0.02f, y + 0.025f, i + 1 == m.selected_vehicle ? 0xFFFF0000 : 0xFF00A000);
        o.overlay_draw_text_at(x - 0.01f, y - 0.03f, text, 0xFFFFFFFF, 1, 1, 5);
    }
    p.fills.flush();
    o.overlay_end_font(5);
}

// Paints the map from the bottom up: overview, scenery map, photo, chart, runways, objects,
// places, marks, navaids, routes and finally vehicles. Moving a step changes what covers what.
void draw(GuiWindow& w, const MapSources& s) {
    MapViewState& m = map_view_state();
    const GuiControl* area = area_of(w);
    if (!area) return;
    take_pointer(w, m);
    // Each step empties the batches it filled: they hold nothing between draws.
    MapLines lines;
    MapFills fills;
    m.labels.clear();
    const Painter p{m, s, *area, lines, fills, m.labels};
    Overlay2D& o = p.o;
    o.overlay_set_clip_rect(area->x1, area->y1, area->x2, area->y2);
    // Must come before any step that places names, because a label only avoids rectangles that
    // have already been taken.
    take_vehicle_marks(p);
    if (m.world_view) draw_overview(p, w);
    if (m.scenery_map_visible && s.places.scenery) {
        float x1, y1, x2, y2;
        p.at(s.places.west, s.places.south, x1, y1);
        p.at(s.places.east, s.places.north, x2, y2);
        if (TextureHandle t = shared_resources().scenery_map_texture) o.overlay_draw_picture(x1, y1, x2, y2, o.gui_draw_color, t);
    }
    if (m.photo) {
        draw_photo(p);
        // The request for a new photo ends here, once the photo has been painted.
        m.photo_refresh = false;
    }
    if (m.topo) draw_chart(p);
    // Marine mode leaves out runways here and navaids further down, while draw_places adds the
    // lights.
    if (s.places.runway_count > 0 && !m.marine) draw_runways(p);
    if (m.objects && s.scenery_loaded) draw_objects(p);
    draw_places(p);
    draw_marks(p, w);
    if (navaid_count() > 0 && !m.marine) draw_navaids(p);
    draw_routes(p);
    if (s.vehicle_count > 0) draw_vehicles(p);
    // Removed before the tooltips and whatever is drawn next. As built, the lowest button's
    // tooltip starts at -0.798, below the area's edge at -0.78, and would be cut off.
    o.overlay_clear_clip_rect();
    if (const GuiControl* h = w.gui_hovered_control())
        for (int b = 0; b < kButtons; ++b)
            if (h == button(w, b)) o.overlay_draw_tooltip(h->x1 - 0.4f, h->y1, h->x2 - 0.25f, h->y1 + 0.06f, kButtonSpecs[b].tooltip);
}

// ---- Pointer and commands ----

void press(GuiWindow& w) {
    // Only a press on the map area counts. The second test covers a window with no area, where a
    // null active control would otherwise match.
    if (w.gui_active_control() != area_of(w) || !area_of(w)) return;
    MapViewState& m = map_view_state();
    take_pointer(w, m);
    const MapSources s = sources();
    const bool msr = down(w, kMsr);
    // With measure down, each press also copies the pointed position to the clipboard, longitude
    // first, and says so in a message.
    if (msr) {
        float lon = 0, lat = 0;
        map_pointer_geo(m.view, lon, lat);
        char text[96];
        std::snprintf(text, sizeof text, "%f   %f", double(lon), double(lat));
        (void)app().copy_text_to_clipboard(text);
        post_messagef("Position ( %8.6f, %8.6f ) copied to clipboard", double(lon),
                      double(lat));
    }
    const MapPressResult r = map_press(m, s, msr, down(w, kEdit), view_control_double_click());
    // The press may have picked another scenery in the overview. Its number is checked against the
    // list, then its topo picture and its lists are read so that they match the new selection.
    if (r.scenery_changed && m.selected_scenery >= 1 && m.selected_scenery <= s.scenery_count) {
        const char* name = s.sceneries[m.selected_scenery - 1].name;
        load_topo(w, name);
        map_read_scenery_lists(m, name);
    }
}

void drag(GuiWindow& w) {
    if (w.gui_active_control() != area_of(w) || !area_of(w)) return;
    MapViewState& m = map_view_state();
    // A drag that did not begin with a press on the map is ignored. activate clears the flag
    // again, which ends the drag.
    if (!m.pressed) return;
    take_pointer(w, m);
    map_drag(m, sources(), down(w, kEdit));
}

// Shared ending of the add, delete and set commands. The edit is applied locally at once, and the
// flag lets close send the waypoints over the network once instead of after each edit.
void after_waypoint_edit(MapViewState& m) {
    scene_proxy_copy_player_waypoints();
    scene_proxy_refresh_waypoint_markers();
    m.waypoints_changed = true;
}

void activate(GuiWindow& w) {
    MapViewState& m = map_view_state();
    GuiControl* c = w.gui_active_control();
    // Taken before any command runs, since adding a waypoint uses the point under the pointer.
    take_pointer(w, m);
    const MapSources s = sources();
    // A null active control matches no button, even one whose slot is empty.
    auto is = [&](int b) { return c && c == button(w, b); };
    GuiWindow& root = gui_root();
    if (is(kIn) || is(kOut)) {
        map_zoom(m.view, is(kIn));
        m.photo_refresh = true;
    } else if (is(kPos)) {
        map_centre_on_camera(m, s);
        m.photo_refresh = true;
    } else if (is(kGoto)) {
        // Sets the On ground tick to on before the box opens. The move waits for the user: answer
        // reads the tick back and calls map_move_to_point.
        overlay().message_box_check = 1;
        gui_message_box(root, &w, "Move to point", "OK to move to this point", kMessageBoxCheck, kBoxMove, "On ground");
    } else if (is(kAdd)) {
        float lon = 0, lat = 0;
        map_pointer_geo(m.view, lon, lat);
        scene_proxy_add_waypoint(lon, lat, m.selected_vehicle);
        after_waypoint_edit(m);
    } else if (is(kDel)) {
        scene_proxy_remove_waypoint(m.selected_vehicle);
        after_waypoint_edit(m);
    } else if (is(kSet)) {
        scene_proxy_set_next_waypoint(m.selected_waypoint, m.selected_vehicle);
        after_waypoint_edit(m);
    } else if (is(kLoc)) {
        if (s.scenery_loaded) {
            // The new location is the camera's position, so the map is centred there first to show
            // the user what the question refers to.
            map_centre_on_camera(m, s);
            gui_message_box(root, &w, "Add new location", "Add location at camera position", kMessageBoxQuestion,
                            kBoxLocation, "");
        } else {
            gui_message_box(root, &w, "Selection Error", "No scenery loaded, cannot add location", kMessageBoxMessage,
                            kBoxError, "");
        }
    } else if (is(kTtl)) {
        if (s.scenery_loaded) {
            char text[96];
            // A suggested text for the entry field, such as Alps - 000. answer passes on whatever
            // the field holds when the box is confirmed.
            std::snprintf(text, sizeof text, "%s - 000", s.scenery);
            gui_message_box(root, &w, "Add new title", "Add title for selected position", kMessageBoxTextEntry,
                            kBoxTitle, text);
        } else {
            gui_message_box(root, &w, "Selection Error", "No scenery loaded, cannot add title", kMessageBoxMessage,
                            kBoxError, "");
        }
    } else if (is(kScn)) {
        gui_message_box(root, &w, "Select scenery", "Select the scenery you wish to view", kMessageBoxFileListBare,
                        kBoxScenery, "scenery\\*.");
    } else if (is(kPhoto)) {
        m.photo = c->on != 0;
        m.photo_refresh = true;
    } else if (c && c == option(w, kMarine)) {
        m.marine = c->on != 0;
        // Marine mode brings the chart and the photo with it, so both the controls and the state
        // are switched on together. Switching it off leaves those two as they are.
        if (m.marine) {
            option(w, kTopo)->on = 1;
            button(w, kPhoto)->on = 1;
            m.topo = m.photo = true;
        }
        // The photo is rendered differently for marine mode, so one that is showing has to be made
        // again. With no photo there is nothing to refresh.
        m.photo_refresh = m.photo;
    } else {
        // Reached by all the remaining controls. Rather than find out which one changed, it reads
        // every remaining setting back from its control.
        m.moving_map = down(w, kMov);
        m.topo = option(w, kTopo) && option(w, kTopo)->on;
        m.path = option(w, kPath) && option(w, kPath)->on;
        m.objects = option(w, kObjects) && option(w, kObjects)->on;
    }
    // Zooming or centring may have moved the map's pointer, so the control is told before the next
    // take_pointer reads it.
    give_pointer(w, m);
    m.pressed = m.panning = false;
    m.chart_rebuild = true;
}

}  // namespace

// Moves the player's vehicle, or the camera when there is none, to the selected location or else
// to the pointer. A location brings its own heading, while the pointer keeps the camera's.
void map_move_to_point(MapViewState& m, const MapSources& s, bool on_ground) {
    float lon = 0, lat = 0, heading = s.camera_heading;
    if (m.selected_location >= 1 && m.selected_location <= m.location_count) {
        const StartPoint& l = m.locations[m.selected_location - 1];
        lon = l.longitude, lat = l.latitude, heading = l.heading;
    } else {
        map_pointer_geo(m.view, lon, lat);
    }
    // Checked before anything is changed, so a bad point leaves the player, the camera and the
    // scenery where they were.
    if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(heading)) {
        log_printf("Map: the point to move to is not a number");
        return;
    }
    const MapPlaces& pl = s.places;
    // A target outside the loaded scenery's box sets the world position first. The scene
    // coordinates below are worked out only after that, so the order matters.
    if (s.scenery_loaded && pl.scenery && (lon < pl.west || lon > pl.east || lat < pl.south || lat > pl.north))
        scene_proxy_set_world_position(lon, lat, 0);
    float x = 0, z = 0, ground = 0;
    s.land->land_geo_to_scene(lon, lat, x, z);
    s.land->ground_height(x, z, ground);
    if (Vehicle* v = s.player) {
        SceneFrame* root = v->vehicle_position_frame();
        const float current = root ? root->world._42 : 0;
        // The vehicle is raised if needed but never lowered. From a height of 20 over ground at
        // 100 it goes to 100 on the ground or to 150 otherwise.
        const float height = on_ground ? std::max(current, ground) : std::max(current, ground + 50.0f);
        if (root) root->scene_frame_set_position(x, height, z);
        v->vehicle_set_attitude(heading, !on_ground);
        // A wreck taken elsewhere arrives whole.
        v->vehicle_repair();
        // Old track points would be joined to the new place by one long line in draw_paths.
        v->vehicle_clear_track();
    } else {
        // On the ground the camera stands 1 above the land or the sea, whichever is higher. The
        // sea level is first made relative to the scene origin: level 0 with an origin height of
        // 30 is -30, so over ground at -50 the camera is put at -29.
        const float height = on_ground ? std::max(ground, s.sea_level - s.origin_height) + 1.0f
                                       : std::max(s.camera_y, ground + 50.0f);
        // The camera is placed with the negated heading, while the vehicle above takes it as it
        // is.
        scene_proxy_place_camera(x, height, z, -heading);
    }
    m.photo_refresh = m.chart_rebuild = true;
    SceneProxy& hub = scene_proxy();
    // The negated form also catches coordinates that are not numbers. The hub gets the new
    // longitude and latitude before the scenery is chosen at the camera.
    if (!(std::fabs(x) <= kOriginLimit && std::fabs(z) <= kOriginLimit)) {
        hub.camera_longitude = lon;
        hub.camera_latitude = lat;
        neighbours().land->land_select_scenery_at_camera();
    }
    // The position is sent when the scenery's name now differs from the one the map knew, or when
    // none is loaded.
    if (std::strncmp(hub.scenery_name, m.known_scenery, sizeof m.known_scenery) != 0 || !hub.scenery_loaded)
        neighbours().net->net_send_camera_position();
}

namespace {

void answer(GuiWindow& w) {
    // Only an answer of 1 carries out the request. Anything else closes the box without effect.
    if (overlay().message_box_answer != 1) return;
    MapViewState& m = map_view_state();
    take_pointer(w, m);
    MapSources s = sources();
    Land& land = *s.land;
    switch (message_box_request()) {
    case kBoxLocation:
        (void)land.land_append_location(s.camera_lon, s.camera_lat, s.camera_heading);
        (void)land.land_map_places(s.places);
        map_copy_land_lists(m, s.places);
        break;
    case kBoxTitle: {
        float lon = 0, lat = 0;
        map_pointer_geo(m.view, lon, lat);
        (void)land.land_append_title(lon, lat, overlay().message_box_default_text);
        (void)land.land_map_places(s.places);
        map_copy_land_lists(m, s.places);
        break;
    }
    case kBoxMove: map_move_to_point(m, s, overlay().message_box_check != 0); break;
    case kBoxScenery: {
        const char* chosen = overlay().message_box_default_text;
        // The chosen name is matched without regard to case, and only against the listed
        // sceneries. If none matches, the map stays as it was.
        for (int32_t i = 0; i < s.scenery_count; ++i) {
            const MapScenery& e = s.sceneries[i];
            if (strcasecmp(e.name, chosen) != 0) continue;
            m.selected_scenery = i + 1;
            // Emptied before the new lists are read, so that nothing of the former scenery remains
            // and an old location number cannot point into the new list.
            m.location_count = m.title_count = m.selected_location = 0;
            load_topo(w, e.name);
            map_read_scenery_lists(m, e.name);
            m.view.centre_lon = (e.west + e.east) / 2;
            m.view.centre_lat = (e.south + e.north) / 2;
            m.view.pointer_x = m.view.half_w;
            m.view.pointer_y = m.view.half_h;
            m.photo_refresh = m.chart_rebuild = true;
            // The zoom follows from the scenery's height in degrees: 2 degrees give 180. Anything
            // under 1 degree is treated as 1, which limits the zoom to 360 and avoids dividing by
            // zero.
            m.fit_zoom = m.view.zoom = 360.0f / std::max(e.north - e.south, 1.0f);
            // The scales must be worked out again from the new zoom before the map is drawn or a
            // pointer position is converted.
            map_view_rescale(m.view);
            give_pointer(w, m);
            break;
        }
        break;
    }
    default: break;
    }
}

// Works on the shared state alone and so needs no window. The player's waypoints are copied on
// every close, but sent only if one was edited, and the flag is then cleared so the next close
// does not send them again.
void close() {
    MapViewState& m = map_view_state();
    scene_proxy_copy_player_waypoints();
    if (m.waypoints_changed) {
        neighbours().net->net_send_waypoints();
        m.waypoints_changed = false;
    }
}

}  // namespace

MapSources map_sources(Land& land, Vehicle* const* vehicles, int32_t vehicle_count) {
    MapSources s;
    const SceneProxy& hub = scene_proxy();
    s.land = &land;
    // Without a vehicle array the count is 0, so the loops over vehicles never touch the null
    // pointer.
    s.vehicle_count = vehicles ? vehicle_count : 0;
    s.vehicles = vehicles;
    s.scenery = hub.scenery_name;
    s.scenery_loaded = hub.scenery_loaded != 0;
    (void)land.land_map_places(s.places);
    s.scenery_index.clear();
    for (int32_t i = 0; i < land.land_scenery_count(); ++i) {
        MapScenery e;
        // Entries that cannot be read are skipped, so positions in this list can differ from the
        // land's own numbering. selected_scenery refers to this list.
        if (!land.land_scenery_entry(i, e.name, e.west, e.south, e.east, e.north)) continue;
        // A scenery without a sound box (not a number, or west past east) is left off the overview.
        if (!std::isfinite(e.west) || !std::isfinite(e.east) || !std::isfinite(e.south) || !std::isfinite(e.north) ||
            !(e.west < e.east) || !(e.south < e.north))
            continue;
        s.scenery_index.push_back(e);
    }
    // Points into the vector's own storage, so it is set only after the last entry has been added.
    // A plain copy of the struct would still point into the one it was copied from.
    s.sceneries = s.scenery_index.data();
    s.scenery_count = static_cast<int32_t>(s.scenery_index.size());
    s.sea_level = hub.sea_level;
    s.origin_height = hub.origin_offset[1];
    return s;
}

// These two let a caller that already holds a snapshot update or draw the map with it. Messages
// sent to map_window_proc gather a new one instead.
void map_window_update(GuiWindow& window, const MapSources& sources) { update(window, sources); }
void map_window_draw(GuiWindow& window, const MapSources& sources) { draw(window, sources); }

// Every message is handled on the window passed in and the shared map state, with the sources
// gathered anew where needed. Unknown messages are ignored and the result is 0 in all cases.
int32_t map_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiPress: press(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiDrag: drag(window); break;
    case kGuiDrawHook: draw(window, sources()); break;
    case kGuiUpdate: update(window, sources()); break;
    // A window shown again is not rebuilt: its controls and the selection stay, and only the
    // title, the centre and the pointer are brought up to date with the camera.
    case kGuiReactivated: {
        MapViewState& m = map_view_state();
        const MapSources s = sources();
        set_title(window, s);
        map_centre_on_camera(m, s);
        give_pointer(window, m);
        break;
    }
    case kGuiClose: close(); break;
    case kGuiMessageBoxAnswer: answer(window); break;
    default: break;
    }
    return 0;
}
