// The scene's start-up and shutdown: their order, the settings read before
// what they set, the user's files written at shutdown and the sound, speech
// and input released with the device last, and a failed start-up that leaves
// the user's files alone.
#include "app/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/input_devices.h"
#include "app/main_loop.h"
#include "app/scene_startup.h"
#include "app/settings_file.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"

#include "scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using Calls = std::vector<std::string>;

// A pilot that logs the last flight's situation and logbook line.
struct LoggingPilot : Pilot {
    void append_logbook(const char* vehicle_name) override { record(std::string("logbook ") + vehicle_name); }
    bool save_situation(const char* path, const char* description) override {
        (void)description;
        record(std::string("situation ") + path);
        return true;
    }
};

// A vehicle whose name is its label.
struct NamedVehicle : FakeVehicle {
    explicit NamedVehicle(const char* label) : FakeVehicle(label) {}
    const char* vehicle_name() const override { return label_.c_str(); }
};

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SceneTest, StartupRunsEveryStepInOrderWithItsStatusTexts) {
    write_text(kSettingsFileName, "700\t[volume_music]\n0.9\t[normal_fov]\n");
    write_text("panels/compass.cfg", "compass panel_name\n");
    ASSERT_TRUE(scene->scene_startup());
    // The settings are read before the intro music starts (its volume is the file's).
    const Calls expected = {
        "begin_loading_screen",
        "\"Initializing Device\"",
        "\"Loading Sounds\"",
        "\"Loading Textures\"",
        "\"Indexing Vehicles\"",
        "\"Indexing Scenery\"", "land_scan_sceneries",
        "\"Creating Scene\"", "sky_init", "sea_init", "land_init", "globe_create",
        "panel_load compass", "gui_restore",
        "end_loading_screen",
        "music_open music\\intro.mp3", "music_volume 700", "music_play",
    };
    EXPECT_EQ(scene_calls(), expected);
    // The sound device is open as the null driver allows, the voices run through it,
    // and the file's field of view reached this scene's camera.
    EXPECT_TRUE(sound_system().sound_ready);
    EXPECT_TRUE(speech_voice().speech_available);
    EXPECT_FLOAT_EQ(scene->normal_fov, 0.9f);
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

// The program's own start-up: the title screen first, the parts it does not
// show after it, one a step in the full start-up's order, and every part left
// before a message that may lead beyond the title; a shutdown drops the rest.
TEST_F(SceneTest, TitleFirstStartupBuildsTheRestBehindTheTitle) {
    write_text("panels/compass.cfg", "compass panel_name\n");
    const Calls parts = {"sky_init", "sea_init", "land_init", "globe_create", "panel_load compass"};
    ASSERT_TRUE(scene_startup_to_title(*scene));
    EXPECT_TRUE(only(scene_calls(), parts).empty());
    EXPECT_EQ(only(scene_calls(), {"gui_restore", "end_loading_screen", "music_play"}),
              (Calls{"gui_restore", "end_loading_screen", "music_play"}));
    EXPECT_TRUE(application->front_end);
    // The shared textures first (no neighbour sees them), then one neighbour a step.
    for (size_t step = 0; step <= parts.size(); ++step) {
        scene_calls().clear();
        EXPECT_TRUE(scene_startup_waiting(*scene));
        EXPECT_TRUE(scene_startup_step(*scene));
        EXPECT_EQ(only(scene_calls(), parts), step == 0 ? Calls{} : Calls{parts[step - 1]}) << step;
    }
    EXPECT_FALSE(scene_startup_waiting(*scene));
    EXPECT_FALSE(scene_startup_step(*scene));
    scene->scene_shutdown();

    struct Case {
        uint32_t message;
        bool builds;  // the parts left after the shared textures are built before it goes on
    } cases[] = {{msg_mousemove, false}, {msg_activate, false}, {msg_size, false}, {msg_timer, false},
                 {msg_keydown, true}, {msg_char, true}, {msg_lbuttondown, true}, {msg_mousewheel, true}};
    for (const Case& c : cases) {
        make_scene(fake_factories());
        ASSERT_TRUE(scene_startup_to_title(*scene));
        ASSERT_TRUE(scene_startup_step(*scene));  // the shared textures, after the first title frame
        scene_calls().clear();
        scene_on_message({c.message, 0, 0});
        EXPECT_EQ(only(scene_calls(), parts), c.builds ? parts : Calls{}) << c.message;
        EXPECT_EQ(scene_startup_waiting(*scene), !c.builds) << c.message;
        scene->scene_shutdown();
        EXPECT_FALSE(scene_startup_waiting(*scene));
        scene_calls().clear();
        EXPECT_FALSE(scene_startup_step(*scene));
        EXPECT_TRUE(only(scene_calls(), parts).empty());
    }
}

// Without a sound device no music plays either: see RandomMusicNeverPicksTheIntro,
// which shares the check.
TEST_F(SceneTest, IntroMusicNeedsMusicOnInTheSettings) {
    struct Case {
        const char* settings;
        bool plays;
    } cases[] = {{"", true}, {"1\t[music_on]\n", true}, {"0\t[music_on]\n", false}};
    for (const Case& c : cases) {
        make_scene(fake_factories());
        write_text(kSettingsFileName, c.settings);
        scene_calls().clear();
        ASSERT_TRUE(scene->scene_startup());
        EXPECT_EQ(only(scene_calls(), {"music_play"}).size(), c.plays ? 1u : 0u) << c.settings;
        scene->scene_shutdown();
    }
}

TEST_F(SceneTest, StartupWithEveryNeighbourAbsentReachesTheFrontEnd) {
    make_scene(NeighbourFactories{});
    ASSERT_TRUE(scene->scene_startup());
    EXPECT_TRUE(application->front_end);
    scene->scene_frame_move();
    scene->scene_render();
    EXPECT_EQ(application->device->stats().presents, 1u);
    scene->scene_shutdown();
    EXPECT_FALSE(application->device);
}

TEST_F(SceneTest, ShutdownSavesThenReleasesEverythingWithTheDeviceLast) {
    LoggingPilot pilot;
    neighbours().pilot = &pilot;
    start();
    application->front_end = 0;  // in flight: the last flight is saved
    scene->vehicles[scene->vehicle_count++] = scene->current_vehicle = new NamedVehicle("Alpha");
    scene->animals[scene->animal_count++] = new FakeAnimal("a0");
    scene->scene_sounds[3] = SoundBuffer{7};
    scene->scene_shutdown();
    // The last flight is saved while its vehicle is still there to be drawn in
    // its picture and named in the logbook; then everything goes.
    const Calls& calls = scene_calls();
    const auto saved = std::find(calls.begin(), calls.end(), "situation situations\\LastFlight.txt");
    ASSERT_NE(saved, calls.end());
    EXPECT_NE(std::find(calls.begin(), saved, "Alpha model"), saved);
    const Calls expected = {
        "situation situations\\LastFlight.txt", "logbook Alpha",
        "gui_invalidate", "panel_unload", "sky_release", "sea_release", "land_release", "globe_release",
        "music_stop", "music_close", "net_close_session", "device held",
    };
    EXPECT_EQ(Calls(saved, calls.end()), expected);
    EXPECT_NE(file_text(kSettingsFileName).find("[volume_music]"), std::string::npos);
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_EQ(scene->animal_count, 0);
    EXPECT_EQ(scene->current_vehicle, nullptr);
    EXPECT_FALSE(scene->scene_sounds[3]);
    EXPECT_FALSE(sound_system().sound_ready);
    EXPECT_FALSE(speech_voice().speech_available);
    EXPECT_FALSE(input_devices().acquired);
    EXPECT_FALSE(application->device);
    EXPECT_FALSE(application->adapter);
    // The destructor sees the device gone and does not shut down again.
    scene_calls().clear();
    scene.reset();
    EXPECT_TRUE(scene_calls().empty());
}

TEST_F(SceneTest, FailedStartupStopsAtTheDeviceAndItsShutdownWritesNothing) {
    application->device_factory = [](RenderAdapter&, Window*,
                                     const PresentParameters&) -> std::unique_ptr<RenderDevice> { return nullptr; };
    EXPECT_FALSE(scene->scene_startup());
    EXPECT_EQ(scene_calls(), (Calls{"begin_loading_screen", "\"Initializing Device\""}));
    ASSERT_TRUE(application->adapter);  // the adapter was obtained
    // The destructor runs the shutdown, which must leave the settings, the
    // last flight and its picture alone and still release what exists.
    scene_calls().clear();
    scene.reset();
    const Calls& calls = scene_calls();
    EXPECT_TRUE(only(calls, {"net_close_session"}).size() == 1);  // what exists is still released
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    EXPECT_FALSE(application->adapter);
}

TEST_F(SceneTest, FailedStartupLeavesTheUsersSettingsFileAsItWas) {
    const TempFolder folder("quorlan_scene_");
    const std::string mine = "1\t\t[music_on]\r\n800\t\t[window_width]\r\n";
    std::ofstream(kSettingsFileName, std::ios::binary) << mine;

    application->device_factory = [](RenderAdapter&, Window*,
                                     const PresentParameters&) -> std::unique_ptr<RenderDevice> { return nullptr; };
    EXPECT_FALSE(scene->scene_startup());
    scene.reset();
    EXPECT_EQ(file_text(kSettingsFileName), mine);
}

}  // namespace
