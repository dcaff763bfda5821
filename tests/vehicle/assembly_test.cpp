// Per-type assembly and the default trees: the demo vehicles' trees counted
// by kind against what each type builds, the facts that differ by type, and
// the set-up's invariants (frames once, trees only without a file, wheel
// binding, bounded inputs).
#include <cmath>
#include <map>
#include <string>

#include "demo_vehicles.h"
#include "vehicle/vehicle_local.h"
#include "app/app.h"
#include "app/scene_proxy.h"
#include "vehicle_fixture.h"

namespace {

// Counts the elements below root by kind, at any depth; root itself is left out and must not be
// null. Siblings are walked in a loop and children by recursion, so the call depth follows the
// tree's depth and not its width.
std::map<ElementKind, int> kinds_of(const RigidBody* root) {
    std::map<ElementKind, int> count;
    struct Walk {
        static void run(const RigidBody* e, std::map<ElementKind, int>& c) {
            for (; e; e = e->next_sibling) {
                ++c[e->kind];
                run(e->first_child, c);
            }
        }
    };
    Walk::run(root->first_child, count);
    return count;
}

// Checks e, its later siblings and everything below them. A null pointer gives true, so callers
// first assert that the tree exists; otherwise a vehicle without a tree would pass.
bool tree_finite(const RigidBody* e) {
    for (; e; e = e->next_sibling) {
        const float values[] = {e->mass, e->i_xx, e->i_yy, e->i_zz, e->local._41, e->local._42, e->local._43,
                                e->wing_sur, e->wing_cla, e->kt, e->kd, e->r_blade, e->max_float};
        for (float f : values)
            if (!std::isfinite(f)) return false;
        if (!tree_finite(e->first_child)) return false;
    }
    return true;
}

// Holds the demo vehicles and the world they are loaded into. Vehicles are locals of the test
// bodies, so they are destroyed before these two members.
class DemoTrees : public ::testing::Test {
protected:
    DemoVehicles demo;
    FlatVehicleWorld world;
};

TEST_F(DemoTrees, EachKindBuildsItsElements) {
    using K = ElementKind;
    struct Case {
        int32_t type;
        // The last column is a sum over four kinds, so the helicopter's 2 stands for its main and
        // tail rotors together. The cable and the hook are not in the table because the loop
        // expects one of each for all types.
        int points, wheels, bumpers, wings, drags, motors, frames, others;  // others: rotors, balloon, mass
    };
    const Case cases[] = {
        {kHangGlider, 5, 3, 3, 4, 0, 0, 1, 0}, {kParaGlider, 1, 3, 3, 4, 0, 0, 1, 0},
        {kUltraLight, 5, 3, 3, 5, 0, 1, 0, 0}, {kGlider, 5, 3, 3, 5, 0, 0, 0, 0},
        {kAirplane, 5, 3, 3, 5, 0, 1, 0, 0},   {kTrike, 5, 3, 3, 4, 0, 1, 1, 0},
        {kParaplane, 1, 3, 3, 4, 0, 1, 1, 0},  {kAutogyro, 4, 4, 3, 2, 1, 1, 0, 1},
        {kHelicopter, 9, 0, 3, 2, 1, 0, 0, 2}, {kAuto, 4, 4, 3, 0, 1, 1, 0, 0},
        {kBoat, 15, 0, 6, 2, 2, 1, 0, 1},      {kSub, 12, 0, 6, 4, 0, 1, 0, 0},
        {kBalloon, 8, 0, 3, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto v = demo.load(c.type, world, {0, 0, 0}, 0, false);
        ASSERT_NE(v, nullptr) << kDemoVehicles[c.type];
        // Has to be an ASSERT: kinds_of and the bumper loop below both dereference the root.
        ASSERT_NE(v->root_body, nullptr) << kDemoVehicles[c.type];
        EXPECT_EQ(v->element_count, 0) << "a default tree is not in the element list";
        auto k = kinds_of(v->root_body);
        const std::string n = kDemoVehicles[c.type];
        // Indexing the map inserts a zero for a kind that was never met, so an expected count of 0
        // needs no special case.
        EXPECT_EQ(k[K::point], c.points) << n;
        EXPECT_EQ(k[K::wheel], c.wheels) << n;
        EXPECT_EQ(k[K::bumper], c.bumpers) << n;
        EXPECT_EQ(k[K::wing], c.wings) << n;
        EXPECT_EQ(k[K::drag], c.drags) << n;
        EXPECT_EQ(k[K::motor], c.motors) << n;
        EXPECT_EQ(k[K::frame], c.frames) << n;
        EXPECT_EQ(k[K::mrotor] + k[K::trotor] + k[K::balloon] + k[K::mass], c.others) << n;
        EXPECT_EQ(k[K::cable], 1) << n;
        EXPECT_EQ(k[K::hook], 1) << n;
        ASSERT_TRUE(v->tow_cable && v->hook_cable) << n;
        EXPECT_TRUE(tree_finite(v->root_body)) << n;
        // Only the nose bumper guards with its full width.
        int full = 0;
        for (RigidBody* e = v->root_body->first_child; e; e = e->next_sibling)
            if (e->kind == K::bumper && e->on_object) ++full;
        EXPECT_EQ(full, 1) << n;
        EXPECT_GT(v->ref_speed, 0.0f) << n;
    }
}

TEST_F(DemoTrees, TypeFacts) {
    auto heli = demo.load(kHelicopter, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(heli && heli->main_rotor && heli->tail_rotor);
    const float r = heli->rotor_radius;
    // For the helicopter the wing area is the area of the rotor disc: a radius of 5 gives about
    // 78.5.
    EXPECT_FLOAT_EQ(heli->wing_sur, kPi * r * r);
    EXPECT_FLOAT_EQ(heli->main_rotor->i_yy, heli->rotor_mass * r * r / 3.0f);
    EXPECT_TRUE(heli->main_rotor->rotor_powered);
    EXPECT_FLOAT_EQ(heli->tail_rotor->r_blade, 0.2f * r);
    EXPECT_FLOAT_EQ(heli->tail_rotor->c_blade, 0.5f * heli->rotor_chord);
    EXPECT_FLOAT_EQ(heli->root_body->i_xx, heli->mass * r * r / 4.0f);
    EXPECT_EQ(heli->first_motor, nullptr);
    EXPECT_EQ(heli->main_gear_left, nullptr) << "skids make no wheels";
    // _43 is the position along z, with negative values towards the tail, so the stabiliser sits
    // one rotor radius behind the origin.
    EXPECT_FLOAT_EQ(heli->horiz_stab->local._43, -r);
    EXPECT_EQ(heli->tail_rotor->control, ControlCode::trotor);

    auto glider = demo.load(kGlider, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(glider && glider->horiz_stab);
    // The tail sits at -0.5 span or the model's tail, whichever is further back.
    EXPECT_FLOAT_EQ(glider->horiz_stab->local._43, std::fmin(-0.5f * glider->wing_span, glider->model_box_min.z));
    EXPECT_FLOAT_EQ(glider->horiz_stab->wing_sur, 0.2f * glider->wing_sur);
    EXPECT_EQ(glider->left_wing->control, ControlCode::wingl);
    EXPECT_EQ(glider->nose_gear->control, ControlCode::nosew);
    EXPECT_EQ(glider->main_gear_left->control, ControlCode::brake);
    float a, b, c;
    model_extents(*glider, a, b, c);
    EXPECT_FLOAT_EQ(glider->root_body->i_xx, glider->mass * (b + c) * (b + c) / 12.0f);
    // The speed grows with the square root of weight over wing area: a weight of 2400 on an area
    // of 10 gives sqrt(2400 / 6) = 20.
    EXPECT_FLOAT_EQ(glider->ref_speed, std::sqrt(glider->weight / (0.6f * glider->wing_sur)));

    auto hang = demo.load(kHangGlider, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(hang);
    EXPECT_TRUE(hang->weight_shift);
    // The weight-shift wings carry the opposite codes to the fixed wing's.
    EXPECT_EQ(hang->left_wing->control, ControlCode::wingr);
    EXPECT_EQ(hang->control_frame->control, ControlCode::weight);
    EXPECT_FLOAT_EQ(hang->root_body->i_yy, hang->mass * hang->wing_span * hang->wing_span / 16.0f);

    auto boat = demo.load(kBoat, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(boat && boat->vert_body && boat->crew_mass_element);
    // This is the speed of a deep-water wave as long as the hull: 10 m gives about 3.9 m/s.
    EXPECT_FLOAT_EQ(boat->ref_speed, std::sqrt(9.81f * boat->boat_length / (2 * kPi)));
    EXPECT_EQ(boat->vert_body->control, ControlCode::hull);
    EXPECT_TRUE(boat->crew_mass_element->transient);
    EXPECT_NE(boat->horiz_stab, nullptr) << "without sails the air drag takes the stabiliser slot";
    EXPECT_EQ(boat->main_sail, nullptr);
    // Keel line: the first hull point lies at half the hull radius less the CG height.
    EXPECT_FLOAT_EQ(boat->root_body->first_child->local._42, 0.5f * boat->hull_radius - boat->boat_cgy);

    auto sub = demo.load(kSub, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(sub);
    // Position in the root's child list. The first 12 children must be the ballast points and no
    // later child may carry that code, so building another element ahead of them fails here. The
    // loop does not notice a list shorter than 12; the count of points in
    // EachKindBuildsItsElements does.
    int k = 0;
    for (RigidBody* e = sub->root_body->first_child; e; e = e->next_sibling, ++k) {
        if (k < 12) {
            EXPECT_EQ(e->control, ControlCode::ballast) << k;
            EXPECT_FLOAT_EQ(e->radius, sub->boat_alt);
        } else {
            EXPECT_NE(e->control, ControlCode::ballast) << k;
        }
    }

    auto car = demo.load(kAuto, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->nose_gear->control, ControlCode::steer);
    EXPECT_EQ(car->vert_body->control, ControlCode::rudder);
    // The car's greatest thrust equals its own weight, so it scales with the configured mass.
    EXPECT_FLOAT_EQ(car->first_motor->max_thrust, car->weight);
    // The four road wheels of parts.cfg turn with the four wheel elements.
    for (int s = 0; s < 4; ++s) EXPECT_NE(car->wheel_parts[s], nullptr) << s;
    // wheel_parts holds the wheel elements and not the model frames: the index is the part's slot
    // and the value is the element it turns with. Slot 0 of the car therefore gives the nose gear
    // itself.
    EXPECT_EQ(car->wheel_parts[0], car->nose_gear);

    auto balloon = demo.load(kBalloon, world, {0, 0, 0}, 0, false);
    ASSERT_TRUE(balloon && balloon->horiz_body);
    // The balloon has no element slot of its own here: its envelope is reached through horiz_body.
    EXPECT_EQ(balloon->horiz_body->kind, ElementKind::balloon);
    EXPECT_EQ(balloon->horiz_body->control, ControlCode::flow);
    EXPECT_TRUE(balloon->horiz_body->is_hot_air);
    EXPECT_FALSE(vehicle_is_surface_type(*balloon));
    EXPECT_TRUE(vehicle_is_surface_type(*sub));
}

// The hang glider covers a type with a control frame and no engine, the car one with road wheels
// bound to model parts.
TEST_F(DemoTrees, RebuildsKeepOneSetOfFramesAndTheGearWhereItWas) {
    for (int32_t type : {kHangGlider, kAuto}) {
        auto v = demo.load(type, world, {0, 0, 0}, 0, false);
        ASSERT_NE(v, nullptr);
        SceneFrame* mass = v->mass_frame;
        // Catches a rebuild that adds its frames again beside the old ones, which the pointer
        // comparison on mass_frame would miss.
        const int children = v->body_frame->child_count;
        const float gear_y = v->main_gear_y, gear_z = v->nose_gear_z;
        // Rebuilding twice makes a repeated error add up: a gear offset applied on top of an
        // already adjusted value would move the gear further with every call.
        vehicle_rebuild(*v);
        vehicle_rebuild(*v);
        EXPECT_EQ(v->mass_frame, mass);
        EXPECT_EQ(v->body_frame->child_count, children);
        EXPECT_FLOAT_EQ(v->main_gear_y, gear_y);
        EXPECT_FLOAT_EQ(v->nose_gear_z, gear_z);
        ASSERT_NE(v->root_body, nullptr);
        EXPECT_NE(v->tow_cable, nullptr);
    }
}

TEST_F(DemoTrees, EveryDemoVehicleLoadsWithoutALogLine) {
    // Relies on the type codes running without a gap from kHangGlider to kBalloon and on
    // kDemoVehicles being indexed by them.
    for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
        // Cleared for each type, so that any text found after the load belongs to this vehicle and
        // the failure message names the right one.
        app().log.clear();
        auto v = demo.load(type, world, {0, 0, 0}, 0, false);
        ASSERT_NE(v, nullptr) << kDemoVehicles[type];
        char text[512];
        app().log.copy_text(text, sizeof(text));
        EXPECT_STREQ(text, "") << kDemoVehicles[type];
        EXPECT_NE(v->main_model, nullptr);
        EXPECT_NE(v->simple_model, nullptr);
        EXPECT_NE(v->broken_model, nullptr);
        EXPECT_GE(v->length, 1.0f);
    }
}

TEST_F(DemoTrees, TheJetHasItsGearModelAndTheSkinFolderIsSetWhileItLoads) {
    auto v = std::make_unique<VehicleObject>();
    // The text before '#' becomes the name and the text after it the skin, while full_name keeps
    // both. Calls vehicle_load directly, without the fixture's demo.load.
    ASSERT_TRUE(vehicle_load(*v, "jet#red", 0));
    EXPECT_STREQ(v->name, "jet");
    EXPECT_STREQ(v->skin, "red");
    EXPECT_STREQ(v->full_name, "jet#red");
    EXPECT_NE(v->gear_model, nullptr);
    EXPECT_EQ(v->has_gear, 1);
    // Both folder texts are cleared once the load ends, whatever its result.
    EXPECT_STREQ(scene_proxy().skin_path, "");
    EXPECT_STREQ(scene_proxy().vehicle_folder, "");
    EXPECT_NE(v->part_models[70 + 2], nullptr) << "the exhaust binds flamem";
    auto missing = std::make_unique<VehicleObject>();
    // The failing load must clear the folder texts as well, or the skin of a vehicle that never
    // loaded would stay set for whatever reads them next.
    EXPECT_FALSE(vehicle_load(*missing, "nothing#red", 0));
    EXPECT_STREQ(scene_proxy().skin_path, "");
    EXPECT_STREQ(scene_proxy().vehicle_folder, "");
    // A name that climbs out of its folder is refused, and so is one of 300 characters on the next
    // line. The temporary string there lives until the call has returned, so its c_str() stays
    // valid.
    EXPECT_FALSE(vehicle_load(*missing, "../jet", 0));
    EXPECT_FALSE(vehicle_load(*missing, std::string(300, 'a').c_str(), 0));
}

// Hostile vehicle.cfg values: zero, negative, huge and non-numbers give a finite tree.
TEST(Assembly, BadConfigurationValuesGiveFiniteTrees) {
    TempFolder folder("quorlan_bad_cfg_");
    // Each entry is the tail of a complete vehicle.cfg. Combined with the 13 types below, the four
    // entries make 52 loads.
    const char* const lines[] = {"0 [wing_span]\n0 [rotor_radius]\n0 [boat_length]\n0 [mass]\n",
                                 "-5 [wing_span]\n-3 [rotor_radius]\n-1 [volume]\n-10 [wing_sur]\n",
                                 "1e30 [wing_span]\n1e30 [rotor_radius]\n1e30 [mass]\n1e38 [body_area]\n",
                                 "nan [wing_span]\ninf [rotor_radius]\nnan [mass]\nnan [boat_alt]\n"};
    const char* const types[] = {"hang_glider", "para_glider", "ultra_light", "glider", "airplane", "trike",
                                 "paraplane", "autogyro", "helicopter", "auto", "boat", "sub", "balloon"};
    for (const char* type : types) {
        for (const char* bad : lines) {
            std::filesystem::create_directories("vehicles/bad");
            // The stream is a temporary, so it is closed at the end of this statement and the text
            // is on file before vehicle_load reads it. Opening it also truncates the previous
            // case's text.
            std::ofstream(std::string("vehicles/bad/vehicle.cfg")) << type << " [type]\n" << bad;
            // A new object for each case, so that no value from an earlier load can hide a bad
            // one.
            VehicleObject v;
            ASSERT_TRUE(vehicle_load(v, "bad", 0)) << type << " " << bad;
            ASSERT_NE(v.root_body, nullptr) << type;
            EXPECT_TRUE(tree_finite(v.root_body)) << type << " " << bad;
            // Both halves are needed: infinity is greater than 0, and zero or a negative speed is
            // finite.
            EXPECT_TRUE(std::isfinite(v.ref_speed) && v.ref_speed > 0) << type << " " << bad;
            // tree_finite accepts an inertia of zero, so the sign is checked separately.
            EXPECT_GT(v.root_body->i_xx, 0.0f) << type << " " << bad;
        }
    }
    // The folder still exists from the loop above, so the file is simply replaced.
    std::ofstream("vehicles/bad/vehicle.cfg") << "spaceship [type]\n";
    VehicleObject none;
    EXPECT_FALSE(vehicle_load(none, "bad", 0)) << "a type line naming nothing is refused";
    // The refusal comes before any frame is made, so a rejected vehicle is left without a mass
    // frame.
    EXPECT_EQ(none.mass_frame, nullptr);
}

// Two wheel parts 0.4 m and 0.6 m from one wheel: slot order decides what binds.
TEST(Assembly, WheelPartsBindToTheNearestWheelWithinAMetre) {
    // A part binds if it is less than a metre from the wheel and nearer than the parts in earlier
    // slots. With 0.4 then 0.6 the second is farther and stays free; with 0.6 then 0.4 the second
    // is nearer and binds too, while the first keeps its binding. At exactly 1.0 nothing binds.
    struct Case {
        float first, second;  // distances of wheel1 and wheel2 from the wheel, m
        bool first_bound, second_bound;
    };
    for (const Case c : {Case{0.4f, 0.6f, true, false}, Case{0.6f, 0.4f, true, true}, Case{1.0f, 2.0f, false, false}}) {
        auto v = vehicle_from_elements("body [element]\nwheel [element]\n", kAuto, 0, 0, 0);
        SceneFrame* parts[2];
        ASSERT_TRUE(scene_frame_create_child(v->mass_frame, parts[0], "wheel1"));
        ASSERT_TRUE(scene_frame_create_child(v->mass_frame, parts[1], "wheel2"));
        // The wheel stands at the origin. One part is moved along x and the other along z, so both
        // ground axes enter the distance; counting the height of 5 would put the first part out of
        // reach in all three cases.
        parts[0]->scene_frame_set_position(c.first, 5, 0);  // heights do not count
        parts[1]->scene_frame_set_position(0, -3, c.second);
        // Wheel parts take consecutive slots from kSlotWheel1, and wheel_parts is indexed from 0
        // in the same order.
        v->part_models[kSlotWheel1] = parts[0];
        v->part_models[kSlotWheel1 + 1] = parts[1];
        // Called by hand because the parts were put into their slots after the vehicle had been
        // built.
        vehicle_bind_wheel_parts(*v, v->elements, v->element_count);
        EXPECT_EQ(v->wheel_parts[0] != nullptr, c.first_bound) << c.first;
        EXPECT_EQ(v->wheel_parts[1] != nullptr, c.second_bound) << c.second;
        // Frees the elements that wheel_parts points to, so the bindings have to be cleared with
        // them. Slot 0 is the telling one, being bound in the first two cases.
        vehicle_delete_elements(*v);
        EXPECT_EQ(v->wheel_parts[0], nullptr) << "no part points into a freed tree";
    }
}

}  // namespace
