// The in-flight "Load Situation" window (Ctrl+L): every situation, or those
// of one scenery, with its picture and description; Start, Delete (original
// situations refuse) and New, which opens the Free Flight window.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "app/app.h"
#include "app/screen_commands.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/situation_windows_local.h"
#include "screens/world_map_local.h"

namespace {

// The leading '#' comes before digits and letters in ASCII, so sorting puts this entry on row 0,
// the row scenery_selected takes to mean every situation.
constexpr const char* kAllSituations = "# All situations";

// The pointers name the window's own controls and are set by build, which must run before the
// other handlers use them.
struct LoadSituationState {
    GuiWindow* sceneries = nullptr;
    GuiWindow* situations = nullptr;
    GuiWindow* description = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* start = nullptr;
    GuiControl* cancel = nullptr;
    GuiControl* remove = nullptr;
    GuiControl* create = nullptr;
    // The situation the delete question names, between the question and its answer.
    std::string deleting;
};

// With nothing selected, the title, picture and description stay as they were. The picture and the
// text file share the situation's name and differ only in extension.
void situation_selected(GuiWindow& w, LoadSituationState& ui) {
    const char* name = gui_list_selection(ui.situations);
    if (!name) return;
    char title[kGuiTextSize];
    std::snprintf(title, sizeof title, "Load Situation - %s", name);
    w.gui_set_title(title);
    (void)screens_load_picture_file(situation_path("", name, ".jpg").c_str(), ui.picture->picture);
    ui.description->gui_load_text_file(situation_path("", name, ".txt").c_str(), true);
}

void scenery_selected(GuiWindow& w, LoadSituationState& ui) {
    ui.situations->gui_clear_list();
    const char* chosen = gui_list_selection(ui.sceneries);
    const std::string scenery = chosen ? chosen : "";
    // Row 0 is the entry for all; a negative index, with nothing selected, is treated the same.
    const bool all = ui.sceneries->gui_selected_list_index() <= 0;
    // The head of each text file tells its scenery; a file whose head cannot be read is listed
    // only under all situations.
    for (const std::string& name : situation_names("")) {
        std::string first, key;
        float lon = 0, lat = 0;
        // Scenery names are folder names: matched without regard to case, as the reader does.
        if (all || (situation_head(situation_path("", name.c_str(), ".txt").c_str(), first, key, lon, lat) &&
                    strcasecmp(first.c_str(), scenery.c_str()) == 0))
            ui.situations->gui_add_list_item(name.c_str());
    }
    // A scenery without situations gets a minimal one, written to disk from its map bounds under
    // the scenery's own name; if the write fails the list stays empty. The compare can be exact
    // because both names come from map_scenery_index.
    if (!all && ui.situations->gui_list_count() == 0) {
        for (const MapScenery& m : map_scenery_index())
            if (scenery == m.name && situation_write_minimal(m.name, m.west, m.south, m.east, m.north))
                ui.situations->gui_add_list_item(m.name);
    }
    // Sorted before the selection, so row 0 is the first name in order; situation_selected is then
    // called directly to show it.
    ui.situations->gui_sort_list();
    ui.situations->gui_select_list_item(0);
    situation_selected(w, ui);
}

// Goes back to all situations, dropping the scenery chosen before, and reads the names again; used
// on build, on reactivation and after a delete.
void refresh(GuiWindow& w, LoadSituationState& ui) {
    ui.sceneries->gui_select_list_item(0);
    w.gui_make_active_child(ui.sceneries);
    scenery_selected(w, ui);
}

void build(GuiWindow& w, LoadSituationState& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.22f, -1.22f, 1.22f, 1.25f, kGuiDialog);
    w.gui_set_title("Load Situation");
    gui_add_control_at(w, -1.18f, 0.02f, -0.66f, 0.12f, kGuiTitleText, "Scenery");
    ui.sceneries = gui_add_child_at(w, -1.18f, -0.9f, -0.66f, 0.02f, kGuiListBox);
    gui_add_control_at(w, -1.18f, 1.02f, -0.02f, 1.12f, kGuiTitleText, "Situation");
    ui.situations = gui_add_child_at(w, -1.18f, 0.21f, -0.02f, 1.02f, kGuiListBox);
    gui_add_control_at(w, -0.6f, 0.02f, 1.16f, 0.12f, kGuiTitleText, "Description");
    ui.description = gui_add_prose_at(w, -0.6f, -0.9f, 1.16f, 0.02f);
    ui.picture = gui_add_control_at(w, 0.04f, 0.2f, 1.16f, 1.12f, kGuiPicture);
    ui.start = gui_add_control_at(w, 0.65f, -1.15f, 1.15f, -1.0f, kGuiPushButton, "Start >>");
    ui.cancel = gui_add_control_at(w, 0.1f, -1.15f, 0.6f, -1.0f, kGuiPushButton, "Cancel");
    ui.remove = gui_add_control_at(w, -1.18f, -1.14f, -0.66f, -1.0f, kGuiPushButton, "Delete");
    ui.create = gui_add_control_at(w, -0.6f, -1.14f, -0.1f, -1.0f, kGuiPushButton, "New");
    ui.sceneries->gui_add_list_item(kAllSituations);
    for (const MapScenery& m : map_scenery_index()) ui.sceneries->gui_add_list_item(m.name);
    ui.sceneries->gui_sort_list();
    refresh(w, ui);
}

// Only asks; the files go in answered, when the message box reports back.
void ask_delete(GuiWindow& w, LoadSituationState& ui, const char* name) {
    std::string first, key;
    float lon = 0, lat = 0;
    // Any key containing "original" refuses. A head that cannot be read does not count as
    // original, so the question is still asked.
    if (situation_head(situation_path("", name, ".txt").c_str(), first, key, lon, lat) &&
        key.find("original") != std::string::npos) {
        gui_message_box(gui_root(), &w, "Delete Situation", "This is an original situation and cannot be deleted",
                        kMessageBoxMessage, 0, "");
        return;
    }
    ui.deleting = name;
    // The 16 extra bytes hold the 15 characters around the name and the closing null.
    char text[kGuiTextSize + 16];
    std::snprintf(text, sizeof text, "Ok to delete [%s]", name);
    gui_message_box(gui_root(), &w, "Delete Situation", text, kMessageBoxQuestion, kDeleteSituationBox, "");
}

void activate(GuiWindow& w, LoadSituationState& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == ui.cancel) {
        w.open = 0;
        return;
    }
    if (c == ui.create) {
        // New only leaves a request in the overlay and closes this window; Free Flight is not
        // opened here.
        overlay().pending_screen_command = kScreenCommandFreeFlight;
        w.gui_send(kGuiClose);
        w.open = 0;
        return;
    }
    if (c != ui.start && c != ui.remove) return;
    const char* selected = gui_list_selection(ui.situations);
    if (!selected) {
        gui_message_box(gui_root(), &w, "Selection Error", "No situation was selected", kMessageBoxMessage, 0, "");
        return;
    }
    const std::string name = selected;
    if (c == ui.remove) {
        ask_delete(w, ui, name.c_str());
        return;
    }
    // The window stays for another choice when the file cannot be flown.
    std::string refusal;
    // Closed before the start, so that success needs no further touch of the window; a refusal
    // opens it again and shows the reason.
    w.open = 0;
    if (!situation_start(situation_path("", name.c_str(), ".txt").c_str(), name.c_str(), refusal)) {
        w.open = 1;
        situation_show_refusal(w, refusal);
    }
}

void answered(GuiWindow& w, LoadSituationState& ui) {
    // The request id is checked as well as the answer, because the window's other message boxes
    // ask nothing about deleting. Any answer but 1 leaves the name in deleting until the next
    // question replaces it.
    if (message_box_request() != kDeleteSituationBox || overlay().message_box_answer != 1 || ui.deleting.empty()) return;
    for (const char* extension : {".jpg", ".txt"}) {
        const std::string path = situation_path("", ui.deleting.c_str(), extension);
        // A situation may lack one of the files, which is passed over; a failed delete is logged
        // and the loop goes on.
        if (is_file(path.c_str()) && !delete_file(path.c_str())) log_printf("Cannot delete %s", path.c_str());
    }
    // Cleared so that a repeated answer finds nothing to delete.
    ui.deleting.clear();
    refresh(w, ui);
}

void child_selection(GuiWindow& w, LoadSituationState& ui) {
    const GuiWindow* child = w.gui_active_child();
    if (child == ui.sceneries) scenery_selected(w, ui);
    else if (child == ui.situations) situation_selected(w, ui);
}

void command(GuiWindow& w, LoadSituationState& ui, int32_t message) {
    switch (message) {
    case kGuiReactivated: refresh(w, ui); break;
    case kGuiActivate: activate(w, ui); break;
    case kGuiMessageBoxAnswer: answered(w, ui); break;
    case kGuiChildSelection: child_selection(w, ui); break;
    default: break;
    }
}

constexpr GuiWindowTable<LoadSituationState> kTable{.build = build, .command = command};

}  // namespace

int32_t load_situation_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
