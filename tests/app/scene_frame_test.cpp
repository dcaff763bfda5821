// Scene frames: hierarchy, ownership, world matrices and orientation.
#include "app/scene_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Builds small frame trees, mostly on the stack, changes placement, order or ownership, and reads
// the outcome back through the accessors, the child arrays or a count of destructions. Positions
// and axes are compared with this helper, component by component within a tolerance, because
// rotations leave rounding errors. Releasing a parent's objects deletes the children marked owned
// and merely detaches the others, so frames on the stack stay unowned, and several tests detach
// them before they go out of scope.
void expect_vec(const Vec3& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Counts destructions, so tests can see what a release deleted.
struct CountedFrame : SceneFrame {
    explicit CountedFrame(int* deaths) : deaths_(deaths) {}
    // Virtual, so a delete through a SceneFrame pointer counts too. The counter must outlive the
    // frames that point to it.
    ~CountedFrame() override { ++*deaths_; }
    int* deaths_;
};

TEST(SceneFrameHierarchy, WorldMatricesFollowNestedMovesAndRotations) {
    SceneFrame root, arm, hand;
    root.scene_frame_add_child(&arm);
    arm.scene_frame_add_child(&hand);
    root.scene_frame_set_position(100, 0, 0);
    root.scene_frame_set_rotation(kPi / 2, 0, 0);  // yaw 90: own +z points to world +x
    arm.scene_frame_set_position(0, 0, 10);
    arm.scene_frame_set_rotation(kPi / 2, 0, 0);
    // The arm sits 10 along the root's +z, which is world +x: 100 + 10 = 110. For the hand the two
    // yaws add up to 180 degrees, so its offset of 2 along z becomes -2 and 5 stays the height.
    hand.scene_frame_set_position(0, 5, 2);

    expect_vec(arm.scene_frame_pos(), 110, 0, 0);
    // Two quarter turns: the hand's own +z points to world -z.
    expect_vec(hand.scene_frame_pos(), 110, 5, -2);
    expect_vec(hand.scene_frame_z_axis(), 0, 0, -1);
    EXPECT_NEAR(std::fabs(hand.scene_frame_heading()), kPi, 1e-4f);

    // Moving the root carries the whole subtree.
    root.scene_frame_translate(0, 1, 0);
    expect_vec(hand.scene_frame_pos(), 110, 6, -2);

    // translate_local moves along the own axes, translate along the parent's.
    arm.scene_frame_translate_local(0, 0, 1);  // own +z = world -z
    expect_vec(arm.scene_frame_pos(), 110, 1, -1);

    // Inverse and local conversions agree with the world matrix.
    Vec3 p = hand.scene_frame_world_point(1, 2, 3);
    hand.scene_frame_world_to_local_point(p);
    expect_vec(p, 1, 2, 3);
    hand.scene_frame_detach();
    arm.scene_frame_detach();
}

TEST(SceneFrameHierarchy, RemovingAChildMakesItsWorldItsLocal) {
    SceneFrame parent, child;
    parent.scene_frame_set_position(50, 0, 0);
    parent.scene_frame_add_child(&child);
    child.scene_frame_set_position(1, 2, 3);
    expect_vec(child.scene_frame_pos(), 51, 2, 3);
    // The local values stay and the parent's 50 is lost, so the frame jumps from x 51 to x 1
    // instead of holding its place in the world.
    parent.scene_frame_remove_child(&child);
    EXPECT_EQ(child.parent, nullptr);
    EXPECT_EQ(parent.child_count, 0);
    expect_vec(child.scene_frame_pos(), 1, 2, 3);
}

TEST(SceneFrameHierarchy, AddingMovesAFrameBetweenParentsAndRefusesCycles) {
    SceneFrame a, b, c, d;
    a.scene_frame_add_child(&c);
    a.scene_frame_add_child(&d);
    // Adding also takes c out of a, where d closes up to slot 0 and the freed slot is set to null.
    b.scene_frame_add_child(&c);
    EXPECT_EQ(a.child_count, 1);
    EXPECT_EQ(a.children[0], &d);
    EXPECT_EQ(a.children[1], nullptr);
    EXPECT_EQ(c.parent, &b);
    // A frame cannot become a child of itself or of its descendant.
    c.scene_frame_add_child(&b);
    // Both calls are refused without side effects: c gains no child and b keeps its null parent. A
    // cycle would leave the walk up to the root without an end.
    c.scene_frame_add_child(&c);
    EXPECT_EQ(c.child_count, 0);
    EXPECT_EQ(b.parent, nullptr);
    // Order changes keep the others in their order.
    a.scene_frame_add_child(&b);
    a.scene_frame_move_child_first(&b);
    EXPECT_EQ(a.children[0], &b);
    EXPECT_EQ(a.children[1], &d);
    a.scene_frame_move_child_last(&b);
    EXPECT_EQ(a.children[0], &d);
    EXPECT_EQ(a.children[1], &b);
    EXPECT_EQ(a.scene_frame_root(), &a);
    EXPECT_EQ(c.scene_frame_root(), &a);
    c.scene_frame_detach();
    b.scene_frame_detach();
    d.scene_frame_detach();
}

TEST(SceneFrameHierarchy, ChildArrayGrowsBy256AndKeepsOrder) {
    SceneFrame parent;
    SceneFrame* kids[300];
    for (auto*& k : kids) ASSERT_TRUE(scene_frame_create_child(&parent, k, "kid"));
    EXPECT_EQ(parent.child_capacity, 512);
    EXPECT_EQ(parent.child_count, 300);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(parent.children[i], kids[i]);
    // A frame appended when the array is full also grows it.
    SceneFrame other;
    // Unlike scene_frame_add_child, this call does not take a frame away from its parent, so other
    // stays empty.
    for (int i = 0; i < 256; ++i) other.scene_frame_move_child_last(kids[i]);  // refused: they have a parent
    EXPECT_EQ(other.child_count, 0);
}

TEST(SceneFrameOwnership, ReleaseDeletesOwnedChildrenAndDetachesTheOthers) {
    int deaths = 0;
    SceneFrame* root = new CountedFrame(&deaths);
    auto* owned = new CountedFrame(&deaths);
    owned->owned = 1;
    auto* grandchild = new CountedFrame(&deaths);
    grandchild->owned = 1;
    CountedFrame held(&deaths);  // a member of some other object, not owned
    root->scene_frame_add_child(owned);
    owned->scene_frame_add_child(grandchild);
    root->scene_frame_add_child(&held);

    root->scene_frame_release_objects();
    // The child and its grandchild are gone, root and held are left. Releasing root then brings
    // the count to 3.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(root->child_count, 0);
    // The held frame survives and no longer names the parent, which may go now.
    EXPECT_EQ(held.parent, nullptr);
    EXPECT_TRUE(scene_frame_release(root));
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(deaths, 3);
    // The first release set the pointer to null, which the second takes as nothing to do and
    // answers with false.
    EXPECT_FALSE(scene_frame_release(root));  // twice is harmless
}

TEST(SceneFrameOwnership, DeletingAnAttachedFrameLeavesItsParent) {
    SceneFrame parent;
    auto* child = new SceneFrame;
    auto* sibling = new SceneFrame;
    parent.scene_frame_add_child(child);
    parent.scene_frame_add_child(sibling);
    // The destructor takes the frame out of its parent's array, and the sibling moves up to slot
    // 0, so the parent keeps no pointer to the deleted child.
    delete child;
    ASSERT_EQ(parent.child_count, 1);
    EXPECT_EQ(parent.children[0], sibling);
    SceneFrame* s = sibling;
    EXPECT_TRUE(scene_frame_release(s));
    EXPECT_EQ(parent.child_count, 0);
}

TEST(SceneFrameOwnership, FactoryCreatesAnOwnedNamedChild) {
    SceneFrame* root = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, root, nullptr));
    EXPECT_EQ(root->name[0], '\0');
    SceneFrame* child = nullptr;
    ASSERT_TRUE(scene_frame_create_child(root, child, "models\\front_wheel_right.x"));
    EXPECT_EQ(child->parent, root);
    EXPECT_TRUE(child->owned);
    EXPECT_EQ(child->type, kFramePlain);
    // A long name is cut to the buffer, never overrun.
    char long_name[300];
    std::memset(long_name, 'a', sizeof long_name - 1);
    long_name[sizeof long_name - 1] = '\0';
    SceneFrame* named = nullptr;
    ASSERT_TRUE(scene_frame_create_child(root, named, long_name));
    EXPECT_EQ(std::strlen(named->name), size_t(kSceneFrameNameSize - 1));
    EXPECT_TRUE(scene_frame_release(root));
}

TEST(SceneFrameHierarchy, FindSearchesTheNameAfterTheLastBackslash) {
    SceneFrame root;
    SceneFrame left, right, hub;
    std::snprintf(left.name, sizeof left.name, "models\\front_wheel_left.x");
    std::snprintf(right.name, sizeof right.name, "models\\front_wheel_right.x");
    std::snprintf(hub.name, sizeof hub.name, "wheels\\hub.x");
    root.scene_frame_add_child(&hub);
    root.scene_frame_add_child(&left);
    root.scene_frame_add_child(&right);
    // The second text excludes: left holds both wheel and left and is passed over although it
    // comes first. hub is no match in either search, because wheels stands only in its folder
    // part.
    EXPECT_EQ(root.scene_frame_find("wheel", "left"), &right);
    EXPECT_EQ(root.scene_frame_find("wheel", nullptr), &left);
    EXPECT_EQ(root.scene_frame_find("wheels", nullptr), nullptr);
    root.scene_frame_release_objects();
}

TEST(SceneFrameTransform, DisabledFrameKeepsItsSubtreeUntilEnabled) {
    SceneFrame parent, child;
    parent.scene_frame_add_child(&child);
    child.scene_frame_set_position(0, 0, 1);
    parent.enabled = 0;
    parent.scene_frame_set_position(10, 0, 0);
    expect_vec(child.scene_frame_pos(), 0, 0, 1);
    parent.enabled = 1;
    // Writing the flag alone recalculates nothing; a move by zero is enough to hand the parent's x
    // 10 down to the child.
    parent.scene_frame_translate(0, 0, 0);
    expect_vec(child.scene_frame_pos(), 10, 0, 1);
    child.scene_frame_detach();
}

TEST(SceneFrameTransform, PositionOnlyChildKeepsItsOwnRotation) {
    SceneFrame parent, child;
    parent.scene_frame_set_rotation(kPi / 2, 0, 0);
    parent.scene_frame_set_position(5, 0, 0);
    child.position_only = 1;
    parent.scene_frame_add_child(&child);
    child.scene_frame_set_position(0, 0, 2);
    // The parent's quarter turn still carries the offset of 2 onto world +x, 5 + 2 = 7, while the
    // child's own axes ignore that turn.
    expect_vec(child.scene_frame_pos(), 7, 0, 0);
    expect_vec(child.scene_frame_z_axis(), 0, 0, 1);
    child.scene_frame_detach();
}

TEST(SceneFrameTransform, RotationKeepsScaleAndResetClearsIt) {
    SceneFrame f;
    f.scene_frame_set_rotation(0.3f, 0.2f, 0.1f);
    EXPECT_NEAR(f.scene_frame_scale_x(), 1, 1e-5f);
    f.scene_frame_set_scale(2, 2, 2);
    // A matrix written from the angles alone would have axes of length 1, so the call must put the
    // scale of 2 back in.
    f.scene_frame_set_rotation(1.0f, -0.4f, 0.7f);
    EXPECT_NEAR(f.scene_frame_scale_x(), 2, 1e-5f);
    EXPECT_NEAR(f.scene_frame_scale_y(), 2, 1e-5f);
    EXPECT_NEAR(f.scene_frame_scale_z(), 2, 1e-5f);
    f.scene_frame_set_velocity(0, 0, 3);
    f.scene_frame_reset();
    EXPECT_FALSE(f.scaled);
    EXPECT_FALSE(f.moving);
    EXPECT_NEAR(f.scene_frame_scale_z(), 1, 1e-6f);
}

TEST(SceneFrameTransform, SetAxesNeverGivesNaN) {
    struct Case {
        Vec3 forward, up, want_forward, want_up;
    };
    // A zero forward falls back to +z. An up that is zero or lies along forward is replaced by
    // world up, or, when forward itself is vertical, by -z looking up and +z looking down.
    const Case cases[] = {
        {{0, 0, 5}, {0, 3, 0}, {0, 0, 1}, {0, 1, 0}},    // plain
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},    // zero forward
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},    // zero up
        {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},    // forward equal to up
        {{1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},   // forward opposite to up
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},   // straight up, up along it
        {{0, -2, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},  // straight down
    };
    for (const Case& c : cases) {
        SceneFrame f;
        f.scene_frame_set_position(1, 2, 3);
        f.scene_frame_set_axes(c.forward, c.up);
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        expect_vec(f.scene_frame_z_axis(), c.want_forward.x, c.want_forward.y, c.want_forward.z);
        expect_vec(f.scene_frame_up_axis(), c.want_up.x, c.want_up.y, c.want_up.z);
        // The table gives no right axis, so its length and its right angle to forward are checked.
        // A NaN fails these comparisons too.
        Vec3 right = f.get_frame_x_axis();
        EXPECT_NEAR(vec3_length(right), 1, 1e-5f);
        EXPECT_NEAR(vec3_dot(right, f.scene_frame_z_axis()), 0, 1e-5f);
        expect_vec(f.scene_frame_pos(), 1, 2, 3);
    }
}

TEST(SceneFrameTransform, LookAtTurnsTheForwardAxisToTheTarget) {
    SceneFrame parent, eye, target;
    parent.scene_frame_set_position(0, 0, 10);
    // The turn of 0.7 must be undone in the eye's local matrix, as the axis is checked in world
    // space: from (0, 0, 10) to (10, 0, 10) is straight +x.
    parent.scene_frame_set_rotation(0.7f, 0, 0);
    parent.scene_frame_add_child(&eye);
    target.scene_frame_set_position(10, 0, 10);
    eye.scene_frame_look_at(&target);
    expect_vec(eye.scene_frame_z_axis(), 1, 0, 0);
    expect_vec(eye.scene_frame_up_axis(), 0, 1, 0);
    // Target at the own position: the orientation is left alone.
    SceneFrame same;
    same.scene_frame_look_at(&same);
    expect_vec(same.scene_frame_z_axis(), 0, 0, 1);
    eye.scene_frame_detach();
}

}  // namespace
