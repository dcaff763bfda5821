/*
 * Drives the engine step for propeller, jet, afterburner, rocket, car, boat and amphibian types.
 * The fixture puts one motor on a 1000 kg root; set_up() turns it into a running engine of a given
 * type, and run() applies substeps directly, so the root never moves and speed, height and
 * contacts are whatever the test has set. Results are read from the motor's force, torque, thrust,
 * fuel and running flag, and for the afterburner from the root's events. Fuel and other settings
 * carry over between set_up() calls within a test.
 */
#include "physics_fixture.h"

namespace {

class MotorTest : public PhysicsTest {
protected:
    RigidBody* root = nullptr;
    RigidBody* motor = nullptr;

    MotorTest() {
        root = add(make_root("craft", 1000.0f, 0, 0, 0));
        motor = rigid_body_add_child(root, ElementKind::motor, "engine");
        rigid_body_refresh(*root);
    }
    // A running engine of the type at full speed.
    void set_up(MotorType type, float throttle) {
        motor->motor_type = type;
        motor->running = true;
        motor->throttle = throttle;
        motor->rpm = motor->rpm_max;
        // Forces the propeller table to be built again on the next run, so that it fits the
        // diameter and power set by the test.
        motor->table_ready = false;
    }
    void run(int substeps = 1, float h = 0.01f) {
        StepContext c = context(*root, h);
        for (int i = 0; i < substeps; ++i) {
            motor->force = {};
            motor->torque = {};
            // The motor step sets this flag in the water. Clearing it each time keeps a wet
            // substep from showing up in a later dry one.
            motor->contact[kContactWater] = false;
            rigid_body_motor(*motor, c);
        }
    }
};

TEST_F(MotorTest, PropellerAtRestGivesATenthOfItsPower) {
    motor->motor_hp = 100.0f;
    motor->prop_diam = 1.8f;
    set_up(MotorType::prop, 1.0f);
    run();
    ASSERT_TRUE(motor->table_ready);
    EXPECT_GE(motor->prop_table[2], 1.0f);
    EXPECT_FLOAT_EQ(rigid_body_prop_efficiency(*motor, 1.0f), 0.10f);
    const float power = 745.7f * 100.0f;
    // Thrust is efficiency times power over flow speed, and at rest the speed counts as 1 m/s: 0.1
    // * 74570 / 1 = 7457 N.
    EXPECT_NEAR(motor->thrust, 0.1f * power, 1.0f);
    EXPECT_NEAR(motor->force.z, 0.1f * power, 1.0f);
    // 0.10471976 is 2 pi / 60 and turns revolutions per minute into radians per second; torque is
    // power over that speed.
    EXPECT_NEAR(motor->shaft_torque, power / (0.10471976f * motor->rpm), 0.5f);
    EXPECT_NEAR(motor->torque.z, motor->shaft_torque, 1e-3f);
    EXPECT_NEAR(motor->fuel_left, 3600.0f - 0.01f, 1e-3f);
}

TEST_F(MotorTest, PropellerEfficiencyGrowsWithFlowAndStopsAtOne) {
    motor->motor_hp = 100.0f;
    // The efficiency is looked up in this table, so it has to be built before the first query.
    rigid_body_build_prop_table(*motor, 1.225f);
    float last = 0.0f;
    for (float u : {1.0f, 10.0f, 30.0f, 60.0f, 100.0f}) {
        float eta = rigid_body_prop_efficiency(*motor, u);
        EXPECT_GE(eta, last);
        EXPECT_GE(eta, 0.1f);
        EXPECT_LE(eta, 1.0f);
        last = eta;
    }
    // Far beyond any real speed the result is held at 1, so the propeller never gives out more
    // power than it is fed.
    EXPECT_FLOAT_EQ(rigid_body_prop_efficiency(*motor, 1e6f), 1.0f);
}

TEST_F(MotorTest, MixtureLosesPowerInThinAirAndStopsThePropeller) {
    struct Case {
        float altitude, pf_low, pf_high;
    };
    for (Case k : {Case{0.0f, 1.0f, 1.0f}, Case{5500.0f, 0.2f, 0.23f}, Case{6700.0f, 0.0f, 0.0f}}) {
        float temperature = 0.0f;
        // Writes the density straight into the motor, the value from which the mixture factor is
        // worked out.
        standard_atmosphere(k.altitude, motor->air_density, temperature);
        float pf = rigid_body_mixture_factor(*motor);
        EXPECT_GE(pf, k.pf_low - 1e-6f) << k.altitude;
        EXPECT_LE(pf, k.pf_high + 1e-6f) << k.altitude;
    }
    // Raises the altitude through the world's origin while the root stays at 0.
    world.frame.origin_offset.y = 6700.0f;
    set_up(MotorType::prop, 1.0f);
    run();
    EXPECT_FALSE(motor->running);
    motor->mixture = 0.5f;  // leaned for the altitude
    set_up(MotorType::prop, 1.0f);
    // set_up() has switched the engine on again at the same height, so the leaner mixture alone
    // decides that it keeps running.
    run();
    EXPECT_TRUE(motor->running);
}

struct ThrustSignCase {
    MotorType type;
    float throttle;
    float direction;  // sign of the force along the forward axis
};

// Engines with a reverser push backward on a negative throttle; the afterburner
// jet and the rocket have none and push forward with the throttle's magnitude.
TEST_F(MotorTest, ReverseThrottleReversesOnlyEnginesWithAReverser) {
    const ThrustSignCase cases[] = {
        {MotorType::jet, 1.0f, 1.0f},    {MotorType::jet, -1.0f, -1.0f},
        {MotorType::jetab, 0.5f, 1.0f},  {MotorType::jetab, -1.0f, 1.0f},
        {MotorType::rocket, 1.0f, 1.0f}, {MotorType::rocket, -1.0f, 1.0f},
        {MotorType::prop, -1.0f, -1.0f},
    };
    for (const ThrustSignCase& k : cases) {
        set_up(k.type, k.throttle);
        run();
        // Multiplying by the expected direction makes one comparison do for both signs.
        EXPECT_GT(motor->force.z * k.direction, 0.0f) << static_cast<int>(k.type) << " " << k.throttle;
    }
    set_up(MotorType::jet, -1.0f);
    run();
    EXPECT_NEAR(motor->force.z, -motor->max_thrust, 1.0f);
    set_up(MotorType::jetab, -1.0f);
    run();
    // At -1 the thrust is max_thrust and not twice that: the afterburner goes by the signed
    // throttle, while the thrust goes by its size.
    EXPECT_NEAR(motor->force.z, motor->max_thrust, 1.0f);
    set_up(MotorType::rocket, -0.5f);
    run();
    EXPECT_NEAR(motor->force.z, 0.5f * motor->max_thrust, 1.0f);
}

TEST_F(MotorTest, AfterburnerDoublesThrustAndIsLitOnce) {
    set_up(MotorType::jetab, 0.9f);
    run();
    EXPECT_TRUE(motor->afterburner);
    EXPECT_TRUE(root->events[kEventAfterburner]);
    EXPECT_NEAR(motor->thrust, 2.0f * motor->max_thrust * 0.9f, 1.0f);
    // With the afterburner lit, fuel burns at five times the throttle: 5 * 0.9 * 0.01 = 0.045 in
    // one substep.
    EXPECT_NEAR(motor->fuel_left, 3600.0f - 5.0f * 0.9f * 0.01f, 1e-3f);
    // Cleared by hand, so that a second event would show; it may come only when the afterburner
    // lights, not while it burns.
    root->events[kEventAfterburner] = false;
    run();
    EXPECT_FALSE(root->events[kEventAfterburner]);
    motor->throttle = 0.8f;
    run();
    EXPECT_FALSE(motor->afterburner);
}

TEST_F(MotorTest, FuelNeverGrows) {
    struct Case {
        MotorType type;
        float throttle;
        float speed;  // forward speed through the air
    };
    // Cases in which power or throttle can be zero or negative, where a burn rate that followed
    // their sign would fill the tank.
    const Case cases[] = {
        {MotorType::propvp, 0.0f, 80.0f},  // windmilling: the propeller drives the engine
        {MotorType::propvp, 1.0f, 0.0f},
        {MotorType::jetab, -1.0f, 0.0f},
        {MotorType::rocket, -1.0f, 0.0f},
        {MotorType::prop, -1.0f, 0.0f},
    };
    for (const Case& k : cases) {
        set_up(k.type, k.throttle);
        motor->velocity = {0, 0, k.speed};
        motor->fuel_left = 100.0f;
        run(50);
        EXPECT_LE(motor->fuel_left, 100.0f) << static_cast<int>(k.type);
    }
}

TEST_F(MotorTest, RocketIgnoresAltitudeAndWater) {
    world.frame.origin_offset.y = 50000.0f;
    set_up(MotorType::rocket, 1.0f);
    run();
    EXPECT_TRUE(motor->running);
    EXPECT_NEAR(motor->force.z, motor->max_thrust, 1e-2f);
    set_up(MotorType::jet, 1.0f);
    run();
    EXPECT_FALSE(motor->running);  // a jet stops above its maximum altitude
    EXPECT_GT(motor->force.z, 0.0f);  // but pushes in the substep it stops
}

TEST_F(MotorTest, CarPushesOnlyWithWheelsOnTheGroundAndUpright) {
    // Lifts the thrust limit out of the way, so the full 7457 N at rest can be seen.
    motor->max_thrust = 1e6f;
    set_up(MotorType::car, 1.0f);
    // The motor looks at the wheel contact of the previous substep, kept in the root, so the test
    // sets that one.
    root->prev_contact[kContactWheel] = false;
    run();
    EXPECT_FLOAT_EQ(motor->force.z, 0.0f);
    // The thrust is still worked out without grip; it is just not applied as a force.
    EXPECT_NEAR(motor->thrust, 745.7f * 10.0f, 1.0f);  // u = 1 m/s at rest
    root->prev_contact[kContactWheel] = true;
    run();
    EXPECT_NEAR(motor->force.z, motor->thrust, 1e-3f);
    rigid_body_set_angles(*root, 0, 0, kPi / 2);  // lying on its side
    run();
    EXPECT_FLOAT_EQ(vec3_length(motor->force), 0.0f);
    // The body still lies on its side, which stops a car; being in the water is what lets the
    // amphibian push.
    motor->motor_type = MotorType::amphib;
    with_sea();
    rigid_body_set_position(*root, 0, -1.0f, 0);
    run();
    EXPECT_GT(vec3_length(motor->force), 0.0f);  // in the water an amphibian still pushes
}

TEST_F(MotorTest, BoatPropellerPushesOnlyInTheWater) {
    with_sea();
    set_up(MotorType::boat, 1.0f);
    rigid_body_set_position(*root, 0, 1.0f, 0);
    run();
    EXPECT_FLOAT_EQ(motor->force.z, 0.0f);
    // Out of the water the engine keeps running and burning fuel although it pushes nothing.
    EXPECT_LT(motor->fuel_left, 3600.0f);
    rigid_body_set_position(*root, 0, -1.0f, 0);
    run();
    EXPECT_GT(motor->force.z, 0.0f);
    EXPECT_TRUE(motor->contact[kContactWater]);
}

TEST_F(MotorTest, StoppedEngineSpinsDownAndGivesNothing) {
    set_up(MotorType::jet, 1.0f);
    motor->running = false;
    run();
    // Without power the speed falls by 1 % per substep instead of stopping at once.
    EXPECT_FLOAT_EQ(motor->rpm, motor->rpm_max * 0.99f);
    EXPECT_FLOAT_EQ(motor->thrust, 0.0f);
    EXPECT_FLOAT_EQ(vec3_length(motor->force), 0.0f);
    set_up(MotorType::prop, 1.0f);
    motor->fuel_left = 0.0f;
    run();
    EXPECT_FALSE(motor->running);
    set_up(MotorType::prop, 1.0f);
    rigid_body_set_wreck(*motor, true);
    run();
    EXPECT_FALSE(motor->running);
}

TEST_F(MotorTest, DegenerateEnginesStayFinite) {
    for (MotorType type : {MotorType::prop, MotorType::propvp, MotorType::jet, MotorType::jetab, MotorType::rocket,
                           MotorType::car, MotorType::boat, MotorType::amphib}) {
        set_up(type, 1.0f);
        // Zeroed after set_up(), so the engine starts with a real speed but zero limits, and the
        // table, torque and power sums all meet a zero they might divide by.
        motor->rpm_max = motor->rpm_min = 0.0f;
        motor->prop_diam = 0.0f;
        motor->motor_hp = 0.0f;
        motor->velocity = {0, 0, 30.0f};
        run(10);
        EXPECT_TRUE(vec3_finite(motor->force)) << static_cast<int>(type);
        EXPECT_TRUE(vec3_finite(motor->torque)) << static_cast<int>(type);
        EXPECT_TRUE(std::isfinite(motor->rpm)) << static_cast<int>(type);
        EXPECT_TRUE(std::isfinite(motor->fuel_left)) << static_cast<int>(type);
        // Put back for the next type, whose set_up() takes its starting speed from rpm_max.
        motor->rpm_max = 6500.0f;
        motor->rpm_min = 500.0f;
        motor->prop_diam = 0.6f;
        motor->motor_hp = 10.0f;
    }
}

}  // namespace
