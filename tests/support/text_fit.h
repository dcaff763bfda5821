// Whether a window's texts read whole: every caption, measured with the font
// its control draws it in, within the room its control gives it (a glyph
// whose centre falls outside is dropped, so a caption wider than its control
// loses letters at its ends), every wrapped label's lines within its height,
// and every wrapped text view without a line to scroll sideways to. Header
// only: the GL tests that use it draw the window first, which places it and
// works out its text scale.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

/// The font a control draws its text in, null when there is none.
inline BitmapFont* text_fit_font(const GuiControl& c) {
    const Overlay2D& o = overlay();
    const int32_t n = c.gui_font();
    return n == 6 ? o.game_font : n >= 0 && n < kOverlayFontCount ? o.fonts[n] : nullptr;
}

/// Adds a line to `out` for every text of the window and its open children
/// that does not read whole in a viewport of the size given in pixels, in
/// units of the window it lies in; `where` names the window in each line.
inline void texts_not_read_whole(const GuiWindow& w, float viewport_width, float viewport_height,
                                 const std::string& where, std::vector<std::string>& out) {
    char line[320];
    // A title's close and zoom buttons cover its right end.
    float title_right = 1e9f;
    for (int32_t i = 1; i <= w.control_count; ++i) {
        const GuiControl* c = w.gui_control_at(i);
        if (c->visible && (c->kind == kGuiCloseButton || c->kind == kGuiZoomButton))
            title_right = std::min(title_right, c->x1);
    }
    for (int32_t i = 1; i <= w.control_count; ++i) {
        const GuiControl& c = *w.gui_control_at(i);
        if (!c.visible || !c.text || !c.text[0] || c.editable || c.kind == kGuiTextEntry || c.kind == kGuiTextArea)
            continue;
        const BitmapFont* font = text_fit_font(c);
        if (!font) continue;
        const float texel = 2.0f * w.text_scale_x / viewport_width;  // units a texel across
        float x1, y1, x2, y2;
        c.gui_shifted_rect(x1, y1, x2, y2);
        int32_t tw = 0, th = 0;
        if (c.multi_line) {
            // Wrapped at words from 0.02 inside x1, the first line's foot 0.08 under y2.
            int32_t lh = 0, one = 0;
            if (!font->bitmap_font_wrapped_extent(c.text, (x2 - x1 - 0.02f) / texel, tw, th) ||
                !font->bitmap_font_text_extent("A", one, lh) || lh <= 0)
                continue;
            const int32_t lines = th / lh;
            const float line_up = float(lh) * 2.0f * w.text_scale_y / viewport_height;
            const float last_foot = y2 - 0.08f - float(lines - 1) * line_up;
            if (last_foot < y1 - 1e-4f) {
                std::snprintf(line, sizeof line, "%s: \"%.40s\" takes %d lines, the last one's foot %.3f under %.3f",
                              where.c_str(), c.text, int(lines), double(last_foot), double(y1));
                out.push_back(line);
            }
            continue;
        }
        if (!font->bitmap_font_text_extent(c.text, tw, th)) continue;
        const float text = float(tw) * texel;
        // A check box's box, and a list item's check mark, take the right end.
        const float right = c.kind == kGuiTitleBar ? std::min(x2, title_right)
                            : c.kind == kGuiCheckBox || c.kind == kGuiListItem ? x2 - 0.07f
                                                                               : x2;
        float from = 0;
        if (c.left) from = x1 + 0.02f;
        else if (c.centred) from = (x1 + x2) / 2 - text / 2;
        else from = x1 + c.offset_x + 0.02f;
        const float to = from + text;
        if (from < x1 - 1e-4f || to > right + 1e-4f) {
            std::snprintf(line, sizeof line, "%s: \"%s\" spans %.3f..%.3f, room %.3f..%.3f", where.c_str(), c.text,
                          double(from), double(to), double(x1), double(right));
            out.push_back(line);
        }
    }
    for (int32_t i = 1; i <= w.child_count; ++i) {
        const GuiWindow* child = w.gui_child_at(i);
        if (!child->open) continue;
        if (child->kind == kGuiTextView) {
            const GuiControl* area = child->gui_find_control(kGuiTextArea);
            const GuiControl* h = child->gui_find_control(kGuiHThumb);
            if (area && area->word_wrap && h && h->scale > 0) {
                std::snprintf(line, sizeof line, "%s: a wrapped text has lines past its right edge", where.c_str());
                out.push_back(line);
            }
            continue;
        }
        texts_not_read_whole(*child, viewport_width, viewport_height, where + " child", out);
    }
}
