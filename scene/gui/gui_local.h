// Internals shared by the toolkit's files.
#pragma once

#include "scene/gui/gui.h"

// Window procedures may open, close and delete windows while the toolkit walks
// the arrays of their parents. Every walking operation holds a GuiWalk; while
// one is held, deleted windows and controls are only detached and parked, and
// the outermost walk frees them when it ends, so no walk touches freed memory.
class GuiWalk {
public:
    GuiWalk();
    ~GuiWalk();
    GuiWalk(const GuiWalk&) = delete;
    GuiWalk& operator=(const GuiWalk&) = delete;
};

// Where a press or drag points: a normalised screen point, or a pick ray for
// the windows placed in 3D (the cockpit's displays).
struct GuiPointer {
    bool ray = false;
    float x = 0, y = 0;      // screen point, normalised
    Vec3 origin, direction;  // pick ray, scene units
};

// Deletes now, or parks until the outermost walk ends.
void gui_dispose(GuiWindow* window);
void gui_dispose(GuiControl* control);

// The click (4) and the beep (7).
void gui_play_sound(int32_t sound);
// The application's clock of this frame, ms.
int32_t gui_now();
// The root screen in flight the root is now: the main menu bar while it is
// the root, else the in-flight menu (what a rebuild of a flight's root builds).
GuiWindowProc gui_flight_root(const GuiWindow& root);
// F11 in flight: the in-flight menu and the main menu bar take each other's
// place as the root; each open window gets kGuiClose first, as from its close
// button. Nothing in the front end or without a main menu bar.
void gui_switch_flight_root(GuiWindow& root);
// Clamps v to lo..hi (lo wins when hi < lo).
inline float gui_clamp(float v, float lo, float hi) { return v > hi ? (hi < lo ? lo : hi) : (v < lo ? lo : v); }
// Sets the mouse cursor when the program has a window.
void gui_set_cursor_arrow();
// Releases the shared built-in pictures of the control kinds (device shutdown).
void gui_release_built_in_pictures();
