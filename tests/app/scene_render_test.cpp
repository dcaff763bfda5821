// The render passes on the null device: the front end, the two world pass
// orders with their shadow, cloud and under-water variants, the cockpit, the
// device-object hooks, and the pass set-up's flags.
#include <gtest/gtest.h>

#include "app/scene_forwarding.h"
#include "app/scene_proxy_resources.h"
#include "app/shadow_marks.h"
#include "scene_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class SceneRenderTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        start();
        application->front_end = 0;
        SceneProxy& p = scene_proxy();
        p.camera_above_water = 1;
        p.camera_altitude = 100;
        p.cloud_base = 800;
        p.camera_height_above_surface = 5000;  // no vehicle shadows unless a test lowers it
        p.night = 0;
    }
    void TearDown() override {
        scene_proxy().camera_height_above_surface = 0;
        scene_proxy().camera_above_water = 0;
        scene_proxy().low_altitude = 1;
        SceneTest::TearDown();
    }
    FakeVehicle* add_vehicle(const char* label) {
        auto* v = new FakeVehicle(label);
        scene->vehicles[scene->vehicle_count++] = v;
        return v;
    }
};

TEST_F(SceneRenderTest, FrontEndClearsAndDrawsOnlyTheGui) {
    application->front_end = 1;
    add_vehicle("v0");
    const RenderStats before = application->device->stats();
    scene->scene_render();
    EXPECT_EQ(scene_calls(), (Calls{"gui_render"}));
    EXPECT_EQ(application->device->stats().clears, before.clears + 1);
    EXPECT_EQ(application->device->stats().presents, before.presents + 1);
}

TEST_F(SceneRenderTest, LowAltitudeDrawsItsPassesInOrder) {
    FakeVehicle* ship = add_vehicle("ship");
    ship->deck = 1;
    ship->deck_alt = 3;
    FakeVehicle* plane = add_vehicle("plane");
    plane->cockpit = 1;
    scene->current_vehicle = plane;
    scene->panel_shown = 1;
    const RenderStats before = application->device->stats();
    scene->scene_render();
    const Calls expected = {
        "sun_light", "sky_render", "ship deck", "land_render_terrain", "sea_render 0", "land_render", "ship model",
        "clouds", "transps render", "effects render", "ship extras", "plane cockpit", "panel render",
        "gui_render",
    };
    EXPECT_EQ(scene_calls(), expected);
    EXPECT_EQ(application->device->stats().presents, before.presents + 1);
    EXPECT_FALSE(application->render_all);
}

TEST_F(SceneRenderTest, VehicleShadowsDrawDeckModelsBeforeTheDarkeningAndOthersAfter) {
    scene_proxy().camera_height_above_surface = 10;
    application->use_vhc_shadow = 1;
    application->dynamic_shadows = 0;
    FakeVehicle* ship = add_vehicle("ship");
    ship->deck_alt = 3;
    add_vehicle("car");
    FakeVehicle* me = add_vehicle("me");
    me->cockpit = 1;
    scene->current_vehicle = me;
    uint64_t draws = application->device->stats().draws;
    scene->scene_render();
    EXPECT_TRUE(application->vehicle_shadow_pass);
    EXPECT_EQ(only(scene_calls(), {"ship model", "ship shadow", "car model", "car shadow", "me model", "me shadow"}),
              (Calls{"ship model", "car shadow", "me shadow", "car model"}));
    // These shadows marked nothing, so nothing is darkened; one that marks gets the quad, once.
    EXPECT_EQ(application->device->stats().draws, draws);
    scene_proxy_mark_shadow(-50, 10, 20, 30);
    draws = application->device->stats().draws;
    scene->scene_render();
    EXPECT_EQ(application->device->stats().draws, draws + 1);  // the darkening quad
    scene->scene_render();
    EXPECT_EQ(application->device->stats().draws, draws + 1);
}

TEST_F(SceneRenderTest, CloudsComeBeforeTransparentObjectsOnlyBelowTheCloudBase) {
    scene_proxy().camera_altitude = 1000;
    scene->scene_render();
    EXPECT_EQ(only(scene_calls(), {"clouds", "transps render"}), (Calls{"transps render", "clouds"}));
}

TEST_F(SceneRenderTest, UnderWaterWithCausticsAddsTheGlowAndNearSea) {
    application->use_caustics = 1;
    scene_proxy().camera_above_water = 0;
    scene->scene_render();
    EXPECT_EQ(only(scene_calls(), {"sun_light_dimmed", "effects render", "sun_glow 1", "sea_render_near"}),
              (Calls{"sun_light_dimmed", "effects render", "sun_glow 1", "sea_render_near"}));
    scene_calls().clear();
    application->use_caustics = 0;
    scene->scene_render();
    EXPECT_TRUE(only(scene_calls(), {"sun_glow 1", "sea_render_near"}).empty());
}

TEST_F(SceneRenderTest, HighAltitudeDrawsTheGlobeAndNoGroundPasses) {
    scene_proxy().low_altitude = 0;
    scene_proxy().camera_height_above_surface = 10;  // shadows would be on near the ground
    add_vehicle("v0");
    scene->scene_render();
    const Calls expected = {"sun_light", "globe_halo", "sky_render_space", "globe_render", "v0 model",
                            "effects render", "v0 extras", "gui_render"};
    EXPECT_EQ(scene_calls(), expected);
}

TEST_F(SceneRenderTest, DeviceHooksReleaseAndRestoreTargetsAroundAReset) {
    add_vehicle("v0");
    SharedDeviceResources& r = shared_resources();
    ASSERT_TRUE(r.targets.shadow_texture);
    ASSERT_TRUE(reset_device(*application));
    EXPECT_EQ(scene_calls(), (Calls{"v0 invalidate", "land_restore_render_textures", "gui_resize", "v0 restore"}));
    EXPECT_TRUE(r.targets.shadow_texture);
}

// The sea of a frame near the water with its reflection and refraction on: its
// update draws both pictures, each pass set-up clearing the plume flag.
bool g_sea_draws_passes = false;
struct PassingSea : FakeSea {
    void sea_update() override {
        FakeSea::sea_update();
        if (!g_sea_draws_passes) return;
        scene_proxy_sea_pass_a();
        scene_proxy_sea_pass_b();
    }
};

// A heat plume among the effects: drawn outside the texture passes it marks
// the frame, as a smoke column does; inside the scene copy it is logged.
struct PlumeFrame : SceneFrame {
    App* application = nullptr;  // the scene's
    bool shows = true;
    void scene_frame_render() override {
        App& a = *application;
        if (a.texture_pass)
            record("plume in the scene copy");
        else if (shows)
            a.heat_plume_seen = 1;
    }
};

class HeatPlumeCopyTest : public SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        TestFactories f = fake_factories();
        f.sea = []() -> Sea* { return new PassingSea; };
        make_scene(f);
        start();
        application->front_end = 0;
        scene->land->effects_frame = &plume;
        plume.application = application.get();
    }
    void TearDown() override {
        scene->land->effects_frame = nullptr;
        g_sea_draws_passes = false;
        SceneRenderTest::TearDown();
    }
    PlumeFrame plume;
};

// The frame after a main pass that drew a heat plume redraws the scene copy
// the plume samples, whatever passes the sea set up in between.
TEST_F(HeatPlumeCopyTest, PlumeDrawnInTheMainPassBringsTheSceneCopyNextFrame) {
    const struct {
        const char* what;
        bool low_altitude, sea_passes, plume, copy;
    } cases[] = {
        {"near water, reflection and refraction on", true, true, true, true},
        {"near water, both off", true, false, true, true},
        {"at high altitude", false, false, true, true},
        {"no plume in view", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene_proxy().low_altitude = c.low_altitude ? 1 : 0;
        g_sea_draws_passes = c.sea_passes;
        plume.shows = c.plume;
        scene->scene_frame_move();
        scene->scene_render();
        scene_calls().clear();
        scene->scene_frame_move();
        EXPECT_EQ(only(scene_calls(), {"plume in the scene copy"}).size(), c.copy ? 1u : 0u);
        if (c.sea_passes) {
            EXPECT_GE(only(scene_calls(), {"sky_render"}).size(), 2u);  // the sea's own passes ran
        }
        scene->scene_render();
    }
}

// The pass set-up's flags for the main pass, a reflection pass and under water.
TEST(ScenePassSetup, FlagsFollowWaterNightShadowsAndPassKind) {
    App a;
    a.log_path = nullptr;
    Sky no_sky;
    SceneProxy& p = scene_proxy();
    p.night = 0;
    p.camera_height_above_surface = 20;
    p.shadow_alt = 50;
    p.light_colour[1] = 0.5f;
    a.use_dense_txt = a.use_obj_shadow = a.use_vhc_shadow = a.use_vhc_shaders = a.use_layered = 1;
    a.dynamic_shadows = 0;
    scene_proxy_set_render_pass(a, p, no_sky, false, true, true, 0);
    EXPECT_EQ(a.fog_colour, 0xFFE1FFFFu);
    EXPECT_EQ(a.fog_colour_dim, 0xFF3F3F3Fu);  // 255 * 0.5 = 127, halved
    EXPECT_EQ(a.clear_colour, 0xFF000000u);
    EXPECT_EQ(a.draw_distance, p.above_water_range);
    EXPECT_TRUE(a.dense_pass && a.object_shadow_pass && a.vehicle_shadow_pass && a.vehicle_shader_pass);
    EXPECT_FALSE(a.caustics_pass);

    scene_proxy_set_render_pass(a, p, no_sky, true, false, true, 0);
    EXPECT_EQ(a.fog_colour_dim, 0xFF7F7F7Fu);  // the flood light
    EXPECT_FALSE(a.vehicle_shader_pass);       // no current vehicle

    a.dynamic_shadows = 1;  // object shadows then replace the vehicles' stencil shadows
    scene_proxy_set_render_pass(a, p, no_sky, false, true, true, 0);
    EXPECT_FALSE(a.vehicle_shadow_pass);
    a.dynamic_shadows = 0;

    p.night = 1;
    scene_proxy_set_render_pass(a, p, no_sky, false, true, true, 0);
    EXPECT_TRUE(a.dense_pass);
    EXPECT_FALSE(a.object_shadow_pass || a.vehicle_shadow_pass || a.vehicle_shader_pass);
    p.night = 0;

    scene_proxy_set_render_pass(a, p, no_sky, false, true, true, 1);
    EXPECT_FALSE(a.layered_fog_pass || a.dense_pass || a.object_shadow_pass || a.vehicle_shadow_pass);
    EXPECT_EQ(a.pass_kind, 1);

    a.use_caustics = 1;
    a.heat_plume_seen = 1;
    scene_proxy_set_render_pass(a, p, no_sky, false, true, false, 0);
    EXPECT_EQ(a.fog_colour, 0xFF004060u);
    EXPECT_EQ(a.fog_colour_dim, 0xFF002030u);
    EXPECT_EQ(a.clear_colour, 0xFF004060u);
    EXPECT_EQ(a.draw_distance, p.fog_sea);
    EXPECT_FALSE(a.above_water_pass || a.vehicle_shadow_pass);
    EXPECT_TRUE(a.caustics_pass);
    EXPECT_FALSE(a.heat_plume_seen);
    p.camera_height_above_surface = 0;
    p.light_colour[1] = 1;
}

}  // namespace
