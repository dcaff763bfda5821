// The program's own paths, wired as main wires them: command keys through the
// main window's message handling, and a free flight started and left through
// the hub's calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "app/view_control.h"
#include "cockpit/cockpit_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "program/wiring.h"
#include "scene/gui/loading_screen.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

WindowMessage key_down(uint32_t key) {
    WindowMessage m;
    m.message = msg_keydown;
    m.wparam = key;
    return m;
}

// Wires the program anew for each test and stops it afterwards. TearDown also runs when an ASSERT
// has ended the test body early, so a failed test does not leave the program wired for the next
// one.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;
        wire_program();
        // The free flight test expects 1 here after leaving the world, so it has to begin at
        // another value.
        a.front_end = 0;
    }
    void TearDown() override { stop_program(); }
};

TEST_F(ProgramTest, CommandKeysMoveTheCameraAndSelectTheVehicle) {
    Scene& s = scene();
    for (const char* name : {"Alpha", "Bravo"}) {
        auto* v = new VehicleObject;
        std::snprintf(v->name, sizeof v->name, "%s", name);
        // The slot is filled and the count raised in one step, so the count matches the filled
        // part of the table.
        s.vehicles[s.vehicle_count++] = v;
    }
    // Emptied first, so the text read after the first Tab cannot be an older message.
    message_line()[0] = '\0';
    main_window_proc(key_down(vk_tab));
    ASSERT_NE(s.current_vehicle, nullptr);
    // A copy, since the next key press writes over the same line.
    const std::string first = message_line();
    main_window_proc(key_down(vk_tab));
    const std::string second = message_line();
    EXPECT_NE(first, second);
    // Either vehicle may come first; what matters is that two presses reach both.
    EXPECT_TRUE((first == "Selected - Alpha" && second == "Selected - Bravo") ||
                (first == "Selected - Bravo" && second == "Selected - Alpha"))
        << first << " / " << second;
    EXPECT_EQ(std::string("Selected - ") + s.current_vehicle->vehicle_name(), second);

    // The keypad turns the view.
    const float yaw = s.view_control.look_yaw;
    // One press turns the view by exactly one step. The absolute difference leaves the direction
    // open.
    main_window_proc(key_down(vk_numpad4));
    EXPECT_NEAR(std::fabs(s.view_control.look_yaw - yaw), kViewKeyStep, 1e-5f);
}

// Hidden and shown again with P, the default panel is read anew: a knob
// turned before stands at its start again.
TEST_F(ProgramTest, ShowingThePanelAgainReloadsIt) {
    TempFolder world("quorlan_panel_again_");
    write_text("panels/compass.cfg", "compass panel_name\n");
    write_text("panels/compass/panel.cfg",
               "0 [xpos]\n0 [ypos]\n0 [zpos]\n1 [scale]\n1 [instruments]\nadf [name]\n0 [xpos]\n0 [ypos]\n0 [zpos]\n"
               "0.1 [scale]\n");
    Scene& s = scene();
    // The reference is taken once and still used after the panel is shown again, so the test
    // counts on the panel object staying while its instruments are replaced.
    auto& panel = *static_cast<CockpitPanel*>(s.panel);
    // Hides a panel that is already showing, so that the next press of P shows it whatever the
    // state at the start.
    if (s.panel_shown) main_window_proc(key_down(vk_p));
    main_window_proc(key_down(vk_p));
    ASSERT_TRUE(s.panel_shown);
    ASSERT_EQ(panel.count, 1);
    // Set directly, in place of turning the knob; any value other than the 0 expected below would
    // do.
    panel.instruments[0]->selector = 1.0f;
    main_window_proc(key_down(vk_p));
    EXPECT_FALSE(s.panel_shown);
    main_window_proc(key_down(vk_p));
    ASSERT_TRUE(s.panel_shown);
    // Checked again before indexing, because the instrument of the first showing may no longer
    // exist.
    ASSERT_EQ(panel.count, 1);
    EXPECT_EQ(panel.instruments[0]->selector, 0.0f) << "the panel shown again kept its turned knob";
    main_window_proc(key_down(vk_p));
}

// The program's loading screen, watched: every text still goes to the overlay.
struct WatchedLoadingScreen : LoadingScreen {
    // Holds copies in the order they arrived, so the caller's text need not outlive the call.
    std::vector<std::string> texts;
    void loading_begin() override { overlay_loading_screen().loading_begin(); }
    void loading_text(const char* text) override {
        texts.push_back(text);
        overlay_loading_screen().loading_text(text);
    }
    void loading_end() override { overlay_loading_screen().loading_end(); }
};

TEST_F(ProgramTest, FreeFlightShowsItsLoadingTextsAndLeavingSavesTheLastFlight) {
    EXPECT_EQ(neighbours().loading_screen, &overlay_loading_screen());
    TempFolder world("quorlan_flight_");
    fs::create_directories(world.path() / "situations");
    App& a = app();
    // The null backend needs no window or graphics card, yet gives the program a device to work
    // with.
    a.adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    PresentParameters pp;
    pp.back_buffer_width = 64;
    pp.back_buffer_height = 48;
    a.device = a.adapter->create_device(nullptr, pp);
    ASSERT_TRUE(a.device);

    WatchedLoadingScreen watched;
    // From here the program reports its loading to a local object, so the pointer has to be put
    // back before the test ends.
    neighbours().loading_screen = &watched;
    Scene& s = scene();
    s.started = 1;  // only a world a completed start-up entered keeps its last flight
    scene_proxy_start_free_flight(s, 7, 46, 100, 0, nullptr);
    // Put back as soon as the start returns, so leaving the world uses the ordinary overlay and no
    // pointer to the local screen remains.
    neighbours().loading_screen = &overlay_loading_screen();
    // The whole list is compared, so a missing, repeated or reordered text fails too.
    EXPECT_EQ(watched.texts, (std::vector<std::string>{"Loading Weather", "Loading Sea", "Loading []"}));

    // A situation names the scenery it comes back to.
    SceneProxy& hub = scene_proxy();
    // Flag and name are set by hand, so that leaving finds a scenery to name without one being
    // loaded from disk.
    hub.scenery_loaded = 1;
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "demo");
    scene_proxy_leave_world(s);
    // Lowered again before TearDown stops the program, as the flag was only raised for the saving.
    hub.scenery_loaded = 0;
    EXPECT_TRUE(fs::exists(world.path() / "situations" / "LastFlight.jpg"));
    EXPECT_TRUE(fs::exists(world.path() / "situations" / "LastFlight.txt"));
    EXPECT_EQ(a.front_end, 1);
    // The device goes before the adapter that created it.
    a.release_device();
    a.adapter.reset();
}

}  // namespace
