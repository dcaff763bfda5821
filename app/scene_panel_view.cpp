// What the heads-up view needs from the scene: where the weapon target's
// marker goes in the field of view, and the camera's flood light.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "app/vehicle_table.h"

bool scene_target_screen_position(Scene& scene, float& v, float& h) {
    Vehicle* vehicle = scene.current_vehicle;
    if (!vehicle) return false;
    SceneFrame* target = vehicle->vehicle_weapon_target();
    if (!target) return false;
    // The heads-up display looks through the camera; otherwise the marker
    // belongs to the vehicle's own axes (the camera when the body is unknown).
    SceneFrame* view = &scene;
    if (!scene.application().hud_visible) {
        if (SceneFrame* body = vehicle->vehicle_position_frame()) view = body;
    }
    Vec3 p;
    view->scene_frame_local_position_of(target, p);
    // Level with or behind the view there is no direction on the screen: the
    // angles would mirror the target in front or divide by zero.
    if (!(p.z > 0)) return false;
    const float fov = scene.fov;
    const float aspect = scene.aspect;
    if (!(fov > 0) || !(aspect > 0)) return false;
    v = 2 * std::atan(p.y / p.z) / fov;
    h = 2 * std::atan(p.x / p.z) / (fov * aspect);
    return true;
}

void scene_toggle_flood_light(Scene& scene) {
    sound_system().play_sound(scene.scene_sounds[kSceneSoundClick]);
    Light* light = neighbours().scene_nodes->camera_toggle_light(scene);
    scene.sky->sky_compute_lighting();
    SceneProxy& p = scene_proxy();
    Light* sun = scene.sky->sun_light;
    if (scene.light_on) {
        // Without a device light of its own the camera keeps the sun.
        p.sun_light = light ? light : sun;
        post_message("Flood light ON");
    } else {
        p.sun_light = sun;
        post_message("Flood light OFF");
    }
}
