#include "app/main_loop.h"

#include <cstdio>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene.h"
#include "app/scene_startup.h"
#include "app/scene_proxy.h"
#include "platform/clock.h"
#include "platform/stop_request.h"
#include "platform/window.h"

int64_t main_window_proc(const WindowMessage& msg) {
    App& a = app();
    scene_on_message(msg);
    switch (msg.message) {
    case msg_destroy:
        if (a.window) a.window->post_quit_message(0);
        return 0;
    case msg_size:
        // The restore after a minimise only clears the mark; later sizes reset the device.
        if (msg.wparam == size_minimized) a.minimised = 1;
        else if (a.minimised) a.minimised = 0;
        else (void)scene_on_resize();
        return 1;
    case msg_close:
        // The device draws through the window until the scene has shut down
        // (the last flight's picture), so the window is hidden here and
        // treated as destroyed; it is closed for good after the shutdown.
        if (a.window) {
            a.window->hide();
            a.window->post_message(msg_destroy, 0, 0);
        }
        return 0;
    case msg_syscommand:
        if (msg.wparam == sc_keymenu) {
            // Alt pauses and restores; the system menu never opens from the keyboard.
            a.paused = !a.paused;
            post_message(a.paused ? "Simulation is paused" : "Simulation is restored");
            return 0;
        }
        if (msg.wparam == sc_close && a.window) a.window->post_message(msg_close, 0, 0);
        return 1;
    case msg_music_notify:
        if (msg.wparam == music_notify_successful) scene_play_next_music();
        return 1;
    default:
        return 1;
    }
}

bool wait_for_message(Window& window, uint32_t ms, WindowMessage& out) {
    const uint32_t start = tick_count();
    for (;;) {
        if (window.peek_message(out)) return true;
        const uint32_t waited = tick_count() - start;
        if (waited >= ms) return false;
        const uint32_t left = ms - waited;
        sleep_ms(left < kWaitSliceMs ? left : kWaitSliceMs);
    }
}

int run_main_loop() {
    App& a = app();
    if (!a.window) return 0;
    FrameSleep sleeps;
    WindowMessage msg;
    bool waiting = false;  // a message taken during the last wait
    bool first_frame = true;
    while (msg.message != msg_quit) {
        if (waiting || a.window->peek_message(msg)) {
            waiting = false;
            if (msg.message != msg_quit) main_window_proc(msg);
            continue;
        }
        int sleep;
        if (a.minimised) {
            scene_frame_move();
            sleep = frame_sleep_ms(scene_proxy().frame_time, kMinimisedFramePeriodMs, sleeps.previous_minimised);
        } else {
            scene_frame_move();
            // A stop request (Ctrl+C) that came during the frame's work, a load
            // it started among it, is answered before the frame is drawn: a
            // first frame of a new world costs seconds on a busy machine.
            if (!stop_requested()) {
                scene_render();
                if (first_frame) {
                    // How long the player waited for the first picture: the launch's one figure.
                    first_frame = false;
                    a.log.printf("The first frame is on the screen %.0f ms after launch (CPU of all threads %.0f ms)",
                                 process_age_ms(), process_cpu_ms());
                }
                // What the start-up left for after the title is built a part a
                // frame, each once a frame is on the screen.
                (void)scene_startup_step(scene());
            }
            sleep = frame_sleep_ms(scene_proxy().frame_time, a.sleep_time, sleeps.previous_normal);
        }
        a.log.write_if_due();
        // However long the frame period, a close or a signal ends the wait.
        waiting = wait_for_message(*a.window, uint32_t(sleep), msg);
    }
    return int(msg.wparam);
}
