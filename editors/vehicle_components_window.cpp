// "Add Vehicle Components": the component catalogue filtered by type with a
// component's picture; components added, selected, moved by three jog sliders,
// removed; the arrangement saved to components.cfg with a picture of the
// vehicle, or loaded back.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/loading_screen.h"
#include "scene/gui/overlay.h"

namespace {

// Turns list picks, buttons and slider movement into VehicleEdit requests, and shows what the
// requests hand back. Adding, removing and loading do not touch the existing list themselves: they
// set refresh, and the next update rebuilds the list from the vehicle and selects a row. The same
// update reads the sliders and sends any movement on. The unsaved mark follows the edits and
// decides how the page may close, and a failed save keeps the page open.
const char* const kTypes[] = {"All Types", "Body", "Wheel", "Wing",  "Tail",   "Boom",
                              "Mass",      "Hydro", "Rotor", "Engine", "Balloon"};

struct ComponentsWindow {
    GuiWindow* types = nullptr;
    GuiWindow* available = nullptr;
    GuiWindow* existing = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* adjust = nullptr;
    GuiWindow* sliders[3] = {};
    // The vehicle the existing list was built for. It is only compared with the current one to
    // notice a change, never dereferenced.
    const Vehicle* shown = nullptr;
    // Starts true so that the first update fills the existing list.
    bool refresh = true;
    // Marked changed by a move, an add or a remove that succeeded; cleared by a successful save or
    // load.
    EditorUnsaved unsaved;
};

// The name serves as both file stem and caption: "balloon_envelope" loads
// components\balloon_envelope.jpg.
void show_component(ComponentsWindow& p, const std::string& name) {
    const std::string path = "components\\" + name + ".jpg";
    editor_load_picture(path.c_str(), p.picture->picture);
    p.picture->gui_set_text(name.c_str());
}

// Two decimals per axis, so 1.234 is shown as 1.23; the text is for display and is not read back.
void show_position(ComponentsWindow& p, const Vec3& at) {
    char text[96];
    std::snprintf(text, sizeof text, "[x] = %4.2f   [y] = %4.2f   [z] = %4.2f", static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z));
    p.adjust->gui_set_text(text);
}

void fill_available(ComponentsWindow& p) {
    std::string filter = editor_selected_text(p.types);
    // The unsigned char cast matters because tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    for (char& c : filter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The filter is lower case by now, so "Wheel" asks for "wheel", and "All Types" becomes an
    // empty filter.
    editor_fill_list(p.available, editor_component_names(filter == "all types" ? "" : filter));
}

void select_existing(ComponentsWindow& p) {
    VehicleEdit edit;
    edit.action = VehicleEditAction::select_component;
    // Requests count components from 1 while list rows count from 0, so the first row asks for
    // index 1.
    edit.index = p.existing->gui_selected_list_index() + 1;
    // The request fills in the position, so it is shown only on success; the picture and name
    // follow the list row either way.
    if (editor_request(edit)) show_position(p, edit.position);
    show_component(p, editor_selected_text(p.existing));
}

void build(GuiWindow& w, ComponentsWindow& p) {
    // The lists are wide enough for the longest component name ("balloon_envelope")
    // in the toolkit's font: the picture column gives them a little room.
    editor_place_wide_page(w, "Add Vehicle Components");
    gui_add_control_at(w, 0.46f, 0.77f, 0.99f, 0.85f, kGuiTitleText, "Comp Types");
    p.types = gui_add_child_at(w, 0.46f, 0.4f, 0.99f, 0.77f, kGuiListBox);
    for (const char* t : kTypes) p.types->gui_add_list_item(t);
    gui_add_control_at(w, 0.46f, 0.25f, 0.99f, 0.33f, kGuiTitleText, "Available Comp");
    p.available = gui_add_child_at(w, 0.46f, -0.38f, 0.99f, 0.25f, kGuiListBox);
    gui_add_control_at(w, 0.46f, -0.6f, 0.99f, -0.45f, kGuiPushButton, "Add Comp");
    gui_add_control_at(w, -0.1f, 0.7f, 0.42f, 0.85f, kGuiPushButton, "Load Vehicle");
    gui_add_control_at(w, -0.1f, 0.5f, 0.42f, 0.65f, kGuiPushButton, "Save Vehicle");
    gui_add_control_at(w, -0.1f, 0.25f, 0.42f, 0.33f, kGuiTitleText, "Existing Comp");
    p.existing = gui_add_child_at(w, -0.1f, -0.38f, 0.42f, 0.25f, kGuiListBox);
    gui_add_control_at(w, -0.1f, -0.6f, 0.42f, -0.45f, kGuiPushButton, "Remove Comp");
    p.picture = gui_add_control_at(w, -0.95f, -0.05f, -0.17f, 0.85f, kGuiPicture);
    p.picture->gui_control_set_third_colour(255, 255, 0, 255);
    p.adjust = gui_add_control_at(w, -0.95f, -0.22f, -0.17f, -0.12f, kGuiLabel, "Adjust Component");
    const float rows[3][2] = {{-0.35f, -0.25f}, {-0.5f, -0.4f}, {-0.6f, -0.55f}};
    for (int i = 0; i < 3; ++i) {
        p.sliders[i] = gui_add_child_at(w, -0.95f, rows[i][0], -0.17f, rows[i][1], kGuiHSliderTwoColour);
        editor_centre_slider(p.sliders[i]);
    }
    // A type has to be selected before fill_available runs, as it takes its filter from the
    // selected row.
    p.types->gui_select_list_item(0);
    fill_available(p);
    p.refresh = true;
    w.update = 1;
}

// Rebuilds the list when the vehicle or its components changed, then applies slider movement. The
// order matters: the rebuild selects a component, and the position shown after a move is that of
// the selected row.
void update(GuiWindow& w, ComponentsWindow& p) {
    const Vehicle* v = player_vehicle();
    // Held only while the page is open and there is a vehicle; the same call releases the hold
    // when either is gone.
    editor_hold_simulation(kEditorHoldComponents, w.open && v);
    if (v != p.shown || p.refresh) {
        p.shown = v;
        p.refresh = false;
        // Turned off before the rebuild and on again only for a vehicle, so losing the vehicle
        // also leaves the components view.
        app().components_editor_view = 0;
        p.existing->gui_clear_list();
        if (v) {
            VehicleEdit edit;
            edit.action = VehicleEditAction::component_lines;
            (void)editor_request(edit);
            editor_fill_list(p.existing, edit.lines);
            app().components_editor_view = 1;
            // Selects the last row: with four components that is row 3, and select_existing then
            // asks for index 4.
            if (!edit.lines.empty()) p.existing->gui_select_list_item(static_cast<int32_t>(edit.lines.size()) - 1);
            select_existing(p);
            editor_leave_cockpit();
        }
    }
    if (!v || !v->components_editor) return;
    VehicleEdit move;
    move.action = VehicleEditAction::move_component;
    // One slider per axis, in the order x, y, z. For this action the position carries the
    // movement, not a place.
    move.position = Vec3{editor_jog(p.sliders[0]), editor_jog(p.sliders[1]), editor_jog(p.sliders[2])};
    // Idle sliders stop here, so no request goes out and the unsaved mark stays as it is.
    if (move.position.x == 0 && move.position.y == 0 && move.position.z == 0) return;
    if (editor_request(move)) p.unsaved.changed = true;
    // The selected component is requested again to read back where the move left it.
    VehicleEdit where;
    where.action = VehicleEditAction::select_component;
    where.index = p.existing->gui_selected_list_index() + 1;
    if (editor_request(where)) show_position(p, where.position);
}

void selection(GuiWindow& w, ComponentsWindow& p) {
    // Without a vehicle, picks in the catalogue lists are ignored too.
    if (!has_player_vehicle()) return;
    const GuiWindow* child = w.gui_active_child();
    if (child == p.types) fill_available(p);
    else if (child == p.available) show_component(p, editor_selected_text(p.available));
    else if (child == p.existing) select_existing(p);
}

// Writes components.cfg and the vehicle's picture; false, with a box saying why, when not written.
// The saved line goes to the message line and the message log; `line` takes it.
bool save(GuiWindow& w, ComponentsWindow& p, std::string& line) {
    // Needs a player vehicle, which is used below without a test; both callers check for one
    // first.
    VehicleEdit edit;
    edit.action = VehicleEditAction::save_components;
    if (!editor_save(w, edit, "components.cfg")) return false;
    // Reached only after the file was written, so a failed save leaves the changes marked as
    // unsaved.
    p.unsaved.changed = false;
    // The vehicle's new picture: the whole vehicle alone, made even without components.
    Vehicle* v = player_vehicle();
    // The result of making the picture is ignored: components.cfg is already written, and save
    // still returns true.
    const std::string path = std::string("vehicles\\") + v->vehicle_name() + "\\vehicle.jpg";
    (void)render_node_picture(v->vehicle_position_frame(), path.c_str(), kVehiclePictureSize, kVehiclePictureSize);
    // Loaded from the file just rendered, so the page shows the vehicle's new picture.
    editor_load_picture(path.c_str(), p.picture->picture);
    p.picture->gui_set_text(editor_selected_text(p.existing).c_str());
    line = editor_saved_vehicle_line(v->vehicle_name());
    log_printf("%s", line.c_str());
    post_message(line.c_str());
    return true;
}

void activate(GuiWindow& w, ComponentsWindow& p) {
    if (!has_player_vehicle()) return;
    const GuiControl* c = w.gui_active_control();
    // Other kinds of control are dropped before the beep, so only push buttons sound.
    if (!c || c->kind != kGuiPushButton) return;
    scene_proxy_play_scene_sound(kSceneSoundBeep);
    VehicleEdit edit;
    if (w.gui_active_control_is("Remove Comp")) {
        edit.action = VehicleEditAction::remove_component;
    } else if (w.gui_active_control_is("Add Comp")) {
        edit.action = VehicleEditAction::add_component;
        // The component to add is named by the text of its catalogue row.
        edit.key = editor_selected_text(p.available);
    } else if (w.gui_active_control_is("Load Vehicle")) {
        edit.action = VehicleEditAction::load_components;
    } else if (w.gui_active_control_is("Save Vehicle")) {
        // What is left to do before Free Flight offers the vehicle is done
        // outside the game: a box over the page says it until answered, where
        // the message line would say it for three seconds.
        std::string line;
        if (save(w, p, line) && line.find(kSideListHint) != std::string::npos)
            gui_message_box(gui_root(), &w, "Vehicle saved", line.c_str(), kMessageBoxMessage, 0, "");
        // Saving does not change the list of components, so this leaves before refresh is set and
        // the selected row stays.
        return;
    } else {
        // An unknown button must not reach the request below with an edit whose action was never
        // chosen.
        return;
    }
    // What was loaded is the file; an added or removed component is the user's new work.
    if (editor_request(edit)) p.unsaved.changed = edit.action != VehicleEditAction::load_components;
    // Set even when the request failed, so the list is read from the vehicle again in either case.
    p.refresh = true;
}

void answered(GuiWindow& w, ComponentsWindow& p) {
    // Answers to this page's other message boxes end here.
    if (message_box_request() != kEditorSaveChangesQuestion) return;
    // A save that failed keeps the page, its box saying why.
    std::string line;
    // Saves only on answer 1 and with a vehicle present. Any other answer goes on to close the
    // page with the changes unsaved.
    if (overlay().message_box_answer == 1 && has_player_vehicle() && !save(w, p, line)) return;
    editor_close_page(w, p.unsaved);
}

void command(GuiWindow& w, ComponentsWindow& p, int32_t message) {
    switch (message) {
        // The vehicle may have changed while another page was in front, so the list is read again.
        case kGuiReactivated: p.refresh = true; break;
        case kGuiChildSelection: selection(w, p); break;
        case kGuiChildActivated:
            // All three sliders return to the middle, whichever child was activated, so the next
            // jog starts from the centre.
            for (GuiWindow* s : p.sliders) editor_centre_slider(s);
            break;
        case kGuiActivate: activate(w, p); break;
        case kGuiMessageBoxAnswer: answered(w, p); break;
        default: break;
    }
}

// With changes unsaved, closing can depend on the save question; answered() then closes the page.
bool close_request(GuiWindow& w, ComponentsWindow& p) { return editor_may_close(w, p.unsaved); }

// Undoes what update turned on, so neither the components view nor the simulation hold outlives
// the page.
void close(GuiWindow&, ComponentsWindow&) {
    app().components_editor_view = 0;
    editor_hold_simulation(kEditorHoldComponents, false);
}

constexpr GuiWindowTable<ComponentsWindow> kTable{
    .build = build, .update = update, .command = command, .close_request = close_request, .close = close};

}  // namespace

int32_t vehicle_components_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kTable);
}
