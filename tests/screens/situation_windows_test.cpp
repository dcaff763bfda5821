// The mission, load and save windows on the null device over a folder of
// situation files: what each lists, what it refuses, and what Save and
// Delete leave on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Two sceneries: the harbour holds situations, the ridge none yet.
struct TwoSceneries : Land {
    int32_t land_scenery_count() const override { return 2; }
    bool land_scenery_entry(int32_t i, const char*& name, float& w, float& s, float& e, float& n) const override {
        static const char* names[2] = {"Harbour", "Ridge"};
        static const float bounds[2][4] = {{-1, -1, 1, 1}, {10, 20, 12, 24}};
        if (i < 0 || i >= 2) return false;
        name = names[i];
        w = bounds[i][0], s = bounds[i][1], e = bounds[i][2], n = bounds[i][3];
        return true;
    }
};

// A situation file's head: scenery and first key, camera, then the description.
std::string situation(const char* scenery, const char* key, const char* description) {
    return std::string(scenery) + "\t" + key + "\n\n0.5\t[camera_east]\n0.25\t[camera_north]\n100\t[camera_alt]\n\n@\n" +
           description + "\n";
}

std::string box_text() { return overlay().message_box_text; }

class SituationWindows : public testing::Test {
protected:
    void SetUp() override {
        neighbours().land = &land_;
        app().log_path = nullptr;
        app().paused = 0;
        overlay().message_box_text[0] = '\0';
        write_text("situations/Dawn patrol.txt", situation("harbour", "[scenery]", "Early."));
        write_text("situations/Convoy.txt", situation("Harbour", "[original]", "Protected."));
        write_text("situations/Nowhere.txt", situation("[NULL]", "[scenery]", "No land."));
        write_text("situations/allied/Strike.txt", situation("Harbour", "[original]", "Allied strike."));
        write_text("situations/axis/Raid.txt", situation("Harbour", "[original]", "Axis raid."));
        write_text("situations/axis/Patrol.txt", situation("Harbour", "[original]", "Axis patrol."));
        root_.kind = kGuiPlainPanel;
    }
    void TearDown() override { app().paused = 0; }

    GuiWindow& open(GuiWindowProc proc) {
        root_.gui_open_window(proc);
        GuiWindow* w = root_.gui_find_window(proc);
        EXPECT_NE(w, nullptr);
        return *w;
    }

    TempFolder folder_{"quorlan_situation_windows_"};
    NeighboursScope scope_;
    TwoSceneries land_;
    GuiWindow root_;
};

std::string items(GuiWindow& list) {
    std::string out;
    for (int i = 0; i < list.gui_list_count(); ++i) out += item(list, i) + ";";
    return out;
}

TEST_F(SituationWindows, MissionsListByTheSideChosenAndTheSideStays) {
    GuiWindow& w = open(mission_window_proc);
    GuiWindow* missions = list_at(w, -0.3f, 1.02f);
    ASSERT_NE(missions, nullptr);
    EXPECT_EQ(items(*missions), "Convoy;Dawn patrol;Nowhere;");
    press(w, control_with_text(w, "Axis"));
    EXPECT_EQ(items(*missions), "Patrol;Raid;");
    press(w, control_with_text(w, "Allied"));
    EXPECT_EQ(items(*missions), "Strike;");
    EXPECT_FALSE(control_with_text(w, "Axis")->on);

    // Closed and built again, it lists the same side.
    root_.gui_close_window(mission_window_proc);
    GuiWindow& again = open(mission_window_proc);
    EXPECT_EQ(items(*list_at(again, -0.3f, 1.02f)), "Strike;");
    // Switching the side off lists the situations of no side; an empty side refuses to start.
    press(again, control_with_text(again, "Allied"));
    fs::remove("situations/allied/Strike.txt");
    press(again, control_with_text(again, "Allied"));
    EXPECT_EQ(list_at(again, -0.3f, 1.02f)->gui_list_count(), 0);
    press(again, control_with_text(again, "Start >>"));
    EXPECT_EQ(box_text(), "No situation was selected");
    EXPECT_TRUE(again.open);
    press(again, control_with_text(again, "Allied"));  // leaves the side as no side for other tests
}

TEST_F(SituationWindows, LoadListsByScenerySparingCaseAndWritesAMinimalSituationOnce) {
    GuiWindow& w = open(load_situation_window_proc);
    GuiWindow* sceneries = list_at(w, -1.18f, 0.02f);
    GuiWindow* situations = list_at(w, -1.18f, 1.02f);
    ASSERT_NE(sceneries, nullptr);
    ASSERT_NE(situations, nullptr);
    EXPECT_EQ(items(*sceneries), "# All situations;Harbour;Ridge;");
    EXPECT_EQ(items(*situations), "Convoy;Dawn patrol;Nowhere;");
    select_item(w, sceneries, 1);
    EXPECT_EQ(items(*situations), "Convoy;Dawn patrol;");

    select_item(w, sceneries, 2);
    EXPECT_EQ(items(*situations), "Ridge;");
    const std::string minimal = read_text("situations/Ridge.txt");
    EXPECT_EQ(minimal,
              "Ridge\t[scenery]\n\n11.000000\t[camera_east]\n22.000000\t[camera_north]\n2000\t[camera_alt]\n\n@\n"
              "This situation was saved by the program\n");
    // Never written over: one of that name that names another scenery stays as it is.
    write_text("situations/Ridge.txt", situation("Harbour", "[scenery]", "Mine."));
    select_item(w, sceneries, 2);
    EXPECT_EQ(items(*situations), "");
    EXPECT_NE(read_text("situations/Ridge.txt").find("Mine."), std::string::npos);

    // A situation of no installed scenery is refused: the window stays, says why, and the camera stays.
    select_item(w, sceneries, 0);
    select_item(w, situations, 2);  // Nowhere
    scene_proxy().camera_longitude = 3.5f;
    press(w, control_with_text(w, "Start >>"));
    EXPECT_EQ(box_text(), "The situation cannot be flown:\nit names no scenery that is installed (\"[NULL]\")");
    EXPECT_TRUE(w.open);
    EXPECT_EQ(scene_proxy().camera_longitude, 3.5f);
}

TEST_F(SituationWindows, DeleteRefusesOriginalsAndRemovesBothFilesWhenConfirmed) {
    write_text("situations/Dawn patrol.jpg", "picture");
    GuiWindow& w = open(load_situation_window_proc);
    GuiWindow* situations = list_at(w, -1.18f, 1.02f);
    select_item(w, situations, 0);  // Convoy
    press(w, control_with_text(w, "Delete"));
    EXPECT_EQ(box_text(), "This is an original situation and cannot be deleted");
    EXPECT_TRUE(fs::exists("situations/Convoy.txt"));

    select_item(w, situations, 1);
    press(w, control_with_text(w, "Delete"));
    EXPECT_EQ(box_text(), "Ok to delete [Dawn patrol]");
    const struct {
        int answer;
        bool kept;
    } answers[] = {{2, true}, {1, false}};
    for (const auto& a : answers) {
        overlay().message_box_answer = a.answer;
        w.gui_send(kGuiMessageBoxAnswer);
        EXPECT_EQ(fs::exists("situations/Dawn patrol.txt"), a.kept) << a.answer;
        EXPECT_EQ(fs::exists("situations/Dawn patrol.jpg"), a.kept) << a.answer;
    }
    EXPECT_EQ(items(*situations), "Convoy;Nowhere;");

    // New asks for the Free Flight window and leaves.
    press(w, control_with_text(w, "New"));
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandFreeFlight);
    EXPECT_FALSE(w.open);
    overlay().pending_screen_command = 0;
}

TEST_F(SituationWindows, SaveProposesAFreeNumberRefusesUnsafeNamesAndPausesWhileOpen) {
    write_text("situations/Situation number 000.txt", situation("Harbour", "[scenery]", "Taken."));
    pilot_record_set_name("Ada");
    GuiWindow& w = open(save_situation_window_proc);
    EXPECT_TRUE(app().paused);
    GuiControl* name = control_with_text(w, "Situation number 001");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(control_with_text(w, "This is situation number 001."), nullptr);

    name->gui_set_text("../escape");
    press(w, control_with_text(w, "Save"));
    EXPECT_EQ(box_text(), "Situation name is not valid");
    EXPECT_TRUE(w.open);
    EXPECT_FALSE(fs::exists("escape.txt"));

    // A save that fails keeps the window open and says why: no scenery, then
    // the situations folder turned into a plain file.
    name->gui_set_text("Evening");
    SceneProxy& hub = scene_proxy();
    hub.scenery_loaded = 0;
    press(w, control_with_text(w, "Save"));
    EXPECT_EQ(box_text(), "The situation was not saved:\nno scenery is loaded");
    EXPECT_TRUE(w.open);
    hub.scenery_loaded = 1;
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "Harbour");
    fs::rename("situations", "kept");
    write_text("situations", "a file where the folder was");
    press(w, control_with_text(w, "Save"));
    EXPECT_EQ(box_text(), "The situation was not saved:\nNot a directory");
    EXPECT_TRUE(w.open);
    EXPECT_TRUE(app().paused);
    fs::remove("situations");
    fs::rename("kept", "situations");

    press(w, control_with_text(w, "Save"));
    EXPECT_FALSE(w.open);
    EXPECT_FALSE(app().paused);
    EXPECT_NE(read_text("situations/Evening.txt").find("This is situation number 001."), std::string::npos);
    // Without a vehicle flown the logbook gets no line.
    EXPECT_FALSE(fs::exists("profiles/Ada.txt"));
    hub.scenery_loaded = 0;

    // Opened again it pauses again; closed by the toolkit it lets the world go on.
    w.gui_send(kGuiReactivated);
    EXPECT_TRUE(app().paused);
    w.gui_send(kGuiClose);
    EXPECT_FALSE(app().paused);
}

}  // namespace
