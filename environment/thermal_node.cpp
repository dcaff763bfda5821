// The thermal column: rising air from the ground to the cloud base with a
// radial profile (sinking air around the core), leaning downwind, and its
// turning translucent cone.
#include <cmath>
#include <cstdio>
#include <new>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "scene/marker_lines.h"

namespace {

// Least column height, also used when the node stands above the cloud base. It keeps the division
// for spread away from zero and negative heights.
constexpr float kMinColumnHeight = 50.0f;
constexpr int kRingPositions = 13;  // 12 segments, the last position repeats the first
// Beyond three core radii a thermal adds nothing.
constexpr float kProfileCut = 3.0f;

// Wraps a texture offset into -5..10 so that it never grows without end, either way.
float wrap_scroll(float s) {
    // Steps of 5 would never bring an infinity back into range, and a NaN would pass both loops
    // and stay in the offset for good.
    if (!std::isfinite(s)) return 0;
    while (s > 10) s -= 5;
    while (s < -5) s += 5;
    return s;
}

}  // namespace

ThermalNode::ThermalNode() {
    type = kFrameThermal;
    std::snprintf(name, sizeof name, "%s", "thermal");
}

ThermalNode::~ThermalNode() { ThermalNode::scene_frame_release_objects(); }

// Builds the buffer and texture, then runs one frame move so that the shape, and the mesh if
// thermals are shown, exist before the first render. Returns false only when there is no device or
// no buffer.
bool ThermalNode::thermal_node_load() {
    scene_frame_release_objects();
    RenderDevice* d = sky_device();
    if (!d || !d->create_vertex_buffer(kThermalVertexCapacity * sizeof(SkyTexVertex), usage_writeonly,
                                       fvf_xyz | fvf_tex1, pool_managed, buffer)) {
        log_failure("creating the thermal vertex buffer");
        return false;
    }
    std::snprintf(name, sizeof name, "%s", "[Thermal]");
    texture = sky_load_texture("graphics\\thermal.dds", kTextureKindBrightness);
    scene_frame_frame_move();
    return true;
}

// The first half sets the column's shape and runs even for a hidden thermal, since
// thermal_node_lift_at reads spread and lean. The second half rewrites the cone's vertices and is
// skipped when nothing would be drawn.
void ThermalNode::scene_frame_frame_move() {
    const SceneProxy& hub = scene_proxy();
    // Brings the cloud base into the shifted scene heights that node positions use: a base of 1500
    // with an offset of 200 becomes 1300, and a node at 400 gets a column of 900.
    const float cloud_base = hub.cloud_base - hub.origin_offset[1];
    const float above = cloud_base - scene_frame_pos_y();
    column_height = above >= kMinColumnHeight ? above : kMinColumnHeight;
    // Radius gained per metre of height: from 100 to 190 over 900 m is 0.1, so the core is 150
    // wide in radius 500 m up.
    spread = (top_radius - base_radius) / column_height;
    // A column of no strength does not lean: it has no lift to carry the air sideways.
    const bool lifts = strength != 0 && std::isfinite(strength);
    // Sideways metres per metre climbed: wind 5 over strength 2.5 leans 2, putting the axis 600 m
    // downwind at 300 m. Weaker thermals lean more.
    lean_x = lifts ? hub.wind_x / strength : 0;
    lean_z = lifts ? hub.wind_z / strength : 0;
    // A very small strength can overflow the quotient; the column then stands upright.
    if (!std::isfinite(lean_x) || !std::isfinite(lean_z)) lean_x = lean_z = 0;

    RenderDevice* d = sky_device();
    if (!visible || !app().see_thermals || !buffer || !d) return;
    auto* v = static_cast<SkyTexVertex*>(d->lock(buffer, 0, 0, 0));
    if (!v) {
        log_failure("locking the thermal vertex buffer");
    } else {
        const float dt = hub.frame_time;
        scroll_u = wrap_scroll(scroll_u - dt * strength / 1500);
        // At 0.002 texture units per metre of height, this makes the pattern climb at the
        // thermal's strength: strength 3 lowers scroll_v by 0.006 per unit of time, which is 3 m
        // up the cone. A negative strength runs it downwards.
        scroll_v = wrap_scroll(scroll_v - dt * strength / 500);
        top_offset_x = column_height * lean_x;
        top_offset_z = column_height * lean_z;
        int n = 0;
        // Writes a bottom and a top vertex per position, 26 in all, in triangle strip order. The
        // last pair repeats the first place with u one higher, so the texture closes at the seam.
        for (int k = 0; k < kRingPositions; ++k) {
            const float angle = float(k) * 2 * kPi / 12;
            const float c = std::cos(angle), s = std::sin(angle);
            const float u = scroll_u + float(k) / 12;
            v[n++] = {c * base_radius, 0, s * base_radius, u, scroll_v};
            v[n++] = {c * top_radius + top_offset_x, column_height, s * top_radius + top_offset_z, u,
                      scroll_v + 0.002f * column_height};
        }
        vertex_count = n;
        d->unlock(buffer);
    }
    thermal_node_update_bounds();
}

void ThermalNode::thermal_node_update_bounds() {
    RenderDevice* d = sky_device();
    if (!d || !buffer || vertex_count <= 0) return;
    auto* v = static_cast<const SkyTexVertex*>(d->lock(buffer, 0, 0, lock_readonly));
    if (!v) return;
    // The box starts inside out so that the first vertex sets both corners.
    Vec3 lo(1.0e6f, 1.0e6f, 1.0e6f), hi(-1.0e6f, -1.0e6f, -1.0e6f);
    for (int i = 0; i < vertex_count; ++i) {
        lo.x = std::fmin(lo.x, v[i].x), lo.y = std::fmin(lo.y, v[i].y), lo.z = std::fmin(lo.z, v[i].z);
        hi.x = std::fmax(hi.x, v[i].x), hi.y = std::fmax(hi.y, v[i].y), hi.z = std::fmax(hi.z, v[i].z);
    }
    d->unlock(buffer);
    box_min = model_box_min = lo;
    box_max = model_box_max = hi;
    // The whole diagonal, not half: the ray test centres its sphere on the column's foot, and the
    // leaning top must still fall inside it.
    model_radius = radius = vec3_length(hi - lo);
}

// Adds to lift rather than setting it, so a caller can sum several thermals; each early return
// leaves the sum as it was.
void ThermalNode::thermal_node_lift_at(float x, float y, float z, float& lift) const {
    // No strength or no core: nothing to add (and no division by either).
    if (strength == 0 || !std::isfinite(strength)) return;
    const float h = y - scene_frame_pos_y();
    const float ax = scene_frame_pos_x() + h * lean_x, az = scene_frame_pos_z() + h * lean_z;
    const float dx = x - ax, dz = z - az;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float core = h * spread + base_radius;
    // Far enough below the foot of a widening column the core shrinks to zero; the negated
    // comparison also turns away NaN.
    if (!(core > 0)) return;
    const float r = d / core;
    if (!(r < kProfileCut)) return;
    // With r in core radii, the profile is 1 on the axis, crosses zero near r = 1.05 and is about
    // -0.07 at r = 2, which is the sinking ring.
    const float p = std::cos(1.5f * r) * std::exp(-r * r / 1.5f);
    const float cloud_base = scene_proxy().cloud_base - scene_proxy().origin_offset[1];
    const float w = base_radius + top_radius;
    float add = 0;
    if (y < cloud_base) {
        add = strength * p;
    } else if (w > 0 && y < cloud_base + w) {
        // Above the cloud base the lift fades linearly to nothing over w: with radii 100 and 190,
        // w is 290, and 145 m above the base half is left.
        add = strength * p * (cloud_base + w - y) / w;
    }
    if (std::isfinite(add)) lift += add;
}

void ThermalNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    App& a = app();
    RenderDevice* d = sky_device();
    if (!visible || !a.see_thermals || !d || !buffer || vertex_count < 3) return;
    if (!a.render_all && !scene_frame_in_frustum(this)) return;
    const SceneProxy& hub = scene_proxy();
    d->set_transform(transform_world, world);
    // The cone is translucent, so it must not write depth that would hide things drawn after it.
    d->set_render_state(rs_zwriteenable, 0);
    // Transparency comes from the texture alone; the material's alpha has no say until modulate is
    // restored below.
    d->set_texture_stage_state(0, tss_alphaop, top_selectarg1);
    d->set_texture_stage_state(0, tss_alphaarg1, ta_texture);
    d->set_render_state(rs_ambient, a.fog_colour);
    d->set_material(hub.materials[0]);
    d->set_texture(0, texture);
    d->set_stream_source(0, buffer, 0, sizeof(SkyTexVertex));
    d->set_fvf(fvf_xyz | fvf_tex1);
    // The far side first (culled the other way round), then the near side over it.
    d->set_render_state(rs_cullmode, uint32_t(a.reverse_cull_mode));
    (void)d->draw_primitive(prim_triangle_strip, 0, uint32_t(vertex_count - 2));
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    (void)d->draw_primitive(prim_triangle_strip, 0, uint32_t(vertex_count - 2));
    d->set_render_state(rs_zwriteenable, 1);
    d->set_texture_stage_state(0, tss_alphaop, top_modulate);
    d->set_render_state(rs_ambient, 0);
    node_draw_selection(*d, selected, world, box_min, box_max);
}

// Tests a bounding sphere first and then the cone's triangles; when neither gives a hit, the base
// class decides.
bool ThermalNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    RenderDevice* d = sky_device();
    if (enabled && collidable && vertex_count > 0 && d && buffer) {
        const Vec3 centre = scene_frame_pos();
        const Vec3 to = centre - origin;
        const float along = vec3_dot(to, dir);
        // Squared distance from the foot to the ray by Pythagoras, which holds only if dir has
        // unit length.
        const float miss = vec3_length_sq(to) - along * along;
        if (miss <= radius * radius) {
            auto* v = static_cast<const SkyTexVertex*>(d->lock(buffer, 0, 0, lock_readonly));
            if (v) {
                SceneProxy& hub = scene_proxy();
                bool found = false;
                float best = 0;
                Vec3 best_normal;
                auto corner = [&](int i) {
                    // Wraps indices that run past the last vertex back to the start, where the
                    // seam's triangles shrink to almost nothing.
                    const SkyTexVertex& p = v[((i % vertex_count) + vertex_count) % vertex_count];
                    return scene_frame_world_point(p.x, p.y, p.z);
                };
                // Each pair of steps covers one side panel: i = 0 takes vertices 0, 1, 3 and i = 1
                // takes 3, 2, 0, both wound the same way so the facing test works. Without
                // ray_nearest_mode the first hit ends the search.
                for (int i = 0; i < vertex_count && !(found && !hub.ray_nearest_mode); ++i) {
                    const Vec3 a = i % 2 == 0 ? corner(i) : corner(i + 2);
                    const Vec3 b = corner(i + 1);
                    const Vec3 c = i % 2 == 0 ? corner(i + 3) : corner(i - 1);
                    float t = 0;
                    // One-sided: a triangle whose face turns away from the ray is a miss.
                    const Vec3 n = vec3_cross(b - a, c - a);
                    if (vec3_dot(n, dir) >= 0) continue;
                    if (!intersect_triangle(a, b, c, origin, dir, nullptr, nullptr, &t) || t < 0) continue;
                    if (!found || t < best) {
                        found = true;
                        best = t;
                        best_normal = vec3_normalize(n);
                    }
                }
                d->unlock(buffer);
                if (found) {
                    hit = this;
                    hit_normal() = best_normal;
                    // The sign is turned: a hit 250 along dir is handed back as -250.
                    distance = -best;
                    return true;
                }
            }
        }
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

void ThermalNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    sky_release_buffer(buffer);
    sky_release_texture(texture);
    // A zero count makes render, bounds and the ray test pass over the node until the mesh is
    // built again.
    vertex_count = 0;
}

int32_t thermal_node_create(ThermalNode*& out) { return scene_node_create_child(nullptr, out); }

int32_t thermal_node_create_child(SceneFrame* parent, ThermalNode*& out) {
    return scene_node_create_child(parent, out);
}

void thermal_node_destroy(ThermalNode*& node) { scene_node_release(node); }
