// The start-up panel in its splash (null backend): the panel's picture with
// the status text reaches the splash before the device exists, and the splash
// closes once the shown window has a presented frame, or when start-up fails.
// The last panel shown is kept as splash_panel.png in the working folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "overlay_fixture.h"
#include "platform/image.h"
#include "platform/platform_log.h"
#include "platform/splash.h"
#include "scene/gui/loading_screen.h"

namespace {

std::vector<std::string> g_log;
void keep_line(const char* line) { g_log.emplace_back(line); }

struct SplashPicture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

SplashPicture read_splash() {
    SplashPicture p;
    EXPECT_TRUE(splash_read_back(p.pixels, p.width, p.height));
    return p;
}

// Pixels of the message colour inside the message's rectangle.
int text_pixels(const SplashPicture& p) {
    int n = 0;
    for (int y = kLoadingBandY1; y < kLoadingBandY2; ++y)
        for (int x = kLoadingTextX1; x < kLoadingTextX2; ++x)
            if ((p.pixels.at(static_cast<size_t>(y) * p.width + x) & 0xFFFFFF) == kLoadingTextColor) ++n;
    return n;
}

struct LoadingSplashTest : ::testing::Test {
    BuiltinGlyphs glyphs;
    Window window;
    LoadingScreen& links = overlay_loading_screen();
    Overlay2D& o = overlay();
    App& a = app();

    void SetUp() override {
        ASSERT_TRUE(window.create(WindowBackend::null, "Quorlan", 0, 0, 640, 480));
        scene_proxy().quiet = 0;
        g_log.clear();
        set_platform_log_sink(keep_line);
    }
    void TearDown() override {
        close_loading_splash();
        destroy_splash();
        o.overlay_canvas_release();
        a.device.reset();
        a.adapter.reset();
        set_platform_log_sink(nullptr);
    }
    // The device exists from here on.
    void create_device() {
        a.adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters params;
        params.back_buffer_width = 640;
        params.back_buffer_height = 480;
        a.device = a.adapter->create_device(&window, params);
        ASSERT_TRUE(a.device);
    }
    // One watch period passes and the window's messages go through the
    // splash's watch, as the main loop hands them on.
    void tick() {
        window.null_advance_time(kLoadingSplashPollMs);
        WindowMessage m;
        while (window.peek_message(m)) loading_splash_on_message(m);
    }
};

TEST_F(LoadingSplashTest, PanelShowsInTheSplashUntilTheShownWindowHasAFrame) {
    open_loading_splash(window);
    EXPECT_FALSE(splash_exists());  // opened by the first picture, not before

    links.loading_begin();
    ASSERT_TRUE(o.panel_mode);
    links.loading_text(kStatusInitializingDevice);
    ASSERT_TRUE(splash_exists());
    const SplashPicture first = read_splash();
    ASSERT_EQ(first.width, kLoadingPanelWidth);
    ASSERT_EQ(first.height, kLoadingPanelHeight);
    EXPECT_GT(text_pixels(first), 50);
    // The whole panel, picture and band, as drawn.
    for (int i = 0; i < kLoadingPanelWidth * kLoadingPanelHeight; ++i)
        ASSERT_EQ(first.pixels[i] & 0xFFFFFF, o.panel_bitmap[i] & 0xFFFFFF) << i;
    Image png;
    ASSERT_TRUE(make_image(png, kLoadingPanelWidth, kLoadingPanelHeight, kImageFormatX8R8G8B8));
    std::memcpy(png.bytes.data(), first.pixels.data(), png.bytes.size());
    EXPECT_TRUE(save_png("splash_panel.png", png));

    tick();  // no device yet
    EXPECT_TRUE(splash_exists());

    // Later steps of the start-up replace the text on the same splash.
    create_device();
    links.loading_text(kStatusCreatingScene);
    const SplashPicture later = read_splash();
    EXPECT_GT(text_pixels(later), 50);
    EXPECT_FALSE(later.pixels == first.pixels);
    links.loading_end();
    EXPECT_FALSE(o.panel_mode);
    EXPECT_TRUE(splash_exists());  // the last step stays up until the window has a frame

    // A frame presented into the hidden window shows nothing.
    a.device->present();
    tick();
    tick();
    EXPECT_TRUE(splash_exists());

    window.show_normal();
    tick();
    tick();
    EXPECT_TRUE(splash_exists());  // shown, but nothing presented since
    a.device->present();
    tick();
    EXPECT_FALSE(splash_exists());
    EXPECT_EQ(o.panel_show, nullptr);
    // The watch's timer has stopped.
    window.null_advance_time(10 * kLoadingSplashPollMs);
    WindowMessage m;
    EXPECT_FALSE(window.peek_message(m));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LoadingSplashTest, FailedStartUpClosesTheSplashForGood) {
    open_loading_splash(window);
    links.loading_begin();
    links.loading_text(kStatusInitializingDevice);
    ASSERT_TRUE(splash_exists());

    close_loading_splash();  // the device could not be made
    EXPECT_FALSE(splash_exists());
    links.loading_text(kStatusInitializingDevice);
    EXPECT_FALSE(splash_exists());
    close_loading_splash();  // harmless
    EXPECT_FALSE(splash_exists());
}

TEST_F(LoadingSplashTest, ASplashThatCannotOpenIsLoggedOnceAndStartUpGoesOn) {
    // Another splash holds the place, so the panel's cannot open.
    ASSERT_TRUE(create_splash(WindowBackend::null, 4, 4));
    const uint32_t other[16] = {};
    ASSERT_TRUE(splash_show(other, 4, 4));
    open_loading_splash(window);
    links.loading_begin();
    const char* texts[] = {kStatusInitializingDevice, kStatusLoadingSounds, kStatusLoadingTextures};
    for (const char* t : texts) links.loading_text(t);
    int splash_lines = 0;
    for (const std::string& line : g_log) splash_lines += line.find("splash") != std::string::npos;
    EXPECT_EQ(splash_lines, 2);  // the refusal and the note that start-up goes on
    // The panel itself is still drawn, and the other splash is untouched.
    EXPECT_STREQ(scene_proxy().loading_message, kStatusLoadingTextures);
    const SplashPicture p = read_splash();
    EXPECT_EQ(p.width, 4);
    close_loading_splash();  // not the panel's to close
    EXPECT_TRUE(splash_exists());
    destroy_splash();

    // No timer free to watch for the first frame: no splash at all, rather
    // than one that would never close.
    g_log.clear();
    for (uint32_t id = 1; id <= window_max_timers; ++id) ASSERT_TRUE(window.set_timer(id, 1000));
    open_loading_splash(window);
    for (const char* t : texts) links.loading_text(t);
    EXPECT_FALSE(splash_exists());
    EXPECT_EQ(g_log.size(), 1u);
}

}  // namespace
