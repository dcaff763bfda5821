// Precipitation: intensity to vertex counts, the cube that follows the camera
// (particles keep their place on small moves, travel with the cube on a
// jump), the streak colours, and a failed creation that draws nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "environment/sky_local.h"
#include "sky_fixture.h"

namespace {

struct PrecipitationTest : SkyTest {
    // A rain system made as the sky makes it, 50 % intensity.
    void make_rain(Precipitation& p) {
        p.box_size = 3;
        p.particle_size = 0.03f;
        p.fall_speed = 10;
        p.precipitation_set_intensity(0.5f);
        ASSERT_TRUE(p.precipitation_create(nullptr));
    }
    Vec3 world_vertex(const Precipitation& p, int i) {
        const auto* v = static_cast<const SkyTexVertex*>(device().lock(p.buffer, 0, 0, lock_readonly));
        const Vec3 out(v[i].x + p.volume_matrix._41, v[i].y + p.volume_matrix._42, v[i].z + p.volume_matrix._43);
        device().unlock(p.buffer);
        return out;
    }
};

// Ground whose slope makes a wind of 1 m/s east rise at `rise` m/s.
struct SlopedLand : Land {
    float rise = 0;
    // See: Land
    void ground_height_normal(float, float, float& height, Vec3& normal) override {
        height = 0;
        normal = Vec3(-rise, std::sqrt(1 - rise * rise), 0);
    }
};

}  // namespace

TEST_F(PrecipitationTest, IntensityToCounts) {
    const struct {
        bool line;
        float intensity;
        int32_t count;
        float read_back;
    } cases[] = {
        {false, 1.0f, 1024, 1.0f}, {false, 0.5f, 512, 0.5f},  {true, 1.0f, 8192, 1.0f},
        {true, 2.0f, 8192, 1.0f},  {false, -1.0f, 0, 0.0f},   {true, std::nanf(""), 0, 0.0f},
        {true, 0.125f, 1024, 0.125f},
    };
    for (const auto& c : cases) {
        Precipitation p;
        p.line_mode = c.line;
        p.precipitation_set_intensity(c.intensity);
        EXPECT_EQ(p.count, c.count) << c.intensity;
        EXPECT_FLOAT_EQ(p.precipitation_get_intensity(), c.read_back) << c.intensity;
    }
    // 512 vertices draw 170 triangles.
    Precipitation rain;
    make_rain(rain);
    device().reset_stats();
    rain.precipitation_render();
    EXPECT_EQ(device().stats().primitives, 170u);
}

TEST_F(PrecipitationTest, SmallMovesKeepParticlesInTheWorldAJumpMovesThem) {
    Precipitation rain;
    make_rain(rain);
    app().paused = 1;  // particles stand still, only the cube follows
    place_camera({0, 0, 0});
    rain.precipitation_update();
    const Vec3 before = world_vertex(rain, 0);
    place_camera({0, 0, 4});  // 4 m on: the cube recentres, the particle stays
    rain.precipitation_update();
    const Vec3 kept = world_vertex(rain, 0);
    const float cube = rain.volume_matrix._43;
    EXPECT_NEAR(cube, 8.5f, 1e-4f);
    if (std::fabs(before.z - cube) <= rain.box_size) {
        EXPECT_NEAR(kept.z, before.z, 1e-4f);
    } else {
        EXPECT_NEAR(std::fabs(kept.z - before.z), 2 * rain.box_size, 1e-4f);  // wrapped into the cube
    }
    place_camera({0, 0, 1000});  // a jump: the particles travel with the cube
    rain.precipitation_update();
    const Vec3 jumped = world_vertex(rain, 0);
    EXPECT_NEAR(jumped.z - rain.volume_matrix._43, kept.z - cube, 1e-3f);
    // Every particle is inside the cube afterwards.
    const auto* v = static_cast<const SkyTexVertex*>(device().lock(rain.buffer, 0, 0, lock_readonly));
    for (int e = 0; e + 2 < rain.count; e += 3) {
        EXPECT_LE(std::fabs(v[e].z), rain.box_size + 1e-3f);
    }
    device().unlock(rain.buffer);
}

TEST_F(PrecipitationTest, FallingParticlesTrailTheirMotion) {
    Precipitation rain;
    make_rain(rain);
    place_camera({0, 0, 0});
    scene_proxy().wind_x = scene_proxy().wind_z = 0;
    scene_proxy().frame_time = 0.01f;
    rain.precipitation_update();
    rain.precipitation_update();
    const auto* v = static_cast<const SkyTexVertex*>(device().lock(rain.buffer, 0, 0, lock_readonly));
    // The base of each triangle hangs particle_size below its tip, plus the fall of one step.
    EXPECT_NEAR(v[0].y - v[1].y, 0.03f + 0.1f, 1e-4f);
    EXPECT_NEAR(v[2].x - v[1].x, 0.03f, 1e-4f);
    device().unlock(rain.buffer);
}

TEST_F(PrecipitationTest, StreaksAreRedOnlyInRisingAir) {
    SceneProxy& hub = scene_proxy();
    hub.wind_x = 1;
    hub.wind_z = 0;
    SlopedLand land;
    neighbours().land = &land;
    const struct {
        float slope;  // rising air speed in m/s
        uint32_t head;
    } cases[] = {{0.1f, 0xFF0000FFu}, {0.2f, 0xFFFF0000u}, {0.0f, 0xFF0000FFu}};
    for (const auto& c : cases) {
        land.rise = c.slope;
        Precipitation streaks;
        streaks.line_mode = true;
        streaks.box_size = 100;
        streaks.precipitation_set_intensity(0.125f);
        ASSERT_TRUE(streaks.precipitation_create(nullptr));
        hub.tick = 5000;
        streaks.precipitation_fill_streaks(false);
        const auto* v = static_cast<const SkyColourVertex*>(device().lock(streaks.buffer, 0, 0, lock_readonly));
        EXPECT_EQ(v[1].colour, c.head) << c.slope;
        EXPECT_NEAR(v[1].y - v[0].y, c.slope, 1e-4f);  // one second of air motion
        EXPECT_NEAR(v[1].x - v[0].x, 1, 1e-4f);
        device().unlock(streaks.buffer);
    }
}

TEST_F(PrecipitationTest, FailedCreateDrawsNothing) {
    Precipitation streaks;
    streaks.line_mode = true;
    streaks.precipitation_set_intensity(0.125f);  // the sky sets it before creating
    app().texture_cache.release_all(app().device.get());
    app().device.reset();  // no device: the buffer cannot be made
    EXPECT_FALSE(streaks.precipitation_create(nullptr));
    EXPECT_EQ(streaks.count, 0);
    streaks.precipitation_update();  // the cube still follows, nothing else happens
    streaks.precipitation_render();
    streaks.precipitation_release();
    streaks.precipitation_release();
}
