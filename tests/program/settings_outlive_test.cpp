// What a player sets in the settings windows outlives the program: the
// options written to lumo.ini at shutdown are there at the next start; and a
// stick's button bound in "Joystick buttons" runs its action in flight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "platform/joystick_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

// Opens the window through the program's own screen command; null when it does not open.
GuiWindow* open_window(int32_t command, GuiWindowProc proc) {
    overlay().pending_screen_command = command;
    scene().scene_frame_move();
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

std::string settings_text() {
    std::vector<uint8_t> bytes;
    if (!read_file("lumo.ini", bytes, 1 << 20)) return "";
    return std::string(bytes.begin(), bytes.end());
}

TEST(SettingsOutlive, OptionsChangedInAWindowAreThereAtTheNextStart) {
    TempFolder world("quorlan_outlive_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    App& a = app();
    GuiWindow* w = open_window(kScreenCommandLandSettings, land_settings_window_proc);
    ASSERT_NE(w, nullptr);
    const uint8_t plants = a.use_plants;
    GuiControl* box = control_with_text(*w, "Vegetation");
    ASSERT_NE(box, nullptr);
    box->on = plants ? 0 : 1;  // the toolkit flips a box on release
    press(*w, box);
    ASSERT_NE(a.use_plants, plants);
    w->open = 0;
    scene().scene_shutdown();
    const std::string written = settings_text();
    EXPECT_NE(written.find(std::string(plants ? "0" : "1") + "\t[use_plants]"), std::string::npos) << written;

    // The next start reads the file with the same step (one start a process: the window stays).
    a.use_plants = plants;
    scene().read_settings();
    EXPECT_NE(a.use_plants, plants) << "the next start reads the choice back";
    a.use_plants = plants;
}

TEST(SettingsOutlive, AStickButtonBoundInItsWindowRunsItsActionInFlight) {
    TempFolder world("quorlan_outlive_");
    ASSERT_TRUE(copy_demo_world("."));
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(joystick_virtual_attach("Quorlan Flight Stick", 7, 32, 1), 0);
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("ultralight", nullptr, "demo"));
    // The stick speaks once moved: until then its buttons run nothing.
    ASSERT_TRUE(joystick_virtual_set_axis(0, 0, 16000));
    scene().scene_frame_move();

    GuiWindow* w = open_window(kScreenCommandJoystickButtons, joystick_buttons_window_proc);
    ASSERT_NE(w, nullptr);
    select_item(*w, list_at(*w, -0.7f, 0.8f), action_keys);
    ASSERT_TRUE(joystick_virtual_set_button(0, 11, true));
    scene().scene_frame_move();
    EXPECT_EQ(input_devices().action_button[action_keys], 12);
    ASSERT_TRUE(joystick_virtual_set_button(0, 11, false));
    w->open = 0;
    scene().scene_frame_move();

    GuiWindow* keys = gui_root().gui_find_window(keys_help_window_proc);
    EXPECT_FALSE(keys && keys->open);
    ASSERT_TRUE(joystick_virtual_set_button(0, 11, true));
    scene().scene_frame_move();
    keys = gui_root().gui_find_window(keys_help_window_proc);
    EXPECT_TRUE(keys && keys->open) << "the bound button opens the keys window";
    scene().scene_shutdown();
    joystick_virtual_detach_all();
}

}  // namespace
