// Translucent shapes over the received navaids in the 3D scene: a beam over
// a beacon, a band along a VOR's selected radial at the camera's height and
// a ribbon along an ILS glide path.
#include <cmath>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "cockpit/cockpit.h"
#include "platform/render_device.h"

namespace {

// Turns the navaids named in the shared reception record into coloured triangles and draws them in
// scene space. The draw call walks the whole navaid table and has each entry fill the same small
// vertex buffer; an entry that is not the received one of its kind gives 0 vertices and is
// skipped. The record holds one index per kind, so at most one beacon, one ILS and one VOR are
// shown at a time.
constexpr uint32_t kSolid = 0xFFE1FF00;
// Same colour as kSolid with alpha 00 instead of FF, so a triangle between the two fades out
// across its face.
constexpr uint32_t kClear = 0x00E1FF00;
constexpr float kBeamHeight = 10000;
constexpr float kBeamHalfWidth = 200;
constexpr float kBandReach = 5000;

MarkerVertex vertex(const Vec3& p, uint32_t colour) { return MarkerVertex{p.x, p.y, p.z, colour}; }

// The height has the vertical origin offset taken off here, while x and z come from the land's own
// conversion.
Vec3 navaid_scene_position(const NavaidRecord& n) {
    const SceneProxy& hub = scene_proxy();
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(n.east, n.north, x, z);
    return {x, n.elevation - hub.origin_offset[1], z};
}

}  // namespace

int navaid_marker_vertices(int i, const Vec3& camera, const Vec3& camera_x_axis, MarkerVertex* out) {
    if (i < 0 || i >= navaid_count()) return 0;
    const NavaidRecord& n = navaids()[i];
    const NavaidReception& r = navaid_reception();
    int count = 0;
    if (n.type == kNavaidAdf && i == r.ndb) {
        const Vec3 s = navaid_scene_position(n);
        const Vec3 t{s.x, s.y + kBeamHeight, s.z};
        // Widening the top along the camera's x axis turns the beam towards the viewer: a point at
        // the beacon, 400 across at the top.
        const Vec3 x = camera_x_axis * kBeamHalfWidth;
        out[count++] = vertex(s, kSolid);
        out[count++] = vertex(t + x, kClear);
        out[count++] = vertex(t - x, kClear);
    } else if (n.type == kNavaidIls && i == r.ils) {
        const Vec3 s = navaid_scene_position(n);
        const float dx = s.x - camera.x, dz = s.z - camera.z;
        // The ribbon is as long as the camera's horizontal distance, so its far end keeps level
        // with the viewer as they approach.
        const float d = std::sqrt(dx * dx + dz * dz);
        const float u = n.heading / kDegreesPerRadian + kPi;  // out along the approach
        const Vec3 p1{s.x, s.y - 5, s.z};
        // The climb is d * sin(0.07): at a distance of 10000 the far end lies about 699 above the
        // station.
        const Vec3 p2{s.x + d * std::sin(u), s.y + d * std::sin(0.07f), s.z + d * std::cos(u)};
        const Vec3 p3{p2.x, p2.y - 50, p2.z};
        out[count++] = vertex(s, kSolid);
        out[count++] = vertex(p1, kClear);
        out[count++] = vertex(p2, kSolid);
        out[count++] = vertex(p1, kClear);
        out[count++] = vertex(p3, kClear);
        out[count++] = vertex(p2, kSolid);
    } else if (n.type == kNavaidVor && i == r.vor) {
        const Vec3 s = navaid_scene_position(n);
        const float h = camera.y;
        const float dx = s.x - camera.x, dz = s.z - camera.z;
        const float reach = std::sqrt(dx * dx + dz * dz) + kBandReach;
        const float e = reach * std::sin(r.vor_course), f = reach * std::cos(r.vor_course);
        // The band's edges hang 50 and 100 below the camera's height, whatever the station's
        // elevation.
        const Vec3 q0{s.x, h - 100, s.z}, q1{s.x, h - 50, s.z};
        // The band runs out on the camera's side of the station.
        const float side = dx * e + dz * f < 0 ? 1.0f : -1.0f;
        // dx, dz point from the camera to the station, so a negative dot product means the camera
        // is on the radial's own side. With vor_course 0 and the camera at larger z, dz is
        // negative, side is 1 and the band runs towards larger z.
        const Vec3 q2{s.x + side * e, h - 50, s.z + side * f}, q3{s.x + side * e, h - 100, s.z + side * f};
        out[count++] = vertex(q0, kClear);
        out[count++] = vertex(q1, kSolid);
        out[count++] = vertex(q2, kSolid);
        out[count++] = vertex(q2, kSolid);
        out[count++] = vertex(q3, kClear);
        out[count++] = vertex(q0, kClear);
    }
    return count;
}

void hud_draw_navaid_markers(RenderDevice& d, bool see_navaids, const Vec3& camera, const Vec3& camera_x_axis) {
    if (!see_navaids || navaid_count() < 1) return;
    d.set_transform(transform_world, matrix_identity());
    d.set_material(scene_proxy().materials[0]);
    d.set_texture(0, TextureHandle{});
    // The shapes are flat and seen from both faces, so culling is off; lighting is off so that the
    // vertex colours show as given.
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_lighting, 0);
    d.set_render_state(rs_fogenable, 0);
    (void)d.set_fvf(fvf_xyz | fvf_diffuse);
    MarkerVertex v[kMarkerVertices];
    for (int i = 0; i < navaid_count(); ++i) {
        const int n = navaid_marker_vertices(i, camera, camera_x_axis, v);
        if (n >= 3) (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(n / 3), v, sizeof(MarkerVertex));
    }
    // The cull mode returns to the program's setting; lighting and fog are switched on whatever
    // they were before.
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_lighting, 1);
    d.set_render_state(rs_fogenable, 1);
}
