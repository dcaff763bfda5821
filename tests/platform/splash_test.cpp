// The start-up splash on the null backend: what it shows is read back and
// compared, and bad requests are refused with one log line each. The SDL runs
// that open windows are in splash_gl_test.cpp.
#include "platform/splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform_log.h"
#include "splash_fixture.h"

namespace {

std::vector<std::string> g_log;
void keep_line(const char* line) { g_log.emplace_back(line); }

TEST(Splash, NullBackendShowsPicturesAndCloses) { splash_test_show_sequence(WindowBackend::null); }

TEST(Splash, RefusesBadRequestsWithOneLogLineEach) {
    set_platform_log_sink(keep_line);
    const std::vector<uint32_t> pixels = splash_test_picture(16, 16, 5);
    struct Size {
        int w, h;
    } bad_sizes[] = {{0, 10}, {10, 0}, {-1, 5}, {5, -1}, {kSplashMaxSize + 1, 1}, {1, kSplashMaxSize + 1}};

    for (const Size& s : bad_sizes) {
        g_log.clear();
        EXPECT_FALSE(create_splash(WindowBackend::null, s.w, s.h)) << s.w << "x" << s.h;
        EXPECT_FALSE(splash_exists());
        EXPECT_EQ(g_log.size(), 1u);
    }
    g_log.clear();
    EXPECT_FALSE(splash_show(pixels.data(), 16, 16));  // none open
    EXPECT_EQ(g_log.size(), 1u);

    ASSERT_TRUE(create_splash(WindowBackend::null, 16, 16));
    ASSERT_TRUE(splash_show(pixels.data(), 16, 16));
    g_log.clear();
    EXPECT_FALSE(create_splash(WindowBackend::null, 16, 16));  // one at a time
    EXPECT_FALSE(splash_show(nullptr, 16, 16));
    for (const Size& s : bad_sizes) EXPECT_FALSE(splash_show(pixels.data(), s.w, s.h)) << s.w << "x" << s.h;
    EXPECT_EQ(g_log.size(), 2u + std::size(bad_sizes));

    // The open splash is untouched by the refused requests.
    std::vector<uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(splash_read_back(got, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_TRUE(got == splash_test_opaque(pixels));
    destroy_splash();
    set_platform_log_sink(nullptr);
}

// Nothing in this program keeps SDL's video running, so the driver named here
// is the one SDL tries; a driver that fails to start costs it nothing lasting.
TEST(Splash, AVideoDriverThatCannotStartLeavesNoSplash) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string previous = was ? was : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    g_log.clear();
    set_platform_log_sink(keep_line);
    EXPECT_FALSE(create_splash(WindowBackend::sdl, 350, 244));
    set_platform_log_sink(nullptr);
    if (was)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(splash_exists());
    destroy_splash();
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("splash"), std::string::npos);
}

}  // namespace
