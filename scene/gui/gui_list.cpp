// Lists, combo boxes and the layout that keeps scroll bars and contents consistent.
#include <cstring>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

// Keeps the contents of lists, text views and sliders in step with their thumbs, and fills, sorts,
// searches and selects list items. gui_layout is the centre: it turns a thumb's offset into a
// shift of the contents and works out the scale that links the two, so methods that change items,
// selection or thumbs call it afterwards. List items are controls placed after the list's frame,
// and the selection is a 1-based control number that is converted to and from a 0-based item
// index. The gui_top methods at the end pass combo box requests on to the list in its top window.
bool begins_with(const char* text, uint32_t c) {
    if (!text || !text[0]) return false;
    const uint32_t first = static_cast<unsigned char>(text[0]);
    // An item starting with 'A' (65) answers to 65 and, through the added 32, to 'a' (97).
    return first == c || first + 32 == c;
}

bool wholly_inside(const GuiControl& item, const GuiControl& area) {
    // An item cut by the area's edge counts as outside, so rows are shown whole or not at all.
    return item.y1 + item.offset_y >= area.y1 && item.y2 + item.offset_y <= area.y2;
}

// The text's size in texels; wrapped at `limit` texels when that is above 0.
void measure(const GuiControl& area, const char* text, int32_t& w, int32_t& h, float limit = 0) {
    w = h = 0;
    const BitmapFont* font = overlay().fonts[area.font2 ? 2 : 0];
    // A missing font or a failed measurement gives size 0, which is why callers guard their
    // divisions.
    if (!font || !font->bitmap_font_wrapped_extent(text, limit, w, h)) w = h = 0;
}

}  // namespace

void GuiWindow::gui_layout() {
    if (opacity_slider) {
        // The slider's value becomes the window's alpha, held within 31 to 255. A window with an
        // opacity slider gets no other layout.
        if (const GuiWindow* s = gui_find_window_of_kind(kGuiHSlider))
            alpha = gui_clamp(s->gui_slider_value(), 31.0f, 255.0f);
        return;
    }
    if (kind == kGuiHSlider || kind == kGuiVSlider) {
        const bool horizontal = kind == kGuiHSlider;
        GuiControl* t = gui_find_control(horizontal ? kGuiHThumb : kGuiVThumb);
        GuiControl* first = gui_find_control(kGuiTrough);
        GuiControl* last = gui_find_control_last(kGuiTrough);
        if (!t || !first || !last) return;
        if (horizontal) {
            // The two troughs fill the space on either side of the thumb. A thumb from 0.1 to 0.2
            // with offset 0.3 ends the first trough at 0.4 and starts the last one at 0.5.
            first->x2 = t->x1 + t->offset_x;
            last->x1 = t->x2 + t->offset_x;
        } else {
            first->y2 = t->y1 + t->offset_y;
            last->y1 = t->y2 + t->offset_y;
        }
        return;
    }
    if (kind == kGuiTextView) {
        GuiControl* h = gui_find_control(kGuiHThumb);
        GuiControl* v = gui_find_control(kGuiVThumb);
        GuiControl* t = gui_find_control(kGuiTextArea);
        if (!h || !v || !t) return;
        t->offset_x = -(h->offset_x * h->scale);
        // With the thumb at the top, offset_y equals range and the shift is 0, so the text shows
        // its beginning; lowering the thumb pushes the text up. The scale used here is the one
        // stored by the previous layout.
        t->offset_y = (v->range - v->offset_y) * v->scale;
        int32_t w = 0, hh = 0;
        // Wrapped text breaks where the drawing does, within the room the
        // overflow below leaves (0.06 of margins), in texels of the window's text scale.
        gui_update_matrices();
        const float texels_per_unit = text_scale_x > 0 ? 320.0f * overlay().gui_scale_x / text_scale_x : 320.0f;
        const float wrap = t->word_wrap ? (t->x2 - t->x1 - 0.06f) * texels_per_unit : 0.0f;
        measure(*t, t->text ? t->text : "", w, hh, wrap > 0 ? wrap : 0.0f);
        // Texels become window units at 320 to the unit across and 240 down. A text 480 texels
        // wide in an area 1.2 wide overflows by 1.5 - 1.2 + 0.06 = 0.36.
        const float over_x = static_cast<float>(w) / 320.0f - (t->x2 - t->x1) + 0.06f;
        const float over_y = static_cast<float>(hh) / 240.0f - (t->y2 - t->y1) + 0.08f;
        // The scale is the overflow shown per unit of thumb travel: 0.36 over a range of 0.9 gives
        // 0.4. Text that fits gets 0, so moving the thumb does not shift it.
        h->scale = h->range > 0 && over_x > 0 ? over_x / h->range : 0.0f;
        v->scale = v->range > 0 && over_y > 0 ? over_y / v->range : 0.0f;
        int32_t cw = 0, lh = 0;
        // The size of one character serves as the cell for counting columns and lines, which set
        // the arrow and trough steps of a press. A text 480 texels high with cells of 16 has 30
        // lines.
        measure(*t, "*", cw, lh);
        columns = w / (cw < 1 ? 1 : cw);
        lines = hh / (lh < 1 ? 1 : lh);
        return;
    }
    if (kind == kGuiListBox) {
        GuiControl* v = gui_find_control(kGuiVThumb);
        GuiControl* a = gui_find_control(kGuiListArea);
        if (!v || !a) return;
        const float shift = (v->range - v->offset_y) * v->scale;
        int32_t n = 0;
        for (int32_t i = 0; i < control_count; ++i) {
            GuiControl* c = controls[i];
            if (c->kind != kGuiListItem) continue;
            ++n;
            // Items share one shift and keep their own y1 and y2, so scrolling does not disturb
            // the stacking that gui_add_list_item relies on.
            c->offset_y = shift;
            c->visible = wholly_inside(*c, *a) ? 1 : 0;
        }
        const float s = v->range > 0 ? ((static_cast<float>(n) - 2.0f) * kGuiListItemHeight - v->range) / v->range : 0;
        // A list short enough to make s negative gets 0 and does not scroll.
        v->scale = s > 0 ? s : 0.0f;
    }
}

void GuiWindow::gui_add_list_item(const char* value) {
    if (kind == kGuiListBox) {
        if (const GuiControl* a = gui_find_control(kGuiListArea)) {
            const GuiControl* last = gui_find_control_last(kGuiListItem);
            // Items stack downwards: a new one begins at the bottom of the last, or at the top of
            // the area when the list is empty. The unshifted y1 is used, so the scroll position
            // does not matter.
            const float top = last ? last->y1 : a->y2;
            gui_add_control();
            GuiControl* item = gui_last_control();
            item->gui_set_control(a->x1, top - kGuiListItemHeight, a->x2, top, kGuiListItem);
            item->gui_set_text(value);
        }
    }
    gui_layout();
}

void GuiWindow::gui_remove_last_item() {
    // Only an item goes: an empty list keeps its frame.
    const GuiControl* last = gui_last_control();
    if (gui_find_control(kGuiListArea) && last && last->kind == kGuiListItem) gui_remove_last_control();
    gui_layout();
}

void GuiWindow::gui_clear_list() {
    while (gui_find_control(kGuiListItem)) gui_remove_last_control();
    // These are control numbers and could point past the end once the items are gone.
    selected_control = pressed_control = 0;
    gui_layout();
}

int32_t GuiWindow::gui_list_count() const {
    int32_t n = 0;
    for (int32_t i = 0; i < control_count; ++i) n += controls[i]->kind == kGuiListItem ? 1 : 0;
    return n;
}

int32_t GuiWindow::gui_selected_list_index() const {
    // Converts a control number to an item index. With five frame controls ahead of the items,
    // control 8 is item 2. No selection, or one that is not a list item, gives -1.
    if (selected_control < 1 || selected_control > control_count) return -1;
    int32_t n = 0;
    for (int32_t i = 0; i < control_count; ++i) {
        if (controls[i]->kind != kGuiListItem) continue;
        if (i + 1 == selected_control) return n;
        ++n;
    }
    return -1;
}

const char* GuiWindow::gui_selected_text() const {
    // A pressed list item comes first, then the text of the selected control, and message_line()
    // when neither has text.
    const GuiControl* p = gui_active_control();
    if (p && p->kind == kGuiListItem && p->text) return p->text;
    const GuiControl* s = gui_selected_control();
    if (s && s->text) return s->text;
    return message_line();
}

// Scrolls the list so that an item lies at the top (scroll-up) or the bottom of the area.
static void scroll_to(GuiWindow& w, const GuiControl& item, bool to_top) {
    GuiControl* v = w.gui_find_control(kGuiVThumb);
    const GuiControl* a = w.gui_find_control(kGuiListArea);
    if (!v || !a) return;
    float e = 0;
    // The distance the item has to travel, divided by the scale, is the thumb's distance from the
    // top of its range. With scale 2, range 1 and 0.5 to travel, the thumb lands at 0.75. The
    // margin of 0.008 keeps the item just inside the area. With scale 0 the thumb goes to the top.
    if (v->scale != 0) e = (to_top ? a->y2 - item.y2 - 0.008f : a->y1 + 0.008f - item.y1) / v->scale;
    v->value_y = v->offset_y = gui_clamp(v->range - e, 0.0f, v->range);
}

void GuiWindow::gui_select_list_item(int32_t index) {
    if (kind != kGuiListBox) return;
    // Brings the item offsets up to date, since the visibility test below depends on them.
    gui_layout();
    int32_t n = 0, found = 0;
    for (int32_t i = 0; i < control_count && !found; ++i)
        if (controls[i]->kind == kGuiListItem && n++ == index) found = i + 1;
    // An index outside the list leaves the previous selection as it was.
    if (!found || index < 0) return;
    pressed_control = selected_control = found;
    const GuiControl* item = controls[found - 1];
    const GuiControl* a = gui_find_control(kGuiListArea);
    // An item already in full view does not scroll the list. Otherwise it appears at the edge it
    // was approached from, as scroll_up recorded in gui_list_key.
    if (a && !wholly_inside(*item, *a)) scroll_to(*this, *item, scroll_up != 0);
    gui_layout();
}

void GuiWindow::gui_select_list_text(const char* value) {
    if (kind != kGuiListBox || !value) return;
    gui_layout();
    for (int32_t i = 0; i < control_count; ++i) {
        const GuiControl* c = controls[i];
        // Case is ignored and the first match wins; without a match the selection stays as it was.
        if (c->kind != kGuiListItem || !c->text || strcasecmp(c->text, value) != 0) continue;
        pressed_control = selected_control = i + 1;
        scroll_to(*this, *c, true);
        break;
    }
    gui_layout();
}

void GuiWindow::gui_sort_list() {
    int32_t f = -1, l = -1;
    for (int32_t i = 0; i < control_count; ++i) {
        if (controls[i]->kind != kGuiListItem) continue;
        if (f < 0) f = i;
        l = i;
    }
    if (f < 0) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = f; i < l; ++i) {
            GuiControl* a = controls[i];
            GuiControl* b = controls[i + 1];
            // Equal texts must not be swapped, or the outer loop would keep finding work and not
            // end. Items without text are passed over.
            if (!a->text || !b->text || strcasecmp(a->text, b->text) <= 0) continue;
            // Only the text and its size change places, while the controls stay put. The selection
            // therefore stays on the same row, which may hold another text afterwards.
            std::swap(a->text, b->text);
            std::swap(a->text_size, b->text_size);
            swapped = true;
        }
    }
}

void GuiWindow::gui_list_key(uint32_t key) {
    if (kind != kGuiListBox) return;
    int32_t step = 0;
    switch (key) {
    case vk_prior: step = -10; break;
    case vk_next: step = 10; break;
    case vk_left: case vk_up: step = -1; break;
    case vk_right: case vk_down: step = 1; break;
    default: break;
    }
    if (step != 0) {
        scroll_up = step < 0 ? 1 : 0;
        const int32_t n = gui_list_count();
        if (n == 0) return;
        // Without a selection the index is -1, so one step down reaches item 0. The limits below
        // stop a page step of 10 at either end of the list.
        int32_t pos = gui_selected_list_index() + step;
        if (pos > n - 1) pos = n - 1;
        if (pos < 0) pos = 0;
        gui_select_list_item(pos);
        return;
    }
    if (selected_control >= 1 && selected_control < control_count) {
        // selected_control is 1-based, so as an array index it names the control after the
        // selected one. Pressing the same letter again thus moves on through neighbouring items
        // that begin with it.
        const GuiControl* next = controls[selected_control];
        if (begins_with(next->text, key)) {
            gui_select_list_text(next->text);
            return;
        }
    }
    // When the next item does not match, the search starts again from the first item, which also
    // brings a repeated letter back to its first match.
    int32_t n = 0;
    for (int32_t i = 0; i < control_count; ++i) {
        if (controls[i]->kind != kGuiListItem) continue;
        if (begins_with(controls[i]->text, key)) {
            gui_select_list_item(n);
            return;
        }
        ++n;
    }
}

void GuiWindow::gui_fill_list_from_files(const char* pattern, bool keep_extension) {
    std::vector<FolderEntry> found;
    if (!pattern || !list_folder(pattern, found)) return;
    for (const FolderEntry& e : found) {
        if (e.name == "." || e.name == "..") continue;
        char name[kGuiTextSize];
        snprintf(name, sizeof name, "%s", e.name.c_str());
        // The name is cut at its first dot, so "a.b.txt" becomes "a".
        if (!keep_extension)
            if (char* dot = strchr(name, '.')) *dot = 0;
        gui_add_list_item(name);
    }
}

void GuiWindow::gui_fit_list_window() {
    // The code below addresses the frame by position: area, trough, down arrow, up arrow and thumb
    // must be the first five controls, in that order.
    if (kind != kGuiListBox || control_count < 5) return;
    GuiControl** f = controls;
    const float ax1 = f[0]->x1, ax2 = f[0]->x2, y2 = f[0]->y2;
    const int32_t count = gui_list_count();
    // Room is kept for at least four rows. The top edge stays fixed and the window grows
    // downwards.
    const float n = static_cast<float>(count > 4 ? count : 4);
    const float y1 = y2 - n * kGuiListItemHeight;
    width = ax2 + 0.06f - ax1;
    height = y2 - y1;
    f[0]->gui_set_control(ax1, y1, ax2, y2, kGuiListArea);
    f[1]->gui_set_control(ax2, y1, ax2 + 0.06f, y2, kGuiTrough);
    f[2]->gui_set_control(ax2 + 0.006f, y1 + 0.008f, ax2 + 0.054f, y1 + 0.088f, kGuiDownArrow);
    f[3]->gui_set_control(ax2 + 0.006f, y2 - 0.088f, ax2 + 0.054f, y2 - 0.008f, kGuiUpArrow);
    GuiControl* v = f[4]->gui_set_control(ax2 + 0.006f, y1 + 0.096f, ax2 + 0.054f, y1 + 0.176f, kGuiVThumb);
    // The thumb's travel is the height less two arrows and the thumb at 0.08 each and four gaps of
    // 0.008. A height of 1.0 gives 0.728: the thumb's top edge then reaches 0.904, one gap below
    // the up arrow at 0.912.
    v->range = (y2 - y1) - 0.24f - 0.032f;
    // The full range puts the thumb at the top, so the list starts at its first item.
    v->value_y = v->offset_y = v->range;
    gui_layout();
}

void GuiWindow::gui_top_add_list_item(const char* value) {
    if (GuiWindow* list = gui_top_window()) list->gui_add_list_item(value);
}

void GuiWindow::gui_top_select_item(int32_t index) {
    GuiWindow* list = gui_top_window();
    if (!list) return;
    list->gui_select_list_item(index);
    // Copies the list's choice into the combo box's first control, the field that stays visible
    // when the list is folded up.
    if (GuiControl* field = gui_first_control()) field->gui_set_text(list->gui_selected_text());
}

int32_t GuiWindow::gui_top_selected_index() const {
    const GuiWindow* list = gui_top_window();
    return list ? list->gui_selected_list_index() : -1;
}

void GuiWindow::gui_window_select_combo_text(const char* value) {
    GuiWindow* list = gui_top_window();
    if (!list) return;
    list->gui_select_list_text(value);
    if (list->gui_selected_list_index() < 0) return;  // nothing chosen: the field keeps its text
    if (GuiControl* field = gui_first_control()) field->gui_set_text(list->gui_selected_text());
}

void GuiWindow::gui_window_fit_combo_list() {
    if (GuiWindow* list = gui_top_window()) list->gui_fit_list_window();
}

bool GuiWindow::gui_top_active_control_is(const char* value) const {
    const GuiWindow* list = gui_top_window();
    return list && list->gui_active_control_is(value);
}
