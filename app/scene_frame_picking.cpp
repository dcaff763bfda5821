// SceneFrame hit tests: point, frame and ray searches through the subtree,
// the box and triangle ray tests, height queries and the window pick.
#include <cmath>

#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"

namespace {
// Whether the line through o along the unit direction d passes within r of c.
// The whole line counts, behind the origin too.
bool line_near(const Vec3& c, const Vec3& o, const Vec3& d, float r) {
    return vec3_length(vec3_cross(c - o, d)) <= r;
}
}  // namespace

bool SceneFrame::scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit) {
    if (!enabled || !collidable) return false;
    const float m = hit_margin() + radius;
    if (!(std::fabs(x - world._41) < m)) return false;
    if (!(std::fabs(z - world._43) < m)) return false;
    if (!(std::fabs(y - world._42) < m)) return false;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i]->scene_frame_hit_point(x, y, z, hit)) return true;
    return false;
}

bool SceneFrame::scene_frame_hit_frame(SceneFrame* other, SceneFrame*& hit) {
    if (!other || !enabled || !collidable) return false;
    const float m = hit_margin() + radius;
    if (!(std::fabs(other->world._41 - world._41) < m)) return false;
    if (!(std::fabs(other->world._43 - world._43) < m)) return false;
    if (!(std::fabs(other->world._42 - world._42) < m)) return false;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i]->scene_frame_hit_frame(other, hit)) return true;
    return false;
}

bool SceneFrame::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable || child_count == 0) return false;
    if (!line_near(scene_frame_pos(), origin, dir, radius)) return false;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i]->scene_frame_hit_ray(dir, origin, hit, distance)) return true;
    return false;
}

bool SceneFrame::scene_frame_hit_ray_box(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& value) {
    if (!enabled || !collidable) return false;
    if (!line_near(scene_frame_pos(), origin, dir, radius)) return false;
    const Vec3 lo = box_min, hi = box_max;
    // Corner k has bit 0 = x, bit 1 = y, bit 2 = z taken from the box maximum.
    Vec3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = scene_frame_world_point(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
    // Two clockwise (outward-facing) triangles per face: top, bottom,
    // front (z min), back (z max), right (x max), left (x min).
    static constexpr int kTriangles[12][3] = {
        {2, 6, 7}, {7, 3, 2}, {5, 4, 0}, {0, 1, 5}, {0, 2, 3}, {3, 1, 0},
        {7, 6, 4}, {4, 5, 7}, {1, 3, 7}, {7, 5, 1}, {6, 2, 0}, {0, 4, 6},
    };
    for (const auto& t : kTriangles) {
        const Vec3& a = corners[t[0]];
        const Vec3& b = corners[t[1]];
        const Vec3& c = corners[t[2]];
        float v = 0;
        if (ray_triangle_hit(origin, dir, a, b, c, v) && v < 0) {
            hit_normal() = vec3_normalize(vec3_cross(b - a, c - a));
            hit = this;
            value = v;
            return true;
        }
    }
    return false;
}

bool ray_triangle_hit(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float& value) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = vec3_cross(d, e2);
    const float det = vec3_dot(e1, p);
    if (det < 0.00001f) return false;  // parallel, or seen from the back
    const Vec3 t = o - a;
    const float u = vec3_dot(t, p);
    if (u < 0 || u > det) return false;
    const Vec3 q = vec3_cross(t, e1);
    const float v = vec3_dot(d, q);
    if (v < 0 || u + v > det) return false;
    const Vec3 n = vec3_cross(e1, e2);
    value = vec3_dot(t, n) / vec3_dot(d, n);
    return true;
}

void SceneFrame::scene_frame_height_at(float x, float z, float& height, SceneFrame*& hit) {
    if (!enabled || !collidable || child_count == 0) return;
    if (!(std::fabs(x - world._41) < radius) || !(std::fabs(z - world._43) < radius)) return;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_height_at(x, z, height, hit);
}

void SceneFrame::scene_frame_window_pick() {
    if (!enabled || !collidable) return;
    if (child_count == 0) {
        neighbours().editor->editor_window_pick_node(this);
        return;
    }
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_window_pick();
}

void SceneFrame::scene_frame_clear_selected() {
    selected = 0;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_clear_selected();
}
