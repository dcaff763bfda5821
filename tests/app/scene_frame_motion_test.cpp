// Scene frames: ballistic fall, motion along the own axes, spin, windsock,
// velocity tracking, removal during a frame move and surface effects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/scene_frame.h"
#include "scene_frame_fixture.h"

namespace {

using SceneFrameMotion = HubTest;

// Runs one frame move of root with the tick advanced by the step.
void step(SceneFrame& root) {
    SceneProxy& p = scene_proxy();
    // The tick counts milliseconds: 0.01 * 1000 + 0.5 cuts down to 10. The added half guards
    // against a product just under 10 being cut to 9.
    p.tick += uint32_t(p.sim_step * 1000.0f + 0.5f);
    root.scene_frame_frame_move();
}

TEST_F(SceneFrameMotion, BallisticFallMatchesHandWorkedSteps) {
    SceneFrame f;
    f.ballistic = 1;
    f.scene_frame_set_position(0, 100, 0);
    f.scene_frame_frame_move();
    // v = -9.81 * 0.01 = -0.0981, damped by 0.1 * 0.01: -0.0980019; y = 100 + 0.01 v.
    EXPECT_NEAR(f.velocity.y, -0.0980019f, 1e-6f);
    EXPECT_NEAR(f.scene_frame_local_y(), 99.99901998f, 1e-4f);
    f.scene_frame_frame_move();
    // (-0.0980019 - 0.0981) * 0.999 = -0.1959058, and the height drops by a hundredth of that,
    // from 99.99901998 to 99.99706092.
    EXPECT_NEAR(f.velocity.y, -0.1959058f, 1e-6f);
    EXPECT_NEAR(f.scene_frame_local_y(), 99.99706092f, 1e-4f);
}

TEST_F(SceneFrameMotion, BallisticFrameFallsLandsAndIsRemovedTenSecondsLater) {
    SceneFrame root;
    SceneFrame* debris = nullptr;
    ASSERT_TRUE(scene_frame_create_child(&root, debris, "debris"));
    SceneFrame* part = nullptr;
    ASSERT_TRUE(scene_frame_create_child(debris, part, "part"));
    // The child spins on its own, so that landing can be seen to stop the parts as well as the
    // falling frame.
    part->scene_frame_set_spin(0, 1, 0, 1);
    debris->ballistic = 1;
    debris->scene_frame_set_spin(0, 0, 1, 2);
    debris->scene_frame_set_position(0, 100, 0);

    int steps = 0;
    float speed_before_landing = 0, spin_before_landing = 0;
    // remove_time stays 0 until the landing. The limit of 1000 steps, 10 s of fall, ends the loop
    // if the frame never lands.
    while (debris->remove_time == 0 && steps < 1000) {
        // Read before every step because landing sets both to 0; after the loop they hold the
        // values from just before the last step.
        speed_before_landing = -debris->velocity.y;
        spin_before_landing = debris->spin_rate;
        step(root);
        ++steps;
    }
    const float fall_time = steps * 0.01f;
    // Without damping 100 m would take about 4.5 s and end near 44 m/s; the damping stretches this
    // to about 4.9 s and 38 m/s.
    EXPECT_NEAR(fall_time, 4.9f, 0.1f);
    EXPECT_NEAR(speed_before_landing, 38, 1);
    // Each step keeps 0.999 of the spin. The exponent is steps - 1 because the value was read
    // before the last step; 490 steps would give about 1.23.
    EXPECT_NEAR(spin_before_landing, 2 * std::pow(1 - 0.001f, steps - 1), 0.01f);  // damped with the velocity
    EXPECT_FLOAT_EQ(debris->scene_frame_local_y(), 0);
    EXPECT_EQ(debris->velocity, Vec3());
    EXPECT_EQ(debris->spin_rate, 0);
    EXPECT_FALSE(debris->spinning);
    EXPECT_FALSE(part->spinning);
    EXPECT_EQ(part->pick_target, debris);
    const uint32_t landed_at = scene_proxy().tick;

    // It stays for ten seconds, then its parent takes it out.
    while (scene_proxy().tick <= landed_at + 10000) step(root);
    // The last step only sets the remove flag; the parent acts on it in its next frame move, so
    // the child is still listed here.
    EXPECT_EQ(root.child_count, 1);
    EXPECT_TRUE(debris->remove);
    step(root);
    EXPECT_EQ(root.child_count, 0);
}

TEST_F(SceneFrameMotion, MovingFrameAdvancesAlongItsOwnAxes) {
    SceneFrame f;
    f.scene_frame_set_rotation(kPi / 2, 0, 0);  // own +z is world +x
    f.scene_frame_set_velocity(0, 0, 10);
    EXPECT_TRUE(f.moving);
    // 100 steps of 0.01 s at 10 m/s make 10 m, all along world x because of the quarter turn.
    for (int i = 0; i < 100; ++i) f.scene_frame_frame_move();
    EXPECT_NEAR(f.scene_frame_pos_x(), 10, 1e-3f);
    EXPECT_NEAR(f.scene_frame_pos_z(), 0, 1e-3f);
    // The tracked velocity agrees: 0.1 m per 0.01 s step.
    EXPECT_NEAR(f.scene_frame_velocity_x(), 10, 1e-2f);
    EXPECT_NEAR(f.scene_frame_speed(), 10, 1e-2f);
    // Setting a zero velocity has to clear the moving flag too.
    f.scene_frame_set_velocity(0, 0, 0);
    EXPECT_FALSE(f.moving);
}

TEST_F(SceneFrameMotion, TerrainAlignedFrameSitsOnTheGroundWithItsNormal) {
    // A slope rising 0.1 m per metre towards +x.
    probe_land.ground = [](float x, float, float& h) { h = 0.1f * x; };
    SceneFrame truck;
    truck.terrain_align = 1;
    // The starting height of 50 is meant to be overruled: the ground at x = 20 is 0.1 * 20 = 2.
    truck.scene_frame_set_position(20, 50, 0);
    truck.scene_frame_set_velocity(0, 0, 10);
    truck.scene_frame_frame_move();
    EXPECT_NEAR(truck.scene_frame_pos_y(), 2.0f, 1e-4f);
    EXPECT_NEAR(truck.scene_frame_pos_z(), 0.1f, 1e-4f);
    const Vec3 up = truck.scene_frame_up_axis();
    // A slope of 0.1 along x has the normal (-0.1, 1, 0); this is the same direction, five times
    // as long.
    const Vec3 normal = vec3_normalize({-0.5f, 5, 0});
    EXPECT_NEAR(up.x, normal.x, 1e-5f);
    EXPECT_NEAR(up.y, normal.y, 1e-5f);
    EXPECT_NEAR(up.z, normal.z, 1e-5f);
    // Tilting the up axis must take the forward axis along, or the frame would no longer be
    // square.
    EXPECT_NEAR(vec3_dot(truck.scene_frame_z_axis(), up), 0, 1e-5f);
}

TEST_F(SceneFrameMotion, SpinTurnsAboutTheOwnAxis) {
    SceneFrame beacon;
    beacon.scene_frame_set_spin(0, 1, 0, 1);
    for (int i = 0; i < 50; ++i) beacon.scene_frame_frame_move();
    // 50 steps of 0.01 s at 1 radian per second turn the frame by 0.5.
    EXPECT_NEAR(beacon.scene_frame_heading(), 0.5f, 1e-4f);
}

TEST_F(SceneFrameMotion, DisplacementSkipsTheShiftFrameAndStandsWhilePaused) {
    SceneFrame f;
    f.scene_frame_set_velocity(0, 0, 10);
    f.scene_frame_frame_move();
    f.scene_frame_frame_move();
    EXPECT_NEAR(f.displacement.z, 0.1f, 1e-5f);
    // The origin moves by 1000 m in this frame: the displacement keeps its value.
    scene_proxy().no_origin_shift = 0;
    // Taken at face value, this frame's change of place would be 0.1 - 1000 = -999.9 m and would
    // look like an enormous speed.
    f.scene_frame_translate(0, 0, -1000);
    f.scene_frame_frame_move();
    EXPECT_NEAR(f.displacement.z, 0.1f, 1e-5f);
    // The flag goes back first: in a shift frame the old displacement is kept, and the zero
    // expected below could not appear.
    scene_proxy().no_origin_shift = 1;
    // Paused: nothing moves, the displacement is 0, the velocity 0 (not a division by zero).
    scene_proxy().sim_step = 0;
    f.scene_frame_frame_move();
    EXPECT_EQ(f.displacement.z, 0);
    EXPECT_EQ(f.scene_frame_velocity_z(), 0);
}

TEST_F(SceneFrameMotion, AdjacentRemovalsDoNotSkipTheNextChild) {
    SceneFrame root;
    SceneFrame *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ASSERT_TRUE(scene_frame_create_child(&root, a, "a"));
    ASSERT_TRUE(scene_frame_create_child(&root, b, "b"));
    ASSERT_TRUE(scene_frame_create_child(&root, c, "c"));
    ASSERT_TRUE(scene_frame_create_child(&root, d, "d"));
    // Only the outer two move, so their positions tell whether the frame move reached them.
    a->scene_frame_set_velocity(0, 0, 1);
    d->scene_frame_set_velocity(0, 0, 1);
    b->remove = 1;
    c->remove = 1;
    // Removing b slides c into its place. A loop that stepped on regardless would skip c, and
    // after c's removal would skip d.
    root.scene_frame_frame_move();
    ASSERT_EQ(root.child_count, 2);
    EXPECT_EQ(root.children[0], a);
    EXPECT_EQ(root.children[1], d);
    // One step at 1 m/s is 0.01 m, so the checks also catch a child that is moved twice in the
    // same pass.
    EXPECT_NEAR(a->scene_frame_pos_z(), 0.01f, 1e-6f);
    EXPECT_NEAR(d->scene_frame_pos_z(), 0.01f, 1e-6f);
}

TEST_F(SceneFrameMotion, WindsockHangsInCalmAndStreamsInWind) {
    SceneFrame sock;
    sock.windsock = 1;
    sock.scene_frame_frame_move();
    // The fixture sets the wind to 0, so the sock's z axis points almost straight down.
    EXPECT_LT(sock.scene_frame_z_axis().y, -0.99f);
    scene_proxy().scene_proxy_set_wind(20, kPi / 2);  // towards +x
    for (int i = 0; i < 10; ++i) sock.scene_frame_frame_move();
    const Vec3 z = sock.scene_frame_z_axis();
    EXPECT_GT(z.x, 0.98f);
    // Even in a strong wind the sock droops a little, while the vane below stays level.
    EXPECT_LT(z.y, 0);
    SceneFrame vane;
    vane.windvane = 1;
    vane.scene_frame_frame_move();
    EXPECT_GT(vane.scene_frame_z_axis().x, 0.99f);
    EXPECT_NEAR(vane.scene_frame_z_axis().y, 0, 1e-6f);
}

// Counts the calls and then runs the base method, which passes the effect on to the children;
// without that call the counts of children would miss what comes through their parent.
struct EffectCounter : SceneFrame {
    void scene_frame_set_effect(float a, float b, const char* texture) override {
        ++count;
        SceneFrame::scene_frame_set_effect(a, b, texture);
    }
    int count = 0;
};

TEST(SceneFrameEffect, ByNameReachesAMatchingChildTwice) {
    EffectCounter body, glass, other;
    std::snprintf(body.name, sizeof body.name, "canopy_frame");
    std::snprintf(glass.name, sizeof glass.name, "canopy_glass");
    std::snprintf(other.name, sizeof other.name, "wheel");
    body.scene_frame_add_child(&glass);
    body.scene_frame_add_child(&other);
    // The body matches "canopy" and hands the effect to both children, one call each. The search
    // then goes on to the children, where the glass matches by its own name and gets a second
    // call; the wheel does not.
    body.scene_frame_set_effect_by_name(0.5f, 1, "graphics\\chrome.dds", "canopy");
    EXPECT_EQ(body.count, 1);
    EXPECT_EQ(glass.count, 2);
    EXPECT_EQ(other.count, 1);
    body.scene_frame_release_objects();
}

}  // namespace
