// A key that a vehicle kind uses acts on that vehicle, through the program's
// main window: D and Shift+D move a submarine's ballast and a balloon's burner
// and open no Damage Tester over them; over a kind with no use for D it opens.
// The submarine's panel shows its tanks filling as D floods them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "cockpit/cockpit_local.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

// One press of the key as the keyboard gives it to the main window, a modifier held around it.
void press(uint32_t vk, uint32_t modifier) {
    Window& w = *app().window;
    if (modifier) (void)w.post_message(msg_keydown, modifier, 0);
    (void)w.post_message(msg_keydown, vk, 0);
    (void)w.post_message(msg_keyup, vk, 0);
    if (modifier) (void)w.post_message(msg_keyup, modifier, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
    scene().scene_frame_move();
}

bool damage_tester_shown() {
    const GuiWindow* w = gui_root().gui_find_window(damage_tester_window_proc);
    return w && w->open;
}

TEST(VehicleKeys, DActsOnTheKindsThatUseItAndOpensTheDamageTesterElsewhere) {
    TempFolder world("quorlan_vehicle_keys_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    struct Case {
        const char* vehicle;
        uint32_t modifier;
        float flow_step;  // the change of the flow input the key makes
        bool tester;      // the Damage Tester is shown after the key
    } cases[] = {
        {"jet", 0, 0, true},            {"boat", 0, 0, true},
        {"submarine", 0, -0.1f, false}, {"submarine", vk_shift, 0.1f, false},
        {"balloon", 0, -0.1f, false},   {"balloon", vk_shift, 0.1f, false},
        {"balloon", vk_control, 0, false},  // the doors, not the tester
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + (c.modifier == vk_shift ? " Shift+D" : c.modifier ? " Ctrl+D" : " D"));
        ASSERT_TRUE(start_free_flight_in_window(c.vehicle, nullptr, "demo"));
        scene().scene_frame_move();  // the in-flight screen is up before any key
        auto* v = static_cast<VehicleObject*>(scene().current_vehicle);
        ASSERT_NE(v, nullptr);
        ASSERT_FALSE(damage_tester_shown());
        const float before = v->flow_input;
        press(vk_d, c.modifier);
        EXPECT_NEAR(v->flow_input - before, c.flow_step, 1e-4f);
        EXPECT_EQ(damage_tester_shown(), c.tester);
        if (damage_tester_shown()) press(vk_d, 0);  // D again puts it away
        EXPECT_FALSE(damage_tester_shown());
        scene_proxy_leave_world();
        scene().scene_frame_move();
    }
    scene().scene_shutdown();
}

// The submarine's panel (P) shows what its tanks hold: flooded by ten taps of D, the BALLAST
// needle has turned up its scale to the full end and the air read-out shows none left; blown
// again by Shift+D, the needle is back at the empty end.
TEST(VehicleKeys, DFloodsTheSubmarinesTanksAndItsPanelShowsThemFull) {
    TempFolder world("quorlan_vehicle_keys_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("submarine", "Port Averly harbour", "demo"));
    scene().scene_frame_move();
    auto* v = static_cast<VehicleObject*>(scene().current_vehicle);
    ASSERT_NE(v, nullptr);
    press(vk_p, 0);
    ASSERT_TRUE(scene().panel_shown);
    const auto& panel = *static_cast<CockpitPanel*>(scene().panel);
    const Instrument *gauge = nullptr, *air = nullptr;
    for (int i = 0; i < panel.count; ++i) {
        const Instrument* in = panel.instruments[i];
        if (in->type == kTypeBallast) gauge = in;
        if (in->type == kTypeDgBallast) air = in;
    }
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(air, nullptr);
    ASSERT_GE(gauge->count, 1);
    const Needle& needle = gauge->needles[0];
    // A gauge's scale rises clockwise, from its +angle end to its -angle end.
    const float empty = std::max(needle.angle_min, needle.angle_max), full = std::min(needle.angle_min, needle.angle_max);
    EXPECT_NEAR(needle.angle, empty, 0.01f) << "the tanks are blown at the start";
    struct Case {
        uint32_t modifier;
        float ballast;  // the tanks' air once the flow has run
        float angle;
        const char* reads;
    } cases[] = {{0, 0, full, "0.0%"}, {vk_shift, 1, empty, "100.0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier ? "Shift+D" : "D");
        for (int i = 0; i < 10; ++i) press(vk_d, c.modifier);
        {
            FixedStepClock clock;  // ten taps run the flow at its fastest: ten seconds of frames
            for (int frame = 0; frame < 600 && v->ballast != c.ballast; ++frame) clock.frame(0.05f);
        }
        ASSERT_EQ(v->ballast, c.ballast);
        scene().scene_frame_move();
        EXPECT_NEAR(needle.angle, c.angle, 0.01f);
        char text[32];
        ASSERT_TRUE(readout_text(*air, text, sizeof text));
        EXPECT_STREQ(text, c.reads);
        press(vk_space, 0);
    }
    scene().scene_shutdown();
}

}  // namespace
