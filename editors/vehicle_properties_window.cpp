// "Vehicle Properties": the player's vehicle's picture, name and editable
// values; one value applied at a time (the vehicle rebuilt at once), and the
// values saved as, loaded from or restored without vehicle.cfg's preferences
// block after a question.
#include <string>

#include "app/scene_forwarding.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Runs the page through the callbacks in kTable: build makes the controls, update refills them
// when the player's vehicle or the refresh flag changes, and command sends each message to
// selection, activate or answered. The callbacks share one PropertiesWindow. The vehicle's values
// are read and changed by VehicleEdit requests to the editor, not directly. Loading, saving and
// restoring take two steps: activate opens a question numbered with one of these values, and
// answered acts on it when the reply comes.
enum Question : int32_t { kLoad = 1, kSave = 2, kRestore = 3 };

// build fills in the control pointers and the other callbacks use them unchecked, so build must
// come first.
struct PropertiesWindow {
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiWindow* list = nullptr;
    GuiControl* entry = nullptr;
    std::string shown_value;         // what the entry was given from the list: Apply leaves it alone
    const Vehicle* shown = nullptr;  // the vehicle shown; null forces a refresh
    // Covers what comparing vehicle pointers cannot tell: it starts true so that the first update
    // fills the page even with no vehicle, when both pointers are null.
    bool refresh = true;
    EditorUnsaved unsaved;
};

void fill_list(PropertiesWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::property_lines;
    // A refused request leaves the list empty rather than showing whatever lines came back.
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(p.list, edit.lines);
}

void build(GuiWindow& w, PropertiesWindow& p) {
    editor_place_tall_page(w, "Vehicle Properties");
    p.name = gui_add_control_at(w, -0.25f, 1.02f, 0.25f, 1.1f, kGuiTitleText, "Selected Vehicle");
    p.name->gui_control_set_colour(255, 255, 255, 127);
    p.picture = gui_add_control_at(w, -0.25f, 0.52f, 0.25f, 1.02f, kGuiPicture);
    gui_add_control_at(w, -0.25f, 0.4f, 0.25f, 0.48f, kGuiTitleText, "Properties")
        ->gui_control_set_colour(255, 255, 255, 127);
    p.list = gui_add_child_at(w, -0.34f, -0.8f, 0.34f, 0.4f, kGuiListBox);
    p.entry = gui_add_control_at(w, -0.25f, -0.95f, 0.25f, -0.85f, kGuiTextEntry, "");
    // activate recognises the buttons by these captions, so a caption changed here must change
    // there too.
    gui_add_control_at(w, -0.25f, -1.12f, 0.25f, -1.0f, kGuiPushButton, "Apply");
    gui_add_control_at(w, -0.25f, -1.32f, 0.25f, -1.2f, kGuiPushButton, "Load Properties");
    gui_add_control_at(w, -0.25f, -1.48f, 0.25f, -1.36f, kGuiPushButton, "Save Properties");
    gui_add_control_at(w, -0.25f, -1.64f, 0.25f, -1.52f, kGuiPushButton, "Restore Properties");
    gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Properties");
    gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Elements");
    p.refresh = true;
    w.update = 1;
}

void update(GuiWindow&, PropertiesWindow& p) {
    const Vehicle* v = player_vehicle();
    if (v == p.shown && !p.refresh) return;
    // Recorded before the work, so a change is handled once and a picture that fails to load is
    // not tried again on each update.
    p.shown = v;
    p.refresh = false;
    if (v) {
        const std::string picture = std::string("vehicles\\") + v->vehicle_name() + "\\vehicle.jpg";
        editor_load_picture(picture.c_str(), p.picture->picture);
        p.name->gui_set_text(v->vehicle_name());
        fill_list(p);
        editor_leave_cockpit();
    } else {
        editor_load_picture(nullptr, p.picture->picture);
        p.name->gui_set_text("Selected Vehicle");
        p.list->gui_clear_list();
    }
}

void selection(GuiWindow& w, PropertiesWindow& p) {
    if (w.gui_active_child() != p.list) return;
    const std::string line = editor_selected_text(p.list);
    // With the line "Mass= 12.50" the match is at 4 and the value starts at 6: "12.50". A line
    // without "= " leaves the entry alone.
    const size_t eq = line.find("= ");
    if (eq == std::string::npos) return;
    p.shown_value = line.substr(eq + 2);
    p.entry->gui_set_text(p.shown_value.c_str());
}

void activate(GuiWindow& w, PropertiesWindow& p) {
    if (w.gui_active_control_is("Properties")) {
        editor_leave_page(w, p.unsaved, kScreenCommandVehicleProperties);
    } else if (w.gui_active_control_is("Elements")) {
        editor_leave_page(w, p.unsaved, kScreenCommandVehicleElements);
    } else if (w.gui_active_control_is("Apply")) {
        const std::string line = editor_selected_text(p.list);
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        // The list shows two decimals: a value shown and not typed over keeps all its digits.
        if (!editor_entry_typed(p.entry, p.shown_value)) return;
        VehicleEdit edit;
        edit.action = VehicleEditAction::apply_property;
        // The key is all that precedes the first equals sign, so "Mass= 12.50" gives "Mass".
        edit.key = line.substr(0, eq);
        edit.value = p.entry->text ? p.entry->text : "";
        // Only an accepted edit marks the page as changed; the list is refilled either way, to
        // show what the vehicle now holds.
        if (editor_request(edit)) p.unsaved.changed = true;
        fill_list(p);
        p.entry->gui_set_text("");
    } else if (w.gui_active_control_is("Load Properties")) {
        // Nothing is loaded yet: kLoad comes back through message_box_request() when the player
        // answers.
        gui_message_box(gui_root(), &w, "Load Properties", "Ok to load properties", kMessageBoxQuestion, kLoad, "");
    } else if (w.gui_active_control_is("Save Properties")) {
        gui_message_box(gui_root(), &w, "Save Properties", "Ok to save properties", kMessageBoxQuestion, kSave, "");
    } else if (w.gui_active_control_is("Restore Properties")) {
        gui_message_box(gui_root(), &w, "Restore Properties", "Ok to restore properties", kMessageBoxQuestion,
                        kRestore, "");
    }
}

bool save(GuiWindow& w, PropertiesWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::save_properties;
    // On failure the unsaved mark stays, and answered uses the false result to keep the page open.
    if (!editor_save(w, edit, "vehicle.cfg")) return false;
    p.unsaved.changed = false;
    return true;
}

void answered(GuiWindow& w, PropertiesWindow& p) {
    // Handled before the vehicle check below, because the page must close even when no vehicle is
    // left. Answer 1 with a vehicle saves first; any other case closes without saving.
    if (message_box_request() == kEditorSaveChangesQuestion) {
        // A save that failed keeps the page, its box saying why.
        if (overlay().message_box_answer == 1 && has_player_vehicle() && !save(w, p)) return;
        editor_close_page(w, p.unsaved);
        return;
    }
    if (!has_player_vehicle() || overlay().message_box_answer != 1) return;
    switch (message_box_request()) {
        // Both read the vehicle's file again: nothing is left unsaved.
        case kLoad:
            if (editor_request(VehicleEditAction::reload_properties)) p.unsaved.changed = false;
            break;
        // Saving changes no value, so the list and the entry need no refill.
        case kSave: (void)save(w, p); return;
        case kRestore:
            if (editor_request(VehicleEditAction::restore_properties)) p.unsaved.changed = false;
            break;
        default: return;
    }
    fill_list(p);
    p.entry->gui_set_text("");
}

void command(GuiWindow& w, PropertiesWindow& p, int32_t message) {
    switch (message) {
        // Only sets the flag; the next update then refreshes the picture, name and list together.
        case kGuiReactivated: p.refresh = true; break;
        case kGuiChildSelection: selection(w, p); break;
        case kGuiActivate: activate(w, p); break;
        case kGuiMessageBoxAnswer: answered(w, p); break;
        default: break;
    }
}

bool close_request(GuiWindow& w, PropertiesWindow& p) { return editor_may_close(w, p.unsaved); }

constexpr GuiWindowTable<PropertiesWindow> kTable{
    .build = build, .update = update, .command = command, .close_request = close_request};

}  // namespace

int32_t vehicle_properties_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kTable);
}
