// The joystick axes and buttons windows over SDL's virtual controllers:
// "Set Defaults" by the axes a stick has, a function moved between axes,
// the sensitivity and reversal a row stores, binding a button by pressing
// it with held and ignored buttons, and no controller at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/settings_file.h"
#include "platform/joystick_local.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "settings_fixture.h"

namespace {

constexpr uint16_t kStickAxes = kJoystickAxisX | kJoystickAxisY | kJoystickAxisSlider | kJoystickAxisRz;

class JoystickWindows : public SettingsWindowTest {
protected:
    void TearDown() override {
        InputDevices& in = input_devices();
        (void)in.release_input();
        in.input_default_actions();
        in.set_button_dispatcher(nullptr, nullptr);
        joystick_virtual_detach_all();
    }

    /// Attaches `count` virtual sticks (7 axes, 32 buttons, a hat) and starts
    /// the input object on them; the buttons run no action.
    void attach(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(joystick_virtual_attach(("Quorlan Stick " + std::to_string(i + 1)).c_str(), 7, 32, 1), i);
        InputDevices& in = input_devices();
        ASSERT_EQ(in.init_input(false), count > 0 ? 0 : kJoystickFail);
        in.set_button_dispatcher([](void*, const JoystickState&, int, int) { return false; }, nullptr);
    }
    /// One frame of the input object, then of the window.
    void frame() {
        float pitch = 0, yaw = 0;
        tick_ += 50;
        input_devices().update_input_at(pitch, yaw, false, tick_, 0.05f);
        window_.gui_send(kGuiUpdate);
        window_.gui_send(kGuiDrawHook);
    }
    /// The n-th child of a kind, in the order the window made them.
    GuiWindow* child_of_kind(uint32_t kind, int n) {
        for (int32_t i = 1; i <= window_.child_count; ++i) {
            GuiWindow* c = window_.gui_child_at(i);
            if (c->kind == kind && n-- == 0) return c;
        }
        return nullptr;
    }
    /// What the combo of axis row k shows.
    std::string row_function(int k) {
        const GuiControl* field = child_of_kind(kGuiComboBox, k)->gui_first_control();
        return field && field->text ? field->text : "";
    }
    /// Chooses item f of row k's combo as a click on its list does.
    void choose_function(int k, int f) {
        GuiWindow* box = child_of_kind(kGuiComboBox, k);
        box->gui_top_select_item(f);
        window_.gui_make_active_child(box);
        window_.gui_send(kGuiChildActivated);
    }
    /// The check box of a caption on row k (captions repeat: "Reverse").
    GuiControl* row_box(const char* caption, int k) {
        for (int32_t i = 1; i <= window_.control_count; ++i) {
            GuiControl* c = window_.gui_control_at(i);
            if (c->kind == kGuiCheckBox && c->text && std::string(c->text) == caption && k-- == 0) return c;
        }
        return nullptr;
    }
    void move_row_slider(int k, float s) { drag(child_of_kind(kGuiHSlider, k), s); }
    GuiWindow* action_list() { return list_at(window_, -0.7f, 0.8f); }

    uint32_t tick_ = 1000;
};

// ---- Joystick properties ----

TEST_F(JoystickWindows, SetDefaultsBindsByTheAxesTheFirstStickHas) {
    attach(2);
    InputDevices& in = input_devices();
    const struct {
        uint16_t axes;
        uint16_t ailerons, elevator, engine, rudder;  // axis numbers on device 0
    } cases[] = {
        {kStickAxes, kInputAxisNumberX, kInputAxisNumberY, kInputAxisNumberSlider, kInputAxisNumberRz},
        {kJoystickAxisX | kJoystickAxisRx, kInputAxisNumberX, 0, 0, kInputAxisNumberRx},
        {0x7F, kInputAxisNumberX, kInputAxisNumberY, kInputAxisNumberZ, kInputAxisNumberRz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axes);
        in.available_axes[0] = c.axes;
        in.enabled_axes[0] = in.enabled_axes[1] = 0;
        in.axis_assignment[axis_mixture] = 256 + kInputAxisNumberZ;
        in.axis_sensitivity[kInputSlotSlider][0] = -0.3f;
        open(joystick_axes_window_proc);
        press(window_, control_with_text(window_, "Set Defaults"));
        EXPECT_EQ(in.enabled_axes[0], c.axes);
        EXPECT_EQ(in.enabled_axes[1], in.available_axes[1]);
        EXPECT_EQ(in.axis_assignment[axis_ailerons], c.ailerons);
        EXPECT_EQ(in.axis_assignment[axis_elevator], c.elevator);
        EXPECT_EQ(in.axis_assignment[axis_engine], c.engine);
        EXPECT_EQ(in.axis_assignment[axis_rudder], c.rudder);
        EXPECT_EQ(in.axis_assignment[axis_mixture], 0) << "every other function is unbound";
        EXPECT_EQ(in.axis_sensitivity[kInputSlotSlider][0], 1.0f);
    }
    // The rows show it: X Ailerons, Z rotation Rudder, the slider Engine, Z none.
    in.available_axes[0] = kStickAxes;
    press(window_, control_with_text(window_, "Set Defaults"));
    EXPECT_EQ(row_function(0), "Ailerons");
    EXPECT_EQ(row_function(2), "[Empty]");
    EXPECT_EQ(row_function(5), "Rudder");
    EXPECT_EQ(row_function(6), "Engine");
    EXPECT_EQ(row_box("Z Axis", 0)->on, 0);
    EXPECT_EQ(row_box("Slider 1", 0)->on, 1);
}

TEST_F(JoystickWindows, AFunctionLivesOnOneAxis) {
    attach(2);
    InputDevices& in = input_devices();
    open(joystick_axes_window_proc);
    press(window_, control_with_text(window_, "Set Defaults"));
    choose_function(1, axis_ailerons);  // onto the Y axis, where the elevator was
    EXPECT_EQ(in.axis_assignment[axis_ailerons], kInputAxisNumberY);
    EXPECT_EQ(in.axis_assignment[axis_elevator], 0);
    EXPECT_EQ(row_function(0), "[Empty]");
    EXPECT_EQ(row_function(1), "Ailerons");
    choose_function(1, in.axis_function_count);  // "[Empty]"
    EXPECT_EQ(in.axis_assignment[axis_ailerons], 0);
    // The second stick's rows: a code of device 1.
    select_item(window_, list_at(window_, -0.61f, 1.05f), 1);
    window_.gui_send(kGuiChildActivated);
    choose_function(3, axis_right_brake);
    EXPECT_EQ(in.axis_assignment[axis_right_brake], 256 + kInputAxisNumberRx);
    EXPECT_EQ(row_function(3), "Right Brake");
    frame();  // the live bars draw without a device to draw on
}

TEST_F(JoystickWindows, RowsStoreEnableReverseAndSensitivity) {
    attach(1);
    InputDevices& in = input_devices();
    const struct {
        int row;
        int slot;  // the input object's storage of that axis
        float s;
        bool reverse;
        float sensitivity;
        bool shows_reversed;
    } cases[] = {
        {0, kInputSlotX, 150, true, -1.0f, true},
        {1, kInputSlotY, 75, false, 0.5f, false},
        {6, kInputSlotSlider, 255, true, -1.7f, true},
        {3, kInputSlotRx, 0, true, 0.0f, false},  // a dead axis, whatever "Reverse" says
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        open(joystick_axes_window_proc);
        row_box("Reverse", c.row)->on = c.reverse;
        move_row_slider(c.row, c.s);
        EXPECT_FLOAT_EQ(in.axis_sensitivity[c.slot][0], c.sensitivity);
        open(joystick_axes_window_proc);
        EXPECT_EQ(row_box("Reverse", c.row)->on, c.shows_reversed);
        EXPECT_NEAR(child_of_kind(kGuiHSlider, c.row)->gui_slider_value(), c.s, 0.01f);
    }
    // Boxes: the Y axis out of use, the hat in use.
    open(joystick_axes_window_proc);
    row_box("Y Axis", 0)->on = 0;
    GuiControl* hat = control_with_text(window_, "POV Hat");
    ASSERT_NE(hat, nullptr) << "no head tracker here";
    hat->on = 1;
    control_with_text(window_, "X Axis")->on = 0;
    press(window_, control_with_text(window_, "X Axis"));
    EXPECT_EQ(in.enabled_axes[0], (in.available_axes[0] & ~(kJoystickAxisX | kJoystickAxisY)) | kJoystickHat);
    const size_t logged = app().log.length();
    press(window_, control_with_text(window_, "Calibrate"));
    EXPECT_GT(app().log.length(), logged) << "one line: nothing to open";
}

TEST_F(JoystickWindows, WithoutAControllerNothingReadsOrWritesADevice) {
    attach(0);
    InputDevices& in = input_devices();
    in.axis_assignment[axis_ailerons] = 3 * 256 + kInputAxisNumberX;  // a device that is not there
    const uint16_t masks = in.enabled_axes[0];
    open(joystick_axes_window_proc);
    EXPECT_EQ(list_at(window_, -0.61f, 1.05f)->gui_list_count(), 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(row_function(k), "[Empty]");
    press(window_, control_with_text(window_, "Set Defaults"));
    row_box("X Axis", 0)->on = 1;
    press(window_, control_with_text(window_, "X Axis"));
    move_row_slider(0, 200);
    choose_function(0, axis_elevator);
    EXPECT_EQ(in.axis_assignment[axis_ailerons], 3 * 256 + kInputAxisNumberX);
    EXPECT_EQ(in.axis_assignment[axis_elevator], 0);
    EXPECT_EQ(in.enabled_axes[0], masks);
    frame();
    open(joystick_buttons_window_proc);
    press(window_, control_with_text(window_, "Defaults"));
    EXPECT_EQ(in.action_button[action_fire], 0) << "no first controller to bind to";
    frame();
}

// ---- Joystick buttons ----

TEST_F(JoystickWindows, PressingAButtonBindsTheSelectedActionOnce) {
    attach(2);
    InputDevices& in = input_devices();
    open(joystick_buttons_window_proc);
    press(window_, control_with_text(window_, "Clear All"));
    EXPECT_EQ(item(*action_list(), action_map), "MAP           ");
    // Select MAP and press button 5 of the second stick.
    select_item(window_, action_list(), action_map);
    ASSERT_TRUE(joystick_virtual_set_button(1, 4, true));
    frame();
    EXPECT_EQ(in.action_button[action_map], 256 + 5);
    EXPECT_EQ(item(*action_list(), action_map), "MAP            - Button 5 - Joystick 2");
    EXPECT_EQ(action_list()->gui_selected_list_index(), -1);
    // Held on, it binds nothing else: the selection went with the binding.
    frame();
    EXPECT_EQ(in.action_button[action_gear], 0);
    // Pressed for another action, the binding moves there.
    select_item(window_, action_list(), action_gear);
    frame();
    EXPECT_EQ(in.action_button[action_gear], 256 + 5);
    EXPECT_EQ(in.action_button[action_map], 0);
    // A held button ignored is passed over for the next one pressed.
    press(window_, control_with_text(window_, "Ignore Pressed"));
    select_item(window_, action_list(), action_horn);
    frame();
    EXPECT_EQ(in.action_button[action_horn], 0);
    ASSERT_TRUE(joystick_virtual_set_button(0, 0, true));
    frame();
    EXPECT_EQ(in.action_button[action_horn], 1);
    // "Clear Selected" unbinds the selected action and forgets the ignored button.
    select_item(window_, action_list(), action_gear);
    press(window_, control_with_text(window_, "Clear Selected"));
    EXPECT_EQ(in.action_button[action_gear], 0);
    // "Defaults": the first eight actions on the first stick's first buttons.
    press(window_, control_with_text(window_, "Defaults"));
    for (int a = 0; a < in.action_count; ++a) EXPECT_EQ(in.action_button[a], a < 8 ? a + 1 : 0) << a;
    EXPECT_EQ(item(*action_list(), action_fire), "FIRE           - Button 1 - Joystick 1");
}

// The bindings, masks and sensitivities the windows change reach the
// settings text written at shutdown and come back from it.
TEST_F(JoystickWindows, ChangedBindingsReachTheSettingsFileAndAreReadBack) {
    attach(1);
    InputDevices& in = input_devices();
    open(joystick_axes_window_proc);
    press(window_, control_with_text(window_, "Set Defaults"));
    choose_function(2, axis_mixture);
    row_box("Reverse", 1)->on = 1;
    move_row_slider(1, 75);
    open(joystick_buttons_window_proc);
    select_item(window_, action_list(), action_lights);
    ASSERT_TRUE(joystick_virtual_set_button(0, 9, true));
    frame();

    float normal_fov = 0.8f, fov = 0.8f;
    const SettingsTargets targets = program_settings_targets(&normal_fov, &fov);
    const std::string text = format_settings(targets);
    const uint16_t enabled = in.enabled_axes[0];
    in.input_default_actions();
    parse_settings(text.data(), text.size(), targets);
    EXPECT_EQ(in.axis_assignment[axis_mixture], kInputAxisNumberZ);
    EXPECT_EQ(in.axis_assignment[axis_engine], 0) << "moved off the Z axis";
    EXPECT_EQ(in.enabled_axes[0], enabled);
    EXPECT_FLOAT_EQ(in.axis_sensitivity[kInputSlotY][0], -0.5f);
    EXPECT_EQ(in.action_button[action_lights], 10);
}

// ---- Both ----

TEST_F(JoystickWindows, TabsLeadToTheOtherPropertiesWindows) {
    for (GuiWindowProc proc : {joystick_axes_window_proc, joystick_buttons_window_proc}) {
        for (const auto& [tab, command] : {std::pair{"Video", kScreenCommandVideoProperties},
                                           {"Sound", kScreenCommandSoundProperties},
                                           {"Axes", kScreenCommandJoystickAxes},
                                           {"Buttons", kScreenCommandJoystickButtons}}) {
            SCOPED_TRACE(tab);
            overlay().pending_screen_command = kScreenCommandNone;
            open(proc);
            press(window_, control_with_text(window_, tab));
            EXPECT_EQ(overlay().pending_screen_command, command);
            EXPECT_FALSE(window_.open);
        }
        window_.gui_send(kGuiClose);
        EXPECT_EQ(net_.weather_records, 0) << "these windows send no weather";
    }
}

}  // namespace
