// The Vehicle Elements page's actions on a vehicle read from a small element
// file, as the page asks them: the list and the settings lines it shows, a
// value typed (a non-number is 0), a word chosen, an element added and one
// deleted with what hangs under it, the protected ones, and the root's
// inertia from a 2 x 1 x 4 m box of 12 kg.
#include <memory>
#include <string>
#include <vector>

#include "vehicle_fixture.h"

namespace {

// A body, a wheel, a frame group holding a wing and a point, and a motor.
const char* const kFile =
    "body [element]\n250 [mass]\n"
    "wheel [element]\n1 [x]\n-1.2 [y]\n0.3 [radius]\nnosew [control]\n"
    "frame [element]\n0 [x]\n1 [y]\nflap [control]\n"
    "wing [element]\n1 [x]\n4 [wing_sur]\nwingl [control]\n"
    "point [element]\n0 [x]\n-1 [y]\n"
    "end [element]\n"
    "motor [element]\njet [motor_type]\n2 [z]\n";

std::unique_ptr<VehicleObject> vehicle() {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof v->name, "kite");
    EXPECT_TRUE(vehicle_parse_elements(*v, kFile, std::strlen(kFile)));
    return v;
}

std::vector<std::string> ask(VehicleObject& v, VehicleEditAction action, int32_t index = 0, const std::string& key = "",
                             const std::string& value = "") {
    VehicleEdit edit;
    edit.action = action;
    edit.index = index;
    edit.key = key;
    edit.value = value;
    (void)v.vehicle_edit(edit);
    return edit.lines;
}

TEST(VehicleElementsPage, ListsTheElementsAndTheSettingsOfTheChosenOne) {
    auto v = vehicle();
    const std::vector<std::string> list = ask(*v, VehicleEditAction::element_lines);
    ASSERT_EQ(list.size(), 17u);
    const std::vector<std::string> head(list.begin(), list.begin() + 10);
    // The file's elements only: the tow and hook cables the reader adds join the list once saved.
    EXPECT_EQ(head, (std::vector<std::string>{"1. body", "2. wheel - nosew", "3. frame - flap", "4. wing - wingl",
                                               "5. point", "6. motor - engine", "", "[New] point", "[New] wheel",
                                               "[New] bumper"}));
    EXPECT_EQ(list.back(), "[New] mass");

    const std::vector<std::string> wheel = ask(*v, VehicleEditAction::select_element, 1);
    ASSERT_GE(wheel.size(), 6u);
    EXPECT_EQ(wheel[0], "[radius] = 0.30");
    EXPECT_EQ(wheel[1], "[control] = nosew");
    EXPECT_EQ(wheel[2], "");
    EXPECT_EQ(wheel[4], "[y] = -1.20");
    const std::vector<std::string> motor = ask(*v, VehicleEditAction::select_element, 5);
    ASSERT_FALSE(motor.empty());
    EXPECT_EQ(motor[0], "[motor_type] = jet");
    EXPECT_EQ(motor[1], "[num_props] = 1");
    // An item past the elements (the empty one, a "[New]" item) has no settings.
    EXPECT_TRUE(ask(*v, VehicleEditAction::select_element, 6).empty());
}

TEST(VehicleElementsPage, TypedValuesAndChosenWordsSetTheChosenElement) {
    auto v = vehicle();
    (void)ask(*v, VehicleEditAction::select_element, 3);  // the wing
    RigidBody& wing = *v->elements[3];
    const struct {
        const char* line;
        const char* typed;
        float expected;
    } cases[] = {
        {"[wing_sur] = 4.00", "6.5", 6.5f},
        {"[x] = 1.00", "nan", 0.0f},
        {"[y] = 0.00", "inf", 0.0f},
        {"[z] = 0.00", "-2 m", -2.0f},
        {"[wing_cla] = 5.50", "", 0.0f},
    };
    for (const auto& c : cases) {
        (void)ask(*v, VehicleEditAction::apply_element, 0, c.line, c.typed);
        float value = -99;
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
        ASSERT_TRUE(vehicle_element_key_value(wing, key.c_str(), value)) << c.line;
        EXPECT_FLOAT_EQ(value, c.expected) << c.line << " typed " << c.typed;
    }
    (void)ask(*v, VehicleEditAction::apply_element, 0, "[control] = wingl", "aileronr");
    EXPECT_EQ(wing.control, ControlCode::aileronr);
    (void)ask(*v, VehicleEditAction::apply_element, 0, "[control] = aileronr", "none");
    EXPECT_EQ(wing.control, ControlCode::none);
    (void)ask(*v, VehicleEditAction::select_element, 5);
    (void)ask(*v, VehicleEditAction::apply_element, 0, "[motor_type] = jet", "rocket");
    EXPECT_EQ(v->elements[5]->motor_type, MotorType::rocket);
}

TEST(VehicleElementsPage, AddsAndDeletesElementsButNotTheProtectedOnes) {
    auto v = vehicle();
    const int32_t count = v->element_count;
    VehicleEdit add;
    add.action = VehicleEditAction::add_element;
    add.key = "[New] balloon";
    ASSERT_TRUE(v->vehicle_edit(add));
    EXPECT_EQ(v->element_count, count + 1);
    EXPECT_EQ(add.index, count);
    EXPECT_EQ(v->elements[count]->kind, ElementKind::balloon);
    EXPECT_EQ(v->elements[count]->parent, v->root_body);

    // The root and a frame stay.
    for (int32_t index : {0, 2}) {
        (void)ask(*v, VehicleEditAction::select_element, index);
        VehicleEdit protect;
        protect.action = VehicleEditAction::element_protected;
        EXPECT_TRUE(v->vehicle_edit(protect)) << index;
        VehicleEdit remove;
        remove.action = VehicleEditAction::delete_element;
        EXPECT_FALSE(v->vehicle_edit(remove)) << index;
    }
    EXPECT_EQ(v->element_count, count + 1);

    // The wheel goes, and no slot points at it, a gear slot neither.
    (void)ask(*v, VehicleEditAction::select_element, 1);
    v->nose_gear = v->main_gear_left = v->elements[1];
    VehicleEdit remove;
    remove.action = VehicleEditAction::delete_element;
    ASSERT_TRUE(v->vehicle_edit(remove));
    EXPECT_EQ(v->element_count, count);
    EXPECT_EQ(v->nose_gear, nullptr);
    EXPECT_EQ(v->main_gear_left, nullptr);
    const std::vector<std::string> list = ask(*v, VehicleEditAction::element_lines);
    EXPECT_EQ(list[1], "2. frame - flap");
}

TEST(VehicleElementsPage, AdjustInertiaTakesTheModelBoxAndTheMass) {
    auto v = vehicle();
    v->mass = 12;
    v->model_box_min = {-1, -0.5f, -2};
    v->model_box_max = {1, 0.5f, 2};
    (void)ask(*v, VehicleEditAction::select_element, 0);
    const std::vector<std::string> body = ask(*v, VehicleEditAction::select_element, 0);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), "[adjust inertia]");
    (void)ask(*v, VehicleEditAction::apply_element, 0, "[adjust inertia]", "");
    // The square of the sum of two extents, a twelfth of it times the mass.
    EXPECT_FLOAT_EQ(v->root_body->mass, 12);
    EXPECT_FLOAT_EQ(v->root_body->i_xx, 25);  // (1 + 4)^2
    EXPECT_FLOAT_EQ(v->root_body->i_yy, 36);  // (4 + 2)^2
    EXPECT_FLOAT_EQ(v->root_body->i_zz, 9);   // (1 + 2)^2
}

}  // namespace
