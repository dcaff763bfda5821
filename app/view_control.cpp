// The mouse and keypad view control.
#include "app/view_control.h"

#include "app/camera.h"
#include "app/app.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "platform/clock.h"
#include "platform/math3d.h"

namespace {
// One mouse: the last press and whether it came soon after the one before.
struct MousePresses {
    uint32_t last_press = 0;
    // Since last_press starts at 0, this flag keeps a first press made soon after tick 0 from
    // counting as a double click.
    bool have_press = false;
    bool double_click = false;
};
// The state belongs to the current run, not to a ViewControl, so the free function below can read
// it without an instance.
MousePresses& presses() { return current_run().part<MousePresses>(); }
}  // namespace

bool view_control_double_click() { return presses().double_click; }

ViewControl::ViewControl() {
    SceneProxy& hub = scene_proxy();
    // The hub receives the addresses of members, so these pointers hold only while this object
    // lives; a control built later replaces them.
    hub.view_buttons = &buttons;
    hub.view_look_pitch = &look_pitch;
    hub.view_look_yaw = &look_yaw;
}

ViewControl::~ViewControl() {
    SceneProxy& hub = scene_proxy();
    // Each pointer is compared first because another control may have published its own since;
    // clearing blindly would cut that one off.
    if (hub.view_buttons == &buttons) hub.view_buttons = nullptr;
    if (hub.view_look_pitch == &look_pitch) hub.view_look_pitch = nullptr;
    if (hub.view_look_yaw == &look_yaw) hub.view_look_yaw = nullptr;
}

void ViewControl::view_control_reset_press() {
    press_x = cursor_x;
    press_y = cursor_y;
    control_drag_y = 0;
    control_drag_x = 0;
}

void ViewControl::view_control_wrap_angles() {
    SceneProxy& hub = scene_proxy();
    constexpr float kTurn = 2 * kPi;
    // Target, press angle and camera angle shift by the same turn, so their differences survive:
    // target 3.5 and camera 3.3 become about -2.78 and -2.98, still 0.2 apart.
    auto wrap = [&](float& look, float& press, float* camera, float step) {
        look += step;
        press += step;
        if (camera) *camera += step;
    };
    if (look_pitch > kPi) wrap(look_pitch, press_pitch, hub.camera_look_pitch, -kTurn);
    if (look_yaw > kPi) wrap(look_yaw, press_yaw, hub.camera_look_yaw, -kTurn);
    if (look_pitch < -kPi) wrap(look_pitch, press_pitch, hub.camera_look_pitch, kTurn);
    if (look_yaw < -kPi) wrap(look_yaw, press_yaw, hub.camera_look_yaw, kTurn);
}

void ViewControl::view_control_on_message(const Window* window, const WindowMessage& msg) {
    const uint32_t m = msg.message;
    const bool mouse = m == msg_mousemove || m == msg_lbuttondown || m == msg_lbuttonup || m == msg_rbuttondown ||
                       m == msg_rbuttonup;
    if (!mouse && m != msg_keydown) return;

    if (app().windowed || !window) {
        // Client coordinates, signed 16 bits each.
        cursor_x = static_cast<int16_t>(msg.lparam & 0xFFFF);
        cursor_y = static_cast<int16_t>((msg.lparam >> 16) & 0xFFFF);
    } else {
        window->cursor_position(cursor_x, cursor_y);
    }
    const int32_t flags = static_cast<int32_t>(msg.wparam & 0xFFFF);
    const SceneProxy& hub = scene_proxy();

    switch (m) {
        case msg_lbuttondown:
        case msg_rbuttondown: {
            const uint32_t now = tick_count();
            // Must run before last_press is overwritten. The unsigned difference survives tick
            // wrap-around: from 0xFFFFFFF0 to 0x10 is 32 ms. Left and right presses share this
            // state, so one of each can pair up.
            presses().double_click = presses().have_press && now - presses().last_press <= kDoubleClickMs;
            presses().last_press = now;
            presses().have_press = true;
            drag_dx = drag_dy = 0;
            press_x = cursor_x;
            press_y = cursor_y;
            press_pitch = look_pitch;
            press_yaw = look_yaw;
            buttons = flags;
            view_control_mouse_down(cursor_x, cursor_y);
            break;
        }
        case msg_mousemove:
            buttons = flags;
            drag_dx = static_cast<float>(cursor_x - press_x);
            drag_dy = static_cast<float>(cursor_y - press_y);
            // The right button is tested first, so with both held the view turns and the control
            // drag keeps its last value.
            if (buttons & mk_rbutton) {
                const float fov = hub.camera_fov ? *hub.camera_fov : kCameraNormalFov;
                // Angles are computed from the press, not accumulated per move. With the default
                // gains and a field of view of 1 radian, 100 pixels down add 0.25 to the pitch; at
                // half that field, 0.125.
                look_pitch = press_pitch - look_gain_pitch * fov * drag_dy;
                look_yaw = press_yaw - look_gain_yaw * fov * drag_dx;
            } else if (buttons & mk_lbutton) {
                control_drag_y = control_gain_y * drag_dy;
                control_drag_x = control_gain_x * drag_dx;
                view_control_mouse_move(cursor_x, cursor_y);
            } else {
                view_control_mouse_move(cursor_x, cursor_y);
                // With neither button held, the press position and angles follow along, so the
                // next drag starts from zero offset.
                press_x = cursor_x;
                press_y = cursor_y;
                press_pitch = look_pitch;
                press_yaw = look_yaw;
            }
            break;
        case msg_lbuttonup:
            buttons = 0;
            // Runs before the reset, while the final control drag is still in place.
            view_control_mouse_up();
            view_control_reset_press();
            break;
        case msg_rbuttonup:
            buttons = 0;
            view_control_mouse_up();
            // Wrapping waits for the release, so during a drag the target may run past pi.
            view_control_wrap_angles();
            break;
        case msg_keydown: on_key(window, static_cast<uint32_t>(msg.wparam)); break;
        default: break;
    }
}

void ViewControl::on_key(const Window* window, uint32_t key) {
    const SceneProxy& hub = scene_proxy();
    const bool shift = window && window->key_down(vk_shift);
    if (shift || hub.gui_text_entry_focus || hub.gui_key_focus) return;
    const bool ctrl = window && window->key_down(vk_control);
    // Ctrl swaps the key set rather than adding to it: while it is held, the keypad keys do
    // nothing here.
    const uint32_t centre = ctrl ? vk_space : vk_numpad5;
    const uint32_t left = ctrl ? vk_left : vk_numpad4;
    const uint32_t right = ctrl ? vk_right : vk_numpad6;
    const uint32_t up = ctrl ? vk_up : vk_numpad8;
    const uint32_t down = ctrl ? vk_down : vk_numpad2;
    if (key == centre) {
        // The press angles are cleared too; otherwise the next move of a right drag would bring
        // the old direction back.
        look_pitch = look_yaw = press_yaw = press_pitch = 0;
    } else if (key == left) {
        // Only the target moves; a right drag in progress recomputes it from the press angles and
        // drops the step.
        look_yaw += kViewKeyStep;
    } else if (key == right) {
        look_yaw -= kViewKeyStep;
    } else if (key == up) {
        look_pitch += kViewKeyStep;
    } else if (key == down) {
        look_pitch -= kViewKeyStep;
    }
}
