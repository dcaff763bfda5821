// The texture-class map: the choice by altitude, slope and chance, and the
// bytes of "txt.bmp".
#include "land_fixture.h"
#include "platform/random.h"

namespace {

TextureClass texture_class(float min_alt, float max_alt, float min_slope, float max_slope, float probability) {
    TextureClass c;
    c.min_alt = min_alt, c.max_alt = max_alt, c.min_slope = min_slope, c.max_slope = max_slope;
    c.probability = probability;
    return c;
}

// Puts four bytes together lowest first, so the result does not depend on the host's byte order.
// The casts come before the shifts because a byte promoted to int could overflow when shifted by
// 24. Nothing checks the range: at + 3 must lie inside b.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

TEST(TextureClasses, ChanceFromTheFixedSeedAdvancesBeforeEachTest) {
    // msvc_rand from seed 1: 41, 18467, 6334, 26500, 19169 ... The first test reads the second value.
    const int16_t flat[6] = {0, 0, 0, 0, 0, 0};
    SceneryTextureTable t;
    t.class_count = 2;
    t.classes[0] = texture_class(-100, 100, 0, 1000, 0.5f);
    t.classes[1] = texture_class(-100, 100, 0, 1000, 1.0f);
    uint8_t map[6];
    msvc_srand(1);
    assign_texture_classes(flat, 3, 2, t, map);
    // Cell 0: 0.564 fails class 0, 0.193 passes class 1; cell 1: 0.809 fails, 0.585 passes.
    EXPECT_EQ(std::vector<uint8_t>(map, map + 6), (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));
    // With the chance raised to 0.6, the same 0.564 now passes class 0 at cell 0. The seed is set
    // again so that the sequence restarts instead of carrying on from the first call.
    t.classes[0].probability = 0.6f;
    msvc_srand(1);
    assign_texture_classes(flat, 3, 2, t, map);
    EXPECT_EQ(std::vector<uint8_t>(map, map + 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
}

TEST(TextureClasses, AltitudeAndSlopeBands) {
    // Heights (row 0 south): cell (0,0) altitude (-3 + 0) / 2 = -1 truncated toward zero.
    const int16_t h[9] = {
        -3, 4, 4,  //
        0,  0, 10,  //
        9,  9, 9,
    };
    // Altitude is the mean of a cell and its diagonal neighbour; slope is the sum of the squared
    // height steps to the next column and the next row. Cell 0 steps by 7 and 3, giving 58, which
    // class 1's wide slope limit admits.
    SceneryTextureTable t;
    t.class_count = 3;
    t.classes[0] = texture_class(-100, -2, 0, 1e6f, 1);  // deep: not the truncated -1
    t.classes[1] = texture_class(-1, -1, 0, 1e6f, 1);    // exactly -1
    t.classes[2] = texture_class(0, 100, 0, 0, 1);       // flat cells only
    uint8_t map[9];
    msvc_srand(1);
    assign_texture_classes(h, 3, 3, t, map);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0) << "slope 0 + 16 at altitude 7: no class";
    EXPECT_EQ(map[3], 0) << "slope 0 + 81: not flat";
    EXPECT_EQ(map[4], 0) << "slope 100 + 81";
    EXPECT_EQ(map[2] | map[5] | map[6] | map[7] | map[8], 0) << "last row and column stay 0";
}

TEST(TextureMapFile, RowsStartOneByteIntoTheirStride) {
    struct Case {
        int columns, rows;
        // Bytes from one row to the next: the columns rounded up to a multiple of 4, so 5 gives 8
        // and 4 stays 4.
        uint32_t stride;
        size_t length;
    };
    // A width that is a multiple of 4 ends one byte past the header's size.
    for (const Case& c : {Case{5, 2, 8, 1078 + 16}, Case{4, 2, 4, 1078 + 9}, Case{1, 3, 4, 1078 + 12}}) {
        std::vector<uint8_t> map(size_t(c.columns * c.rows));
        // Values start at 1 so that a zero padding byte cannot pass for a cell.
        for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i + 1);
        const std::vector<uint8_t> f = encode_texture_map(map.data(), c.columns, c.rows);
        ASSERT_EQ(f.size(), c.length) << c.columns;
        EXPECT_EQ(f[0], 'B');
        // The header counts whole strides: for 4 x 2 it states 1086, while the buffer holds 1087
        // bytes.
        EXPECT_EQ(le32(f, 2), c.rows * c.stride + 1078);
        EXPECT_EQ(le32(f, 10), 1078u);
        EXPECT_EQ(le32(f, 18), uint32_t(c.columns));
        EXPECT_EQ(le32(f, 34), c.rows * c.stride);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col)
                EXPECT_EQ(f[1078 + r * c.stride + 1 + col], map[size_t(r * c.columns + col)]);
        std::vector<uint8_t> back(map.size(), 0);
        ASSERT_TRUE(decode_texture_map(f.data(), f.size(), c.columns, c.rows, back.data()));
        EXPECT_EQ(back, map);
    }
    // Palette: entry 0 (blue 165, green 91, red 31), 3 (0, 96, 48), grey from 16.
    const uint8_t one = 7;
    const std::vector<uint8_t> f = encode_texture_map(&one, 1, 1);
    EXPECT_EQ(le32(f, 54), 0x001F5BA5u);
    EXPECT_EQ(le32(f, 54 + 12), 0x00306000u);
    EXPECT_EQ(le32(f, 54 + 4 * 20), 0x00141414u);
}

TEST(TextureMapFile, AFileOfAnotherSizeLeavesTheMapAlone) {
    std::vector<uint8_t> map(12, 3);
    const std::vector<uint8_t> f = encode_texture_map(map.data(), 4, 3);
    std::vector<uint8_t> out(12, 9);
    // 3 x 4 has the same 12 cells as 4 x 3, so the cell count alone cannot tell the two apart.
    EXPECT_FALSE(decode_texture_map(f.data(), f.size(), 3, 4, out.data()));
    EXPECT_FALSE(decode_texture_map(f.data(), f.size() - 1, 4, 3, out.data())) << "the shifted last cell is missing";
    // 40 bytes end inside the 54-byte header, before the palette.
    EXPECT_FALSE(decode_texture_map(f.data(), 40, 4, 3, out.data()));
    EXPECT_EQ(out, std::vector<uint8_t>(12, 9));
}
