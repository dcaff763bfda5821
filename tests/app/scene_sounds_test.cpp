// The scene sounds on the null sound backend: loading, volumes (change and
// bang keep theirs), stopping everything, and the wind and wave pitch.
#include "app/scene_services.h"
#include "support/null_neighbours.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "platform/window.h"
#include "platform/sound_local.h"
#include "scene_services_fixture.h"

namespace {

// Sample rate of the test waves: a frequency reads back as pitch x rate.
constexpr uint32_t kTestRate = 10000;

// A mono 16-bit wave of 0.1 s.
void write_wave(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const uint32_t frames = kTestRate / 10, bytes = frames * 2;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kTestRate);
    u32(kTestRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i * 37));
    std::fclose(f);
}

struct LoggedMusic : FakeMusic {
    void music_set_volume(int32_t v) override { volume = v; }
    int32_t volume = -1;
};

class SceneSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files in upper case: the scene finds them whatever their case.
        for (const char* name : kSceneSoundFiles) {
            std::string rel = name;
            for (char& c : rel) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            write_wave(world.root() / rel);
        }
        app().log.clear();  // a full log would drop the lines looked for
        SoundSystem& s = sound_system();
        s.release_sound();
        s.backend_kind = SoundBackendKind::null;
        ASSERT_TRUE(s.init_sound());
        s.sound_on = 1;
        TestFactories f;
        f.music = []() -> Music* { return new LoggedMusic; };
        scene = std::make_unique<Scene>(app(), f);
        SceneProxy& p = scene_proxy();
        p.camera_above_water = 1;
        p.camera_altitude = 0;
        p.wind_speed = 0;
    }
    void TearDown() override {
        scene.reset();
        SoundSystem& s = sound_system();
        s.release_sound();
        s.volume_wind = kDefaultVolumeWind;
        s.volume_wave = kDefaultVolumeWave;
        s.volume_sounds = kDefaultVolumeSounds;
        s.volume_music = kDefaultVolumeMusic;
        s.sound_on = 1;
    }
    NullSoundBackend& backend() { return *static_cast<NullSoundBackend*>(sound_system().device().backend()); }
    // Each test loads the sounds once into a fresh device, so slot k's buffer
    // is the backend's voice k + 1.
    const NullSoundBackend::Voice& voice(int slot) {
        static const NullSoundBackend::Voice none;
        const NullSoundBackend::Voice* v = backend().voice(static_cast<uint32_t>(slot) + 1);
        return v ? *v : none;
    }
    // The frequency a slot plays at, Hz.
    long frequency(int slot) { return std::lround(voice(slot).pitch * kTestRate); }

    TempWorld world;
    std::unique_ptr<Scene> scene;
};

TEST_F(SceneSoundsTest, LoadsTheElevenFilesAndSkipsMissingOnes) {
    std::filesystem::remove(world.root() / "SOUNDS" / "HORN.WAV");
    load_scene_sounds(*scene);
    for (int i = 0; i < kSceneSoundsLoaded; ++i) {
        EXPECT_EQ(static_cast<bool>(scene->scene_sounds[i]), i != kSceneSoundHorn) << i;
    }
    EXPECT_FALSE(scene->scene_sounds[11]);
    EXPECT_NE(program_log().find("Failed to load sounds\\horn.wav"), std::string::npos);
    EXPECT_EQ(sound_system().device().buffer_count(), kSceneSoundsLoaded - 1);
    // A second load replaces the buffers instead of leaking them.
    load_scene_sounds(*scene);
    EXPECT_EQ(sound_system().device().buffer_count(), kSceneSoundsLoaded - 1);

    // Without the sound object nothing is loaded.
    scene = std::make_unique<Scene>(app(), NeighbourFactories{});
    sound_system().release_sound();
    load_scene_sounds(*scene);
    for (SoundBuffer b : scene->scene_sounds) EXPECT_FALSE(b);
    // And nothing breaks on the empty slots.
    scene_apply_sound_volumes(*scene);
    scene_stop_all_sounds(*scene);
    scene_update_wind_sound(*scene);
}

TEST_F(SceneSoundsTest, VolumesFollowTheirSettingsButChangeAndBangKeepTheirs) {
    load_scene_sounds(*scene);
    SoundSystem& s = sound_system();
    s.volume_wind = -100;
    s.volume_wave = -200;
    s.volume_sounds = -300;
    s.volume_music = 400;
    auto* car = new ServiceVehicle(9);
    auto* boat = new ServiceVehicle(10);
    scene->vehicles[0] = car;
    scene->vehicles[1] = boat;
    scene->vehicle_count = 2;
    auto* birds = new SoundAnimal;
    scene->animals[0] = birds;
    scene->animal_count = 1;

    scene_apply_sound_volumes(*scene);
    const int32_t expected[kSceneSoundsLoaded] = {-100, -300, -200, -200, -300, -300, 0, -300, -300, -300, 0};
    for (int i = 0; i < kSceneSoundsLoaded; ++i) {
        EXPECT_FLOAT_EQ(voice(i).gain, sound_volume_to_gain(expected[i])) << i;
    }
    EXPECT_EQ(static_cast<LoggedMusic*>(scene->music)->volume, 400);
    EXPECT_EQ(car->volume_calls, 1);
    EXPECT_EQ(boat->volume_calls, 1);
    EXPECT_EQ(birds->volume_calls, 1);
}

TEST_F(SceneSoundsTest, StopAllStopsSceneVehicleAndFlockSounds) {
    load_scene_sounds(*scene);
    SoundSystem& s = sound_system();
    for (int i : {kSceneSoundWind, kSceneSoundRain, kSceneSoundHorn}) s.play_sound_looped(scene->scene_sounds[i]);
    auto* car = new ServiceVehicle(9);
    scene->vehicles[0] = car;
    scene->vehicle_count = 1;
    auto* birds = new SoundAnimal;
    scene->animals[0] = birds;
    scene->animal_count = 1;
    scene_stop_all_sounds(*scene);
    for (int i = 0; i < kSceneSoundsLoaded; ++i) EXPECT_FALSE(voice(i).playing) << i;
    EXPECT_EQ(car->stop_calls, 1);
    EXPECT_EQ(birds->stop_calls, 1);
}

// Density of the standard atmosphere as the pitch law uses it.
double density(double h) {
    return h <= 11000 ? 1.225 * std::pow(1 - 0.000022557 * h, 4.2561) : 2.06211 * std::exp(-0.000157688 * h);
}

TEST_F(SceneSoundsTest, WindPitchFollowsSpeedAndAirDensityAndWaterTakesOver) {
    load_scene_sounds(*scene);
    const struct {
        const char* name;
        bool above_water;
        float altitude, offset, wind;
        long wind_hz, wave_hz;  // 0: stopped
    } cases[] = {
        {"at rest", true, 0, 0, 0, 100, 0},
        {"sea level", true, 0, -3, 2, 5100, 0},  // |offset| + wind, full density
        {"5000 m", true, 5000, 10, 5, 0, 0},
        {"11000 m", true, 11000, 20, 5, 0, 0},
        {"12000 m: exponential law", true, 12000, 20, 5, 0, 0},
        {"capped at 50", true, 0, 80, 10, 50100, 0},
        {"under water", false, -10, 2.5f, 30, 0, 2600},
        {"under water, capped", false, -10, -70, 0, 0, 50100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneProxy& p = scene_proxy();
        p.camera_above_water = c.above_water;
        p.camera_altitude = c.altitude;
        p.wind_speed = c.wind;
        scene->offset[2] = c.offset;
        scene_update_wind_sound(*scene);
        long wind_hz = c.wind_hz;
        if (c.above_water && wind_hz == 0) {
            const double level = (std::fabs(c.offset) + c.wind) * density(c.altitude) / 1.225;
            wind_hz = static_cast<long>(1000 * level) + 100;
        }
        EXPECT_EQ(voice(kSceneSoundWind).playing, c.above_water);
        EXPECT_EQ(voice(kSceneSoundWave).playing, !c.above_water);
        if (c.above_water) {
            EXPECT_TRUE(voice(kSceneSoundWind).looped);
            EXPECT_NEAR(frequency(kSceneSoundWind), wind_hz, 1);
        } else {
            EXPECT_TRUE(voice(kSceneSoundWave).looped);
            EXPECT_NEAR(frequency(kSceneSoundWave), c.wave_hz, 1);
        }
    }
    // The two laws meet at 11000 m, and differ clearly above it.
    EXPECT_NEAR(density(11000), 2.06211 * std::exp(-0.000157688 * 11000), 1e-4);
    EXPECT_GT(1.225 * std::pow(1 - 0.000022557 * 12000, 4.2561) - density(12000), 0.005);
}

TEST_F(SceneSoundsTest, CockpitAndSwitchedOffSoundsStayQuiet) {
    load_scene_sounds(*scene);
    scene_update_wind_sound(*scene);
    ASSERT_TRUE(voice(kSceneSoundWind).playing);
    const int batches = backend().batches();

    // In the cockpit the vehicle has its own: both stop.
    auto* plane = new ServiceVehicle(4);
    scene->vehicles[0] = plane;
    scene->vehicle_count = 1;
    scene->current_vehicle = plane;
    plane->cockpit = 1;
    scene_update_wind_sound(*scene);
    EXPECT_FALSE(voice(kSceneSoundWind).playing);
    EXPECT_FALSE(voice(kSceneSoundWave).playing);
    EXPECT_GT(backend().batches(), batches);  // the 3D settings are committed each frame

    // Outside the cockpit it plays again; with sound off nothing changes.
    plane->cockpit = 0;
    sound_system().sound_on = 0;
    scene_update_wind_sound(*scene);
    EXPECT_FALSE(voice(kSceneSoundWind).playing);
    sound_system().sound_on = 1;
    scene_update_wind_sound(*scene);
    EXPECT_TRUE(voice(kSceneSoundWind).playing);
}

// F7 switches between the wide and the normal view with a click.
TEST_F(SceneSoundsTest, TheViewKeyClicks) {
    load_scene_sounds(*scene);
    scene->camera_on_key(msg_keydown, vk_f7, false);
    EXPECT_STREQ(message_line(), "Wide View");
    EXPECT_TRUE(voice(kSceneSoundClick).playing);
}

}  // namespace
