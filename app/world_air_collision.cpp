// The collision warning of surface traffic: the vehicle being updated, in
// contact with ground or water, is warned when another vehicle in contact
// closes on it fast enough to meet it soon and their relative motion points
// at it.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"

namespace {

// Below this distance (metres) two roots coincide and give no bearing.
constexpr float kLeastBearingDistance = 1.0e-3f;

// Velocity of a vehicle, m/s: the recorded one while it replays (zero while
// the replay is paused), else its root body's.
Vec3 vehicle_velocity(Vehicle& v) {
    bool running = false;
    Vec3 recorded{};
    if (v.vehicle_replay_state(running, recorded)) return running ? recorded : Vec3{};
    Vec3 linear{}, angular{};
    v.vehicle_body_motion(linear, angular);
    return linear;
}

}  // namespace

bool scene_proxy_collision_threat() {
    if (!app().collision_horn) return false;
    Scene* s = active_scene();
    if (!s) return false;
    const int own_index = scene_proxy().updating_vehicle;
    if (own_index < 0 || own_index >= s->vehicle_count || own_index >= kVehicleSlots) return false;
    Vehicle* own = s->vehicles[own_index];
    if (!own || !own->contact) return false;
    SceneFrame* own_root = own->vehicle_position_frame();
    if (!own_root) return false;
    const Vec3 own_position = own_root->scene_frame_pos();
    const Vec3 own_velocity = vehicle_velocity(*own);
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i) {
        Vehicle* other = s->vehicles[i];
        if (!other || i == own_index || !other->contact) continue;
        SceneFrame* root = other->vehicle_position_frame();
        if (!root) continue;
        const Vec3 d = root->scene_frame_pos() - own_position;
        const float dist = vec3_length(d);
        const Vec3 e = own_velocity - vehicle_velocity(*other);
        const float speed = vec3_length(e);
        // Closing within the look-ahead, and faster than a harbour crawl.
        if (!(speed * kCollisionLookAhead > dist) || !(speed > kCollisionMinSpeed)) continue;
        if (!(dist > kLeastBearingDistance)) continue;
        SceneFrame* model = other->vehicle_model_frame();
        const float radius = model ? model->radius : 0.0f;
        const float off_course = std::acos(std::clamp(vec3_dot(e, d) / (dist * speed), -1.0f, 1.0f));
        if (std::atan2(radius, dist) > off_course) return true;
    }
    return false;
}
