// "Panel Selection" and "Scenery Selection": two small lists that change
// what the flight shows, the cockpit panel from "panels\*.cfg" or the
// vehicle type's own, and the scenery, kept at the same place.
#include <cstdio>
#include <string>
#include <vector>

#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Both windows are built from the same frame, title, list box and push button, then filled with
// names and sorted. The build handler keeps the list in the window's state and the command handler
// reads the selection back from it, so a window must be built before it can take commands. A
// chosen panel goes to the scene proxy as a file path, or as null from the button; a chosen
// scenery goes to it by name.
GuiWindow* build_list_window(GuiWindow& w, const char* title, const char* button) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.3f, -0.65f, 0.3f, 0.58f, kGuiDialog);
    w.gui_set_title(title);
    GuiWindow* list = gui_add_child_at(w, -0.25f, -0.45f, 0.25f, 0.45f, kGuiListBox);
    gui_add_control_at(w, -0.25f, -0.6f, 0.25f, -0.48f, kGuiPushButton, button);
    return list;
}

// ---- Panel Selection ----

struct PanelSelectionState {
    GuiWindow* panels = nullptr;
};

void build_panels(GuiWindow& w, PanelSelectionState& s) {
    s.panels = build_list_window(w, "Panel Selection", "Default Panel");
    std::vector<FolderEntry> files;
    (void)list_folder("panels\\*.cfg", files, ListKind::files);
    for (const FolderEntry& f : files) {
        // Drops the four characters of the extension, so "abc.cfg" is listed as "abc" and
        // panel_chosen can add folder and extension again. A file named just ".cfg" leaves an
        // empty name and is not listed.
        const std::string name = f.name.substr(0, f.name.size() - 4);
        if (!name.empty()) s.panels->gui_add_list_item(name.c_str());
    }
    s.panels->gui_sort_list();
}

// A panel list chosen (null: the vehicle type's own): the panel shows.
void show_panel(const char* file) {
    (void)scene_proxy_show_default_panel(file);  // a list that does not load is logged
    screens_click();
}

void panel_chosen(GuiWindow& w, PanelSelectionState& s) {
    // Only the list's own activation counts, and with no row selected the panel stays as it is.
    if (w.gui_active_child() != s.panels) return;
    const char* name = gui_list_selection(s.panels);
    if (!name) return;
    char file[300];
    std::snprintf(file, sizeof file, "panels\\%s.cfg", name);
    show_panel(file);
}

void panel_command(GuiWindow& w, PanelSelectionState& s, int32_t message) {
    if (message == kGuiActivate && w.gui_active_control_is("Default Panel")) show_panel(nullptr);
    else if (message == kGuiChildActivated) panel_chosen(w, s);
}

constexpr GuiWindowTable<PanelSelectionState> kPanelTable{.build = build_panels, .command = panel_command};

// ---- Scenery Selection ----

struct ScenerySelectionState {
    GuiWindow* sceneries = nullptr;
};

void build_sceneries(GuiWindow& w, ScenerySelectionState& s) {
    s.sceneries = build_list_window(w, "Scenery Selection", "Load Scenery");
    Land& land = *neighbours().land;
    const int32_t n = land.land_scenery_count();
    for (int32_t i = 0; i < n; ++i) {
        const char* name = nullptr;
        float west = 0, south = 0, east = 0, north = 0;
        // An entry that cannot be had or has no name is passed over, so the list may be shorter
        // than the count. The bounds are asked for only because the call returns them.
        if (land.land_scenery_entry(i, name, west, south, east, north) && name) s.sceneries->gui_add_list_item(name);
    }
    s.sceneries->gui_sort_list();
}

void scenery_command(GuiWindow& w, ScenerySelectionState& s, int32_t message) {
    // Unlike in the panel window, activating a row does nothing here: the scenery changes only
    // through the button, and only with a row selected.
    if (message != kGuiActivate || !w.gui_active_control_is("Load Scenery")) return;
    if (const char* name = gui_list_selection(s.sceneries)) scene_proxy_change_scenery(name);
}

constexpr GuiWindowTable<ScenerySelectionState> kSceneryTable{.build = build_sceneries, .command = scenery_command};

}  // namespace

int32_t panel_selection_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kPanelTable);
}

int32_t scenery_selection_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kSceneryTable);
}
