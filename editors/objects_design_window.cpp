// "Objects Design": the way into design mode. It lists the object files of a
// type, adds the chosen one where the camera looks, deletes and clones the
// selection, and its boxes and buttons choose what a drag does: the mode
// word is worked out from them after every press.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Lists object files by type, places the chosen one, and turns the state of its boxes and buttons
// into the scene proxy's editor_mode. The on flags of the controls are the only record of the
// current tool: handlers change them first, and set_mode_from_boxes then derives the number. build
// fills the lists and enters design mode, reactivation derives the mode again and re-enters it,
// and closing leaves it. The type row is also the row of kPatterns, so those two tables must keep
// the same order.
constexpr const char* kTypes[] = {"Models", "Animations", "Arrays",  "Decals", "Roads", "Tracks",
                                  "Patches", "Runways",   "Beacons", "Sounds", "Others"};
// Shown for the last type, "Others", in place of files. That type has no row in kPatterns, which
// holds 10 rows for the 11 types.
constexpr const char* kOthers[] = {"[Blink]",     "[Beam]",      "[DecalRed]",  "[DecalGreen]", "[DecalBlue]",
                                   "[DecalWhite]", "[Light]",     "[LightArray]", "[PathRed]",   "[PathGreen]",
                                   "[PathBlue]",  "[PathWhite]", "[PathStrobe]", "[PathVASI]",  "[Fire]",
                                   "[Smoke]",     "[Thermal]"};
// The file patterns of each type, under the scenery folder (%s) and common\.
constexpr const char* kPatterns[][4] = {
    {"scenery\\%s\\*.x", "common\\*.x", "scenery\\%s\\*.xx", "common\\*.xx"},
    {"scenery\\%s\\animation*.x", "common\\animation*.x", "scenery\\%s\\animation*.xx", "common\\animation*.xx"},
    {"scenery\\%s\\*array*", "common\\*array*", nullptr, nullptr},
    {"scenery\\%s\\*decal*", "common\\*decal*", nullptr, nullptr},
    {"scenery\\%s\\*road*", "common\\*road*", nullptr, nullptr},
    {"scenery\\%s\\*track*", "common\\*track*", nullptr, nullptr},
    {"scenery\\%s\\*patch*", "common\\*patch*", nullptr, nullptr},
    {"scenery\\%s\\*runway*", "common\\*runway*", nullptr, nullptr},
    {"scenery\\%s\\blink*.def", "common\\blink*.def", nullptr, nullptr},
    {"scenery\\%s\\*.wav", "common\\*.wav", "sounds\\*.wav", nullptr},
};

// build sets these pointers before any handler uses them, and the handlers tell which control was
// pressed by comparing against them.
struct DesignWindow {
    GuiWindow* types = nullptr;
    GuiWindow* files = nullptr;
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* pick = nullptr;
    GuiControl* add = nullptr;
    GuiControl* remove = nullptr;
    // X, Y and Z in that order, worth 1, 2 and 4 in the mode word.
    GuiControl* axis[3] = {};
    GuiControl* move = nullptr;
    GuiControl* rotate = nullptr;
    GuiControl* scale = nullptr;
    GuiControl* clone = nullptr;
    GuiControl* files_button = nullptr;
    GuiControl* manage = nullptr;
};

// Null when no file is selected; callers test for it.
const char* selected_file(DesignWindow& ui) { return gui_list_selection(ui.files); }

void fill_files(DesignWindow& ui, int type) {
    GuiWindow& list = *ui.files;
    list.gui_clear_list();
    // A type outside the table leaves the list empty.
    if (type < 0 || type >= int(std::size(kTypes))) return;
    // Tested before kPatterns is indexed, because row 10, "Others", lies past that table's end.
    if (type == int(std::size(kTypes)) - 1) {
        for (const char* tag : kOthers) list.gui_add_list_item(tag);
    } else {
        const char* scenery = scene_proxy().scenery_name;
        // The list was cleared once above, so the matches of all patterns gather in it. Rows with
        // fewer than four patterns are padded with null.
        for (const char* pattern : kPatterns[type]) {
            if (!pattern) continue;
            char path[kProxyNameSize + 64];
            // The pattern itself is the format string. With a scenery named "alps", Roads gives
            // scenery\alps\*road*; the common and sounds patterns hold no %s, and the extra
            // argument is then ignored.
            std::snprintf(path, sizeof path, pattern, scenery);
            list.gui_fill_list_from_files(path, true);
        }
        list.gui_sort_list();
    }
    if (list.gui_list_count() > 0) list.gui_select_list_item(0);
}

// The tool is 1 for move, 2 for rotate and 3 for scale, as activate passes it.
void label_axes(DesignWindow& ui, int tool) {
    char x[16], y[16], z[16];
    editor_label_axis_boxes(tool, x, y, z);
    ui.axis[0]->gui_set_text(x), ui.axis[1]->gui_set_text(y), ui.axis[2]->gui_set_text(z);
}

// The mode word the boxes and buttons stand for; 512 when none is ticked.
void set_mode_from_boxes(DesignWindow& ui) {
    // The sum relies on each on flag being 0 or 1. Move has no term of its own: three ticked axes
    // with neither Rotate, Scale nor Pick give 1 + 2 + 4 = 7, which is a move along all axes.
    const int mode = ui.axis[0]->on + 2 * ui.axis[1]->on + 4 * ui.axis[2]->on + 8 * ui.rotate->on +
                     16 * ui.scale->on + kEditPick * ui.pick->on;
    scene_proxy().editor_mode = mode != 0 ? mode : kEditIdle;
}

// After an object was added or cloned: it can be dragged over the ground at once.
void ready_to_move(DesignWindow& ui) {
    // Only the controls change here; the mode follows when activate reaches set_mode_from_boxes.
    // With Pick off the result is 7.
    ui.move->on = 1, ui.rotate->on = 0, ui.scale->on = 0;
    for (GuiControl* a : ui.axis) a->on = 1;
    ui.pick->on = 0;
    label_axes(ui, 1);
}

void build(GuiWindow& w, DesignWindow& ui) {
    editor_build_window_frame(w, "Objects Design");
    gui_add_control_at(w, -0.25f, 1.03f, 0.25f, 1.1f, kGuiTitleText, "Object Type");
    ui.files = gui_add_child_at(w, -0.25f, 0.3f, 0.25f, 0.9f, kGuiListBox);
    ui.picture = gui_add_control_at(w, -0.25f, -0.4f, 0.25f, 0.25f, kGuiPicture, nullptr);
    ui.name = gui_add_control_at(w, -0.25f, 0.17f, 0.25f, 0.25f, kGuiTitleText, "Object Name");
    ui.name->text_colour[3] = 127;
    ui.pick = gui_add_control_at(w, -0.25f, -0.55f, 0.25f, -0.45f, kGuiCheckBox, "Pick objects");
    ui.pick->on = 1;
    ui.add = gui_add_control_at(w, -0.25f, -0.72f, 0.25f, -0.6f, kGuiPushButton, "Add Object");
    ui.remove = gui_add_control_at(w, -0.25f, -0.88f, 0.25f, -0.76f, kGuiPushButton, "Delete Object");
    ui.axis[0] = gui_add_control_at(w, -0.25f, -1.02f, 0.25f, -0.92f, kGuiCheckBox, "Move X ");
    ui.axis[1] = gui_add_control_at(w, -0.25f, -1.14f, 0.25f, -1.04f, kGuiCheckBox, "Move Y ");
    ui.axis[2] = gui_add_control_at(w, -0.25f, -1.26f, 0.25f, -1.16f, kGuiCheckBox, "Move Z ");
    ui.move = gui_add_control_at(w, 0.01f, -1.42f, 0.25f, -1.3f, kGuiPushButton, "Move");
    ui.rotate = gui_add_control_at(w, 0.01f, -1.58f, 0.25f, -1.46f, kGuiPushButton, "Rotate");
    ui.scale = gui_add_control_at(w, -0.25f, -1.42f, -0.01f, -1.3f, kGuiPushButton, "Scale");
    // activate reads the on flag of these three as the tool's state after the press.
    for (GuiControl* b : {ui.move, ui.rotate, ui.scale}) b->toggles = 1;
    ui.clone = gui_add_control_at(w, -0.25f, -1.58f, -0.01f, -1.46f, kGuiPushButton, "Clone");
    gui_add_control_at(w, -0.25f, -1.7f, 0.25f, -1.6f, kGuiLabel, "CTRL or SHIFT for Multi");
    ui.files_button = gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Files");
    ui.manage = gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Manage");
    // Last, so that its open list lies over the file list below it.
    ui.types = gui_add_child_at(w, -0.25f, 0.95f, 0.25f, 1.03f, kGuiComboBox);
    for (const char* type : kTypes) ui.types->gui_top_add_list_item(type);
    ui.types->gui_window_fit_combo_list();
    ui.types->gui_top_select_item(0);
    // Matches the combo's selected row 0, "Models".
    fill_files(ui, 0);
    editor_enter_design_mode();
    // The same mode the boxes give when Pick alone is ticked, as it is set above.
    scene_proxy().editor_mode = kEditPick;
}

void child_activated(GuiWindow& w, DesignWindow& ui) {
    const GuiWindow* child = w.gui_active_child();
    if (child == ui.types) {
        fill_files(ui, ui.types->gui_top_selected_index());
    } else if (child == ui.files) {
        if (const char* file = selected_file(ui)) {
            ui.name->gui_set_text(file);
            char path[300];
            // A name that is not found as a media file is passed on as it stands, so an entry that
            // is no file, such as "[Fire]", can still be used.
            if (!find_media_file(path, sizeof path, file)) std::snprintf(path, sizeof path, "%s", file);
            editor_preview(ui.picture, path);
        }
    }
}

void add_chosen_object(DesignWindow& ui) {
    const char* file = selected_file(ui);
    if (!file) return;
    char path[300];
    if (!find_media_file(path, sizeof path, file)) std::snprintf(path, sizeof path, "%s", file);
    editor_add_object(path);
}

void activate(GuiWindow& w, DesignWindow& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    // These two switch to another page. They return before the mode is worked out, and the close
    // handler leaves design mode.
    if (c == ui.files_button || c == ui.manage) {
        overlay().pending_screen_command =
            c == ui.files_button ? kScreenCommandSceneryFiles : kScreenCommandObjectsManagement;
        w.gui_close();
        return;
    }
    if (c == ui.move || c == ui.rotate || c == ui.scale) {
        // c equals one of the window's own non-const pointers here, so casting the const away is
        // legitimate.
        GuiControl* b = const_cast<GuiControl*>(c);
        // The flag is off when the press switched the tool off; the selection is then dropped as
        // well.
        if (!b->on) editor_clear_selection_now();
        // Keeps at most one tool on, which the mode word and the axis captions depend on.
        for (GuiControl* other : {ui.move, ui.rotate, ui.scale})
            if (other != b) other->on = 0;
        if (b == ui.move) {
            // The axes follow the button, so switching Move off unticks all three.
            for (GuiControl* a : ui.axis) a->on = b->on;
        } else if (b == ui.rotate) {
            // Rotation starts about Y alone. Switching it on gives 2 for the Y box and 8 for
            // Rotate, so 10 plus kEditPick from the line below.
            ui.axis[0]->on = 0, ui.axis[2]->on = 0, ui.axis[1]->on = b->on;
        } else {
            for (GuiControl* a : ui.axis) a->on = b->on;
        }
        // Picking stays on with a tool chosen by hand, unlike after Add or Clone, where
        // ready_to_move turns it off.
        ui.pick->on = 1;
        label_axes(ui, b == ui.move ? 1 : b == ui.rotate ? 2 : 3);
    } else if (c == ui.add) {
        add_chosen_object(ui);
        ready_to_move(ui);
    } else if (c == ui.remove) {
        editor_delete_selection();
        ui.pick->on = 1;
    } else if (c == ui.clone) {
        editor_clone_selection();
        ready_to_move(ui);
    }
    // The check boxes have no branch above; a press on one takes effect here.
    set_mode_from_boxes(ui);
}

void current_object_changed(DesignWindow& ui) {
    const char* name = editor_current_object_changed(ui.name);
    // Without a name the picture and the axis captions stay as they are.
    if (!name) return;
    editor_preview(ui.picture, name);
    // At most one tool is on, so the order of these tests does not matter. With none on, the
    // captions keep their last words.
    if (ui.move->on) label_axes(ui, 1);
    else if (ui.rotate->on) label_axes(ui, 2);
    else if (ui.scale->on) label_axes(ui, 3);
}

void command(GuiWindow& w, DesignWindow& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiChildActivated: child_activated(w, ui); break;
    case kGuiReactivated:
        // editor_mode is shared with the management window, which writes it too, so this window's
        // boxes are applied again on return.
        set_mode_from_boxes(ui);
        editor_enter_design_mode();
        break;
    case kGuiCurrentObjectChanged: current_object_changed(ui); break;
    default: break;
    }
}

// Runs for the Files and Manage buttons too, as they close the window. The management window
// enters design mode again in its own build.
void closing(GuiWindow&, DesignWindow&) { editor_leave_design_mode(); }

constexpr GuiWindowTable<DesignWindow> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t objects_design_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
