// "Vehicle Elements": the player's vehicle's elements and the settings of the
// chosen one, changed by a typed number, a word from the choice box or the
// jog slider while the vehicle reacts; elements added and deleted, and the
// element file loaded, saved or deleted after a question.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

enum Question : int32_t { kDeleteElement = 1, kDeleteElements = 2, kLoadElements = 3, kSaveElements = 4 };

const char* const kMotorWords[] = {"prop", "propvp", "jet", "jetab", "rocket", "car", "boat", "amphib"};
// The choice box's control words, in the order the box lists them.
const char* const kControlChoices[] = {
    "wingl", "wingr",  "aileronl", "aileronr", "elevonl",  "elevonr", "vtaill", "vtailr", "elevator", "canard",
    "engine", "vector", "rudder",  "weight",   "parawing", "nosew",   "tailw",  "steer",  "flap",     "spoiler",
    "flow",  "ballast", "brake",   "mrotor",   "trotor",   "main",    "jib",    "spin",   "hull",     "none"};

struct ElementsWindow {
    GuiWindow* elements = nullptr;
    GuiWindow* settings = nullptr;
    GuiControl* entry = nullptr;
    GuiWindow* jog = nullptr;
    GuiWindow* choice = nullptr;
    const Vehicle* shown = nullptr;
    bool refresh = true;
};
ElementsWindow g_w;

void hide_choice() {
    g_w.choice->open = 0;
    g_w.entry->hit_enabled = 1;
}

void show_choice(const char* const* words, size_t count, const std::string& current) {
    g_w.choice->open = 1;
    g_w.entry->hit_enabled = 0;
    GuiWindow* list = g_w.choice->gui_top_window();
    if (list) list->gui_clear_list();
    for (size_t i = 0; i < count; ++i) g_w.choice->gui_top_add_list_item(words[i]);
    if (!current.empty()) g_w.choice->gui_window_select_combo_text(current.c_str());
}

std::string choice_text() {
    const GuiWindow* list = g_w.choice->gui_top_window();
    return editor_selected_text(list);
}

void fill_elements() {
    VehicleEdit edit;
    edit.action = VehicleEditAction::element_lines;
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(g_w.elements, edit.lines);
}

void fill_settings() {
    VehicleEdit edit;
    edit.action = VehicleEditAction::select_element;
    edit.index = g_w.elements->gui_selected_list_index();
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(g_w.settings, edit.lines);
}

void build(GuiWindow& w) {
    editor_place_tall_page(w, "Vehicle Elements");
    gui_add_control_at(w, -0.25f, 1.02f, 0.25f, 1.1f, kGuiTitleText, "Elements")
        ->gui_control_set_colour(255, 255, 255, 127);
    g_w.elements = gui_add_child_at(w, -0.25f, 0.28f, 0.25f, 1.02f, kGuiListBox);
    g_w.settings = gui_add_child_at(w, -0.25f, -0.5f, 0.25f, 0.24f, kGuiListBox);
    g_w.entry = gui_add_control_at(w, -0.25f, -0.64f, 0.25f, -0.54f, kGuiTextEntry, "");
    g_w.jog = gui_add_child_at(w, -0.25f, -0.8f, 0.25f, -0.68f, kGuiHSliderTwoColour);
    editor_centre_slider(g_w.jog);
    gui_add_control_at(w, -0.25f, -0.92f, 0.25f, -0.8f, kGuiPushButton, "Apply");
    gui_add_control_at(w, -0.25f, -1.08f, 0.25f, -0.96f, kGuiPushButton, "Delete Element");
    gui_add_control_at(w, -0.25f, -1.32f, 0.25f, -1.2f, kGuiPushButton, "Load Elements");
    gui_add_control_at(w, -0.25f, -1.48f, 0.25f, -1.36f, kGuiPushButton, "Save Elements");
    gui_add_control_at(w, -0.25f, -1.64f, 0.25f, -1.52f, kGuiPushButton, "Delete Elements");
    g_w.choice = gui_add_child_at(w, -0.25f, -0.62f, 0.25f, -0.54f, kGuiComboBox);
    hide_choice();
    gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Properties");
    gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Elements");
    g_w.refresh = true;
    w.update = 1;
}

void update(GuiWindow& w) {
    const Vehicle* v = player_vehicle();
    editor_hold_simulation(kEditorHoldElements, w.open && v);
    if (v != g_w.shown || g_w.refresh) {
        g_w.shown = v;
        g_w.refresh = false;
        g_w.settings->gui_clear_list();
        g_w.entry->gui_set_text("");
        hide_choice();
        if (v) {
            fill_elements();
            editor_leave_cockpit();
        } else {
            g_w.elements->gui_clear_list();
        }
        app().elements_editor_view = v ? 1 : 0;
    }
    const float d = editor_jog(g_w.jog);
    if (!v || d == 0 || !v->elements_editor) return;
    // Held at an end the value moves by 1 a frame, near the middle by very little.
    const float value = editor_number(g_w.entry->text) + d;
    char text[32];
    std::snprintf(text, sizeof text, "%6.4f", static_cast<double>(value));
    g_w.entry->gui_set_text(text);
    VehicleEdit edit;
    edit.action = VehicleEditAction::jog_element;
    edit.key = editor_selected_text(g_w.settings);
    edit.number = value;
    (void)editor_request(edit);
}

void pick_setting() {
    const std::string line = editor_selected_text(g_w.settings);
    const size_t eq = line.find("= ");
    const std::string value = eq == std::string::npos ? "" : line.substr(eq + 2);
    g_w.entry->gui_set_text(value.c_str());
    if (line.find("[motor_type]") != std::string::npos) {
        show_choice(kMotorWords, sizeof kMotorWords / sizeof kMotorWords[0], value);
    } else if (line.find("[control]") != std::string::npos) {
        show_choice(kControlChoices, sizeof kControlChoices / sizeof kControlChoices[0], value);
    } else {
        hide_choice();
    }
}

void selection(GuiWindow& w) {
    const GuiWindow* child = w.gui_active_child();
    if (child == g_w.elements) {
        VehicleEdit edit;
        edit.action = VehicleEditAction::element_lines;
        if (!editor_request(edit) || edit.components > 0) return;
        fill_settings();
        g_w.entry->gui_set_text("");
        hide_choice();
    } else if (child == g_w.settings) {
        pick_setting();
    }
}

void apply() {
    const std::string line = editor_selected_text(g_w.settings);
    if (!line.empty()) {
        VehicleEdit edit;
        edit.action = VehicleEditAction::apply_element;
        edit.key = line;
        edit.value = g_w.choice->open ? choice_text() : (g_w.entry->text ? g_w.entry->text : "");
        (void)editor_request(edit);
        const int32_t selected = g_w.elements->gui_selected_list_index();
        fill_elements();
        g_w.elements->gui_select_list_item(selected);
        fill_settings();
        g_w.entry->gui_set_text("");
        hide_choice();
        return;
    }
    const std::string item = editor_selected_text(g_w.elements);
    if (item.find("[New]") == std::string::npos) return;
    VehicleEdit edit;
    edit.action = VehicleEditAction::add_element;
    edit.key = item;
    if (!editor_request(edit)) return;
    fill_elements();
    g_w.elements->gui_select_list_item(edit.index);
    fill_settings();
}

void ask(GuiWindow& w, const char* title, const char* text, int32_t id) {
    if (has_player_vehicle()) gui_message_box(gui_root(), &w, title, text, kMessageBoxQuestion, id, "");
}

void activate(GuiWindow& w) {
    if (w.gui_active_control_is("Properties")) {
        editor_request_screen(kScreenCommandVehicleProperties);
        w.gui_close();
    } else if (w.gui_active_control_is("Elements")) {
        editor_request_screen(kScreenCommandVehicleElements);
        w.gui_close();
    } else if (w.gui_active_control_is("Apply")) {
        apply();
    } else if (w.gui_active_control_is("Delete Element")) {
        VehicleEdit edit;
        edit.action = VehicleEditAction::element_protected;
        const bool protect = editor_request(edit);
        if (!has_player_vehicle() || edit.selected_element == 0) return;
        char text[200];
        const std::string line = editor_selected_text(g_w.elements);
        if (protect) {
            std::snprintf(text, sizeof text, "Cannot delete element [%s]", line.c_str());
            gui_message_box(gui_root(), &w, "Protected Element", text, kMessageBoxMessage, 0, "");
        } else {
            std::snprintf(text, sizeof text, "Ok to delete element [%s]", line.c_str());
            gui_message_box(gui_root(), &w, "Delete Element", text, kMessageBoxQuestion, kDeleteElement, "");
        }
    } else if (w.gui_active_control_is("Load Elements")) {
        ask(w, "Load Elements", "Ok to load elements", kLoadElements);
    } else if (w.gui_active_control_is("Save Elements")) {
        ask(w, "Save Elements", "Ok to save elements", kSaveElements);
    } else if (w.gui_active_control_is("Delete Elements")) {
        ask(w, "Delete Elements", "Ok to delete elements", kDeleteElements);
    }
}

void answered(GuiWindow& w) {
    if (!has_player_vehicle() || overlay().message_box_answer != 1) return;
    VehicleEdit edit;
    switch (message_box_request) {
        case kDeleteElement: edit.action = VehicleEditAction::delete_element; break;
        case kDeleteElements: edit.action = VehicleEditAction::delete_elements; break;
        case kLoadElements: edit.action = VehicleEditAction::load_elements; break;
        case kSaveElements: edit.action = VehicleEditAction::save_elements; break;
        default: return;
    }
    const bool done = edit.action == VehicleEditAction::save_elements ? editor_save(w, edit, "elements.cfg")
                                                                        : editor_request(edit);
    if (!done && !edit.text.empty()) {
        // A tree the file cannot say is not written: the file stays as it was.
        const std::string text = "Cannot save element [" + edit.text + "]";
        gui_message_box(gui_root(), &w, "Selection Error", text.c_str(), kMessageBoxMessage, 0, "");
    }
    g_w.refresh = true;
}

}  // namespace

int32_t vehicle_elements_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
        case kGuiBuild: build(window); break;
        case kGuiUpdate: update(window); break;
        case kGuiReactivated: g_w.refresh = true; break;
        case kGuiClose:
            app().elements_editor_view = 0;
            editor_hold_simulation(kEditorHoldElements, false);
            break;
        case kGuiChildSelection: selection(window); break;
        case kGuiChildActivated: editor_centre_slider(g_w.jog); break;
        case kGuiActivate: activate(window); break;
        case kGuiMessageBoxAnswer: answered(window); break;
        default: break;
    }
    return 0;
}
