// What the window procedure hands to the scene: messages, size changes and
// the end of a music track.
#include "app/app.h"
#include "app/key_commands.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_startup.h"
#include "platform/window.h"

namespace {
bool is_user_input(uint32_t message) {
    switch (message) {
    case msg_keydown: case msg_keyup: case msg_char: case msg_syskeydown: case msg_syskeyup:
    case msg_lbuttondown: case msg_lbuttonup: case msg_rbuttondown: case msg_rbuttonup:
    case msg_mbuttondown: case msg_mbuttonup: case msg_mousewheel:
        return true;
    default:
        return false;
    }
}
}  // namespace

void scene_on_message(const WindowMessage& msg) {
    // Messages that arrive before the scene exists (window creation) have no one to go to.
    Scene* s = active_scene();
    if (!s) return;
    App& a = app();
    const Window* window = a.window;

    // A key or a click may lead beyond the title screen: the parts of the
    // start-up that wait are built first. Nothing else the window sends does:
    // a move of the mouse only lights the buttons, a new size (the configured
    // one arrives before the first frame) resets the device, whose restore
    // skips what is not built, and a timer polls a join only the user asks for.
    if (is_user_input(msg.message)) scene_finish_startup(*s);
    // The wheel over a window, or the page keys of the text in front, are the window's alone.
    if (s->gui->gui_on_message(msg)) return;
    s->view_control.view_control_on_message(window, msg);
    if (a.front_end) {
        // Without a world only the GUI, the view and a pending join see messages.
        if (msg.message == msg_timer) s->net->net_poll_join(msg.wparam);
        return;
    }

    s->camera_on_key(msg.message, msg.wparam, window && window->key_down(vk_shift));
    const SceneProxy& hub = scene_proxy();
    if (s->current_vehicle && !hub.gui_text_entry_focus && !hub.gui_key_focus) s->current_vehicle->vehicle_on_key(msg);

    switch (msg.message) {
    case msg_activate:
        key_commands_on_activate(msg.wparam != 0);
        break;
    case msg_timer:
        s->net->net_poll_join(msg.wparam);
        break;
    case msg_keydown:
        scene_key_command(*s, window, static_cast<uint32_t>(msg.wparam));
        break;
    default:
        break;
    }
}

bool scene_on_resize() {
    App& a = app();
    if (!a.windowed) return false;
    // Showing, restoring or maximising a window at the size the device already
    // draws at says so too: a reset then would rebuild every device object for nothing.
    if (a.device && a.window) {
        int width = 0, height = 0;
        a.window->client_size(width, height);
        if (width > 0 && height > 0 && uint32_t(width) == a.present_parameters.back_buffer_width &&
            uint32_t(height) == a.present_parameters.back_buffer_height)
            return true;
    }
    return a.reset_device();
}

// The end of a track starts another one at random.
void scene_play_next_music() { scene_proxy_play_random_music(); }
