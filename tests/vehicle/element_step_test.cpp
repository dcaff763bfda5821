// The element-driven step: control codes to element settings, engines and
// rotors, the read-back of air data, and the brake.
#include <cmath>
#include <cstring>

#include "vehicle_fixture.h"

namespace {

// Drives small vehicles, built from a few lines of element text, through the frame step and checks
// what it leaves in their elements and in the vehicle itself. Tests of motion or decay run whole
// frames through the fixture's step; those that only look at how inputs reach the elements set
// sim_step to zero and call vehicle_step_elements directly, so the state they wrote by hand is
// what the step reads. Elements are indexed in file order, with the body at 0, so the first
// element after it is elements[1].
class StepTest : public ::testing::Test {
protected:
    FlatVehicleWorld world;

    // Each frame advances the world, then samples the environment, then steps the elements, so the
    // step works on air data of the current frame.
    void step(VehicleObject& v, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.next_frame();
            vehicle_sample_environment(v, world);
            vehicle_step_elements(v, world);
        }
    }
};

TEST_F(StepTest, AirplaneInputsShrinkAboveTheLimitSpeed) {
    auto v = vehicle_from_elements("body [element]\n1000 [mass]\nwing [element]\n10 [wing_sur]\n", kAirplane, 0, 500, 0);
    v->autopilot_on = false;
    struct Case {
        float speed_ratio, expected;
    };
    // Just above the limit at twice the reference speed; about a quarter at four times.
    for (Case c : {Case{1.5f, 1.0f}, Case{2.0f, 4.8f / (1.225f * 4.0f)}, Case{4.0f, 4.8f / (1.225f * 16.0f)}}) {
        // The step scales the control in place, so full roll is set again for each case; otherwise
        // the reductions would multiply.
        v->controls[kInputRoll] = 1.0f;
        v->airspeed = c.speed_ratio * v->ref_speed;
        v->air_density = 1.225f;
        world.frame.sim_step = 0;  // inputs only: the tree does not move
        vehicle_step_elements(*v, world);
        EXPECT_NEAR(v->controls[kInputRoll], c.expected, 1e-3f) << c.speed_ratio;
    }
}

TEST_F(StepTest, TwinEnginesByTheirSide) {
    auto v = vehicle_from_elements("body [element]\n1000 [mass]\nmotor [element]\n-2 [x]\nmotor [element]\n2 [x]\n",
                                   kAirplane, 0, 500, 0);
    ASSERT_EQ(v->twin_engines, 1);
    v->has_engine = 1;
    v->engine_on = true;
    v->controls[kInputThrottle1] = 0.9f;
    v->controls[kInputThrottle2] = 0.3f;
    // The common throttle differs from both engine throttles, so an engine that followed it would
    // fail the checks below.
    v->controls[kInputThrottle] = 0.6f;
    step(*v, 30);
    const RigidBody& left = *v->elements[1];
    const RigidBody& right = *v->elements[2];
    EXPECT_FLOAT_EQ(left.throttle, 0.3f);
    EXPECT_FLOAT_EQ(right.throttle, 0.9f);
    EXPECT_FLOAT_EQ(v->rpm_2, left.rpm);
    EXPECT_FLOAT_EQ(v->rpm_1, right.rpm);
    EXPECT_GT(v->rpm_1, v->rpm_2);
}

TEST_F(StepTest, BoatThrottleIsCentredAndVectorReverses) {
    auto v = vehicle_from_elements("body [element]\nmotor [element]\nmotor [element]\nvector [control]\n0 [x]\n",
                                   kBoat, 0, 5, 0);
    // With the twin flag cleared, both motors answer to kInputThrottle, the one throttle the cases
    // set.
    v->twin_engines = 0;
    world.frame.sim_step = 0;
    struct Case {
        float throttle;
        bool reverse;
        float engine, vector;
    };
    // The expected engine value is 2 * throttle - 1: 0.5 gives 0, 0 gives -1 and 1 gives 1.
    // Reverse flips the sign for the vector motor alone.
    const Case cases[] = {{0.5f, false, 0, 0}, {0.0f, false, -1, -1}, {1.0f, true, 1, -1}};
    for (const Case& c : cases) {
        v->controls[kInputThrottle] = c.throttle;
        v->reverse = c.reverse;
        vehicle_step_elements(*v, world);
        EXPECT_FLOAT_EQ(v->elements[1]->throttle, c.engine) << c.throttle;
        EXPECT_FLOAT_EQ(v->elements[2]->throttle, c.vector) << c.throttle;
    }
}

// A vectoring nozzle of a component tilts with the flaps, and the component's own exhaust
// flames follow it; a flame of another component stays where it was.
TEST_F(StepTest, VectoredFlamesFollowTheirNozzle) {
    auto v = vehicle_from_elements("body [element]\nmotor [element]\nvector [control]\n0 [x]\n", kAirplane, 0, 500, 0);
    world.frame.sim_step = 0;
    RigidBody& nozzle = *v->elements[1];
    // The component number pairs nozzle and flame: it matches own, set to 1 below, and not other,
    // set to 2.
    nozzle.component = 1;
    v->component_count = 2;
    SceneFrame *own = nullptr, *other = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, own, "flame1"));
    ASSERT_TRUE(scene_frame_create_child(nullptr, other, "flame2"));
    own->component = 1;
    other->component = 2;
    v->flames[0] = own, v->flames[1] = other;
    v->flame_count = 2;
    for (float flaps : {0.0f, 1.0f}) {
        v->flaps_position = flaps;
        vehicle_step_elements(*v, world);
        const Vec3 z = own->scene_frame_z_axis();
        EXPECT_NEAR(z.y, std::sin(flaps * 1.5707964f), 1e-4f) << flaps;  // pitched down by the flaps
        EXPECT_EQ(std::memcmp(&own->local, &nozzle.local, sizeof(Matrix)), 0) << flaps;
        EXPECT_FLOAT_EQ(other->scene_frame_z_axis().y, 0.0f) << flaps;
    }
    // The vehicle outlives the two releases, so its pointers are cleared first and it keeps none
    // to a released frame.
    v->flames[0] = v->flames[1] = nullptr;
    v->flame_count = 0;
    EXPECT_TRUE(scene_frame_release(own));
    EXPECT_TRUE(scene_frame_release(other));
}

TEST_F(StepTest, FreeRotorSpinsUpOnlyBelowSpoolSpeed) {
    auto v = vehicle_from_elements("body [element]\nmrotor [element]\n20 [motor_hp]\n", kAutogyro, 0, 5, 0);
    v->engine_on = true;
    v->on_ground = true;
    v->controls[kInputThrottle] = 1.0f;
    world.frame.sim_step = 0;
    v->rotor_speed = 0;
    vehicle_step_elements(*v, world);
    // A tenth of 20 hp is 1491.4 W; divided by a speed of 1 rad/s, which stands in for zero, it
    // gives 1491.4 N m.
    EXPECT_NEAR(v->elements[1]->shaft_torque, 0.1f * 20 * 745.7f, 0.5f);  // at rest: rotor speed 1
    v->on_ground = true;
    // 250 rpm is 26.18 rad/s, so this is 1 rad/s past the spool speed, where the torque must be
    // exactly zero.
    v->rotor_speed = 250 * 0.10471976f + 1;
    vehicle_step_elements(*v, world);
    EXPECT_FLOAT_EQ(v->elements[1]->shaft_torque, 0);
}

TEST_F(StepTest, SailsActOffTheWind) {
    auto v = vehicle_from_elements("body [element]\nwing [element]\nmain [control]\nwing [element]\nspin [control]\n",
                                   kBoat, 0, 5, 0);
    world.frame.sim_step = 0;
    struct Case {
        float drift;
        bool automatic, main, spin;
    };
    // The last two rows share a drift and differ only in the automatic flag. The spin sail is
    // still active from the third row, so the fourth also shows that the step switches it off.
    const Case cases[] = {{0.1f, true, false, false}, {1.0f, true, true, false}, {2.8f, true, true, true},
                          {2.8f, false, true, false}};
    for (const Case& c : cases) {
        v->drift = c.drift;
        v->automatic_sails = c.automatic;
        vehicle_step_elements(*v, world);
        EXPECT_EQ(v->elements[1]->active, c.main) << c.drift;
        EXPECT_EQ(v->elements[2]->active, c.spin) << c.drift;
    }
}

TEST_F(StepTest, AtRestTheAnglesDecayAndTheBrakeReleases) {
    // Starting at height 1 with the wheel 1 below the body puts the wheel at height 0.
    auto v = vehicle_from_elements("body [element]\n500 [mass]\nwheel [element]\n-1 [y]\n", kGlider, 0, 1.0f, 0);
    v->angle_of_attack = 0.5f;
    v->sideslip = -0.5f;
    v->brake = 0.75f;
    step(*v, 30);
    // Each frame keeps 59/60 of the angle, so 30 frames leave about 0.604 of it, or 0.302.
    EXPECT_NEAR(v->angle_of_attack, 0.5f * std::pow(1.0f - 1.0f / 60.0f, 30.0f), 0.01f);
    EXPECT_NEAR(v->sideslip, -0.5f * std::pow(1.0f - 1.0f / 60.0f, 30.0f), 0.01f);
    // The brake falls linearly, by 1/60 a frame: 0.75 - 30/60 = 0.25.
    EXPECT_NEAR(v->brake, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(v->elements[1]->brake, v->brake + 1.0f / 60.0f);  // set before the frame's decay
    step(*v, 60);
    // Sixty more frames would take 0.25 below zero, so the fall has to stop at gear_min_kf.
    EXPECT_FLOAT_EQ(v->brake, v->gear_min_kf);
    v->parking_brakes = true;
    step(*v);
    EXPECT_FLOAT_EQ(v->brake, v->gear_max_kf);
    EXPECT_TRUE(v->on_ground);
}

// A tree of the body alone keeps its exact height over ten frames, although nothing holds it up.
TEST_F(StepTest, OneElementIsNotStepped) {
    auto v = vehicle_from_elements("body [element]\n", kGlider, 0, 100, 0);
    step(*v, 10);
    EXPECT_FLOAT_EQ(v->root_body->position.y, 100);
}

}  // namespace
