// The globe's visible cap: its size and scale by altitude, rows past a pole,
// and the halo's rings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "terrain/terrain_local.h"

namespace {

constexpr float kFar = 200000;

struct CapCase {
    float altitude;
    int32_t n;
};

TEST(GlobeCap, SizeAndScaleFollowTheAltitude) {
    const CapCase cases[] = {{0, 24}, {25000, 23}, {2000000, 21}, {10000000, 17}, {-30000, 23}};
    const float r = kGlobeEarthRadius;
    for (const CapCase& c : cases) {
        const GlobeCap cap = globe_build_cap(c.altitude, 7, 45, kFar, nullptr);
        SCOPED_TRACE(c.altitude);
        EXPECT_EQ(cap.n, c.n);
        const float d = r + std::fabs(c.altitude);
        EXPECT_FLOAT_EQ(cap.centre_distance, d);
        EXPECT_NEAR(cap.horizon_length, std::sqrt(d * d - r * r), 1.0f);
        // The horizon, scaled, lies 10 km inside the far plane (on the ground: a horizon of 1 m).
        EXPECT_NEAR(cap.scale * std::max(1.0f, cap.horizon_length), kFar - 10000, 1.0f);
        EXPECT_NEAR(std::cos(cap.cap_angle), r / d, 1e-5f);
        EXPECT_TRUE(std::isfinite(cap.scale));
    }
}

TEST(GlobeCap, VerticesLieOnTheScaledSphereAroundTheCameraPoint) {
    std::vector<GlobeVertex> v(kGlobeVertexCapacity);
    const GlobeCap cap = globe_build_cap(30000, 7, 45, kFar, v.data());
    ASSERT_EQ(cap.triangles, 2 * (2 * cap.n) * (2 * cap.n));
    const float s = cap.scale * kGlobeEarthRadius;
    float lowest_u = 1, highest_u = 0;
    for (int32_t i = 0; i < cap.triangles * 3; ++i) {
        const GlobeVertex& g = v[size_t(i)];
        ASSERT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), s, s * 1e-5f);
        EXPECT_EQ(g.nx, g.x);
        lowest_u = std::min(lowest_u, g.u);
        highest_u = std::max(highest_u, g.u);
    }
    // Centred on 7 degrees east: u = 0.5 + 7 / 360 in the middle of the span.
    EXPECT_NEAR((lowest_u + highest_u) / 2, 0.5f + 7.0f / 360, 1e-4f);
}

TEST(GlobeCap, APoleInViewCoversEveryLongitudeAndDropsRowsBeyondIt) {
    std::vector<GlobeVertex> v(kGlobeVertexCapacity);
    const GlobeCap cap = globe_build_cap(2000000, 0, 80, kFar, v.data());
    // The cap reaches past 90 degrees: some rows lie wholly beyond the pole.
    EXPECT_LT(cap.triangles, 2 * (2 * cap.n) * (2 * cap.n));
    EXPECT_GT(cap.triangles, 0);
    float lowest_u = 10, highest_u = -10, lowest_v = 1;
    for (int32_t i = 0; i < cap.triangles * 3; ++i) {
        lowest_u = std::min(lowest_u, v[size_t(i)].u);
        highest_u = std::max(highest_u, v[size_t(i)].u);
        lowest_v = std::min(lowest_v, v[size_t(i)].v);
    }
    EXPECT_NEAR(highest_u - lowest_u, 1.0f, 1e-4f);
    EXPECT_NEAR(lowest_v, 0.0f, 1e-6f);  // clamped at the pole
}

TEST(GlobeCap, NonFiniteCameraGivesNoMesh) {
    std::vector<GlobeVertex> v(kGlobeVertexCapacity);
    EXPECT_EQ(globe_build_cap(NAN, 0, 0, kFar, v.data()).triangles, 0);
    EXPECT_EQ(globe_build_cap(1000, INFINITY, 0, kFar, v.data()).triangles, 0);
}

TEST(GlobeHalo, TwoBandsOfSeventyTwoSegmentsFadingOutwards) {
    std::vector<HaloVertex> v(kHaloVertexCapacity);
    ASSERT_EQ(globe_build_halo(v.data()), 864);
    // The first segment of the inner band: inner ring, outer ring, inner ring one step on.
    EXPECT_FLOAT_EQ(v[0].x, 0.99f);
    EXPECT_FLOAT_EQ(v[0].y, -0.01f);
    EXPECT_EQ(v[0].colour, 0xFFACD3EAu);
    EXPECT_FLOAT_EQ(v[1].x, 1.01f);
    EXPECT_EQ(v[1].colour, 0xA02A5499u);
    EXPECT_NEAR(v[2].z, 0.99f * std::sin(2 * 3.14159265f / 72), 1e-6f);
    // The outer band ends in a transparent ring.
    EXPECT_EQ(v[432 + 1].colour, 0x00000080u);
    EXPECT_FLOAT_EQ(v[432 + 1].y, 1.0f);
}

}  // namespace
