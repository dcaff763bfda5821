// Key presses as the running program takes them: a null-backend window's queue
// drained into the scene's message path, which hands keys to the current
// vehicle. Shared by the tests that fly and look from the keyboard.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/key_commands.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "platform/window.h"
#include "vehicle/vehicle_local.h"

// A window on the null backend whose messages the scene takes, as the program's loop does.
class Keyboard {
public:
    explicit Keyboard(VehicleObject& v) : previous_(app().window) {
        EXPECT_TRUE(window_.create(WindowBackend::null, "keys", 0, 0, 640, 480));
        app().window = &window_;
        app().front_end = 0;
        scene_proxy().gui_text_entry_focus = scene_proxy().gui_key_focus = 0;
        scene_.current_vehicle = &v;
    }
    ~Keyboard() { app().window = previous_; }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    /// One press of the key, with Shift held around it when asked.
    void press(uint32_t vk, bool shift = false) {
        if (shift) (void)window_.post_message(msg_keydown, vk_shift, 0);
        (void)window_.post_message(msg_keydown, vk, 0);
        (void)window_.post_message(msg_keyup, vk, 0);
        if (shift) (void)window_.post_message(msg_keyup, vk_shift, 0);
        WindowMessage m;
        while (window_.peek_message(m)) scene_on_message(m);
    }
    /// One step of a pair of keys: `minus` or `plus` (Shift held for those that need it).
    struct Pair {
        uint32_t minus, plus;
        bool shift_minus = false, shift_plus = false;
        float step = 0.05f;
    };
    /// Taps a key of the pair once when the input is more than half a step from the wanted value.
    void steer(float input, float wanted, const Pair& keys) {
        if (wanted > input + 0.5f * keys.step) press(keys.plus, keys.shift_plus);
        else if (wanted < input - 0.5f * keys.step) press(keys.minus, keys.shift_minus);
    }

private:
    Window* previous_;
    Window window_;
    Scene scene_{app(), NeighbourFactories{}};
};
