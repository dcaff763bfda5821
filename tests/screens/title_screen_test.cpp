// The title screen's picture buttons: each press clicks once; one whose window
// this program does not have opens nothing and says so in one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_services.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "support/scene_sound_probe.h"
#include "support/temp_folder.h"

namespace {

// The buttons in the order the screen builds them.
enum Button { kLogbook, kMission, kFreeFlight, kSettings, kHelp, kExit, kNetwork };

std::vector<GuiControl*> buttons(GuiWindow& w) {
    std::vector<GuiControl*> found;
    for (int32_t i = 1; i <= w.control_count; ++i)
        if (w.gui_control_at(i)->kind == kGuiToggleButton) found.push_back(w.gui_control_at(i));
    return found;
}

std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

class TitleScreen : public testing::Test {
protected:
    void SetUp() override {
        saved_ = gui_links();
        gui_links().screen[kScreenCommandVideoProperties] = nullptr;
        app().log_path = nullptr;
        root_.procedure = title_screen_window_proc;
        root_.gui_send(kGuiBuild);
    }
    void TearDown() override { gui_links() = saved_; }

    // Presses button b; the log lines it wrote.
    std::string press(Button b) {
        const std::vector<GuiControl*> all = buttons(root_);
        if (all.size() != 7) return "the screen has " + std::to_string(all.size()) + " buttons";
        app().log.clear();
        sounds_.clear();
        root_.pressed_control = root_.gui_control_index(all[b]);
        root_.gui_send(kGuiActivate);
        return log_text();
    }

    GuiLinks saved_;
    GuiWindow root_;
    SceneSoundProbe sounds_;
};

TEST_F(TitleScreen, AButtonWithoutItsWindowClicksAndLogsOneLine) {
    const struct {
        Button button;
        const char* window;
    } missing[] = {{kSettings, "Video properties"}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.window);
        const std::string log = press(m.button);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(m.window), std::string::npos) << log;
        EXPECT_EQ(sounds_.played(), std::vector<int32_t>{kSceneSoundClick});
        EXPECT_EQ(root_.child_count, 0) << "a window opened";
    }
}

TEST_F(TitleScreen, AButtonWithItsWindowClicksOnceAndOpensIt) {
    const struct {
        Button button;
        GuiWindowProc window;
    } present[] = {{kHelp, keys_help_window_proc}, {kNetwork, join_session_window_proc}, {kMission, mission_window_proc}};
    for (const auto& p : present) {
        SCOPED_TRACE(p.button);
        EXPECT_EQ(press(p.button), "");
        EXPECT_EQ(sounds_.played(), std::vector<int32_t>{kSceneSoundClick});
        EXPECT_NE(root_.gui_find_window(p.window), nullptr);
    }
}

// The count under the title is what Free Flight's side lists offer: a vehicle
// folder on no list is not counted, one on both lists counts once.
TEST(TitleScreenCount, CountsTheVehiclesTheSideListsOffer) {
    TempFolder folder("quorlan_title_count_");
    for (const char* name : {"glider", "jet", "boat", "sailing boat"})
        write_text(std::string("vehicles/") + name + "/vehicle.cfg", "");
    write_text("vehicles/allied.txt", "glider\njet\nghost\n");
    write_text("vehicles/axis.txt", "Jet\nboat\n");
    GuiWindow root;
    root.procedure = title_screen_window_proc;
    root.gui_send(kGuiBuild);
    std::string line;
    for (int32_t i = 1; i <= root.control_count; ++i) {
        const GuiControl* c = root.gui_control_at(i);
        if (c->text && std::string(c->text).find("ready to fly") != std::string::npos) line = c->text;
    }
    EXPECT_NE(line.find(" 3 vehicles ready to fly"), std::string::npos) << line;
}

}  // namespace
