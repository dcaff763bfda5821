// The element file writer against its reader: the layout of the blocks (frame
// groups, angles, run-time elements), a hand-made file with every kind,
// control and motor word and the vehicle and flame lines read, written and
// read back to the same tree and summary, a hand-made file saved after an edit
// changed in that edit's lines alone, the demo vehicles' default trees saved
// and reloaded, and trees the file cannot say refused.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "demo_vehicles.h"
#include "element_dump.h"
#include "support/temp_folder.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<VehicleObject> parsed(const std::string& text) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof v->name, "kite");
    EXPECT_TRUE(vehicle_parse_elements(*v, text.data(), text.size())) << text;
    return v;
}

std::string written(const VehicleObject& v) {
    std::string text;
    EXPECT_TRUE(vehicle_elements_text(v, v.root_body, text));
    return text;
}

// The kind and "end" lines of a file, in order.
std::string skeleton(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t eol = text.find('\n', start);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = text.substr(start, eol - start);
        if (line.ends_with("\t[element]")) out += (out.empty() ? "" : " ") + line.substr(0, line.find('\t'));
        start = eol + 1;
    }
    return out;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ElementWriter, FrameGroupsCloseBeforeTheNextRootElement) {
    struct Case {
        const char* file;
        const char* skeleton;
    } cases[] = {
        // A frame's children follow it; "end" stands before the wing under the root.
        {"body [element]\nframe [element]\npoint [element]\nwheel [element]\nmass [element]\nend [element]\n"
         "wing [element]\n",
         "body frame point wheel mass end wing cable hook"},
        // Two frames in a row, the first empty: "end" between them.
        {"body [element]\nframe [element]\nframe [element]\npoint [element]\n",
         "body frame end frame point end cable hook"},
        // A file whose last root element is a frame needs no "end" after it.
        {"body [element]\ncable [element]\nhook [element]\nwing [element]\nframe [element]\n",
         "body cable hook wing frame"},
    };
    for (const Case& c : cases) {
        auto v = parsed(c.file);
        const std::string text = written(*v);
        EXPECT_EQ(skeleton(text), c.skeleton) << c.file;
        // Read back: the same tree.
        auto back = parsed(text);
        EXPECT_EQ(element_dump::tree(*back), element_dump::tree(*v)) << c.file;
    }
}

TEST(ElementWriter, AnglesAndRunTimeElements) {
    auto v = parsed("body [element]\ncable [element]\nhook [element]\n");
    RigidBody* store = rigid_body_add_child(v->root_body, ElementKind::mass, "store");
    ASSERT_NE(store, nullptr);
    store->transient = true;
    RigidBody* under_store = rigid_body_add_child(store, ElementKind::point, "point");
    ASSERT_NE(under_store, nullptr);
    RigidBody* wing = rigid_body_add_child(v->root_body, ElementKind::wing, "wing");
    ASSERT_NE(wing, nullptr);
    rigid_body_set_angles(*wing, 0.3f, 0.005f, -0.02f);
    RigidBody* motor = rigid_body_add_child(v->root_body, ElementKind::motor, "motor");
    ASSERT_NE(motor, nullptr);
    rigid_body_set_angles(*motor, 0, 0.2f, 0);
    motor->control = ControlCode::vector;
    motor->motor_type = MotorType::jetab;

    const std::string text = written(*v);
    // The store and what hangs under it are left out; the elements after it are not.
    EXPECT_EQ(skeleton(text), "body cable hook wing motor");
    EXPECT_NE(text.find("wing\t[element]\n0\t[x]\n0\t[y]\n0\t[z]\n0.3\t[beta]\n-0.02\t[gama]\n10\t[wing_sur]\n"
                        "5.5\t[wing_cla]\n0.05\t[wing_cd0]\n0.05\t[wing_cdi]\n0\t[wing_al0]\n0.25\t[wing_alm]\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("motor\t[element]\njetab\t[motor_type]\n0\t[x]\n0\t[y]\n0\t[z]\n-0.2\t[alfa]\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("1\t[num_props]\nvector\t[control]\n\n"), std::string::npos) << text;
    // A body, a cable and a hook never get a control line.
    EXPECT_EQ(text.find("[control]"), text.rfind("[control]"));

    auto back = parsed(text);
    ASSERT_EQ(back->element_count, 5);
    EXPECT_NEAR(back->elements[4]->alfa, 0.2f, 1e-6f);
    EXPECT_NEAR(back->elements[3]->beta, 0.3f, 1e-6f);
}

// Every kind, control word and motor word, a frame group with angles, the vehicle's
// panel, pilot, camera and limit lines and a flame line, each after its element.
std::string hand_made_file() {
    std::string t =
        "// hand made\n"
        "body [element]\n250 [mass]\n300 [i_xx]\n310 [i_yy]\n320 [i_zz]\n0.1 [dy]\n"
        "1.5 [panel_x]\nmypanel [panel_name]\n0.25 [pilot_y]\npilot1 [pilot_name]\n2.5 [camera_z]\n8 [max_g]\n"
        "frame [element]\n0 [x]\n1 [y]\n0.5 [alfa]\n-0.25 [gama]\nflap [control]\n"
        "wing [element]\n1 [x]\n4 [wing_sur]\n1 [positive_cl]\n1 [is_hydro]\n0.1 [beta]\nwingl [control]\n"
        "point [element]\n0 [x]\n-1 [y]\n0.2 [radius]\n"
        "end [element]\n"
        "wheel [element]\n1 [x]\n-1.2 [y]\n0.3 [radius]\nnosew [control]\n"
        "bumper [element]\n0 [x]\n0 [y]\n2 [z]\n1 [full_bumper]\n900 [max_thrust]\n"
        "trotor [element]\n0 [x]\n1 [y]\n-5 [z]\n3 [num_blades]\n0.6 [r_blade]\n"
        "mrotor [element]\n0 [x]\n2 [y]\n0 [z]\n1 [rotor_powered]\n4 [num_blades]\n5.5 [r_blade]\n"
        "balloon [element]\n0 [x]\n10 [y]\n0 [z]\n1 [is_hot_air]\n1.1 [rho_gas]\n2000 [volume]\n"
        "mass [element]\n0 [x]\n0 [y]\n1 [z]\n40 [mass]\n"
        "cable [element]\n0 [x]\n0 [y]\n3 [z]\nhook [element]\n0 [x]\n0 [y]\n-3 [z]\n";
    const char* controls[] = {"wingl", "wingr", "aileronl", "aileronr", "elevonl", "elevonr", "vtaill", "vtailr",
                              "elevator", "canard", "rudder", "weight", "parawing", "nosew", "tailw", "steer",
                              "flap", "spoiler", "mrotor", "trotor", "engine", "vector", "flow", "ballast",
                              "brake", "main", "jib", "spin", "hull"};
    for (const char* c : controls) t += std::string("drag [element]\n0.5 [wing_sur]\n") + c + " [control]\n";
    const char* motors[] = {"prop", "propvp", "jet", "jetab", "rocket", "car", "boat", "amphib"};
    for (const char* m : motors) t += std::string("motor [element]\n") + m + " [motor_type]\n2 [num_props]\n";
    t += "0.5 [flame_diam]\n1 [flame_active]\n";
    return t;
}

TEST(ElementWriter, HandMadeFileReadWrittenAndReadIsTheSameVehicle) {
    auto first = parsed(hand_made_file());
    const std::string text = written(*first);
    auto second = parsed(text);
    EXPECT_EQ(element_dump::tree(*second), element_dump::tree(*first));
    EXPECT_EQ(element_dump::summary(*second), element_dump::summary(*first));
    EXPECT_EQ(second->element_count, first->element_count);
    EXPECT_STREQ(second->panel_name, "mypanel");
    EXPECT_FLOAT_EQ(second->camera_z, 2.5f);
    EXPECT_FLOAT_EQ(second->max_g, 8.0f);
    // The vehicle and flame lines come back after the block of the element they followed.
    EXPECT_NE(text.find("[max_g]\n\nframe\t[element]"), std::string::npos) << text;
    EXPECT_NE(text.find("amphib\t[motor_type]"), std::string::npos);
    EXPECT_TRUE(text.ends_with("0.5 [flame_diam]\n1 [flame_active]\n\n")) << text.substr(text.size() - 120);
    // From the second write on the bytes stay.
    EXPECT_EQ(written(*second), text);
}

TEST(ElementWriter, TreesTheFileCannotSayAreRefused) {
    struct Case {
        const char* what;
        ElementKind parent_kind, child_kind;
    } cases[] = {
        {"a frame under a frame", ElementKind::frame, ElementKind::frame},
        {"children under a wing", ElementKind::wing, ElementKind::point},
        {"a body that is not the root", ElementKind::frame, ElementKind::body},
    };
    for (const Case& c : cases) {
        auto v = parsed("body [element]\n");
        RigidBody* parent = rigid_body_add_child(v->root_body, c.parent_kind, "parent");
        ASSERT_NE(parent, nullptr);
        RigidBody* child = rigid_body_add_child(parent, c.child_kind, "odd_one");
        ASSERT_NE(child, nullptr);
        std::string text = "untouched";
        const RigidBody* unsayable = nullptr;
        EXPECT_FALSE(vehicle_elements_text(*v, v->root_body, text, &unsayable)) << c.what;
        EXPECT_EQ(unsayable, child) << c.what;
        EXPECT_TRUE(text.empty());
    }
}

// The blocks of a written file, in sorted order.
std::vector<std::string> sorted_blocks(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find("\n\n", at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A hand-made file with comments, blanks and CR line ends, its frame's group left
// open at the end: each edit saved changes its own lines alone, and the file read
// back gives the edited tree.
TEST(ElementWriter, ASaveAfterAnEditChangesOnlyItsLines) {
    TempFolder folder("quorlan_element_edits_");
    fs::create_directories("vehicles/kite");
    const std::string file =
        "// a kite\r\nbody [element]\r\n250 [mass]\r\n\r\n"
        "// its wing\r\nwing [element]\r\n1 [x]\r\n0.1  [beta]\r\n4 [wing_sur]\r\nwingl [control]\r\n\r\n"
        "bumper [element]\r\n0 [x]\r\n2 [z]\r\n\r\n"
        "frame [element]\r\n0 [y]\r\npoint [element]\r\n-1 [y]\r\n";
    const auto nth = [](VehicleObject& v, ElementKind kind, int n) {
        for (int32_t i = 0; i < v.element_count; ++i)
            if (v.elements[i]->kind == kind && n-- == 0) return v.elements[i];
        return static_cast<RigidBody*>(nullptr);
    };
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::function<void(VehicleObject&)> edit;
        std::string expected;
    } cases[] = {
        {"a value changed: its word alone, the blanks kept",
         [&](VehicleObject& v) { (void)vehicle_set_element_key(*nth(v, ElementKind::wing, 0), "[beta]", "", 0.2f); },
         replace(file, "0.1  [beta]", "0.2  [beta]")},
        {"a word changed", [&](VehicleObject& v) { nth(v, ElementKind::wing, 0)->control = ControlCode::wingr; },
         replace(file, "wingl [control]", "wingr [control]")},
        {"a setting the file lacked: after the element's lines",
         [&](VehicleObject& v) { (void)vehicle_set_element_key(*nth(v, ElementKind::wing, 0), "[gama]", "", 0.3f); },
         replace(file, "wingl [control]\r\n", "wingl [control]\r\n0.3\t[gama]\r\n")},
        {"a setting the tree no longer says: its line goes",
         [&](VehicleObject& v) { (void)vehicle_set_element_key(*nth(v, ElementKind::wing, 0), "[beta]", "", 0); },
         replace(file, "0.1  [beta]\r\n", "")},
        {"an element deleted with the blank after it",
         [&](VehicleObject& v) {
             v.selected_element = 2;
             VehicleEdit edit;
             edit.action = VehicleEditAction::delete_element;
             ASSERT_TRUE(v.vehicle_edit(edit));
         },
         replace(file, "bumper [element]\r\n0 [x]\r\n2 [z]\r\n\r\n", "")},
        {"an element added under the root: after the group, which it closes",
         [&](VehicleObject& v) {
             VehicleEdit edit;
             edit.action = VehicleEditAction::add_element;
             edit.key = "[New] mass";
             ASSERT_TRUE(v.vehicle_edit(edit));
         },
         file + "\r\nend\t[element]\r\n\r\nmass\t[element]\r\n0\t[x]\r\n0\t[y]\r\n0\t[z]\r\n100\t[mass]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out("vehicles/kite/elements.cfg", std::ios::binary);
            out << file;
        }
        auto v = std::make_unique<VehicleObject>();
        std::snprintf(v->name, sizeof v->name, "kite");
        ASSERT_TRUE(vehicle_read_elements(*v, nullptr));
        ASSERT_NO_FATAL_FAILURE(c.edit(*v));
        ASSERT_TRUE(vehicle_save_elements_cfg(*v));
        const std::string saved = read_text("vehicles/kite/elements.cfg");
        EXPECT_EQ(saved, c.expected);
        // Read back, the same elements (the cables the reader adds may come before a new one).
        auto back = parsed(saved);
        EXPECT_EQ(sorted_blocks(written(*back)), sorted_blocks(written(*v)));
    }
}

class DemoElementFiles : public ::testing::Test {
protected:
    DemoVehicles demo;
    VehicleWorld world;
};

// Each demo kind's default tree saved, read back, saved again: the same tree, the same
// bytes; the file's elements fill the element list. The rotorcraft's rotor carries its
// contact points, which the file cannot hang under a rotor: it is refused, no file made.
TEST_F(DemoElementFiles, DefaultTreesRoundTrip) {
    for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
        auto v = demo.load(type, world, {0, 0, 0}, 0, false);
        ASSERT_NE(v, nullptr) << kDemoVehicles[type];
        EXPECT_EQ(v->element_count, 0) << kDemoVehicles[type];
        const fs::path file = fs::path("vehicles") / kDemoVehicles[type] / "elements.cfg";
        const RigidBody* unsayable = nullptr;
        if (type == kAutogyro || type == kHelicopter) {
            EXPECT_FALSE(vehicle_save_elements_cfg(*v, &unsayable));
            ASSERT_NE(unsayable, nullptr);
            EXPECT_EQ(unsayable->parent, v->main_rotor);
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        ASSERT_TRUE(vehicle_save_elements_cfg(*v, &unsayable)) << kDemoVehicles[type] << " "
                                                               << (unsayable ? unsayable->name : "");
        const std::string tree = element_dump::tree(*v, false);
        ASSERT_FALSE(read_text(file).empty()) << file;

        vehicle_reload_elements(*v);
        EXPECT_EQ(element_dump::tree(*v, false), tree) << kDemoVehicles[type];
        EXPECT_GT(v->element_count, 1) << kDemoVehicles[type];
        const std::string summary = element_dump::summary(*v);
        const std::string full_tree = element_dump::tree(*v);
        // The first write holds running state (a burner's fuel left); from the second on
        // the bytes stay.
        ASSERT_TRUE(vehicle_save_elements_cfg(*v));
        const std::string text = read_text(file);
        vehicle_reload_elements(*v);
        EXPECT_EQ(element_dump::summary(*v), summary) << kDemoVehicles[type];
        EXPECT_EQ(element_dump::tree(*v), full_tree) << kDemoVehicles[type];
        ASSERT_TRUE(vehicle_save_elements_cfg(*v));
        EXPECT_EQ(read_text(file), text) << kDemoVehicles[type];
        // No temporary file is left beside it.
        int files = 0;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            files += entry.path().filename().string().starts_with(".") ? 1 : 0;
        EXPECT_EQ(files, 0) << kDemoVehicles[type];
    }
}

}  // namespace

namespace {

// The jet flown by its own element file retracts its gear, which scales the wheels' live
// heights: saved with the gear up, and saved again and again with it down, the file keeps
// the gear-down heights, and a wheel's height edited on the page is the one written.
TEST_F(DemoElementFiles, RetractingGearLeavesTheSavedWheelHeightsAlone) {
    const fs::path file = fs::path("vehicles") / kDemoVehicles[kAirplane] / "elements.cfg";
    {
        auto first = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(vehicle_save_elements_cfg(*first));
    }
    auto v = demo.load(kAirplane, world, {0, 500, 0}, 0, true);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->gear_model, nullptr);
    ASSERT_GT(v->element_count, 1);
    ASSERT_TRUE(vehicle_save_elements_cfg(*v));
    const std::string saved = read_text(file);
    RigidBody* wheel = nullptr;
    for (int32_t i = 0; i < v->element_count && !wheel; ++i)
        if (v->elements[i]->kind == ElementKind::wheel) wheel = v->elements[i];
    ASSERT_NE(wheel, nullptr);
    const float down = wheel->extended_height;

    for (bool gear_down : {false, true}) {
        v->gear_down = gear_down;
        world.frame_time = 0.1f;
        for (int i = 0; i < 40; ++i) vehicle_animate_parts(*v, world);
        if (!gear_down) {
            EXPECT_NEAR(wheel->local._42, 0.5f * down, 0.01f) << "the gear is up";
        }
        vehicle_summarise_elements(*v);  // as after any edit on the page
        ASSERT_TRUE(vehicle_save_elements_cfg(*v));
        EXPECT_EQ(read_text(file), saved) << (gear_down ? "gear down" : "gear up");
        vehicle_reload_elements(*v);
        ASSERT_TRUE(vehicle_save_elements_cfg(*v));
        EXPECT_EQ(read_text(file), saved) << "read back " << (gear_down ? "gear down" : "gear up");
        wheel = nullptr;
        for (int32_t i = 0; i < v->element_count && !wheel; ++i)
            if (v->elements[i]->kind == ElementKind::wheel) wheel = v->elements[i];
        ASSERT_NE(wheel, nullptr);
    }

    // A height typed on the elements page is the gear-down height from then on.
    ASSERT_TRUE(vehicle_set_element_key(*wheel, "[y]", "-1.7", -1.7f));
    vehicle_animate_parts(*v, world);
    vehicle_summarise_elements(*v);
    ASSERT_TRUE(vehicle_save_elements_cfg(*v));
    EXPECT_NE(read_text(file).find("-1.7\t[y]"), std::string::npos);
}

}  // namespace
