// The scenery editor as a player sees it over the demo world on llvmpipe at
// 1280 x 720: Objects Design with a new house selected (its box drawn), the
// readout of a drag over the ground, Objects Management, Scenery Files, and
// Scenery Texture Design (the grid at the edited altitude) and Vegetation Design;
// each picture is saved to /tmp/quorlan_sedit (or $QUORLAN_SHOTS) to be
// looked at. Also the same view before objects edited and saved in one run
// and after the program started again.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/faces/editor.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "platform/files.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_sedit", name + ".png"); }

GuiWindow* child_of_kind(GuiWindow& w, uint32_t kind) {
    for (int32_t i = 1; i <= w.child_count; ++i)
        if (w.gui_child_at(i)->kind == kind) return w.gui_child_at(i);
    return nullptr;
}

void save(RenderDevice* device, const char* name) {
    run_frames(2);
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path(name).c_str()));
}

TEST(SceneryEditorShots, DesignModeItsWindowsAndADragReadoutAreSaved) {
    TempFolder world("quorlan_sedit_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    Scene& s = scene();
    ASSERT_TRUE(s.scene_startup());
    RenderDevice* device = app().device.get();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(fly_over_first_scenery(60, 0));
    run_frames(1);
    // 60 m over the ground, looking down ahead.
    SceneProxy& hub = scene_proxy();
    const Vec3 c{hub.camera_world->_41, hub.camera_world->_42, hub.camera_world->_43};
    float ground = 0;
    neighbours().land->ground_height(c.x, c.z, ground);
    scene_proxy_place_camera(c.x, ground + 60, c.z, 0);
    *hub.camera_look_pitch = *hub.view_look_pitch = -0.5f;
    run_frames(2);
    gui_on_key(msg_keydown, vk_f11);
    run_frames(1);
    gui_root().gui_open_window(gui_links().screen[kScreenCommandObjectsDesign]);  // Design, Objects
    GuiWindow* w = shown_window(objects_design_window_proc);
    ASSERT_NE(w, nullptr);
    GuiWindow* files = child_of_kind(*w, kGuiListBox);
    ASSERT_NE(files, nullptr);
    for (int i = 0; i < files->gui_list_count(); ++i)
        if (item(*files, i) == "house.x") files->gui_select_list_item(i);
    w->gui_make_active_child(files);
    w->gui_send(kGuiChildActivated);  // the name and the preview follow the list
    press(*w, control_with_text(*w, "Add Object"));
    ASSERT_EQ(scene_proxy().editor_selection_count, 1);
    save(device, "objects_design_selection");

    neighbours().editor->editor_drag_selection(700, 360, 640, 360);
    save(device, "drag_readout");

    press(*w, control_with_text(*w, "Manage"));
    run_frames(1);
    ASSERT_NE(shown_window(objects_management_window_proc), nullptr);
    save(device, "objects_management");
    GuiWindow* m = shown_window(objects_management_window_proc);
    press(*m, control_with_text(*m, "Files"));
    run_frames(1);
    ASSERT_NE(shown_window(scenery_files_window_proc), nullptr);
    save(device, "scenery_files");
    shown_window(scenery_files_window_proc)->gui_close();

    // Design, Textures: a used class chosen and its minimum altitude edited,
    // so that the heads-up grid marks that altitude.
    choose_menu_entry(gui_root(), "Design", "Textures");
    GuiWindow* t = shown_window(texture_design_window_proc);
    ASSERT_NE(t, nullptr);
    GuiWindow* used = nullptr;
    for (int32_t i = 1, lists = 0; i <= t->child_count; ++i)
        if (t->gui_child_at(i)->kind == kGuiListBox && ++lists == 2) used = t->gui_child_at(i);
    ASSERT_NE(used, nullptr);
    used->gui_select_list_item(0);
    t->gui_make_active_child(used);
    t->gui_send(kGuiChildActivated);
    GuiControl* min_altitude = nullptr;
    for (int32_t i = 1; i <= t->control_count && !min_altitude; ++i)
        if (t->gui_control_at(i)->kind == kGuiTextEntry) min_altitude = t->gui_control_at(i);
    ASSERT_NE(min_altitude, nullptr);
    min_altitude->gui_set_text(std::to_string(int(ground + 20)).c_str());
    press(*t, min_altitude);
    EXPECT_EQ(hub.altitude_grid_shown, 1);
    save(device, "texture_design");
    t->gui_close();

    choose_menu_entry(gui_root(), "Design", "Vegetation");
    GuiWindow* v = shown_window(vegetation_design_window_proc);
    ASSERT_NE(v, nullptr);
    GuiWindow* rows = nullptr;
    for (int32_t i = 1, lists = 0; i <= v->child_count; ++i)
        if (v->gui_child_at(i)->kind == kGuiListBox && ++lists == 2) rows = v->gui_child_at(i);
    ASSERT_NE(rows, nullptr);
    if (rows->gui_list_count() > 0) {
        rows->gui_select_list_item(0);
        v->gui_make_active_child(rows);
        v->gui_send(kGuiChildActivated);
    }
    save(device, "vegetation_design");
    s.scene_shutdown();
}

// The camera 60 m over the ground where the first scenery starts, looking down ahead.
void look_down(float& ground) {
    SceneProxy& hub = scene_proxy();
    const Vec3 c{hub.camera_world->_41, hub.camera_world->_42, hub.camera_world->_43};
    neighbours().land->ground_height(c.x, c.z, ground);
    scene_proxy_place_camera(c.x, ground + 60, c.z, 0);
    *hub.camera_look_pitch = *hub.view_look_pitch = -0.5f;
    run_frames(2);
}

// The program opened on the demo world's first scenery, 60 m over it, looking down as above.
void start_and_look_down(float& ground) {
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    ASSERT_TRUE(scene().scene_startup());
    ASSERT_TRUE(fly_over_first_scenery(60, 0));
    run_frames(1);
    look_down(ground);
}

// Chooses a file of an object type as the window's combo box and list do, and adds it.
SceneFrame* add_object(GuiWindow& w, int type, const char* file) {
    GuiWindow* types = child_of_kind(w, kGuiComboBox);
    GuiWindow* files = child_of_kind(w, kGuiListBox);
    if (!types || !files) return nullptr;
    types->gui_top_select_item(type);
    w.gui_make_active_child(types);
    w.gui_send(kGuiChildActivated);
    for (int i = 0; i < files->gui_list_count(); ++i)
        if (item(*files, i) == file) files->gui_select_list_item(i);
    w.gui_make_active_child(files);
    w.gui_send(kGuiChildActivated);
    press(w, control_with_text(w, "Add Object"));
    return scene_proxy().editor_picked;
}

// The first run: a light array, a road, a thermal and a house added where the
// camera looks; the house moved over the ground, turned a quarter and doubled;
// the user objects saved; the view kept as "restart_before" with the windows closed.
void edit_save_and_shoot() {
    ASSERT_TRUE(copy_demo_world("."));
    float ground = 0;
    ASSERT_NO_FATAL_FAILURE(start_and_look_down(ground));
    gui_on_key(msg_keydown, vk_f11);
    run_frames(1);
    gui_root().gui_open_window(gui_links().screen[kScreenCommandObjectsDesign]);
    GuiWindow* w = shown_window(objects_design_window_proc);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(add_object(*w, 10, "[LightArray]"), nullptr);
    ASSERT_NE(add_object(*w, 4, "road.dds"), nullptr);
    ASSERT_NE(add_object(*w, 10, "[Thermal]"), nullptr);
    SceneFrame* house = add_object(*w, 0, "house.x");
    ASSERT_NE(house, nullptr);
    SceneryEditor& editor = *neighbours().editor;
    for (int i = 0; i < 40; ++i) editor.editor_drag_selection(644, 360, 640, 360);
    press(*w, control_with_text(*w, "Rotate"));
    editor.editor_drag_selection(483, 360, 640, 360);
    press(*w, control_with_text(*w, "Scale"));
    editor.editor_drag_selection(740, 360, 640, 360);
    ASSERT_TRUE(neighbours().land->land_save_objects_txt());
    w->gui_close();
    gui_on_key(msg_keydown, vk_f11);  // the bar away
    save(app().device.get(), "restart_before");
    scene().scene_shutdown();
}

}  // namespace

// The edits of one run saved, the program started again: the same view of the
// same place shows them where they were left.
TEST(SceneryEditorShots, EditsSavedAreSeenTheSameAfterARestart) {
    TempFolder world("quorlan_sedit_restart_shots_");
    ASSERT_NO_FATAL_FAILURE(edit_save_and_shoot()) << "the first run failed";
    stop_test_program();
    float ground = 0;
    ASSERT_NO_FATAL_FAILURE(start_and_look_down(ground));
    save(app().device.get(), "restart_after");
    scene().scene_shutdown();
}
