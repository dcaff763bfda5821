// Part slots and the parts file: frame names to slots (case, exclusions,
// substring traps, non-mesh frames), the merge of component models, the
// feature flags, propeller slots by side, propellers on rudders, and the car's
// wheel block with its gear values.
#include <cmath>
#include <fstream>
#include <string>

#include "scene/scene.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// A model root with one mesh child per name, each under a plain group frame.
SceneFrame* model_with(SceneFrame*& root, std::initializer_list<const char*> names) {
    // EXPECT is used because ASSERT returns without a value and so compiles only in void
    // functions. The new root comes back through the reference, and each test releases it with
    // scene_frame_release.
    EXPECT_TRUE(scene_frame_create_child(nullptr, root, "model"));
    for (const char* n : names) {
        MeshNode* m = nullptr;
        EXPECT_EQ(mesh_node_create_child(root, m), 0);
        std::snprintf(m->name, sizeof(m->name), "%s", n);
    }
    return root;
}

// Linear search over the slot keys by exact, case-sensitive comparison. An unknown key gives -1,
// and the tests index part_models with the result directly, so a key passed here has to be spelled
// just as vehicle_part_key returns it.
int slot_of(const char* key) {
    for (int s = 0; s < kPartSlots; ++s)
        if (std::string(vehicle_part_key(s)) == key) return s;
    return -1;
}

// Each case binds a model holding a single mesh, so a filled slot can only come from that one
// name. "ppitch" contains "pitch" and must still leave the pitch slot empty, "wheel1" and "wheell"
// differ only in a final digit or letter, and "x\parts\flapl" must bind in spite of its path
// prefix.
TEST(PartSlots, FrameNamesFindTheirSlots) {
    struct Case {
        const char* frame;
        const char* slot;  // the slot it binds
        const char* not_slot;  // a slot it must not bind, or ""
    };
    const Case cases[] = {
        {"elevatorl", "elevatorl", ""},   {"ppitch", "ppitch", "pitch"}, {"pitch", "pitch", "ppitch"},
        {"pdoorl", "pdoorl", "doorl"},    {"wheel1", "wheel1", "wheell"}, {"wheell", "wheell", "wheel1"},
        {"x\\parts\\flapl", "flapl", ""}, {"pmixt", "pmixt", "mixt"},
    };
    for (const Case& c : cases) {
        SceneFrame* root = nullptr;
        model_with(root, {c.frame});
        VehicleObject v;
        vehicle_bind_parts_from_model(v, root);
        EXPECT_NE(v.part_models[slot_of(c.slot)], nullptr) << c.frame;
        if (*c.not_slot) {
            EXPECT_EQ(v.part_models[slot_of(c.not_slot)], nullptr) << c.frame;
        }
        scene_frame_release(root);
    }
}

// The plain frame comes first and matches "flapl", but it is no mesh. The search has to pass over
// it without taking the mesh of the same name inside it, and return the later sibling instead.
TEST(PartSlots, AMatchThatIsNoMeshMovesOnToTheNextChild) {
    SceneFrame* root = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, root, "model"));
    SceneFrame* group = nullptr;
    ASSERT_TRUE(scene_frame_create_child(root, group, "flapl_group"));  // a plain frame matching first
    MeshNode* inner = nullptr;
    ASSERT_EQ(mesh_node_create_child(group, inner), 0);
    std::snprintf(inner->name, sizeof(inner->name), "flapl");
    MeshNode* later = nullptr;
    ASSERT_EQ(mesh_node_create_child(root, later), 0);
    std::snprintf(later->name, sizeof(later->name), "flapl");
    EXPECT_EQ(vehicle_find_part(root, slot_of("flapl")), later);
    EXPECT_EQ(vehicle_find_part(root, slot_of("flapr")), nullptr);
    scene_frame_release(root);
}

// All four components carry the same three names, so the slots fill in component order: the first
// "flapl" takes flapl, the second finds it taken and goes to flapr, the third to flaptl. "srotor"
// spreads over srotor, srotorl and srotorr in the same way.
TEST(PartSlots, ComponentsMergeByGroup) {
    VehicleObject v;
    SceneFrame* roots[4] = {};
    for (SceneFrame*& r : roots) model_with(r, {"flapl", "srotor", "radarl"});
    v.component_count = 4;
    for (int i = 0; i < 4; ++i) v.component_frames[i] = roots[i];
    vehicle_bind_model_parts(v);
    // The meshes are direct children of their component's root, so the parent pointer tells which
    // component supplied the part.
    EXPECT_EQ(v.part_models[slot_of("flapl")]->parent, roots[0]);
    EXPECT_EQ(v.part_models[slot_of("flapr")]->parent, roots[1]);
    EXPECT_EQ(v.part_models[slot_of("flaptl")]->parent, roots[2]);
    EXPECT_EQ(v.part_models[slot_of("srotor")]->parent, roots[0]);
    EXPECT_EQ(v.part_models[slot_of("srotorl")]->parent, roots[1]);
    EXPECT_EQ(v.part_models[slot_of("srotorr")]->parent, roots[2]);
    EXPECT_EQ(v.part_models[slot_of("radarl")]->parent, roots[0]) << "a slot of its own keeps the first";
    // The feature flags are derived from the bound slots, so binding has to come first. Here flaps
    // were bound and no brake part was.
    vehicle_init_parts(v);
    EXPECT_EQ(v.has_flaps, 1);
    EXPECT_EQ(v.has_brakes, 0);
    for (SceneFrame*& r : roots) scene_frame_release(r);
}

TEST(PartSlots, FeatureFlagsAndVisibility) {
    struct Case {
        int32_t type;
        // The list's backing array lives as long as the cases array it initializes. A Case copied
        // out to outlive that array would be left with a dangling list.
        std::initializer_list<const char*> names;
        bool twin, sails;
    };
    // The same two flame parts make an airplane twin-engined but not a glider, so the flag depends
    // on the type as well as on the parts. For boats it is the left and right propellers that
    // count.
    const Case cases[] = {{kAirplane, {"flamel", "flamer"}, true, false},
                          {kGlider, {"flamel", "flamer"}, false, false},
                          {kBoat, {"spropl", "spropr"}, true, false},
                          {kBoat, {"sailb", "sailbf"}, false, true}};
    for (const Case& c : cases) {
        SceneFrame* root = nullptr;
        model_with(root, c.names);
        VehicleObject v;
        v.type = c.type;
        vehicle_bind_parts_from_model(v, root);
        vehicle_init_parts(v);
        EXPECT_EQ(v.twin_engines != 0, c.twin) << *c.names.begin();
        EXPECT_EQ(v.has_sails != 0, c.sails) << *c.names.begin();
        if (c.sails) {
            EXPECT_EQ(v.part_models[slot_of("sailbf")]->enabled, 0) << "the furled sail starts hidden";
        }
        scene_frame_release(root);
    }
}

TEST(PartSlots, PosesStartFromTheRestPose) {
    SceneFrame* root = nullptr;
    model_with(root, {"rudderm", "wheel1"});
    VehicleObject v;
    vehicle_bind_parts_from_model(v, root);
    SceneFrame* rudder = v.part_models[slot_of("rudderm")];
    // Moved before vehicle_init_parts so that the offset belongs to the rest pose; the turns below
    // must keep it.
    rudder->scene_frame_set_position(0, 1, -4);
    vehicle_init_parts(v);
    vehicle_part_turn_y(v, slot_of("rudderm"), 0.3f);
    vehicle_part_turn_y(v, slot_of("rudderm"), 0.3f);  // not accumulated
    // Two turns of 0.3 leave sin(0.3), about 0.296; had they added up, it would be sin(0.6), about
    // 0.565.
    EXPECT_NEAR(rudder->local._31, std::sin(0.3f), 1e-5f);
    EXPECT_FLOAT_EQ(rudder->local._43, -4.0f);
    const int wheel = slot_of("wheel1");
    vehicle_part_spin_wheel(v, wheel, 0.2f, 0.1f);
    vehicle_part_spin_wheel(v, wheel, 0.2f, 0.1f);  // spins accumulate, the lift does not
    // Two spins of 0.2 give a total angle of 0.4, while the height stays at the 0.1 last passed
    // rather than reaching 0.2.
    EXPECT_NEAR(v.part_models[wheel]->local._22, std::cos(0.4f), 1e-5f);
    EXPECT_FLOAT_EQ(v.part_models[wheel]->local._42, 0.1f);
    // This model has no flap, so the slot is null. Nothing is asserted afterwards: the call only
    // has to return.
    vehicle_part_turn_x(v, slot_of("flapl"), 1.0f);  // empty slots are no-ops
    vehicle_part_turn_x_sided(v, slot_of("rudderm"), 0.0f);
    scene_frame_release(root);
}

// ---- parts.cfg ----

const char* const kTinyModel = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 0.4;0;0;, 0;-0.3;0.2;; 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }
)";

class PartsFile : public ::testing::Test {
protected:
    // Declared first, so the folder exists before the constructor body creates the craft directory
    // and is destroyed after v.
    TempFolder folder{"quorlan_parts_cfg_"};
    VehicleObject v;
    PartsFile() {
        std::filesystem::create_directories("vehicles/craft");
        // The name has to match the directory that model() writes to, since the parsers look for
        // the part models under the vehicle's name.
        std::snprintf(v.name, sizeof(v.name), "craft");
        EXPECT_EQ(hier_node_create(v.main_model), 0);
    }
    ~PartsFile() override { hier_node_release(v.main_model); }
    // The temporary stream closes at the end of the statement, so the model is complete on disk
    // before a parser opens it.
    void model(const char* file) { std::ofstream(std::string("vehicles/craft/") + file) << kTinyModel; }
    void parse_boat(const std::string& text) { vehicle_parse_parts_cfg(v, text.data(), text.size()); }
    void parse_car(const std::string& text) { vehicle_parse_wheels_cfg(v, text.data(), text.size()); }
};

TEST_F(PartsFile, PropellerSlotsBySide) {
    struct Case {
        float x[4];
        int count;
        const char* slots[4];
    };
    // A propeller clearly to one side takes that side's slots first and then the other side's, as
    // the four at -2 show. Close to the middle the order differs: -0.25 still gets spropr, and
    // 0.25 then finds it taken and gets spropl. Only the first count entries of x and slots are
    // used.
    const Case cases[] = {{{-1, 1}, 2, {"spropl", "spropr"}},
                          {{0}, 1, {"spropr"}},
                          {{-0.25f, 0.25f}, 2, {"spropr", "spropl"}},
                          {{-2, -2, -2, -2}, 4, {"spropl", "sproptl", "spropr", "sproptr"}}};
    for (const Case& c : cases) {
        VehicleObject boat;
        for (int i = 0; i < c.count; ++i) {
            const int slot = vehicle_pick_propeller_slot(boat, c.x[i]);
            EXPECT_EQ(slot, slot_of(c.slots[i])) << c.x[i];
            // Any non-null pointer marks the slot as occupied; the picker is called again with
            // this state, so the order of the x values matters.
            boat.part_models[slot] = v.main_model;  // taken
        }
    }
    VehicleObject full;
    // With these four slots occupied nothing is left for a propeller, and the picker reports -1.
    // The slots are given as plain numbers, so reordering the part slots means changing them here
    // too.
    for (int s : {20, 21, 22, 23}) full.part_models[s] = v.main_model;
    EXPECT_EQ(vehicle_pick_propeller_slot(full, 0), -1);
}

TEST_F(PartsFile, PropellersHangOnTheirRuddersWhenAttached) {
    model("prop.x");
    model("prop2.x");
    model("rudder2.x");
    // Each value precedes its key, and keys match in either case: [PROP_X] loads prop.x at x = 1,
    // hence spropr, and [prop2_x] puts prop2.x at -1, hence spropl.
    parse_boat("1 [PROP_X]\n-1 [prop2_x]\n0.9 [attach_props]\n5 [helm3_x]\n");
    EXPECT_EQ(v.attach_props, 0) << "0.9 reads as 0";
    EXPECT_EQ(v.part_models[slot_of("spropr")]->parent, v.main_model);
    EXPECT_EQ(v.part_models[slot_of("spropl")]->parent, v.main_model);
    EXPECT_FLOAT_EQ(v.part_models[slot_of("spropr")]->local._41, 1.0f);

    VehicleObject attached;
    std::snprintf(attached.name, sizeof(attached.name), "craft");
    ASSERT_EQ(hier_node_create(attached.main_model), 0);
    // prop_x lies left at -1 and prop2_x ends at 2, so prop2.x fills spropr and hangs on the
    // rudder from rudder2.x, which no key mentions. If the first value won, both propellers would
    // be on the left and spropr would stay empty.
    const std::string text = "1 [attach_props]\n-1 [prop_x]\n-1 [prop2_x]\n2 [prop2_x]\n";
    vehicle_parse_parts_cfg(attached, text.data(), text.size());
    EXPECT_EQ(attached.attach_props, 1);
    SceneFrame* rudder = attached.part_models[slot_of("rudderr")];
    ASSERT_NE(rudder, nullptr);
    SceneFrame* prop = attached.part_models[slot_of("spropr")];
    ASSERT_NE(prop, nullptr) << "a key given twice keeps its last value: x = 2 is on the right";
    EXPECT_EQ(prop->parent, rudder);
    hier_node_release(attached.main_model);
}

TEST_F(PartsFile, WheelBlockPlacesWheelsAndGear) {
    for (int i = 1; i <= 4; ++i) model(("wheel" + std::to_string(i) + ".x").c_str());
    v.scale_factor = 2;
    // The first two wheels have s = 1 and get a steering frame each; the last two have s = 0 and
    // get none, which is why steer3 stays empty below.
    parse_car("4 [n_wheels]\n-1 [x] 0.5 [y] 2 [z] 1 [s]\n1 [x] 0.5 [y] 2 [z] 1 [s]\n"
              "-1 [x] 0.5 [y] -2 [z] 0 [s]\n1 [x] 0.5 [y] -2.5 [z] 0 [s]\n");
    EXPECT_NE(v.part_models[slot_of("steer1")], nullptr);
    EXPECT_NE(v.part_models[slot_of("steer2")], nullptr);
    EXPECT_EQ(v.part_models[slot_of("steer3")], nullptr);
    for (int s = 0; s < 4; ++s) EXPECT_NE(v.part_models[kSlotWheel1 + s], nullptr) << s;
    EXPECT_EQ(v.part_models[kSlotWheel1]->parent, v.part_models[slot_of("steer1")]);
    // The model's box runs x 0..0.4 and y -0.3..0: the gear follows the last wheel of each kind.
    EXPECT_FLOAT_EQ(v.main_gear_x, 2 * (1 + 0.2f));
    // The bottom of the box is 0.3 below the wheel's origin at 0.5, giving 0.2, or 0.4 after
    // scaling by 2.
    EXPECT_FLOAT_EQ(v.main_gear_y, 2 * (0.5f - 0.3f));
    // The two unsteered wheels lie at -2 and -2.5; the last one wins, so the result is -5 and not
    // -4.
    EXPECT_FLOAT_EQ(v.main_gear_z, 2 * -2.5f);
    EXPECT_FLOAT_EQ(v.nose_gear_z, 2 * 2.0f);
}

// Odd counts and broken text must still give finite gear values and bind just the wheels whose
// model files exist. In the last case wheel2.x is absent, yet wheel3.x after it is still bound,
// giving 2.
TEST_F(PartsFile, HostileWheelBlocks) {
    model("wheel1.x");
    model("wheel3.x");
    struct Case {
        const char* text;
        int wheels;
    };
    const Case cases[] = {{"12 [n_wheels]\n", 2},   // only wheel1.x and wheel3.x exist
                          {"-3 [n_wheels]\n", 0},
                          {"2 [n_wheels]\n1 [x] nonsense [y]", 1},
                          {"1 [n_wheels]\n", 1},  // a cut block reads as zeros
                          {"3 [n_wheels] 0 [x] 0 [y] 0 [z] 1 [s] 0 [x] 0 [y] 0 [z] 1 [s] 0 [x] 0 [y] 0 [z] 1 [s]", 2}};
    for (const Case& c : cases) {
        VehicleObject car;
        std::snprintf(car.name, sizeof(car.name), "craft");
        ASSERT_EQ(hier_node_create(car.main_model), 0);
        // Read before parsing, so that the case without wheels can check that the default gear
        // position is left alone.
        const float gear = car.main_gear_x;
        vehicle_parse_wheels_cfg(car, c.text, std::strlen(c.text));
        int wheels = 0;
        // Counts filled wheel slots rather than trusting the number in the text: a wheel without a
        // model leaves its slot null and adds 0.
        for (int s = 0; s < kWheelPartSlots; ++s) wheels += car.part_models[kSlotWheel1 + s] != nullptr;
        EXPECT_EQ(wheels, c.wheels) << c.text;
        EXPECT_TRUE(std::isfinite(car.main_gear_x) && std::isfinite(car.nose_gear_y)) << c.text;
        if (c.wheels == 0) {
            EXPECT_EQ(car.main_gear_x, gear) << c.text;
        }
        hier_node_release(car.main_model);
    }
}

}  // namespace
