// A vehicle page with work not yet saved does not simply close: its close box
// or Escape asks "Save changes?" and the page stays until the answer. No
// closes it with the file as it was; Yes writes the file, then closes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

std::string read_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The open question box, or null.
GuiWindow* question() {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    if (!box || !box->open) return nullptr;
    return std::string(overlay().message_box_title).find("Save changes?") != std::string::npos ? box : nullptr;
}

// Releases the page's close box as the mouse does.
void click_close_box(GuiWindow& page) {
    page.pressed_control = page.gui_control_index(page.gui_find_control(kGuiCloseButton));
    ASSERT_NE(page.pressed_control, 0);
    page.gui_window_release();
}

// Adds the named component on the components page.
void add_component(GuiWindow& parts, const char* name) {
    GuiWindow* available = list_at(parts, 0.46f, 0.25f);
    ASSERT_NE(available, nullptr);
    for (int i = 0; i < available->gui_list_count(); ++i)
        if (item(*available, i) == name) {
            select_item(parts, available, i);
            press(parts, control_with_text(parts, "Add Comp"));
            run_frames(1);
            return;
        }
    FAIL() << name << " is not offered";
}

// The components page opened again, or null.
GuiWindow* open_components_page() {
    overlay().pending_screen_command = kScreenCommandVehicleComponents;
    run_frames(2);
    GuiWindow* w = gui_root().gui_find_window(vehicle_components_window_proc);
    return w && w->open ? w : nullptr;
}

TEST(VehicleEditorUnsaved, ClosingAPageWithAnAddAsksAndClosesOnlyOnTheAnswer) {
    TempFolder world("quorlan_vedit_unsaved_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    overlay().pending_screen_command = kScreenCommandNewVehicle;
    run_frames(1);
    GuiWindow& root = gui_root();
    GuiWindow* create = root.gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    control_with_text(*create, "new_vehicle")->gui_set_text("test_unsaved");
    press(*create, control_with_text(*create, "Next >>"));
    run_frames(2);
    GuiWindow* parts = root.gui_find_window(vehicle_components_window_proc);
    ASSERT_TRUE(parts && parts->open);
    const char* file = "vehicles/test_unsaved/components.cfg";
    const std::string as_created = read_text(file);

    // Nothing added yet: the close box closes at once.
    click_close_box(*parts);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(parts->open);

    // An add, then the close box: the question, and the page stays.
    parts = open_components_page();
    ASSERT_NE(parts, nullptr);
    ASSERT_NO_FATAL_FAILURE(add_component(*parts, "main_wing"));
    click_close_box(*parts);
    GuiWindow* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(parts->open);
    run_frames(1);
    EXPECT_TRUE(parts->open);
    // No: closed, the file as it was.
    gui_message_box_answer(*box, 0);
    run_frames(1);
    EXPECT_FALSE(parts->open);
    EXPECT_EQ(read_text(file), as_created);

    // Again an add, then Escape: the question; Yes saves, then closes.
    parts = open_components_page();
    ASSERT_NE(parts, nullptr);
    ASSERT_NO_FATAL_FAILURE(add_component(*parts, "tail"));
    gui_on_key(msg_keydown, vk_escape);
    box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(parts->open);
    EXPECT_EQ(root.gui_find_window(vehicle_components_window_proc), parts);
    gui_message_box_answer(*box, 1);
    run_frames(1);
    EXPECT_FALSE(parts->open);
    const std::string saved = read_text(file);
    EXPECT_NE(saved.find("main_wing\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("tail\t"), std::string::npos) << saved;
    scene().scene_shutdown();
}

}  // namespace
