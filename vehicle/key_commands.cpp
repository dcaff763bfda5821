// The vehicle's keyboard: each key-down message (auto-repeats included) moves
// one input or switch one step, or calls one of the vehicle's operations, and
// most say what they did on the message line with one of the scene's sounds.
// Also the command steps that the joystick buttons share with the keys.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/key_commands.h"
#include "app/message_queue.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/speech_voice.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle_local.h"

void command_sound(int sound) { scene_proxy_play_scene_sound(sound); }

int command_percent(float value) {
    const float p = value * 100.0f;
    // Inputs stay within -1..1; the guard keeps a hostile value from overflowing the int.
    return std::isfinite(p) && std::fabs(p) < 1e9f ? static_cast<int>(p) : 0;
}

float command_step(float value, float step, float lo, float hi) {
    return std::fmin(std::fmax(value + step, lo), hi);
}

void command_throttle(VehicleObject& v, float step) {
    float* c = v.controls;
    c[kInputThrottle] = command_step(c[kInputThrottle], step, 0.0f, 1.0f);
    c[kInputThrottle1] = c[kInputThrottle2] = c[kInputThrottle];
    post_messagef("Trottle %d%%", command_percent(c[kInputThrottle]));
}

void command_propeller_pitch(VehicleObject& v, float step) {
    float& p = v.controls[kInputPropellerPitch];
    p = command_step(p, step, 0.0f, 1.0f);
    post_messagef("Pitch %d%%", command_percent(p));
}

void command_mixture(VehicleObject& v, float step) {
    float& m = v.controls[kInputMixture];
    m = command_step(m, step, 0.0f, 1.0f);
    post_messagef("Mixture %d%%", command_percent(m));
}

namespace {

constexpr float kKeyTrimLimit = 0.2f;  // rad
constexpr float kPageHeight = 30.48f;  // 100 ft, m

void trim_message(const VehicleObject& v) {
    post_messagef("Trim %3.1f ~", static_cast<double>(v.trim * kDegreesPerRadian));
}

void on_off(bool on, const char* yes, const char* no, int sound) {
    post_messagef("%s", on ? yes : no);
    command_sound(sound);
}

void toggle(bool& flag, const char* yes, const char* no, int sound) {
    flag = !flag;
    on_off(flag, yes, no, sound);
}

bool is_foot_launched(const VehicleObject& v) { return v.type == kHangGlider || v.type == kParaGlider; }

// Both arrows of a pair: one input by -step (first key) or +step, with the drag code.
void arrow(VehicleObject& v, int input, float step, int32_t code) {
    v.controls[input] = command_step(v.controls[input], step, -1.0f, 1.0f);
    v.drag_control = code;
}

void show_viewpoint(VehicleObject& v, int index) {
    vehicle_select_viewpoint(v, index);
    post_messagef("Viewpoint %d", v.current_viewpoint + 1);
    command_sound(kCommandClick);
}

void controls_reset(VehicleObject& v, bool shift, bool ctrl) {
    float* c = v.controls;
    if (ctrl) {
        // Only the code: the inputs keep their values.
    } else if (shift) {
        c[kInputThrottle] = c[kInputThrottle1] = c[kInputThrottle2] = v.type == kBoat ? 0.5f : 0.0f;
    } else {
        c[kInputRoll] = c[kInputPitch] = c[kInputRudder] = 0.0f;
        v.flow_input = v.thruster_inputs[0] = v.thruster_inputs[1] = 0.0f;
        v.flow_held = v.thrusters_held = false;
        c[kInputThrottle1] = c[kInputThrottle2] = c[kInputThrottle];
    }
    v.drag_control = kControlNone;
    post_messagef("Controls Reset");
    command_sound(kCommandClick);
}

// Page Down: on the surface when less than a page above it, else a page lower.
void page_down(VehicleObject& v, VehicleWorld& world) {
    if (!v.mass_frame) return;
    SceneFrame& f = *v.mass_frame;
    const Vec3 at = f.scene_frame_pos();
    const float surface = std::fmax(world.ground_height(at.x, at.z), world.sea_height(at.x, at.z));
    if (at.y - surface < kPageHeight) vehicle_place(v, world, v.heading, 0, 0, false);
    else f.scene_frame_set_position(at.x, at.y - kPageHeight, at.z);
}

void flow_step(VehicleObject& v, float step) {
    v.flow_input = command_step(v.flow_input, step, -1.0f, 1.0f);
    v.flow_held = true;
    post_messagef("Flow %d%%", command_percent(std::fabs(v.flow_input)));
}

void dock_toggle(VehicleObject& v, VehicleWorld& world) {
    v.docked = !v.docked;
    vehicle_update_dock_cables(v, world);
    on_off(v.docked, "Boat is docked, press C to release", "Boat is undocked", kCommandCheck);
}

void toggle_autopilot_window(const VehicleObject& v) {
    const bool marine = v.type == kAuto || v.type == kBoat || v.type == kSub;
    (void)neighbours().gui->gui_toggle_window(marine ? KeyWindow::marine_autopilot : KeyWindow::aviation_autopilot);
    command_sound(kCommandClick);
}

// Backspace fires, picks the next station or (with Ctrl) reloads; Tab and 1 to 4 pick the view.
bool view_or_weapon_key(VehicleObject& v, uint32_t key, bool shift, bool ctrl) {
    switch (key) {
    case vk_back:
        if (ctrl) {
            vehicle_refuel_and_reload(v);
            post_message("Vehicle Reloaded", -1, true);
            command_sound(kCommandCheck);
        } else if (shift) {
            vehicle_select_station(v);
        } else {
            vehicle_fire_weapon(v);
        }
        return true;
    case vk_tab:
        if (shift && !ctrl) show_viewpoint(v, v.current_viewpoint + 1);
        return true;
    case vk_1: case vk_2: case vk_3: case vk_4:
        show_viewpoint(v, static_cast<int>(key - vk_1));
        return true;
    default:
        return false;
    }
}

// Page Up raises and Page Down lowers the vehicle, each starting it afresh.
bool place_key(VehicleObject& v, VehicleWorld& world, uint32_t key) {
    switch (key) {
    case vk_prior:
        if (v.mass_frame) {
            const Vec3 at = v.mass_frame->scene_frame_pos();
            v.mass_frame->scene_frame_set_position(at.x, at.y + kPageHeight, at.z);
        }
        vehicle_reset(v);
        // A glider has no engine to gather speed with: raised, it is let go at its flying
        // speed, as a winch or a tow lets it go, instead of falling from rest into a dive.
        if (v.type == kGlider && v.root_body) {
            vehicle_set_flying_speed(v, world);
            rigid_body_refresh(*v.root_body, &v.velocity);
        }
        command_sound(kCommandClick);
        return true;
    case vk_next:
        page_down(v, world);
        vehicle_reset(v);
        command_sound(kCommandClick);
        return true;
    default:
        return false;
    }
}

// The stick, rudder, throttles, propeller pitch, mixture and trim.
bool control_key(VehicleObject& v, uint32_t key, bool shift, bool ctrl) {
    float* c = v.controls;
    switch (key) {
    case vk_space:
        controls_reset(v, shift, ctrl);
        return true;
    case vk_left:
    case vk_right: {
        const float step = key == vk_left ? -0.05f : 0.05f;
        if (ctrl) return true;
        if (shift) arrow(v, kInputRudder, step, kControlRudder);
        // Left turns every kind left: a weight-shift bar goes right for that, as the joystick moves it.
        else arrow(v, kInputRoll, v.weight_shift ? -step : step, kControlStick);
        return true;
    }
    case vk_up:
    case vk_down:
        if (ctrl) return true;
        if (shift) {
            command_throttle(v, key == vk_up ? 0.05f : -0.05f);
            v.drag_control = kControlThrottle;
        } else {
            arrow(v, kInputPitch, key == vk_up ? -0.05f : 0.05f, kControlStick);
        }
        return true;
    case vk_5: command_throttle(v, -0.05f); return true;
    case vk_6: command_throttle(v, 0.05f); return true;
    case vk_7: command_propeller_pitch(v, -0.02f); return true;
    case vk_8: command_propeller_pitch(v, 0.02f); return true;
    case vk_9: command_mixture(v, -0.02f); return true;
    case vk_0: command_mixture(v, 0.02f); return true;
    case vk_oem_4:
        if (ctrl) return true;
        c[kInputThrottle2] = command_step(c[kInputThrottle2], shift ? -0.05f : 0.05f, 0.0f, 1.0f);
        post_messagef("Trottle 2 %d%%", command_percent(c[kInputThrottle2]));
        return true;
    case vk_oem_6:
        if (ctrl) return true;
        c[kInputThrottle1] = command_step(c[kInputThrottle1], shift ? -0.05f : 0.05f, 0.0f, 1.0f);
        post_messagef("Trottle 1 %d%%", command_percent(c[kInputThrottle1]));
        return true;
    case vk_insert: command_trim(v, -0.002f); return true;
    case vk_delete: command_trim(v, 0.002f); return true;
    case vk_t:
        if (!shift || ctrl) command_auto_trim(v);
        return true;
    default:
        return false;
    }
}

// Letters switch the vehicle's parts: autopilot, brakes, canopy, anchor and hook, doors,
// dock and ballast, flaps and folding, gear or running, horn, ignition, lights, reverse, spoilers.
bool part_key(VehicleObject& v, VehicleWorld& world, uint32_t key, bool shift, bool ctrl) {
    switch (key) {
    case vk_a:
        if (ctrl) toggle(v.animation_on, "Animation On", "Animation Off", kCommandChange);
        else if (shift) toggle_autopilot_window(v);
        return true;
    case vk_b:
        if (shift && !ctrl) {
            v.parking_brakes = true;
            v.pilot_running = false;
            post_messagef("Parking Brakes ON, Press B to release");
        } else {
            command_brakes(v);
            v.pilot_running = false;
        }
        return true;
    case vk_c:
        if (ctrl) {
            toggle(v.canopy_open, "Canopy Open", "Canopy Closed", kCommandChange);
        } else if (shift) {
            // The anchor's own code plays its sound; an anchor not laid is not reported.
            if (vehicle_drop_anchor(v, world)) post_messagef("Anchor Attached, Press C to release");
        } else {
            vehicle_toggle_hook(v, world);
        }
        return true;
    case vk_d:
        if (ctrl) toggle(v.doors_open, "Doors Open", "Doors Closed", kCommandChange);
        else if (shift && v.type == kBoat) dock_toggle(v, world);
        else if (v.type == kSub || v.type == kBalloon) flow_step(v, shift ? 0.1f : -0.1f);
        return true;
    case vk_f:
        if (ctrl) toggle(v.folding_on, "Folding On", "Folding Off", kCommandChange);
        else if (v.has_flaps) command_flaps(v, shift ? -1 : 1);
        return true;
    case vk_g:
        if (shift && !ctrl) return true;
        if (is_foot_launched(v)) {
            v.parking_brakes = false;
            toggle(v.pilot_running, "Pilot is running", "Pilot has stopped", kCommandClick);
        } else if (v.has_gear) {
            command_toggle_gear(v);
        }
        return true;
    case vk_h:
        if (shift && !ctrl) command_horn(v, world);
        return true;
    case vk_i:
        if (v.has_engine) toggle(v.engine_on, "Ignition ON", "Ignition OFF", kCommandClick);
        return true;
    case vk_l:
        if (!shift || ctrl) command_toggle_lights(v);
        return true;
    case vk_r:
        if (shift && !ctrl) command_toggle_reverse(v, kCommandChange);
        return true;
    case vk_s:
        if (ctrl) toggle(v.sweep_on, "Sweep On", "Sweep Off", kCommandChange);
        else if (v.has_brakes) command_spoilers(v, shift ? -1 : 1);
        return true;
    default:
        return false;
    }
}

void key_command(VehicleObject& v, VehicleWorld& world, uint32_t key, bool shift, bool ctrl) {
    // Each group knows its own keys; the first that knows the key acts on it.
    (void)(view_or_weapon_key(v, key, shift, ctrl) || place_key(v, world, key) || control_key(v, key, shift, ctrl) ||
           part_key(v, world, key, shift, ctrl));
}

}  // namespace

void command_trim(VehicleObject& v, float step) {
    v.trim = command_step(v.trim, step, -kKeyTrimLimit, kKeyTrimLimit);
    trim_message(v);
    command_sound(kCommandClick);
}

void command_auto_trim(VehicleObject& v) {
    const float held = v.wing_alm * v.controls[kInputPitch];
    if (v.weight_shift) v.trim -= 0.25f * (held + v.trim);
    else v.trim += 0.25f * (held - v.trim);
    trim_message(v);
    command_sound(kCommandChange);
}

void command_flaps(VehicleObject& v, int step) {
    v.flaps_step = v.flaps_step + step < 0 ? 0 : (v.flaps_step + step > 4 ? 4 : v.flaps_step + step);
    post_messagef("Flaps %d~", v.flaps_step * 10);
    command_sound(kCommandChange);
}

void command_spoilers(VehicleObject& v, int step) {
    v.spoilers_step = v.spoilers_step + step < 0 ? 0 : (v.spoilers_step + step > 6 ? 6 : v.spoilers_step + step);
    post_messagef("Spoilers %d~", v.spoilers_step * 10);
    command_sound(kCommandChange);
}

void command_brakes(VehicleObject& v) {
    v.brake = v.gear_max_kf;
    v.parking_brakes = false;
    post_messagef("Brakes");
}

void command_toggle_gear(VehicleObject& v) { toggle(v.gear_down, "Gear Down", "Gear Up", kCommandChange); }

void command_toggle_lights(VehicleObject& v) {
    v.lights_on = !v.lights_on;
    vehicle_update_cockpit_light(v);
    on_off(v.lights_on, "Cockpit light ON", "Cockpit light OFF", kCommandClick);
}

void command_toggle_reverse(VehicleObject& v, int sound) {
    v.reverse = v.reverse ? 0 : 1;
    on_off(v.reverse != 0, "Engine Reverse", "Engine Forward", sound);
}

void command_horn(VehicleObject& v, const VehicleWorld& world) {
    v.horn_event = true;
    // Ticks wrap after 2^31 ms; the sum wraps with them (compared by tick_difference).
    v.horn_end_time = static_cast<int32_t>(static_cast<uint32_t>(world.frame.tick_ms) + kHornCommandMs);
}

void vehicle_on_key(VehicleObject& v, VehicleWorld& world, const WindowMessage& msg, bool shift, bool ctrl) {
    if (msg.message != msg_keydown) return;
    key_command(v, world, static_cast<uint32_t>(msg.wparam), shift, ctrl);
}

void VehicleObject::vehicle_on_key(const WindowMessage& msg) { vehicle_on_key_message(*this, msg); }

void vehicle_on_key_message(Vehicle& vehicle, const WindowMessage& msg) {
    // Every vehicle of the scene's table is a VehicleObject (the table's create).
    VehicleObject& v = static_cast<VehicleObject&>(vehicle);
    const Window* window = app().window;
    hub_world_begin_frame();  // a key between frames acts on the hub's values as they are now
    vehicle_on_key(v, hub_vehicle_world(), msg, window && window->key_down(vk_shift),
                   window && window->key_down(vk_control));
}
