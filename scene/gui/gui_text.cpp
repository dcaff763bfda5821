// Text views, text files, sliders and menus.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

// Reads a text file for display: with skip_to_marker everything up to and
// including the first '@' and the line break after it are dropped (a file
// saved with bare line feeds loses no character of its text); tabs become spaces up to the next multiple of 16 columns. At
// most `limit` characters are stored, then the terminator. False when the
// file cannot be opened.
bool load_text(const char* path, bool skip_to_marker, char* out, int32_t limit) {
    FILE* f = path ? open_file(path, "rb") : nullptr;
    if (!f) return false;
    int c = 0;
    if (skip_to_marker) {
        while ((c = fgetc(f)) != EOF && c != '@') {}
        c = fgetc(f);
        if (c == '\r') c = fgetc(f);
        if (c != '\n' && c != EOF) ungetc(c, f);
    }
    int32_t n = 0, column = 0;
    while (n < limit && (c = fgetc(f)) != EOF) {
        if (c == '\n' || c == '\r') {
            out[n++] = static_cast<char>(c);
            column = 0;
        } else if (c == '\t') {
            while (column % 16 != 0 && n < limit) out[n++] = ' ', ++column;
        } else {
            out[n++] = static_cast<char>(c);
            ++column;
        }
    }
    out[n] = 0;
    fclose(f);
    return true;
}

// Keys move a thumb from its committed value; offset and value follow together.
void step(GuiControl* thumb, bool vertical, float delta) {
    if (!thumb) return;
    float& offset = vertical ? thumb->offset_y : thumb->offset_x;
    float& value = vertical ? thumb->value_y : thumb->value_x;
    offset = gui_clamp(value + delta, 0.0f, thumb->range);
    value = offset;
}

// A page of a text view in thumb units: the height its area shows, less one
// line kept in sight; the whole range when the text fits.
float page_step(const GuiControl* area, const GuiControl* thumb, int32_t lines) {
    if (!thumb) return 0;
    if (!area || !(thumb->scale > 0)) return thumb->range;
    const float visible = area->y2 - area->y1 - 0.08f;
    const float line = (thumb->scale * thumb->range + visible) / static_cast<float>(lines < 1 ? 1 : lines);
    const float page = visible - line > line ? visible - line : line;
    return page / thumb->scale;
}

}  // namespace

void GuiWindow::gui_set_text(const char* value) {
    if (GuiControl* t = gui_find_control(kGuiTextArea)) t->gui_set_text(value ? value : "");
    gui_layout();
}

void GuiWindow::gui_append_text(const char* value) {
    if (GuiControl* t = gui_find_control(kGuiTextArea); t && t->text && value) {
        const size_t n = strlen(t->text);
        snprintf(t->text + n, static_cast<size_t>(t->text_size) - n, "\n%s", value);
    }
    gui_layout();
}

void GuiWindow::gui_load_text_file(const char* path, bool skip_to_marker) {
    if (kind != kGuiTextView) return;
    std::vector<char> text(kGuiTextAreaSize);
    if (!load_text(path, skip_to_marker, text.data(), kGuiTextAreaSize - 2)) return;
    gui_set_text(text.data());
}

void GuiControl::gui_load_entry_file(const char* path, bool skip_to_marker) {
    if (!text || text_size < 2) return;
    const int32_t limit = text_size - 1 < 1022 ? text_size - 1 : 1022;
    std::vector<char> buffer(static_cast<size_t>(limit) + 1);
    if (load_text(path, skip_to_marker, buffer.data(), limit)) gui_set_text(buffer.data());
}

void GuiWindow::gui_text_view_key(uint32_t key) {
    if (kind != kGuiTextView) return;
    GuiControl* v = gui_find_control(kGuiVThumb);
    GuiControl* h = gui_find_control(kGuiHThumb);
    const float line_step = v ? v->range / static_cast<float>(lines < 1 ? 1 : lines) : 0;
    const float column_step = h ? h->range / static_cast<float>(columns < 1 ? 1 : columns) : 0;
    switch (key) {
    case vk_prior: step(v, true, page_step(gui_find_control(kGuiTextArea), v, lines)); break;
    case vk_next: step(v, true, -page_step(gui_find_control(kGuiTextArea), v, lines)); break;
    case vk_up: step(v, true, line_step); break;
    case vk_down: step(v, true, -line_step); break;
    case vk_left: step(h, false, -column_step); break;
    case vk_right: step(h, false, column_step); break;
    // The start of the text shows at the thumb's top.
    case vk_home: step(v, true, v ? v->range - v->value_y : 0); break;
    case vk_end: step(v, true, v ? -v->value_y : 0); break;
    default: break;
    }
    gui_layout();
}

float GuiWindow::gui_slider_value() const {
    if (kind == kGuiHSlider)
        if (const GuiControl* t = gui_find_control(kGuiHThumb)) return t->offset_x * t->scale;
    if (kind == kGuiVSlider)
        if (const GuiControl* t = gui_find_control(kGuiVThumb)) return t->offset_y * t->scale;
    return 0;
}

void GuiWindow::gui_set_slider_value(float v) {
    if (kind == kGuiHSlider || kind == kGuiVSlider) {
        const bool horizontal = kind == kGuiHSlider;
        if (GuiControl* t = gui_find_control(horizontal ? kGuiHThumb : kGuiVThumb)) {
            const float o = gui_clamp(t->scale != 0 ? v / t->scale : 0.0f, 0.0f, t->range);
            if (horizontal) t->offset_x = t->value_x = o;
            else t->offset_y = t->value_y = o;
        }
    }
    gui_layout();
}

void GuiWindow::gui_add_menu(const char* title, GuiWindowProc proc) {
    if (kind != kGuiMenuBar) return;
    int32_t n = 0;
    for (int32_t i = 0; i < control_count; ++i) n += controls[i]->kind == kGuiMenuEntry ? 1 : 0;
    const Overlay2D& o = overlay();
    const float x1 = static_cast<float>(n) * 0.24f - o.gui_scale_x, x2 = x1 + 0.24f;
    gui_add_control();
    GuiControl* entry = gui_last_control()->gui_set_control(x1, o.gui_scale_y - 0.08f, x2, o.gui_scale_y, kGuiMenuEntry);
    entry->visible = 0;
    entry->gui_set_text(title);
    gui_add_child_window();
    GuiWindow* menu = gui_top_window();
    menu->gui_build_frame(x1, o.gui_scale_y - 0.08f, x2, o.gui_scale_y, kGuiDropDown);
    menu->procedure = proc;
    if (control_count >= 2) controls[1]->x1 = x2;
}

void GuiWindow::gui_add_menu_item(const char* value) {
    if (kind != kGuiDropDown) return;
    const GuiControl* panel = gui_find_control(kGuiMenuPanel);
    if (!panel) return;
    int32_t k = 1;
    for (int32_t i = 0; i < control_count; ++i) k += controls[i]->kind == kGuiMenuEntry ? 1 : 0;
    const float d = static_cast<float>(k) * 0.08f;
    const float x1 = panel->x1, y1 = panel->y1 - d, x2 = panel->x2, y2 = panel->y2 - d;
    gui_add_control();
    GuiControl* entry = gui_last_control()->gui_set_control(x1, y1, x2, y2, kGuiMenuEntry);
    entry->visible = 0;
    entry->gui_set_text(value);
    // Panels go last so that the bevelled frame is drawn over the entries it encloses.
    std::vector<GuiControl*> panels;
    int32_t kept = 0;
    for (int32_t i = 0; i < control_count; ++i) {
        if (controls[i]->kind == kGuiPanel) panels.push_back(controls[i]);
        else controls[kept++] = controls[i];
    }
    for (GuiControl* p : panels) {
        p->y1 = y1;
        controls[kept++] = p;
    }
}
