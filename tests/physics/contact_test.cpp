/*
 * Exercises the parts of the body that touch things: points, wheels and bumpers against ground,
 * water, decks, objects and obstacles. Lander tests run the whole simulation and compare the
 * resting height with the balance of springs and weight. The others build a root with one contact
 * element through single(), set velocities by hand and call the sampling and contact steps
 * directly. Sampling stores the surface or the obstacle's depth in the element, and the contact
 * step then turns it into forces, flags and root events, so where both are called sampling comes
 * first.
 */
#include "physics_fixture.h"

namespace {

class ContactTest : public PhysicsTest {
protected:
    // A root at the origin with one contact element whose world position is p.
    RigidBody* single(ElementKind kind, const Vec3& p) {
        RigidBody* root = add(make_root("body", 1000.0f, 0, 0, 0));
        RigidBody* e = rigid_body_add_child_at(root, p.x, p.y, p.z, kind, "contact");
        rigid_body_refresh(*root);
        return e;
    }
    // Counts frames after which the event is set. A count of 1 therefore shows both that it was
    // raised and that it did not stay set or come back with a bounce.
    int frames_with_event(RigidBody& root, int event, float seconds) {
        int count = 0;
        int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            simulate(1.0f / 60.0f);
            if (root.events[event]) ++count;
        }
        return count;
    }
};

TEST_F(ContactTest, DroppedLanderTouchesDownOnceAndSettles) {
    RigidBody* lander = add(build_lander(2.0f));
    EXPECT_EQ(frames_with_event(*lander, kEventTouchdown, 10.0f), 1);
    // Four springs of 5000 N/m carry 9810 N: 0.49 m deep, feet on a 0.5 m radius.
    EXPECT_NEAR(lander->position.y, 1.0f + 0.5f - 9810.0f / 20000.0f, 0.01f);
    EXPECT_NEAR(lander->velocity.y, 0.0f, 0.01f);
    EXPECT_NEAR(lander->position.x, 0.0f, 0.01f);
    // This matrix entry is the cosine of the tilt, so a value near 1 means the lander still stands
    // upright.
    EXPECT_NEAR(lander->world._22, 1.0f, 1e-4f);
    EXPECT_TRUE(lander->contact[kContactPoint]);
}

TEST_F(ContactTest, FloatingLanderSettlesAtItsWaterline) {
    with_sea();
    RigidBody* lander = add(build_lander(1.0f, 0.0f));
    EXPECT_EQ(frames_with_event(*lander, kEventWaterEntry, 30.0f), 1);
    // Four water springs of 2500 N/m: 0.98 m under the surface plus the 0.5 m radius.
    EXPECT_NEAR(lander->position.y, 1.0f + 0.5f - 9810.0f / 10000.0f, 0.02f);
    EXPECT_NEAR(lander->velocity.y, 0.0f, 0.02f);
    // The lander must float clear of the bottom, or the ground springs would carry part of the
    // weight and the waterline sum would not hold.
    EXPECT_FALSE(lander->contact[kContactPoint]);
    EXPECT_TRUE(lander->contact[kContactWater]);
}

TEST_F(ContactTest, LanderOnAMovingDeckIsCarriedAlong) {
    world.has_deck = true;
    world.deck_top = 10.0f;
    world.deck_speed = {5.0f, 0, 0};
    RigidBody* lander = add(build_lander(0.5f, 10.0f));
    simulate(10.0f);
    // Friction at the feet has to bring the lander to the deck's own speed, with the contact
    // working against the deck's motion and not against the fixed ground.
    EXPECT_NEAR(lander->velocity.x, 5.0f, 0.2f);
    EXPECT_NEAR(lander->position.y, 11.0f + 0.5f - 0.49f, 0.05f);
}

TEST_F(ContactTest, PointExactlyAtTheSurfaceHasNoContact) {
    RigidBody* p = single(ElementKind::point, {0, 0, 0});
    StepContext c = context(*p->parent);
    rigid_body_sample_surface(*p, c);
    rigid_body_point_contact(*p, c);
    EXPECT_FALSE(p->contact[kContactPoint]);
    EXPECT_FLOAT_EQ(vec3_length(p->force), 0.0f);
    // Moves the element 1 cm down without sampling again; the stored surface height still holds
    // because the ground has not changed.
    rigid_body_translate(*p, 0, -0.01f, 0);
    p->force = {};
    rigid_body_point_contact(*p, c);
    EXPECT_TRUE(p->contact[kContactPoint]);
    // With no velocity there is no damping, so the force is the spring alone: kt times 0.01 m.
    EXPECT_NEAR(p->force.y, p->kt * 0.01f, 1.0f);
}

TEST_F(ContactTest, CreepStaysShortAndClearsOffTheGround) {
    RigidBody* p = single(ElementKind::point, {0, -0.05f, 0});
    p->velocity = {10.0f, 0, 3.0f};
    StepContext c = context(*p->parent);
    rigid_body_sample_surface(*p, c);
    for (int i = 0; i < 50; ++i) {
        rigid_body_point_contact(*p, c);
        // cg_offset holds the creep that builds up while the point slides. It must stay within 0.2
        // m however long the slide at 10.4 m/s lasts.
        EXPECT_LE(vec3_length(p->cg_offset), 0.2f + 1e-6f);
    }
    EXPECT_GT(vec3_length(p->cg_offset), 0.19f);
    // Sliding friction opposes the slide: F = N kf along -velocity.
    Vec3 horizontal{p->force.x, 0, p->force.z};
    EXPECT_LT(vec3_dot(horizontal, p->velocity), 0.0f);
    rigid_body_translate(*p, 0, 1.0f, 0);
    // Leaving the ground has to clear the creep, otherwise the next landing would start with a
    // sideways pull left over from this one.
    rigid_body_point_contact(*p, c);
    EXPECT_FLOAT_EQ(vec3_length(p->cg_offset), 0.0f);
}

TEST_F(ContactTest, WheelRollsStraightAndSkidsWhenTurned) {
    struct Case {
        float angle;
        bool skid;
    };
    for (Case k : {Case{0.0f, false}, Case{0.5236f, true}}) {
        RigidBody* w = single(ElementKind::wheel, {0, -0.1f, 0});
        // The wheel rolls along z, so 30 degrees (0.5236 rad) means 10 m/s sideways and 17.3 m/s
        // forward, enough to skid.
        w->velocity = {20.0f * std::sin(k.angle), 0, 20.0f * std::cos(k.angle)};
        StepContext c = context(*w->parent);
        rigid_body_sample_surface(*w, c);
        rigid_body_wheel_contact(*w, c);
        EXPECT_TRUE(w->contact[kContactWheel]);
        EXPECT_FLOAT_EQ(w->height, 0.1f);
        EXPECT_EQ(w->parent->events[kEventSkid], k.skid) << k.angle;
        float n = w->force.y;
        if (!k.skid) {
            // A wheel running straight feels just rolling resistance, kw times its load, and no
            // side force.
            EXPECT_NEAR(w->force.z, -w->kw * n, 1e-3f);
            EXPECT_NEAR(w->force.x, 0.0f, 1e-3f);
        } else {
            EXPECT_NEAR(w->force.x, -w->kf * n, 1e-2f);  // side force saturated
        }
        // Off the ground the penetration reads 0.
        rigid_body_translate(*w, 0, 1.0f, 0);
        rigid_body_wheel_contact(*w, c);
        EXPECT_FLOAT_EQ(w->height, 0.0f);
        roots.pop_back();
        // The root is read from the wheel before the tree is freed, since the wheel goes with it.
        RigidBody* root = w->parent;
        rigid_body_free_tree(&root);
    }
}

TEST_F(ContactTest, WaterLevelJumpsOnLargeChangesAndFollowsSmallOnes) {
    with_sea();
    RigidBody* p = single(ElementKind::point, {0, 10.0f, 0});
    StepContext c = context(*p->parent);
    rigid_body_point_contact(*p, c);
    EXPECT_FLOAT_EQ(p->water_level, 0.0f);
    world.sea_offset = 6.0f;
    rigid_body_point_contact(*p, c);
    // A change of 6 m is taken over at once. The next one, 2 m, is followed by a tenth per call: 6
    // + 0.1 * 2 = 6.2.
    EXPECT_FLOAT_EQ(p->water_level, 6.0f);
    world.sea_offset = 8.0f;
    rigid_body_point_contact(*p, c);
    EXPECT_FLOAT_EQ(p->water_level, 6.2f);
}

TEST_F(ContactTest, SinkingWreckLosesItsBuoyancy) {
    with_sea();
    RigidBody* p = single(ElementKind::point, {0, -1.0f, 0});
    rigid_body_set_wreck(*p, true);
    // This late in the sinking hardly any buoyancy is left, even 1 m down, yet the water contact
    // is still reported.
    p->sink_timer = 19.99f;
    StepContext c = context(*p->parent);
    rigid_body_point_contact(*p, c);
    EXPECT_TRUE(p->contact[kContactWater]);
    EXPECT_NEAR(p->force.y, 0.0f, 1e-3f);
}

struct BumperCase {
    const char* what;
    bool vehicle;         // a vehicle (solid) rather than a plant
    float closing_speed;  // m/s toward the obstacle
    bool bump;            // bump event expected
    bool thrown_back;     // root velocity replaced
};

TEST_F(ContactTest, BumperPushesBackFromObstaclesItHasPassedInto) {
    const BumperCase cases[] = {
        {"plant, slow", false, 0.5f, false, false},
        {"plant, closing", false, 3.0f, true, false},
        {"vehicle, slow", true, 0.5f, true, true},
        {"vehicle, fast", true, 6.0f, true, true},
    };
    world.settings.check_collision = true;
    world.frame.tick_ms = 1000;
    for (const BumperCase& k : cases) {
        world.vehicle_ahead = k.vehicle;
        world.plant_ahead = !k.vehicle;
        // The depth is 5 m less the measured distance: 5 - 3 = 2 here, and 5 - 4 = 1 in the next
        // test.
        world.vehicle_distance = world.plant_distance = 3.0f;  // 2 m into the obstacle
        RigidBody* b = single(ElementKind::bumper, {0, 0, 0});
        RigidBody* root = b->parent;
        b->on_object = true;  // [full_bumper]: plants too
        b->velocity = {0, 0, k.closing_speed};
        // The root moves with its bumper, so an unchanged root velocity after the contact shows
        // that it was not thrown back.
        root->velocity = b->velocity;
        StepContext c = context(*root);
        rigid_body_sample_bumper(*b, c);
        EXPECT_FLOAT_EQ(b->surface_height, 2.0f) << k.what;
        EXPECT_EQ(b->timer_ms, 1200) << k.what;
        rigid_body_bumper(*b, c);
        // Spring and damper add up, and the sum is capped at max_thrust.
        float expected = std::fmin(b->kt * 2.0f + b->kd * k.closing_speed, b->max_thrust);
        EXPECT_NEAR(b->force.z, -expected, 1.0f) << k.what;
        EXPECT_EQ(root->events[kEventBump], k.bump) << k.what;
        EXPECT_EQ(root->events[kEventHardCollision], k.closing_speed > 5.0f && k.vehicle) << k.what;
        // A vehicle replaces the root's speed instead of adding to it: closing at 6 m/s leaves -1
        // - 1.5 = -2.5 m/s.
        if (k.thrown_back) EXPECT_NEAR(root->velocity.z, -1.0f - 0.25f * k.closing_speed, 1e-4f) << k.what;
        else EXPECT_FLOAT_EQ(root->velocity.z, k.closing_speed) << k.what;
        // Between ray tests the depth grows with the closing speed.
        rigid_body_sample_bumper(*b, c);
        EXPECT_NEAR(b->surface_height, 2.0f + 0.01f * k.closing_speed, 1e-5f) << k.what;
        roots.pop_back();
        rigid_body_free_tree(&root);
    }
}

TEST_F(ContactTest, WithoutCollisionChecksBumpersSeeOnlyVehicles) {
    world.settings.check_collision = false;
    world.plant_ahead = true;
    world.plant_distance = 3.0f;
    world.frame.tick_ms = 1000;
    RigidBody* b = single(ElementKind::bumper, {0, 0, 0});
    b->on_object = true;
    b->velocity = {0, 0, 3.0f};
    StepContext c = context(*b->parent);
    rigid_body_sample_bumper(*b, c);
    // The plant is not seen even with on_object set; a depth far below zero stands for nothing in
    // reach.
    EXPECT_LT(b->surface_height, -1000.0f);
    world.vehicle_ahead = true;
    world.vehicle_distance = 4.0f;
    // The clock has to pass the 200 ms between ray tests, or the sample would extrapolate and miss
    // the new vehicle.
    world.frame.tick_ms = 1300;
    rigid_body_sample_bumper(*b, c);
    EXPECT_FLOAT_EQ(b->surface_height, 1.0f);
    EXPECT_TRUE(b->hit_solid);
}

TEST_F(ContactTest, PointOnAnObjectUsesItsSurfaceAndLowFriction) {
    world.has_object = true;
    world.object_top = 3.0f;
    RigidBody* p = single(ElementKind::point, {0, 2.9f, 0});
    StepContext c = context(*p->parent);
    rigid_body_sample_surface(*p, c);
    EXPECT_TRUE(p->on_object);
    EXPECT_FLOAT_EQ(p->surface_height, 3.0f);
    p->velocity = {5.0f, 0, 0};
    rigid_body_point_contact(*p, c);
    EXPECT_TRUE(p->contact[kContactPoint]);
    // Friction on an object is a tenth of what kf gives on the ground.
    EXPECT_NEAR(p->force.x, -0.1f * p->kf * p->force.y, 1.0f);
    // Objects more than 5 m above the element are not its support.
    rigid_body_translate(*p, 0, -6.0f, 0);
    rigid_body_sample_surface(*p, c);
    EXPECT_FALSE(p->on_object);
}

TEST_F(ContactTest, DeepPenetrationsSlowOrLiftTheBody) {
    struct Case {
        float depth;       // in units of max_land (1 m)
        float sink_speed;  // m/s into the ground
        float root_dv;     // expected change of the root's vertical speed
        float root_dy;     // expected lift of the root
    };
    // Three times max_land slows the fall by a quarter of its speed: 8 gives 2, while 40 would
    // give 10 and is held to 5. At eight times the body is moved up by 8 - 1 = 7 m and its speed
    // is left alone.
    const Case cases[] = {
        {0.5f, 8.0f, 0.0f, 0.0f},
        {3.0f, 8.0f, 2.0f, 0.0f},    // a quarter of the approach speed
        {3.0f, 40.0f, 5.0f, 0.0f},   // at most 5 m/s
        {8.0f, 8.0f, 0.0f, 7.0f},    // lifted back to max_land
    };
    for (const Case& k : cases) {
        RigidBody* p = single(ElementKind::point, {0, -k.depth, 0});
        RigidBody* root = p->parent;
        p->velocity = {0, -k.sink_speed, 0};
        StepContext c = context(*root);
        rigid_body_point_contact(*p, c);
        EXPECT_NEAR(root->velocity.y, k.root_dv, 1e-4f) << k.depth;
        EXPECT_NEAR(root->position.y, k.root_dy, 1e-4f) << k.depth;
        EXPECT_LE(p->force.y, p->max_thrust);
        roots.pop_back();
        rigid_body_free_tree(&root);
    }
}

}  // namespace
