// The vehicle table and the camera views as the vehicle windows reach them:
// adding, placing, removing and choosing vehicles, the chase view and the
// camera switches those windows set.
#include <algorithm>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"

namespace {

// Vehicle types that only rest on a surface: car, boat, submarine.
constexpr int32_t kCar = 9, kSubmarine = 11;
// Height of the camera over the ground or water below which a vehicle is put down at rest, m.
constexpr float kFlyingHeight = 10.0f;

}  // namespace

Vehicle* scene_proxy_add_vehicle(const char* name) {
    Scene* s = active_scene();
    if (!s || !name || !scene_add_vehicle(*s, name)) return nullptr;
    return s->vehicles[s->vehicle_count - 1];
}

void scene_proxy_place_vehicle(Vehicle& v, const Vec3& position, float heading) {
    Scene* s = active_scene();
    if (!s) return;
    const Vec3 at = s->scene_frame_pos();
    const SceneProxy& p = scene_proxy();
    float ground = -1.0e6f;
    scene_proxy_ground_height(at.x, at.z, ground);
    const float surface = std::max(ground, p.sea_level - p.origin_offset[1]);
    const bool rests = v.type == kCar || v.type == kVehicleTypeBoat || v.type == kSubmarine;
    if (SceneFrame* root = v.vehicle_position_frame()) {
        root->scene_frame_set_position(position.x, position.y, position.z);
        root->scene_frame_update_transform();
    }
    v.vehicle_set_attitude(heading, !rests && at.y - surface >= kFlyingHeight);
}

bool scene_proxy_remove_vehicle(int index) {
    Scene* s = active_scene();
    if (!s || index < 0 || index >= s->vehicle_count || !s->vehicles[index]) return false;
    // A vehicle another player drives is his to remove.
    if (s->vehicles[index]->net_player != 0) return false;
    scene_remove_vehicle(*s, index);
    return true;
}

void scene_proxy_set_current_vehicle(int index, int view) {
    Scene* s = active_scene();
    if (s && index >= 0 && index < s->vehicle_count) scene_set_current_vehicle(*s, index, view);
}

void scene_proxy_leave_current_vehicle(bool stay) {
    if (Scene* s = active_scene()) scene_leave_current_vehicle(*s, stay);
}

void scene_proxy_toggle_chase_view() {
    if (Scene* s = active_scene()) scene_toggle_chase_view(*s);
}

void scene_proxy_remote_view() {
    Scene* s = active_scene();
    if (!s || !s->current_vehicle) return;
    // The toggle leaves the cockpit; outside it would switch the remote view off again.
    scene_toggle_chase_view(*s);
    s->padlock = 1;
}

bool scene_proxy_auto_zoom() {
    const Scene* s = active_scene();
    return s && s->padlock_zoom;
}

void scene_proxy_set_auto_zoom(bool on) {
    Scene* s = active_scene();
    if (!s) return;
    s->padlock_zoom = on;
    s->fov = s->normal_fov;
}

void scene_proxy_apply_upright_view() {
    Scene* s = active_scene();
    if (!s || !s->current_vehicle || !s->in_cockpit_view()) return;
    s->level_horizon = s->current_vehicle->type == kVehicleTypeBoat && app().camera_upright;
}
