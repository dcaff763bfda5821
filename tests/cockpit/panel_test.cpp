/*
 * Checks the cockpit panel: which instrument fills each radio slot, tuning by radio number,
 * picking and turning knobs with a ray, display windows, and what an unload leaves behind. Tests
 * write instrument and panel files through the fixture, load the panel, then drive it and read its
 * fields. The fixtures build on one another: PanelPicks adds dial models and a ray helper, and
 * PanelDisplays adds a window procedure and a count of closes. Picking tests update the frame's
 * transform between the load and the first ray.
 */
#include <cstring>

#include "scene/gui/gui.h"
#include "tests/cockpit/cockpit_fixture.h"

namespace {

struct PanelSlots : PanelTest {};

TEST_F(PanelSlots, RadiosTakeTheirSlotsInListOrder) {
    // Slots hold indices into the panel's list, -1 for none. An ILS also takes a NAV slot: NAV1 if
    // free, else NAV2, so "vor", "ils" gives NAV1 = 0 and ILS = NAV2 = 1. An ADI serves as the ILS
    // but leaves NAV1 empty, and the VOR after it still goes to NAV2. Of two ADFs the first keeps
    // the slot.
    struct Case {
        std::vector<std::string> names;
        int adf, ils, nav1, nav2;
    } cases[] = {
        {{"vor", "ils"}, -1, 1, 0, 1},
        {{"ils", "vor"}, -1, 0, 0, 1},
        {{"adf", "adf"}, 0, -1, -1, -1},
        {{"adi", "vor"}, -1, 0, -1, 1},
        {{"rmi", "nsd"}, 0, 1, 1, -1},
    };
    for (const Case& c : cases) {
        for (const std::string& n : c.names) write_analog_instrument(n, 1);
        write_panel("p", c.names);
        ASSERT_TRUE(load("p"));
        EXPECT_EQ(panel.adf_slot, c.adf) << c.names[0];
        EXPECT_EQ(panel.ils_slot, c.ils) << c.names[0];
        EXPECT_EQ(panel.nav1_slot, c.nav1) << c.names[0];
        EXPECT_EQ(panel.nav2_slot, c.nav2) << c.names[0];
    }
}

TEST_F(PanelSlots, TuningFollowsTheRadioNumbers) {
    for (const char* n : {"adi", "vor", "adf"}) write_analog_instrument(n, 1);
    write_panel("p", {"adi", "vor", "adf"});
    ASSERT_TRUE(load("p"));
    // Appends a zeroed record of the given type and returns its index; the count goes up only
    // after the record is filled.
    auto add = [](int type) {
        navaids()[navaid_count()] = NavaidRecord{};
        navaids()[navaid_count()].type = type;
        return navaid_count()++;
    };
    const int vor = add(kNavaidVor), ils = add(kNavaidIls), adf = add(kNavaidAdf);
    // Radio 1 is the ADF, 2 is NAV1 or the ILS, 3 is NAV2. This panel has an ADI and one VOR, so
    // NAV1 is empty and the VOR answers to radio 3 alone.
    EXPECT_FALSE(panel.panel_tune_navaid(vor, 2));  // radio 2 never falls back to NAV2
    EXPECT_TRUE(panel.panel_tune_navaid(vor, 3));
    EXPECT_FALSE(panel.panel_tune_navaid(ils, 3));
    EXPECT_TRUE(panel.panel_tune_navaid(ils, 2));
    EXPECT_FALSE(panel.panel_tune_navaid(adf, 2));
    EXPECT_TRUE(panel.panel_tune_navaid(adf, 1));
    EXPECT_FALSE(panel.panel_tune_navaid(99, 1));
    int tuned = -1;
    EXPECT_TRUE(panel.panel_tuned_navaid(tuned, 2));  // the ILS stands in for an empty NAV1
    EXPECT_EQ(tuned, ils);
    EXPECT_TRUE(panel.panel_tuned_navaid(tuned, 3));
    EXPECT_EQ(tuned, vor);
    float metres = 0;
    EXPECT_FALSE(panel.panel_tuned_course(metres, 1));  // not yet received

    // Aligning copies the heading feed into the selector of the ADF, third in the list; clearing
    // the tuning sets it back to 0 as well as dropping the stations.
    numbers[kFeedHeading] = 1.5f;
    panel.panel_align_heading_bugs();
    EXPECT_FLOAT_EQ(panel.instruments[2]->selector, 1.5f);
    panel.panel_clear_tuning();
    EXPECT_FALSE(panel.panel_tuned_navaid(tuned, 1));
    EXPECT_EQ(panel.instruments[2]->selector, 0);
}

struct PanelPicks : PanelTest {
    // The dial models have to be on disk before a test loads its panel, since the rays are cast
    // against them.
    void SetUp() override {
        PanelTest::SetUp();
        for (const char* n : {"adf", "vor1", "vor2", "gyro"}) {
            write_analog_instrument(n, 1);
            write_square_model(std::string("instruments/") + n + "/dial.x");
        }
    }
    // A ray from in front of the panel along +z through (x, y).
    bool pick(float x, float y) { return panel.panel_pick_ray({x, y, -1}, {0, 0, 1}); }
};

// The first square spans x = 0.20 to 0.30 and the second 0.20 to 0.50, so 0.28 lies in both and
// 0.45 in the second alone. picked_instrument counts from 1, which leaves 0 to mean that nothing
// was hit.
TEST_F(PanelPicks, FirstHitInListOrderWins) {
    // Both dials overlap at x = 0.3 (0.1 wide squares at 0.25 and 0.3 wide at 0.35).
    write_text("panels/p/panel.cfg", "2 [instruments] vor1 [name] 0.25 [xpos] 0.1 [scale] "
                                     "vor2 [name] 0.35 [xpos] 0.3 [scale]");
    ASSERT_TRUE(load("p"));
    panel.frame->scene_frame_update_transform();
    EXPECT_TRUE(pick(0.28f, 0));
    EXPECT_EQ(panel.picked_instrument, 1);
    EXPECT_EQ(panel.picked_type, kTypeVor);
    EXPECT_TRUE(pick(0.45f, 0));
    EXPECT_EQ(panel.picked_instrument, 2);
    EXPECT_FALSE(pick(5, 5));
    EXPECT_EQ(panel.picked_instrument, 0);
}

TEST_F(PanelPicks, KnobsWrapAndNameTheirSetting) {
    write_panel("p", {"adf", "vor1", "vor2", "gyro"});
    ASSERT_TRUE(load("p"));
    panel.frame->scene_frame_update_transform();
    ASSERT_TRUE(pick(0, 0));
    // Starts just short of pi so that one drag crosses it: 3.1 + pi * 0.1 = 3.414, which wraps to
    // -2.869. The turn is pi radians a second for a full drag, against the drag's sign.
    panel.instruments[0]->selector = 3.1f;
    scene_proxy().frame_time = 0.1f;
    // Turning with the vertical drag past south: the knob wraps to -pi..pi.
    panel.panel_drag_ray({}, {}, -1.0f);
    EXPECT_NEAR(panel.instruments[0]->selector, wrap_angle(3.1f + kPi * 0.1f), 1e-5f);
    EXPECT_LT(panel.instruments[0]->selector, 0);
    char text[64] = "unchanged";
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    // -2.869 rad is -164.4 degrees; cut to -164 and brought into 0..360 it reads 196.
    EXPECT_STREQ(text, "Heading 196~");

    // The dials stand 0.3 apart in list order. A fresh pick shows the instrument's name, and only
    // a drag switches the text to its setting: half a drag over 0.1 s turns the knob by -9
    // degrees, hence 351.
    ASSERT_TRUE(pick(0.3f, 0));
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "VOR1 - N1");
    panel.panel_drag_ray({}, {}, 0.5f);
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "OBS 351~");
    ASSERT_TRUE(pick(0.6f, 0));
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "VOR2 - N2");

    // The knob is still at 0 and the drag is 0, so the text comes from the feed alone: -0.5 rad is
    // -28.6 degrees, cut to -28, giving 332.
    numbers[kFeedHeading] = -0.5f;
    ASSERT_TRUE(pick(0.9f, 0));
    panel.panel_drag_ray({}, {}, 0);
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "Heading 332~");  // the card: heading plus the knob

    // With nothing picked the call still answers true but leaves the caller's buffer as it was.
    panel.panel_unpick();
    std::snprintf(text, sizeof text, "kept");
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "kept");
}

// A display window procedure that fills its window with one control and counts closes.
int g_closes = 0;
int32_t test_display(GuiWindow& w, int32_t message) {
    if (message == kGuiBuild) {
        w.gui_init_window(-1, -1, 1, 1, kGuiNewWindow);
        // The control must be added before gui_last_control can reach it. It covers the whole
        // window, so a ray through the window meets a control.
        w.gui_add_control();
        w.gui_last_control()->gui_set_control(-1, -1, 1, 1, kGuiPushButton);
    }
    if (message == kGuiClose) ++g_closes;
    return 0;
}

// Installs test_display for the map and the HUD before a panel is loaded. The base teardown runs
// first, while the procedures are still in the table; clearing it afterwards keeps them out of
// other tests.
struct PanelDisplays : PanelPicks {
    void SetUp() override {
        PanelPicks::SetUp();
        display_window_procs() = DisplayWindowProcs{};
        display_window_procs()[DisplayKind::map] = test_display;
        display_window_procs()[DisplayKind::hud] = test_display;
        g_closes = 0;
    }
    void TearDown() override {
        PanelPicks::TearDown();
        display_window_procs() = DisplayWindowProcs{};
    }
};

TEST_F(PanelDisplays, DisplayWindowsTakePicksBeforeInstruments) {
    write_panel("p", {"adf", "dgmap"});
    ASSERT_TRUE(load("p"));
    panel.frame->scene_frame_update_transform();
    ASSERT_EQ(panel.display_count, 1);
    // The placement is written directly, so the window is marked dirty by hand.
    panel.display_windows[0]->placement = matrix_identity();  // placed over the ADF
    panel.display_windows[0]->dirty = 1;
    ASSERT_TRUE(pick(0, 0));
    // Display picks count from 1 too. The instrument pick stays 0 although the ADF lies under the
    // same ray, while picked_type still tells which instrument owns the window.
    EXPECT_EQ(panel.picked_display, 1);
    EXPECT_EQ(panel.picked_instrument, 0);
    EXPECT_EQ(panel.picked_type, kTypeDgMap);
    char text[64];
    EXPECT_TRUE(panel.panel_picked_name(text, sizeof text));
    EXPECT_STREQ(text, "DGMAP");
}

TEST_F(PanelDisplays, RemovingAnInstrumentClosesOnlyItsWindow) {
    write_readout_instrument("dgspeed");
    write_panel("p", {"dgmap", "vor1", "dgspeed", "dghud"});
    ASSERT_TRUE(load("p"));
    ASSERT_EQ(panel.display_count, 2);
    EXPECT_EQ(panel.readout_count, 1);
    // Kept to show that the removal moves the surviving window down from entry 1 to 0 and does not
    // build it anew.
    GuiWindow* hud = panel.display_windows[1];
    panel.remove_panel_instrument(0);
    EXPECT_EQ(g_closes, 1);
    ASSERT_EQ(panel.count, 3);
    ASSERT_EQ(panel.display_count, 1);
    EXPECT_EQ(panel.display_windows[0], hud);
    // Indices into the list shift with it: the HUD goes from 3 to 2 and the VOR in NAV1 from 1 to
    // 0.
    EXPECT_EQ(panel.display_instrument[0], 2);
    EXPECT_EQ(panel.nav1_slot, 0);
    EXPECT_EQ(panel.readout_count, 1);
    panel.remove_panel_instrument(7);  // ignored
    EXPECT_EQ(panel.count, 3);
    panel.panel_update();  // reaches no stale window

    panel.add_panel_instrument("dgmap");
    EXPECT_EQ(panel.count, 4);
    EXPECT_EQ(panel.display_count, 2);
    panel.panel_unload();
    // One close from the removal, then one each for the HUD and the map added again.
    EXPECT_EQ(g_closes, 3);
}

TEST_F(PanelDisplays, UnloadLeavesEveryFeedReadingZero) {
    write_panel("p", {"adf"});
    ASSERT_TRUE(load("p"));
    numbers[kFeedHeading] = 3;
    bytes[kFeedGearDown] = 1;
    char name[8] = "plane";
    panel.panel_bind_text_feed(kFeedVehicleName, name);
    EXPECT_FALSE(panel.panel_bind(kFeedGearDown, &numbers[0], FeedKind::number));  // kinds must match
    panel.panel_unload();
    // The test's own heading, gear and name were set to 3, 1 and "plane" and it never resets them,
    // so the zeros and the empty text come from the unload.
    EXPECT_EQ(panel.feeds.number(kFeedHeading), 0);
    EXPECT_EQ(panel.feeds.byte(kFeedGearDown), 0);
    EXPECT_STREQ(panel.feeds.text(kFeedVehicleName), "");
    EXPECT_EQ(panel.frame, nullptr);
}

}  // namespace
