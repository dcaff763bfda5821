// The start-up splash on the null backend and on SDL's headless video drivers
// (window surfaces, no GL): what it shows is read back and compared, and bad
// requests are refused with one log line.
#include "platform/splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform_log.h"

namespace {

std::vector<std::string> g_log;
void keep_line(const char* line) { g_log.emplace_back(line); }

// Collects the platform log for the life of the object.
struct LogCapture {
    LogCapture() {
        g_log.clear();
        set_platform_log_sink(keep_line);
    }
    ~LogCapture() { set_platform_log_sink(nullptr); }
};

// Sets SDL_VIDEODRIVER for the life of the object, then puts back what was there.
struct VideoDriver {
    explicit VideoDriver(const char* name) {
        const char* was = std::getenv("SDL_VIDEODRIVER");
        had_ = was != nullptr;
        if (was) previous_ = was;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (had_)
            setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    bool had_ = false;
    std::string previous_;
};

// A picture whose every pixel differs from its neighbours, with junk in the
// unused top byte.
std::vector<uint32_t> picture(int width, int height, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint32_t>(i * 2654435761u + seed) ^ 0x5A000000u;
    return p;
}

std::vector<uint32_t> opaque(std::vector<uint32_t> p) {
    for (uint32_t& v : p) v |= 0xFF000000u;
    return p;
}

struct Backend {
    const char* name;
    WindowBackend backend;
    const char* driver;  // SDL video driver, null for the null backend
};

const Backend kBackends[] = {
    {"null", WindowBackend::null, nullptr},
    {"sdl offscreen", WindowBackend::sdl, "offscreen"},
    {"sdl dummy", WindowBackend::sdl, "dummy"},
};

TEST(Splash, ShowsPicturesAndClosesOnEveryBackend) {
    for (const Backend& b : kBackends) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<VideoDriver> driver(b.driver ? new VideoDriver(b.driver) : nullptr);
        ASSERT_TRUE(create_splash(b.backend, 350, 244));
        EXPECT_TRUE(splash_exists());
        std::vector<uint32_t> got;
        int w = -1, h = -1;
        EXPECT_FALSE(splash_read_back(got, w, h));  // nothing shown yet
        EXPECT_EQ(w, 0);

        const std::vector<uint32_t> first = picture(350, 244, 1);
        ASSERT_TRUE(splash_show(first.data(), 350, 244));
        ASSERT_TRUE(splash_read_back(got, w, h));
        EXPECT_EQ(w, 350);
        EXPECT_EQ(h, 244);
        EXPECT_TRUE(got == opaque(first));

        // A new picture replaces the old one whole; one of another size
        // resizes the window to it.
        const std::vector<uint32_t> second = picture(350, 244, 77);
        ASSERT_TRUE(splash_show(second.data(), 350, 244));
        ASSERT_TRUE(splash_read_back(got, w, h));
        EXPECT_TRUE(got == opaque(second));
        const std::vector<uint32_t> wide = picture(500, 120, 3);
        ASSERT_TRUE(splash_show(wide.data(), 500, 120));
        ASSERT_TRUE(splash_read_back(got, w, h));
        EXPECT_EQ(w, 500);
        EXPECT_EQ(h, 120);
        EXPECT_TRUE(got == opaque(wide));

        destroy_splash();
        EXPECT_FALSE(splash_exists());
        EXPECT_FALSE(splash_read_back(got, w, h));
        EXPECT_TRUE(got.empty());
        destroy_splash();  // harmless

        // Open again after closing: the window system was left in order.
        ASSERT_TRUE(create_splash(b.backend, 8, 8));
        const std::vector<uint32_t> small = picture(8, 8, 9);
        EXPECT_TRUE(splash_show(small.data(), 8, 8));
        destroy_splash();
    }
}

TEST(Splash, RefusesBadRequestsWithOneLogLineEach) {
    LogCapture log;
    const std::vector<uint32_t> pixels = picture(16, 16, 5);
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
    EXPECT_TRUE(got == opaque(pixels));
    destroy_splash();
}

TEST(Splash, AVideoDriverThatCannotStartLeavesNoSplash) {
    LogCapture log;
    VideoDriver driver("no-such-driver");
    EXPECT_FALSE(create_splash(WindowBackend::sdl, 350, 244));
    EXPECT_FALSE(splash_exists());
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log.at(0).find("splash"), std::string::npos);
}

}  // namespace
