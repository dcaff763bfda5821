// CameraNode projections and its keyboard and wheel commands.
#include <algorithm>
#include <cstdio>

#include "app/camera.h"
#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame_local.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {
constexpr float kCockpitNear = 0.1f;      // near plane of the cockpit projection, metres
constexpr float kCockpitFar = 1000.0f;    // far plane of the cockpit projection, metres
constexpr float kOffsetNearGap = 0.1f;    // the offset projection's near plane is this much farther
constexpr float kMinNear = 0.25f, kMaxNear = 5.0f;
constexpr float kFovStep = 0.01f;         // radians per zoom key press
constexpr float kMinFov = 0.01f, kMaxFov = 2.0f;
constexpr float kWheelFovStep = 0.0005f;  // radians per wheel unit
}  // namespace

void CameraNode::camera_set_projection(int pass) { camera_set_projection_on(frame_render_device(), pass); }

void CameraNode::camera_set_projection_on(RenderDevice* device, int pass) {
    const SceneProxy& proxy = scene_proxy();
    // The near plane grows with the height above the surface, so depth
    // precision follows what is in view; behind a near target it stays short.
    const float by_height = proxy.camera_height_above_surface / 100.0f;
    if (in_chase_view())
        near = std::max(kMinNear, std::min(0.1f * chase_distance, by_height));
    else
        near = std::clamp(by_height, kMinNear, kMaxNear);

    if (device) {
        viewport = device->viewport();
        if (viewport.height > 0) aspect = float(viewport.width) / float(viewport.height);
    }
    near_projection = matrix_perspective_fov_lh(fov, aspect, kCockpitNear, kCockpitFar);
    projection = matrix_perspective_fov_lh(fov, aspect, near, proxy.far_limit);
    offset_projection = matrix_perspective_fov_lh(fov, aspect, near + kOffsetNearGap, proxy.far_limit);
    if (!device) return;

    if (pass == 1) {
        // Mirror in the sea surface, which lies at sea level less the
        // vertical origin offset in scene coordinates.
        const float s = proxy.sea_level, o = proxy.origin_offset[1];
        const Plane plane = proxy.camera_above_water ? Plane{0, 1, 0, o - s} : Plane{0, -1, 0, s - o};
        device->set_transform(transform_view, matrix_reflect(plane) * inverse_world);
    } else {
        device->set_transform(transform_view, inverse_world);
    }
    device->set_transform(transform_projection, projection);
}

void CameraNode::camera_on_key(uint32_t message, uint64_t wparam, bool shift) {
    const SceneProxy& proxy = scene_proxy();
    if (proxy.gui_key_focus || proxy.gui_text_entry_focus) return;
    float s = proxy.sim_step;
    if (in_cockpit_view())
        s *= 0.2f;
    else if (target)
        s *= std::clamp(0.2f * chase_distance, 2.0f, 20.0f);
    else
        s *= 20.0f;

    if (message == msg_mousewheel) {
        const float delta = float(wheel_delta_of(wparam));
        if (target && !padlock)
            offset[2] += 0.02f * s * delta;
        else
            fov = std::clamp(fov - kWheelFovStep * delta, 0.1f * normal_fov, normal_fov);
        return;
    }
    if (message != msg_keydown) return;

    const bool chase = in_chase_view();
    switch (uint32_t(wparam)) {
    case vk_end: offset[2] -= s; break;
    case vk_home: offset[2] += s; break;
    case vk_numpad0: offset[1] -= s; break;
    case vk_decimal: offset[1] += s; break;
    case vk_numpad1: offset[0] -= s; break;
    case vk_numpad3: offset[0] += s; break;
    case vk_numpad7: offset[chase ? 3 : 2] -= s; break;
    case vk_numpad9: offset[chase ? 3 : 2] += s; break;
    case vk_z:
    case vk_x:
        if (shift)
            fov = normal_fov;
        else if (wparam == vk_z)
            fov = std::max(fov - kFovStep, kMinFov);
        else
            fov = std::min(fov + kFovStep, kMaxFov);
        post_messagef("Zoom = %4.2f", normal_fov / fov);
        break;
    case vk_f7:
        if (normal_fov < 0.9f) {
            normal_fov = kCameraWideFov;
            post_messagef("Wide View");
        } else {
            normal_fov = kCameraNormalFov;
            post_messagef("Normal View");
        }
        fov = normal_fov;
        scene_proxy_play_scene_sound(kSceneSoundClick);
        break;
    default: break;
    }
}
