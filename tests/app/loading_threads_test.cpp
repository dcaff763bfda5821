// The loading-job protocol: the main thread's 500 ms redraws with the latest
// message, the quiet flag around them, a failing job, refused long names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/scene_proxy.h"
#include "platform/image.h"
#include "platform/window.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

namespace {

struct Shown {
    std::mutex m;
    std::vector<std::string> texts;
    std::vector<int> quiet_seen;
    std::vector<std::thread::id> threads;  // which thread showed each text
};
Shown& shown() {
    static Shown s;
    return s;
}

// The loading screen's texts, with the quiet flag each was shown under, and the threads
// its begin and end came from.
struct RecordingScreen : LoadingScreen {
    std::vector<std::thread::id> begins, ends;
    void loading_begin() override { begins.push_back(std::this_thread::get_id()); }
    void loading_end() override { ends.push_back(std::this_thread::get_id()); }
    void loading_text(const char* t) override {
        std::lock_guard<std::mutex> hold(shown().m);
        shown().texts.push_back(t);
        shown().quiet_seen.push_back(scene_proxy().quiet);
        shown().threads.push_back(std::this_thread::get_id());
    }
};

// A land whose scenery load the test sets, recording its object-list steps.
struct JobLand : Land {
    void (*load)(const char* name) = nullptr;
    std::vector<std::string> steps;
    void land_load_scenery(const char* name) override {
        if (load) load(name);
    }
    void land_read_place_lists() override { steps.push_back("place lists"); }
    void land_read_objects() override { steps.push_back("objects"); }
    void land_release_objects() override { steps.push_back("release"); }
    void land_create_visible_objects() override { steps.push_back("create"); }
};

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        neighbours().loading_screen = &screen_;
        neighbours().land = &land_;
        {
            std::lock_guard<std::mutex> hold(shown().m);
            shown().texts.clear();
            shown().quiet_seen.clear();
            shown().threads.clear();
        }
        set_loading_quiet(scene_proxy(), false);
    }
    void TearDown() override {
        set_loading_message(scene_proxy(), "");
    }
    NeighboursScope neighbours_scope_;
    RecordingScreen screen_;
    JobLand land_;
};

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST_F(LoadingTest, LongJobRedrawsLatestMessageQuickJobDoesNot) {
    const int quick = run_loading_job([](void*) {}, nullptr, nullptr, true, false);
    EXPECT_EQ(quick, 0);
    // The long job lasts until the main thread has redrawn twice (a minute at most), so
    // that a busy machine, which stretches every sleep, changes nothing but the wall time.
    static std::thread::id main_thread;
    main_thread = std::this_thread::get_id();
    const int slow = run_loading_job(
        [](void*) {
            set_loading_message(scene_proxy(), "Loading 100% of Terrain");
            const auto redraws = [] {
                std::lock_guard<std::mutex> hold(shown().m);
                return std::count(shown().threads.begin(), shown().threads.end(), main_thread);
            };
            for (int i = 0; i < 6000 && redraws() < 2; ++i) sleep_ms(10);
        },
        nullptr, nullptr, true, false);
    EXPECT_GE(slow, 2);
    EXPECT_LE(slow, 3);
    std::lock_guard<std::mutex> hold(shown().m);
    ASSERT_FALSE(shown().texts.empty());
    EXPECT_EQ(shown().texts.back(), "Loading 100% of Terrain");  // shown literally
    for (int q : shown().quiet_seen) EXPECT_EQ(q, 0);            // cleared around each redraw
    EXPECT_EQ(scene_proxy().quiet, 0);                           // and clear after the job
}

TEST_F(LoadingTest, FailedJobReportsAndTheWorldStaysUsable) {
    static std::atomic<int> loads{0};
    loads = 0;
    land_.load = [](const char* name) {
        ++loads;
        EXPECT_STREQ(name, "Alps");
        set_loading_message(scene_proxy(), "Failed to load DEM file");
        sleep_ms(600);
    };
    load_scenery_threaded("Alps");
    EXPECT_EQ(loads, 1);
    char text[kLoadingMessageSize];
    copy_loading_message(scene_proxy(), text, sizeof text);
    EXPECT_STREQ(text, "Failed to load DEM file");
    EXPECT_EQ(scene_proxy().quiet, 0);
    // A second job runs normally afterwards.
    load_scenery_threaded("Alps");
    EXPECT_EQ(loads, 2);

    for (const std::string& bad : {std::string("../x"), std::string(130, 'a'), std::string()}) {
        load_scenery_threaded(bad.c_str());
        EXPECT_EQ(loads, 2) << bad;
    }
}

// The object lists are read and their objects remade on one worker, under one loading
// screen that only the main thread begins and ends.
TEST_F(LoadingTest, ObjectListReloadKeepsTheLoadingScreenOnTheMainThread) {
    const uint8_t auto_objects = app().use_auto_obj;
    app().use_auto_obj = 0;
    load_object_lists_threaded();
    app().use_auto_obj = auto_objects;
    const std::vector<std::string> steps = {"place lists", "objects", "release", "create", "create"};
    EXPECT_EQ(land_.steps, steps);
    const std::vector<std::thread::id> main_only = {std::this_thread::get_id()};
    EXPECT_EQ(screen_.begins, main_only);
    EXPECT_EQ(screen_.ends, main_only);
}

// The worker loads the file into the application's device; a path too long is
// refused and a missing file fails, both leaving the handle as it was.
TEST_F(LoadingTest, BackgroundTextureLoadsOnAWorkerAndBoundsItsPath) {
    TempFolder folder("quorlan_background_texture_");
    Image picture;
    ASSERT_TRUE(make_image(picture, 4, 4, kImageFormatA8R8G8B8));
    std::fill(picture.bytes.begin(), picture.bytes.end(), uint8_t(200));
    ASSERT_TRUE(save_png("a.png", picture));
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 64, 64));
    RenderAdapter adapter(RenderBackendKind::null);
    app().device = adapter.create_device(&window, PresentParameters{});
    ASSERT_NE(app().device, nullptr);

    TextureHandle tex;
    EXPECT_TRUE(load_texture_in_background("a.png", tex, "Loading Photo"));
    EXPECT_TRUE(app().device->alive(tex));
    const TextureHandle loaded = tex;
    EXPECT_FALSE(load_texture_in_background("missing.png", tex, "Loading Photo"));
    EXPECT_FALSE(load_texture_in_background(std::string(kTexturePathChars + 1, 'p').c_str(), tex, "Loading Photo"));
    EXPECT_EQ(tex, loaded);
    app().device->release(tex);
    app().device.reset();
}

}  // namespace
