// Keyboard input: Escape, navigation keys, the edit buffer and type-ahead.
#include <cstring>

#include "app/scene_proxy.h"
#include "platform/window.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

GuiWindow* focused_window() { return static_cast<GuiWindow*>(scene_proxy().gui_key_focus_window); }
GuiWindow* entry_window() { return static_cast<GuiWindow*>(scene_proxy().gui_text_entry_window); }

void start_type_ahead() {
    SceneProxy& hub = scene_proxy();
    hub.gui_type_ahead_pending = 1;
    hub.gui_type_ahead_time = gui_now();
}

// Escape: close visible dialogs from the top, hidden ones silently on the way;
// with none left, open the quit window.
void escape(GuiWindow& root) {
    const GuiLinks& links = gui_links();
    if (!root.open) {
        root.gui_set_root_screen(gui_flight_root(root));
        return;
    }
    for (;;) {
        GuiWindow* dialog = root.gui_find_top_window_of_kind(kGuiDialog);
        if (!dialog) {
            if (links.quit) root.gui_open_window(links.quit);
            return;
        }
        const bool was_open = dialog->open;
        if (was_open && !dialog->gui_may_close()) return;
        // The dialog found is the one closed, even when a non-dialog lies above it.
        dialog->gui_send(kGuiClose);
        root.gui_delete_child(dialog);
        gui_clear_focus();
        if (was_open) return;
    }
}

// The window's own place of a normalised screen point lies on one of its
// drawn controls (a dialog's body, a text view's area and bars).
bool covers(GuiWindow& w, float x, float y) {
    w.gui_update_matrices();
    const Vec3 p = vec3_transform_coord(Vec3{x, y, 0}, w.inverse_view);
    for (int32_t i = 1; i <= w.control_count; ++i) {
        const GuiControl* c = w.gui_control_at(i);
        float x1, y1, x2, y2;
        c->gui_shifted_rect(x1, y1, x2, y2);
        if (c->visible && x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2) return true;
    }
    return false;
}

// The text view under a normalised screen point, searched in the window's open children from the top.
GuiWindow* text_under(GuiWindow& w, float x, float y) {
    GuiWindow* found = nullptr;
    for (int32_t i = w.child_count; i >= 1 && !found; --i) {
        GuiWindow* child = w.gui_child_at(i);
        if (!child->open) continue;
        if (child->kind == kGuiTextView && covers(*child, x, y)) return child;
        found = text_under(*child, x, y);
    }
    return found;
}

// The window in front on the root: its topmost open child, or the question box while one is up.
GuiWindow* front_window(GuiWindow& root) {
    GuiWindow* front = nullptr;
    for (int32_t i = root.child_count; i >= 1; --i) {
        GuiWindow* child = root.gui_child_at(i);
        if (!child->open) continue;
        if (child->modal) return child;
        if (!front) front = child;
    }
    return front;
}

// The open window under the pointer and the text view in it under the
// pointer (null when none); only the question box while one is up.
GuiWindow* window_under_pointer(GuiWindow& root, GuiWindow*& text) {
    const Overlay2D& o = overlay();
    const GuiWindow* front = front_window(root);
    text = nullptr;
    for (int32_t i = root.child_count; i >= 1; --i) {
        GuiWindow* w = root.gui_child_at(i);
        if (!w->open || (front && front->modal && w != front)) continue;
        if (!covers(*w, o.gui_mouse_x, o.gui_mouse_y)) continue;
        text = text_under(*w, o.gui_mouse_x, o.gui_mouse_y);
        return w;
    }
    return nullptr;
}

// Page Up, Page Down, Home and End for the text of the window in front, when
// that text asks for them and no list, text or entry has the keyboard.
bool page_front_text(GuiWindow& root, uint32_t key) {
    const SceneProxy& hub = scene_proxy();
    if (!root.open || hub.gui_key_focus || hub.gui_text_entry_focus) return false;
    if (key != vk_prior && key != vk_next && key != vk_home && key != vk_end) return false;
    GuiWindow* front = front_window(root);
    if (!front) return false;
    for (int32_t i = 1; i <= front->child_count; ++i) {
        GuiWindow* child = front->gui_child_at(i);
        if (child->open && child->kind == kGuiTextView && child->page_keys) {
            child->gui_text_view_key(key);
            return true;
        }
    }
    return false;
}

}  // namespace

bool gui_on_key(uint32_t message, uint32_t param) {
    GuiWindow& root = gui_root();
    GuiWalk walk;
    SceneProxy& hub = scene_proxy();
    if (message == msg_keydown) {
        if (param == vk_escape) {
            gui_play_sound(4);
            escape(root);
        } else if (param == vk_f11) {
            gui_switch_flight_root(root);
        } else if (page_front_text(root, param)) {
            return true;
        } else {
            root.gui_on_nav_key(param);
        }
        return false;
    }
    if (message == msg_char) {
        if (hub.gui_text_entry_focus) {
            const size_t n = strlen(hub.gui_edit_text);
            if (param == 8) {
                if (n > 0) hub.gui_edit_text[n - 1] = 0;
            } else if (n < static_cast<size_t>(kGuiEditTextSize - 1)) {
                hub.gui_edit_text[n] = param == 9 ? '\n' : static_cast<char>(param);
                hub.gui_edit_text[n + 1] = 0;
            }
            gui_commit_edit_text();
            gui_play_sound(4);
        } else if (hub.gui_key_focus) {
            GuiWindow* w = focused_window();
            if (w && w->kind == kGuiListBox) {
                w->gui_list_key(param);
                start_type_ahead();
            }
            gui_play_sound(4);
        }
        return false;
    }
    if (message != msg_mousewheel || !root.open) return false;
    // The text under the pointer moves a page a notch, else the list or text
    // that has the keyboard; over a window the wheel is the window's alone,
    // so the view behind it does not zoom.
    const int16_t delta = static_cast<int16_t>(param >> 16);
    GuiWindow* text = nullptr;
    const GuiWindow* under = window_under_pointer(root, text);
    if (text) {
        text->gui_text_view_key(delta > 0 ? vk_prior : vk_next);
    } else if (hub.gui_key_focus && focused_window()) {
        // A list moves its selection an item a notch; a text is read a page at a time.
        if (focused_window()->kind == kGuiTextView) root.gui_on_nav_key(delta > 0 ? vk_prior : vk_next);
        else root.gui_on_nav_key(delta > 0 ? vk_up : vk_down);
    }
    return under != nullptr;
}

void GuiWindow::gui_on_nav_key(uint32_t key) {
    if (key < 13 || key > 40) return;
    GuiWalk walk;
    SceneProxy& hub = scene_proxy();
    if (key == vk_return) {
        if (hub.gui_key_focus && focused_window()) {
            focused_window()->gui_window_release();
            hub.gui_key_focus = 0;
        } else if (hub.gui_text_entry_focus && entry_window()) {
            GuiWindow* w = entry_window();
            if (w->procedure && w->open) w->gui_send(kGuiEnter);
            w->pressed_control = w->selected_control = 0;
            hub.gui_text_entry_focus = 0;
        } else if (GuiWindow* top = gui_top_window(); top && top->procedure && top->open) {
            top->gui_send(kGuiEnter);
        }
        gui_play_sound(4);
        return;
    }
    if (!hub.gui_key_focus || !focused_window()) return;
    GuiWindow* w = focused_window();
    const bool text_ends = (key == vk_home || key == vk_end) && w->kind == kGuiTextView;
    const bool navigation = key == vk_prior || key == vk_next || (key >= vk_left && key <= vk_down) || text_ends;
    if (!navigation) return;
    if (w->kind == kGuiListBox) {
        w->gui_list_key(key);
        start_type_ahead();
    } else if (w->kind == kGuiTextView) {
        w->gui_text_view_key(key);
    }
    gui_play_sound(4);
}

void gui_commit_edit_text() {
    SceneProxy& hub = scene_proxy();
    GuiWindow* w = entry_window();
    GuiControl* c = w ? w->gui_selected_control() : nullptr;
    if (!c || !c->text || strlen(hub.gui_edit_text) >= static_cast<size_t>(kGuiEditTextSize)) return;
    c->gui_set_text(hub.gui_edit_text);
    if (c->multi_line)
        for (char* p = c->text; *p; ++p)
            if (*p == '\r') *p = '\n';
}

void GuiWindow::gui_finish_type_ahead() {
    if (!parent || !parent->procedure) return;
    GuiWalk walk;
    parent->gui_make_active_child(this);
    parent->gui_send(kGuiChildSelection);
    parent->gui_send(kGuiChildActivated);
}
