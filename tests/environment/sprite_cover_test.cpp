#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "environment/environment_local.h"

namespace {

// A level from rows of '#' (alpha) and '.' (transparent), one byte a texel.
void add_level(SpriteCover& c, const std::vector<std::string>& rows) {
    std::vector<uint8_t> alpha;
    for (const std::string& r : rows)
        for (const char t : r) alpha.push_back(t == '#' ? 200 : 0);
    sprite_cover_add_level(c, c.levels, uint32_t(rows[0].size()), uint32_t(rows.size()), alpha.data(), 1,
                           rows[0].size());
}

void expect_rect(const SpriteCover& c, int level, float u0, float v0, float u1, float v1, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_LT(level, c.levels);
    EXPECT_FLOAT_EQ(c.rect[level][0], u0);
    EXPECT_FLOAT_EQ(c.rect[level][1], v0);
    EXPECT_FLOAT_EQ(c.rect[level][2], u1);
    EXPECT_FLOAT_EQ(c.rect[level][3], v1);
}

// A bilinear read gives weight to a texel from half a texel before it to half a texel after it;
// on a wrapped border it also reaches the far border; a coarser level only widens the rectangle.
TEST(SpriteCover, RectanglesReachHalfATexelPastTheAlphaAndGrowWithTheLevels) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        float u0, v0, u1, v1;
    };
    const Case cases[] = {
        {"inside", {"........", "..##....", "...#....", "........"}, 1.5f / 8, 0.5f / 4, 4.5f / 8, 3.5f / 4},
        {"left border reaches the right", {"........", "#.......", "........", "........"}, 0, 0.5f / 4, 1, 2.5f / 4},
        {"bottom border reaches the top", {"........", "........", "........", "....#..."}, 3.5f / 8, 0, 5.5f / 8, 1},
        {"nothing", {"....", "...."}, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SpriteCover cover;
        add_level(cover, c.rows);
        expect_rect(cover, 0, c.u0, c.v0, c.u1, c.v1, c.what);
    }

    SpriteCover tree;
    add_level(tree, {"........", "...##...", "..####..", "...##..."});
    add_level(tree, {"....", ".##.", "...."});  // uneven on purpose: each level keeps its own size
    add_level(tree, {"##"});
    expect_rect(tree, 0, 1.5f / 8, 0, 6.5f / 8, 1, "level 0, its bottom row reaching the top");
    expect_rect(tree, 1, 0.5f / 4, 0, 3.5f / 4, 1, "level 1 widens it");
    expect_rect(tree, 2, 0, 0, 1, 1, "level 2 covers all");
    EXPECT_EQ(tree.levels, 3);

    SpriteCover skipped;
    add_level(skipped, {"#"});
    sprite_cover_add_level(skipped, 3, 1, 1, nullptr, 1, 1);
    EXPECT_EQ(skipped.levels, 0) << "a level out of order leaves no cover";
}

// The rectangle a level gives, and the whole one where nothing is known or nothing shows.
TEST(SpriteCover, RectOfALevel) {
    SpriteCover c;
    add_level(c, {"........", "..##....", "...#....", "........"});
    float r[4];
    EXPECT_TRUE(sprite_cover_rect(c, 0, r));
    EXPECT_FLOAT_EQ(r[0], 1.5f / 8);
    EXPECT_FLOAT_EQ(r[3], 3.5f / 4);
    SpriteCover empty;
    add_level(empty, {"..", ".."});
    for (const auto& [cover, level] : {std::pair{&c, 1}, std::pair{&c, -1}, std::pair{&empty, 0}}) {
        EXPECT_FALSE(sprite_cover_rect(*cover, level, r)) << level;
        EXPECT_EQ(r[0], 0);
        EXPECT_EQ(r[1], 0);
        EXPECT_EQ(r[2], 1);
        EXPECT_EQ(r[3], 1);
    }
}

// The level a sprite takes: the finest for one filling the view, coarser with distance (one
// level per doubling), and the last for an orthographic view, a lowest level set or an edge-on quad.
TEST(SpriteCover, LevelFollowsTheSpritesSizeOnTheScreen) {
    SpriteCover c;
    for (uint32_t n = 64; n >= 1; n /= 2) {
        std::vector<std::string> rows(n, std::string(n, '.'));
        rows[n / 2][n / 2] = '#';
        add_level(c, rows);
    }
    ASSERT_EQ(c.levels, 7);
    const Viewport vp{0, 0, 1280, 720, 0, 1};
    const Matrix projection = matrix_perspective_fov_lh(kPi / 4, 1280.0f / 720, 1, 10000);
    const Matrix view = matrix_look_at_lh({0, 2, -10}, {0, 2, 0}, {0, 1, 0});
    const SpriteView near_view = sprite_view(view, projection, vp, 0, 0);
    ASSERT_TRUE(near_view.bounded);
    EXPECT_NEAR(near_view.eye.z, -10, 1e-4);
    // 64 texels over 4 m: at 10 m about 350 pixels, magnified: level 0.
    const Vec3 across{4, 0, 0}, down{0, -4, 0};
    Vec3 at{0, 2, 0};
    EXPECT_EQ(sprite_cover_level(c, near_view, at, across, down), 0);
    int previous = 0;
    for (const float z : {100.0f, 400.0f, 1600.0f}) {
        at.z = z;
        const int level = sprite_cover_level(c, near_view, at, across, down);
        EXPECT_GE(level, previous + 1) << z;
        previous = level;
    }
    EXPECT_EQ(previous, 6);
    float bias = 1;
    uint32_t bias_bits = 0;
    std::memcpy(&bias_bits, &bias, 4);
    at.z = 100;
    EXPECT_EQ(sprite_cover_level(c, sprite_view(view, projection, vp, bias_bits, 0), at, across, down),
              sprite_cover_level(c, near_view, at, across, down) + 1);
    EXPECT_EQ(sprite_cover_level(c, sprite_view(view, matrix_ortho_lh(100, 100, 0, 100), vp, 0, 0), at, across, down),
              6);
    EXPECT_EQ(sprite_cover_level(c, sprite_view(view, projection, vp, 0, 2), at, across, down), 6);
    EXPECT_EQ(sprite_cover_level(c, near_view, {0, 2, -5}, {0, 0, 4}, down), 6) << "seen edge on";
}

}  // namespace
