// Loading screens on the null device: what print_message stores and when it
// draws, the 10-second progress cycle, the start-up texts on the panel, and a
// picture file in place of the program's own.
#include "scene/gui/loading_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "overlay_fixture.h"
#include "platform/resources.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> g_panel_texts;  // loading_message each time the panel was shown
std::vector<uint32_t> g_panel;           // the latest panel shown

void record_panel(const uint32_t* pixels, int width, int height) {
    g_panel.assign(pixels, pixels + static_cast<size_t>(width) * height);
    g_panel_texts.emplace_back(scene_proxy().loading_message);
}

uint32_t panel_pixel(int x, int y) { return g_panel.at(static_cast<size_t>(y) * kLoadingPanelWidth + x) & 0xFFFFFF; }

struct LoadingScreenTest : ::testing::Test {
    BuiltinGlyphs glyphs;
    NullDevice null;
    Overlay2D& o = overlay();
    SceneProxy& proxy = scene_proxy();

    void SetUp() override {
        o.overlay_restore(*null.device);
        o.panel_show = record_panel;
        g_panel_texts.clear();
        g_panel.clear();
        proxy.quiet = 0;
        proxy.loading_message[0] = 0;
    }
    void TearDown() override {
        o.overlay_canvas_release();
        o.overlay_end_progress();
        o.overlay_release();
        o.device = nullptr;
        o.panel_show = nullptr;
        app().adapter.reset();
        proxy.quiet = 0;
    }
    // The device exists from here on: loading screens open on the device.
    void device_exists() { app().adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null); }
    uint64_t presents() const { return null.device->stats().presents; }
};

TEST_F(LoadingScreenTest, PrintMessageFormatsArgumentsAndCutsTo119Characters) {
    print_message(proxy, "Loading Vehicle [%s]", "Fw 190");
    EXPECT_STREQ(proxy.loading_message, "Loading Vehicle [Fw 190]");
    // A "%" in an argument is text.
    print_message(proxy, "Respawning [%s]", "100% %n%s");
    EXPECT_STREQ(proxy.loading_message, "Respawning [100% %n%s]");
    // The current message as an argument of the next one.
    print_message(proxy, "Alps");
    print_message(proxy, "Loading [%s] %d", proxy.loading_message, 2);
    EXPECT_STREQ(proxy.loading_message, "Loading [Alps] 2");
    const std::string long_name(200, 'x');
    print_message(proxy, "%s", long_name.c_str());
    EXPECT_EQ(std::strlen(proxy.loading_message), 119u);
}

TEST_F(LoadingScreenTest, RedrawOfTheCurrentMessageShowsItLiterally) {
    o.overlay_begin_loading_screen();  // no device yet: the panel
    ASSERT_TRUE(o.panel_mode);
    std::strcpy(proxy.loading_message, "Scenery %s%n 100%");
    print_message(proxy, proxy.loading_message);
    EXPECT_STREQ(proxy.loading_message, "Scenery %s%n 100%");
    EXPECT_EQ(g_panel_texts, std::vector<std::string>{"Scenery %s%n 100%"});
    o.overlay_end_loading_screen();

    device_exists();
    o.overlay_begin_loading_screen();
    ASSERT_TRUE(o.progress_mode);
    const uint64_t before = presents();
    print_message(proxy, proxy.loading_message);
    EXPECT_STREQ(proxy.loading_message, "Scenery %s%n 100%");
    EXPECT_EQ(presents(), before + 1);
}

TEST_F(LoadingScreenTest, QuietAndOtherThreadsOnlyStoreTheMessage) {
    device_exists();
    o.overlay_begin_loading_screen();
    const uint64_t before = presents();
    const uint64_t draws = null.device->stats().draws;

    proxy.quiet = 1;
    print_message(proxy, "Loading Sea");
    EXPECT_STREQ(proxy.loading_message, "Loading Sea");
    EXPECT_EQ(presents(), before);
    EXPECT_EQ(null.device->stats().draws, draws);

    // A loading worker's message waits for the main thread's next redraw.
    proxy.quiet = 0;
    std::thread worker([this] { print_message(proxy, "Loading Weather"); });
    worker.join();
    EXPECT_STREQ(proxy.loading_message, "Loading Weather");
    EXPECT_EQ(presents(), before);

    print_message(proxy, proxy.loading_message);
    EXPECT_EQ(presents(), before + 1);
    EXPECT_GT(null.device->stats().draws, draws);

    // Without an open loading screen nothing is drawn either.
    o.overlay_end_loading_screen();
    print_message(proxy, "Loading Position");
    EXPECT_EQ(presents(), before + 1);
    EXPECT_STREQ(proxy.loading_message, "Loading Position");

    // The panel holds back too.
    app().adapter.reset();
    o.overlay_begin_loading_screen();
    proxy.quiet = 1;
    print_message(proxy, "Loading Sea");
    EXPECT_TRUE(g_panel_texts.empty());
}

TEST(LoadingProgress, AdvancesInATenSecondCycle) {
    struct Case {
        int32_t time;
        uint32_t last, now;
        int32_t expected;
    } cases[] = {
        {0, 1000, 1000, 0},
        {0, 1000, 3500, 2500},
        {9900, 0, 200, 100},               // past the end starts again
        {0, 1000, 26000, 5000},            // 25 seconds in one step
        {500, 0xFFFFFF00u, 0x100u, 1012},  // the tick count wraps
        {0, 5000, 1000, 0},                // a tick from before the last one
        {9999, 7, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loading_progress_advance(c.time, c.last, c.now), c.expected) << c.time << " " << c.last << " " << c.now;

    // 25 seconds in 100 ms steps: the bar fills twice and a half, the
    // percentage runs 0..99 and back.
    int32_t t = 0;
    int wraps = 0, highest = 0;
    for (uint32_t tick = 0; tick < 25000; tick += 100) {
        const int32_t next = loading_progress_advance(t, tick, tick + 100);
        if (next < t) ++wraps;
        t = next;
        highest = std::max(highest, t / 100);
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(highest, 99);
    EXPECT_EQ(t, 5000);
}

TEST_F(LoadingScreenTest, StartUpTextsReachThePanelInOrderAndReplaceEachOther) {
    LoadingScreen& links = overlay_loading_screen();
    const char* texts[] = {kStatusInitializingDevice, kStatusLoadingSounds, kStatusLoadingTextures,
                           kStatusIndexingVehicles, kStatusIndexingScenery, kStatusCreatingScene};
    links.loading_begin();
    ASSERT_TRUE(o.panel_mode);
    const uint64_t before = presents();

    links.loading_text(texts[0]);
    ASSERT_EQ(g_panel.size(), static_cast<size_t>(kLoadingPanelWidth * kLoadingPanelHeight));
    // Yellow text on the tan band; the 16th character ends near the text
    // rectangle's right edge.
    const int text_y = kLoadingBandY1 + 6, far_x = kLoadingTextX1 + 15 * 9 + 4;
    EXPECT_EQ(panel_pixel(kLoadingTextX1 + 3, text_y), kLoadingTextColor);
    EXPECT_EQ(panel_pixel(far_x, text_y), kLoadingTextColor);
    EXPECT_EQ(panel_pixel(kLoadingBandX1 + 1, text_y), kLoadingBandColor);
    EXPECT_EQ(panel_pixel(kLoadingTextX2 + 2, text_y), kLoadingBandColor);  // clipped

    // The device appears; a loading step opened now turns the device screen on,
    // but the messages stay on the panel until it closes.
    device_exists();
    o.overlay_begin_loading_screen();
    EXPECT_TRUE(o.progress_mode);
    for (int i = 1; i < 6; ++i) links.loading_text(texts[i]);
    EXPECT_EQ(presents(), before);
    const std::vector<std::string> expected(std::begin(texts), std::end(texts));
    EXPECT_EQ(g_panel_texts, expected);
    // "Creating Scene" is shorter: the band covers the end of the longer texts.
    EXPECT_EQ(panel_pixel(far_x, text_y), kLoadingBandColor);

    links.loading_end();  // closes the panel first
    EXPECT_FALSE(o.panel_mode);
    EXPECT_TRUE(o.progress_mode);
    print_message(proxy, "Loading Land Textures");
    EXPECT_EQ(presents(), before + 1);
    links.loading_end();
    EXPECT_FALSE(o.progress_mode);
    EXPECT_EQ(o.progress_time, 0);
}

// A picture file replaces the program's own behind the screen and null puts
// it back; a file that does not load leaves the program's own with a log line.
TEST_F(LoadingScreenTest, APictureFileStandsInForTheProgramsOwn) {
    TempFolder folder("quorlan_loading_picture_");
    const ResourceBytes other = find_resource("RCDATA", 239);  // 512 by 512
    ASSERT_NE(other.data, nullptr);
    write_text("situation.jpg", std::string_view(reinterpret_cast<const char*>(other.data), other.size));
    const auto width = [this] {
        SurfaceDesc d;
        return o.overlay_picture && null.device->get_level_desc(o.overlay_picture, 0, d) ? d.width : 0u;
    };
    ASSERT_EQ(width(), 1024u) << "the program's own picture";
    LoadingScreen& links = overlay_loading_screen();
    links.loading_picture("situation.jpg");
    EXPECT_EQ(width(), 512u);
    links.loading_picture(nullptr);
    EXPECT_EQ(width(), 1024u);
    const size_t log_before = app().log.length();
    links.loading_picture("absent.jpg");
    EXPECT_EQ(width(), 1024u);
    EXPECT_GT(app().log.length(), log_before);
}

}  // namespace
