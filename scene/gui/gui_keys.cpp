// Keyboard input: Escape, navigation keys, the edit buffer and type-ahead.
#include <cstring>

#include "app/scene_proxy.h"
#include "platform/window.h"
#include "scene/gui/gui_local.h"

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

}  // namespace

void gui_on_key(uint32_t message, uint32_t param) {
    GuiWindow& root = gui_root();
    GuiWalk walk;
    SceneProxy& hub = scene_proxy();
    if (message == msg_keydown) {
        if (param == vk_escape) {
            gui_play_sound(4);
            escape(root);
        } else if (param == vk_f11) {
            gui_switch_flight_root(root);
        } else {
            root.gui_on_nav_key(param);
        }
        return;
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
        return;
    }
    if (message == msg_mousewheel && hub.gui_key_focus && focused_window()) {
        const int16_t delta = static_cast<int16_t>(param >> 16);
        // A list moves its selection an item a notch; a text is read a page at a time.
        if (focused_window()->kind == kGuiTextView) root.gui_on_nav_key(delta > 0 ? vk_prior : vk_next);
        else root.gui_on_nav_key(delta > 0 ? vk_up : vk_down);
    }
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
    const bool navigation = key == vk_prior || key == vk_next || (key >= vk_left && key <= vk_down);
    if (!navigation || !hub.gui_key_focus || !focused_window()) return;
    GuiWindow* w = focused_window();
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
