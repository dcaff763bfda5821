// "Vehicle Properties": the player's vehicle's picture, name and editable
// values; one value applied at a time (the vehicle rebuilt at once), and the
// values saved as, loaded from or restored without vehicle.cfg's preferences
// block after a question.
#include <string>

#include "app/scene_forwarding.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

enum Question : int32_t { kLoad = 1, kSave = 2, kRestore = 3 };

struct PropertiesWindow {
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiWindow* list = nullptr;
    GuiControl* entry = nullptr;
    const Vehicle* shown = nullptr;  // the vehicle shown; null forces a refresh
    bool refresh = true;
};
PropertiesWindow g_w;

void fill_list() {
    VehicleEdit edit;
    edit.action = VehicleEditAction::property_lines;
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(g_w.list, edit.lines);
}

void build(GuiWindow& w) {
    editor_place_tall_page(w, "Vehicle Properties");
    g_w.name = gui_add_control_at(w, -0.25f, 1.02f, 0.25f, 1.1f, kGuiTitleText, "Selected Vehicle");
    g_w.name->gui_control_set_colour(255, 255, 255, 127);
    g_w.picture = gui_add_control_at(w, -0.25f, 0.52f, 0.25f, 1.02f, kGuiPicture);
    gui_add_control_at(w, -0.25f, 0.4f, 0.25f, 0.48f, kGuiTitleText, "Properties")
        ->gui_control_set_colour(255, 255, 255, 127);
    g_w.list = gui_add_child_at(w, -0.34f, -0.8f, 0.34f, 0.4f, kGuiListBox);
    g_w.entry = gui_add_control_at(w, -0.25f, -0.95f, 0.25f, -0.85f, kGuiTextEntry, "");
    gui_add_control_at(w, -0.25f, -1.12f, 0.25f, -1.0f, kGuiPushButton, "Apply");
    gui_add_control_at(w, -0.25f, -1.32f, 0.25f, -1.2f, kGuiPushButton, "Load Properties");
    gui_add_control_at(w, -0.25f, -1.48f, 0.25f, -1.36f, kGuiPushButton, "Save Properties");
    gui_add_control_at(w, -0.25f, -1.64f, 0.25f, -1.52f, kGuiPushButton, "Restore Properties");
    gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Properties");
    gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Elements");
    g_w.refresh = true;
    w.update = 1;
}

void update(GuiWindow&) {
    const Vehicle* v = player_vehicle();
    if (v == g_w.shown && !g_w.refresh) return;
    g_w.shown = v;
    g_w.refresh = false;
    if (v) {
        const std::string picture = std::string("vehicles\\") + v->vehicle_name() + "\\vehicle.jpg";
        editor_load_picture(picture.c_str(), g_w.picture->picture);
        g_w.name->gui_set_text(v->vehicle_name());
        fill_list();
        editor_leave_cockpit();
    } else {
        editor_load_picture(nullptr, g_w.picture->picture);
        g_w.name->gui_set_text("Selected Vehicle");
        g_w.list->gui_clear_list();
    }
}

void selection(GuiWindow& w) {
    if (w.gui_active_child() != g_w.list) return;
    const std::string line = editor_selected_text(g_w.list);
    const size_t eq = line.find("= ");
    if (eq != std::string::npos) g_w.entry->gui_set_text(line.substr(eq + 2).c_str());
}

void activate(GuiWindow& w) {
    if (w.gui_active_control_is("Properties")) {
        editor_request_screen(kScreenCommandVehicleProperties);
        w.gui_close();
    } else if (w.gui_active_control_is("Elements")) {
        editor_request_screen(kScreenCommandVehicleElements);
        w.gui_close();
    } else if (w.gui_active_control_is("Apply")) {
        const std::string line = editor_selected_text(g_w.list);
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        VehicleEdit edit;
        edit.action = VehicleEditAction::apply_property;
        edit.key = line.substr(0, eq);
        edit.value = g_w.entry->text ? g_w.entry->text : "";
        (void)editor_request(edit);
        fill_list();
        g_w.entry->gui_set_text("");
    } else if (w.gui_active_control_is("Load Properties")) {
        gui_message_box(gui_root(), &w, "Load Properties", "Ok to load properties", kMessageBoxQuestion, kLoad, "");
    } else if (w.gui_active_control_is("Save Properties")) {
        gui_message_box(gui_root(), &w, "Save Properties", "Ok to save properties", kMessageBoxQuestion, kSave, "");
    } else if (w.gui_active_control_is("Restore Properties")) {
        gui_message_box(gui_root(), &w, "Restore Properties", "Ok to restore properties", kMessageBoxQuestion,
                        kRestore, "");
    }
}

void answered(GuiWindow& w) {
    if (!has_player_vehicle() || overlay().message_box_answer != 1) return;
    VehicleEdit save;
    save.action = VehicleEditAction::save_properties;
    switch (message_box_request) {
        case kLoad: (void)editor_request(VehicleEditAction::reload_properties); break;
        case kSave: (void)editor_save(w, save, "vehicle.cfg"); return;
        case kRestore: (void)editor_request(VehicleEditAction::restore_properties); break;
        default: return;
    }
    fill_list();
    g_w.entry->gui_set_text("");
}

}  // namespace

int32_t vehicle_properties_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
        case kGuiBuild: build(window); break;
        case kGuiUpdate: update(window); break;
        case kGuiReactivated: g_w.refresh = true; break;
        case kGuiChildSelection: selection(window); break;
        case kGuiActivate: activate(window); break;
        case kGuiMessageBoxAnswer: answered(window); break;
        default: break;
    }
    return 0;
}
