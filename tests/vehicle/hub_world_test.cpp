// The running program's vehicle world reads the hub's air and the land's and
// sea's surfaces.
#include <gtest/gtest.h>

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

}  // namespace
