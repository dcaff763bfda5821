// The land's pictures: the vegetation footprint ahead of the camera, the local
// height texture around the viewpoint and the sun's shadow map.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/vehicle_table.h"

namespace {

// Start value of the height queries, which only raise it.
constexpr float kNoHeight = -1.0e6f;

float ground_height_at(float x, float z) {
    float h = kNoHeight;
    scene_proxy_ground_height(x, z, h);
    return h;
}

// The player vehicle's main body, or the camera without a vehicle.
Vec3 viewpoint_position(Scene& s) {
    SceneFrame* body = s.current_vehicle ? s.current_vehicle->vehicle_position_frame() : nullptr;
    return body ? body->scene_frame_pos() : s.scene_frame_pos();
}

// Where the view from the camera meets the ground or the sea (three bisection
// steps); `distance` is the parameter along the (unnormalised) view direction.
Vec3 shadow_ground_point(Scene& s, float& distance) {
    const SceneProxy& proxy = scene_proxy();
    const Vec3 p = s.scene_frame_pos();
    Vec3 f = s.scene_frame_z_axis();
    f.y = std::min(f.y, kShadowMinDownSlope);
    float t = (proxy.camera_ground_height - p.y) / f.y;
    float lo = 0, hi = 2 * t;
    Vec3 q = p;
    for (int step = 0; step < 3; ++step) {
        q = p + t * f;
        const float h = std::max(ground_height_at(q.x, q.z), proxy.camera_sea_height);
        if (q.y > h) {
            lo = t;
            t = (hi + t) / 2;
        } else {
            hi = t;
            t = (lo + t) / 2;
        }
    }
    distance = t;
    return q;
}

}  // namespace

void scene_render_footprint(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    const RenderTargets& t = shared_resources().targets;
    if (!device || !t.footprint_surface) return;
    const SceneProxy& proxy = scene_proxy();
    const Vec3 c = s.scene_frame_pos() + s.land->footprint_distance * s.scene_frame_z_axis();
    // The z-buffer stays off, so the pass needs no depth surface of its size.
    PassTarget pass;
    if (!pass_target_begin(device, pass, texture_surface(t.footprint_surface), Surface{})) return;
    s.land->footprint_centre[0] = c.x + proxy.origin_offset[0];
    s.land->footprint_centre[1] = c.z + proxy.origin_offset[2];
    device->set_transform(transform_view, top_down_view(c.x, kTopDownViewHeight - proxy.origin_offset[1], c.z, 0));
    device->set_transform(transform_projection, top_down_projection(kFootprintHalfWidth, kTopDownDepthScale));
    device->clear(clear_target, 0x00000000, 1.0f, 0);
    device->set_render_state(rs_zenable, zb_false);
    device->set_render_state(rs_lighting, 0);
    s.land->land_render_footprint();
    device->set_render_state(rs_zenable, zb_true);
    device->set_render_state(rs_lighting, 1);
    pass_target_end(device, pass);
}

void scene_render_height_texture(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    const RenderTargets& t = shared_resources().targets;
    if (!device || !t.height_surface) return;
    SceneProxy& proxy = scene_proxy();
    const Vec3 p = viewpoint_position(s);
    // The map pass's depth buffer is at least as large as this target; the
    // device's own may be smaller than 512 pixels.
    const Surface depth = t.map_pass_surface ? texture_surface(t.map_pass_surface) : device->depth_stencil();
    PassTarget pass;
    if (!pass_target_begin(device, pass, texture_surface(t.height_surface), depth)) return;
    s.land->height_centre[0] = p.x + proxy.origin_offset[0];
    s.land->height_centre[1] = p.z + proxy.origin_offset[2];
    const float base = std::max(ground_height_at(p.x, p.z), proxy.sea_level - proxy.origin_offset[1]);
    proxy.height_texture_offset = kHeightTextureEncodingBase - base;
    const Matrix view = top_down_view(p.x, p.y + kHeightTextureViewAbove, p.z, 0);
    const Matrix projection = top_down_projection(kHeightTextureHalfWidth, kHeightTextureDepthScale);
    proxy.pass_matrices[kHeightProjection] = projection;
    proxy.pass_matrices[kHeightView] = view;
    device->clear(clear_target | clear_zbuffer, 0x00000000, 1.0f, 0);
    device->set_transform(transform_view, view);
    device->set_transform(transform_projection, projection);
    if (s.land->visuals_frame) s.land->visuals_frame->scene_frame_render_height();
    if (s.land->objects_frame) s.land->objects_frame->scene_frame_render_height();
    pass_target_end(device, pass);
}

void scene_render_shadow_map(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    const RenderTargets& t = shared_resources().targets;
    // Without a sun there is nothing to cast shadows from.
    if (!device || !s.sky->sun_light || !t.shadow_texture || !t.map_pass_surface) return;
    SceneProxy& proxy = scene_proxy();
    float along = 0;
    const Vec3 q = shadow_ground_point(s, along);
    const float d = along + proxy.shadow_alt;
    // A camera below the ground gives no view distance to draw over.
    if (!(d > 0)) return;
    proxy.shader_range = d;
    const Vec3 sun = vec3_normalize(s.sky->sun_light->direction);
    const Vec3 eye = q - d * sun;
    if (!a.dynamic_shadows && vec3_length(eye - s.last_shadow_eye) < kShadowEyeMove) return;  // the old map stays

    Matrix view;
    const Matrix eye_frame =
        matrix_rotation_yaw_pitch_roll(std::atan2(sun.x, sun.z), -std::asin(std::clamp(sun.y, -1.0f, 1.0f)), 0) *
        matrix_translation(eye.x, eye.y, eye.z);
    if (!matrix_inverse(view, eye_frame)) return;
    const Matrix projection = matrix_ortho_lh(d, d, 0, 2 * d);
    proxy.pass_matrices[kShadowProjection] = projection;
    proxy.pass_matrices[kShadowView] = view;

    PassTarget pass;
    if (!pass_target_begin(device, pass, texture_surface(t.shadow_texture), texture_surface(t.map_pass_surface)))
        return;
    s.last_shadow_eye = eye;
    device->clear(clear_target | clear_zbuffer, 0x00000000, 1.0f, 0);
    device->set_transform(transform_view, view);
    device->set_transform(transform_projection, projection);
    // The near terrain fills the depth buffer only, so it hides what lies behind hills.
    s.land->terrain_render(false);
    device->clear(clear_target, 0x00000000, 1.0f, 0);
    s.land->land_render_shadow_casters();
    if (a.use_vhc_shadow && a.dynamic_shadows) {
        const float limit = d + kDynamicShadowMargin;
        a.texture_pass = 1;
        for (int i = 0; i < s.vehicle_count; ++i) {
            Vehicle* v = s.vehicles[i];
            SceneFrame* body = v ? v->vehicle_position_frame() : nullptr;
            if (body && body->camera_distance < limit) v->vehicle_render_model();
        }
        a.texture_pass = 0;
        for (int i = 0; i < s.animal_count; ++i) {
            SceneFrame* flock = s.animals[i] ? s.animals[i]->frame : nullptr;
            if (flock && flock->camera_distance < limit) flock->scene_frame_render();
        }
    }
    pass_target_end(device, pass);
}
