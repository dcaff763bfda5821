// The older scenery's terrain: description files, the bitmap reader's checks,
// and heights of the written grid worked by hand at chosen pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/editors_local.h"
#include "support/temp_folder.h"

namespace {

// An 8-bit bitmap as the older tools wrote it: 14 + 40 header bytes, a 256-entry
// palette, then the rows, the first one byte in (the reader's +1 offset).
std::string bitmap(int width, int height, const std::vector<uint8_t>& rows, uint16_t bits = 8,
                   uint32_t compression = 0) {
    const uint32_t offset = 54 + 1024;
    std::string b(offset + 1 + rows.size(), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size())), put32(10, offset), put32(14, 40), put32(18, uint32_t(width));
    put32(22, uint32_t(height)), b[26] = 1, b[28] = char(bits), b[29] = char(bits >> 8), put32(30, compression);
    if (!rows.empty()) std::memcpy(&b[offset + 1], rows.data(), rows.size());
    return b;
}

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SceneryGridImport, DescriptionFilesAndTheirRefusals) {
    const struct {
        const char* text;
        bool cfg;
        bool ok;
        float cell, vertical_scale, lon0, lat0;
        int ratio;
    } kCases[] = {
        {"1 a 2 b 40 cell 2.5 scale 7.25 lon -45.5 lat", true, true, 40, 2.5f, 7.25f, -45.5f, 1},
        {"160 cell 4 ratio 3 scale 0 x 7.25 lon -45.5 lat", false, true, 40, 3, 7.25f, -45.5f, 4},
        {"1 a 2 b 40 cell 2.5 scale 7.25 lon", true, false, 0, 0, 0, 0, 0},
        {"1 a 2 b nan cell 2.5 scale 7.25 lon -45.5 lat", true, false, 0, 0, 0, 0, 0},
        {"1 a 2 b 0 cell 2.5 scale 7.25 lon -45.5 lat", true, false, 0, 0, 0, 0, 0},
        {"160 cell 0 ratio 3 scale 0 x 7.25 lon -45.5 lat", false, false, 0, 0, 0, 0, 0},
        {"1 a 2 b 40 cell 2.5 scale 7.25 lon -89.5 lat", true, false, 0, 0, 0, 0, 0},
    };
    for (const auto& k : kCases) {
        ImportContext c;
        std::snprintf(c.name, sizeof c.name, "old");
        ASSERT_EQ(parse_scenery_description(k.text, std::strlen(k.text), k.cfg, c), k.ok) << k.text;
        if (!k.ok) continue;
        EXPECT_FLOAT_EQ(c.cell, k.cell) << k.text;
        EXPECT_FLOAT_EQ(c.vertical_scale, k.vertical_scale) << k.text;
        EXPECT_FLOAT_EQ(c.lon0, k.lon0) << k.text;
        EXPECT_FLOAT_EQ(c.lat0, k.lat0) << k.text;
        EXPECT_EQ(c.ratio, k.ratio) << k.text;
        EXPECT_FLOAT_EQ(c.dlat, k.cell / 111120.0f) << k.text;
    }
}

TEST(SceneryGridImport, BitmapReaderTakesOnlyWhatFits) {
    TempFolder folder("quorlan_bmp_rows_");
    std::vector<uint8_t> buffer(1024 * 1024, 0xEE);
    write_text("good.bmp", bitmap(3, 2, {1, 2, 3, 4, 5, 6}));
    int w = 0, h = 0;
    ASSERT_TRUE(read_bmp_rows("good.bmp", buffer.data(), &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 0xEE);  // past the row's width
    EXPECT_EQ(buffer[1024], 4);
    EXPECT_EQ(buffer[1026], 6);

    // An ordinary bitmap, its pixels ending at the file's end: the row read one
    // byte in ends with a 0 past the file.
    std::string ordinary = bitmap(3, 2, {1, 2, 3, 4, 5, 6});
    ordinary.erase(54 + 1024, 1);
    write_text("ordinary.bmp", ordinary);
    ASSERT_TRUE(read_bmp_rows("ordinary.bmp", buffer.data()));
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[1024], 5);
    EXPECT_EQ(buffer[1025], 6);
    EXPECT_EQ(buffer[1026], 0);

    std::string cut = ordinary;
    cut.pop_back();
    const std::string wrong_sign = "XM" + bitmap(3, 2, {1, 2, 3, 4, 5, 6}).substr(2);
    const struct {
        const char* what;
        std::string bytes;
    } kBad[] = {{"cut short", cut},
                {"not a bitmap", wrong_sign},
                {"24 bits", bitmap(3, 2, std::vector<uint8_t>(18), 24)},
                {"compressed", bitmap(3, 2, {1, 2, 3, 4, 5, 6}, 8, 1)},
                {"too wide", bitmap(1025, 1, std::vector<uint8_t>(1025))},
                {"no rows", bitmap(3, 0, {})},
                {"header only", std::string("BM", 2)}};
    for (const auto& b : kBad) {
        write_text("bad.bmp", b.bytes);
        EXPECT_FALSE(read_bmp_rows("bad.bmp", buffer.data())) << b.what;
    }
    EXPECT_FALSE(read_bmp_rows("missing.bmp", buffer.data()));
}

// A grid at 60 degrees mid-latitude: 2048 rows; heights by hand at the sea
// floor, under the depth bitmap, inland and at the last row and column, where
// the older addressing reads past the bitmap's data.
TEST(SceneryGridImport, GridHeightsAndHeaderAtSixtyDegrees) {
    TempFolder folder("quorlan_grid_import_");
    std::vector<uint8_t> heights(1024 * 1024, 10), depths(1024 * 1024, 5);
    heights[0] = 0;     // sea: the depth bitmap's 5 levels below
    heights[2] = 0;
    depths[2] = 0;      // sea of depth 0
    write_text("scenery/old/map.bmp", bitmap(1024, 1024, heights));
    ImportContext c;
    std::snprintf(c.name, sizeof c.name, "old");
    const char* text = "1 a 2 b 111.12 cell 2 scale 10 lon -60.5119 lat";
    ASSERT_TRUE(parse_scenery_description(text, std::strlen(text), true, c));
    EXPECT_EQ(elevation_rows(c), 2048);

    GridBounds box;
    ASSERT_TRUE(write_scenery_elevation(c, -100, box));  // no depth bitmap yet
    std::string bin = read_all("scenery/old/map.bin");
    ASSERT_EQ(bin.size(), size_t(2048) * 4096 * 2);
    auto at = [&](int row, int column) {
        int16_t v;
        std::memcpy(&v, &bin[(size_t(row) * 4096 + column) * 2], 2);
        return v;
    };
    EXPECT_EQ(at(0, 0), -100);  // grey 0: the sea floor
    EXPECT_EQ(at(0, 4), 20);    // grey 10 x 2 m
    EXPECT_EQ(at(0, 2), -40);   // halfway from -100 to 20
    // Last row and column: a = 20, b and e past the data read 0; tx 0.75, ty 0.5.
    EXPECT_EQ(at(2047, 4095), 5);

    write_text("scenery/old/depth.bmp", bitmap(1024, 1024, depths));
    ASSERT_TRUE(write_scenery_elevation(c, -100, box));
    bin = read_all("scenery/old/map.bin");
    EXPECT_EQ(at(0, 0), -10);  // depth 5 x 2 m
    EXPECT_EQ(at(0, 8), 0);    // the sea of depth 0
    EXPECT_FLOAT_EQ(box.north, 60.5119f);
    EXPECT_LT(box.south, box.north);
    EXPECT_FLOAT_EQ(box.west, 10);
    EXPECT_GT(box.east, box.west);
    EXPECT_EQ(read_all("scenery/old/map.hdr"),
              "file_title             = has_depth\n"
              "data_format            = int16\n"
              "map_projection         = Lat/Lon\n"
              "left_map_x             = 10\n"
              "lower_map_y            = 59.4879\n"
              "right_map_x            = 12.048\n"
              "upper_map_y            = 60.5119\n"
              "number_of_rows         = 2048\n"
              "number_of_columns      = 4096\n"
              "elev_m_unit            = meters\n"
              "elev_m_minimum         = -510\n"
              "elev_m_maximum         = 510\n"
              "elev_m_missing_flag    = -9999\n");
}

}  // namespace
