// The running program's vehicle world reads the hub's air and the land's and
// sea's surfaces, and when the current vehicle's shadow map is drawn.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "support/null_neighbours.h"
#include "vehicle/vehicle_local.h"

namespace {

class HubWorldTest : public ::testing::Test {
protected:
    void TearDown() override {
        scene_proxy().wind_x = 0;
        scene_proxy().wind_z = 0;
    }
    NeighboursScope neighbours_scope_;
};

TEST_F(HubWorldTest, AirComesFromTheHubAndSurfacesFromTheLandAndSea) {
    SceneProxy& hub = scene_proxy();
    hub.wind_x = 3;
    hub.wind_z = -4;
    VehicleWorld& world = hub_vehicle_world();
    const Vec3 base = world.wind_at({10, 20, 30});
    EXPECT_FLOAT_EQ(base.x, 3);
    EXPECT_FLOAT_EQ(base.z, -4);
    EXPECT_FLOAT_EQ(world.wave_lift({0, -1, 0}), 0);  // no scene: no waves

    // Absent land and sea: the hub's floor and still sea level.
    hub.terrain_floor = -7;
    EXPECT_FLOAT_EQ(world.ground_height(1, 2), -7);
    EXPECT_FLOAT_EQ(world.ground_normal(1, 2).y, 1);
    ProbeLand land;
    land.ground = [](float x, float z, float& h) { h = x + z; };
    // The land's slope, not level ground, under the contacts.
    land.normal = [](float, float, Vec3& n) { n = {0, 0.8f, 0.6f}; };
    land.to_geo = [](float& lon, float& lat, float x, float z) { lon = x, lat = z; };
    ProbeSea sea;
    sea.height = [](float, float, float& h) { h = 2.5f; };
    neighbours().land = &land;
    neighbours().sea = &sea;
    EXPECT_FLOAT_EQ(world.ground_height(1, 2), 3);
    EXPECT_FLOAT_EQ(world.ground_normal(1, 2).z, 0.6f);
    EXPECT_FLOAT_EQ(world.sea_height(0, 0), 2.5f);
    float lon = 0, lat = 0;
    world.scene_to_geo(4, 5, lon, lat);
    EXPECT_FLOAT_EQ(lon, 4);
    EXPECT_FLOAT_EQ(lat, 5);
    hub.terrain_floor = -100;
}

// The current vehicle's shadow map is drawn only while something samples it: vehicle shadows
// and shaders on, by day, near the ground.
TEST_F(HubWorldTest, TheShadowMapIsDrawnOnlyWhileTheShadersSampleIt) {
    struct Case {
        uint8_t shadow, shaders, night, low;
        bool drawn;
    };
    const Case cases[] = {
        {1, 1, 0, 1, true},  {0, 1, 0, 1, false}, {1, 0, 0, 1, false},
        {1, 1, 1, 1, false}, {1, 1, 0, 0, false},
    };
    App& a = app();
    SceneProxy& hub = scene_proxy();
    const uint8_t shadow = a.use_vhc_shadow, shaders = a.use_vhc_shaders, night = hub.night, low = hub.low_altitude;
    for (const Case& c : cases) {
        a.use_vhc_shadow = c.shadow, a.use_vhc_shaders = c.shaders;
        hub.night = c.night, hub.low_altitude = c.low;
        hub_world_begin_frame();
        EXPECT_EQ(hub_vehicle_world().vehicle_shadow_map, c.drawn)
            << int(c.shadow) << int(c.shaders) << int(c.night) << int(c.low);
    }
    a.use_vhc_shadow = shadow, a.use_vhc_shaders = shaders, hub.night = night, hub.low_altitude = low;
}

// A bumper's segment test reaches the scene's: its answer, minus the distance along the
// direction, becomes the distance ahead, with the face's normal and a plant's zero velocity.
TEST_F(HubWorldTest, ABumpersSegmentTestsAskTheScene) {
    struct PlantLand : ProbeLand {
        bool ray_hit_plant(const Vec3& direction, const Vec3& origin, float threshold, float& distance) override {
            asked_threshold = threshold;
            if (!(origin.z < 0 && direction.z > 0)) return false;
            distance = origin.z;  // the plant stands at z = 0
            hit_normal() = {0, 0, -1};
            return true;
        }
        float asked_threshold = 0;
    };
    PlantLand land;
    neighbours().land = &land;
    SceneProxy& hub = scene_proxy();
    hub.deck_velocity[0] = 9;  // a stale deck's
    VehicleWorld& world = hub_vehicle_world();
    RayHit hit;
    ASSERT_TRUE(world.ray_hit_plant({0, 0, 1}, {0, 1, -4}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4);
    EXPECT_EQ(hit.normal, (Vec3{0, 0, -1}));
    EXPECT_EQ(hit.velocity, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(land.asked_threshold, hub.plant_threshold);
    EXPECT_FALSE(world.ray_hit_plant({0, 0, -1}, {0, 1, -4}, hit)) << "heading away";
    // No scene: no vehicle or object stands in the way.
    RigidBody body;
    EXPECT_FALSE(world.ray_hit_vehicle(body, {0, 0, 1}, {0, 1, -4}, hit));
    EXPECT_FALSE(world.ray_hit_object({0, 0, 1}, {0, 1, -4}, hit));
}

}  // namespace
