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
#include "scene/gui/overlay.h"

namespace {

struct ManagementWindow {
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* pick = nullptr;
    GuiControl* above_water = nullptr;
    GuiControl* design = nullptr;
    GuiControl* files = nullptr;
};
ManagementWindow g_w;

// The commands by caption, each running as soon as its button is released.
struct Command {
    const char* caption;
    float y1, y2;
    void (*run)();
};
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
GuiControl* g_commands[std::size(kCommands)] = {};

void set_mode() { scene_proxy().editor_mode = g_w.pick->on ? kEditPick : kEditIdle; }

void build(GuiWindow& w) {
    editor_build_window_frame(w, "Objects Management");
    g_w.picture = gui_add_control_at(w, -0.25f, 0.47f, 0.25f, 1.12f, kGuiPicture, nullptr);
    g_w.name = gui_add_control_at(w, -0.25f, 1.04f, 0.25f, 1.12f, kGuiTitleText, "Object Name");
    g_w.name->text_colour[3] = 127;
    g_w.pick = gui_add_control_at(w, -0.25f, 0.32f, 0.25f, 0.42f, kGuiCheckBox, "Pick objects");
    g_w.pick->on = 1;
    for (size_t i = 0; i < std::size(kCommands); ++i)
        g_commands[i] = gui_add_control_at(w, -0.25f, kCommands[i].y1, 0.25f, kCommands[i].y2, kGuiPushButton,
                                           kCommands[i].caption);
    g_w.above_water = gui_add_control_at(w, -0.3f, -1.36f, 0.3f, -1.26f, kGuiCheckBox, "Objects above water");
    g_w.above_water->on = editor_objects_above_water() ? 1 : 0;
    gui_add_control_at(w, -0.25f, -1.5f, 0.25f, -1.4f, kGuiLabel, "CTRL to Pick Multi");
    gui_add_control_at(w, -0.25f, -1.62f, 0.25f, -1.52f, kGuiLabel, "SHIFT to Pick Window");
    g_w.design = gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Design");
    g_w.files = gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Files");
    editor_enter_design_mode();
    scene_proxy().editor_mode = kEditPick;
}

void activate(GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == g_w.design || c == g_w.files) {
        overlay().pending_screen_command = c == g_w.design ? kScreenCommandObjectsDesign : kScreenCommandSceneryFiles;
        w.gui_close();
        return;
    }
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (c == g_commands[i]) kCommands[i].run();
    set_mode();
    editor_objects_above_water() = g_w.above_water->on != 0;
}

}  // namespace

int32_t objects_management_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiReactivated:
        set_mode();
        editor_enter_design_mode();
        break;
    case kGuiClose: editor_leave_design_mode(); break;
    case kGuiCurrentObjectChanged: editor_preview(g_w.picture, editor_current_object_changed(g_w.name)); break;
    default: break;
    }
    return 0;
}
