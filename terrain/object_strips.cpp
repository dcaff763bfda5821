// Geometry that follows the ground: road, track and surface strips, and the
// lights laid along lines and runways.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Texture kind of the strips' textures in the texture cache.
constexpr int32_t kStripTextureKind = 0;

// A strip is refused when a value would divide by zero or leave no strip.
bool strip_values_ok(const char* what, float width, float length) {
    // Each comparison is false for NaN, so a NaN width or length is refused along with zero,
    // negative and oversized values.
    if (width > 0 && length > 0 && width < kObjectValueLimit && length < kObjectValueLimit) return true;
    log_printf("%s refused: width %g, length %g", what, double(width), double(length));
    return false;
}

// Clamping happens while the value is still a float, so a huge one cannot overflow the conversion.
// The cast drops the fraction: 25.7 becomes 25.
int32_t whole_count(float value, int32_t least, int32_t most) {
    return int32_t(std::clamp(value, float(least), float(most)));
}

// The triangle list of a grid of rows x columns points, row by row, with u
// running along the strip (U repeats over its length) and v across it.
std::vector<NodeVertex> strip_triangles(const std::vector<Vec3>& grid, int32_t rows, int32_t columns, float repeat) {
    std::vector<NodeVertex> out;
    out.reserve(size_t(rows - 1) * size_t(columns - 1) * 6);
    const auto vertex = [&](int32_t r, int32_t k) {
        NodeVertex v;
        v.position = grid[size_t(r) * size_t(columns) + size_t(k)];
        v.normal = {0, 1, 0};
        // Runs from 0 on the first row to repeat on the last. The divisions here and below need at
        // least two rows and two columns, which the callers' lower limits ensure.
        v.u = float(r) * repeat / float(rows - 1);
        v.v = float(k) / float(columns - 1);
        out.push_back(v);
    };
    for (int32_t r = 0; r + 1 < rows; ++r)
        for (int32_t k = 0; k + 1 < columns; ++k) {
            // Both triangles of a cell share the diagonal from (r, k) to (r + 1, k + 1) and wind
            // the same way, so they face the same side.
            vertex(r, k), vertex(r + 1, k), vertex(r + 1, k + 1);
            vertex(r + 1, k + 1), vertex(r, k + 1), vertex(r, k);
        }
    return out;
}

// Lays out the strip's centre line from the node, turning evenly; height(r,
// k, x, z, f) gives the absolute height of column k at scene (x, z).
template <class Height>
std::vector<Vec3> strip_grid(const Vec3& origin, float a, float b, float c, float d, int32_t rows, int32_t columns,
                             Height height) {
    std::vector<Vec3> grid(size_t(rows) * size_t(columns));
    // The turn is split over rows, not rows - 1, because the last row takes two shares. With 3
    // rows and d = 0.3 the rows lie across a, a + 0.1 and a + 0.3.
    const float turn = d / float(rows);
    const float step = c / float(rows - 1);
    float dx = 0, dz = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < columns; ++k) {
            // Runs from -0.5 to 0.5, so the points span the full width b at right angles to the
            // heading, centred on the line. With b = 10 and three columns they lie 5 m to one
            // side, on the line and 5 m to the other.
            const float f = float(k) / float(columns - 1) - 0.5f;
            const float ox = b * std::sin(a) * f, oz = -b * std::cos(a) * f;
            const float y = height(k, origin.x + dx + ox, origin.z + dz + oz, origin.x + dx, origin.z + dz);
            // Stored relative to the node, while the heights were sampled at absolute scene
            // positions.
            grid[size_t(r) * size_t(columns) + size_t(k)] = {dx + ox, y - origin.y, dz + oz};
        }
        a += turn;
        if (r == rows - 2) a += turn;  // the last row lies across the final direction
        dx += step * std::cos(a);
        dz += step * std::sin(a);
    }
    return grid;
}

// Only a failure to set the vertices fails the strip; a texture or point list that cannot be set
// is ignored. A point_stride of 0 means the strip gets no points.
bool finish_strip(VisualNode& node, const char* texture, const std::vector<Vec3>& grid, int32_t rows,
                  int32_t columns, float repeat, int32_t point_stride, int32_t point_offset) {
    const std::vector<NodeVertex> triangles = strip_triangles(grid, rows, columns, repeat);
    if (!node.visual_node_set_vertices(prim_triangle_list, int32_t(triangles.size()), triangles.data())) return false;
    if (texture) (void)node.visual_node_set_texture(texture, kStripTextureKind);
    if (point_stride > 0)
        (void)node.visual_node_set_points(int32_t(grid.size()), point_stride, point_offset, grid.data());
    node.road = 1;
    node.scene_frame_compute_bounds();
    node.scene_frame_compute_radius();
    return true;
}

}  // namespace

// a is the heading in radians, b the width, c the length and d the total turn over the length. The
// node's strip_params are written only once the geometry is in place.
bool LandObject::land_build_road(VisualNode& node, const char* texture, float a, float b, float c, float d) {
    if (!strip_values_ok("Road", b, c)) return false;
    const bool road = texture && std::strstr(texture, "road");
    int32_t rows = 0, columns = 0;
    float repeat = 1;
    if (road) {
        columns = 3;
        // About one row per 10 m: a 250 m road gets 25 rows, 250 / 24 = 10.4 m apart.
        rows = whole_count(c / 10, 3, kMaxStripRows);
        // One repeat of the texture covers twice the width in length: 8 m by 160 m gives 10
        // repeats.
        repeat = c / (2 * b);
    } else {
        const float sx = node.scene_frame_scale_x(), sz = node.scene_frame_scale_z();
        // Keeps points less than half a grid cell apart until the cap is reached, so the surface
        // follows the ground. At scale 1, a width of 120 with 100 m cells gives 4 columns, 40 m
        // apart.
        columns = whole_count(2 * b * sz / cell_size + 2, 2, kMaxStripColumns);
        rows = whole_count(2 * c * sx / cell_size + 2, 2, kMaxStripRows);
    }
    node.scene_frame_update_transform();
    const Vec3 origin = node.scene_frame_pos();
    const std::vector<Vec3> grid = strip_grid(origin, a, b, c, d, rows, columns,
                                              [this](int32_t, float x, float z, float, float) {
                                                  return land_height_at(x, z);
                                              });
    // With three points to a row, stride 3 from offset 1 picks the centre line: points 1, 4, 7 and
    // so on.
    if (!finish_strip(node, texture, grid, rows, columns, repeat, road ? 3 : 0, 1)) return false;
    // land_encode_object reads these slots by index when saving, so the order must match there and
    // in land_build_track.
    const float params[kStripParamCount] = {b, a, 0, d, c};
    std::memcpy(node.strip_params, params, sizeof params);
    return true;
}

bool LandObject::land_build_track(VisualNode& node, const char* texture, float a, float b, float c, float d,
                                  float e) {
    if (!strip_values_ok("Track", b, c)) return false;
    const int32_t columns = 5, rows = whole_count(c / 10, 3, kMaxStripRows);
    node.scene_frame_update_transform();
    const Vec3 origin = node.scene_frame_pos();
    // The running surface floats e above the centre line's ground; the edges
    // drop into a ditch but never stand above the centre's ground.
    const std::vector<Vec3> grid =
        strip_grid(origin, a, b, c, d, rows, columns, [this, e](int32_t k, float x, float z, float cx, float cz) {
            // With centre ground at 100 and e = 0.5, the three inner columns stand at 100.5. An
            // edge over ground at 96 goes down to 96; one over ground at 103 stays at 100.
            const float centre = land_height_at(cx, cz);
            if (k == 0 || k == columns - 1) return std::min(centre, land_height_at(x, z));
            return centre + e;
        });
    if (!finish_strip(node, texture, grid, rows, columns, c / (2 * b), 5, 2)) return false;
    // Slot 2 holds e, which is saved as a track's height in place of the node's measured height
    // above ground.
    const float params[kStripParamCount] = {b, a, e, d, c};
    std::memcpy(node.strip_params, params, sizeof params);
    return true;
}

void LandObject::land_lay_lights_along_line(SceneFrame& array, float a, float b, float c, float d, float e) {
    // Written as negations so that NaN is refused too. A length of zero passes and gives a line
    // without lights.
    if (!(b > 0) || !(d >= 0) || !(d < kObjectValueLimit)) {
        log_printf("Light line %s refused: spacing %g, length %g", array.name, double(b), double(d));
        return;
    }
    // One light per 2 * b of length, capped before the cast: d = 100 and b = 5 give 10 lights, set
    // 100 / 9 = 11.1 m apart so that the last stands at the end.
    const int32_t n = int32_t(std::min(d / (2 * b), float(kMaxLineLights)));
    std::vector<Vec3> offsets(size_t(std::max(n, 0)));
    array.scene_frame_update_transform();
    const Vec3 origin = array.scene_frame_pos();
    const float h = n > 1 ? d / float(n - 1) : 0;  // one light stands at the start
    const float turn = n > 0 ? e / float(n) : 0;
    float heading = a, dx = 0, dz = 0;
    for (int32_t j = 0; j < n; ++j) {
        // Puts each light c above the ground beneath it, relative to the array's own height.
        offsets[size_t(j)] = {dx, c - origin.y + land_height_at(origin.x + dx, origin.z + dz), dz};
        heading += turn;
        dx += h * std::cos(heading);
        dz += h * std::sin(heading);
    }
    neighbours().scenery_nodes->scenery_array_set_line(array, offsets.data(), n, a, b, d,
                                                       scene_proxy().editor_mode == 0);
}

void LandObject::land_lay_runway_lights(SceneFrame& array, float a, float b, float c, float d, float e) {
    if (!(b > 0) || !(d >= 0) || !(d < kObjectValueLimit)) {
        log_printf("Runway lights %s refused: width %g, length %g", array.name, double(b), double(d));
        return;
    }
    // One row per width of length; a third of the light limit leaves room for three lights in
    // every row. With b = 30 and d = 900 there are 30 rows, 31 m apart.
    const int32_t rows = int32_t(std::min(d / b, float(kMaxLineLights / 3)));
    std::vector<Vec3> offsets;
    offsets.reserve(size_t(std::max(rows, 0)) * 3);
    array.scene_frame_update_transform();
    const Vec3 origin = array.scene_frame_pos();
    const float m = rows > 1 ? d / float(rows - 1) : 0;
    const float turn = rows > 0 ? e / float(rows) : 0;
    float heading = a, dx = 0, dz = 0;
    for (int32_t j = 0; j < rows; ++j) {
        for (int k = -1; k <= 1; ++k) {
            if (k == 0 && !(b > 20)) continue;  // centre lights only on runways wider than 20 m
            const float ox = -0.5f * b * std::sin(heading) * float(k), oz = 0.5f * b * std::cos(heading) * float(k);
            offsets.push_back(
                {dx + ox, c - origin.y + land_height_at(origin.x + dx + ox, origin.z + dz + oz), dz + oz});
        }
        heading += turn;
        // As in strip_grid, the last row takes a double turn and so lies across the final heading
        // a + e.
        if (j == rows - 2) heading += turn;
        dx += m * std::cos(heading);
        dz += m * std::sin(heading);
    }
    // The count is of lights, not rows: 30 rows make 90 lights on a 30 m wide runway but 60 on one
    // 20 m wide.
    neighbours().scenery_nodes->scenery_array_set_line(array, offsets.data(), int32_t(offsets.size()), a, b, d,
                                                       scene_proxy().editor_mode == 0);
}
