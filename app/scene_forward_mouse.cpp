// The mouse dispatch behind the view control: a left press is offered to the
// GUI, the shown default panel, the player's cockpit controls and the
// scenery editor in that order; whoever took it gets the drag and the release.
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "platform/window.h"

// Gives each left press one taker and keeps the drag with it. The press records the taker in the
// hub's mouse_to_gui, mouse_to_panel or mouse_to_cockpit; moves read these flags to choose who is
// dragged, and the release clears them. The editor has no flag of its own: it gets the drag when
// none of the three is set and its mode is not 0. Without an active scene nothing happens.
void view_control_mouse_down(int x, int y) {
    Scene* s = active_scene();
    if (!s) return;
    const ViewControl& view = s->view_control;
    if (!(view.buttons & mk_lbutton)) return;
    SceneProxy& hub = scene_proxy();
    Vehicle* player = s->current_vehicle;
    const uint32_t buttons = static_cast<uint32_t>(view.buttons);

    hub.mouse_to_gui = s->gui->gui_mouse_down(x, y);
    if (hub.mouse_to_gui) return;
    if (s->panel_shown) {
        hub.mouse_to_panel = s->panel->panel_pick(x, y, buttons);
        if (hub.mouse_to_panel) {
            // The panel's pick has just set picked_control, so the vehicle can be told which
            // control was pressed.
            if (player) player->vehicle_panel_control(s->panel->picked_control);
            return;
        }
    }
    bool taken = false;
    if (player) {
        taken = player->vehicle_pick_control(x, y, buttons);
        hub.mouse_to_cockpit = taken;
    }
    if (!taken && (hub.editor_mode & kEditorModePick)) neighbours().editor->editor_pick_at(x, y);
}

void view_control_mouse_move(int x, int y) {
    Scene* s = active_scene();
    if (!s) return;
    ViewControl& view = s->view_control;
    SceneProxy& hub = scene_proxy();
    const uint32_t buttons = static_cast<uint32_t>(view.buttons);

    // The GUI sees moves with no button held too, so this comes before the button test.
    s->gui->gui_mouse_move(x, y, buttons);
    if (hub.mouse_to_gui || !(buttons & mk_lbutton)) return;
    Vehicle* player = s->current_vehicle;
    if (hub.mouse_to_panel) {
        s->panel->panel_drag(x, y, buttons, view.control_drag_x, view.control_drag_y);
        if (player) player->vehicle_drag_control(x, y, buttons, view.control_drag_x, view.control_drag_y);
    } else if (hub.mouse_to_cockpit) {
        if (player) player->vehicle_drag_control(x, y, buttons, view.control_drag_x, view.control_drag_y);
    } else if (hub.editor_mode != 0) {
        if (buttons & mk_shift) {
            // A shift drag only marks the selection window; the pick itself waits for the release.
            hub.window_selection_pending = 1;
        } else if (hub.editor_selection_count > 0) {
            neighbours().editor->editor_drag_selection(x, y, view.press_x, view.press_y);
            // The press point follows the mouse, so the next drag starts here: after moves from x
            // 100 to 104 to 110, the editor gets 100 to 104, then 104 to 110.
            view.press_x = x;
            view.press_y = y;
        }
    }
}

void view_control_mouse_up() {
    Scene* s = active_scene();
    if (!s) return;
    SceneProxy& hub = scene_proxy();

    s->gui->gui_mouse_up();
    hub.mouse_to_gui = 0;
    if (s->panel_shown) s->panel->panel_unpick();
    hub.mouse_to_panel = 0;
    if (s->current_vehicle) s->current_vehicle->vehicle_release_control();
    hub.mouse_to_cockpit = 0;
    if (hub.window_selection_pending) {
        neighbours().editor->editor_window_pick();
        hub.window_selection_pending = 0;
    }
}
