#include "physics_fixture.h"

namespace {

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
