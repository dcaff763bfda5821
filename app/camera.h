// CameraNode: the scene frame the player looks through. It moves in one of
// four view modes (cockpit: attached to a vehicle's eye frame; chase: behind a
// target; padlock: staring at a target; free), smooths the look angles, keeps
// itself above the ground, rides on a ship's deck, detects when it leaves its
// floating-origin cell, builds the projections, and publishes pointers to its
// matrices and angles in the hub so that every part of the program can read
// the current view.
#pragma once

#include <cstdint>

#include "app/scene_frame.h"

class RenderDevice;

/// Field of view the camera starts with, radians (45 degrees).
inline constexpr float kCameraNormalFov = 0.785398f;
/// Field of view of the wide view of the F7 key, radians.
inline constexpr float kCameraWideFov = 1.0f;

/// The camera. The Scene derives from it; there is one camera in the program.
class CameraNode : public SceneFrame {
public:
    /// Base defaults, then the fields below, name "camera", type 3; publishes
    /// the pointers to its fields in the hub.
    CameraNode();
    /// Withdraws the published pointers that still point into this camera.
    ~CameraNode() override;

    /// Once a frame (also while paused, and after a jump): floating-origin
    /// cell, look smoothing towards the targets (radians), the view mode's
    /// motion, heights, the published matrices and the base frame move.
    void camera_update(float look_pitch_target, float look_yaw_target);
    /// Near plane, viewport and projections, then the device's view and
    /// projection: pass 0 and 2 normal, pass 1 mirrored in the sea surface.
    /// Without a device the last viewport is kept and no transform is set.
    void camera_set_projection(int pass);
    /// As camera_set_projection on the given device (may be null).
    void camera_set_projection_on(RenderDevice* device, int pass);
    /// Keyboard and wheel commands in flight: message msg_keydown (wparam a
    /// vk_* code) or msg_mousewheel (wparam with the wheel delta); shift is
    /// whether Shift is held. Other messages are ignored.
    void camera_on_key(uint32_t message, uint64_t wparam, bool shift);

    /// True in the cockpit view (the camera hangs on a vehicle's eye frame).
    bool in_cockpit_view() const { return parent != nullptr; }
    /// True in the padlock view (no parent, a target, `padlock` set).
    bool in_padlock_view() const { return !parent && target && padlock; }
    /// True in the chase view (no parent, a target, `padlock` clear).
    bool in_chase_view() const { return !parent && target && !padlock; }
    /// True in the free view (neither parent nor target).
    bool in_free_view() const { return !parent && !target; }

    Viewport viewport;                 ///< copy of the device viewport, pixels
    Matrix projection;                 ///< near plane `near`, far plane the world range
    Matrix near_projection;            ///< near 0.1 m, far 1000 m
    Matrix offset_projection;          ///< near `near` + 0.1 m, far the world range
    Matrix rotation;                   ///< `world` without translation
    Matrix pitch_matrix;               ///< rotation about X by -pitch
    Matrix heading_matrix;             ///< rotation about Y by heading
    Matrix horizon_matrix;             ///< pitch_matrix * heading_matrix (no bank)
    uint8_t padlock_zoom = 1;          ///< in the padlock view the fov narrows with distance
    uint8_t padlock = 0;               ///< turn towards the target instead of following it
    uint8_t level_horizon = 0;         ///< the cockpit eye frame is levelled (yaw only)
    uint8_t light_on = 0;              ///< a light is carried by the camera
    float cell_size = 1000.0f;         ///< floating-origin cell, metres
    float look_pitch = 0;              ///< smoothed look pitch, radians
    float look_yaw = 0;                ///< smoothed look yaw, radians
    float pitch = 0;                   ///< camera attitude, radians, computed every frame
    float heading = 0;
    float bank = 0;
    float offset[4] = {};              ///< decaying moves: x, y, z along the own axes, z of the chase target
    float near = 1.0f;                 ///< near plane, metres
    float aspect = 1.0f;               ///< viewport width / height
    float fov = kCameraNormalFov;      ///< current vertical field of view, radians
    float normal_fov = kCameraNormalFov;  ///< field of view to return to, radians
    float eye_height = 1.5f;           ///< least height of the free camera above the ground, metres
    float min_chase_distance = 1.0f;   ///< metres
    float max_chase_distance = 150.0f; ///< metres
    float chase_distance = 10.0f;      ///< distance behind the target, metres
    float chase_pitch = 0;             ///< smoothed attitude of the target in the chase view, radians
    float chase_heading = 0;
    SceneFrame* target = nullptr;      ///< followed by the chase and padlock views
    SceneFrame* light = nullptr;       ///< the light carried by the camera (a LightNode)

private:
    void update_view_mode();
    void stand_clear_of_target();
    void update_heights();
    void publish_matrices();
};
