// What the window tests do to a window of the toolkit: find a control by its
// caption and activate it as a click and release would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "scene/gui.h"

/// The first control of the window whose text is `text`, or null.
inline GuiControl* control_with_text(GuiWindow& w, const char* text) {
    for (int32_t i = 1; i <= w.control_count; ++i) {
        GuiControl* c = w.gui_control_at(i);
        if (c->text && std::strcmp(c->text, text) == 0) return c;
    }
    return nullptr;
}

/// Activates the control as the toolkit does on release (a toggling one flips first).
inline void press(GuiWindow& w, GuiControl* c) {
    ASSERT_NE(c, nullptr);
    w.pressed_control = w.gui_control_index(c);
    if (c->toggles) c->on = !c->on;
    w.gui_send(kGuiActivate);
}
