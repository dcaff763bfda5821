// The scene's start-up, frame and shutdown steps of the joystick object.
#include "app/input_devices.h"
#include "app/scene.h"

// Fills the link slots with lambdas that capture nothing and fetch the shared object on each call;
// the start-up and release results are dropped.
void link_input_devices(CoreLinks& links) {
    links.init_input = [](bool keep_assignments) { (void)input_devices().init_input(keep_assignments); };
    links.update_input = [](float* look_pitch, float* look_yaw, bool use_tracker) {
        if (look_pitch && look_yaw) input_devices().update_input(*look_pitch, *look_yaw, use_tracker);
    };
    links.input_axis = [](int function, float& value) {
        const InputDevices& input = input_devices();
        // The range test comes first, so a bad function number never indexes the arrays.
        if (function < 0 || function >= kInputAxisFunctionValues || !input.axis_function_active[function])
            return false;
        value = input.axis_function_value[function];
        return true;
    };
    links.release_input = [] { (void)input_devices().release_input(); };
}
