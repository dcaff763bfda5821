// The vehicle pictures window's arithmetic (categories, the column order of
// the grid, the slide kept within the category's list) and the panel list of
// Panel Selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

TEST(VehiclePictures, CategoriesOfTheIndexTypes) {
    // 1 hang glider .. 13 balloon, 0 unknown, past 13 unknown.
    const int expected[] = {0, 5, 5, 1, 1, 1, 5, 5, 2, 2, 4, 3, 3, 6, 0, 0, 0, 0, 0, 0, 0};
    // The index is the type itself, so the bound taken from the array covers types 0 to 20, and a
    // longer array widens the check without touching the loop.
    for (int t = 0; t < static_cast<int>(std::size(expected)); ++t)
        EXPECT_EQ(vehicle_category(static_cast<uint8_t>(t)), expected[t]) << "type " << t;
}

// Five vehicles fill columns 1 to 3, top, bottom, top, bottom, top.
TEST(VehiclePictures, GridRunsDownEachColumnThenAcross) {
    // The seven columns have a top and a bottom cell: cells 0 to 6 are the top row, 7 to 13 the
    // bottom one. Column c therefore holds list positions 2c and 2c + 1, and the scroll is added
    // on top: at scroll 12, cell 3 is position 6 + 12 = 18.
    const int top[7] = {0, 2, 4, 6, 8, 10, 12}, bottom[7] = {1, 3, 5, 7, 9, 11, 13};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(picture_list_position(0, c), top[c]);
        EXPECT_EQ(picture_list_position(0, 7 + c), bottom[c]);
        EXPECT_EQ(picture_list_position(12, c), top[c] + 12);
    }
}

TEST(VehiclePictures, SlideStaysWithinTheCategorysList) {
    // Going forward, the result stops at length minus step and never below 0: 28 + 12 would be 40,
    // so 30 - 12 = 18 is kept, and 5 - 12 gives 0. Going back stops at 0.
    const struct {
        int scroll, step, length;
        bool forward;
        int expected;
    } cases[] = {
        {0, 2, 30, true, 2},  {26, 2, 30, true, 28}, {28, 12, 30, true, 18}, {0, 12, 5, true, 0},
        {0, 2, 0, true, 0},   {4, 12, 30, false, 0}, {14, 12, 30, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slide_scroll(c.scroll, c.step, c.length, c.forward), c.expected)
            << c.scroll << " by " << c.step << " over " << c.length;
}

TEST(PanelSelection, ListsThePanelFilesWithoutExtensionSorted) {
    TempFolder folder("quorlan_panel_selection_");
    std::filesystem::create_directories("panels");
    for (const char* name : {"panels/glider.cfg", "panels/Compass.cfg", "panels/notes.txt"}) {
        std::FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    GuiWindow root;
    root.kind = kGuiMenuBar;
    root.gui_open_window(panel_selection_window_proc);
    GuiWindow* w = root.gui_find_window(panel_selection_window_proc);
    ASSERT_NE(w, nullptr);
    GuiWindow* list = list_at(*w, -0.25f, 0.45f);
    ASSERT_NE(list, nullptr);
    // An assertion, because the next two lines read entries 0 and 1. Three files were written, and
    // notes.txt must not be among the entries.
    ASSERT_EQ(list->gui_list_count(), 2);
    EXPECT_EQ(item(*list, 0), "Compass");
    EXPECT_EQ(item(*list, 1), "glider");
    EXPECT_NE(control_with_text(*w, "Default Panel"), nullptr);
    root.gui_clear_window();
}

}  // namespace
