/*
 * Runs the rigid body step on small trees and compares the motion with values worked out by hand.
 * Substep count and gravity are checked by direct calls; the other tests build a tree, set
 * velocities and world settings, let simulate or rigid_body_step run, then read the state back.
 * The world is shared by the calls within a test, so a setting must be in place before the step
 * that depends on it. Its message list shows whether a diverged body was reset or a wreck was
 * frozen.
 */
#include "physics_fixture.h"

namespace {

// dt is the frame time in seconds, while step_ms is the wanted substep length in milliseconds.
struct SubstepCase {
    float dt;
    int fps;
    int step_ms;
    int expected;
};

// The count is frame time over step time, rounded up, then capped at fps + 1. 33.3 ms over 10 ms
// gives 4; 100 ms over 10 ms gives 10, but at 5 fps only 6. With fps 0 the cap is still 1, so time
// does not stop.
TEST(Substeps, FollowStepTimeButNeverExceedFpsPlusOne) {
    const SubstepCase cases[] = {
        {1.0f / 30.0f, 30, 10, 4},   // 8.33 ms substeps
        {0.1f, 5, 10, 6},            // capped at fps + 1
        {0.1f, 60, 10, 10},
        {1.0f / 60.0f, 60, 10, 2},
        {1.0f / 60.0f, 60, 50, 1},
        {0.01f, 100, 10, 1},
        {0.0f, 60, 10, 0},           // no time, no substep
        {-0.01f, 60, 10, 0},
        {0.01f, 60, 0, 10},          // a step time of 0 counts as 1 ms
        {0.01f, 60, -5, 10},
        {0.01f, 0, 10, 1},
    };
    for (const SubstepCase& c : cases)
        EXPECT_EQ(rigid_body_substeps(c.dt, c.fps, c.step_ms), c.expected)
            << "dt " << c.dt << " fps " << c.fps << " step " << c.step_ms;
}

class StepTest : public PhysicsTest {};

// Expected gravity is 9.81 * (r / (r + h))^2, with h the absolute altitude: body height plus
// origin offset. At 10000 m that is about 9.779.
TEST_F(StepTest, GravityWeakensWithHeightAndHorizontalSpeed) {
    RigidBody* body = add(make_root("body", 1000.0f, 0, 10000.0f, 0));
    const double r = 6366707.0;
    double c = r / (r + 10000.0);
    EXPECT_NEAR(rigid_body_gravity(*body, world), 9.81 * c * c, 1e-4);
    world.frame.origin_offset.y = 5000.0f;  // absolute altitude 15000 m
    c = r / (r + 15000.0);
    EXPECT_NEAR(rigid_body_gravity(*body, world), 9.81 * c * c, 1e-4);
    world.frame.origin_offset.y = 0.0f;
    rigid_body_set_position(*body, 0, 0, 0);
    // At this speed, about 7903 m/s, v * v / r equals 9.81 and cancels gravity. The factors 0.6
    // and 0.8 split it over x and z without changing its length, since 0.36 + 0.64 = 1, so both
    // axes must count.
    const double orbital = std::sqrt(9.81 * r);
    body->velocity = {static_cast<float>(orbital * 0.6), 0, static_cast<float>(orbital * 0.8)};
    EXPECT_NEAR(rigid_body_gravity(*body, world), 0.0, 2e-3);
    body->velocity = {0, 500.0f, 0};  // vertical speed gives no relief
    EXPECT_NEAR(rigid_body_gravity(*body, world), 9.81, 1e-5);
}

TEST_F(StepTest, FreeFallFollowsGravity) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 1000.0f, 0));
    simulate(1.0f);
    // The root moves with the forces of the previous substep: one substep late.
    EXPECT_NEAR(body->velocity.y, -9.81f, 0.1f);
    // 4.905 is half of 9.81 times one second squared. The tolerance leaves room for the late
    // start: a delay of 0.01 s alone costs 0.098 m/s.
    EXPECT_NEAR(body->position.y, 1000.0f - 4.905f, 0.1f);
    EXPECT_FLOAT_EQ(body->position.x, 0.0f);
}

// Damping, globe view and a latitude of 45 degrees are switched on so that the effects which alter
// velocity are in play; a zero sim_step must still leave the state as it was.
TEST_F(StepTest, NoTimeChangesNothing) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 1000.0f, 0));
    body->velocity = {100, 0, 50};
    body->angular_velocity = {0.1f, 0.2f, 0.3f};
    world.settings.use_dampening = true;
    world.frame.low_altitude = false;
    world.latitude = 45.0f;
    world.frame.sim_step = 0.0f;
    rigid_body_step(*body, world);
    EXPECT_FLOAT_EQ(body->velocity.x, 100.0f);
    EXPECT_FLOAT_EQ(body->velocity.z, 50.0f);
    EXPECT_FLOAT_EQ(body->angular_velocity.y, 0.2f);
    EXPECT_FLOAT_EQ(body->position.y, 1000.0f);
}

// The lock clears horizontal velocity and yaw rate only. Pitch and roll rates stay, and the body
// still falls: half a second of gravity gives about -4.9 m/s.
TEST_F(StepTest, LockedBodyNeverDriftsOrTurnsButKeepsOtherMotion) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 1000.0f, 0));
    body->lock = true;
    body->velocity = {3, 0, 4};
    body->angular_velocity = {0.1f, 0.5f, 0.2f};
    simulate(0.5f);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(body->velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(body->angular_velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(body->angular_velocity.x, 0.1f);
    EXPECT_FLOAT_EQ(body->angular_velocity.z, 0.2f);
    EXPECT_LT(body->velocity.y, -4.0f);
}

TEST_F(StepTest, DampingTakesTenPercentOfTurnRatePerSecond) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 1000.0f, 0));
    body->angular_velocity = {0, 1.0f, 0};
    world.settings.use_dampening = true;
    simulate(1.0f);
    // The loss compounds over 60 frames, which leaves about 0.9048 of the rate and not a flat 0.9.
    EXPECT_NEAR(body->angular_velocity.y, std::pow(1.0f - 0.1f / 60.0f, 60.0f), 1e-4);
}

// The first second, in low altitude mode, must leave the heading alone; the second one turns it
// towards negative z. The angle is the distance flown over the earth radius, 1000 / 6366707 =
// 0.000157, at 45 degrees, where the tangent of the latitude is 1.
TEST_F(StepTest, GlobeViewTurnsVelocityForCurvature) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 30000.0f, 0));
    body->velocity = {1000.0f, 0, 0};
    world.latitude = 45.0f;
    world.frame.low_altitude = true;
    simulate(1.0f);
    EXPECT_FLOAT_EQ(body->velocity.z, 0.0f);
    world.frame.low_altitude = false;
    simulate(1.0f);
    float turned = std::atan2(-body->velocity.z, body->velocity.x);
    EXPECT_NEAR(turned, 0.000157f, 0.000002f);
}

// One way to diverge; what labels the case in failure output.
struct DivergenceCase {
    const char* what;
    Vec3 velocity;
    Vec3 angular_velocity;
};

TEST_F(StepTest, DivergedBodyIsPutAtRestLevelAboveTheSurface) {
    const float nan = std::nanf("");
    const DivergenceCase cases[] = {
        {"too fast", {20000.0f, 0, 0}, {0, 0, 0}},
        {"spinning", {0, 0, 0}, {0, 200.0f, 0}},
        {"not a number", {nan, 0, 0}, {0, 0, 0}},
        {"not a number turning", {0, 0, 0}, {nan, 0, 0}},
    };
    for (const DivergenceCase& c : cases) {
        // This tree is not handed to add, so the loop frees it itself. It starts tilted and at
        // height 2, which makes the levelling and the lift to at least 5 visible.
        RigidBody* body = make_root("runaway", 500.0f, 100.0f, 2.0f, 200.0f);
        RigidBody* rotor = rigid_body_add_child_at(body, 0, 1, 0, ElementKind::mrotor, "rotor");
        // The reset must reach the rotor's speed even though the rotor is inactive.
        rotor->active = false;
        rotor->rotor_speed = nan;
        rigid_body_set_angles(*body, 0.3f, 0.2f, 0.1f);
        body->velocity = c.velocity;
        body->angular_velocity = c.angular_velocity;
        // Cleared for each case, because exactly one message is expected per reset.
        world.messages.clear();
        world.frame.sim_step = 1.0f / 60.0f;
        rigid_body_step(*body, world);
        ASSERT_EQ(world.messages.size(), 1u) << c.what;
        EXPECT_EQ(world.messages[0], "Refresh in body calculation - runaway");
        EXPECT_FLOAT_EQ(vec3_length(body->velocity), 0.0f) << c.what;
        EXPECT_FLOAT_EQ(vec3_length(body->angular_velocity), 0.0f) << c.what;
        EXPECT_TRUE(std::isfinite(body->position.x)) << c.what;
        EXPECT_NEAR(body->position.z, 200.0f, 1.0f) << c.what;
        EXPECT_GE(body->position.y, 5.0f) << c.what;
        EXPECT_FLOAT_EQ(body->world._22, 1.0f) << c.what;  // level
        EXPECT_FLOAT_EQ(rotor->rotor_speed, 0.0f) << c.what;
        rigid_body_free_tree(&body);
    }
}

TEST_F(StepTest, LongNamesAreCutToTheMessageLine) {
    RigidBody* body = add(make_root("", 500.0f, 0, 10.0f, 0));
    // The fill stops one byte short to leave room for the terminator. The excessive speed then
    // triggers the reset message that carries this name.
    std::memset(body->name, 'n', sizeof(body->name) - 1);
    body->velocity = {20000.0f, 0, 0};
    simulate(1.0f / 60.0f);
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0].size(), static_cast<size_t>(kPhysicsMessageLength - 1));
}

// Once frozen, a further second must not change the state hash, and the events must be off.
// Clearing the wreck flag also thaws the body.
TEST_F(StepTest, WreckAtRestOnTheGroundFreezes) {
    RigidBody* lander = add(build_lander(0.2f));
    rigid_body_set_wreck(*lander, true);
    simulate(60.0f);
    ASSERT_TRUE(lander->frozen);
    ASSERT_FALSE(world.messages.empty());
    EXPECT_EQ(world.messages.back(), "Body is frozen - lander");
    for (bool ev : lander->events) EXPECT_FALSE(ev);
    const uint64_t before = state_hash(*lander);
    simulate(1.0f);
    EXPECT_EQ(state_hash(*lander), before);
    rigid_body_set_wreck(*lander, false);
    EXPECT_FALSE(lander->frozen);
}

TEST_F(StepTest, SameStartSameHash) {
    RigidBody* plane = add(build_airplane(0, 1.2f, 0));
    simulate(1.0f);
    TreeSnapshot snap;
    snap.save(*plane);
    // The snapshot is taken from the tree, while the tick lives in the world, so it has to be put
    // back separately for the second run to start alike.
    const int32_t tick = world.frame.tick_ms;
    simulate(2.0f);
    const uint64_t first = state_hash(*plane);
    EXPECT_GT(plane->velocity.z, 1.0f);  // it is taking off, not resting
    snap.restore(*plane);
    world.frame.tick_ms = tick;
    simulate(2.0f);
    EXPECT_EQ(state_hash(*plane), first);
}

// A body above 50 m over terrain and sea runs no point law.
TEST_F(StepTest, FarAboveTheSurfaceContactsDoNotRun) {
    // In 0.1 s the lander falls only about 0.05 m, so it stays above the 50 m limit.
    RigidBody* lander = add(build_lander(60.0f));
    simulate(0.1f);
    for (RigidBody* e = lander->first_child; e; e = e->next_sibling) EXPECT_FALSE(e->contact[kContactPoint]);
    world.ground = 100.0f;  // the ground rises above the feet
    simulate(1.0f / 60.0f);
    EXPECT_TRUE(lander->contact[kContactPoint]);
}

TEST_F(StepTest, ChildVelocityIsMeasuredButNotAcrossAnOriginShift) {
    RigidBody* body = add(make_root("body", 500.0f, 0, 1000.0f, 0));
    RigidBody* tip = rigid_body_add_child_at(body, 3.0f, 0, 0, ElementKind::frame, "tip");
    rigid_body_refresh(*body);
    body->velocity = {10.0f, 0, 0};
    body->angular_velocity = {0, 1.0f, 0};  // yawing: the tip also moves along z
    simulate(0.5f);
    // At 3 m from the centre, a yaw rate of 1 rad/s moves the tip at 3 m/s relative to the body.
    EXPECT_NEAR(vec3_length(tip->velocity - body->velocity), 3.0f, 0.1f);
    const Vec3 before = tip->velocity;
    // Measured from positions, a 1000 m jump within one 1/60 s frame would read as 60000 m/s. With
    // the flag off the tip keeps its former velocity, and measuring resumes in the next continuous
    // frame.
    world.frame.origin_continuous = false;  // the scene moved everything by 1 km
    rigid_body_translate(*body, -1000.0f, 0, 0);
    simulate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(tip->velocity.x, before.x);
    world.frame.origin_continuous = true;
    simulate(1.0f / 60.0f);
    EXPECT_LT(std::fabs(tip->velocity.x), 20.0f);
}

TEST_F(StepTest, MasslessBodiesStayFinite) {
    RigidBody* body = add(make_root("ghost", 0.0f, 0, 3.0f, 0));
    // Mass and inertia are all zero here, so an unguarded division by them would give infinity or
    // NaN.
    body->i_xx = body->i_yy = body->i_zz = 0.0f;
    (void)rigid_body_add_child_at(body, 1, -3.5f, 0, ElementKind::point, "foot");
    RigidBody* wing = rigid_body_add_child_at(body, 2, 0, 0, ElementKind::wing, "wing");
    wing->velocity = {0, 0, 40.0f};
    rigid_body_refresh(*body);
    simulate(1.0f);
    EXPECT_TRUE(vec3_finite(body->position));
    EXPECT_TRUE(vec3_finite(body->velocity));
    EXPECT_TRUE(vec3_finite(body->angular_velocity));
    // No message means that the values stayed finite by themselves and were not rescued by the
    // divergence reset.
    EXPECT_TRUE(world.messages.empty());
}

}  // namespace
