// The main menu bar and its windows as a player sees them, over the demo
// world on llvmpipe at 1280 x 720: F11 brings the bar, the pointer on
// "Change" opens its menu, and the netplay session, Select animals and Panel
// Selection windows open from it; each picture is saved to /tmp/quorlan_menu
// (or $QUORLAN_SHOTS) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_menu", name + ".png"); }

void frame(Scene&) { run_frames(1); }

TEST(MainMenuShots, TheBarOpensOnAMenuAndItsWindowsAreSaved) {
    TempFolder world("quorlan_menu_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    App& a = app();
    Scene& s = scene();
    ASSERT_TRUE(s.scene_startup());
    RenderDevice* device = a.device.get();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(fly_over_first_scenery(300, 1.57f));
    frame(s);
    GuiWindow& root = gui_root();
    gui_on_key(msg_keydown, vk_f11);
    ASSERT_EQ(root.procedure, main_menu_window_proc);
    // The pointer on "Change", the second title 0.24 wide from the left edge.
    const int x = static_cast<int>((0.24f * 1.5f) / (2 * overlay().gui_scale_x) * kWidth);
    gui_mouse_move(x, 8, 0);
    frame(s);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("menu_bar_change").c_str()));

    const struct {
        const char* title;
        const char* entry;
        GuiWindowProc proc;
        const char* shot;
    } windows[] = {
        {"Network", "Connect", netplay_session_window_proc, "netplay_session"},
        {"Change", "Animals", select_animals_window_proc, "select_animals"},
        {"Change", "Panels", panel_selection_window_proc, "panel_selection"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.shot);
        choose_menu_entry(root, w.title, w.entry);
        GuiWindow* window = root.gui_find_window(w.proc);
        ASSERT_NE(window, nullptr);
        window->alpha = 255;
        window->fade_in = 0;
        gui_mouse_move(kWidth / 2, kHeight - 4, 0);
        frame(s);
        frame(s);
        EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path(w.shot).c_str()));
        window->open = 0;
    }
    s.scene_shutdown();
}

}  // namespace
