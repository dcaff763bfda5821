// Select animals over a scene whose flocks are doubles: the kinds of an
// "animals" folder (files and the folder's own entries left out), a kind's
// description after its '@' line, flocks added and removed with the scene's
// list following the table, and a world without an "animals" folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/faces/animal.h"
#include "app/scene.h"
#include "app/vehicle_table.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "support/fresh_scene.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

// The tests open the real window on folders made for the occasion and work it through its two
// lists, the scene's flocks and the kinds on disk. Adding a kind goes through the Fauna double,
// which makes an animal that only remembers its kind, and an update message then brings the
// scene's list in line with the flock table. The flocks live in the program's scene and outlast
// the window, so each test removes them at its end.
struct KindAnimal : Animal {
    explicit KindAnimal(const char* kind) : kind_(kind) {}
    const char* animal_kind() const override { return kind_.c_str(); }
    std::string kind_;
};
struct KindFauna : Fauna {
    // The double keeps no pointer to what it creates.
    Animal* fauna_create_flock(const char* name) override { return new KindAnimal(name); }
};

void write(const char* path, const char* text) {
    std::FILE* f = std::fopen(path, "wb");
    // A failed assertion leaves only this helper; SetUp goes on after it.
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

class SelectAnimals : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The folders have to exist before the window opens, because the kinds are expected in its
        // list without any further message.
        fs::create_directories("animals/gulls");
        fs::create_directories("animals/Fish");
        fs::create_directories("animals/seals");
        write("animals/notes.txt", "a file, not a kind");
        // The '@' line parts the settings from the description, so "[count]" must not be shown and
        // the sentence about gulls must.
        write("animals/gulls/animal.cfg", "12\t[count]\n@\nGulls circle the harbour.\n");
        neighbours().fauna = &fauna_;
        root_.kind = kGuiMenuBar;
        root_.gui_open_window(select_animals_window_proc);
        window_ = root_.gui_find_window(select_animals_window_proc);
        ASSERT_NE(window_, nullptr);
        scene_list_ = list_at(*window_, -0.8f, 0.68f);
        kinds_ = list_at(*window_, 0.38f, 0.68f);
        ASSERT_NE(scene_list_, nullptr);
        ASSERT_NE(kinds_, nullptr);
    }
    void TearDown() override {
        // The window goes first, then the flocks, both while fauna_ is still alive.
        root_.gui_clear_window();
        scene_remove_all_animal_flocks(scene());
    }
    std::vector<std::string> items(GuiWindow& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.gui_list_count(); ++i) out.push_back(item(list, i));
        return out;
    }
    // `kind` is a line of the sorted list: 0 Fish, 1 gulls, 2 seals. Without the update at the end
    // the scene's list would still show the table from before the press.
    void add(int kind) {
        kinds_->gui_select_list_item(kind);
        press(*window_, control_with_text(*window_, "<< Add"));
        window_->gui_send(kGuiUpdate);
    }
    std::string description() {
        // The last text view among the children is taken. A missing view, area or text gives an
        // empty string, so an empty result alone does not prove that the view is there.
        const GuiWindow* view = nullptr;
        for (int32_t i = 1; i <= window_->child_count; ++i)
            if (window_->gui_child_at(i)->kind == kGuiTextView) view = window_->gui_child_at(i);
        const GuiControl* area = view ? view->gui_find_control(kGuiTextArea) : nullptr;
        return area && area->text ? area->text : "";
    }

    TempFolder folder_{"quorlan_select_animals_"};
    FreshProgramScene fresh_scene_;  // first: the scene publishes its own neighbours, and is the active one
    NeighboursScope scope_;
    KindFauna fauna_;
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
    GuiWindow* scene_list_ = nullptr;
    GuiWindow* kinds_ = nullptr;
};

TEST_F(SelectAnimals, ListsTheKindFoldersSortedWithoutRegardToCase) {
    EXPECT_EQ(items(*kinds_), (std::vector<std::string>{"Fish", "gulls", "seals"}));
}

TEST_F(SelectAnimals, AddAndRemoveFollowTheFlockTable) {
    add(1);
    add(1);
    add(2);
    EXPECT_EQ(items(*scene_list_), (std::vector<std::string>{"gulls", "gulls", "seals"}));
    EXPECT_EQ(scene_list_->gui_selected_list_index(), 2) << "the last line is selected";
    scene_list_->gui_select_list_item(0);
    press(*window_, control_with_text(*window_, "Remove >>"));
    window_->gui_send(kGuiUpdate);
    EXPECT_EQ(items(*scene_list_), (std::vector<std::string>{"seals", "gulls"})) << "the last flock takes the place";
    EXPECT_EQ(scene_list_->gui_selected_list_index(), 1);
}

TEST_F(SelectAnimals, ShowsTheDescriptionAfterTheMarker) {
    select_item(*window_, kinds_, 1);
    window_->gui_send(kGuiChildActivated);
    EXPECT_NE(description().find("Gulls circle the harbour."), std::string::npos) << description();
    EXPECT_EQ(description().find("[count]"), std::string::npos);
    // The seals come after the gulls on purpose: a kind without a description has to clear the
    // text shown before it.
    select_item(*window_, kinds_, 2);
    window_->gui_send(kGuiChildActivated);
    EXPECT_EQ(description(), "") << "no animal.cfg";
}

TEST(SelectAnimalsWithoutFolder, ListsNothingAndAddsNothingNamed) {
    TempFolder folder("quorlan_no_animals_");
    (void)scene();
    // Built after scene() is first called, in the same order as the fixture's members, so that the
    // neighbours the scene publishes do not replace the fauna set below.
    NeighboursScope scope;
    KindFauna fauna;
    neighbours().fauna = &fauna;
    GuiWindow root;
    root.kind = kGuiMenuBar;
    root.gui_open_window(select_animals_window_proc);
    GuiWindow* w = root.gui_find_window(select_animals_window_proc);
    ASSERT_NE(w, nullptr);
    GuiWindow* kinds = list_at(*w, 0.38f, 0.68f);
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->gui_list_count(), 0);
    press(*w, control_with_text(*w, "Remove >>"));  // nothing selected: nothing happens
    press(*w, control_with_text(*w, "<< Add"));
    // Either outcome of adding without a kind is accepted, no flock or a single one.
    EXPECT_LE(scene().animal_count, 1);
    // Removed while the local fauna still exists, as the scene lives on after this test.
    scene_remove_all_animal_flocks(scene());
    root.gui_clear_window();
}

}  // namespace
