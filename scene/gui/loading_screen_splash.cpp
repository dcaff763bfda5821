// The start-up panel in a splash window: the program's own window belongs to
// the render device and stays hidden through start-up, so the panel's picture
// goes to a small window of its own at the centre of the display, until the
// program's window is up with a frame drawn in it (or start-up fails).
#include "app/app.h"
#include "app/run.h"
#include "platform/platform_log.h"
#include "platform/splash.h"
#include "platform/window.h"
#include "scene/gui/loading_screen.h"

namespace {

struct Splash {
    WindowBackend backend = WindowBackend::null;
    Window* window = nullptr;  // the window whose timer watches for the first frame
    bool routing = false;      // panel pictures go to the splash
    bool opened = false;       // the splash open now is the panel's own
    bool window_seen = false;  // the watch has seen the program's window shown
    uint64_t presents_seen = 0;
};
Splash& splash() { return current_run().part<Splash>(); }

void show_on_splash(const uint32_t* pixels, int width, int height) {
    if (!splash().routing) return;
    if (!splash().opened) {
        if (!create_splash(splash().backend, width, height)) {
            // Asked once: a splash is a nicety, never a reason to stop.
            platform_log("loading panel: no splash window, start-up goes on without it");
            splash().routing = false;
            return;
        }
        splash().opened = true;
    }
    // A picture the window system refused is logged there; the later ones
    // would fare no better.
    if (!splash_show(pixels, width, height)) splash().routing = false;
}

}  // namespace

void open_loading_splash(Window& window) {
    // Without its watch a splash would stay over the program for good.
    if (!window.set_timer(kLoadingSplashTimer, kLoadingSplashPollMs)) {
        platform_log("loading panel: no timer to watch a splash with, start-up goes on without it");
        return;
    }
    splash().backend = window.backend();
    splash().window = &window;
    splash().routing = true;
    splash().window_seen = false;
    overlay().panel_show = show_on_splash;
}

void loading_splash_on_message(const WindowMessage& message) {
    if (message.message != msg_timer || message.wparam != kLoadingSplashTimer || !splash().window) return;
    const App& a = app();
    if (!splash().window->requests().shown || !a.device) return;
    // Frames presented while the window was still hidden showed nothing: the
    // count is taken at the first look with the window up, and a frame
    // presented after that is on screen.
    const uint64_t presents = a.device->stats().presents;
    if (!splash().window_seen) {
        splash().window_seen = true;
        splash().presents_seen = presents;
        return;
    }
    if (presents != splash().presents_seen) close_loading_splash();
}

void close_loading_splash() {
    splash().routing = false;
    if (overlay().panel_show == show_on_splash) overlay().panel_show = nullptr;
    if (splash().opened) destroy_splash();
    splash().opened = false;
    if (splash().window) splash().window->kill_timer(kLoadingSplashTimer);
    splash().window = nullptr;
}
