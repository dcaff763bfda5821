// Part animation and propulsion parts: inputs and state to the angles and
// offsets of named parts (flap and spoiler steps, gear time and position,
// steering sign, rolling wheels, canard against tail, props on rudders), and
// the propeller, rotor and flame rules (slow and fast forms, ccw sides, boat
// astern, disc tilt, burner without fuel, afterburner flame).
#include <cmath>
#include <string>

#include "scene/scene.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// Searches the slots for the key and gives -1 when none matches. part() uses the result as an
// index straight away, so tests must pass keys that exist.
int slot_of(const char* key) {
    for (int s = 0; s < kPartSlots; ++s)
        if (std::string(vehicle_part_key(s)) == key) return s;
    return -1;
}

struct NamedPart {
    const char* name;
    Vec3 at;
};

// A vehicle whose model holds one mesh part per name at its place, bound and at rest.
class PartRig {
public:
    // The order matters: the named meshes must be in the tree and in place before binding looks
    // for them, and binding must come before vehicle_init_parts, so that the parts start from the
    // given positions.
    PartRig(int32_t type, std::initializer_list<NamedPart> parts) {
        v.type = type;
        EXPECT_TRUE(scene_frame_create_child(nullptr, root, "model"));
        for (const NamedPart& p : parts) {
            MeshNode* m = nullptr;
            EXPECT_EQ(mesh_node_create_child(root, m), 0);
            std::snprintf(m->name, sizeof(m->name), "%s", p.name);
            m->scene_frame_set_position(p.at.x, p.at.y, p.at.z);
        }
        vehicle_bind_parts_from_model(v, root);
        vehicle_init_parts(v);
        // Both clocks run at 60 steps a second, so frames(60) is one second. A test that needs
        // another step length changes sim_step afterwards.
        world.frame.sim_step = 1.0f / 60.0f;
        world.frame_time = 1.0f / 60.0f;
    }
    // Releases the model tree under root and nothing else. Frames made outside it, such as the
    // mass frame in the wheel test, must be released by the test itself.
    ~PartRig() { scene_frame_release(root); }
    PartRig(const PartRig&) = delete;
    PartRig& operator=(const PartRig&) = delete;

    // The part must be among those given to the constructor, because the slot's pointer is
    // dereferenced unchecked.
    SceneFrame& part(const char* key) { return *v.part_models[slot_of(key)]; }
    // Turn of a part from its rest pose about its x, y or z axis (the pose operations'
    // own senses: turn_x turns by -a, turn_y and spins by +a).
    float turn_x(const char* key) { return -std::atan2(part(key).local._23, part(key).local._22); }
    // The angle is recovered from two matrix entries with atan2, so it comes back within -pi to
    // pi. Expected turns have to stay inside half a revolution to be read correctly.
    float turn_y(const char* key) { return std::atan2(part(key).local._31, part(key).local._33); }
    float turn_z(const char* key) { return std::atan2(part(key).local._12, part(key).local._11); }
    bool shown(const char* key) { return part(key).enabled != 0; }
    // Runs the part animation alone. Propellers, rotors and flames are driven by
    // vehicle_animate_propulsion, which the later tests call directly.
    void frames(int n) {
        for (int i = 0; i < n; ++i) vehicle_animate_parts(v, world);
    }

    VehicleObject v;
    VehicleWorld world;
    SceneFrame* root = nullptr;
};

// Positions approach their targets over time, so 600 frames, ten seconds, are run before anything
// is compared.
TEST(PartAnimation, FlapAndSpoilerStepsSettleOnTheirTargets) {
    // Each flap step is worth 0.25, so step 2 gives 0.5 and a turn of 0.7 * 0.5 = 0.35. Each
    // spoiler step is worth 0.166, so step 3 gives 0.498. The top steps are 4 and 6; one more
    // returns to 0.
    struct Case {
        int32_t flaps_step, spoilers_step;
        bool vector;
        float flaps, spoilers, flap_angle;
    };
    const Case cases[] = {
        {4, 6, false, 1.0f, 0.996f, 0.7f},
        {5, 7, false, 0.0f, 0.0f, 0.0f},  // steps wrap
        {2, 3, false, 0.5f, 0.498f, 0.35f},
        {4, 0, true, 1.0f, 0.0f, 1.5707964f},  // thrust vectoring turns the flaps to a right angle
        {-1, -1, false, 1.0f, 0.996f, 0.7f},   // a step keyed below 0 wraps to the top
    };
    for (const Case& c : cases) {
        PartRig rig(kAirplane, {{"flapl", {-1, 0, -1}}, {"brakel", {-1, 0, 0}}, {"spoill", {-2, 0, 0}}});
        rig.v.flaps_step = c.flaps_step, rig.v.spoilers_step = c.spoilers_step;
        rig.v.has_vector = c.vector;
        rig.frames(600);
        EXPECT_NEAR(rig.v.flaps_position, c.flaps, 1e-4f) << c.flaps_step;
        EXPECT_NEAR(rig.v.airbrake_position, c.spoilers, 1e-4f) << c.spoilers_step;
        EXPECT_NEAR(rig.turn_x("flapl"), c.flap_angle, 1e-3f) << c.flaps_step;
        EXPECT_NEAR(rig.turn_x("brakel"), c.spoilers, 1e-3f);
        // This spoiler slides up instead of turning: at step 6 it rises 0.15 * 0.996 = 0.1494
        // above its rest height of 0.
        EXPECT_NEAR(rig.part("spoill").local._42, 0.15f * c.spoilers, 1e-4f);
    }
}

TEST(PartAnimation, GearTimeClimbsToItsEndAndTheLegsFollow) {
    PartRig rig(kAirplane, {{"gearh", {0, 0, 1}}});
    AnimNode* gear = nullptr;
    ASSERT_EQ(anim_node_create_child(rig.root, gear), 0);
    rig.v.gear_model = gear;
    RigidBody wheel;
    wheel.kind = ElementKind::wheel;
    // Retracting scales this height by 1 - 0.05 * time. At the end time 9.99 the factor is 0.5005,
    // which puts the wheel at about -0.6006.
    wheel.extended_height = -1.2f;
    // The vehicle holds a plain pointer to a local that is destroyed before the rig, so the
    // element list is emptied again at the end.
    rig.v.elements[0] = &wheel;
    rig.v.element_count = 1;

    rig.v.gear_down = true;
    rig.frames(10);
    // With the gear down the time rests at 0.01, not 0. The leg turns by 1 - 0.1 * time, hence
    // 0.999 here and 0.001 at the other end.
    EXPECT_FLOAT_EQ(rig.v.gear_anim_time, 0.01f);
    EXPECT_NEAR(rig.turn_x("gearh"), 0.999f, 1e-4f);
    rig.v.gear_down = false;
    rig.frames(60);  // one second: 5 a second
    EXPECT_NEAR(rig.v.gear_anim_time, 5.01f, 1e-3f);
    // From 5.01 there are 4.98 left, about 60 frames at 5 a second. The six extra frames show that
    // the time stops at 9.99.
    rig.frames(66);
    EXPECT_FLOAT_EQ(rig.v.gear_anim_time, 9.99f);
    EXPECT_NEAR(rig.turn_x("gearh"), 0.001f, 1e-4f);
    // Retracted, the wheel element sits at half its loaded height.
    EXPECT_NEAR(wheel.local._42, (1.0f - 0.05f * 9.99f) * -1.2f, 1e-5f);
    rig.v.elements[0] = nullptr;
    rig.v.element_count = 0;
}

// gear_position must move without a gear model as well, so the same run is made with a null model
// and with a real one.
TEST(PartAnimation, GearPositionEasesTowardTheLeverWithOrWithoutAGearModel) {
    for (bool model : {false, true}) {
        PartRig rig(kAirplane, {{"gearh", {0, 0, 1}}});
        AnimNode* gear = nullptr;
        if (model) {
            ASSERT_EQ(anim_node_create_child(rig.root, gear), 0);
        }
        rig.v.gear_model = gear;
        rig.v.gear_down = true;
        rig.frames(1);
        // One frame covers 5 / 60 = 0.0833 of the way from 0 to 1.
        EXPECT_NEAR(rig.v.gear_position, 5.0f / 60.0f, 1e-5f) << model;
        rig.frames(600);
        EXPECT_NEAR(rig.v.gear_position, 1.0f, 1e-4f) << model;
        rig.v.gear_down = false;
        rig.frames(600);
        EXPECT_NEAR(rig.v.gear_position, 0.0f, 1e-4f) << model;
    }
}

// The input a type should ignore is given another value, so reading the wrong one changes the
// angle. An input of 0.5 either way turns the wheel by a quarter of steer_angle: 0.4 * 0.25 = 0.1.
// The boat's nose_gear_z of 0 does not mirror the turn; the airplane's negative one does.
TEST(PartAnimation, SteeredWheelsFollowRollForCarsAndRudderForTheRest) {
    struct Case {
        int32_t type;
        float roll, rudder, nose_gear_z, steer;
    };
    const Case cases[] = {
        {kAuto, 0.5f, -1.0f, 1.0f, 0.4f * 0.25f},
        {kAirplane, -1.0f, 0.5f, 1.5f, 0.4f * 0.25f},
        {kAirplane, -1.0f, 0.5f, -1.5f, -0.4f * 0.25f},  // the nose gear behind mirrors
        {kBoat, 0.0f, -0.5f, 0.0f, -0.4f * 0.25f},
    };
    for (const Case& c : cases) {
        PartRig rig(c.type, {{"steer1", {0, 0, 1}}});
        rig.v.steer_angle = 0.4f;
        rig.v.nose_gear_z = c.nose_gear_z;
        rig.v.smoothed_inputs[0] = c.roll;
        rig.v.smoothed_inputs[2] = c.rudder;
        rig.frames(1);
        EXPECT_NEAR(rig.turn_y("steer1"), c.steer, 1e-5f) << c.type << " " << c.nose_gear_z;
    }
}

TEST(PartAnimation, WheelsRollOnTheGroundAndSlowDownInTheAir) {
    PartRig rig(kAuto, {{"wheel1", {1, 0, 1}}, {"wheel2", {-1, 0, 1}}});
    // This wheel gets no element, so its radius comes from its own box. The box reaches 0.05,
    // below the 0.1 that is the least used for turning.
    MeshNode* small = static_cast<MeshNode*>(&rig.part("wheel2"));
    small->box_max = {0, 0.05f, 0};  // turns as if 0.1 m
    rig.part("wheel1").box_max = {0, 0.4f, 0};
    RigidBody element;
    element.radius = 0.4f, element.height = 0.5f;  // pressed 0.1 m into the ground
    rig.v.wheel_parts[0] = &element;
    // Gives the vehicle the frames that turn its velocity into a forward speed. The mass frame is
    // not part of the rig's tree, so it is released at the end of the test.
    give_frames(rig.v);
    rig.v.on_ground = true;
    rig.v.velocity = {0, 0, 8};  // the body's z axis points along the scene's z
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.v.wheel_speed, 8.0f);
    // Roll in a frame is distance over radius: 8 / 60 / 0.4 = 0.333 radians. The small wheel turns
    // 8 / 60 / 0.1 = 1.333, still below pi and so readable.
    EXPECT_NEAR(rig.turn_x("wheel1"), -8.0f / 60.0f / 0.4f, 1e-4f);
    EXPECT_NEAR(rig.part("wheel1").local._42, 0.1f, 1e-5f) << "lifted by the element's ground contact";
    EXPECT_NEAR(rig.turn_x("wheel2"), -8.0f / 60.0f / 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.part("wheel2").local._42, 0.0f) << "no element: turns in place";

    // The velocity stays at 8, but in the air the wheel speed is no longer taken from it. It loses
    // a sixtieth of itself in this frame, from 8 to about 7.867.
    rig.v.on_ground = false;
    rig.frames(1);
    EXPECT_NEAR(rig.v.wheel_speed, 8.0f * (1 - 1.0f / 60.0f), 1e-4f);
    rig.v.wheel_speed = 0.005f;
    const float before = rig.turn_x("wheel1");
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.turn_x("wheel1"), before) << "too slow to turn";
    rig.v.wheel_parts[0] = nullptr;
    scene_frame_release(rig.v.mass_frame);
}

// The sign depends on where the part sits along z: the elevator at -4 is a tail and turns by +0.2,
// the one at 3 is a canard and turns by -0.2.
TEST(PartAnimation, CanardsDeflectAgainstTailsAndPropsOnRuddersFollowTheRawRoll) {
    PartRig rig(kBoat, {{"elevatorl", {-1, 0, -4}}, {"elevatorr", {1, 0, 3}}, {"rudderm", {0, 0, -4}}});
    rig.v.surface_angles[1] = 0.2f;
    rig.v.surface_angles[2] = 0.1f;
    rig.frames(1);
    EXPECT_NEAR(rig.turn_x("elevatorl"), 0.2f, 1e-5f);
    EXPECT_NEAR(rig.turn_x("elevatorr"), -0.2f, 1e-5f);
    EXPECT_NEAR(rig.turn_y("rudderm"), 0.1f, 1e-5f);
    // With the props attached, the rudder turns by -thrust_angle * raw roll = -0.5 * 0.6 = -0.3,
    // and its surface angle of 0.1 drops out. The smoothed roll is held at 0 so that using it
    // would show.
    rig.v.attach_props = 1;
    rig.v.thrust_angle = 0.5f;
    rig.v.controls[kInputRoll] = 0.6f;
    rig.v.smoothed_inputs[0] = 0.0f;
    rig.frames(1);
    EXPECT_NEAR(rig.turn_y("rudderm"), -0.3f, 1e-5f);
}

// ---- Propellers, rotors, flames ----

TEST(Propulsion, PropellersSwitchFormsByTheTurnInOneStep) {
    struct Case {
        float step, rpm;
        bool fast;
    };
    const Case cases[] = {{1.0f / 60, 599, false}, {1.0f / 60, 600, true}, {1.0f / 30, 299, false}, {1.0f / 30, 300, true}};
    for (const Case& c : cases) {
        PartRig rig(kUltraLight, {{"spropl", {0, 0, 1}}, {"fpropl", {0, 0, 1}}, {"sproptl", {0, 0, 1}}, {"fproptl", {0, 0, 1}}});
        // Found from the model's part names while the rig was built; nothing here sets it.
        ASSERT_TRUE(rig.v.has_fast_props);
        rig.v.rpm = c.rpm;
        rig.world.frame.sim_step = c.step;
        vehicle_animate_propulsion(rig.v, rig.world);
        EXPECT_EQ(rig.shown("fpropl"), c.fast) << c.rpm;
        EXPECT_EQ(rig.shown("fproptl"), c.fast) << c.rpm;
        EXPECT_EQ(rig.shown("spropl"), !c.fast) << c.rpm;
        // The fast form doesn't follow the real speed but drifts with a sine of it: at 600 rpm,
        // sin(0.6) * 2 * pi / 60 is about 0.059 radians. The slow form at 599 rpm turns by -0.998.
        const float turn = c.fast ? std::sin(0.001f * c.rpm) * 2 * kPi * c.step : -0.1f * c.rpm * c.step;
        EXPECT_NEAR(rig.turn_z(c.fast ? "fpropl" : "spropl"), turn, 1e-4f) << c.rpm;
    }
}

TEST(Propulsion, SidesTurnByTheirEnginesAndTheirCcwFlags) {
    struct Case {
        int32_t type;
        bool twin_ccw_right;
        float throttle, reverse;
        float left, right;  // signs of the turn
    };
    const Case cases[] = {
        {kAirplane, false, 1.0f, 0, 1, 1},
        {kBoat, true, 1.0f, 0, 1, -1},   // ccw right turns the right side only
        {kBoat, false, 0.3f, 0, -1, -1},  // the lower half of a boat's throttle runs astern
        {kAirplane, false, 1.0f, 1, -1, -1},  // reverse turns slow-only propellers back
    };
    for (const Case& c : cases) {
        PartRig rig(c.type, {{"spropl", {-2, 0, 1}}, {"spropr", {2, 0, 1}}});
        rig.v.ccw_right = c.twin_ccw_right;
        // All three speeds and all three throttles get the same value, so only the side, the flag,
        // the type and the reverse can make the turns differ.
        rig.v.rpm = rig.v.rpm_1 = rig.v.rpm_2 = 300;
        rig.v.controls[kInputThrottle] = rig.v.controls[kInputThrottle1] = rig.v.controls[kInputThrottle2] = c.throttle;
        rig.v.reverse = c.reverse != 0;
        vehicle_animate_propulsion(rig.v, rig.world);
        // 0.1 * 300 / 60 = 0.5 radians. The huge speed further down is cut to 1 radian and added
        // to it, giving 1.5, which atan2 can still read.
        const float t = 0.1f * 300 / 60;
        EXPECT_NEAR(rig.turn_z("spropl"), c.left * t, 1e-5f) << c.type << " " << c.throttle;
        EXPECT_NEAR(rig.turn_z("spropr"), c.right * t, 1e-5f) << c.type << " " << c.throttle;
        // Slow-only propellers accumulate, at most a radian a step.
        rig.v.rpm = rig.v.rpm_1 = rig.v.rpm_2 = 1e6f;
        vehicle_animate_propulsion(rig.v, rig.world);
        EXPECT_NEAR(rig.turn_z("spropl"), c.left * (t + 1.0f), 1e-4f);
    }
    // With fast forms a reversed airplane still turns forwards.
    PartRig fast(kAirplane, {{"spropl", {0, 0, 1}}, {"fpropl", {0, 0, 1}}});
    // Reverse is on, yet the turn is -0.5, the same negative sense the slow form has in the test
    // above without reverse.
    fast.v.rpm = 300;
    fast.v.reverse = 1;
    vehicle_animate_propulsion(fast.v, fast.world);
    EXPECT_LT(fast.turn_z("spropl"), 0.0f);
    EXPECT_NEAR(fast.turn_z("spropl"), -0.1f * 300 / 60, 1e-5f);
}

// Forms are chosen by the turn in one step, with the tail rotor counted at twice the main speed:
// at 20 the tail makes 0.67 and is fast while the main rotor makes 0.33. At 40 the main rotor
// reaches 0.67 and switches too.
TEST(Propulsion, RotorsTiltAtMostTenDegreesAndTheTailRotorSwitchesForms) {
    PartRig rig(kHelicopter, {{"srotor", {0, 2, 0}}, {"frotor", {0, 2, 0}}, {"strotor", {0, 1, -5}},
                              {"ftrotor", {0, 1, -5}}});
    rig.v.rotor_speed = 20;  // 20 / 60 = 0.33 a step: main slow, tail (twice) fast
    vehicle_animate_propulsion(rig.v, rig.world);
    EXPECT_TRUE(rig.shown("srotor"));
    EXPECT_FALSE(rig.shown("frotor"));
    EXPECT_TRUE(rig.shown("ftrotor"));
    EXPECT_FALSE(rig.shown("strotor"));
    EXPECT_NEAR(rig.part("srotor").local._22, 1.0f, 1e-6f) << "no cyclic: level";
    EXPECT_FLOAT_EQ(rig.part("srotor").local._42, 2.0f);

    rig.v.rotor_speed = 40;
    rig.v.surface_angles[1] = 5.0f;  // a pitch far beyond the stop
    vehicle_animate_propulsion(rig.v, rig.world);
    EXPECT_TRUE(rig.shown("frotor"));
    EXPECT_FALSE(rig.shown("srotor"));
    // Spinning about the upright axis leaves _22 alone, so it is the cosine of the tilt. The pitch
    // of 5 is cut to ten degrees, 0.1745 radians.
    EXPECT_NEAR(std::acos(rig.part("frotor").local._22), 0.17453294f, 1e-4f);
}

// A hot-air flame needs fuel and a negative flow. A jet's flame needs a running engine, and the
// jetab type also needs its motor's afterburner.
TEST(Propulsion, BurnerAndEngineFlames) {
    struct Case {
        bool hot_air;
        int32_t engine_type;
        float fuel, flow, throttle;
        bool engine_on, afterburner;
        // The scale varies from frame to frame, so a range is checked: for the engines 0.75 to 1
        // times the throttle, for example 0.675 to 0.9 at throttle 0.9.
        float low, high;  // of the flame's scale
    };
    const int32_t jetab = static_cast<int32_t>(MotorType::jetab), jet = static_cast<int32_t>(MotorType::jet);
    const Case cases[] = {
        {true, 0, 10, -1, 0, false, false, 0.5f, 1.0f},
        {true, 0, 0, -1, 0, false, false, 0, 0},  // no fuel, no flame
        {true, 0, 10, 0.5f, 0, false, false, 0, 0},
        {false, jetab, 10, 0, 0.8f, true, false, 0, 0},
        {false, jetab, 10, 0, 0.9f, true, true, 0.75f * 0.9f, 0.9f},
        {false, jet, 10, 0, 0.6f, true, false, 0.75f * 0.6f, 0.6f},
        {false, jet, 10, 0, 0.6f, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        PartRig rig(c.hot_air ? kBalloon : kGlider, {{"flamem", {0, 1, 0}}, {"burnerh", {0, 1, 0}}});
        RigidBody motor;
        motor.afterburner = c.afterburner;
        rig.v.first_motor = &motor;
        rig.v.is_hot_air = c.hot_air;
        rig.v.engine_type = c.engine_type;
        rig.v.fuel_left = c.fuel;
        rig.v.flow_input = c.flow;
        rig.v.controls[kInputThrottle] = c.throttle;
        rig.v.engine_on = c.engine_on;
        // Samples 20 frames because a single one could fall inside the range by chance.
        for (int frame = 0; frame < 20; ++frame) {
            vehicle_animate_propulsion(rig.v, rig.world);
            const float s = rig.part("flamem").local._11;
            EXPECT_GE(s, c.low - 1e-6f) << c.engine_type << " " << c.throttle;
            EXPECT_LE(s, c.high + 1e-6f) << c.engine_type << " " << c.throttle;
        }
        if (c.hot_air) {
            // The handle is pulled down from its rest height of 1 by a negative flow, with or
            // without fuel: -1 gives 0.95. A flow of 0.5 is cut to 0 and leaves it at 1.
            EXPECT_FLOAT_EQ(rig.part("burnerh").local._42, 1.0f + std::fmin(0.0f, 0.05f * c.flow));
        }
        // The motor is declared after the rig and so is destroyed first; the vehicle must not keep
        // its address.
        rig.v.first_motor = nullptr;
    }
}

}  // namespace
