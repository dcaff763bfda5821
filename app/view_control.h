// ViewControl: turns the mouse and a few keys into the camera's look-angle
// targets and into drag amounts for the cockpit panel and controls. A
// right-button drag turns the view (slower when zoomed in); left-button
// presses, drags and releases go on to the mouse dispatch (GUI, panel,
// cockpit controls, scenery editor); the numeric keypad and Ctrl+arrows turn
// the view by fixed steps. The camera smooths its look angles towards the
// targets held here. Main thread only.
#pragma once

#include <cstdint>

#include "platform/window.h"

/// Look-angle step of one keypad or Ctrl+arrow press, radians.
inline constexpr float kViewKeyStep = 0.1f;

/// A press that follows the previous mouse-button press within this many milliseconds is a double click.
inline constexpr uint32_t kDoubleClickMs = 300;
/// The last mouse-button press was a double click (any view control's).
bool view_control_double_click();

/// The view control. See the file comment.
class ViewControl {
public:
    /// Defaults; publishes `buttons` and the two look angles in the hub.
    ViewControl();
    /// Withdraws the published pointers that still point here.
    ~ViewControl();
    ViewControl(const ViewControl&) = delete;
    ViewControl& operator=(const ViewControl&) = delete;

    /// Handles mouse buttons, moves and key presses; ignores other messages.
    /// The window gives the held modifier keys and, in full screen, the
    /// cursor (null: no modifiers, cursor from the message).
    void view_control_on_message(const Window* window, const WindowMessage& msg);
    /// Takes the cursor as the press position and clears the control drag.
    void view_control_reset_press();
    /// Brings each look angle back into -pi..pi by one turn, with its press
    /// angle and the camera's smoothed angle, so the camera does not spin round.
    void view_control_wrap_angles();

    int32_t buttons = 0;          ///< mouse-key flags of the last mouse message (mk_lbutton, mk_rbutton ...)
    int32_t press_x = 0;          ///< cursor at the last press or plain move, pixels
    int32_t press_y = 0;
    int32_t cursor_x = 0;         ///< cursor of the current message, pixels
    int32_t cursor_y = 0;
    float drag_dx = 0;            ///< cursor minus press position, pixels
    float drag_dy = 0;
    float control_drag_y = 0;     ///< drag for the panel and cockpit controls: control_gain_y × drag_dy
    float control_drag_x = 0;     ///< control_gain_x × drag_dx
    float look_pitch = 0;         ///< target look pitch of the camera, radians
    float look_yaw = 0;           ///< target look yaw of the camera, radians
    float press_yaw = 0;          ///< look angles at the press, radians
    float press_pitch = 0;
    float control_gain_x = 0.002f;    ///< control drag per pixel
    float control_gain_y = -0.002f;
    float look_gain_yaw = -0.005f;    ///< look yaw per pixel and radian of field of view
    float look_gain_pitch = -0.0025f; ///< look pitch per pixel and radian of field of view

private:
    void on_key(const Window* window, uint32_t key);
};
