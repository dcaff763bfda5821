// "Objects Management": steps through the objects of the current one's
// frame, draws the selection first or last, hides and ignores objects and
// brings them all back, copies the viewed point's position, and sets whether
// objects stay above the water. It sets no drag tool: any press here leaves
// design mode picking or idle.
#include <iterator>

#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// The commands by caption, each running as soon as its button is released.
struct Command {
    const char* caption;
    // Lower and upper edge of the button; the left and right edges are the same for the whole
    // column and stand in build.
    float y1, y2;
    // Takes no window or control, so a command finds what it works on in the editor's own state.
    void (*run)();
};
// build and activate both loop over this table, so a new row gets its button and its action
// without further code. Its heights must still fit the column: the lowest button ends at -1.16,
// and the water box begins at -1.26.
constexpr Command kCommands[] = {
    {"Prev", 0.15f, 0.27f, editor_select_previous},
    {"Next", -0.02f, 0.1f, editor_select_next},
    {"Set Back", -0.19f, -0.07f, editor_send_selection_back},
    {"Set Front", -0.36f, -0.24f, editor_bring_selection_front},
    {"Hide", -0.52f, -0.4f, editor_hide_selection},
    {"Show All", -0.68f, -0.56f, editor_show_all_objects},
    {"Ignore", -0.84f, -0.72f, editor_ignore_selection},
    {"Reset All", -1.0f, -0.88f, editor_reset_all_objects},
    {"Copy Coords", -1.16f, -1.04f, editor_copy_view_point},
};

struct ManagementWindow {
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* pick = nullptr;
    GuiControl* above_water = nullptr;
    GuiControl* design = nullptr;
    GuiControl* files = nullptr;
    // Entry i is the button of kCommands[i]; activate relies on that pairing.
    GuiControl* commands[std::size(kCommands)] = {};
};

// Sets one of two values outright, so axis and tool bits left by the design window are dropped.
void set_mode(ManagementWindow& ui) { scene_proxy().editor_mode = ui.pick->on ? kEditPick : kEditIdle; }

void build(GuiWindow& w, ManagementWindow& ui) {
    editor_build_window_frame(w, "Objects Management");
    ui.picture = gui_add_control_at(w, -0.25f, 0.47f, 0.25f, 1.12f, kGuiPicture, nullptr);
    ui.name = gui_add_control_at(w, -0.25f, 1.04f, 0.25f, 1.12f, kGuiTitleText, "Object Name");
    ui.name->text_colour[3] = 127;
    ui.pick = gui_add_control_at(w, -0.25f, 0.32f, 0.25f, 0.42f, kGuiCheckBox, "Pick objects");
    ui.pick->on = 1;
    for (size_t i = 0; i < std::size(kCommands); ++i)
        ui.commands[i] = gui_add_control_at(w, -0.25f, kCommands[i].y1, 0.25f, kCommands[i].y2, kGuiPushButton,
                                            kCommands[i].caption);
    ui.above_water = gui_add_control_at(w, -0.3f, -1.36f, 0.3f, -1.26f, kGuiCheckBox, "Objects above water");
    // The box starts from the editor's shared setting, so opening the window does not change it.
    ui.above_water->on = editor_objects_above_water() ? 1 : 0;
    gui_add_control_at(w, -0.25f, -1.5f, 0.25f, -1.4f, kGuiLabel, "CTRL to Pick Multi");
    gui_add_control_at(w, -0.25f, -1.62f, 0.25f, -1.52f, kGuiLabel, "SHIFT to Pick Window");
    ui.design = gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Design");
    ui.files = gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Files");
    editor_enter_design_mode();
    // Agrees with the Pick box ticked above, so set_mode would give the same value.
    scene_proxy().editor_mode = kEditPick;
}

void activate(GuiWindow& w, ManagementWindow& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == ui.design || c == ui.files) {
        // The next page is requested before the window closes, and the return keeps the closed
        // window's controls from being used below.
        overlay().pending_screen_command = c == ui.design ? kScreenCommandObjectsDesign : kScreenCommandSceneryFiles;
        w.gui_close();
        return;
    }
    // The buttons are distinct controls, so at most one command runs. A press on a check box
    // matches none and goes on to the lines below.
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (c == ui.commands[i]) kCommands[i].run();
    // Done after the command and on each press that stays on this page, so a change of the Pick
    // box needs no branch of its own.
    set_mode(ui);
    // The accessor returns a reference, so this assignment writes the setting itself. It is
    // repeated on other presses too, where it stores the box's unchanged state.
    editor_objects_above_water() = ui.above_water->on != 0;
}

void command(GuiWindow& w, ManagementWindow& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiReactivated:
        // Another page may have set a different mode meanwhile; this window's Pick box decides
        // again.
        set_mode(ui);
        editor_enter_design_mode();
        break;
    case kGuiCurrentObjectChanged: editor_preview(ui.picture, editor_current_object_changed(ui.name)); break;
    default: break;
    }
}

// Also runs when Design or Files closes the window; the design window then enters design mode
// afresh in its build.
void closing(GuiWindow&, ManagementWindow&) { editor_leave_design_mode(); }

constexpr GuiWindowTable<ManagementWindow> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t objects_management_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
