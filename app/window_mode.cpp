#include "app/window_mode.h"

#include "app/app.h"

namespace {
// A configured size as large as the maximised client area always gives a
// maximised window, whatever the mode; so does mode 2.
bool shows_maximized(const App& a) {
    return (a.window_width >= a.max_client_width && a.window_height >= a.max_client_height) || a.window_mode >= 2;
}

// The outer placement of a window of the configured size, centred in the
// maximised client area; a side that would keep less than the margin free
// takes the whole of it.
void centred_placement(const App& a, int& x, int& y, int& width, int& height) {
    width = a.window_width;
    height = a.window_height;
    x = (a.max_client_width - width) / 2;
    y = (a.max_client_height - height) / 2;
    if (x < kMinWindowMargin) {
        width = a.max_client_width;
        x = 0;
    }
    if (y < kMinWindowMargin) {
        height = a.max_client_height;
        y = 0;
    }
}

// True when the adapter lists a display mode of this size in either of the
// formats the game runs in. An adapter that lists no modes leaves the
// decision to the window.
bool adapter_has_mode(const RenderAdapter* adapter, uint32_t width, uint32_t height) {
    if (!adapter) return true;
    uint32_t listed = 0;
    for (uint32_t format : {fmt_x8r8g8b8, fmt_r5g6b5}) {
        const uint32_t count = adapter->mode_count(format);
        listed += count;
        for (uint32_t i = 0; i < count; ++i) {
            DisplayMode m;
            if (adapter->mode(format, i, m) && m.width == width && m.height == height) return true;
        }
    }
    return listed == 0;
}
}  // namespace

void App::apply_initial_window_size() {
    if (!window) return;
    if (shows_maximized(*this)) {
        window->show_maximized();
        return;
    }
    // A negative mode from a broken settings file counts as a window.
    windowed = window_mode == 0 ? 0 : 1;
    if (!windowed) {
        display_mode.width = uint32_t(window_width > 0 ? window_width : 0);
        display_mode.height = uint32_t(window_height > 0 ? window_height : 0);
        apply_window_style();
        return;
    }
    int x = 0, y = 0;
    centred_placement(*this, x, y, window_width, window_height);
    // The configured size is the outer size of the window.
    window->set_placement(x, y, window_width, window_height);
    window->show_normal();
}

void place_main_window_as_configured(App& a) {
    // Maximised is where the window starts; full screen comes after the start-up.
    if (!a.window || shows_maximized(a) || a.window_mode == 0) return;
    int x = 0, y = 0, width = 0, height = 0;
    centred_placement(a, x, y, width, height);
    a.window->set_placement(x, y, width, height);
}

void App::apply_window_style() {
    if (!window) return;
    if (!windowed) {
        window->set_style(WindowStyle::popup);
        if (!adapter_has_mode(adapter.get(), display_mode.width, display_mode.height) ||
            !window->show_fullscreen(int(display_mode.width), int(display_mode.height))) {
            // A size the display cannot show would fail every start from now
            // on (the settings keep it); run in a window instead.
            log.printf("Full screen %u x %u is not available, using a window", display_mode.width,
                       display_mode.height);
            windowed = 1;
        }
    }
    if (windowed) {
        window->set_style(WindowStyle::overlapped);
        window->set_placement(0, 0, max_client_width, max_client_height);
        window->show_normal();
    }
    (void)reset_device();  // a failed reset shows at the next render
}

void App::centre_window() {
    if (!window) return;
    int desktop_w = 0, desktop_h = 0;
    window->desktop_size(desktop_w, desktop_h);
    const int mode_w = int(display_mode.width), mode_h = int(display_mode.height);
    if (desktop_w == mode_w && desktop_h == mode_h) {
        window->set_placement(0, 0, mode_w, mode_h);
    } else {
        const WindowFrameMetrics f = window->frame_metrics();
        const int w = mode_w + 2 * f.frame_x;
        const int h = mode_h + 2 * f.frame_y + f.caption;
        auto half_down = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
        window->set_placement(half_down(desktop_w - w), half_down(desktop_h - h), w, h);
    }
    window->show_normal();
}
