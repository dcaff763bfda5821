/*
 * Feeds joystick buttons and mouse messages into the scene and checks who hears of each one, and
 * in what order. The fakes write what they are told into the log behind scene_calls(), which the
 * tests compare whole or filtered through only(). Button tests call input_button_action directly
 * or hold a button on a simulated device; mouse tests send window messages to the scene's view
 * control, where the press decides who gets the moves until the release. The input devices, the
 * scene and the hub are shared state, so bindings are saved and restored around each button test,
 * and the log is cleared before a new phase is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>

#include "platform/window.h"
#include "scene_forward_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Packs a position as a Windows mouse message carries it: x in the low 16 bits, y in the next 16.
// The masks stop the sign bits of a negative x from spilling into y's half. For example, at(10,
// 10) is 10 + 10 * 65536 = 655370.
int64_t at(int x, int y) { return (x & 0xFFFF) | (static_cast<int64_t>(y & 0xFFFF) << 16); }

// ---- Joystick-button actions ----

class ButtonActionTest : public ForwardTest {
protected:
    void SetUp() override {
        ForwardTest::SetUp();
        InputDevices& input = input_devices();
        // The whole tables are saved before anything is changed, since the input devices outlive
        // the test and TearDown copies these values back.
        std::copy(std::begin(input.action_button), std::end(input.action_button), saved_buttons_);
        std::copy(std::begin(input.action_repeat_delay), std::end(input.action_repeat_delay), saved_delays_);
        // Clearing every binding first keeps a leftover one from answering a test button. The loop
        // below then binds just the named actions, action a to button a of device 1.
        std::fill(std::begin(input.action_button), std::end(input.action_button), uint16_t{0});
        std::fill(std::begin(input.action_repeat_delay), std::end(input.action_repeat_delay), 0);
        for (int a = 0; a < kInputNamedActions; ++a) input.action_button[a] = static_cast<uint16_t>(code(a));
        // The gui and the editor log their calls under these flags, and several tests expect exact
        // logs.
        gui->logging = editor.logging = true;
    }
    void TearDown() override {
        InputDevices& input = input_devices();
        std::copy(std::begin(saved_buttons_), std::end(saved_buttons_), input.action_button);
        std::copy(std::begin(saved_delays_), std::end(saved_delays_), input.action_repeat_delay);
        ForwardTest::TearDown();
    }
    // Each named action on its own button of the second device.
    static int code(int action) { return input_button_code(1, action); }
    // The default of 1000 ms is longer than the one repeat delay set in these tests (300 ms), so a
    // press counts unless the caller passes a shorter time.
    bool press(int action, int elapsed_ms = 1000) { return input_button_action(JoystickState{}, code(action), elapsed_ms); }

private:
    // Sized for all kInputMaxActions entries, not just the named ones, because SetUp overwrites
    // the full tables.
    uint16_t saved_buttons_[kInputMaxActions] = {};
    int32_t saved_delays_[kInputMaxActions] = {};
};

TEST_F(ButtonActionTest, VehicleActsFirstThenTheHubRunsItsOwnActions) {
    ForwardVehicle& v = add_vehicle("v");
    scene->current_vehicle = &v;
    struct Case {
        int action;
        const char* hub_call;  // null: the hub does nothing of its own
    } cases[] = {
        {action_map, "map"},  {action_keys, "keys"}, {action_telescope, "telescope"},
        {action_fire, nullptr}, {action_gear, nullptr},
    };
    for (const Case& c : cases) {
        scene_calls().clear();
        EXPECT_TRUE(press(c.action));
        // The vehicle's entry must come first and the hub's second. For action_fire the expected
        // log holds the vehicle's entry alone, yet the press still has to return true.
        std::vector<std::string> want{"v action " + std::to_string(c.action)};
        if (c.hub_call) want.push_back(c.hub_call);
        EXPECT_EQ(scene_calls(), want) << c.action;
    }

    // Boresight is judged by the view angles instead of the log. They start away from zero so that
    // the zeros below prove a reset.
    scene->view_control.look_pitch = 0.4f;
    scene->view_control.look_yaw = -1.0f;
    EXPECT_TRUE(press(action_boresight));
    EXPECT_EQ(scene->view_control.look_pitch, 0);
    EXPECT_EQ(scene->view_control.look_yaw, 0);
}

TEST_F(ButtonActionTest, UnboundOrRepeatingButtonsDoNothingNorAnyInTheFrontEnd) {
    ForwardVehicle& v = add_vehicle("v");
    scene->current_vehicle = &v;
    input_devices().action_repeat_delay[action_map] = 300;
    // 200 ms is inside the 300 ms repeat delay, so the press is refused; the same action passes
    // further down with 301 ms.
    EXPECT_FALSE(press(action_map, 200));
    // SetUp bound buttons of device 1 only, so a button of device 2 belongs to no action.
    EXPECT_FALSE(input_button_action(JoystickState{}, input_button_code(2, 0), 1000));
    // These actions are bound and the 1000 ms default is past the delay, which leaves the
    // front-end flag as the reason for the refusal.
    application->front_end = 1;
    for (int action : {action_map, action_keys, action_panel, action_telescope}) EXPECT_FALSE(press(action)) << action;
    // The panel's state is checked as well as the log, since a press that toggled it would show
    // here.
    EXPECT_FALSE(scene->panel_shown);
    application->front_end = 0;
    EXPECT_TRUE(scene_calls().empty());
    // Without a vehicle the hub still runs its own action.
    scene->current_vehicle = nullptr;
    EXPECT_TRUE(press(action_map, 301));
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"map"}));
}

// Unlike the other button tests, this one takes the full path: a raw device state, one input
// update, then the action. It shows that the update itself hands held buttons on to the hub.
TEST_F(ButtonActionTest, AHeldControllerButtonReachesTheHub) {
    auto backend = std::make_unique<NullJoystickBackend>();
    // Taken before the backend is moved into the input devices. The move hands over ownership but
    // leaves the object in place, so the reference holds until the input is released.
    NullJoystickBackend& sticks = *backend;
    // Two devices are needed because the bindings sit on device index 1.
    for (int d = 0; d < 2; ++d) sticks.add_device("Stick", 2, false, 32);
    InputDevices& input = input_devices();
    ASSERT_EQ(input.init_input_with(true, std::move(backend)), 0);
    input.input_seen = 1;  // buttons count once a controller has been moved
    JoystickRawState held;
    held.buttons[action_telescope] = true;
    // Device 1 and button number action_telescope are the pair that code() encodes for this
    // action.
    sticks.set_state(1, held);
    float pitch = 0, yaw = 0;
    input.update_input_at(pitch, yaw, false, 100000, 0.01f);
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"telescope"}));
    (void)input.release_input();
    // Put back by hand, because the fixture's TearDown restores only the button and delay tables.
    input.input_seen = 0;
}

TEST_F(ButtonActionTest, PanelShowsAndHidesAndCompassChoosesTheCompassPanel) {
    const TempFolder folder("quorlan_forward_");
    // The files below are opened by relative paths, so this test depends on TempFolder making its
    // folder the current one, and on the folder staying alive to the end.
    fs::create_directories(folder.path() / "panels");
    for (const char* name : {"car", "compass"}) {
        std::FILE* f = std::fopen((std::string("panels/") + name + ".cfg").c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "%s panel_name\n", name);
        std::fclose(f);
    }
    ForwardVehicle& car = add_vehicle("car");
    car.type = 9;
    scene->current_vehicle = &car;

    EXPECT_TRUE(press(action_panel));
    EXPECT_TRUE(scene->panel_shown);
    // The flag in the scene and the enabled state of the panel's frame have to change together, on
    // showing as well as on hiding.
    EXPECT_TRUE(panel->frame->enabled);
    EXPECT_STREQ(scene->last_panel_file, "panels\\car.cfg");
    EXPECT_TRUE(press(action_panel));
    EXPECT_FALSE(scene->panel_shown);
    EXPECT_FALSE(panel->frame->enabled);

    // The panel is hidden at this point, so the compass action has to both choose its file and
    // show the panel.
    EXPECT_TRUE(press(action_compass));
    EXPECT_TRUE(scene->panel_shown);
    EXPECT_TRUE(panel->frame->enabled);
    EXPECT_STREQ(scene->last_panel_file, kCompassPanelFile);
    // Three presses but only two loads: the press that hides the panel must not load anything.
    EXPECT_EQ(only(scene_calls(), {"panel load car", "panel load compass"}),
              (std::vector<std::string>{"panel load car", "panel load compass"}));
}

// ---- Mouse dispatch through the view control ----

class MouseTest : public ForwardTest {
protected:
    void SetUp() override {
        ForwardTest::SetUp();
        gui->logging = editor.logging = true;
    }
    void send(uint32_t message, uint64_t buttons, int x, int y) {
        // The fields are the message, the buttons held and the packed position, in that order; no
        // window is needed.
        scene->view_control.view_control_on_message(nullptr, {message, buttons, at(x, y)});
    }
    // A left-button drag from (10, 10) to (60, 10) and back up.
    void drag() {
        send(msg_lbuttondown, mk_lbutton, 10, 10);
        send(msg_mousemove, mk_lbutton, 60, 10);
        // The release carries 0 because the left button is no longer held when the message is
        // sent.
        send(msg_lbuttonup, 0, 60, 10);
    }
};

TEST_F(MouseTest, AClickOnTheGuiNeverReachesPanelOrCockpit) {
    ForwardVehicle& v = add_vehicle("v");
    v.control_under_mouse = true;
    scene->current_vehicle = &v;
    scene->panel_shown = 1;
    panel->control_under_mouse = true;
    // All three candidates could take this press; the gui is asked first and its answer shuts out
    // the others.
    gui->takes_press = true;
    drag();
    // No pick by panel or vehicle appears, but the release still reaches both, even though neither
    // was being dragged. The last number of a gui move is 1 while the left button is held and 0
    // otherwise.
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"gui down 10,10", "gui move 60 1", "gui up", "panel unpick",
                                                       "v release"}));
    EXPECT_EQ(scene_proxy().mouse_to_gui, 0);
}

TEST_F(MouseTest, APanelControlUnderTheMouseIsDraggedUntilRelease) {
    ForwardVehicle& v = add_vehicle("v");
    v.control_under_mouse = true;  // must not be asked: the panel took the press
    scene->current_vehicle = &v;
    scene->panel_shown = 1;
    panel->control_under_mouse = true;
    panel->picked_control = 7;
    drag();
    send(msg_mousemove, 0, 80, 10);  // after the release only the GUI hears of moves
    // A drag is 0.002 per pixel, so 50 pixels give "0.100000". The vertical part is written as a
    // negative product on purpose: it yields a negative zero, which to_string prints as
    // "-0.000000", and the log must match letter for letter.
    const std::string dx = std::to_string(0.002f * 50), dy = std::to_string(-0.002f * 0);
    // The gui hears the press and the moves even while the panel owns the drag. The vehicle is
    // told which control was picked, here 7, and gets the same drag amounts as the panel.
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{
                                 "gui down 10,10", "panel pick 10,10", "v panel_control 7", "gui move 60 1",
                                 "panel drag " + dx + "," + dy, "v drag " + dx + "," + dy, "gui up", "panel unpick",
                                 "v release", "gui move 80 0"}));
    EXPECT_EQ(scene_proxy().mouse_to_panel, 0);
}

TEST_F(MouseTest, CockpitControlThenEditorPickWhenNothingTookThePress) {
    ForwardVehicle& v = add_vehicle("v");
    v.control_under_mouse = true;
    scene->current_vehicle = &v;
    send(msg_lbuttondown, mk_lbutton, 10, 10);
    send(msg_mousemove, mk_lbutton, 60, 10);
    EXPECT_EQ(scene_proxy().mouse_to_cockpit, 1);
    EXPECT_EQ(only(scene_calls(), {"v pick 10,10"}).size(), 1u);
    // rfind with position 0 tests for a prefix, so only the horizontal amount is compared: 50
    // pixels * 0.002 = 0.1.
    EXPECT_EQ(std::count_if(scene_calls().begin(), scene_calls().end(),
                            [](const std::string& c) { return c.rfind("v drag " + std::to_string(0.1f), 0) == 0; }),
              1);
    send(msg_lbuttonup, 0, 60, 10);
    EXPECT_EQ(scene_proxy().mouse_to_cockpit, 0);

    // The editor picks only when it is in pick mode and no cockpit control was under the mouse;
    // each of the other rows breaks one of these two conditions.
    struct Case {
        bool control;
        int32_t editor_mode;
        bool picks;
    } cases[] = {{false, kEditorModePick, true}, {false, 1, false}, {true, kEditorModePick, false}};
    for (const Case& c : cases) {
        v.control_under_mouse = c.control;
        scene_proxy().editor_mode = c.editor_mode;
        scene_calls().clear();
        send(msg_lbuttondown, mk_lbutton, 5, 6);
        send(msg_lbuttonup, 0, 5, 6);
        EXPECT_EQ(only(scene_calls(), {"editor pick 5,6"}).size(), c.picks ? 1u : 0u) << c.editor_mode;
    }
    // A right press is the view's own: nothing is offered it.
    scene_calls().clear();
    // Pick mode is set so that the editor would answer a left press here; the empty result then
    // comes from the button alone.
    scene_proxy().editor_mode = kEditorModePick;
    send(msg_rbuttondown, mk_rbutton, 5, 6);
    EXPECT_TRUE(only(scene_calls(), {"gui down 5,6", "v pick 5,6", "editor pick 5,6"}).empty());
}

TEST_F(MouseTest, EditorDragsTheSelectionOrMarksAWindowPick) {
    scene_proxy().editor_mode = 1;
    scene_proxy().editor_selection_count = 2;
    send(msg_lbuttondown, mk_lbutton, 10, 10);
    send(msg_mousemove, mk_lbutton, 15, 12);
    send(msg_mousemove, mk_lbutton, 20, 13);
    send(msg_lbuttonup, 0, 20, 13);
    // Each step starts where the previous one ended, not at the press: first 10,10 to 15,12, then
    // 15,12 to 20,13. Measuring from the press would count the first step twice.
    EXPECT_EQ(only(scene_calls(), {"editor drag 15,12 from 10,10", "editor drag 20,13 from 15,12",
                                   "editor window pick"}),
              (std::vector<std::string>{"editor drag 15,12 from 10,10", "editor drag 20,13 from 15,12"}));

    scene_calls().clear();
    send(msg_lbuttondown, mk_lbutton, 10, 10);
    // Shift turns the same gesture into a window selection, which stays pending during the move
    // and is carried out once, on release.
    send(msg_mousemove, mk_lbutton | mk_shift, 30, 30);
    EXPECT_EQ(scene_proxy().window_selection_pending, 1);
    send(msg_lbuttonup, 0, 30, 30);
    EXPECT_EQ(scene_proxy().window_selection_pending, 0);
    EXPECT_EQ(only(scene_calls(), {"editor window pick"}).size(), 1u);
    EXPECT_TRUE(only(scene_calls(), {"editor drag 30,30 from 10,10"}).empty());
}

}  // namespace
