#include "scene_fixture.h"

std::vector<std::string>& scene_calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string> only(const std::vector<std::string>& calls, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        for (const std::string& n : names)
            if (c == n) out.push_back(c);
    return out;
}

namespace {
D3DApp* g_app = nullptr;  // the test application, for the device check below
}  // namespace

void FakeNet::net_close_session() {
    record("net_close_session");
    // The device must still exist: it is released after everything else.
    record(g_app && g_app->device ? "device held" : "device gone");
}

NeighbourFactories fake_factories() {
    NeighbourFactories f;
    f.sky_construct = []() -> Sky* { return new FakeSky; };
    f.sea_construct = []() -> Sea* { return new FakeSea; };
    f.land_construct = []() -> Land* { return new FakeLand; };
    f.earth_globe_construct = []() -> EarthGlobe* { return new FakeGlobe; };
    f.panel_construct = []() -> Panel* { return new FakePanel; };
    f.gui_construct = []() -> Gui* { return new FakeGui; };
    f.music_construct = []() -> Music* { return new FakeMusic; };
    f.net_construct = []() -> NetSession* { return new FakeNet; };
    return f;
}

CoreLinks logging_core_links() {
    CoreLinks l;
    l.init_sound = [] { record("init_sound"); };
    l.sound_ready = [] { return true; };
    l.music_on = [] { return true; };
    l.music_volume = [] { return int32_t(700); };
    l.init_speech = [] { record("init_speech"); };
    l.load_scene_sounds = [](Scene&) { record("load_scene_sounds"); };
    l.release_sound_buffer = [](SoundBuffer&) { record("release_sound_buffer"); };
    l.stop_speaking = [] { record("stop_speaking"); };
    l.release_speech = [] { record("release_speech"); };
    l.release_sound = [] { record("release_sound"); };
    l.init_input = [](bool keep) { record(std::string("init_input ") + (keep ? "keep" : "fresh")); };
    l.update_input = [](float*, float*, bool tracker) { record(std::string("update_input ") + (tracker ? "1" : "0")); };
    l.release_input = [] { record("release_input"); };
    l.index_vehicle_folders = [] { record("index_vehicle_folders"); };
    l.read_settings = [] { record("read_settings"); };
    l.write_settings = [] { record("write_settings"); };
    l.select_default_panel = [](Scene&) { record("select_default_panel"); };
    l.save_last_flight = [](Scene&) { record("save_last_flight"); };
    l.remove_vehicle = [](Scene&, int i) { record("remove_vehicle " + std::to_string(i)); };
    l.remove_all_vehicles = [](Scene&) { record("remove_all_vehicles"); };
    l.remove_animal_flock = [](Scene& s, int i) {
        record("remove_animal_flock " + std::to_string(i));
        // As the table does: the last flock moves into the freed slot.
        delete s.animals[i];
        s.animals[i] = s.animals[s.animal_count - 1];
        s.animals[--s.animal_count] = nullptr;
    };
    l.remove_all_animal_flocks = [](Scene&) { record("remove_all_animal_flocks"); };
    l.update_panel = [](Scene&) { record("update_panel"); };
    l.update_wind_sound = [](Scene&) { record("update_wind_sound"); };
    return l;
}

void LoggingLoadingScreen::loading_begin() { record("begin_loading_screen"); }
void LoggingLoadingScreen::loading_text(const char* text) { record(std::string("\"") + text + "\""); }
void LoggingLoadingScreen::loading_end() { record("end_loading_screen"); }

void SceneTest::SetUp() {
    scene_calls().clear();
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
    scene.reset();
    scene = std::make_unique<Scene>(*application, factories);
    scene->links = logging_core_links();
}

void SceneTest::start() {
    ASSERT_TRUE(scene->scene_startup());
    scene_calls().clear();
}

void SceneTest::TearDown() {
    scene.reset();
    application.reset();
    g_app = nullptr;
    scene_calls().clear();
}
