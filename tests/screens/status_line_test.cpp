// The status line: the data line by mode, a message shown for three seconds
// (or only logged while the log is open), the second status word and the
// number of log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

TEST(StatusLine, DataLineByMode) {
    DataLineValues v;
    v.fps = 61;
    v.longitude = -3.25f;
    v.latitude = 55.5f;
    v.altitude = 100.0f;
    v.time_of_day = 13.755f;
    v.heading = 271.9f;
    v.speed_kts = 97.6f;
    struct Case {
        int mode;
        float longitude, latitude, heading;
        const char* expected;
    };
    const Case cases[] = {
        {0, -3.25f, 55.5f, 271.9f, ""},
        {1, -3.25f, 55.5f, 271.9f, "61 fps"},
        {2, -3.25f, 55.5f, 271.9f, "  3.2500W   55.5000N  328 ft  13:45:18  271 deg  97 kts  61 fps"},
        {2, 0.0f, 0.0f, -0.5f, "  0.0000W    0.0000S  328 ft  13:45:18  000 deg  97 kts  61 fps"},
        {2, 1.0f, -1.0f, -1.2f, "  1.0000E    1.0000S  328 ft  13:45:18  359 deg  97 kts  61 fps"},
    };
    for (const Case& c : cases) {
        v.mode = c.mode;
        v.longitude = c.longitude;
        v.latitude = c.latitude;
        v.heading = c.heading;
        char text[256];
        format_data_line(v, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << "mode " << c.mode << " heading " << c.heading;
    }
}

TEST(StatusLine, MessageShowsForThreeSecondsThenGoes) {
    char line[128] = "Flaps 20";
    StatusMessage shown;
    status_drain_message(line, sizeof line, false, 10000, shown);
    EXPECT_STREQ(shown.text, "Flaps 20");
    EXPECT_STREQ(scene_proxy().gui_message_area[0], "Flaps 20");
    for (char c : line) EXPECT_EQ(c, 0);
    EXPECT_TRUE(shown.shown_at(10000));
    EXPECT_TRUE(shown.shown_at(12999));
    EXPECT_FALSE(shown.shown_at(13000));
    // An empty line neither replaces the message nor restarts its time.
    status_drain_message(line, sizeof line, false, 12000, shown);
    EXPECT_STREQ(shown.text, "Flaps 20");
    EXPECT_EQ(shown.expiry, 13000u);
    // A new message replaces the shown one and restarts the three seconds.
    std::snprintf(line, sizeof line, "Gear down");
    status_drain_message(line, sizeof line, false, 12000, shown);
    EXPECT_STREQ(shown.text, "Gear down");
    EXPECT_TRUE(shown.shown_at(14999));
}

TEST(StatusLine, EveryMessageOfAFrameReachesTheLogInOrder) {
    clear_messages();
    post_message("alice - hello");  // two chat records of one frame
    post_message("bob - hi");
    GuiWindow root;
    status_line_draw(root);
    const auto& area = scene_proxy().gui_message_area;
    EXPECT_STREQ(area[0], "bob - hi");
    EXPECT_STREQ(area[1], "alice - hello");
    EXPECT_STREQ(message_line(), "");
    char text[kMessageLineSize];
    EXPECT_FALSE(take_message(text, sizeof text));
}

TEST(StatusLine, WhileTheLogIsShownMessagesOnlyGoIntoIt) {
    char line[128] = "Into the log";
    StatusMessage shown;
    status_drain_message(line, sizeof line, true, 5000, shown);
    EXPECT_STREQ(scene_proxy().gui_message_area[0], "Into the log");
    EXPECT_FALSE(shown.shown_at(5000));
    EXPECT_STREQ(shown.text, "");
}

TEST(StatusLine, AnUnterminatedLineIsCutNotOverrun) {
    char line[128];
    std::memset(line, 'x', sizeof line);
    StatusMessage shown;
    status_drain_message(line, sizeof line, false, 0, shown);
    EXPECT_EQ(std::strlen(shown.text), sizeof line);
}

TEST(StatusLine, SecondWordFirstMatchWins) {
    struct Case {
        bool paused, replay;
        const char* controller;
        float rate;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "Bo", 2.0f, "Paused"},
        {false, true, "Bo", 2.0f, "Replay [ 12 / 60 ]"},
        {false, false, "Bo", 2.0f, "Controlled [ Bo ]"},
        {false, false, nullptr, 0.5f, "Rate x 0.50"},
        {false, false, nullptr, 1.0f, ""},
    };
    for (const Case& c : cases) {
        char text[64];
        format_status_word(c.paused, c.replay, 60, 300, c.controller, c.rate, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
}

// The message ("Ignition ON", "Throttle 100%") goes below the menu bar's
// icons while the mouse shows them, and back under the data line after.
TEST(StatusLine, MessagesStayClearOfTheMenuBar) {
    Overlay2D& o = overlay();
    o.gui_scale_x = 1280.0f / 640, o.gui_scale_y = 720.0f / 480;
    GuiWindow bar;
    bar.gui_set_root_screen(flight_menu_window_proc);
    ASSERT_EQ(bar.kind, kGuiMenuBar);
    GuiControl* icons = bar.gui_find_control(kGuiPicture);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->visible, 0) << "the icons show only once the pointer comes over the bar";
    EXPECT_FLOAT_EQ(flight_messages_top(bar), o.gui_scale_y - kDataLineHeight);
    icons->visible = 1;
    EXPECT_LE(flight_messages_top(bar), icons->y1);
    icons->visible = 0;
    EXPECT_FLOAT_EQ(flight_messages_top(bar), o.gui_scale_y - kDataLineHeight);
    bar.gui_clear_window();
    o.gui_scale_x = o.gui_scale_y = 1;
}

// The log fills the screen's height, 0.1 a line from half-way down: 13 lines
// at 480 pixels, never more than the 24 newest of the 25 the area keeps.
TEST(StatusLine, MessageLogLinesFollowTheScreensHeight) {
    const struct {
        float sy;
        int32_t lines;
    } cases[] = {{0.1f, 0}, {0.6f, 7}, {1.0f, 13}, {1.5f, 20}, {800.0f / 480, 23}, {1080.0f / 480, 24}, {4.5f, 24}};
    for (const auto& c : cases) EXPECT_EQ(message_log_lines(c.sy), c.lines) << c.sy;
    EXPECT_EQ(kMessageLogShownLines, kGuiMessageAreaLines - 1);
}

}  // namespace
