// The camera's view drawn into a texture (the scene copy behind heat plumes
// and the saved pictures), and the pieces of the world view it shares with the
// main passes.
#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"

void scene_draw_world_tail(Scene& s) {
    const App& a = s.application();
    const SceneProxy& proxy = scene_proxy();
    // Can be null, as can effects_frame below; that layer is then left out.
    SceneFrame* transps = s.land->transps_frame;
    // Below the cloud base the clouds lie behind the transparent objects.
    if (proxy.camera_altitude < proxy.cloud_base) {
        s.sky->sky_render_clouds_and_precipitation();
        if (transps) transps->scene_frame_render();
    } else {
        // A camera exactly at the cloud base takes this branch too: with both at 1200 m the
        // transparent objects come first and the clouds are drawn over them.
        if (transps) transps->scene_frame_render();
        s.sky->sky_render_clouds_and_precipitation();
    }
    if (s.land->effects_frame) s.land->effects_frame->scene_frame_render();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && !s.vehicles[i]->cockpit) s.vehicles[i]->vehicle_render_extras();
    if (a.caustics_pass) {
        s.sky->sky_render_sun_glow(1);
        s.sea->sea_render_near();
    }
    // The loop above skips vehicles with a cockpit, and the callers' model loops here do the same.
    // The current one gets this pass instead, last, so that it is drawn over the finished world.
    if (s.current_vehicle && s.current_vehicle->cockpit) s.current_vehicle->vehicle_render_cockpit_pass();
}

// Replaces the whole near-ground sequence: no sea, terrain or cloud call is made, and the globe is
// drawn over the space background before the vehicles.
void scene_draw_space_view(Scene& s) {
    s.earth_globe->earth_globe_render_halo();
    s.sky->sky_render_space();
    s.earth_globe->earth_globe_render();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && !s.vehicles[i]->cockpit) s.vehicles[i]->vehicle_render_model();
    if (s.land->effects_frame) s.land->effects_frame->scene_frame_render();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && !s.vehicles[i]->cockpit) s.vehicles[i]->vehicle_render_extras();
    if (s.current_vehicle && s.current_vehicle->cockpit) s.current_vehicle->vehicle_render_cockpit_pass();
}

void scene_render_view(Scene& s) {
    App& a = s.application();
    RenderDevice* device = a.device.get();
    if (!device) return;
    const SceneProxy& proxy = scene_proxy();
    // The 0 marks the plain view, where the reflection passes 1 and the refraction 2;
    // camera_set_projection_on below takes the same number. The clear reads a.clear_colour, which
    // other passes change, so this call stays ahead of it.
    s.set_render_pass(proxy.camera_above_water != 0, 0);
    device->clear(clear_target | clear_zbuffer, a.clear_colour, 1.0f, 0);
    a.set_default_render_states(true);
    s.camera_set_projection_on(device, 0);
    // The space view draws its own vehicles and cockpit, so the near-ground steps and
    // scene_draw_world_tail must not follow it.
    if (!proxy.low_altitude) {
        scene_draw_space_view(s);
        return;
    }
    // As the main pass near the ground, without deck quads and shadows.
    s.sky->sky_render();
    s.sea->sea_render(0);
    s.land->land_render_terrain();
    s.land->land_render();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && !s.vehicles[i]->cockpit) s.vehicles[i]->vehicle_render_model();
    scene_draw_world_tail(s);
}

void scene_render_scene_copy(Scene& s) {
    App& a = s.application();
    const RenderTargets& t = shared_resources().targets;
    if (!a.device || !t.scene_copy_texture || !t.screen_pass_surface) return;
    PassTarget pass;
    if (!pass_target_begin(a.device.get(), pass, texture_surface(t.scene_copy_texture),
                           texture_surface(t.screen_pass_surface)))
        return;
    // Raised only once the target is bound, so the early returns leave it alone. It is reset to 0,
    // not to its earlier value, so this pass must not run inside another that relies on the flag.
    a.texture_pass = 1;
    scene_render_view(s);
    a.texture_pass = 0;
    pass_target_end(a.device.get(), pass);
}

bool scene_render_to_texture(Scene& s, TextureHandle& texture, uint32_t width, uint32_t height) {
    RenderDevice* device = s.application().device.get();
    // The caller's old picture is given up before the new one is made, so it is gone even when
    // this returns false. The handle must therefore be null or one the caller owns.
    if (device) device->release(texture);
    texture = {};
    if (!device) return false;
    if (!device->create_texture(width, height, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, texture)) {
        log_printf("Failed to create a %ux%u picture of the view", width, height);
        texture = {};
        return false;
    }
    // A depth buffer must be at least as large as its target, and width and height are the
    // caller's choice, so a temporary one of the same size is made for this picture.
    TextureHandle depth;
    bool drawn = false;
    if (device->create_depth_stencil_surface(width, height, fmt_d24x8, depth)) {
        PassTarget pass;
        if (pass_target_begin(device, pass, texture_surface(texture), texture_surface(depth))) {
            scene_render_view(s);
            pass_target_end(device, pass);
            drawn = true;
        }
        // Released on both paths once the device has its own depth surface back, from
        // pass_target_end or from the failed begin, so it is no longer bound here.
        device->release(depth);
    } else {
        log_printf("Failed to create the depth buffer of a %ux%u picture", width, height);
    }
    // An undrawn texture would be saved as a blank picture.
    if (!drawn) {
        device->release(texture);
        texture = {};
    }
    return drawn;
}
