/*
 * Exercises the hub's waypoint functions on the vehicles' own lists and on the hub's copy of a
 * route. Adding, removing and choosing the next point work on vehicle lists through a selector: 0
 * addresses every vehicle, n the vehicle in slot n - 1. Copying and reversing work on the hub's
 * copy and leave the vehicle's points alone. Whether a point may be added depends on the copy's
 * count first, so tests set that count by hand.
 */
#include <gtest/gtest.h>

#include "scene_forward_fixture.h"

namespace {

class WaypointTest : public ForwardTest {
protected:
    void SetUp() override {
        ForwardTest::SetUp();
        scene_proxy().origin_offset[1] = 0;
        // The lambda captures nothing and reads a static member, so a test can switch the ground
        // shape after SetUp has run.
        static_cast<ForwardLand*>(scene->land)->ground = [](float x, float, float& h) { h = ground_for_x_ ? x : 0.0f; };
        ground_for_x_ = false;
    }
    void TearDown() override {
        // The altitude test leaves an offset of 100 and a sea level of 200 behind in the shared
        // hub; later tests count on both being 0.
        scene_proxy().origin_offset[1] = 0;
        scene_proxy().sea_level = 0;
        ForwardTest::TearDown();
    }
    // Gives point i the longitude i, so a value read back tells which point it was. n must not
    // exceed kVehicleWaypoints, the size of the list.
    static void fill(VehicleWaypoints& w, int n) {
        w.count = n;
        for (int i = 0; i < n; ++i) w.longitude[i] = static_cast<float>(i);
        w.next = 2;
    }
    static inline bool ground_for_x_ = false;  // ground height = scene x, else 0
};

TEST_F(WaypointTest, AddIsRefusedAt63AndNeverOverrunsAFullList) {
    ForwardVehicle& full = add_vehicle("full");
    ForwardVehicle& empty = add_vehicle("empty");
    fill(full.waypoints, kVehicleWaypoints);
    const float last = full.waypoints.longitude[kVehicleWaypoints - 1];

    // The hub's copy at 63 refuses the point for everyone, markers untouched.
    scene_proxy().waypoint_count = kWaypointAddLimit;
    // Selector 0 asks for every vehicle, so even the empty list, which has room, must stay empty
    // while the copy is at its limit.
    scene_proxy_add_waypoint(1, 2, 0);
    EXPECT_EQ(empty.waypoints.count, 0);
    EXPECT_TRUE(scene_calls().empty());

    // With room in the copy, a full list stays full and the empty one gets it.
    scene_proxy().waypoint_count = 3;
    scene_proxy_add_waypoint(1, 2, 0);
    EXPECT_EQ(full.waypoints.count, kVehicleWaypoints);
    EXPECT_EQ(full.waypoints.longitude[kVehicleWaypoints - 1], last);
    EXPECT_EQ(full.waypoints.next, 2);
    EXPECT_EQ(empty.waypoints.count, 1);
    EXPECT_EQ(empty.waypoints.next, 1);  // a list that was empty starts at point 1
    EXPECT_FLOAT_EQ(empty.waypoints.longitude[0], 1);
    EXPECT_FLOAT_EQ(empty.waypoints.latitude[0], 2);
    // One markers entry for the call, although it addressed two vehicles.
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"markers"}));
}

TEST_F(WaypointTest, SelectorChoosesOneVehicleOrNone) {
    ForwardVehicle& a = add_vehicle("a");
    ForwardVehicle& b = add_vehicle("b");
    // Selector 2 means slot 1, which is b.
    scene_proxy_add_waypoint(0.5f, 0.5f, 2);
    EXPECT_EQ(a.waypoints.count, 0);
    EXPECT_EQ(b.waypoints.count, 1);
    scene_proxy_add_waypoint(0.5f, 0.5f, 3);  // no vehicle in slot 2
    scene_proxy_add_waypoint(0.5f, 0.5f, -1);
    // The sum still being 1 shows that neither the unused slot nor the negative selector added a
    // point anywhere.
    EXPECT_EQ(a.waypoints.count + b.waypoints.count, 1);
}

TEST_F(WaypointTest, AltitudeIsTheHigherOfSeaLevelAndGround) {
    ForwardVehicle& v = add_vehicle("v");
    ground_for_x_ = true;  // ground height equals the scene x = longitude × 1000
    // The expected altitude is the larger of the sea level and ground + vertical offset. For 0.030
    // with offset 100 the ground gives 30 + 100 = 130; with the sea at 200, the sea wins.
    struct Case {
        float longitude, sea_level, vertical_offset, altitude;
    } cases[] = {
        {-0.020f, 0, 0, 0},       // ground 20 m below the sea: the sea level
        {-0.020f, 5, 0, 5},       // raised tide
        {0.030f, 0, 0, 30},       // dry land
        {0.030f, 0, 100, 130},    // the ground's local height plus the vertical origin offset
        {0.030f, 200, 100, 200},  // a sea above it all
    };
    for (const Case& c : cases) {
        scene_proxy().sea_level = c.sea_level;
        scene_proxy().origin_offset[1] = c.vertical_offset;
        // Emptying the list makes each case write point 0 again, the one checked below.
        v.waypoints.count = 0;
        scene_proxy_add_waypoint(c.longitude, 0, 1);
        ASSERT_EQ(v.waypoints.count, 1);
        EXPECT_FLOAT_EQ(v.waypoints.altitude[0], c.altitude) << c.longitude << " " << c.sea_level;
    }
}

TEST_F(WaypointTest, RemoveAndNextIndexStayWithinTheList) {
    ForwardVehicle& empty = add_vehicle("empty");
    ForwardVehicle& v = add_vehicle("v");
    fill(v.waypoints, 3);
    // next equals the count, one past the last index, so a removal has to pull it down with the
    // count: from 3 and 3 to 2 and 2.
    v.waypoints.next = 3;

    scene_proxy_remove_waypoint(0);
    // Removing from an empty list must leave the count at 0 instead of taking it below.
    EXPECT_EQ(empty.waypoints.count, 0);
    EXPECT_EQ(empty.waypoints.next, 0);
    EXPECT_EQ(v.waypoints.count, 2);
    EXPECT_EQ(v.waypoints.next, 2);
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"markers"}));

    scene_proxy_set_next_waypoint(1, 2);
    EXPECT_EQ(v.waypoints.next, 1);
    EXPECT_EQ(empty.waypoints.next, 0);
    // The index is held between 0 and each list's own count: 40 becomes 2 for v and 0 for the
    // empty list, and -5 below becomes 0.
    scene_proxy_set_next_waypoint(40, 0);
    EXPECT_EQ(v.waypoints.next, 2);
    EXPECT_EQ(empty.waypoints.next, 0);
    scene_proxy_set_next_waypoint(-5, 2);
    EXPECT_EQ(v.waypoints.next, 0);
}

TEST_F(WaypointTest, CopyReverseAndClearTracks) {
    ForwardVehicle& a = add_vehicle("a");
    ForwardVehicle& b = add_vehicle("b");
    fill(b.waypoints, 3);
    b.waypoints.altitude[0] = 7;
    // Set away from 0 so that the reset caused by the reversal can be seen on a vehicle that is
    // not the current one.
    a.waypoints.next = 1;
    scene->current_vehicle = &b;
    SceneProxy& hub = scene_proxy();

    scene_proxy_copy_player_waypoints();
    EXPECT_EQ(hub.waypoint_count, 3);
    EXPECT_FLOAT_EQ(hub.waypoint_x[2], 2);
    EXPECT_FLOAT_EQ(hub.waypoint_alt[0], 7);

    // x goes from 0, 1, 2 to 2, 1, 0, and the altitude 7 travels with its point from index 0 to
    // index 2. Every vehicle's next index restarts at 0.
    scene_proxy_reverse_waypoints();
    EXPECT_FLOAT_EQ(hub.waypoint_x[0], 2);
    EXPECT_FLOAT_EQ(hub.waypoint_x[2], 0);
    EXPECT_FLOAT_EQ(hub.waypoint_alt[2], 7);
    EXPECT_EQ(a.waypoints.next, 0);
    EXPECT_EQ(b.waypoints.next, 0);
    EXPECT_FLOAT_EQ(b.waypoints.longitude[0], 0);  // the vehicle's own list is left alone

    // A corrupt count in a vehicle's list never reaches the copy unchecked.
    b.waypoints.count = 1000;
    scene_proxy_copy_player_waypoints();
    EXPECT_EQ(hub.waypoint_count, kMaxWaypoints);

    scene->current_vehicle = nullptr;
    scene_calls().clear();
    scene_proxy_copy_player_waypoints();
    EXPECT_EQ(hub.waypoint_count, 0);
    scene_proxy_clear_tracks();
    // The log was cleared before the copy above, so it covers both calls: the copy without a
    // vehicle and the clearing of all tracks.
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"markers", "a clear_track", "b clear_track"}));
}

TEST_F(WaypointTest, TheTableCopiesThePlayersListWhenTheCurrentVehicleChanges) {
    ForwardVehicle& v = add_vehicle("v");
    fill(v.waypoints, 5);
    // No copy is requested here; the change of current vehicle has to fill the hub's copy by
    // itself.
    scene_set_current_vehicle(*scene, 0, 1);
    EXPECT_EQ(scene_proxy().waypoint_count, 5);
}

}  // namespace
