#include "app/input_devices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/app.h"
#include "platform/joystick_local.h"

namespace {

constexpr int16_t kFull = 32767;  // reads 1000

// Scripted controllers, and a flight of frames 10 ms apart.
struct Rig {
    InputDevices input;
    NullJoystickBackend* backend = nullptr;
    uint32_t tick = 100000;
    float pitch = 0, yaw = 0;
    std::vector<int> dispatched;  // button codes offered and accepted

    explicit Rig(int devices = 1) {
        auto b = std::make_unique<NullJoystickBackend>();
        for (int i = 0; i < devices; ++i) b->add_device("Stick", 7, true, 32);
        backend = b.get();
        EXPECT_EQ(input.init_input_with(false, std::move(b)), 0);
    }
    void set(int device, int axis, int16_t value) {
        JoystickRawState s = state(device);
        s.axes[axis] = value;
        backend->set_state(device, s);
    }
    void press(int device, int button, bool down) {
        JoystickRawState s = state(device);
        s.buttons[button] = down;
        backend->set_state(device, s);
    }
    void hat(int device, uint8_t bits) {
        JoystickRawState s = state(device);
        s.hat = bits;
        backend->set_state(device, s);
    }
    void frame(float frame_time = 0.01f) {
        tick += 10;
        input.update_input_at(pitch, yaw, true, tick, frame_time);
    }
    JoystickRawState state(int device) {
        JoystickRawState s;
        (void)backend->read(device, s);
        return s;
    }
    // The dispatcher as the hub runs it: the first action bound to the button whose delay has passed.
    void dispatch_actions() {
        input.set_button_dispatcher(
            [](void* user, const JoystickState&, int code, int elapsed) {
                Rig& r = *static_cast<Rig*>(user);
                if (r.input.find_button_action(code, elapsed) < 0) return false;
                r.dispatched.push_back(code);
                return true;
            },
            this);
    }
};

struct SmoothCase {
    const char* name;
    int axis;           // raw axis index: 0 X, 1 Y, 2 Z, 3 Rx, 4 Ry, 5 Rz, 6 slider
    int slot;           // where the smoothed value lives
    float sensitivity;
    int16_t raw;
    int frames;
    float expected;
};

TEST(InputDevices, AxisSmoothingSensitivityAndSign) {
    const SmoothCase cases[] = {
        {"X one frame", 0, kInputSlotX, 1, kFull, 1, 0.25f},
        {"X two frames", 0, kInputSlotX, 1, kFull, 2, 0.25f + 0.75f * 0.25f},
        {"X settles", 0, kInputSlotX, 1, kFull, 60, 1.0f},
        {"half sensitivity settles at half", 0, kInputSlotX, 0.5f, kFull, 60, 0.5f},
        {"double sensitivity is clamped", 0, kInputSlotX, 2, kFull, 3, 1.0f},
        {"Y is reversed", 1, kInputSlotY, 1, kFull, 1, -0.25f},
        {"Z is reversed", 2, kInputSlotZ, 1, -32768, 1, 0.25f},
        {"Rz keeps its sign", 5, kInputSlotRz, 1, kFull, 1, 0.25f},
        {"slider is reversed, stored fourth", 6, kInputSlotSlider, 1, kFull, 1, -0.25f},
    };
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.input.axis_sensitivity[c.slot][0] = c.sensitivity;
        r.set(0, c.axis, c.raw);
        for (int i = 0; i < c.frames; ++i) r.frame();
        EXPECT_NEAR(r.input.smoothed_axis[c.slot][0], c.expected, 1e-4f);
    }

    Rig disabled;
    disabled.input.enabled_axes[0] &= static_cast<uint16_t>(~kJoystickAxisX);
    disabled.set(0, 0, kFull);
    disabled.frame();
    EXPECT_EQ(disabled.input.smoothed_axis[kInputSlotX][0], 0);
}

TEST(InputDevices, DefaultAssignmentsAndAxisFunctions) {
    Rig r;
    EXPECT_EQ(r.input.axis_assignment[axis_ailerons], kInputAxisNumberX);
    EXPECT_EQ(r.input.axis_assignment[axis_elevator], kInputAxisNumberY);
    EXPECT_EQ(r.input.axis_assignment[axis_engine], kInputAxisNumberZ);
    EXPECT_EQ(r.input.axis_assignment[axis_rudder], kInputAxisNumberRz);
    EXPECT_EQ(r.input.enabled_axes[0], 255);

    r.frame();  // nothing has moved yet: every function is inactive
    EXPECT_EQ(r.input.axis_function_active[axis_ailerons], 0);

    r.input.axis_assignment[axis_mixture] = kInputAxisNumberSlider;
    r.input.axis_assignment[axis_pitch] = 9 * 256 + kInputAxisNumberX;  // device 9: none
    r.input.axis_assignment[axis_right_brake] = 8;                      // axis 8: none
    r.set(0, 0, kFull);
    r.set(0, 6, -32768);
    r.frame();
    EXPECT_EQ(r.input.axis_function_active[axis_ailerons], 1);
    EXPECT_FLOAT_EQ(r.input.axis_function_value[axis_ailerons], 0.25f);
    EXPECT_EQ(r.input.axis_function_active[axis_mixture], 1);
    EXPECT_FLOAT_EQ(r.input.axis_function_value[axis_mixture], 0.25f);
    EXPECT_EQ(r.input.axis_function_active[axis_pitch], 0);
    EXPECT_EQ(r.input.axis_function_active[axis_right_brake], 0);
    r.input.enabled_axes[0] &= static_cast<uint16_t>(~kJoystickAxisSlider);
    r.frame();
    EXPECT_EQ(r.input.axis_function_active[axis_mixture], 0);
}

TEST(InputDevices, ButtonsRepeatAfterTheirDelayOnOneTimer) {
    Rig r(2);
    r.dispatch_actions();
    r.press(0, 0, true);  // FIRE, no delay
    r.frame();
    EXPECT_TRUE(r.dispatched.empty());  // no axis has moved yet: buttons are ignored
    r.set(0, 0, 2000);
    for (int i = 0; i < 5; ++i) r.frame();
    EXPECT_EQ(r.dispatched, std::vector<int>(5, 1));

    // TRIM (delay 100 ms) on button 3, held with nothing else: at most every 100 ms.
    r.press(0, 0, false);
    r.dispatched.clear();
    r.press(0, 2, true);
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(r.dispatched, std::vector<int>({3, 3}));  // 300 ms of frames 10 ms apart: more than 100 ms between runs

    // Holding FIRE as well: it runs every frame and the shared timer keeps TRIM from running.
    r.press(0, 0, true);
    r.dispatched.clear();
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(r.dispatched, std::vector<int>(30, 1));

    // Device 1, button index 2 is code 259.
    r.press(0, 0, false);
    r.press(0, 2, false);
    r.input.action_button[action_gear] = 259;
    r.press(1, 2, true);
    r.set(1, 0, 2000);
    r.dispatched.clear();
    for (int i = 0; i < 40; ++i) r.frame();
    EXPECT_EQ(r.dispatched, std::vector<int>({259}));  // GEAR, 300 ms after the last FIRE, once in 400 ms
}

TEST(InputDevices, HatTurnsTheView) {
    Rig r;
    r.hat(0, 8);  // left
    r.frame(0.02f);
    EXPECT_EQ(r.yaw, 0);  // ignored until an axis moves
    r.set(0, 0, 100);
    r.frame(0.02f);
    EXPECT_NEAR(r.yaw, 0.02f, 1e-6f);  // left raises the yaw target
    EXPECT_NEAR(r.pitch, 0, 1e-6f);
    r.hat(0, 1);  // forward raises the pitch target
    r.frame(0.02f);
    EXPECT_NEAR(r.pitch, 0.02f, 1e-6f);
    r.hat(0, 0);  // centred
    r.frame(0.02f);
    EXPECT_NEAR(r.pitch, 0.02f, 1e-6f);
    r.hat(0, 2);
    r.input.enabled_axes[0] &= static_cast<uint16_t>(~kJoystickHat);
    r.frame(0.02f);
    EXPECT_NEAR(r.yaw, 0.02f, 1e-6f);
}

TEST(InputDevices, NoControllerLostDeviceAndRelease) {
    InputDevices none;
    app().use_joystick = 1;
    EXPECT_EQ(none.init_input_with(false, std::make_unique<NullJoystickBackend>()), kFailure);
    EXPECT_EQ(app().use_joystick, 0);
    float pitch = 0, yaw = 0;
    none.update_input_at(pitch, yaw, true, 1000, 0.01f);  // nothing to read, nothing happens
    char name[8];
    EXPECT_FALSE(none.joystick_product_name(name, sizeof name, 0));
    EXPECT_STREQ(name, "");

    Rig r;
    EXPECT_TRUE(r.input.joystick_product_name(name, sizeof name, 0));
    EXPECT_STREQ(name, "Stick");
    r.set(0, 0, kFull);
    r.frame();
    r.backend->set_lost(0, true);
    r.frame();  // skipped: the value stays
    EXPECT_NEAR(r.input.smoothed_axis[kInputSlotX][0], 0.25f, 1e-6f);
    r.backend->set_lost(0, false);
    r.frame();
    EXPECT_NEAR(r.input.smoothed_axis[kInputSlotX][0], 0.4375f, 1e-5f);

    EXPECT_EQ(r.input.release_input(), 0);
    EXPECT_EQ(r.input.release_input(), 0);
    EXPECT_EQ(r.input.device_count, 0);
    EXPECT_EQ(r.input.tracker_active, 0);  // no head tracker on this system
}

// The path a real controller takes: SDL's virtual joysticks through the system backend.
TEST(InputDevices, VirtualControllersFlyThroughTheSystemBackend) {
    const int stick = joystick_virtual_attach("Quorlan Input Stick", 7, 32, 1);
    const int pedals = joystick_virtual_attach("Quorlan Input Pedals", 3, 4, 0);
    ASSERT_GE(stick, 0);
    ASSERT_GE(pedals, 0);
    InputDevices input;
    ASSERT_EQ(input.init_input(false), 0);
    char name[kJoystickNameLength];
    ASSERT_TRUE(input.joystick_product_name(name, sizeof name, pedals));
    EXPECT_STREQ(name, "Quorlan Input Pedals");
    EXPECT_EQ(input.enabled_axes[pedals], kJoystickAxisX | kJoystickAxisY | kJoystickAxisZ);

    static std::vector<int> codes;
    codes.clear();
    input.set_button_dispatcher([](void*, const JoystickState&, int code, int) {
        codes.push_back(code);
        return true;
    }, nullptr);
    input.axis_assignment[axis_rudder] = static_cast<uint16_t>(pedals * 256 + kInputAxisNumberX);
    ASSERT_TRUE(joystick_virtual_set_axis(stick, 0, kFull));
    ASSERT_TRUE(joystick_virtual_set_axis(pedals, 0, -32768));
    ASSERT_TRUE(joystick_virtual_set_button(pedals, 2, true));
    ASSERT_TRUE(joystick_virtual_set_hat(stick, 0, 2));  // right
    float pitch = 0, yaw = 0;
    input.update_input_at(pitch, yaw, false, 5000, 0.05f);
    EXPECT_FLOAT_EQ(input.axis_function_value[axis_ailerons], 0.25f);
    EXPECT_FLOAT_EQ(input.axis_function_value[axis_rudder], -0.25f);
    EXPECT_EQ(codes, std::vector<int>({pedals * 256 + 3}));
    EXPECT_NEAR(yaw, -0.05f, 1e-6f);  // the hat pushed right turns the view right

    EXPECT_EQ(input.release_input(), 0);
    joystick_virtual_detach_all();
}

}  // namespace
