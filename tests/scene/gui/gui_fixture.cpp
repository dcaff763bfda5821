/*
 * Keeps one shared log of the messages that windows receive and puts the toolkit's global state
 * back to known values around each test. The window procedures append to the log as messages
 * arrive, and the tests read it back whole or reduced to the message numbers. The mouse helpers
 * turn window units into pixels and call the toolkit's own mouse functions, so a test drives the
 * same path as real input.
 */
#include "gui_fixture.h"

#include <cmath>

namespace {
}

// Lives until the program ends, so entries outlast a test unless SetUp clears them.
std::vector<GuiReceived>& gui_received() {
    static std::vector<GuiReceived> received;
    return received;
}

std::vector<int32_t> gui_messages(const GuiWindow* of) {
    std::vector<int32_t> out;
    for (const GuiReceived& r : gui_received())
        if (!of || r.window == of) out.push_back(r.message);
    return out;
}

// Copies the active child index now, because later input can change it. The window is kept as a
// bare pointer, which a test may compare but must not follow once the window is gone.
int32_t record_proc(GuiWindow& w, int32_t message) {
    gui_received().push_back({&w, message, w.active_child});
    return 0;
}

// Has an address of its own, so a test can tell which procedure a window was given.
int32_t record_proc_b(GuiWindow& w, int32_t message) { return record_proc(w, message); }

// Records before building, so the build message is in the log too. The frame is one unit square
// around the window's origin.
static void build_dialog(GuiWindow& w, int32_t message) {
    record_proc(w, message);
    if (message != kGuiBuild) return;
    w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
    w.open = 1;
}

int32_t dialog_proc(GuiWindow& w, int32_t message) {
    build_dialog(w, message);
    return 0;
}

int32_t dialog_proc_b(GuiWindow& w, int32_t message) {
    build_dialog(w, message);
    return 0;
}

int32_t root_proc(GuiWindow& w, int32_t message) {
    record_proc(w, message);
    if (message == kGuiBuild) w.gui_clear_window();
    return 0;
}

void GuiFixture::SetUp() {
    gui_root_init();
    gui_links() = GuiLinks{};
    gui_received().clear();
    Overlay2D& o = overlay();
    o.gui_scale_x = o.gui_scale_y = 1.0f;
    o.pending_screen_command = 0;
    o.gui_cursor_changed = 0;
    o.message_box_parent = nullptr;
    o.message_box_check = 0;
    gui_view_matrix() = Matrix();
    SceneProxy& hub = scene_proxy();
    hub.gui_key_focus = hub.gui_text_entry_focus = hub.gui_type_ahead_pending = 0;
    hub.gui_key_focus_window = hub.gui_text_entry_window = nullptr;
    hub.gui_edit_text[0] = 0;
    // Tests move time on by adding to this value.
    hub.tick = 100000;
    root().kind = kGuiMenuBar;
}

void GuiFixture::TearDown() {
    gui_root_destroy();
}

// Maps -1..1 to 0..640 across and, flipped, to 480..0 down: (0.47, 0.55) becomes pixel (470, 108).
// Rounding can shift a point by half a pixel, which is why positions are compared with a
// tolerance.
bool GuiFixture::down(float x, float y) {
    return gui_mouse_down(static_cast<int32_t>(std::lround((x + 1) * 320)), static_cast<int32_t>(std::lround((1 - y) * 240)));
}

void GuiFixture::move(float x, float y, bool held) {
    gui_mouse_move(static_cast<int32_t>(std::lround((x + 1) * 320)), static_cast<int32_t>(std::lround((1 - y) * 240)),
                   held ? 1u : 0u);
}
