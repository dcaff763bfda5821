// Animation sets and the two-track controller at hand-worked times.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/x/models.h"
#include "platform/animation.h"
#include "platform/xfile.h"

namespace {

void expect_matrix(const Matrix& a, const Matrix& b, float eps = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "element " << r + 1 << c + 1;
}

Matrix rot_y_at(float angle, float x, float y, float z) {
    Matrix m = matrix_rotation_y(angle);
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// The arm model's two sets on a controller driving two matrices, Root (at y 2) and Arm (at x 1).
struct ArmRig {
    XFile file;
    AnimationController ctl;
    Matrix root = matrix_translation(0, 2, 0);
    Matrix arm = matrix_translation(1, 0, 0);
    ArmRig() {
        EXPECT_TRUE(file.open_memory(kArmModel, sizeof kArmModel - 1));
        EXPECT_EQ(file.ticks_per_second(kDefaultTicksPerSecond), 10u);
        for (uint32_t i = 0; i < file.top_level_count(); ++i) {
            const XFileObject& o = *file.top_level(i);
            if (o.type() != XTemplate::animation_set) continue;
            std::unique_ptr<AnimationSet> set;
            EXPECT_TRUE(animation_set_from_x(o, 10, set));
            ctl.add_animation_set(std::move(set));
        }
        EXPECT_TRUE(ctl.register_output("Root", &root));
        EXPECT_TRUE(ctl.register_output("Arm", &arm));
        EXPECT_FALSE(ctl.register_output("Arm", &arm));
    }
    // Track 0 plays set 0 alone at the given position.
    void pose(double seconds) {
        EXPECT_TRUE(ctl.set_track_animation_set(0, 0));
        EXPECT_TRUE(ctl.set_track_enable(0, true));
        EXPECT_TRUE(ctl.set_track_position(0, seconds));
        ctl.advance_time(0);
    }
};

}  // namespace

TEST(Animation, KeysInterpolateAtHandWorkedTimes) {
    ArmRig rig;
    ASSERT_EQ(rig.ctl.animation_set_count(), 2u);
    const AnimationSet& walk = *rig.ctl.animation_set(0);
    EXPECT_EQ(walk.name(), "Walk");
    EXPECT_DOUBLE_EQ(walk.period(), 1.0);  // last key at 10 ticks, 10 ticks a second
    EXPECT_DOUBLE_EQ(rig.ctl.animation_set(1)->period(), 0.0);
    const struct {
        double seconds;
        Matrix want;
    } cases[] = {
        {0.0, rot_y_at(0, 1, 0, 0)},                  // first key
        {0.5, rot_y_at(kPi / 4, 2, 0, 0)},            // slerp midpoint of 0 and 90 degrees
        {0.25, rot_y_at(kPi / 8, 1.5f, 0, 0)},
        {1.5, rot_y_at(kPi / 4, 2, 0, 0)},            // loops: 15 ticks wrap to 5
        {-0.5, rot_y_at(kPi / 4, 2, 0, 0)},           // before 0 wraps too
        {1.0, rot_y_at(0, 1, 0, 0)},                  // the period is the start again
    };
    for (const auto& c : cases) {
        rig.pose(c.seconds);
        expect_matrix(rig.arm, c.want);
    }
    // Root has no channel: never written.
    expect_matrix(rig.root, matrix_translation(0, 2, 0));
}

TEST(Animation, SingleKeyHoldsForEveryTime) {
    ArmRig rig;
    for (double t : {0.0, 0.3, 7.0}) {
        ASSERT_TRUE(rig.ctl.set_track_animation_set(0, 1));
        ASSERT_TRUE(rig.ctl.set_track_enable(0, true));
        ASSERT_TRUE(rig.ctl.set_track_position(0, t));
        rig.ctl.advance_time(0);
        // Raise has only a position key; rotation and scale keep the frame's own.
        expect_matrix(rig.arm, matrix_translation(0, 4, 0));
    }
}

TEST(Animation, TwoTracksBlendByWeight) {
    ArmRig rig;
    AnimationController& c = rig.ctl;
    ASSERT_TRUE(c.set_track_animation_set(0, 0));
    ASSERT_TRUE(c.set_track_animation_set(1, 1));
    ASSERT_TRUE(c.set_track_enable(0, true));
    ASSERT_TRUE(c.set_track_enable(1, true));
    ASSERT_TRUE(c.set_track_weight(0, 1));
    ASSERT_TRUE(c.set_track_weight(1, 3));
    ASSERT_TRUE(c.set_track_position(0, 0.5));
    c.advance_time(0);
    // Walk at 0.5 s: 45 degrees at (2, 0, 0); Raise: no turn at (0, 4, 0). Shares 1/4 and 3/4.
    expect_matrix(rig.arm, rot_y_at(kPi / 16, 0.5f, 3, 0));
    // Weight 0 or a disabled track drops out of the blend.
    ASSERT_TRUE(c.set_track_weight(1, 0));
    c.advance_time(0);
    expect_matrix(rig.arm, rot_y_at(kPi / 4, 2, 0, 0));
    ASSERT_TRUE(c.set_track_weight(1, 3));
    ASSERT_TRUE(c.set_track_enable(0, false));
    c.advance_time(0);
    expect_matrix(rig.arm, matrix_translation(0, 4, 0));
}

TEST(Animation, AdvanceMovesEnabledTracksBySpeed) {
    ArmRig rig;
    AnimationController& c = rig.ctl;
    rig.pose(0);
    ASSERT_TRUE(c.set_track_speed(0, 2));
    ASSERT_TRUE(c.set_track_animation_set(1, 1));
    ASSERT_TRUE(c.set_track_enable(1, false));
    c.advance_time(0.25);
    EXPECT_DOUBLE_EQ(c.time(), 0.25);
    TrackDesc d0, d1;
    ASSERT_TRUE(c.track_desc(0, d0));
    ASSERT_TRUE(c.track_desc(1, d1));
    EXPECT_DOUBLE_EQ(d0.position, 0.5);
    EXPECT_DOUBLE_EQ(d1.position, 0.0);  // disabled tracks stand still
    EXPECT_EQ(d1.set, 1u);
    expect_matrix(rig.arm, rot_y_at(kPi / 4, 2, 0, 0));
    EXPECT_FALSE(c.set_track_speed(kAnimationTracks, 1));
    EXPECT_FALSE(c.set_track_animation_set(0, 2));
    EXPECT_FALSE(c.track_desc(2, d0));
}

TEST(Animation, MatrixKeysSplitIntoScaleRotationAndTranslation) {
    // Keys at 0 (identity) and 10 (quarter turn about z, doubled size, moved 10 along x).
    const char* text = "xof 0302txt 0032\n"
                       "AnimationSet Spin { Animation { { Wheel } AnimationKey { 4; 2;\n"
                       " 0; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;,\n"
                       " 10; 16; 0,2,0,0, -2,0,0,0, 0,0,2,0, 10,0,0,1;;; } } }\n"
                       "AnimationSet Broken { Animation { { Wheel } AnimationKey { 2; 1; 0; 3; 1,2,3;;; }"
                       " AnimationKey { 2; 1; 0; 3; 1,2,3;;; } } }\n";
    XFile f;
    ASSERT_TRUE(f.open_memory(text, std::strlen(text)));
    std::unique_ptr<AnimationSet> set;
    ASSERT_TRUE(animation_set_from_x(*f.top_level(0), 10, set));
    EXPECT_FALSE(animation_set_from_x(*f.top_level(1), 10, set));  // two position blocks
    Vec3 s{1, 1, 1}, t;
    Quat q;
    set->sample(0, 0.5, s, q, t);
    Matrix want = matrix_scaling(1.5f, 1.5f, 1.5f) * matrix_rotation_z(kPi / 4);
    want._41 = 5;
    expect_matrix(matrix_from_srt(s, q, t), want);
    Vec3 ds, dt;
    Quat dq;
    matrix_decompose(matrix_scaling(-1, 2, 3) * matrix_translation(4, 5, 6), ds, dq, dt);
    EXPECT_FLOAT_EQ(ds.x, -1);
    EXPECT_FLOAT_EQ(ds.y, 2);
    EXPECT_FLOAT_EQ(dt.z, 6);
}
