// Saving the user's objects through the program over the demo world: a save
// with no edit gives back the very bytes read, while the wind turns the
// windsocks and the beams spin; one moved object changes its line alone; a
// save that cannot be written says why and the window stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/editor.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "terrain/terrain_local.h"

namespace {

std::string read_text(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) return {};
    return {bytes.begin(), bytes.end()};
}

// Lines of a text, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

TEST(SceneryEditorSave, KeepsWhatNobodyEditedAndChangesOnlyTheEditedLine) {
    TempFolder world("quorlan_scenery_keep_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(120, 0));
    const std::string read = read_text("scenery\\demo\\objects.txt");
    ASSERT_FALSE(read.empty());
    ASSERT_NE(read.find(".txt"), std::string::npos) << "the demo's list includes others";
    ASSERT_NE(read.find("//"), std::string::npos) << "and has comments";
    // Over the airfield, where the windsock and the searchlight's beam stand:
    // the wind turns the one and the other spins while time runs.
    Land& land = *neighbours().land;
    auto& objects = static_cast<LandObject&>(land);
    int32_t tower = -1;
    for (int32_t i = 0; i < objects.record_count && tower < 0; ++i)
        if (objects.records[size_t(i)].user_line >= 0 && std::strcmp(objects.records[size_t(i)].name, "tower.x") == 0)
            tower = i;
    ASSERT_GE(tower, 0) << "the demo's tower, placed by a line of its own";
    const SceneProxy& p = scene_proxy();
    const float x = objects.records[size_t(tower)].v[0] - p.origin_offset[0];
    const float z = objects.records[size_t(tower)].v[1] - p.origin_offset[2];
    scene_proxy_place_camera(x, 150, z - 300, 0);
    land.land_create_visible_objects();
    run_frames(30);
    SceneFrame* moved = objects.records[size_t(tower)].node;
    ASSERT_NE(moved, nullptr);
    int turning = 0;
    for (int32_t i = 0; i < objects.record_count; ++i) {
        const SceneFrame* n = objects.records[size_t(i)].node;
        turning += objects.records[size_t(i)].user_line >= 0 && n && (n->windsock || n->spinning);
    }
    EXPECT_GE(turning, 2) << "the windsock and the beam are in the scene";

    // No edit: the same bytes, includes, comments, colours and all.
    ASSERT_TRUE(land.land_save_objects_txt());
    EXPECT_EQ(read_text("scenery\\demo\\objects.txt"), read);
    ASSERT_TRUE(land.land_save_objects_txt());
    EXPECT_EQ(read_text("scenery\\demo\\objects.txt"), read) << "a second save drifts no further";

    // The tower moved east in design mode: its line alone changes.
    gui_on_key(msg_keydown, vk_f11);
    choose_menu_entry(gui_root(), "Design", "Objects");
    ASSERT_NE(gui_root().gui_find_window(objects_design_window_proc), nullptr);
    SceneryEditor& editor = *neighbours().editor;
    editor.editor_clear_selection();
    // Selected as a click on it leaves the selection.
    SceneProxy& hub = scene_proxy();
    moved->selected = 1;
    hub.editor_picked = moved;
    hub.editor_selection[hub.editor_selection_count++] = moved;
    scene_proxy().editor_mode = 1;  // Move X
    moved->camera_distance = 100;
    const Vec3 before_move = moved->scene_frame_pos();
    editor.editor_drag_selection(310, 300, 300, 300);
    ASSERT_GT(moved->scene_frame_pos().x - before_move.x, 0.1f);
    ASSERT_TRUE(land.land_save_objects_txt());
    const std::vector<std::string> before = lines_of(read), after = lines_of(read_text("scenery\\demo\\objects.txt"));
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++changed;
        EXPECT_TRUE(after[i].starts_with("tower.x\t")) << after[i];
        EXPECT_EQ(after[i].substr(after[i].find("\t0.000000")), before[i].substr(before[i].find("\t0.000000")))
            << "the numbers after the position stay as read";
    }
    EXPECT_EQ(changed, 1);

    // A save that cannot be written (a folder where the file goes) says so
    // with its reason, and the Files window stays open.
    GuiWindow* design = gui_root().gui_find_window(objects_design_window_proc);
    ASSERT_NE(design, nullptr);
    press(*design, control_with_text(*design, "Files"));
    run_frames(1);
    GuiWindow* files = gui_root().gui_find_window(scenery_files_window_proc);
    ASSERT_TRUE(files && files->open);
    std::filesystem::remove("scenery/demo/objects.txt");
    std::filesystem::create_directories("scenery/demo/objects.txt/kept");
    press(*files, control_with_text(*files, "Save user objects"));
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
    const std::string said = message_line();
    EXPECT_EQ(said.rfind("Failed to save objects.txt: ", 0), 0u) << said;
    EXPECT_GT(said.size(), std::string("Failed to save objects.txt: ").size()) << "with its reason";
    EXPECT_TRUE(files->open);
    EXPECT_TRUE(std::filesystem::is_directory("scenery/demo/objects.txt/kept"));
    scene().scene_shutdown();
}

}  // namespace
