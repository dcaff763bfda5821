// A key that a vehicle kind uses acts on that vehicle, through the program's
// main window: D and Shift+D move a submarine's ballast and a balloon's burner
// and open no Damage Tester over them; over a kind with no use for D it opens.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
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

}  // namespace
