// The Scene's view as a value for the folders above the application core.
#include "app/scene_view.h"
#include "app/scene_animals.h"
#include "app/scene_chart.h"

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_passes.h"
#include "app/scene_services.h"

SceneView scene_view() {
    SceneView v;
    const Scene* s = active_scene();
    // Without a scene the defaults go back: the table is null and vehicle_count is 0, so a loop
    // over it ends at once.
    if (!s) return v;
    const App& a = s->application();
    v.present = true;
    v.pitch = s->pitch, v.heading = s->heading, v.bank = s->bank;
    v.look_pitch = s->look_pitch, v.look_yaw = s->look_yaw;
    v.field_of_view = s->fov;
    // The sign is kept here, while the wind sound takes the absolute value of the same offset.
    v.free_camera_step = s->offset[2];
    v.light_on = s->light_on != 0;
    v.camera_position = s->scene_frame_pos();
    v.camera_attached = s->parent != nullptr;
    v.padlock = s->in_padlock_view();
    v.press_x = s->view_control.press_x, v.press_y = s->view_control.press_y;
    v.drag_x = s->view_control.drag_dx, v.drag_y = s->view_control.drag_dy;
    v.hud_visible = a.hud_visible != 0, v.free_view_hud = a.free_view_hud != 0;
    v.see_labels = a.see_labels != 0, v.see_waypoints = a.see_waypoints != 0, v.see_tips = a.see_tips != 0;
    v.current_vehicle = s->current_vehicle;
    v.default_panel = s->panel;
    v.vehicle_count = s->vehicle_count;
    v.vehicle_slots = kMaxVehicles;
    v.flock_slots = kMaxAnimalFlocks;
    // Points at the scene's own table, not a copy: entries are read live, while vehicle_count
    // stays as it was at the call. The scene's own sound loops test each entry for null.
    v.vehicles = s->vehicles;
    return v;
}

bool scene_view_target(float& v, float& h) {
    Scene* s = active_scene();
    // Without a scene v and h stay as the caller left them, so read them only after true.
    return s && scene_target_screen_position(*s, v, h);
}

Animal* const* scene_view_animals(int32_t& count) {
    const Scene* s = active_scene();
    // Set on both paths: a null table comes with a count of 0.
    count = s ? s->animal_count : 0;
    return s ? s->animals : nullptr;
}

void scene_view_render_chart(float x, float z, float half_width) {
    if (Scene* s = active_scene()) scene_render_chart_texture(*s, x, z, half_width, 0);
}

void scene_view_render_map_photo(float x, float y, float z, float half_width, bool coloured) {
    // Without a scene nothing is rendered, and the caller is not told.
    if (Scene* s = active_scene()) scene_render_map_texture(*s, x, y, z, half_width, coloured);
}
