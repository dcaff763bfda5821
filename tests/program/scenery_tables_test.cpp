// The scenery editor's texture and vegetation windows through the program
// over the demo world: F11, Design, Textures and Vegetation; a class and an
// array added, edited and saved to scenery.txt, which reads back with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

// The window's child lists in the order it adds them.
GuiWindow* list_number(GuiWindow& w, int n) {
    // Children are numbered from 1, and only list boxes are counted, so sliders or other children
    // in between do not shift n. The first list is n = 1; asking for more lists than the window
    // has gives null.
    int seen = 0;
    for (int32_t i = 1; i <= w.child_count; ++i)
        if (w.gui_child_at(i)->kind == kGuiListBox && ++seen == n) return w.gui_child_at(i);
    return nullptr;
}

// The match is exact and the first of equal rows wins. A missing text gives -1, which choose()
// turns into a test failure through its check on the index.
int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// Chooses item `index` of a list as a click released on it does.
void choose(GuiWindow& w, GuiWindow* list, int index) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_NE(list, nullptr);
    ASSERT_GE(index, 0);
    // The row is selected and the list made the active child before the message goes out, because
    // the message itself carries neither the list nor the row.
    list->gui_select_list_item(index);
    w.gui_make_active_child(list);
    w.gui_send(kGuiChildActivated);
}

// Answers the open message box: 1 agrees and 0 declines. The box is looked up afresh at each call.
void answer(int32_t answer) {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, answer);
}

// A file that cannot be read gives an empty string, so the search for a saved name finds nothing
// in it.
std::string scenery_txt() {
    std::vector<uint8_t> bytes;
    if (!read_file("scenery\\demo\\scenery.txt", bytes)) return {};
    return {bytes.begin(), bytes.end()};
}

TEST(SceneryTables, TextureAndVegetationDesignEditSaveAndReloadSceneryTxt) {
    // The order matters: the folder is made first, the world is copied to ".", and only then does
    // the program start and read it. The paths used later are relative too.
    TempFolder world("quorlan_scenery_tables_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(120, 0));
    Land& land = *neighbours().land;
    SceneProxy& hub = scene_proxy();

    GuiWindow* w = open_design_window("Textures", texture_design_window_proc);
    ASSERT_NE(w, nullptr) << "Design, Textures opens Scenery Texture Design";
    GuiWindow* available = list_number(*w, 1);
    GuiWindow* used = list_number(*w, 2);
    ASSERT_TRUE(available && used);
    // Classes are indexed from 0, so the count before the add is also the index of the class added
    // at the end. With 8 classes the new one would be number 8.
    const int classes = land.land_texture_class_count();
    ASSERT_GT(classes, 0);
    // One row for each class, in step with the land: the row number can therefore serve as the
    // class index when the new class is chosen further down.
    EXPECT_EQ(used->gui_list_count(), classes);

    // A class added at the end with its starting bounds; bump mapping goes off.
    app().use_bump = 1;
    choose(*w, available, index_of(*available, "airfield.jpg"));
    press(*w, control_with_text(*w, "Add Texture >>"));
    ASSERT_EQ(land.land_texture_class_count(), classes + 1);
    EXPECT_EQ(used->gui_list_count(), classes + 1);
    // Set to 1 just before the add, so a 0 here can only have come from adding the class.
    EXPECT_EQ(app().use_bump, 0);
    LandTextureClass c;
    ASSERT_TRUE(land.land_texture_class(classes, c));
    EXPECT_STREQ(c.name, "airfield.jpg");
    EXPECT_FLOAT_EQ(c.max_altitude, 10000);

    // Its entries; the altitude slider from a centre of 100 m to its top gives 737.5 m.
    choose(*w, used, classes);
    // The loop keeps the first text entry it meets and ignores the later ones.
    GuiControl* min_altitude = nullptr;
    for (int32_t i = 1; i <= w->control_count; ++i)
        if (w->gui_control_at(i)->kind == kGuiTextEntry && !min_altitude) min_altitude = w->gui_control_at(i);
    ASSERT_NE(min_altitude, nullptr);
    EXPECT_STREQ(min_altitude->text, "0.0");
    min_altitude->gui_set_text("100");
    press(*w, min_altitude);
    EXPECT_EQ(hub.altitude_grid_shown, 1) << "the heads-up grid marks the altitude";
    EXPECT_FLOAT_EQ(hub.altitude_grid_height, 100);
    GuiWindow* slider = nullptr;
    for (int32_t i = 1; i <= w->child_count; ++i)
        if (w->gui_child_at(i)->kind == kGuiVSlider) slider = w->gui_child_at(i);
    ASSERT_TRUE(slider && slider->open);
    // The top of the slider adds 637.5 m to the centre it started from: 100 + 637.5 = 737.5.
    slider->gui_set_slider_value(255);
    w->gui_make_active_child(slider);
    w->gui_send(kGuiChildSliderMoved);
    EXPECT_STREQ(min_altitude->text, "737.5");
    w->gui_send(kGuiChildActivated);  // released: the next drag starts from there
    // The same slider value gives a different height because the release moved the centre: 737.5 +
    // 637.5 = 1375.
    slider->gui_set_slider_value(255);
    w->gui_send(kGuiChildSliderMoved);
    EXPECT_STREQ(min_altitude->text, "1375.0");
    press(*w, control_with_text(*w, "Apply Changes"));
    EXPECT_EQ(hub.altitude_grid_shown, 0) << "any press hides the grid";
    // The local c still holds what the earlier read put there, so the class is read again after
    // the change.
    ASSERT_TRUE(land.land_texture_class(classes, c));
    EXPECT_FLOAT_EQ(c.min_altitude, 1375);

    // Reload without saving: the class is gone again.
    press(*w, control_with_text(*w, "Reload Scenery"));
    answer(1);
    EXPECT_EQ(land.land_texture_class_count(), classes);
    EXPECT_EQ(used->gui_list_count(), classes);
    // Added again and saved: scenery.txt and its texture map are written.
    choose(*w, available, index_of(*available, "airfield.jpg"));
    press(*w, control_with_text(*w, "Add Texture >>"));
    // Declining must leave the added class in memory: the second save below writes it without
    // another add.
    press(*w, control_with_text(*w, "Save Changes"));
    answer(0);
    EXPECT_EQ(scenery_txt().find("airfield.jpg"), std::string::npos) << "No writes nothing";
    press(*w, control_with_text(*w, "Save Changes"));
    answer(1);
    EXPECT_NE(scenery_txt().find("airfield.jpg"), std::string::npos) << scenery_txt();
    EXPECT_STREQ(message_line(), "[scenery.txt] saved") << "the save says so";
    w->gui_close();

    // Vegetation: an array added on classes 0 to 7, class 0 toggled off, applied, saved.
    GuiWindow* v = open_design_window("Vegetation", vegetation_design_window_proc);
    ASSERT_NE(v, nullptr) << "Design, Vegetation opens Scenery Vegetation Design";
    GuiWindow* arrays = list_number(*v, 1);
    GuiWindow* rows = list_number(*v, 2);
    GuiWindow* upon = list_number(*v, 3);
    ASSERT_TRUE(arrays && rows && upon);
    // As with the classes, the old count becomes the index of the new array and of its row.
    const int count = land.land_vegetation_array_count();
    EXPECT_EQ(rows->gui_list_count(), count);
    choose(*v, arrays, index_of(*arrays, "bush_array.dds"));
    press(*v, control_with_text(*v, "Add Array >>"));
    ASSERT_EQ(land.land_vegetation_array_count(), count + 1);
    choose(*v, rows, count);
    // One row for each texture class, including the airfield class that was added and saved above.
    EXPECT_EQ(upon->gui_list_count(), classes + 1);
    LandTextureClass first;
    ASSERT_TRUE(land.land_texture_class(0, first));
    EXPECT_EQ(item(*upon, 0), std::string(first.name) + " - Yes");
    choose(*v, upon, 0);
    EXPECT_EQ(item(*upon, 0), first.name) << "toggled off";
    // Bit n of the mask stands for class n. Classes 0 to 7 make 255, and taking out class 0 clears
    // the lowest bit: 255 - 1 = 254.
    LandVegetationArray a;
    ASSERT_TRUE(land.land_vegetation_array(count, a));
    EXPECT_EQ(a.class_mask, 255u) << "nothing changes before Apply Changes";
    press(*v, control_with_text(*v, "Apply Changes"));
    ASSERT_TRUE(land.land_vegetation_array(count, a));
    EXPECT_EQ(a.class_mask, 254u);
    press(*v, control_with_text(*v, "Save Changes"));
    answer(1);
    EXPECT_STREQ(message_line(), "[scenery.txt] saved");

    // Read back: the class and the array, the array on its classes.
    ASSERT_TRUE(land.land_reload_scenery_txt());
    ASSERT_EQ(land.land_texture_class_count(), classes + 1);
    ASSERT_TRUE(land.land_texture_class(classes, c));
    EXPECT_STREQ(c.name, "airfield.jpg");
    ASSERT_EQ(land.land_vegetation_array_count(), count + 1);
    ASSERT_TRUE(land.land_vegetation_array(count, a));
    EXPECT_STREQ(a.name, "bush_array.dds");
    EXPECT_EQ(a.class_mask, 254u);
    v->gui_close();
    scene().scene_shutdown();
}

// "Common Dialogs" ticked: Save absolute file asks through the save dialog,
// which refuses a blank and a folder outside the scenery, then saves.
TEST(SceneryTables, TheSaveDialogRefusesBlanksAndOtherFoldersThenSaves) {
    TempFolder world("quorlan_scenery_dialogs_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(120, 0));
    GuiWindow* design = open_design_window("Objects", objects_design_window_proc);
    ASSERT_NE(design, nullptr);
    press(*design, control_with_text(*design, "Files"));
    run_frames(1);
    GuiWindow* files = gui_root().gui_find_window(scenery_files_window_proc);
    ASSERT_TRUE(files && files->open);
    // Ticked before the save button is pressed, since that press decides between the dialog and
    // the message box.
    tick(*files, "Common Dialogs");
    press(*files, control_with_text(*files, "Save absolute file"));
    GuiWindow* dialog = gui_root().gui_find_window(object_file_dialog_window_proc);
    ASSERT_TRUE(dialog && dialog->open) << "the save dialog instead of the message box";
    GuiControl* entry = nullptr;
    for (int32_t i = 1; i <= dialog->control_count; ++i)
        if (dialog->gui_control_at(i)->kind == kGuiTextEntry) entry = dialog->gui_control_at(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->text, "scenery\\demo\\misc_objects.txt");

    // Each path breaks one rule only: the first lies inside the scenery but has a space, the
    // second has no space but names another folder. Each refusal can thus be traced to its own
    // check.
    const struct {
        const char* typed;
        const char* refusal;
    } refused[] = {
        {"scenery\\demo\\my objects.txt", "Path name or file name cannot contain spaces."},
        {"scenery\\isle\\mine.txt", "Select directory inside your scenery."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        entry->gui_set_text(r.typed);
        press(*dialog, control_with_text(*dialog, "Save"));
        EXPECT_STREQ(overlay().message_box_text, r.refusal);
        EXPECT_TRUE(dialog->open) << "the dialog stays for another name";
        answer(1);
    }
    // Capitals are accepted in the folder and lowered in the name, which also gains a prefix:
    // Mine.txt is saved as abs_mine.txt.
    entry->gui_set_text("Scenery\\Demo\\Mine.txt");
    press(*dialog, control_with_text(*dialog, "Save"));
    EXPECT_FALSE(dialog->open) << "closed once a name is taken";
    EXPECT_STREQ(message_line(), "[abs_mine.txt] saved");
    EXPECT_TRUE(is_file("scenery\\demo\\abs_mine.txt"));
    EXPECT_EQ(scene_proxy().editor_mode, 0) << "any answer leaves design mode off";
    scene().scene_shutdown();
}

}  // namespace
