// Each demo kind in flight (or under way) from its chase camera, and what its
// pilot sees from the first eye point, drawn by the program on llvmpipe and
// saved as kind_<folder>.png and cockpit_<folder>.png in /tmp/quorlan_shots
// (or $QUORLAN_SHOTS). The test asks only that each picture is made and is
// more than a blank frame: look at them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shot_harness.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kOverAirfield[2] = {21000, 9300};
constexpr float kOnRunway[2] = {20700, 9800};
constexpr float kBay[2] = {13150, 5700};

struct Kind {
    int32_t type;
    const float* at;
    float height;  // metres over the surface: 0 at rest on the ground or the water
};

const Kind kKinds[] = {
    {kHangGlider, kOverAirfield, 150}, {kParaGlider, kOverAirfield, 150}, {kUltraLight, kOverAirfield, 150},
    {kGlider, kOverAirfield, 150},     {kAirplane, kOverAirfield, 300},   {kTrike, kOverAirfield, 150},
    {kParaplane, kOverAirfield, 150},  {kAutogyro, kOverAirfield, 150},   {kHelicopter, kOverAirfield, 100},
    {kAuto, kOnRunway, 0},             {kBoat, kBay, 0},                  {kSub, kBay, 0},
    {kBalloon, kOverAirfield, 150},
};

TEST(KindShots, EveryKindIsDrawnInFlightAndFromItsCockpit) {
    ASSERT_TRUE(ShotHarness::start());
    for (const Kind& k : kKinds) {
        const char* folder = kDemoVehicles[k.type];
        for (const bool cockpit : {false, true}) {
            const std::string name = std::string(cockpit ? "cockpit_" : "kind_") + folder;
            ShotPose pose{name.c_str(), k.at[0], k.at[1], k.height, 90, cockpit ? 0.0f : -10.0f};
            pose.vehicle = folder;
            pose.cockpit = cockpit;
            ShotResult r;
            ASSERT_TRUE(ShotHarness::take(pose, r, 8)) << name;
            std::printf("%-22s %s\n", name.c_str(), r.picture.c_str());
            EXPECT_GT(r.distinct_colours, 4u) << name << ": a blank picture";
        }
    }
    ShotHarness::stop();
}

}  // namespace
