// VisualNode: geometry, points, texture and material set by the owner; bounds,
// draping, ray tests, release and factories.
#include "scene/visual_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

// Holds geometry that its owner sets directly, in a vertex buffer that is read back for bounds,
// draping and ray tests. Setting or draping the vertices also refreshes the bounds and the flat
// buffer, so these follow the geometry. Points are a separate list in ordinary memory, and
// textures come from the shared cache and are given back to it. Releasing empties the node but
// leaves it usable for new vertices.
VisualNode::VisualNode() {
    type = kFrameVisual;
    std::snprintf(name, sizeof name, "%s", kVisualNodeName);
    visual_node_set_material_colour(1, 1, 1, 1);
}

// The qualified call names the version that runs: by this time the parts of a derived class are
// already destroyed.
VisualNode::~VisualNode() { VisualNode::scene_frame_release_objects(); }

// Releases the old buffers before anything is checked, so a call that fails leaves the node
// without geometry. A count of 0 clears the node in this way and returns false.
bool VisualNode::visual_node_set_vertices(uint32_t primitive, int32_t count, const NodeVertex* vertices) {
    RenderDevice* device = node_device();
    if (vertex_buffer && device) device->release(vertex_buffer);
    if (flat_buffer && device) device->release(flat_buffer);
    vertex_buffer = flat_buffer = VertexBufferHandle{};
    vertex_count = 0;
    primitive_count = 0;
    if (count < 0 || (count > 0 && !vertices)) count = 0;
    // Multiplied in 64 bits, so that a size beyond the 32 bit parameter of create_vertex_buffer is
    // noticed and refused instead of wrapping to a small buffer.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(NodeVertex);
    bool made = device && count > 0 && bytes <= 0xFFFFFFFFu &&
                device->create_vertex_buffer(static_cast<uint32_t>(bytes), 0, kNodeVertexFvf, pool_managed,
                                             vertex_buffer);
    if (!check(made, "creating the node vertex buffer")) {
        vertex_buffer = VertexBufferHandle{};
        // With no vertices left this sets box and radius back to empty, so the old geometry's
        // bounds don't remain.
        scene_frame_compute_bounds();
        return false;
    }
    // Has to be set before the bounds are computed, since they read this many vertices back from
    // the buffer.
    vertex_count = count;
    void* dst = device->lock(vertex_buffer, 0, 0, 0);
    if (check(dst, "locking the node vertex buffer")) {
        std::memcpy(dst, vertices, static_cast<size_t>(bytes));
        device->unlock(vertex_buffer);
    }
    scene_frame_compute_bounds();
    primitive_type = primitive;
    // Seven vertices make 2 triangles as a list, with one vertex unused, and 5 as a strip or fan.
    // Other primitive types get a count of 0.
    if (primitive == prim_triangle_list)
        primitive_count = count / 3;
    else if (primitive == prim_triangle_strip || primitive == prim_triangle_fan)
        primitive_count = std::max(count - 2, 0);
    else
        primitive_count = 0;
    // Runs last, when buffer, type and counts all describe the new geometry.
    visual_node_update_flat();
    return true;
}

// Copies every stride-th entry, starting at offset; total counts Vec3 entries, not floats. With
// total 10, stride 3 and offset 1, entries 1, 4 and 7 are kept. Offset 4 would reach entry 10 and
// is refused. The old points are gone even when the call fails.
bool VisualNode::visual_node_set_points(int32_t total, int32_t stride, int32_t offset, const Vec3* values) {
    points.clear();
    point_count = 0;
    if (stride < 1 || offset < 0 || total < 0 || (total > 0 && !values)) return false;
    const int32_t count = total / stride;
    // Every kept entry must lie inside the given array of total entries.
    if (count > 0 && static_cast<int64_t>(offset) + static_cast<int64_t>(stride) * (count - 1) >= total) return false;
    points.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) points[static_cast<size_t>(i)] = values[offset + stride * i];
    point_count = count;
    return true;
}

int32_t VisualNode::visual_node_set_texture(const char* file, int32_t kind) {
    if (!file) return kFailure;
    // name doubles as the record of the current texture, so asking for the same one again costs
    // nothing. The comparison is exact, including letter case.
    if (std::strcmp(name, file) == 0) return 0;
    RenderDevice* device = node_device();
    // The old texture goes back to the cache before the load below writes the new one into the
    // same member.
    if (texture) (void)app().texture_cache.release_cached_texture(device, texture);
    opaque_checked_texture = 0;
    char buffer[kSceneFrameNameSize];
    std::snprintf(buffer, sizeof buffer, "%s", file);
    night_texture = node_night_name(buffer, sizeof buffer) ? 1 : 0;
    std::snprintf(name, sizeof name, "%s", buffer);
    const bool loaded =
        app().texture_cache.load_cached_texture(device, node_texture_flags(), buffer, texture, kind, true);
    return loaded ? 0 : kFailure;
}

void VisualNode::visual_node_set_material_colour(float r, float g, float b, float a) {
    // Starts from a fresh Material, so all fields other than diffuse and ambient return to their
    // defaults.
    material = Material{};
    material.diffuse = material.ambient = ColorValue{r, g, b, a};
}

// Fills two sets of values: the model radius and box straight from the vertices, and the radius
// scaled by the local matrix. It locks the buffer, so the callers here unlock theirs first.
void VisualNode::scene_frame_compute_bounds() {
    box_min = box_max = model_box_min = model_box_max = Vec3();
    model_radius = radius = 0;
    RenderDevice* device = node_device();
    if (vertex_buffer && device && vertex_count > 0) {
        const auto* v = static_cast<const NodeVertex*>(device->lock(vertex_buffer, 0, 0, lock_readonly));
        if (check(v, "locking the node vertex buffer")) {
            for (int32_t i = 0; i < vertex_count; ++i) {
                const Vec3& p = v[i].position;
                // Measured from the model's origin and not from the centre of its box, so geometry
                // far from the origin gets a large sphere.
                model_radius = std::max(model_radius, vec3_length(p));
                model_box_min = {std::min(model_box_min.x, p.x), std::min(model_box_min.y, p.y),
                                 std::min(model_box_min.z, p.z)};
                model_box_max = {std::max(model_box_max.x, p.x), std::max(model_box_max.y, p.y),
                                 std::max(model_box_max.z, p.z)};
            }
            device->unlock(vertex_buffer);
        }
    }
    box_min = model_box_min;
    box_max = model_box_max;
    // The lengths of the matrix rows are the scales along x and z, whatever the rotation. A model
    // radius of 2 with scales 1 and 3 gives a radius of 6.
    const float sx = vec3_length(Vec3{local._11, local._12, local._13});
    const float sz = vec3_length(Vec3{local._31, local._32, local._33});
    radius = model_radius * std::max(sx, sz);
}

// Sets each vertex's height to the ground below it and leaves its x and z alone. Calling it again
// after the node has moved fits the shape to the new place.
void VisualNode::visual_node_drape() {
    RenderDevice* device = node_device();
    if (!vertex_buffer || !device) return;
    auto* v = static_cast<NodeVertex*>(device->lock(vertex_buffer, 0, 0, 0));
    if (!check(v, "locking the node vertex buffer")) return;
    // A y scale of 0 is replaced by 1 to keep the division below valid.
    const float scale_y = local._22 != 0 ? local._22 : 1.0f;
    for (int32_t i = 0; i < vertex_count; ++i) {
        Vec3& p = v[i].position;
        const Vec3 w = scene_frame_world_point(p.x, p.y, p.z);
        // Turns the ground's world height back into model height: ground at 12, node at 10 and a
        // scale of 2 give p.y = 1.
        p.y = (node_ground_height(w.x, w.z) - world._42) / scale_y;
    }
    device->unlock(vertex_buffer);
    visual_node_update_flat();
    scene_frame_compute_bounds();
}

// Tests its own triangles and hands the ray to the base class when it has none to test or none was
// hit. The ray is in world space, so the vertices are transformed as they are read.
bool VisualNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    RenderDevice* device = node_device();
    if (!enabled || !collidable || vertex_count == 0 || primitive_type != prim_triangle_list || !device)
        return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
    // For a dir of unit length, the length of this cross product is the distance from the node's
    // position to the ray's line. At radius 5, a line passing 6 away is dismissed without locking
    // the buffer.
    if (vec3_length(vec3_cross(scene_frame_pos() - origin, dir)) > radius) return false;
    const auto* v = static_cast<const NodeVertex*>(device->lock(vertex_buffer, 0, 0, lock_readonly));
    if (check(v, "locking the node vertex buffer")) {
        // The first triangle in vertex order in front of the origin wins, even
        // when a later one is nearer.
        for (int32_t i = 0; i + 2 < vertex_count; i += 3) {
            const Vec3 a = scene_frame_world_point(v[i].position.x, v[i].position.y, v[i].position.z);
            const Vec3 b = scene_frame_world_point(v[i + 1].position.x, v[i + 1].position.y, v[i + 1].position.z);
            const Vec3 c = scene_frame_world_point(v[i + 2].position.x, v[i + 2].position.y, v[i + 2].position.z);
            float value = 0;
            // Hits in front of the origin have a negative value here, and distance receives it
            // with that sign.
            if (ray_triangle_hit(origin, dir, a, b, c, value) && value < 0) {
                // Each way out of the loop has to unlock the buffer, this early return included.
                device->unlock(vertex_buffer);
                // The normal follows the order of the triangle's vertices, so reversing them turns
                // it round.
                hit_normal() = vec3_normalize(vec3_cross(b - a, c - a));
                hit = this;
                distance = value;
                return true;
            }
        }
        device->unlock(vertex_buffer);
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

// Can be called again without harm to the buffers, because their handles are reset after release.
// The destructor relies on this when the owner has released the node already.
void VisualNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    RenderDevice* device = node_device();
    if (vertex_buffer && device) device->release(vertex_buffer);
    if (flat_buffer && device) device->release(flat_buffer);
    vertex_buffer = flat_buffer = VertexBufferHandle{};
    vertex_count = primitive_count = 0;
    if (texture) (void)app().texture_cache.release_cached_texture(device, texture);
    points.clear();
    point_count = 0;
    // The callback and its user_data are dropped together, so no later render calls into an owner
    // that may be gone.
    render_callback = nullptr;
    user_data = nullptr;
}

int32_t visual_node_create(VisualNode*& out) { return visual_node_create_child(nullptr, out); }

int32_t visual_node_create_child(SceneFrame* parent, VisualNode*& out) {
    return scene_node_create_child(parent, out);
}

int32_t visual_node_release(VisualNode*& node) {
    scene_node_release(node);
    return 0;
}
