// Vectors, matrices, quaternions and planes in the row-vector, left-handed
// convention the whole game is written in: a point is a row vector multiplied
// from the left (v * M), row 4 of a matrix is the translation, rows 1..3 are
// the X (right), Y (up) and Z (forward) axes, and world = local * parent.
#pragma once

#include <cmath>
#include <cstdint>

inline constexpr float kPi = 3.14159265358979323846f;

// Units the game shows and reads: the world runs in metres, seconds and
// radians; pilots read feet, knots and degrees.
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kRadiansPerDegree = 0.0174532924f;
inline constexpr float kFeetPerMetre = 3.28084f;
/// The game's own rounding of 1.94384: every readout shows this one.
inline constexpr float kKnotsPerMetrePerSecond = 1.945f;
inline constexpr float kMetresPerNauticalMile = 1852.0f;

/// Two floats (texture coordinates, screen points).
struct Vec2 {
    float x = 0, y = 0;
};

/// A point or direction in metres (or unitless).
struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};
inline Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
inline Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return a *= s; }
inline Vec3 operator*(float s, Vec3 a) { return a *= s; }
inline Vec3 operator/(Vec3 a, float s) { return a /= s; }
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

/// Four floats: homogeneous points, plane-like data, colours as vectors.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

/// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

/// A plane a*x + b*y + c*z + d = 0; (a, b, c) is the normal.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

/// A colour with float channels, 0..1 each (light and material colours).
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

/// The screen rectangle a projection maps onto, in pixels; depth range 0..1.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float min_z = 0, max_z = 1;
};

/// A 4x4 matrix; element _RC is row R, column C (1-based, as in _41 = x translation).
struct Matrix {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    Matrix() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    Matrix(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
           float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44)
        : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}
};

/// Packs a colour as 0xAARRGGBB from 0..255 channels.
constexpr uint32_t color_argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
/// Packs a colour as 0xAARRGGBB from 0..1 float channels (clamped).
uint32_t color_from_floats(float r, float g, float b, float a);
/// Unpacks 0xAARRGGBB to 0..1 float channels.
ColorValue color_value(uint32_t argb);

// ---- Angles ----
/// One step of plus or minus 2 pi towards -pi..pi, radians: a - 2 pi when a > pi,
/// a + 2 pi when a < -pi, else a. Angles more than one turn out stay out.
float wrap_angle(float a);

// ---- Vectors ----
inline float vec3_dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 vec3_cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float vec3_length_sq(const Vec3& v) { return vec3_dot(v, v); }
inline float vec3_length(const Vec3& v) { return std::sqrt(vec3_dot(v, v)); }
/// The unit vector of v; the zero vector stays zero (never NaN).
Vec3 vec3_normalize(const Vec3& v);
inline Vec3 vec3_lerp(const Vec3& a, const Vec3& b, float s) { return a + (b - a) * s; }
/// v * M with w = 1, divided by the resulting w (a point through a projection).
Vec3 vec3_transform_coord(const Vec3& v, const Matrix& m);
/// v * M ignoring the translation row (a direction).
Vec3 vec3_transform_normal(const Vec3& v, const Matrix& m);
/// v * M with w = 1, keeping the homogeneous result.
Vec4 vec3_transform(const Vec3& v, const Matrix& m);
Vec4 vec4_transform(const Vec4& v, const Matrix& m);
/// World point to viewport pixels (x, y) and depth (z, in the viewport's depth range).
Vec3 vec3_project(const Vec3& v, const Viewport& vp, const Matrix& proj, const Matrix& view, const Matrix& world);
/// Viewport pixels and depth back to a world point.
Vec3 vec3_unproject(const Vec3& v, const Viewport& vp, const Matrix& proj, const Matrix& view, const Matrix& world);

// ---- Matrices ----
Matrix matrix_identity();
bool matrix_is_identity(const Matrix& m);
/// a * b: transforms by a, then by b.
Matrix matrix_multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return matrix_multiply(a, b); }
Matrix matrix_transpose(const Matrix& m);
float matrix_determinant(const Matrix& m);
/// Writes the inverse to out; false (out untouched) when m is singular.
[[nodiscard]] bool matrix_inverse(Matrix& out, const Matrix& m);
Matrix matrix_translation(float x, float y, float z);
Matrix matrix_scaling(float x, float y, float z);
/// Rotations in radians, clockwise when looking along the axis towards the origin (left-handed).
Matrix matrix_rotation_x(float angle);
Matrix matrix_rotation_y(float angle);
Matrix matrix_rotation_z(float angle);
/// Rotation about an arbitrary axis (normalised here; a zero axis gives identity).
Matrix matrix_rotation_axis(const Vec3& axis, float angle);
/// Roll about z, then pitch about x, then yaw about y.
Matrix matrix_rotation_yaw_pitch_roll(float yaw, float pitch, float roll);
Matrix matrix_rotation_quaternion(const Quat& q);
/// Left-handed view matrix looking from eye at target.
Matrix matrix_look_at_lh(const Vec3& eye, const Vec3& at, const Vec3& up);
/// Left-handed perspective; fov_y in radians, depth mapped to 0..1 between zn and zf.
Matrix matrix_perspective_fov_lh(float fov_y, float aspect, float zn, float zf);
/// A pixel's side at 1 m of distance under a perspective `projection` drawn `viewport_height`
/// pixels high, at its smallest: a point's depth is at least its distance times the cosine of
/// the widest angle off the axis, at the screen's corner. 0 when it cannot be told.
[[nodiscard]] float projection_pixel_metres(const Matrix& projection, uint32_t viewport_height);
Matrix matrix_ortho_lh(float w, float h, float zn, float zf);
Matrix matrix_ortho_off_center_lh(float l, float r, float b, float t, float zn, float zf);
/// Reflection through a plane (normalised here).
Matrix matrix_reflect(const Plane& p);
/// Flattens geometry onto a plane as seen from a light (w = 0 directional, 1 point).
Matrix matrix_shadow(const Vec4& light, const Plane& p);

// ---- Quaternions ----
/// Rotation a followed by rotation b.
Quat quat_multiply(const Quat& a, const Quat& b);
Quat quat_normalize(const Quat& q);
Quat quat_conjugate(const Quat& q);
Quat quat_rotation_axis(const Vec3& axis, float angle);
Quat quat_rotation_yaw_pitch_roll(float yaw, float pitch, float roll);
/// The rotation part of a matrix (assumed orthonormal) as a quaternion.
Quat quat_rotation_matrix(const Matrix& m);
/// Spherical interpolation along the shorter arc; t = 0 gives a, 1 gives b.
Quat quat_slerp(const Quat& a, const Quat& b, float t);
inline float quat_dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// ---- Planes ----
Plane plane_from_point_normal(const Vec3& point, const Vec3& normal);
/// Plane through three points, normal = (p2 - p1) x (p3 - p1) normalised.
Plane plane_from_points(const Vec3& p1, const Vec3& p2, const Vec3& p3);
Plane plane_normalize(const Plane& p);
inline float plane_dot_coord(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
inline float plane_dot_normal(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
/// Where the line through a and b meets the plane; false when parallel.
[[nodiscard]] bool plane_intersect_line(Vec3& out, const Plane& p, const Vec3& a, const Vec3& b);
/// The plane as a 4-vector times m; pass the inverse transpose of the point transform.
Plane plane_transform(const Plane& p, const Matrix& m);

// ---- Intersections and bounds ----
/// Ray against triangle (both faces). On a hit, dist is the ray parameter (in units of dir's
/// length, >= 0) and u, v the barycentric weights of v1 and v2.
[[nodiscard]] bool intersect_triangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& origin,
                                      const Vec3& dir, float* u, float* v, float* dist);
/// Whether a ray from origin along dir meets the box (including starting inside it).
[[nodiscard]] bool ray_hits_box(const Vec3& min, const Vec3& max, const Vec3& origin, const Vec3& dir);
/// Whether a ray from origin along dir meets the sphere.
[[nodiscard]] bool ray_hits_sphere(const Vec3& centre, float radius, const Vec3& origin, const Vec3& dir);
/// Bounding box of count points spaced stride bytes apart; false for count 0.
bool compute_bounding_box(const void* points, uint32_t count, uint32_t stride, Vec3& min, Vec3& max);
/// Bounding sphere (box centre, largest distance) of count points spaced stride bytes apart.
bool compute_bounding_sphere(const void* points, uint32_t count, uint32_t stride, Vec3& centre, float& radius);
