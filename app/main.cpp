// The program's entry point: opens the main window, starts the scene, shows
// the window in its configured mode and runs the frame loop until the window
// closes. The command line is ignored.
#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "platform/platform_log.h"

#include <cstdio>

namespace {
void log_platform_line(const char* line) { log_printf("%s", line); }
}  // namespace

int main() {
    set_platform_log_sink(log_platform_line);
    D3DApp& a = app();
    std::snprintf(a.window_title, sizeof a.window_title, "%s", "Quorlan");
    if (!a.create_main_window()) return 1;
    // A failed start-up ends here: no shutdown, so nothing is saved.
    if (!scene_startup()) return 1;
    a.apply_initial_window_size();
    const int code = run_main_loop();
    scene_shutdown();
    return code;
}
