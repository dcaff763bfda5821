// The cockpit's mouse controls: drags measured from the press point by the
// rule of each code, the hold flags they raise and the release that clears
// them, the pick order of overlapping model parts, the panel's instrument
// types, and the cockpit light.
#include <cmath>
#include <cstring>
#include <vector>

#include "controls_fixture.h"
#include "scene/light_node.h"

namespace {

// A drag of so many pixels from the press point, as the view control measures it.
float h_of(int pixels_right) { return 0.002f * static_cast<float>(pixels_right); }
// The two minus signs cancel, so 20 pixels up give 0.04 and 20 down give -0.04. The inner one
// turns the count into an offset that grows downwards, the outer one turns it back.
float v_of(int pixels_up) { return -0.002f * static_cast<float>(-pixels_up); }

// A mouse position relative to the press point, not a step from the move before: 20 followed by 16
// means the mouse came back by 4 pixels.
struct Move {
    int right, up;
};

struct DragRow {
    const char* what;
    int32_t type;
    int32_t code;
    std::vector<Move> moves;
    // Called for each row without a null check, so a row that needs no preparation passes none.
    void (*setup)(VehicleObject&);
    // Judges the vehicle after the last move and before any release, so the hold flags are still
    // up when it looks.
    bool (*after)(const VehicleObject&);
};

void none(VehicleObject&) {}
// Gives throttle 1 and throttle 2 inputs of their own; the single-engine row shows the same kind
// of handle moving the common throttle instead.
void twin(VehicleObject& v) { v.twin_engines = 1; }
// The sheet starts on the positive side so that the drag has to carry it through zero: 300 pixels
// are 0.6, and 0.2 becomes -0.1.
void sails(VehicleObject& v) { v.has_sails = 1; v.main_sheet_angle = 0.2f; }
// Sets the ground contact and nothing else. The row then expects gear_down to be false, so it
// relies on the gear starting that way.
void gear_up_on_ground(VehicleObject& v) { v.on_ground = true; }
// Starting at 2 leaves room for the row's whole path: -0.04 takes the flaps to 3, -0.08 to 4, and
// the way back to -0.02 returns one notch, to 3.
void flaps_two(VehicleObject& v) { v.flaps_step = 2; }

const float* in(const VehicleObject& v) { return v.controls; }
// An exact match, not a minimum: the listed overrides must be raised and the others clear, so a
// drag that also seizes a neighbouring input fails. It looks at the overrides array alone;
// flow_held, thrusters_held and drag_flag have to be checked by the row itself.
bool held(const VehicleObject& v, std::initializer_list<int> inputs) {
    for (int i = 0; i < kVehicleInputCount; ++i) {
        const bool want = std::find(inputs.begin(), inputs.end(), i) != inputs.end();
        if ((v.overrides[i] != 0) != want) return false;
    }
    return true;
}

// The rows pin gain and sign as well as the target. The stick reaches full travel at 0.5, while
// the control bar is at half there. Up gives negative pitch on stick and bar but positive pitch on
// the brake handles and the elevator. Stepped controls count from the last step: the throttle
// takes 0.1 at 0.02 and again at 0.04, and falling back to 0.032 is too little to undo one.
// However far a single move goes, it is worth one notch, as the trim row shows.
const DragRow kDrags[] = {
    {"stick: full at 250 pixels", kAirplane, kControlStick, {{250, 250}},
     none, [](const VehicleObject& v) { return in(v)[kInputRoll] == 1 && in(v)[kInputPitch] == -1 &&
                                              held(v, {kInputRoll, kInputPitch}); }},
    {"control bar: half at 250", kHangGlider, kControlControlBar, {{250, -250}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputRoll] - 0.5f) < 1e-6f &&
                                              std::fabs(in(v)[kInputPitch] - 0.5f) < 1e-6f; }},
    {"brakes handles", kParaGlider, kControlBrakes, {{-100, 100}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputRoll] + 0.2f) < 1e-6f &&
                                              std::fabs(in(v)[kInputPitch] - 0.2f) < 1e-6f; }},
    {"throttle: 20 pixels up in fives steps twice, 4 back nothing", kAirplane, kControlThrottle,
     {{0, 5}, {0, 10}, {0, 15}, {0, 20}, {0, 16}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputThrottle] - 0.2f) < 1e-6f &&
                                              held(v, {kInputThrottle}); }},
    {"throttle 1 of a single engine moves the throttle", kAirplane, kControlThrottle1, {{0, 10}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputThrottle] - 0.1f) < 1e-6f &&
                                              in(v)[kInputThrottle1] == 0 && held(v, {kInputThrottle}); }},
    {"throttle 2 of a twin", kAirplane, kControlThrottle2, {{0, 10}},
     twin, [](const VehicleObject& v) { return std::fabs(in(v)[kInputThrottle2] - 0.1f) < 1e-6f &&
                                              in(v)[kInputThrottle] == 0 && held(v, {kInputThrottle2}); }},
    {"rudder pedals", kAirplane, kControlRudder, {{-500, 0}},
     none, [](const VehicleObject& v) { return in(v)[kInputRudder] == -1 && held(v, {kInputRudder}); }},
    {"rudder surface of a boat steers", kBoat, kControlRudderSurface, {{50, 0}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputRoll] - 0.2f) < 1e-6f &&
                                              in(v)[kInputRudder] == 0 && held(v, {kInputRoll}); }},
    {"rudder surface of a plane", kAirplane, kControlRudderSurface, {{50, 0}},
     none, [](const VehicleObject& v) { return in(v)[kInputRudder] > 0 && held(v, {kInputRudder}); }},
    {"left aileron down rolls right", kAirplane, kControlAileronsLeft, {{0, -50}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputRoll] - 0.2f) < 1e-6f; }},
    {"elevator", kAirplane, kControlElevator, {{0, 50}},
     none, [](const VehicleObject& v) { return std::fabs(in(v)[kInputPitch] - 0.2f) < 1e-6f; }},
    {"flaps: down a notch per 0.03, up back", kAirplane, kControlFlaps, {{0, -20}, {0, -40}, {0, -10}},
     flaps_two, [](const VehicleObject& v) { return v.flaps_step == 3; }},
    {"trim: a million pixels is one notch", kAirplane, kControlTrim, {{0, -1000000}},
     none, [](const VehicleObject& v) { return std::fabs(v.trim - 0.02f) < 1e-6f; }},
    {"gear does nothing on the ground", kAirplane, kControlGear, {{0, -50}},
     gear_up_on_ground, [](const VehicleObject& v) { return !v.gear_down; }},
    {"gear down in the air", kAirplane, kControlGear, {{0, -50}},
     none, [](const VehicleObject& v) { return v.gear_down; }},
    {"engine switch up", kAirplane, kControlEngine, {{0, 20}},
     none, [](const VehicleObject& v) { return v.engine_on; }},
    {"pitch lever", kAirplane, kControlPitch, {{0, 10}},
     none, [](const VehicleObject& v) { return in(v)[kInputPropellerPitch] > 0 && held(v, {kInputPropellerPitch}); }},
    {"flow", kSub, kControlFlow, {{0, 25}},
     none, [](const VehicleObject& v) { return std::fabs(v.flow_input - 0.5f) < 1e-6f && v.flow_held; }},
    {"burner pulled down", kBalloon, kControlBurner, {{0, -10}},
     none, [](const VehicleObject& v) { return std::fabs(v.flow_input + 0.1f) < 1e-6f && v.flow_held; }},
    {"bow thruster", kBoat, kControlBowThruster, {{25, 0}},
     none, [](const VehicleObject& v) { return std::fabs(v.thruster_inputs[0] - 0.5f) < 1e-6f && v.thrusters_held; }},
    {"main sail over", kBoat, kControlMainSail, {{300, 0}},
     sails, [](const VehicleObject& v) { return std::fabs(v.main_sheet_angle + 0.1f) < 1e-6f && v.drag_flag; }},
    {"slide door left opens", kAirplane, kControlSlideDoor, {{-20, 0}},
     none, [](const VehicleObject& v) { return v.canopy_open; }},
    {"sweep door down", kAirplane, kControlSweepDoor, {{0, -20}},
     none, [](const VehicleObject& v) { return v.sweep_on; }},
};

TEST_F(ControlsTest, DragsWorkEachCodeFromThePressPoint) {
    for (const DragRow& r : kDrags) {
        SCOPED_TRACE(r.what);
        fresh(r.type);
        // Has to follow fresh and precede the moves, since the drag starts from the values set
        // here.
        r.setup(*v);
        // Set by hand in place of a pick, so a row tests the drag rule without needing a model
        // part under the mouse.
        v->drag_control = r.code;
        // One call stands for one frame of the drag. Intermediate moves matter for the stepped
        // controls, which would take a single notch if the mouse jumped straight to the end.
        for (const Move& m : r.moves) vehicle_drag_control(*v, 0, 0, 0, h_of(m.right), v_of(m.up));
        EXPECT_TRUE(r.after(*v));
    }
}

TEST_F(ControlsTest, SteppedAndSwitchedControlsSoundOncePerChange) {
    v->drag_control = kControlEngine;
    vehicle_drag_control(*v, 0, 0, 0, 0, v_of(20));
    EXPECT_EQ(played(), kCommandCheck);
    vehicle_drag_control(*v, 0, 0, 0, 0, v_of(40));  // already on: no change, no sound
    // Here -1 means no command since the last read, so the check relies on the read above having
    // used up the first sound.
    EXPECT_EQ(played(), -1);
    // Ten pixels below the press point, not below the previous position: the switch goes off
    // because the offset itself is now negative.
    vehicle_drag_control(*v, 0, 0, 0, 0, v_of(-10));
    EXPECT_FALSE(v->engine_on);
    EXPECT_EQ(played(), kCommandCheck);

    v->has_sails = 1;
    v->main_sheet_angle = 0.2f;
    // Two separate buffers, so the test can tell the sound of the sail changing sides from that of
    // the sheet moving.
    v->sounds[kSoundChuter] = NullSoundScope::buffer();
    v->sounds[kSoundWinch] = NullSoundScope::buffer();
    v->drag_control = kControlMainSail;
    vehicle_drag_control(*v, 0, 0, 0, 0.6f, 0);  // 0.2 to -0.1 in one move
    EXPECT_TRUE(NullSoundScope::playing(v->sounds[kSoundChuter]));
    EXPECT_TRUE(NullSoundScope::playing(v->sounds[kSoundWinch]));
    // Without this stop the sound from the first move would still be playing, and the last check
    // could not tell whether the second move had started it.
    sound_system().stop_sound(v->sounds[kSoundChuter]);
    vehicle_drag_control(*v, 0, 0, 0, 0.7f, 0);  // same side: the winch only
    EXPECT_FALSE(NullSoundScope::playing(v->sounds[kSoundChuter]));
}

TEST_F(ControlsTest, ReleaseClearsEveryHoldUnlessShiftIsHeld) {
    v->drag_control = kControlStick;
    vehicle_drag_control(*v, 0, 0, 0, 0.2f, 0.2f);
    // The stick raises just roll and pitch. These flags belong to other controls and are raised by
    // hand to show that a release clears them whatever was being dragged.
    v->overrides[kInputThrottle1] = v->overrides[kInputMixture] = 1;
    v->flow_held = v->thrusters_held = v->drag_flag = true;
    std::snprintf(v->drag_name, sizeof(v->drag_name), "Stick");
    // The second argument is the shift key: with it down the release changes nothing, so the
    // control stays held where the drag left it.
    vehicle_release_control(*v, true);
    EXPECT_EQ(v->drag_control, kControlStick);
    EXPECT_EQ(v->overrides[kInputRoll], 1);
    vehicle_release_control(*v, false);
    EXPECT_EQ(v->drag_control, kControlNone);
    EXPECT_STREQ(v->drag_name, "");
    for (uint8_t o : v->overrides) EXPECT_EQ(o, 0);
    EXPECT_FALSE(v->flow_held || v->thrusters_held || v->drag_flag);
    // State and value of the drag go back to zero too, so that the next press does not measure
    // from what this one left.
    EXPECT_EQ(v->drag_state, 0);
    EXPECT_EQ(v->drag_value, 0);
}

// A model part the pick ray hits or misses as told.
struct HitFrame : SceneFrame {
    bool hits = false;
    bool scene_frame_hit_ray(const Vec3&, const Vec3&, SceneFrame*& hit, float& distance) override {
        // Hit and distance are written even on a miss, so a pick that trusted them instead of the
        // return value would choose the wrong part. The distance is the same for all frames and
        // therefore cannot settle the order.
        hit = this;
        distance = 1;
        return hits;
    }
};

int slot_of(const char* key) {
    for (int s = 0; s < kPartSlots; ++s)
        if (std::strcmp(vehicle_part_key(s), key) == 0) return s;
    // A fatal assertion needs a function returning void, so an unknown key is recorded as a
    // failure and the test goes on with slot 0.
    ADD_FAILURE() << key;
    return 0;
}

TEST_F(ControlsTest, PickTriesThePartsInOrderAndLabelsTheFirstHit) {
    HitFrame rudder_pedal, throttle, stick, sail, door;
    // Filled in a different order from the one expected below, so the result cannot come from the
    // order of these assignments.
    v->part_models[slot_of("pedall")] = &rudder_pedal;
    v->part_models[slot_of("thrott")] = &throttle;
    v->part_models[slot_of("stwheer")] = &stick;
    v->part_models[slot_of("sailb2l")] = &sail;
    v->part_models[slot_of("doorr")] = &door;
    const Vec3 dir{0, 0, 1}, origin{0, 0, 0};

    EXPECT_FALSE(vehicle_pick_part(*v, dir, origin));  // nothing hit: no code
    EXPECT_EQ(v->drag_control, kControlNone);
    rudder_pedal.hits = throttle.hits = stick.hits = sail.hits = door.hits = true;  // overlapping parts
    struct Expect {
        HitFrame* last_hit;
        int32_t code;
        const char* label;
    };
    for (Expect e : {Expect{&stick, kControlStick, "Stick"}, Expect{&throttle, kControlThrottle, "Throttle"},
                     Expect{&rudder_pedal, kControlRudder, "Rudder"}, Expect{&sail, kControlMainSail, "Mail Sail"},
                     Expect{&door, kControlSwingDoor, "Swing Door"}}) {
        // There is no release between the picks: each one has to replace the code and label left
        // by the one before.
        ASSERT_TRUE(vehicle_pick_part(*v, dir, origin));
        EXPECT_EQ(v->drag_control, e.code);
        EXPECT_STREQ(v->drag_name, e.label);
        e.last_hit->hits = false;  // the next one in order shows through
    }
    // The frames are locals of this test while the vehicle belongs to the fixture and outlives
    // them, so its pointers must be cleared before they go.
    for (SceneFrame*& p : v->part_models) p = nullptr;
}

TEST_F(ControlsTest, PanelInstrumentTypesSelectTheirCodesAndLabels) {
    struct Case {
        int type;
        int32_t code;
        const char* label;
    };
    // Types and codes are not one to one: 16 and 34 both give the stick but with different labels,
    // and 70 and 73 give the same sail.
    const Case cases[] = {
        {16, kControlStick, "Rudder"}, {34, kControlStick, "Stick"}, {30, kControlFlaps, "Flaps"},
        {31, kControlSpoilers, "Spoilers"}, {41, kControlThrottle, "Throttle"}, {42, kControlThrottle1, "Throttle 1"},
        {44, kControlPitch, "Pitch"}, {47, kControlMixture, "Mixture"}, {53, kControlFlow, "Flow"},
        {61, kControlSternThruster, "Stern Thruster"}, {70, kControlMainSail, "Main Sail"},
        {73, kControlMainSail, "Main Sail"}, {74, kControlJibSail, "Jib Sail"}, {83, kControlLights, "Lights"},
        {88, kControlDock, "Dock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        vehicle_release_control(*v, false);
        vehicle_panel_control(*v, c.type);
        EXPECT_EQ(v->drag_control, c.code);
        EXPECT_STREQ(v->drag_name, c.label);
    }
    for (int other : {0, 1, 35, 84, 201, -1}) {
        // Needed for the check to mean something: a type that selects nothing could otherwise
        // leave the code of the previous case in place.
        vehicle_release_control(*v, false);
        vehicle_panel_control(*v, other);
        EXPECT_EQ(v->drag_control, kControlNone) << other;
    }
}

TEST_F(ControlsTest, TheLightSwitchKeepsExactlyOneCockpitLight) {
    // Counts the children that are the light the vehicle points to now, reading both afresh at
    // each call.
    auto lights = [this] {
        int n = 0;
        for (int i = 0; i < v->view_frame->child_count; ++i)
            if (v->view_frame->children[i] == v->cockpit_light) ++n;
        return n;
    };
    v->lights_on = true;
    vehicle_update_cockpit_light(*v);
    // The repeated call is the point: it must find the light already there and not add another.
    vehicle_update_cockpit_light(*v);
    ASSERT_NE(v->cockpit_light, nullptr);
    EXPECT_EQ(lights(), 1);
    // Catches what the count above cannot: an earlier light left in the frame after cockpit_light
    // had moved on to a new one.
    EXPECT_EQ(v->view_frame->child_count, 1);
    v->drag_control = kControlLights;
    // The test does not call the update again, so the drag itself must take the light out of the
    // frame and clear the pointer.
    vehicle_drag_control(*v, 0, 0, 0, 0, v_of(-20));  // switch down: off
    EXPECT_FALSE(v->lights_on);
    EXPECT_EQ(v->cockpit_light, nullptr);
    EXPECT_EQ(v->view_frame->child_count, 0);
}

}  // namespace
