// Where a model stands in its preview: fitted by its largest extent of at
// least 1 m, so a 0.5 m cube draws at half the size of a 1 m cube and a flat
// decal is not stretched.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/editors_local.h"

namespace {

// Length of the placed model's x axis: its scale in the picture.
float placed_scale(const Vec3& lo, const Vec3& hi) {
    const Matrix m = thumbnail_placement(lo, hi);
    return std::sqrt(m._11 * m._11 + m._12 * m._12 + m._13 * m._13);
}

TEST(ModelThumbnail, FitsByTheLargestExtentOfAtLeastOneMetre) {
    const struct {
        Vec3 lo, hi;
        float scale;
    } cases[] = {
        {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0.7f},     // 1 m cube
        {{-0.25f, -0.25f, -0.25f}, {0.25f, 0.25f, 0.25f}, 0.7f},  // 0.5 m: counted as 1 m, drawn half as large
        {{-1, 0, -1}, {1, 0, 1}, 0.35f},                       // a flat 2 m decal
        {{0, 0, 0}, {10, 2, 4}, 0.07f},
    };
    for (const auto& c : cases) EXPECT_NEAR(placed_scale(c.lo, c.hi), c.scale, 1e-5f);
}

}  // namespace
