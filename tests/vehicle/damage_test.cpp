// The damage model: "damage.cfg" lines to entries and its bad input, shots
// counted before a level rises, the swap for a damaged version, breaking off
// with a contained part, the consequences for elements, pilot and fuel, crash
// damage by depth and speed, collisions and the round's hit test.
#include <cmath>
#include <cstring>
#include <string>

#include "app/app.h"
#include "scene/hier_node.h"
#include "support/temp_folder.h"
#include "tools/content/vehicle_shapes.h"
#include "vehicle/vehicle_local.h"
#include "demo_vehicles.h"
#include "vehicle_fixture.h"

namespace {

// A body with left and right wings and ailerons, an elevator and an engine.
const char* const kElements =
    "body [element]\n1000 [mass]\n"
    "wing [element]\n8 [wing_sur]\nwingl [control]\n"
    "wing [element]\n8 [wing_sur]\nwingr [control]\n"
    "wing [element]\n2 [wing_sur]\naileronl [control]\n"
    "wing [element]\n2 [wing_sur]\nelevator [control]\n"
    "motor [element]\n100 [motor_hp]\n2000 [max_thrust]\n400 [fuel_time]\n5000 [rpm_max]\n1000 [rpm_min]\n"
    "engine [control]\n";

// Parts as (name, centre in the model, size); the wing tip hangs lowest.
struct PartShape {
    // Looked up by this exact text, both in the model file written below and by the frame searches
    // in the tests.
    const char* name;
    Vec3 at, size;
};
// The order is part of the fixture: model() adds the parts in this order, and a hit is reported by
// its place counted from 1, so aileronl is 3. Inserting a part before it would change the number
// the peer record test expects.
const PartShape kParts[] = {
    {"fuselage", {0, 0, 0}, {1, 1, 6}},        {"wingl", {-3, 0, 0}, {4, 0.2f, 1.5f}},
    {"aileronl", {-4, -0.6f, -1}, {1.5f, 0.1f, 0.4f}}, {"wingr", {3, 0, 0}, {4, 0.2f, 1.5f}},
    {"pilot", {0, 0.6f, 1}, {0.5f, 0.5f, 0.5f}}, {"fuel", {0, 0, -1}, {0.5f, 0.5f, 1}},
};

// Writes a model of the named parts (all of kParts when empty) and loads it under the body frame.
HierNode* model(VehicleObject& v, const char* file, std::initializer_list<const char*> only, bool hidden) {
    // The parts hang as children of one root, so each stays a separate frame that can be found by
    // name, swapped or disabled without touching its neighbours.
    ShapeFrame root{"root", {}, {}, {}};
    for (const PartShape& p : kParts) {
        bool wanted = only.size() == 0;
        for (const char* n : only) wanted = wanted || std::strcmp(n, p.name) == 0;
        if (!wanted) continue;
        root.child(p.name, p.at).mesh.box({0, 0, 0}, p.size, {0.5f, 0.5f, 0.5f});
    }
    EXPECT_TRUE(write_shape(file, root));
    HierNode* node = nullptr;
    EXPECT_EQ(hier_node_create_child(v.body_frame, node), 0);
    EXPECT_TRUE(node->hier_node_load(file));
    // A hidden model still holds its frames: the damage models serve as a store of hit shapes and
    // replacement parts while only the main model is shown.
    node->enabled = hidden ? 0 : 1;
    v.body_frame->scene_frame_update_transform();
    return node;
}

// Gives each test a vehicle at height 50 with two full copies of the parts: the main model, which
// is shown and loses or swaps parts, and the hidden damage model 0, whose frames keep the damage
// state. Tests hit a part of the second and look for the result in the first.
class DamageTest : public testing::Test {
protected:
    void SetUp() override {
        v = vehicle_from_elements(kElements, kAirplane, 0, 50, 0);
        v->main_model = model(*v, "main.x", {}, false);
        v->damage_models[0] = model(*v, "damage0.x", {}, true);
        // The message line belongs to the application and outlives a test, so text from an earlier
        // one has to be cleared.
        message_line()[0] = 0;
    }
    // Parts left out of the list have no damaged version at this level, which is how the tests
    // tell a swap from a level that only rises.
    void load_damage_model(int level, std::initializer_list<const char*> names) {
        v->damage_models[level] = model(*v, ("damage" + std::to_string(level) + ".x").c_str(), names, true);
    }
    void rules(const char* text) { vehicle_parse_damage_cfg(*v, text, std::strlen(text)); }
    // The name must exist in damage model 0, since the search result is dereferenced unchecked. A
    // broken-off part can still be asked for, because there it is disabled and not removed.
    SceneFrame& part(const char* name) { return *vehicle_find_named_frame(v->damage_models[0], name); }
    // Returns null once the part has broken off, and the damaged version's frame after a swap, so
    // a pointer taken before a hit may no longer be the shown part.
    SceneFrame* shown(const char* name) { return vehicle_find_named_frame(v->main_model, name); }
    // The result is not simply "was struck": it is false while shots are only counted, and also
    // when the level rises but no damage model exists for it.
    bool hit(const char* name) { return vehicle_on_hit(*v, world, part(name), true); }
    int level(const char* name) { return vehicle_damage_part(*v, part(name)).level; }
    // Gives the first element with that control code, or null when the vehicle has none.
    RigidBody* element(ControlCode c) {
        for (int i = 0; i < v->element_count; ++i)
            if (v->elements[i]->control == c) return v->elements[i];
        return nullptr;
    }

    // Members are destroyed in reverse order, so the vehicle goes before the world and the folder
    // declared above it.
    TempFolder folder{"quorlan_damage_"};
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v;
};

TEST_F(DamageTest, DamageFileLinesBecomeEntries) {
    // Of these eight lines four become entries: the comment, the blank line and the two burst
    // lines add none.
    rules("// a comment line\n"
          "WingL 2 smoke fire\n"
          "aileronl 3 shots\n"
          "wingl contain aileronl\n"
          "* 5 explode break engine pilot fuel\n"
          "\n"
          "[burst] 20 0.5 40\n"
          "[flak] 30 6 100\n");
    ASSERT_EQ(v->damage_entry_count, 4);
    struct Expect {
        const char* part;
        int level, shots, effects;
        const char* contained;
    };
    // Names come out in lower case (WingL becomes wingl). A number before "shots" is a shot count
    // and leaves the level at 1, while a "contain" line has level 0 and carries the second name.
    const Expect expected[] = {
        {"wingl", 2, 0, kDamageSmoke | kDamageFire, ""},
        {"aileronl", 1, 3, 0, ""},
        {"wingl", 0, 0, kDamageContain, "aileronl"},
        {"*", 5, 0, kDamageExplode | kDamageBreak | kDamageEngine | kDamagePilot | kDamageFuel, ""},
    };
    for (int i = 0; i < 4; ++i) {
        const DamageEntry& e = v->damage_entries[i];
        EXPECT_STREQ(e.part, expected[i].part) << i;
        EXPECT_EQ(e.level, expected[i].level) << i;
        EXPECT_EQ(e.shots, expected[i].shots) << i;
        EXPECT_EQ(e.effects, expected[i].effects) << i;
        EXPECT_STREQ(e.contained, expected[i].contained) << i;
    }
    EXPECT_FLOAT_EQ(v->burst_speed, 20.0f);
    EXPECT_FLOAT_EQ(v->burst_size, 0.5f);
    EXPECT_EQ(v->burst_count, 40);
    EXPECT_FLOAT_EQ(v->flak_burst_speed, 30.0f);
    EXPECT_FLOAT_EQ(v->flak_burst_size, 6.0f);
    EXPECT_EQ(v->flak_burst_count, 100);
}

TEST_F(DamageTest, BadDamageLinesAreSkippedAndBurstsKeepTheirValues) {
    const std::string long_name(300, 'a');
    // Each line breaks one or more rules: an overlong name, a missing number, and levels that are
    // negative, huge, not a number or above 5. The burst lines hold values that are not finite or
    // are negative, and must leave the defaults checked below.
    const std::string text = long_name + " 2 smoke\n" + "wingl shots\n" + "wingl -3\n" + "wingl 1e9\n" +
                             "wingl nan fire\n" + "wingl 7 smoke\n" + "..\\..\\x contain " + long_name + "\n" +
                             "[burst] nan -1\n" + "[flak] inf\n" + "wingr 2 sm";  // cut short
    rules(text.c_str());
    // Only the last line survives: its level is complete, and the cut-off effect word does not
    // cost it the entry.
    ASSERT_EQ(v->damage_entry_count, 1);
    EXPECT_STREQ(v->damage_entries[0].part, "wingr");
    EXPECT_EQ(v->damage_entries[0].level, 2);
    EXPECT_FLOAT_EQ(v->burst_speed, 10.0f);
    EXPECT_FLOAT_EQ(v->burst_size, 0.1f);
    EXPECT_FLOAT_EQ(v->flak_burst_speed, 15.0f);

    std::string many;
    for (int i = 0; i < 300; ++i) many += "wingl 1\n";
    many += "[burst] 12 1 5\n";
    rules(many.c_str());
    EXPECT_EQ(v->damage_entry_count, kMaxDamageEntries);
    EXPECT_FLOAT_EQ(v->burst_speed, 12.0f);  // bursts still read past a full table
}

TEST_F(DamageTest, APartNeedingThreeShotsRisesOnEveryThird) {
    rules("aileronl 3 shots\n");
    EXPECT_FALSE(hit("aileronl"));
    EXPECT_STREQ(message_line(), "hit = aileronl   shots = 1 of 3");
    EXPECT_FALSE(hit("aileronl"));
    EXPECT_STREQ(message_line(), "hit = aileronl   shots = 2 of 3");
    EXPECT_EQ(level("aileronl"), 0);
    (void)hit("aileronl");
    EXPECT_EQ(level("aileronl"), 1);
    // The fourth shot is the first of a new group of three, so the level stays at 1 until the
    // sixth.
    EXPECT_FALSE(hit("aileronl"));
    EXPECT_EQ(level("aileronl"), 1);
}

// The player's vehicle queues the place of each part it is hit on in its damage model's part
// list; a peer's copy of it, given the record, hits that part once when the record is played
// and not again on later frames. A number past the list hits nothing.
TEST_F(DamageTest, AHitCarriedInAPeersRecordHitsThatPartOnce) {
    // With three shots needed, one hit stays visible as a count of 1 at level 0, and a hit applied
    // twice would show as 2.
    rules("* 3 shots\n");
    v->current_vehicle_flag = true;
    (void)hit("aileronl");
    ASSERT_EQ(v->hit_event_count, 1);
    const uint8_t reported = v->event_queue[0];
    EXPECT_EQ(reported, 3) << "fuselage, wingl, aileronl";
    v->current_vehicle_flag = false;
    // Wipes the count left by the vehicle's own hit, so that any shot found later came from the
    // record.
    vehicle_damage_part(*v, part("aileronl")).shots = 0;
    for (int k = 0; k < kReceivedRecords; ++k) {
        VehicleStateRecord r{};
        r.time = 1000 + 200 * k;
        r.position[1] = 50.0f;
        // Only the newest record carries hits; the others are zeroed by their initialiser. The 200
        // lies far past the six parts and tests the range check.
        if (k == kReceivedRecords - 1) r.hit_events[0] = reported, r.hit_events[1] = 0, r.hit_events[2] = 200;
        ASSERT_TRUE(vehicle_receive_record(*v, 7, "far pilot", r, 0.0f));
    }
    for (int frame = 0; frame < 3; ++frame) {
        world.frame_time = 0.02f;
        world.frame.tick_ms += 20;
        vehicle_take_inbox(*v, world);
        vehicle_remote_step(*v, world);
    }
    for (const PartShape& p : kParts)
        EXPECT_EQ(vehicle_damage_part(*v, part(p.name)).shots, std::strcmp(p.name, "aileronl") == 0 ? 1 : 0) << p.name;
    EXPECT_STREQ(message_line(), "hit = aileronl   shots = 1 of 3");
    // The copy must not queue the hit it was told about, or it would report it onward as its own.
    EXPECT_EQ(v->hit_event_count, 0);
}

TEST_F(DamageTest, ALevelSwapsTheShownPartForItsDamagedVersion) {
    load_damage_model(1, {"wingl"});
    v->part_models[kSlotAileronL] = shown("wingl");  // any slot holding the part
    // Taken before the hit, because the swap moves this frame out of damage model 1 and under the
    // main model, where the later checks expect the very same frame.
    SceneFrame* damaged = vehicle_find_named_frame(v->damage_models[1], "wingl");
    SceneFrame* parent = shown("wingl")->parent;
    EXPECT_TRUE(hit("wingl"));
    EXPECT_STREQ(message_line(), "hit = wingl   orig = wingl   broken = wingl   damage = 1");
    EXPECT_EQ(shown("wingl"), damaged);
    EXPECT_EQ(damaged->parent, parent);
    EXPECT_EQ(v->part_models[kSlotAileronL], damaged);
    EXPECT_EQ(vehicle_find_named_frame(v->damage_models[1], "wingl"), nullptr);

    // Without a damaged version the level still rises and the part stays.
    SceneFrame* wingr = shown("wingr");
    EXPECT_TRUE(hit("wingr"));
    EXPECT_STREQ(message_line(), "hit = wingr   orig = wingr   broken = NULL   damage = 1");
    EXPECT_EQ(shown("wingr"), wingr);
    // Without damage model 2 a level is only counted.
    EXPECT_FALSE(hit("wingr"));
    EXPECT_EQ(level("wingr"), 2);
}

TEST_F(DamageTest, TheLastLevelBreaksOffThePartAndWhatItContains) {
    rules("wingl contain aileronl\n");
    // No entry asks for several shots, so each hit raises the level by one. Damage models 1 to 4
    // are not loaded, so the wing stays as it is until the fifth hit.
    for (int i = 0; i < 4; ++i) (void)hit("wingl");
    EXPECT_TRUE(hit("wingl"));
    EXPECT_STREQ(message_line(), "hit = wingl   orig = wingl   damage = 5");
    EXPECT_EQ(shown("wingl"), nullptr);
    EXPECT_EQ(shown("aileronl"), nullptr);
    EXPECT_NE(shown("wingr"), nullptr);
    EXPECT_EQ(part("wingl").enabled, 0);
    EXPECT_EQ(part("aileronl").enabled, 0);
    EXPECT_EQ(part("wingr").enabled, 1);
}

TEST_F(DamageTest, DamagedPartsWeakenTheirElements) {
    RigidBody* wl = element(ControlCode::wingl);
    RigidBody* wr = element(ControlCode::wingr);
    RigidBody* al = element(ControlCode::aileronl);
    RigidBody* motor = element(ControlCode::engine);
    ASSERT_TRUE(wl && wr && al && motor);
    vehicle_damage_part(*v, world, "aileronl", 1);
    // Aileron damage also weakens the wing on its own side: 8 falls to 5.2 and the aileron's 2 to
    // 1.3, while the right wing keeps its 8.
    EXPECT_FLOAT_EQ(wl->wing_sur, 8.0f * 0.65f);
    EXPECT_FLOAT_EQ(al->wing_sur, 2.0f * 0.65f);
    EXPECT_FLOAT_EQ(wr->wing_sur, 8.0f);

    motor->fuel_left = 400.0f;
    vehicle_damage_part(*v, world, "engine", 1);
    vehicle_damage_part(*v, world, "engine", 2);
    // Power goes 100, 75, 50; a quarter of the current value would have left 56.25. The rpm limits
    // below end at 0.64 of their start, as two steps of 0.8 would give.
    EXPECT_FLOAT_EQ(motor->motor_hp, 50.0f);  // a quarter of the first value, twice
    EXPECT_FLOAT_EQ(motor->max_thrust, 1000.0f);
    EXPECT_FLOAT_EQ(motor->fuel_left, 200.0f);
    EXPECT_FLOAT_EQ(motor->rpm_max, 5000.0f * 0.64f);
    EXPECT_FLOAT_EQ(motor->rpm_min, 1000.0f * 0.64f);
}

TEST_F(DamageTest, TheFourthPilotHitTakesThePlayersControls) {
    v->current_vehicle_flag = true;
    v->autopilot_on = false;
    v->bank = 0.3f;
    // The first three hits are only counted; the autopilot takes over on the fourth.
    for (int i = 0; i < 3; ++i) vehicle_damage_part(*v, world, "pilot", 1);
    EXPECT_FALSE(v->autopilot_on);
    vehicle_damage_part(*v, world, "pilot", 1);
    EXPECT_TRUE(v->autopilot_on);
    EXPECT_EQ(v->autopilot_mode, kAltitudeHold | kHeadingHold);
    EXPECT_FLOAT_EQ(v->commanded_heading, 300.0f);
    EXPECT_FLOAT_EQ(v->target_altitude, 0.0f);
    EXPECT_EQ(v->damage_counters[kHitFlag], 1);
    EXPECT_STREQ(message_line(), "Pilot was hit - control is disabled");

    // Another vehicle's pilot keeps flying it.
    auto other = vehicle_from_elements(kElements, kAirplane, 0, 50, 0);
    // current_vehicle_flag is not set on this one, so even a fifth hit leaves its autopilot off.
    other->autopilot_on = false;
    for (int i = 0; i < 5; ++i) vehicle_damage_part(*other, world, "pilot", 1);
    EXPECT_FALSE(other->autopilot_on);
}

TEST_F(DamageTest, ThreeFuelHitsDrainAQuarterEachAndTheFourthBreaksTheVehicle) {
    load_damage_model(3, {"fuselage"});
    load_damage_model(4, {"wingl", "wingr"});
    RigidBody* motor = element(ControlCode::engine);
    motor->fuel_left = 400.0f;
    for (int i = 1; i <= 3; ++i) {
        v->vehicle_hit_fuel();
        EXPECT_FLOAT_EQ(motor->fuel_left, 400.0f - 100.0f * static_cast<float>(i)) << i;
    }
    EXPECT_FALSE(v->broken);
    // Both frames are fetched before the fourth hit, since breaking the vehicle replaces the shown
    // fuselage and drops the wing versions from damage model 4.
    SceneFrame* wingl = shown("wingl");
    SceneFrame* dented = vehicle_find_named_frame(v->damage_models[3], "fuselage");
    vehicle_fuel_hit(*v, world);
    EXPECT_TRUE(v->broken);
    EXPECT_EQ(v->damage_counters[kHitFlag], 1);
    EXPECT_EQ(wingl->enabled, 0);  // its level-4 version fell away
    EXPECT_EQ(vehicle_find_named_frame(v->damage_models[4], "wingl"), nullptr);
    EXPECT_EQ(shown("fuselage"), dented);
    EXPECT_EQ(shown("fuel")->enabled, 1);
}

TEST_F(DamageTest, GroundCrashesDamagePartsInTheSurfaceBySpeedSquared) {
    // The vehicle sits so that only the aileron dips below ground + 1 m.
    world.ground = 48.4f;
    // The limit is 48.4 + 1 = 49.4. The aileron's underside is at 50 - 0.6 - 0.05 = 49.35, just
    // below it; the fuselage ends at 49.5 and the wings at 49.9. A speed of -2 squares to 4, hence
    // level 4.
    vehicle_crash_damage(*v, world, kCrashGround, -2.0f);
    EXPECT_EQ(level("aileronl"), 4);
    EXPECT_EQ(level("wingl"), 0);
    EXPECT_NE(shown("aileronl"), nullptr);
    // Here 3 squared is 9, past the top level, so the part ends at 5 and breaks off.
    vehicle_crash_damage(*v, world, kCrashGround, -3.0f);
    EXPECT_EQ(level("aileronl"), 5);
    EXPECT_EQ(shown("aileronl"), nullptr);
    EXPECT_EQ(part("aileronl").enabled, 0);
}

TEST_F(DamageTest, ACollisionDamagesTheVehicleItRamsNearTheImpactPoint) {
    auto other = vehicle_from_elements(kElements, kAirplane, 6, 50, 0);
    other->main_model = model(*other, "other_main.x", {}, false);
    other->damage_models[0] = model(*other, "other_damage0.x", {}, true);
    // The vehicles stand 6 apart with radii adding up to 10, so they touch; at x = 100 further
    // down they do not, and the level stays as it was.
    other->mass_frame->radius = v->mass_frame->radius = 5.0f;
    world.table = {v.get(), other.get()};
    v->airspeed = 3.4f;
    // The other vehicle is centred on x = 6 and its left wing 3 to the left of that, which puts
    // the wing's centre exactly here. Its right wing, around x = 9, is out of reach. The airspeed
    // of 3.4 yields level 3.
    v->root_body->impact_point = Vec3{3, 50, 0};  // at the other's left wing
    vehicle_check_collisions(*v, world);
    EXPECT_EQ(vehicle_damage_part(*other, *vehicle_find_named_frame(other->damage_models[0], "wingl")).level, 3);
    EXPECT_EQ(vehicle_damage_part(*other, *vehicle_find_named_frame(other->damage_models[0], "wingr")).level, 0);
    EXPECT_EQ(level("wingl"), 0);  // the rammer is not damaged by this call

    other->mass_frame->scene_frame_set_position(100, 50, 0);
    vehicle_check_collisions(*v, world);
    EXPECT_EQ(vehicle_damage_part(*other, *vehicle_find_named_frame(other->damage_models[0], "wingl")).level, 3);
}

TEST_F(DamageTest, ARoundHitsThePartItPasses) {
    EXPECT_FALSE(vehicle_hit_test(*v, world, Vec3{0, 80, 0}, Vec3{0, 0, 300}));
    // The right wing's box spans x 1 to 5, y 49.9 to 50.1 and z -0.75 to 0.75, so this motionless
    // round lies inside it. The round above passes 30 higher.
    EXPECT_TRUE(vehicle_hit_test(*v, world, Vec3{3.5f, 50.05f, 0.2f}, Vec3{0, 0, 0}));
    EXPECT_EQ(level("wingr"), 1);
    // The hit test works on the hidden model and must leave it hidden.
    EXPECT_EQ(v->damage_models[0]->enabled, 0);
    // A broken-off part is hit no more.
    part("wingr").enabled = 0;
    EXPECT_FALSE(vehicle_hit_test(*v, world, Vec3{3.5f, 50.05f, 0.2f}, Vec3{0, 0, 0}));
    // Without damage model 0 nothing is hit.
    v->damage_models[0] = nullptr;
    // The point is the middle of the fuselage, which would count as a hit if the model were there.
    // This has to come last, as part() needs damage model 0.
    EXPECT_FALSE(v->vehicle_test_hit(Vec3{0, 50, 0}, Vec3{0, 0, 0}));
}

TEST_F(DamageTest, AWingOverloadBreaksTheWingsDamageModelFourHas) {
    // With only the left wing in damage model 4, the right one must come through without even a
    // raised level.
    load_damage_model(4, {"wingl"});
    vehicle_check_wing_overload(*v, world);
    EXPECT_EQ(shown("wingl"), nullptr);
    EXPECT_NE(shown("wingr"), nullptr);
    EXPECT_EQ(level("wingr"), 0);
}

TEST(DemoDamage, TheJetsWingTakesRoundsUntilItBreaksOff) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    auto jet = demo.load(kAirplane, world, Vec3{0, 300, 0}, 0, true);
    ASSERT_TRUE(jet);
    for (HierNode* m : jet->damage_models) EXPECT_NE(m, nullptr);
    EXPECT_EQ(jet->damage_entry_count, 13);
    SceneFrame* wing = vehicle_find_named_frame(jet->damage_models[0], "wingl");
    ASSERT_NE(wing, nullptr);
    // The model is enabled just for the transform update, so that the world point taken from the
    // wing below is current, and then hidden again.
    jet->damage_models[0]->enabled = 1;
    jet->damage_models[0]->scene_frame_update_transform();
    jet->damage_models[0]->enabled = 0;
    const Vec3 c = (wing->box_min + wing->box_max) * 0.5f;
    const Vec3 at = wing->scene_frame_world_point(c.x, c.y, c.z);
    int hits = 0;
    // Rounds at rest in the centre of the wing's box; the five of them carry the wing to the level
    // at which it breaks off.
    for (int i = 0; i < 5; ++i) hits += vehicle_hit_test(*jet, world, at, Vec3{0, 0, 0}) ? 1 : 0;
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(vehicle_find_named_frame(jet->main_model, "wingl"), nullptr);
    EXPECT_EQ(vehicle_find_named_frame(jet->main_model, "aileronl"), nullptr);  // contained
    EXPECT_NE(vehicle_find_named_frame(jet->main_model, "wingr"), nullptr);
    // A sixth round may still strike some other part at this point, so a hit alone is no failure;
    // it is one only if the wing in damage model 0 is still enabled.
    EXPECT_FALSE(vehicle_hit_test(*jet, world, at, Vec3{0, 0, 0}) &&
                 vehicle_find_named_frame(jet->damage_models[0], "wingl")->enabled);
}

}  // namespace
