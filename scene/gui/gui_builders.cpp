// Building a window's contents by rectangle.
#include "scene/gui/gui_builders.h"

#include "scene/gui/gui.h"

// Each helper appends through the window's own add method and then fetches the newest control or
// child, so the add and the fetch must stay next to each other. The prose helper builds on the
// child helper, and the list helper reads a selection back by counting item controls.
GuiControl* gui_add_control_at(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind, const char* text) {
    w.gui_add_control();
    GuiControl* c = w.gui_last_control()->gui_set_control(x1, y1, x2, y2, kind);
    if (text) c->gui_set_text(text);
    return c;
}

GuiWindow* gui_add_child_at(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind) {
    w.gui_add_child_window();
    GuiWindow* child = w.gui_top_window();
    child->gui_build_frame(x1, y1, x2, y2, kind);
    return child;
}

GuiWindow* gui_add_prose_at(GuiWindow& w, float x1, float y1, float x2, float y2) {
    GuiWindow* view = gui_add_child_at(w, x1, y1, x2, y2, kGuiTextView);
    if (GuiControl* area = view->gui_find_control(kGuiTextArea)) area->word_wrap = 1;
    return view;
}

const char* gui_list_selection(const GuiWindow* list) {
    const int32_t index = list ? list->gui_selected_list_index() : -1;
    if (index < 0) return nullptr;
    int32_t n = 0;
    for (int32_t i = 1; i <= list->control_count; ++i) {
        // The selected index counts list items from zero, while arrows, thumb and troughs share
        // the same array. The counter moves only on a kGuiListItem, so index 0 yields the first
        // item wherever it sits.
        const GuiControl* c = list->gui_control_at(i);
        if (c && c->kind == kGuiListItem && n++ == index) return c->text;
    }
    return nullptr;
}
