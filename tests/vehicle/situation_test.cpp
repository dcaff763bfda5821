// A vehicle's state as a saved situation keeps it: read out of one demo vehicle
// and put back on a fresh one of its kind, it reads out the same.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/scene_frame.h"
#include "app/vehicle_situation.h"
#include "demo_vehicles.h"
#include "support/null_neighbours.h"

namespace {

// Each value the situation file keeps, as text, so that a difference names its field.
std::string fields(const VehicleSituation& s) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "name %s follows %s attitude %.4f %.4f %.4f speed %.3f omega %.3f rpm %.1f fuel %.1f "
                  "ballast %.3f temp %.2f volume %.1f docked %d reef %.2f %.2f controls %.2f %.2f %.2f trim %.3f "
                  "auto %.1f %.3f flags %d switches %d%d%d%d%d stages %d %d progress %d tow %d %d",
                  s.load_name, s.follows, s.pitch, s.heading, s.roll, s.velocity, s.omega, s.rpm, s.fuel,
                  s.ballast, s.temperature, s.volume, s.docked, s.sail_reef[0], s.sail_reef[1], s.control_rpm,
                  s.control_pitch, s.control_mixture, s.trim, s.auto_altitude, s.auto_heading, s.pilot_flags,
                  s.brakes, s.engine, s.gear, s.pilot_figure, s.light, s.flaps_stage, s.airbrakes_stage,
                  s.progress, static_cast<int>(s.tow), s.tow_vehicle);
    return text;
}

class SituationTest : public ::testing::Test {
protected:
    NeighboursScope neighbours_scope;
    DemoVehicles demo;
    FlatVehicleWorld world;
};

// A flying airplane, a drifting balloon and a sailing boat, each in a state that differs
// from what loading gives, go through the situation and come back with every value.
TEST_F(SituationTest, RoundTripOnLoadedDemoVehicles) {
    for (const int32_t type : {kAirplane, kBalloon, kBoat}) {
        auto source = demo.load(type, world, {50, 400, -30}, 0.0f, true);
        ASSERT_NE(source, nullptr) << kDemoVehicles[type];
        VehicleObject& a = *source;
        vehicle_take_record_pose(a, a.mass_frame->scene_frame_pos(), 1.2f, 0.1f, -0.2f);
        a.heading = 1.2f, a.pitch = 0.1f, a.bank = -0.2f;
        const Vec3 nose{a.mass_frame->world._31, a.mass_frame->world._32, a.mass_frame->world._33};
        a.velocity = 42.0f * nose;
        a.rotor_speed = 3.5f, a.rpm = 2400, a.fuel_left = 1234;
        // Only a balloon's file carries these: another kind keeps its own.
        if (type == kBalloon) a.ballast = 0.4f, a.gas_temperature = 88, a.volume = 2500;
        a.main_sail_reef = a.has_sails ? 0.25f : 0.0f, a.jib_sail_reef = a.has_sails ? 0.5f : 0.0f;
        a.controls[kInputThrottle] = 0.7f, a.controls[kInputPropellerPitch] = 0.3f, a.controls[kInputMixture] = 0.9f;
        a.trim = 0.05f, a.target_altitude = 777, a.commanded_heading = 2.1f;
        a.autopilot_mode = kAltitudeHold | kTerrainLookahead;
        a.parking_brakes = true, a.engine_on = true, a.gear_down = false, a.lights_on = true;
        a.flaps_step = 2, a.spoilers_step = 3;

        VehicleSituation saved;
        vehicle_read_situation(a, world, saved);
        EXPECT_NEAR(saved.velocity, 42.0f, 1e-3f) << kDemoVehicles[type];

        // The reader places the frame and the levers, then hands the state over.
        auto copy = demo.load(type, world, {0, 10, 0}, 0.0f, false);
        ASSERT_NE(copy, nullptr);
        VehicleObject& b = *copy;
        b.mass_frame->scene_frame_set_position(50, 400, -30);
        b.controls[kInputThrottle] = saved.control_rpm;
        b.controls[kInputPropellerPitch] = saved.control_pitch;
        b.controls[kInputMixture] = saved.control_mixture;
        vehicle_apply_situation(b, world, saved);

        VehicleSituation again;
        vehicle_read_situation(b, world, again);
        EXPECT_EQ(fields(again), fields(saved)) << kDemoVehicles[type];
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR((&b.mass_frame->world._11)[k], (&a.mass_frame->world._11)[k], 1e-4f) << k;
        ASSERT_NE(b.root_body, nullptr);
        EXPECT_LT(vec3_length(b.root_body->velocity - a.velocity), 1e-3f);
        EXPECT_LT(vec3_length(b.root_body->position - b.mass_frame->scene_frame_pos()), 1e-3f);
        EXPECT_FLOAT_EQ(b.start_heading, 1.2f);
    }
}

// Values a damaged file leaves not finite keep the vehicle's own; stages stay in range.
TEST_F(SituationTest, ValuesThatAreNotNumbersKeepTheVehiclesOwn) {
    auto v = demo.load(kAirplane, world, {0, 300, 0}, 0.5f, true);
    ASSERT_NE(v, nullptr);
    VehicleSituation s;
    vehicle_read_situation(*v, world, s);
    const float nan = std::nanf("");
    s.heading = s.velocity = s.rpm = s.fuel = s.auto_altitude = nan;
    s.flaps_stage = 9, s.airbrakes_stage = -4;
    std::snprintf(s.follows, sizeof s.follows, "%s", "..");
    const float fuel = v->fuel_left, target = v->target_altitude;
    vehicle_apply_situation(*v, world, s);
    EXPECT_EQ(v->fuel_left, fuel);
    EXPECT_EQ(v->target_altitude, target);
    EXPECT_TRUE(std::isfinite(v->mass_frame->world._11));
    EXPECT_EQ(vec3_length(v->velocity), 0.0f);
    EXPECT_EQ(v->flaps_step, 4);
    EXPECT_EQ(v->spoilers_step, 0);
    EXPECT_EQ(v->script.step_count, 0);
}

}  // namespace
