// The flattened water the land hides: marked only where every sight line of
// the view to it passes below the land (or water left drawn) nearer to the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "terrain/terrain_local.h"

namespace {

constexpr float kPatch = 960;  // metres along a patch's side
constexpr int kQuads = 8;      // quads along it, one block each

// A square of patches from -extent to +extent about the eye's ground point;
// each block's lowest vertex the least of the ground's heights at its corners
// and middles, with water wherever that is at or below 0 (each quarter holding
// water when a block of it does).
struct Land {
    std::vector<TerrainPatch> patches;
    std::vector<TerrainPatch*> list;

    Land(float extent, const std::function<float(float x, float z)>& ground) {
        const int side = int(2 * extent / kPatch);
        patches.resize(size_t(side * side));
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                TerrainPatch& t = patches[size_t(i * side + j)];
                t.x = -extent + float(j) * kPatch, t.z = -extent + float(i) * kPatch;
                t.quads = kQuads, t.quad_size = kPatch / kQuads;
                t.blocks = kQuads, t.block_quads = 1;
                for (int bi = 0; bi < kQuads; ++bi)
                    for (int bj = 0; bj < kQuads; ++bj) {
                        // The lowest of the block's corners, sides' middles and middle.
                        float h = 1e30f;
                        for (int k = 0; k < 9; ++k)
                            h = std::min(h, ground(t.x + (float(bj) + 0.5f * float(k % 3)) * t.quad_size,
                                                   t.z + (float(bi) + 0.5f * float(k / 3)) * t.quad_size));
                        t.block_bottom[bi][bj] = h;
                        if (h <= 0) t.water_by_quarters[(bi >= kQuads / 2 ? 2 : 0) + (bj >= kQuads / 2 ? 1 : 0)] += 3;
                    }
                list.push_back(&t);
            }
    }
    void mark(const Vec3& eye, const ViewSector& view = {}) {
        mark_hidden_water(list.data(), int32_t(list.size()), eye, 0, view);
    }
    // Water quarters whose directions from the eye's ground point (degrees from +x towards
    // +z, least and most over the corners) and distance of the middle `pick` takes, and
    // how many of them are hidden.
    std::pair<int, int> water(const std::function<bool(float lo, float hi, float r)>& pick) const {
        int found = 0, hidden = 0;
        for (const TerrainPatch& t : patches)
            for (int q = 0; q < 4; ++q) {
                if (t.water_by_quarters[q] == 0) continue;
                const float x0 = t.x + (q & 1 ? 0.5f : 0) * kPatch, z0 = t.z + (q & 2 ? 0.5f : 0) * kPatch;
                float lo = 1e9f, hi = -1e9f;
                for (int k = 0; k < 4; ++k) {
                    const float a = std::atan2(z0 + (k & 2 ? kPatch / 2 : 0), x0 + (k & 1 ? kPatch / 2 : 0)) * 57.29578f;
                    lo = std::min(lo, a), hi = std::max(hi, a);
                }
                if (hi - lo > 180) continue;  // across the -x axis
                if (!pick(lo, hi, std::hypot(x0 + kPatch / 4, z0 + kPatch / 4))) continue;
                ++found;
                hidden += t.hidden_water >> q & 1;
            }
        return {found, hidden};
    }
};

// An island 2.4 km about the eye's ground point at `height`, sea beyond it.
float island(float x, float z, float height) { return std::hypot(x, z) < 2400 ? height : -20; }

bool far_out(float, float, float r) { return r > 4000 && r < 9000; }

TEST(HiddenWater, TheSeaBeyondAPlateauIsHiddenFromItsEdgeNotFromAbove) {
    struct Case {
        const char* name;
        float plateau, eye;
        bool hidden;
    };
    const Case cases[] = {
        {"eye 2 m above a plateau of 198 m", 198, 200, true},
        {"eye 20 m above it", 198, 218, true},
        // From 2 km up the sea beyond the island's edge shows.
        {"eye 2000 m above it", 198, 2198, false},
        // The island no higher than the sea: nothing stands between.
        {"a flat island at sea level", 0, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land land(9600, [&](float x, float z) { return island(x, z, c.plateau); });
        land.mark({0, c.eye, 0});
        const auto [water, hidden] = land.water(far_out);
        ASSERT_GT(water, 20);
        EXPECT_EQ(hidden, c.hidden ? water : 0);
    }
}

TEST(HiddenWater, OnlyTheDirectionsTheLandStandsInAreHidden) {
    // Land 200 m high within 30 degrees of +x and 2.4 km, sea all round beyond; the eye at 50 m.
    Land land(9600, [](float x, float z) {
        return std::fabs(z) < 0.57735f * x && std::hypot(x, z) < 2400 ? 200.0f : -20.0f;
    });
    const Vec3 eye{0, 50, 0};
    land.mark(eye);
    const auto within = land.water([](float lo, float hi, float r) { return far_out(lo, hi, r) && lo > -28 && hi < 28; });
    const auto beyond = land.water([](float lo, float hi, float r) { return far_out(lo, hi, r) && (lo > 32 || hi < -32); });
    const auto across = land.water([](float lo, float hi, float r) { return far_out(lo, hi, r) && lo < 28 && hi > 32; });
    ASSERT_GT(within.first, 0);
    ASSERT_GT(beyond.first, 0);
    ASSERT_GT(across.first, 0);
    EXPECT_EQ(within.second, within.first);
    EXPECT_EQ(beyond.second, 0);
    EXPECT_EQ(across.second, 0) << "the part beyond 30 degrees shows";
    // A narrow view 22 degrees round from +x sees the straddling water only within the land's directions.
    const Matrix view = matrix_look_at_lh(eye, {eye.x + 927, eye.y, eye.z + 375}, {0, 1, 0});
    const ViewSector sector = view_sector(view, matrix_perspective_fov_lh(0.2f, 1.0f, 1, 30000));
    ASSERT_FALSE(sector.whole);
    land.mark(eye, sector);
    const auto seen = land.water([](float lo, float hi, float r) { return far_out(lo, hi, r) && lo > 18 && lo < 26 && hi > 32; });
    ASSERT_GT(seen.first, 0);
    EXPECT_EQ(seen.second, seen.first);
}

// Whether the sight line from the eye to the water point (px, 0, pz) passes below the
// blocks' lowest points somewhere nearer than `before` metres (across the ground): each
// block it crosses, walked cell by cell.
bool passes_below(const Land& land, float extent, const Vec3& eye, float px, float pz, float before) {
    const float cell = kPatch / kQuads;
    const int cells = int(2 * extent / cell);
    const float dx = px - eye.x, dz = pz - eye.z, length = std::hypot(dx, dz);
    const float ux = dx / length, uz = dz / length;
    const auto field = [&](int ci, int cj) {
        const int side = cells / kQuads;
        const TerrainPatch& t = land.patches[size_t((ci / kQuads) * side + cj / kQuads)];
        const float bottom = t.block_bottom[ci % kQuads][cj % kQuads];
        return bottom <= 0 ? 0.0f : bottom;
    };
    int ci = int(std::floor((eye.z + extent) / cell)), cj = int(std::floor((eye.x + extent) / cell));
    const int si = uz > 0 ? 1 : -1, sj = ux > 0 ? 1 : -1;
    const auto next = [&](float at, float u, int c, int step) {
        if (u == 0) return 1e30f;
        const float edge = -extent + float(c + (step > 0 ? 1 : 0)) * cell;
        return (edge - at) / u;
    };
    float r = 0;
    while (r < before && ci >= 0 && cj >= 0 && ci < cells && cj < cells) {
        const float ti = next(eye.z, uz, ci, si), tj = next(eye.x, ux, cj, sj);
        const float out = std::min({ti, tj, before});
        // The line falls all the way: lowest where it leaves the cell.
        if (eye.y - eye.y * out / length < field(ci, cj)) return true;
        r = out;
        (ti < tj ? ci : cj) += ti < tj ? si : sj;
    }
    return false;
}

// However the land lies, a quarter marked hidden has no sight line to it that
// stays above the land nearer than it.
TEST(HiddenWater, EveryQuarterMarkedIsBehindLandAlongEverySightLineTried) {
    constexpr float kExtent = 9600;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int marked = 0;
    for (int round = 0; round < 6; ++round) {
        // Hills of 50 to 400 m on a sea bed of -30 m.
        float hills[8][4];
        for (auto& h : hills) h[0] = 8000 * (unit(random) - 0.5f), h[1] = 8000 * (unit(random) - 0.5f),
                              h[2] = 600 + 2000 * unit(random), h[3] = 50 + 350 * unit(random);
        const auto ground = [&](float x, float z) {
            float g = -30;
            for (auto& h : hills)
                g = std::max(g, h[3] - 30 - h[3] * ((x - h[0]) * (x - h[0]) + (z - h[1]) * (z - h[1])) / (h[2] * h[2]));
            return g;
        };
        Land land(kExtent, ground);
        // The eye 5 to 305 m above the ground or the sea under it.
        Vec3 eye{3000 * (unit(random) - 0.5f), 0, 3000 * (unit(random) - 0.5f)};
        eye.y = std::max(0.0f, ground(eye.x, eye.z)) + 5 + 300 * unit(random) * unit(random);
        land.mark(eye);
        for (const TerrainPatch& t : land.patches)
            for (int q = 0; q < 4; ++q) {
                if (!(t.hidden_water >> q & 1)) continue;
                ++marked;
                const float x0 = t.x + (q & 1 ? 0.5f : 0) * kPatch, z0 = t.z + (q & 2 ? 0.5f : 0) * kPatch;
                const float nx = std::clamp(eye.x, x0, x0 + kPatch / 2) - eye.x;
                const float nz = std::clamp(eye.z, z0, z0 + kPatch / 2) - eye.z;
                const float nearest = std::hypot(nx, nz);
                for (int k = 0; k < 25; ++k) {
                    const float px = x0 + float(k % 5) / 4 * kPatch / 2, pz = z0 + float(k / 5) / 4 * kPatch / 2;
                    ASSERT_TRUE(passes_below(land, kExtent, eye, px, pz, nearest))
                        << "round " << round << ", water at " << px << ", " << pz;
                }
            }
    }
    EXPECT_GT(marked, 100) << "the rounds hid some water";
}

TEST(HiddenWater, NothingIsHiddenFromAnEyeAtOrBelowTheWater) {
    Land land(9600, [](float x, float z) { return island(x, z, 198); });
    for (const float eye : {0.0f, -5.0f, NAN}) {
        land.mark({0, eye, 0});
        EXPECT_EQ(land.water([](float, float, float) { return true; }).second, 0) << eye;
    }
}

TEST(HiddenWater, TheViewSectorHoldsTheViewsSightLines) {
    struct Case {
        const char* name;
        Vec3 at, up;
        float fov;
        bool whole;
        float first, last;  // diamond turns, or unused when whole
    };
    // Diamond turns: +x 0, +z 1, the diagonal between them 0.5.
    const Case cases[] = {
        {"level towards +x, 90 degrees across", {1, 0, 0}, {0, 1, 0}, 1.5707964f, false, -0.5f, 0.5f},
        {"level towards +z", {0, 0, 1}, {0, 1, 0}, 1.5707964f, false, 0.5f, 1.5f},
        {"straight down", {0, -1, 0}, {0, 0, 1}, 0.8f, true, 0, 0},
        {"steeply down, the vertical in view", {1, -4, 0}, {0, 1, 0}, 0.8f, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix view = matrix_look_at_lh({0, 0, 0}, c.at, c.up);
        const ViewSector s = view_sector(view, matrix_perspective_fov_lh(c.fov, 1.0f, 1, 1000));
        EXPECT_EQ(s.whole, c.whole);
        if (c.whole) continue;
        // The corner rays lie a little wider than the sides' middles.
        EXPECT_LE(s.first, c.first);
        EXPECT_GE(s.last, c.last);
        EXPECT_LT(s.last - s.first, 1.5f);
    }
    // A projection without a perspective's corners: every direction.
    EXPECT_TRUE(view_sector(Matrix(), matrix_ortho_lh(10, 10, 1, 100)).whole);
}

}  // namespace
