#include "platform/view_volume.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A 90-degree square view from the origin along +z, near plane at 1 m.
void box_corners(const Vec3& lo, const Vec3& hi, Vec4 (&out)[8]) {
    const Matrix proj = matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f);
    for (int i = 0; i < 8; ++i)
        out[i] = vec4_transform({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f}, proj);
}

TEST(ViewVolume, BoxBoundsAreCutAtTheNearPlane) {
    struct Case {
        const char* name;
        Vec3 lo, hi;
        float x0, y0, x1, y1;
    } cases[] = {
        // Wholly in front: the nearest face's corners bound it.
        {"ahead", {-1, -1, 9}, {1, 1, 11}, -1 / 9.0f, -1 / 9.0f, 1 / 9.0f, 1 / 9.0f},
        // Round the eye, below it (a cockpit's own shadow on the ground): only what lies
        // beyond the near plane counts, so the upper part of the view stays out.
        {"round the eye", {-5, -3, -5}, {5, -1, 5}, -5, -3, 5, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec4 corners[8];
        box_corners(c.lo, c.hi, corners);
        float x0, y0, x1, y1;
        ASSERT_TRUE(box_clip_bounds(corners, x0, y0, x1, y1));
        EXPECT_NEAR(x0, c.x0, 1e-4f);
        EXPECT_NEAR(y0, c.y0, 1e-4f);
        EXPECT_NEAR(x1, c.x1, 1e-4f);
        EXPECT_NEAR(y1, c.y1, 1e-4f);
    }
}

TEST(ViewVolume, BoxBehindTheEyeIsEmptyAndUnplaceableFails) {
    Vec4 corners[8];
    float x0, y0, x1, y1;
    box_corners({-1, -1, -10}, {1, 1, -5}, corners);
    ASSERT_TRUE(box_clip_bounds(corners, x0, y0, x1, y1));
    EXPECT_GT(x0, x1);

    box_corners({-1, -1, 9}, {1, 1, 11}, corners);
    corners[3].x = std::nanf("");
    EXPECT_FALSE(box_clip_bounds(corners, x0, y0, x1, y1));
}

}  // namespace
