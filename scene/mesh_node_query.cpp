// MeshNode geometry queries: point and frame proximity, ray hits and heights
// against the mesh's own triangles, and draping the vertices onto the terrain.
#include <cmath>
#include <cstring>

#include "app/scene_proxy.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

namespace {

// The triangle proximity test calls a point "over the triangle" when the
// angles its corners span sum above this (2 pi inside the triangle).
constexpr float kInsideAngleSum = 6.0f;
// A ray query keeps the nearest distance from this start, metres.
constexpr float kFarDistance = 1000000.0f;

float min3(float a, float b, float c) { return std::fmin(a, std::fmin(b, c)); }
float max3(float a, float b, float c) { return std::fmax(a, std::fmax(b, c)); }

float angle_between(const Vec3& a, float la, const Vec3& b, float lb) {
    float c = vec3_dot(a, b) / (la * lb);
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c);
}

// The corners of face f, or false when an index lies past the vertices.
bool face_corners(const Mesh& m, uint32_t f, Vec3& a, Vec3& b, Vec3& c) {
    const uint32_t n = m.vertex_count();
    const uint32_t i0 = m.index(f * 3), i1 = m.index(f * 3 + 1), i2 = m.index(f * 3 + 2);
    if (i0 >= n || i1 >= n || i2 >= n) return false;
    a = m.position(i0);
    b = m.position(i1);
    c = m.position(i2);
    return true;
}

}  // namespace

bool MeshNode::mesh_node_point_hit(float x, float y, float z) {
    const float m = hit_margin() + radius;
    if (!(std::fabs(x - world._41) < m) || !(std::fabs(z - world._43) < m) || !(std::fabs(y - world._42) < m))
        return false;
    if (!loaded_mesh) return false;
    const Matrix& inv = scene_frame_inverse_world();
    const Vec3 p = vec3_transform_coord(Vec3{x, y, z}, inv);
    const float t = (std::fabs(inv._11) + std::fabs(inv._22) + std::fabs(inv._33)) * hit_margin() / 3.0f;
    const Mesh& mesh = *loaded_mesh;
    for (uint32_t f = 0; f < mesh.face_count(); ++f) {
        Vec3 a, b, c;
        if (!face_corners(mesh, f, a, b, c)) continue;
        if (p.x < min3(a.x, b.x, c.x) - t || p.x > max3(a.x, b.x, c.x) + t) continue;
        if (p.y < min3(a.y, b.y, c.y) - t || p.y > max3(a.y, b.y, c.y) + t) continue;
        if (p.z < min3(a.z, b.z, c.z) - t || p.z > max3(a.z, b.z, c.z) + t) continue;
        const Vec3 d0 = p - a, d1 = p - b, d2 = p - c;
        const float l0 = vec3_length(d0), l1 = vec3_length(d1), l2 = vec3_length(d2);
        bool hit = l0 < t || l1 < t || l2 < t;
        if (!hit && l0 > 0 && l1 > 0 && l2 > 0)
            hit = angle_between(d0, l0, d1, l1) + angle_between(d1, l1, d2, l2) + angle_between(d2, l2, d0, l0) >
                  kInsideAngleSum;
        if (!hit) continue;
        const Vec3 wa = scene_frame_world_dir_vec(a.x, a.y, a.z);
        const Vec3 wb = scene_frame_world_dir_vec(b.x, b.y, b.z);
        const Vec3 wc = scene_frame_world_dir_vec(c.x, c.y, c.z);
        // Wound (c - a) x (b - a): the opposite of the ray and height tests, so
        // on a face seen clockwise from its front this normal points behind it.
        hit_normal() = vec3_normalize(vec3_cross(wc - wa, wb - wa));
        return true;
    }
    return false;
}

bool MeshNode::scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit) {
    if (!enabled || !collidable) return false;
    if (SceneFrame::scene_frame_hit_point(x, y, z, hit)) return true;
    if (loaded_mesh && mesh_node_point_hit(x, y, z)) {
        hit = this;
        return true;
    }
    return false;
}

bool MeshNode::scene_frame_hit_frame(SceneFrame* other, SceneFrame*& hit) {
    if (!other || !enabled || !collidable) return false;
    if (SceneFrame::scene_frame_hit_frame(other, hit)) return true;
    if (loaded_mesh && mesh_node_point_hit(other->world._41, other->world._42, other->world._43)) {
        hit = this;
        return true;
    }
    return false;
}

bool MeshNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable) return false;
    // A node with no mesh of its own (a vehicle's hierarchy node) only groups
    // its parts: the ray goes on to them, or a sounder under it found no hull.
    if (!loaded_mesh) return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
    if (vec3_length(vec3_cross(scene_frame_pos() - origin, dir)) > radius) return false;
    const Mesh& mesh = *loaded_mesh;
    float nearest = kFarDistance;
    bool found = false;
    for (uint32_t f = 0; f < mesh.face_count(); ++f) {
        Vec3 a, b, c;
        if (!face_corners(mesh, f, a, b, c)) continue;
        a = scene_frame_world_point(a.x, a.y, a.z);
        b = scene_frame_world_point(b.x, b.y, b.z);
        c = scene_frame_world_point(c.x, c.y, c.z);
        float value = 0;
        if (ray_triangle_hit(origin, dir, a, b, c, value) && -value > 0 && -value < nearest) {
            nearest = -value;
            hit_normal() = vec3_normalize(vec3_cross(b - a, c - a));
            found = true;
        }
    }
    if (found) {
        hit = this;
        distance = -nearest;
        return true;
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

void MeshNode::scene_frame_height_at(float x, float z, float& height, SceneFrame*& hit) {
    if (enabled && collidable && loaded_mesh && std::fabs(x - world._41) < radius && std::fabs(z - world._43) < radius) {
        const Mesh& mesh = *loaded_mesh;
        const Vec3 origin{x, 0, z}, down{0, -1, 0};
        for (uint32_t f = 0; f < mesh.face_count(); ++f) {
            Vec3 a, b, c;
            if (!face_corners(mesh, f, a, b, c)) continue;
            a = scene_frame_world_point(a.x, a.y, a.z);
            b = scene_frame_world_point(b.x, b.y, b.z);
            c = scene_frame_world_point(c.x, c.y, c.z);
            float v = 0;
            if (ray_triangle_hit(origin, down, a, b, c, v) && height < v) {
                height = v;
                hit_normal() = vec3_normalize(vec3_cross(b - a, c - a));
                hit = this;
            }
        }
    }
    SceneFrame::scene_frame_height_at(x, z, height, hit);
}

void MeshNode::mesh_node_drape() {
    if (!enabled || !loaded_mesh) return;
    Mesh& mesh = *loaded_mesh;
    auto* bytes = static_cast<uint8_t*>(mesh.lock_vertex_buffer(0));
    if (!bytes) return;
    const uint32_t stride = mesh.vertex_size();
    const float scale_y = local._22 != 0 ? local._22 : 1.0f;
    for (uint32_t v = 0; v < mesh.vertex_count(); ++v) {
        float p[3];
        std::memcpy(p, bytes + static_cast<size_t>(v) * stride, sizeof p);
        const Vec3 w = scene_frame_world_point(p[0], p[1], p[2]);
        p[1] = (node_ground_height(w.x, w.z) - world._42) / scale_y;
        std::memcpy(bytes + static_cast<size_t>(v) * stride, p, sizeof p);
    }
    mesh.unlock_vertex_buffer();
    draped = 1;
    special_lit = 1;
}
