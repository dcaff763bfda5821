/*
 * Calls the wing and drag force functions directly on one glider and turns the resulting force
 * back into coefficients. Each test sets velocity, controls or surroundings by hand, makes a
 * context from the root and reads force, alpha, airspeed and stall. No step runs in between, so
 * the force is that of the call under test, provided it was cleared beforehand.
 */
#include "physics_fixture.h"

namespace {

class WingTest : public PhysicsTest {
protected:
    RigidBody* root = nullptr;
    RigidBody* wing = nullptr;

    WingTest() {
        root = add(make_root("glider", 300.0f, 0, 0, 0));
        wing = rigid_body_add_child(root, ElementKind::wing, "wing");
        rigid_body_refresh(*root);
    }
    // Flies the wing at the angle of attack and returns (CL, CD) of its force.
    std::pair<float, float> coefficients(float alpha, float speed = 50.0f, float spanwise = 0.0f) {
        // Sinking while moving forward makes the angle of attack: the velocity has length speed
        // and points alpha below the wing's forward axis.
        wing->velocity = {spanwise, -speed * std::sin(alpha), speed * std::cos(alpha)};
        wing->force = {};
        StepContext c = context(*root);
        rigid_body_wing(*wing, c);
        // Dividing by dynamic pressure times area gives the coefficients. Drag points against the
        // motion through the air, and lift is the span axis crossed with it, so lift points up for
        // positive alpha.
        const float q = 0.5f * wing->air_density * speed * speed * wing->wing_sur;
        Vec3 d = vec3_normalize(-wing->air_velocity);
        Vec3 l = vec3_cross(matrix_row1(wing->world), d);
        return {vec3_dot(wing->force, l) / q, vec3_dot(wing->force, d) / q};
    }
};

struct WingCase {
    float alpha;
    float cl;
    bool stall;
};

TEST_F(WingTest, DefaultWingLiftDragAndStallBlend) {
    const WingCase cases[] = {
        {0.2f, 1.071f, false},
        {0.4f, 1.252f, true},   // 0.426 x linear + 0.574 x flat plate
        {-0.2f, -1.071f, false},
        {0.0f, 0.0f, false},
    };
    for (const WingCase& k : cases) {
        auto [cl, cd] = coefficients(k.alpha);
        EXPECT_NEAR(wing->alpha, k.alpha, 1e-5f);
        EXPECT_NEAR(cl, k.cl, 2e-3f) << k.alpha;
        EXPECT_EQ(wing->stall, k.stall) << k.alpha;
        const float s = std::sin(k.alpha);
        // Below the stall lift is 2.75 * sin(2 * alpha): 1.071 at 0.2. At 0.4 it blends 0.426 *
        // 1.973 with 0.574 * 0.717 into 1.252. Drag uses the linear value even in the stall.
        const float linear = 0.5f * 5.5f * std::sin(2.0f * k.alpha);
        const float expected_cd = s * s + (1.0f - std::fabs(s)) * (linear * linear * 0.05f + 0.05f);
        EXPECT_NEAR(cd, expected_cd, 1e-4f) << k.alpha;
        EXPECT_FLOAT_EQ(wing->airspeed, 50.0f);
    }
}

TEST_F(WingTest, ControlsShiftIncidenceStallAndDrag) {
    wing->control_angle = 0.1f;
    auto [cl, cd] = coefficients(0.1f);
    // The control angle adds to the angle flown, 0.1 + 0.1, so lift matches the default wing at
    // 0.2.
    EXPECT_NEAR(wing->alpha, 0.2f, 1e-5f);
    EXPECT_NEAR(cl, 1.071f, 2e-3f);
    wing->stall_shift = 0.3f;
    (void)coefficients(0.3f);  // alpha 0.4 under a stall angle of 0.55
    EXPECT_FALSE(wing->stall);
    wing->extra_drag = 0.5f;
    auto [cl2, cd2] = coefficients(0.1f);
    EXPECT_GT(cd2, cd + 0.4f);
    (void)cl2;
}

TEST_F(WingTest, PositiveLiftOnlyWingFlownInvertedGivesDragOnly) {
    wing->positive_cl = true;
    auto [cl, cd] = coefficients(-0.2f);
    EXPECT_NEAR(cl, 0.0f, 1e-6f);
    EXPECT_GT(cd, 0.0f);
}

TEST_F(WingTest, SpanwiseFlowChangesNeitherAirspeedNorAlpha) {
    (void)coefficients(0.2f, 50.0f, 30.0f);
    EXPECT_FLOAT_EQ(wing->airspeed, 50.0f);
    EXPECT_NEAR(wing->alpha, 0.2f, 1e-5f);
    EXPECT_GT(std::fabs(wing->force.x), 1.0f);  // the drag direction tilts with the sideslip
}

TEST_F(WingTest, AtRestAlphaRelaxesAndNoForceActs) {
    wing->wing_al0 = 0.1f;
    wing->control_angle = 0.05f;
    wing->velocity = {};
    StepContext c = context(*root, 0.01f);
    rigid_body_wing(*wing, c);
    // Without airflow alpha drifts towards wing_al0 plus the control angle, 0.15. A step of 0.01 s
    // covers a hundredth of the way: 0.0015.
    EXPECT_NEAR(wing->alpha, 0.0015f, 1e-7f);
    EXPECT_FLOAT_EQ(vec3_length(wing->force), 0.0f);
}

TEST_F(WingTest, AboveHundredKilometresNothingActs) {
    world.frame.origin_offset.y = 150000.0f;
    // Preset so that the test can see the flag being cleared; alpha 0.4 would otherwise stall this
    // wing.
    wing->stall = true;
    (void)coefficients(0.4f);
    EXPECT_FALSE(wing->stall);
    EXPECT_FLOAT_EQ(vec3_length(wing->force), 0.0f);
}

TEST_F(WingTest, WindCountsAsAirspeed) {
    world.wind = {0, 0, -20.0f};  // a head wind on a wing standing still
    wing->velocity = {};
    StepContext c = context(*root);
    rigid_body_wing(*wing, c);
    EXPECT_FLOAT_EQ(wing->airspeed, 20.0f);
    EXPECT_LT(wing->force.z, 0.0f);
}

TEST_F(WingTest, DragSurfaceInAirAndHydroSurfaceInWater) {
    with_sea();
    RigidBody* hull = rigid_body_add_child_at(root, 0, -2.0f, 0, ElementKind::drag, "hull");
    hull->is_hydro = true;
    hull->wing_sur = 2.0f;
    hull->wing_cd0 = 0.1f;
    rigid_body_refresh(*root);
    hull->velocity = {0, 0, 3.0f};
    StepContext c = context(*root);
    rigid_body_drag(*hull, c);
    EXPECT_TRUE(hull->contact[kContactWater]);
    EXPECT_FLOAT_EQ(hull->air_density, 1000.0f);
    // 0.5 * 1000 * 9 * 2 * 0.1 is 900 against the motion; in air the same hull gets only about
    // 1.1.
    EXPECT_NEAR(hull->force.z, -0.5f * 1000.0f * 9.0f * 2.0f * 0.1f, 1e-2f);
    rigid_body_translate(*hull, 0, 4.0f, 0);  // above the sea: air
    // Forces add up over calls, so the water force has to be removed before the air case.
    hull->force = {};
    rigid_body_drag(*hull, c);
    EXPECT_NEAR(hull->air_density, 1.225f, 1e-3f);
    EXPECT_NEAR(hull->force.z, -0.5f * hull->air_density * 9.0f * 2.0f * 0.1f, 1e-4f);
}

}  // namespace
