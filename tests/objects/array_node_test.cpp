/*
 * Exercises an array of billboard copies from creation and build through moving, drawing and
 * picking to release. make_array returns a node whose build places the copies itself or, with a
 * count of 0, an empty one that a test fills through array_node_reserve and offsets to get known
 * positions. Sea, ground, camera and clock are shared fixture state, so they are set before the
 * call that reads them.
 */
#include <cmath>

#include "objects/objects_local.h"
#include "objects/objects_fixture.h"

namespace {

using ArrayNodeTest = ObjectsTest;

// EXPECT is used here because the fatal ASSERT macros work only in functions that return void.
ArrayNode* make_array(int32_t count, float size) {
    ArrayNode* a = nullptr;
    EXPECT_EQ(array_node_create(a), 0);
    a->count = count;
    a->size = size;
    a->width = a->height = 2;
    return a;
}

// A build in which no copy survives still succeeds: it cuts count to 0, and the render then issues
// no draw.
TEST_F(ArrayNodeTest, BuildKeepsCopiesOnDryGroundOnly) {
    FixtureSurface& s = fixture_surface();
    s.sea = 0;
    s.ground = -5;  // open water everywhere
    ArrayNode* wet = make_array(40, 100);
    EXPECT_TRUE(wet->array_node_build("tree.dds"));
    EXPECT_EQ(wet->count, 0);
    wet->scene_frame_render();
    EXPECT_EQ(draws(), 0u);
    array_node_release(wet);

    s.split = true;
    s.ground = 12;        // east of x = 0: land
    s.ground_west = -5;   // west: water
    ArrayNode* half = make_array(200, 100);
    // Offsets are relative to the node, so land at 12 with the node at height 2 gives a y of 12 -
    // 2 = 10.
    half->scene_frame_set_position(0, 2, 0);
    ASSERT_TRUE(half->array_node_build("tree.dds"));
    EXPECT_GT(half->count, 20);
    EXPECT_LT(half->count, 200);
    for (int32_t i = 0; i < half->count; ++i) {
        EXPECT_GE(half->offsets[size_t(i)].x, 0);
        EXPECT_FLOAT_EQ(half->offsets[size_t(i)].y, 10);  // on the ground, relative to the node
    }
    EXPECT_STREQ(half->name, "tree.dds");

    // Without the dry-only rule every copy stays, wet or dry.
    ArrayNode* any = make_array(200, 100);
    any->dry_only = 0;
    ASSERT_TRUE(any->array_node_build("reed.dds"));
    EXPECT_EQ(any->count, 200);
    array_node_release(half);
    array_node_release(any);
}

TEST_F(ArrayNodeTest, ComplexityDrawsItsShareOfTheCopies) {
    ArrayNode* a = make_array(101, 50);
    ASSERT_TRUE(a->array_node_build("grass.dds"));
    // Half of 101 is 50.5, which comes down to 50 copies; all_copies then overrides the share.
    scene_proxy().objects_complexity = 0.5f;
    a->scene_frame_render();
    EXPECT_EQ(a->visible_count, 50);
    a->all_copies = 1;
    a->scene_frame_render();
    EXPECT_EQ(a->visible_count, 101);
    array_node_release(a);
}

TEST_F(ArrayNodeTest, StrobeRunsThroughTheLineTwentyCopiesASecond) {
    ArrayNode* a = make_array(0, 1);
    a->light_mode = 1;
    a->sway = 0;
    a->strobe = 1;
    ASSERT_TRUE(a->array_node_build(kLightTexture));
    a->array_node_reserve(10);
    for (int32_t i = 0; i < 10; ++i) a->offsets[size_t(i)] = {float(i) * 3, 0, 0};
    a->scene_frame_render();  // one copy drawn: two triangles
    EXPECT_EQ(primitives(), 2u);
    // At 0.05 s a frame and twenty copies a second the position advances one copy per frame. It is
    // read before the move, so copy 0 is counted too.
    int seen[10] = {};
    for (int f = 0; f < 10; ++f) {  // half a second at 20 frames a second
        ++seen[int(a->strobe_position)];
        a->scene_frame_frame_move();
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(seen[i], 1) << "copy " << i;
    EXPECT_NEAR(a->strobe_position, 0, 1e-3);  // and starts again
    array_node_release(a);
}

TEST_F(ArrayNodeTest, RecentreKeepsTheCopiesWhereTheyStand) {
    ArrayNode* a = make_array(0, 1);
    ASSERT_TRUE(a->array_node_build(kLightTexture));
    a->scene_frame_set_position(100, 0, 100);
    a->array_node_reserve(3);
    a->offsets = {{0, 0, 0}, {30, 3, 0}, {60, 0, 30}};
    // The node moves to the mean of the copies, not the middle of their box: x is 100 + 90 / 3 =
    // 130 and z is 100 + 30 / 3 = 110, where the box would give 115. The offsets shift back by the
    // same amount.
    a->array_node_recentre();
    EXPECT_NEAR(a->scene_frame_pos_x(), 130, 1e-4);
    EXPECT_NEAR(a->scene_frame_pos_z(), 110, 1e-4);
    EXPECT_NEAR(a->scene_frame_pos_x() + a->offsets[2].x, 160, 1e-4);
    EXPECT_NEAR(a->scene_frame_pos_z() + a->offsets[2].z, 130, 1e-4);
    array_node_release(a);
}

TEST_F(ArrayNodeTest, BackToFrontSortFollowsTheCamera) {
    ArrayNode* a = make_array(0, 1);
    ASSERT_TRUE(a->array_node_build("tree.dds"));
    a->array_node_reserve(3);
    // From the camera at z = -50 the copies are 60, 150 and 100 away, so order, which holds
    // indices into offsets, becomes 1, 2, 0.
    a->offsets = {{0, 0, 10}, {0, 0, 100}, {0, 0, 50}};
    a->sway = 0;
    a->scene_frame_render();  // sets the visible count and the camera distance
    scene_proxy().tick += 100000;
    a->scene_frame_frame_move();
    EXPECT_EQ(a->order[0], 1);  // farthest first
    EXPECT_EQ(a->order[1], 2);
    EXPECT_EQ(a->order[2], 0);
    // Seen from beyond the far end the order turns round, once the next sort is due.
    place_camera({0, 2, 200}, kPi);
    a->scene_frame_frame_move();
    EXPECT_EQ(a->order[0], 1);  // too early: 200 ms have not passed
    // From z = 200 the distances are 190, 100 and 150, which gives 0, 2, 1.
    scene_proxy().tick += 100000;
    a->scene_frame_frame_move();
    EXPECT_EQ(a->order[0], 0);
    EXPECT_EQ(a->order[2], 1);
    array_node_release(a);
}

TEST_F(ArrayNodeTest, RayHitsTheNearestCopy) {
    ArrayNode* a = make_array(0, 1);
    ASSERT_TRUE(a->array_node_build("tree.dds"));
    a->array_node_reserve(2);
    a->offsets = {{0, 0, 40}, {0, 0, 20}};
    // The offsets were set after the build, so bounds and transform are brought up to date before
    // the ray is cast.
    a->array_node_bounds();
    a->scene_frame_update_transform();
    SceneFrame* hit = nullptr;
    float distance = 0;
    ASSERT_TRUE(a->scene_frame_hit_ray({0, 0, 1}, {0, 1, -50}, hit, distance));
    EXPECT_EQ(hit, a);
    // The ray's direction is passed first, its origin second. From z = -50 the copy at 20 is 70
    // away, reported as a negative distance; the copy at 40, though listed first, would give -90.
    EXPECT_NEAR(distance, -70, 1e-3);
    hit = nullptr;
    EXPECT_FALSE(a->scene_frame_hit_ray({0, 0, 1}, {5, 1, -50}, hit, distance));  // beside the quads
    array_node_release(a);
}

}  // namespace
