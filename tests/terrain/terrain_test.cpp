// The terrain's patches: steps by distance, stitched edges, the land and water
// lists, vertices off the grid, and when the LOD update runs.
#include <algorithm>
#include <cmath>

#include "land_fixture.h"

class TerrainTest : public LandTest {
protected:
    // Hands a columns x rows grid of 30 m cells to the terrain and builds its patches.
    void build(int columns, int rows, const std::vector<int16_t>& heights) {
        give_grid(columns, rows, 30, heights);
        land->land_pass_grid_to_terrain();
        land->terrain.terrain_load_all();
    }
    std::vector<TerrainVertex> vertices(const TerrainPatch& p) {
        auto* v = static_cast<TerrainVertex*>(app().device->lock(p.vertex_buffer, 0, 0, 0));
        std::vector<TerrainVertex> out(v, v + p.vertex_count);
        app().device->unlock(p.vertex_buffer);
        return out;
    }
    Terrain& terrain() { return land->terrain; }
};

TEST_F(TerrainTest, StepsFollowTheDistanceToThePatch) {
    build(64, 64, std::vector<int16_t>(64 * 64, 0));
    struct Case {
        int i, j;
        float camera_y, lod;
        int step;
    };
    // Patch length 960 m; unit = 960 x lod. Patch (8, 8) holds the camera.
    const Case cases[] = {
        {8, 8, 0, 2.8f, 1},    {8, 11, 0, 2.8f, 2},  {8, 15, 0, 2.8f, 4},   {0, 0, 0, 2.8f, 8},
        {8, 8, 3000, 2.8f, 2},  // up to the patch's highest vertex: 3076 m
        {0, 0, 0, 1.0f, 32},    // 10.6 units, past 8
        {8, 12, 0, 1.0f, 16},   // 4.5 units
    };
    for (const Case& c : cases) {
        place_camera(0, c.camera_y, 0);
        terrain().lod_factor = c.lod;
        terrain().terrain_update_lod();
        EXPECT_EQ(terrain().near_patch(c.i, c.j)->step, c.step) << c.i << "," << c.j << " at " << c.camera_y;
    }
    EXPECT_EQ(terrain().near_patch(8, 12)->level, 4) << "step 16: level 4";
}

TEST_F(TerrainTest, FinerEdgesFollowTheCoarserNeighboursLine) {
    // A bumpy grid: every vertex differs from the average of its neighbours.
    std::vector<int16_t> h(600 * 600);
    for (int r = 0; r < 600; ++r)
        for (int c = 0; c < 600; ++c) h[size_t(r * 600 + c)] = int16_t((r * 7 + c * 13) % 50 + (c % 2) * 20);
    // The near grid lies inside the grid: its centre 300 cells in.
    scene_proxy().origin_offset[0] = scene_proxy().origin_offset[2] = 9000;
    build(600, 600, h);
    place_camera(-3000, 0, 0);  // patch (8, 7) is at step 1, (8, 8) east of it at step 2
    terrain().terrain_update_lod();
    const TerrainPatch& fine = *terrain().near_patch(8, 7);
    const TerrainPatch& coarse = *terrain().near_patch(8, 8);
    ASSERT_EQ(coarse.step, 2 * fine.step);
    const std::vector<TerrainVertex> a = vertices(fine), b = vertices(coarse);
    const int n = fine.quads, m = coarse.quads;
    for (int k = 0; k <= n; ++k) {
        const float edge = a[size_t(k * (n + 1) + n)].y;
        const float expected = k % 2 ? (b[size_t(k / 2 * (m + 1))].y + b[size_t((k / 2 + 1) * (m + 1))].y) / 2
                                     : b[size_t(k / 2 * (m + 1))].y;
        EXPECT_FLOAT_EQ(edge, expected) << "row " << k;
    }
}

TEST_F(TerrainTest, ShoreTrianglesGoIntoBothLists) {
    // Rows at -5, 0 (the sea level counts as water) and 5 m.
    std::vector<int16_t> h = {-5, -5, -5, -5, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5};
    give_grid(4, 4, 10, h);
    TerrainPatch p;
    RenderDevice* device = app().device.get();
    ASSERT_TRUE(p.terrain_patch_create(device, 2, 10, 1));
    p.terrain_patch_fill_vertices(device, land->heights.get(), nullptr, 16, 4, 4, 0, 0);
    EXPECT_EQ(p.water_index_count, 8 * 3) << "four under water, four on the shore";
    EXPECT_EQ(p.land_index_count, 4 * 3) << "the four on the shore";
    EXPECT_FLOAT_EQ(p.max_height, 5);

    // Shifted two columns east: columns 3 and 4 lie off the grid.
    scene_proxy().terrain_floor = -90;
    p.terrain_patch_fill_vertices(device, land->heights.get(), nullptr, 16, 4, 4, 2, 0);
    const std::vector<TerrainVertex> v = vertices(p);
    EXPECT_EQ(v[0].y, -5);
    for (int i : {1, 2, 4, 5, 8}) {
        EXPECT_EQ(v[size_t(i)].y, -90) << i;
        EXPECT_EQ(v[size_t(i)].ny, 1);
        EXPECT_EQ(v[size_t(i)].w, 0);
    }
    p.terrain_patch_fill_vertices(device, land->heights.get(), nullptr, 16, 4, 4, 0, -2);
    EXPECT_EQ(p.max_height, 0) << "all below 0";
    p.terrain_patch_release(device);
}

// Each quarter's highest vertex bounds what its water triangles can reach (the
// refraction's fog reads it), each block's lowest what the land can hide: measured
// when filled and again when an edge is stitched, which can move a quarter's edge
// towards a corner.
TEST_F(TerrainTest, QuarterTopsAndBlockBottomsFollowTheFillAndTheStitchedEdges) {
    // A 4 x 4 patch of 10 m cells: vertex (i, j) at -100 + 10 i + j, row 4 at 60
    // but for its corner (4, 0) at -100.
    constexpr int kSide = 6;
    std::vector<int16_t> h(kSide * kSide, -100);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) h[size_t(i * kSide + j)] = int16_t(-100 + 10 * i + j);
    for (int j = 1; j < 5; ++j) h[size_t(4 * kSide + j)] = 60;
    give_grid(kSide, kSide, 10, h);
    TerrainPatch p;
    RenderDevice* device = app().device.get();
    ASSERT_TRUE(p.terrain_patch_create(device, 4, 10, 1));
    for (float top : p.quarter_top) EXPECT_GE(top, 0.0f) << "laid flat at 0";
    p.terrain_patch_fill_vertices(device, land->heights.get(), nullptr, 16, kSide, kSide, 0, 0);
    // Quarter q holds rows i >= 2 when q & 2 and columns j >= 2 when q & 1, row and column 2 in both.
    const float filled[4] = {-100 + 20 + 2, -100 + 20 + 4, 60, 60};
    for (int q = 0; q < 4; ++q) EXPECT_FLOAT_EQ(p.quarter_top[q], filled[q]) << "quarter " << q;
    // One quad a block: block (i, j) the lowest of vertices (i, j) to (i + 1, j + 1).
    ASSERT_EQ(p.blocks, 4);
    EXPECT_FLOAT_EQ(p.block_bottom[1][0], -100 + 10) << "vertex (1, 0)";
    EXPECT_FLOAT_EQ(p.block_bottom[2][3], -100 + 20 + 3) << "vertex (2, 3)";
    EXPECT_FLOAT_EQ(p.block_bottom[3][2], -100 + 30 + 2) << "vertex (3, 2); row 4 is higher";
    // Column 0 a straight line from (0, 0) to (4, 0): -100 all along it.
    p.terrain_patch_stitch_edge(device, 6);
    EXPECT_FLOAT_EQ(p.quarter_top[0], -100 + 20 + 2) << "lowered edge: the rest of the quarter is higher";
    EXPECT_FLOAT_EQ(p.block_bottom[1][0], -100) << "lowered edge";
    // Row 4 a straight line from (4, 0) at -100 to (4, 4) at 60: (4, 2) at -20.
    p.terrain_patch_stitch_edge(device, 4);
    EXPECT_FLOAT_EQ(p.quarter_top[2], -20) << "row 4 from -100 to -20 over quarter 2";
    EXPECT_FLOAT_EQ(p.quarter_top[3], 60);
    p.terrain_patch_release(device);
    for (float top : p.quarter_top) EXPECT_GE(top, 1e29f) << "released: not known";
    EXPECT_LE(p.block_bottom[0][0], -1e29f) << "released: not known";
}

TEST_F(TerrainTest, LandTrianglesComeByTheClassesAtTheirCornersThenByQuarterAndKeepTheirPlacesInTheList) {
    // A 4 x 4 patch of 10 m cells, all above water; the classes of its 5 x 5
    // vertices make triangles of one, two and three classes.
    constexpr int kSide = 5;
    std::vector<int16_t> h(kSide * kSide, 10);
    give_grid(kSide, kSide, 10, h);
    const uint8_t classes[kSide * kSide] = {1, 1, 1, 2, 3, 1, 1, 1, 4, 5, 1, 1, 6, 6,    6,
                                            0, 0, 0, 0, 0, 7, 0, 9, 0, 0x80 | 7};
    TerrainPatch p;
    RenderDevice* device = app().device.get();
    ASSERT_TRUE(p.terrain_patch_create(device, 4, 10, 1));
    // Off the grid's last row and column the vertices are outside: fill from a bigger grid.
    std::vector<int16_t> big(size_t(kSide + 1) * (kSide + 1), 10);
    std::vector<uint8_t> big_classes(big.size(), 0);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) big_classes[size_t(r) * (kSide + 1) + size_t(c)] = classes[r * kSide + c];
    p.terrain_patch_fill_vertices(device, big.data(), big_classes.data(), 16, kSide + 1, kSide + 1, 0, 0);
    ASSERT_EQ(p.land_index_count, 4 * 4 * 2 * 3);
    const std::vector<TerrainVertex> v = vertices(p);
    auto* list = static_cast<const uint16_t*>(device->lock(p.land_indices, 0, 0, 0));
    ASSERT_NE(list, nullptr);
    int32_t seen[kCornerClassKinds] = {};
    int32_t seen_in_quarter[kCornerClassKinds][4] = {};
    int previous = 1, previous_quarter = 0;
    std::vector<int> count_of_quad(16, 0);
    for (int32_t i = 0; i < p.land_index_count; i += 3) {
        const float a = v[list[i]].w, b = v[list[i + 1]].w, c = v[list[i + 2]].w;
        const int kinds = a == b && b == c ? 1 : (a == b || b == c || a == c ? 2 : 3);
        EXPECT_GE(kinds, previous) << "triangle " << i / 3 << ": one class, then two, then three";
        const int lowest = std::min({list[i], list[i + 1], list[i + 2]});
        const int row = lowest / kSide, column = lowest % kSide;
        const int quarter = (row >= 2 ? 2 : 0) + (column >= 2 ? 1 : 0);
        if (kinds == previous) {
            EXPECT_GE(quarter, previous_quarter) << "triangle " << i / 3 << ": quarter by quarter";
        }
        previous = kinds, previous_quarter = quarter;
        seen[kinds - 1] += 3;
        seen_in_quarter[kinds - 1][quarter] += 3;
        ++count_of_quad[size_t(row * 4 + column)];
    }
    device->unlock(p.land_indices);
    for (int k = 0; k < kCornerClassKinds; ++k) {
        EXPECT_GT(seen[k], 0) << k + 1 << " classes";
        EXPECT_EQ(p.land_by_classes[k], seen[k]) << k + 1 << " classes";
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(p.land_by_quarters[k][q], seen_in_quarter[k][q]) << k + 1 << " classes, quarter " << q;
        }
    }
    for (int q = 0; q < 16; ++q) EXPECT_EQ(count_of_quad[size_t(q)], 2) << "quad " << q << ": both triangles, once";
    EXPECT_EQ(v[24].w, v[20].w) << "the photo mark is no class of its own";
    p.terrain_patch_release(device);
}

TEST_F(TerrainTest, OneLodUpdatePerPatchLengthCrossed) {
    build(64, 64, std::vector<int16_t>(64 * 64, 0));
    Terrain& t = terrain();
    place_camera(100, 50, 100);
    t.terrain_frame_move();
    EXPECT_EQ(t.lod_updates, 1) << "the rebuild after the load";
    for (int frame = 0; frame < 5; ++frame) t.terrain_frame_move();
    place_camera(900, 50, 100);
    t.terrain_frame_move();
    EXPECT_EQ(t.lod_updates, 1) << "still, then less than a patch length";
    place_camera(1000, 50, 100);
    t.terrain_frame_move();
    t.terrain_frame_move();
    EXPECT_EQ(t.lod_updates, 2) << "one patch length east";
    EXPECT_FLOAT_EQ(scene_proxy().terrain_origin[0], 960);

    // With the look-ahead the grid runs ahead of the camera as it turns.
    app().use_offset = 1;
    camera._31 = 1, camera._33 = 0;  // facing east
    t.terrain_frame_move();
    EXPECT_EQ(t.lod_updates, 3);
    EXPECT_FLOAT_EQ(scene_proxy().terrain_origin[0], 960 + 7 * 960) << "6720 m: seven whole patches";
    app().use_offset = 0;
}
