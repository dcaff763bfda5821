// The default panel: which list file each vehicle gets, what a list file
// sets, loading once, failures that report failure, the feeds of the free
// camera; and the view services: the target marker and the flood light.
#include "app/scene_services.h"
#include "support/null_neighbours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/vehicle_table.h"
#include "platform/render_device.h"
#include "scene_services_fixture.h"

namespace {

TestFactories panel_factories() {
    TestFactories f;
    f.panel = []() -> Panel* { return new RecordingPanel; };
    f.sky = []() -> Sky* { return new FakeSky; };
    return f;
}

class ScenePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        app().log.clear();  // a full log would drop the lines looked for
        scene = std::make_unique<Scene>(app(), panel_factories());
        SceneProxy& p = scene_proxy();
        p.frame_time = 0.05f;
        p.camera_altitude = 100;
        p.wind_speed = 4;
        p.wind_direction = kPi;
        p.surface_panel = 0;
        app().heat_plume_seen = 0;
        app().hud_visible = 0;
    }
    void TearDown() override { scene.reset(); }
    RecordingPanel& panel() { return *static_cast<RecordingPanel*>(scene->panel); }
    // Puts a vehicle into slot 0 and makes it current.
    ServiceVehicle& drive(ServiceVehicle* v) {
        delete scene->vehicles[0];
        scene->vehicles[0] = v;
        scene->vehicle_count = 1;
        scene->current_vehicle = v;
        return *v;
    }

    TempWorld world;
    std::unique_ptr<Scene> scene;
};

// The numbers of a panel list file: a folder number or a pose that is not
// finite or lies outside its range is refused, and the description keeps its
// value (the default, or an earlier line's).
TEST(PanelList, HostileNumbersAreRefused) {
    struct Case {
        const char* text;
        const char* folder;
        float scale, x, alfa;
    } cases[] = {
        {"3 panel_number", "panel_3", 1, 0, 0},
        {"1e30 panel_number", "", 1, 0, 0},  // never an integer conversion out of range
        {"-1 panel_number", "", 1, 0, 0},
        {"cockpit panel_name 2 panel_scale", "cockpit", 2, 0, 0},
        {"nan panel_scale", "", 1, 0, 0},
        {"0 panel_scale", "", 1, 0, 0},
        {"0.5 panel_x inf panel_x", "", 1, 0.5f, 0},
        {"1e9 panel_x 30 panel_alfa", "", 1, 0, 30},
        {"abc panel_alfa", "", 1, 0, 0},  // not a number: 0, as it always was
    };
    for (const Case& c : cases) {
        PanelDescription d;
        parse_panel_list(c.text, std::strlen(c.text), d, "panels\\test.cfg");
        EXPECT_STREQ(d.folder, c.folder) << c.text;
        EXPECT_EQ(d.scale, c.scale) << c.text;
        EXPECT_EQ(d.x, c.x) << c.text;
        EXPECT_EQ(d.alfa, c.alfa) << c.text;
        EXPECT_TRUE(std::isfinite(d.y) && std::isfinite(d.gama)) << c.text;
    }
}

TEST(DefaultPanelFile, EveryVehicleTypeTwinSailAndNone) {
    const struct {
        int32_t type;
        bool twin, sail;
        const char* file;
    } cases[] = {
        {0, false, false, "panels\\hang_glider.cfg"}, {1, false, false, "panels\\para_glider.cfg"},
        {2, false, false, "panels\\ultralight.cfg"},  {2, true, false, "panels\\twin.cfg"},
        {3, false, false, "panels\\glider.cfg"},      {3, true, false, "panels\\glider.cfg"},
        {4, false, false, "panels\\plane.cfg"},       {4, true, false, "panels\\twin.cfg"},
        {5, false, false, "panels\\trike.cfg"},       {6, false, false, "panels\\paraplane.cfg"},
        {7, false, false, "panels\\autogyro.cfg"},    {8, false, false, "panels\\helicopter.cfg"},
        {9, false, false, "panels\\car.cfg"},         {10, false, false, "panels\\boat.cfg"},
        {10, false, true, "panels\\sail.cfg"},        {10, true, true, "panels\\boat_twin.cfg"},
        {11, false, false, "panels\\sub.cfg"},        {12, false, false, "panels\\balloon.cfg"},
        {12, false, true, "panels\\balloon.cfg"},
    };
    for (const auto& c : cases) {
        ServiceVehicle v(c.type, c.twin, c.sail);
        const char* file = default_panel_file(&v);
        EXPECT_STREQ(file, c.file) << c.type << c.twin << c.sail;
        // The demo content writes every name the choice can give.
        bool listed = false;
        for (const char* f : kPanelListFiles) listed = listed || std::strcmp(f, file) == 0;
        EXPECT_TRUE(listed) << file;
    }
    EXPECT_STREQ(default_panel_file(nullptr), "panels\\compass.cfg");
}

TEST_F(ScenePanelTest, ListFileSetsFolderAndPoseAndLoadsOnce) {
    // Value first, key second; keys not in the file keep their defaults.
    world.write("panels/plane.cfg", "3 panel_number\n0.5 panel_scale\n1.5 panel_x -2 panel_z\n0.25 panel_beta\n");
    world.write("panels/twin.cfg", "twin_panel panel_name\n");
    panel().scale = 7;
    panel().gama = 7;
    drive(new ServiceVehicle(4));
    scene->panel_shown = 1;
    panel().frame->enabled = 0;

    ASSERT_TRUE(select_default_panel(*scene, nullptr));
    ASSERT_EQ(panel().loads.size(), 1u);
    EXPECT_EQ(panel().loads[0], "panel_3");
    const RecordingPanel::Pose& p = panel().poses[0];
    EXPECT_FLOAT_EQ(p.scale, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, -2);
    EXPECT_FLOAT_EQ(p.alfa, 0);
    EXPECT_FLOAT_EQ(p.beta, 0.25f);
    EXPECT_FLOAT_EQ(p.gama, 1);
    EXPECT_EQ(panel().keep_format_during_load, 1);  // the panel's pictures keep their formats
    EXPECT_EQ(app().keep_texture_format, 0);
    EXPECT_EQ(panel().frame->enabled, 1);           // shown as panel_shown says
    EXPECT_EQ(static_cast<ServiceVehicle*>(scene->current_vehicle)->binds, 1);
    EXPECT_STREQ(scene->last_panel_file, "panels\\plane.cfg");

    // The same file again: nothing is loaded.
    EXPECT_TRUE(select_default_panel(*scene, nullptr));
    EXPECT_TRUE(select_default_panel(*scene, "panels\\plane.cfg"));
    EXPECT_EQ(panel().loads.size(), 1u);

    // The airplane becomes a twin: its own panel.
    drive(new ServiceVehicle(4, true));
    EXPECT_TRUE(select_default_panel(*scene, nullptr));
    ASSERT_EQ(panel().loads.size(), 2u);
    EXPECT_EQ(panel().loads[1], "twin_panel");
    EXPECT_FLOAT_EQ(panel().poses[1].scale, 1);  // defaults again for the new file
    EXPECT_FLOAT_EQ(panel().poses[1].x, 0);
}

// The panel stays shown from one flight to the next: each flight's vehicle
// gets its own type's panel, not the one of the vehicle flown before.
TEST_F(ScenePanelTest, ShownPanelFollowsEachFlightsVehicle) {
    world.write("panels/plane.cfg", "plane panel_name\n");
    world.write("panels/helicopter.cfg", "helicopter panel_name\n");
    world.write("panels/compass.cfg", "compass panel_name\n");
    scene->vehicles[0] = new ServiceVehicle(4);
    scene->vehicle_count = 1;
    scene_set_current_vehicle(*scene, 0, 0);
    scene->panel_shown = 1;  // the P key
    ASSERT_TRUE(select_default_panel(*scene, nullptr));
    EXPECT_EQ(panel().loads.back(), "plane");

    scene_remove_all_vehicles(*scene);  // leaving the flight
    auto* helicopter = new ServiceVehicle(8);
    scene->vehicles[0] = helicopter;
    scene->vehicle_count = 1;
    scene_set_current_vehicle(*scene, 0, 0);
    EXPECT_EQ(panel().loads.back(), "helicopter");
    EXPECT_STREQ(scene->last_panel_file, "panels\\helicopter.cfg");
    EXPECT_GE(helicopter->binds, 1);
    EXPECT_EQ(panel().frame->enabled, 1);
}

TEST_F(ScenePanelTest, SurfaceVehiclesGetTheSurfacePanel) {
    const struct {
        int32_t type;
        uint8_t surface;
    } cases[] = {{8, 0}, {9, 1}, {10, 1}, {11, 1}, {12, 0}};
    for (const auto& c : cases) {
        ServiceVehicle* v = new ServiceVehicle(c.type);
        drive(v);
        const std::string file = std::string("panels/") + (default_panel_file(v) + 7);
        world.write(file, "p panel_name\n");
        scene->last_panel_file[0] = '\0';
        ASSERT_TRUE(select_default_panel(*scene, nullptr)) << c.type;
        EXPECT_EQ(scene_proxy().surface_panel, c.surface) << c.type;
    }
}

TEST_F(ScenePanelTest, FailuresReportFailureAndAreTriedAgain) {
    world.write("panels/compass.cfg", "compass panel_name\n");
    ASSERT_TRUE(select_default_panel(*scene, nullptr));  // no vehicle: the compass
    EXPECT_EQ(panel().loads.back(), "compass");

    // A missing list file: logged, false, and false again (never "already loaded").
    EXPECT_FALSE(select_default_panel(*scene, "panels\\missing.cfg"));
    EXPECT_NE(program_log().find("Failed to load panels\\missing.cfg"), std::string::npos);
    EXPECT_FALSE(select_default_panel(*scene, "panels\\missing.cfg"));
    EXPECT_EQ(panel().loads.size(), 1u);
    // The compass is still the panel loaded and is not loaded twice.
    EXPECT_TRUE(select_default_panel(*scene, nullptr));
    EXPECT_EQ(panel().loads.size(), 1u);

    // A folder name that would leave the panels folder, or none at all.
    world.write("panels/evil.cfg", "..\\..\\etc panel_name\n");
    world.write("panels/empty.cfg", "");
    EXPECT_FALSE(select_default_panel(*scene, "panels\\evil.cfg"));
    EXPECT_FALSE(select_default_panel(*scene, "panels\\empty.cfg"));
    EXPECT_EQ(panel().loads.size(), 1u);
    EXPECT_NE(program_log().find("panels\\evil.cfg"), std::string::npos);

    // The panel itself fails to load: false now, and tried again next time.
    world.write("panels/car.cfg", "car panel_name\n");
    drive(new ServiceVehicle(9));
    panel().load_result = false;
    EXPECT_FALSE(select_default_panel(*scene, nullptr));
    panel().load_result = true;
    EXPECT_TRUE(select_default_panel(*scene, nullptr));
    EXPECT_EQ(panel().loads.size(), 3u);
}

TEST_F(ScenePanelTest, FreeCameraFeedsFollowTheCamera) {
    world.write("panels/compass.cfg", "compass panel_name\n");
    ASSERT_TRUE(select_default_panel(*scene, nullptr));
    const RecordingPanel& pn = panel();
    const float* f = scene->free_camera;
    EXPECT_EQ(pn.feeds[kFeedAirspeed], &f[kFreeSpeed]);
    EXPECT_EQ(pn.feeds[kFeedAltitude], &f[kFreeAltitude]);
    EXPECT_EQ(pn.feeds[kFeedVerticalSpeed], &f[kFreeVariometer]);
    EXPECT_EQ(pn.feeds[kFeedHeading], &f[kFreeHeading]);
    EXPECT_EQ(pn.feeds[kFeedWindDirection], &f[kFreeWindDirection]);
    EXPECT_EQ(pn.feeds[kFeedWindSpeed], &f[kFreeWindSpeed]);
    EXPECT_EQ(pn.feeds[kFeedHeightAboveGround], &scene_proxy().camera_height_above_surface);
    EXPECT_EQ(pn.feeds[kFeedLongitude], &scene_proxy().camera_longitude);
    EXPECT_EQ(pn.feeds[kFeedLatitude], &scene_proxy().camera_latitude);
    EXPECT_EQ(pn.text_feeds[kFeedSceneryName], scene_proxy().scenery_name);

    // Hidden panel: nothing moves.
    scene->panel_shown = 0;
    scene->offset[2] = 2;
    scene_update_panel(*scene);
    EXPECT_EQ(f[kFreeSpeed], 0);
    EXPECT_EQ(pn.updates, 0);

    // 2 m per 0.05 s frame is 40 m/s; altitude starts at 100 m.
    scene->panel_shown = 1;
    scene->look_yaw = 0.5f;
    scene->free_camera[kFreeAltitude] = 100;  // level flight so far
    scene_update_panel(*scene);
    EXPECT_FLOAT_EQ(f[kFreeSpeed], 40);
    EXPECT_FLOAT_EQ(f[kFreeAltitude], 100);
    EXPECT_FLOAT_EQ(f[kFreeHeading], -0.5f);
    EXPECT_FLOAT_EQ(f[kFreeWindDirection], kPi - 0.5f - kPi);
    EXPECT_FLOAT_EQ(f[kFreeWindSpeed], 4);
    EXPECT_EQ(pn.updates, 1);

    // A steady 20 m/s climb: the variometer closes in by a tenth a frame.
    EXPECT_FLOAT_EQ(f[kFreeVariometer], 0);
    float expected = 0;
    for (int i = 0; i < 3; ++i) {
        scene_proxy().camera_altitude += 1;
        scene_update_panel(*scene);
        expected = 0.9f * expected + 0.1f * 20;
        EXPECT_NEAR(f[kFreeVariometer], expected, 1e-3f) << i;
    }
    EXPECT_NEAR(expected, 5.42f, 1e-3f);

    // With a current vehicle the vehicle feeds the panel and the values rest.
    drive(new ServiceVehicle(4));
    scene_bind_panel_feeds(*scene);
    EXPECT_EQ(pn.feeds[kFeedAirspeed], nullptr);
    EXPECT_EQ(static_cast<ServiceVehicle*>(scene->current_vehicle)->binds, 1);
    scene->offset[2] = 5;
    scene_update_panel(*scene);
    EXPECT_FLOAT_EQ(f[kFreeSpeed], 40);
}

// The copy is the view drawn once more, into the scene-copy target.
TEST_F(ScenePanelTest, HeatPlumeAsksForTheSceneCopy) {
    App& a = app();
    a.adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    PresentParameters pp;
    pp.back_buffer_width = pp.back_buffer_height = 64;
    a.device = a.adapter->create_device(nullptr, pp);
    ASSERT_TRUE(a.device);
    scene_proxy_restore_targets(a.device.get());
    const auto views = [] { return only(scene_calls(), {"sky_render", "sky_render_space"}).size(); };
    scene_calls().clear();
    scene_update_panel(*scene);
    EXPECT_EQ(views(), 0u);
    scene->heat_plume_drawn = 1;
    scene_update_panel(*scene);  // whether or not the panel shows
    EXPECT_EQ(views(), 1u);
    scene_proxy_invalidate_targets(a.device.get());
    a.release_device();  // before the scene, so it does not shut down with it
}

// The camera at the origin looking along +z; the target at (x, y, z).
TEST_F(ScenePanelTest, TargetMarkerPositionAndTargetsBehind) {
    ServiceVehicle& v = drive(new ServiceVehicle(4));
    SceneFrame target;
    float vv = 9, hh = 9;
    EXPECT_FALSE(scene_target_screen_position(*scene, vv, hh));  // no target
    v.target = &target;
    scene->fov = 1.0f;
    scene->aspect = 2.0f;
    app().hud_visible = 1;
    const struct {
        float x, y, z;
        bool found;
        float v, h;
    } cases[] = {
        {0, 0, 100, true, 0, 0},
        {0, 100 * std::tan(0.5f), 100, true, 1, 0},     // top edge of the view
        {100 * std::tan(1.0f), 0, 100, true, 0, 1},     // right edge: half the fov times the aspect
        {-10, -10, 10, true, -kPi / 2, -kPi / 4},
        {0, 0, 0, false, 0, 0},                         // at the eye
        {1, 1, -100, false, 0, 0},                      // behind: no mirrored marker
        {0, -5, -0.001f, false, 0, 0},
    };
    for (const auto& c : cases) {
        target.world = Matrix{};
        target.world._41 = c.x, target.world._42 = c.y, target.world._43 = c.z;
        vv = hh = 9;
        EXPECT_EQ(scene_target_screen_position(*scene, vv, hh), c.found) << c.x << " " << c.y << " " << c.z;
        if (c.found) {
            EXPECT_NEAR(vv, c.v, 1e-4f);
            EXPECT_NEAR(hh, c.h, 1e-4f);
        }
        EXPECT_TRUE(std::isfinite(vv) && std::isfinite(hh));
    }

    // Without the heads-up display the vehicle's body axes hold the target:
    // a body turned half round sees the target behind the camera in front.
    static SceneFrame body;
    body.world = Matrix{};
    body.world._11 = -1, body.world._33 = -1;
    body.inverse_stale = 1;
    v.body = &body;
    target.world._41 = 0, target.world._42 = 0, target.world._43 = -100;
    app().hud_visible = 0;
    EXPECT_TRUE(scene_target_screen_position(*scene, vv, hh));
    EXPECT_NEAR(vv, 0, 1e-5f);
    app().hud_visible = 1;
    EXPECT_FALSE(scene_target_screen_position(*scene, vv, hh));
    v.body = nullptr;

    scene->current_vehicle = nullptr;
    EXPECT_FALSE(scene_target_screen_position(*scene, vv, hh));
    app().hud_visible = 0;
}

TEST_F(ScenePanelTest, FloodLightSwitchesTheSunLightAndTellsThePlayer) {
    static Light sun, flood;
    static int toggles;
    toggles = 0;
    scene->sky->sun_light = &sun;
    struct FloodNodes : SceneNodes {
        Light* camera_toggle_light(CameraNode& camera) override {
            ++toggles;
            camera.light_on = camera.light_on ? 0 : 1;
            return camera.light_on ? &flood : nullptr;
        }
    } flood_nodes;
    NeighboursScope neighbours_scope;
    neighbours().scene_nodes = &flood_nodes;
    scene_toggle_flood_light(*scene);
    EXPECT_EQ(scene->light_on, 1);
    EXPECT_EQ(scene_proxy().sun_light, &flood);
    EXPECT_STREQ(message_line(), "Flood light ON");
    scene_toggle_flood_light(*scene);
    EXPECT_EQ(scene->light_on, 0);
    EXPECT_EQ(scene_proxy().sun_light, &sun);
    EXPECT_STREQ(message_line(), "Flood light OFF");
    EXPECT_EQ(toggles, 2);

    // Without the camera's light node the sun stays the light.
    neighbours().scene_nodes = absent_neighbours().scene_nodes;
    scene_toggle_flood_light(*scene);
    EXPECT_EQ(scene->light_on, 1);
    EXPECT_EQ(scene_proxy().sun_light, &sun);
    EXPECT_STREQ(message_line(), "Flood light ON");
    scene_toggle_flood_light(*scene);
    EXPECT_EQ(scene->light_on, 0);
    scene_proxy().sun_light = nullptr;
}

}  // namespace
