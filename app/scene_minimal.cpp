// The scene as far as the window and the device need it: start-up creates
// the device, each frame advances the timer and clears and presents the back
// buffer, shutdown releases the device. The full scene replaces this file.
#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "app/scene_proxy.h"
#include "platform/clock.h"

namespace {
// Shutdown undoes only a start-up that completed.
bool started = false;
}  // namespace

bool scene_startup() {
    D3DApp& a = app();
    if (!a.create_device()) return false;
    a.front_end = 1;
    started = true;
    return true;
}

void scene_frame_move() { scene_proxy().scene_proxy_front_end_timer(); }

void scene_render() {
    D3DApp& a = app();
    if (!a.device) return;
    switch (a.device->test_cooperative_level()) {
    case RenderStatus::ok:
        break;
    case RenderStatus::device_lost:
        sleep_ms(uint32_t(a.sleep_time));
        return;
    default:
        if (!a.reset_device() && a.hwnd) a.hwnd->post_quit_message(0);
        return;
    }
    a.device->clear(clear_target | clear_zbuffer, a.clear_colour, 1.0f, 0);
    if (a.device->begin_scene()) {
        a.set_default_render_states(true);
        (void)a.device->end_scene();
    }
    a.device->present();
}

void scene_shutdown() {
    if (!started) return;
    started = false;
    app().release_device();  // the device goes last
}

void scene_on_message(const WindowMessage&) {}

bool scene_on_resize() {
    D3DApp& a = app();
    if (!a.windowed) return false;
    return a.reset_device();
}

void scene_play_next_music() {}

bool reset_d3d_device(D3DApp& a) { return a.device && a.device->reset(a.present_parameters); }
