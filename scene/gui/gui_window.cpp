// Windows: control and child arrays, ownership, lookup and window management.
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "app/run.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// A window state taken off its window but not yet freed. It is held as an untyped pointer with the
// deleter that knows the real type, since this list mixes states of different types.
struct ParkedState {
    void* state;
    void (*free)(void*);
};
// What a walk over the windows parked to free once it is out of them.
struct Parked {
    // Counts the GuiWalk and GuiHandlerScope objects now alive, in one shared counter. A handler
    // run inside a walk makes it 2, and leaving the handler brings it back to 1, so nothing is
    // freed under the walk.
    int walk_depth = 0;
    std::vector<GuiWindow*> windows;
    std::vector<GuiControl*> controls;
    std::vector<ParkedState> states;
};
Parked& parked() { return current_run().part<Parked>(); }

// Leaves a walk; the outermost frees what was parked during it.
void end_walk() {
    // Nested scopes only count down. Freeing starts once the depth is 0, which makes the
    // gui_dispose and gui_release_state calls inside the destructors below delete directly.
    if (--parked().walk_depth > 0) return;
    // Freeing may park nothing (the depth is 0), so one pass empties every list.
    while (!parked().windows.empty()) {
        GuiWindow* w = parked().windows.back();
        // The entry leaves the list before the delete, so the list never holds a pointer to a
        // window already freed.
        parked().windows.pop_back();
        delete w;
    }
    while (!parked().controls.empty()) {
        GuiControl* c = parked().controls.back();
        parked().controls.pop_back();
        delete c;
    }
    while (!parked().states.empty()) {
        const ParkedState s = parked().states.back();
        parked().states.pop_back();
        s.free(s.state);
    }
}

}  // namespace

GuiWalk::GuiWalk() { ++parked().walk_depth; }

GuiWalk::~GuiWalk() { end_walk(); }

GuiHandlerScope::GuiHandlerScope() { ++parked().walk_depth; }

GuiHandlerScope::~GuiHandlerScope() { end_walk(); }

// The caller must have taken the window out of its parent's array first, or the parent would
// dispose of it a second time. No kGuiClose is sent from here.
void gui_dispose(GuiWindow* window) {
    if (!window) return;
    if (parked().walk_depth == 0) {
        delete window;
        return;
    }
    // A walk may still hold this pointer. Marking it closed lets loops that test `open`, such as
    // gui_update_windows, pass over it.
    window->open = 0;
    parked().windows.push_back(window);
}

void gui_dispose(GuiControl* control) {
    if (!control) return;
    if (parked().walk_depth == 0) {
        delete control;
        return;
    }
    control->visible = 0;
    parked().controls.push_back(control);
}

// Drops the focus flags but leaves gui_key_focus_window and gui_text_entry_window pointing where
// they did. The window's destructor clears those pointers.
void gui_clear_focus() {
    SceneProxy& hub = scene_proxy();
    hub.gui_text_entry_focus = 0;
    hub.gui_key_focus = 0;
    hub.gui_type_ahead_pending = 0;
}

GuiWindow::GuiWindow() {
    control_capacity = child_capacity = kGuiArrayGrowth;
    // The trailing parentheses fill the new slots with null.
    controls = new GuiControl*[kGuiArrayGrowth]();
    children = new GuiWindow*[kGuiArrayGrowth]();
}

GuiWindow::~GuiWindow() {
    // Releases a state that no kGuiClose has released, as when a window is deleted without being
    // told. The children and controls go next, while the arrays that list them still exist.
    gui_release_state();
    gui_clear_window();
    delete[] controls;
    delete[] children;
    SceneProxy& hub = scene_proxy();
    if (hub.gui_key_focus_window == this) hub.gui_key_focus_window = nullptr, hub.gui_key_focus = 0;
    if (hub.gui_text_entry_window == this) hub.gui_text_entry_window = nullptr, hub.gui_text_entry_focus = 0;
    // A box whose asker is gone is never answered rather than answering freed memory.
    if (overlay().message_box_parent == this) overlay().message_box_parent = nullptr;
}

// Moves only the pointers, so GuiControl objects keep their addresses across growth. A saved copy
// of the `controls` array pointer does not survive it.
void GuiWindow::grow_controls() {
    GuiControl** grown = new GuiControl*[static_cast<size_t>(control_capacity + kGuiArrayGrowth)]();
    memcpy(grown, controls, sizeof(GuiControl*) * static_cast<size_t>(control_count));
    delete[] controls;
    controls = grown;
    control_capacity += kGuiArrayGrowth;
}

void GuiWindow::grow_children() {
    GuiWindow** grown = new GuiWindow*[static_cast<size_t>(child_capacity + kGuiArrayGrowth)]();
    memcpy(grown, children, sizeof(GuiWindow*) * static_cast<size_t>(child_count));
    delete[] children;
    children = grown;
    child_capacity += kGuiArrayGrowth;
}

int32_t GuiWindow::gui_add_control() {
    if (control_count >= control_capacity) grow_controls();
    controls[control_count++] = new GuiControl;
    // The new count is also the 1-based index of the new control: the first one returns 1, and
    // gui_control_at(1) reads controls[0]. Index 0 means none throughout this class.
    return control_count;
}

GuiControl* GuiWindow::gui_last_control() const { return control_count > 0 ? controls[control_count - 1] : nullptr; }
GuiControl* GuiWindow::gui_first_control() const { return control_count > 0 ? controls[0] : nullptr; }

GuiControl* GuiWindow::gui_control_at(int32_t i) const {
    return i >= 1 && i <= control_count ? controls[i - 1] : nullptr;
}

GuiWindow* GuiWindow::gui_child_at(int32_t i) const { return i >= 1 && i <= child_count ? children[i - 1] : nullptr; }

void GuiWindow::gui_remove_last_control() {
    if (control_count <= 0) return;
    GuiControl* c = controls[--control_count];
    controls[control_count] = nullptr;
    gui_dispose(c);
}

// The new child has a parent but no procedure yet, so gui_send does nothing on it until the caller
// sets one.
int32_t GuiWindow::gui_add_child_window() {
    if (child_count >= child_capacity) grow_children();
    GuiWindow* w = new GuiWindow;
    w->parent = this;
    children[child_count++] = w;
    return child_count;
}

GuiWindow* GuiWindow::gui_top_window() const { return child_count > 0 ? children[child_count - 1] : nullptr; }

void GuiWindow::gui_clear_window() {
    while (child_count > 0) delete_child_at(child_count - 1);
    while (control_count > 0) gui_remove_last_control();
    // These are 1-based indices into the arrays just emptied, so they go back to 0, none.
    pressed_control = selected_control = active_child = hovered_control = hovered_child = 0;
}

// Detaches a child, keeping the order of the others, and deletes it.
void GuiWindow::delete_child_at(int32_t i) {
    if (i < 0 || i >= child_count) return;
    GuiWindow* w = children[i];
    // Takes a 0-based index. With 4 children and i = 1, the 2 pointers after it move down one
    // slot, and slot 3 is then set to null.
    memmove(children + i, children + i + 1, sizeof(GuiWindow*) * static_cast<size_t>(child_count - i - 1));
    children[--child_count] = nullptr;
    gui_dispose(w);
}

void GuiWindow::gui_delete_child(GuiWindow* child) {
    // An unknown child has index 0 and is ignored. Otherwise the 1-based index becomes the 0-based
    // one that delete_child_at expects.
    if (const int32_t i = gui_child_index(child)) delete_child_at(i - 1);
}

int32_t GuiWindow::gui_child_index(const GuiWindow* child) const {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] == child) return i + 1;
    return 0;
}

int32_t GuiWindow::gui_control_index(const GuiControl* control) const {
    for (int32_t i = 0; i < control_count; ++i)
        if (controls[i] == control) return i + 1;
    return 0;
}

// Closed children are found too, which is how gui_toggle_window can open one again instead of
// building another.
GuiWindow* GuiWindow::gui_find_window(GuiWindowProc proc) const {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]->procedure == proc) return children[i];
    return nullptr;
}

GuiWindow* GuiWindow::gui_find_window_of_kind(uint32_t k) const {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]->kind == k) return children[i];
    return nullptr;
}

GuiWindow* GuiWindow::gui_find_top_window_of_kind(uint32_t k) const {
    for (int32_t i = child_count - 1; i >= 0; --i)
        if (children[i]->kind == k) return children[i];
    return nullptr;
}

GuiControl* GuiWindow::gui_find_control(uint32_t k) const {
    for (int32_t i = 0; i < control_count; ++i)
        if (controls[i]->kind == k) return controls[i];
    return nullptr;
}

GuiControl* GuiWindow::gui_find_control_last(uint32_t k) const {
    for (int32_t i = control_count - 1; i >= 0; --i)
        if (controls[i]->kind == k) return controls[i];
    return nullptr;
}

GuiControl* GuiWindow::gui_active_control() const { return gui_control_at(pressed_control); }
GuiControl* GuiWindow::gui_hovered_control() const { return gui_control_at(hovered_control); }
GuiControl* GuiWindow::gui_selected_control() const { return gui_control_at(selected_control); }
GuiWindow* GuiWindow::gui_active_child() const { return gui_child_at(active_child); }

// Falls back to this window when `child` is null or not one of its children, so the caller gets a
// window to work with either way.
GuiWindow* GuiWindow::gui_make_active_child(GuiWindow* child) {
    active_child = gui_child_index(child);
    return active_child ? child : this;
}

bool GuiWindow::gui_active_control_is(const char* value) const {
    const GuiControl* c = gui_active_control();
    return c && c->text && value && strcasecmp(c->text, value) == 0;
}

// The procedure's return value is dropped here. gui_may_close calls the procedure itself because
// it needs that answer.
void GuiWindow::gui_send(int32_t message) {
    if (procedure) procedure(*this, message);
}

// Serves any window, not just the root: gui_open_window builds each new child through it. The
// procedure is set before kGuiBuild so that the new one receives the message.
void GuiWindow::gui_set_root_screen(GuiWindowProc proc) {
    GuiWalk walk;
    gui_clear_focus();
    procedure = proc;
    gui_send(kGuiBuild);
}

// Swaps a dialog child with the last one so that it is drawn on top and hit first.
static void bring_dialog_to_top(GuiWindow& parent, GuiWindow* child) {
    // The index is 1-based. Children A, D, B, C with dialog D become A, C, B, D: the last child
    // takes the dialog's old place and the rest stay put.
    const int32_t i = parent.gui_child_index(child);
    if (i == 0 || child->kind != kGuiDialog) return;
    std::swap(parent.children[i - 1], parent.children[parent.child_count - 1]);
}

// Works only on a menu bar or plain panel; on other kinds it just clears the focus. The walk keeps
// `w` valid even if its own procedure deletes it while handling a message.
void GuiWindow::gui_open_window(GuiWindowProc proc) {
    GuiWalk walk;
    if (kind != kGuiMenuBar && kind != kGuiPlainPanel) {
        gui_clear_focus();
        return;
    }
    // On a plain panel, a window other than the message box replaces the dialogs on top and is
    // built anew. In the other cases a child that already has this procedure, open or closed, is
    // shown again.
    const bool title_screen = kind == kGuiPlainPanel && proc != gui_links().message_box;
    if (title_screen) {
        gui_close_dialogs();
    } else {
        for (int32_t i = 0; i < child_count; ++i) {
            GuiWindow* w = children[i];
            if (w->procedure != proc) continue;
            w->open = 1;
            w->fade_time = 0;
            bring_dialog_to_top(*this, w);
            w->gui_send(kGuiReactivated);
            // Returns at once, because the procedure may have changed the array this loop runs
            // over.
            return;
        }
    }
    gui_add_child_window();
    GuiWindow* w = gui_top_window();
    w->gui_set_root_screen(proc);
    if (kind == kGuiPlainPanel) {
        // Windows opened on a plain panel start fully transparent and fade in.
        w->alpha = 0;
        w->fade_in = 1;
    }
    gui_clear_focus();
}

// Closing here keeps the window in the array, unlike gui_close_window, so the next toggle
// reactivates it.
bool GuiWindow::gui_toggle_window(GuiWindowProc proc) {
    GuiWalk walk;
    GuiWindow* w = gui_find_window(proc);
    if (!w) {
        gui_open_window(proc);
        return true;
    }
    w->fade_time = 0;
    if (w->open) {
        // A refused close returns true, since the window is still open.
        if (!w->gui_may_close()) return true;
        w->open = 0;
        w->gui_send(kGuiClose);
        return false;
    }
    w->open = 1;
    bring_dialog_to_top(*this, w);
    w->gui_send(kGuiReactivated);
    return true;
}

// Deletes every child with this procedure, open or closed, without asking gui_may_close or sending
// kGuiClose. Each search starts afresh because the array has changed.
void GuiWindow::gui_close_window(GuiWindowProc proc) {
    GuiWalk walk;
    for (GuiWindow* w = gui_find_window(proc); w; w = gui_find_window(proc)) {
        const int32_t i = gui_child_index(w);
        // The last child takes the freed place, so the order can change: closing A in A, B, C
        // leaves C, B.
        std::swap(children[i - 1], children[child_count - 1]);
        delete_child_at(child_count - 1);
    }
    gui_clear_focus();
}

// False means only that the top window refused. With no children there is nothing to close and the
// result is true.
bool GuiWindow::gui_close_top_window() {
    GuiWalk walk;
    if (GuiWindow* w = gui_top_window()) {
        if (!w->gui_may_close()) {
            gui_clear_focus();
            return false;
        }
        w->gui_send(kGuiClose);
        // The procedure may have reordered the children: delete the window it was told about.
        gui_delete_child(w);
    }
    gui_clear_focus();
    return true;
}

void GuiWindow::gui_close_dialogs() {
    if (kind != kGuiMenuBar && kind != kGuiPlainPanel) return;
    GuiWalk walk;
    // Works from the top down and stops at the first child that is not a dialog or that refuses to
    // close, so dialogs beneath such a child stay.
    while (GuiWindow* w = gui_top_window()) {
        if (w->kind != kGuiDialog || !gui_close_top_window()) break;
    }
}

// The window stays in its parent's array and can be reactivated. It does not ask first; callers
// that must respect a refusal use gui_may_close. Without a procedure nothing changes, not even
// `open`.
void GuiWindow::gui_close() {
    if (!procedure) return;
    gui_send(kGuiClose);
    open = 0;
}

// Only windows on handler tables are asked: a bare procedure never refuses.
bool GuiWindow::gui_may_close() {
    return !procedure || !state || procedure(*this, kGuiCloseRequest) != kGuiKeepOpen;
}

void GuiWindow::gui_release_state() {
    if (!state) return;
    // The fields are copied and cleared before anything is freed, so a repeated call finds no
    // state and gui_window_state returns null from here on.
    const ParkedState s{state, state_delete};
    state = nullptr;
    state_delete = nullptr;
    state_type = nullptr;
    // A handler further up the stack may still hold a reference to this state, as when it closes
    // its own window, so the state is parked until the outermost scope ends.
    if (parked().walk_depth > 0) parked().states.push_back(s);
    else s.free(s.state);
}

void GuiWindow::gui_set_window_position(float x, float y) {
    // _41 and _42 are the matrix's translation, and _11 and _22 below its scale. Each setter
    // leaves the other's elements alone, so they can be called in either order.
    placement._41 = x;
    placement._42 = y;
    dirty = 1;
}

void GuiWindow::gui_set_window_scale(float sx, float sy) {
    placement._11 = sx;
    placement._22 = sy;
    dirty = 1;
}

float GuiWindow::placement_scale_x() const { return placement._11; }
float GuiWindow::placement_scale_y() const { return placement._22; }

// Reaches the whole tree below this window, but only the controls and children that exist at the
// time of the call.
void GuiWindow::gui_use_game_font() {
    for (int32_t i = 0; i < control_count; ++i) controls[i]->game_font = 1;
    for (int32_t i = 0; i < child_count; ++i) children[i]->gui_use_game_font();
}
