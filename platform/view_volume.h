// Culling against the view volume in clip space (row vectors, depth 0..w).
#pragma once

#include "platform/math3d.h"

/// Whether every one of the `count` clip-space points lies beyond one plane of
/// the view volume (left, right, bottom, top, near, far), so that nothing within
/// their hull reaches the screen. A point that is not a number counts as inside.
inline bool clip_points_beyond_one_plane(const Vec4* p, int count) {
    const auto all = [&](auto&& outside) {
        for (int i = 0; i < count; ++i)
            if (!outside(p[i])) return false;
        return true;
    };
    return all([](const Vec4& v) { return v.x < -v.w; }) || all([](const Vec4& v) { return v.x > v.w; }) ||
           all([](const Vec4& v) { return v.y < -v.w; }) || all([](const Vec4& v) { return v.y > v.w; }) ||
           all([](const Vec4& v) { return v.z < 0; }) || all([](const Vec4& v) { return v.z > v.w; });
}

/// The bounds in normalised device coordinates (x right, y up) of the part of a box
/// in front of the near plane (depth 0), the box given by its 8 clip-space corners,
/// corner i lying on the far side of each axis whose bit (1, 2, 4) i has. False when
/// a point of that part cannot be placed (at or behind the eye, or not a number);
/// with the box wholly behind the near plane, x0 > x1.
inline bool box_clip_bounds(const Vec4 (&corner)[8], float& x0, float& y0, float& x1, float& y1) {
    x0 = y0 = 1e30f, x1 = y1 = -1e30f;
    bool placed = true;
    const auto add = [&](const Vec4& q) {
        const float x = q.x / q.w, y = q.y / q.w;
        if (!(q.w > 1e-6f) || !(x > -1e30f && x < 1e30f) || !(y > -1e30f && y < 1e30f)) {
            placed = false;
            return;
        }
        x0 = x < x0 ? x : x0, y0 = y < y0 ? y : y0, x1 = x > x1 ? x : x1, y1 = y > y1 ? y : y1;
    };
    // The corners in front of the near plane, and where the box's edges cross it.
    for (int i = 0; i < 8 && placed; ++i) {
        const Vec4& a = corner[i];
        if (a.z >= 0) add(a);
        for (int bit = 1; bit < 8 && placed; bit <<= 1) {
            if (i & bit) continue;
            const Vec4& b = corner[i | bit];
            if ((a.z >= 0) == (b.z >= 0)) continue;
            const float t = a.z / (a.z - b.z);
            add({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0f, a.w + t * (b.w - a.w)});
        }
    }
    return placed;
}
