// "Scenery Vegetation Design": the vegetation arrays of the current scenery
// edited while it shows. An array is added from the scenery's and the common
// array and decal files, removed, or given new sizes, count and the texture
// classes it grows on; toggled classes count only once applied. "Save
// Changes" writes scenery.txt, "Reload Scenery" rereads it.
#include <cerrno>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Carries values between the land's vegetation arrays and the page. Picking a used array copies it
// into the entries and the shared class mask; Apply reads the array again, overlays the changed
// fields and the mask, and stores it. A row in the used list is also the array's index in the
// land, so the list is refilled after an array is added or removed. Buttons arrive through
// activate and list picks through child_activated, while saving and reloading wait for the answer
// to a message box.
constexpr const char* kLabels[4] = {"Width", "Height", "Size", "Elements"};
constexpr float kBandTop[4] = {0.05f, -0.11f, -0.27f, -0.43f};
constexpr float kLabelBottom[4] = {-0.05f, -0.21f, -0.37f, -0.55f};
constexpr float kEntryBottom[4] = {-0.05f, -0.21f, -0.37f, -0.53f};
// Used as printf formats with the scenery name as argument; the two common patterns have no %s,
// and printf ignores the spare argument.
constexpr const char* kPatterns[] = {"scenery\\%s\\*array*", "common\\*array*", "scenery\\%s\\*decal*",
                                     "common\\*decal*"};

struct VegetationWindow {
    SceneryTablesLayout l;
    // Row n stands for texture class n, which lets a picked row be turned straight into a mask
    // bit.
    GuiWindow* classes = nullptr;
    GuiControl* entries[4] = {};
    std::string shown[4];  // what each entry was given from the array: Apply leaves those alone
};

Land& land() { return *neighbours().land; }

void fill_used(VegetationWindow& ui) {
    ui.l.used->gui_clear_list();
    LandVegetationArray a;
    // There is no count to ask for here: the loop runs until the land refuses the index.
    for (int32_t i = 0; land().land_vegetation_array(i, a); ++i) ui.l.used->gui_add_list_item(a.name);
}

// One item a texture class, "%s - Yes" where the edited mask has its bit.
void fill_classes(VegetationWindow& ui) {
    ui.classes->gui_clear_list();
    const uint32_t mask = scenery_tables_edit().class_mask;
    LandTextureClass c;
    for (int32_t i = 0; land().land_texture_class(i, c); ++i) {
        // With a mask of 5, bits 0 and 2 are set, so the first and third classes get "- Yes". The
        // modulo keeps the shift below 32, so class 32 shares bit 0 with class 0.
        if (mask & (uint32_t(1) << (i % 32))) ui.classes->gui_add_list_item((std::string(c.name) + " - Yes").c_str());
        else ui.classes->gui_add_list_item(c.name);
    }
}

void build(GuiWindow& w, VegetationWindow& ui) {
    editor_build_tables_window(w, {"Scenery Vegetation Design", "Available Arrays", "Arrays Used", "Add Array >>",
                                   "<< Remove Array", "Array Name"}, ui.l);
    for (const char* pattern : kPatterns) {
        char path[kProxyNameSize + 32];
        std::snprintf(path, sizeof path, pattern, scene_proxy().scenery_name);
        ui.l.available->gui_fill_list_from_files(path, true);
    }
    fill_used(ui);
    gui_add_control_at(w, -0.45f, 0.02f, -0.03f, 0.1f, kGuiTitleText, "Active Upon");
    ui.classes = gui_add_child_at(w, -0.45f, -0.53f, -0.03f, 0.02f, kGuiListBox);
    for (int i = 0; i < 4; ++i) {
        gui_add_control_at(w, 0.0f, kLabelBottom[i], 0.25f, kBandTop[i], kGuiLabel, kLabels[i]);
        ui.entries[i] = gui_add_control_at(w, 0.25f, kEntryBottom[i], 0.45f, kBandTop[i], kGuiTextEntry, "");
        ui.entries[i]->editable = 1;
    }
}

// Starts from the land's current copy of the selected array, so whatever is not edited on this
// page goes back unchanged.
void apply_changes(VegetationWindow& ui) {
    LandVegetationArray a;
    const int32_t i = ui.l.used->gui_selected_list_index();
    if (land().land_vegetation_array(i, a)) {
        // The entries show one decimal: a field left as shown keeps the array's own value.
        float* const fields[4] = {&a.width, &a.height, &a.size, &a.elements};
        for (int k = 0; k < 4; ++k)
            if (editor_entry_typed(ui.entries[k], ui.shown[k])) *fields[k] = editor_entry_number(ui.entries[k]);
        // The mask is stored whether or not an entry was typed in, which is how toggled classes
        // take effect.
        a.class_mask = scenery_tables_edit().class_mask;
        // Once the land accepts the array, the typed texts become the new baseline, and a second
        // Apply does not count them as changes again.
        if (land().land_set_vegetation_array(i, a))
            for (int k = 0; k < 4; ++k) ui.shown[k] = ui.entries[k]->text ? ui.entries[k]->text : "";
    }
    // Runs even if no array was selected or the land refused the change.
    land().land_place_vegetation();
}

void activate(GuiWindow& w, VegetationWindow& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    // The two question buttons are taken here first, so the branches below see only the remaining
    // controls.
    if (!c || editor_ask_tables_question(w, c, ui.l)) return;
    if (c == ui.l.apply) {
        apply_changes(ui);
    } else if (c == ui.l.remove) {
        if (land().land_remove_vegetation_array(ui.l.used->gui_selected_list_index())) fill_used(ui);
    } else if (c == ui.l.add) {
        const char* file = gui_list_selection(ui.l.available);
        if (!file) return;
        // The land refuses an array past its own capacity.
        LandVegetationArray fresh;
        fresh.width = 5, fresh.height = 10, fresh.size = 200, fresh.elements = 1000;
        // 255 sets bits 0 to 7, so a new array starts active on the first eight texture classes.
        fresh.class_mask = 255;
        std::snprintf(fresh.name, sizeof fresh.name, "%s", file);
        // Setting the index equal to the count appends: with three arrays, the new one goes in at
        // index 3. The list is refilled only if the land accepts it.
        if (land().land_set_vegetation_array(land().land_vegetation_array_count(), fresh)) fill_used(ui);
    }
}

void show_array(VegetationWindow& ui, int32_t i) {
    LandVegetationArray a;
    if (!land().land_vegetation_array(i, a)) return;
    ui.l.name->gui_set_text(a.name);
    editor_show_table_picture(ui.l.picture, a.name, "common");
    const float values[4] = {a.width, a.height, a.size, a.elements};
    for (int k = 0; k < 4; ++k) {
        char text[32];
        // A width of 12.34 shows as "12.3". Keeping that same text in shown lets Apply see the
        // field as untouched and leave 12.34 alone.
        std::snprintf(text, sizeof text, "%3.1f", double(values[k]));
        ui.entries[k]->gui_set_text(text);
        ui.shown[k] = text;
    }
    // Replaces the mask being edited, so class toggles that were not applied are dropped when a
    // used array is picked. The mask has to be set before fill_classes reads it.
    scenery_tables_edit().class_mask = a.class_mask;
    fill_classes(ui);
}

void child_activated(GuiWindow& w, VegetationWindow& ui) {
    const GuiWindow* child = w.gui_active_child();
    if (editor_show_available_pick(child, ui.l, "common")) return;
    if (child == ui.l.used) {
        show_array(ui, ui.l.used->gui_selected_list_index());
    } else if (child == ui.classes) {
        const int32_t j = ui.classes->gui_selected_list_index();
        // A toggle needs a selected array to belong to, as well as a class row.
        if (ui.l.used->gui_selected_list_index() < 0 || j < 0) return;
        // Flips one bit: picking row 2 with mask 5 gives 1, and picking it again gives 5. The list
        // is then rebuilt to show the new state.
        scenery_tables_edit().class_mask ^= uint32_t(1) << (j % 32);
        fill_classes(ui);
    }
}

void answer(VegetationWindow& ui, int32_t tag) {
    // Any answer but 1 leaves both the land and the file alone.
    if (overlay().message_box_answer != 1) return;
    if (tag == kReloadSceneryTag) {
        (void)land().land_reload_scenery_txt();
        fill_used(ui);
    } else if (tag == kSaveChangesTag) {
        // Cleared first so that an error left by an earlier call cannot be mistaken for one from
        // this save.
        errno = 0;
        editor_say_saved(land().land_save_scenery_txt(false), "[scenery.txt] saved", "scenery.txt");
    }
}

void command(GuiWindow& w, VegetationWindow& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiChildActivated: child_activated(w, ui); break;
    case kGuiMessageBoxAnswer: answer(ui, message_box_request()); break;
    default: break;
    }
}

// Slider messages and closing need no handling here, unlike in the texture window, as this page
// has no slider and shows no ground grid.
constexpr GuiWindowTable<VegetationWindow> kTable{.build = build, .command = command};

}  // namespace

int32_t vegetation_design_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
