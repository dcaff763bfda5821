// The topographic map: palette, relief indices and the two pictures.
#include "land_fixture.h"

TEST(TopoMap, PaletteBandsShadesAndWater) {
    uint32_t p[256];
    topo_palette(p);
    EXPECT_EQ(p[0], 0xFFB4C4A9u) << "(180, 196, 169)";
    EXPECT_EQ(p[9], 0xFFF4D793u) << "(244, 215, 147)";
    EXPECT_EQ(p[15], 0xFFE6B059u) << "(230, 176, 89)";
    // Shade 15 (index 240 + 0) is 10 / 25 of the base colour.
    EXPECT_EQ(p[240], 0xFF484E43u);
    EXPECT_EQ(p[255], kTopoWaterColour);
}

TEST(TopoMap, IndicesByShadeAndBand) {
    // 3 x 3, row 0 south; cell 10 m, maximum 150 m.
    const int16_t raw[9] = {
        0,   10,  150,  //
        -5,  10,  300,  //
        300, 300, 300,
    };
    uint8_t out[9];
    topo_indices(raw, 3, 3, 10.0f, 150.0f, out);
    EXPECT_EQ(out[0], 255) << "exactly 0 m is water";
    EXPECT_EQ(out[3], 255);
    // (row 0, column 1): e = 140, n = 0: shade 10 x 150 / sqrt(140^2 + 100) = 10.7; band 10 x 15 / 150 = 1.
    EXPECT_EQ(out[1], 10 * 16 + 1);
    // (row 1, column 1): e = n = 290: shade 14.4.
    EXPECT_EQ(out[4], 14 * 16 + 1);
    for (int i : {5, 7, 8}) EXPECT_EQ(out[i], out[4]) << "the last row and column repeat their neighbours";
    topo_indices(raw, 3, 3, 10.0f, 5.0f, out);
    EXPECT_EQ(out[1] & 15, 15) << "above the maximum: the top band";
    topo_indices(raw, 3, 3, 10.0f, 0.0f, out);
    EXPECT_EQ(out[1] & 15, 15) << "a maximum of 0 takes the top band";
}

class TopoPictures : public LandTest {};

TEST_F(TopoPictures, MadeWhenEitherIsMissing) {
    TestHeader h;
    std::vector<int16_t> grid = flat_grid(h, 0);
    for (size_t i = 32; i < grid.size(); ++i) grid[i] = int16_t(i);  // land in the north half
    write_scenery("topo", h, grid);
    std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "topo");
    land->columns = land->rows = 8;
    land->cell_size = 100;
    land->elev_max = 100;
    ASSERT_TRUE(land->land_make_topo_map());
    Image map, preview;
    ASSERT_TRUE(load_image_file("scenery/topo/map.jpg", map));
    ASSERT_TRUE(load_image_file("scenery/topo/topo.jpg", preview));
    EXPECT_EQ(map.width, kTestTextureSize) << "1024 at least, but no larger than the device allows";
    EXPECT_EQ(preview.width, 512u);
    // The south (bottom of the picture) is the water colour.
    Image argb;
    ASSERT_TRUE(convert_image(preview, kImageFormatA8R8G8B8, argb));
    const uint8_t* bottom = argb.bytes.data() + (511 * 512 + 256) * 4;  // B, G, R, A
    EXPECT_NEAR(bottom[2], 125, 6);
    EXPECT_NEAR(bottom[1], 167, 6);
    EXPECT_NEAR(bottom[0], 217, 6);

    ASSERT_TRUE(delete_file("scenery/topo/topo.jpg"));
    ASSERT_TRUE(land->land_make_topo_map());
    EXPECT_TRUE(is_file("scenery/topo/topo.jpg")) << "only map.jpg present: both made again";
    EXPECT_FALSE(is_file("scenery/topo/topo.bmp"));
}
