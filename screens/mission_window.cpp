// The mission window, opened from the title screen's Select Mission: the
// missions of a side with a picture, the description and a small map of the
// start with the side's runways. The side chosen stays for the whole run.
#include <cstdio>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scene/gui/gui.h"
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

// What the window keeps for the whole run.
struct MissionState {
    int side = 0;                 // 0 none, 1 Allied, 2 Axis
    MapScenery scenery;           // the selected situation's scenery, as last matched
    std::string scenery_name;     // its name kept (the index's may move)
    float camera_longitude = 0, camera_latitude = 0;  // degrees
    std::vector<SideRunway> runways;
};
MissionState g_state;

struct Controls {
    GuiWindow* list = nullptr;
    GuiWindow* description = nullptr;
    GuiControl* start = nullptr;
    GuiControl* cancel = nullptr;
    GuiControl* allied = nullptr;
    GuiControl* axis = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* map = nullptr;
};
Controls g_ui;

const char* side_folder(int side) { return side == 1 ? "allied\\" : side == 2 ? "axis\\" : ""; }

void selected(GuiWindow& w) {
    const char* name = gui_list_selection(g_ui.list);
    if (!name) return;
    MissionState& s = g_state;
    const char* sub = side_folder(s.side);
    char title[kGuiTextSize];
    std::snprintf(title, sizeof title, "Load Situation - %s", name);
    w.gui_set_title(title);
    (void)screens_load_picture_file(situation_path(sub, name, ".jpg").c_str(), g_ui.picture->picture);
    const std::string path = situation_path(sub, name, ".txt");
    g_ui.description->gui_load_text_file(path.c_str(), true);

    std::string scenery, key;
    if (!situation_head(path.c_str(), scenery, key, s.camera_longitude, s.camera_latitude)) return;
    char topo[160];
    std::snprintf(topo, sizeof topo, "scenery\\%s\\topo.jpg", scenery.c_str());
    (void)screens_load_picture_file(is_safe_name(scenery.c_str()) ? topo : nullptr, g_ui.map->picture);
    for (const MapScenery& m : map_scenery_index())
        if (strcasecmp(m.name, scenery.c_str()) == 0) {
            s.scenery = m;
            s.scenery_name = m.name;
            s.scenery.name = s.scenery_name.c_str();
        }

    s.runways.clear();
    if ((s.side != 1 && s.side != 2) || !is_safe_name(scenery.c_str())) return;
    char runways[160];
    std::snprintf(runways, sizeof runways, "scenery\\%s\\%s.txt", scenery.c_str(), s.side == 1 ? "allied" : "axis");
    s.runways.resize(kMaxStartPoints);
    s.runways.resize(static_cast<size_t>(read_side_runways(runways, s.runways.data(), kMaxStartPoints)));
    for (SideRunway& r : s.runways) r.name[kMissionRunwayNameSize - 1] = '\0';
}

void fill(GuiWindow& w) {
    g_ui.list->gui_clear_list();
    g_ui.description->gui_set_text("");
    for (const std::string& name : situation_names(side_folder(g_state.side)))
        g_ui.list->gui_add_list_item(name.c_str());
    g_ui.list->gui_sort_list();
    g_ui.list->gui_select_list_item(0);
    w.gui_make_active_child(g_ui.list);
    selected(w);
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.22f, -1.22f, 1.22f, 1.25f, kGuiDialog);
    w.gui_set_title("Load Situation");
    g_ui = Controls{};
    gui_add_control_at(w, -0.3f, 1.02f, 1.16f, 1.12f, kGuiTitleText, "Mission");
    g_ui.list = gui_add_child_at(w, -0.3f, 0.15f, 1.16f, 1.02f, kGuiListBox);
    gui_add_control_at(w, -0.3f, 0.0f, 1.16f, 0.1f, kGuiTitleText, "Description");
    g_ui.description = gui_add_child_at(w, -0.3f, -0.95f, 1.16f, 0.0f, kGuiTextView);
    g_ui.start = gui_add_control_at(w, 0.65f, -1.15f, 1.15f, -1.0f, kGuiPushButton, "Start >>");
    g_ui.cancel = gui_add_control_at(w, 0.1f, -1.15f, 0.6f, -1.0f, kGuiPushButton, "Cancel");
    g_ui.allied = gui_add_control_at(w, -1.15f, 0.92f, -0.8f, 1.12f, kGuiPushButton, "Allied");
    g_ui.axis = gui_add_control_at(w, -0.75f, 0.92f, -0.35f, 1.12f, kGuiPushButton, "Axis");
    g_ui.allied->toggles = g_ui.axis->toggles = 1;
    g_ui.allied->on = g_state.side == 1;
    g_ui.axis->on = g_state.side == 2;
    g_ui.picture = gui_add_control_at(w, -1.15f, 0.15f, -0.35f, 0.88f, kGuiPicture);
    g_ui.map = gui_add_control_at(w, -1.15f, -0.9f, -0.35f, 0.1f, kGuiPicture);
    w.draw_hook = 1;
    fill(w);
}

// A geographic point on the start map, window units.
void map_point(const GuiControl& c, const MapScenery& s, float lon, float lat, float& x, float& y) {
    const float we = s.east - s.west, sn = s.north - s.south;
    x = c.x1 + (c.x2 - c.x1) * (we != 0 ? (lon - s.west) / we : 0.5f);
    y = c.y1 + (c.y2 - c.y1) * (sn != 0 ? (lat - s.south) / sn : 0.5f);
}

void draw_markers() {
    if (!g_ui.map) return;
    const MissionState& s = g_state;
    Overlay2D& o = overlay();
    float x = 0, y = 0;
    map_point(*g_ui.map, s.scenery, s.camera_longitude, s.camera_latitude, x, y);
    o.overlay_fill_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                        0xFFFFFF00);
    o.overlay_draw_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                        0xFF000000);
    o.overlay_begin_font(0);
    for (const SideRunway& r : s.runways) {
        map_point(*g_ui.map, s.scenery, r.point.longitude, r.point.latitude, x, y);
        o.overlay_draw_text_at(x, y, r.name, 0xFFFFFFFF, 1, 1, 0);
    }
    o.overlay_end_font(0);
    for (const SideRunway& r : s.runways) {
        map_point(*g_ui.map, s.scenery, r.point.longitude, r.point.latitude, x, y);
        o.overlay_draw_rect(x - kMarkerHalfWidth, y - kMarkerHalfHeight, x + kMarkerHalfWidth, y + kMarkerHalfHeight,
                            0xFFFFFF00);
    }
}

void activate(GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == g_ui.cancel) {
        w.open = 0;
    } else if (c == g_ui.start) {
        const char* name = gui_list_selection(g_ui.list);
        if (!name) {
            gui_message_box(gui_root(), &w, "Selection Error", "No situation was selected", kMessageBoxMessage, 0, "");
            return;
        }
        const std::string chosen = name;
        std::string refusal;
        w.open = 0;
        if (!situation_start(situation_path(side_folder(g_state.side), chosen.c_str(), ".txt").c_str(), chosen.c_str(),
                             refusal)) {
            w.open = 1;
            situation_show_refusal(w, refusal);
        }
    } else if (c == g_ui.allied || c == g_ui.axis) {
        GuiControl* other = c == g_ui.allied ? g_ui.axis : g_ui.allied;
        other->on = 0;
        g_state.side = c->on ? (c == g_ui.allied ? 1 : 2) : 0;
        fill(w);
    }
}

}  // namespace

int32_t mission_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiDrawHook: draw_markers(); break;
    case kGuiChildSelection:
        if (window.gui_active_child() == g_ui.list) selected(window);
        break;
    default: break;
    }
    return 0;
}
