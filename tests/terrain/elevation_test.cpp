// Elevation files: the header's words, the row stretch, the water-depth fill
// and the load of a scenery's grid.
#include <cmath>

#include "land_fixture.h"

// Checks the elevation path from the outside in: header text is parsed into a struct or refused,
// single rows are stretched by a cosine, water cells are given depths, and a whole scenery is
// loaded from files. The first tests call the free functions on small hand-made inputs, so their
// numbers can be checked on paper. The load tests write a header and grid through the land
// fixture, name the scenery in the shared scene proxy, and only then call the loader.
TEST(ElevationHeader, WordsGiveDepthFlagOrRefusal) {
    struct Case {
        const char* what;
        TestHeader header;
        bool ok;
        bool depth;
    };
    TestHeader base;
    // Each change is made to a fresh copy of the base header, so a case differs from it only in
    // what its lambda sets.
    auto with = [&](auto change) {
        TestHeader h = base;
        change(h);
        return h;
    };
    // The depth flag comes from either the title word or a minimum strictly above 2. In the last
    // case both edges are finite floats, but their difference, 6e38, is beyond the largest float,
    // about 3.4e38.
    const Case cases[] = {
        {"plain", base, true, false},
        {"title word with has_depth", with([](TestHeader& h) { h.title = "sea_has_depth_v2"; }), true, true},
        {"minimum 3", with([](TestHeader& h) { h.minimum = "3"; }), true, true},
        {"minimum exactly 2", with([](TestHeader& h) { h.minimum = "2"; }), true, false},
        {"format int32", with([](TestHeader& h) { h.format = "int32"; }), false, false},
        {"rows 0", with([](TestHeader& h) { h.rows = "0"; }), false, false},
        {"columns past the cap", with([](TestHeader& h) { h.columns = "8193"; }), false, false},
        {"huge rows", with([](TestHeader& h) { h.rows = "99999999999"; }), false, false},
        {"north at south", with([](TestHeader& h) { h.north = h.south; }), false, false},
        {"east below west", with([](TestHeader& h) { h.east = 9; }), false, false},
        {"nan maximum", with([](TestHeader& h) { h.maximum = "nan"; }), false, false},
        {"inf minimum", with([](TestHeader& h) { h.minimum = "inf"; }), false, false},
        {"a span past the floats", with([](TestHeader& h) { h.west = -3e38f, h.east = 3e38f; }), false, false},
    };
    for (const Case& c : cases) {
        const std::string text = header_text(c.header);
        ElevationHeader out;
        EXPECT_EQ(parse_elevation_header(text.data(), text.size(), out), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(out.has_depth != 0, c.depth) << c.what;
        }
    }
    const std::string text = header_text(base);
    ElevationHeader out;
    // The length passed in marks the end of the text: the same buffer cut to half its size must be
    // refused.
    EXPECT_FALSE(parse_elevation_header(text.data(), text.size() / 2, out)) << "truncated";
    ASSERT_TRUE(parse_elevation_header(text.data(), text.size(), out));
    EXPECT_EQ(out.rows, 8);
    EXPECT_EQ(out.missing_value, -9999);
    EXPECT_NEAR(elevation_cell_size(out), 0.01f * 111120.0f / 8, 0.05f);
}

// Outputs come in the order west, south, east, north. A bad line gives 0 for its own bound and
// does not disturb the bounds after it.
TEST(ElevationHeader, ScanBoundsAfterTheEqualsSign) {
    float w, s, e, n;
    const std::string text = "a\nb\nc\nleft = 1.5\nlower 7\nright=nan\nupper = -3\n";
    read_header_bounds(text.data(), text.size(), w, s, e, n);
    EXPECT_FLOAT_EQ(w, 1.5f);
    EXPECT_EQ(s, 0) << "no '=' on the line";
    EXPECT_EQ(e, 0) << "not finite";
    EXPECT_FLOAT_EQ(n, -3.0f);
}

TEST(ElevationRows, StretchAboutTheCentreColumnWithDeepMargins) {
    const int16_t in[8] = {0, 10, 20, 30, 40, 50, 60, 70};
    int16_t out[8];
    // cos 0.5: d = 2 (b - 4) + 4; only 0 < d < 7 is inside.
    stretch_elevation_row(in, 8, 0.5f, -600, out);
    // Column 3 reads d = 2, column 4 d = 4 and column 5 d = 6. Column 2 gives d = 0, which is
    // already margin because the lower bound is strict.
    const int16_t half[8] = {-600, -600, -600, 20, 40, 60, -600, -600};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(out[b], half[b]) << b;
    // cos 0.8: column 3 reads d = 2.75, between 20 and 30.
    stretch_elevation_row(in, 8, 0.8f, -600, out);
    // 20 + 0.75 * 10 = 27.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(out[3], 27);
    EXPECT_EQ(out[4], 40);
    EXPECT_EQ(out[0], -600) << "d = -1 lies beyond the western edge";
    stretch_elevation_row(in, 8, 0.0f, -600, out);
    for (int16_t v : out) EXPECT_EQ(v, -600) << "a row at the pole";
}

TEST(WaterDepth, FiveByFiveFillAsWorkedByHand) {
    // Land along the south and west edges, water elsewhere; cell 200 m: deep -600, shore -60.
    int16_t grid[25] = {
        10, 10, 10, 10, 10,  // row 0 (south)
        10, 10, 0,  0,  0,   //
        10, 0,  0,  0,  0,   //
        10, 0,  0,  0,  0,   //
        10, 0,  0,  0,  0,   // row 4 (north)
    };
    apply_water_depth(grid, 5, 5, -600.0f);
    // The first row and column keep their land, while water on the last row and column goes
    // straight to deep. The land cell at row 1, column 1 sinks from 10 to -9, so the fill can
    // lower land next to water too. The result mirrors about the south-west to north-east
    // diagonal, as the input does.
    const int16_t expected[25] = {
        10, 10,   10,   10,   10,    //
        10, -9,   -60,  -60,  -600,  //
        10, -60,  -234, -356, -600,  //
        10, -60,  -356, -482, -600,  //
        10, -600, -600, -600, -600,  //
    };
    for (int i = 0; i < 25; ++i) EXPECT_EQ(grid[i], expected[i]) << "cell " << i;
}

TEST(WaterDepth, ThreeByThreeTouchesOnlyTheCentre) {
    int16_t grid[9] = {5, 5, 5, 5, 0, 5, 5, 5, 5};
    apply_water_depth(grid, 3, 3, -600.0f);
    // The centre becomes shore, and the smoothing leaves a cell at exactly shore depth.
    EXPECT_EQ(grid[4], -60);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(grid[i], 5);
}

class ElevationLoad : public LandTest {};

TEST_F(ElevationLoad, GridLoadsStretchedWithMissingValuesAtSeaLevel) {
    TestHeader h;
    std::vector<int16_t> grid = flat_grid(h, 100);
    // The centre column is the one the stretch leaves in place at any latitude, so the missing
    // value can be looked up at the same index after loading.
    grid[8 * 3 + 4] = -9999;  // row 3, centre column
    write_scenery("dem", h, grid);
    std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "dem");
    ASSERT_TRUE(land->land_load_dem());
    EXPECT_EQ(land->columns, 8);
    EXPECT_NEAR(land->cell_size, 0.01f * 111120.0f / 8, 0.05f);
    // Three cells of 138.9 m give a floor near -416.7 m, which the 16-bit margin heights hold as
    // -416.
    EXPECT_FLOAT_EQ(scene_proxy().terrain_floor, -3 * land->cell_size);
    EXPECT_EQ(land->heights[8 * 3 + 4], 0);
    // Column 5 reads at d = 5 or further east, so the missing cell beside it is not blended in.
    EXPECT_EQ(land->heights[8 * 3 + 5], 100);
    EXPECT_EQ(land->heights[0], int16_t(std::trunc(scene_proxy().terrain_floor))) << "the western margin is deep";
}

TEST_F(ElevationLoad, ShortOrMissingGridFails) {
    TestHeader h;
    std::vector<int16_t> grid = flat_grid(h, 100);
    // One value fewer than rows times columns is enough for the load to be refused.
    grid.pop_back();
    write_scenery("short", h, grid);
    std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "short");
    EXPECT_FALSE(land->land_load_dem());
    // Only the header is written here, so the load has to fail on the absent grid.
    write_text("scenery/nobin/nobin.hdr", header_text(h));
    std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "nobin");
    EXPECT_FALSE(land->land_load_dem());
}
