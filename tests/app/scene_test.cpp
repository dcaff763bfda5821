// The scene's start-up and shutdown: their order, the device released last,
// and a failed start-up that leaves the user's files alone.
#include "app/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/settings_file.h"

#include "scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using Calls = std::vector<std::string>;

TEST_F(SceneTest, StartupRunsEveryStepInOrderWithItsStatusTexts) {
    ASSERT_TRUE(scene->scene_startup());
    const Calls expected = {
        "begin_loading_screen",
        "\"Initializing Device\"",
        "\"Loading Sounds\"", "init_sound", "init_speech", "load_scene_sounds", "init_input fresh",
        "\"Loading Textures\"",
        "\"Indexing Vehicles\"", "index_vehicle_folders",
        "\"Indexing Scenery\"", "land_scan_sceneries",
        "\"Creating Scene\"", "read_settings", "sky_init", "sea_init", "land_init", "globe_create",
        "select_default_panel", "gui_restore",
        "end_loading_screen",
        "music_open music\\intro.mp3", "music_volume 700", "music_play",
    };
    EXPECT_EQ(scene_calls(), expected);
    EXPECT_TRUE(application->device);
    EXPECT_TRUE(application->front_end);
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_EQ(scene->animal_count, 0);
    EXPECT_EQ(scene->current_vehicle, nullptr);
    // The status texts reach the log too, in order.
    char log[4096];
    application->log.copy_text(log, sizeof log);
    const char* device = std::strstr(log, "Initializing Device");
    const char* creating = std::strstr(log, "Creating Scene");
    ASSERT_TRUE(device && creating);
    EXPECT_LT(device, creating);
}

TEST_F(SceneTest, IntroMusicNeedsTheSoundDeviceAndMusicOn) {
    struct Case {
        bool ready, music_on, plays;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        make_scene(fake_factories());
        scene->links.sound_ready = c.ready ? +[] { return true; } : +[] { return false; };
        scene->links.music_on = c.music_on ? +[] { return true; } : +[] { return false; };
        scene_calls().clear();
        ASSERT_TRUE(scene->scene_startup());
        EXPECT_EQ(only(scene_calls(), {"music_play"}).size(), c.plays ? 1u : 0u) << c.ready << c.music_on;
        scene->scene_shutdown();
    }
}

TEST_F(SceneTest, StartupWithEveryNeighbourAbsentReachesTheFrontEnd) {
    make_scene(NeighbourFactories{});
    scene->links = CoreLinks{};
    ASSERT_TRUE(scene->scene_startup());
    EXPECT_TRUE(application->front_end);
    scene->scene_frame_move();
    scene->scene_render();
    EXPECT_EQ(application->device->stats().presents, 1u);
    scene->scene_shutdown();
    EXPECT_FALSE(application->device);
}

TEST_F(SceneTest, ShutdownSavesThenReleasesEverythingWithTheDeviceLast) {
    start();
    scene->scene_sounds[3] = SoundBuffer{7};
    scene->scene_shutdown();
    const Calls expected = {
        "save_last_flight", "write_settings", "remove_all_vehicles", "remove_all_animal_flocks",
        "gui_invalidate", "panel_unload", "sky_release", "sea_release", "land_release", "globe_release",
        "release_sound_buffer", "music_stop", "music_close", "stop_speaking", "release_speech", "release_sound",
        "release_input", "net_close_session", "device held",
    };
    EXPECT_EQ(scene_calls(), expected);
    EXPECT_FALSE(application->device);
    EXPECT_FALSE(application->direct3d);
    EXPECT_FALSE(scene->scene_sounds[3]);
    // The destructor sees the device gone and does not shut down again.
    scene_calls().clear();
    scene.reset();
    EXPECT_TRUE(scene_calls().empty());
}

TEST_F(SceneTest, FailedStartupStopsAtTheDeviceAndItsShutdownWritesNothing) {
    application->device_factory = [](RenderAdapter&, Window*, const PresentParameters&,
                                     uint32_t) -> std::unique_ptr<RenderDevice> { return nullptr; };
    EXPECT_FALSE(scene->scene_startup());
    EXPECT_EQ(scene_calls(), (Calls{"begin_loading_screen", "\"Initializing Device\""}));
    ASSERT_TRUE(application->direct3d);  // the adapter was obtained
    // The destructor runs the shutdown, which must leave the settings, the
    // last flight and its picture alone and still release what exists.
    scene_calls().clear();
    scene.reset();
    const Calls& calls = scene_calls();
    EXPECT_TRUE(only(calls, {"save_last_flight", "write_settings"}).empty());
    EXPECT_FALSE(only(calls, {"release_input"}).empty());
    EXPECT_FALSE(application->direct3d);
}

TEST_F(SceneTest, FailedStartupLeavesTheUsersSettingsFileAsItWas) {
    const TempFolder folder("quorlan_scene_");
    const std::string mine = "1\t\t[music_on]\r\n800\t\t[window_width]\r\n";
    std::ofstream(kSettingsFileName, std::ios::binary) << mine;

    link_settings_file(scene->links);
    application->device_factory = [](RenderAdapter&, Window*, const PresentParameters&,
                                     uint32_t) -> std::unique_ptr<RenderDevice> { return nullptr; };
    EXPECT_FALSE(scene->scene_startup());
    scene.reset();
    std::ifstream in(kSettingsFileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), mine);
}

}  // namespace
