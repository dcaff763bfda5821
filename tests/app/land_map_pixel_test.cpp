// The height grid's column and row at a geographic position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/faces/land.h"

namespace {

TEST(LandMapPixel, ColumnsForeshortenAboutTheMiddleMeridianAndRowsRunNorth) {
    const MapGrid grid{4096, 2048, 8, 9, 45, 46};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        MapGrid grid;
        float lon, lat;
        int32_t column, row;
    } cases[] = {
        {grid, 8.5f, 45.0f, 2048, 0},        // middle meridian at the south edge
        {grid, 8.5f, 46.0f, 2048, 2048},     // the north edge gives the row count
        {grid, 8.5f, 45.5f, 2048, 1024},
        {grid, 9.0f, 45.0f, 2048 + int32_t(2048 * std::cos(45.0 / 57.29578)), 0},  // east edge, foreshortened
        {grid, 7.0f, 45.0f, 2048 - int32_t(6144 * std::cos(45.0 / 57.29578)), 0},  // west of the scenery: negative
        {grid, 8.5f, 44.9999f, 2048, 0},     // truncated toward zero, not down
        {grid, 8.5f, 44.99f, 2048, -20},
        {grid, 8.5f, 1e30f, 2048, INT32_MAX},  // far away: held to the int range
        {{0, 0, 0, 0, 0, 0}, 8.5f, 45.5f, -1, -1},  // no scenery
        {{4096, 2048, 8, 8, 45, 46}, 8.5f, 45.5f, -1, -1},  // no extent
        {grid, nan, 45.5f, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t column = 0, row = 0;
        geo_to_map_pixel(c.grid, c.lon, c.lat, column, row);
        EXPECT_EQ(column, c.column) << c.lon << ", " << c.lat;
        EXPECT_EQ(row, c.row) << c.lon << ", " << c.lat;
    }
}

}  // namespace
