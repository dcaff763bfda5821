// The marker lines: the editor's selection box, the axis cross and the circle,
// each one line list drawn from memory.
#include "scene/marker_lines.h"

#include <cmath>

#include "platform/render_device.h"
#include "scene/mesh_node_local.h"

namespace {

// The field order must match fvf_xyz | fvf_diffuse in draw_lines: three floats, then a 32-bit
// colour, 16 bytes in all. A field moved or added here needs that format changed with it.
struct LineVertex {
    float x, y, z;
    uint32_t colour;
};
constexpr uint32_t kBoxColour = 0xFFFFFFFFu;
// Straight pieces of a circle.
constexpr int kCircleSegments = 24;

// `lines` counts lines, not vertices, so v must hold 2 * lines entries.
void draw_lines(RenderDevice& device, const LineVertex* v, uint32_t lines) {
    device.set_texture(0, TextureHandle{});
    device.set_fvf(fvf_xyz | fvf_diffuse);
    (void)device.draw_primitive_up(prim_line_list, lines, v, sizeof(LineVertex));
}

}  // namespace

void node_draw_bounds_box(RenderDevice& device, const Vec3& lo, const Vec3& hi, float drop) {
    LineVertex v[26];
    int n = 0;
    // Bits 0, 1 and 2 of k pick hi over lo for x, y and z: corner 5 (binary 101) is hi.x, lo.y,
    // hi.z.
    auto corner = [&](int k) {
        return LineVertex{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, kBoxColour};
    };
    // The corners of an edge differ in one bit: four pairs along x, four along y, four along z.
    // With the centre line that makes 12 * 2 + 2 = 26 vertices.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) {
        v[n++] = corner(e[0]);
        v[n++] = corner(e[1]);
    }
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f, cz = (lo.z + hi.z) * 0.5f;
    v[n++] = LineVertex{cx, cy, cz, kBoxColour};
    v[n++] = LineVertex{cx, -drop, cz, kBoxColour};
    draw_lines(device, v, 13);
}

void node_draw_axis_cross(RenderDevice& device, float half, uint32_t colour) {
    const LineVertex v[6] = {{-half, 0, 0, colour}, {half, 0, 0, colour}, {0, -half, 0, colour},
                             {0, half, 0, colour},  {0, 0, -half, colour}, {0, 0, half, colour}};
    draw_lines(device, v, 3);
}

void node_draw_circle(RenderDevice& device, float radius, uint32_t colour) {
    LineVertex v[2 * kCircleSegments];
    constexpr float kStep = 2.0f * 3.14159265f / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        // Neighbouring pieces share no vertex in a line list, so each stores both ends. The step
        // is 15 degrees, and the last piece ends at the full turn, which closes the circle.
        const float a = kStep * float(i), b = kStep * float(i + 1);
        v[2 * i] = LineVertex{radius * std::cos(a), radius * std::sin(a), 0, colour};
        v[2 * i + 1] = LineVertex{radius * std::cos(b), radius * std::sin(b), 0, colour};
    }
    draw_lines(device, v, kCircleSegments);
}
