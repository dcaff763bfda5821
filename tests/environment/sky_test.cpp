// The sky object: start-up with and without its files, the clock switch
// between the near-ground and high-altitude views, when lighting is
// recomputed, what each pass draws and where the domes stand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/neighbours.h"
#include "app/scene.h"
#include "support/null_neighbours.h"
#include "scene/light_node.h"
#include "environment/sky_local.h"
#include "sky_fixture.h"

namespace {

std::string star_map(int records, const char* tail = "\n") {
    std::string text = std::to_string(records) + "\n";
    for (int i = 0; i < records; ++i) text += "1.0 " + std::to_string(i % 360) + " " + std::to_string(i % 90) + "\n";
    return text + tail;
}

}  // namespace

TEST_F(SkyTest, StartsWithDefaultsWhenFilesAreMissing) {
    SkyObject& s = start_sky();
    EXPECT_EQ(s.dome.vertex_count, kPlainDomeVertices);
    EXPECT_EQ(s.glow_dome.vertex_count, kGradedDomeVertices);
    EXPECT_EQ(s.stars.star_count, 0);
    EXPECT_EQ(s.moon_vertex_count, kMoonMeshVertices);
    EXPECT_EQ(s.colour_table.light[1].r, 255);  // the default sunrise row
    EXPECT_EQ(s.drops.count, 0);                // rain, hail and snow start empty
    EXPECT_EQ(s.underwater_particles.count, kPrecipTexturedVertices);
    EXPECT_EQ(s.streaks.count, kPrecipLineVertices / 8);
    EXPECT_EQ(scene_proxy().sun_light, &s.light->light_record);
    EXPECT_EQ(s.light->light_record.type, light_directional);
    // A second release (the scene's destructor runs the shutdown again) is harmless.
    s.sky_release();
    s.sky_release();
    EXPECT_EQ(scene_proxy().sun_light, nullptr);
}

TEST_F(SkyTest, ClockMovesByLongitudeWhenTheViewSwitches) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.camera_longitude = 30;  // two hours
    p.time_of_day = 12;
    p.tick = 10000;
    p.camera_altitude = 30000;
    s.sky_frame_move();  // first frame: no shift whatever the view
    EXPECT_FALSE(p.low_altitude);
    EXPECT_FLOAT_EQ(p.time_of_day, 12);
    p.camera_altitude = 100;
    s.sky_frame_move();  // coming down: local time is two hours on
    EXPECT_TRUE(p.low_altitude);
    EXPECT_NEAR(p.time_of_day, 14, 1e-4f);
    s.sky_frame_move();  // staying down: no shift
    EXPECT_NEAR(p.time_of_day, 14, 1e-4f);
    p.camera_altitude = 30000;
    p.tick += 200;        // the switch is found by the lighting computation
    s.sky_frame_move();   // going up: back to universal time
    EXPECT_NEAR(p.time_of_day, 12, 1e-4f);
}

// A camera far off the grid gives a longitude of any size. Going up and down
// through the limit with such longitudes once drove the clock to 3e13 hours,
// where the day's wrap never ended: the shift is taken modulo the globe and
// the clock stays in the day.
TEST_F(SkyTest, AnyCameraLongitudeKeepsTheClockInTheDay) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    constexpr float kAny = 99;  // some shift within half a day
    struct Case {
        float longitude, shift_hours;
    };
    const Case cases[] = {{390, 2}, {-390, -2}, {3e13f, kAny}, {-7.5e8f, kAny}, {INFINITY, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longitude);
        const float shift = longitude_hours(c.longitude);
        EXPECT_LE(std::fabs(shift), 12.0f);
        if (c.shift_hours != kAny) {
            EXPECT_NEAR(shift, c.shift_hours, 1e-3f);
        }
        p.camera_longitude = c.longitude;
        for (int i = 0; i < 20; ++i) {
            p.camera_altitude = i % 2 ? 100.0f : 30000.0f;
            p.tick += 200;
            s.sky_frame_move();
            EXPECT_TRUE(p.time_of_day >= 0 && p.time_of_day <= 24) << p.time_of_day;
        }
    }
    p.camera_longitude = 0;
}

TEST_F(SkyTest, LightingIsRecomputedAfter100MsOrOnCrossingTheWater) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.tick = 10000;
    s.sky_update();
    const int runs = s.lighting_runs;
    const struct {
        uint32_t advance;
        uint8_t above_water;
        bool flash;
        bool recomputed;
    } steps[] = {
        {100, 1, false, false},  // exactly 100 ms: not yet
        {1, 1, false, true},     // 101 ms
        {50, 0, false, true},    // the camera went under water
        {50, 0, false, false},
        {500, 0, true, false},   // never during a flash
        {0, 0, false, true},
    };
    int expected = runs;
    for (const auto& step : steps) {
        p.tick += step.advance;
        p.camera_above_water = step.above_water;
        s.flash_active = step.flash;
        s.sky_update();
        if (step.recomputed) ++expected;
        EXPECT_EQ(s.lighting_runs, expected) << "after " << step.advance << " ms";
    }
}

TEST_F(SkyTest, PassesDrawTheirParts) {
    write_text("graphics/star_map.txt", star_map(100));
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    App& a = app();
    p.time_of_day = 12;
    s.sky_compute_lighting();
    s.stars.star_field_set_colour(1, 1, 1, 1);  // stars lit so that every part draws
    auto draws = [&](auto pass) {
        device().reset_stats();
        pass();
        return device().stats().draws;
    };
    // Above water: stars, dome, sun (4 squares), the moon when up, no glow at noon.
    const uint64_t above = draws([&] { s.sky_render(); });
    const uint64_t moon = s.moon_elevation > p.horizon_angle - 0.05f ? 4 : 0;
    EXPECT_EQ(above, 1 + 1 + 4 + moon);
    a.above_water_pass = 0;  // under water only the light
    EXPECT_EQ(draws([&] { s.sky_render(); }), 0u);
    a.above_water_pass = 1;
    EXPECT_EQ(draws([&] { s.sky_render_space(); }), 1 + 4 + moon);

    // Sun exactly at the horizon - 0.05: not drawn, but its glow before the clouds is.
    p.sun_elevation = p.horizon_angle - 0.05f;
    s.moon_elevation = -1;
    EXPECT_EQ(draws([&] { s.sky_render(); }), 3u);
}

TEST_F(SkyTest, GlowPassesBySunDepth) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.horizon_angle = 0;
    const struct {
        float elevation;
        uint64_t pass0, pass1;
    } cases[] = {{-0.3f, 1, 0}, {-0.4f, 0, 0}, {0.2f, 0, 1}, {0.0f, 0, 0}};
    for (const auto& c : cases) {
        p.sun_elevation = c.elevation;
        device().reset_stats();
        s.sky_render_sun_glow(0);
        EXPECT_EQ(device().stats().draws, c.pass0) << c.elevation;
        device().reset_stats();
        s.sky_render_sun_glow(1);
        EXPECT_EQ(device().stats().draws, c.pass1) << c.elevation;
    }
    app().use_glow = 0;
    p.sun_elevation = 0.2f;
    device().reset_stats();
    s.sky_render_sun_glow(1);
    EXPECT_EQ(device().stats().draws, 0u);
}

TEST_F(SkyTest, DomeStandsOverTheCamera) {
    SkyObject& s = start_sky();
    const struct {
        float altitude, height, base;
    } cases[] = {{20000, 10000, 11000}, {2000, 6000, 2000}, {0, 6000, 0}};
    for (const auto& c : cases) {
        place_camera({0, c.altitude, 0});
        s.sky_render_dome();
        EXPECT_FLOAT_EQ(s.dome.world._22, c.height) << c.altitude;
        EXPECT_FLOAT_EQ(s.dome.world._42, c.base) << c.altitude;
        EXPECT_FLOAT_EQ(s.dome.world._11, scene_proxy().far_limit - 5000);
    }
}

TEST_F(SkyTest, RainAndItsSoundOnlyBelowTheCloudBase) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    app().use_glow = 0;
    s.drops.precipitation_set_intensity(1);
    place_camera({0, 100, 0});
    s.thunder = false;
    s.flash_active = true;
    s.sky_update();
    EXPECT_FALSE(s.flash_active);  // no thunder, no flash
    const float centre = s.drops.volume_matrix._43;
    EXPECT_NEAR(centre, 4.5f, 0.01f);  // the rain cube went ahead of the camera
    place_camera({0, p.cloud_base + 10, 50});
    s.flash_active = true;
    s.sky_update();
    EXPECT_FALSE(s.flash_active);
    EXPECT_FLOAT_EQ(s.drops.volume_matrix._43, centre);  // not updated above the cloud base
    device().reset_stats();
    s.sky_render_clouds_and_precipitation();
    EXPECT_EQ(device().stats().draws, 0u);
}

TEST_F(SkyTest, SceneBuildsTheSkyAndTheHubReachesIt) {
    TestFactories factories;
    factories.sky = sky_object_construct;
    {
        Scene scene(app(), factories);
        auto* s = dynamic_cast<SkyObject*>(neighbours().sky);
        ASSERT_NE(s, nullptr);
        s->sky_init();
        const int runs = s->lighting_runs;
        neighbours().sky->sky_compute_lighting();  // as the flood light and the placing of the player do
        EXPECT_EQ(s->lighting_runs, runs + 1);
        neighbours().sky->shift_precipitation(Vec3(-1000, 0, 500));  // the floating origin
        EXPECT_FLOAT_EQ(s->streaks.volume_matrix._41, -1000);
        EXPECT_FLOAT_EQ(s->underwater_particles.volume_matrix._43, 500);
        // The thermal lift of the hub's air queries goes through the sky.
        ThermalNode thermal;
        thermal.scene_frame_frame_move();
        EXPECT_FLOAT_EQ(neighbours().sky->sky_thermal_lift(thermal, 0, 0, 0), thermal.strength);
        SceneFrame plain;
        EXPECT_EQ(neighbours().sky->sky_thermal_lift(plain, 0, 0, 0), 0);
    }
    EXPECT_EQ(neighbours().sky, absent_neighbours().sky);
}

TEST_F(SkyTest, CloudFieldDrawsTheSpritesThatReachTheView) {
    // The camera at the origin looks along +z through a 90-degree frustum; the sprites are
    // 200 x 100 m quads standing across the view.
    device().set_transform(transform_view, Matrix());
    device().set_transform(transform_projection, matrix_perspective_fov_lh(1.5707964f, 1, 1, 100000));
    CloudField field;
    field.cloud_field_set_size(100);
    field.field = Matrix();
    field.field._42 = 0;
    field.total = 1;
    field.volumetric_count = 0;
    scene_proxy().camera_altitude = 0;
    scene_proxy().cloud_base = 1000;
    const struct {
        float x, y, z;
        uint64_t draws;
    } cases[] = {
        {0, 0, 1000, 1},      // ahead
        {0, 0, -1000, 0},     // behind
        {1050, 0, 1000, 1},   // its left half lies over the right edge
        {1200, 0, 1000, 0},   // wholly right of it
        {0, -1030, 1000, 1},  // its top strip lies over the bottom edge
        {0, 1200, 1000, 0},   // wholly above
    };
    for (const auto& c : cases) {
        field.sprites[0].x = c.x, field.sprites[0].y = c.y, field.sprites[0].z = c.z;
        device().reset_stats();
        field.cloud_field_render();
        EXPECT_EQ(device().stats().draws, c.draws) << c.x << " " << c.y << " " << c.z;
    }
}
