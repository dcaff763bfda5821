// The cockpit's mouse controls: a press on a part of the 3D cockpit model (a
// stick, a lever, a pedal, a handle, a sail, a door) or on a lever or switch
// of the vehicle's panel grabs that control, each move of the mouse works it
// by the rule of its code, and the release lets go. Also the cockpit light
// that the light switch turns on.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_proxy_resources.h"
#include "scene/light_node.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle_local.h"

namespace {

// About 15 degrees either way; the sail limit below is about 86 degrees, just short of square to
// the centre position.
constexpr float kDragTrimLimit = 0.262f;  // rad
constexpr float kSailLimit = 1.5f;        // rad

// The labels of the codes as the status line shows them while a part of the 3D
// cockpit is dragged; the panel's levers use the same but for the main sail.
const char* const kControlLabels[] = {
    "", "Stick", "Throttle", "Rudder", "Control Bar", "Flaps", "Cable", "Elevator", "Rudder", "Ailerons",
    "Ailerons", "", "", "", "Trim", "Gear", "Spoilers", "Pitch", "Mixture", "Engine", "Auto Pilot", "Lights",
    "Park Brakes", "Reverse", "Flow", "Anchor", "Burner", "Canopy", "Bow Thruster", "Stern Thruster",
    "Auto Sail", "Mail Sail", "Jib Sail", "Swing Door", "Throttle 1", "Throttle 2", "Dock", "Brakes",
    "Slide Door", "Sweep Door",
};
// The table is indexed by control code, so a new code needs its label at the same position. The
// check catches a wrong count but not two labels in the wrong order.
static_assert(sizeof(kControlLabels) / sizeof(kControlLabels[0]) == kControlSweepDoor + 1, "labels");

// The groups of model parts in the order a press tries them, with the code each grabs.
struct PickGroup {
    int32_t code;
    // Seven places for at most six keys: the rest of the array is filled with null, which ends the
    // loop over it. A group of seven keys would have no end mark here, nor room for the -1 in
    // PickSlots.
    const char* parts[7];  // part-slot keys, ended by null
};
// The order decides which control wins when the ray passes through several parts, since the first
// hit ends the search. Handles and pedals stand before the outer surfaces they work, which is why
// flaps and spoilers appear twice with the same code.
const PickGroup kPickOrder[] = {
    {kControlStick, {"stickl", "stickr", "wheell", "wheelr", "stwheel", "stwheer"}},
    {kControlThrottle, {"thrott", "pthrot", "collect"}},
    {kControlThrottle1, {"throt1"}},
    {kControlThrottle2, {"throt2"}},
    {kControlControlBar, {"flexwing"}},
    {kControlBrakes, {"handlel", "handler"}},
    {kControlFlaps, {"flapsh"}},
    {kControlCable, {"cableh", "pcable"}},
    {kControlTrim, {"trimh"}},
    {kControlGear, {"gearh"}},
    {kControlSpoilers, {"brakeh"}},
    {kControlPitch, {"pitch", "ppitch"}},
    {kControlMixture, {"mixt", "pmixt"}},
    {kControlRudder, {"pedalr", "pedall", "pedaltr", "pedaltl"}},
    {kControlElevator, {"elevatorl", "elevatorr", "elevatorm", "elevatort", "vtaill", "vtailr"}},
    {kControlRudderSurface, {"rudderl", "rudderr", "rudderm", "ruddert", "steer"}},
    {kControlAileronsLeft, {"aileronl", "ailerontl", "elevonl"}},
    {kControlAileronsRight, {"aileronr", "ailerontr", "elevonr"}},
    {kControlFlaps, {"flapl", "flapr", "flaptl", "flaptr"}},
    {kControlSpoilers, {"brakel", "braker", "spoill", "spoilr", "spoiltl", "spoiltr"}},
    {kControlBurner, {"burnerh"}},
    {kControlCanopy, {"canopyh"}},
    {kControlMainSail, {"sailb", "sailbl", "sailbr", "sailb2", "sailb2l", "sailb2r"}},
    {kControlJibSail, {"sails", "sailsl", "sailsr", "sails2", "sailsl2", "sailsr2"}},
    {kControlSwingDoor, {"doorl", "doorr"}},
    {kControlSlideDoor, {"pdoorl", "pdoorr"}},
    {kControlSweepDoor, {"sweepl", "sweepr"}},
};
constexpr int kPickGroups = sizeof(kPickOrder) / sizeof(kPickOrder[0]);

// The part slots of kPickOrder, found once by their keys; -1 ends a group.
struct PickSlots {
    int slot[kPickGroups][7];
    // Keys keep their order within the group, and a key that matches no part slot is simply left
    // out. The -1 goes behind the last slot found, so a group without any match begins with it and
    // is skipped by the pick.
    PickSlots() {
        for (int g = 0; g < kPickGroups; ++g) {
            int n = 0;
            for (const char* key : kPickOrder[g].parts) {
                if (!key) break;
                for (int s = 0; s < kPartSlots; ++s)
                    if (std::strcmp(vehicle_part_key(s), key) == 0) slot[g][n++] = s;
            }
            slot[g][n] = -1;
        }
    }
};
const PickSlots& pick_slots() {
    static const PickSlots slots;
    return slots;
}

// Panel instrument types and the code each grabs; the rudder instrument works the stick
// under its own label.
struct PanelLever {
    int type;
    int32_t code;
    // Null takes the label from kControlLabels.
    const char* label;
};
const PanelLever kPanelLevers[] = {
    {16, kControlStick, "Rudder"}, {30, kControlFlaps, nullptr}, {31, kControlSpoilers, nullptr},
    {32, kControlTrim, nullptr}, {33, kControlGear, nullptr}, {34, kControlStick, nullptr},
    {40, kControlThrottle, nullptr}, {41, kControlThrottle, nullptr}, {42, kControlThrottle1, nullptr},
    {43, kControlThrottle2, nullptr}, {44, kControlPitch, nullptr}, {45, kControlPitch, nullptr},
    {46, kControlMixture, nullptr}, {47, kControlMixture, nullptr}, {53, kControlFlow, nullptr},
    {60, kControlBowThruster, nullptr}, {61, kControlSternThruster, nullptr}, {70, kControlMainSail, "Main Sail"},
    {71, kControlJibSail, nullptr}, {73, kControlMainSail, "Main Sail"}, {74, kControlJibSail, nullptr},
    {80, kControlEngine, nullptr}, {81, kControlAutoPilot, nullptr}, {82, kControlAutoSail, nullptr},
    {83, kControlLights, nullptr}, {85, kControlParkBrakes, nullptr}, {86, kControlReverse, nullptr},
    {87, kControlAnchor, nullptr}, {88, kControlDock, nullptr},
};

// Sets only the code and the label. The reference values drag_state and drag_value stay as they
// are, so the first step is measured from 0 only if vehicle_release_control cleared them before.
void grab(VehicleObject& v, int32_t code, const char* label) {
    v.drag_control = code;
    std::snprintf(v.drag_name, sizeof(v.drag_name), "%s", label ? label : kControlLabels[code]);
}

// The lower bound is applied first. As fmax passes over a NaN, such a value comes out as lo
// instead of reaching the controls.
float clamp_drag(float value, float lo, float hi) { return std::fmin(std::fmax(value, lo), hi); }

// Drags come as whole pixels times 0.002; a move of exactly the threshold must not count
// as more than it when the product rounds up.
constexpr float kDragRounding = 1e-6f;

// +1 when the vertical drag lies more than the threshold above the last step's value,
// -1 when below, else 0.
int notch(const VehicleObject& v, float vd, float threshold) {
    if (vd - v.drag_state > threshold + kDragRounding) return 1;
    if (vd - v.drag_state < -threshold - kDragRounding) return -1;
    return 0;
}

// A lever that moves its input by a tenth for each step beyond the threshold.
void lever(VehicleObject& v, float vd, float& input, uint8_t& held) {
    // Held from the first move on, even before the threshold is crossed. The mark stays until
    // vehicle_release_control clears the overrides.
    held = 1;
    const int d = notch(v, vd, kLeverThreshold);
    if (d == 0) return;
    // One step per call whatever the distance: an input of 0.4 goes to 0.5 on an upward step and
    // to 0.3 on a downward one.
    input = command_step(input, 0.1f * static_cast<float>(d), 0.0f, 1.0f);
    v.drag_state = vd;
}

// A two-way switch: up sets it to `up_value`, down to the other; it acts only when that
// changes the switch. True when it changed.
bool toggle_switch(VehicleObject& v, float vd, bool& flag, bool up_value, int sound) {
    const int d = notch(v, vd, kNotchThreshold);
    if (d == 0) return false;
    const bool wanted = d > 0 ? up_value : !up_value;
    // The reference stays put when the switch already has the wanted value. With it at 0 and the
    // switch on, dragging further up changes nothing, and switching off still takes a drag to
    // below minus the threshold, not just a short move back.
    if (flag == wanted) return false;
    flag = wanted;
    command_sound(sound);
    v.drag_state = vd;
    return true;
}

// A notched control: up by more than the threshold gives -1 notch, down +1; the value
// takes the notch when it changes it. True when it moved.
bool notched(VehicleObject& v, float vd, int32_t& value, int32_t most) {
    const int d = notch(v, vd, kNotchThreshold);
    if (d == 0) return false;
    v.drag_state = vd;
    // Subtracting the notch makes an upward drag lower the value: from 2, up gives 1 and down
    // gives 3. The result is kept within 0 to `most`.
    const int32_t next = value - d < 0 ? 0 : (value - d > most ? most : value - d);
    value = next;
    command_sound(kCommandChange);
    return true;
}

// Lets the sail's sheet angle follow the horizontal drag. Half of h is taken off the present
// angle, not off the angle at the press, so two calls with h at 0.4 move it by 0.4 in all.
void sheet(VehicleObject& v, float h, float& angle) {
    if (!v.has_sails) return;
    const float a = angle;
    const float next = clamp_drag(a - 0.5f * h, -kSailLimit, kSailLimit);
    // The product is negative only when the sail crosses the middle: from 0.1 with h at 0.4 the
    // next angle is -0.1, and the extra sound plays. Starting from exactly 0 does not count as
    // crossing.
    if (a * next < 0.0f) vehicle_play_sound(v, kSoundChuter, 0);
    vehicle_play_sound(v, kSoundWinch, 0);
    angle = next;
    v.drag_flag = true;
}

// Shared by the cable handle and the anchor lever: down acts only while cable_out is set, up only
// while it is clear. The reference moves after each such attempt, whether or not the called
// function succeeded, so another try needs a further full threshold.
void release_cable_or_drop(VehicleObject& v, float vd, bool anchor) {
    const int d = notch(v, vd, kNotchThreshold);
    if (d < 0 && v.cable_out) {
        const bool released = vehicle_release_cable(v, hub_vehicle_world(), true);
        // With nothing released, the downward drag of the cable handle clears cable_out itself.
        // For the anchor the flag is left to the called functions.
        if (!released && !anchor) {
            v.cable_out = false;
            command_sound(kCommandCheck);
        }
        v.drag_state = vd;
    } else if (d > 0 && !v.cable_out) {
        if (anchor) {
            (void)vehicle_drop_anchor(v, hub_vehicle_world());
        } else {
            v.cable_out = true;
            command_sound(kCommandCheck);
        }
        v.drag_state = vd;
    }
}

// Two kinds of rule live here. Sticks, pedals and surfaces set their input straight from h or vd,
// so a drag back to 0 centres them; levers, notches and switches act on the distance from
// drag_state or drag_value and keep their setting.
void drag_by_code(VehicleObject& v, float h, float vd) {
    float* c = v.controls;
    uint8_t* o = v.overrides;
    switch (v.drag_control) {
    case kControlStick:
        // Full deflection comes at a drag of 0.5, which is 250 pixels at 0.002 each; 125 pixels
        // give half. The control bar below lacks the factor 2 and needs twice the travel.
        c[kInputRoll] = clamp_drag(2 * h, -1, 1);
        c[kInputPitch] = clamp_drag(-2 * vd, -1, 1);
        o[kInputRoll] = o[kInputPitch] = 1;
        break;
    case kControlThrottle: lever(v, vd, c[kInputThrottle], o[kInputThrottle]); break;
    case kControlThrottle1:
    case kControlThrottle2: {
        // Without twin engines both levers work the common throttle, so a model or panel with two
        // levers still controls a single engine.
        const int input = !v.twin_engines ? kInputThrottle
                          : v.drag_control == kControlThrottle1 ? kInputThrottle1 : kInputThrottle2;
        lever(v, vd, c[input], o[input]);
        break;
    }
    case kControlRudder:
        c[kInputRudder] = clamp_drag(2 * h, -1, 1);
        o[kInputRudder] = 1;
        break;
    case kControlControlBar:
        c[kInputRoll] = clamp_drag(h, -1, 1);
        c[kInputPitch] = clamp_drag(-vd, -1, 1);
        o[kInputRoll] = o[kInputPitch] = 1;
        break;
    case kControlBrakes:
        c[kInputRoll] = clamp_drag(h, -1, 1);
        c[kInputPitch] = clamp_drag(vd, -1, 1);
        o[kInputRoll] = o[kInputPitch] = 1;
        break;
    case kControlFlaps: (void)notched(v, vd, v.flaps_step, 4); break;
    case kControlSpoilers: (void)notched(v, vd, v.spoilers_step, 6); break;
    case kControlCable: release_cable_or_drop(v, vd, false); break;
    case kControlAnchor: release_cable_or_drop(v, vd, true); break;
    case kControlElevator:
        // The sign is opposite to the stick's: here the surface itself is dragged.
        c[kInputPitch] = clamp_drag(2 * vd, -1, 1);
        o[kInputPitch] = 1;
        break;
    case kControlRudderSurface:
        // For these types the roll input is set instead of the rudder input, so dragging the
        // rudder has the same effect as moving the stick sideways.
        if (v.type == kAuto || v.type == kBoat || v.type == kSub || v.type == kBalloon) {
            c[kInputRoll] = clamp_drag(2 * h, -1, 1);
            o[kInputRoll] = 1;
        } else {
            c[kInputRudder] = clamp_drag(2 * h, -1, 1);
            o[kInputRudder] = 1;
        }
        break;
    case kControlAileronsLeft:
    case kControlAileronsRight:
        // The two sides mirror each other: pulling the left aileron down gives the same positive
        // roll input as pushing the right one up.
        c[kInputRoll] = clamp_drag(v.drag_control == kControlAileronsLeft ? -2 * vd : 2 * vd, -1, 1);
        o[kInputRoll] = 1;
        break;
    case kControlTrim: {
        const int d = notch(v, vd, kNotchThreshold);
        if (d == 0) break;
        v.trim = command_step(v.trim, d < 0 ? 0.02f : -0.02f, -kDragTrimLimit, kDragTrimLimit);
        v.drag_state = vd;
        command_sound(kCommandClick);
        break;
    }
    case kControlGear:
        // On the ground the drag is ignored. In the air up_value is false, so dragging up clears
        // gear_down and dragging down sets it.
        if (!v.on_ground) (void)toggle_switch(v, vd, v.gear_down, false, kCommandChange);
        break;
    case kControlPitch: lever(v, vd, c[kInputPropellerPitch], o[kInputPropellerPitch]); break;
    case kControlMixture: lever(v, vd, c[kInputMixture], o[kInputMixture]); break;
    case kControlEngine: (void)toggle_switch(v, vd, v.engine_on, true, kCommandCheck); break;
    case kControlAutoPilot:
        if (toggle_switch(v, vd, v.autopilot_on, true, kCommandCheck)) vehicle_reset_autopilot_state(v);
        break;
    case kControlLights:
        if (toggle_switch(v, vd, v.lights_on, true, kCommandCheck)) vehicle_update_cockpit_light(v);
        break;
    case kControlParkBrakes: (void)toggle_switch(v, vd, v.parking_brakes, true, kCommandCheck); break;
    case kControlReverse: {
        // v.reverse is not a bool, so the switch works on a copy that is written back only after a
        // change.
        bool reverse = v.reverse != 0;
        if (toggle_switch(v, vd, reverse, true, kCommandCheck)) v.reverse = reverse ? 1 : 0;
        break;
    }
    case kControlFlow:
        // The factor 10 gives full flow at a drag of 0.1, or 50 pixels. The thrusters use the same
        // scale horizontally.
        v.flow_input = clamp_drag(10 * vd, -1, 1);
        v.flow_held = true;
        break;
    case kControlDock: {
        const int d = notch(v, vd, kNotchThreshold);
        if (d == 0) break;
        // The reference is not moved here, so docked depends on which side of it the mouse lies.
        // The dock cables are updated at each move beyond the threshold, even if docked keeps its
        // value.
        v.docked = d > 0;
        vehicle_update_dock_cables(v, hub_vehicle_world());
        break;
    }
    case kControlBurner:
    case kControlCanopy:
        v.flow_held = true;
        // Only downward pulls count. Each lowers the flow input by a tenth for the burner and
        // raises it by a tenth for the canopy.
        if (notch(v, vd, kLeverThreshold) >= 0) break;
        v.flow_input = command_step(v.flow_input, v.drag_control == kControlBurner ? -0.1f : 0.1f, -1, 1);
        v.drag_state = vd;
        break;
    case kControlBowThruster:
    case kControlSternThruster:
        v.thruster_inputs[v.drag_control == kControlBowThruster ? 0 : 1] = clamp_drag(10 * h, -1, 1);
        v.drag_value = h;
        v.thrusters_held = true;
        break;
    case kControlAutoSail: (void)toggle_switch(v, vd, v.automatic_sails, true, kCommandCheck); break;
    case kControlMainSail: sheet(v, h, v.main_sheet_angle); break;
    case kControlJibSail: sheet(v, h, v.jib_sheet_angle); break;
    case kControlSwingDoor: (void)toggle_switch(v, vd, v.doors_open, true, kCommandChange); break;
    case kControlSlideDoor: {
        // Horizontal: left opens, right closes, from the last horizontal value.
        const float moved = h - v.drag_value;
        const float beyond = kNotchThreshold + kDragRounding;
        // Between the two thresholds the door keeps its state, and the reference moves only on a
        // change, so closing it again takes a full threshold from where it opened.
        const bool open = moved < -beyond ? true : moved > beyond ? false : v.canopy_open;
        if (open == v.canopy_open) break;
        v.canopy_open = open;
        v.drag_value = h;
        command_sound(kCommandChange);
        break;
    }
    case kControlSweepDoor: (void)toggle_switch(v, vd, v.sweep_on, false, kCommandChange); break;
    default: break;
    }
}

}  // namespace

// Takes the first part hit in the order of kPickOrder; the distance is not compared, so a listed
// handle wins over a surface nearer to the eye. Slots without a model are passed over.
bool vehicle_pick_part(VehicleObject& v, const Vec3& direction, const Vec3& origin) {
    const PickSlots& slots = pick_slots();
    for (int g = 0; g < kPickGroups; ++g) {
        for (const int* s = slots.slot[g]; *s >= 0; ++s) {
            SceneFrame* part = v.part_models[*s];
            SceneFrame* hit = nullptr;
            float distance = 0;
            if (part && part->scene_frame_hit_ray(direction, origin, hit, distance)) {
                grab(v, kPickOrder[g].code, nullptr);
                return true;
            }
        }
    }
    return false;
}

bool vehicle_pick_control(VehicleObject& v, int x, int y, uint32_t flags, bool shift) {
    // Comes first so that the new drag starts without the old one's overrides and reference
    // values. With Shift held it does nothing, and the earlier control stays grabbed until another
    // takes its place.
    vehicle_release_control(v, shift);
    Vec3 direction, origin;
    (void)scene_proxy_pick_ray(direction, origin, x, y, true);
    if (vehicle_pick_part(v, vec3_normalize(direction), origin)) return true;
    // The panel is asked only after the 3D parts have missed. Its hit counts as a successful pick
    // even when the instrument has no entry in kPanelLevers and grabs nothing.
    if (v.panel && v.panel->panel_pick(x, y, flags)) {
        vehicle_panel_control(v, v.panel->picked_control);
        return true;
    }
    // Nothing was hit, yet a control kept by Shift still counts as grabbed.
    return v.drag_control > 0;
}

// An instrument type not in the table leaves the present grab unchanged.
void vehicle_panel_control(VehicleObject& v, int instrument_type) {
    for (const PanelLever& l : kPanelLevers) {
        if (l.type == instrument_type) {
            grab(v, l.code, l.label);
            return;
        }
    }
}

void vehicle_drag_control(VehicleObject& v, int x, int y, uint32_t flags, float h, float vd) {
    // The panel follows the mouse only while it holds a picked instrument; the control's own rule
    // runs either way.
    if (v.panel && v.panel->picked_control != 0) v.panel->panel_drag(x, y, flags, h, vd);
    drag_by_code(v, h, vd);
}

// Ends the drag unless Shift is held, which leaves the control and its overrides in place. The
// input values themselves are not reset here, only the marks that the mouse holds them.
void vehicle_release_control(VehicleObject& v, bool shift) {
    if (shift) return;
    v.drag_control = kControlNone;
    v.drag_name[0] = 0;
    v.drag_state = v.drag_value = 0;
    for (uint8_t& o : v.overrides) o = 0;
    v.flow_held = v.thrusters_held = v.drag_flag = false;
    if (v.panel) v.panel->panel_unpick();
}

// Makes the light anew on every call, releasing the old one first so that two never exist
// together. It hangs under the view frame, so without that frame, or with the lights off, none
// remains. Call it after any change to lights_on.
void vehicle_update_cockpit_light(VehicleObject& v) {
    if (v.cockpit_light) (void)light_node_release(v.cockpit_light);
    if (!v.lights_on || !v.view_frame) return;
    if (light_node_create_child(v.view_frame, v.cockpit_light) != 0) return;
    v.cockpit_light->light_node_set_colour(0.8f, 0.4f, 0.0f);
    // No specular part, so the orange light gives no highlights.
    v.cockpit_light->light_node_set_specular(0.0f, 0.0f, 0.0f);
    v.cockpit_light->light_node_set_range(50.0f);
}

// ---- The scene-facing entry points: Shift as the program's window holds it ----

namespace {
// Without a window Shift counts as not held, so a release then lets go.
bool shift_held() {
    const Window* window = app().window;
    return window && window->key_down(vk_shift);
}
}  // namespace

bool VehicleObject::vehicle_pick_control(int x, int y, uint32_t buttons) {
    // The leading :: is needed: inside the class the plain name finds this member, not the free
    // function.
    return ::vehicle_pick_control(*this, x, y, buttons, shift_held());
}

void VehicleObject::vehicle_panel_control(int id) { ::vehicle_panel_control(*this, id); }

void VehicleObject::vehicle_drag_control(int x, int y, uint32_t buttons, float dx, float dy) {
    ::vehicle_drag_control(*this, x, y, buttons, dx, dy);
}

void VehicleObject::vehicle_release_control() { ::vehicle_release_control(*this, shift_held()); }
