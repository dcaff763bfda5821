// Day and night: sun positions by date, time and latitude, the horizon,
// the turn of the light from the sun to the moon, the colours, the stars by
// day high up, and nothing non-finite from broken weather values.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene.h"
#include "scene/light_node.h"
#include "sky_fixture.h"

namespace {

constexpr float kDeg = 57.2957802f;
constexpr float kDaysToCounter = 24.0f / 365.0f;

}  // namespace

using SkyLighting = SkyTest;

TEST_F(SkyLighting, SunPositionByLatitudeDateAndHour) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    const struct {
        float latitude, day, hour, elevation, azimuth, azimuth_tolerance;
    } cases[] = {
        {45, 172, 12, 68.0f, 1.0f, 0.3f},       // summer noon, the sun in the south
        {45, 0, 12, 21.5f, 0.0f, 1.5f},         // the December solstice
        {0, 0, 12, 66.5f, 0.0f, 1.5f},          // the equator
        {-33, 0, 12, 80.4f, -177.0f, 0.5f},     // southern summer: the sun in the north
        {45, 172, 6, 16.5f, -106.0f, 0.5f},     // summer morning, north of east
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.day << " " << c.hour);
        p.camera_latitude = c.latitude;
        p.day_counter = c.day * kDaysToCounter;
        p.time_of_day = c.hour;
        s.sky_compute_lighting();
        EXPECT_NEAR(p.sun_elevation * kDeg, c.elevation, 0.2f);
        EXPECT_NEAR(p.sun_azimuth * kDeg, c.azimuth, c.azimuth_tolerance);
        // The published direction points at the sun.
        EXPECT_NEAR(std::asin(p.sun_vector[1]), p.sun_elevation, 1e-4f);
    }
}

TEST_F(SkyLighting, HorizonByHeight) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    const struct {
        float altitude, distance, angle, tolerance;
    } cases[] = {{0, 0, 0, 1}, {1000, 112847, -0.0177f, 50}, {10000, 356979, -0.0560f, 100}, {-10000, 356979, -0.0560f, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        p.camera_altitude = c.altitude;
        s.sky_compute_lighting();
        EXPECT_NEAR(p.horizon_distance, c.distance, c.tolerance);
        EXPECT_NEAR(p.horizon_angle, c.angle, 0.0001f);
        EXPECT_NEAR(p.horizon_angle_hours, c.angle * 24 / (2 * kPi), 0.0001f);
    }
}

TEST_F(SkyLighting, LightTurnsFromSunToMoonBelowTheHorizon) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.camera_latitude = 45;
    // Search an evening with the sun 0.22 rad down and the moon well up.
    bool found = false;
    for (int day = 0; day < 60 && !found; ++day) {
        for (float hour = 16; hour < 24 && !found; hour += 0.005f) {
            p.day_counter = day * kDaysToCounter;
            p.time_of_day = hour;
            s.sky_compute_lighting();
            found = std::fabs(p.sun_elevation + 0.22f) < 0.001f && s.moon_elevation > 0.2f;
        }
    }
    ASSERT_TRUE(found);
    const float w = 20 * p.sun_elevation + 5;
    ASSERT_NEAR(w, 0.6f, 0.03f);
    const Matrix m = matrix_rotation_yaw_pitch_roll(w * p.sun_azimuth + (1 - w) * s.moon_azimuth,
                                                    w * p.sun_elevation + (1 - w) * s.moon_elevation, 0);
    const Vec3 dir = s.light->light_record.direction;
    EXPECT_NEAR(dir.x, m._31, 1e-4f);
    EXPECT_NEAR(dir.y, m._32, 1e-4f);
    EXPECT_NEAR(dir.z, m._33, 1e-4f);
    // In daylight the light travels straight from the sun.
    p.time_of_day = 12;
    s.sky_compute_lighting();
    EXPECT_NEAR(s.light->light_record.direction.y, -std::sin(p.sun_elevation), 1e-5f);
    EXPECT_FALSE(p.night);
}

TEST_F(SkyLighting, BrightnessUnderWater) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.camera_above_water = 0;
    p.fog_sea = 100;
    p.fog_air = 10000;  // no haze factor
    const struct {
        float altitude, brightness;
    } cases[] = {{-200, 0.6f}, {-450, 0.1f}, {-2000, 0.1f}};
    for (const auto& c : cases) {
        p.camera_altitude = c.altitude;
        s.sky_compute_lighting();
        EXPECT_NEAR(s.brightness, c.brightness, 1e-5f) << c.altitude;
        EXPECT_FLOAT_EQ(s.glow_colour[0], s.brightness);  // the glow dome takes the brightness under water
    }
}

TEST_F(SkyLighting, DayNightColoursAndStars) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.camera_latitude = 45;
    p.day_counter = 172 * kDaysToCounter;

    p.time_of_day = 12;
    s.sky_compute_lighting();
    EXPECT_FALSE(s.stars.visible);                 // no stars by day at the ground
    EXPECT_GT(s.sky_colour[2], s.sky_colour[0]);   // a blue sky
    EXPECT_NEAR(p.light_colour[0], 1.0f, 0.01f);
    EXPECT_EQ(p.fog_rgb[2], int(255 * s.brightness));

    p.time_of_day = 0;
    s.sky_compute_lighting();
    EXPECT_TRUE(p.night);
    EXPECT_TRUE(s.stars.visible);
    EXPECT_LT(p.light_colour[1], 0.2f);

    // Stars by day far above the cloud base, and the sky blends to black.
    p.time_of_day = 12;
    p.camera_altitude = 24000;
    s.sky_compute_lighting();
    EXPECT_TRUE(s.stars.visible);
    EXPECT_LT(s.sky_colour[2], 0.1f);
    EXPECT_GT(s.glare, 0.9f);

    // The flood light keeps the fog at the table's colour: m = 1; without it the night dims the fog.
    p.camera_altitude = 0;
    p.time_of_day = 0;
    s.sky_compute_lighting();
    EXPECT_LT(p.fog_rgb[0], s.fog_rgba[0]);
    Scene scene(app(), NeighbourFactories{});
    scene.light_on = 1;
    s.sky_compute_lighting();
    EXPECT_EQ(p.fog_rgb[0], s.fog_rgba[0]);
    EXPECT_FLOAT_EQ(p.fog_colour[0], s.fog_rgba[0] / 255.0f);
}

TEST_F(SkyLighting, BrokenWeatherValuesLeaveTheHubFinite) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    const float nan = std::nanf("");
    p.fog_air = nan;
    p.fog_max = 0;
    p.fog_alt = nan;
    p.camera_altitude = nan;
    p.camera_latitude = 1e30f;
    p.time_of_day = nan;
    p.day_counter = -1e30f;
    p.sea_colour[1] = nan;
    s.sky_compute_lighting();
    const float values[] = {p.sun_elevation,  p.sun_azimuth,    p.horizon_distance, p.horizon_angle,
                            p.light_colour[0], p.fog_colour[1], p.sky_visibility,   p.above_water_range,
                            s.glare,           s.brightness,    s.ambient_colour[2], s.star_grey};
    for (float v : values) EXPECT_TRUE(std::isfinite(v));
    for (int v : p.underwater_rgb) EXPECT_TRUE(v >= 0 && v <= 255);
}

TEST_F(SkyLighting, HighAltitudeRunsOnUniversalTimeInWhiteLight) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.camera_latitude = 0;
    p.day_counter = 0;
    p.camera_longitude = 90;  // local noon is 06:00 universal time
    p.time_of_day = 6;
    p.camera_altitude = 40000;
    s.sky_update_high_altitude();
    EXPECT_NEAR(p.sun_elevation * kDeg, 66.5f, 0.3f);
    EXPECT_FALSE(p.low_altitude);
    EXPECT_FLOAT_EQ(p.light_colour[1], 1.0f);
    EXPECT_FLOAT_EQ(s.glare, 0.75f);
    EXPECT_TRUE(s.stars.visible);
}

TEST_F(SkyLighting, SceneryGridOnlyNearTheGround) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    const struct {
        bool loaded;
        float altitude;
        bool geographic;
    } cases[] = {{true, 500, true}, {true, 30000, false}, {false, 500, false}, {false, 30000, false}};
    for (const auto& c : cases) {
        p.scenery_loaded = c.loaded;
        p.geographic_scenery = 1;  // as the land leaves it after a load
        p.camera_altitude = c.altitude;
        s.sky_compute_lighting();
        EXPECT_EQ(bool(p.geographic_scenery), c.geographic) << c.loaded << " " << c.altitude;
        p.geographic_scenery = 1;
        s.sky_update_high_altitude();
        EXPECT_EQ(bool(p.geographic_scenery), c.geographic) << "high: " << c.loaded << " " << c.altitude;
    }
}
