// The frame and keys of the windows a cockpit display opens.
#include "scene/gui/gui.h"
#include "screens/display_window_local.h"
#include "screens/screens_local.h"

namespace {
constexpr int32_t kKeyFace = 227;
}  // namespace

void display_build_frame(GuiWindow& w, float x1, float y1, float x2, float y2, const char* title) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(x1, y1, x2, y2, kGuiDialog);
    w.gui_set_title(title);
    if (GuiControl* body = w.gui_first_control()) body->gui_control_set_colour(63, 63, 63, 191);
    if (GuiControl* bar = w.gui_find_control(kGuiTitleBar)) bar->gui_control_set_colour(127, 127, 127, 255);
}

GuiControl* display_add_key(GuiWindow& w, float x1, float y1, float x2, float y2, const char* caption) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiPushButton, caption);
    // The push button's own pictures are the toolkit's shared ones: let go of them, not release them.
    c->picture = {};
    c->pressed_picture = {};
    (void)screens_load_picture(kKeyFace, c->picture);
    return c;
}
