/*
 * Sends keys to scene_key_command() and checks the shared state, the message line and the calls
 * that follow. KeyRig holds a scene whose toolkit and vehicle add to one common list, key_calls(),
 * so the order of calls across both can be compared. press() first brings Shift and Ctrl into the
 * wanted state through the window, then hands over the key itself directly. The hub, app() and the
 * sound system outlive a test, so the rig sets the values that many checks start from.
 */
#include "app/key_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "platform/window.h"
#include "tests/support/null_neighbours.h"

namespace {

struct NoVehicle final : NullVehicle {};

// What the commands ask of the rest of the game.
std::vector<std::string>& key_calls() {
    // One list for the whole program run, which is why each rig clears it.
    static std::vector<std::string> calls;
    return calls;
}

// Windows and screens are recorded by their number, so the expected lists below hold enumerator
// values as text.
struct RecordingGui : Gui {
    void gui_set_screen_command(int32_t c) override { key_calls().push_back("screen " + std::to_string(c)); }
    bool gui_toggle_window(KeyWindow w) override {
        key_calls().push_back("toggle " + std::to_string(static_cast<int>(w)));
        return true;
    }
    void gui_close_window(KeyWindow w) override { key_calls().push_back("close " + std::to_string(static_cast<int>(w))); }
};

// A vehicle in the table that tells when its sounds are stopped.
struct QuietVehicle final : NullVehicle {
    void vehicle_stop_sounds() override { key_calls().push_back("stop sounds"); }
};

// Only the toolkit is replaced here; the other factories keep their defaults.
TestFactories key_factories() {
    TestFactories f;
    f.gui = []() -> Gui* { return new RecordingGui; };
    return f;
}

// A scene with a recording toolkit and one quiet vehicle (not current), and
// a window for the modifier keys.
struct KeyRig {
    Window window;
    Scene scene{app(), key_factories()};
    QuietVehicle table_vehicle;
    std::vector<std::string>& calls = key_calls();

    KeyRig() {
        EXPECT_TRUE(window.create(WindowBackend::null, "keys", 0, 0, 640, 480));
        // The scene is built before this body runs, so this also drops anything recorded while it
        // was made.
        calls.clear();
        message_line()[0] = '\0';
        SceneProxy& hub = scene_proxy();
        hub.sim_rate = 1;
        hub.gui_text_entry_focus = hub.gui_key_focus = 0;
        sound_system().sound_on = 1;
        app().use_joystick = 1;
        // The table borrows a member of the rig; the scene does not own this vehicle.
        scene.vehicles[0] = &table_vehicle;
        scene.vehicle_count = 1;
    }
    // Members are destroyed in reverse order, so table_vehicle goes before scene. Emptying the
    // table first keeps the scene's destructor from reaching a dead vehicle.
    ~KeyRig() {
        scene.vehicles[0] = nullptr;
        scene.vehicle_count = 0;
        scene.current_vehicle = nullptr;
    }
    void hold(uint32_t vk, bool down) {
        ASSERT_TRUE(window.post_message(down ? msg_keydown : msg_keyup, vk, 0));
        WindowMessage m;
        // Takes every waiting message, the key just posted included, before the command runs.
        while (window.peek_message(m)) {
        }
    }
    // Both modifiers are set each time, down or up, so a Shift from one press does not carry over
    // into the next.
    void press(uint32_t key, bool shift = false, bool ctrl = false) {
        hold(vk_shift, shift);
        hold(vk_control, ctrl);
        scene_key_command(scene, &window, key);
    }
};

TEST(KeyCommands, SimulationRate) {
    // Without Shift, rates below 10 move by whole numbers after dropping the fraction: 2.7 goes up
    // to 3, and 3.9 goes down to 2. From 10 on they change by a tenth, so 11 becomes 12.1 and 10.5
    // becomes 9.45. The message then cuts the fraction, while Shift shows two decimals. A rate of
    // 1e30 is first brought to 1024 and then lowered to 921.6; zero and NAN count as 1 before the
    // step.
    const struct {
        uint32_t key;
        bool shift;
        float before, after;
        const char* message;
    } cases[] = {
        {vk_f4, false, 1, 2, "Sim rate x 2"},          {vk_f4, false, 2.7f, 3, "Sim rate x 3"},
        {vk_f4, false, 10, 11, "Sim rate x 11"},       {vk_f4, false, 11, 12.1f, "Sim rate x 12"},
        {vk_f4, false, 1000, 1024, "Sim rate x 1024"}, {vk_f4, false, 1024, 1024, "Sim rate x 1024"},
        {vk_f3, false, 1, 1, "Sim rate x 1"},          {vk_f3, false, 10, 9, "Sim rate x 9"},
        {vk_f3, false, 10.5f, 9.45f, "Sim rate x 9"},  {vk_f3, false, 3.9f, 2, "Sim rate x 2"},
        {vk_f3, true, 1, 0.9f, "Sim rate x 0.90"},     {vk_f3, true, 0.9f, 0.81f, "Sim rate x 0.81"},
        // Shift steps by tenths, but no further than the bounds either way.
        {vk_f4, true, 1000, 1024, "Sim rate x 1024.00"},       {vk_f4, true, 1024, 1024, "Sim rate x 1024.00"},
        {vk_f3, true, 0.0105f, 0.01f, "Sim rate x 0.01"},     {vk_f3, true, 0.01f, 0.01f, "Sim rate x 0.01"},
        // A rate from elsewhere beyond the bounds, or not a number, comes back within them.
        {vk_f3, false, 1e30f, 921.6f, "Sim rate x 921"},       {vk_f4, true, NAN, 1.1f, "Sim rate x 1.10"},
        {vk_f4, true, 0, 1.1f, "Sim rate x 1.10"},
    };
    KeyRig r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        scene_proxy().sim_rate = c.before;
        r.press(c.key, c.shift);
        // The tolerance grows with the rate: 0.001 up to 1, about 1 at 1024.
        EXPECT_NEAR(scene_proxy().sim_rate, c.after, 1e-3f * std::max(1.0f, c.after));
        EXPECT_STREQ(message_line(), c.message);
    }
}

// Shift+F4 held through 330 presses once took the rate to 6e13, and the
// clock's wrap then never ended: the rate stops at the cap and the clock
// stays within the day.
TEST(KeyCommands, HeldShiftF4StopsAtTheCapAndTheClockStaysInTheDay) {
    KeyRig r;
    SceneProxy& hub = scene_proxy();
    hub.sim_rate = 1;
    hub.time_of_day = 12;
    // Steps of a tenth take the rate from 1 to the cap of 1024 in 73 presses, so the others push
    // against the cap.
    for (int i = 0; i < 330; ++i) {
        r.press(vk_f4, true);
        hub.sim_step = hub.sim_rate * 0.1f;  // the longest frame the timer counts
        hub.advance_time_of_day();
    }
    // Compared exactly: the rate must be the cap itself, not a rounded value near it.
    EXPECT_EQ(hub.sim_rate, kMaxSimRate);
    EXPECT_GE(hub.time_of_day, 0.0f);
    EXPECT_LE(hub.time_of_day, 24.0f);
    hub.sim_rate = 1;
}

TEST(KeyCommands, TogglesAndMessages) {
    KeyRig r;
    r.press(vk_j, true);
    EXPECT_EQ(sound_system().sound_on, 0);
    EXPECT_STREQ(message_line(), "Sound Disabled");
    // The vehicle is in the table but not current, so switching sound off must go through the
    // table.
    EXPECT_EQ(r.calls, std::vector<std::string>({"stop sounds"}));
    r.press(vk_j, true);
    EXPECT_STREQ(message_line(), "Sound Enabled");
    r.press(vk_j);
    EXPECT_EQ(app().use_joystick, 0);
    EXPECT_STREQ(message_line(), "Mouse Control Enabled");
    r.press(vk_j);
    EXPECT_STREQ(message_line(), "Joystick Control Enabled");

    // The rig does not set show_path, so the test compares with the value it finds.
    const uint8_t path = app().show_path;
    r.press(vk_p, true);
    EXPECT_NE(app().show_path, path);
    EXPECT_STREQ(message_line(), app().show_path ? "Path is visible" : "Path is hidden");

    const int32_t mode = scene_proxy().status_mode;
    r.press(vk_m, true);
    // The mode runs through 0, 1 and 2 and then starts again, so the check holds from any of them.
    EXPECT_EQ(scene_proxy().status_mode, (mode + 1) % 3);
    r.press(vk_p);
    EXPECT_EQ(r.scene.panel_shown, 1);
    r.press(vk_f6);
    EXPECT_EQ(r.scene.padlock_zoom, 1);
    r.press(vk_f5);
    EXPECT_EQ(r.scene.padlock_zoom, 0);

    r.calls.clear();
    r.press(vk_h);  // H without Ctrl does nothing
    r.press(vk_h, false, true);
    EXPECT_EQ(app().hud_visible, 1);
    r.press(vk_v);
    r.press(vk_return);
    // The whole list is compared, so a call made by H without Ctrl would show up as an extra
    // entry.
    EXPECT_EQ(r.calls, std::vector<std::string>({"toggle 1", "toggle 7", "close 8", "close 9", "screen 35"}));
}

TEST(KeyCommands, FocusedGuiKeepsLettersButNotFunctionKeys) {
    KeyRig r;
    scene_proxy().gui_text_entry_focus = 1;
    r.press(vk_j);
    r.press(vk_k);
    r.press(vk_m, true);
    r.press(vk_p);
    // The rig set this to 1, so J would have made it 0 had it got through.
    EXPECT_EQ(app().use_joystick, 1);
    EXPECT_EQ(r.scene.panel_shown, 0);
    EXPECT_TRUE(r.calls.empty());
    // D and F4 still act while a text field has the focus: together they leave one window toggle
    // and a doubled rate.
    r.press(vk_d);
    r.press(vk_f4);
    EXPECT_EQ(scene_proxy().sim_rate, 2);
    EXPECT_EQ(r.calls, std::vector<std::string>({"toggle 0"}));
    scene_proxy().gui_text_entry_focus = 0;
}

TEST(KeyCommands, LeavingNeedsAVehicle) {
    KeyRig r;
    // With no current vehicle there is nothing to leave, and the key must cope with the null
    // pointer.
    r.press(vk_f2);
    EXPECT_EQ(r.scene.current_vehicle, nullptr);
    NoVehicle v;
    r.scene.current_vehicle = &v;
    r.press(vk_f2);  // kept current, seen from the chase view
    EXPECT_EQ(r.scene.current_vehicle, &v);
    r.press(vk_f2, true);  // given up: the camera is free
    EXPECT_EQ(r.scene.current_vehicle, nullptr);
}

}  // namespace
