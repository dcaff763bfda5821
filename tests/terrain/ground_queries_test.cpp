// Ground queries: heights over both triangles of a cell, the bounds of each
// query, texture classes with the footprint, and water near the camera.
#include <cmath>

#include "land_fixture.h"

class GroundQueries : public LandTest {
protected:
    // The floating origin the queries subtract.
    static constexpr float kOx = 5, kOy = 3, kOz = 7;
    void SetUp() override {
        LandTest::SetUp();
        SceneProxy& p = scene_proxy();
        p.origin_offset[0] = kOx, p.origin_offset[1] = kOy, p.origin_offset[2] = kOz;
        p.terrain_floor = -30;
    }
    // Scene coordinates of grid position (fx, fz) with a 10 m cell.
    static float sx(float fx) { return fx * 10 - kOx; }
    static float sz(float fz) { return fz * 10 - kOz; }
};

TEST_F(GroundQueries, HeightOverBothTrianglesOfOneCell) {
    // Cell (1, 1): SW 0, SE 10, NW 20, NE 40; split along SW-NE.
    std::vector<int16_t> h(16, 0);
    h[1 * 4 + 2] = 10;
    h[2 * 4 + 1] = 20;
    h[2 * 4 + 2] = 40;
    give_grid(4, 4, 10, h);
    struct Case {
        float u, v, height;
    };
    const Case cases[] = {
        {0, 0, 0}, {0.6f, 0.2f, 12}, {0.2f, 0.6f, 16}, {0.5f, 0.5f, 20}, {0.9f, 0.1f, 12}, {0.1f, 0.9f, 20},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(land->land_height_at(sx(1 + c.u), sz(1 + c.v)), c.height - kOy, 1e-3f) << c.u << "," << c.v;
    // On the diagonal the south-east triangle's normal holds: (-10, 10, -30) normalised.
    const Vec3 n = land->land_normal_at(sx(1.5f), sz(1.5f));
    EXPECT_NEAR(n.x, -10 / std::sqrt(1100.0f), 1e-5f);
    EXPECT_NEAR(n.z, -30 / std::sqrt(1100.0f), 1e-5f);
}

TEST_F(GroundQueries, EachQueryStopsAtItsOwnLastColumn) {
    // An 8 x 8 grid rising 10 m a column eastwards.
    std::vector<int16_t> h(64);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) h[size_t(r * 8 + c)] = int16_t(10 * c);
    give_grid(8, 8, 10, h);
    const float outside = -30 - kOy;
    EXPECT_NEAR(land->land_height_at(sx(6), sz(3)), 60 - kOy, 1e-3f) << "columns - 2 is inside";
    EXPECT_EQ(land->land_height_at(sx(6.01f), sz(3)), outside);
    EXPECT_EQ(land->land_height_at(sx(-0.01f), sz(3)), outside);
    Vec3 n;
    EXPECT_NEAR(land->land_height_normal_at(sx(5), sz(3), n), 50 - kOy, 1e-3f) << "columns - 3 is inside";
    EXPECT_LT(n.x, 0);
    EXPECT_EQ(land->land_height_normal_at(sx(6), sz(3), n), outside) << "columns - 2 is outside";
    EXPECT_EQ(n.y, 1);
    EXPECT_EQ(land->land_height_normal_at(sx(0.99f), sz(3), n), outside);
    EXPECT_LT(land->land_normal_at(sx(6), sz(3.5f)).x, 0) << "columns - 2 is inside";
    EXPECT_EQ(land->land_normal_at(sx(0.5f), sz(3)).y, 1) << "below column 1 is outside";
}

TEST_F(GroundQueries, ClassesNeedTheirBitAndAClearFootprint) {
    give_grid(8, 8, 10, std::vector<int16_t>(64, 50));
    land->class_map.reset(new uint8_t[64]());
    land->class_map[3 * 8 + 3] = 3;
    land->class_map[3 * 8 + 4] = 16;
    EXPECT_NEAR(land->land_height_on_classes(sx(3.5f), sz(3.5f), 1u << 3), 50 - kOy, 1e-3f);
    EXPECT_EQ(land->land_height_on_classes(sx(3.5f), sz(3.5f), 1u << 2), kOffClasses);
    EXPECT_EQ(land->land_height_on_classes(sx(4.5f), sz(3.5f), 0xFFFFFFFFu), kOffClasses) << "class byte 16";
    EXPECT_EQ(land->land_height_on_classes(sx(0), sz(0.5f), 1u), kOffClasses) << "the edge is outside";

    // A footprint centred on the cell with one covered texel at its middle.
    std::vector<uint32_t> footprint(512 * 512, 0);
    footprint[256 * 512 + 256] = 0xFFFFFFFF;
    land->footprint_texels = footprint.data();
    land->footprint_centre[0] = 35, land->footprint_centre[1] = 35;
    EXPECT_EQ(land->land_height_on_classes(sx(3.5f), sz(3.5f), 1u << 3), kOffClasses) << "covered";
    EXPECT_NE(land->land_height_on_classes(sx(3.5f) + 4, sz(3.5f), 1u << 3), kOffClasses) << "two texels east";
    land->footprint_centre[0] = 35 - 512;
    EXPECT_EQ(land->land_height_on_classes(sx(3.5f), sz(3.5f), 1u << 3), kOffClasses) << "512 m east of the centre";
}

TEST_F(GroundQueries, ClassesAndWaterInTheSquareAboutTheCamera) {
    EXPECT_TRUE(land->land_water_near_camera(10)) << "no scenery: water all round";
    EXPECT_FALSE(land->land_class_near_camera(~0u, 10));

    std::vector<int16_t> h(20 * 20, 50);
    h[10 * 20 + 14] = -2;  // one water cell four columns east of the camera's
    give_grid(20, 20, 10, h);
    land->class_map.reset(new uint8_t[400]());
    land->class_map[10 * 20 + 6] = 5;  // four columns west
    place_camera(sx(10.5f), 0, sz(10.5f));
    EXPECT_FALSE(land->land_water_near_camera(25)) << "n = 3 reaches column 13";
    EXPECT_TRUE(land->land_water_near_camera(35));
    EXPECT_FALSE(land->land_class_near_camera(1u << 5, 25));
    EXPECT_TRUE(land->land_class_near_camera(1u << 5, 35));
    EXPECT_TRUE(land->land_water_near_camera(95)) << "the square leaves the grid";
    EXPECT_FALSE(land->land_class_near_camera(1u << 5, 95));
}
