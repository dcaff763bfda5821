// The main menu bar's toolbar used as a player uses it, through the program's
// own message path on llvmpipe: a boat at the runway, F11, the pointer moved
// onto the "Vehicles" icon and clicked there. The vehicle pictures window
// shows over the flight with the bar still there, and resting on the boat's
// picture shows its description. The picture is saved as toolbar_vehicles.png
// in /tmp/quorlan_menu (or $QUORLAN_SHOTS) to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kVehiclesIcon = 4;

// Messages as the window gives them, taken by the program's own window procedure.
void post(uint32_t message, uint64_t wparam, int64_t lparam) {
    Window& w = *app().window;
    (void)w.post_message(message, wparam, lparam);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
}

// The pixel of a point of the toolkit's screen, which spans -sx..sx across and sy..-sy down.
int64_t pixel(float x, float y) {
    const Overlay2D& o = overlay();
    const int px = static_cast<int>((x + o.gui_scale_x) / (2 * o.gui_scale_x) * kWidth);
    const int py = static_cast<int>((o.gui_scale_y - y) / (2 * o.gui_scale_y) * kHeight);
    return px | (static_cast<int64_t>(py) << 16);
}

void move_to(float x, float y) { post(msg_mousemove, 0, pixel(x, y)); }

void click_at(float x, float y) {
    move_to(x, y);
    post(msg_lbuttondown, mk_lbutton, pixel(x, y));
    post(msg_lbuttonup, 0, pixel(x, y));
}

// The text of the first text view of the window (the description pane).
std::string description(GuiWindow& w) {
    for (int32_t i = 1; i <= w.child_count; ++i) {
        GuiWindow* c = w.gui_child_at(i);
        if (c->kind != kGuiTextView) continue;
        const GuiControl* area = c->gui_find_control(kGuiTextArea);
        return area && area->text ? area->text : "";
    }
    return "";
}

TEST(ToolbarClick, TheVehiclesIconShowsTheVehiclePicturesOverTheFlight) {
    TempFolder world("quorlan_toolbar_click_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    ASSERT_TRUE(start_free_flight_in_window("boat", "Brannock runway 09"));
    run_frames(2);
    post(msg_keydown, vk_f11, 0);
    post(msg_keyup, vk_f11, 0);
    run_frames(1);
    GuiWindow& root = gui_root();
    ASSERT_EQ(root.procedure, main_menu_window_proc);

    // The middle of the icon: below the menu titles, where the pointer rests on the toolbar alone.
    const float sx = overlay().gui_scale_x, sy = overlay().gui_scale_y;
    const float x = sx - (kToolbarIcons - kVehiclesIcon - 0.5f) * kToolbarIconWidth, y = sy - 0.14f;
    ASSERT_EQ(toolbar_icon_at(x), kVehiclesIcon);
    click_at(x, y);
    run_frames(2);
    GuiWindow* pictures = shown_window(vehicle_pictures_window_proc);
    ASSERT_NE(pictures, nullptr);
    EXPECT_TRUE(root.open);
    EXPECT_EQ(root.procedure, main_menu_window_proc);
    EXPECT_EQ(pictures->parent, &root);

    GuiControl* boat = control_with_text(*pictures, "boat");
    ASSERT_NE(boat, nullptr);
    move_to(0.5f * (boat->x1 + boat->x2), 0.5f * (boat->y1 + boat->y2));
    run_frames(2);
    EXPECT_EQ(description(*pictures).rfind("Tern, a motor launch.", 0), 0u) << description(*pictures);
    EXPECT_TRUE(app().device->save_png(back_buffer_surface(), shot_file("/tmp/quorlan_menu", "toolbar_vehicles.png").c_str()));
    scene().scene_shutdown();
}

}  // namespace
