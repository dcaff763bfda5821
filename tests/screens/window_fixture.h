// What the window tests do to a window of the toolkit: find a control by its
// caption and activate it as a click and release would; find a list by its
// place and pick one of its items as a click would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/gui/gui.h"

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

/// Releases a check box as the toolkit does: it flips whatever its toggle flag, then activates.
inline void tick(GuiWindow& w, const char* caption) {
    GuiControl* c = control_with_text(w, caption);
    ASSERT_NE(c, nullptr) << caption;
    c->on = !c->on;
    w.pressed_control = w.gui_control_index(c);
    w.gui_send(kGuiActivate);
}

/// The list child whose area's top-left corner is (x1, y2), or null.
inline GuiWindow* list_at(GuiWindow& w, float x1, float y2) {
    for (int32_t i = 1; i <= w.child_count; ++i) {
        GuiWindow* c = w.gui_child_at(i);
        const GuiControl* area = c->gui_find_control(kGuiListArea);
        if (area && area->x1 == x1 && area->y2 == y2) return c;
    }
    return nullptr;
}

/// The text of the list's item `index` (from 0), or "".
inline std::string item(GuiWindow& list, int index) {
    int n = 0;
    for (int32_t i = 1; i <= list.control_count; ++i) {
        const GuiControl* c = list.gui_control_at(i);
        if (c->kind == kGuiListItem && n++ == index) return c->text;
    }
    return "";
}

/// Selects item `index` of the list and tells the window, as a click on it does.
inline void select_item(GuiWindow& w, GuiWindow* list, int index) {
    ASSERT_NE(list, nullptr);
    list->gui_select_list_item(index);
    w.gui_make_active_child(list);
    w.gui_send(kGuiChildSelection);
}
