// The vehicle's keys and joystick buttons: one table of (kind, key, modifiers,
// state before) to (state after, message, scene sound), the same for the
// button actions, and the keys that move the vehicle or its eye.
#include <cmath>
#include <string>

#include "app/key_commands.h"
#include "controls_fixture.h"

namespace {

using Check = bool (*)(const VehicleObject&);
using Setup = void (*)(VehicleObject&);

// One key press and its expected outcome. The setup runs on a fresh vehicle of the given kind, the
// key is sent with its modifiers, and then the state, the message and the sound are compared. An
// empty message is an expectation too: the key must write nothing. Setup and after are plain
// function pointers, so the lambdas in the tables cannot capture anything.
struct Row {
    const char* what;
    int32_t type;
    uint32_t key;
    bool shift, ctrl;
    Setup setup;
    Check after;
    const char* message;
    int sound;  // kCommand*, -1 none
};

// Steps such as 0.05 have no exact float value, so stepped inputs are compared within 1e-5, which
// still tells the smallest step in the table, 0.002 of trim, from no step. Values that a clamp or
// a reset sets outright are compared with == instead.
bool near(float a, float b) { return std::fabs(a - b) < 1e-5f; }
// Points into the vehicle's own array, indexed by the kInput* constants, so it is valid only as
// long as the vehicle.
const float* in(const VehicleObject& v) { return v.controls; }

// Stands in for "no preparation", because the loops call setup without a null check.
void none(VehicleObject&) {}
// Less than one step from the end: -0.98 - 0.05 would be -1.03, so the result is exactly -1 only
// if the key clamps.
void pitch_low(VehicleObject& v) { v.controls[kInputPitch] = -0.98f; }
// Sets the common throttle alone; the two engine throttles stay at 0. That is why Shift+] after
// this setup still reports engine 1 at 0%.
void throttle_full(VehicleObject& v) { v.controls[kInputThrottle] = 1.0f; }
// Gives the inputs distinct non-zero values, so a reset that misses one or copies the wrong one
// shows. The engines at 0.2 and 0.9 must both come to the common 0.7 on Space. With Shift the
// throttles go to 0.5 on a boat and to 0 on an airplane. With Ctrl and Shift together the inputs
// stay and only drag_control is cleared.
void busy(VehicleObject& v) {
    float* c = v.controls;
    c[kInputRoll] = 0.5f, c[kInputPitch] = -0.4f, c[kInputRudder] = 0.3f, c[kInputThrottle] = 0.7f;
    c[kInputThrottle1] = 0.2f, c[kInputThrottle2] = 0.9f;
    v.flow_input = -0.3f, v.thruster_inputs[0] = 0.5f, v.thruster_inputs[1] = -0.5f;
    // Plain Space must drop these held flags along with the values; Ctrl+Shift+Space must leave
    // flow_held set.
    v.flow_held = v.thrusters_held = true;
    v.drag_control = kControlStick;
}
// Commands for flaps, spoilers, gear and ignition act only when the matching flag is set; spoilers
// go by has_brakes. The rows that use none for the same keys expect no change, no message and no
// sound. The gear itself is left up, so the first G lowers it.
void equipped(VehicleObject& v) { v.has_flaps = v.has_brakes = v.has_gear = v.has_engine = 1; }
// One D step of 0.1 takes this to -0.3, while the message reads "Flow 30%": the text drops the
// sign.
void flow_low(VehicleObject& v) { v.flow_input = -0.2f; }
// Both flags are set so that each brake command shows which one it clears. Shift+B stops the pilot
// and keeps the parking brakes, B and G on a hang glider clear both, and the BRAKES button
// releases the parking brakes but lets the pilot run on.
void running(VehicleObject& v) { v.pilot_running = true; v.parking_brakes = true; }
// Just under the limit of 0.2: a step of 0.002 would reach 0.201 and must be cut to 0.2. The
// message shows degrees, 0.2 rad being about 11.5.
void trimmed(VehicleObject& v) { v.trim = 0.199f; }
// T moves the trim a quarter of the way to a quarter of the pitch input. Here the goal is 0.25 *
// 0.4 = 0.1, so the trim goes from 0.02 to 0.02 + 0.25 * 0.08 = 0.04 rad, shown as 2.3 degrees.
void pitched(VehicleObject& v) { v.controls[kInputPitch] = 0.4f; v.trim = 0.02f; }
// With weight shift the goal changes sign: from 0.02 towards -0.1 a quarter of the way is 0.02 -
// 0.25 * 0.12 = -0.01 rad, shown as -0.6 degrees.
void shifted(VehicleObject& v) { pitched(v); v.weight_shift = 1; }
// Step 4 is the last, so F must not go to 5, yet it still reports "Flaps 40~" and plays its sound.
void last_flaps(VehicleObject& v) { v.has_flaps = 1; v.flaps_step = 4; }

// Rows do not build on one another, since the loop calls fresh() before each, so they may be added
// or moved freely. Message texts are matched letter for letter, spelling included. Percentages are
// cut, not rounded: 0.57 + 0.02 gives a float just short of 0.59 and reads 58%. Many keys have
// rows with different modifiers, because a modifier may select another command, be ignored or
// switch the key off.
const Row kKeys[] = {
    {"Up clamps at -1", kAirplane, vk_up, false, false, pitch_low,
     [](const VehicleObject& v) { return in(v)[kInputPitch] == -1.0f && v.drag_control == kControlStick; }, "", -1},
    {"Down", kAirplane, vk_down, false, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputPitch], 0.05f); }, "", -1},
    {"Left rolls", kAirplane, vk_left, false, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputRoll], -0.05f) && v.drag_control == kControlStick; }, "", -1},
    {"Left moves a bar right", kHangGlider, vk_left, false, false, [](VehicleObject& v) { v.weight_shift = 1; },
     [](const VehicleObject& v) { return near(in(v)[kInputRoll], 0.05f) && v.drag_control == kControlStick; }, "", -1},
    {"Shift+Right is rudder", kAirplane, vk_right, true, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputRudder], 0.05f) && in(v)[kInputRoll] == 0 &&
                                         v.drag_control == kControlRudder; }, "", -1},
    {"Ctrl+arrow nothing", kAirplane, vk_left, false, true, none,
     [](const VehicleObject& v) { return in(v)[kInputRoll] == 0 && v.drag_control == 0; }, "", -1},
    {"Shift+Up throttle, engines follow", kAirplane, vk_up, true, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputThrottle], 0.05f) && near(in(v)[kInputThrottle1], 0.05f) &&
                                         near(in(v)[kInputThrottle2], 0.05f) && v.drag_control == kControlThrottle; },
     "Trottle 5%", -1},
    {"6 at full stays full", kAirplane, vk_6, false, false, throttle_full,
     [](const VehicleObject& v) { return in(v)[kInputThrottle] == 1.0f; }, "Trottle 100%", -1},
    {"5 with any modifier", kAirplane, vk_5, true, true, throttle_full,
     [](const VehicleObject& v) { return near(in(v)[kInputThrottle], 0.95f); }, "Trottle 95%", -1},
    {"8 pitch truncates", kAirplane, vk_8, false, false, [](VehicleObject& v) { v.controls[kInputPropellerPitch] = 0.57f; },
     [](const VehicleObject& v) { return near(in(v)[kInputPropellerPitch], 0.59f); }, "Pitch 58%", -1},
    {"0 mixture", kAirplane, vk_0, false, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputMixture], 0.02f); }, "Mixture 2%", -1},
    {"[ one engine", kAirplane, vk_oem_4, false, false, none,
     [](const VehicleObject& v) { return near(in(v)[kInputThrottle2], 0.05f) && in(v)[kInputThrottle1] == 0 &&
                                         in(v)[kInputThrottle] == 0; }, "Trottle 2 5%", -1},
    {"Shift+] down", kAirplane, vk_oem_6, true, false, throttle_full,
     [](const VehicleObject& v) { return in(v)[kInputThrottle1] == 0; }, "Trottle 1 0%", -1},
    {"Space resets", kAirplane, vk_space, false, false, busy,
     [](const VehicleObject& v) { return in(v)[kInputRoll] == 0 && in(v)[kInputPitch] == 0 && in(v)[kInputRudder] == 0 &&
                                         near(in(v)[kInputThrottle1], 0.7f) && near(in(v)[kInputThrottle2], 0.7f) &&
                                         v.flow_input == 0 && v.thruster_inputs[1] == 0 && !v.flow_held &&
                                         !v.thrusters_held && v.drag_control == 0; }, "Controls Reset", kCommandClick},
    {"Shift+Space boat", kBoat, vk_space, true, false, busy,
     [](const VehicleObject& v) { return in(v)[kInputThrottle] == 0.5f && in(v)[kInputThrottle2] == 0.5f &&
                                         near(in(v)[kInputRoll], 0.5f) && v.drag_control == 0; },
     "Controls Reset", kCommandClick},
    {"Shift+Space other", kAirplane, vk_space, true, false, busy,
     [](const VehicleObject& v) { return in(v)[kInputThrottle] == 0 && in(v)[kInputThrottle1] == 0; },
     "Controls Reset", kCommandClick},
    {"Ctrl+Shift+Space only the code", kAirplane, vk_space, true, true, busy,
     [](const VehicleObject& v) { return near(in(v)[kInputRoll], 0.5f) && near(in(v)[kInputThrottle], 0.7f) &&
                                         v.flow_held && v.drag_control == 0; }, "Controls Reset", kCommandClick},
    {"Delete trims to the limit", kAirplane, vk_delete, false, false, trimmed,
     [](const VehicleObject& v) { return v.trim == 0.2f; }, "Trim 11.5 ~", kCommandClick},
    {"Insert", kAirplane, vk_insert, true, false, none,
     [](const VehicleObject& v) { return near(v.trim, -0.002f); }, "Trim -0.1 ~", kCommandClick},
    {"T a quarter of the way", kAirplane, vk_t, false, false, pitched,
     [](const VehicleObject& v) { return near(v.trim, 0.02f + 0.25f * (0.25f * 0.4f - 0.02f)); }, "Trim 2.3 ~",
     kCommandChange},
    {"T weight shift", kTrike, vk_t, false, true, shifted,
     [](const VehicleObject& v) { return near(v.trim, 0.02f - 0.25f * (0.25f * 0.4f + 0.02f)); }, "Trim -0.6 ~",
     kCommandChange},
    {"Shift+T nothing", kAirplane, vk_t, true, false, pitched,
     [](const VehicleObject& v) { return near(v.trim, 0.02f); }, "", -1},
    {"Ctrl+A animation", kAirplane, vk_a, false, true, none,
     [](const VehicleObject& v) { return v.animation_on; }, "Animation On", kCommandChange},
    {"Shift+B parking", kHangGlider, vk_b, true, false, running,
     [](const VehicleObject& v) { return v.parking_brakes && !v.pilot_running; },
     "Parking Brakes ON, Press B to release", -1},
    {"B brakes", kHangGlider, vk_b, false, false, running,
     [](const VehicleObject& v) { return v.brake == v.gear_max_kf && !v.parking_brakes && !v.pilot_running; },
     "Brakes", -1},
    {"Ctrl+C canopy", kAirplane, vk_c, true, true, none,
     [](const VehicleObject& v) { return v.canopy_open; }, "Canopy Open", kCommandChange},
    {"Ctrl+D doors", kAirplane, vk_d, false, true, none,
     [](const VehicleObject& v) { return v.doors_open; }, "Doors Open", kCommandChange},
    {"Shift+D docks a boat", kBoat, vk_d, true, false, none,
     [](const VehicleObject& v) { return v.docked; }, "Boat is docked, press C to release", kCommandCheck},
    {"D on a boat nothing", kBoat, vk_d, false, false, none,
     [](const VehicleObject& v) { return !v.docked && v.flow_input == 0; }, "", -1},
    {"D on a plane nothing", kAirplane, vk_d, true, false, none,
     [](const VehicleObject& v) { return !v.docked && v.flow_input == 0; }, "", -1},
    {"D sub dives", kSub, vk_d, false, false, flow_low,
     [](const VehicleObject& v) { return near(v.flow_input, -0.3f) && v.flow_held; }, "Flow 30%", -1},
    {"Shift+D balloon", kBalloon, vk_d, true, false, none,
     [](const VehicleObject& v) { return near(v.flow_input, 0.1f) && v.flow_held; }, "Flow 10%", -1},
    {"Ctrl+F folding", kAirplane, vk_f, false, true, none,
     [](const VehicleObject& v) { return v.folding_on; }, "Folding On", kCommandChange},
    {"F flaps", kAirplane, vk_f, false, false, equipped,
     [](const VehicleObject& v) { return v.flaps_step == 1; }, "Flaps 10~", kCommandChange},
    {"F at 4 stays", kAirplane, vk_f, false, false, last_flaps,
     [](const VehicleObject& v) { return v.flaps_step == 4; }, "Flaps 40~", kCommandChange},
    {"F without flaps", kAirplane, vk_f, false, false, none,
     [](const VehicleObject& v) { return v.flaps_step == 0; }, "", -1},
    {"G hang glider runs", kHangGlider, vk_g, false, false, running,
     [](const VehicleObject& v) { return !v.pilot_running && !v.parking_brakes && !v.gear_down; },
     "Pilot has stopped", kCommandClick},
    {"G gear", kAirplane, vk_g, false, true, equipped,
     [](const VehicleObject& v) { return v.gear_down; }, "Gear Down", kCommandChange},
    {"G without gear", kAirplane, vk_g, false, false, none,
     [](const VehicleObject& v) { return !v.gear_down; }, "", -1},
    {"Shift+G nothing", kAirplane, vk_g, true, false, equipped,
     [](const VehicleObject& v) { return !v.gear_down; }, "", -1},
    {"Shift+H horn", kAirplane, vk_h, true, false, none,
     [](const VehicleObject& v) { return v.horn_event; }, "", -1},
    {"I ignition", kAirplane, vk_i, true, true, equipped,
     [](const VehicleObject& v) { return v.engine_on; }, "Ignition ON", kCommandClick},
    {"I without engine", kGlider, vk_i, false, false, none,
     [](const VehicleObject& v) { return !v.engine_on; }, "", -1},
    {"L lights", kAirplane, vk_l, false, false, none,
     [](const VehicleObject& v) { return v.lights_on && v.cockpit_light; }, "Cockpit light ON", kCommandClick},
    {"Shift+L nothing", kAirplane, vk_l, true, false, none,
     [](const VehicleObject& v) { return !v.lights_on; }, "", -1},
    {"Shift+R reverse", kBoat, vk_r, true, false, none,
     [](const VehicleObject& v) { return v.reverse == 1; }, "Engine Reverse", kCommandChange},
    {"Ctrl+S sweep", kAirplane, vk_s, true, true, none,
     [](const VehicleObject& v) { return v.sweep_on; }, "Sweep On", kCommandChange},
    {"Shift+S spoilers at 0", kAirplane, vk_s, true, false, equipped,
     [](const VehicleObject& v) { return v.spoilers_step == 0; }, "Spoilers 0~", kCommandChange},
    {"S without brakes", kAirplane, vk_s, false, false, none,
     [](const VehicleObject& v) { return v.spoilers_step == 0; }, "", -1},
    {"Shift+A autopilot window", kAirplane, vk_a, true, false, none,
     [](const VehicleObject& v) { return !v.animation_on; }, "", kCommandClick},
    {"Ctrl+Backspace reloads", kAirplane, vk_back, false, true, none,
     [](const VehicleObject&) { return true; }, "Vehicle Reloaded", kCommandCheck},
    {"an unlisted key", kAirplane, vk_z, true, true, busy,
     [](const VehicleObject& v) { return near(in(v)[kInputRoll], 0.5f) && v.drag_control == kControlStick; }, "", -1},
};

// Uses EXPECT checks throughout, so one failing row does not keep the later ones from running.
TEST_F(ControlsTest, KeysStepInputsAndSwitchesWithTheirMessageAndSound) {
    for (const Row& r : kKeys) {
        // Adds the row's name to any failure below; without it the shared checks would not tell
        // which key failed.
        SCOPED_TRACE(r.what);
        // Must come before setup, which writes into the vehicle that v points to.
        fresh(r.type);
        r.setup(*v);
        key(r.key, r.shift, r.ctrl);
        EXPECT_TRUE(r.after(*v));
        EXPECT_EQ(message(), r.message);
        // Checked for silent keys as well, where -1 means that no sound was played.
        EXPECT_EQ(played(), r.sound);
    }
}

// The same virtual key arrives in several window messages for one press. If key-up or the
// character message acted too, a single tap would step the input more than once.
TEST_F(ControlsTest, OnlyKeyDownActsAndEachRepeatIsOneStep) {
    for (uint32_t m : {msg_keyup, msg_char, msg_syskeydown}) key(vk_up, false, false, m);
    EXPECT_EQ(v->controls[kInputPitch], 0.0f);
    for (int i = 0; i < 3; ++i) key(vk_down);  // auto-repeats arrive as key-downs
    // Three steps of 0.05, with room for the rounding of the repeated additions.
    EXPECT_NEAR(v->controls[kInputPitch], 0.15f, 1e-6f);
}

// The vehicle is built once per kind and not reset between keys, so steps and switches pile up
// across all codes and the limits are tested on whatever state the earlier keys left.
TEST_F(ControlsTest, EveryKeyWithEveryModifierOnEveryKindStaysInRange) {
    for (int32_t type = 0; type < kVehicleTypeNone; ++type) {
        // A minimal vehicle made from text, one body with a single point at y = -1, is enough here
        // because only inputs and switches are examined.
        v = vehicle_from_elements("body [element]\npoint [element]\n-1 [y]\n", type, 0, 100, 0);
        // Without the equipment flags the flaps, spoiler, gear and ignition keys would do nothing
        // and their limits would go untested.
        equipped(*v);
        // In mods, bit 0 is Shift and bit 1 is Ctrl, so 0 to 3 covers both off, each alone and
        // both together. The page keys, which move the vehicle, and Backspace, which reloads it
        // with Ctrl, are left out.
        for (uint32_t code = 0; code < vk_count; ++code)
            for (int mods = 0; mods < 4; ++mods)
                if (code != vk_prior && code != vk_next && code != vk_back) key(code, mods & 1, mods & 2);
        for (int i = 0; i < kVehicleInputCount; ++i) {
            EXPECT_TRUE(std::isfinite(v->controls[i]));
            EXPECT_LE(std::fabs(v->controls[i]), 1.0f);
        }
        // The trim stops at exactly 0.2f, so the bound itself has to pass.
        EXPECT_LE(std::fabs(v->trim), 0.2f);
        EXPECT_TRUE(v->flaps_step >= 0 && v->flaps_step <= 4 && v->spoilers_step >= 0 && v->spoilers_step <= 6);
        EXPECT_LT(std::strlen(message_line()), sizeof(message_line()));
    }
}

// A page is 30.48 m. Page Down from 50 m ends at 19.52 m, but from 20 m it would end at -10.48 m,
// below the ground, so there the vehicle is put on the surface instead.
TEST_F(ControlsTest, PageKeysMoveTheVehicleAPageOrOntoTheSurface) {
    // With the ground at 0, the heights in the cases are also heights above the surface.
    world.ground = 0;
    struct Case {
        float start, end;
    };
    // An end of -1 is a marker for "on the surface", not an expected height.
    for (Case c : {Case{50.0f, 50.0f - 30.48f}, Case{20.0f, -1.0f}}) {
        SCOPED_TRACE(c.start);
        v->mass_frame->scene_frame_set_position(0, c.start, 0);
        key(vk_next);
        const float y = v->mass_frame->scene_frame_pos().y;
        // The resting height is not pinned down for the surface case, only that the vehicle is
        // near the ground.
        if (c.end >= 0) EXPECT_NEAR(y, c.end, 1e-3f);
        else EXPECT_LT(y, 5.0f);  // at rest on the ground
        EXPECT_EQ(played(), kCommandClick);
    }
    // Starts from a known height again, as the last case left the vehicle on the ground: 10 +
    // 30.48 = 40.48.
    v->mass_frame->scene_frame_set_position(0, 10, 0);
    key(vk_prior, true);
    EXPECT_NEAR(v->mass_frame->scene_frame_pos().y, 40.48f, 1e-3f);
}

// ---- Joystick buttons ----

struct ButtonRow {
    const char* what;
    // The action number as the dispatcher receives it, written out in the table, so renumbering
    // the actions breaks these rows.
    int action;
    Setup setup;
    Check after;
    const char* message;
    // Kept apart from the key's sound because the two can differ: reverse plays kCommandChange by
    // key and kCommandCheck by button.
    int sound;
};

// The GEAR button must be refused on the ground without a message or sound, although the vehicle
// has gear.
void grounded(VehicleObject& v) { equipped(v); v.on_ground = true; }
// Sets on_ground outright, so the row does not rest on the state a fresh vehicle starts in.
void airborne(VehicleObject& v) { equipped(v); v.on_ground = false; }

// Buttons do not simply replay keys. Propeller pitch and mixture step by 0.05 where the keys use
// 0.02, and ENGINE has its own text and sound. Actions 3 and 7 belong to the scene, and -1, 25 and
// 63 lie outside the vehicle's actions; all of these must leave it alone and stay silent.
const ButtonRow kButtons[] = {
    {"TRIM", 2, pitched, [](const VehicleObject& v) { return v.trim > 0.02f; }, "Trim 2.3 ~", kCommandChange},
    {"BRAKES keeps the pilot running", 5, running,
     [](const VehicleObject& v) { return v.pilot_running && !v.parking_brakes && v.brake == v.gear_max_kf; },
     "Brakes", -1},
    {"GEAR on the ground", 6, grounded, [](const VehicleObject& v) { return !v.gear_down; }, "", -1},
    {"GEAR in the air", 6, airborne, [](const VehicleObject& v) { return v.gear_down; }, "Gear Down", kCommandChange},
    {"LIGHTS", 9, none, [](const VehicleObject& v) { return v.lights_on; }, "Cockpit light ON", kCommandClick},
    {"FLAPS UP at 0", 10, equipped, [](const VehicleObject& v) { return v.flaps_step == 0; }, "Flaps 0~",
     kCommandChange},
    {"FLAPS DOWN", 11, equipped, [](const VehicleObject& v) { return v.flaps_step == 1; }, "Flaps 10~",
     kCommandChange},
    {"FLAPS without flaps", 11, none, [](const VehicleObject& v) { return v.flaps_step == 0; }, "", -1},
    {"SPOILERS DOWN", 13, equipped, [](const VehicleObject& v) { return v.spoilers_step == 1; }, "Spoilers 10~",
     kCommandChange},
    {"ENGINE", 14, equipped, [](const VehicleObject& v) { return v.engine_on; }, "Engine ON", kCommandCheck},
    {"THROTTLE UP", 15, none, [](const VehicleObject& v) { return near(in(v)[kInputThrottle2], 0.05f); },
     "Trottle 5%", -1},
    {"THROTTLE DOWN at 0", 16, none, [](const VehicleObject& v) { return in(v)[kInputThrottle] == 0; },
     "Trottle 0%", -1},
    {"PROP PITCH UP by 0.05", 17, none,
     [](const VehicleObject& v) { return near(in(v)[kInputPropellerPitch], 0.05f); }, "Pitch 5%", -1},
    {"MIXTURE RICH by 0.05", 19, none, [](const VehicleObject& v) { return near(in(v)[kInputMixture], 0.05f); },
     "Mixture 5%", -1},
    {"REVERSE sounds check", 21, none, [](const VehicleObject& v) { return v.reverse == 1; }, "Engine Reverse",
     kCommandCheck},
    {"TRIM UP", 22, trimmed, [](const VehicleObject& v) { return v.trim == 0.2f; }, "Trim 11.5 ~", kCommandClick},
    {"HORN", 24, none, [](const VehicleObject& v) { return v.horn_event; }, "", -1},
    {"MAP is the scene's", 3, busy, [](const VehicleObject& v) { return near(in(v)[kInputRoll], 0.5f); }, "", -1},
    {"KEYS is the scene's", 7, none, [](const VehicleObject&) { return true; }, "", -1},
    {"-1", -1, none, [](const VehicleObject&) { return true; }, "", -1},
    {"25", 25, equipped, [](const VehicleObject& v) { return !v.engine_on; }, "", -1},
    {"63", 63, equipped, [](const VehicleObject& v) { return !v.gear_down; }, "", -1},
};

TEST_F(ControlsTest, ButtonActionsRepeatKeysWithTheirOwnStepsTextsAndConditions) {
    for (const ButtonRow& r : kButtons) {
        SCOPED_TRACE(r.what);
        fresh(kAirplane);
        r.setup(*v);
        // Calls the command directly, without a window message or a joystick, so only the action's
        // effect is tested.
        vehicle_button_command(*v, world, r.action);
        EXPECT_TRUE(r.after(*v));
        EXPECT_EQ(message(), r.message);
        EXPECT_EQ(played(), r.sound);
    }
}

// ---- Viewpoints by key ----

TEST_F(ControlsTest, ShiftTabCyclesTheViewpointsAndNumberKeysPickOne) {
    v->viewpoint_count = 3;
    // Each viewpoint has x = 0 and differs from the others in z.
    for (int i = 0; i < 3; ++i) v->viewpoints[i] = Vec3{0, 1, static_cast<float>(i)};
    // The 7 occurs in no viewpoint, so finding it later proves that the eye came from the camera
    // setting.
    v->camera_x = 7;
    // The index counts from 0 and the message from 1: index 1 reads "Viewpoint 2".
    key(vk_tab, true);
    EXPECT_EQ(v->current_viewpoint, 1);
    EXPECT_EQ(message(), "Viewpoint 2");
    EXPECT_EQ(played(), kCommandClick);
    // Key 3 picks index 2 directly, even with Shift and Ctrl held.
    key(vk_3, true, true);
    EXPECT_EQ(v->current_viewpoint, 2);
    key(vk_tab, true);  // past the last: the first
    EXPECT_EQ(v->current_viewpoint, 0);
    // Index 0 takes the eye from camera_x, not from viewpoints[0], whose x is 0.
    EXPECT_EQ(v->view_frame->scene_frame_pos().x, 7.0f);  // the configured eye
    key(vk_tab);        // Tab without Shift: not the vehicle's
    EXPECT_EQ(v->current_viewpoint, 0);
    // Still the text from the wrap to index 0.
    EXPECT_EQ(message(), "Viewpoint 1");
}

}  // namespace
