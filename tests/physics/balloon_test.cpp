#include "physics_fixture.h"

namespace {

class BalloonTest : public PhysicsTest {
protected:
    RigidBody* root = nullptr;
    RigidBody* envelope = nullptr;

    BalloonTest() {
        root = add(make_root("balloon", 400.0f, 0, 0, 0));
        envelope = rigid_body_add_child(root, ElementKind::balloon, "envelope");
        rigid_body_refresh(*root);
    }
    void run(int substeps = 1, float h = 0.01f) {
        StepContext c = context(*root, h);
        for (int i = 0; i < substeps; ++i) {
            envelope->force = {};
            rigid_body_balloon(*envelope, c);
        }
    }
};

TEST_F(BalloonTest, HotAirAtSixtyDegreesLiftsAboutOnePointSixNewtonsPerCubicMetre) {
    envelope->is_hot_air = true;
    envelope->temp_gas = 60.0f;
    envelope->output_rate = 0.0f;
    envelope->volume = 1.0f;
    run();
    EXPECT_NEAR(envelope->rho_gas, 1.225f * 288.0f / 333.0f, 1e-4f);
    EXPECT_NEAR(envelope->force.y, 1.62f, 0.01f);
}

TEST_F(BalloonTest, BurnerHeatsAndBurnsOnlyWhileOpen) {
    envelope->is_hot_air = true;
    envelope->throttle = 1.0f;
    run(100);
    EXPECT_NEAR(envelope->temp_gas, 60.0f + (1.0f - 0.1f) * 1.0f, 1e-3f);
    EXPECT_NEAR(envelope->fuel_left, 3600.0f - 1.0f, 1e-3f);
    envelope->throttle = -1.0f;
    run(100);
    EXPECT_NEAR(envelope->fuel_left, 3600.0f - 1.0f, 1e-3f);
}

TEST_F(BalloonTest, HotAirNeverCoolsBelowTheSurroundingAir) {
    envelope->is_hot_air = true;
    envelope->temp_gas = 20.0f;
    envelope->output_rate = 50.0f;
    run(1000);
    EXPECT_NEAR(envelope->temp_gas, 288.0f - 273.0f, 1e-3f);
    EXPECT_NEAR(envelope->force.y, 0.0f, 1e-2f);  // as heavy as the air: no lift, no pull
}

TEST_F(BalloonTest, GasBalloonVentsToEmptyButNotBelow) {
    envelope->volume = 1.0f;
    envelope->fuel_left = 0.0f;
    run(2000);  // 20 s at 0.1 m3/s
    EXPECT_FLOAT_EQ(envelope->volume, 0.0f);
    EXPECT_GE(envelope->force.y, 0.0f);
}

TEST_F(BalloonTest, GasBalloonInflatesWithTheValveOpen) {
    envelope->throttle = 1.0f;
    run(100);
    EXPECT_NEAR(envelope->volume, 100.0f + 0.9f, 1e-3f);
    const float lift = (1.225f - 0.1786f) * 100.9f * 9.81f;
    EXPECT_NEAR(envelope->force.y, lift, 1.0f);
}

TEST_F(BalloonTest, FreeBalloonRisesAndDrifts) {
    world.wind = {5.0f, 0, 0};
    envelope->volume = 600.0f;  // helium: about 6150 N of lift on 400 kg
    envelope->wing_sur = 50.0f;
    envelope->wing_cd0 = 0.5f;
    simulate(20.0f);
    EXPECT_GT(root->position.y, 10.0f);
    EXPECT_NEAR(root->velocity.x, 5.0f, 0.5f);
}

class PointMassTest : public PhysicsTest {};

TEST_F(PointMassTest, CarriedMassAddsItsWeightAndInertia) {
    RigidBody* root = add(make_root("carrier", 1000.0f, 0, 0, 0));
    RigidBody* store = rigid_body_add_child_at(root, 2.0f, 0, 0, ElementKind::mass, "store");
    rigid_body_refresh(*root);
    store->mass = 200.0f;
    struct Case {
        Vec3 acceleration;
        float load;  // upward acceleration of the carrier in g
    };
    for (Case k : {Case{{0, 0, 0}, 0.0f}, Case{{0, 9.81f, 0}, 1.0f}}) {
        store->acceleration = k.acceleration;
        store->force = {};
        StepContext c = context(*root);
        rigid_body_point_mass(*store, c);
        EXPECT_NEAR(store->force.y, -200.0f * 9.81f * (1.0f + k.load), 1e-2f);
    }
}

// In free fall a carried mass adds no force; on the ground it weighs on the
// contacts and tips the body toward its side.
TEST_F(PointMassTest, MassWeighsOnContactsButNotInFreeFall) {
    RigidBody* falling = add(make_root("falling", 1000.0f, 0, 1000.0f, 0));
    RigidBody* bomb = rigid_body_add_child_at(falling, 2.0f, 0, 0, ElementKind::mass, "store");
    bomb->mass = 200.0f;
    RigidBody* lander = add(build_lander(0.0f));
    RigidBody* store = rigid_body_add_child_at(lander, 1.5f, 0, 0, ElementKind::mass, "store");
    store->mass = 200.0f;
    rigid_body_refresh(*falling);
    rigid_body_refresh(*lander);
    simulate(5.0f);
    // The mass's acceleration is an estimate that settles within a few substeps;
    // after that the fall adds no turn.
    const float spin = falling->angular_velocity.z;
    EXPECT_LT(std::fabs(spin), 0.1f);
    simulate(5.0f);
    EXPECT_NEAR(falling->angular_velocity.z, spin, 1e-3f);
    EXPECT_NEAR(falling->velocity.y, -9.81f * 10.0f, 0.2f);
    // Four springs of 5000 N/m under 1200 kg, the side under the store lower.
    EXPECT_NEAR(lander->position.y, 1.5f - 1200.0f * 9.81f / 20000.0f, 0.01f);
    EXPECT_LT(lander->world._12, -0.01f);  // the x axis dips toward the store
    EXPECT_NEAR(lander->velocity.y, 0.0f, 0.01f);
}

}  // namespace
