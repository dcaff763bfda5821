// Shared set-up of the window toolkit tests: a fresh root, recording window
// procedures and mouse helpers in window units (root at identity, 640 by 480).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/scene_sound_probe.h"

/// One message received: the window and the message number.
struct GuiReceived {
    GuiWindow* window;
    int32_t message;
    int32_t active_child;  ///< the window's active child index at the time
    bool operator==(const GuiReceived&) const = default;
};

/// Messages received by the recording procedures, in order.
std::vector<GuiReceived>& gui_received();
/// Message numbers only, optionally those received by one window.
std::vector<int32_t> gui_messages(const GuiWindow* of = nullptr);

/// Procedures that record every message. `dialog_proc` frames a dialog on
/// message 0; `list_dialog_proc` adds a list child without a procedure; the
/// others build nothing.
int32_t record_proc(GuiWindow& w, int32_t message);
int32_t record_proc_b(GuiWindow& w, int32_t message);
int32_t dialog_proc(GuiWindow& w, int32_t message);
int32_t dialog_proc_b(GuiWindow& w, int32_t message);
int32_t root_proc(GuiWindow& w, int32_t message);

struct GuiFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    GuiWindow& root() { return gui_root(); }
    /// Press, move and release at points in window units of the root (identity placement).
    static bool down(float x, float y);
    static void move(float x, float y, bool held);
    static void up() { gui_mouse_up(); }
    static void click(float x, float y) {
        down(x, y);
        up();
    }
    SceneSoundProbe sounds;  ///< the scene sounds played
};
