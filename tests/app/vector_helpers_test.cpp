#include "app/vector_helpers.h"

#include "app/scene_proxy.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorHelpers, TransformsUseRowVectorsWithTranslationInRowFour) {
    // Yaw a quarter turn to the right and move to (10, 20, 30).
    Matrix m = matrix_rotation_y(kPi / 2);
    matrix_translate(m, 10, 20, 30);
    Vec3 p;
    matrix_transform_point(p, 0, 0, 1, m);  // one metre forward
    EXPECT_NEAR(p.x, 11, 1e-5f);
    EXPECT_NEAR(p.y, 20, 1e-5f);
    EXPECT_NEAR(p.z, 30, 1e-5f);
    Vec3 d;
    matrix_transform_dir(d, 0, 0, 1, m);  // directions ignore the translation
    EXPECT_NEAR(d.x, 1, 1e-5f);
    EXPECT_NEAR(d.z, 0, 1e-5f);
    Vec3 pos;
    EXPECT_TRUE(vec3_equal(matrix_position(pos, m), Vec3(10, 20, 30)));
    EXPECT_EQ(matrix_position_x(m), 10);
}

TEST(VectorHelpers, HeadingPitchBankOfARotation) {
    Matrix m = matrix_rotation_yaw_pitch_roll(0.5f, -0.3f, 0.2f);  // pitch about +x is nose down
    EXPECT_NEAR(matrix_heading(m), 0.5f, 1e-5f);
    EXPECT_NEAR(matrix_pitch(m), 0.3f, 1e-5f);
    // Bank is measured from the axes' y components, and equals the roll at zero pitch.
    Matrix level = matrix_rotation_yaw_pitch_roll(1.0f, 0, 0.2f);
    EXPECT_NEAR(matrix_bank(level), 0.2f, 1e-5f);
}

TEST(VectorHelpers, PointInViewCone) {
    const Matrix view;  // camera at the origin looking along +z
    struct Case {
        float x, y, z, fov;
        bool in_view;
    } cases[] = {
        {0, 0, 0.005f, 0.785f, false},  // too close in front
        {0, 0, -10, 0.785f, false},     // behind
        {0, 0, 10, 0.785f, true},       // on the axis
        {7, 0, 10, 0.785f, true},       // tangent 0.7 < 0.785
        {8, 0, 10, 0.785f, false},      // tangent 0.8
        {0, 8, 10, 0.785f, false},      // the cone is round
        {5, 5, 10, 0.785f, true},       // tangent 0.707
    };
    for (const Case& c : cases)
        EXPECT_EQ(point_in_view_cone(view, c.fov, c.x, c.y, c.z), c.in_view) << c.x << " " << c.y << " " << c.z;

    // Through the camera the hub links; without one nothing is in view.
    SceneProxy& proxy = scene_proxy();
    Matrix* saved_view = proxy.camera_view;
    float* saved_fov = proxy.camera_fov;
    proxy.camera_view = nullptr;
    proxy.camera_fov = nullptr;
    EXPECT_FALSE(point_in_view(0, 0, 10));
    Matrix moved = matrix_translation(0, 0, 10);  // a camera 10 m behind the origin
    float fov = 0.785f;
    proxy.camera_view = &moved;
    proxy.camera_fov = &fov;
    EXPECT_TRUE(point_in_view(7, 0, 0));   // 10 m ahead of the camera, 7 m aside
    fov = 0.5f;                            // the field of view is read at each call
    EXPECT_FALSE(point_in_view(7, 0, 0));
    proxy.camera_view = saved_view;
    proxy.camera_fov = saved_fov;
}

TEST(VectorHelpers, Vec3EqualIsExact) {
    EXPECT_TRUE(vec3_equal({1, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(vec3_equal({1, 0, 0}, {1, 0, 1.0e-6f}));
    EXPECT_EQ(vec3_y({1, 2, 3}), 2);
}

TEST(VectorHelpers, WrapAngleTakesOneStep) {
    EXPECT_NEAR(wrap_angle(7.0f), 0.7168f, 1e-3f);
    EXPECT_NEAR(wrap_angle(13.0f), 6.7168f, 1e-3f);  // still above pi: only one step
    EXPECT_NEAR(wrap_angle(-4.0f), 2.2832f, 1e-3f);
    EXPECT_EQ(wrap_angle(kPi), kPi);
    EXPECT_EQ(wrap_angle(-1.0f), -1.0f);

    struct Case {
        float d, acc, d_after, acc_after;
    } cases[] = {
        {4.0f, 1.0f, 4.0f - 2 * kPi, 1.0f + 2 * kPi},
        {-4.0f, 1.0f, -4.0f + 2 * kPi, 1.0f - 2 * kPi},
        {3.0f, 1.0f, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float d = c.d, acc = c.acc;
        wrap_angle_pair(d, acc);
        EXPECT_NEAR(d, c.d_after, 1e-5f);
        EXPECT_NEAR(acc, c.acc_after, 1e-5f);
        EXPECT_NEAR(acc + d, c.acc + c.d, 1e-5f);  // the target is unchanged
    }
}

}  // namespace
