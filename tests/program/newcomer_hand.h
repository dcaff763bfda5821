// A newcomer at the keyboard of the program's main window: keys tapped and
// held as window messages, the hand a newcomer steers with, and the world's
// clock at a fixed frame step. The flight tests of the kinds and of the
// editor's planes fly with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/scene_proxy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "vehicle/vehicle_local.h"

// The newcomer at the keyboard of the program's main window, and the world's clock.
class Newcomer {
public:
    VehicleObject* v = nullptr;
    float step = 0.05f;  // s, the frame step
    float time = 0;      // s since the start
    float track = 0;     // horizontal path flown, m
    std::string notes;   // what the row measured, for the report
    float last_bank = 0; // rad, as the last frame left it
    bool log_state = std::getenv("QUORLAN_NEWCOMER_LOG") != nullptr;

    Newcomer(VehicleObject& vehicle, float frame_step) : v(&vehicle), step(frame_step) {}

    static void post(uint32_t message, uint32_t vk) {
        Window& w = *app().window;
        (void)w.post_message(message, vk, 0);
        WindowMessage m;
        while (w.peek_message(m)) (void)main_window_proc(m);
    }
    /// One tap of the key: a press and a release, Shift held around it when asked.
    void tap(uint32_t vk, bool shift = false) {
        if (shift) post(msg_keydown, vk_shift);
        post(msg_keydown, vk);
        post(msg_keyup, vk);
        if (shift) post(msg_keyup, vk_shift);
    }
    /// The key held `seconds`: its press, the keyboard's repeats after half a second at 30 a
    /// second, and its release, with the frames running meanwhile.
    void hold(uint32_t vk, float seconds) {
        post(msg_keydown, vk);
        float next_repeat = time + 0.5f;
        const float until = time + seconds;
        fly(seconds, [&] {
            for (; next_repeat <= time && next_repeat < until; next_repeat += 1.0f / 30) post(msg_keydown, vk);
            return true;
        });
        post(msg_keyup, vk);
    }
    /// One tap of `minus` or `plus` when the input is more than half a step from the wanted value.
    void steer(float input, float wanted, uint32_t minus, uint32_t plus, float key_step = 0.05f) {
        if (wanted > input + 0.5f * key_step) tap(plus);
        else if (wanted < input - 0.5f * key_step) tap(minus);
    }
    void throttle(float wanted) { steer(v->controls[kInputThrottle], std::clamp(wanted, 0.0f, 1.0f), vk_5, vk_6); }
    // Up pushes the stick forward (-), Down pulls it back (+); a weight-shift bar pitches the other way.
    void nose(float wanted_pitch) {
        const float sign = v->weight_shift ? -1.0f : 1.0f;
        steer(v->controls[kInputPitch], std::clamp(sign * 3.0f * (wanted_pitch - v->pitch), -1.0f, 1.0f), vk_up,
              vk_down);
    }
    // Left and Right hold the wings level: Left banks every kind to the left, a stick by
    // moving left (-) and a weight-shift bar by moving right (+).
    void wings_level() { bank_to(0); }
    // The same keys hold a bank, rad, right wing down positive; the faster the air, the
    // smaller the hand's movements, as the controls grow stiffer.
    void bank_to(float wanted) {
        const float sign = v->weight_shift ? -1.0f : 1.0f;
        const float gentle = std::min(1.0f, std::pow(v->ref_speed / std::max(v->airspeed, 1.0f), 2.0f));
        const float rolling = (v->bank - last_bank) / step;  // rad/s, as the eye sees it
        last_bank = v->bank;
        steer(sign * v->controls[kInputRoll], std::clamp(gentle * (2.0f * (wanted - v->bank) - rolling), -1.0f, 1.0f),
              vk_left, vk_right);
    }
    // D opens the burner or floods the tanks a tenth; Shift+D closes it a tenth.
    void flow(float wanted) {
        if (wanted < v->flow_input - 0.05f) tap(vk_d);
        else if (wanted > v->flow_input + 0.05f) tap(vk_d, true);
    }

    Vec3 position() const {
        const Vec3 at = v->mass_frame->scene_frame_pos();
        const float* o = scene_proxy().origin_offset;
        return {at.x + o[0], at.y + o[1], at.z + o[2]};
    }
    /// Height over the ground or the water below, m.
    float height() const {
        const SceneProxy& p = scene_proxy();
        const Vec3 at = v->mass_frame->scene_frame_pos();
        float ground = -1.0e6f;
        scene_proxy_ground_height(at.x, at.z, ground);
        return at.y - std::max(ground, p.sea_level - p.origin_offset[1]);
    }
    float speed() const { return vec3_length(v->velocity); }
    bool upright() const {
        return std::fabs(v->bank) * kDegreesPerRadian < 15 && std::fabs(v->pitch) * kDegreesPerRadian < 20;
    }

    /// What a hands-off climb saw from its first Space on: the heading then (rad), whether it
    /// was off the ground, and how far the heading and the bank strayed (degrees).
    struct Climb {
        float heading = 0;
        bool off = false;
        float worst_turn = 0, worst_bank = 0;
    };
    /// The climb-out after the taps that lift the nose, the first of them at `taps_at`: Space
    /// eight seconds after it or, if it still rolls, once it lifts off (within twenty), a look
    /// about of `look_about` seconds, then Left, a second, Space and half a minute hands off.
    Climb climb_hands_off(float taps_at, float look_about) {
        fly(std::max(0.0f, taps_at + 8 - time), [&] { return !v->broken; });
        fly(std::max(0.0f, taps_at + 20 - time), [&] { return !v->broken && v->on_ground; });
        Climb c;
        c.off = !v->on_ground;
        tap(vk_space);
        c.heading = v->heading;
        const auto watch = [&] {
            c.worst_turn = std::max(c.worst_turn,
                                    std::fabs(std::remainder(v->heading - c.heading, 2 * kPi)) * kDegreesPerRadian);
            c.worst_bank = std::max(c.worst_bank, std::fabs(v->bank) * kDegreesPerRadian);
            return !v->broken;
        };
        fly(look_about, watch);
        tap(vk_left);
        fly(1, watch);
        tap(vk_space);
        fly(30, watch);
        return c;
    }

    /// Runs the program's frame for the seconds, calling `pilot` before each; stops when it returns false.
    void fly(float seconds, const std::function<bool()>& pilot = [] { return true; }) {
        SceneProxy& p = scene_proxy();
        FixedStepClock clock;
        const float until = time + seconds;
        float logged = time;
        while (time < until - 0.5f * step) {
            if (!pilot()) return;
            clock.frame(step);
            time += p.sim_step;
            track += std::hypot(v->velocity.x, v->velocity.z) * p.sim_step;
            if (log_state && time >= logged + 1) {
                logged = time;
                const Vec3 at = position();
                std::printf("  t %5.1f at %8.1f %7.1f %8.1f up %6.1f air %5.1f vs %5.1f hdg %6.1f pitch %5.1f "
                            "bank %5.1f thr %.2f stick %5.2f %5.2f rotor %5.1f ground %d water %d broken %d\n",
                            time, at.x, at.y, at.z, height(), v->airspeed, v->vertical_speed,
                            v->heading * kDegreesPerRadian, v->pitch * kDegreesPerRadian, v->bank * kDegreesPerRadian,
                            v->controls[kInputThrottle], v->controls[kInputPitch], v->controls[kInputRoll],
                            v->rotor_speed, int(v->on_ground), int(v->on_water), int(v->broken));
            }
        }
    }
};
