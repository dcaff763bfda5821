// What a player sees of damage and stores, drawn by the program on llvmpipe:
// the jet with its left wing shot off, the jet carrying its rocket pods and
// bomb with a station selected, its cannon firing, and the launch in the bay
// with its wheelhouse shot to pieces, smoking and burning. Saved as damage_*.png in /tmp/quorlan_shots
// (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame_type.h"
#include "scene/hier_node.h"
#include "objects/objects_local.h"
#include "shot_harness.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

// Over the demo island's airfield and in its bay, metres east and north of the grid's south-west corner.
constexpr float kOverAirfield[2] = {21000, 9300};
constexpr float kBay[2] = {13150, 5700};

VehicleObject& object(Vehicle& v) { return static_cast<VehicleObject&>(v); }

// What the preparation found: the message line and the stations.
std::string said;
int32_t stations = -1;

TEST(DamageShots, AWingShotOffAndLoadedStations) {
    ASSERT_TRUE(ShotHarness::start());
    ShotPose broken{"damage_wing_off", kOverAirfield[0], kOverAirfield[1], 600, 60, -10};
    broken.settle_frames = 90;  // the wing falls clear of the jet
    broken.prepare = [](Vehicle& v) {
        VehicleObject& jet = object(v);
        SceneFrame* wing = vehicle_find_named_frame(jet.damage_models[0], "wingl");
        for (int i = 0; i < 5 && wing; ++i) (void)vehicle_on_hit(jet, hub_vehicle_world(), *wing, true);
        said = message_line();
    };
    ShotPose loaded{"damage_stations", kOverAirfield[0], kOverAirfield[1], 600, 120, -20};
    loaded.prepare = [](Vehicle& v) {
        VehicleObject& jet = object(v);
        stations = jet.station_count;
        vehicle_select_station(jet);
        said = message_line();
    };
    struct Shot {
        ShotPose* pose;
        const char* message;
    };
    Shot shots[] = {{&broken, "hit = wingl   orig = wingl   damage = 5"}, {&loaded, "rockets station 1 selected"}};
    for (Shot& s : shots) {
        s.pose->vehicle = kDemoVehicles[kAirplane];
        said.clear();
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(*s.pose, r, 20)) << s.pose->name;
        std::printf("%-16s %s\n", s.pose->name, r.picture.c_str());
        EXPECT_GT(r.distinct_colours, 4u) << s.pose->name;
        EXPECT_EQ(said, s.message) << s.pose->name;
    }
    EXPECT_EQ(stations, 4);

    // The jet's own cannon, its fourth station, selected and fired as the fire key does:
    // it takes the command and its burst runs.
    ShotPose firing{"damage_cannon", kOverAirfield[0], kOverAirfield[1], 600, 120, -5};
    firing.vehicle = kDemoVehicles[kAirplane];
    firing.prepare = [](Vehicle& v) {
        VehicleObject& jet = object(v);
        for (int i = 0; i < 4; ++i) vehicle_select_station(jet);
        said = message_line();
        vehicle_fire_weapon(jet);
    };
    said.clear();
    ShotResult fired;
    ASSERT_TRUE(ShotHarness::take(firing, fired, 4));
    EXPECT_EQ(said, "cannon station 4 selected");
    VehicleObject& jet = object(*scene().current_vehicle);
    ASSERT_EQ(jet.station_count, 4);
    const Weapon& cannon = *jet.station_weapons[3];
    EXPECT_TRUE(cannon.gun);
    EXPECT_EQ(cannon.weapon_group, -1) << "a fixed gun";
    EXPECT_EQ(cannon.rounds_fired, 1) << "the fire command reached the cannon";
    EXPECT_FALSE(cannon.out_of_rounds);
    // The broken jet again, from a camera held still off its left side as it passes: no chase
    // view turning with the roll, so the stump and the falling wing read as they are.
    broken.name = "damage_wing_off_still";
    broken.settle_frames = 0;
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(broken, r, 1));
    const Vec3 at = object(*scene().current_vehicle).mass_frame->scene_frame_pos();
    const float heading = broken.heading / kDegreesPerRadian;
    const Vec3 ahead{std::sin(heading), 0, std::cos(heading)};
    const Vec3 left{-ahead.z, 0, ahead.x};
    const Vec3 look = at + 25.0f * ahead;
    ASSERT_TRUE(ShotHarness::hold_camera(look + 45.0f * left + Vec3{0, 8, 0}, look));
    EXPECT_TRUE(ShotHarness::save("damage_wing_off_still", 6));
    ShotHarness::stop();
}

// The launch's wheelhouse takes two hits a level: eight hits bring it to level 4,
// where it burns, its roof torn off (the damage models' wheelhouse swapped in).
TEST(DamageShots, TheLaunchsWheelhouseShotToPiecesSmokesAndBurns) {
    ASSERT_TRUE(ShotHarness::start());
    ShotPose pose{"damage_boat", kBay[0], kBay[1], 0, 90, -15};
    pose.vehicle = kDemoVehicles[kBoat];
    pose.settle_frames = 60;  // smoke and fire rise
    static int level = -1;
    static std::string messages[8];
    // Eight rounds on the wheelhouse, each as the hub's area damage takes it once the
    // point test found the part: the damage model posed where the boat is.
    pose.prepare = [](Vehicle& v) {
        VehicleObject& boat = object(v);
        HierNode* model = boat.damage_models[0];
        SceneFrame* cabin = vehicle_find_named_frame(model, "cabin");
        if (!cabin) return;
        for (int i = 0; i < 8; ++i) {
            model->enabled = 1;
            model->scene_frame_update_transform();
            (void)vehicle_on_hit(boat, hub_vehicle_world(), *cabin, true);
            model->enabled = 0;
            messages[i] = message_line();
        }
        level = vehicle_damage_part(boat, *cabin).level;
    };
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(pose, r, 1));
    for (const std::string& m : messages) std::printf("%s\n", m.c_str());
    EXPECT_EQ(level, 4);
    EXPECT_EQ(messages[7], "hit = cabin   orig = cabin   broken = cabin   damage = 4");
    VehicleObject& boat = object(*scene().current_vehicle);
    ASSERT_TRUE(boat.mass_frame && boat.smoke_frame);
    // The smoke of level 2 and the fire of level 4 rise from the wheelhouse.
    int rising = 0;
    for (int i = 0; i < boat.smoke_frame->child_count; ++i) {
        const SceneFrame* c = boat.smoke_frame->children[i];
        if (c && c->type == kFrameSmoke && static_cast<const SmokeNode*>(c)->particles[0].age > 0) ++rising;
    }
    EXPECT_EQ(rising, 2) << "the damage columns stand still";
    const Vec3 at = boat.mass_frame->scene_frame_pos();
    // From the south-east quarter, a little above the deck.
    ASSERT_TRUE(ShotHarness::hold_camera(at + Vec3{14, 5, -16}, at + Vec3{0, 2.5f, 0}));
    EXPECT_TRUE(ShotHarness::save("damage_boat", 30));
    ShotHarness::stop();
}

}  // namespace
