#include <limits>

#include "physics_fixture.h"

namespace {

class RotorTest : public PhysicsTest {
protected:
    RigidBody* root = nullptr;
    RigidBody* rotor = nullptr;

    RotorTest() {
        root = add(make_root("heli", 1000.0f, 0, 100.0f, 0));
        rotor = rigid_body_add_child(root, ElementKind::mrotor, "rotor");
        rotor->r_blade = 3.0f;
        rigid_body_refresh(*root);
    }
    void run(int substeps = 1, float h = 0.01f) {
        StepContext c = context(*root, h);
        for (int i = 0; i < substeps; ++i) {
            rotor->force = {};
            rotor->torque = {};
            rigid_body_main_rotor(*rotor, c);
        }
    }
    // A powered rotor without blades, so that only the drive acts.
    void drive_only(float speed, float hp) {
        rotor->num_blades = 0;
        rotor->rotor_powered = true;
        rotor->running = true;
        rotor->motor_hp = hp;
        rotor->rotor_speed = speed;
        rotor->shaft_torque = 0.0f;
    }
};

TEST_F(RotorTest, UnpoweredRotorInStillAirStaysAtRest) {
    run(100);
    EXPECT_FLOAT_EQ(rotor->rotor_speed, 0.0f);
    EXPECT_FLOAT_EQ(vec3_length(rotor->force), 0.0f);
    EXPECT_FLOAT_EQ(rotor->rotor_thrust, 0.0f);
}

TEST_F(RotorTest, GovernorHoldsTipSpeedAndLimitsTorque) {
    struct Case {
        float speed, hp, torque;
    };
    const float target = 200.0f / 3.0f;
    const float full = 745.7f * 10.0f / target;
    const Case cases[] = {
        {60.0f, 10.0f, full},
        {66.0f, 10.0f, full},                                    // within 1 %: still full
        {66.5f, 10.0f, full * 100.0f * (target - 66.5f) / target},
        {67.0f, 10.0f, 0.0f},
        {0.0f, 1000.0f, 5.0f * 1000.0f},                          // spin-up limit 5 I
    };
    for (const Case& k : cases) {
        drive_only(k.speed, k.hp);
        run();
        EXPECT_NEAR(rotor->shaft_torque, k.torque, 1e-2f) << k.speed;
        EXPECT_NEAR(rotor->rotor_speed, k.speed + k.torque * 0.01f / 1000.0f, 1e-4f) << k.speed;
        EXPECT_FLOAT_EQ(vec3_length(rotor->torque), 0.0f);  // no reaction without real effects
    }
}

TEST_F(RotorTest, RealEffectsAddDriveReaction) {
    world.settings.real_effects = true;
    drive_only(60.0f, 10.0f);
    run();
    EXPECT_NEAR(rotor->torque.y, rotor->shaft_torque, 1e-4f);
}

TEST_F(RotorTest, WreckedRotorIsNeverDriven) {
    drive_only(60.0f, 10.0f);
    rotor->shaft_torque = 100.0f;
    rotor->wreck = true;
    run();
    EXPECT_FALSE(rotor->running);
    EXPECT_NEAR(rotor->shaft_torque, 99.0f, 1e-4f);
}

TEST_F(RotorTest, DownwashWeakensNearTheGround) {
    world.settings.real_effects = true;
    rigid_body_set_position(*root, 0, 2.0f, 0);
    drive_only(0.0f, 0.0f);
    rotor->rotor_thrust = 5000.0f;
    run();
    const float disc = 1.225f * kPi * 9.0f;
    const float vi = 0.5f * std::sqrt(2.0f * 5000.0f / disc);
    EXPECT_NEAR(rotor->air_velocity.y, vi / 3.0f, 1e-3f);
}

TEST_F(RotorTest, SpinningRotorWithCollectiveLifts) {
    rotor->num_blades = 3;
    rotor->rotor_speed = 60.0f;
    rotor->control_angle = 0.1f;
    rotor->i_yy = 200.0f;
    run();
    EXPECT_GT(rotor->rotor_thrust, 1000.0f);
    EXPECT_GT(rotor->force.y, 1000.0f);
    EXPECT_LT(rotor->rotor_speed, 60.0f);  // unpowered: drag slows it
    EXPECT_GT(rotor->rotor_azimuth, 0.0f);
    EXPECT_LT(rotor->rotor_azimuth, 2.0f * kPi);
}

TEST_F(RotorTest, TiltingSpinningRotorFeelsGyroscopicMoment) {
    rotor->num_blades = 0;
    rotor->rotor_speed = 50.0f;
    rotor->i_yy = 100.0f;
    // Tilt the body without a refresh, which would reset the remembered shaft axis.
    Matrix tilted = matrix_rotation_x(0.01f);
    tilted._42 = root->local._42;
    root->local = root->world = tilted;
    rotor->world = rotor->local * root->world;
    run();
    EXPECT_GT(vec3_length(rotor->torque), 1000.0f);
    run();  // no further tilt, no moment
    EXPECT_NEAR(vec3_length(rotor->torque), 0.0f, 1e-3f);
}

TEST_F(RotorTest, TailRotorThrustFormula) {
    RigidBody* tail = rigid_body_add_child(root, ElementKind::trotor, "tail");
    rigid_body_refresh(*root);
    tail->num_blades = 2;
    tail->r_blade = 0.7f;
    tail->c_blade = 0.1f;
    tail->rotor_speed = 250.0f;
    tail->control_angle = 0.1f;
    tail->velocity = {0, 0, -5.0f};  // inflow of 5 m/s into the disc
    StepContext c = context(*root);
    rigid_body_tail_rotor(*tail, c);
    float rho = tail->air_density;
    float expected = 2.0f * rho * 0.1f * 5.5f * 0.7f *
                     (3.0f * 250.0f * 5.0f * 0.7f + 2.0f * 0.1f * 250.0f * 250.0f * 0.49f) / 12.0f;
    EXPECT_NEAR(tail->force.z, expected, expected * 1e-4f);
}

TEST_F(RotorTest, HelicopterRotorSpinsUpToGovernorSpeed) {
    RigidBody* heli = add(build_helicopter(50.0f, 1.3f + 0.3f, 0));
    RigidBody* main = heli->first_child;
    while (main && main->kind != ElementKind::mrotor) main = main->next_sibling;
    ASSERT_NE(main, nullptr);
    main->control_angle = 0.0f;  // flat pitch on the ground
    simulate(30.0f);
    EXPECT_NEAR(main->rotor_speed, 200.0f / 4.5f, 1.0f);
    EXPECT_TRUE(std::isfinite(heli->position.y));
    EXPECT_TRUE(heli->contact[kContactPoint]);
}

// Two blades of 3 m and 0.2 m at 0.06 rad, 30 rad/s (tip 90 m/s), Lock number 2.18,
// a thrust of 1000 N along the shaft (up); the flow is the hub's motion through the air.
TEST_F(RotorTest, FlappingLeansTheThrustAwayFromTheFlowAndDownOnTheAdvancingSide) {
    struct Case {
        const char* what;
        Vec3 air;
        float speed;
        Vec3 lean;  // expected (x, z) sines of the lean, y unused
    };
    // mu 0.2: a1 0.0327, coning 0.0164, b1 0.0043; with an upflow of lambda -0.05, a1 0.0531
    // and coning 0.0345, b1 0.0090. The advancing blade is on the right (+x) in forward
    // flight for a positive rotor speed, behind (-z) when the hub moves to the right.
    const Case cases[] = {
        {"still air", {0, 0, 0}, 30, {0, 0, 0}},
        {"forward", {0, 0, 18}, 30, {0.0043f, 0, -0.0327f}},
        {"forward, upflow", {0, -4.5f, 18}, 30, {0.0090f, 0, -0.0531f}},
        {"sideways", {18, 0, 0}, 30, {-0.0327f, 0, -0.0043f}},
        {"forward, turning the other way", {0, 0, 18}, -30, {-0.0043f, 0, -0.0327f}},
        {"stopped", {0, 0, 18}, 0, {0, 0, 0}},
    };
    rotor->num_blades = 2;
    rotor->c_blade = 0.2f;
    rotor->wing_cla = 5.5f;
    rotor->wing_al0 = 0.06f;
    rotor->i_yy = 100.0f;
    rotor->air_density = 1.225f;
    const Vec3 up{0, 1, 0}, thrust{0, 1000, 0};
    for (const Case& k : cases) {
        rotor->air_velocity = k.air;
        rotor->rotor_speed = k.speed;
        const Vec3 f = rigid_body_flapped_force(*rotor, up, thrust);
        EXPECT_NEAR(vec3_length(f), 1000.0f, 0.01f) << k.what;
        EXPECT_NEAR(f.x, 1000.0f * k.lean.x, 0.3f) << k.what;
        EXPECT_NEAR(f.z, 1000.0f * k.lean.z, 0.3f) << k.what;
    }
}

TEST_F(RotorTest, FlappingStaysBoundedAndFinite) {
    rotor->num_blades = 2;
    rotor->c_blade = 0.2f;
    rotor->wing_cla = 5.5f;
    rotor->i_yy = 100.0f;
    rotor->air_density = 1.225f;
    rotor->rotor_speed = 5.0f;
    const Vec3 up{0, 1, 0}, thrust{0, 1000, 0};
    // A flow far beyond the tip speed, with a strong upflow: the disc leans a few degrees, no more.
    rotor->air_velocity = {300, -200, 300};
    Vec3 f = rigid_body_flapped_force(*rotor, up, thrust);
    EXPECT_GT(f.y, 1000.0f * std::cos(0.1f) - 0.01f);
    EXPECT_NEAR(vec3_length(f), 1000.0f, 0.01f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3& air : {Vec3{nan, 0, 10}, Vec3{0, nan, 10}, Vec3{0, 0, std::numeric_limits<float>::infinity()}}) {
        rotor->air_velocity = air;
        f = rigid_body_flapped_force(*rotor, up, thrust);
        EXPECT_TRUE(vec3_finite(f));
        EXPECT_NEAR(f.y, 1000.0f, 0.01f);
    }
    rotor->air_velocity = {0, 0, 20};
    rotor->rotor_speed = nan;
    EXPECT_TRUE(vec3_finite(rigid_body_flapped_force(*rotor, up, thrust)));
}

TEST_F(RotorTest, ZeroInertiaAndRadiusStayFinite) {
    rotor->i_yy = 0.0f;
    rotor->r_blade = 0.0f;
    rotor->rotor_powered = true;
    rotor->running = true;
    rotor->rotor_speed = 10.0f;
    world.settings.real_effects = true;
    run(10);
    EXPECT_TRUE(vec3_finite(rotor->force));
    EXPECT_TRUE(vec3_finite(rotor->torque));
    EXPECT_TRUE(std::isfinite(rotor->rotor_speed));
}

}  // namespace
