/*
 * Runs a real scene on null backends with fake neighbours, whose calls land in one shared log that
 * tests read as an ordered list. Set-up picks the null backends and the loading screen before it
 * builds the application and then the scene; teardown undoes this in reverse and puts the global
 * sound and speech settings back.
 */
#include "scene_fixture.h"

#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "support/null_neighbours.h"

std::vector<std::string>& scene_calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string> only(const std::vector<std::string>& calls, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // The outer loop walks the log, so the result keeps call order: calls {b, a, b} with names {a,
    // b} give {b, a, b}.
    for (const std::string& c : calls)
        for (const std::string& n : names)
            if (c == n) out.push_back(c);
    return out;
}

namespace {
App* g_app = nullptr;  // the test application, for the device check below
}  // namespace

void FakeNet::net_close_session() {
    record("net_close_session");
    // The device must still exist: it is released after everything else.
    record(g_app && g_app->device ? "device held" : "device gone");
}

TestFactories fake_factories() {
    TestFactories f;
    f.sky = []() -> Sky* { return new FakeSky; };
    f.sea = []() -> Sea* { return new FakeSea; };
    f.land = []() -> Land* { return new FakeLand; };
    f.earth_globe = []() -> EarthGlobe* { return new FakeGlobe; };
    f.panel = []() -> Panel* { return new FakePanel; };
    f.gui = []() -> Gui* { return new FakeGui; };
    f.music = []() -> Music* { return new FakeMusic; };
    f.net = []() -> NetSession* { return new FakeNet; };
    return f;
}

void LoggingLoadingScreen::loading_begin() { record("begin_loading_screen"); }
void LoggingLoadingScreen::loading_text(const char* text) { record(std::string("\"") + text + "\""); }
void LoggingLoadingScreen::loading_end() { record("end_loading_screen"); }

void SceneTest::SetUp() {
    scene_calls().clear();
    sound_system().backend_kind = SoundBackendKind::null;
    speech_voice().backend_kind = SpeechBackendKind::null;
    neighbours().loading_screen = &loading_screen;
    application = make_test_app();
    ASSERT_TRUE(application);
    g_app = application.get();
    SceneProxy& p = scene_proxy();
    p.low_altitude = 1;
    p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
    make_scene(fake_factories());
}

void SceneTest::make_scene(const NeighbourFactories& factories) {
    // Destroys the old scene first; assignment alone would build the new one while the old still
    // lived.
    scene.reset();
    scene = std::make_unique<Scene>(*application, factories);
}

void SceneTest::start() {
    // A failure returns only from this helper, so the calling test runs on with the log uncleared.
    ASSERT_TRUE(scene->scene_startup());
    scene_calls().clear();
}

void SceneTest::TearDown() {
    // The scene refers to the application and must go first; g_app stays set meanwhile for the
    // device check.
    scene.reset();
    application.reset();
    g_app = nullptr;
    SoundSystem& sound = sound_system();
    sound.release_sound();
    sound.backend_kind = SoundBackendKind::openal;
    sound.music_on = sound.sound_on = 1;
    sound.volume_music = kDefaultVolumeMusic;
    speech_voice().release_speech();
    speech_voice().backend_kind = SpeechBackendKind::espeak;
    scene_calls().clear();
}
