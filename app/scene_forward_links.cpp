// The joystick object's button dispatcher: the hub's joystick-button actions.
#include "app/input_devices.h"
#include "app/scene_forwarding.h"

void install_forwarding_links() {
    input_devices().set_button_dispatcher(
        [](void*, const JoystickState& state, int button_code, int elapsed_ms) {
            return input_button_action(state, button_code, elapsed_ms);
        },
        nullptr);
}
