// Controls and child windows of the editors' windows, added by rectangle:
// the scenery editor's and the vehicle editor's pages build theirs alike.
#pragma once

#include <cstdint>

class GuiControl;
class GuiWindow;

/// A control of the kind at window units (x1, y1) to (x2, y2) with its text (null: none).
GuiControl* editor_add_control(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind,
                               const char* text = nullptr);
/// A child window of the kind (a list box, slider, combo box) at window units.
GuiWindow* editor_add_child(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind);
