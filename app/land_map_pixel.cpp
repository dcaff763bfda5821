// The height grid's column and row at a geographic position: the map, the
// scenery editor and the photo textures address the grid through it.
#include <cmath>
#include <cstdint>

#include "app/faces/land.h"

namespace {

// Truncation toward zero held to the int32 range (a far point stays far, without overflow).
int32_t truncated(double v) {
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

}  // namespace

void geo_to_map_pixel(const MapGrid& g, float longitude, float latitude, int32_t& column, int32_t& row) {
    column = row = -1;
    const double width = double(g.east) - g.west, height = double(g.north) - g.south;
    if (g.columns <= 0 || g.rows <= 0 || !(width != 0) || !(height != 0) || !std::isfinite(width) ||
        !std::isfinite(height) || !std::isfinite(longitude) || !std::isfinite(latitude))
        return;
    const double middle = (double(g.west) + g.east) / 2;
    column = truncated(g.columns * ((longitude - middle) * std::cos(latitude / kDegreesPerRadian) / width + 0.5));
    row = truncated(g.rows * (latitude - double(g.south)) / height);
}
