// The per-frame update: input, timer, vehicles, flocks, camera, environment,
// panel, GUI, wind sound and network, in that order.
#include <algorithm>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "app/vehicle_table.h"
#include "platform/window.h"

namespace {
float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }
}  // namespace

void Scene::apply_joystick_axes() {
    Vehicle* v = current_vehicle;
    if (!v || !app_.use_joystick) return;
    const InputDevices& input = input_devices();
    static_assert(kAxisFunctions <= kInputAxisFunctionValues);
    float value[kAxisFunctions] = {};
    bool active[kAxisFunctions] = {};
    for (int k = 0; k < kAxisFunctions; ++k) {
        active[k] = input.axis_function_active[k] != 0;
        if (active[k]) value[k] = input.axis_function_value[k];
    }
    float* c = v->controls;
    const uint8_t* held = v->overrides;

    if (active[0] && !held[kInputRoll]) c[kInputRoll] = v->weight_shift ? -value[0] : value[0];
    if (active[1] && !held[kInputPitch]) c[kInputPitch] = v->weight_shift ? value[1] : -value[1];
    if (!held[kInputThrottle] && !held[kInputThrottle1] && !held[kInputThrottle2]) {
        if (active[2]) {
            float t = (value[2] + 1) * 0.5f;
            // A boat's lever has its rest in the middle: -1 gives half
            // forward, or half reverse with the reverse gear in.
            if (v->type == kVehicleTypeBoat) t = v->reverse ? (value[2] - 1) * -0.25f : (value[2] + 3) * 0.25f;
            c[kInputThrottle] = t;
            c[kInputThrottle2] = c[kInputThrottle];
            c[kInputThrottle1] = c[kInputThrottle2];
        }
        if (active[6]) c[kInputThrottle1] = (value[6] + 1) * 0.5f;
        if (active[7]) c[kInputThrottle2] = (value[7] + 1) * 0.5f;
    }
    if (active[3] && !held[kInputRudder]) c[kInputRudder] = value[3];
    if (active[4] && !held[kInputMixture]) c[kInputMixture] = (value[4] + 1) * 0.5f;
    if (active[5] && !held[kInputPropellerPitch]) c[kInputPropellerPitch] = (value[5] + 1) * 0.5f;
    // Two toe-brake style axes together make a V-tail stick.
    if (active[8] && active[9] && !held[kInputRoll]) {
        c[kInputRoll] = (value[8] - value[9]) * -0.5f;
        c[kInputPitch] = (value[8] + value[9]) * -0.5f;
    }
}

void Scene::scene_frame_move() {
    SceneProxy& proxy = scene_proxy();
    const bool use_tracker = parent != nullptr;

    if (app_.front_end) {
        proxy.scene_proxy_front_end_timer();
        gui->gui_update();
        input_devices().update_input(view_control.look_pitch, view_control.look_yaw, use_tracker);
        sound_system().commit_sound_3d();
        return;
    }

    // 1. Mouse flying, unless the last press went to the GUI, the panel or a cockpit control.
    const bool dragging = (uint64_t(view_control.buttons) & mk_lbutton) != 0;
    if (!proxy.mouse_to_gui && !proxy.mouse_to_panel && !proxy.mouse_to_cockpit && dragging) {
        if (current_vehicle) {
            if (!app_.use_joystick) {
                const float w = viewport.width ? float(viewport.width) : 1.0f;
                const float h = viewport.height ? float(viewport.height) : 1.0f;
                current_vehicle->controls[kInputRoll] = clamp_unit(3 * view_control.drag_dx / w);
                current_vehicle->controls[kInputPitch] = clamp_unit(3 * view_control.drag_dy / h);
            }
        } else {
            const bool shift = app_.window && app_.window->key_down(vk_shift);
            const bool editing = proxy.editor_mode != 0 && proxy.editor_selection_count != 0;
            if (!shift && !editing)
                offset[2] = 10 * proxy.sim_rate * view_control.drag_dy * view_control.look_gain_pitch;
        }
    }
    // 2. Input.
    input_devices().update_input(view_control.look_pitch, view_control.look_yaw, use_tracker);
    // 3. Joystick axes.
    apply_joystick_axes();
    // 4. Timer.
    proxy.scene_proxy_frame_timer();
    // 5. The world was left during this frame.
    if (app_.front_end) {
        gui->gui_update();
        sound_system().commit_sound_3d();
        return;
    }
    // 6. Vehicles, flocks and the camera.
    const bool paused = app_.paused != 0;
    if (!paused) {
        // The vehicles take this frame's values from the hub once, before the first of them steps.
        neighbours().vehicles->vehicles_begin_frame();
        for (int i = 0; i < vehicle_count; ++i) {
            Vehicle* v = vehicles[i];
            if (!v) continue;
            proxy.updating_vehicle = i;
            if (v->respawn_pending)
                v->vehicle_respawn();
            else
                v->vehicle_update(v == current_vehicle && parent != nullptr);
            proxy.updating_vehicle = -1;
        }
        if (pending_removal != 0) {
            scene_remove_vehicle(*this, pending_removal - 1);
            pending_removal = 0;
        }
        // The count is read again each step: a removal moves the last flock
        // into slot i, which then waits for the next frame.
        for (int i = 0; i < animal_count; ++i) {
            Animal* a = animals[i];
            if (!a) continue;
            if (a->remove) {
                scene_remove_animal_flock(*this, i);
            } else {
                a->animal_update();
            }
        }
    }
    camera_update(view_control.look_pitch, view_control.look_yaw);
    // 7. and 8. The environment.
    sky->sky_frame_move();
    if (proxy.low_altitude) {
        land->land_update();
        sea->sea_update();
    } else {
        if (!paused) {
            if (land->transps_frame) land->transps_frame->scene_frame_frame_move();
            if (land->effects_frame) land->effects_frame->scene_frame_frame_move();
        }
        earth_globe->earth_globe_update();
    }
    // 9. Panel, GUI, wind sound, network.
    scene_update_panel(*this);
    gui->gui_update();
    scene_update_wind_sound(*this);
    net->net_frame_step();
    // The sound positions and the listener set during this frame take effect together.
    sound_system().commit_sound_3d();
}
