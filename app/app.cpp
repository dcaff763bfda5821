#include "app/app.h"

#include <cstdio>
#include <cstring>

#include "app/run.h"
#include "platform/platform_log.h"

namespace {
std::unique_ptr<RenderDevice> adapter_create_device(RenderAdapter& adapter, Window* window,
                                                    const PresentParameters& params) {
    return adapter.create_device(window, params);
}
}  // namespace

App::App() : mip_lod_bias(float_bits(-2.0f)), device_factory(adapter_create_device) {}

App::~App() {
    release_device();
    write_log_at_exit();
    // The window is closed after this; its last words go to standard error.
    set_platform_log_sink(nullptr);
}

void App::write_log_at_exit() {
    if (log_written_) return;
    log_written_ = true;
    // The last word of the run: standard error takes it when the file cannot.
    log.keep_written(nullptr);
    if (log_path) (void)log.write_or_report(log_path);
}

bool App::create_main_window() {
    if (!main_window.create(window_backend, window_title, 0, 0, 640, 480)) return false;
    window = &main_window;
    main_window.maximized_client_size(max_client_width, max_client_height);
    window_width = max_client_width;
    window_height = max_client_height;
    // Centred at the configured size, which is the maximised client area
    // until the settings file is read: the window sits at (0, 0).
    main_window.set_placement((max_client_width - window_width) / 2, (max_client_height - window_height) / 2,
                              window_width, window_height);
    return true;
}

bool App::copy_text_to_clipboard(const char* text) { return window && window->copy_text_to_clipboard(text); }

namespace {
struct MessageLine {
    char text[kMessageLineSize] = {};
};
}  // namespace

char (&message_line())[kMessageLineSize] { return current_run().part<MessageLine>().text; }

App& app() { return current_run().part<App>(); }

uint32_t float_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
