// The render passes: device check and recovery, the front end, and the two
// world pass orders (near the ground, and the earth seen from high altitude).
#include "app/app.h"
#include "app/frame_stencil.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/sky_behind_land.h"
#include "platform/clock.h"
#include "platform/window.h"

void Scene::set_render_pass(bool above_water, int pass_kind) {
    scene_proxy_set_render_pass(app_, scene_proxy(), *sky, light_on != 0, current_vehicle != nullptr, above_water,
                                pass_kind);
}

void Scene::keep_heat_plume_seen() {
    // The sea's reflection and refraction passes in the next frame move set
    // passes up of their own, which clear the application's flag before the
    // panel step decides on the scene copy: the main pass's answer is kept here.
    heat_plume_drawn = app_.heat_plume_seen;
}

void Scene::scene_render() {
    RenderDevice* device = app_.device.get();
    if (!device) return;
    switch (device->test_cooperative_level()) {
    case RenderStatus::ok:
        break;
    case RenderStatus::device_lost:
        sleep_ms(uint32_t(app_.sleep_time));
        return;
    default:
        if (!reset_device(app_) && app_.window) app_.window->post_quit_message(0);
        return;
    }
    if (app_.front_end) {
        // Nothing of the world, even with a scenery still loaded.
        device->clear(clear_target | clear_zbuffer, app_.clear_colour, 1.0f, 0);
        app_.set_default_render_states(true);
        gui->gui_render();
        device->present();
        return;
    }
    if (scene_proxy().low_altitude)
        scene_render_low_altitude();
    else
        scene_render_high_altitude();
}

void Scene::scene_render_low_altitude() {
    RenderDevice* device = app_.device.get();
    SceneProxy& proxy = scene_proxy();
    const bool began = device->begin_scene();
    set_render_pass(proxy.camera_above_water != 0, 0);
    const bool shadows = app_.vehicle_shadow_pass != 0;
    // The stencil is cleared with the depth even without the vehicles' shadows: a
    // clear of the depth alone keeps the stencil bits it shares, reading and writing
    // the whole buffer, and the land's cover marks then need no clear of their own.
    device->clear(clear_target | clear_zbuffer | clear_stencil, app_.clear_colour, 1.0f, 0);
    app_.set_default_render_states(true);
    camera_set_projection_on(device, 0);

    // A software driver gathers a frame's draws on this thread and rasterises them on
    // its own only when handed them: each pass is handed over as it ends, so that its
    // pixels are filled while the next pass is gathered instead of all after the last.
    // More hand-overs than these (before the vehicles' shadows, the overlay, the
    // interface) cost more than they overlap.
    // The sky goes behind the opaque land and sea, so the pixels they cover
    // are not shaded for it; its light is set before anything lit is drawn.
    auto* behind = dynamic_cast<SkyBehindLand*>(sky);
    if (behind) {
        behind->sky_set_light();
    } else {
        sky->sky_render();
        device->submit();
    }
    for (int i = 0; i < vehicle_count; ++i)
        if (vehicles[i] && vehicles[i]->deck) vehicles[i]->vehicle_draw_deck();
    // Nothing since the clear wrote the stencil: the decks leave it.
    frame_stencil_set_clear(true);
    land->land_render_terrain();
    device->submit();
    frame_stencil_set_clear(false);
    // The sea after the land, both opaque: the water the land hides fails its depth
    // test before it is shaded (on the runway, all of it).
    sea->sea_render(0);
    // Nothing drawn so far blends: the sky adds to the clear colour where it shows.
    if (behind) behind->sky_render_behind();
    device->submit();
    land->land_render();
    device->submit();

    if (shadows) {
        // Vehicles with a deck first, so the others' shadows fall on their
        // decks; the others after the darkening, over their own shadows.
        neighbours().scene_nodes->begin_vehicle_models();
        for (int i = 0; i < vehicle_count; ++i) {
            Vehicle* v = vehicles[i];
            if (!v) continue;
            if (v->deck_alt != 0 && !v->cockpit)
                v->vehicle_render_model();
            else if (!v->deck)
                v->vehicle_render_shadow();
        }
        neighbours().scene_nodes->end_vehicle_models(*device);
        scene_proxy_draw_stencil_shadow(device);
        // Each model's parts drawn together: the order of opaque draws is free.
        neighbours().scene_nodes->begin_vehicle_models();
        for (int i = 0; i < vehicle_count; ++i) {
            Vehicle* v = vehicles[i];
            if (v && v->deck_alt == 0 && !v->cockpit && !v->deck) v->vehicle_render_model();
        }
        neighbours().scene_nodes->end_vehicle_models(*device);
    } else {
        // Without the shadow pass every vehicle outside the camera's cockpit
        // is drawn, those with a deck included (their quad alone is not the ship).
        neighbours().scene_nodes->begin_vehicle_models();
        for (int i = 0; i < vehicle_count; ++i) {
            Vehicle* v = vehicles[i];
            if (v && !v->cockpit) v->vehicle_render_model();
        }
        neighbours().scene_nodes->end_vehicle_models(*device);
    }

    scene_draw_world_tail(*this);
    keep_heat_plume_seen();
    scene_draw_overlay();
    if (began) (void)device->end_scene();
    gui->gui_render();
    device->present();
}

void Scene::scene_render_high_altitude() {
    RenderDevice* device = app_.device.get();
    SceneProxy& proxy = scene_proxy();
    const bool began = device->begin_scene();
    set_render_pass(proxy.camera_above_water != 0, 0);
    device->clear(clear_target | clear_zbuffer, app_.clear_colour, 1.0f, 0);
    app_.set_default_render_states(true);
    camera_set_projection_on(device, 0);

    scene_draw_space_view(*this);
    keep_heat_plume_seen();
    scene_draw_overlay();
    if (began) (void)device->end_scene();
    gui->gui_render();
    device->present();
}

void Scene::scene_draw_overlay() {
    RenderDevice* device = app_.device.get();
    if (!panel_shown || !device || !panel->frame) return;
    SceneProxy& proxy = scene_proxy();

    // The panel is laid out in units of the viewport's height, one unit across
    // as long as one unit up, so its dials stay round at every aspect and it
    // grows with the window; the mouse picks it through the same transforms.
    Matrix view, projection;
    overlay_panel_transforms(aspect, view, projection);
    device->set_transform(transform_projection, projection);
    device->set_transform(transform_view, view);

    Light saved;
    const bool had_light = device->get_light(0, saved);
    Light light;
    light.type = light_directional;
    light.diffuse = ColorValue{0.7f, 0.7f, 0.7f, 0};
    light.ambient = ColorValue{0.3f, 0.3f, 0.3f, 0};
    light.direction = Vec3{-0.5f, -0.5f, 0.75f};
    light.range = 100;
    device->set_light(0, light);

    app_.render_all = 1;
    panel->frame->scene_frame_render();
    app_.render_all = 0;

    if (had_light) device->set_light(0, saved);
    if (proxy.camera_projection) device->set_transform(transform_projection, *proxy.camera_projection);
    if (proxy.camera_view) device->set_transform(transform_view, *proxy.camera_view);
}

void Scene::scene_invalidate_device_objects() {
    scene_proxy_invalidate_targets(app_.device.get());
    for (int i = 0; i < vehicle_count; ++i)
        if (vehicles[i]) vehicles[i]->vehicle_invalidate_device_objects();
}

void Scene::scene_restore_device_objects() {
    scene_proxy_restore_targets(app_.device.get());
    land->land_restore_render_textures();
    gui->gui_resize();
    for (int i = 0; i < vehicle_count; ++i)
        if (vehicles[i]) vehicles[i]->vehicle_restore_device_objects();
}
