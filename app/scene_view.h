// What the folders above the application core read of the Scene: its camera,
// the view switches, the current vehicle and the table of vehicles, handed
// out as a value. The heads-up display, the in-flight overlay, the status line
// and the sky's lighting read this instead of the Scene, so that none of them
// depends on how the Scene keeps its state. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class Panel;
class Vehicle;

/// The Scene's camera and vehicles at the moment it is asked for.
struct SceneView {
    bool present = false;                    ///< a scene exists; without one every member keeps its default
    float pitch = 0, heading = 0, bank = 0;  ///< the camera's attitude, radians
    float look_pitch = 0, look_yaw = 0;      ///< the look angles about it, radians
    float field_of_view = 1.0f;              ///< the camera's vertical field of view, radians
    float free_camera_step = 0;              ///< the free camera's forward move, metres per frame
    bool light_on = false;                   ///< the camera carries its flood light
    Vec3 camera_position;                    ///< scene metres
    bool camera_attached = false;            ///< the camera rides on a vehicle (cockpit view)
    bool padlock = false;                    ///< the camera turns toward its target (padlock view)
    int32_t press_x = 0, press_y = 0;        ///< the cursor at the last press, window pixels
    float drag_x = 0, drag_y = 0;            ///< the view control's drag since the press, pixels
    bool hud_visible = false;                ///< the application's heads-up switch
    bool free_view_hud = false;              ///< the heads-up display follows the free camera
    bool see_labels = false, see_waypoints = false, see_tips = false;  ///< the overlay's switches
    Vehicle* current_vehicle = nullptr;  ///< the player's vehicle, null with a free camera
    Panel* default_panel = nullptr;      ///< the scene's default cockpit panel
    int32_t vehicle_count = 0;           ///< entries of `vehicles`
    int32_t vehicle_slots = 0;           ///< most vehicles the table takes
    int32_t flock_slots = 0;             ///< most animal flocks the scene takes
    Vehicle* const* vehicles = nullptr;  ///< the scene's table, valid until the table changes
};

/// The view of the running scene (present false without one).
SceneView scene_view();
/// Position of the current weapon target in the field of view: v vertical and
/// h horizontal, -1..1 at the edges. False without a scene or a target, and
/// for a target level with or behind the view.
[[nodiscard]] bool scene_view_target(float& v, float& h);
