// The panel's data feeds: the current vehicle's values, or without one the
// free camera's, which are recomputed once a frame while the panel shows.
#include "app/app.h"
#include "app/scene.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "platform/math3d.h"

namespace {
// Weight of the newest vertical speed in the smoothed variometer, per frame.
constexpr float kVariometerGain = 0.1f;
}  // namespace

void scene_bind_panel_feeds(Scene& scene) {
    Panel& panel = *scene.panel;
    panel.panel_reset_feeds();
    if (scene.current_vehicle) {
        scene.current_vehicle->vehicle_bind_panel(panel);
        return;
    }
    SceneProxy& p = scene_proxy();
    panel.panel_bind_feed(kFeedHeading, &scene.free_camera[kFreeHeading]);
    panel.panel_bind_feed(kFeedAirspeed, &scene.free_camera[kFreeSpeed]);
    panel.panel_bind_feed(kFeedAltitude, &scene.free_camera[kFreeAltitude]);
    panel.panel_bind_feed(kFeedVerticalSpeed, &scene.free_camera[kFreeVariometer]);
    panel.panel_bind_feed(kFeedHeightAboveGround, &p.camera_height_above_surface);
    panel.panel_bind_feed(kFeedLongitude, &p.camera_longitude);
    panel.panel_bind_feed(kFeedLatitude, &p.camera_latitude);
    panel.panel_bind_text_feed(kFeedSceneryName, p.scenery_name);
    panel.panel_bind_feed(kFeedWindDirection, &scene.free_camera[kFreeWindDirection]);
    panel.panel_bind_feed(kFeedWindSpeed, &scene.free_camera[kFreeWindSpeed]);
}

void scene_update_panel(Scene& scene) {
    if (scene.panel_shown) {
        if (!scene.current_vehicle) {
            const SceneProxy& p = scene_proxy();
            float* f = scene.free_camera;
            // The offset is metres per frame; a zero frame time would give no speed at all.
            if (p.frame_time > 0) {
                f[kFreeSpeed] = scene.offset[2] / p.frame_time;
                f[kFreeVariometer] = (1 - kVariometerGain) * f[kFreeVariometer] +
                                     kVariometerGain * (p.camera_altitude - f[kFreeAltitude]) / p.frame_time;
            }
            f[kFreeHeading] = -scene.look_yaw;
            f[kFreeAltitude] = p.camera_altitude;
            f[kFreeWindDirection] = kPi - scene.look_yaw - p.wind_direction;
            f[kFreeWindSpeed] = p.wind_speed;
        }
        scene.panel->panel_update();
    }
    if (scene.heat_plume_drawn) scene_render_scene_copy(scene);
}
