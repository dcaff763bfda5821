// The start-up splash on SDL's headless video drivers: a window surface, no
// GL context, but the same drivers and Mesa modules as the GL tests, whose
// lasting allocations keep these tests in the program without leak checks.
#include "platform/splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/window.h"
#include "splash_fixture.h"
#include "tests/support/gl_device_fixture.h"

namespace {

// Sets SDL_VIDEODRIVER for the life of the object, then puts back what was there.
struct VideoDriver {
    explicit VideoDriver(const char* name) {
        const char* was = std::getenv("SDL_VIDEODRIVER");
        had = was != nullptr;
        if (was) previous = was;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (had)
            setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    bool had = false;
    std::string previous;
};

TEST(SdlSplash, ShowsPicturesAndClosesOnTheHeadlessDrivers) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        VideoDriver use(driver);
        splash_test_show_sequence(WindowBackend::sdl);
    }
}

// Start-up shows the panel in the splash while the program's device already
// draws into its own window: the splash must leave the device's context
// current, or the program's frames go to no window at all.
TEST(SdlSplash, PicturesLeaveTheDeviceDrawingIntoItsOwnWindow) {
    Window window;
    RenderAdapter adapter(RenderBackendKind::gl);
    std::unique_ptr<RenderDevice> dev = create_test_device(window, adapter, 64, 48, "main");
    ASSERT_TRUE(dev);

    ASSERT_TRUE(create_splash(WindowBackend::sdl, 350, 244));
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int step = 0; step < 3; ++step) {
        const std::vector<uint32_t> panel = splash_test_picture(350, 244, static_cast<uint32_t>(step));
        ASSERT_TRUE(splash_show(panel.data(), 350, 244));
        dev->clear(clear_target, colours[step], 1.0f, 0);
        std::vector<uint8_t> rgba;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(dev->read_pixels(back_buffer_surface(), rgba, w, h));
        ASSERT_EQ(w, 64u);
        ASSERT_GE(rgba.size(), 4u);
        const uint32_t got = 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
        EXPECT_EQ(got, colours[step]) << "step " << step;
        dev->present();
        std::vector<uint32_t> shown;
        int sw = 0, sh = 0;
        ASSERT_TRUE(splash_read_back(shown, sw, sh));
        EXPECT_TRUE(shown == splash_test_opaque(panel)) << "step " << step;
    }
    destroy_splash();
}

}  // namespace
