// The running program's vehicle world takes the air and sea from the hub's
// world links when they are wired, and the base wind otherwise.
#include <gtest/gtest.h>

#include "app/scene_proxy.h"
#include "vehicle/vehicle.h"

namespace {

class HubWorldTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = scene_proxy().world_links; }
    void TearDown() override {
        scene_proxy().world_links = saved_;
        scene_proxy().wind_x = 0;
        scene_proxy().wind_z = 0;
    }
    WorldLinks saved_;
};

TEST_F(HubWorldTest, AirAndSeaComeFromTheWorldLinksOnceWired) {
    SceneProxy& hub = scene_proxy();
    hub.wind_x = 3;
    hub.wind_z = -4;
    hub.world_links.wind_at = nullptr;
    hub.world_links.wave_lift = nullptr;
    hub.world_links.collision_threat = nullptr;
    VehicleWorld& world = hub_vehicle_world();
    const Vec3 base = world.wind_at({10, 20, 30});
    EXPECT_FLOAT_EQ(base.x, 3);
    EXPECT_FLOAT_EQ(base.z, -4);
    EXPECT_FLOAT_EQ(world.wave_lift({0, -1, 0}), 0);

    hub.world_links.wind_at = [](Vec3& w, float x, float y, float z) { w = {x, y, z}; };
    hub.world_links.wave_lift = [](float, float y, float) { return -y; };
    hub.world_links.collision_threat = [] { return true; };
    const Vec3 wired = world.wind_at({10, 20, 30});
    EXPECT_FLOAT_EQ(wired.x, 10);
    EXPECT_FLOAT_EQ(wired.y, 20);
    EXPECT_FLOAT_EQ(wired.z, 30);
    EXPECT_FLOAT_EQ(world.wave_lift({0, -1.5f, 0}), 1.5f);
    VehicleObject v;
    EXPECT_TRUE(world.collision_threat(v));
}

}  // namespace
