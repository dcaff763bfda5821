/*
 * Checks the vector, matrix, quaternion, plane and ray functions against results worked out by
 * hand or against a second way of computing them. The expected values fix the conventions callers
 * depend on: left-handed axes, row vectors with the leftmost matrix applied first, and depth from
 * 0 to 1. expect_near and expect_matrix_near compare with a tolerance, since sines and products
 * carry rounding error. Exact comparison is kept for values that must be untouched or set
 * directly.
 */
#include "platform/math3d.h"

#include <gtest/gtest.h>

namespace {

void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void expect_matrix_near(const Matrix& a, const Matrix& b, float eps = 1e-4f) {
    // Prints row and column from 1, matching member names such as _41.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i + 1 << j + 1;
}

TEST(Math3d, RotationsAreLeftHandedRowVector) {
    const float q = kPi / 2;
    struct Case {
        Matrix m;
        Vec3 in, out;
    } cases[] = {
        {matrix_rotation_y(q), {0, 0, 1}, {1, 0, 0}},   // yaw right: forward turns to +x
        {matrix_rotation_x(q), {0, 0, 1}, {0, -1, 0}},  // pitch down: forward turns to -y
        {matrix_rotation_z(q), {1, 0, 0}, {0, 1, 0}},   // roll: right turns to up
        {matrix_rotation_axis({0, 2, 0}, q), {0, 0, 1}, {1, 0, 0}},
        {matrix_translation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
    };
    // The axis case passes {0, 2, 0} and expects the plain y rotation, so the function has to
    // normalise its axis.
    for (const Case& c : cases) expect_near(vec3_transform_coord(c.in, c.m), c.out);
}

TEST(Math3d, YawPitchRollAppliesRollThenPitchThenYaw) {
    Matrix ypr = matrix_rotation_yaw_pitch_roll(0.3f, -0.7f, 1.1f);
    // Arguments come as yaw, pitch, roll, but with row vectors the leftmost factor acts first, so
    // roll stands on the left.
    Matrix composed = matrix_rotation_z(1.1f) * matrix_rotation_x(-0.7f) * matrix_rotation_y(0.3f);
    expect_matrix_near(ypr, composed);
    // Pitch 90 then yaw 90: the right axis (1,0,0) is untouched by pitch and yawed to (0,0,-1).
    expect_near(vec3_transform_normal({1, 0, 0}, matrix_rotation_yaw_pitch_roll(kPi / 2, kPi / 2, 0)), {0, 0, -1});
    // The quaternion form matches the matrix form.
    expect_matrix_near(matrix_rotation_quaternion(quat_rotation_yaw_pitch_roll(0.3f, -0.7f, 1.1f)), ypr);
}

TEST(Math3d, InverseUndoesAndSingularFails) {
    Matrix m = matrix_scaling(2, 3, 4) * matrix_rotation_yaw_pitch_roll(0.4f, 0.2f, -0.9f) *
               matrix_translation(10, -5, 7);
    Matrix inv;
    ASSERT_TRUE(matrix_inverse(inv, m));
    expect_matrix_near(m * inv, Matrix());
    // Rotation and translation leave the determinant alone, so it is the scale product 2 * 3 * 4 =
    // 24.
    EXPECT_NEAR(matrix_determinant(m), 24.0f, 1e-3f);

    Matrix singular = matrix_scaling(1, 0, 1);
    Matrix untouched = matrix_translation(9, 9, 9);
    EXPECT_FALSE(matrix_inverse(untouched, singular));
    // A failed inverse must leave its output as it was; callers may go on using the old matrix.
    EXPECT_EQ(untouched._41, 9.0f);
}

TEST(Math3d, LookAtAndPerspectiveAreLeftHanded) {
    Matrix view = matrix_look_at_lh({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // The eye stands 10 behind the origin and looks along +z, so the origin lies at depth +10.
    expect_near(vec3_transform_coord({0, 0, 0}, view), {0, 0, 10});
    expect_near(vec3_transform_coord({1, 0, -10}, view), {1, 0, 0});

    Matrix proj = matrix_perspective_fov_lh(kPi / 2, 2.0f, 1.0f, 100.0f);
    // Half of 90 degrees has tangent 1, so _22 is 1, and _11 is that divided by the aspect, 1 / 2.
    EXPECT_NEAR(proj._11, 0.5f, 1e-6f);
    EXPECT_NEAR(proj._22, 1.0f, 1e-6f);
    // Copies view-space z into w, which makes the later divide shrink distant points.
    EXPECT_EQ(proj._34, 1.0f);
    EXPECT_NEAR(vec3_transform_coord({0, 0, 1}, proj).z, 0.0f, 1e-6f);    // near plane -> 0
    EXPECT_NEAR(vec3_transform_coord({0, 0, 100}, proj).z, 1.0f, 1e-6f);  // far plane -> 1
    EXPECT_NEAR(vec3_transform_coord({0, 10, 10}, proj).y, 1.0f, 1e-6f);  // top edge at 45 degrees

    Matrix ortho = matrix_ortho_lh(640, 480, 0, 1);
    // Half of 640 and of 480 map to 1, so (320, -240) is the lower right corner.
    expect_near(vec3_transform_coord({320, -240, 1}, ortho), {1, -1, 1});
}

TEST(Math3d, PixelSizeIsTakenAtTheScreensCornerAndZeroWhenUnknown) {
    // 90 degrees up and 2 wide: tan is 1 up and 2 across, so the corner lies at
    // cos = 1 / sqrt(1 + 4 + 1) off the axis; 100 pixels span 2 m at 1 m.
    const Matrix proj = matrix_perspective_fov_lh(kPi / 2, 2.0f, 1.0f, 100.0f);
    // At 1 m a pixel covers 2 / 100 = 0.02 m on the axis, scaled by the corner's cosine 1 /
    // sqrt(6).
    EXPECT_NEAR(projection_pixel_metres(proj, 100), 0.02f / std::sqrt(6.0f), 1e-6f);
    EXPECT_EQ(projection_pixel_metres(proj, 0), 0.0f);
    Matrix flat = proj;
    flat._11 = 0;  // no scale across: not a perspective
    EXPECT_EQ(projection_pixel_metres(flat, 100), 0.0f);
}

TEST(Math3d, ProjectAndUnprojectRoundTrip) {
    Viewport vp{0, 0, 800, 600, 0, 1};
    Matrix view = matrix_look_at_lh({0, 5, -10}, {0, 0, 0}, {0, 1, 0});
    Matrix proj = matrix_perspective_fov_lh(0.8f, 800.0f / 600, 1, 1000);
    Vec3 screen = vec3_project({0, 0, 0}, vp, proj, view, Matrix());
    // The camera looks straight at the projected point, so it falls in the middle of 800 x 600.
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    // The looser tolerance allows for depth: with planes at 1 and 1000, a tiny error in screen z
    // becomes a much larger one in world space.
    expect_near(vec3_unproject(screen, vp, proj, view, Matrix()), {0, 0, 0}, 1e-2f);
}

TEST(Math3d, PlanesAndRays) {
    Plane ground = plane_from_points({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    // The order of the points sets the side: (0,0,1) x (1,0,0) = (0,1,0), so this order faces up.
    EXPECT_NEAR(ground.b, 1.0f, 1e-6f);
    EXPECT_NEAR(plane_dot_coord(ground, {5, 3, 5}), 3.0f, 1e-6f);
    Vec3 hit;
    // Both points lie above the ground, 10 and 5 high, so the hit is beyond the second one: the
    // test is for an endless line, not a segment.
    ASSERT_TRUE(plane_intersect_line(hit, ground, {1, 10, 1}, {1, 5, 1}));
    expect_near(hit, {1, 0, 1});
    // Both points are at height 1, so the line runs parallel to the plane.
    EXPECT_FALSE(plane_intersect_line(hit, ground, {0, 1, 0}, {1, 1, 0}));
    // Mirror in the water plane y = 2.
    expect_near(vec3_transform_coord({0, 5, 0}, matrix_reflect({0, 1, 0, -2})), {0, -1, 0});

    float u = 0, v = 0, d = 0;
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    ASSERT_TRUE(intersect_triangle(a, b, c, {0.25f, 0.25f, -2}, {0, 0, 1}, &u, &v, &d));
    // u and v weigh the edges to b and c: a + 0.25 (b - a) + 0.25 (c - a) is the point hit. A hit
    // needs u + v <= 1, which 0.8 + 0.8 below breaks.
    EXPECT_NEAR(u, 0.25f, 1e-6f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_NEAR(d, 2.0f, 1e-6f);
    EXPECT_TRUE(intersect_triangle(a, b, c, {0.25f, 0.25f, 2}, {0, 0, -1}, &u, &v, &d));  // back face
    EXPECT_FALSE(intersect_triangle(a, b, c, {0.8f, 0.8f, -2}, {0, 0, 1}, &u, &v, &d));   // outside
    EXPECT_FALSE(intersect_triangle(a, b, c, {0.25f, 0.25f, 2}, {0, 0, 1}, &u, &v, &d));  // behind origin

    EXPECT_TRUE(ray_hits_box({-1, -1, -1}, {1, 1, 1}, {0, 0, -5}, {0, 0, 1}));
    // Pointing away from the box must miss, so a ray extends forwards only.
    EXPECT_FALSE(ray_hits_box({-1, -1, -1}, {1, 1, 1}, {0, 0, -5}, {0, 0, -1}));
    EXPECT_TRUE(ray_hits_sphere({0, 0, 0}, 1, {0, 0.9f, -5}, {0, 0, 1}));
    EXPECT_FALSE(ray_hits_sphere({0, 0, 0}, 1, {0, 1.1f, -5}, {0, 0, 1}));
}

TEST(Math3d, QuaternionsSlerpAndConvert) {
    Quat a = quat_rotation_axis({0, 1, 0}, 0);
    Quat b = quat_rotation_axis({0, 1, 0}, kPi / 2);
    expect_matrix_near(matrix_rotation_quaternion(quat_slerp(a, b, 0.5f)), matrix_rotation_y(kPi / 4));
    // The negated quaternion is the same rotation: slerp takes the short way.
    Quat nb{-b.x, -b.y, -b.z, -b.w};
    // Without the short way, halfway to the negated quaternion would be -135 degrees instead of
    // 45.
    expect_matrix_near(matrix_rotation_quaternion(quat_slerp(a, nb, 0.5f)), matrix_rotation_y(kPi / 4));
    Matrix m = matrix_rotation_yaw_pitch_roll(2.5f, 0.3f, -2.0f);
    // These angles put w near 0.05 and the trace near -1, where a conversion that divides by w
    // alone would be inaccurate.
    expect_matrix_near(matrix_rotation_quaternion(quat_rotation_matrix(m)), m);
    // a then b as a product matches the matrix product order.
    Quat qa = quat_rotation_axis({1, 0, 0}, 0.5f), qb = quat_rotation_axis({0, 0, 1}, 0.8f);
    // Compared as matrices because q and -q are different numbers for the same rotation.
    expect_matrix_near(matrix_rotation_quaternion(quat_multiply(qa, qb)),
                       matrix_rotation_quaternion(qa) * matrix_rotation_quaternion(qb));
}

TEST(Math3d, DegenerateInputsGiveNoNaN) {
    expect_near(vec3_normalize({0, 0, 0}), {0, 0, 0});
    expect_matrix_near(matrix_rotation_axis({0, 0, 0}, 1.0f), Matrix());
    Quat q = quat_normalize({0, 0, 0, 0});
    // A zero quaternion becomes the identity instead of dividing by a zero length.
    EXPECT_EQ(q.w, 1.0f);
    Vec3 mn, mx;
    // With no points there is no box, so the call fails without reading the null pointer.
    EXPECT_FALSE(compute_bounding_box(nullptr, 0, 12, mn, mx));
    // Channels are clamped to 0..1 before scaling: 2 gives 0xFF, -1 gives 0, and 0.5 * 255 = 127.5
    // rounds up to 0x80. Alpha, passed last, goes into the top byte.
    EXPECT_EQ(color_from_floats(2, -1, 0.5f, 1), 0xFFFF0080u);
}

}  // namespace
