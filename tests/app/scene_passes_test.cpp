// The render-to-texture passes on the null device: missing targets, what each
// pass draws and in which state (clip plane, fog colours, texture pass), the
// values they write for the sea and the land, the shadow map's redraw rule,
// the sea-detail square, the chart's heading and the picture of the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "app/scene_passes.h"
#include "app/scene_proxy_resources.h"
#include "app/vehicle_table.h"
#include "support/null_neighbours.h"
#include "scene_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// SetUp takes this pointer from the application and TearDown clears it. The fakes below read it
// without a check, so a pass may run them only between those two.
RenderDevice* g_device = nullptr;  // the device of the running test, for the fakes' state records

// Pads to eight capital digits, so 0x2040 becomes "00002040". The expected call strings spell
// colours in exactly this form.
std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// A land that also logs the passes' own land operations, with the state they run in.
struct PassLand : FakeLand {
    void land_render_terrain_refraction() override { record("terrain_refraction"); }
    void land_render_footprint() override {
        // The states go into the logged text itself, so one comparison of the call list checks
        // both the order of the draws and the state each ran in. The footprint pass expects "z 0
        // light 0", the chart and the map "z 1 light 1".
        record("footprint z " + std::to_string(g_device->render_state(rs_zenable)) + " light " +
               std::to_string(g_device->render_state(rs_lighting)));
        // Sampled during the draw, because a pass may change the fog again before the test can
        // look. The density is kept as the raw bits of a float, as render states are 32-bit words.
        footprint_fog = g_device->render_state(rs_fogcolor);
        footprint_density = g_device->render_state(rs_fogdensity);
    }
    void land_render_shadow_casters() override { record("shadow_casters"); }
    // The fog colour is added for the outer terrain alone. An inner draw therefore logs plain
    // "terrain 0", the exact text the shadow map test filters by.
    void terrain_render(bool outer) override {
        record("terrain " + std::to_string(outer) + (outer ? " fog " + hex(g_device->render_state(rs_fogcolor)) : ""));
        view = g_device->transform(transform_view);
    }
    void terrain_render_flat_water_map() override {
        record("water_map fog " + hex(g_device->render_state(rs_fogcolor)));
    }
    void land_render() override {
        record("land_render");
        // The limit has to be read here: the passes put it back to 5000 before they return, so a
        // look afterwards would not show the value the objects were drawn with.
        objects_max_seen = scene_proxy().objects_max;
    }
    uint32_t footprint_fog = 0, footprint_density = 0;
    float objects_max_seen = 0;
    Matrix view;
};

struct PassSky : FakeSky {
    // The base pointer leads to this object's own light, so a test can turn the sun by writing to
    // the member.
    PassSky() { sun_light = &sun; }
    Light sun;
};

// Effects that note the clip plane they are drawn with.
struct ClipFrame : SceneFrame {
    // Takes the plane and the enable bits at the moment of drawing. The water passes switch
    // clipping off again before they return, which leaves nothing to read afterwards.
    void scene_frame_render() override {
        record("effects render");
        plane = g_device->clip_plane(0);
        enabled = g_device->render_state(rs_clipplaneenable);
    }
    Plane plane;
    uint32_t enabled = 0;
};

// A frame that logs its render with the projection's x scale and the render-all flag.
struct WakeFrame : SceneFrame {
    void scene_frame_render() override {
        // For an orthographic view of half width w the x scale is 1 / w, so this one number tells
        // how wide a square the pass drew.
        scale = g_device->transform(transform_projection)._11;
        record("wake render_all " + std::to_string(app_ref->render_all));
    }
    App* app_ref = nullptr;
    float scale = 0;
};

struct PassVehicle : FakeVehicle {
    explicit PassVehicle(const char* label, App* a) : FakeVehicle(label), app_ref(a) {}
    // The texture pass is part of the text, so "v0 render tp 1" shows that the flag was up during
    // the draw, while the tests check separately that it is 0 again afterwards.
    void vehicle_render() override { record(label_ + " render tp " + std::to_string(app_ref->texture_pass)); }
    // Index 0 alone can give a wake, so a vehicle adds at most one wake call to the log, and none
    // while the pointer is null.
    SceneFrame* vehicle_wake_frame(int k) override { return k == 0 ? wake : nullptr; }
    SceneFrame* vehicle_position_frame() override { return &body; }
    float vehicle_length() override { return length; }
    App* app_ref;
    SceneFrame* wake = nullptr;
    SceneFrame body;  // the position frame
    float length = 10;
};

// Its update does nothing, so the frame keeps the distance a test gives it. Being drawn shows up
// in the log as "flock render".
struct Flock : Animal {
    Flock() { frame = &flock_frame; }
    void animal_update() override {}
    LoggingFrame flock_frame{"flock"};
};

// Fixture that builds a scene from the logging fakes above. The scene proxy outlives a single
// test, so SetUp gives it known values and TearDown writes the defaults back. A test that changes
// another proxy field that matters elsewhere has to restore it itself.
class ScenePassTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        TestFactories f = fake_factories();
        // The factories must be replaced before make_scene runs, since the scene gets its land and
        // sky from them. The static casts to PassLand and PassSky in the tests rely on this.
        f.land = []() -> Land* { return new PassLand; };
        f.sky = []() -> Sky* { return new PassSky; };
        make_scene(f);
        start();
        application->front_end = 0;
        g_device = application->device.get();
        // The scene borrows a frame that is a plain member of the fixture, so TearDown has to
        // detach it before the scene goes away.
        land()->effects_frame = &effects;
        SceneProxy& p = scene_proxy();
        p.camera_above_water = 1;
        p.terrain_floor = 0;  // flat ground at 0 under the passes
    }
    void TearDown() override {
        SceneProxy& p = scene_proxy();
        p.camera_above_water = 0;
        p.terrain_floor = -100;
        p.sea_level = 0;
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        p.objects_max = 5000;
        p.camera_ground_height = p.camera_sea_height = 0;
        // The scene can be null if SetUp stopped early. The target may point to a local of the
        // test body, which is gone by now, so both borrowed pointers are cleared before the base
        // class tears the scene down.
        if (scene) {
            land()->effects_frame = nullptr;
            scene->target = nullptr;
        }
        g_device = nullptr;
        SceneTest::TearDown();
    }
    PassLand* land() { return static_cast<PassLand*>(scene->land); }
    // Appends to the scene's vehicle array and returns the same pointer, so a test can go on
    // changing the vehicle after the scene has it. Order of adding is order in the array.
    PassVehicle* add_vehicle(const char* label) {
        auto* v = new PassVehicle(label, application.get());
        scene->vehicles[scene->vehicle_count++] = v;
        return v;
    }
    // The scene is itself the camera's frame. The transform is updated after the position is set,
    // so that the passes see the new place.
    void place_camera(float x, float y, float z) {
        scene->scene_frame_set_position(x, y, z);
        scene->scene_frame_update_transform();
    }
    // Tells whether a pass has put the render target back. Leaving its own texture bound would
    // send later drawing into that texture.
    bool draws_to_back_buffer() { return g_device->render_target(0) == back_buffer_surface(); }

    ClipFrame effects;
};

TEST_F(ScenePassTest, APassWithoutAUsableTargetDoesNothing) {
    using Pass = std::function<void(Scene&)>;
    struct Case {
        const char* name;
        Pass pass;
        // A pointer to member lets one loop blank any handle of the shared targets. A pass that
        // needs a second surface has a second row, in which its colour texture is still there and
        // just the other one is unusable.
        TextureHandle RenderTargets::*target;
    };
    const Case cases[] = {
        {"reflection", scene_render_reflection, &RenderTargets::reflection_texture},
        {"reflection depth", scene_render_reflection, &RenderTargets::screen_pass_surface},
        {"refraction", scene_render_refraction, &RenderTargets::refraction_texture},
        {"sea detail", scene_render_sea_detail, &RenderTargets::sea_detail_texture},
        {"sea detail depth", scene_render_sea_detail, &RenderTargets::map_pass_surface},
        {"footprint", scene_render_footprint, &RenderTargets::footprint_surface},
        {"height", scene_render_height_texture, &RenderTargets::height_surface},
        {"shadow map", scene_render_shadow_map, &RenderTargets::shadow_texture},
        {"scene copy", scene_render_scene_copy, &RenderTargets::scene_copy_texture},
        {"chart", [](Scene& s) { scene_render_chart_texture(s, 0, 0, 100, 0); }, &RenderTargets::chart_texture},
        {"map", [](Scene& s) { scene_render_map_texture(s, 0, 10, 0, 100, true); }, &RenderTargets::map_texture},
    };
    RenderTargets& targets = shared_resources().targets;
    SceneProxy& p = scene_proxy();
    // Missing, or present but not something a pass can draw into.
    TextureHandle plain;
    // Made with usage 0 in the managed pool, so it is a live texture that cannot serve as a render
    // target. This tries the path where the handle is set but binding fails.
    ASSERT_TRUE(g_device->create_texture(16, 16, 1, 0, fmt_a8r8g8b8, pool_managed, plain));
    for (const Case& c : cases)
        for (const TextureHandle stand_in : {TextureHandle{}, plain}) {
            SCOPED_TRACE(std::string(c.name) + (stand_in ? " unbindable" : " missing"));
            const TextureHandle kept = targets.*c.target;
            ASSERT_TRUE(kept);
            targets.*c.target = stand_in;
            // No real half width is negative, so finding -1 afterwards proves that the pass
            // published no sea-detail square.
            p.sea_detail_area[3] = -1;
            scene_calls().clear();
            const uint64_t clears = g_device->stats().clears;
            c.pass(*scene);
            // The real handle goes back before the checks, so a failed expectation cannot spoil
            // the rows that follow.
            targets.*c.target = kept;
            EXPECT_EQ(scene_calls(), Calls{});
            EXPECT_EQ(g_device->stats().clears, clears);
            EXPECT_EQ(p.sea_detail_area[3], -1.0f);
            EXPECT_TRUE(draws_to_back_buffer());
            EXPECT_TRUE(g_device->depth_stencil() == auto_depth_surface());
        }
    g_device->release(plain);
}

TEST_F(ScenePassTest, ReflectionAndRefractionClipAtTheSeaSurfaceOnTheRightSide) {
    // Sea 2 m above the origin's zero: the surface lies at local y 1.5.
    SceneProxy& p = scene_proxy();
    // World height 2 less the origin offset 0.5 gives the local height 1.5 used in the checks
    // below. With an offset of 0, a pass that forgot to subtract it would go unnoticed.
    p.sea_level = 2;
    p.origin_offset[1] = 0.5f;
    struct Case {
        const char* name;
        void (*pass)(Scene&);
        bool above_water;
        // A reflection keeps the camera's side of the surface and a refraction the other side, so
        // the sign flips both with the pass and with the camera going under water.
        float keep_side;  // +1 keeps what lies above the surface, -1 below
    };
    const Case cases[] = {
        {"reflection above", scene_render_reflection, true, +1},
        {"reflection under", scene_render_reflection, false, -1},
        {"refraction above", scene_render_refraction, true, -1},
        {"refraction under", scene_render_refraction, false, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.camera_above_water = c.above_water;
        // Reset for each row, so that the value noted in an earlier pass cannot satisfy the check
        // if the effects are not drawn.
        effects.enabled = 0;
        c.pass(*scene);
        // Bit 0 stands for clip plane 0, so the value 1 means that this plane and no other is
        // active. With a and c at zero the plane is level.
        EXPECT_EQ(effects.enabled, 1u);
        EXPECT_EQ(effects.plane.a, 0.0f);
        EXPECT_EQ(effects.plane.c, 0.0f);
        // The plane passes through the surface and keeps the named side.
        EXPECT_FLOAT_EQ(plane_dot_coord(effects.plane, Vec3{0, 1.5f, 0}), 0.0f);
        // Probes one metre off the surface: local y 2.5 where the upper side is kept, 0.5 where
        // the lower side is. A positive result means the point survives the clipping.
        EXPECT_GT(plane_dot_coord(effects.plane, Vec3{0, 1.5f + c.keep_side, 0}), 0.0f);
        EXPECT_EQ(g_device->render_state(rs_clipplaneenable), 0u);
        EXPECT_TRUE(draws_to_back_buffer());
        EXPECT_EQ(application->pass_kind, 0);
    }
}

TEST_F(ScenePassTest, WaterPicturesShowFlocksWithoutBestReflectionsAndObjectsWithThem) {
    add_vehicle("v0");
    auto* flock = new Flock;
    scene->animals[scene->animal_count++] = flock;
    // Calls outside this list are dropped before comparing, so the test fixes the order of these
    // draws without depending on whatever else the passes log.
    const Calls names = {"sky_render", "land_render_terrain", "terrain_refraction", "land_render", "flock render",
                         "effects render", "v0 render tp 1", "clouds"};
    struct Case {
        const char* name;
        void (*pass)(Scene&);
        bool best;
        Calls expected;
    };
    const Case cases[] = {
        {"reflection", scene_render_reflection, false,
         {"sky_render", "land_render_terrain", "flock render", "effects render", "v0 render tp 1", "clouds"}},
        {"reflection best", scene_render_reflection, true,
         {"sky_render", "land_render_terrain", "land_render", "effects render", "v0 render tp 1", "clouds"}},
        {"refraction", scene_render_refraction, false,
         {"sky_render", "terrain_refraction", "flock render", "effects render", "v0 render tp 1"}},
        {"refraction best", scene_render_refraction, true,
         {"sky_render", "terrain_refraction", "land_render", "effects render", "v0 render tp 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application->use_best_ref = c.best;
        land()->objects_max_seen = 0;
        scene_calls().clear();
        c.pass(*scene);
        EXPECT_EQ(only(scene_calls(), names), c.expected);
        EXPECT_EQ(application->texture_pass, 0);
        // Without best reflections land_render is not called and the recorded limit stays 0, so
        // there is a value to compare in the best rows alone.
        if (c.best) {
            EXPECT_EQ(land()->objects_max_seen, kBestReflectionObjectsMax);
        }
        EXPECT_EQ(scene_proxy().objects_max, 5000.0f);
    }
}

TEST_F(ScenePassTest, SeaDetailSquareStaysWithinItsBoundsAndPositive) {
    SceneProxy& p = scene_proxy();
    p.sea_level = 3;
    p.origin_offset[0] = 1000;
    p.origin_offset[1] = 1;
    SceneFrame target;
    target.scene_frame_set_position(20, 5, 40);
    target.scene_frame_update_transform();
    struct Case {
        const char* name;
        // Sea level 3 less the origin offset 1 puts the surface at local y 2. A camera at 12 is
        // thus 10 m above it, and one at -8 is 10 m below.
        float camera_local_y;   // the sea surface lies at local y 2
        float vehicle_length;   // 0: no vehicle
        float target_distance;  // < 0: no target
        float expected;
    };
    // The rows fit the smallest of three limits, held between the two constants: four times the
    // height above the sea (10 m gives 40), five times the vehicle's length (10 m gives 50) and
    // the target's distance (20 gives 20). A height or distance of zero, or a camera under water,
    // ends at the minimum instead of zero or less.
    const Case cases[] = {
        {"high camera", 1000, 0, -1, kSeaDetailMaxHalfWidth},
        {"short vehicle", 1000, 10, -1, 50},
        {"long vehicle", 1000, 100, -1, kSeaDetailMaxHalfWidth},
        {"camera near the water", 12, 0, -1, 40},
        {"camera at the surface", 2, 0, -1, kSeaDetailMinHalfWidth},
        {"camera under water", -8, 10, -1, kSeaDetailMinHalfWidth},
        {"near chase target", 1000, 10, 20, 20},
        {"target at the camera", -8, 0, 0, kSeaDetailMinHalfWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place_camera(5, c.camera_local_y, 7);
        PassVehicle* v = nullptr;
        if (c.vehicle_length > 0) {
            v = add_vehicle("boat");
            v->length = c.vehicle_length;
            scene->current_vehicle = v;
        }
        target.camera_distance = c.target_distance;
        scene->target = c.target_distance >= 0 ? &target : nullptr;
        float cx = 0, cz = 0, w = 0;
        sea_detail_square(*scene, cx, cz, w);
        EXPECT_EQ(w, c.expected);
        if (scene->target) {
            // With a target at z 40 and w 20 the centre lies at 40 - 15 = 25. The target stays
            // inside the square, nearer its front edge, which leaves more room for the wake behind
            // it.
            EXPECT_FLOAT_EQ(cz, 40 - 0.75f * w);  // behind the target, which faces +z
            EXPECT_FLOAT_EQ(cx, 20);
        } else {
            // The centre is one half width ahead, so the camera stands on the near edge: from z 7
            // with w 40 the centre is at 47 and the square runs from 7 to 87.
            EXPECT_FLOAT_EQ(cz, 7 + w);  // ahead of the camera, which faces +z
            EXPECT_FLOAT_EQ(cx, 5);
        }
        scene->target = nullptr;
        scene->current_vehicle = nullptr;
        if (v) {
            // The vehicle is taken out of the array again, so the next row starts without one and
            // its length cannot limit that row's width.
            delete v;
            scene->vehicles[--scene->vehicle_count] = nullptr;
        }
    }
}

TEST_F(ScenePassTest, SeaDetailDrawsTheWakesInItsSquareAndPublishesIt) {
    SceneProxy& p = scene_proxy();
    p.origin_offset[0] = 1000;
    p.origin_offset[1] = 100;
    p.origin_offset[2] = -2000;
    place_camera(5, 10, 7);  // 110 m above the sea: the whole square
    PassVehicle* v = add_vehicle("boat");
    WakeFrame wake;
    wake.app_ref = application.get();
    v->wake = &wake;
    scene_render_sea_detail(*scene);
    // The whole log is compared, so the pass may draw nothing but the wake, and does so with the
    // render-all flag raised. The flag must be down again afterwards.
    EXPECT_EQ(scene_calls(), (Calls{"wake render_all 1"}));
    EXPECT_FLOAT_EQ(wake.scale, 1.0f / kSeaDetailMaxHalfWidth);
    EXPECT_EQ(application->render_all, 0);
    // The published centre is in world coordinates, local position plus origin offset: x is 5 +
    // 1000, and z adds the half width ahead of the camera before its offset of -2000. The height
    // goes the other way and subtracts its offset. The last entry is the half width.
    EXPECT_FLOAT_EQ(p.sea_detail_area[0], 5 + 1000);
    EXPECT_FLOAT_EQ(p.sea_detail_area[1], kTopDownViewHeight - 100);
    EXPECT_FLOAT_EQ(p.sea_detail_area[2], 7 + kSeaDetailMaxHalfWidth - 2000);
    EXPECT_FLOAT_EQ(p.sea_detail_area[3], kSeaDetailMaxHalfWidth);
    EXPECT_TRUE(draws_to_back_buffer());
}

TEST_F(ScenePassTest, SeaDetailIsClearedAgainOnlyWhenAWakeMayHaveDrawnSinceTheLastClear) {
    SceneProxy& p = scene_proxy();
    place_camera(5, 10, 7);
    WakeFrame wake;
    wake.app_ref = application.get();
    PassVehicle* v = add_vehicle("boat");
    // Per step: the boat's wake, the camera's x, and whether the picture is cleared.
    const struct {
        bool wake;
        float x;
        bool cleared;
    } steps[] = {
        {false, 5, true},    // the first picture
        {false, 6, false},   // still blank: only the square moves
        {true, 7, true},     // a wake
        {true, 8, true},     // each frame's wake on a fresh picture
        {false, 9, true},    // the last wake wiped out
        {false, 10, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.x);
        v->wake = step.wake ? &wake : nullptr;
        place_camera(step.x, 10, 7);
        scene_calls().clear();
        const uint64_t clears = g_device->stats().clears;
        scene_render_sea_detail(*scene);
        EXPECT_EQ(g_device->stats().clears - clears, step.cleared ? 1u : 0u);
        EXPECT_EQ(scene_calls(), step.wake ? Calls{"wake render_all 1"} : Calls{});
        // The square must follow the camera even when the picture is not cleared. The origin
        // offset is 0 here, so the world x equals the camera's.
        EXPECT_FLOAT_EQ(p.sea_detail_area[0], step.x);
        EXPECT_TRUE(draws_to_back_buffer());
    }
    // New targets hold nothing known: the first pass clears them.
    v->wake = nullptr;
    // Releases the targets and makes them anew. The last step left a blank picture, so without
    // this a pass with no wake would skip the clear. The count of 1 shows that the memory of being
    // blank does not carry over to new targets.
    scene_proxy_invalidate_targets(g_device);
    scene_proxy_restore_targets(g_device);
    const uint64_t clears = g_device->stats().clears;
    scene_render_sea_detail(*scene);
    EXPECT_EQ(g_device->stats().clears - clears, 1u);
}

TEST_F(ScenePassTest, ShadowMapFollowsTheViewAndWaitsFor50MetresWithoutDynamicShadows) {
    SceneProxy& p = scene_proxy();
    p.camera_ground_height = 0;
    p.camera_sea_height = -1000;
    p.shadow_alt = 50;
    static_cast<PassSky*>(scene->sky)->sun.direction = Vec3{1, -2, 0.5f};
    // Camera 100 m up looking level: the view dips at the least slope and the
    // bisection settles on t = 437.5 at (0, 25, 375).
    struct Step {
        float camera_x;
        bool drawn_static, drawn_dynamic;
    };
    // Distances count from the last drawn position, not from the previous step. Without dynamic
    // shadows 30 and 49 are within 50 m of 0 and 51 is not; from 51, moving to 100 is 49 m and is
    // skipped, while 101.5 is 50.5 m and draws.
    const Step steps[] = {{0, true, true},    {30, false, true},  {49, false, true},
                          {51, true, true},   {100, false, true}, {101.5f, true, true}};
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic ? "dynamic" : "static");
        application->dynamic_shadows = dynamic;
        // Both runs start from the same eye. Otherwise the second would begin from the one the
        // first run left behind.
        scene->last_shadow_eye = Vec3{0, 0, 0};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.camera_x);
            place_camera(s.camera_x, 100, 0);
            scene_calls().clear();
            scene_render_shadow_map(*scene);
            const bool drawn = !only(scene_calls(), {"shadow_casters"}).empty();
            EXPECT_EQ(drawn, dynamic ? s.drawn_dynamic : s.drawn_static);
            // Checked before the skip below, because the range is to be published in every step,
            // also when the map is not redrawn. It is the settled distance plus shadow_alt: 437.5
            // + 50.
            EXPECT_FLOAT_EQ(p.shader_range, 437.5f + 50);
            if (!drawn) continue;
            EXPECT_EQ(only(scene_calls(), {"terrain 0", "shadow_casters"}), (Calls{"terrain 0", "shadow_casters"}));
            // The ground point lies at the centre of the map, halfway in depth.
            const Vec3 c = vec3_transform_coord(Vec3{s.camera_x, 25, 375}, p.pass_matrices[1] * p.pass_matrices[0]);
            EXPECT_NEAR(c.x, 0, 1e-4);
            EXPECT_NEAR(c.y, 0, 1e-4);
            EXPECT_NEAR(c.z, 0.5f, 1e-4);
            EXPECT_TRUE(draws_to_back_buffer());
        }
    }
}

TEST_F(ScenePassTest, DynamicShadowsAddNearVehiclesAndFlocks) {
    scene_proxy().camera_ground_height = 0;
    place_camera(0, 100, 0);
    application->dynamic_shadows = 1;
    application->use_vhc_shadow = 1;
    PassVehicle* near = add_vehicle("near");
    PassVehicle* far = add_vehicle("far");
    // The distances are written by hand to either side of the pass's limit: 100 and 200 are close
    // enough to cast a shadow, 1000 is not. The far vehicle's name is in the filter so that its
    // absence is really tested.
    near->body.camera_distance = 100;
    far->body.camera_distance = 1000;
    auto* flock = new Flock;
    flock->frame->camera_distance = 200;
    scene->animals[scene->animal_count++] = flock;
    scene_render_shadow_map(*scene);
    EXPECT_EQ(only(scene_calls(), {"shadow_casters", "near model", "far model", "flock render"}),
              (Calls{"shadow_casters", "near model", "flock render"}));
    EXPECT_EQ(application->texture_pass, 0);
}

TEST_F(ScenePassTest, FootprintAndHeightTexturePublishTheirSquares) {
    SceneProxy& p = scene_proxy();
    p.origin_offset[0] = 1000;
    p.origin_offset[2] = 3000;
    p.sea_level = 5;
    land()->footprint_distance = 300;
    place_camera(10, 50, 20);
    scene_render_footprint(*scene);
    // This pass draws the footprint with depth test and lighting off. The two checks that follow
    // make sure that both are on again for the world drawn next.
    EXPECT_EQ(scene_calls(), (Calls{"footprint z 0 light 0"}));
    EXPECT_EQ(g_device->render_state(rs_zenable), zb_true);
    EXPECT_EQ(g_device->render_state(rs_lighting), 1u);
    EXPECT_FLOAT_EQ(land()->footprint_centre[0], 10 + 1000);
    // The footprint's centre is pushed ahead of the camera by footprint_distance, along +z here:
    // 20 + 300, plus the origin's 3000. The height texture further down is centred on the
    // viewpoint itself.
    EXPECT_FLOAT_EQ(land()->footprint_centre[1], 20 + 300 + 3000);
    EXPECT_TRUE(draws_to_back_buffer());

    // No vehicle: the camera is the viewpoint; the sea (5 m) lies above the ground (0 m).
    scene_render_height_texture(*scene);
    EXPECT_FLOAT_EQ(land()->height_centre[0], 10 + 1000);
    EXPECT_FLOAT_EQ(land()->height_centre[1], 20 + 3000);
    // The offset is taken from the higher of ground and sea, here 5 against 0. It is added to a
    // height before encoding and has to be subtracted when reading back.
    EXPECT_FLOAT_EQ(p.height_texture_offset, kHeightTextureEncodingBase - 5);
    const Matrix view_projection = p.pass_matrices[5] * p.pass_matrices[4];
    const Vec3 centre = vec3_transform_coord(Vec3{10, 50, 20}, view_projection);
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    EXPECT_NEAR(centre.z, kHeightTextureViewAbove * kHeightTextureDepthScale, 1e-5);
    // A point one half width to the side lands at x = 1, the edge of the picture. Its height does
    // not matter, because the view looks straight down without perspective.
    const Vec3 edge = vec3_transform_coord(Vec3{10 + kHeightTextureHalfWidth, 0, 20}, view_projection);
    EXPECT_NEAR(edge.x, 1, 1e-5);
    EXPECT_TRUE(draws_to_back_buffer());
}

// The height queries read the picture around the centre the height pass drew it at,
// with the scene's origin far from the world's.
TEST_F(ScenePassTest, HeightQueriesNearTheDrawnCentreReadTheHeightPicture) {
    SceneProxy& p = scene_proxy();
    App& program = app();  // the queries reach the device through the program's application
    // These two values are not among those TearDown resets, so the test keeps them and puts them
    // back at its end.
    const uint8_t saved_check = program.check_interface;
    const float saved_above = p.camera_height_above_surface;
    program.check_interface = 1;
    p.camera_height_above_surface = 10;
    p.origin_offset[0] = 5000;
    p.origin_offset[2] = 7000;
    const auto query = [&](float x, float z, float& height) {
        // The query finds its device through the program's application, while the picture lives on
        // the fixture's device. The two are swapped just for the call and swapped back before
        // returning, so each application ends up owning its own device again.
        std::swap(program.device, application->device);
        const bool answered = scene_proxy_local_height(x, z, height);
        std::swap(program.device, application->device);
        return answered;
    };
    place_camera(10, 50, 20);
    scene_render_height_texture(*scene);

    // Reading the picture leaves nothing for the next pass to send back to the GPU.
    g_device->reset_stats();
    // An impossible height as the starting value shows whether a query wrote its result. The one
    // that is refused further down must leave -1000 in place.
    float h = -1000;
    (void)query(15, 25, h);
    scene_render_height_texture(*scene);
    EXPECT_EQ(g_device->stats().texture_uploads, 0u) << "a query marked the picture for sending again";

    // A flat top 40 m up over the whole picture.
    const TextureHandle surface = shared_resources().targets.height_surface;
    LockedRect rect;
    ASSERT_TRUE(g_device->lock_rect(surface, 0, 0, nullptr, 0, rect));
    // Heights are stored as fixed point with 8 fractional bits after adding the offset. One step
    // is 1/256 m, about 0.004 m, so the tolerance of 0.01 in the check leaves room for the
    // truncation.
    const uint32_t texel = uint32_t((40.0f + p.height_texture_offset) * 256.0f);
    // Rows are found by the pitch the lock reports, since the driver may make a row longer than
    // the 512 * 4 = 2048 bytes of its texels.
    for (int row = 0; row < 512; ++row)
        for (int col = 0; col < 512; ++col)
            std::memcpy(static_cast<uint8_t*>(rect.bits) + size_t(row) * size_t(rect.pitch) + size_t(col) * 4, &texel, 4);
    ASSERT_TRUE(g_device->unlock_rect(surface, 0, 0));
    float near = -1000;
    EXPECT_TRUE(query(15, 25, near));
    EXPECT_NEAR(near, 40, 0.01f);
    float far = -1000;
    EXPECT_FALSE(query(210, 20, far)) << "200 m off the picture: the object queries answer";
    EXPECT_FLOAT_EQ(far, -1000);

    program.check_interface = saved_check;
    p.camera_height_above_surface = saved_above;
}

TEST_F(ScenePassTest, ChartTurnsWithTheHeadingAndDrawsInChartColours) {
    // Each point lies 10 m from the chart's centre at (100, 200), so dividing the transformed
    // difference by 10 gives a unit direction on the picture.
    const Vec3 east{110, 0, 200}, north{100, 0, 210};
    struct Case {
        float heading;
        Vec3 east_on_chart, north_on_chart;  // unit directions on the picture (x right, y up)
    };
    // The heading points up on the chart. At 0 north is up and east is right; at a quarter turn
    // east is up and north has moved to the left.
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {kPi / 2, {0, 1, 0}, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        scene_calls().clear();
        scene_render_chart_texture(*scene, 100, 200, 50, c.heading);
        const Matrix& view = land()->view;
        const Vec3 centre = vec3_transform_coord(Vec3{100, 0, 200}, view);
        const Vec3 e = (vec3_transform_coord(east, view) - centre) / 10;
        const Vec3 n = (vec3_transform_coord(north, view) - centre) / 10;
        EXPECT_NEAR(e.x, c.east_on_chart.x, 1e-5);
        EXPECT_NEAR(e.y, c.east_on_chart.y, 1e-5);
        EXPECT_NEAR(n.x, c.north_on_chart.x, 1e-5);
        EXPECT_NEAR(n.y, c.north_on_chart.y, 1e-5);
        EXPECT_EQ(scene_calls(),
                  (Calls{"water_map fog FF002040", "terrain 1 fog FF808040", "footprint z 1 light 1"}));
        EXPECT_EQ(land()->footprint_fog, 0xFFFFFF80u);
        EXPECT_EQ(land()->footprint_density, float_bits(2.3f));
        EXPECT_TRUE(draws_to_back_buffer());
    }
}

TEST_F(ScenePassTest, MapColoursAndLightArePutBack) {
    // A point light with range 7 is unlike a sun, so if the pass leaves its own light in slot 0,
    // the type or the range will give it away.
    Light before;
    before.type = light_point;
    before.range = 7;
    g_device->set_light(0, before);
    struct Case {
        bool coloured;
        Calls expected;
        uint32_t objects_fog;
    };
    const Case cases[] = {
        {true, {"water_map fog FF7FA5E1", "terrain 1 fog FFDCD494", "footprint z 1 light 1"}, 0xFFDC7F00},
        {false, {"water_map fog FFFFFFFF", "terrain 1 fog FFFFFFFF", "footprint z 1 light 1"}, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coloured);
        scene_calls().clear();
        scene_render_map_texture(*scene, 0, 500, 0, 1000, c.coloured);
        EXPECT_EQ(scene_calls(), c.expected);
        EXPECT_EQ(land()->footprint_fog, c.objects_fog);
        Light after;
        ASSERT_TRUE(g_device->get_light(0, after));
        EXPECT_EQ(after.type, light_point);
        EXPECT_EQ(after.range, 7.0f);
    }
}

TEST_F(ScenePassTest, ViewPassesRepeatTheWorldWithoutDecksOverlayOrGui) {
    PassVehicle* ship = add_vehicle("ship");
    ship->deck = 1;
    PassVehicle* plane = add_vehicle("plane");
    plane->cockpit = 1;
    scene->current_vehicle = plane;
    // Switched on so that the absence of any panel call in the expected list means something. The
    // same goes for the ship's deck flag above.
    scene->panel_shown = 1;
    scene_proxy().camera_altitude = 100;
    scene_proxy().cloud_base = 800;
    scene_render_scene_copy(*scene);
    // The whole log in order: the ship's model comes before the clouds, the transparent parts and
    // effects after them, and the cockpit of the vehicle in use last. The plane's outside model is
    // not drawn.
    EXPECT_EQ(scene_calls(), (Calls{"sun_light", "sky_render", "sea_render 0", "land_render_terrain", "land_render",
                                    "ship model", "clouds", "transps render", "effects render", "ship extras",
                                    "plane cockpit"}));
    EXPECT_EQ(application->texture_pass, 0);
    EXPECT_TRUE(draws_to_back_buffer());

    // With this flag at 0 the view is drawn as from space: globe and halo take the place of land,
    // sea and clouds, while vehicles, effects and cockpit stay.
    scene_proxy().low_altitude = 0;
    scene_calls().clear();
    TextureHandle picture;
    // The handle starts out null and the call fills it with a new texture of the requested size.
    // The caller owns that texture, hence the release at the end.
    ASSERT_TRUE(scene_render_to_texture(*scene, picture, 64, 32));
    EXPECT_EQ(scene_calls(), (Calls{"sun_light", "globe_halo", "sky_render_space", "globe_render", "ship model",
                                    "effects render", "ship extras", "plane cockpit"}));
    SurfaceDesc desc;
    ASSERT_TRUE(g_device->get_level_desc(picture, 0, desc));
    EXPECT_EQ(desc.width, 64u);
    EXPECT_EQ(desc.height, 32u);
    EXPECT_TRUE(draws_to_back_buffer());
    g_device->release(picture);
}

TEST_F(ScenePassTest, PictureOfTheViewLeavesANullHandleWhenItCannotBeMade) {
    TextureHandle picture;
    ASSERT_TRUE(g_device->create_texture(8, 8, 1, 0, fmt_a8r8g8b8, pool_managed, picture));
    // A second copy of the handle is needed because the call clears the one it is given, and the
    // old value is what the device is asked about afterwards.
    const TextureHandle old = picture;
    EXPECT_FALSE(scene_render_to_texture(*scene, picture, 0, 0));
    EXPECT_FALSE(picture);
    EXPECT_FALSE(g_device->alive(old));  // what it held is released
    EXPECT_EQ(scene_calls(), Calls{});
    EXPECT_TRUE(draws_to_back_buffer());
}

}  // namespace
