// Ground queries: height, normals, texture classes and water near the camera,
// each with its own bounds on the grid. Read-only; no allocation, no loop
// except the squares scanned about the camera.
#include <cmath>

#include "app/scene_proxy.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Side of the footprint picture, texels, and metres per texel.
constexpr int kFootprintTexels = 512;
constexpr float kFootprintTexelSize = 2.0f;
constexpr float kFootprintHalf = 512.5f;

// Corner heights of a cell and the point's place inside it.
struct CellPoint {
    float sw, se, nw, ne;
    float u, v;
};

// The triangle of the cell under the point: north-west when v > u.
float triangle_height(const CellPoint& c) {
    if (c.v > c.u) return c.sw + c.u * (c.ne - c.nw) + c.v * (c.nw - c.sw);
    return c.sw + c.u * (c.se - c.sw) + c.v * (c.ne - c.se);
}

// Unit vector of (-sx, cell, -sz).
Vec3 slope_normal(float sx, float sz, float cell) {
    const float length = std::sqrt(sx * sx + cell * cell + sz * sz);
    if (!(length > 0)) return {0, 1, 0};
    return {-sx / length, cell / length, -sz / length};
}

// A grid index of a scenery-metre coordinate, when it is one at all.
bool grid_index(float metres, float cell, int& out) {
    const float f = metres / cell;
    if (!(f > -1.0e9f && f < 1.0e9f)) return false;
    out = int(f);
    return true;
}


// Fractional grid position of a scene point; heights are read as floats.
struct GridPoint {
    float fx, fz;
};

GridPoint grid_point(const SceneProxy& p, float cell, float x, float z) {
    // Each rounded to single precision, as the bounds tests below expect.
    const float fx = (x + p.origin_offset[0]) / cell;
    const float fz = (z + p.origin_offset[2]) / cell;
    return {fx, fz};
}

CellPoint cell_point(const int16_t* h, int columns, const GridPoint& g) {
    const int i = int(g.fx), j = int(g.fz);
    const size_t sw = size_t(j) * size_t(columns) + size_t(i);
    return {float(h[sw]), float(h[sw + 1]), float(h[sw + size_t(columns)]), float(h[sw + size_t(columns) + 1]),
            g.fx - float(i), g.fz - float(j)};
}

}  // namespace

float LandObject::land_height_at(float x, float z) const {
    const SceneProxy& p = scene_proxy();
    const GridPoint g = grid_point(p, cell_size, x, z);
    if (heights && g.fx >= 0.0f && g.fx <= float(columns - 2) && g.fz >= 0.0f && g.fz <= float(rows - 2))
        return triangle_height(cell_point(heights.get(), columns, g)) - p.origin_offset[1];
    return p.terrain_floor - p.origin_offset[1];
}

float LandObject::land_grid_height(float column, float row) const {
    const int c = column > 0 && column < float(columns) ? int(column) : 0;
    const int r = row > 0 && row < float(rows) ? int(row) : 0;
    if (!heights || !(c > 0 && c < columns - 1 && r > 0 && r < rows - 1)) return scene_proxy().terrain_floor;
    return triangle_height(cell_point(heights.get(), columns, GridPoint{column, row}));
}

float LandObject::land_height_normal_at(float x, float z, Vec3& normal) const {
    const SceneProxy& p = scene_proxy();
    const GridPoint g = grid_point(p, cell_size, x, z);
    if (!heights || !(g.fx >= 1.0f && g.fx <= float(columns - 3) && g.fz >= 1.0f && g.fz <= float(rows - 3))) {
        normal = {0, 1, 0};
        return p.terrain_floor - p.origin_offset[1];
    }
    const int16_t* h = heights.get();
    const CellPoint c = cell_point(h, columns, g);
    const size_t sw = size_t(int(g.fz)) * size_t(columns) + size_t(int(g.fx));
    const size_t row = size_t(columns);
    // East and north slopes at the four corners.
    const float sx_sw = c.sw - float(h[sw - 1]), sz_sw = c.sw - float(h[sw - row]);
    const float sx_se = c.se - c.sw, sz_se = c.se - float(h[sw + 1 - row]);
    const float sx_nw = c.nw - float(h[sw + row - 1]), sz_nw = c.nw - c.sw;
    const float sx_ne = c.ne - c.nw, sz_ne = c.ne - c.se;
    float sx, sz;
    if (c.v > c.u) {
        sx = sx_sw + c.u * (sx_ne - sx_nw) + c.v * (sx_nw - sx_sw);
        sz = sz_sw + c.u * (sz_ne - sz_nw) + c.v * (sz_nw - sz_sw);
    } else {
        sx = sx_sw + c.u * (sx_se - sx_sw) + c.v * (sx_ne - sx_se);
        sz = sz_sw + c.u * (sz_se - sz_sw) + c.v * (sz_ne - sz_se);
    }
    normal = slope_normal(sx, sz, cell_size);
    return triangle_height(c) - p.origin_offset[1];
}

Vec3 LandObject::land_normal_at(float x, float z) const {
    const SceneProxy& p = scene_proxy();
    const GridPoint g = grid_point(p, cell_size, x, z);
    if (!heights || !(g.fx >= 1.0f && g.fx <= float(columns - 2) && g.fz >= 1.0f && g.fz <= float(rows - 2)))
        return {0, 1, 0};
    const CellPoint c = cell_point(heights.get(), columns, g);
    if (c.v > c.u) return slope_normal(c.ne - c.nw, c.nw - c.sw, cell_size);
    return slope_normal(c.se - c.sw, c.ne - c.se, cell_size);
}

float LandObject::land_height_on_classes(float x, float z, uint32_t mask) const {
    const SceneProxy& p = scene_proxy();
    const GridPoint g = grid_point(p, cell_size, x, z);
    if (!class_map || !(g.fx > 0.0f && g.fx < float(columns - 1) && g.fz > 0.0f && g.fz < float(rows - 1)))
        return kOffClasses;
    const uint8_t k = class_map[size_t(int(g.fz)) * size_t(columns) + size_t(int(g.fx))];
    if (k > 15 || !(mask & (1u << k))) return kOffClasses;
    if (footprint_texels) {
        // The footprint's rows run from north to south.
        const float px = x + p.origin_offset[0] - footprint_centre[0] + kFootprintHalf;
        const float pz = footprint_centre[1] - (z + p.origin_offset[2]) + kFootprintHalf;
        const float side = kFootprintTexels * kFootprintTexelSize;
        if (!(px > 0.0f && px < side && pz > 0.0f && pz < side)) return kOffClasses;
        const int tx = int(px / kFootprintTexelSize), tz = int(pz / kFootprintTexelSize);
        if (footprint_texels[size_t(tz) * kFootprintTexels + size_t(tx)] != 0) return kOffClasses;
    }
    return land_height_at(x, z);
}

namespace {

// The square of half-size radius about the camera, in grid cells; false when
// it does not lie inside the grid.
struct CameraSquare {
    int ci = 0, cj = 0, n = 0;
};

bool camera_square(const SceneProxy& p, float cell, int columns, int rows, float radius, CameraSquare& s) {
    const Vec3 c = camera_position(p);
    int r = 0;
    if (!grid_index(c.x + p.origin_offset[0], cell, s.ci) || !grid_index(c.z + p.origin_offset[2], cell, s.cj) ||
        !grid_index(radius, cell, r))
        return false;
    s.n = r + 1;
    return s.n < s.ci && s.ci < columns - s.n && s.n < s.cj && s.cj < rows - s.n;
}

}  // namespace

bool LandObject::land_class_near_camera(uint32_t mask, float radius) const {
    CameraSquare s;
    if (!class_map || !camera_square(scene_proxy(), cell_size, columns, rows, radius, s)) return false;
    for (int j = s.cj - s.n; j <= s.cj + s.n; ++j)
        for (int i = s.ci - s.n; i <= s.ci + s.n; ++i) {
            const uint8_t k = class_map[size_t(j) * size_t(columns) + size_t(i)];
            if (k <= 15 && (mask & (1u << k))) return true;
        }
    return false;
}

bool LandObject::land_water_near_camera(float radius) const {
    const SceneProxy& p = scene_proxy();
    CameraSquare s;
    if (!heights || !camera_square(p, cell_size, columns, rows, radius, s)) return true;
    for (int j = s.cj - s.n; j <= s.cj + s.n; ++j)
        for (int i = s.ci - s.n; i <= s.ci + s.n; ++i)
            if (float(heights[size_t(j) * size_t(columns) + size_t(i)]) < p.sea_level) return true;
    return false;
}

void LandObject::ground_height(float x, float z, float& height) { height = land_height_at(x, z); }

void LandObject::ground_height_normal(float x, float z, float& height, Vec3& normal) {
    height = land_height_normal_at(x, z, normal);
}

void LandObject::ground_normal(float x, float z, Vec3& normal) { normal = land_normal_at(x, z); }

void LandObject::height_on_textures(float x, float z, uint32_t mask, float& height) {
    height = land_height_on_classes(x, z, mask);
}

bool LandObject::texture_class_near(uint32_t mask, float radius) { return land_class_near_camera(mask, radius); }

bool LandObject::water_near(float radius) { return land_water_near_camera(radius); }
