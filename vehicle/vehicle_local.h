// Helpers shared inside the vehicle library.
#pragma once

#include "vehicle/vehicle.h"

/// Scene position of the mass frame, or of the root body while there is no frame, m.
Vec3 vehicle_position(const VehicleObject& v);
/// World side (x), up (y) and forward (z) axes of the body frame (else the mass frame,
/// else the root body).
void vehicle_body_axes(const VehicleObject& v, Vec3& side, Vec3& up, Vec3& forward);
/// Row r (0..3) of a matrix: the x, y, z axes and the translation.
inline Vec3 matrix_row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
/// v limited to lo..hi.
inline float clamp_value(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
