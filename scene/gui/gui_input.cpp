// Mouse input: presses, drags, hover and release, by point or by 3D pick ray.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

// Turns pointer events into control changes and messages for window procedures. A press walks the
// children from the top, records the control it meets in pressed_control, and stores the pointer
// position, scale and ray distance that later drags measure from. A drag moves a thumb's offset
// without committing it; the release copies that offset to the thumb's value, sends the closing
// messages and clears the pressed state. The expected order is therefore press, drags, release.
// Messages go to a window's own procedure or, where it has none, usually to its parent's. Hover
// runs apart from this sequence and decides when menus show their controls.
float row_length(const Matrix& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

GuiControl* find_thumb(const GuiWindow& w, uint32_t kind) { return w.gui_find_control(kind); }

// Moves a thumb from its committed value by delta within 0..range; offset and value follow together.
void step_thumb(GuiControl* thumb, bool vertical, float delta) {
    if (!thumb) return;
    float& offset = vertical ? thumb->offset_y : thumb->offset_x;
    float& value = vertical ? thumb->value_y : thumb->value_x;
    // The step starts from the committed value, not from the offset. With range 1.0, value 0.9 and
    // delta 0.25 the sum 1.15 is cut to 1.0, and both fields end at 1.0.
    offset = gui_clamp(value + delta, 0.0f, thumb->range);
    value = offset;
}

// A pad's marker goes where the pointer is, kept inside the pad.
void put_pad_at(GuiControl& pad, float x, float y) {
    pad.offset_x = gui_clamp(x - pad.x1, 0.0f, pad.x2 - pad.x1);
    pad.offset_y = gui_clamp(y - pad.y1, 0.0f, pad.y2 - pad.y1);
}

void set_focus_window(GuiWindow* w) {
    SceneProxy& hub = scene_proxy();
    // Key handling tests the flag and the window pointer together, so both are set here as a pair.
    hub.gui_key_focus = 1;
    hub.gui_key_focus_window = w;
}

}  // namespace

void gui_set_cursor_arrow() {
    if (app().window) app().window->set_cursor(CursorShape::arrow);
}

bool GuiWindow::gui_window_down(float x, float y) { return press_at(GuiPointer{false, x, y, {}, {}}); }

bool GuiWindow::gui_window_ray_down(const Vec3& origin, const Vec3& direction) {
    return press_at(GuiPointer{true, 0, 0, origin, direction});
}

// The topmost open question box among the children (1-based), 0 when none.
int32_t GuiWindow::modal_child() const {
    for (int32_t i = child_count; i >= 1; --i)
        if (const GuiWindow* child = children[i - 1]; child->open && child->modal) return i;
    return 0;
}

// One walk serves both kinds of press: the children from the top, then this
// window's controls from the last created.
bool GuiWindow::press_at(const GuiPointer& at) {
    GuiWalk walk;
    // Layout comes before the hit tests because it moves trough edges and list items and decides
    // which items are visible.
    gui_layout();
    gui_clear_focus();
    pressed_control = 0;
    gui_update_matrices();
    // While a box asks its question, it alone answers the pointer; a press
    // beside it is spent on nothing, so nothing under it (windows, icons, the
    // panel or the scene) acts on it.
    if (const int32_t box = modal_child()) {
        GuiWindow* child = gui_child_at(box);
        active_child = box;
        if (child->press_at(at)) active_child = gui_child_index(child);
        return true;
    }
    for (int32_t i = child_count; i >= 1; --i) {
        GuiWindow* child = gui_child_at(i);
        if (!child) continue;
        // Set before the child is pressed, because the child's press may send this window a
        // message while the walk is still going on.
        active_child = i;
        if (child->open && child->press_at(at)) {
            // The child's procedure may have reordered the children.
            active_child = gui_child_index(child);
            return true;
        }
    }
    // A screen point has a place in the window whether or not it meets a
    // control; a ray has one only where it meets a control's plane.
    if (!at.ray) {
        const Vec3 p = vec3_transform_coord(Vec3{at.x, at.y, 0}, inverse_view);
        mouse_x = p.x, mouse_y = p.y;
        // The scale at the moment of the press is kept for edge and corner drags, which change the
        // placement scale as they go.
        press_scale_x = placement_scale_x(), press_scale_y = placement_scale_y();
        last_mouse_x = at.x, last_mouse_y = at.y;
    }
    active_child = 0;
    // A list box keeps its selection through a press on its arrows, trough or thumb; other windows
    // drop theirs with each press that reaches their own controls.
    if (kind != kGuiListBox) selected_control = 0;
    for (int32_t i = control_count; i >= 1; --i) {
        GuiControl* c = controls[i - 1];
        if (at.ray) {
            float t = 0;
            if (!c->gui_control_hit_ray(at.origin, at.direction, absolute, t)) continue;
            // The distance along the ray is stored so that a drag can find its point again without
            // another hit test, even after the pointer has left the control.
            hit_distance = t;
            const Vec3 p = vec3_transform_coord(at.origin + at.direction * t, inverse_absolute);
            mouse_x = p.x, mouse_y = p.y;
            ray_mouse_x = p.x, ray_mouse_y = p.y;
            press_scale_x = placement_scale_x(), press_scale_y = placement_scale_y();
        } else if (!c->gui_control_hit(mouse_x, mouse_y)) {
            continue;
        }
        // Control numbers are 1-based, so that 0 can mean that nothing is pressed.
        pressed_control = i;
        if (c->kind == kGuiListItem) selected_control = i;
        // Typing goes to an entry pressed on the screen; the windows placed in
        // 3D take no keyboard.
        if (c->kind == kGuiTextEntry && !at.ray) {
            selected_control = i;
            SceneProxy& hub = scene_proxy();
            hub.gui_text_entry_focus = 1;
            hub.gui_text_entry_window = this;
            // Typed characters are appended to this shared buffer, and the whole buffer is then
            // written back to the entry, so it has to begin with the text the entry already shows.
            if (c->text && strlen(c->text) < static_cast<size_t>(kGuiEditTextSize))
                snprintf(hub.gui_edit_text, sizeof hub.gui_edit_text, "%s", c->text);
        }
        break;
    }
    // The result is false when no control was met, which lets the parent's walk go on to the next
    // window below.
    return gui_window_press();
}

bool GuiWindow::gui_window_press() {
    GuiWalk walk;
    GuiControl* c = gui_active_control();
    if (!c) return false;
    // This follows the gui_clear_focus call in press_at; in the other order the focus given here
    // would be cleared again.
    if (kind == kGuiListBox || kind == kGuiTextView) set_focus_window(this);
    GuiControl* v = find_thumb(*this, kGuiVThumb);
    GuiControl* h = find_thumb(*this, kGuiHThumb);
    const int32_t items = gui_list_count();
    // Layout can leave lines and columns at 0 for an empty text, so both are raised to 1 before
    // they serve as divisors.
    const float line_count = static_cast<float>(lines < 1 ? 1 : lines);
    const float column_count = static_cast<float>(columns < 1 ? 1 : columns);
    switch (c->kind) {
    case kGuiUpArrow:
    case kGuiDownArrow: {
        // A larger offset_y means a higher thumb, and the top of the range shows the start of the
        // contents, hence plus for up. With range 0.6 and 30 lines, one press on an arrow moves
        // the thumb by 0.02.
        const float sign = c->kind == kGuiUpArrow ? 1.0f : -1.0f;
        // An empty list has no step: the thumb stays.
        if (kind == kGuiListBox && v && items > 0) step_thumb(v, true, sign * v->range / static_cast<float>(items));
        if (kind == kGuiTextView && v) step_thumb(v, true, sign * v->range / line_count);
        break;
    }
    case kGuiLeftArrow:
    case kGuiRightArrow:
        if (kind == kGuiTextView && h)
            step_thumb(h, false, (c->kind == kGuiLeftArrow ? -1.0f : 1.0f) * h->range / column_count);
        break;
    case kGuiTrough:
        if (kind == kGuiListBox && v && items > 0) {
            // A page is five arrow steps: with range 1.0 and 20 items the thumb moves by 0.25.
            const float page = 5.0f * v->range / static_cast<float>(items);
            // The comparison uses the thumb where it is drawn, its rectangle plus its offset. A
            // press level with the thumb moves nothing.
            if (mouse_y > v->y2 + v->offset_y) step_thumb(v, true, page);
            else if (mouse_y < v->y1 + v->offset_y) step_thumb(v, true, -page);
        } else if (kind == kGuiTextView) {
            // A text view has two troughs, told apart by creation order: the first one found is
            // the horizontal one, and another is taken as vertical.
            if (c == gui_find_control(kGuiTrough)) {
                if (h && mouse_x < h->x1 + h->offset_x) step_thumb(h, false, -5.0f * h->range / column_count);
                else if (h && mouse_x > h->x2 + h->offset_x) step_thumb(h, false, 5.0f * h->range / column_count);
            } else if (v) {
                if (mouse_y > v->y2 + v->offset_y) step_thumb(v, true, 5.0f * v->range / line_count);
                else if (mouse_y < v->y1 + v->offset_y) step_thumb(v, true, -5.0f * v->range / line_count);
            }
        } else if (kind == kGuiHSlider && h) {
            if (mouse_x < h->x1 + h->offset_x) step_thumb(h, false, -0.1f * h->range);
            else if (mouse_x > h->x2 + h->offset_x) step_thumb(h, false, 0.1f * h->range);
        }
        break;
    case kGuiPad: put_pad_at(*c, mouse_x, mouse_y); break;
    default: break;
    }
    // The contents are brought into line with the moved thumb before a procedure hears of the
    // press.
    gui_layout();
    if (procedure) {
        gui_send(kGuiPress);
    } else if (parent && parent->procedure) {
        // The kind is copied before the first message, so the second test does not read the
        // control after the parent's procedure has run.
        const uint32_t pressed_kind = c->kind;
        // A list box without a procedure reports a selection for a press on an item, not for its
        // arrows or thumb. A press on its trough is reported by the next line as a slider move.
        if (kind != kGuiListBox || pressed_kind == kGuiListItem) parent->gui_send(kGuiChildSelection);
        if (pressed_kind == kGuiTrough) parent->gui_send(kGuiChildSliderMoved);
    }
    return true;
}

void GuiWindow::gui_window_drag_to(float x, float y) { drag_at(GuiPointer{false, x, y, {}, {}}); }

void GuiWindow::gui_window_ray_drag(const Vec3& origin, const Vec3& direction) {
    drag_at(GuiPointer{true, 0, 0, origin, direction});
}

// One walk serves both kinds of drag: every open child, then this window's
// pressed control moved by the pointer's step in window units.
void GuiWindow::drag_at(const GuiPointer& at) {
    GuiWalk walk;
    gui_layout();
    gui_update_matrices();
    // The loop overwrites active_child so that a child's message finds the right index; the value
    // left by the press is restored afterwards.
    const int32_t saved = active_child;
    for (int32_t i = 1; i <= child_count; ++i) {
        GuiWindow* child = gui_child_at(i);
        if (!child->open) continue;
        active_child = i;
        child->drag_at(at);
    }
    active_child = saved;
    float dx = 0, dy = 0;
    if (at.ray) {
        // The ray stays on the plane it pressed, at the distance of the press.
        const Vec3 p = vec3_transform_coord(at.origin + at.direction * hit_distance, inverse_absolute);
        mouse_x = p.x, mouse_y = p.y;
        // Both points are in window units, so their difference needs no further scaling, unlike
        // the screen branch below.
        dx = p.x - ray_mouse_x, dy = p.y - ray_mouse_y;
        ray_mouse_x = p.x, ray_mouse_y = p.y;
    } else {
        const Vec3 p = vec3_transform_coord(Vec3{at.x, at.y, 0}, inverse_view);
        mouse_x = p.x, mouse_y = p.y;
        const float ax = row_length(absolute, 0), ay = row_length(absolute, 1);
        const Overlay2D& o = overlay();
        // The screen step is scaled to overlay units and divided by the length of the window's own
        // axis. With gui_scale_x 2 and an axis length of 4, a step of 0.1 becomes 0.05. An axis of
        // zero length gives no movement instead of a division by zero.
        dx = ax > 0 ? (at.x - last_mouse_x) * o.gui_scale_x / ax : 0.0f;
        dy = ay > 0 ? (at.y - last_mouse_y) * o.gui_scale_y / ay : 0.0f;
        last_mouse_x = at.x, last_mouse_y = at.y;
    }
    gui_window_drag(dx, dy);
}

void GuiWindow::gui_window_drag(float dx, float dy) {
    GuiWalk walk;
    GuiControl* c = gui_active_control();
    if (!c) return;
    const uint32_t k = c->kind;
    switch (k) {
    case kGuiTitleBar:
        // The step arrives in window units while the translation is applied outside the scale, so
        // it is multiplied back: 0.1 at scale 2 moves the window by 0.2.
        placement._41 += dx * placement_scale_x();
        placement._42 += dy * placement_scale_y();
        dirty = 1;
        break;
    // Only the offset follows the pointer here; value_x keeps the committed position until
    // gui_window_release copies it over.
    case kGuiHThumb: c->offset_x = gui_clamp(c->offset_x + dx, 0.0f, c->range); break;
    case kGuiVThumb: c->offset_y = gui_clamp(c->offset_y + dy, 0.0f, c->range); break;
    case kGuiPad: put_pad_at(*c, mouse_x, mouse_y); break;
    // Movement along both axes adds up, so right and up turn the knob the same way. With scale
    // 0.5, a step of 0.1 on each axis adds 0.1.
    case kGuiKnob: c->offset_x = gui_clamp(c->offset_x + (dx + dy) * c->scale, 0.0f, 1.0f); break;
    default:
        if (k >= kGuiTopLeftCorner && k <= kGuiTopEdge) {
            // x sign and y sign of the scale change per piece; 0 leaves that axis alone.
            static const int kSx[8] = {-1, 1, -1, 1, -1, 1, 0, 0};
            static const int kSy[8] = {1, 1, -1, -1, 0, 0, -1, 1};
            // The tables are indexed by the distance from kGuiTopLeftCorner, so they depend on the
            // order of the eight kinds up to kGuiTopEdge. Index 0 has signs -1 and 1: a pull to
            // the left or upwards enlarges the window.
            const int sx = kSx[k - kGuiTopLeftCorner], sy = kSy[k - kGuiTopLeftCorner];
            if (sx != 0) {
                placement._41 += dx * 0.5f;
                // With width 2 and press scale 1, pulling the right edge by 0.2 adds 0.1 to the
                // scale, while the same step on the left edge takes 0.1 away. The scale does not
                // drop below 0.5, and a width of 0 leaves it unchanged.
                if (width > 0) placement._11 = std::max(0.5f, placement._11 + sx * dx * press_scale_x / width);
            }
            if (sy != 0) {
                placement._42 += dy * 0.5f;
                if (height > 0) placement._22 = std::max(0.5f, placement._22 + sy * dy * press_scale_y / height);
            }
            dirty = 1;
        }
        break;
    }
    gui_layout();
    if (procedure) gui_send(kGuiDrag);
    else if (parent && parent->procedure) parent->gui_send(kGuiChildSliderMoved);
}

void GuiWindow::menu_controls_visible(bool show) {
    for (int32_t i = 0; i < control_count; ++i)
        if (controls[i]->kind != kGuiMenuPanel) controls[i]->visible = show ? 1 : 0;
}

bool GuiWindow::gui_window_hover(float x, float y) {
    GuiWalk walk;
    gui_update_matrices();
    hovered_control = hovered_child = 0;
    const int32_t box = modal_child();
    for (int32_t i = child_count; i >= 1; --i) {
        GuiWindow* child = gui_child_at(i);
        // While a question box is open, the other children are passed over and cannot become
        // hovered.
        if (!child || !child->open || (box && i != box) || !child->gui_window_hover(x, y)) continue;
        hovered_child = i;
        // A hovered menu does not end the walk, so windows below it are still asked, and one that
        // answers replaces it in hovered_child.
        if (child->kind != kGuiMenuBar && child->kind != kGuiDropDown) return true;
    }
    if (hovered_child == 0 && !box) {
        const Vec3 p = vec3_transform_coord(Vec3{x, y, 0}, inverse_view);
        mouse_x = p.x, mouse_y = p.y;
        for (int32_t i = control_count; i >= 1; --i) {
            if (controls[i - 1]->gui_control_hover(mouse_x, mouse_y)) {
                hovered_control = i;
                break;
            }
        }
    }
    const bool hovered = hovered_control != 0 || hovered_child != 0;
    // A menu shows its controls while the pointer is on it or on a child of it, and hides them
    // otherwise; its panel keeps its own visibility.
    if (kind == kGuiMenuBar || kind == kGuiDropDown) menu_controls_visible(hovered);
    return hovered;
}

void GuiWindow::release_notify() {
    GuiControl* c = gui_active_control();
    if (procedure && open) {
        gui_send(kGuiActivate);
        // The active control is fetched again because the procedure has just run and may have
        // changed it. Choosing an entry folds the menu away at once.
        GuiControl* after = gui_active_control();
        if ((kind == kGuiMenuBar || kind == kGuiDropDown) && after && after->kind == kGuiMenuEntry)
            menu_controls_visible(false);
        return;
    }
    if (kind == kGuiComboBox) {
        if (GuiWindow* list = gui_top_window()) {
            list->open = list->open ? 0 : 1;
            SceneProxy& hub = scene_proxy();
            // The keyboard flag follows the list's new state, so folding the list up gives the
            // keyboard back as well.
            hub.gui_key_focus = list->open;
            hub.gui_key_focus_window = list;
        }
        return;
    }
    if (parent && parent->kind == kGuiComboBox) {
        // A release on the list's scroll bar falls outside this test, so the list stays open while
        // the user scrolls.
        if (c && c->kind == kGuiListItem) {
            GuiWindow* combo = parent;
            if (GuiControl* field = combo->gui_first_control()) field->gui_set_text(gui_selected_text());
            open = 0;
            if (GuiWindow* owner = combo->parent; owner && owner->procedure) {
                // The owner is told about the combo box, not about the list inside it, so the
                // combo box has to be its active child before the message goes out.
                owner->gui_make_active_child(combo);
                owner->gui_send(kGuiChildActivated);
            }
        }
        return;
    }
    if (parent && parent->procedure) parent->gui_send(kGuiChildActivated);
}

void GuiWindow::gui_window_release() {
    GuiWalk walk;
    gui_layout();
    for (int32_t i = 1; i <= child_count; ++i) {
        GuiWindow* child = gui_child_at(i);
        if (child->open) child->gui_window_release();
    }
    if (GuiControl* c = gui_active_control()) {
        switch (c->kind) {
        case kGuiCloseButton:
            // A refused close leaves the window open, but the layout and release_notify below
            // still run.
            if (!gui_may_close()) break;
            open = 0;
            gui_clear_focus();
            gui_send(kGuiClose);
            break;
        case kGuiZoomButton: {
            c->on = c->on ? 0 : 1;
            float s = 1.0f;
            const Overlay2D& o = overlay();
            // The tighter axis decides. With both gui_scale values 1, width 2 and height 1, the
            // candidates are 1.5 and 0.75, so s is 0.75. Switching zoom off leaves s at 1.
            if (c->on && width > 0 && height > 0) s = std::min(1.5f * o.gui_scale_y / height, 1.5f * o.gui_scale_x / width);
            gui_set_window_scale(s, s);
            if (const GuiControl* body = gui_find_control(kGuiWindowBody)) {
                // Pulls the window back when the right edge of its body, scaled and translated,
                // would lie beyond gui_scale_x; the next line does the same for the top edge.
                placement._41 = std::min(placement._41, o.gui_scale_x - placement._11 * body->x2);
                placement._42 = std::min(placement._42, o.gui_scale_y - placement._22 * body->y2);
            }
            dirty = 1;
            break;
        }
        case kGuiCheckBox: c->on = c->on ? 0 : 1; break;
        case kGuiPushButton:
        case kGuiToggleButton:
            if (c->toggles) c->on = c->on ? 0 : 1;
            break;
        // The dragged offset becomes the committed value, from which the next arrow or trough step
        // starts.
        case kGuiHThumb: c->value_x = c->offset_x; break;
        case kGuiVThumb: c->value_y = c->offset_y; break;
        default: break;
        }
        gui_layout();
        release_notify();
    }
    // Cleared after release_notify, which still needs to know the active control.
    pressed_control = 0;
    active_child = 0;
    gui_set_cursor_arrow();
}
