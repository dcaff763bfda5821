// The situation, mission and replay windows through the program's own
// start-up on llvmpipe: Select Mission from the title, the mission flown,
// Ctrl+S saving "test", Ctrl+L listing it and F8 replaying with the path
// shown. Each step is saved as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/faces/gui.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_services.h"
#include "app/vehicle_readout.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/situation_world.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const char* name) { return shot_file("/tmp/quorlan_windows", name); }

void frames(Scene&, int n) { run_frames(n); }

GuiWindow* shown(GuiWindowProc proc) { return shown_window(proc); }

TEST(WindowsShots, AMissionFlownSavedLoadedAndReplayed) {
    TempFolder world("quorlan_windows_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    App& a = app();
    Scene& s = scene();
    RenderDevice* device = a.device.get();
    ASSERT_NE(device, nullptr);
    frames(s, 1);

    gui_root().gui_open_window(mission_window_proc);
    GuiWindow* mission = shown(mission_window_proc);
    ASSERT_NE(mission, nullptr);
    press(*mission, control_with_text(*mission, "Allied"));
    frames(s, 1);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("select_mission.png").c_str()));
    press(*mission, control_with_text(*mission, "Start >>"));
    frames(s, 90);
    EXPECT_FALSE(a.front_end);
    EXPECT_EQ(s.vehicle_count, 3);
    ASSERT_NE(s.current_vehicle, nullptr);
    // The player's aircraft is in the player's hands; the others fly their scripts.
    for (int i = 0; i < s.vehicle_count; ++i) {
        const VehicleReadout* r = s.vehicles[i]->vehicle_readout();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->autopilot_on, s.vehicles[i] != s.current_vehicle) << i;
        // The computer aircraft are rolling for their take-off.
        if (s.vehicles[i] != s.current_vehicle) {
            EXPECT_GT(r->airspeed, 5.0f) << i;
        }
    }
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("mission_started.png").c_str()));

    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::save_situation));
    GuiWindow* save = shown(save_situation_window_proc);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(a.paused);
    control_with_text(*save, "Situation number 000")->gui_set_text("test");
    press(*save, control_with_text(*save, "Save"));
    EXPECT_FALSE(a.paused);
    EXPECT_TRUE(std::filesystem::exists("situations/test.txt"));
    EXPECT_TRUE(std::filesystem::exists("situations/test.jpg"));

    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::load_situation));
    GuiWindow* load = shown(load_situation_window_proc);
    ASSERT_NE(load, nullptr);
    frames(s, 1);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("load_situation.png").c_str()));
    // "test" loads back: the same vehicles, the player in the same seat (the
    // picture beside mission_started.png).
    GuiWindow* situations = list_at(*load, -1.18f, 1.02f);
    ASSERT_NE(situations, nullptr);
    int test_row = -1;
    for (int i = 0; i < situations->gui_list_count(); ++i)
        if (item(*situations, i) == "test") test_row = i;
    ASSERT_GE(test_row, 0);
    select_item(*load, situations, test_row);
    press(*load, control_with_text(*load, "Start >>"));
    frames(s, 30);
    EXPECT_EQ(s.vehicle_count, 3);
    ASSERT_NE(s.current_vehicle, nullptr);
    EXPECT_FALSE(s.current_vehicle->vehicle_readout()->autopilot_on);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("situation_loaded.png").c_str()));
    // Leaving the world keeps the flight as LastFlight, which loads back too.
    save_last_flight(s);
    EXPECT_TRUE(std::filesystem::exists("situations/LastFlight.txt"));
    EXPECT_TRUE(std::filesystem::exists("situations/LastFlight.jpg"));
    ASSERT_TRUE(situation_load(situation_world(), "situations/LastFlight.txt"));
    EXPECT_EQ(s.vehicle_count, 3);
    frames(s, 2);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("last_flight_loaded.png").c_str()));

    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::instant_replay));
    GuiWindow* replay = shown(instant_replay_window_proc);
    ASSERT_NE(replay, nullptr);
    press(*replay, control_with_text(*replay, "Stop"));
    press(*replay, control_with_text(*replay, "Play"));
    frames(s, 30);
    GuiWindow* slider = replay->gui_find_window_of_kind(kGuiHSlider);
    ASSERT_NE(slider, nullptr);
    slider->gui_set_slider_value(127);
    replay->gui_make_active_child(slider);
    replay->gui_send(kGuiChildSliderMoved);
    frames(s, 2);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("instant_replay.png").c_str()));
    // "Hide" lets the window fade out of the picture within a few seconds.
    GuiControl* hide = control_with_text(*replay, "Hide");
    ASSERT_NE(hide, nullptr);
    hide->on = 1;  // a click ticks the box before the window hears of it
    press(*replay, hide);
    replay->pressed_control = replay->hovered_control = 0;  // the button let go, the pointer elsewhere
    for (int i = 0; i < 400 && replay->alpha > 0; ++i) frames(s, 1);
    EXPECT_EQ(replay->alpha, 0.0f);
    EXPECT_TRUE(replay->open) << "a hidden window stays open";

    // F11 over the replay: the window closes as from its close button, handing
    // the vehicles back to their own flight, and the bar takes the top.
    const auto replaying = [&] {
        int n = 0;
        for (int i = 0; i < s.vehicle_count; ++i) {
            VehicleReplay r;
            if (s.vehicles[i]->vehicle_controls().vehicle_replay(r, false) && r.replaying) ++n;
        }
        return n;
    };
    EXPECT_GT(replaying(), 0);
    gui_on_key(msg_keydown, vk_f11);
    EXPECT_EQ(gui_root().procedure, main_menu_window_proc);
    EXPECT_EQ(shown(instant_replay_window_proc), nullptr);
    EXPECT_EQ(replaying(), 0) << "the replay handed its vehicles back";
    frames(s, 3);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("menu_bar_over_replay.png").c_str()));
    gui_on_key(msg_keydown, vk_f11);
    EXPECT_EQ(gui_root().procedure, flight_menu_window_proc);
    s.scene_shutdown();
}

}  // namespace
