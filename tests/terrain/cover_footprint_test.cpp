// The ground under an opaque decal: the patch quarters its box, seen from
// above, comes within the margin of, and no others.
#include <gtest/gtest.h>

#include <random>

#include "platform/math3d.h"
#include "terrain/terrain_local.h"

namespace {

constexpr float kSide = 256;  // metres along a patch's side

TerrainPatch patch_at(float x, float z) {
    TerrainPatch t;
    t.x = x, t.z = z;
    t.quads = 16, t.quad_size = kSide / 16;
    return t;
}

// A runway-like strip: its box 1 x 0.2 x 1 scaled to length x width, turned
// by `heading` (radians about y) and placed with its middle at x, z.
CoverFootprint strip(float length, float width, float heading, float x, float z) {
    const Matrix world = matrix_scaling(length, 1, width) * matrix_rotation_y(heading) * matrix_translation(x, 0, z);
    return cover_footprint({-0.5f, 0, -0.5f}, {0.5f, 0.2f, 0.5f}, world);
}

TEST(CoverFootprint, QuartersAlongAStripAreCoveredAndTheOthersNot) {
    const Matrix at_origin = matrix_identity();
    struct Case {
        const char* what;
        CoverFootprint cover;
        float margin;
        uint32_t quarters;
    };
    // The patch spans 0..256 in x and z; quarter bit 1 is the upper half in x, bit 2 in z.
    const Case cases[] = {
        {"along x through the lower half in z", strip(2400, 45, 0, 128, 60), 1, 0x3},
        {"along x through the middle", strip(2400, 45, 0, 128, 128), 1, 0xF},
        {"along z through the upper half in x", strip(2400, 45, kPi / 2, 200, 128), 1, 0xA},
        // A circle round the strip's middle would take the whole patch.
        {"far beside the patch's corner, diagonal", strip(2400, 45, -kPi / 4, -100, 400), 1, 0},
        {"diagonal, across the corner quarter's corner", strip(2400, 45, kPi / 4, 0, 0), 1, 0x1},
        {"half a metre short of the patch", strip(100, 45, 0, -50.5f, 128), 1, 0x5},
        {"half a metre short, no margin", strip(100, 45, 0, -50.5f, 128), 0, 0},
        {"far away", strip(100, 45, 0, 5000, 5000), 1, 0},
    };
    const TerrainPatch t = patch_at(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quarters_covered(t, at_origin, &c.cover, 1, c.margin), c.quarters);
    }
    // The patch's placement moves its ground: the strip along x through z 60, seen by a
    // patch placed 200 m north, lies south of it.
    const CoverFootprint south = strip(2400, 45, 0, 128, 60);
    EXPECT_EQ(quarters_covered(t, matrix_translation(0, 0, 200), &south, 1, 1), 0u);
    // Any of several footprints covers.
    const CoverFootprint two[] = {strip(100, 20, 0, 5000, 5000), strip(20, 20, 0, 200, 200)};
    EXPECT_EQ(quarters_covered(t, at_origin, two, 2, 1), 0x8u);
}

// A box tilted on edge: its height, not its width, lies along the ground.
TEST(CoverFootprint, ATiltedBoxCoversWhatItsHeightReaches) {
    // Turned a quarter about z, the box's 100 m of height runs along -x from its base at x 20,
    // into the patch's lower half in x; its 2 m of width lie across z 128.
    const Matrix world = matrix_rotation_z(kPi / 2) * matrix_translation(20, 0, 128);
    const CoverFootprint c = cover_footprint({-1, 0, -1}, {1, 100, 1}, world);
    EXPECT_EQ(quarters_covered(patch_at(0, 0), matrix_identity(), &c, 1, 0), 0x5u);
    EXPECT_EQ(quarters_covered(patch_at(-256, 0), matrix_identity(), &c, 1, 0), 0xAu);
}

// Every point of a random turned, scaled box seen from above that lies in a
// quarter marks that quarter.
TEST(CoverFootprint, NoQuarterUnderARandomBoxIsMissed) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const TerrainPatch t = patch_at(0, 0);
    for (int round = 0; round < 200; ++round) {
        const Matrix world = matrix_scaling(1 + 300 * unit(random), 1 + 5 * unit(random), 1 + 60 * unit(random)) *
                             matrix_rotation_yaw_pitch_roll(6.3f * unit(random), 0.3f * unit(random) - 0.15f, 0) *
                             matrix_translation(-200 + 650 * unit(random), 0, -200 + 650 * unit(random));
        const Vec3 lo{-0.5f, 0, -0.5f}, hi{0.5f, 1, 0.5f};
        const CoverFootprint c = cover_footprint(lo, hi, world);
        const uint32_t covered = quarters_covered(t, matrix_identity(), &c, 1, 0);
        for (int k = 0; k < 400; ++k) {
            const Vec3 local{lo.x + unit(random), lo.y + unit(random), lo.z + unit(random)};
            const Vec3 p = vec3_transform_coord(local, world);
            for (int q = 0; q < 4; ++q) {
                float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
                t.quarter_footprint(q, x0, z0, x1, z1);
                if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) {
                    ASSERT_TRUE(covered & (1u << q)) << "round " << round << " quarter " << q;
                }
            }
        }
    }
}

}  // namespace
