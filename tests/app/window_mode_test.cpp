/*
 * Checks how an App turns its configured mode and size into requests to its window, and how
 * centring and the clipboard use that window. A test builds an app with make_test_app, fills in
 * window_mode, window_width and window_height, and only then calls apply_initial_window_size or
 * place_main_window_as_configured, which work from those settings. The outcome is read back from
 * the window's requests() and from the app's own windowed, window size and display_mode fields.
 * Separate configurations get a fresh app, since a call can change both the recorded requests and
 * the settings.
 */
#include "app/app.h"
#include "app/app_fixture.h"
#include "app/window_mode.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The expected positions pin the centring sum: 800 x 600 at 550, 200 means a client area of 1900 x
// 1000, as (1900 - 800) / 2 = 550 and (1000 - 600) / 2 = 200. A width of 1840 would leave 30 px
// aside and is widened to 1900; 1800 leaves exactly 50 and is kept. Width and height are judged
// apart, so a widened window keeps its height of 600.
TEST(WindowMode, ShowsTheWindowAsConfigured) {
    struct Case {
        const char* what;
        int mode, width, height;
        WindowMode shown;
        int x, y, w, h;  // placement of a normal window; the size of a full-screen one
        // 1 for a normal or a maximised window, 0 for full screen.
        int windowed;
    } cases[] = {
        {"mode 2 maximises", 2, 800, 600, WindowMode::maximized, 0, 0, 0, 0, 1},
        {"any mode above 2 maximises", 5, 800, 600, WindowMode::maximized, 0, 0, 0, 0, 1},
        {"a full-size mode 0 maximises", 0, kTestClientWidth, kTestClientHeight, WindowMode::maximized, 0, 0, 0, 0, 1},
        {"an oversized mode 1 maximises", 1, 4000, 3000, WindowMode::maximized, 0, 0, 0, 0, 1},
        {"mode 1 centres", 1, 800, 600, WindowMode::normal, 550, 200, 800, 600, 1},
        {"mode 1 widens when under 50 px remain aside", 1, kTestClientWidth - 60, 600, WindowMode::normal, 0, 200,
         kTestClientWidth, 600, 1},
        {"mode 1 heightens when under 50 px remain above", 1, 800, kTestClientHeight - 98, WindowMode::normal, 550, 0,
         800, kTestClientHeight, 1},
        {"exactly 50 px aside is kept", 1, kTestClientWidth - 100, 600, WindowMode::normal, 50, 200,
         kTestClientWidth - 100, 600, 1},
        {"a negative mode is a window", -1, 800, 600, WindowMode::normal, 550, 200, 800, 600, 1},
        {"mode 0 goes full screen", 0, 1280, 720, WindowMode::fullscreen, 0, 0, 1280, 720, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = make_test_app();
        ASSERT_TRUE(a);
        a->window_mode = c.mode;
        a->window_width = c.width;
        a->window_height = c.height;
        a->apply_initial_window_size();
        const WindowRequests& r = a->window->requests();
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.mode, c.shown);
        EXPECT_EQ(a->windowed, c.windowed);
        // Maximised rows match neither branch, so their zero placement is not compared.
        if (c.shown == WindowMode::normal) {
            EXPECT_EQ(r.style, WindowStyle::overlapped);
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.y, c.y);
            EXPECT_EQ(r.width, c.w);
            EXPECT_EQ(r.height, c.h);
            EXPECT_EQ(a->window_width, c.w);  // the widened size is the configured size from now on
            EXPECT_EQ(a->window_height, c.h);
        } else if (c.shown == WindowMode::fullscreen) {
            EXPECT_EQ(r.style, WindowStyle::popup);
            EXPECT_EQ(r.width, c.w);
            EXPECT_EQ(r.height, c.h);
            EXPECT_EQ(int(a->display_mode.width), c.w);
            EXPECT_EQ(int(a->display_mode.height), c.h);
        }
    }
}

// Before the device is made the hidden window takes the placement it will be
// shown with; a maximised or full-screen configuration leaves it maximised.
TEST(WindowMode, TheHiddenWindowIsPlacedAsItWillBeShown) {
    const struct Case {
        int mode, width, height;
    } cases[] = {{1, 800, 600}, {1, kTestClientWidth - 60, 600}, {2, 800, 600}, {0, 1280, 720}, {1, 4000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.width << " x " << c.height);
        auto a = make_test_app();
        ASSERT_TRUE(a);
        a->window_mode = c.mode;
        a->window_width = c.width;
        a->window_height = c.height;
        // Held by value so that this snapshot and the next stay as they are while later calls
        // change the record; the checks below need the states before and after.
        const WindowRequests first = a->window->requests();
        place_main_window_as_configured(*a);
        const WindowRequests placed = a->window->requests();
        EXPECT_FALSE(placed.shown);
        a->apply_initial_window_size();
        const WindowRequests& shown = a->window->requests();
        // The row with mode 1 and 4000 x 3000 takes the other branch: it asks for a window, but a
        // size that large is maximised.
        if (shown.mode == WindowMode::normal) {
            EXPECT_EQ(placed.x, shown.x);
            EXPECT_EQ(placed.y, shown.y);
            EXPECT_EQ(placed.width, shown.width);
            EXPECT_EQ(placed.height, shown.height);
        } else {
            EXPECT_EQ(placed.width, first.width);
            EXPECT_EQ(placed.height, first.height);
        }
    }
}

// A full-screen size the display cannot show would make every later start fail.
TEST(WindowMode, AFullScreenSizeTheDisplayLacksFallsBackToAWindow) {
    auto a = make_test_app();
    ASSERT_TRUE(a);
    a->window_mode = 0;
    a->window_width = 1000;
    a->window_height = 700;
    a->apply_initial_window_size();
    const WindowRequests& r = a->window->requests();
    EXPECT_EQ(r.mode, WindowMode::normal);
    EXPECT_EQ(r.style, WindowStyle::overlapped);
    // A centred window of 1000 px would sit at x = 450; the fallback spans the whole client width
    // instead.
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, kTestClientWidth);
    EXPECT_EQ(a->windowed, 1);
    EXPECT_EQ(a->window_mode, 0);  // the setting itself is kept
    char text[256];
    // The whole log text is compared, so the fallback has to write this line once and nothing else
    // may be logged before it.
    a->log.copy_text(text, sizeof text);
    EXPECT_STREQ(text, "Full screen 1000 x 700 is not available, using a window\r\n");

    // A listed size, in either format, is taken.
    for (const std::array<int, 2> size : {std::array{1280, 720}, std::array{1024, 768}}) {
        auto b = make_test_app();
        b->window_mode = 0;
        b->window_width = size[0];
        b->window_height = size[1];
        b->apply_initial_window_size();
        EXPECT_EQ(b->window->requests().mode, WindowMode::fullscreen);
        EXPECT_EQ(b->windowed, 0);
    }
}

TEST(WindowMode, CentreWindowAddsTheFrameUnlessTheModeIsTheDesktop) {
    auto a = make_test_app();
    ASSERT_TRUE(a);
    a->display_mode.width = kTestDesktopWidth;
    a->display_mode.height = kTestDesktopHeight;
    // With a mode as large as the desktop no frame is added, and the window covers the desktop
    // exactly.
    a->centre_window();
    WindowRequests r = a->window->requests();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, kTestDesktopWidth);
    EXPECT_EQ(r.height, kTestDesktopHeight);

    const WindowFrameMetrics f = a->window->frame_metrics();
    // An odd width keeps w odd, because 2 * frame_x is even. Against a desktop of even width the
    // difference is then odd, which is where the rounding shows: -3 >> 1 is -2, while -3 / 2 is
    // -1.
    a->display_mode.width = 1025;
    a->display_mode.height = 768;
    a->centre_window();
    r = a->window->requests();
    // The frame counts on both sides, the caption only once.
    const int w = 1025 + 2 * f.frame_x, h = 768 + 2 * f.frame_y + f.caption;
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_EQ(r.x, (kTestDesktopWidth - w) >> 1);  // halves round towards minus infinity
    EXPECT_EQ(r.y, (kTestDesktopHeight - h) >> 1);
}

// A position text goes on the clipboard with the main window as its owner.
TEST(WindowMode, TextGoesOnTheClipboardOfTheMainWindow) {
    App without_window;
    EXPECT_FALSE(without_window.copy_text_to_clipboard("1.5   2.5"));
    auto a = make_test_app();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->copy_text_to_clipboard("1.500000   2.500000"));
    EXPECT_STREQ(a->main_window.null_clipboard_text(), "1.500000   2.500000");
    // A null text is refused without touching the clipboard, so the earlier text must still be
    // there.
    EXPECT_FALSE(a->copy_text_to_clipboard(nullptr));
    EXPECT_STREQ(a->main_window.null_clipboard_text(), "1.500000   2.500000");
}

}  // namespace
