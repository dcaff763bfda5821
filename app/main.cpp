// The program's entry point: opens the main window, starts the scene, shows
// the window in its configured mode and runs the frame loop until the window
// closes. The command line is ignored.
#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "platform/platform_log.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "scene/gui.h"
#include "scene/loading_screen.h"
#include "vehicle/vehicle.h"

namespace {
// String-table entry of the product name, the window's title.
constexpr int kTitleString = 103;

void log_platform_line(const char* line) { log_printf("%s", line); }
}  // namespace

int main() {
    set_platform_log_sink(log_platform_line);
    D3DApp& a = app();
    load_resource_string(kTitleString, a.window_title, kWindowTitleSize);
    if (!a.create_main_window()) return 1;
    // The main window stays hidden through start-up; the loading panel shows in a splash of its own.
    open_loading_splash(*a.hwnd);
    // The window toolkit, the loading screen and the vehicles' answers to the
    // scene live in libraries that build on the application core, so they are
    // joined here, before the scene is first built.
    neighbour_factories().gui_construct = gui_construct;
    link_loading_screen(scene().links);
    scene().links.gui_on_key = [](const WindowMessage& m) {
        gui_on_key(m.message, static_cast<uint32_t>(m.wparam));
        loading_splash_on_message(m);  // its own timer: closes the splash after the first frame
    };
    vehicle_install_scene_access();
    // A failed start-up ends here: no shutdown, so nothing is saved.
    if (!scene_startup()) {
        close_loading_splash();
        return 1;
    }
    a.apply_initial_window_size();
    const int code = run_main_loop();
    scene_shutdown();
    a.hwnd->destroy();
    return code;
}
