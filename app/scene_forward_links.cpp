// The links by which the view control, the vehicle table and the joystick
// object reach the forwarders.
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/vehicle_table.h"

void install_forwarding_links() {
    Scene* s = active_scene();
    ViewMouseLinks& mouse = (s ? *s : scene()).view_control.links;
    mouse.mouse_down = view_control_mouse_down;
    mouse.mouse_move = view_control_mouse_move;
    mouse.mouse_up = view_control_mouse_up;
    vehicle_table_hooks().copy_player_waypoints = scene_copy_player_waypoints;
    input_devices().set_button_dispatcher(
        [](void*, const JoystickState& state, int button_code, int elapsed_ms) {
            return input_button_action(state, button_code, elapsed_ms);
        },
        nullptr);
}
