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
