// Clouds and weather on the null device: the cumulus field's cover, drift,
// recentring and suck, the overcast layer's eighths and recentring, the
// weather drift and its index, the lightning's thunder claps, and the sea's
// programs as the device compiles them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "environment/environment_local.h"
#include "platform/render_programs.h"
#include "sky_fixture.h"

namespace {

using WeatherTest = SkyTest;

TEST_F(WeatherTest, CoverGivesSpritesAndLayerEighths) {
    CloudField field;
    struct FieldCase {
        float cover;
        int sprites;
    };
    for (FieldCase c : {FieldCase{0, 0}, FieldCase{0.5f, 256}, FieldCase{1, 512}, FieldCase{3, 512},
                        FieldCase{-1, 0}, FieldCase{std::nanf(""), 0}}) {
        field.cloud_field_set_cover(c.cover);
        EXPECT_EQ(field.sprite_count, c.sprites) << c.cover;
    }
    CloudLayer layer;
    struct LayerCase {
        float cover;
        int eighths;
    };
    for (LayerCase c : {LayerCase{0, 0}, LayerCase{0.09f, 0}, LayerCase{0.094f, 1}, LayerCase{0.75f, 6},
                        LayerCase{1, 8}, LayerCase{1.1f, 9}, LayerCase{std::nanf(""), 0}}) {
        layer.cloud_layer_set_cover(c.cover);
        EXPECT_EQ(layer.texture_index, c.eighths) << c.cover;
        EXPECT_FLOAT_EQ(layer.cloud_layer_get_cover(), c.eighths / 8.0f);
    }
}

TEST_F(WeatherTest, FieldRecentresWithoutMovingAnyCloud) {
    CloudField field;
    ASSERT_TRUE(field.cloud_field_load());
    field.cloud_field_set_cover(0.25f);
    field.cloud_field_update();
    // World positions by identifier before the camera flies off.
    float wx[kCloudSprites], wz[kCloudSprites];
    for (int i = 0; i < field.total; ++i) {
        const int id = int(field.sprites[i].id[0]);
        wx[id] = field.sprites[i].x + field.field._41;
        wz[id] = field.sprites[i].z + field.field._43;
    }
    camera._41 = 1.5f * field.half_size;
    camera._43 = -1.2f * field.half_size;
    app().paused = 1;  // no drift: only the recentring moves things
    field.cloud_field_update();
    EXPECT_FLOAT_EQ(field.field._41, camera._41);
    int checked = 0;
    for (int i = 0; i < field.total; ++i) {
        const CloudSprite& s = field.sprites[i];
        const int id = int(s.id[0]);
        const float x = s.x + field.field._41, z = s.z + field.field._43;
        // Either where it was, or wrapped by whole field lengths into the box ahead.
        const float ex = std::remainder(x - wx[id], 2 * field.half_size);
        const float ez = std::remainder(z - wz[id], 2 * field.half_size);
        EXPECT_NEAR(ex, 0.0f, 0.05f) << id;
        EXPECT_NEAR(ez, 0.0f, 0.05f) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 128);
}

TEST_F(WeatherTest, SuckUnderTheNearestCloudsOnly) {
    CloudField field;
    ASSERT_TRUE(field.cloud_field_load());
    field.suck_strength = 2;
    field.volumetric_count = 1;
    field.cloud_field_set_cover(0);
    field.cloud_field_update();
    ASSERT_EQ(field.total, 1);
    const CloudSprite& s = field.sprites[0];
    const float cx = s.x + field.field._41, cz = s.z + field.field._43, y = field.field._42;
    const float size = field.puff_size;
    struct Case {
        float r;  // distance from the cloud centre in puff sizes
        float lift;
    };
    const float ring = 1.2f;
    for (Case c : {Case{0, 2}, Case{ring, 2 * std::cos(1.5f * ring) * std::exp(-ring * ring / 1.5f)}, Case{3.1f, 0}}) {
        float lift = 0;
        field.cloud_field_suck_at(cx + c.r * size, y, cz, lift);
        EXPECT_NEAR(lift, c.lift, 1e-4f) << c.r;
    }
    float beyond_zero = 0;
    field.cloud_field_suck_at(cx + 1.5f * size, y, cz, beyond_zero);
    EXPECT_LT(beyond_zero, 0.0f);
    // A size of zero never divides; weak suck does nothing.
    float lift = 0;
    field.puff_size = 0;
    field.cloud_field_suck_at(cx, y, cz, lift);
    EXPECT_TRUE(std::isfinite(lift));
    field.suck_strength = 0.5f;
    lift = 0;
    field.cloud_field_suck_at(cx, y, cz, lift);
    EXPECT_EQ(lift, 0.0f);
}

TEST_F(WeatherTest, LayerRecentresByOneQuadAndKeepsItsPicture) {
    CloudLayer layer;
    ASSERT_TRUE(layer.cloud_layer_build());
    EXPECT_EQ(layer.vertex_count, kCloudLayerVertices);
    RenderDevice& d = *app().device;
    auto first = [&](float& u, float& v) {
        const auto* p = static_cast<const CloudVertex*>(d.lock(layer.buffer, 0, 0, 0));
        ASSERT_NE(p, nullptr);
        u = p[0].u - p[0].x / layer.tile * layer.texture_step;  // texture at the layer's own origin
        v = p[0].v - p[0].z / layer.tile * layer.texture_step;
        d.unlock(layer.buffer);
    };
    float u0 = 0, v0 = 0;
    first(u0, v0);
    scene_proxy().wind_x = 30000;  // past one quad in one step
    scene_proxy().sim_step = 1;
    layer.cloud_layer_update();
    EXPECT_NEAR(layer.layer._41, 10000.0f, 1e-2f);
    float u1 = 0, v1 = 0;
    first(u1, v1);
    // The world point under the layer's origin now shows the texture the old layer showed there.
    EXPECT_NEAR(u1, u0 + (layer.layer._41 - 30000.0f) / layer.tile * layer.texture_step, 1e-4f);
    EXPECT_NEAR(v1, v0, 1e-6f);
    EXPECT_FLOAT_EQ(layer.layer._42, scene_proxy().cloud_high);
    scene_proxy().sim_step = 0.1f;
}

TEST_F(WeatherTest, IndexGivesPrecipitationAndThunder) {
    struct Case {
        float index;
        float drops, hail, snow;
        bool thunder;
    };
    const Case cases[] = {
        {9, 0, 0, 1, false},   {7.45f, 0, 1, 0, true}, {7.65f, 0, 1, 0, false}, {6.5f, 0, 1, 0, false},
        {5.5f, 1, 0, 0, true}, {4.5f, 1, 0, 0, false}, {3.5f, 0, 0, 0, true},   {2.5f, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const WeatherPrecipitation p = weather_precipitation(c.index);
        EXPECT_EQ(p.drops, c.drops) << c.index;
        EXPECT_EQ(p.hail, c.hail) << c.index;
        EXPECT_EQ(p.snow, c.snow) << c.index;
        EXPECT_EQ(p.thunder, c.thunder) << c.index;
    }
}

TEST_F(WeatherTest, DriftDrawsTargetsThenMovesHalfwayToTheMean) {
    SkyObject& sky = start_sky();
    SceneProxy& hub = scene_proxy();
    hub.time_of_day = 10;
    sky.sky_drift_weather();  // start and target both at 0: new targets at once
    EXPECT_FLOAT_EQ(sky.drift.target_time, 16.0f);
    EXPECT_FLOAT_EQ(sky.drift.start_time, 10.0f);
    const WeatherValues a = sky.drift.start, b = sky.drift.target;
    EXPECT_FLOAT_EQ(b.wave_height, 0.01f * b.wind_speed * b.wind_speed);
    hub.time_of_day = 13;
    sky.sky_drift_weather();
    EXPECT_NEAR(hub.wind_speed, 0.5f * (a.wind_speed + b.wind_speed), 1e-3f);
    EXPECT_NEAR(hub.wind_direction, 0.5f * (a.wind_direction + b.wind_direction), 1e-4f);
    EXPECT_NEAR(hub.fog_air, 0.5f * (a.fog_air + b.fog_air), 0.5f);
    EXPECT_NEAR(hub.cloud_base, 0.5f * (a.cloud_base + b.cloud_base), 1e-2f);
    EXPECT_NEAR(hub.sea_level, 0.5f * (a.sea_level + b.sea_level), 1e-4f);
    // Within five minutes nothing moves.
    const float speed = hub.wind_speed;
    hub.time_of_day = 13.05f;
    sky.sky_drift_weather();
    EXPECT_EQ(hub.wind_speed, speed);
    // A span of zero (start and target alike) draws new targets instead of dividing.
    sky.drift.start_time = sky.drift.target_time = hub.time_of_day = 20;
    sky.drift.last_step = 0;
    sky.sky_drift_weather();
    EXPECT_FLOAT_EQ(sky.drift.target_time, 2.0f);
    EXPECT_TRUE(std::isfinite(hub.wind_speed));
    hub.scene_proxy_set_wind(1, kPi);
}

TEST_F(WeatherTest, SnapshotIndexFromThePresentWeather) {
    SkyObject& sky = start_sky();
    sky.drops.precipitation_set_intensity(1);
    sky.thunder = false;
    sky.sky_snapshot_weather();
    EXPECT_FLOAT_EQ(sky.drift.start.weather_index, 4.5f);
    sky.thunder = true;
    sky.sky_snapshot_weather();
    EXPECT_FLOAT_EQ(sky.drift.start.weather_index, 5.5f);
    sky.drops.precipitation_set_intensity(0);
    sky.thunder = false;
    sky.sky_snapshot_weather();
    EXPECT_FLOAT_EQ(sky.drift.start.weather_index, 0.5f);
}

TEST_F(WeatherTest, ThunderIsDelayedAndSoftenedByDistance) {
    SkyObject& sky = start_sky();
    SceneProxy& hub = scene_proxy();
    // One shown cloud 3400 m straight ahead of a camera looking north.
    sky.cloud_field.sprite_count = 1;
    sky.cloud_field.volumetric_count = 0;
    sky.cloud_field.sprites[0].x = 0;
    sky.cloud_field.sprites[0].z = 3400;
    sky.cloud_field.field = Matrix();
    Matrix view;
    hub.camera_view = &view;
    hub.tick = 1000;
    sky.sky_start_flash();
    EXPECT_TRUE(sky.flash_active);
    EXPECT_EQ(sky.bolt_cloud, 0);
    EXPECT_EQ(sky.thunder_due[0], 11000u);
    EXPECT_EQ(sky.thunder_volume[0], -340);
    // Behind the camera: due at once, never louder than full volume.
    sky.cloud_field.sprites[0].z = -3000;
    sky.sky_start_flash();
    EXPECT_EQ(sky.thunder_due[1], 1000u);
    EXPECT_EQ(sky.thunder_volume[1], 0);
    // With every slot busy no clap is booked.
    sky.thunder_due[2] = sky.thunder_due[3] = 5;
    const uint32_t before[kThunderSlots] = {sky.thunder_due[0], sky.thunder_due[1], 5, 5};
    sky.sky_start_flash();
    for (int i = 0; i < kThunderSlots; ++i) EXPECT_EQ(sky.thunder_due[i], before[i]);
    // No shown clouds: the first position is used.
    sky.cloud_field.sprite_count = 0;
    sky.sky_start_flash();
    EXPECT_EQ(sky.bolt_cloud, 0);
    hub.camera_view = nullptr;
}

TEST_F(WeatherTest, SeaProgramsCompileOnTheDevice) {
    ASSERT_TRUE(register_sea_programs());
    RenderDevice& d = *app().device;
    for (const SeaProgramPair& p : kSeaProgramPairs) {
        EXPECT_TRUE(d.program_available(p.vertex)) << p.vertex;
        EXPECT_TRUE(d.program_available(p.pixel)) << p.pixel;
        if (p.calm) {
            EXPECT_TRUE(d.program_available(p.calm)) << p.calm;
            EXPECT_TRUE(d.program_available(p.unwaked)) << p.unwaked;
        }
        if (p.far_pixel) {
            EXPECT_TRUE(d.program_available(p.far_pixel)) << p.far_pixel;
            EXPECT_TRUE(d.program_available(p.far_dull)) << p.far_dull;
        }
    }
    EXPECT_TRUE(d.program_available(kSeaFarVertexProgram));
}

}  // namespace
