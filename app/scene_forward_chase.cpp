// The camera's chase of a frame that is not a vehicle, and the look angles
// the chase view starts with.
#include <cmath>

#include "app/scene.h"
#include "app/scene_chase.h"
#include "app/scene_forwarding.h"
#include "app/vehicle_table.h"

void scene_proxy_chase_frame(Vehicle& vehicle, SceneFrame& frame, float distance) {
    Scene* s = active_scene();
    if (!s || s->current_vehicle != &vehicle) return;
    // Out of the cockpit onto the vehicle's chase view, then onto the frame.
    scene_leave_current_vehicle(*s, true);
    s->padlock = 0;
    s->target = &frame;
    s->chase_distance = distance;
}

void scene_proxy_forget_frame(const SceneFrame& frame) {
    Scene* s = active_scene();
    if (!s || s->target != &frame) return;
    s->target = nullptr;
    s->padlock = 0;
}

void scene_proxy_set_look_angles(float pitch, float yaw) {
    Scene* s = active_scene();
    if (!s || !std::isfinite(pitch) || !std::isfinite(yaw)) return;
    s->look_pitch = s->view_control.look_pitch = pitch;
    s->look_yaw = s->view_control.look_yaw = yaw;
}
