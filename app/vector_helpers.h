// Small helpers on row-vector matrices and 3-vectors used by the scene
// frames, the camera, picking, the overlay and the heads-up display. Larger
// operations (products, inverses, rotations) are in platform/math3d.h.
#pragma once

#include "platform/math3d.h"

/// x of the point (x, y, z) transformed by m: x*_11 + y*_21 + z*_31 + _41.
float matrix_point_x(float x, float y, float z, const Matrix& m);
/// y of the point (x, y, z) transformed by m: x*_12 + y*_22 + z*_32 + _42.
float matrix_point_y(float x, float y, float z, const Matrix& m);
/// z of the point (x, y, z) transformed by m: x*_13 + y*_23 + z*_33 + _43.
float matrix_point_z(float x, float y, float z, const Matrix& m);
/// The point (x, y, z) transformed by m, written to out; returns out.
Vec3& matrix_transform_point(Vec3& out, float x, float y, float z, const Matrix& m);

/// x of the direction (x, y, z) rotated by m (no translation).
float matrix_dir_x(float x, float y, float z, const Matrix& m);
/// y of the direction (x, y, z) rotated by m (no translation).
float matrix_dir_y(float x, float y, float z, const Matrix& m);
/// z of the direction (x, y, z) rotated by m (no translation).
float matrix_dir_z(float x, float y, float z, const Matrix& m);
/// The direction (x, y, z) rotated by m, written to out; returns out.
Vec3& matrix_transform_dir(Vec3& out, float x, float y, float z, const Matrix& m);

/// Row 1 of m (the right axis), written to out; returns out.
Vec3& matrix_x_axis(Vec3& out, const Matrix& m);
/// Row 2 of m (the up axis), written to out; returns out.
Vec3& matrix_y_axis(Vec3& out, const Matrix& m);
/// Row 3 of m (the forward axis), written to out; returns out.
Vec3& matrix_z_axis(Vec3& out, const Matrix& m);
/// Row 4 of m (the translation), written to out; returns out.
Vec3& matrix_position(Vec3& out, const Matrix& m);
/// _41, the x of the translation.
float matrix_position_x(const Matrix& m);
/// Adds (dx, dy, dz) metres to the translation row of m in place; returns m.
Matrix& matrix_translate(Matrix& m, float dx, float dy, float dz);

/// Heading of the forward axis in radians, atan2(_31, _33): 0 along +z, positive towards +x.
float matrix_heading(const Matrix& m);
/// Pitch of the forward axis in radians, -pi/2..pi/2, positive nose up.
float matrix_pitch(const Matrix& m);
/// Bank in radians, atan2(_12, _22).
float matrix_bank(const Matrix& m);

/// The second (y) component of v.
float vec3_y(const Vec3& v);
/// True only when every component of a and b is exactly equal.
bool vec3_equal(const Vec3& a, const Vec3& b);

/// Round view-cone test of a world point against a view matrix: false when the
/// point is less than 0.01 m in front of the camera, otherwise true when the
/// tangent of its angle from the view axis is below fov (radians).
bool point_in_view_cone(const Matrix& view, float fov, float x, float y, float z);
/// point_in_view_cone with the camera's view matrix and field of view as the
/// hub links them; false while no camera is linked.
bool point_in_view(float x, float y, float z);

/// Keeps a smoothed angle acc and the difference d = target - acc consistent:
/// when d > pi, acc += 2*pi and d -= 2*pi; when d < -pi, acc -= 2*pi and d += 2*pi.
void wrap_angle_pair(float& d, float& acc);
