// "Damage Tester" (D): the named parts of one of the current vehicle's models,
// its damage models 0 to 4 or its main model, and a hit sent by hand to the
// chosen part of a damage model, with or without its effects.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_frame_type.h"
#include "app/faces/vehicle_face.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

enum Slot { kSlotHeading, kSlotParts, kSlotEffects, kSlotBreak, kSlotSwitch };

constexpr int kModels = kVehicleMainModel + 1;  // damage models 0..4, then the main model

struct DamageTesterState {
    // The model shown.
    int model = 0;
};

GuiWindow* parts(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotParts].ptr); }
GuiControl* control(GuiWindow& w, Slot s) { return static_cast<GuiControl*>(w.user[s].ptr); }

SceneFrame* shown_model(const DamageTesterState& ui) {
    Vehicle* v = player_vehicle();
    return v ? v->vehicle_controls().vehicle_damage_model(ui.model) : nullptr;
}

// The model's parts as the list shows them: its mesh frames at any depth, in
// the file's order. A model file usually holds its parts under one root
// frame, which is no part: the list starts below it.
void model_parts(SceneFrame* model, std::vector<SceneFrame*>& out) {
    out.clear();
    if (!model) return;
    while (model->child_count == 1 && model->children[0] && model->children[0]->child_count > 0)
        model = model->children[0];
    std::vector<SceneFrame*> open{model};
    while (!open.empty()) {
        SceneFrame* f = open.back();
        open.pop_back();
        for (int32_t i = f->child_count - 1; i >= 0; --i)
            if (f->children[i]) open.push_back(f->children[i]);
        if (f != model && f->type == kFrameMesh) out.push_back(f);
    }
}

// The heading and the list for the model index.
void show_model(GuiWindow& w, const DamageTesterState& ui) {
    char heading[32];
    if (ui.model == kVehicleMainModel) std::snprintf(heading, sizeof heading, "Model = Vehicle");
    else std::snprintf(heading, sizeof heading, "Model = Damage%d", ui.model);
    control(w, kSlotHeading)->gui_set_text(heading);
    GuiWindow& list = *parts(w);
    list.gui_clear_list();
    std::vector<SceneFrame*> parts_now;
    model_parts(shown_model(ui), parts_now);
    for (const SceneFrame* part : parts_now) list.gui_add_list_item(part->name);
}

void build(GuiWindow& w, DamageTesterState& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.5f, -1.0f, 0.5f, 1.08f, kGuiDialog);
    w.gui_set_title("Damage Tester");
    w.user[kSlotHeading].ptr = gui_add_control_at(w, -0.45f, 0.87f, 0.45f, 0.95f, kGuiTitleBar);
    w.user[kSlotParts].ptr = gui_add_child_at(w, -0.45f, -0.65f, 0.45f, 0.87f, kGuiListBox);
    GuiControl* effects = gui_add_control_at(w, -0.45f, -0.78f, -0.05f, -0.68f, kGuiCheckBox, "Use Effects");
    effects->left = 1;
    effects->on = 1;
    w.user[kSlotEffects].ptr = effects;
    w.user[kSlotBreak].ptr = gui_add_control_at(w, -0.45f, -0.95f, -0.05f, -0.8f, kGuiPushButton, "Break Part");
    w.user[kSlotSwitch].ptr = gui_add_control_at(w, 0.05f, -0.95f, 0.45f, -0.8f, kGuiPushButton, "Switch Model");
    show_model(w, ui);
}

// The part is looked up on the vehicle as it is now: a line left from another
// vehicle whose model has no part of that name at that place breaks nothing.
void break_part(GuiWindow& w, const DamageTesterState& ui) {
    Vehicle* v = player_vehicle();
    SceneFrame* model = shown_model(ui);
    const int i = parts(w)->gui_selected_list_index();
    if (ui.model == kVehicleMainModel || !v || !model || i < 0) return;
    std::vector<SceneFrame*> parts_now;
    model_parts(model, parts_now);
    if (i >= static_cast<int>(parts_now.size())) return;
    SceneFrame& part = *parts_now[static_cast<size_t>(i)];
    const char* line = gui_list_selection(parts(w));
    if (!line || std::strcmp(part.name, line) != 0) return;
    (void)v->vehicle_controls().vehicle_on_hit(part, control(w, kSlotEffects)->on);
}

void activate(GuiWindow& w, DamageTesterState& ui) {
    const GuiControl* c = w.gui_active_control();
    if (c == control(w, kSlotSwitch)) {
        ui.model = (ui.model + 1) % kModels;
        show_model(w, ui);
    } else if (c == control(w, kSlotBreak)) {
        break_part(w, ui);
    }
}

void command(GuiWindow& w, DamageTesterState& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
}

constexpr GuiWindowTable<DamageTesterState> kTable{.build = build, .command = command};

}  // namespace

int32_t damage_tester_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
