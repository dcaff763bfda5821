// "Add Vehicle Components": the component catalogue filtered by type with a
// component's picture; components added, selected, moved by three jog sliders,
// removed; the arrangement saved to components.cfg with a picture of the
// vehicle, or loaded back.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/loading_screen.h"
#include "scene/gui/overlay.h"

namespace {

const char* const kTypes[] = {"All Types", "Body", "Wheel", "Wing",  "Tail",   "Boom",
                              "Mass",      "Hydro", "Rotor", "Engine", "Balloon"};

struct ComponentsWindow {
    GuiWindow* types = nullptr;
    GuiWindow* available = nullptr;
    GuiWindow* existing = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* adjust = nullptr;
    GuiWindow* sliders[3] = {};
    const Vehicle* shown = nullptr;
    bool refresh = true;
};
ComponentsWindow g_w;

void show_component(const std::string& name) {
    const std::string path = "components\\" + name + ".jpg";
    editor_load_picture(path.c_str(), g_w.picture->picture);
    g_w.picture->gui_set_text(name.c_str());
}

void show_position(const Vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "[x] = %4.2f   [y] = %4.2f   [z] = %4.2f", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    g_w.adjust->gui_set_text(text);
}

void fill_available() {
    std::string filter = editor_selected_text(g_w.types);
    for (char& c : filter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    editor_fill_list(g_w.available, editor_component_names(filter == "all types" ? "" : filter));
}

void select_existing() {
    VehicleEdit edit;
    edit.action = VehicleEditAction::select_component;
    edit.index = g_w.existing->gui_selected_list_index() + 1;
    if (editor_request(edit)) show_position(edit.position);
    show_component(editor_selected_text(g_w.existing));
}

void build(GuiWindow& w) {
    editor_place_wide_page(w, "Add Vehicle Components");
    gui_add_control_at(w, 0.5f, 0.77f, 0.9f, 0.85f, kGuiTitleText, "Comp Types");
    g_w.types = gui_add_child_at(w, 0.5f, 0.4f, 0.9f, 0.77f, kGuiListBox);
    for (const char* t : kTypes) g_w.types->gui_add_list_item(t);
    gui_add_control_at(w, 0.5f, 0.25f, 0.9f, 0.33f, kGuiTitleText, "Available Comp");
    g_w.available = gui_add_child_at(w, 0.5f, -0.38f, 0.9f, 0.25f, kGuiListBox);
    gui_add_control_at(w, 0.5f, -0.6f, 0.9f, -0.45f, kGuiPushButton, "Add Comp");
    gui_add_control_at(w, 0.1f, 0.7f, 0.45f, 0.85f, kGuiPushButton, "Load Vehicle");
    gui_add_control_at(w, 0.1f, 0.5f, 0.45f, 0.65f, kGuiPushButton, "Save Vehicle");
    gui_add_control_at(w, 0.1f, 0.25f, 0.45f, 0.33f, kGuiTitleText, "Existing Comp");
    g_w.existing = gui_add_child_at(w, 0.1f, -0.38f, 0.45f, 0.25f, kGuiListBox);
    gui_add_control_at(w, 0.1f, -0.6f, 0.45f, -0.45f, kGuiPushButton, "Remove Comp");
    g_w.picture = gui_add_control_at(w, -0.9f, -0.05f, 0.0f, 0.85f, kGuiPicture);
    g_w.picture->gui_control_set_third_colour(255, 255, 0, 255);
    g_w.adjust = gui_add_control_at(w, -0.9f, -0.22f, 0.0f, -0.12f, kGuiLabel, "Adjust Component");
    const float rows[3][2] = {{-0.35f, -0.25f}, {-0.5f, -0.4f}, {-0.6f, -0.55f}};
    for (int i = 0; i < 3; ++i) {
        g_w.sliders[i] = gui_add_child_at(w, -0.9f, rows[i][0], 0.0f, rows[i][1], kGuiHSliderTwoColour);
        editor_centre_slider(g_w.sliders[i]);
    }
    g_w.types->gui_select_list_item(0);
    fill_available();
    g_w.refresh = true;
    w.update = 1;
}

void update(GuiWindow& w) {
    const Vehicle* v = player_vehicle();
    editor_hold_simulation(kEditorHoldComponents, w.open && v);
    if (v != g_w.shown || g_w.refresh) {
        g_w.shown = v;
        g_w.refresh = false;
        app().components_editor_view = 0;
        g_w.existing->gui_clear_list();
        if (v) {
            VehicleEdit edit;
            edit.action = VehicleEditAction::component_lines;
            (void)editor_request(edit);
            editor_fill_list(g_w.existing, edit.lines);
            app().components_editor_view = 1;
            if (!edit.lines.empty()) g_w.existing->gui_select_list_item(static_cast<int32_t>(edit.lines.size()) - 1);
            select_existing();
            editor_leave_cockpit();
        }
    }
    if (!v || !v->components_editor) return;
    VehicleEdit move;
    move.action = VehicleEditAction::move_component;
    move.position = Vec3{editor_jog(g_w.sliders[0]), editor_jog(g_w.sliders[1]), editor_jog(g_w.sliders[2])};
    if (move.position.x == 0 && move.position.y == 0 && move.position.z == 0) return;
    (void)editor_request(move);
    VehicleEdit where;
    where.action = VehicleEditAction::select_component;
    where.index = g_w.existing->gui_selected_list_index() + 1;
    if (editor_request(where)) show_position(where.position);
}

void selection(GuiWindow& w) {
    if (!has_player_vehicle()) return;
    const GuiWindow* child = w.gui_active_child();
    if (child == g_w.types) fill_available();
    else if (child == g_w.available) show_component(editor_selected_text(g_w.available));
    else if (child == g_w.existing) select_existing();
}

void activate(GuiWindow& w) {
    if (!has_player_vehicle()) return;
    const GuiControl* c = w.gui_active_control();
    if (!c || c->kind != kGuiPushButton) return;
    scene_proxy_play_scene_sound(kSceneSoundBeep);
    VehicleEdit edit;
    if (w.gui_active_control_is("Remove Comp")) {
        edit.action = VehicleEditAction::remove_component;
    } else if (w.gui_active_control_is("Add Comp")) {
        edit.action = VehicleEditAction::add_component;
        edit.key = editor_selected_text(g_w.available);
    } else if (w.gui_active_control_is("Load Vehicle")) {
        edit.action = VehicleEditAction::load_components;
    } else if (w.gui_active_control_is("Save Vehicle")) {
        edit.action = VehicleEditAction::save_components;
        if (!editor_save(w, edit, "components.cfg")) return;
        // The vehicle's new picture: the whole vehicle alone, made even without components.
        Vehicle* v = player_vehicle();
        const std::string path = std::string("vehicles\\") + v->vehicle_name() + "\\vehicle.jpg";
        (void)render_node_picture(v->vehicle_position_frame(), path.c_str(), kVehiclePictureSize,
                                  kVehiclePictureSize);
        editor_load_picture(path.c_str(), g_w.picture->picture);
        g_w.picture->gui_set_text(editor_selected_text(g_w.existing).c_str());
        const std::string line = editor_saved_vehicle_line(v->vehicle_name());
        log_printf("%s", line.c_str());
        print_message_literal(scene_proxy(), line.c_str());
        return;
    } else {
        return;
    }
    (void)editor_request(edit);
    g_w.refresh = true;
}

}  // namespace

int32_t vehicle_components_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
        case kGuiBuild: build(window); break;
        case kGuiUpdate: update(window); break;
        case kGuiReactivated: g_w.refresh = true; break;
        case kGuiClose:
            app().components_editor_view = 0;
            editor_hold_simulation(kEditorHoldComponents, false);
            break;
        case kGuiChildSelection: selection(window); break;
        case kGuiChildActivated:
            for (GuiWindow* s : g_w.sliders) editor_centre_slider(s);
            break;
        case kGuiActivate: activate(window); break;
        default: break;
    }
    return 0;
}
