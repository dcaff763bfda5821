/*
 * Builds the App that the window and device tests start from: the null window comes first, then
 * the display sizes are set and read back into the App, and last the adapter gets its list of
 * modes.
 */
#include "app/app_fixture.h"

#include <cstdio>

std::unique_ptr<App> make_test_app() {
    auto a = std::make_unique<App>();
    a->log_path = nullptr;
    a->window_backend = WindowBackend::null;
    a->render_backend = RenderBackendKind::null;
    std::snprintf(a->window_title, sizeof a->window_title, "%s", "Quorlan");
    // Without a window there is no App, so callers must check for null.
    if (!a->create_main_window()) return nullptr;
    a->window->null_set_display(kTestDesktopWidth, kTestDesktopHeight, kTestClientWidth, kTestClientHeight);
    // Read again now that the display is known, as at a real start.
    a->window->maximized_client_size(a->max_client_width, a->max_client_height);
    a->window_width = a->max_client_width;
    a->window_height = a->max_client_height;
    a->adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    const DisplayMode desktop{kTestDesktopWidth, kTestDesktopHeight, 60, fmt_x8r8g8b8};
    const DisplayMode modes[] = {desktop, {1280, 720, 60, fmt_x8r8g8b8}, {1024, 768, 60, fmt_r5g6b5}};
    a->adapter->null_set_modes(desktop, modes, 3);
    return a;
}
