// Element files: the tree they build, the summary's weight, reference speed and
// wheel heights, the kind, motor and control words, and broken input.
#include <cmath>
#include <cstring>
#include <string>

#include "app/app.h"
#include "vehicle_fixture.h"

namespace {

std::unique_ptr<VehicleObject> parse(const std::string& text, bool expect_ok = true, int32_t type = kGlider) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "test");
    v->type = type;
    EXPECT_EQ(vehicle_parse_elements(*v, text.data(), text.size()), expect_ok) << text;
    return v;
}

TEST(ElementsFile, FrameGroupsBuildTheTree) {
    auto v = parse("body [element]\nframe [element]\nwing [element]\nwing [element]\nend [element]\nwheel [element]\n");
    ASSERT_EQ(v->element_count, 5);
    RigidBody** e = v->elements;
    EXPECT_EQ(e[0], v->root_body);
    EXPECT_EQ(e[1]->kind, ElementKind::frame);
    EXPECT_EQ(e[1]->parent, v->root_body);
    EXPECT_EQ(e[2]->parent, e[1]);
    EXPECT_EQ(e[3]->parent, e[1]);
    EXPECT_EQ(e[4]->kind, ElementKind::wheel);
    EXPECT_EQ(e[4]->parent, v->root_body);
    // The tow cable and hook are added under the root, outside the list.
    ASSERT_NE(v->tow_cable, nullptr);
    ASSERT_NE(v->hook_cable, nullptr);
    EXPECT_EQ(v->tow_cable->kind, ElementKind::cable);
    EXPECT_EQ(v->hook_cable->parent, v->root_body);
    EXPECT_EQ(e[4]->control, ControlCode::brake);
}

// An element's name selects its kind by the first kind word it holds; "end" only
// at its start, and a name without a kind word reads as "end" too.
TEST(ElementsFile, KindWordsInsideNames) {
    struct Case {
        const char* name;
        ElementKind kind;  // of the element made, or end when none is
    };
    const Case cases[] = {
        {"leftwing", ElementKind::wing},  {"nosewheel", ElementKind::wheel},
        {"mainmotor", ElementKind::motor}, {"wingend", ElementKind::wing},
        {"legend_drag", ElementKind::drag}, {"fender_bumper", ElementKind::bumper},
        {"end", ElementKind::end},         {"end_frame", ElementKind::end},
        {"tailplane", ElementKind::end},
    };
    for (const Case& c : cases) {
        // After the line a wheel shows whether the frame group is still open.
        auto v = parse(std::string("body [element]\nframe [element]\n") + c.name + " [element]\n7 [mass]\n"
                       "wheel [element]\n");
        RigidBody& frame = *v->elements[1];
        RigidBody& wheel = *v->elements[v->element_count - 1];
        if (c.kind == ElementKind::end) {
            EXPECT_EQ(v->element_count, 3) << c.name;
            EXPECT_FLOAT_EQ(frame.mass, 7) << c.name;  // keys go to the element added last
            EXPECT_EQ(wheel.parent, v->root_body) << c.name;
        } else {
            ASSERT_EQ(v->element_count, 4) << c.name;
            EXPECT_EQ(v->elements[2]->kind, c.kind) << c.name;
            EXPECT_FLOAT_EQ(v->elements[2]->mass, 7) << c.name;
            EXPECT_EQ(wheel.parent, &frame) << c.name;
        }
    }
}

TEST(ElementsFile, SummaryGivesWeightAndReferenceSpeed) {
    auto v = parse("body [element]\n500 [mass]\nwing [element]\n12 [wing_sur]\nwingl [control]\n");
    EXPECT_FLOAT_EQ(v->mass, 500);
    EXPECT_FLOAT_EQ(v->weight, 4905);
    EXPECT_FLOAT_EQ(v->wing_sur, 12);
    EXPECT_NEAR(v->ref_speed, std::sqrt(4905.0f / 7.2f), 1e-3f);
    EXPECT_NEAR(v->ref_speed, 26.1f, 0.05f);
    // A boat keeps its reference speed.
    auto boat = parse("body [element]\n500 [mass]\nwing [element]\n12 [wing_sur]\n", true, kBoat);
    EXPECT_FLOAT_EQ(boat->ref_speed, 10);
}

TEST(ElementsFile, KeysSetTheLastElement) {
    auto v = parse("BODY [Element]\n800 [MASS]\n2 [dx]\nwing [element]\n1 [x]\n-2 [y]\n3 [z]\n0.1 [alfa]\n"
                   "0.2 [beta]\n0.3 [gama]\n1 [positive_cl]\n0 [is_hydro]\n4.7 [num_props]\n");
    RigidBody& root = *v->root_body;
    EXPECT_FLOAT_EQ(root.mass, 800);
    EXPECT_FLOAT_EQ(root.cg_offset.x, 2);
    RigidBody& w = *v->elements[1];
    EXPECT_FLOAT_EQ(w.local._41, 1);
    EXPECT_FLOAT_EQ(w.local._42, -2);
    EXPECT_FLOAT_EQ(w.local._43, 3);
    EXPECT_FLOAT_EQ(w.alfa, -0.1f);
    EXPECT_FLOAT_EQ(w.beta, 0.2f);
    EXPECT_FLOAT_EQ(w.gama, 0.3f);
    EXPECT_TRUE(w.positive_cl);
    EXPECT_FALSE(w.is_hydro);
    EXPECT_EQ(w.num_props, 4);
}

TEST(ElementsFile, MotorAndControlWords) {
    struct Case {
        const char* line;
        int32_t motor;
        int32_t control;
    };
    const Case cases[] = {
        {"propvp [motor_type]", 1, 29}, {"jetab [motor_type]", 3, 29},   {"rocket [motor_type]", 4, 29},
        {"aileronl [control]", 0, 2},   {"rudderflap [control]", 0, 16}, {"elevator [control]", 0, 8},
        {"spin [control]", 0, 27},      {"nothing [control]", 0, 29},
    };
    for (const Case& c : cases) {
        auto v = parse(std::string("body [element]\nwing [element]\n") + c.line + "\n");
        EXPECT_EQ(static_cast<int32_t>(v->elements[1]->motor_type), c.motor) << c.line;
        EXPECT_EQ(static_cast<int32_t>(v->elements[1]->control), c.control) << c.line;
    }
}

TEST(ElementsFile, WheelsKeepTheirExtendedHeight) {
    auto v = parse("body [element]\nwheel [element]\n-1.25 [y]\nnose_wheel [element]\n0.5 [z]\n");
    EXPECT_FLOAT_EQ(v->elements[1]->extended_height, -1.25f);
    EXPECT_FLOAT_EQ(v->elements[2]->extended_height, 0.0f);
}

TEST(ElementsFile, MotorsRotorsAndVehicleKeys) {
    auto one = parse("body [element]\nmotor [element]\n");
    EXPECT_EQ(one->twin_engines, 0);
    EXPECT_EQ(one->has_engine, 1);
    EXPECT_EQ(one->first_motor, one->elements[1]);
    EXPECT_EQ(one->elements[1]->control, ControlCode::engine);
    auto two = parse("body [element]\nmotor [element]\n-2 [x]\nmotor [element]\n2 [x]\n6 [max_g]\n"
                     "1 [has_rcs]\nbig [panel_name]\nmrotor [element]\n1 [rotor_powered]\n4 [r_blade]\n");
    EXPECT_EQ(two->twin_engines, 1);
    EXPECT_EQ(two->has_rcs, 1);
    EXPECT_STREQ(two->panel_name, "big");
    EXPECT_EQ(two->main_rotor, two->elements[3]);
    EXPECT_NEAR(two->wing_sur, kPi * 16.0f, 1e-3f);
}

TEST(ElementsFile, BrokenInput) {
    // No body: every line is ignored.
    auto v = parse("wing [element]\n5 [mass]\n", false);
    EXPECT_EQ(v->element_count, 0);
    EXPECT_EQ(v->root_body, nullptr);
    // Numbers that are not finite or absurd read as 0; lines without two words are skipped.
    v = parse("body [element]\nnan [mass]\ninf [i_xx]\n1e300 [i_yy]\n[mass]\n\n// 5 [mass]\n");
    EXPECT_FLOAT_EQ(v->root_body->mass, 0);
    EXPECT_FLOAT_EQ(v->root_body->i_xx, 0);
    EXPECT_FLOAT_EQ(v->root_body->i_yy, 0);
    // More elements than the list holds: a reported failure, the elements read stay,
    // and the tree is left without the tow and hook cables.
    std::string many = "body [element]\n";
    for (int i = 0; i < kMaxElements; ++i) many += "point [element]\n";
    app().log.clear();
    v = parse(many, false);
    EXPECT_EQ(v->element_count, kMaxElements);
    EXPECT_EQ(v->tow_cable, nullptr);
    char log[256] = {};
    app().log.copy_text(log, sizeof log);
    EXPECT_NE(std::strstr(log, "Too many elements on test"), nullptr) << log;
    // A line longer than the buffer is cut, not overrun.
    v = parse("body [element]\n" + std::string(1000, '7') + " [mass]\n");
    EXPECT_EQ(v->element_count, 1);
}

TEST(ElementsFile, DeleteClearsEveryReference) {
    auto v = parse("body [element]\nmotor [element]\nmrotor [element]\nframe [element]\nwing [element]\nmain [control]\n");
    v->store_masses[0] = v->elements[1];
    v->dock_cables[0] = v->elements[2];
    vehicle_delete_elements(*v);
    EXPECT_EQ(v->root_body, nullptr);
    EXPECT_EQ(v->first_motor, nullptr);
    EXPECT_EQ(v->main_rotor, nullptr);
    EXPECT_EQ(v->main_sail, nullptr);
    EXPECT_EQ(v->control_frame, nullptr);
    EXPECT_EQ(v->tow_cable, nullptr);
    EXPECT_EQ(v->store_masses[0], nullptr);
    EXPECT_EQ(v->dock_cables[0], nullptr);
    EXPECT_EQ(v->element_count, 0);
}

}  // namespace
