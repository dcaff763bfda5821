// A scene on the null window and the null device whose neighbours write what
// they are asked to do into one shared call log, so that a test reads the
// order of start-up, frame and shutdown as a list of names. The scene's own
// steps (sound, speech, input, settings, last flight) run for real on the
// null backends, in a private current folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app_fixture.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

/// The shared call log of the fakes below.
std::vector<std::string>& scene_calls();
/// Logs one call.
inline void record(const std::string& name) { scene_calls().push_back(name); }

/// Entries of `calls` that appear in `names`, in order (filters the log).
std::vector<std::string> only(const std::vector<std::string>& calls, const std::vector<std::string>& names);

struct FakeSky : Sky {
    void sky_init() override { record("sky_init"); }
    void sky_release() override { record("sky_release"); }
    void sky_frame_move() override { record("sky_frame_move"); }
    void sky_render() override { record("sky_render"); }
    void sky_render_space() override { record("sky_render_space"); }
    void sky_render_clouds_and_precipitation() override { record("clouds"); }
    void sky_render_sun_glow(int pass) override { record("sun_glow " + std::to_string(pass)); }
    void sky_set_sun_light() override { record("sun_light"); }
    void sky_set_sun_light_dimmed() override { record("sun_light_dimmed"); }
};

struct FakeSea : Sea {
    void sea_init() override { record("sea_init"); }
    void sea_release() override { record("sea_release"); }
    void sea_update() override { record("sea_update"); }
    void sea_render(int mode) override { record("sea_render " + std::to_string(mode)); }
    void sea_render_near() override { record("sea_render_near"); }
};

/// A frame that logs its frame move and render under its name.
struct LoggingFrame : SceneFrame {
    explicit LoggingFrame(const char* label) : label_(label) {}
    void scene_frame_frame_move() override { record(label_ + " move"); }
    void scene_frame_render() override { record(label_ + " render"); }
    void scene_frame_shift_origin() override {
        record(label_ + " shift " + std::to_string(int(scene_proxy().origin_shift.x)));
    }
    std::string label_;
};

struct FakeLand : Land {
    FakeLand() {
        transps_frame = &transps;
        effects_frame = &effects;
    }
    void land_scan_sceneries() override { record("land_scan_sceneries"); }
    void land_init() override { record("land_init"); }
    void land_update() override { record("land_update"); }
    void land_release() override { record("land_release"); }
    void land_restore_render_textures() override { record("land_restore_render_textures"); }
    void land_render_terrain() override { record("land_render_terrain"); }
    void land_render() override { record("land_render"); }
    LoggingFrame transps{"transps"};
    LoggingFrame effects{"effects"};
};

struct FakeGlobe : EarthGlobe {
    void earth_globe_create_device_objects() override { record("globe_create"); }
    void earth_globe_update() override { record("globe_update"); }
    void earth_globe_render_halo() override { record("globe_halo"); }
    void earth_globe_render() override { record("globe_render"); }
    void earth_globe_release() override { record("globe_release"); }
};

struct FakePanel : Panel {
    FakePanel() { frame = &panel_frame; }
    void panel_unload() override { record("panel_unload"); }
    bool panel_load(const char* folder) override {
        record(std::string("panel_load ") + folder);
        return true;
    }
    void panel_update() override { record("panel_update"); }
    LoggingFrame panel_frame{"panel"};
};

struct FakeGui : Gui {
    void gui_update() override { record("gui_update"); }
    void gui_render() override { record("gui_render"); }
    void gui_restore_device_objects() override { record("gui_restore"); }
    void gui_invalidate_device_objects() override { record("gui_invalidate"); }
    void gui_resize() override { record("gui_resize"); }
    void gui_set_screen_command(int32_t command) override { record("screen_command " + std::to_string(command)); }
    bool gui_toggle_window(KeyWindow window) override {
        record("toggle_window " + std::to_string(int(window)));
        return true;
    }
    void gui_close_window(KeyWindow window) override { record("close_window " + std::to_string(int(window))); }
};

struct FakeMusic : Music {
    void music_open(const char* path) override { record(std::string("music_open ") + path); }
    void music_play() override { record("music_play"); }
    void music_stop() override { record("music_stop"); }
    void music_close() override { record("music_close"); }
    void music_set_volume(int32_t v) override { record("music_volume " + std::to_string(v)); }
};

struct FakeNet : NetSession {
    void net_close_session() override;
    void net_frame_step() override { record("net_frame_step"); }
};

/// A vehicle that logs its operations with its label ("v0 update 1").
struct FakeVehicle : Vehicle {
    explicit FakeVehicle(const char* label) : label_(label) {}
    void vehicle_update(bool player) override {
        record(label_ + " update " + std::to_string(player) + " @" + std::to_string(scene_proxy().updating_vehicle));
    }
    void vehicle_respawn() override { record(label_ + " respawn"); }
    void vehicle_render_shadow() override { record(label_ + " shadow"); }
    void vehicle_render_model() override { record(label_ + " model"); }
    void vehicle_render_extras() override { record(label_ + " extras"); }
    void vehicle_render_cockpit_pass() override { record(label_ + " cockpit"); }
    void vehicle_draw_deck() override { record(label_ + " deck"); }
    void vehicle_sync_frames() override {
        const Vec3& s = scene_proxy().origin_shift;
        record(label_ + " sync " + std::to_string(int(s.x)) + " " + std::to_string(int(s.y)));
    }
    void vehicle_invalidate_device_objects() override { record(label_ + " invalidate"); }
    void vehicle_restore_device_objects() override { record(label_ + " restore"); }
    std::string label_;
};

/// The vehicles as a whole: logs their begin of a frame.
struct FakeVehicles : Vehicles {
    void vehicles_begin_frame() override { record("vehicles_begin_frame"); }
};

struct FakeAnimal : Animal {
    explicit FakeAnimal(const char* label) : label_(label) {}
    void animal_update() override { record(label_ + " update"); }
    std::string label_;
};

/// Factories that build every fake neighbour.
TestFactories fake_factories();

/// A loading screen that logs its steps: "begin_loading_screen", each text in
/// double quotes, "end_loading_screen".
struct LoggingLoadingScreen : LoadingScreen {
    void loading_begin() override;
    void loading_text(const char* text) override;
    void loading_end() override;
};

/// A test application (null window and adapter) and a scene on it with every
/// neighbour faked, the sound and speech on their null backends and a private
/// current folder (for lumo.ini and the last flight); the call log starts empty.
/// The sound settings a test's lumo.ini may change are put back afterwards.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Builds the scene (SetUp does it with fake_factories()).
    void make_scene(const NeighbourFactories& factories);
    /// Start-up that must succeed, then an empty call log.
    void start();

    TempFolder folder{"quorlan_scene_test_"};
    NeighboursScope neighbours_scope;
    LoggingLoadingScreen loading_screen;
    std::unique_ptr<App> application;
    std::unique_ptr<Scene> scene;
};
