// Two jets of opposite sides fly the demo's interceptor script against each
// other with their real weapons, through the program's own start-up: each
// takes off (or climbs away), hunts, and the one that scores a kill leaves the
// hunt at "until kills 1", breaks off and heads home to land. The frames run at
// a fixed 50 Hz step, so the fight is the same on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_situation.h"
#include "app/vehicle_table.h"
#include "app/faces/weapon.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kStep = 0.02f;  // s

// The step of the script's "until kills 1" and of the "disengage" after its "done".
int32_t step_of(const MissionScript& s, int32_t op) {
    for (int32_t i = 0; i < s.step_count; ++i)
        if (s.opcodes[i] == op) return i;
    return -1;
}

bool finite_state(const VehicleObject& v) {
    return std::isfinite(v.airspeed) && std::isfinite(v.altitude) && std::isfinite(v.heading);
}

}  // namespace

// QUORLAN_INTERCEPT_LOG=1 prints the fight.
TEST(InterceptFlight, OneOfTwoHostileJetsShootsTheOtherDownAndLeavesTheHuntForHome) {
    TempFolder world("quorlan_intercept_");
    VehicleObject* own = start_demo_flight_in_still_air("jet", "Brannock runway 09");
    ASSERT_NE(own, nullptr);
    Scene& s = scene();
    SceneProxy& p = scene_proxy();

    // The enemy: a second jet 8 km east of the field at 900 m, flying west toward it.
    ASSERT_TRUE(scene_add_vehicle(s, "jet"));
    auto* enemy = static_cast<VehicleObject*>(s.vehicles[s.vehicle_count - 1]);
    ASSERT_NE(enemy, own);
    const Vec3 field = own->vehicle_position_frame()->scene_frame_pos();
    SceneFrame* f = enemy->vehicle_position_frame();
    f->scene_frame_set_position(field.x + 8000.0f, field.y + 900.0f, field.z);
    f->scene_frame_update_transform();
    enemy->vehicle_set_attitude(-0.5f * kPi, true);
    VehicleSituation st;
    (void)enemy->vehicle_controls().vehicle_situation(st, false);
    st.heading = -0.5f * kPi;
    st.velocity = 150;
    st.engine = true;
    st.gear = false;
    (void)enemy->vehicle_controls().vehicle_situation(st, true);
    if (std::getenv("QUORLAN_INTERCEPT_TAIL")) {
        SceneFrame* o = own->vehicle_position_frame();
        o->scene_frame_set_position(field.x + 8400.0f, field.y + 900.0f, field.z);
        o->scene_frame_update_transform();
        own->vehicle_set_attitude(-0.5f * kPi, true);
        (void)own->vehicle_controls().vehicle_situation(st, true);
    }
    own->side = 2;
    enemy->side = 1;
    if (std::getenv("QUORLAN_INTERCEPT_BOTH")) enemy->vehicle_controls().vehicle_script_load("intercept.txt");
    else {
    enemy->autopilot_on = true;
    enemy->autopilot_mode = kAltitudeHold | kHeadingHold;
    enemy->target_altitude = enemy->altitude;
    enemy->commanded_heading = -0.5f * kPi;
    }
    own->vehicle_controls().vehicle_script_load("intercept.txt");
    ASSERT_GT(own->script.step_count, 0);
    const int32_t until = step_of(own->script, kOpUntil), disengage = step_of(own->script, kOpDisengage);
    ASSERT_GE(until, 0);
    ASSERT_GT(disengage, until);

    FixedStepClock clock;
    const bool log = std::getenv("QUORLAN_INTERCEPT_LOG") != nullptr;
    bool finite = true;
    float time = 0;
    VehicleObject* winner = nullptr;
    std::string statuses[2];
    int32_t fired[2] = {0, 0};
    int hits = 0;  // the most rounds either fired in one step
    for (int i = 0; i < int(900 / kStep) && !winner; ++i) {
        p.hit_vehicle = -1;
        clock.frame(kStep);
        s.scene_render();  // the rounds of a gun fly while its spray is in view
        time += kStep;
        hits = 0;
        for (const DamagePart& d : enemy->damage_parts) hits += d.shots + 100 * d.level;
        VehicleObject* pair[2] = {own, enemy};
        for (int k = 0; k < 2; ++k) {
            VehicleObject& v = *pair[k];
            finite = finite && finite_state(v);
            fired[k] = std::max(fired[k], v.script.weapons_fired);
            const std::string status = v.script.status_text;
            if (!status.empty() && statuses[k].rfind(status + ", ") + status.size() + 2 != statuses[k].size())
                statuses[k] += status + ", ";
            if (v.script.current_step > until && v.script.kill_count >= 1) winner = &v;
        }
        if (log && i % 250 == 0) {
            const Vec3 a = own->vehicle_position_frame()->scene_frame_pos();
            const Vec3 b = enemy->vehicle_position_frame()->scene_frame_pos();
            std::printf("t %6.1f own %-18s step %d alt %6.0f air %5.1f | enemy %-18s step %d alt %6.0f air %5.1f | "
                        "apart %6.0f m, fired %d %d hits %d destroyed %d\n",
                        time, own->script.status_text, own->script.current_step, own->altitude, own->airspeed,
                        enemy->script.status_text, enemy->script.current_step, enemy->altitude, enemy->airspeed,
                        vec3_length(a - b), own->script.weapons_fired, enemy->script.weapons_fired, hits, int(enemy->destroyed));
            for (int k = 0; k < own->station_count; ++k) {
                const Weapon* w = own->station_weapons[k];
                std::printf("    station %d %s gun %d rounds %d/%d out %d flying %d aim %.2f %.2f now %.2f %.2f\n", k + 1,
                            w->name, int(w->gun), w->rounds_fired, w->max_rounds, int(w->out_of_rounds),
                            int(w->round_in_flight), w->aim_heading, w->aim_elevation, w->current_heading,
                            w->current_elevation);
            }
            for (VehicleObject* v : {own, enemy})
                std::printf("    thr %.2f flaps %d gear %d bank %5.1f pitch %5.1f n %4.1f pursuit %d pid %.2f rpm %.0f eng %d\n",
                            v->controls[kInputThrottle], v->flaps_step, int(v->gear_down), v->bank * kDegreesPerRadian,
                            v->pitch * kDegreesPerRadian, v->load_factor, int(v->pursuit_on), v->controls[kInputPitch],
                            v->rpm, int(v->engine_on));
        }
    }
    std::printf("intercept: %.0f s; own: %s\nenemy: %s\n", time, statuses[0].c_str(), statuses[1].c_str());
    ASSERT_NE(winner, nullptr) << "no kill in 900 s";
    VehicleObject& loser = *(winner == own ? enemy : own);
    EXPECT_TRUE(finite);
    EXPECT_EQ(winner->script.kill_count, 1);
    EXPECT_EQ(winner->kill_count, 1) << "the scene counted the kill for the shooter";
    EXPECT_GT(fired[winner == own ? 0 : 1], 0);
    EXPECT_TRUE(loser.broken || (loser.root_body && loser.root_body->wreck)) << loser.name;
    EXPECT_FALSE(winner->broken);
    EXPECT_NE(std::string(statuses[winner == own ? 0 : 1]).find("Shooting"), std::string::npos);
    // Past the hunt the winner stops engaging and heads for its home field.
    for (int i = 0; i < int(30 / kStep); ++i) clock.frame(kStep);
    EXPECT_GE(winner->script.current_step, disengage);
    EXPECT_FALSE(winner->script.engage_on);
    EXPECT_FALSE(winner->broken);
    EXPECT_TRUE(winner->engine_on) << "it flies home on its engine";
    EXPECT_TRUE(finite_state(*winner));
    s.scene_shutdown();
}
