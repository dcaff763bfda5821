#include "app/view_control.h"
#include "support/null_neighbours.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "platform/math3d.h"

namespace {

int64_t at(int x, int y) { return (x & 0xFFFF) | (static_cast<int64_t>(y & 0xFFFF) << 16); }

struct ViewRig;
ViewRig* g_rig = nullptr;

// The toolkit, first to hear of every press, move and release the view control passes on.
struct DispatchGui : Gui {
    bool gui_mouse_down(int, int) override;
    void gui_mouse_move(int, int, uint32_t) override;
    void gui_mouse_up() override;
};

TestFactories dispatch_factories() {
    TestFactories f;
    f.gui = []() -> Gui* { return new DispatchGui; };
    return f;
}

// The view control of a scene in a window of the null backend, with the
// camera's fov and smoothed look angles published in the hub.
struct ViewRig {
    Window window;
    App rig_app;  // without a device, so the scene runs no shutdown
    Scene scene{rig_app, dispatch_factories()};
    ViewControl& view = scene.view_control;
    float fov = 0.785f;
    float camera_pitch = 0, camera_yaw = 0;
    std::vector<char> dispatched;  // 'd' down, 'm' move, 'u' up, as the toolkit heard them
    std::vector<bool> double_clicks;  // the double-click mark each press reached the toolkit with

    ViewRig() {
        EXPECT_TRUE(window.create(WindowBackend::null, "view", 0, 0, 640, 480));
        app().windowed = 1;
        SceneProxy& hub = scene_proxy();
        hub.camera_fov = &fov;
        hub.camera_look_pitch = &camera_pitch;
        hub.camera_look_yaw = &camera_yaw;
        hub.gui_text_entry_focus = hub.gui_key_focus = 0;
        g_rig = this;
    }
    ~ViewRig() {
        SceneProxy& hub = scene_proxy();
        hub.camera_fov = nullptr;
        hub.camera_look_pitch = hub.camera_look_yaw = nullptr;
        g_rig = nullptr;
    }
    void send(uint32_t message, uint64_t wparam, int64_t lparam) { view.view_control_on_message(&window, {message, wparam, lparam}); }
    // Holds or releases a modifier as the window's key state sees it.
    void hold(uint32_t vk, bool down) {
        ASSERT_TRUE(window.post_message(down ? msg_keydown : msg_keyup, vk, 0));
        WindowMessage m;
        while (window.peek_message(m)) {
        }
    }
    void right_drag(int from_x, int to_x, int y) {
        send(msg_rbuttondown, mk_rbutton, at(from_x, y));
        send(msg_mousemove, mk_rbutton, at(to_x, y));
        send(msg_rbuttonup, 0, at(to_x, y));
    }
};

bool DispatchGui::gui_mouse_down(int, int) {
    g_rig->dispatched.push_back('d');
    g_rig->double_clicks.push_back(view_control_double_click());
    return false;
}
void DispatchGui::gui_mouse_move(int, int, uint32_t) { g_rig->dispatched.push_back('m'); }
void DispatchGui::gui_mouse_up() { g_rig->dispatched.push_back('u'); }

TEST(ViewControl, PublishesItsStateInTheHub) {
    ViewRig r;
    EXPECT_EQ(scene_proxy().view_buttons, &r.view.buttons);
    EXPECT_EQ(scene_proxy().view_look_yaw, &r.view.look_yaw);
}

TEST(ViewControl, RightDragTurnsTheViewByTheFieldOfView) {
    ViewRig r;
    r.right_drag(100, 200, 50);
    EXPECT_NEAR(r.view.look_yaw, 0.3925f, 1e-5f);
    EXPECT_EQ(r.view.look_pitch, 0);
    r.right_drag(300, 400, 50);  // a second drag continues from there
    EXPECT_NEAR(r.view.look_yaw, 0.785f, 1e-5f);
    r.send(msg_rbuttondown, mk_rbutton, at(10, 10));
    r.send(msg_mousemove, mk_rbutton, at(10, 110));  // down the screen: pitch rises by 0.0025 × fov per pixel
    EXPECT_NEAR(r.view.look_pitch, 0.19625f, 1e-5f);
    // Right presses and drags go no further; their releases end whatever press was taken.
    EXPECT_EQ(r.dispatched, std::vector<char>({'u', 'u'}));
}

TEST(ViewControl, LeftDragFeedsTheControlsAndPlainMovesResetThePress) {
    ViewRig r;
    r.send(msg_lbuttondown, mk_lbutton, at(100, 100));
    r.send(msg_mousemove, mk_lbutton, at(150, 80));
    EXPECT_FLOAT_EQ(r.view.control_drag_x, 0.1f);
    EXPECT_FLOAT_EQ(r.view.control_drag_y, 0.04f);
    r.send(msg_lbuttonup, 0, at(150, 80));
    EXPECT_EQ(r.view.control_drag_x, 0);
    EXPECT_EQ(r.view.buttons, 0);
    r.send(msg_mousemove, 0, at(400, 300));
    EXPECT_EQ(r.view.press_x, 400);  // the next drag starts from here
    r.send(msg_mousemove, mk_rbutton, at(410, 300));
    EXPECT_FLOAT_EQ(r.view.drag_dx, 10);
    EXPECT_EQ(r.dispatched, std::vector<char>({'d', 'm', 'u', 'm'}));
}

TEST(ViewControl, KeysStepAndCentreTheView) {
    ViewRig r;
    const struct {
        uint32_t key;
        bool ctrl, shift;
        float pitch, yaw;  // after the key, from (0.3, 0.3)
    } cases[] = {
        {vk_numpad4, false, false, 0.3f, 0.4f},  {vk_numpad6, false, false, 0.3f, 0.2f},
        {vk_numpad8, false, false, 0.4f, 0.3f},  {vk_numpad2, false, false, 0.2f, 0.3f},
        {vk_numpad5, false, false, 0, 0},         {vk_left, true, false, 0.3f, 0.4f},
        {vk_down, true, false, 0.2f, 0.3f},       {vk_space, true, false, 0, 0},
        {vk_left, false, false, 0.3f, 0.3f},      {vk_numpad4, false, true, 0.3f, 0.3f},
        {vk_numpad5, true, false, 0.3f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        r.view.look_pitch = r.view.look_yaw = 0.3f;
        r.hold(vk_control, c.ctrl);
        r.hold(vk_shift, c.shift);
        r.send(msg_keydown, c.key, 0);
        EXPECT_NEAR(r.view.look_pitch, c.pitch, 1e-6f);
        EXPECT_NEAR(r.view.look_yaw, c.yaw, 1e-6f);
    }
    r.hold(vk_control, false);
    r.hold(vk_shift, false);
    scene_proxy().gui_text_entry_focus = 1;  // typing into the GUI never turns the view
    r.send(msg_keydown, vk_numpad4, 0);
    EXPECT_NEAR(r.view.look_yaw, 0.3f, 1e-6f);
    scene_proxy().gui_text_entry_focus = 0;
}

TEST(ViewControl, DragPastHalfATurnWrapsWithTheCamera) {
    ViewRig r;
    r.view.look_yaw = r.view.press_yaw = 3.0f;
    r.camera_yaw = 3.0f;
    r.send(msg_rbuttondown, mk_rbutton, at(0, 0));
    r.send(msg_mousemove, mk_rbutton, at(100, 0));  // +0.3925
    r.camera_yaw = 3.3f;
    r.send(msg_rbuttonup, 0, at(100, 0));
    EXPECT_NEAR(r.view.look_yaw, 3.3925f - 2 * kPi, 1e-5f);
    EXPECT_NEAR(r.camera_yaw, 3.3f - 2 * kPi, 1e-5f);  // the smoothing goes on the short way
    EXPECT_GE(r.view.look_yaw, -kPi);
}

uint32_t g_now = 0;

TEST(ViewControl, APressSoonAfterTheLastIsADoubleClick) {
    set_tick_source([] { return g_now; });
    ViewRig r;
    // Milliseconds since the previous press, either button.
    const uint32_t gaps[] = {5000, 120, 300, 301, 0};
    const bool marked[] = {false, true, true, false, true};
    for (size_t i = 0; i < std::size(gaps); ++i) {
        g_now += gaps[i];
        const bool right = i == 2;
        r.send(right ? msg_rbuttondown : msg_lbuttondown, right ? mk_rbutton : mk_lbutton, at(10, 10));
        r.send(right ? msg_rbuttonup : msg_lbuttonup, 0, at(10, 10));
        EXPECT_EQ(view_control_double_click(), marked[i]) << "press " << i;
    }
    EXPECT_EQ(r.double_clicks, std::vector<bool>({false, true, false, true})) << "the toolkit hears left presses, marked";
    set_tick_source(nullptr);
}

}  // namespace

