/*
 * Runs the balloon element both alone and in a full simulation. The fixture hangs an envelope on a
 * 400 kg root, and run() applies the balloon step directly, without moving the body, so
 * temperature, volume, fuel and lift can be compared with hand-worked values. The last test uses
 * simulate() instead, where lift and drag really move the root.
 */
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
            // Cleared before each substep, so after run() the force is that of the last substep
            // alone and not a sum.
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
    // 60 degrees is 333 K, so the gas thins to 1.225 * 288 / 333 = 1.0595 kg/m3; the difference of
    // 0.1655 times 9.81 gives the 1.62 N below.
    EXPECT_NEAR(envelope->rho_gas, 1.225f * 288.0f / 333.0f, 1e-4f);
    EXPECT_NEAR(envelope->force.y, 1.62f, 0.01f);
}

TEST_F(BalloonTest, BurnerHeatsAndBurnsOnlyWhileOpen) {
    envelope->is_hot_air = true;
    envelope->throttle = 1.0f;
    run(100);
    // 100 substeps of 0.01 s make one second; an open burner heats at the throttle less a constant
    // loss of 0.1.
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
    // The floor is the outside temperature in Celsius, 15 degrees, reached from 20.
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
    // The same loss of 0.1 applies to the inflow, so one second adds 0.9 and not 1.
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
    // Drag on the 50 m2 envelope must bring the body up to the wind's speed within the 20 s.
    EXPECT_NEAR(root->velocity.x, 5.0f, 0.5f);
}

}  // namespace
