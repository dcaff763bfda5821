// What a player sees of each demo kind, drawn by the program on llvmpipe at
// 1280 x 720 from the keys a player presses: the cockpit view the flight
// starts in, the chase view (F2) and the tower view (F5), saved as
// <view>_<folder>.png to /tmp/quorlan_views (or $QUORLAN_SHOTS) to be looked
// at. Also the top line with a long vehicle name and the keys window paged
// through with the wheel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One press of the key through the main window, Shift held around it when asked.
void press(uint32_t vk, bool shift = false) {
    Window& w = *app().window;
    if (shift) (void)w.post_message(msg_keydown, vk_shift, 0);
    (void)w.post_message(msg_keydown, vk, 0);
    (void)w.post_message(msg_keyup, vk, 0);
    if (shift) (void)w.post_message(msg_keyup, vk_shift, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
}

// Runs `frames` frames and saves the last; the picture's pixels in `rgba`.
bool save(const std::string& name, int frames, std::vector<uint8_t>& rgba) {
    run_frames(frames);
    RenderDevice& d = *app().device;
    uint32_t w = 0, h = 0;
    return d.read_pixels(back_buffer_surface(), rgba, w, h) &&
           d.save_png(back_buffer_surface(), shot_file("/tmp/quorlan_views", name + ".png").c_str());
}

// Colours of the picture cut to 4 bits a channel: a blank or one-colour view has a handful.
size_t colours(const std::vector<uint8_t>& rgba) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(uint32_t(rgba[i] >> 4) << 8 | uint32_t(rgba[i + 1] >> 4) << 4 | uint32_t(rgba[i + 2] >> 4));
    return seen.size();
}

float distance(const Vec3& a, const Vec3& b) { return vec3_length(a - b); }

TEST(ViewShots, EachKindsViewsTheTopLineAndTheKeysWindow) {
    TempFolder world("quorlan_view_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    Scene& s = scene();
    // QUORLAN_VIEW_KIND=<folder> takes that kind's pictures alone.
    const char* only = std::getenv("QUORLAN_VIEW_KIND");
    for (const char* kind : kDemoVehicles) {
        if (only && only[0] && std::string(only) != kind) continue;
        SCOPED_TRACE(kind);
        ASSERT_TRUE(start_free_flight_in_window(kind, nullptr, "demo"));
        Vehicle* v = s.current_vehicle;
        ASSERT_NE(v, nullptr);
        const SceneFrame* eye = v->vehicle_eye_frame();
        ASSERT_NE(eye, nullptr);
        std::vector<uint8_t> rgba;

        // The camera stands clear of the vehicle: farther from its middle than its half length and a margin.
        const float clear = 0.5f * v->vehicle_length() + 1.5f;
        const auto from_middle = [&] { return distance(s.scene_frame_pos(), v->vehicle_position_frame()->scene_frame_pos()); };

        ASSERT_TRUE(save(std::string("cockpit_") + kind, 4, rgba));
        EXPECT_GT(colours(rgba), 40u) << "the cockpit view is more than a blank";

        press(vk_f2);
        ASSERT_TRUE(save(std::string("chase_") + kind, 8, rgba));
        EXPECT_GT(colours(rgba), 40u) << "the chase view is more than a blank";
        EXPECT_GT(from_middle(), clear) << "the chase camera sits inside the vehicle";

        press(vk_f1);  // back to the cockpit, from where F5 stands the tower camera off
        run_frames(1);
        press(vk_f5);
        ASSERT_TRUE(save(std::string("tower_") + kind, 8, rgba));
        EXPECT_EQ(s.parent, nullptr);
        EXPECT_TRUE(s.padlock);
        EXPECT_GT(from_middle(), clear) << "the tower camera stands clear of the vehicle";
        EXPECT_GT(colours(rgba), 40u) << "the tower view shows the world";

        scene_proxy_leave_world();
        s.scene_frame_move();
    }

    // The top line with a long name, then the keys window, in a flight of the powered paraglider.
    ASSERT_TRUE(start_free_flight_in_window("powered paraglider", nullptr, "demo"));
    run_frames(2);  // the in-flight screen is up before any key
    std::vector<uint8_t> rgba;
    // Shift+M steps the top line through its modes to the full data line with the vehicle's name.
    for (int i = 0; i < 3 && scene_proxy().status_mode != 2; ++i) press(vk_m, true);
    ASSERT_EQ(scene_proxy().status_mode, 2);
    ASSERT_TRUE(save("top_line_powered_paraglider", 2, rgba));

    // K shows the keys; a click in the text gives it the wheel, a notch turns a page.
    press(vk_k);
    GuiWindow* keys = shown_window(keys_help_window_proc);
    ASSERT_NE(keys, nullptr);
    GuiWindow* view = keys->gui_find_window_of_kind(kGuiTextView);
    ASSERT_NE(view, nullptr);
    const GuiControl* area = view->gui_find_control(kGuiTextArea);
    ASSERT_TRUE(save("keys_window_top", 2, rgba));
    SceneProxy& hub = scene_proxy();
    hub.gui_key_focus = 1;
    hub.gui_key_focus_window = view;
    ASSERT_GT(view->lines, 40) << "the keys text is longer than a page";
    const float top = area->offset_y;
    gui_on_key(msg_mousewheel, static_cast<uint32_t>(-120) << 16);
    ASSERT_TRUE(save("keys_window_paged", 2, rgba));
    const float visible = area->y2 - area->y1;
    const float moved = area->offset_y - top;
    // A page: what the view shows, less about a line kept in sight.
    EXPECT_GT(moved, 0.8f * visible);
    EXPECT_LT(moved, visible);
    press(vk_prior);
    EXPECT_NEAR(area->offset_y, top, 1e-4f) << "Page Up turns the page back";
    hub.gui_key_focus = 0;
    hub.gui_key_focus_window = nullptr;
    s.scene_shutdown();
}

}  // namespace
