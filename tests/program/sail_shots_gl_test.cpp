// The sailing boat as a player sees it in the bay, drawn by the program on
// llvmpipe from astern: in a north wind of 8 m/s heading east (the wind over
// the port side, its sails out to starboard), heading west (over the
// starboard side, sails to port), and with both sails furled. Saved as
// sails_*.png in /tmp/quorlan_shots (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "shot_harness.h"
#include "vehicle/vehicle_local.h"

namespace {

// Open water of the demo island's bay, metres east and north of the grid's south-west corner.
constexpr float kBay[2] = {13150, 5700};
// The air moves towards -z (south): a north wind.
constexpr float kWindTo = kPi, kWindSpeed = 8.0f;

VehicleObject& object(Vehicle& v) { return static_cast<VehicleObject&>(v); }

void north_wind() { scene_proxy().scene_proxy_set_wind(kWindSpeed, kWindTo); }

// Where the boom's end lies from the mast's foot, along the wind: positive to lee.
float boom_to_lee(VehicleObject& v) {
    SceneFrame* boom = v.part_models[kSlotSailB];
    if (!boom) return 0;
    const Vec3 foot = boom->scene_frame_pos();
    const Vec3 end = vec3_transform_coord(Vec3{0, 0, -3.0f}, boom->world);
    return vec3_dot(end - foot, Vec3{std::sin(kWindTo), 0, std::cos(kWindTo)});
}

bool shown(VehicleObject& v, int slot) { return v.part_models[slot] && v.part_models[slot]->enabled; }

// The whole rig from 30 m astern and a little above, the camera held still.
bool from_astern(VehicleObject& v, float heading_degrees, const char* name) {
    if (!v.mass_frame) return false;
    const float h = heading_degrees / kDegreesPerRadian;
    const Vec3 at = v.mass_frame->scene_frame_pos();
    const Vec3 ahead{std::sin(h), 0, std::cos(h)};
    return ShotHarness::hold_camera(at - ahead * 30.0f + Vec3{0, 7, 0}, at + Vec3{0, 4.5f, 0}) &&
           ShotHarness::save(name, 3);
}

TEST(SailShots, TheSailingBoatOnEachTackAndFurled) {
    ASSERT_TRUE(ShotHarness::start());
    struct Tack {
        const char* name;
        float heading;  // degrees
        bool sails_right;
    };
    const Tack tacks[] = {{"sails_port_tack", 90, true}, {"sails_starboard_tack", 270, false}};
    for (const Tack& t : tacks) {
        ShotPose pose{t.name, kBay[0], kBay[1], 0, t.heading, -12};
        pose.vehicle = "sailing boat";
        pose.settle_frames = 90;  // the sheets ease out to the wind
        pose.prepare = [](Vehicle& v) {
            north_wind();
            object(v).automatic_sails = true;
            object(v).engine_on = false;
        };
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 1)) << t.name;
        std::printf("%-22s %s\n", t.name, r.picture.c_str());
        VehicleObject& boat = object(*scene().current_vehicle);
        ASSERT_TRUE(boat.has_sails);
        EXPECT_NEAR(scene_proxy().wind_speed, kWindSpeed, 0.01f) << "the weather changed the wind";
        EXPECT_EQ(shown(boat, kSlotSailBR), t.sails_right) << t.name;
        EXPECT_EQ(shown(boat, kSlotSailBL), !t.sails_right) << t.name;
        EXPECT_EQ(shown(boat, kSlotSailSR), t.sails_right) << t.name;
        EXPECT_GT(boom_to_lee(boat), 1.5f) << t.name << ": the boom lies out to lee";
        EXPECT_FALSE(shown(boat, kSlotSailBF)) << t.name;
        EXPECT_TRUE(from_astern(boat, t.heading, t.name)) << t.name;
    }

    ShotPose furled{"sails_furled", kBay[0], kBay[1], 0, 90, -12};
    furled.vehicle = "sailing boat";
    furled.settle_frames = 30;
    furled.prepare = [](Vehicle& v) {
        north_wind();
        VehicleObject& boat = object(v);
        boat.main_sail_set = boat.jib_sail_set = 0;
        vehicle_set_sails(boat);
    };
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(furled, r, 1));
    std::printf("%-22s %s\n", "sails_furled", r.picture.c_str());
    VehicleObject& boat = object(*scene().current_vehicle);
    for (int slot : {kSlotSailBF, kSlotSailSF}) EXPECT_TRUE(shown(boat, slot)) << slot;
    for (int slot : {kSlotSailB, kSlotSailBL, kSlotSailBR, kSlotSailS, kSlotSailSL, kSlotSailSR})
        EXPECT_FALSE(shown(boat, slot)) << slot;
    EXPECT_TRUE(from_astern(boat, 90, "sails_furled"));
    ShotHarness::stop();
}

}  // namespace
