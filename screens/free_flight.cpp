// The Free Flight window: a scenery from the list or the world map, a side,
// a runway or start point, a vehicle and skin, the time of day and the low
// clouds, the session's name, and the start alone or as a network host.
//
// Runways and the scenery's own start points are two tables: the map shows
// whichever was read last, but the place a flight starts from is the one the
// player picked, kept apart (`choice`), so a runway index never starts a
// flight at a start point read for the map.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/start_lists_local.h"
#include "screens/tracker_list_local.h"
#include "screens/world_map_local.h"

namespace {

// Slider units per hour of the day and per unit of cloud cover.
constexpr float kTimeSliderPerHour = 10.625f;
// The inverse of kTimeSliderPerHour, rounded: 24 hours stand at 24 * 10.625 = 255, and 255 *
// 0.09412 gives 24.0 back.
constexpr float kHoursPerTimeStep = 0.09412f;
// A cover of 0.5 stands at 127.5 on the slider.
constexpr float kCloudSliderFull = 255.0f;
// The message-box number the side toggles answer themselves with.
constexpr int32_t kSideRefreshBox = 10;

// A pointer stays null where the window has no such control: the join has no sliders, session name
// or host buttons, and the free flight has no session list, call sign or host entry. Code shared
// by both windows therefore tests a pointer or compares it with the active control before using
// it.
struct Controls {
    GuiWindow* scenery_list = nullptr;
    GuiWindow* runway_list = nullptr;
    GuiWindow* vehicle_list = nullptr;
    GuiWindow* skin_list = nullptr;
    GuiWindow* tracker_list = nullptr;
    GuiWindow* time_slider = nullptr;
    GuiWindow* cloud_slider = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* topo = nullptr;
    GuiControl* map = nullptr;
    GuiControl* zoom_in = nullptr;
    GuiControl* zoom_out = nullptr;
    GuiControl* allied = nullptr;
    GuiControl* axis = nullptr;
    GuiControl* time_label = nullptr;
    GuiControl* cloud_label = nullptr;
    GuiControl* session = nullptr;
    GuiControl* start = nullptr;
    GuiControl* host = nullptr;
    GuiControl* host_only = nullptr;
    GuiControl* cancel = nullptr;
    GuiControl* sessions_title = nullptr;
    GuiWindow* session_list = nullptr;
    GuiControl* call_sign = nullptr;
    GuiControl* host_entry = nullptr;
};

// A window's own state: the chooser and its controls. The Join Session window
// is this window with a join in place of the hosting controls, and keeps the
// sessions of the tracker it asked.
struct StartWindowState : FreeFlightState {
    bool join = false;
    Controls ui;
    // The runways and vehicles of the side read last.
    std::vector<SideRunway> runways = std::vector<SideRunway>(kMaxStartPoints);
    // Only the first runway_count entries of `runways` are valid. The runway list is filled in the
    // same order and never sorted, so row i is runways[i].
    int runway_count = 0;
    // Kept in the file's order, whereas the list made from it is sorted: a row number must not be
    // used as an index here, and the selection is read as text instead.
    char vehicles[kMaxSideVehicles][kVehicleListNameSize] = {};
    TrackerSession sessions[kTrackerSessions];
    // Row i of the session list is sessions[i], for i below this count.
    int session_count = 0;
    bool asking = false;  // the join asked a tracker for its sessions and the answer has not come
    // Stays at this default until a session is picked from the list, as when the host is only
    // typed in.
    char join_port[16] = "2502";
};

void set_time_label(const Controls& ui) {
    const float t = scene_proxy().time_of_day;
    const int hours = static_cast<int>(t);
    // The fraction of the hour becomes minutes, cut rather than rounded: 13.75 shows as 13:45.
    const int minutes = static_cast<int>((t - hours) * 60);
    char text[64];
    std::snprintf(text, sizeof text, "Time of Day %02d:%02d", hours, minutes);
    if (ui.time_label) ui.time_label->gui_set_text(text);
}

void set_cloud_label(const Controls& ui) {
    char text[64];
    std::snprintf(text, sizeof text, "Low Clouds %d %%", static_cast<int>(neighbours().sky->cloud_field_get_cover() * 100));
    if (ui.cloud_label) ui.cloud_label->gui_set_text(text);
}

// Only the counts and selections are reset; old entries stay in the arrays and must not be read
// past the counts. The place picked goes too, so a start is refused until a new one is chosen.
// runway_count is not touched here: callers that empty the runway list reset it themselves.
void clear_tables(FreeFlightState& s) {
    s.point_count = 0;
    s.label_count = 0;
    s.selected_point = 0;
    s.has_choice = false;
}

// The picture goes into the hidden `topo` control, from which draw_map takes it for the selected
// scenery's rectangle.
void load_topo(const Controls& ui, const char* scenery) {
    if (!ui.topo) return;
    char path[128];
    std::snprintf(path, sizeof path, "scenery\\%s\\topo.jpg", scenery);
    (void)screens_load_picture_file(path, ui.topo->picture);
}

// The scenery's own start points and labels (a click on the map selected it).
void read_scenery_tables(FreeFlightState& s, const char* scenery) {
    char path[128];
    std::snprintf(path, sizeof path, "scenery\\%s\\locations.txt", scenery);
    s.point_count = read_start_points(path, s.points, kMaxStartPoints);
    // The points no longer match the rows of the runway list, and this flag keeps runway_selected
    // from marking one of them by its row number.
    s.points_are_runways = false;
    std::snprintf(path, sizeof path, "scenery\\%s\\titles.txt", scenery);
    s.label_count = read_map_labels(path, s.labels, kMaxStartPoints);
}

void show_picture(const Controls& ui, const char* path, const char* caption) {
    if (!ui.picture) return;
    (void)screens_load_picture_file(path, ui.picture->picture);
    ui.picture->gui_set_text(caption);
}

void vehicle_selected(const Controls& ui) {
    const char* vehicle = gui_list_selection(ui.vehicle_list);
    // Emptied before the test for a vehicle, so that skins of the previous one do not remain when
    // nothing is selected.
    if (ui.skin_list) ui.skin_list->gui_clear_list();
    if (!vehicle) {
        show_picture(ui, nullptr, "");
        return;
    }
    char path[256];
    std::snprintf(path, sizeof path, "vehicles\\%s\\vehicle.jpg", vehicle);
    show_picture(ui, path, vehicle);
    if (ui.skin_list) screens_list_skins(vehicle, *ui.skin_list);
}

void skin_selected(const Controls& ui) {
    const char* vehicle = gui_list_selection(ui.vehicle_list);
    const char* skin = gui_list_selection(ui.skin_list);
    if (!vehicle || !skin) return;
    char path[256];
    std::snprintf(path, sizeof path, "vehicles\\%s\\skins\\%s\\vehicle.jpg", vehicle, skin);
    show_picture(ui, path, skin);
}

// Copies the selected runway into `choice`, or drops the choice when no valid row is selected. Row
// 2 gives runways[2].point.
void runway_selected(StartWindowState& s) {
    const int i = s.ui.runway_list ? s.ui.runway_list->gui_selected_list_index() : -1;
    s.has_choice = i >= 0 && i < s.runway_count;
    if (s.has_choice) s.choice = s.runways[i].point;
    // Numbered from 1, with 0 for none: row 2 marks point 3. The mark is set only while the map's
    // points are the runways themselves.
    s.selected_point = s.has_choice && s.points_are_runways ? i + 1 : 0;
}

void set_session_name(const StartWindowState& s) {
    if (!s.ui.session) return;
    const std::vector<MapScenery> index = map_scenery_index();
    char text[kGuiTextEntrySize];
    // selected_scenery counts from 1, and 0 means none. The upper bound matters as well, since the
    // index is fetched anew on each call.
    if (s.selected_scenery > 0 && s.selected_scenery <= static_cast<int>(index.size()))
        std::snprintf(text, sizeof text, "Free Flight in %s", index[s.selected_scenery - 1].name);
    else
        std::snprintf(text, sizeof text, "Free Flight");
    s.ui.session->gui_set_text(text);
}

// The scenery list is sorted, so its row says nothing about the place in the index; the entry is
// found by name, ignoring case. The runways stay empty afterwards until side_refresh reads them
// for a side.
void scenery_selected(StartWindowState& s) {
    const char* name = gui_list_selection(s.ui.scenery_list);
    const std::vector<MapScenery> index = map_scenery_index();
    for (size_t i = 0; name && i < index.size(); ++i) {
        if (strcasecmp(index[i].name, name) != 0) continue;
        s.selected_scenery = static_cast<int>(i) + 1;
        clear_tables(s);
        s.runway_count = 0;
        if (s.ui.runway_list) s.ui.runway_list->gui_clear_list();
        load_topo(s.ui, index[i].name);
        map_centre_on(s.map, index[i]);
        // The runway list was just emptied, so this leaves the window without a choice.
        runway_selected(s);
        break;
    }
    // Runs even when no entry matched; the name then follows the scenery that was selected before.
    set_session_name(s);
}

// Reads the runways and vehicles of the side that is switched on and makes the runways the map's
// points. With neither side on, or no scenery selected, the runway list stays empty; the vehicle
// list depends on the side alone.
void side_refresh(StartWindowState& s) {
    const bool allied = s.ui.allied && s.ui.allied->on;
    // If both toggles were on, Allied would win.
    const bool axis = !allied && s.ui.axis && s.ui.axis->on;
    const char* side = allied ? "allied" : axis ? "axis" : nullptr;
    clear_tables(s);
    s.runway_count = 0;
    if (s.ui.runway_list) s.ui.runway_list->gui_clear_list();
    const std::vector<MapScenery> index = map_scenery_index();
    if (side && s.selected_scenery > 0 && s.selected_scenery <= static_cast<int>(index.size())) {
        char path[128];
        std::snprintf(path, sizeof path, "scenery\\%s\\%s.txt", index[s.selected_scenery - 1].name, side);
        s.runway_count = read_side_runways(path, s.runways.data(), kMaxStartPoints);
        for (int i = 0; i < s.runway_count; ++i) {
            // Each runway is entered under the same index in the points, the labels and the list,
            // which lets a row number serve for all of them.
            s.points[i] = s.runways[i].point;
            MapLabel& label = s.labels[i];
            label.longitude = s.runways[i].point.longitude;
            label.latitude = s.runways[i].point.latitude;
            // A long name is cut to the label's room.
            std::snprintf(label.text, sizeof label.text, "%.*s", int(sizeof label.text) - 1, s.runways[i].name);
            if (s.ui.runway_list) s.ui.runway_list->gui_add_list_item(s.runways[i].name);
        }
        // The three tables are equally long from here on, and the flag lets runway_selected mark
        // the map point of the selected row.
        s.point_count = s.label_count = s.runway_count;
        s.points_are_runways = true;
    }
    if (s.ui.vehicle_list) {
        s.ui.vehicle_list->gui_clear_list();
        if (side) {
            char path[64];
            std::snprintf(path, sizeof path, "vehicles\\%s.txt", side);
            const int n = read_vehicle_list(path, s.vehicles, kMaxSideVehicles);
            for (int i = 0; i < n; ++i) s.ui.vehicle_list->gui_add_list_item(s.vehicles[i]);
        }
        // Sorting comes before selecting, so the item selected is the first by name and not the
        // first in the file.
        s.ui.vehicle_list->gui_sort_list();
        s.ui.vehicle_list->gui_select_list_item(0);
    }
    vehicle_selected(s.ui);
    if (s.ui.runway_list) s.ui.runway_list->gui_select_list_item(0);
    // Has to follow both the selection of row 0 and the setting of points_are_runways, because it
    // reads the two. It makes the first runway the choice without a click.
    runway_selected(s);
}

// A press does up to three things: it selects the scenery under the pointer, picks a start point
// close to it, and records where a drag would begin.
void map_press(StartWindowState& s) {
    MapView& m = s.map;
    m.pointer_x = s.ui.map->offset_x;
    m.pointer_y = s.ui.map->offset_y;
    float lon = 0, lat = 0;
    map_pointer_geo(m, lon, lat);
    const std::vector<MapScenery> index = map_scenery_index();
    // The result counts from 1 like selected_scenery, and 0 means that no scenery was hit.
    const int found = map_pick_scenery(index.data(), static_cast<int>(index.size()), s.selected_scenery, lon, lat);
    // The scenery's own start points are read only when the scenery changes. A press inside the
    // one already selected keeps the points now shown, so runways read for a side can be picked on
    // the map too.
    if (found && found != s.selected_scenery) {
        s.selected_scenery = found;
        clear_tables(s);
        load_topo(s.ui, index[found - 1].name);
        read_scenery_tables(s, index[found - 1].name);
    }
    if (found) {
        // The reach of a press is fixed in window units and turned into degrees by the scale: at
        // 0.1 units a degree, 0.02 becomes 0.2 degrees of longitude. A zero scale gives a zero
        // reach, and the strict comparison below then picks nothing.
        const float tx = m.scale_x != 0 ? 0.02f / m.scale_x : 0, ty = m.scale_y != 0 ? 0.025f / m.scale_y : 0;
        // Takes away only the mark. A press that hits no point leaves `choice` and has_choice
        // alone, so dragging the map about within a scenery does not lose the place picked.
        s.selected_point = 0;
        for (int i = 0; i < s.point_count; ++i)
            if (std::fabs(lon - s.points[i].longitude) < tx && std::fabs(lat - s.points[i].latitude) < ty) {
                // The first point within reach wins, in table order, even if a later one is
                // nearer.
                s.selected_point = i + 1;
                s.choice = s.points[i];
                s.has_choice = true;
                break;
            }
    } else {
        // A press outside every scenery drops the scenery, its points and the choice.
        s.selected_scenery = 0;
        clear_tables(s);
    }
    // The centre and the pointer as they are at the press. map_drag works from these four values
    // each time, so rounding does not build up over a long drag.
    s.anchor[0] = m.centre_lon;
    s.anchor[1] = m.centre_lat;
    s.anchor[2] = m.pointer_x;
    s.anchor[3] = m.pointer_y;
    s.dragging = true;
}

void map_drag(StartWindowState& s) {
    MapView& m = s.map;
    m.pointer_x = s.ui.map->offset_x;
    m.pointer_y = s.ui.map->offset_y;
    // The centre moves against the pointer, which makes the map follow the hand: pressed at 0.3
    // with the centre at longitude 10 and a scale of 0.05, a move to 0.4 gives 10 - 0.1 / 0.05 =
    // 8. A zero scale leaves the centre where it is.
    if (m.scale_x != 0) m.centre_lon = s.anchor[0] - (m.pointer_x - s.anchor[2]) / m.scale_x;
    if (m.scale_y != 0) m.centre_lat = s.anchor[1] - (m.pointer_y - s.anchor[3]) / m.scale_y;
}

// A name in font 0 at the first free place about its point; left out where
// every place is covered by another name.
void name_at(MapLabelLayout& labels, float x, float y, const char* text, uint32_t colour) {
    Overlay2D& o = overlay();
    float w = 0, h = 0, pen_x = 0, pen_y = 0;
    // A text that cannot be measured is still placed, with no extent.
    if (!o.overlay_text_size(text, 0, w, h)) w = h = 0;
    if (labels.place(x, y, w, h, pen_x, pen_y)) o.overlay_draw_text_at(pen_x, pen_y, text, colour, 1, 1, 0);
}

// Paints from back to front: the earth, the scenery rectangles with their names, the pointer
// readouts, the labels, and the start points on top. The clip rectangle set here is cleared at the
// end; a return added between the two would leave it in force for later drawing.
void draw_map(StartWindowState& s) {
    if (!s.ui.map) return;
    Overlay2D& o = overlay();
    const GuiControl& c = *s.ui.map;
    const MapView& m = s.map;
    o.overlay_set_clip_rect(c.x1, c.y1, c.x2, c.y2);
    float x1, y1, x2, y2;
    // The whole world is projected and drawn as one picture; the clip rectangle cuts off what lies
    // outside the map.
    map_geo_to_window(m, -180, -90, x1, y1);
    map_geo_to_window(m, 180, 90, x2, y2);
    if (TextureHandle earth = shared_resources().earth_map_texture) o.overlay_draw_picture(x1, y1, x2, y2, o.gui_draw_color, earth);
    const std::vector<MapScenery> index = map_scenery_index();
    // The layout remembers the places taken by names, so it starts empty for each drawing. Scenery
    // names are placed before the labels and get the first pick of the room.
    s.labels_drawn.clear();
    // name_at draws in font 0 and relies on this begin; the matching end comes after the last
    // label.
    o.overlay_begin_font(0);
    for (size_t i = 0; i < index.size(); ++i) {
        const MapScenery& sc = index[i];
        map_geo_to_window(m, sc.west, sc.south, x1, y1);
        map_geo_to_window(m, sc.east, sc.north, x2, y2);
        const bool selected = static_cast<int>(i) + 1 == s.selected_scenery;
        const uint32_t outline = selected ? 0xFFFFFF00 : 0xFFFFFFFF;
        // A selected scenery without a topographic picture gets no fill, only its yellow outline.
        if (selected && s.ui.topo && s.ui.topo->picture)
            o.overlay_draw_picture(x1, y1, x2, y2, 0xFFFFFFFF, s.ui.topo->picture);
        else if (!selected)
            o.overlay_fill_rect(x1, y1, x2, y2, 0x40FFFFFF);
        o.overlay_draw_rect(x1, y1, x2, y2, outline);
        name_at(s.labels_drawn, x1 + 0.01f, y1 + 0.01f, sc.name, outline);
    }
    map_draw_pointer_readouts(m, c.x1, c.y1, c.x2, c.y2);
    // Half the map's width in degrees: 0.58 units at 0.1 units a degree is 5.8. It serves for
    // latitude as well and is only a quick way to skip what is far off; the clip rectangle does
    // the exact cutting. With a zero scale it is 0, and no label or point passes.
    const float r = m.scale_x != 0 ? m.half_w / m.scale_x : 0;
    auto near_centre = [&](float plon, float plat) {
        return std::fabs(plon - m.centre_lon) < r && std::fabs(plat - m.centre_lat) < r;
    };
    for (int i = 0; i < s.label_count; ++i) {
        const MapLabel& l = s.labels[i];
        if (!near_centre(l.longitude, l.latitude)) continue;
        map_geo_to_window(m, l.longitude, l.latitude, x1, y1);
        name_at(s.labels_drawn, x1, y1, l.text, 0xFFFFFFFF);
    }
    o.overlay_end_font(0);
    for (int i = 0; i < s.point_count; ++i) {
        const StartPoint& p = s.points[i];
        if (!near_centre(p.longitude, p.latitude)) continue;
        map_geo_to_window(m, p.longitude, p.latitude, x1, y1);
        // The chosen point is a filled red box, the others are yellow outlines; the mark counts
        // from 1.
        if (i + 1 == s.selected_point)
            o.overlay_fill_rect(x1 - 0.01f, y1 - 0.015f, x1 + 0.01f, y1 + 0.015f, 0xFFFF0000);
        else
            o.overlay_draw_rect(x1 - 0.01f, y1 - 0.015f, x1 + 0.01f, y1 + 0.015f, 0xFFFFFF00);
    }
    o.overlay_clear_clip_rect();
}

GuiWindow* list(GuiWindow& w, float x1, float y1, float x2, float y2) {
    return gui_add_child_at(w, x1, y1, x2, y2, kGuiListBox);
}

GuiControl* title(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text) {
    return gui_add_control_at(w, x1, y1, x2, y2, kGuiTitleText, text);
}

// The text may be left out, as it is for the two zoom buttons, which show pictures instead.
GuiControl* button(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text = nullptr) {
    return gui_add_control_at(w, x1, y1, x2, y2, kGuiPushButton, text);
}

// Lays out both windows; `join` decides the title, the lower edge and which group of controls is
// made. The controls come first, then the lists are filled, and only then do the selection
// handlers run, since they read the lists and write to the controls.
void build(GuiWindow& w, StartWindowState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.22f, s.join ? -1.25f : -1.22f, 1.22f, 1.25f, kGuiDialog);
    w.gui_set_title(s.join ? "Join Session" : "Free Flight");
    title(w, -1.15f, 0.35f, -0.7f, 0.45f, "Scenery");
    s.ui.scenery_list = list(w, -1.15f, -0.1f, -0.7f, 0.35f);
    // Wide enough for a start's name beside the selection's check mark.
    title(w, -0.65f, 0.35f, -0.04f, 0.45f, "Runway");
    s.ui.runway_list = list(w, -0.65f, -0.1f, -0.04f, 0.35f);
    title(w, -0.65f, 1.02f, -0.09f, 1.12f, "Vehicle");
    s.ui.vehicle_list = list(w, -0.65f, 0.5f, -0.09f, 1.02f);
    title(w, -0.05f, 1.02f, 0.4f, 1.12f, "Skin");
    s.ui.skin_list = list(w, -0.05f, 0.5f, 0.4f, 1.02f);
    s.ui.picture = gui_add_control_at(w, 0.45f, 0.5f, 1.16f, 1.12f, kGuiPicture);
    const float bottom = s.join ? -1.18f : -1.15f, low = s.join ? -1.03f : -1.0f;
    if (s.join) {
        s.ui.start = button(w, 0.75f, -1.18f, 1.15f, -1.03f, "Start >>");
        s.ui.cancel = button(w, 0.3f, -1.18f, 0.7f, -1.03f, "Cancel");
    } else {
        s.ui.start = button(w, 0.3f, -1.15f, 1.15f, -1.0f, "Start Single Player >>");
    }
    // Never drawn: it only holds the selected scenery's topographic picture.
    s.ui.topo = gui_add_control_at(w, 100.0f, 100.0f, 100.1f, 100.1f, kGuiPicture);
    s.ui.topo->visible = 0;
    s.ui.map = gui_add_control_at(w, 0.0f, -0.75f, 1.16f, 0.45f, kGuiPad);
    // The zoom buttons share the bottom row with Start and Cancel in the join, hence the two
    // heights taken from `join`.
    s.ui.zoom_in = button(w, -0.1f, bottom, 0.05f, low);
    s.ui.zoom_out = button(w, 0.1f, bottom, 0.25f, low);
    for (GuiControl* z : {s.ui.zoom_in, s.ui.zoom_out}) {
        // The push button's pictures are the toolkit's shared ones: let go of them, not release them.
        z->picture = {};
        z->pressed_picture = {};
    }
    (void)screens_load_picture(kPictureZoomIn, s.ui.zoom_in->picture);
    (void)screens_load_picture(kPictureZoomOut, s.ui.zoom_out->picture);
    s.ui.allied = button(w, -1.15f, 0.9f, -0.7f, 1.1f, "Allied");
    s.ui.axis = button(w, -1.15f, 0.65f, -0.7f, 0.85f, "Axis");
    // Both buttons hold their state when pressed. Nothing here ties them together: activate
    // switches the other one off.
    s.ui.allied->toggles = s.ui.axis->toggles = 1;
    if (s.join) {
        s.ui.sessions_title = title(w, -1.15f, -0.7f, -0.15f, -0.6f, "Available sessions");
        s.ui.session_list = list(w, -1.15f, -1.18f, -0.15f, -0.7f);
        gui_add_control_at(w, -0.1f, -0.95f, 0.25f, -0.85f, kGuiLabel, "My Call Sign");
        s.ui.call_sign = gui_add_control_at(w, 0.25f, -0.95f, 0.5f, -0.85f, kGuiTextEntry, pilot_record().call_sign);
        gui_add_control_at(w, 0.55f, -0.95f, 0.8f, -0.85f, kGuiLabel, "Host IP");
        s.ui.host_entry = gui_add_control_at(w, 0.8f, -0.95f, 1.15f, -0.85f, kGuiTextEntry, "127.0.0.1");
        } else {
        s.ui.time_label = gui_add_control_at(w, 0.52f, -0.87f, 1.16f, -0.77f, kGuiLabel);
        s.ui.time_slider = gui_add_child_at(w, 0.52f, -0.97f, 1.16f, -0.87f, kGuiHSlider);
        // The sliders start from the scene's present time and cloud cover, so opening the window
        // changes neither.
        s.ui.time_slider->gui_set_slider_value(scene_proxy().time_of_day * kTimeSliderPerHour);
        s.ui.cloud_label = gui_add_control_at(w, -0.1f, -0.87f, 0.48f, -0.77f, kGuiLabel);
        s.ui.cloud_slider = gui_add_child_at(w, -0.1f, -0.97f, 0.48f, -0.87f, kGuiHSlider);
        s.ui.cloud_slider->gui_set_slider_value(neighbours().sky->cloud_field_get_cover() * kCloudSliderFull);
        title(w, -1.15f, -0.65f, -0.15f, -0.55f, "Name of session");
        s.ui.session = gui_add_control_at(w, -1.15f, -0.75f, -0.15f, -0.65f, kGuiTextEntry);
        s.ui.host = button(w, -1.15f, -0.95f, -0.15f, -0.8f, "Host Netplay Session >>");
        s.ui.host_only = button(w, -1.15f, -1.15f, -0.15f, -1.0f, "Host Without Player >>");
    }
    title(w, -1.15f, -0.25f, -0.15f, -0.15f, "Available trackers");
    s.ui.tracker_list = list(w, -1.15f, s.join ? -0.55f : -0.5f, -0.15f, -0.25f);
    set_time_label(s.ui);
    set_cloud_label(s.ui);

    for (const MapScenery& sc : map_scenery_index()) s.ui.scenery_list->gui_add_list_item(sc.name);
    s.ui.scenery_list->gui_sort_list();
    s.ui.scenery_list->gui_select_list_item(0);

    s.selected_scenery = 0;
    clear_tables(s);
    s.dragging = false;
    s.runway_count = 0;
    // The view gets its rectangle from the map control before scenery_selected centres it on the
    // first scenery.
    map_view_place(s.map, s.ui.map->x1, s.ui.map->y1, s.ui.map->x2, s.ui.map->y2);

    // The tracker list is not sorted, so row i is trackers[i]; the handlers rely on that.
    s.tracker_count = read_trackers("network\\trackers.txt", s.trackers, kMaxTrackers);
    const char* url = neighbours().net->net_tracker_url();
    for (int i = 0; i < s.tracker_count; ++i) {
        s.ui.tracker_list->gui_add_list_item(s.trackers[i].name);
        // The free flight shows the tracker already in use as selected. The join selects none,
        // because there choosing a tracker sends it a request.
        if (!s.join && url && url[0] && std::strcmp(url, s.trackers[i].url) == 0)
            s.ui.tracker_list->gui_select_list_item(i);
    }

    w.draw_hook = 1;
    w.gui_make_active_child(s.ui.scenery_list);
    // Called directly to bring the map, the session name and the choice into line with the row
    // just selected.
    scenery_selected(s);
    w.gui_make_active_child(s.ui.vehicle_list);
    vehicle_selected(s.ui);
}

// The join's tracker list: that tracker's sessions, asked without waiting.
void join_tracker_chosen(StartWindowState& s) {
    const int i = s.ui.tracker_list->gui_selected_list_index();
    if (i < 0 || i >= s.tracker_count) return;
    NetSession& net = *neighbours().net;
    // The address has to be set before the list is asked for, as the request itself names no
    // tracker.
    net.net_set_tracker_url(s.trackers[i].url);
    char title_text[160];
    std::snprintf(title_text, sizeof title_text, "Sessions on %s", s.trackers[i].name);
    if (s.ui.sessions_title) s.ui.sessions_title->gui_set_text(title_text);
    net.net_tracker_ask_list(kTrackerReplySize);
    // From now on each drawing of the window looks for the answer, in take_join_sessions.
    s.asking = true;
}

// The tracker's answer, once it has come: its sessions listed by name.
void take_join_sessions(GuiWindow& w, StartWindowState& s) {
    if (!s.asking || !s.ui.session_list) return;
    // One byte more than the size asked for, and zeroed, so that the text search below finds an
    // end.
    std::vector<char> reply(kTrackerReplySize + 1);
    size_t length = reply.size();
    const TrackerList state = neighbours().net->net_tracker_list(reply.data(), length);
    if (state == TrackerList::kWaiting) return;
    // Cleared for a good answer and a failed one alike, so that a failure brings up its message
    // box once and not at every drawing.
    s.asking = false;
    // An answer without this tag is no session list and counts as a failed connection. The
    // sessions listed before then stay, since the list is emptied only further down.
    if (state != TrackerList::kAnswered || !std::strstr(reply.data(), "<pre>")) {
        gui_message_box(gui_root(), &w, "Connection Error", "Could not connect to tracker", kMessageBoxMessage, 0, "");
        return;
    }
    s.ui.session_list->gui_clear_list();
    scene_proxy_play_scene_sound(4);
    s.session_count = tracker_parse(reply.data(), length, s.sessions, kTrackerSessions);
    for (int k = 0; k < s.session_count; ++k) s.ui.session_list->gui_add_list_item(s.sessions[k].name);
}

// A session of the list: its host, its name for the flight, and its own port.
void join_session_chosen(StartWindowState& s) {
    const int i = s.ui.session_list->gui_selected_list_index();
    if (i < 0 || i >= s.session_count) return;
    const TrackerSession& t = s.sessions[i];
    if (s.ui.host_entry) s.ui.host_entry->gui_set_text(t.address);
    std::snprintf(scene_proxy().flight_description, sizeof scene_proxy().flight_description, "%s", t.name);
    // Text that is no number reads as 0 and, like 70000, falls outside 1 to 65535; both give port
    // 2502.
    const long port = std::strtol(t.port, nullptr, 10);
    std::snprintf(s.join_port, sizeof s.join_port, "%ld", port >= 1 && port <= 65535 ? port : 2502L);
}

void child_selection(GuiWindow& w, StartWindowState& s) {
    GuiWindow* child = w.gui_active_child();
    if (!child) return;
    // The two join cases come first: the tracker list exists in both windows, and in the join it
    // would otherwise end in the last branch, which sets the address without asking for sessions.
    if (s.join && child == s.ui.tracker_list) return join_tracker_chosen(s);
    if (s.join && child == s.ui.session_list) return join_session_chosen(s);
    if (child == s.ui.scenery_list) scenery_selected(s);
    else if (child == s.ui.runway_list) runway_selected(s);
    else if (child == s.ui.vehicle_list) vehicle_selected(s.ui);
    else if (child == s.ui.skin_list) skin_selected(s.ui);
    else if (child == s.ui.tracker_list && !neighbours().net->active) {
        const int i = s.ui.tracker_list->gui_selected_list_index();
        if (i >= 0 && i < s.tracker_count) neighbours().net->net_set_tracker_url(s.trackers[i].url);
    }
}

void slider_moved(GuiWindow& w, const Controls& ui) {
    GuiWindow* child = w.gui_active_child();
    if (child == ui.time_slider) {
        // A slider at 127.5 gives 12.0 hours.
        scene_proxy().time_of_day = child->gui_slider_value() * kHoursPerTimeStep;
        set_time_label(ui);
    } else if (child == ui.cloud_slider) {
        neighbours().sky->cloud_field_set_cover(child->gui_slider_value() / kCloudSliderFull);
        set_cloud_label(ui);
    }
}

// Serves the single player start, both host buttons and the join. It builds the vehicle name,
// insists on a place to start from, and then either hands the join its data or starts the flight
// and, for a host, the session.
void start(GuiWindow& w, StartWindowState& s, const GuiControl* pressed) {
    const bool host = pressed == s.ui.host || pressed == s.ui.host_only;
    NetSession& net = *neighbours().net;
    SceneProxy& hub = scene_proxy();
    (void)hub.scene_proxy_set_clock_from_pc(true, false);
    // Room for two names, the '#' between them and the terminator.
    char path[2 * kVehicleListNameSize + 2] = {};
    const char* vehicle = gui_list_selection(s.ui.vehicle_list);
    const char* skin = gui_list_selection(s.ui.skin_list);
    // Vehicle and skin travel as one text, "vehicle#skin", or the vehicle alone when no skin is
    // selected. With no vehicle the text stays empty.
    if (vehicle && skin) std::snprintf(path, sizeof path, "%s#%s", vehicle, skin);
    else if (vehicle) std::snprintf(path, sizeof path, "%s", vehicle);
    // Holds for each of the buttons, hosting without a player included: the world starts at the
    // chosen place in any case.
    if (!s.has_choice) {
        gui_message_box(gui_root(), &w, "Selection Error", "You have to select your\nrunway before flight.",
                        kMessageBoxMessage, 0, "");
        return;
    }
    if (s.join) {
        // A name cut short could name another vehicle: one too long joins without one.
        const size_t length = std::strlen(path);
        // The comparison is strict because the copy takes the terminator along, length + 1 bytes.
        if (length < sizeof hub.network_vehicle_name) {
            std::memcpy(hub.network_vehicle_name, path, length + 1);
        } else {
            hub.network_vehicle_name[0] = '\0';
            log_printf("Vehicle name too long to join with: %.60s", path);
        }
        // Longitude, latitude, 0 and heading, the same order in which
        // scene_proxy_start_free_flight takes them below.
        hub.network_start[0] = s.choice.longitude;
        hub.network_start[1] = s.choice.latitude;
        hub.network_start[2] = 0;
        hub.network_start[3] = s.choice.heading;
        const char* call_sign = s.ui.call_sign && s.ui.call_sign->text ? s.ui.call_sign->text : "";
        const char* address = s.ui.host_entry && s.ui.host_entry->text ? s.ui.host_entry->text : "";
        // The connection, the flight and the world follow in the join's poll.
        if (net.net_start_session(false, call_sign, address, s.join_port)) w.open = 0;
        else net.net_close_session();
        return;
    }
    // A null vehicle starts the flight without one, either because the host asked for no player or
    // because none is selected.
    const bool with_vehicle = pressed != s.ui.host_only && path[0] != '\0';
    scene_proxy_start_free_flight(s.choice.longitude, s.choice.latitude, 0, s.choice.heading,
                                  with_vehicle ? path : nullptr);
    const char* session = s.ui.session && s.ui.session->text ? s.ui.session->text : "";
    pilot_record_begin_flight(session);
    std::snprintf(hub.flight_description, sizeof hub.flight_description, "%s", session);
    scene_proxy_play_random_music();
    App& a = app();
    // Only a start from the front end asks for the flight menu and leaves the front end; a flight
    // started while already flying skips this.
    if (a.front_end) {
        overlay().pending_screen_command = kScreenCommandFlightMenu;
        a.front_end = 0;
    }
    w.open = 0;
    // Hosting comes last, when the flight is running and the window is closed. If the session
    // cannot start it is closed again, and the flight goes on alone.
    if (host && !net.net_start_session(true, pilot_record().call_sign, "127.0.0.1", pilot_record().port))
        net.net_close_session();
}

void activate(GuiWindow& w, StartWindowState& s) {
    GuiControl* c = w.gui_active_control();
    // Ends a drag at any activation, even one without an active control, so this stands before the
    // return.
    s.dragging = false;
    if (!c) return;
    if (c == s.ui.zoom_in || c == s.ui.zoom_out) {
        map_zoom(s.map, c == s.ui.zoom_in);
        if (s.ui.map) {
            // The view's pointer position after the zoom is written back to the map control, which
            // map_press and map_drag read it from.
            s.ui.map->offset_x = s.map.pointer_x;
            s.ui.map->offset_y = s.map.pointer_y;
        }
    } else if (c == s.ui.allied || c == s.ui.axis) {
        GuiControl* other = c == s.ui.allied ? s.ui.axis : s.ui.allied;
        // Switching one side on switches the other off. Switching a side off leaves neither on,
        // and side_refresh then empties both lists.
        if (c->on) other->on = 0;
        side_refresh(s);
    } else if (c == s.ui.start || c == s.ui.host || c == s.ui.host_only) {
        start(w, s, c);
    } else if (c == s.ui.cancel) {
        w.open = 0;
    }
}

// The tracker's answer is looked for here, so a join waits for it without blocking, for as long as
// the window is drawn.
void draw(GuiWindow& w, StartWindowState& s) {
    if (s.join) take_join_sessions(w, s);
    draw_map(s);
}

void command(GuiWindow& w, StartWindowState& s, int32_t message) {
    switch (message) {
    case kGuiPress:
        // The second test is for a map that does not exist: a null active control would equal it.
        if (w.gui_active_control() == s.ui.map && s.ui.map) map_press(s);
        break;
    case kGuiActivate: activate(w, s); break;
    case kGuiDrag:
        // Without a press on the map first there is no anchor to drag from; `dragging` stands for
        // that.
        if (w.gui_active_control() == s.ui.map && s.ui.map && s.dragging) map_drag(s);
        break;
    case kGuiMessageBoxAnswer:
        if (message_box_request() == kSideRefreshBox && overlay().message_box_answer == 1) side_refresh(s);
        break;
    // The join's lists act when an item is activated, the free flight's when one is selected.
    case kGuiChildSelection:
        if (!s.join) child_selection(w, s);
        break;
    case kGuiChildActivated:
        if (s.join) child_selection(w, s);
        break;
    case kGuiChildSliderMoved: slider_moved(w, s.ui); break;
    default: break;
    }
}

void build_join(GuiWindow& w, StartWindowState& s) {
    // Set before build, which reads it to choose the layout.
    s.join = true;
    build(w, s);
}

constexpr GuiWindowTable<StartWindowState> kFreeFlightTable{.build = build, .draw = draw, .command = command};
// Differs from the free flight's table in the build entry alone; later differences in behaviour
// come from `join`.
constexpr GuiWindowTable<StartWindowState> kJoinTable{.build = build_join, .draw = draw, .command = command};

}  // namespace

// Both windows keep a StartWindowState; the caller sees only its FreeFlightState base, without the
// controls and the session list.
FreeFlightState* free_flight_state(const GuiWindow& window) { return gui_window_state<StartWindowState>(window); }

int32_t free_flight_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kFreeFlightTable);
}

int32_t join_session_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kJoinTable);
}
