// The front door as a player meets it: the program starts on its title
// screen, and clicks through Free Flight (the demo scenery, Allied, a runway,
// the first vehicle, Start) reach a flight in that vehicle at the runway.
// Everything runs through the program's own wiring and start-up on llvmpipe;
// the title screen and the first world frame are saved as PNGs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_startup.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const char* name) {
    const char* env = std::getenv("QUORLAN_SHOTS");
    const std::string folder = env && env[0] ? env : "/tmp/quorlan_front";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + name;
}

// A click of the left button at a point of the root window, toolkit units.
void click(float x, float y) {
    const Vec2 px = overlay_to_pixels(x, y, kWidth, kHeight);
    // The pointer comes to the place before it presses, as a mouse's does: the in-flight
    // menu's icons show only under it.
    gui_mouse_move(int(px.x), int(px.y), 0);
    ASSERT_TRUE(gui_mouse_down(int(px.x), int(px.y))) << "nothing to press at " << x << ", " << y;
    gui_mouse_up();
}

// The first item of a list box whose area's top-left corner is (x1, y2).
void click_first_item(float x1, float y2) { click(x1 + 0.1f, y2 - 0.04f); }

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

GuiWindow* open_child(GuiWindowProc proc) {
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

TEST(FrontDoor, FreeFlightFromTheTitleScreenReachesAFlightAtTheRunway) {
    TempFolder world("quorlan_front_door_");
    ASSERT_TRUE(copy_demo_world("."));
    // As the program starts: its pictures decode while the window and the device are made, and
    // the title screen comes first.
    prefetch_startup_pictures();
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    Scene& s = scene();
    ASSERT_TRUE(scene_startup_to_title(s));
    App& a = app();
    RenderDevice* device = a.device.get();
    ASSERT_NE(device, nullptr);

    // The title screen is the root, and draws.
    EXPECT_EQ(gui_root().procedure, gui_links().title_screen);
    EXPECT_TRUE(a.front_end);
    frame(s);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("front_title.png").c_str()));
    // The frames behind it build the rest of the scene, as the program's frame loop does.
    for (int i = 0; i < 10 && scene_startup_step(s); ++i) frame(s);
    EXPECT_FALSE(scene_startup_waiting(s));

    // m = h = 1.5 at 1280 x 720: the Free Flight button's centre.
    click(0.25f * 1.5f, -0.775f * 1.5f);
    GuiWindow* ff = open_child(free_flight_window_proc);
    ASSERT_NE(ff, nullptr) << "the Free Flight window did not open";
    ff->alpha = 255;  // no fade-in wait
    ff->fade_in = 0;
    click_first_item(-1.15f, 0.35f);  // the scenery list: "demo" sorts first
    ASSERT_NE(free_flight_state(*ff), nullptr);
    const FreeFlightState& st = *free_flight_state(*ff);
    ASSERT_GT(st.selected_scenery, 0);
    click(-0.925f, 1.0f);               // "Allied"
    click_first_item(-0.65f, 0.35f);    // the first runway
    ASSERT_TRUE(st.has_choice) << "no runway picked";
    const StartPoint runway = st.choice;
    click_first_item(-0.65f, 1.02f);    // the first vehicle
    frame(s);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("front_free_flight.png").c_str()));

    const auto t0 = std::chrono::steady_clock::now();
    click(0.725f, -1.075f);             // "Start Single Player >>"
    frame(s);
    const double start_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("Start to the first world frame: %.0f ms\n", start_ms);

    EXPECT_FALSE(a.front_end);
    EXPECT_EQ(gui_root().procedure, gui_links().flight_menu) << "the in-flight menu is not the root";
    ASSERT_NE(s.current_vehicle, nullptr) << "no vehicle was loaded";
    frame(s);
    const SceneFrame* body = s.current_vehicle->vehicle_position_frame();
    ASSERT_NE(body, nullptr);
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(runway.longitude, runway.latitude, x, z);
    const Vec3 at = body->scene_frame_pos();
    EXPECT_NEAR(at.x, x, 15.0f);
    EXPECT_NEAR(at.z, z, 15.0f);
    const float turn = std::remainder(body->scene_frame_heading() - runway.heading, 2 * 3.14159265f);
    EXPECT_NEAR(turn, 0.0f, 0.2f);
    const VehicleReadout* readout = s.current_vehicle->vehicle_readout();
    ASSERT_NE(readout, nullptr);
    EXPECT_FALSE(readout->autopilot_on) << "the player's vehicle flies itself";
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("front_first_world_frame.png").c_str()));

    // The menu bar: the lifebuoy (item 7 of 8 across the 4-unit-wide screen) opens the keys, the red
    // cross the quit window, whose "Yes" leaves the flight for the title screen.
    const float item = 0.5f, bar_y = 1.5f - 0.08f - item / 2;
    click(-2.0f + 7.5f * item, bar_y);
    EXPECT_NE(open_child(keys_help_window_proc), nullptr) << "the Help icon opened no keys window";
    click(-2.0f + 0.5f * item, bar_y);
    GuiWindow* quit = open_child(quit_window_proc);
    ASSERT_NE(quit, nullptr) << "the Exit icon opened no quit window";
    EXPECT_TRUE(a.paused);
    click(-0.28f, -0.12f);  // "Yes"
    frame(s);
    EXPECT_FALSE(a.paused);
    EXPECT_TRUE(a.front_end);
    EXPECT_EQ(gui_root().procedure, gui_links().title_screen) << "leaving did not bring the title screen back";
    s.scene_shutdown();

    // A flight in the demo world finds every file it asks for, from start-up on.
    std::vector<char> text(kLogBufferSize);
    a.log.copy_text(text.data(), text.size());
    std::istringstream lines(text.data());
    for (std::string line; std::getline(lines, line);)
        for (const char* word : {"issing", "not found", "annot", "ailed", "roken"})
            if (line.find(word) != std::string::npos) {
                ADD_FAILURE() << "log: " << line;
                break;
            }
}

}  // namespace
