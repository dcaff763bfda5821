// The command keys of a flight.
#include "app/key_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/message_queue.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/screen_commands.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"
#include "platform/window.h"

namespace {

void click(Scene& s) { sound_system().play_sound(s.scene_sounds[kClickSound]); }

void toggle_window(Scene& s, KeyWindow w) { (void)s.gui->gui_toggle_window(w); }
void close_window(Scene& s, KeyWindow w) { s.gui->gui_close_window(w); }

// The message line, and the same words spoken.
void announce(const char* text) {
    post_message(text, -1, true);
}

// F3 and F4: whole steps up to 10, then by tenths, between 1 and the cap;
// with Shift by tenths between kMinSimRate and the cap.
void change_sim_rate(SceneProxy& hub, bool faster, bool fine) {
    float& rate = hub.sim_rate;
    // Every comparison with NaN is false, so the negated test catches it along with low values. It
    // must come before std::min, which would hand a NaN through.
    if (!(rate >= kMinSimRate)) rate = 1;  // not a number, or below anything the keys give
    rate = std::min(rate, kMaxSimRate);
    if (fine) {
        // Steps are proportional to the rate: 1 goes up to 1.1 and then 1.21, while down from 0.01
        // the product 0.009 is clamped back to 0.01.
        rate = std::clamp(rate * (faster ? 1.1f : 0.9f), kMinSimRate, kMaxSimRate);
        post_messagef("Sim rate x %4.2f", static_cast<double>(rate));
        return;
    }
    // Truncation brings a fractional rate back to whole steps: 2.7 goes up to 3 or down to 1. From
    // 0.5 either key gives 1, since trunc yields 0 and the slower step is held at 1. Above 10 the
    // step is a factor, so 11 goes to 12.1.
    if (faster)
        rate = rate > 10 ? std::min(rate * 1.1f, kMaxSimRate) : std::min(std::trunc(rate) + 1, kMaxSimRate);
    else
        rate = rate > 10 ? std::max(rate * 0.9f, 1.0f) : std::max(std::trunc(rate) - 1, 1.0f);
    // The cast drops the fraction: 12.1 is shown as 12.
    post_messagef("Sim rate x %d", static_cast<int>(rate));
}

// Vehicle kinds (type codes) whose own keys include D.
constexpr int32_t kBoatKind = kVehicleTypeBoat, kSubmarineKind = 11, kBalloonKind = 12;

// D opens the Damage Tester only where the current vehicle has no use for it:
// Ctrl+D works every kind's doors, Shift+D docks a boat, and D and Shift+D
// move a submarine's ballast and a balloon's burner.
bool vehicle_takes_d(const Vehicle* v, bool shift, bool ctrl) {
    // With no vehicle there is nothing to claim the key, so D opens the window whatever modifiers
    // are held.
    if (!v) return false;
    if (ctrl) return true;
    if (v->type == kSubmarineKind || v->type == kBalloonKind) return true;
    return shift && v->type == kBoatKind;
}

}  // namespace

void key_commands_on_activate(bool active) { input_devices().acquire_input(active); }

// Reads the modifiers once, then runs one case for the key; a key without a case changes nothing
// and plays no click. The commands call through the scene's gui and net pointers directly, so both
// must be set before keys are handled.
void scene_key_command(Scene& s, const Window* window, uint32_t key) {
    App& a = app();
    SceneProxy& hub = scene_proxy();
    SoundSystem& sound = sound_system();
    const bool shift = window && window->key_down(vk_shift);
    const bool ctrl = window && window->key_down(vk_control);
    // While a text entry or list has the keyboard, its letters are not commands.
    const bool focused = hub.gui_text_entry_focus || hub.gui_key_focus;

    switch (key) {
        case vk_tab:
            // The selection changes first, so the name below is that of the vehicle current
            // afterwards; with none selected nothing is posted.
            scene_next_vehicle(s, 0);
            if (s.current_vehicle) {
                const char* name = s.current_vehicle->vehicle_name();
                post_messagef("Selected - %s", name ? name : "");
            }
            break;
        case vk_return:
            s.gui->gui_set_screen_command(kScreenCommandChat);
            click(s);
            break;
        case vk_d:
            if (!vehicle_takes_d(s.current_vehicle, shift, ctrl)) toggle_window(s, KeyWindow::damage_tester);
            break;
        case vk_h:
            if (!ctrl) break;
            // The flag is set from the toggle's result, not flipped on its own.
            a.hud_visible = s.gui->gui_toggle_window(KeyWindow::hud_overlay) ? 1 : 0;
            click(s);
            break;
        case vk_j:
            if (focused) break;
            if (shift) {
                sound.sound_on = !sound.sound_on;
                // Sounds are stopped only on switching off, and before the click is asked for, so
                // the stop does not cut that click short.
                if (!sound.sound_on) scene_stop_all_sounds(s);
                click(s);
                announce(sound.sound_on ? "Sound Enabled" : "Sound Disabled");
            } else {
                a.use_joystick = !a.use_joystick;
                click(s);
                announce(a.use_joystick ? "Joystick Control Enabled" : "Mouse Control Enabled");
            }
            break;
        case vk_k:
            if (focused) break;
            toggle_window(s, KeyWindow::keys_help);
            click(s);
            break;
        case vk_l:
            if (!ctrl) break;
            toggle_window(s, KeyWindow::load_situation);
            click(s);
            break;
        case vk_m:
            if (focused) break;
            // Cycles 0, 1, 2 and back to 0.
            if (shift) hub.status_mode = (hub.status_mode + 1) % 3;
            else toggle_window(s, KeyWindow::map);
            click(s);
            break;
        case vk_p:
            if (focused) break;
            // Shift is tested first, so with both modifiers held the path is toggled and the Ctrl
            // command is not reached.
            if (shift) {
                a.show_path = !a.show_path;
                post_messagef("Path is %s", a.show_path ? "visible" : "hidden");
            } else if (ctrl) {
                toggle_window(s, KeyWindow::panel_selection);
            } else {
                scene_toggle_default_panel(s);
            }
            click(s);
            break;
        case vk_s:
            if (!ctrl) break;
            toggle_window(s, KeyWindow::save_situation);
            click(s);
            break;
        case vk_v:
            click(s);
            toggle_window(s, KeyWindow::select_vehicle);
            // These two are closed whether the toggle opened or shut the selection window.
            close_window(s, KeyWindow::manage_vehicles);
            close_window(s, KeyWindow::vehicle_options);
            break;
        case vk_w:
            click(s);
            if (shift) {
                a.wireframe = !a.wireframe;
            } else {
                toggle_window(s, KeyWindow::weather_time);
                close_window(s, KeyWindow::date_time);
                close_window(s, KeyWindow::advanced_weather);
            }
            break;
        case vk_f1:
            if (s.parent) {
                // In the cockpit: re-centre the view.
                s.scene_frame_set_position(0, 0, 0);
                // Either pointer may be null, so each angle is reset on its own.
                if (hub.view_look_pitch) *hub.view_look_pitch = 0;
                if (hub.view_look_yaw) *hub.view_look_yaw = 0;
            } else {
                scene_set_current_vehicle(s, scene_current_vehicle_index(s), 0);
            }
            click(s);
            break;
        case vk_f2:
            // Plain F2 passes true and Shift+F2 passes false; without a current vehicle only the
            // click remains.
            if (s.current_vehicle) scene_leave_current_vehicle(s, !shift);
            click(s);
            break;
        case vk_f3:
        case vk_f4:
            change_sim_rate(hub, key == vk_f4, shift);
            click(s);
            break;
        case vk_f5:
        case vk_f6:
            // Set before the view toggle, so the flag already holds this key's choice when the
            // toggle runs: 0 for F5, 1 for F6.
            s.padlock_zoom = key == vk_f6 ? 1 : 0;
            scene_toggle_chase_view(s);
            click(s);
            break;
        case vk_f8:
            click(s);
            toggle_window(s, shift ? KeyWindow::script_manager : KeyWindow::instant_replay);
            break;
        case vk_f9:
            click(s);
            hub.message_area_on = !hub.message_area_on;
            break;
        case vk_f12:
            click(s);
            s.net->net_ping();
            break;
        default: break;
    }
}
