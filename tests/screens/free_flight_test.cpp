// The Free Flight window on the null device: it opens over broken content,
// keeps what is sound, and starts from the runway the player picked even
// after the map showed the scenery's own start points.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "support/late_tracker.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

// Two sceneries: the island inside the wider sea.
struct TwoSceneries : Land {
    int32_t land_scenery_count() const override { return 3; }
    bool land_scenery_entry(int32_t i, const char*& name, float& w, float& s, float& e, float& n) const override {
        static const char* names[3] = {"sea", "island", "missing"};
        static const float bounds[3][4] = {{-10, -10, 10, 10}, {-1, -1, 1, 1}, {40, 40, 41, 41}};
        if (i < 0 || i >= 3) return false;
        name = names[i];
        w = bounds[i][0], s = bounds[i][1], e = bounds[i][2], n = bounds[i][3];
        return true;
    }
};

class FreeFlightWindow : public testing::Test {
protected:
    void SetUp() override {
        neighbours().land = &land_;
        app().log_path = nullptr;
        write_text("scenery/island/allied.txt", "0.5 0.5 1.25 Harbour strip\n0.2 -0.3 0.0\n");
        write_text("scenery/island/locations.txt", "-0.5 -0.5 3.0\n0.7 0.7 2.0\ngarbage\n");
        write_text("scenery/sea/allied.txt", "");
        write_text("vehicles/allied.txt", "glider\nghost\n../../etc\n");
        write_text("vehicles/glider/vehicle.cfg", "");
        write_text("vehicles/glider/skins/plain/readme.txt", "no picture here");
        write_text("network/trackers.txt", "Only a name\n");
        root_.kind = kGuiPlainPanel;
        root_.gui_open_window(free_flight_window_proc);
        window_ = root_.gui_find_window(free_flight_window_proc);
    }

    TempFolder folder_{"quorlan_free_flight_"};
    NeighboursScope scope_;
    TwoSceneries land_;
    GuiWindow root_;
    GuiWindow* window_ = nullptr;

    // A Join Session window over `root` whose one tracker is `net`, asked already.
    static GuiWindow* join_and_ask(GuiWindow& root, LateTracker& net) {
        net.reply = "<pre>\ns\t1\t-\t09\t41\t192.0.2.7\t-\tpilot\tRun\t2600\n</pre>";
        neighbours().net = &net;
        write_text("network/trackers.txt", "Local\nhttp://127.0.0.1/t.cgi\n");
        root.kind = kGuiPlainPanel;
        root.gui_open_window(join_session_window_proc);
        GuiWindow* w = root.gui_find_window(join_session_window_proc);
        GuiWindow* trackers = w ? list_at(*w, -1.15f, -0.25f) : nullptr;
        if (!trackers || trackers->gui_list_count() != 1) return nullptr;
        trackers->gui_select_list_item(0);
        w->gui_make_active_child(trackers);
        w->gui_send(kGuiChildActivated);
        return net.asked ? w : nullptr;
    }
};

TEST_F(FreeFlightWindow, OpensOverBrokenContentAndKeepsWhatIsSound) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    GuiWindow* sceneries = list_at(w, -1.15f, 0.35f);
    ASSERT_NE(sceneries, nullptr);
    EXPECT_EQ(sceneries->gui_list_count(), 3);
    EXPECT_EQ(item(*sceneries, 0), "island");  // sorted without regard to case

    press(w, control_with_text(w, "Allied"));
    GuiWindow* runways = list_at(w, -0.65f, 0.35f);
    GuiWindow* vehicles = list_at(w, -0.65f, 1.02f);
    ASSERT_NE(runways, nullptr);
    ASSERT_NE(vehicles, nullptr);
    ASSERT_EQ(runways->gui_list_count(), 2);
    EXPECT_EQ(item(*runways, 0), "Harbour strip");
    EXPECT_EQ(item(*runways, 1), "Runway 1");
    ASSERT_EQ(vehicles->gui_list_count(), 1);
    EXPECT_EQ(item(*vehicles, 0), "glider");
    GuiWindow* trackers = list_at(w, -1.15f, -0.25f);
    ASSERT_NE(trackers, nullptr);
    EXPECT_EQ(trackers->gui_list_count(), 0);

    // A scenery folder that does not exist: no runways, no crash.
    select_item(w, sceneries, 1);
    press(w, control_with_text(w, "Allied"));
    press(w, control_with_text(w, "Allied"));
    EXPECT_EQ(runways->gui_list_count(), 0);
    ASSERT_NE(free_flight_state(w), nullptr);
    EXPECT_FALSE(free_flight_state(w)->has_choice);
}

TEST_F(FreeFlightWindow, ARunwayStartsAtTheRunwayEvenWhenTheMapShowsStartPoints) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    press(w, control_with_text(w, "Allied"));
    ASSERT_NE(free_flight_state(w), nullptr);
    FreeFlightState& s = *free_flight_state(w);
    ASSERT_TRUE(s.has_choice);
    EXPECT_FLOAT_EQ(s.choice.heading, 1.25f);

    // A click outside every scenery clears the choice; one on the island away
    // from its points shows the island's own start points on the map.
    GuiControl* map = w.gui_find_control(kGuiPad);
    ASSERT_NE(map, nullptr);
    auto click_map = [&](float lon, float lat) {
        map->offset_x = s.map.half_w + (lon - s.map.centre_lon) * s.map.scale_x;
        map->offset_y = s.map.half_h + (lat - s.map.centre_lat) * s.map.scale_y;
        w.pressed_control = w.gui_control_index(map);
        w.gui_send(kGuiPress);
    };
    click_map(50, 50);
    EXPECT_EQ(s.selected_scenery, 0);
    EXPECT_EQ(s.point_count, 0);
    click_map(0.3f, 0.3f);
    ASSERT_EQ(s.point_count, 2);
    EXPECT_FALSE(s.points_are_runways);
    EXPECT_FALSE(s.has_choice);

    // Choosing the second runway picks the runway, not location 2 of the map's table.
    select_item(w, list_at(w, -0.65f, 0.35f), 1);
    ASSERT_TRUE(s.has_choice);
    EXPECT_FLOAT_EQ(s.choice.longitude, 0.2f);
    EXPECT_FLOAT_EQ(s.choice.latitude, -0.3f);
    EXPECT_EQ(s.selected_point, 0);

    // The first runway, with the map back on the runways.
    press(w, control_with_text(w, "Allied"));
    press(w, control_with_text(w, "Allied"));
    EXPECT_TRUE(s.points_are_runways);
    EXPECT_EQ(s.selected_point, 1);
    EXPECT_FLOAT_EQ(s.choice.longitude, 0.5f);
}

TEST_F(FreeFlightWindow, NoRunwayNoStartAndNoHosting) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    gui_links().message_box = message_box_window_proc;
    press(w, control_with_text(w, "Start Single Player >>"));
    EXPECT_STREQ(overlay().message_box_text, "You have to select your\nrunway before flight.");
    EXPECT_TRUE(w.open);
    overlay().message_box_text[0] = '\0';
    press(w, control_with_text(w, "Host Netplay Session >>"));
    EXPECT_STREQ(overlay().message_box_text, "You have to select your\nrunway before flight.");
    EXPECT_TRUE(w.open);
    gui_links().message_box = nullptr;
}

// Join Session asks the chosen tracker without waiting, and lists its sessions
// by name when the answer comes, on a later frame.
TEST_F(FreeFlightWindow, JoinListsATrackersSessionsWhenItsAnswerComes) {
    LateTracker net;
    GuiWindow root;
    GuiWindow* w = join_and_ask(root, net);
    ASSERT_NE(w, nullptr);
    GuiWindow* sessions = list_at(*w, -1.15f, -0.7f);
    ASSERT_NE(sessions, nullptr);
    w->gui_send(kGuiDrawHook);
    EXPECT_EQ(sessions->gui_list_count(), 0) << "the window goes on while the tracker has not answered";
    net.tracker_answered = true;
    w->gui_send(kGuiDrawHook);
    ASSERT_EQ(sessions->gui_list_count(), 1);
    EXPECT_EQ(item(*sessions, 0), "Run");
    root.gui_clear_window();
}

// The question a Join Session window asked is its own: opened again after a
// Cancel, before the tracker answered, the window lists no sessions when that
// answer comes.
TEST_F(FreeFlightWindow, AJoinOpenedAgainTakesNoAnswerToTheOneBefore) {
    LateTracker net;
    GuiWindow root;
    GuiWindow* w = join_and_ask(root, net);
    ASSERT_NE(w, nullptr);
    press(*w, control_with_text(*w, "Cancel"));
    EXPECT_FALSE(w->open);

    root.gui_open_window(join_session_window_proc);
    w = root.gui_find_window(join_session_window_proc);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->open);
    GuiWindow* sessions = list_at(*w, -1.15f, -0.7f);
    ASSERT_NE(sessions, nullptr);
    net.tracker_answered = true;
    w->gui_send(kGuiDrawHook);
    EXPECT_EQ(sessions->gui_list_count(), 0);
    root.gui_clear_window();
}

}  // namespace
