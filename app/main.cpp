// The program's entry point: opens the main window, starts the scene, shows
// the window in its configured mode and runs the frame loop until the window
// closes. The command line is ignored.
#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_music.h"
#include "platform/platform_log.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "scene/effects_mesh_swap.h"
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
    neighbour_factories().music_construct = scene_music_construct;
    link_loading_screen(scene().links);
    // Mouse presses go to the GUI first, then to the panel, the cockpit and the editor.
    ForwardingHooks& forward = forwarding_hooks();
    forward.gui_mouse_down = [](int x, int y) { return gui_mouse_down(x, y); };
    forward.gui_mouse_move = [](int x, int y, uint32_t buttons) { gui_mouse_move(x, y, buttons); };
    forward.gui_mouse_up = gui_mouse_up;
    GuiLinks& gui = gui_links();
    gui.has_player_vehicle = has_player_vehicle;
    gui.player_vehicle_elements_flag = player_vehicle_elements_flag;
    gui.player_vehicle_components_flag = player_vehicle_components_flag;
    gui.play_scene_sound = [](int32_t sound) { scene_proxy_play_scene_sound(sound); };
    install_forwarding_links();
    install_mesh_swap_link();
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
