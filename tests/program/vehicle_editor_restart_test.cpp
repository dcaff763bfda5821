// What the vehicle editor saves outlives the program. A first run, stopped as
// the program stops, makes "test_glider" on Create, adds a wing and a tail, moves the
// tail and saves the components; on the demo jet it applies and saves a mass
// and saves its elements. The next run, started afresh in the same folder,
// finds the glider as saved, the jet with its mass and elements; Restore
// brings back the hand-made values with the lines above the block unchanged.
// Create refuses names that are no safe folder name and asks before replacing.
// The pages look at the vehicle from outside.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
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
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

void answer_yes() {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
}

VehicleObject* player() { return static_cast<VehicleObject*>(player_vehicle()); }

GuiWindow* vehicle_editor_page(GuiWindowProc proc) {
    overlay().pending_screen_command = kScreenCommandVehicleEditor;
    run_frames(2);
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

// The first run: the edits made through the pages and saved.
void first_run() {
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    GuiWindow& root = gui_root();
    gui_on_key(msg_keydown, vk_f11);
    choose_menu_entry(root, "Design", "Vehicle");
    GuiWindow* create = root.gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    control_with_text(*create, "new_vehicle")->gui_set_text("test_glider");
    GuiWindow* types = list_at(*create, 0.5f, 0.8f);
    ASSERT_NE(types, nullptr);
    types->gui_select_list_item(3);  // Glider
    press(*create, control_with_text(*create, "Next >>"));
    run_frames(2);
    ASSERT_NE(player(), nullptr);

    GuiWindow* parts = root.gui_find_window(vehicle_components_window_proc);
    ASSERT_TRUE(parts && parts->open);
    GuiWindow* available = list_at(*parts, 0.46f, 0.25f);
    ASSERT_NE(available, nullptr);
    for (const char* name : {"main_wing", "tail"}) {
        const int i = index_of(*available, name);
        ASSERT_GE(i, 0) << name;
        select_item(*parts, available, i);
        press(*parts, control_with_text(*parts, "Add Comp"));
        run_frames(1);
    }
    ASSERT_EQ(player()->component_count, 3);
    // The tail, selected as the last added, goes up and back along the y and z sliders.
    parts->gui_child_at(5)->gui_set_slider_value(255);
    parts->gui_child_at(6)->gui_set_slider_value(0);
    run_frames(2);
    parts->gui_child_at(5)->gui_set_slider_value(127.5f);
    parts->gui_child_at(6)->gui_set_slider_value(127.5f);
    run_frames(1);
    press(*parts, control_with_text(*parts, "Save Vehicle"));
    parts->open = 0;

    // The demo jet: a mass applied and saved, then its elements saved.
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("jet"));
    run_frames(1);
    GuiWindow* properties = vehicle_editor_page(vehicle_properties_window_proc);
    ASSERT_NE(properties, nullptr);
    GuiWindow* list = list_at(*properties, -0.34f, 0.4f);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(item(*list, 0).rfind("[mass] = ", 0), 0u);
    select_item(*properties, list, 0);
    properties->gui_find_control(kGuiTextEntry)->gui_set_text("4321");
    press(*properties, control_with_text(*properties, "Apply"));
    press(*properties, control_with_text(*properties, "Save Properties"));
    answer_yes();
    press(*properties, control_with_text(*properties, "Elements"));
    run_frames(1);
    GuiWindow* elements = root.gui_find_window(vehicle_elements_window_proc);
    ASSERT_TRUE(elements && elements->open);
    press(*elements, control_with_text(*elements, "Save Elements"));
    answer_yes();
    run_frames(1);
    scene().scene_shutdown();
}

TEST(VehicleEditorRestart, WhatTheEditorSavedIsThereAtTheNextStart) {
    TempFolder world("quorlan_vedit_restart_");
    ASSERT_TRUE(copy_demo_world("."));
    const std::string jet_cfg = read_text("vehicles/jet/vehicle.cfg");

    // The first run, stopped as the program stops.
    ASSERT_NO_FATAL_FAILURE(first_run()) << "the first run failed";
    stop_test_program();

    // What the first run left: the glider's list, the jet's block and element file.
    const std::string components = read_text("vehicles/test_glider/components.cfg");
    ASSERT_NE(components.find("main_wing\t0.00\t0.00\t0.00\n"), std::string::npos) << components;
    const size_t tail = components.find("tail\t");
    ASSERT_NE(tail, std::string::npos) << components;
    float tail_x = 0, tail_y = 0, tail_z = 0;
    ASSERT_EQ(std::sscanf(components.c_str() + tail, "tail\t%f\t%f\t%f", &tail_x, &tail_y, &tail_z), 3);
    EXPECT_GT(tail_y, 0.5f);
    EXPECT_LT(tail_z, -0.5f);
    EXPECT_TRUE(fs::exists("vehicles/test_glider/vehicle.jpg"));
    ASSERT_TRUE(fs::exists("vehicles/jet/elements.cfg"));
    const std::string elements_file = read_text("vehicles/jet/elements.cfg");

    // The next start, in the same folder.
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("test_glider"));
    run_frames(1);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->type, kGlider);
    ASSERT_EQ(player()->component_count, 3);
    EXPECT_STREQ(player()->component_frames[1]->name, "main_wing");
    EXPECT_STREQ(player()->component_frames[2]->name, "tail");
    const Matrix& at = player()->component_frames[2]->local;
    EXPECT_NEAR(at._42, tail_y, 0.006f);
    EXPECT_NEAR(at._43, tail_z, 0.006f);
    // The glider of components opens the components page.
    EXPECT_NE(vehicle_editor_page(vehicle_components_window_proc), nullptr);
    if (GuiWindow* w = gui_root().gui_find_window(vehicle_components_window_proc)) w->open = 0;

    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("jet"));
    run_frames(1);
    VehicleObject& jet = *player();
    EXPECT_STREQ(jet.name, "jet");
    EXPECT_FLOAT_EQ(jet.mass, 4321);
    EXPECT_GT(jet.element_count, 1) << "the jet flies by its saved element file";
    // Saved again unchanged, the element file keeps its bytes.
    ASSERT_TRUE(vehicle_save_elements_cfg(jet));
    EXPECT_EQ(read_text("vehicles/jet/elements.cfg"), elements_file);

    // Restore: the hand-made values, the lines above the block as they were.
    GuiWindow* elements = vehicle_editor_page(vehicle_elements_window_proc);
    ASSERT_NE(elements, nullptr) << "a vehicle with elements opens the elements page";
    press(*elements, control_with_text(*elements, "Properties"));
    run_frames(1);
    GuiWindow* properties = gui_root().gui_find_window(vehicle_properties_window_proc);
    ASSERT_TRUE(properties && properties->open);
    press(*properties, control_with_text(*properties, "Restore Properties"));
    answer_yes();
    EXPECT_EQ(read_text("vehicles/jet/vehicle.cfg"), jet_cfg);
    EXPECT_NE(jet.mass, 4321.0f);
    scene().scene_shutdown();
}

// Create a new vehicle refuses a name that is no safe folder name with a Selection Error and
// writes nothing; an existing vehicle is replaced only after yes to the question.
TEST(VehicleEditorCreate, RefusesUnsafeNamesAndAsksBeforeReplacing) {
    TempFolder world("quorlan_vedit_create_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    overlay().pending_screen_command = kScreenCommandNewVehicle;
    run_frames(1);
    GuiWindow* create = gui_root().gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    GuiControl* name = control_with_text(*create, "new_vehicle");
    ASSERT_NE(name, nullptr);
    const auto listing = [] {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(".")) all += e.path().string() + "\n";
        return all;
    };
    const std::string before = listing();
    for (const std::string& bad : {std::string(), std::string(".."), std::string("a/b"), std::string("..\\x"),
                                   std::string("a#b"), std::string(300, 'x'), std::string(39, 'x')}) {
        name->gui_set_text(bad.c_str());
        press(*create, control_with_text(*create, "Next >>"));
        GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
        ASSERT_TRUE(box && box->open) << "[" << bad << "]";
        // The box holds the start of a long text.
        const std::string text = "Not a vehicle name: [" + bad + "]";
        EXPECT_EQ(std::string(overlay().message_box_text), text.substr(0, kMessageBoxTextSize - 1));
        box->open = 0;
        EXPECT_TRUE(create->open);
    }
    EXPECT_EQ(listing(), before) << "nothing written";
    EXPECT_FALSE(has_player_vehicle());

    // An existing vehicle: No keeps it as it was, Yes makes it anew.
    const std::string glider_cfg = read_text("vehicles/glider/vehicle.cfg");
    name->gui_set_text("glider");
    press(*create, control_with_text(*create, "Next >>"));
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_TRUE(box && box->open);
    EXPECT_EQ(std::string(overlay().message_box_text), "Ok to replace vehicle [glider]");
    gui_message_box_answer(*box, 0);
    EXPECT_EQ(read_text("vehicles/glider/vehicle.cfg"), glider_cfg);
    EXPECT_FALSE(has_player_vehicle());
    press(*create, control_with_text(*create, "Next >>"));
    box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_TRUE(box && box->open);
    gui_message_box_answer(*box, 1);
    run_frames(1);
    EXPECT_NE(read_text("vehicles/glider/vehicle.cfg"), glider_cfg);
    EXPECT_TRUE(fs::exists("vehicles/glider/components.cfg"));
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->component_count, 1);
    scene().scene_shutdown();
}

// The editor pages take the camera out of the cockpit onto the chase view,
// both look angles (the camera's and the view control's targets) at 0.5 rad:
// a vehicle just made by Create, and one the properties page finds seated.
TEST(VehicleEditorPages, LeaveTheCockpitLookingAtTheVehicleFromOutside) {
    TempFolder world("quorlan_vedit_chase_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    Scene& s = scene();
    const auto expect_outside = [&s](const char* what) {
        EXPECT_EQ(s.parent, nullptr) << what;
        EXPECT_EQ(s.current_vehicle, player_vehicle()) << what;
        EXPECT_TRUE(s.in_chase_view()) << what;
        EXPECT_FLOAT_EQ(s.look_pitch, 0.5f) << what;
        EXPECT_FLOAT_EQ(s.look_yaw, 0.5f) << what;
        EXPECT_FLOAT_EQ(s.view_control.look_pitch, 0.5f) << what;
        EXPECT_FLOAT_EQ(s.view_control.look_yaw, 0.5f) << what;
    };

    overlay().pending_screen_command = kScreenCommandNewVehicle;
    run_frames(1);
    GuiWindow* create = gui_root().gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    control_with_text(*create, "new_vehicle")->gui_set_text("test_glider");
    press(*create, control_with_text(*create, "Next >>"));
    ASSERT_NE(player(), nullptr);
    expect_outside("created");

    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("jet"));
    run_frames(1);
    ASSERT_NE(s.parent, nullptr) << "seated in the jet's cockpit";
    ASSERT_NE(vehicle_editor_page(vehicle_properties_window_proc), nullptr);
    expect_outside("properties page");
    s.scene_shutdown();
}

}  // namespace
