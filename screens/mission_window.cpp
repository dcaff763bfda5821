// The mission window, opened from the title screen's Select Mission: the
// missions of a side with a picture, the description and a small map of the
// start with the side's runways. The side chosen stays for the whole run.
#include <cstdio>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/situation_windows_local.h"
#include "screens/start_lists_local.h"
#include "screens/world_map_local.h"

namespace {

// Bytes of a runway name on the start map, with the terminator.
constexpr int kMissionRunwayNameSize = 40;
// Half sizes of a marker on the start map, window units.
constexpr float kMarkerHalfWidth = 0.01f, kMarkerHalfHeight = 0.015f;

// What the window keeps while it is open.
struct MissionState {
    // A copy of the index's entry whose name pointer is aimed at scenery_name, so the two must be
    // set together.
    MapScenery scenery;           // the selected situation's scenery, as last matched
    std::string scenery_name;     // its name kept (the index's may move)
    float camera_longitude = 0, camera_latitude = 0;  // degrees
    // Empty when no side is chosen.
    std::vector<SideRunway> runways;
    GuiWindow* list = nullptr;
    GuiWindow* description = nullptr;
    GuiControl* start = nullptr;
    GuiControl* cancel = nullptr;
    GuiControl* allied = nullptr;
    GuiControl* axis = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* map = nullptr;
};

// Folder part of the mission paths, with its separator; side 0 gives no folder, so names are then
// looked up without one.
const char* side_folder(int side) { return side == 1 ? "allied\\" : side == 2 ? "axis\\" : ""; }

// Shows the mission selected in the list: title, picture and description first, then the head of
// its text file, which names the scenery for the map and runways. Without a selection it changes
// nothing.
void selected(GuiWindow& w, MissionState& s) {
    const char* name = gui_list_selection(s.list);
    if (!name) return;
    // The side is the run's choice rather than the window's: the pilot's record keeps it.
    const int32_t side = pilot_record().side;
    const char* sub = side_folder(side);
    char title[kGuiTextSize];
    std::snprintf(title, sizeof title, "Load Situation - %s", name);
    w.gui_set_title(title);
    (void)screens_load_picture_file(situation_path(sub, name, ".jpg").c_str(), s.picture->picture);
    const std::string path = situation_path(sub, name, ".txt");
    s.description->gui_load_text_file(path.c_str(), true);

    std::string scenery, key;
    // Must come before the map: it supplies the scenery's name and the camera's position in
    // degrees.
    if (!situation_head(path.c_str(), scenery, key, s.camera_longitude, s.camera_latitude)) return;
    char topo[160];
    // The scenery name comes out of the mission's file and becomes part of a path, so is_safe_name
    // has to accept it; otherwise the loader gets null instead of the path.
    std::snprintf(topo, sizeof topo, "scenery\\%s\\topo.jpg", scenery.c_str());
    (void)screens_load_picture_file(is_safe_name(scenery.c_str()) ? topo : nullptr, s.map->picture);
    for (const MapScenery& m : map_scenery_index())
        if (strcasecmp(m.name, scenery.c_str()) == 0) {
            // The copy brings the index's name pointer along, so the name is stored in this
            // state's own string and the pointer moved to it. The string has to be assigned first,
            // because the assignment may move its characters.
            s.scenery = m;
            s.scenery_name = m.name;
            s.scenery.name = s.scenery_name.c_str();
        }

    // Cleared before the test below, so that a mission without a side does not keep the runways of
    // the one shown before.
    s.runways.clear();
    if ((side != 1 && side != 2) || !is_safe_name(scenery.c_str())) return;
    char runways[160];
    std::snprintf(runways, sizeof runways, "scenery\\%s\\%s.txt", scenery.c_str(), side == 1 ? "allied" : "axis");
    // The reader writes into a plain array, so the vector is first grown to the full number of
    // places and then cut to the count returned.
    s.runways.resize(kMaxStartPoints);
    s.runways.resize(static_cast<size_t>(read_side_runways(runways, s.runways.data(), kMaxStartPoints)));
    // Cuts each name to at most 39 characters for the map.
    for (SideRunway& r : s.runways) r.name[kMissionRunwayNameSize - 1] = '\0';
}

// Refills the list for the current side and shows its first mission. Used when the window is built
// and after each change of side.
void fill(GuiWindow& w, MissionState& s) {
    s.list->gui_clear_list();
    // With no missions for the side, selected returns before it loads a text, so the old
    // description has to go here.
    s.description->gui_set_text("");
    for (const std::string& name : situation_names(side_folder(pilot_record().side)))
        s.list->gui_add_list_item(name.c_str());
    // Sorting precedes the selection so that item 0 is the first name in sorted order.
    s.list->gui_sort_list();
    s.list->gui_select_list_item(0);
    w.gui_make_active_child(s.list);
    selected(w, s);
}

void build(GuiWindow& w, MissionState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.22f, -1.22f, 1.22f, 1.25f, kGuiDialog);
    w.gui_set_title("Load Situation");
    gui_add_control_at(w, -0.3f, 1.02f, 1.16f, 1.12f, kGuiTitleText, "Mission");
    s.list = gui_add_child_at(w, -0.3f, 0.15f, 1.16f, 1.02f, kGuiListBox);
    gui_add_control_at(w, -0.3f, 0.0f, 1.16f, 0.1f, kGuiTitleText, "Description");
    s.description = gui_add_prose_at(w, -0.3f, -0.95f, 1.16f, 0.0f);
    s.start = gui_add_control_at(w, 0.65f, -1.15f, 1.15f, -1.0f, kGuiPushButton, "Start >>");
    s.cancel = gui_add_control_at(w, 0.1f, -1.15f, 0.6f, -1.0f, kGuiPushButton, "Cancel");
    s.allied = gui_add_control_at(w, -1.15f, 0.92f, -0.8f, 1.12f, kGuiPushButton, "Allied");
    s.axis = gui_add_control_at(w, -0.75f, 0.92f, -0.35f, 1.12f, kGuiPushButton, "Axis");
    s.allied->toggles = s.axis->toggles = 1;
    // The side outlives the window, so the buttons are set from the pilot's record when it opens
    // again.
    s.allied->on = pilot_record().side == 1;
    s.axis->on = pilot_record().side == 2;
    s.picture = gui_add_control_at(w, -1.15f, 0.15f, -0.35f, 0.88f, kGuiPicture);
    s.map = gui_add_control_at(w, -1.15f, -0.9f, -0.35f, 0.1f, kGuiPicture);
    w.draw_hook = 1;
    // Comes last because it writes to the list, the description, the picture and the map made
    // above.
    fill(w, s);
}

// A geographic point on the start map, window units.
void map_point(const GuiControl& c, const MapScenery& s, float lon, float lat, float& x, float& y) {
    // Straight interpolation between the scenery's edges: from west -10 to east 10, longitude 5
    // falls at 0.75 of the width. An extent of 0 would divide by zero and gives the middle
    // instead. Nothing is clamped, so a point beyond the edges lands outside the picture.
    const float we = s.east - s.west, sn = s.north - s.south;
    x = c.x1 + (c.x2 - c.x1) * (we != 0 ? (lon - s.west) / we : 0.5f);
    y = c.y1 + (c.y2 - c.y1) * (sn != 0 ? (lat - s.south) / sn : 0.5f);
}

void draw_markers(GuiWindow&, MissionState& s) {
    if (!s.map) return;
    Overlay2D& o = overlay();
    float x = 0, y = 0;
    // The camera's start is the filled marker with a black edge; the runways are outlines only.
    map_point(*s.map, s.scenery, s.camera_longitude, s.camera_latitude, x, y);
    o.overlay_fill_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                        0xFFFFFF00);
    o.overlay_draw_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                        0xFF000000);
    // All names are drawn within one begin and end of the font, so the runways' boxes wait for a
    // loop of their own.
    o.overlay_begin_font(0);
    for (const SideRunway& r : s.runways) {
        map_point(*s.map, s.scenery, r.point.longitude, r.point.latitude, x, y);
        o.overlay_draw_text_at(x, y, r.name, 0xFFFFFFFF, 1, 1, 0);
    }
    o.overlay_end_font(0);
    for (const SideRunway& r : s.runways) {
        map_point(*s.map, s.scenery, r.point.longitude, r.point.latitude, x, y);
        o.overlay_draw_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                            0xFFFFFF00);
    }
}

// Handles the button just pressed, told apart by its control pointer rather than its caption.
void activate(GuiWindow& w, MissionState& s) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == s.cancel) {
        w.open = 0;
    } else if (c == s.start) {
        const char* name = gui_list_selection(s.list);
        if (!name) {
            gui_message_box(gui_root(), &w, "Selection Error", "No situation was selected", kMessageBoxMessage, 0, "");
            return;
        }
        // The name is kept as a copy because the pointer belongs to the list, and the window is
        // closed before the name is used.
        const std::string chosen = name;
        std::string refusal;
        // The window closes before the start is tried and opens again only if it is refused, with
        // the reason shown over it.
        w.open = 0;
        const char* side = side_folder(pilot_record().side);
        if (!situation_start(situation_path(side, chosen.c_str(), ".txt").c_str(), chosen.c_str(), refusal)) {
            w.open = 1;
            situation_show_refusal(w, refusal);
        }
    } else if (c == s.allied || c == s.axis) {
        // At most one side is on. Pressing Allied while Axis is on switches Axis off and sets side
        // 1; pressing Allied again leaves both off and sets side 0. The list is then refilled,
        // since each side has its own folder.
        GuiControl* other = c == s.allied ? s.axis : s.allied;
        other->on = 0;
        pilot_record().side = c->on ? (c == s.allied ? 1 : 2) : 0;
        fill(w, s);
    }
}

// A selection counts only when it comes from the mission list, as the description is a child
// window too.
void command(GuiWindow& w, MissionState& s, int32_t message) {
    if (message == kGuiActivate) activate(w, s);
    else if (message == kGuiChildSelection && w.gui_active_child() == s.list) selected(w, s);
}

constexpr GuiWindowTable<MissionState> kTable{.build = build, .draw = draw_markers, .command = command};

}  // namespace

int32_t mission_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
