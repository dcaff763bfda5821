// The joystick-button actions: the player vehicle performs every action; the
// hub itself opens windows, centres the view and shows the cockpit panels.
#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_services.h"

namespace {

void toggle_window(Scene& s, KeyWindow window) {
    scene_proxy_play_scene_sound(kSceneSoundClick);
    (void)s.gui->gui_toggle_window(window);
}

// Shows or hides the default panel; a panel being shown is chosen anew (file
// null: the one for the vehicle type).
void toggle_panel(Scene& s, const char* file) {
    s.panel_shown = !s.panel_shown;
    if (s.panel_shown) (void)select_default_panel(s, file);
    if (s.panel->frame) s.panel->frame->enabled = s.panel_shown;
    scene_proxy_play_scene_sound(kSceneSoundClick);
}

}  // namespace

bool input_button_action(const JoystickState& state, int button_code, int elapsed_ms) {
    (void)state;
    Scene* s = active_scene();
    // The front end's windows take no joystick buttons.
    if (!s || s->application().front_end) return false;
    const int action = input_devices().find_button_action(button_code, elapsed_ms);
    if (action < 0) return false;
    if (s->current_vehicle) s->current_vehicle->vehicle_button_command(action);

    switch (action) {
    case action_map: toggle_window(*s, KeyWindow::map); break;
    case action_boresight: s->view_control.look_pitch = s->view_control.look_yaw = 0; break;
    case action_keys: toggle_window(*s, KeyWindow::keys_help); break;
    case action_panel: toggle_panel(*s, nullptr); break;
    case action_compass: toggle_panel(*s, kCompassPanelFile); break;
    case action_telescope: toggle_window(*s, KeyWindow::telescope); break;
    default: break;
    }
    return true;
}
