// print_message: the one way loading code reports its current step.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "platform/threads.h"
#include "scene/gui/loading_screen.h"

namespace {

// Shows the message on whichever loading screen is open. Only the drawing
// thread draws; a worker's message waits in `loading_message` for the main
// thread's next redraw.
void show_message(const char* text) {
    Overlay2D& o = overlay();
    if (std::this_thread::get_id() != o.drawing_thread) return;
    if (o.panel_mode)
        o.overlay_canvas_message(text);
    else
        o.overlay_show_progress(text);
}

// Stores the text and shows the stored copy unless quiet. A loading worker
// and the main thread's wait loop both write and read the message and the
// quiet flag: the hub's loading lock, which the loading threads take too,
// keeps a redraw from seeing half of a new text.
void store_and_show(SceneProxy& proxy, const char* text) {
    char shown[kLoadingMessageSize];
    bool quiet = false;
    {
        std::lock_guard<Mutex> hold(proxy.loading_lock);
        if (text != proxy.loading_message) snprintf(proxy.loading_message, sizeof proxy.loading_message, "%s", text);
        proxy.loading_message[kLoadingMessageChars] = 0;
        memcpy(shown, proxy.loading_message, sizeof shown);
        quiet = proxy.quiet != 0;
    }
    if (!quiet) show_message(shown);
}

}  // namespace

void print_message(SceneProxy& proxy, const char* format, ...) {
    if (!format) return;
    // The wait loops redraw the current message by passing it as the format;
    // it is shown as it stands, since a scenery or vehicle name may hold "%".
    if (format == proxy.loading_message) {
        store_and_show(proxy, proxy.loading_message);
        return;
    }
    // Formatted into a buffer of its own first: an argument may be the
    // current message itself.
    char text[kLoadingMessageSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    store_and_show(proxy, text);
}

void print_message_literal(SceneProxy& proxy, const char* text) {
    if (!text) return;
    store_and_show(proxy, text);
}

namespace {

// The overlay's loading screens as the application core reaches them.
class OverlayLoadingScreen final : public LoadingScreen {
public:
    void loading_begin() override { overlay().overlay_begin_loading_screen(); }
    void loading_text(const char* text) override { print_message_literal(scene_proxy(), text); }
    void loading_progress() override {
        Overlay2D& o = overlay();
        o.overlay_progress_step();
        o.overlay_show_loading_progress();
    }
    void loading_end() override { overlay().overlay_end_loading_screen(); }
    void loading_picture(const char* file) override {
        Overlay2D& o = overlay();
        if (file && o.overlay_load_texture_file(file, o.overlay_picture)) return;
        // A file that does not load leaves the program's own picture, never an empty screen.
        if (file) log_printf("Loading picture %.100s does not load", file);
        (void)o.overlay_load_texture_resource(kOverlayPictureResource, o.overlay_picture, false);
    }
};

}  // namespace

LoadingScreen& overlay_loading_screen() { return current_run().part<OverlayLoadingScreen>(); }
