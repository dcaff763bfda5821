// The scenery loaded ahead behind the title: out of sight until a load of
// the same name takes it, let go (and unloaded) otherwise, quiet meanwhile.
#include "app/scenery_preload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/loading_threads.h"
#include "app/scene_proxy.h"
#include "support/null_neighbours.h"

namespace {

// A land whose loads and unloads are counted and which says what a real one
// says on the hub: the named scenery is loaded, unless its name is "Broken".
struct CountingLand : Land {
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    std::atomic<int> quiet_during_load{-1};
    std::string last;
    void land_load_scenery(const char* name) override {
        ++loads;
        last = name;
        quiet_during_load = scene_proxy().quiet;
        if (std::strcmp(name, "Broken") == 0) return;
        std::snprintf(scene_proxy().scenery_name, sizeof scene_proxy().scenery_name, "%s", name);
        scene_proxy().scenery_loaded = 1;
        scene_proxy().geographic_scenery = 1;
    }
    void land_unload() override {
        ++unloads;
        scene_proxy().scenery_name[0] = '\0';
        scene_proxy().scenery_loaded = 0;
        scene_proxy().geographic_scenery = 0;
    }
};

class SceneryPreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        neighbours().land = &land_;
        land_.land_unload();
        land_.unloads = 0;
    }
    void TearDown() override { scenery_preload_forget(); }
    NeighboursScope neighbours_scope_;
    CountingLand land_;
};

// Steps as the title's frames do until the preload ends (a bounded wait).
void step_until_done() {
    for (int i = 0; i < 2000 && scenery_preload_running(); ++i) {
        scenery_preload_step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(SceneryPreloadTest, LoadsOutOfSightAndTheSameNameTakesItWithoutASecondLoad) {
    ASSERT_TRUE(scenery_preload_start("Alps"));
    EXPECT_FALSE(scenery_preload_start("Holm"));  // one at a time
    step_until_done();
    ASSERT_FALSE(scenery_preload_running());
    EXPECT_EQ(land_.loads, 1);
    EXPECT_EQ(land_.quiet_during_load, 1);  // its messages are not drawn over the title
    const SceneProxy& hub = scene_proxy();
    EXPECT_EQ(hub.quiet, 0);
    EXPECT_EQ(hub.scenery_loaded, 0);  // the front end sees no scenery, as before
    EXPECT_STREQ(hub.scenery_name, "");

    load_scenery_threaded("Alps");
    EXPECT_EQ(land_.loads, 1);
    EXPECT_EQ(hub.scenery_loaded, 1);
    EXPECT_EQ(hub.geographic_scenery, 1);
    EXPECT_STREQ(hub.scenery_name, "Alps");
    // Taken once: a later load of the same name reads it again.
    land_.land_unload();
    load_scenery_threaded("Alps");
    EXPECT_EQ(land_.loads, 2);
}

TEST_F(SceneryPreloadTest, AnotherSceneryLoadsAsBeforeAndTheHeldOneIsNotTakenLater) {
    ASSERT_TRUE(scenery_preload_start("Alps"));
    load_scenery_threaded("Holm");  // waits for the preload, then loads its own
    EXPECT_EQ(land_.loads, 2);
    EXPECT_EQ(land_.last, "Holm");
    EXPECT_STREQ(scene_proxy().scenery_name, "Holm");
    load_scenery_threaded("Alps");
    EXPECT_EQ(land_.loads, 3);
}

TEST_F(SceneryPreloadTest, ForgetUnloadsOnlyAHeldScenery) {
    struct Case {
        const char* name;
        int unloads;  // a failed load leaves nothing to unload
    } cases[] = {{"Alps", 1}, {"Broken", 0}};
    for (const Case& c : cases) {
        land_.unloads = 0;
        ASSERT_TRUE(scenery_preload_start(c.name));
        scenery_preload_forget();  // waits for the worker first
        EXPECT_FALSE(scenery_preload_running());
        EXPECT_EQ(land_.unloads, c.unloads) << c.name;
        scenery_preload_forget();
        EXPECT_EQ(land_.unloads, c.unloads) << c.name;
        EXPECT_FALSE(scenery_preload_take(c.name)) << c.name;
    }
}

TEST_F(SceneryPreloadTest, UnsafeNamesStartNothing) {
    for (const std::string& bad : {std::string("../x"), std::string(200, 'a'), std::string()})
        EXPECT_FALSE(scenery_preload_start(bad.c_str())) << bad;
    EXPECT_FALSE(scenery_preload_start(nullptr));
    EXPECT_FALSE(scenery_preload_running());
    EXPECT_EQ(land_.loads, 0);
}

}  // namespace
