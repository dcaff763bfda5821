// What a player sees of the ties and the ejection, drawn by the program on
// llvmpipe: the launch anchored in the bay with its chain, then docked with
// four lines, and the airplane's pilot under the opening canopy. Saved as
// ties_*.png and eject_*.png in /tmp/quorlan_shots (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "shot_harness.h"
#include "vehicle/ejected_pilot_local.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kBay[2] = {13150, 5700};
constexpr float kOverAirfield[2] = {21000, 9300};

VehicleObject& object(Vehicle& v) { return static_cast<VehicleObject&>(v); }

// The message line as the preparation left it (the frames after it may clear it).
std::string said;

// The boat floats at its waterline after a few seconds; the ties are made then.
void settle() {
    for (int i = 0; i < 200; ++i) scene().scene_frame_move();
}

void key(Vehicle& v, uint32_t code, bool shift) {
    settle();
    WindowMessage m;
    m.message = msg_keydown;
    m.wparam = code;
    vehicle_on_key(object(v), hub_vehicle_world(), m, shift, false);
    said = message_line();
}

TEST(RopesShots, AnAnchoredBoatADockedBoatAndAParachutingPilot) {
    ASSERT_TRUE(ShotHarness::start());
    struct Shot {
        ShotPose pose;
        const char* message;  // the message line the preparation left
    };
    Shot shots[] = {
        {{"ties_anchored", kBay[0], kBay[1], 0, 90, -25}, "Anchor Attached, Press C to release"},
        {{"ties_docked", kBay[0], kBay[1], 0, 90, -35}, "Boat is docked, press C to release"},
        {{"eject_canopy", kOverAirfield[0], kOverAirfield[1], 600, 90, -10}, "Ejected Safely"},
    };
    shots[0].pose.prepare = [](Vehicle& v) { key(v, vk_c, true); };
    shots[1].pose.prepare = [](Vehicle& v) { key(v, vk_d, true); };
    shots[2].pose.prepare = [](Vehicle& v) {
        vehicle_eject_pilot(object(v), hub_vehicle_world());
        said = message_line();
    };
    const int32_t kinds[] = {kBoat, kBoat, kAirplane};
    for (int i = 0; i < 3; ++i) {
        Shot& s = shots[i];
        s.pose.vehicle = kDemoVehicles[kinds[i]];
        said.clear();
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(s.pose, r, i == 2 ? 90 : 20)) << s.pose.name;
        std::printf("%-16s %s\n", s.pose.name, r.picture.c_str());
        EXPECT_GT(r.distinct_colours, 4u) << s.pose.name;
        EXPECT_EQ(said, s.message) << s.pose.name;
    }
    ShotHarness::stop();
}

}  // namespace
