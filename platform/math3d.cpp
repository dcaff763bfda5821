/*
 * Vector, matrix, quaternion, plane and intersection maths for a left-handed space with angles in
 * radians. Vectors are rows multiplied from the left, so in world * view * proj the leftmost
 * matrix applies first and translation sits in the fourth row. A default Matrix is the identity,
 * and the builders that set single elements rely on that. The functions keep no state between
 * calls; degenerate input is mostly answered with a neutral value or false, while some builders
 * leave it to the caller to pass usable ranges.
 */
#include "platform/math3d.h"

#include <algorithm>
#include <cstring>

uint32_t color_from_floats(float r, float g, float b, float a) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128.
    auto ch = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return color_argb(ch(a), ch(r), ch(g), ch(b));
}

ColorValue color_value(uint32_t argb) {
    // Alpha is the top byte of the packed value but goes last here.
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            ((argb >> 24) & 0xFF) / 255.0f};
}

// Corrects by one turn at most, so the input must lie within -3 pi..3 pi to land in -pi..pi: 4
// becomes about -2.283, but 10 becomes about 3.717, still above pi.
float wrap_angle(float a) {
    if (a > kPi) return a - 2.0f * kPi;
    if (a < -kPi) return a + 2.0f * kPi;
    return a;
}

Vec3 vec3_normalize(const Vec3& v) {
    float len = vec3_length(v);
    // A zero, infinite or NaN length gives the zero vector, which callers such as
    // matrix_rotation_axis test for.
    if (len <= 0.0f || !std::isfinite(len)) return {0, 0, 0};
    return v / len;
}

Vec4 vec4_transform(const Vec4& v, const Matrix& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41,
            v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43,
            v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44};
}

Vec4 vec3_transform(const Vec3& v, const Matrix& m) { return vec4_transform({v.x, v.y, v.z, 1.0f}, m); }

Vec3 vec3_transform_coord(const Vec3& v, const Matrix& m) {
    Vec4 r = vec3_transform(v, m);
    // With w = 0 there is no finite point to divide out, so x, y and z are returned as they are.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Leaves out the fourth row, so translation has no effect. The result is not renormalised: a
// scaling in `m` changes its length.
Vec3 vec3_transform_normal(const Vec3& v, const Matrix& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
            v.x * m._13 + v.y * m._23 + v.z * m._33};
}

Vec3 vec3_project(const Vec3& v, const Viewport& vp, const Matrix& proj, const Matrix& view, const Matrix& world) {
    Vec3 ndc = vec3_transform_coord(v, world * view * proj);
    return {vp.x + (1.0f + ndc.x) * vp.width * 0.5f, vp.y + (1.0f - ndc.y) * vp.height * 0.5f,
            vp.min_z + ndc.z * (vp.max_z - vp.min_z)};
}

// Undoes vec3_project step by step, then goes through the inverse of the combined matrix. A matrix
// without an inverse gives the origin.
Vec3 vec3_unproject(const Vec3& v, const Viewport& vp, const Matrix& proj, const Matrix& view, const Matrix& world) {
    Matrix inv;
    if (!matrix_inverse(inv, world * view * proj)) return {0, 0, 0};
    float depth_range = vp.max_z - vp.min_z;
    // Inverts the viewport mapping: 600 in a width of 800 gives 600 * 2 / 800 - 1 = 0.5. An empty
    // viewport side or depth range gives 0 instead of a division by zero.
    Vec3 ndc{vp.width ? (v.x - vp.x) * 2.0f / vp.width - 1.0f : 0.0f,
             vp.height ? 1.0f - (v.y - vp.y) * 2.0f / vp.height : 0.0f,
             depth_range != 0.0f ? (v.z - vp.min_z) / depth_range : 0.0f};
    return vec3_transform_coord(ndc, inv);
}

Matrix matrix_identity() { return Matrix(); }

bool matrix_is_identity(const Matrix& m) {
    Matrix i;
    // Compares bytes, so an element of -0.0 counts as different from 0.0 and rounding errors are
    // not forgiven.
    return std::memcmp(m.m, i.m, sizeof(m.m)) == 0;
}

// With row vectors the product applies `a` first and then `b`.
Matrix matrix_multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix matrix_transpose(const Matrix& m) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

// Cofactor expansion; the 2x2 sub-determinants are shared by determinant and inverse.
namespace {
// The s values come from rows 1 and 2, the c values from rows 3 and 4. Equal numbers use the same
// column pair, in the order 12, 13, 14, 23, 24, 34.
struct Minors {
    float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
    explicit Minors(const Matrix& a) {
        s0 = a._11 * a._22 - a._21 * a._12;
        s1 = a._11 * a._23 - a._21 * a._13;
        s2 = a._11 * a._24 - a._21 * a._14;
        s3 = a._12 * a._23 - a._22 * a._13;
        s4 = a._12 * a._24 - a._22 * a._14;
        s5 = a._13 * a._24 - a._23 * a._14;
        c5 = a._33 * a._44 - a._43 * a._34;
        c4 = a._32 * a._44 - a._42 * a._34;
        c3 = a._32 * a._43 - a._42 * a._33;
        c2 = a._31 * a._44 - a._41 * a._34;
        c1 = a._31 * a._43 - a._41 * a._33;
        c0 = a._31 * a._42 - a._41 * a._32;
    }
    // Each product joins complementary column pairs, such as s0 (columns 1, 2) with c5 (columns 3,
    // 4); the signs follow from the column order.
    float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float matrix_determinant(const Matrix& m) { return Minors(m).det(); }

// Divides the adjugate by the determinant. On false `out` keeps its old value. Only a determinant
// of exactly zero or a non-finite one is refused, so a nearly singular matrix still yields very
// large elements.
bool matrix_inverse(Matrix& out, const Matrix& a) {
    Minors n(a);
    float det = n.det();
    if (det == 0.0f || !std::isfinite(det)) return false;
    float k = 1.0f / det;
    // Built apart from `out`, so the caller may pass the same matrix as input and output.
    Matrix r;
    // Columns 1 and 2 of the result use the c values and columns 3 and 4 the s values, because
    // each cofactor leaves out the row of `a` that matches its column here.
    r._11 = (a._22 * n.c5 - a._23 * n.c4 + a._24 * n.c3) * k;
    r._12 = (-a._12 * n.c5 + a._13 * n.c4 - a._14 * n.c3) * k;
    r._13 = (a._42 * n.s5 - a._43 * n.s4 + a._44 * n.s3) * k;
    r._14 = (-a._32 * n.s5 + a._33 * n.s4 - a._34 * n.s3) * k;
    r._21 = (-a._21 * n.c5 + a._23 * n.c2 - a._24 * n.c1) * k;
    r._22 = (a._11 * n.c5 - a._13 * n.c2 + a._14 * n.c1) * k;
    r._23 = (-a._41 * n.s5 + a._43 * n.s2 - a._44 * n.s1) * k;
    r._24 = (a._31 * n.s5 - a._33 * n.s2 + a._34 * n.s1) * k;
    r._31 = (a._21 * n.c4 - a._22 * n.c2 + a._24 * n.c0) * k;
    r._32 = (-a._11 * n.c4 + a._12 * n.c2 - a._14 * n.c0) * k;
    r._33 = (a._41 * n.s4 - a._42 * n.s2 + a._44 * n.s0) * k;
    r._34 = (-a._31 * n.s4 + a._32 * n.s2 - a._34 * n.s0) * k;
    r._41 = (-a._21 * n.c3 + a._22 * n.c1 - a._23 * n.c0) * k;
    r._42 = (a._11 * n.c3 - a._12 * n.c1 + a._13 * n.c0) * k;
    r._43 = (-a._41 * n.s3 + a._42 * n.s1 - a._43 * n.s0) * k;
    r._44 = (a._31 * n.s3 - a._32 * n.s1 + a._33 * n.s0) * k;
    out = r;
    return true;
}

Matrix matrix_translation(float x, float y, float z) {
    Matrix r;
    r._41 = x;
    r._42 = y;
    r._43 = z;
    return r;
}

Matrix matrix_scaling(float x, float y, float z) {
    Matrix r;
    r._11 = x;
    r._22 = y;
    r._33 = z;
    return r;
}

// A positive quarter turn takes +y to +z; about y it takes +z to +x, and about z it takes +x to
// +y.
Matrix matrix_rotation_x(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

Matrix matrix_rotation_y(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix matrix_rotation_z(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Builds the turn from the unit axis; for the z axis it reduces to matrix_rotation_z. A zero axis
// gives the identity.
Matrix matrix_rotation_axis(const Vec3& axis, float a) {
    Vec3 n = vec3_normalize(axis);
    if (n == Vec3(0, 0, 0)) return Matrix();
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    return Matrix(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,
                  t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,
                  t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0, 0, 0, 0, 1);
}

Matrix matrix_rotation_yaw_pitch_roll(float yaw, float pitch, float roll) {
    // Roll is applied first, then pitch, then yaw; quat_rotation_yaw_pitch_roll keeps the same
    // order.
    return matrix_rotation_z(roll) * matrix_rotation_x(pitch) * matrix_rotation_y(yaw);
}

// Expects a unit quaternion and does not normalise it. For a quarter turn about z, zz and zw are
// both 0.5, so the first row becomes 0, 1, 0 as in matrix_rotation_z.
Matrix matrix_rotation_quaternion(const Quat& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    return Matrix(1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw), 0,  //
                  2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw), 0,  //
                  2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy), 0,  //
                  0, 0, 0, 1);
}

// The camera axes form the columns, and the last row moves `eye` to the origin. `up` must not be
// parallel to the view direction, or x and y become zero and the matrix has no inverse.
Matrix matrix_look_at_lh(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 z = vec3_normalize(at - eye);
    Vec3 x = vec3_normalize(vec3_cross(up, z));
    // z and x are perpendicular unit vectors, so their cross product already has length 1.
    Vec3 y = vec3_cross(z, x);
    return Matrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,  //
                  -vec3_dot(x, eye), -vec3_dot(y, eye), -vec3_dot(z, eye), 1);
}

// Copies view depth into w and maps zn..zf to 0..1 after the divide. With zn = 1 and zf = 100, q
// is 100/99: depth 1 gives (q - q) / 1 = 0, depth 100 gives 99q / 100 = 1.
Matrix matrix_perspective_fov_lh(float fov_y, float aspect, float zn, float zf) {
    float ys = 1.0f / std::tan(fov_y * 0.5f);
    float xs = aspect != 0.0f ? ys / aspect : ys;
    float q = zf != zn ? zf / (zf - zn) : 1.0f;
    return Matrix(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
}

// Size a pixel's height covers per unit of distance from the eye, measured along the ray to a
// screen corner, where depth is smallest for a given distance. With both scales 1 and 1000 rows it
// is 2 / 1000 / sqrt(3), about 0.00115. Returns 0 when there is no usable answer.
float projection_pixel_metres(const Matrix& projection, uint32_t viewport_height) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(projection._11 > 0) || !(projection._22 > 0) || viewport_height == 0) return 0;
    const float tx = 1 / projection._11, ty = 1 / projection._22;
    const float metres = 2 * ty / float(viewport_height) / std::sqrt(1 + tx * tx + ty * ty);
    return metres > 0 && std::isfinite(metres) ? metres : 0;
}

Matrix matrix_ortho_lh(float w, float h, float zn, float zf) {
    return matrix_ortho_off_center_lh(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, zn, zf);
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1. The two bounds of each pair must differ, since
// nothing guards the divisions. With l = 0 and r = 800, x = 400 gives 1 - 1 = 0.
Matrix matrix_ortho_off_center_lh(float l, float r, float b, float t, float zn, float zf) {
    return Matrix(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,  //
                  (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
}

Matrix matrix_reflect(const Plane& plane) {
    // The formula subtracts twice the signed distance along the normal, which holds only for a
    // unit normal.
    Plane p = plane_normalize(plane);
    return Matrix(-2 * p.a * p.a + 1, -2 * p.b * p.a, -2 * p.c * p.a, 0,  //
                  -2 * p.a * p.b, -2 * p.b * p.b + 1, -2 * p.c * p.b, 0,  //
                  -2 * p.a * p.c, -2 * p.b * p.c, -2 * p.c * p.c + 1, 0,  //
                  -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
}

// Sends v to d * v - (v . p) * l, so points on the plane stay put once w is divided out. A light
// with w = 0 is a direction, with w = 1 a position. For the plane y = 0 and light (0, 1, 0, 0),
// the point (3, 5, 2) falls to (3, 0, 2).
Matrix matrix_shadow(const Vec4& l, const Plane& plane) {
    Plane p = plane_normalize(plane);
    float d = p.a * l.x + p.b * l.y + p.c * l.z + p.d * l.w;
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {l.x, l.y, l.z, l.w};
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? d : 0.0f) - pv[i] * lv[j];
    return r;
}

Quat quat_multiply(const Quat& a, const Quat& b) {
    // Hamilton product b * a: rotating by a first, then by b.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Quat quat_normalize(const Quat& q) {
    float len = std::sqrt(quat_dot(q, q));
    // A quaternion without a usable length becomes a default Quat.
    if (len <= 0.0f || !std::isfinite(len)) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// This is the inverse rotation only for a unit quaternion.
Quat quat_conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// A zero axis leaves just w, which matrix_rotation_quaternion turns into the identity.
Quat quat_rotation_axis(const Vec3& axis, float angle) {
    Vec3 n = vec3_normalize(axis);
    float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

Quat quat_rotation_yaw_pitch_roll(float yaw, float pitch, float roll) {
    Quat r = quat_rotation_axis({0, 0, 1}, roll);
    Quat p = quat_rotation_axis({1, 0, 0}, pitch);
    Quat y = quat_rotation_axis({0, 1, 0}, yaw);
    return quat_multiply(quat_multiply(r, p), y);
}

// Expects a pure rotation without scaling. Each branch derives one component from the diagonal,
// with s four times that component, and divides the others by s. Choosing by trace and largest
// diagonal element keeps s away from zero: a half turn about x has trace -1, takes the second
// branch and gets s = 4, x = 1.
Quat quat_rotation_matrix(const Matrix& m) {
    float trace = m._11 + m._22 + m._33;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s};
    } else if (m._11 > m._22 && m._11 > m._33) {
        float s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;
        q = {0.25f * s, (m._12 + m._21) / s, (m._31 + m._13) / s, (m._23 - m._32) / s};
    } else if (m._22 > m._33) {
        float s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;
        q = {(m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s};
    } else {
        float s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;
        q = {(m._31 + m._13) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s};
    }
    return quat_normalize(q);
}

Quat quat_slerp(const Quat& a, const Quat& b_in, float t) {
    Quat b = b_in;
    float cosom = quat_dot(a, b);
    // q and -q are the same rotation, so negating `b` picks the shorter arc. At t = 1 the result
    // may therefore be -b.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // For nearly equal rotations the sine below approaches zero, so plain linear weights are used.
    // The result is not renormalised and may be very slightly shorter than 1.
    if (cosom > 0.9999f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = std::acos(std::min(cosom, 1.0f));
        float sinom = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

Plane plane_from_point_normal(const Vec3& point, const Vec3& n) {
    // d is chosen so that points on the plane evaluate to 0. Evaluations are true distances only
    // when `n` has unit length.
    return {n.x, n.y, n.z, -vec3_dot(point, n)};
}

// The order of the points sets the side the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives
// +z, and swapping the last two gives -z. Points on one line give a zero normal.
Plane plane_from_points(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    return plane_from_point_normal(p1, vec3_normalize(vec3_cross(p2 - p1, p3 - p1)));
}

Plane plane_normalize(const Plane& p) {
    float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (len <= 0.0f || !std::isfinite(len)) return p;
    // d is scaled along with the normal, so the plane itself does not move.
    return {p.a / len, p.b / len, p.c / len, p.d / len};
}

// Treats a and b as an unbounded line: t may fall outside 0..1, putting the hit beyond either
// point. A line parallel to the plane gives false and leaves `out` alone.
bool plane_intersect_line(Vec3& out, const Plane& p, const Vec3& a, const Vec3& b) {
    Vec3 dir = b - a;
    float denom = plane_dot_normal(p, dir);
    if (denom == 0.0f) return false;
    float t = -plane_dot_coord(p, a) / denom;
    out = a + dir * t;
    return true;
}

// Multiplies the plane as a row vector. For it to follow points transformed by some matrix, `m`
// must be the inverse transpose of that matrix.
Plane plane_transform(const Plane& p, const Matrix& m) {
    Vec4 r = vec4_transform({p.a, p.b, p.c, p.d}, m);
    return {r.x, r.y, r.z, r.w};
}

// Solves for the hit as v0 + u * e1 + v * e2 and as origin + dist * dir, so `dist` counts in
// lengths of `dir`. Both faces are hit. The output pointers may be null and are written only on a
// hit.
bool intersect_triangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& origin, const Vec3& dir,
                        float* u, float* v, float* dist) {
    Vec3 e1 = v1 - v0, e2 = v2 - v0;
    Vec3 p = vec3_cross(dir, e2);
    float det = vec3_dot(e1, p);
    // Near zero the ray runs along the triangle's plane or the triangle has no area. The limit is
    // absolute, so it also depends on the size of the edges and of `dir`.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vec3 s = origin - v0;
    float bu = vec3_dot(s, p) * inv;
    if (bu < 0.0f || bu > 1.0f) return false;
    Vec3 q = vec3_cross(s, e1);
    float bv = vec3_dot(dir, q) * inv;
    if (bv < 0.0f || bu + bv > 1.0f) return false;
    float t = vec3_dot(e2, q) * inv;
    if (t < 0.0f) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    if (dist) *dist = t;
    return true;
}

// Narrows the ray's range tmin..tmax by one pair of box faces per axis; the ray misses once the
// range is empty. Starting at 0 excludes boxes behind the origin and lets a ray that starts inside
// hit.
bool ray_hits_box(const Vec3& mn, const Vec3& mx, const Vec3& o, const Vec3& d) {
    float tmin = 0.0f, tmax = INFINITY;
    const float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so only its position counts. Dividing
        // could give 0 / 0 for an origin on a face.
        if (dd[i] == 0.0f) {
            if (oo[i] < lo[i] || oo[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - oo[i]) / dd[i], t2 = (hi[i] - oo[i]) / dd[i];
        // A negative direction reaches the high face first; the swap keeps t1 as the entry.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}

bool ray_hits_sphere(const Vec3& c, float r, const Vec3& o, const Vec3& d) {
    Vec3 oc = o - c;
    float a = vec3_dot(d, d);
    float b = 2.0f * vec3_dot(oc, d);
    float cc = vec3_dot(oc, oc) - r * r;
    if (cc <= 0.0f) return true;  // starts inside
    if (a == 0.0f) return false;
    float disc = b * b - 4 * a * cc;
    if (disc < 0.0f) return false;
    // The origin is outside here, so both roots have the same sign and testing the farther one is
    // enough to reject spheres behind the ray.
    float t = (-b + std::sqrt(disc)) / (2 * a);
    return t >= 0.0f;
}

// Each position must sit at the start of its `stride` bytes. Copying avoids any alignment demand
// on the buffer, and widening `i` first keeps the offset from wrapping at 32 bits.
static Vec3 point_at(const void* points, uint32_t i, uint32_t stride) {
    Vec3 p;
    std::memcpy(&p, static_cast<const uint8_t*>(points) + static_cast<size_t>(i) * stride, sizeof(p));
    return p;
}

bool compute_bounding_box(const void* points, uint32_t count, uint32_t stride, Vec3& mn, Vec3& mx) {
    if (!points || count == 0) return false;
    // Starting from the first point avoids sentinel extremes; with no points the outputs stay
    // untouched.
    mn = mx = point_at(points, 0, stride);
    for (uint32_t i = 1; i < count; ++i) {
        Vec3 p = point_at(points, i, stride);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
    return true;
}

// Centres the sphere on the bounding box and reaches to the farthest point, so it encloses the
// points but need not be the smallest such sphere. Squared lengths are compared so that only one
// root is taken.
bool compute_bounding_sphere(const void* points, uint32_t count, uint32_t stride, Vec3& centre, float& radius) {
    Vec3 mn, mx;
    if (!compute_bounding_box(points, count, stride, mn, mx)) return false;
    centre = (mn + mx) * 0.5f;
    float r2 = 0.0f;
    for (uint32_t i = 0; i < count; ++i) r2 = std::max(r2, vec3_length_sq(point_at(points, i, stride) - centre));
    radius = std::sqrt(r2);
    return true;
}
