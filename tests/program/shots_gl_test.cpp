// Pictures of the demo world from the program's own frame at listed poses
// (see shot_harness.h). Each pose is drawn and saved; the test asks only that
// every picture was made and shows more than a blank frame. Look at them:
// they are written to /tmp/quorlan_shots (or $QUORLAN_SHOTS).
//
// To add a pose, add a row to kPoses. Keep the table short: each row costs
// about a second on two cores.
#include <gtest/gtest.h>

#include <cstdio>

#include "shot_harness.h"

namespace {

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kRunwayWestEnd[2] = {20450, 9800};
constexpr float kWestCoast[2] = {12100, 12150};
constexpr float kRidge[2] = {18500, 24500};
constexpr float kIslandMiddle[2] = {21000, 15000};
constexpr float kOffWestCoast[2] = {11750, 11900};
constexpr float kSouthWestOfAirfield[2] = {19000, 7600};
// The airfield's scenery objects: the field from beyond its western threshold, the village to the north-east.
constexpr float kBeforeThreshold[2] = {19750, 9560};
constexpr float kBelowVillage[2] = {22650, 10650};
// Close to single objects: the windsock at the western threshold, a channel buoy in the bay, the tower
// with its beacon and searchlight.
constexpr float kBesideWindsock[2] = {20560, 9840};
constexpr float kSouthOfBuoy[2] = {13150, 5880};
constexpr float kBeforeTower[2] = {21640, 9940};
// The fire burning at the quarry west of the village, from the south.
constexpr float kSouthOfQuarry[2] = {21900, 11300};
// The weapon sites at the east end of the ridge: the flak gun close by, the launcher beyond it.
constexpr float kWestOfRidgeSites[2] = {28396, 25978};
// Demo vehicles: the jet on the runway, the balloon and the helicopter at rest beside the
// airfield and the launch off the west coast (seen with the morning sun behind the camera),
// the hang glider over the ridge.
constexpr float kOnRunway[2] = {20700, 9800};
constexpr float kBesideAirfield[2] = {21000, 9500};
constexpr float kApron[2] = {21400, 9620};

// Grouped by time of day: the land relights its textures (about two seconds)
// when the clock jumps by more than two hours, and reloads its scenery after
// the globe views.
const ShotPose kPoses[] = {
    // name                east               north              height   heading pitch  time
    {"runway_1000", kRunwayWestEnd[0], kRunwayWestEnd[1], 2, 90, -2, 10.0f},
    {"coast_1000", kWestCoast[0], kWestCoast[1], 300, 330, -15, 10.0f},
    {"airfield_1000", kSouthWestOfAirfield[0], kSouthWestOfAirfield[1], 500, 50, -22, 10.0f},
    {"ridge_1000", kRidge[0], kRidge[1], 1500, 0, -25, 10.0f},
    {"horizon_1000", kIslandMiddle[0], kIslandMiddle[1], 8000, 20, -15, 10.0f},
    {"underwater_1000", kOffWestCoast[0], kOffWestCoast[1], -2, 60, -8, 10.0f},
    {"objects_field_1000", kBeforeThreshold[0], kBeforeThreshold[1], 45, 72, -6, 10.0f},
    {"objects_village_1000", kBelowVillage[0], kBelowVillage[1], 50, 25, -10, 10.0f},
    // Columns need a few seconds of their own to rise.
    {"objects_chimney_1000", kBelowVillage[0], kBelowVillage[1], 50, 25, -2, 10.0f, 132, nullptr, nullptr, false, 120},
    {"objects_windsock_1000", kBesideWindsock[0], kBesideWindsock[1], 6, 45, -2, 10.0f},
    {"objects_buoy_1000", kSouthOfBuoy[0], kSouthOfBuoy[1], 6, 30, -4, 10.0f},
    {"objects_ridge_sites_1000", kWestOfRidgeSites[0], kWestOfRidgeSites[1], 18, 170, -30, 10.0f},
    {"vehicles_jet_1000", kOnRunway[0], kOnRunway[1], 0, 90, -8, 10.0f, 132, nullptr, "jet"},
    {"vehicles_balloon_1000", kBesideAirfield[0], kBesideAirfield[1], 0, 300, -8, 10.0f, 132, nullptr, "balloon"},
    {"vehicles_helicopter_1000", kApron[0], kApron[1], 0, 300, -8, 10.0f, 132, nullptr, "helicopter"},
    {"vehicles_launch_1000", kOffWestCoast[0], kOffWestCoast[1], 0, 300, -8, 10.0f, 132, nullptr, "boat"},
    {"vehicles_hang_glider_1000", kRidge[0], kRidge[1], 120, 0, -8, 10.0f, 132, nullptr, "hang glider"},
    {"runway_1830", kRunwayWestEnd[0], kRunwayWestEnd[1], 2, 90, -2, 18.5f},
    {"coast_1830", kWestCoast[0], kWestCoast[1], 300, 330, -15, 18.5f},
    {"ridge_1830", kRidge[0], kRidge[1], 1500, 0, -25, 18.5f},
    {"horizon_1830", kIslandMiddle[0], kIslandMiddle[1], 8000, 20, -15, 18.5f},
    {"underwater_1830", kOffWestCoast[0], kOffWestCoast[1], -2, 60, -8, 18.5f},
    {"globe30km_1000", kIslandMiddle[0], kIslandMiddle[1], 30000, 0, -8, 10.0f},
    {"globe2000km_1000", kIslandMiddle[0], kIslandMiddle[1], 2000000, 0, -35, 10.0f},
    {"globe30km_1830", kIslandMiddle[0], kIslandMiddle[1], 30000, 0, -8, 18.5f},
    {"globe2000km_1830", kIslandMiddle[0], kIslandMiddle[1], 2000000, 0, -35, 18.5f},
    {"objects_field_2230", kBeforeThreshold[0], kBeforeThreshold[1], 45, 72, -6, 22.5f},
    {"objects_village_2230", kBelowVillage[0], kBelowVillage[1], 50, 25, -10, 22.5f},
    {"objects_tower_2230", kBeforeTower[0], kBeforeTower[1], 12, 50, 8, 22.5f},
    // Columns need a few seconds of their own to rise.
    {"objects_quarry_fire_2230", kSouthOfQuarry[0], kSouthOfQuarry[1], 15, 0, -2, 22.5f, 132, nullptr, nullptr, false, 120},
};

TEST(Shots, EveryPoseIsDrawnAndSaved) {
    ASSERT_TRUE(ShotHarness::start());
    for (const ShotPose& pose : kPoses) {
        ShotResult r;
        // A vehicle runs a few frames: its pilot settles into the pose of its flight.
        ASSERT_TRUE(ShotHarness::take(pose, r, pose.settle_frames ? pose.settle_frames : pose.vehicle ? 12 : 1))
            << pose.name;
        std::printf("%-18s frame %6.1f ms %4llu draws %7llu prims | terrain %6.1f ms (cpu %6.1f) %4llu draws %7llu prims"
                    " | vegetation %6.1f ms (cpu %6.1f) %4llu draws %6llu prims  %s\n",
                    pose.name, r.frame_ms, static_cast<unsigned long long>(r.draws),
                    static_cast<unsigned long long>(r.primitives), r.terrain.ms, r.terrain.cpu_ms,
                    static_cast<unsigned long long>(r.terrain.draws),
                    static_cast<unsigned long long>(r.terrain.primitives), r.vegetation.ms, r.vegetation.cpu_ms,
                    static_cast<unsigned long long>(r.vegetation.draws),
                    static_cast<unsigned long long>(r.vegetation.primitives), r.picture.c_str());
        EXPECT_EQ(r.low_altitude, pose.height < 25000) << pose.name;
        // The land fills the views above water near the ground.
        if (pose.height >= 0 && r.low_altitude) {
            EXPECT_GT(r.distinct_colours, 4u) << pose.name << ": a blank picture";
        }
    }
    ShotHarness::stop();
}

}  // namespace
