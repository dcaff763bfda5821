// The chart overlay over lands of known shape: the level tables, CONREC's
// lines on a plane and a cone, the segment cap and the sounding numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/map_places.h"
#include "scene/gui/chart_overlay.h"
#include "support/null_neighbours.h"

namespace {

// A scenery of 1000 x 1000 cells over (0, 0)-(1, 1) degrees whose height is a
// function of the grid position.
struct ShapedLand : Land {
    float (*height)(float column, float row) = nullptr;
    bool land_map_places(MapPlaces& out) const override {
        out = MapPlaces{};
        out.scenery = true;
        out.west = 0, out.east = 1, out.south = 0, out.north = 1;
        out.columns = out.rows = 1000;
        out.outside_height = -100;
        return true;
    }
    float land_grid_height(float column, float row) const override { return height(column, row); }
};

// The window inside the scenery the tests chart, on a unit square of the overlay.
constexpr float kWest = 0.1f, kSouth = 0.1f, kEast = 0.9f, kNorth = 0.9f;

struct ChartTest : ::testing::Test {
    NeighboursScope scope;
    ShapedLand land;
    void SetUp() override { neighbours().land = &land; }
    void build(bool marine) { chart_build_grid(0, 0, 1, 1, kWest, kSouth, kEast, kNorth, marine); }
};

TEST(ChartLevels, FollowTheRangeOnScreen) {
    const struct {
        bool marine;
        float lowest, highest;
        float levels[kChartLevels];
    } cases[] = {
        {true, -1500, 0, {-1000, -500, -200, -100, 0}}, {true, -1000, 0, {-500, -200, -100, -50, 0}},
        {true, -500, 0, {-200, -100, -50, -20, 0}},     {true, 40, 300, {-100, -50, -20, -10, 0}},  // all land
        {false, 0, 5001, {0, 500, 1000, 2000, 5000}},   {false, 0, 500, {0, 20, 50, 100, 200}},
        {false, 0, 501, {0, 50, 100, 200, 500}},        {false, -30, 200, {0, 10, 20, 50, 100}},
    };
    for (const auto& c : cases) {
        float out[kChartLevels];
        chart_levels(c.marine, c.lowest, c.highest, out);
        for (int i = 0; i < kChartLevels; ++i) EXPECT_EQ(out[i], c.levels[i]) << c.lowest << " " << c.highest << " " << i;
    }
}

// Heights rising northwards, 800 m over the window: each level is one straight line across.
TEST_F(ChartTest, APlaneGivesStraightLinesAtItsLevels) {
    land.height = [](float, float row) { return row - 500; };
    build(true);
    const ChartOverlay& c = chart_overlay();
    ASSERT_GT(c.line_count, 0);
    int on_level[kChartLevels] = {};
    for (int i = 0; i < c.line_count; ++i) {
        const float h = 800 * c.lines[i].y - 400;  // the plane's height under the vertex
        bool found = false;
        for (int k = 0; k < kChartLevels; ++k)
            if (std::fabs(h - c.levels[k]) < 0.05f) found = true, ++on_level[k];
        EXPECT_TRUE(found) << "a vertex at height " << h;
    }
    for (int k = 0; k < kChartLevels; ++k) EXPECT_GE(on_level[k], 2 * 63) << "level " << c.levels[k] << " not across";
}

// A cone 100 m high whose slope falls 0.5 m a cell: each level a ring around its top.
TEST_F(ChartTest, AConeGivesRingsAroundItsTop) {
    land.height = [](float column, float row) { return 100 - 0.5f * std::hypot(column - 500, row - 500); };
    build(false);
    const ChartOverlay& c = chart_overlay();
    EXPECT_EQ(c.levels[4], 100.0f);
    int rings[kChartLevels] = {};
    for (int i = 0; i < c.line_count; ++i) {
        const float d = std::hypot(800 * c.lines[i].x - 400, 800 * c.lines[i].y - 400);
        const float h = 100 - 0.5f * d;
        bool found = false;
        for (int k = 0; k < kChartLevels; ++k)
            if (std::fabs(h - c.levels[k]) < 1.0f) found = true, ++rings[k];
        EXPECT_TRUE(found) << "a vertex at height " << h;
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(rings[k], 20) << "no ring at " << c.levels[k];
    EXPECT_EQ(rings[4], 0) << "the top lies between samples";
}

// Heights flipping between -40 and +40 every sample cross each level in every cell.
TEST_F(ChartTest, SegmentsStopAtTheCap) {
    land.height = [](float column, float row) {
        const int u = static_cast<int>(std::lround((column - 100) * 63 / 800)), q = static_cast<int>(std::lround((row - 100) * 63 / 800));
        return (u + q) % 2 ? 40.0f : -40.0f;
    };
    build(false);
    EXPECT_EQ(chart_overlay().line_count, 2 * 8189);
}

TEST_F(ChartTest, NumbersStandOnAStaggeredGrid) {
    struct Case {
        float depth;
        bool marine;
        int count;
        const char* text;
    } cases[] = {
        {-25.7f, true, 46, "25"}, {-0.5f, true, 46, "0"}, {30, true, 0, ""}, {30, false, 46, "30"}, {-20, false, 0, ""},
    };
    for (const Case& c : cases) {
        static float depth;
        depth = c.depth;
        land.height = [](float, float) { return depth; };
        build(c.marine);
        ChartNumber numbers[64];
        const int n = chart_numbers(numbers, 64);
        ASSERT_EQ(n, c.count) << c.depth;
        if (n == 0) continue;
        EXPECT_STREQ(numbers[0].text, c.text);
        // The second row starts half a step in.
        EXPECT_FLOAT_EQ(numbers[7].x, 5.0f / 63);
        EXPECT_FLOAT_EQ(numbers[7].y, 10.0f / 63);
    }
}

// Without a scenery every sample is the outside height.
TEST(ChartWithoutScenery, SamplesTheOutsideHeight) {
    NeighboursScope scope;
    NullLand land;
    neighbours().land = &land;
    chart_build_grid(0, 0, 1, 1, 0, 0, 1, 1, false);
    ChartNumber numbers[64];
    EXPECT_EQ(chart_numbers(numbers, 64), 0);
    EXPECT_EQ(chart_overlay().line_count, 0);
}

}  // namespace
