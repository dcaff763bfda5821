// Frame building: the standard controls of each window kind at fixed sizes.
#include <cstdio>

#include "scene/gui/gui_local.h"

namespace {

// Fills a window with the standard controls of its kind, measured inward from the rectangle's
// edges in window units where y grows upwards. gui_build_frame clears the window, records its
// size, runs the builder for the kind and resets the interaction state last. Combo boxes and
// dialogs with an opacity slider build a child window through the same method. Controls are drawn
// in the order they are added, so backgrounds come first.
GuiControl* add(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind) {
    w.gui_add_control();
    return w.gui_last_control()->gui_set_control(x1, y1, x2, y2, kind);
}

// These numbers refer to the window's controls and children, so values from before a rebuild would
// point at the wrong ones. 0 means none.
void reset_indices(GuiWindow& w) {
    w.pressed_control = w.selected_control = w.active_child = w.hovered_control = w.hovered_child = 0;
    w.fade_time = 0;
}

void build_dialog(GuiWindow& w, float x1, float y1, float x2, float y2) {
    add(w, x1, y1, x2, y2 - 0.08f, kGuiWindowBody);
    add(w, x1, y2 - 0.08f, x2, y2, kGuiTitleBar);
    add(w, x2 - 0.054f, y2 - 0.072f, x2 - 0.006f, y2 - 0.008f, kGuiCloseButton);
    add(w, x2 - 0.114f, y2 - 0.072f, x2 - 0.066f, y2 - 0.008f, kGuiZoomButton);
    add(w, x1 - 0.02f, y1 + 0.02f, x1 + 0.02f, y2 - 0.08f, kGuiLeftEdge);
    add(w, x2 - 0.02f, y1 + 0.02f, x2 + 0.02f, y2 - 0.08f, kGuiRightEdge);
    add(w, x1 + 0.02f, y1 - 0.02f, x2, y1 + 0.02f, kGuiBottomEdge);
    add(w, x1 + 0.02f, y2 - 0.02f, x2, y2 + 0.02f, kGuiTopEdge);
    const float cx[4] = {x1, x2, x1, x2}, cy[4] = {y1, y1, y2, y2};
    const uint32_t corner[4] = {kGuiBottomLeftCorner, kGuiBottomRightCorner, kGuiTopLeftCorner, kGuiTopRightCorner};
    // Squares 0.04 wide centred on the four corners, half of each reaching outside the frame. The
    // three arrays run in parallel.
    for (int i = 0; i < 4; ++i) add(w, cx[i] - 0.02f, cy[i] - 0.02f, cx[i] + 0.02f, cy[i] + 0.02f, corner[i]);
    w.own_alpha = 1;
    if (w.opacity_slider) {
        w.gui_add_child_window();
        GuiWindow* s = w.gui_top_window();
        s->gui_build_frame(x2 - 0.36f, y2 - 0.08f, x2 - 0.06f, y2, kGuiHSlider);
        // The slider starts at 63 or higher: a window alpha of 40 shows as 63.
        s->gui_set_slider_value(w.alpha < 63.0f ? 63.0f : w.alpha);
    }
}

GuiControl* add_vthumb(GuiWindow& w, float x1, float y1, float x2, float y2, float range) {
    GuiControl* t = add(w, x1, y1, x2, y2, kGuiVThumb);
    t->range = range;
    // range is how far the thumb can travel upwards. Starting at the full range puts it at the
    // top, where the content begins.
    t->value_y = t->offset_y = range;
    // With almost no travel left the thumb is hidden, which also stops it from being hit. A
    // negative range from a very short window ends up here too.
    if (range < 0.02f) t->visible = 0;
    return t;
}

void build_text_view(GuiWindow& w, float x1, float y1, float x2, float y2) {
    add(w, x1, y1 + 0.08f, x2 - 0.06f, y2, kGuiTextArea);
    add(w, x1, y1, x2 - 0.06f, y1 + 0.08f, kGuiTrough);
    add(w, x2 - 0.06f, y1 + 0.08f, x2, y2, kGuiTrough);
    add(w, x2 - 0.06f, y1, x2, y1 + 0.08f, kGuiPanel);
    add(w, x2 - 0.054f, y1 + 0.088f, x2 - 0.006f, y1 + 0.168f, kGuiDownArrow);
    add(w, x2 - 0.054f, y2 - 0.088f, x2 - 0.006f, y2 - 0.008f, kGuiUpArrow);
    // 0.32 covers the bottom strip, two arrows and the thumb at 0.08 each; 0.032 is four gaps of
    // 0.008. A view 1.0 high leaves 0.648 of travel, and the thumb then stops 0.008 below the up
    // arrow.
    add_vthumb(w, x2 - 0.054f, y1 + 0.176f, x2 - 0.006f, y1 + 0.256f, (y2 - y1) - 0.32f - 0.032f);
    add(w, x1 + 0.006f, y1 + 0.008f, x1 + 0.066f, y1 + 0.072f, kGuiLeftArrow);
    add(w, x2 - 0.126f, y1 + 0.008f, x2 - 0.066f, y1 + 0.072f, kGuiRightArrow);
    GuiControl* h = add(w, x1 + 0.072f, y1 + 0.008f, x1 + 0.132f, y1 + 0.072f, kGuiHThumb);
    // The same sum sideways: the right column, two arrows and the thumb at 0.06 each, plus four
    // gaps of 0.006. A width of 1.0 gives 0.736. This thumb starts at the left, with no offset
    // set.
    h->range = (x2 - x1) - 0.24f - 0.024f;
    if (h->range < 0.02f) h->visible = 0;
}

void build_list_box(GuiWindow& w, float x1, float y1, float x2, float y2) {
    add(w, x1, y1, x2 - 0.06f, y2, kGuiListArea);
    add(w, x2 - 0.06f, y1, x2, y2, kGuiTrough);
    add(w, x2 - 0.054f, y1 + 0.008f, x2 - 0.006f, y1 + 0.088f, kGuiDownArrow);
    add(w, x2 - 0.054f, y2 - 0.088f, x2 - 0.006f, y2 - 0.008f, kGuiUpArrow);
    // As in the text view but without the bottom strip, so 0.08 less is taken off the height.
    add_vthumb(w, x2 - 0.054f, y1 + 0.096f, x2 - 0.006f, y1 + 0.176f, (y2 - y1) - 0.24f - 0.032f);
}

// Relies on the two trough halves being controls 0 and 1, so it must run after they are added and
// they must stay first. The lower half turns red and the upper half green.
void two_colour(GuiWindow& w) {
    w.controls[0]->face[0] = 255, w.controls[0]->face[1] = 0, w.controls[0]->face[2] = 0;
    w.controls[1]->face[0] = 0, w.controls[1]->face[1] = 255, w.controls[1]->face[2] = 0;
}

}  // namespace

// Empties the window and sets its kind and size but adds no controls, leaving the contents to the
// caller.
void GuiWindow::gui_init_window(float x1, float y1, float x2, float y2, uint32_t new_kind) {
    gui_clear_window();
    kind = new_kind;
    width = x2 - x1;
    height = y2 - y1;
    reset_indices(*this);
    own_alpha = 1;
}

// Rebuilds the window from scratch, discarding its earlier contents. A kind without a case still
// gets its size but stays empty.
void GuiWindow::gui_build_frame(float x1, float y1, float x2, float y2, uint32_t new_kind) {
    gui_clear_window();
    kind = new_kind;
    width = x2 - x1;
    height = y2 - y1;
    switch (new_kind) {
    case kGuiDialog: build_dialog(*this, x1, y1, x2, y2); break;
    case kGuiTextView: build_text_view(*this, x1, y1, x2, y2); break;
    case kGuiListBox: build_list_box(*this, x1, y1, x2, y2); break;
    case kGuiComboBox: {
        add(*this, x1, y1, x2 - 0.06f, y2, kGuiComboField)->left = 1;
        add(*this, x2 - 0.054f, y2 - 0.08f, x2, y2, kGuiDownArrow);
        gui_add_child_window();
        GuiWindow* list = gui_top_window();
        // The list hangs below the field, 0.352 high with a gap of 0.008, and stays closed until
        // something opens it.
        list->gui_build_frame(x1, y1 - 0.36f, x2, y1 - 0.008f, kGuiListBox);
        list->open = 0;
        break;
    }
    case kGuiHSlider:
    case kGuiHSliderTwoColour: {
        // The trough comes in two halves that meet at the thumb. With the thumb at the left end
        // the first half has no length and the second starts where the thumb ends.
        add(*this, x1, y2 - 0.048f, x1, y2 - 0.032f, kGuiTrough);
        add(*this, x1 + 0.06f, y2 - 0.048f, x2, y2 - 0.032f, kGuiTrough);
        GuiControl* t = add(*this, x1, y2 - 0.072f, x1 + 0.06f, y2 - 0.008f, kGuiHThumb);
        t->range = (x2 - x1) - 0.06f;
        // Maps travel to 0 to 255: a slider 0.30 wide has a range of 0.24 and a scale of 1062.5,
        // so an offset of 0.12 is worth 127.5. A slider just as wide as its thumb gets 0 instead
        // of a division by zero.
        t->scale = t->range != 0 ? 255.0f / t->range : 0.0f;
        if (new_kind == kGuiHSliderTwoColour) two_colour(*this);
        // The two-colour variant differs only in its trough colours, so the plain kind is stored
        // and later checks need just one.
        kind = kGuiHSlider;
        break;
    }
    case kGuiVSlider:
    case kGuiVSliderTwoColour: {
        add(*this, x2 - 0.036f, y1, x2 - 0.024f, y1, kGuiTrough);
        add(*this, x2 - 0.036f, y1 + 0.08f, x2 - 0.024f, y2, kGuiTrough);
        GuiControl* t = add(*this, x2 - 0.054f, y1, x2 - 0.006f, y1 + 0.08f, kGuiVThumb);
        t->range = (y2 - y1) - 0.08f;
        t->scale = t->range != 0 ? 255.0f / t->range : 0.0f;
        if (new_kind == kGuiVSliderTwoColour) two_colour(*this);
        kind = kGuiVSlider;
        break;
    }
    case kGuiMenuBar: {
        // The panel spans the whole bar area, so it must not take hits that are meant for things
        // behind it.
        add(*this, x1, y1, x2, y2, kGuiMenuPanel)->hit_enabled = 0;
        GuiControl* strip = add(*this, x1, y2 - 0.08f, x2, y2, kGuiPanel);
        strip->outlined = 0;
        strip->visible = 0;
        own_alpha = 1;
        break;
    }
    case kGuiDropDown: {
        GuiControl* frame = add(*this, x1, y1, x2, y2, kGuiPanel);
        // The bevelled frame starts hidden and lies under the menu panel added next.
        frame->filled = 0, frame->outlined = 0, frame->bevelled = 1, frame->visible = 0;
        add(*this, x1, y1, x2, y2, kGuiMenuPanel);
        break;
    }
    case kGuiPlainPanel:
        own_alpha = 1;
        add(*this, x1, y1, x2, y2, kGuiWindowBody)->outlined = 0;
        break;
    default: break;
    }
    reset_indices(*this);
}

// Prefers the title bar and falls back to a title text control; a window with neither is left
// unchanged.
void GuiWindow::gui_set_title(const char* value) {
    GuiControl* c = gui_find_control(kGuiTitleBar);
    if (!c) c = gui_find_control(kGuiTitleText);
    if (c) c->gui_set_text(value);
}

// Hides the title bar, its buttons and the resize borders. Hidden controls also fail the hit and
// hover tests, so the frame stops reacting to the pointer. The kinds are matched as two ranges,
// which relies on the order of their constants.
void GuiWindow::gui_unhighlight_frame() {
    for (int32_t i = 0; i < control_count; ++i) {
        const uint32_t k = controls[i]->kind;
        if ((k >= kGuiTitleBar && k <= kGuiZoomButton) || (k >= kGuiTopLeftCorner && k <= kGuiTopEdge))
            controls[i]->visible = 0;
    }
}
