// The patrol as a player watching it sees it, drawn by the program on llvmpipe:
// the demo jet flies patrol.txt from rest on runway 09 on the program's fixed
// 50 Hz clock, undrawn, and its chase view is saved as it turns onto "Final"
// and once it has "Stopped". Saved as patrol_*.png in /tmp/quorlan_shots (or
// $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "headless_fixture.h"
#include "shot_harness.h"
#include "vehicle/vehicle_local.h"

namespace {

// The head of runway 09, metres east and north of the demo grid's south-west corner.
constexpr float kRunwayHead[2] = {20450, 9800};

TEST(PatrolShots, TheJetOnFinalAndStoppedOnTheRunway) {
    ASSERT_TRUE(ShotHarness::start());
    ShotPose rest{"patrol_start", kRunwayHead[0], kRunwayHead[1], 0, 90, -10};
    rest.vehicle = "jet";
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(rest, r, 1));
    Scene& s = scene();
    auto* v = static_cast<VehicleObject*>(s.current_vehicle);
    ASSERT_NE(v, nullptr);
    scene_proxy().scene_proxy_set_wind(0.0f, kPi);
    v->vehicle_controls().vehicle_script_load("patrol.txt");
    const char* const wanted[] = {"Final", "Stopped"};
    int taken = 0;
    {
        FixedStepClock clock;
        for (int i = 0; i < 1800 * 50 && taken < 2; ++i) {
            clock.frame(0.02f);
            if (std::strcmp(v->script.status_text, wanted[taken]) != 0) continue;
            s.scene_render();
            const std::string name = std::string("patrol_") + (taken == 0 ? "final" : "stopped");
            EXPECT_TRUE(ShotHarness::save(name.c_str(), 0)) << name;
            std::printf("%-16s at %.0f m/s, %.0f m up\n", name.c_str(), v->airspeed, v->height_above_ground);
            ++taken;
        }
    }
    EXPECT_EQ(taken, 2) << "the patrol ended at " << v->script.status_text;
    EXPECT_FALSE(v->broken);
    ShotHarness::stop();
}

}  // namespace
