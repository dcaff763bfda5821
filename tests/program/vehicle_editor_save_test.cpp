// What the vehicle editor's pages save: a value comes back with the digits it
// was read with, a save with no edit leaves vehicle.cfg and elements.cfg as
// they were, and a save that cannot be written says so with its reason while
// the page stays open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/d3d_app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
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

}  // namespace
