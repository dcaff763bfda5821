// The sea's pictures: the reflection and refraction of the world in the sea
// surface, and the top-down picture of the wakes around the player.
#include <algorithm>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/vehicle_table.h"

namespace {

// Scenery objects in the best-quality pictures (within a shorter range, put
// back afterwards), otherwise only the flocks.
void draw_reflected_objects(Scene& s) {
    App& a = s.application();
    if (a.use_best_ref) {
        SceneProxy& proxy = scene_proxy();
        const float objects_max = proxy.objects_max;
        proxy.objects_max = kBestReflectionObjectsMax;
        s.land->land_render();
        proxy.objects_max = objects_max;
        return;
    }
    for (int i = 0; i < s.animal_count; ++i)
        if (s.animals[i] && s.animals[i]->frame) s.animals[i]->frame->scene_frame_render();
}

// Effects and every vehicle (model, parts, lights and cables) as a texture pass.
void draw_effects_and_vehicles(Scene& s) {
    App& a = s.application();
    if (s.land->effects_frame) s.land->effects_frame->scene_frame_render();
    a.texture_pass = 1;
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i]) s.vehicles[i]->vehicle_render();
    a.texture_pass = 0;
}

// Keeps what lies on the side of the sea surface given by `above` (y up when true).
void clip_at_sea_surface(RenderDevice* device, bool above) {
    const SceneProxy& proxy = scene_proxy();
    const float s = proxy.sea_level, o = proxy.origin_offset[1];
    device->set_clip_plane(0, above ? Plane{0, 1, 0, o - s} : Plane{0, -1, 0, s - o});
    device->set_render_state(rs_clipplaneenable, 1);
}

bool begin_screen_pass(RenderDevice* device, PassTarget& pass, TextureHandle texture) {
    const RenderTargets& t = shared_resources().targets;
    if (!device || !texture || !t.screen_pass_surface) return false;
    return pass_target_begin(device, pass, texture_surface(texture), texture_surface(t.screen_pass_surface));
}

}  // namespace

void scene_render_reflection(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    PassTarget pass;
    if (!begin_screen_pass(device, pass, shared_resources().targets.reflection_texture)) return;
    const bool above = scene_proxy().camera_above_water != 0;
    s.set_render_pass(above, 1);
    device->clear(clear_target | clear_zbuffer, a.clear_colour, 1.0f, 0);
    a.set_default_render_states(false);  // the mirror turns the faces' winding
    s.camera_set_projection_on(device, 1);
    s.sky->sky_render();
    // The mirror shows what lies on the camera's side of the surface.
    clip_at_sea_surface(device, above);
    s.land->land_render_terrain();
    draw_reflected_objects(s);
    draw_effects_and_vehicles(s);
    s.sky->sky_render_clouds_and_precipitation();
    device->set_render_state(rs_clipplaneenable, 0);
    pass_target_end(device, pass);
    s.set_render_pass(above, 0);
}

void scene_render_refraction(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    PassTarget pass;
    if (!begin_screen_pass(device, pass, shared_resources().targets.refraction_texture)) return;
    const bool above = scene_proxy().camera_above_water != 0;
    s.set_render_pass(!above, 2);
    device->clear(clear_target | clear_zbuffer, a.clear_colour, 1.0f, 0);
    a.set_default_render_states(true);
    s.camera_set_projection_on(device, 2);
    s.sky->sky_render();
    // Under water the sky draws nothing: the land's is the first draw over the
    // clear, which leaves out what the fog hides wholly where that shows the clear.
    s.land->land_render_terrain_refraction();
    // Through the surface: what lies on its far side from the camera.
    clip_at_sea_surface(device, !above);
    draw_reflected_objects(s);
    draw_effects_and_vehicles(s);
    device->set_render_state(rs_clipplaneenable, 0);
    pass_target_end(device, pass);
    s.set_render_pass(above, 0);
}

void sea_detail_square(Scene& s, float& centre_x, float& centre_z, float& half_width) {
    const SceneProxy& proxy = scene_proxy();
    float w = kSeaDetailMaxHalfWidth;
    if (s.current_vehicle) w = std::min(5.0f * s.current_vehicle->vehicle_length(), w);
    if (s.target) {
        w = std::min(w, s.target->camera_distance);
    } else {
        const float height = s.scene_frame_pos_y() + proxy.origin_offset[1] - proxy.sea_level;
        w = std::min(w, 4.0f * height);
    }
    // At or below the surface (or with a target at the camera) the square
    // would vanish or turn inside out.
    if (!(w >= kSeaDetailMinHalfWidth)) w = kSeaDetailMinHalfWidth;
    if (s.target) {
        const Vec3 c = s.target->scene_frame_pos() - 0.75f * w * s.target->scene_frame_z_axis();
        centre_x = c.x;
        centre_z = c.z;
    } else {
        const Vec3 c = s.scene_frame_pos() + w * s.scene_frame_z_axis();
        centre_x = c.x;
        centre_z = c.z;
    }
    half_width = w;
}

void scene_render_sea_detail(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    RenderTargets& t = shared_resources().targets;
    if (!device || !t.sea_detail_texture || !t.map_pass_surface) return;
    float cx = 0, cz = 0, w = kSeaDetailMaxHalfWidth;
    sea_detail_square(s, cx, cz, w);
    SceneProxy& proxy = scene_proxy();
    const float y = kTopDownViewHeight - proxy.origin_offset[1];
    const auto place = [&] {
        proxy.sea_detail_area[0] = cx + proxy.origin_offset[0];
        proxy.sea_detail_area[1] = y;
        proxy.sea_detail_area[2] = cz + proxy.origin_offset[2];
        proxy.sea_detail_area[3] = w;
    };
    bool wakes = false;
    for (int i = 0; i < s.vehicle_count && !wakes; ++i)
        if (Vehicle* v = s.vehicles[i]) wakes = v->vehicle_wake_frame(0) || v->vehicle_wake_frame(1);
    // Without a wake the picture is its clear colour wherever it lies: one
    // that holds nothing else already is not cleared again (a clear of the
    // whole picture and its depth costs a software driver milliseconds).
    if (!wakes && t.sea_detail_blank == t.sea_detail_texture) {
        place();
        return;
    }
    t.sea_detail_blank = TextureHandle{};
    PassTarget pass;
    if (!pass_target_begin(device, pass, texture_surface(t.sea_detail_texture), texture_surface(t.map_pass_surface)))
        return;
    place();
    device->set_transform(transform_view, top_down_view(cx, y, cz, 0));
    device->set_transform(transform_projection, top_down_projection(w, kTopDownDepthScale));
    device->clear(clear_target | clear_zbuffer, 0x00000000, 1.0f, 0);
    a.render_all = 1;
    for (int i = 0; i < s.vehicle_count; ++i) {
        Vehicle* v = s.vehicles[i];
        if (!v) continue;
        for (int k = 0; k < 2; ++k)
            if (SceneFrame* wake = v->vehicle_wake_frame(k)) wake->scene_frame_render();
    }
    a.render_all = 0;
    pass_target_end(device, pass);
    if (!wakes) t.sea_detail_blank = t.sea_detail_texture;
}
