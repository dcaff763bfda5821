/*
 * Checks the numbers behind lists, combo boxes, sliders, text views and menus: where parts are
 * laid out, how far they scroll and what ends up selected. Most tests build a window of their own
 * and call it directly, while the combo box goes through the root and the mouse. A list stores its
 * items as controls behind the five that make up its frame. The vertical thumb's offset sets which
 * items show: its full range is the top of the list and 0 the end, since y grows upwards. After
 * writing an offset by hand, a test must run the layout before reading positions.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "gui_fixture.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

using GuiListTest = GuiFixture;

// Builds the list in the caller's window and returns that same window, so the holder has to
// outlive the pointer.
GuiWindow* make_list(GuiWindow& holder, float height, std::initializer_list<const char*> items) {
    holder.gui_build_frame(0, 0, 0.6f, height, kGuiListBox);
    for (const char* i : items) holder.gui_add_list_item(i);
    return &holder;
}

// Picks out items by kind, which skips the frame's controls wherever they stand, and copies the
// texts so that the result survives later changes to the list.
std::vector<std::string> texts(const GuiWindow& w) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < w.control_count; ++i)
        if (w.controls[i]->kind == kGuiListItem) out.push_back(w.controls[i]->text);
    return out;
}

TEST_F(GuiListTest, ItemsStackDownAndScrollWithTheThumb) {
    GuiWindow w;
    w.gui_build_frame(0, 0, 0.6f, 0.8f, kGuiListBox);
    for (int i = 0; i < 20; ++i) w.gui_add_list_item(std::to_string(i).c_str());
    EXPECT_EQ(w.gui_list_count(), 20);
    // Controls 0 to 4 are the frame, so the first item is number 5.
    GuiControl* first = w.controls[5];
    GuiControl* last = w.gui_last_control();
    EXPECT_FLOAT_EQ(first->y2, 0.8f);
    // Twenty rows of 0.08 make 1.6, counted down from the frame's top at 0.8. Positions in the
    // control stay unscrolled; the scroll is held apart in its offset.
    EXPECT_NEAR(last->y1, 0.8f - 1.6f, 1e-5);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(last->visible);
    GuiControl* thumb = w.gui_find_control(kGuiVThumb);
    // The thumb's travel is the list's height less 0.272: 0.8 - 0.272 = 0.528. The fitted list
    // further down follows the same rule.
    EXPECT_NEAR(thumb->range, 0.528f, 1e-5);
    thumb->offset_y = 0;  // dragged to the end
    w.gui_layout();
    // The rows are lifted by 0.912, which brings the last one from -0.8 up to 0.112 and pushes the
    // first out over the top.
    EXPECT_NEAR(last->offset_y, 0.912f, 1e-4);
    EXPECT_NEAR(last->y1 + last->offset_y, 0.112f, 1e-4);
    EXPECT_TRUE(last->visible);
    EXPECT_FALSE(first->visible);

    GuiWindow text_view;
    text_view.gui_build_frame(0, 0, 1, 1, kGuiTextView);
    text_view.gui_add_list_item("x");  // not a list: nothing added, layout still runs
    EXPECT_EQ(text_view.gui_list_count(), 0);
}

TEST_F(GuiListTest, SelectScrollsOnlyWhenNeeded) {
    GuiWindow w;
    w.gui_build_frame(0, 0, 0.6f, 0.8f, kGuiListBox);
    for (int i = 0; i < 20; ++i) w.gui_add_list_item(std::to_string(i).c_str());
    GuiControl* thumb = w.gui_find_control(kGuiVThumb);
    w.gui_select_list_item(3);
    EXPECT_FLOAT_EQ(thumb->offset_y, thumb->range);  // already visible: no scroll
    EXPECT_EQ(w.gui_selected_list_index(), 3);
    EXPECT_STREQ(w.gui_selected_text(), "3");
    // This flag picks the edge at which a hidden item comes into view: cleared, the item lands at
    // the bottom.
    w.scroll_up = 0;
    w.gui_select_list_item(15);  // to the bottom, 0.008 above the area's edge
    const GuiControl* item = w.gui_control_at(w.selected_control);
    EXPECT_TRUE(item->visible);
    // Item 15 ends at 0.8 - 16 * 0.08 = -0.48, so it takes a lift of 0.488 to reach 0.008.
    EXPECT_NEAR(item->y1 + item->offset_y, 0.008f, 1e-4);
    // A text that no item has leaves the selection as it was.
    w.gui_select_list_text("NONE");
    EXPECT_EQ(w.gui_selected_list_index(), 15);
    w.gui_select_list_text("2");  // always to the top
    item = w.gui_control_at(w.selected_control);
    // The same margin of 0.008 applies at the top: 0.8 - 0.008 = 0.792.
    EXPECT_NEAR(item->y2 + item->offset_y, 0.792f, 1e-4);
    // An index past the end is ignored and not clamped to the last item.
    w.gui_select_list_item(99);
    EXPECT_EQ(w.gui_selected_list_index(), 2);
    w.gui_clear_list();
    EXPECT_EQ(w.gui_list_count(), 0);
    // Clearing takes the items and leaves the five frame controls, without which the list could
    // not scroll or be filled again.
    EXPECT_EQ(w.control_count, 5);
    EXPECT_EQ(w.gui_selected_list_index(), -1);
    w.gui_remove_last_item();  // empty: the frame stays
    EXPECT_EQ(w.control_count, 5);
}

TEST_F(GuiListTest, KeysStepAndTypeAheadFindsInitials) {
    GuiWindow holder;
    GuiWindow& w = *make_list(holder, 0.8f, {"Apple", "Avocado", "banana", "apricot", "Cherry"});
    w.gui_list_key(vk_down);
    EXPECT_EQ(w.gui_selected_list_index(), 0);  // from none
    w.gui_list_key('a');
    EXPECT_EQ(w.gui_selected_list_index(), 1);  // Avocado, the next item, answers to a
    w.gui_list_key('a');
    EXPECT_EQ(w.gui_selected_list_index(), 0);  // banana does not: the first a
    w.gui_list_key('c');
    EXPECT_EQ(w.gui_selected_list_index(), 4);
    // No item starts with this letter, so the selection stays.
    w.gui_list_key('z');
    EXPECT_EQ(w.gui_selected_list_index(), 4);
    // Paging stops at the ends: already on the last item it stays there, and Page Up from it goes
    // to the first.
    w.gui_list_key(vk_next);
    EXPECT_EQ(w.gui_selected_list_index(), 4);
    w.gui_list_key(vk_prior);
    EXPECT_EQ(w.gui_selected_list_index(), 0);
    EXPECT_TRUE(w.scroll_up);
    w.gui_sort_list();
    // Upper and lower case count as equal here. By character code "Cherry" would come before
    // "apricot".
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Apple", "apricot", "Avocado", "banana", "Cherry"}));
    GuiWindow empty;
    empty.gui_build_frame(0, 0, 0.6f, 0.8f, kGuiListBox);
    empty.gui_list_key(vk_down);  // nothing to select
    EXPECT_EQ(empty.gui_selected_list_index(), -1);
}

TEST_F(GuiListTest, SortIgnoresCase) {
    GuiWindow holder;
    GuiWindow& w = *make_list(holder, 0.8f, {"beta", "Alpha", "gamma"});
    w.gui_sort_list();
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
}

TEST_F(GuiListTest, FitShowsAtLeastFourRows) {
    GuiWindow holder;
    GuiWindow& w = *make_list(holder, 1.5f, {"a", "b", "c"});
    w.gui_fit_list_window();
    // Three items need 0.24, but four rows of 0.08 are the least, so the height is 0.32. The top
    // edge stays at 1.5 and the bottom one moves up to meet it.
    EXPECT_NEAR(w.height, 0.32f, 1e-5);
    EXPECT_NEAR(w.controls[0]->y1, 1.5f - 0.32f, 1e-5);
    for (int i = 5; i < 8; ++i) EXPECT_TRUE(w.controls[i]->visible);
    // Again the height less 0.272: 0.32 - 0.272 = 0.048.
    EXPECT_NEAR(w.gui_find_control(kGuiVThumb)->range, 0.048f, 1e-5);
}

TEST_F(GuiListTest, ComboBoxPicksAnItemIntoItsField) {
    root().procedure = root_proc;
    root().gui_add_child_window();
    GuiWindow* combo = root().gui_top_window();
    combo->gui_build_frame(-0.5f, 0.5f, 0.5f, 0.6f, kGuiComboBox);
    combo->gui_top_add_list_item("one");
    combo->gui_top_add_list_item("two");
    GuiWindow* list = combo->gui_top_window();
    // The list is a child of the combo box that exists from the start but stays closed until the
    // button is pressed.
    EXPECT_FALSE(list->open);
    click(0.47f, 0.55f);  // the drop button
    EXPECT_TRUE(list->open);
    EXPECT_TRUE(scene_proxy().gui_key_focus);
    gui_received().clear();
    // The list hangs from the field's lower edge at 0.5. Below the margin of 0.008, one and a half
    // rows of 0.08 are 0.12, which is the middle of the second row.
    click(-0.3f, 0.5f - 0.008f - 0.12f);  // the second item
    EXPECT_FALSE(list->open);
    EXPECT_STREQ(combo->controls[0]->text, "two");
    // Looks at the last message alone: the root is told after the pick, with the combo box as its
    // child 1.
    EXPECT_EQ(gui_received().back(), (GuiReceived{&root(), kGuiChildActivated, 1}));
    // Selecting by index also writes the item's text into the field, as a click does.
    combo->gui_top_select_item(0);
    EXPECT_EQ(combo->gui_top_selected_index(), 0);
    EXPECT_STREQ(combo->controls[0]->text, "one");
}

TEST_F(GuiListTest, SliderValuesClampToTheRange) {
    GuiWindow s;
    s.gui_build_frame(0, 0, 0.6f, 0.1f, kGuiHSlider);  // range 0.54
    s.gui_set_slider_value(300);
    const GuiControl* thumb = s.gui_find_control(kGuiHThumb);
    // 300 is cut to 255, which is the full travel: the width of 0.6 less the thumb's 0.06.
    EXPECT_FLOAT_EQ(thumb->offset_x, 0.54f);
    EXPECT_NEAR(s.gui_slider_value(), 255.0f, 1e-3);
    s.gui_set_slider_value(-4);
    EXPECT_FLOAT_EQ(s.gui_slider_value(), 0);
    GuiWindow v;
    v.gui_build_frame(0, 0, 0.1f, 0.58f, kGuiVSlider);
    v.gui_set_slider_value(127.5f);
    // The height of 0.58 leaves a travel of 0.5, and 127.5 is half of 255, so the thumb stands at
    // 0.25.
    EXPECT_NEAR(v.gui_find_control(kGuiVThumb)->offset_y, 0.25f, 1e-5);
    // The lower trough has to end where the moved thumb begins, or a gap would show between them.
    EXPECT_FLOAT_EQ(v.controls[0]->y2, v.controls[2]->y1 + 0.25f);
    GuiWindow other;
    // A window that was not built as a slider has no thumb to read and gives 0.
    EXPECT_EQ(other.gui_slider_value(), 0);
}

// A folder for files the test names by absolute path; the current folder stays.
struct FileFolder : TempFolder {
    FileFolder() : TempFolder("quorlan_gui_list_", false) {}
    /// Writes the file and returns its absolute path.
    std::string write(const char* name, const std::string& content) const {
        write_text(path() / name, content);
        return (path() / name).string();
    }
};

TEST_F(GuiListTest, TextFilesLoadWithMarkerAndTabs) {
    const FileFolder tmp;
    GuiWindow view;
    view.gui_build_frame(0, 0, 1, 1, kGuiTextView);
    struct Case {
        std::string content;
        bool skip;
        std::string expected;
    } cases[] = {
        {"head@\r\nbody", true, "body"},
        {"head\n@\nbody", true, "body"},  // bare line feeds: the text's first character stays
        {"head@body", true, "body"},
        {"no marker", true, ""},
        {"ab\tc", false, "ab" + std::string(14, ' ') + "c"},
        {"abcde\tx", false, "abcde" + std::string(11, ' ') + "x"},
        {std::string(16, 'q') + "\tz", false, std::string(16, 'q') + "z"},
        {"keep", false, "keep"},  // nothing dropped without the marker
    };
    // With skip set, the text starts after the '@' and the line end that follows it, and a file
    // without the marker gives an empty text. A tab fills up to column 16: after "ab" it adds 14
    // blanks, after "abcde" 11, and after 16 characters none.
    for (const Case& c : cases) {
        view.gui_load_text_file(tmp.write("t.txt", c.content).c_str(), c.skip);
        EXPECT_EQ(std::string(view.gui_find_control(kGuiTextArea)->text), c.expected) << c.content;
    }
    const std::string big(20000, 'w');
    view.gui_load_text_file(tmp.write("big.txt", big).c_str(), false);
    // Longer files are cut to what the text area holds, here 16382 of 20000 characters.
    EXPECT_EQ(strlen(view.gui_find_control(kGuiTextArea)->text), 16382u);
    // A file that cannot be opened leaves the earlier text standing instead of emptying the view.
    view.gui_load_text_file((tmp.path() / "missing.txt").string().c_str(), false);  // nothing changes
    EXPECT_EQ(strlen(view.gui_find_control(kGuiTextArea)->text), 16382u);

    GuiControl entry;
    entry.gui_set_control(0, 0, 1, 1, kGuiTextEntry);
    entry.gui_load_entry_file(tmp.write("e.txt", big).c_str(), false);
    // A text entry holds far less than a text view, so the same file is cut at 1022.
    EXPECT_EQ(strlen(entry.text), 1022u);
}

TEST_F(GuiListTest, FileListsCutExtensions) {
    const FileFolder tmp;
    tmp.write("readme.txt", "");
    tmp.write("a.b.c", "");
    tmp.write("zz", "");
    GuiWindow w;
    w.gui_build_frame(0, 0, 0.6f, 0.8f, kGuiListBox);
    w.gui_fill_list_from_files((tmp.path() / "*").string().c_str(), false);
    // Names are cut at the first dot, so "a.b.c" becomes "a", and "zz" has nothing to cut. The
    // list is in name order, not in the order in which the files were written.
    EXPECT_EQ(texts(w), (std::vector<std::string>{"a", "readme", "zz"}));
    // Empties the list so that the second check sees the result of the second fill alone.
    w.gui_clear_list();
    w.gui_fill_list_from_files((tmp.path() / "*.txt").string().c_str(), true);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"readme.txt"}));
}

TEST_F(GuiListTest, TextViewScrollsByLinesAndColumns) {
    GuiWindow view;
    view.gui_build_frame(0, 0, 1, 1, kGuiTextView);
    view.lines = 4;
    view.columns = 0;  // at least 1
    GuiControl* v = view.gui_find_control(kGuiVThumb);
    GuiControl* h = view.gui_find_control(kGuiHThumb);
    v->offset_y = v->value_y = 0;
    view.gui_text_view_key(vk_up);
    // The layout recounts lines from the text (none here), so steps use the count at the key.
    EXPECT_NEAR(v->offset_y, v->range / 4, 1e-5);
    view.gui_text_view_key(vk_right);
    // With columns counted as 1, a single step covers the whole range.
    EXPECT_NEAR(h->offset_x, h->range, 1e-5);
    view.gui_text_view_key(vk_next);
    EXPECT_FLOAT_EQ(v->offset_y, 0);
}

TEST_F(GuiListTest, MenusLineUpAcrossTheTopAndDropDown) {
    GuiWindow bar;
    bar.gui_build_frame(-1, -1, 1, 1, kGuiMenuBar);
    bar.gui_add_menu("File", record_proc);
    bar.gui_add_menu("View", record_proc_b);
    EXPECT_TRUE(gui_received().empty());  // no build message
    const GuiControl* view_entry = bar.gui_last_control();
    // Menu titles are 0.24 wide and start at the bar's left edge, -1, so the second begins at
    // -0.76. They are 0.08 high, from 0.92 to the top at 1.
    EXPECT_NEAR(view_entry->x1, 0.24f - 1, 1e-6);
    EXPECT_NEAR(view_entry->y1, 0.92f, 1e-6);
    EXPECT_FALSE(view_entry->visible);
    // This control starts where the two titles end, at 2 * 0.24 from the left edge.
    EXPECT_NEAR(bar.controls[1]->x1, 0.48f - 1, 1e-6);
    // Each menu added to the bar gets a child window in the same order, so the second child
    // belongs to "View". It carries its procedure, though adding it ran none.
    GuiWindow* menu = bar.children[1];
    EXPECT_EQ(menu->procedure, record_proc_b);
    menu->gui_add_menu_item("Cockpit");
    menu->gui_add_menu_item("Chase");
    EXPECT_EQ(menu->gui_last_control()->kind, kGuiPanel);  // the frame goes last
    // The menu hangs from the bar's lower edge at 0.92, and two items of 0.08 take it down by
    // 0.16.
    EXPECT_NEAR(menu->gui_last_control()->y1, 0.92f - 0.16f, 1e-5);
    EXPECT_NEAR(menu->controls[2]->y1, 0.92f - 0.16f, 1e-5);
    GuiWindow not_a_bar;
    not_a_bar.gui_add_menu("x", record_proc);
    // A window that is not a menu bar takes no menu and gains no control.
    EXPECT_EQ(not_a_bar.control_count, 0);
}

}  // namespace
