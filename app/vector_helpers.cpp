/*
 * Reads points, directions, axes and angles out of row-vector matrices, with the translation in
 * the fourth row. The whole-vector transforms are built from the per-component functions, and the
 * view test uses the same ones to bring a world point into camera space. Apart from the camera
 * lookup through the scene proxy, results depend on the arguments alone.
 */
#include "app/vector_helpers.h"

#include <cmath>

#include "app/scene_proxy.h"

namespace {
constexpr float kTwoPi = 2.0f * kPi;
}  // namespace

float matrix_point_x(float x, float y, float z, const Matrix& m) { return x * m._11 + y * m._21 + z * m._31 + m._41; }
float matrix_point_y(float x, float y, float z, const Matrix& m) { return x * m._12 + y * m._22 + z * m._32 + m._42; }
float matrix_point_z(float x, float y, float z, const Matrix& m) { return x * m._13 + y * m._23 + z * m._33 + m._43; }

// Coordinates come in by value and the three results are computed before out is assigned, so out
// may be the vector they were taken from.
Vec3& matrix_transform_point(Vec3& out, float x, float y, float z, const Matrix& m) {
    out = {matrix_point_x(x, y, z, m), matrix_point_y(x, y, z, m), matrix_point_z(x, y, z, m)};
    return out;
}

float matrix_dir_x(float x, float y, float z, const Matrix& m) { return x * m._11 + y * m._21 + z * m._31; }
float matrix_dir_y(float x, float y, float z, const Matrix& m) { return x * m._12 + y * m._22 + z * m._32; }
float matrix_dir_z(float x, float y, float z, const Matrix& m) { return x * m._13 + y * m._23 + z * m._33; }

Vec3& matrix_transform_dir(Vec3& out, float x, float y, float z, const Matrix& m) {
    out = {matrix_dir_x(x, y, z, m), matrix_dir_y(x, y, z, m), matrix_dir_z(x, y, z, m)};
    return out;
}

Vec3& matrix_x_axis(Vec3& out, const Matrix& m) { return out = {m._11, m._12, m._13}; }
Vec3& matrix_y_axis(Vec3& out, const Matrix& m) { return out = {m._21, m._22, m._23}; }
Vec3& matrix_z_axis(Vec3& out, const Matrix& m) { return out = {m._31, m._32, m._33}; }
Vec3& matrix_position(Vec3& out, const Matrix& m) { return out = {m._41, m._42, m._43}; }
float matrix_position_x(const Matrix& m) { return m._41; }

Matrix& matrix_translate(Matrix& m, float dx, float dy, float dz) {
    m._41 += dx;
    m._42 += dy;
    m._43 += dz;
    return m;
}

float matrix_heading(const Matrix& m) { return std::atan2(m._31, m._33); }
// The square root is never negative, which keeps the result within a quarter turn either way;
// scaling the forward row by a positive factor does not change it.
float matrix_pitch(const Matrix& m) { return std::atan2(m._32, std::sqrt(m._31 * m._31 + m._33 * m._33)); }
float matrix_bank(const Matrix& m) { return std::atan2(m._12, m._22); }

float vec3_y(const Vec3& v) { return v.y; }
bool vec3_equal(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool point_in_view_cone(const Matrix& view, float fov, float x, float y, float z) {
    const float depth = matrix_point_z(x, y, z, view);
    // Rejects points behind the camera and keeps the division below away from zero.
    if (depth < 0.01f) return false;
    const float vx = matrix_point_x(x, y, z, view);
    const float vy = matrix_point_y(x, y, z, view);
    // The tangent of the angle off the axis is compared with the angle itself:
    // a round cone whatever the window's aspect.
    return std::sqrt(vx * vx + vy * vy) / depth < fov;
}

bool point_in_view(float x, float y, float z) {
    const SceneProxy& proxy = scene_proxy();
    if (!proxy.camera_view || !proxy.camera_fov) return false;
    return point_in_view_cone(*proxy.camera_view, *proxy.camera_fov, x, y, z);
}

// Both values move by a full turn in opposite directions, so acc + d is kept: acc = 3 and d = -6
// become about -3.28 and 0.28, still summing to -3. Only one turn is taken off per call, so d = 10
// would leave 3.72, still above pi.
void wrap_angle_pair(float& d, float& acc) {
    if (d > kPi) {
        acc += kTwoPi;
        d -= kTwoPi;
    } else if (d < -kPi) {
        acc -= kTwoPi;
        d += kTwoPi;
    }
}
