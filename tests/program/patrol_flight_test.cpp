// The demo airplane flies the patrol script by itself through the program's own
// start-up: from rest at the head of runway 09 it takes off, works both
// waypoints at 2000 ft, flies the landing pattern of its side's nearest
// airfield and rolls to a stop on the runway, with no crash on the way. The
// frames run at a fixed 50 Hz step, so the flight is the same on every machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kStep = 0.02f;  // s

// Metres east and north of a geographic point from another, near the demo field.
void metres_from(float lon, float lat, float lon0, float lat0, float& east, float& north) {
    east = (lon - lon0) * 111320.0f * std::cos(lat0 * kPi / 180.0f);
    north = (lat - lat0) * 110574.0f;
}

}  // namespace

TEST(PatrolFlight, TheAirplaneFliesThePatrolFromRestOnTheRunwayToAStopOnIt) {
    TempFolder world("quorlan_patrol_");
    VehicleObject* v = start_demo_flight_in_still_air("jet", "Brannock runway 09");
    ASSERT_NE(v, nullptr);
    Scene& s = scene();
    // The runway's head, as the side's airfield list gives it.
    float head_lon = 0, head_lat = 0, angle = 0;
    std::ifstream runways("scenery/demo/allied.txt");
    bool found = false;
    for (std::string line; !found && std::getline(runways, line);) {
        std::istringstream fields(line);
        found = line.find("runway 09") != std::string::npos && bool(fields >> head_lon >> head_lat >> angle);
    }
    ASSERT_TRUE(found);

    v->vehicle_controls().vehicle_script_load("patrol.txt");
    ASSERT_GT(v->script.step_count, 0);
    FixedStepClock clock;
    const bool log = std::getenv("QUORLAN_PATROL_LOG") != nullptr;
    std::vector<std::string> statuses;
    std::vector<int32_t> navigation_steps;
    std::string crashes;
    bool finite = true;
    float touchdown_speed = -1, time = 0;
    for (int i = 0; i < int(1800 / kStep) && std::strcmp(v->script.status_text, "Stopped") != 0; ++i) {
        message_line()[0] = '\0';
        clock.frame(kStep);
        time += kStep;
        const std::string status = v->script.status_text;
        if (!status.empty() && (statuses.empty() || statuses.back() != status)) {
            statuses.push_back(status);
            if (status == "Touchdown") touchdown_speed = v->airspeed;
        }
        const int32_t step = v->script.current_step;
        if (status == "Navigation" && v->script.opcodes[step] == kOpFly &&
            (navigation_steps.empty() || navigation_steps.back() != step))
            navigation_steps.push_back(step);
        if (std::strstr(message_line(), " - ")) crashes += std::string(message_line()) + "; ";
        if (log && message_line()[0]) std::printf("t %6.1f message: %s\n", time, message_line());
        finite = finite && std::isfinite(v->airspeed) && std::isfinite(v->altitude) && std::isfinite(v->heading);
        if (log && i % (std::strcmp(v->script.status_text, "Flare") ? 50 : 10) == 0)
            std::printf("t %6.1f %-10s leg %d up %6.1f air %5.1f vs %5.1f hdg %6.1f pitch %5.1f bank %5.1f thr %.2f "
                        "flaps %d spoil %d gear %d ground %d stick %5.2f err %6.1f\n",
                        time, status.c_str(), v->script.step_active, v->height_above_ground, v->airspeed,
                        v->vertical_speed, v->heading * kDegreesPerRadian, v->pitch * kDegreesPerRadian,
                        v->bank * kDegreesPerRadian, v->controls[kInputThrottle], v->flaps_step, v->spoilers_step,
                        int(v->gear_down), int(v->on_ground), v->controls[kInputPitch],
                        v->target_altitude - v->altitude);
    }
    std::string seen;
    for (const std::string& t : statuses) seen += t + ", ";
    const std::vector<std::string> expected = {"Take Off", "Navigation", "Landing", "Downwind", "Base",
                                               "Final",    "Flare",      "Touchdown", "Stopped"};
    EXPECT_EQ(statuses, expected) << seen;
    EXPECT_EQ(navigation_steps.size(), 2u) << "one leg to each waypoint";
    EXPECT_EQ(crashes, "");
    EXPECT_TRUE(finite);
    EXPECT_FALSE(v->broken);
    EXPECT_TRUE(v->on_ground);
    EXPECT_LT(v->airspeed, 1.0f);
    EXPECT_GT(touchdown_speed, 0.7f * v->ref_speed);
    EXPECT_LT(touchdown_speed, v->ref_speed) << "the flare bleeds the approach's speed";
    // At rest on the runway: along its length (2400 m east of the head) and on its 45 m width.
    const Vec3 at = v->mass_frame->scene_frame_pos();
    float lon = 0, lat = 0, east = 0, north = 0;
    neighbours().land->scene_to_geo(lon, lat, at.x, at.z);
    metres_from(lon, lat, head_lon, head_lat, east, north);
    EXPECT_GT(east, -100.0f);
    EXPECT_LT(east, 2500.0f);
    EXPECT_LT(std::fabs(north), 22.5f) << "east " << east;
    std::printf("patrol: %.0f s, touchdown at %.1f m/s (v_ref %.1f), stopped %.0f m east and %.0f m north of the "
                "head\n",
                time, touchdown_speed, v->ref_speed, east, north);
    s.scene_shutdown();
}
