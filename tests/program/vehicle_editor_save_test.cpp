// What the vehicle editor's pages save: a value comes back with the digits it
// was read with, a save with no edit leaves vehicle.cfg and elements.cfg as
// they were, and a save that cannot be written says so with its reason while
// the page stays open. A vehicle under construction is held still while
// its pages are open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "platform/window.h"
#include "headless_fixture.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

VehicleObject* player() { return static_cast<VehicleObject*>(player_vehicle()); }

GuiWindow* properties_page() {
    overlay().pending_screen_command = kScreenCommandVehicleEditor;
    run_frames(2);
    GuiWindow* w = gui_root().gui_find_window(vehicle_properties_window_proc);
    return w && w->open ? w : nullptr;
}

void save_properties(GuiWindow& page) {
    press(page, control_with_text(page, "Save Properties"));
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
}

TEST(VehicleEditorSave, ValuesKeepTheirDigitsAndASaveWithoutEditChangesNothing) {
    TempFolder world("quorlan_vedit_save_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);

    // The glider's small drag coefficients, saved through the page.
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("glider"));
    run_frames(1);
    GuiWindow* page = properties_page();
    ASSERT_NE(page, nullptr);
    save_properties(*page);
    const std::string saved = read_text("vehicles/glider/vehicle.cfg");
    EXPECT_NE(saved.find("0.002\t\t[wing_cd0]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("0.006\t\t[wing_cdi]"), std::string::npos) << saved;
    // Read again and saved with no edit: the same bytes.
    ASSERT_TRUE(vehicle_reload_cfg(*player()));
    save_properties(*page);
    EXPECT_EQ(read_text("vehicles/glider/vehicle.cfg"), saved);

    // The hand-made trike's element file, saved with no edit, keeps its bytes.
    const std::string elements = read_text("vehicles/hand made trike/elements.cfg");
    ASSERT_FALSE(elements.empty());
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("hand made trike"));
    run_frames(1);
    ASSERT_TRUE(vehicle_save_elements_cfg(*player()));
    EXPECT_EQ(read_text("vehicles/hand made trike/elements.cfg"), elements);
    scene().scene_shutdown();
}

TEST(VehicleEditorSave, ASaveThatCannotBeWrittenSaysWhyAndThePageStays) {
    TempFolder world("quorlan_vedit_fail_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("glider"));
    run_frames(1);
    GuiWindow* page = properties_page();
    ASSERT_NE(page, nullptr);
    // A folder where the file goes: no write can put the file there.
    const std::string cfg = read_text("vehicles/glider/vehicle.cfg");
    fs::remove("vehicles/glider/vehicle.cfg");
    fs::create_directories("vehicles/glider/vehicle.cfg/kept");
    save_properties(*page);
    EXPECT_TRUE(page->open) << "the page stays open";
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_TRUE(box && box->open) << "a message says the save failed";
    const std::string said = overlay().message_box_text;
    EXPECT_EQ(said.rfind("vehicle.cfg not saved: ", 0), 0u) << said;
    EXPECT_GT(said.size(), std::string("vehicle.cfg not saved: ").size()) << "with its reason";
    EXPECT_TRUE(fs::is_directory("vehicles/glider/vehicle.cfg/kept"));
    scene().scene_shutdown();
}

int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// A vehicle built on the components page with time running: it neither falls,
// crashes nor respawns while the page is open, every part added stays, and the
// save says how to put it on a side list; closing the page gives time back.
TEST(VehicleEditorSave, AVehicleUnderConstructionKeepsEveryPartAdded) {
    TempFolder world("quorlan_vedit_build_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    ASSERT_EQ(app().paused, 0);
    GuiWindow& root = gui_root();
    gui_on_key(msg_keydown, vk_f11);
    choose_menu_entry(root, "Design", "Vehicle");
    GuiWindow* create = root.gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    control_with_text(*create, "new_vehicle")->gui_set_text("testcraft");
    press(*create, control_with_text(*create, "Next >>"));
    run_frames(2);
    VehicleObject* v = player();
    ASSERT_NE(v, nullptr);
    GuiWindow* parts = root.gui_find_window(vehicle_components_window_proc);
    ASSERT_TRUE(parts && parts->open);
    GuiWindow* available = list_at(*parts, 0.46f, 0.25f);
    ASSERT_NE(available, nullptr);
    const SceneFrame* frame = v->vehicle_position_frame();
    ASSERT_NE(frame, nullptr);
    const Vec3 start = frame->scene_frame_pos();
    int32_t count = v->component_count;
    for (const char* name : {"engine", "main_wing", "tail", "boom"}) {
        SCOPED_TRACE(name);
        const int i = index_of(*available, name);
        ASSERT_GE(i, 0);
        select_item(*parts, available, i);
        press(*parts, control_with_text(*parts, "Add Comp"));
        run_frames(30);
        ASSERT_EQ(player(), v);
        EXPECT_EQ(v->component_count, ++count) << "the part stays";
        EXPECT_FALSE(v->broken) << "no crash";
        const Vec3 now = frame->scene_frame_pos();
        EXPECT_NEAR(now.y, start.y, 0.01f) << "held where it stands";
        EXPECT_NEAR(now.x, start.x, 0.01f);
    }
    press(*parts, control_with_text(*parts, "Save Vehicle"));
    const std::string saved = read_text("vehicles/testcraft/components.cfg");
    for (const char* name : {"engine", "main_wing", "tail", "boom"}) EXPECT_NE(saved.find(name), std::string::npos);
    EXPECT_NE(editor_saved_vehicle_line("testcraft").find("vehicles\\allied.txt"), std::string::npos)
        << "on no side list yet: the line says how";
    EXPECT_EQ(editor_saved_vehicle_line("glider"), "glider saved");
    // What is left to do outside the game stays on the screen until answered,
    // and the saved line reaches the message log.
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_TRUE(box && box->open) << "the save does not say how to fly the vehicle";
    EXPECT_NE(std::string(overlay().message_box_text).find("\"testcraft\" to vehicles\\allied.txt"), std::string::npos)
        << overlay().message_box_text;
    gui_message_box_answer(*box, 1);
    EXPECT_FALSE(box->open);
    EXPECT_TRUE(parts->open) << "the page stays for more work";
    run_frames(1);
    EXPECT_EQ(std::string(scene_proxy().gui_message_area[0]).rfind("testcraft saved: ", 0), 0u)
        << scene_proxy().gui_message_area[0];
    // Once a side list names it, a save says so on the message line alone.
    std::ofstream("vehicles/allied.txt", std::ios::app) << "\ntestcraft\n";
    press(*parts, control_with_text(*parts, "Save Vehicle"));
    EXPECT_FALSE(box->open) << "a box for a vehicle Free Flight already offers";
    run_frames(1);
    EXPECT_STREQ(scene_proxy().gui_message_area[0], "testcraft saved");
    parts->gui_close();
    EXPECT_EQ(app().paused, 0) << "closing the page gives time back";
    scene().scene_shutdown();
}

}  // namespace
