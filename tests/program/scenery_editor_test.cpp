// The scenery editor through the program over the demo world: F11, Design,
// Objects puts the program in design mode; objects are added where the camera
// looks, picked by a click or a rubber band, dragged, turned and scaled with
// their readout, cloned, deleted, and saved with the user's objects.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "app/view_control.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "scene/visual_node.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

GuiWindow* child_of_kind(GuiWindow& w, uint32_t kind) {
    for (int32_t i = 1; i <= w.child_count; ++i)
        if (w.gui_child_at(i)->kind == kind) return w.gui_child_at(i);
    return nullptr;
}

int index_of(GuiWindow& list, const char* text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// Chooses an object type and a file as the window's combo box and list do.
void choose_object(GuiWindow& w, int type, const char* file) {
    GuiWindow* types = child_of_kind(w, kGuiComboBox);
    GuiWindow* files = child_of_kind(w, kGuiListBox);
    ASSERT_TRUE(types && files);
    types->gui_top_select_item(type);
    w.gui_make_active_child(types);
    w.gui_send(kGuiChildActivated);
    const int i = index_of(*files, file);
    ASSERT_GE(i, 0) << file << " is listed";
    files->gui_select_list_item(i);
    w.gui_make_active_child(files);
    w.gui_send(kGuiChildActivated);
}

SceneProxy& hub() { return scene_proxy(); }
std::string message() { return message_line(); }

// Whether the message line is `format` with numbers where it has "%W.Pf":
// a sign, digits, a point and exactly P decimals each; the rest as written.
bool message_has_format(const char* format) {
    const std::string m = message();
    size_t at = 0;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            if (at >= m.size() || m[at++] != *f) return false;
            continue;
        }
        int width = 0, decimals = 0, used = 0;
        if (std::sscanf(f, "%%%d.%df%n", &width, &decimals, &used) != 2 || used == 0) return false;
        f += used - 1;
        while (at < m.size() && m[at] == ' ') ++at;  // the width's padding
        if (at < m.size() && m[at] == '-') ++at;
        const size_t digits = at;
        while (at < m.size() && std::isdigit(static_cast<unsigned char>(m[at]))) ++at;
        if (at == digits || at >= m.size() || m[at++] != '.') return false;
        for (int k = 0; k < decimals; ++k)
            if (at >= m.size() || !std::isdigit(static_cast<unsigned char>(m[at++]))) return false;
    }
    return at == m.size();
}

std::vector<SceneFrame*> selection() {
    return {hub().editor_selection, hub().editor_selection + hub().editor_selection_count};
}

// Window pixel of a scene point (the camera's view and projection).
void to_pixel(const Vec3& at, int& x, int& y) {
    const Matrix m = *hub().camera_view * *hub().camera_projection;
    const float px = at.x * m._11 + at.y * m._21 + at.z * m._31 + m._41;
    const float py = at.x * m._12 + at.y * m._22 + at.z * m._32 + m._42;
    const float pw = at.x * m._14 + at.y * m._24 + at.z * m._34 + m._44;
    const PresentParameters& pp = app().device->present_parameters();
    const float w = float(pp.back_buffer_width ? pp.back_buffer_width : app().device->viewport().width);
    const float h = float(pp.back_buffer_height ? pp.back_buffer_height : app().device->viewport().height);
    x = int((px / pw + 1) / 2 * w);
    y = int((1 - py / pw) / 2 * h);
}

// The camera `height` metres over the ground where it is, looking down ahead,
// so that new objects stand a few hundred metres off.
void look_down_from(float height) {
    scene().scene_frame_move();
    const Vec3 c{hub().camera_world->_41, hub().camera_world->_42, hub().camera_world->_43};
    float ground = 0;
    neighbours().land->ground_height(c.x, c.z, ground);
    scene_proxy_place_camera(c.x, std::max(ground, hub().sea_level - hub().origin_offset[1]) + height, c.z, 0);
    *hub().camera_look_pitch = *hub().view_look_pitch = -0.6f;
    scene().scene_frame_move();
}

// Ticks or unticks a check box as a click does, then releases it.
void click_box(GuiWindow& w, const char* caption) {
    GuiControl* c = control_with_text(w, caption);
    ASSERT_NE(c, nullptr);
    c->on = !c->on;
    press(w, c);
}

void set_buttons(uint32_t flags) { scene().view_control.buttons = int32_t(flags); }

std::string read_text(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) return {};
    return {bytes.begin(), bytes.end()};
}

int count_lines_with(const std::string& text, const char* word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(SceneryEditor, DesignModeAddsPicksDragsClonesDeletesAndSaves) {
    TempFolder world("quorlan_scenery_editor_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(120, 0));
    Scene& s = scene();
    look_down_from(150);
    ASSERT_LT(hub().camera_world->_32, -0.3f);

    GuiWindow& root = gui_root();
    gui_on_key(msg_keydown, vk_f11);
    ASSERT_EQ(root.procedure, main_menu_window_proc);
    choose_menu_entry(root, "Design", "Objects");
    GuiWindow* w = root.gui_find_window(objects_design_window_proc);
    ASSERT_TRUE(w && w->open) << "Design, Objects opens Objects Design";
    EXPECT_EQ(hub().editor_mode, 256) << "design mode with picking";
    EXPECT_EQ(message(), "Design mode enabled");

    // A tag of the "Others" type: a thermal, alone in the selection, ready to move.
    choose_object(*w, 10, "[Thermal]");
    press(*w, control_with_text(*w, "Add Object"));
    ASSERT_EQ(hub().editor_selection_count, 1);
    SceneFrame* thermal = hub().editor_picked;
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ(thermal->type, kFrameThermal);
    EXPECT_EQ(hub().editor_mode, 7) << "Move pressed, the three axes ticked, picking off";
    EXPECT_EQ(message(), "1 objects selected");

    choose_object(*w, 10, "[LightArray]");
    press(*w, control_with_text(*w, "Add Object"));
    ASSERT_NE(hub().editor_picked, nullptr);
    EXPECT_EQ(hub().editor_picked->type, kFrameArray) << "a light array, never a light";

    // A house of the demo scenery, on the ground where the camera looks.
    choose_object(*w, 0, "house.x");
    press(*w, control_with_text(*w, "Add Object"));
    SceneFrame* house = hub().editor_picked;
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->type, kFrameMesh);
    EXPECT_NE(std::strstr(house->name, "house.x"), nullptr);
    EXPECT_EQ(house->parent, neighbours().land->objects_frame);
    const Vec3 placed = house->scene_frame_pos();
    float ground = 0;
    neighbours().land->ground_height(placed.x, placed.z, ground);
    EXPECT_NEAR(placed.y, std::max(ground, hub().sea_level - hub().origin_offset[1]), 0.1f);

    // Moving over the ground: the house follows the pointer and stays on the ground.
    SceneryEditor& editor = *neighbours().editor;
    editor.editor_drag_selection(400, 300, 350, 300);
    const Vec3 moved = house->scene_frame_pos();
    EXPECT_GT(std::hypot(moved.x - placed.x, moved.z - placed.z), 1.0f);
    neighbours().land->ground_height(moved.x, moved.z, ground);
    EXPECT_NEAR(moved.y, std::max(ground, hub().sea_level - hub().origin_offset[1]), 0.1f);
    EXPECT_TRUE(message_has_format("%8.6fE   %8.6fN   %4.2fM")) << message();

    // Rotate ticks the Y box: a drag of -157 pixels turns it by 90 degrees.
    press(*w, control_with_text(*w, "Rotate"));
    EXPECT_EQ(hub().editor_mode & 0xFF, 10);
    EXPECT_EQ(hub().editor_selection_count, 1) << "pressing a tool keeps the selection";
    const float heading = house->scene_frame_heading();
    editor.editor_drag_selection(243, 300, 400, 300);
    EXPECT_NEAR(std::remainder(house->scene_frame_heading() - heading, 6.2831853f), 1.57f, 0.01f);
    EXPECT_EQ(message().rfind("Angle = ", 0), 0u) << message();

    // Scale ticks all three boxes: 100 pixels right doubles the house.
    press(*w, control_with_text(*w, "Scale"));
    EXPECT_EQ(hub().editor_mode & 0xFF, 23);
    editor.editor_drag_selection(500, 300, 400, 300);
    EXPECT_NEAR(house->scene_frame_scale_x(), 2.0f, 1e-3f);
    // The readout shows the local matrix's first element, which a quarter turn has taken to 0.
    char scale[32];
    std::snprintf(scale, sizeof scale, "Scale = %f", double(house->local._11));
    EXPECT_EQ(message(), scale);

    // Two clones stack, each lifted by the copy's box top times its height scale.
    s.scene_frame_move();
    press(*w, control_with_text(*w, "Clone"));
    SceneFrame* first = hub().editor_picked;
    ASSERT_NE(first, house);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(selection(), std::vector<SceneFrame*>{first}) << "the copy replaces its source";
    EXPECT_FALSE(house->selected);
    // The box is kept scaled: its top is the doubled house's.
    EXPECT_NEAR(first->scene_frame_pos().y - house->scene_frame_pos().y, first->box_max.y, 0.05f);
    EXPECT_NEAR(first->scene_frame_scale_x(), 2.0f, 1e-3f);
    press(*w, control_with_text(*w, "Clone"));
    SceneFrame* second = hub().editor_picked;
    ASSERT_NE(second, first);
    EXPECT_GT(second->scene_frame_pos().y, first->scene_frame_pos().y + 1);
    EXPECT_EQ(hub().editor_mode, 7);

    // A click picks a clone alone (moved aside: the first object the ray
    // meets in drawing order wins); Ctrl adds the house and takes it out again.
    // Both drawn first, so that no scenery object before them meets the ray.
    second->scene_frame_translate(40, house->scene_frame_pos().y - second->scene_frame_pos().y, 0);
    for (SceneFrame* f : {second, house}) f->parent->scene_frame_move_child_first(f);
    run_frames(1);  // the view matrix is the drawn frame's
    press(*w, control_with_text(*w, "Move"));  // released: nothing selected, picking on
    EXPECT_EQ(hub().editor_selection_count, 0);
    EXPECT_EQ(hub().editor_mode, 256);
    int x = 0, y = 0;
    const Vec3 top = second->scene_frame_pos();
    to_pixel({top.x, top.y + 0.5f * second->box_max.y, top.z}, x, y);
    set_buttons(mk_lbutton);
    editor.editor_pick_at(x, y);
    EXPECT_EQ(selection(), std::vector<SceneFrame*>{second});
    EXPECT_EQ(message(), std::string("1 objects selected - ") + (std::strrchr(second->name, '\\') + 1))
        << "Objects Design hears of the new current object";
    editor.editor_pick_at(x, y);
    EXPECT_EQ(selection(), std::vector<SceneFrame*>{second}) << "a second plain click changes nothing";
    const Vec3 base = house->scene_frame_pos();
    int hx = 0, hy = 0;
    to_pixel({base.x, base.y + 0.5f * house->box_max.y, base.z}, hx, hy);
    set_buttons(mk_lbutton | mk_control);
    editor.editor_pick_at(hx, hy);
    EXPECT_EQ(selection(), (std::vector<SceneFrame*>{second, house})) << "Ctrl adds";
    editor.editor_pick_at(hx, hy);
    EXPECT_EQ(selection(), std::vector<SceneFrame*>{second}) << "Ctrl toggles";
    EXPECT_EQ(hub().editor_picked, nullptr);
    set_buttons(mk_lbutton | mk_shift);
    editor.editor_pick_at(hx, hy);
    EXPECT_EQ(selection(), std::vector<SceneFrame*>{second}) << "a Shift click never changes the selection";
    set_buttons(mk_lbutton);

    // Delete takes the clone out of the scene.
    press(*w, control_with_text(*w, "Delete Object"));
    EXPECT_EQ(hub().editor_selection_count, 0);
    SceneFrame* objects = neighbours().land->objects_frame;
    EXPECT_EQ(std::count(objects->children, objects->children + objects->child_count, second), 0);
    EXPECT_EQ(hub().editor_mode & kEditorModePick, kEditorModePick);

    // A rubber band about the house adds each object once, dragged either way.
    run_frames(1);
    to_pixel(house->scene_frame_pos(), hx, hy);
    std::vector<SceneFrame*> banded[2];
    for (int way = 0; way < 2; ++way) {
        editor.editor_clear_selection();
        ViewControl& v = s.view_control;
        v.press_x = way == 0 ? hx - 60 : hx + 60, v.press_y = way == 0 ? hy - 60 : hy + 60;
        v.drag_dx = float(way == 0 ? 120 : -120), v.drag_dy = float(way == 0 ? 120 : -120);
        editor.editor_window_pick();
        banded[way] = selection();
        std::sort(banded[way].begin(), banded[way].end());
    }
    EXPECT_EQ(banded[0], banded[1]);
    EXPECT_TRUE(std::binary_search(banded[0].begin(), banded[0].end(), house));
    EXPECT_TRUE(std::adjacent_find(banded[0].begin(), banded[0].end()) == banded[0].end()) << "each object once";
    EXPECT_EQ(message(), std::to_string(banded[0].size()) + " objects selected");
    for (const SceneFrame* f : banded[0]) EXPECT_FALSE(f->editor_ignore);
    editor.editor_clear_selection();

    // The user's objects saved: the new ones among them, the deleted clone not.
    const std::string before = read_text("scenery\\demo\\objects.txt");
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(neighbours().land->land_save_objects_txt());
    const std::string saved = read_text("scenery\\demo\\objects.txt");
    EXPECT_EQ(count_lines_with(saved, "[Thermal]"), count_lines_with(before, "[Thermal]") + 1);
    EXPECT_EQ(count_lines_with(saved, "[LightArray]"), count_lines_with(before, "[LightArray]") + 1);
    EXPECT_EQ(count_lines_with(saved, "house.x"), count_lines_with(before, "house.x") + 2);

    // Closing the window leaves design mode.
    w->gui_close();
    EXPECT_EQ(hub().editor_mode, 0);
    EXPECT_EQ(hub().editor_selection_count, 0);
    s.scene_shutdown();
}

// The demo world in design mode, the camera looking down ahead from 120 m,
// Objects Design open.
GuiWindow* open_objects_design() {
    if (!copy_demo_world(".") || !start_headless_program() || !fly_over_first_scenery(120, 0)) return nullptr;
    look_down_from(150);
    gui_on_key(msg_keydown, vk_f11);
    choose_menu_entry(gui_root(), "Design", "Objects");
    return gui_root().gui_find_window(objects_design_window_proc);
}

SceneFrame* add(GuiWindow& w, int type, const char* file) {
    choose_object(w, type, file);
    press(w, control_with_text(w, "Add Object"));
    return hub().editor_picked;
}

TEST(SceneryEditor, DragStepsFollowTheToolTheKindAndTheDistance) {
    TempFolder world("quorlan_scenery_drag_");
    GuiWindow* w = open_objects_design();
    ASSERT_NE(w, nullptr);
    SceneryEditor& editor = *neighbours().editor;
    SceneFrame* house = add(*w, 0, "house.x");
    ASSERT_NE(house, nullptr);

    // Move X: the step grows with the objects' mean distance, at least 100 m.
    auto step = [&](float distance, int tool) {
        house->camera_distance = distance;
        hub().editor_mode = tool;
        const Vec3 before = house->scene_frame_pos();
        editor.editor_drag_selection(310, 300, 300, 300);
        const Vec3 after = house->scene_frame_pos();
        return std::hypot(after.x - before.x, after.y - before.y, after.z - before.z);
    };
    const float near = step(30, 1);
    EXPECT_GT(near, 0.1f);
    EXPECT_NEAR(step(100, 1), near, 1e-3f) << "S is at least 100";
    EXPECT_NEAR(step(500, 1), 5 * near, 1e-2f) << "500 m away moves five times as far";
    EXPECT_EQ(step(30, 3), 0.0f) << "Move X with Move Y is no tool";
    EXPECT_EQ(step(30, 8 | 256), 0.0f);

    const struct {
        const char* tag;
        int tool;
        int dx, dy;
        const char* readout;
    } cases[] = {
        {"[Light]", 17, 300, 0, "Red = 255"},        // a light's red stops at 1.0
        {"[Light]", 23, -2000, 0, "Range = 10.0"},   // range at least 10
        {"[Thermal]", 17, -2000, 0, "R min = 0.1 (m)"},  // radii stay at least 0.1
        {"[Thermal]", 18, 0, -100, "Vy = 11.0 (m/s)"},
        {"[Thermal]", 10, 100, 0, "Vy = 12.0 (m/s)"},
        {"[Thermal]", 20, 100, 0, "R max = 110.0 (m)"},
        // Smoke colours are whole 0..255 steps; its uniform scale keeps the size's ratios.
        {"[Smoke]", 17, -300, 0, "Red = 0"},
        {"[Smoke]", 18, 40, 0, "Green = 255"},
        {"[Smoke]", 23, 100, 0, "Size = 2.0"},
        {"[Smoke]", 23, -2000, 0, "Size = 0.1"},
        // A light array: its colour by the axis boxes, its spread by the uniform scale.
        {"[LightArray]", 17, -55, 0, "Red = 200"},
        {"[LightArray]", 20, 300, 0, "Blue = 255"},
        {"[LightArray]", 23, 25, 0, "Size = 125.000000"},
        {"[LightArray]", 10, -100, 0, "Nodes = 1"},  // never fewer than one copy
        {"[LightArray]", 10, 9, 0, "Nodes = 10"},
        // A light sprite's colour, then its size; a line of lights' length and interval.
        {"[DecalRed]", 18, 30, 0, "Green = 30"},
        {"[DecalRed]", 23, 10, 0, "Size = 3.000000"},
        {"[PathWhite]", 17, -5000, 0, "Length = 1.0"},
        {"[PathWhite]", 20, 100, 0, "Interval = 2.0"},
        {"[PathWhite]", 18, 20, 0, "Width = 3.0"},
    };
    SceneFrame* made = nullptr;
    const char* last_tag = "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " tool " + std::to_string(c.tool));
        if (std::strcmp(c.tag, last_tag) != 0) made = add(*w, 10, c.tag), last_tag = c.tag;
        ASSERT_NE(made, nullptr);
        hub().editor_mode = c.tool;
        editor.editor_drag_selection(400 + c.dx, 300 + c.dy, 400, 300);
        EXPECT_EQ(message(), c.readout);
    }
    // The dragged smoke is saved with its size and colour, not its heading and scale.
    ASSERT_TRUE(neighbours().land->land_save_objects_txt());
    const std::string saved = read_text("scenery\\demo\\objects.txt");
    const size_t at = saved.rfind("[Smoke]");
    ASSERT_NE(at, std::string::npos);
    float v[7] = {};
    ASSERT_EQ(std::sscanf(saved.c_str() + at, "[Smoke] %f %f %f %f %f %f %f", v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6), 7);
    EXPECT_NEAR(v[3], 0.1f, 1e-4f) << "size";
    EXPECT_EQ(v[4], 0) << "red";
    EXPECT_EQ(v[5], 255) << "green";
    EXPECT_EQ(v[6], 255) << "blue";
    scene().scene_shutdown();
}

TEST(SceneryEditor, ObjectsManagementStepsHidesIgnoresAndCopiesThePosition) {
    TempFolder world("quorlan_scenery_manage_");
    GuiWindow* design = open_objects_design();
    ASSERT_NE(design, nullptr);
    SceneFrame* house = add(*design, 0, "house.x");
    ASSERT_NE(house, nullptr);
    press(*design, control_with_text(*design, "Manage"));
    EXPECT_EQ(hub().editor_mode, 0) << "closing Objects Design leaves design mode";
    EXPECT_EQ(hub().editor_selection_count, 0);
    run_frames(1);  // the pending screen command opens Objects Management
    GuiWindow* w = gui_root().gui_find_window(objects_management_window_proc);
    ASSERT_TRUE(w && w->open);
    EXPECT_EQ(hub().editor_mode, 256);

    SceneFrame* objects = neighbours().land->objects_frame;
    ASSERT_GT(objects->child_count, 2);
    press(*w, control_with_text(*w, "Next"));
    EXPECT_EQ(hub().editor_picked, objects->children[objects->child_count - 1]) << "the last object without a current one";
    press(*w, control_with_text(*w, "Prev"));
    EXPECT_EQ(hub().editor_picked, objects->children[objects->child_count - 2]);
    SceneFrame* first = objects->children[0];
    hub().editor_picked = nullptr;
    press(*w, control_with_text(*w, "Prev"));
    EXPECT_EQ(hub().editor_picked, first);
    press(*w, control_with_text(*w, "Prev"));
    EXPECT_EQ(hub().editor_selection_count, 0) << "before the first object nothing is selected";

    // The house drawn first, then hidden; another ignored; Show All brings back only the hidden one.
    SceneryEditor& editor = *neighbours().editor;
    editor.editor_clear_selection();
    hub().editor_selection[0] = house, hub().editor_selection_count = 1, house->selected = 1;
    press(*w, control_with_text(*w, "Set Back"));
    EXPECT_EQ(objects->children[0], house);
    press(*w, control_with_text(*w, "Set Front"));
    EXPECT_EQ(objects->children[objects->child_count - 1], house);
    press(*w, control_with_text(*w, "Hide"));
    EXPECT_FALSE(house->enabled);
    EXPECT_EQ(hub().editor_selection_count, 0);
    SceneFrame* other = objects->children[0];
    hub().editor_selection[0] = other, hub().editor_selection_count = 1, other->selected = 1;
    press(*w, control_with_text(*w, "Ignore"));
    EXPECT_FALSE(other->collidable);
    press(*w, control_with_text(*w, "Show All"));
    EXPECT_TRUE(house->enabled);
    EXPECT_FALSE(other->collidable);
    press(*w, control_with_text(*w, "Reset All"));
    EXPECT_TRUE(other->collidable);

    press(*w, control_with_text(*w, "Copy Coords"));
    EXPECT_TRUE(message_has_format("Position ( %8.6f, %8.6f ) copied to clipboard")) << message();
    EXPECT_EQ(hub().editor_mode, 256);
    click_box(*w, "Pick objects");
    EXPECT_EQ(hub().editor_mode, 512) << "picking off: design mode idle";
    click_box(*w, "Objects above water");
    EXPECT_FALSE(editor_objects_above_water());
    click_box(*w, "Objects above water");
    EXPECT_TRUE(editor_objects_above_water());
    scene().scene_shutdown();
}

// Each object type lists at least two files (or tags) of the demo world.
TEST(SceneryEditor, EveryObjectTypeListsAtLeastTwoEntries) {
    TempFolder world("quorlan_scenery_types_");
    GuiWindow* w = open_objects_design();
    ASSERT_NE(w, nullptr);
    GuiWindow* types = child_of_kind(*w, kGuiComboBox);
    GuiWindow* files = child_of_kind(*w, kGuiListBox);
    ASSERT_TRUE(types && files);
    for (int type = 0; type < 11; ++type) {
        types->gui_top_select_item(type);
        w->gui_make_active_child(types);
        w->gui_send(kGuiChildActivated);
        EXPECT_GE(files->gui_list_count(), 2) << "type " << type;
    }
    // A beacon previews the model its file names; one that names none shows nothing.
    GuiControl* picture = nullptr;
    for (int32_t i = 1; i <= w->control_count; ++i)
        if (w->gui_control_at(i)->kind == kGuiPicture) picture = w->gui_control_at(i);
    ASSERT_NE(picture, nullptr);
    choose_object(*w, 8, "blink_buoy.def");
    EXPECT_TRUE(picture->picture) << "the buoy's model";
    choose_object(*w, 8, "blink_mast.def");
    EXPECT_FALSE(picture->picture);
    scene().scene_shutdown();
}

// One object as the first run left it, in scene metres.
struct Left {
    std::string name;
    int type = 0;
    Vec3 at;
    float heading = 0, scale = 1;
};

// A scene point with the floating origin's shift added: the same place in either run.
Vec3 absolute(const Vec3& at) {
    const float* o = hub().origin_offset;
    return {at.x + o[0], at.y + o[1], at.z + o[2]};
}

// The first run: objects added, the house dragged 50 m over the ground,
// turned a quarter, doubled and cloned twice; one clone clicked alone and
// deleted; the user objects saved through Scenery Files. What stays is
// written to "left.txt" with the deleted clone last.
void edit_and_save() {
    GuiWindow* w = open_objects_design();
    ASSERT_NE(w, nullptr);
    SceneryEditor& editor = *neighbours().editor;
    SceneFrame* array = add(*w, 10, "[LightArray]");
    SceneFrame* road = add(*w, 4, "road.dds");
    SceneFrame* thermal = add(*w, 10, "[Thermal]");
    SceneFrame* house = add(*w, 0, "house.x");
    ASSERT_TRUE(array && road && thermal && house);
    ASSERT_EQ(road->type, kFrameVisual);
    EXPECT_TRUE(static_cast<VisualNode*>(road)->texture) << "a new road is drawn with its texture";
    const Vec3 start = house->scene_frame_pos();
    for (int i = 0; i < 400 && std::hypot(house->scene_frame_pos().x - start.x, house->scene_frame_pos().z - start.z) < 50; ++i)
        editor.editor_drag_selection(402, 300, 400, 300);
    ASSERT_GE(std::hypot(house->scene_frame_pos().x - start.x, house->scene_frame_pos().z - start.z), 50.0f);
    press(*w, control_with_text(*w, "Rotate"));
    editor.editor_drag_selection(243, 300, 400, 300);
    press(*w, control_with_text(*w, "Scale"));
    editor.editor_drag_selection(500, 300, 400, 300);
    scene().scene_frame_move();
    press(*w, control_with_text(*w, "Clone"));
    SceneFrame* first = hub().editor_picked;
    press(*w, control_with_text(*w, "Clone"));
    SceneFrame* second = hub().editor_picked;
    ASSERT_TRUE(first && second && first != second && first != house);
    // The second clone aside and drawn first, so that a click meets it alone.
    second->scene_frame_translate(40, house->scene_frame_pos().y - second->scene_frame_pos().y, 0);
    second->parent->scene_frame_move_child_first(second);
    run_frames(1);
    press(*w, control_with_text(*w, "Move"));
    ASSERT_EQ(hub().editor_selection_count, 0);
    int x = 0, y = 0;
    const Vec3 top = second->scene_frame_pos();
    to_pixel({top.x, top.y + 0.5f * second->box_max.y, top.z}, x, y);
    set_buttons(mk_lbutton);
    editor.editor_pick_at(x, y);
    ASSERT_EQ(selection(), std::vector<SceneFrame*>{second});
    const Left gone{"house.x", second->type, absolute(second->scene_frame_pos()), 0, 1};
    press(*w, control_with_text(*w, "Delete Object"));
    ASSERT_EQ(hub().editor_selection_count, 0);

    std::string left;
    for (const SceneFrame* f : {array, road, thermal, house, first}) {
        const Vec3 at = absolute(f->scene_frame_pos());
        char line[256];
        std::snprintf(line, sizeof line, "%s %d %f %f %f %f %f\n", f == house || f == first ? "house.x" : "-", f->type,
                      double(at.x), double(at.y), double(at.z), double(f->scene_frame_heading()), double(f->scene_frame_scale_x()));
        left += line;
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s %d %f %f %f 0 1\n", gone.name.c_str(), gone.type, double(gone.at.x),
                  double(gone.at.y), double(gone.at.z));
    left += line;

    // Saved as a user does: Files, "Save user objects", Yes.
    press(*w, control_with_text(*w, "Files"));
    run_frames(1);
    GuiWindow* files = gui_root().gui_find_window(scenery_files_window_proc);
    ASSERT_TRUE(files && files->open);
    // A button's tip shows while the pointer is on it, and goes when it leaves the
    // button, or the window for another one (whose hover leaves this one's as it was).
    GuiControl* tip = files->gui_find_control(kGuiTextEntry);
    ASSERT_NE(tip, nullptr);
    GuiWindow& root = gui_root();
    const int32_t on_button = files->gui_control_index(control_with_text(*files, "Save user objects"));
    for (const bool off_button : {false, true}) {
        for (const bool off_window : {false, true}) {
            root.hovered_child = off_window ? 0 : root.gui_child_index(files);
            files->hovered_control = off_button ? 0 : on_button;
            files->gui_send(kGuiUpdate);
            EXPECT_EQ(tip->visible != 0, !off_button && !off_window) << off_button << off_window;
        }
    }
    press(*files, control_with_text(*files, "Save user objects"));
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
    EXPECT_EQ(message(), "[objects.txt] saved");
    ASSERT_TRUE(save_file_atomically("left.txt", left.data(), left.size()));
    scene().scene_shutdown();
}

std::vector<Left> read_left() {
    std::vector<Left> out;
    const std::string text = read_text("left.txt");
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        char name[128] = {};
        Left l;
        if (std::sscanf(line.c_str(), "%127s %d %f %f %f %f %f", name, &l.type, &l.at.x, &l.at.y, &l.at.z, &l.heading,
                        &l.scale) == 7) {
            l.name = name;
            out.push_back(l);
        }
    }
    return out;
}

// The object of the three object frames of that type (and named `name`
// unless it is "-") nearest to `at` horizontally; null when none.
const SceneFrame* nearest(const std::string& name, int type, const Vec3& at, float& distance) {
    const SceneFrame* best = nullptr;
    distance = 1e9f;
    Land& land = *neighbours().land;
    for (const SceneFrame* frame : {land.objects_frame, land.transps_frame, land.visuals_frame}) {
        if (!frame) continue;
        for (int32_t i = 0; i < frame->child_count; ++i) {
            const SceneFrame* f = frame->children[i];
            if (!f || f->type != type || (name != "-" && !std::strstr(f->name, name.c_str()))) continue;
            const Vec3 p = absolute(f->scene_frame_pos());
            const float d = std::hypot(p.x - at.x, p.z - at.z);
            if (d < distance) distance = d, best = f;
        }
    }
    return best;
}

// The acceptance: edits saved in one run of the program stand as left in the
// next (0.1 m), the deleted clone gone. The first run is stopped as the
// program stops, so that the second starts it afresh.
TEST(SceneryEditor, EditsSavedStandAsLeftAfterARestart) {
    TempFolder world("quorlan_scenery_restart_");
    ASSERT_NO_FATAL_FAILURE(edit_and_save()) << "the first run failed";
    stop_test_program();
    const std::vector<Left> left = read_left();
    ASSERT_EQ(left.size(), 6u);

    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(120, 0));
    look_down_from(150);
    run_frames(2);
    // What the user placed comes back to 0.1 m.
    constexpr float kGeoStep = 0.1f;
    EXPECT_EQ(count_lines_with(read_text("scenery\\demo\\objects.txt"), "[LightArray]"), 2) << "the demo's and ours";
    for (size_t i = 0; i + 1 < left.size(); ++i) {
        const Left& l = left[i];
        if (l.type == kFrameArray) continue;  // laid again along its line when loaded
        SCOPED_TRACE(l.name + " of type " + std::to_string(l.type));
        float d = 0;
        const SceneFrame* f = nearest(l.name, l.type, l.at, d);
        EXPECT_NE(f, nullptr) << "not there after the restart";
        if (!f) continue;
        EXPECT_LT(d, kGeoStep);
        if (l.name != "house.x") continue;
        // The house stands on the ground; the clone's lift is not kept by the list.
        if (i == 3) {
            EXPECT_NEAR(absolute(f->scene_frame_pos()).y, l.at.y, kGeoStep);
        }
        EXPECT_NEAR(std::remainder(f->scene_frame_heading() - l.heading, 6.2831853f), 0, 0.01f);
        EXPECT_NEAR(f->scene_frame_scale_x(), 2.0f, 1e-3f);
    }
    float d = 0;
    (void)nearest("house.x", left.back().type, left.back().at, d);
    EXPECT_GT(d, 1.0f) << "the deleted clone stays gone";
    scene().scene_shutdown();
}

}  // namespace
