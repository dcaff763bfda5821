// "Vehicle Elements": the player's vehicle's elements and the settings of the
// chosen one, changed by a typed number, a word from the choice box or the
// jog slider while the vehicle reacts; elements added and deleted, and the
// element file loaded, saved or deleted after a question.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene_forwarding.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Runs the page that edits the elements of the player's vehicle. The dispatch table at the end
// sends window messages to build, update, command, close_request and close, which share one
// ElementsWindow. Work on the elements is sent as a VehicleEdit through editor_request, and the
// lists are refilled from its answers. Actions that need consent only put up a question; its
// number comes back with the answer, and answered does the work. Accepted changes set
// unsaved.changed, which makes closing or leaving the page ask first.
enum Question : int32_t { kDeleteElement = 1, kDeleteElements = 2, kLoadElements = 3, kSaveElements = 4 };

const char* const kMotorWords[] = {"prop", "propvp", "jet", "jetab", "rocket", "car", "boat", "amphib"};
// The choice box's control words, in the order the box lists them.
const char* const kControlChoices[] = {
    "wingl", "wingr",  "aileronl", "aileronr", "elevonl",  "elevonr", "vtaill", "vtailr", "elevator", "canard",
    "engine", "vector", "rudder",  "weight",   "parawing", "nosew",   "tailw",  "steer",  "flap",     "spoiler",
    "flow",  "ballast", "brake",   "mrotor",   "trotor",   "main",    "jib",    "spin",   "hull",     "none"};

// The page's state between messages. build sets the control pointers, and the other functions use
// them mostly unchecked, so it must have run first.
struct ElementsWindow {
    GuiWindow* elements = nullptr;
    GuiWindow* settings = nullptr;
    GuiControl* entry = nullptr;
    // pick_setting stores it and apply compares against it to tell whether the user changed
    // anything.
    std::string shown_value;  // what the entry or the choice was given from the list
    GuiWindow* jog = nullptr;
    GuiWindow* choice = nullptr;
    // The vehicle the lists were last filled for. It is only compared with the current one and
    // never read through, so it may outlast that vehicle.
    const Vehicle* shown = nullptr;
    // Asks the next update to fill the lists again; message handlers set it instead of rebuilding
    // on the spot.
    bool refresh = true;
    EditorUnsaved unsaved;
};

// The choice box lies over the text entry, so just one of them may take clicks. Its `open` flag
// also tells apply which of the two holds the new value.
void hide_choice(ElementsWindow& p) {
    p.choice->open = 0;
    p.entry->hit_enabled = 1;
}

void show_choice(ElementsWindow& p, const char* const* words, size_t count, const std::string& current) {
    p.choice->open = 1;
    p.entry->hit_enabled = 0;
    GuiWindow* list = p.choice->gui_top_window();
    // The box is reused for motor and control words, so the former set has to go first.
    if (list) list->gui_clear_list();
    for (size_t i = 0; i < count; ++i) p.choice->gui_top_add_list_item(words[i]);
    if (!current.empty()) p.choice->gui_window_select_combo_text(current.c_str());
}

std::string choice_text(ElementsWindow& p) {
    const GuiWindow* list = p.choice->gui_top_window();
    return editor_selected_text(list);
}

void fill_elements(ElementsWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::element_lines;
    // A refused request empties the list instead of leaving lines from another vehicle.
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(p.elements, edit.lines);
}

// Does more than fill a list: the request also hands the vehicle the index selected in the
// elements list. Deletion sends no index of its own, so this must run whenever that selection
// changes.
void fill_settings(ElementsWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::select_element;
    edit.index = p.elements->gui_selected_list_index();
    if (!editor_request(edit)) edit.lines.clear();
    editor_fill_list(p.settings, edit.lines);
}

void build(GuiWindow& w, ElementsWindow& p) {
    editor_place_tall_page(w, "Vehicle Elements");
    gui_add_control_at(w, -0.25f, 1.02f, 0.25f, 1.1f, kGuiTitleText, "Elements")
        ->gui_control_set_colour(255, 255, 255, 127);
    p.elements = gui_add_child_at(w, -0.25f, 0.28f, 0.25f, 1.02f, kGuiListBox);
    p.settings = gui_add_child_at(w, -0.25f, -0.5f, 0.25f, 0.24f, kGuiListBox);
    p.entry = gui_add_control_at(w, -0.25f, -0.64f, 0.25f, -0.54f, kGuiTextEntry, "");
    p.jog = gui_add_child_at(w, -0.25f, -0.8f, 0.25f, -0.68f, kGuiHSliderTwoColour);
    editor_centre_slider(p.jog);
    // activate tells the buttons apart by these captions, so a caption changed here must change
    // there too.
    gui_add_control_at(w, -0.25f, -0.92f, 0.25f, -0.8f, kGuiPushButton, "Apply");
    gui_add_control_at(w, -0.25f, -1.08f, 0.25f, -0.96f, kGuiPushButton, "Delete Element");
    gui_add_control_at(w, -0.25f, -1.32f, 0.25f, -1.2f, kGuiPushButton, "Load Elements");
    gui_add_control_at(w, -0.25f, -1.48f, 0.25f, -1.36f, kGuiPushButton, "Save Elements");
    gui_add_control_at(w, -0.25f, -1.64f, 0.25f, -1.52f, kGuiPushButton, "Delete Elements");
    p.choice = gui_add_child_at(w, -0.25f, -0.62f, 0.25f, -0.54f, kGuiComboBox);
    // Needs both the entry and the choice box, hence its place after the two are made.
    hide_choice(p);
    gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Properties");
    gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Elements");
    p.refresh = true;
    w.update = 1;
}

void update(GuiWindow& w, ElementsWindow& p) {
    const Vehicle* v = player_vehicle();
    // Repeated on each update, so the pause is put back if something else lifted it, and released
    // when the vehicle is gone.
    editor_hold_simulation(kEditorHoldElements, w.open && v);
    // A new vehicle, or none, makes the old lines and any half-typed value meaningless, so
    // everything is reset together.
    if (v != p.shown || p.refresh) {
        p.shown = v;
        p.refresh = false;
        p.settings->gui_clear_list();
        p.entry->gui_set_text("");
        hide_choice(p);
        if (v) {
            fill_elements(p);
            // Done only on a refresh, so a user who returns to the cockpit is not thrown out again
            // on the next update.
            editor_leave_cockpit();
        } else {
            p.elements->gui_clear_list();
        }
        app().elements_editor_view = v ? 1 : 0;
    }
    const float d = editor_jog(p.jog);
    // With the slider at rest nothing is sent, so an untouched page never marks the vehicle as
    // changed.
    if (!v || d == 0 || !v->elements_editor) return;
    // Held at an end the value moves by 1 a frame, near the middle by very little.
    const float value = editor_number(p.entry->text) + d;
    char text[32];
    // The entry's text carries the value from one update to the next. With "2.50" shown and the
    // slider at 255 it becomes "3.5000", then "4.5000"; a step below 0.00005 is rounded away.
    std::snprintf(text, sizeof text, "%6.4f", static_cast<double>(value));
    p.entry->gui_set_text(text);
    VehicleEdit edit;
    edit.action = VehicleEditAction::jog_element;
    edit.key = editor_selected_text(p.settings);
    // The new value itself, not the step added to the old one.
    edit.number = value;
    if (editor_request(edit)) p.unsaved.changed = true;
}

void pick_setting(ElementsWindow& p) {
    const std::string line = editor_selected_text(p.settings);
    const size_t eq = line.find("= ");
    // "[auto_pilot_gain] = 0.50" gives "0.50"; a line without "= " gives an empty value.
    const std::string value = eq == std::string::npos ? "" : line.substr(eq + 2);
    p.shown_value = value;
    p.entry->gui_set_text(value.c_str());
    // Settings that take a word get the choice box with the current word selected; the rest are
    // typed.
    if (line.find("[motor_type]") != std::string::npos) {
        show_choice(p, kMotorWords, sizeof kMotorWords / sizeof kMotorWords[0], value);
    } else if (line.find("[control]") != std::string::npos) {
        show_choice(p, kControlChoices, sizeof kControlChoices / sizeof kControlChoices[0], value);
    } else {
        hide_choice(p);
    }
}

void selection(GuiWindow& w, ElementsWindow& p) {
    const GuiWindow* child = w.gui_active_child();
    if (child == p.elements) {
        VehicleEdit edit;
        edit.action = VehicleEditAction::element_lines;
        // The lines are requested only for the component count: a vehicle that reports components
        // gets no settings shown here.
        if (!editor_request(edit) || edit.components > 0) return;
        fill_settings(p);
        // The value shown belonged to a setting of the element selected before.
        p.entry->gui_set_text("");
        hide_choice(p);
    } else if (child == p.settings) {
        pick_setting(p);
    }
}

// Apply has two meanings. With a settings line selected it sends that setting's new value; without
// one it adds an element, provided the selected elements line is a "[New]" one.
void apply(ElementsWindow& p) {
    const std::string line = editor_selected_text(p.settings);
    if (!line.empty()) {
        // The list shows two decimals: a value shown and not typed over (or a word
        // not chosen anew) keeps all its digits. A jog has set its value already; a
        // line without a value ("[adjust inertia]") is done whenever applied.
        const bool changed = line.find("= ") == std::string::npos ? true
                             : p.choice->open ? choice_text(p) != p.shown_value
                                              : editor_entry_typed(p.entry, p.shown_value);
        // An element at 0.504 is listed as 0.50; sending that text back untouched would turn it
        // into 0.5.
        if (!changed) return;
        VehicleEdit edit;
        edit.action = VehicleEditAction::apply_element;
        edit.key = line;
        edit.value = p.choice->open ? choice_text(p) : (p.entry->text ? p.entry->text : "");
        if (editor_request(edit)) p.unsaved.changed = true;
        // Remembered because refilling replaces the items. The selection must be restored before
        // fill_settings, which reads the selected index from the list.
        const int32_t selected = p.elements->gui_selected_list_index();
        fill_elements(p);
        p.elements->gui_select_list_item(selected);
        fill_settings(p);
        p.entry->gui_set_text("");
        hide_choice(p);
        return;
    }
    const std::string item = editor_selected_text(p.elements);
    if (item.find("[New]") == std::string::npos) return;
    VehicleEdit edit;
    edit.action = VehicleEditAction::add_element;
    edit.key = item;
    if (!editor_request(edit)) return;
    p.unsaved.changed = true;
    fill_elements(p);
    // The request leaves the index to select in the edit, so the settings shown next are those of
    // that item.
    p.elements->gui_select_list_item(edit.index);
    fill_settings(p);
}

// The id comes back through message_box_request when the user answers; without a vehicle there is
// nothing to act on and no question appears.
void ask(GuiWindow& w, const char* title, const char* text, int32_t id) {
    if (has_player_vehicle()) gui_message_box(gui_root(), &w, title, text, kMessageBoxQuestion, id, "");
}

void activate(GuiWindow& w, ElementsWindow& p) {
    if (w.gui_active_control_is("Properties")) {
        editor_leave_page(w, p.unsaved, kScreenCommandVehicleProperties);
    } else if (w.gui_active_control_is("Elements")) {
        editor_leave_page(w, p.unsaved, kScreenCommandVehicleElements);
    } else if (w.gui_active_control_is("Apply")) {
        apply(p);
    } else if (w.gui_active_control_is("Delete Element")) {
        VehicleEdit edit;
        edit.action = VehicleEditAction::element_protected;
        const bool protect = editor_request(edit);
        // False from the request above can mean either "not protected" or "no vehicle", so the
        // vehicle is checked separately. A selected_element of 0 ends it here, with no box shown.
        if (!has_player_vehicle() || edit.selected_element == 0) return;
        char text[200];
        const std::string line = editor_selected_text(p.elements);
        if (protect) {
            std::snprintf(text, sizeof text, "Cannot delete element [%s]", line.c_str());
            // A plain message with id 0, which matches no Question value, so its answer starts
            // nothing.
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

// Returns true only when the file was written, and only then is the work no longer counted as
// unsaved. On failure one box appears: editor_save shows the one for a file error, and leaves
// edit.text filled when the message is to come from here.
bool save(GuiWindow& w, ElementsWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::save_elements;
    if (editor_save(w, edit, "elements.cfg")) {
        p.unsaved.changed = false;
        post_message("[elements.cfg] saved");
        return true;
    }
    if (!edit.text.empty()) {
        // A tree the file cannot say is not written: the file stays as it was.
        const std::string text = "Cannot save element [" + edit.text + "]";
        gui_message_box(gui_root(), &w, "Selection Error", text.c_str(), kMessageBoxMessage, 0, "");
    }
    return false;
}

void answered(GuiWindow& w, ElementsWindow& p) {
    // Asked by editor_may_close, not by ask; its number, 100, stays clear of this page's own 1 to
    // 4. Yes saves first, and any other answer that arrives here drops the work and closes.
    if (message_box_request() == kEditorSaveChangesQuestion) {
        // A save that failed keeps the page, its box saying why.
        if (overlay().message_box_answer == 1 && has_player_vehicle() && !save(w, p)) return;
        editor_close_page(w, p.unsaved);
        return;
    }
    // Everything below changes the vehicle or its file, so only a Yes goes on, and only if the
    // vehicle is still there after the wait.
    if (!has_player_vehicle() || overlay().message_box_answer != 1) return;
    VehicleEdit edit;
    switch (message_box_request()) {
        case kDeleteElement: edit.action = VehicleEditAction::delete_element; break;
        case kDeleteElements: edit.action = VehicleEditAction::delete_elements; break;
        case kLoadElements: edit.action = VehicleEditAction::load_elements; break;
        // Saving goes through save with an edit of its own, so it leaves before the shared request
        // below.
        case kSaveElements:
            (void)save(w, p);
            p.refresh = true;
            return;
        default: return;
    }
    // What was loaded is the file; a deletion is the user's new work.
    if (editor_request(edit)) p.unsaved.changed = edit.action != VehicleEditAction::load_elements;
    // Set even when the request was refused, so the lists show what the vehicle really holds.
    p.refresh = true;
}

void command(GuiWindow& w, ElementsWindow& p, int32_t message) {
    switch (message) {
        case kGuiReactivated: p.refresh = true; break;
        case kGuiChildSelection: selection(w, p); break;
        // Back at the middle the jog value is 0, so update stops moving the setting.
        case kGuiChildActivated: editor_centre_slider(p.jog); break;
        case kGuiActivate: activate(w, p); break;
        case kGuiMessageBoxAnswer: answered(w, p); break;
        default: break;
    }
}

// False keeps the page open while the question is up; answered closes it later.
bool close_request(GuiWindow& w, ElementsWindow& p) { return editor_may_close(w, p.unsaved); }

// Undoes what update set up. Letting go of this page's bit alone keeps the simulation held if the
// components page still holds it.
void close(GuiWindow&, ElementsWindow&) {
    app().elements_editor_view = 0;
    editor_hold_simulation(kEditorHoldElements, false);
}

constexpr GuiWindowTable<ElementsWindow> kTable{
    .build = build, .update = update, .command = command, .close_request = close_request, .close = close};

}  // namespace

int32_t vehicle_elements_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kTable);
}
