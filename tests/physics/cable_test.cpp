/*
 * Tests cables as ropes and rods, the hook at a cable's far end, and the energy a rod keeps over a
 * long swing. The fixture ties a boat's cable to a bollard whose place is world.anchor, so moving
 * the anchor sets the cable's length. run() applies one cable substep without moving the boat. The
 * hook test passes force from one body to another through the hook's stored reaction and timer,
 * while the pendulum test replaces the boat and runs the full simulation.
 */
#include "physics_fixture.h"

namespace {

class CableTest : public PhysicsTest {
protected:
    RigidBody* root = nullptr;
    RigidBody* cable = nullptr;
    int frame_storage = 0;
    // The address serves as an identity that the tests never read through; world.anchor says where
    // the bollard is.
    SceneFrame* bollard = reinterpret_cast<SceneFrame*>(&frame_storage);

    CableTest() {
        root = add(make_root("boat", 1000.0f, 0, 0, 0));
        cable = rigid_body_add_child(root, ElementKind::cable, "dock");
        rigid_body_refresh(*root);
        cable->cable_k = 1000.0f;
        cable->cable_c = 0.0f;
        cable->cable_max_force = 5000.0f;
        cable->cable_rest_length = 10.0f;
        rigid_body_attach_frame(*cable, bollard);
    }
    // Releases the attachment while frame_storage still exists. It goes by the frame alone, so it
    // also covers the rod that the pendulum test ties to the same bollard.
    ~CableTest() override { rigid_body_forget_frame(bollard); }
    void run() {
        cable->force = {};
        StepContext c = context(*root);
        rigid_body_cable(*cable, c);
    }
};

struct CableCase {
    const char* what;
    bool rod;
    bool follow;
    float distance;    // to the bollard along +x
    float force_x;     // expected pull (+) or push (-)
    float rest_after;  // rest length after the substep
};

TEST_F(CableTest, RopesPullRodsPushAndFollowingRopesLengthen) {
    // With 1000 N/m and 10 m at rest, 12 m pulls with 2000 N, and 20 m would pull with 10000 N but
    // is capped at 5000. A rod at 1 m would push with 9000 N and is capped the same way.
    const CableCase cases[] = {
        {"slack rope", false, false, 8.0f, 0.0f, 10.0f},
        {"taut rope", false, false, 12.0f, 2000.0f, 10.0f},
        {"rope at its limit", false, false, 20.0f, 5000.0f, 10.0f},
        {"compressed rod", true, false, 8.0f, -2000.0f, 10.0f},
        {"rod at its limit", true, false, 1.0f, -5000.0f, 10.0f},
        {"following rope", false, true, 20.0f, 5000.0f, 11.0f},
        {"slack following rope", false, true, 8.0f, 0.0f, 10.0f},
    };
    for (const CableCase& k : cases) {
        cable->cable_rod = k.rod;
        cable->cable_follow = k.follow;
        // Reset for each case, because the following rope leaves it at 11 m.
        cable->cable_rest_length = 10.0f;
        world.anchor = {k.distance, 0, 0};
        run();
        EXPECT_NEAR(cable->force.x, k.force_x, 1e-2f) << k.what;
        EXPECT_FLOAT_EQ(cable->cable_length, k.distance) << k.what;
        EXPECT_FLOAT_EQ(cable->cable_rest_length, k.rest_after) << k.what;
    }
}

TEST_F(CableTest, ClosingSpeedDampsTheSpring) {
    cable->cable_follow = false;
    cable->cable_c = 100.0f;
    world.anchor = {12.0f, 0, 0};
    cable->velocity = {3.0f, 0, 0};  // closing on the bollard at 3 m/s
    run();
    // The spring gives 1000 * 2 = 2000 N and the damper takes off 100 * 3 = 300 N, since closing
    // in slackens the cable.
    EXPECT_NEAR(cable->force.x, 2000.0f - 300.0f, 1e-2f);
}

TEST_F(CableTest, ZeroLengthCableGivesNoForce) {
    cable->cable_rod = true;
    // A rod squeezed from 10 m to nothing would push at its limit, but two ends at one point give
    // no direction to push in, so the result must be zero and finite.
    world.anchor = {0, 0, 0};
    run();
    EXPECT_TRUE(vec3_finite(cable->force));
    EXPECT_FLOAT_EQ(vec3_length(cable->force), 0.0f);
}

TEST_F(CableTest, HookKeepsTheReactionFor200Milliseconds) {
    // The glider sits 30 m away, so the stretch of 20 m asks for 20000 N and the cap of 5000 N
    // applies.
    RigidBody* towed = add(make_root("glider", 300.0f, 30.0f, 0, 0));
    RigidBody* hook = rigid_body_add_child(towed, ElementKind::hook, "hook_cable");
    rigid_body_refresh(*towed);
    rigid_body_attach_frame(*cable, nullptr);
    rigid_body_attach_element(*cable, hook);
    cable->cable_follow = false;
    world.frame.tick_ms = 1000;
    run();
    EXPECT_NEAR(cable->force.x, 5000.0f, 1e-2f);
    EXPECT_NEAR(hook->reaction.x, -5000.0f, 1e-2f);
    // The hook's deadline is the current tick plus 200 ms; it pulls while the tick is below it, so
    // 1199 still pulls and 1200 no longer does.
    EXPECT_EQ(hook->timer_ms, 1200);
    struct Case {
        int tick;
        bool pulls;
    };
    for (Case k : {Case{1100, true}, Case{1199, true}, Case{1200, false}, Case{1500, false}}) {
        world.frame.tick_ms = k.tick;
        hook->force = {};
        StepContext c = context(*towed);
        rigid_body_hook(*hook, c);
        EXPECT_EQ(hook->force.x < -1.0f, k.pulls) << k.tick;
    }
    // The towing vehicle goes away: its cable no longer refreshes the hook.
    roots.erase(roots.begin());
    rigid_body_free_tree(&root);
    EXPECT_EQ(hook->reaction.x, -5000.0f);
}

// A frictionless pendulum: a 10 kg bob on a 5 m rod from a fixed point. Its
// energy (kinetic, height and the rod's small stretch) stays put over 60 s.
TEST_F(CableTest, RodPendulumKeepsItsEnergy) {
    roots.clear();
    // The boat's cable goes with its tree, so this test must not use the cable member or run()
    // from here on.
    rigid_body_free_tree(&root);
    RigidBody* bob = add(make_root("bob", 10.0f, 0, 100.0f, 0, 0.2f, 0.2f, 0.2f));
    RigidBody* rod = rigid_body_add_child(bob, ElementKind::cable, "rod");
    rod->cable_rod = true;
    rod->cable_k = 2.0e4f;
    rod->cable_c = 0.0f;
    rod->cable_max_force = 1.0e6f;
    rod->cable_rest_length = 5.0f;
    rigid_body_attach_frame(*rod, bollard);
    // Hung from (0, 105, 0), let go 60 degrees out.
    world.anchor = {0, 105.0f, 0};
    world.ground = -1000.0f;
    // 1.0472 rad is 60 degrees, which puts the bob at x = 4.33 and y = 102.5 with the rod at its
    // rest length.
    rigid_body_set_position(*bob, 5.0f * std::sin(1.0472f), 105.0f - 5.0f * std::cos(1.0472f), 0);
    auto energy = [&] {
        float g = rigid_body_gravity(*bob, world);
        Vec3 d = world.anchor - bob->position;
        float stretch = vec3_length(d) - rod->cable_rest_length;
        // The stretch term is needed because the rod is a stiff spring: energy moves in and out of
        // it during the swing and would look like a loss if left out.
        return 0.5f * bob->mass * vec3_length_sq(bob->velocity) + bob->mass * g * bob->position.y +
               0.5f * rod->cable_k * stretch * stretch;
    };
    const float start = energy();
    float lowest = 1e9f, worst = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        simulate(1.0f / 60.0f);
        worst = std::fmax(worst, std::fabs(energy() - start));
        lowest = std::fmin(lowest, bob->position.y);
    }
    // The swing energy is m g l (1 - cos 60) = 245 J; allow 2 % of it.
    EXPECT_LT(worst, 0.02f * 10.0f * 9.81f * 5.0f * 0.5f);
    // At the bottom the rod carries about twice the bob's weight, 196 N, and stretches by 196 /
    // 20000 = 0.01 m, well inside the tolerance.
    EXPECT_NEAR(lowest, 100.0f, 0.05f);  // it still swings through the bottom
}

}  // namespace
