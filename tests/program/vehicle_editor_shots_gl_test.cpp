// The vehicle editor as a player uses it, over the demo world on llvmpipe at
// 1280 x 720 without a vehicle: F11, Design, Vehicle opens "Create a new
// vehicle"; a glider of the first body is made and the components page opens
// on it; a wing and a tail are added, moved, saved with a picture and loaded
// back. Then the demo jet's properties are applied and saved, and its default
// elements saved and listed. Each page is saved as a picture to
// /tmp/quorlan_vedit (or $QUORLAN_SHOTS) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "platform/image.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_vedit", name + ".png"); }

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void save_shot(RenderDevice& device, GuiWindow* window, const char* name) {
    ASSERT_NE(window, nullptr);
    window->alpha = 255;
    window->fade_in = 0;
    run_frames(2);
    EXPECT_TRUE(device.save_png(back_buffer_surface(), shot_path(name).c_str())) << name;
}

int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// Answers the open message box with Yes.
void answer_yes() {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
}

VehicleObject* player() { return static_cast<VehicleObject*>(player_vehicle()); }

TEST(VehicleEditorShots, CreateAssembleSaveAndEditTheDemoJet) {
    TempFolder world("quorlan_vedit_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    Scene& s = scene();
    ASSERT_TRUE(s.scene_startup());
    RenderDevice* device = app().device.get();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    GuiWindow& root = gui_root();

    // F11, Design, Vehicle without a vehicle: Create a new vehicle.
    gui_on_key(msg_keydown, vk_f11);
    choose_menu_entry(root, "Design", "Vehicle");
    GuiWindow* create = root.gui_find_window(new_vehicle_window_proc);
    ASSERT_TRUE(create && create->open);
    GuiWindow* bodies = list_at(*create, 0.5f, 0.1f);
    GuiWindow* types = list_at(*create, 0.5f, 0.8f);
    ASSERT_TRUE(bodies && types);
    ASSERT_GT(bodies->gui_list_count(), 0);
    control_with_text(*create, "new_vehicle")->gui_set_text("test_glider");
    types->gui_select_list_item(3);
    select_item(*create, bodies, 0);
    const std::string body = item(*bodies, 0);
    save_shot(*device, create, "create_vehicle");
    press(*create, control_with_text(*create, "Next >>"));
    run_frames(2);
    ASSERT_NE(player(), nullptr);
    EXPECT_STREQ(player()->name, "test_glider");
    EXPECT_EQ(player()->type, kGlider);
    EXPECT_EQ(player()->component_count, 1);

    // The components page: a wing and a tail added, the tail moved up, saved, loaded.
    GuiWindow* parts = root.gui_find_window(vehicle_components_window_proc);
    ASSERT_TRUE(parts && parts->open);
    GuiWindow* available = list_at(*parts, 0.46f, 0.25f);
    GuiWindow* existing = list_at(*parts, -0.1f, 0.25f);
    ASSERT_TRUE(available && existing);
    EXPECT_EQ(item(*existing, 0), body);
    for (const char* name : {"main_wing", "tail"}) {
        const int i = index_of(*available, name);
        ASSERT_GE(i, 0) << name;
        select_item(*parts, available, i);
        press(*parts, control_with_text(*parts, "Add Comp"));
        run_frames(1);
    }
    ASSERT_EQ(player()->component_count, 3);
    EXPECT_EQ(existing->gui_list_count(), 3);
    EXPECT_EQ(player()->selected_component, 3);
    // The y slider held at its end moves the tail 1 m a frame.
    // The children: the type, available and existing lists, then the x, y and z sliders.
    GuiWindow* y_slider = parts->gui_child_at(5);
    ASSERT_NE(y_slider, nullptr);
    y_slider->gui_set_slider_value(255);
    run_frames(2);
    y_slider->gui_set_slider_value(127.5f);
    const float moved = player()->component_frames[2]->local._42;
    EXPECT_GT(moved, 0.5f);
    // The longest name of the folder shown whole in the list (looked at in the shot).
    const int longest = index_of(*available, "balloon_envelope");
    ASSERT_GE(longest, 0);
    available->gui_select_list_item(longest);
    save_shot(*device, parts, "add_components");
    press(*parts, control_with_text(*parts, "Save Vehicle"));
    const std::string saved = read_text("vehicles/test_glider/components.cfg");
    EXPECT_NE(saved.find("main_wing\t0.00\t0.00\t0.00\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("tail\t0.00\t"), std::string::npos) << saved;
    // The vehicle's picture: 512 x 512, the blue ground at the corners, the vehicle in the middle.
    Image picture;
    ASSERT_TRUE(load_image_file("vehicles\\test_glider\\vehicle.jpg", picture));
    EXPECT_EQ(picture.width, 512u);
    EXPECT_EQ(picture.height, 512u);
    if (picture.format != kImageFormatX8R8G8B8) {
        Image converted;
        ASSERT_TRUE(convert_image(picture, kImageFormatX8R8G8B8, converted));
        picture = converted;
    }
    const auto blue = [&](uint32_t x, uint32_t y) {
        const uint8_t* t = &picture.bytes[(size_t(y) * picture.width + x) * 4];
        return std::abs(t[0] - 0xFF) < 12 && std::abs(t[1] - 0x80) < 12 && std::abs(t[2] - 0x40) < 12;
    };
    EXPECT_TRUE(blue(4, 4) && blue(507, 507));
    int covered = 0;
    for (uint32_t y = 128; y < 384; y += 4)
        for (uint32_t x = 128; x < 384; x += 4) covered += blue(x, y) ? 0 : 1;
    EXPECT_GT(covered, 200) << "the vehicle fills the middle of its picture";
    EXPECT_TRUE(save_png(shot_path("vehicle_picture").c_str(), picture));
    player()->selected_component = 3;
    vehicle_move_component(*player(), 0, 3, 0);
    press(*parts, control_with_text(*parts, "Load Vehicle"));
    run_frames(1);
    ASSERT_EQ(player()->component_count, 3);
    EXPECT_NEAR(player()->component_frames[2]->local._42, moved, 0.01f);
    parts->gui_close();

    // The demo jet: a mass applied and saved into vehicle.cfg's block.
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("jet"));
    run_frames(1);
    ASSERT_NE(player(), nullptr);
    EXPECT_STREQ(player()->name, "jet");
    overlay().pending_screen_command = kScreenCommandVehicleEditor;
    run_frames(1);
    GuiWindow* properties = root.gui_find_window(vehicle_properties_window_proc);
    ASSERT_TRUE(properties && properties->open) << "the jet has no element file: its properties";
    run_frames(1);
    GuiWindow* list = list_at(*properties, -0.34f, 0.4f);
    ASSERT_NE(list, nullptr);
    const int mass = index_of(*list, item(*list, 0));
    ASSERT_EQ(item(*list, mass).rfind("[mass] = ", 0), 0u);
    select_item(*properties, list, mass);
    GuiControl* entry = properties->gui_find_control(kGuiTextEntry);
    ASSERT_NE(entry, nullptr);
    entry->gui_set_text("4321");
    press(*properties, control_with_text(*properties, "Apply"));
    EXPECT_FLOAT_EQ(player()->mass, 4321);
    EXPECT_EQ(item(*list, 0), "[mass] = 4321.00");
    press(*properties, control_with_text(*properties, "Save Properties"));
    answer_yes();
    EXPECT_NE(read_text("vehicles/jet/vehicle.cfg").find("// user preferences\n\n4321.00\t\t[mass] \n"),
              std::string::npos);
    save_shot(*device, properties, "vehicle_properties");

    // Its elements: none yet; saved from the default tree, then listed.
    press(*properties, control_with_text(*properties, "Elements"));
    run_frames(1);
    GuiWindow* elements = root.gui_find_window(vehicle_elements_window_proc);
    ASSERT_TRUE(elements && elements->open);
    run_frames(1);
    GuiWindow* element_list = list_at(*elements, -0.25f, 1.02f);
    ASSERT_NE(element_list, nullptr);
    EXPECT_EQ(item(*element_list, 0), "Elements not found.");
    press(*elements, control_with_text(*elements, "Save Elements"));
    answer_yes();
    run_frames(1);
    EXPECT_TRUE(fs::exists("vehicles/jet/elements.cfg"));
    EXPECT_EQ(item(*element_list, 0), "1. body");
    EXPECT_TRUE(player()->elements_editor);
    // A new wing, added from the "[New]" item with no settings line chosen.
    const int new_wing = index_of(*element_list, "[New] wing");
    ASSERT_GE(new_wing, 0);
    select_item(*elements, element_list, new_wing);
    const int32_t before = player()->element_count;
    press(*elements, control_with_text(*elements, "Apply"));
    EXPECT_EQ(player()->element_count, before + 1);
    EXPECT_EQ(player()->elements[before]->kind, ElementKind::wing);
    select_item(*elements, element_list, 1);
    save_shot(*device, elements, "vehicle_elements");
    s.scene_shutdown();
}

}  // namespace
