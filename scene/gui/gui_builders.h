// Building a window's contents by rectangle: what the program's windows and
// the editors' pages all do when they lay out their controls, child windows
// and lists.
#pragma once

#include <cstdint>

class GuiControl;
class GuiWindow;

/// Appends a control of `kind` over window units (x1, y1) to (x2, y2) with
/// its text (null: none); returns it.
GuiControl* gui_add_control_at(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind,
                               const char* text = nullptr);
/// Appends a child window built as a frame of `kind` (a list box, slider,
/// combo box) over window units; returns it.
GuiWindow* gui_add_child_at(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind);
/// Appends a text view for prose (a readme, a description, the keys) over
/// window units: its lines wrap at words within it, so it never scrolls sideways.
GuiWindow* gui_add_prose_at(GuiWindow& w, float x1, float y1, float x2, float y2);
/// The text of a list's selected item; null without a list, a selection or a text.
[[nodiscard]] const char* gui_list_selection(const GuiWindow* list);
