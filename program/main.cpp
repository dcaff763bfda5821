// The program's entry point: opens the main window, wires every subsystem,
// starts the scene, shows the window in its configured mode and runs the
// frame loop until the window closes. The command line is ignored.
#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_startup.h"
#include "app/settings_file.h"
#include "app/window_mode.h"
#include "app/world_folder.h"
#include "platform/platform_log.h"
#include "platform/resources.h"
#include "platform/stop_request.h"
#include "platform/window.h"
#include "program/wiring.h"
#include "scene/gui/loading_screen.h"

namespace {
// String-table entry of the product name, the window's title.
constexpr int kTitleString = 103;

}  // namespace

int main() {
    install_stop_request_handlers();
    set_platform_log_sink(log_platform_line);
    App& a = app();
    load_resource_string(kTitleString, a.window_title, kWindowTitleSize);
    // Decoded while the window, the driver and the device are made.
    prefetch_startup_pictures();
    if (!a.create_main_window()) return 1;
    // The window takes its configured size now, so that the device is made once,
    // at the size it draws at; the rest of the settings are read with the scene.
    // A missing or broken file leaves the maximised window (the full read says why).
    (void)read_window_settings(kSettingsFileName, a);
    place_main_window_as_configured(a);
    (void)report_missing_world(a.window);
    // The main window stays hidden through start-up; the loading panel shows in a splash of its own.
    open_loading_splash(*a.window);
    wire_program();
    // A failed start-up ends here. The shutdown saves nothing after it, but it
    // releases the device while the driver can still take it back: at exit,
    // after the driver's own exit handlers, it no longer could.
    // The title screen shows as soon as it can; the rest of the scene is
    // built a part a frame behind it.
    if (!scene_startup_to_title(scene())) {
        close_loading_splash();
        stop_program();
        return 1;
    }
    a.apply_initial_window_size();
    // From here on a hang or a kill still leaves the log of this run.
    a.log.keep_written(a.log_path);
    const int code = run_main_loop();
    // The run ends here, before the process's own statics go.
    stop_program();
    return code;
}
