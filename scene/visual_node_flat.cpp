// VisualNode flat surface: a batch that lies in one plane as a parallelogram
// whose texture runs linearly across it (a runway or patch draped over level
// ground) is drawn as two triangles instead of its grid. The surface, its
// texture mapping and its normal are the same; far away, the grid's rows
// would be slivers under a pixel tall, each one paid for by the rasteriser.
// The grid itself stays in the node's buffer for draping, ray tests and bounds.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "scene/mesh_node_local.h"
#include "scene/visual_node.h"

namespace {

// Grids smaller than this gain nothing from being drawn as two triangles.
constexpr int32_t kLeastFlatVertices = 12;
// Metres (in the node's own units) a vertex may lie off the parallelogram.
constexpr float kFlatTolerance = 1e-3f;

bool close_to(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// The vertex at texture coordinates (u, v), or null.
const NodeVertex* vertex_at(const NodeVertex* v, int32_t count, float u, float w, float tolerance) {
    for (int32_t i = 0; i < count; ++i)
        if (close_to(v[i].u, u, tolerance) && close_to(v[i].v, w, tolerance)) return &v[i];
    return nullptr;
}

// Twice the signed area of a triangle in texture space.
float uv_area(const NodeVertex& a, const NodeVertex& b, const NodeVertex& c) {
    return (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
}

// The two triangles of the parallelogram that the triangle list covers, or false when
// the list is not one: its corners at the extremes of u and v, every vertex where the
// linear map of those corners puts it, one normal, and the triangles' texture areas
// adding up to the parallelogram's (no holes, no overlaps).
bool flat_quad(const NodeVertex* v, int32_t count, NodeVertex (&out)[6]) {
    float u0 = v[0].u, u1 = v[0].u, v0 = v[0].v, v1 = v[0].v;
    for (int32_t i = 1; i < count; ++i) {
        u0 = std::min(u0, v[i].u), u1 = std::max(u1, v[i].u);
        v0 = std::min(v0, v[i].v), v1 = std::max(v1, v[i].v);
    }
    const float du = u1 - u0, dv = v1 - v0;
    if (!(du > 0) || !(dv > 0)) return false;
    const float t = 1e-5f * std::max(du, dv);
    const NodeVertex* a = vertex_at(v, count, u0, v0, t);
    const NodeVertex* b = vertex_at(v, count, u1, v0, t);
    const NodeVertex* c = vertex_at(v, count, u1, v1, t);
    const NodeVertex* d = vertex_at(v, count, u0, v1, t);
    if (!a || !b || !c || !d) return false;
    const Vec3 along = b->position - a->position, across = d->position - a->position;
    float area = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float s = (v[i].u - u0) / du, r = (v[i].v - v0) / dv;
        const Vec3 p = a->position + along * s + across * r;
        if (vec3_length(v[i].position - p) > kFlatTolerance) return false;
        if (vec3_length(v[i].normal - a->normal) > 1e-5f) return false;
        if (i % 3 == 2) area += std::fabs(uv_area(v[i - 2], v[i - 1], v[i]));
    }
    if (!close_to(0.5f * area, du * dv, 1e-4f * du * dv)) return false;
    out[0] = *a, out[1] = *b, out[2] = *c;
    out[3] = *c, out[4] = *d, out[5] = *a;
    return true;
}

}  // namespace

void VisualNode::visual_node_update_flat() {
    RenderDevice* device = node_device();
    if (flat_buffer && device) device->release(flat_buffer);
    flat_buffer = VertexBufferHandle{};
    if (!device || !vertex_buffer || primitive_type != prim_triangle_list || vertex_count < kLeastFlatVertices)
        return;
    const auto* v = static_cast<const NodeVertex*>(device->lock(vertex_buffer, 0, 0, lock_readonly));
    if (!v) return;
    NodeVertex quad[6];
    const bool flat = flat_quad(v, vertex_count - vertex_count % 3, quad);
    device->unlock(vertex_buffer);
    if (!flat || !device->create_vertex_buffer(sizeof quad, 0, kNodeVertexFvf, pool_managed, flat_buffer)) {
        flat_buffer = VertexBufferHandle{};
        return;
    }
    void* dst = device->lock(flat_buffer, 0, 0, 0);
    if (!dst) {
        device->release(flat_buffer);
        flat_buffer = VertexBufferHandle{};
        return;
    }
    std::copy(quad, quad + 6, static_cast<NodeVertex*>(dst));
    device->unlock(flat_buffer);
}
