// The computer pilot's orders: what each sets on the autopilot and the
// controls, when each ends, the landing pattern about a runway worked out by
// hand, and the target search with a weapon double on the stations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_frame.h"
#include "app/faces/weapon.h"
#include "scene/hier_node.h"
#include "support/null_neighbours.h"
#include "vehicle_scenes.h"

namespace {

// A flat world with one allied airfield and a record of what the pilots said and spoke,
// and of the vehicles the camera left and the scene was asked to remove.
struct PilotWorld : FlatVehicleWorld {
    std::vector<VehicleAirfield> fields;
    std::vector<std::string> said, spoken;
    int left = 0, removals = 0;
    void airfields(int32_t, std::vector<VehicleAirfield>& out) override { out = fields; }
    void message(const char* text) override { said.emplace_back(text); }
    void speak(const char* text) override { spoken.emplace_back(text); }
    bool leave_view(VehicleObject&) override { return ++left, true; }
    void mark_for_removal(VehicleObject&) override { ++removals; }
};

// A station's weapon that counts its shots and reports fixed target angles.
struct WeaponDouble : Weapon {
    int shots = 0;
    float heading = 0, elevation = 0;
    void weapon_fire() override { ++shots; }
    void weapon_target_angles(float& h, float& e) override { h = heading, e = elevation; }
};

std::unique_ptr<VehicleObject> pilot(const char* name, const Vec3& at, float heading = 0) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof v->name, "%s", name);
    EXPECT_TRUE(scene_frame_create_child(nullptr, v->mass_frame, "mass"));
    v->mass_frame->scene_frame_set_position(at.x, at.y, at.z);
    v->mass_frame->scene_frame_update_transform();
    v->heading = heading;
    v->altitude = at.y;
    v->height_above_ground = at.y;
    v->airspeed = 50;
    v->ref_speed = 25;
    return v;
}

void orders(VehicleObject& v, const char* text) {
    mission_script_parse(v.script, text, std::strlen(text), "test.txt");
    v.script.verbal = false;
}

class PilotTest : public ::testing::Test {
protected:
    NeighboursScope neighbours_scope;
    PilotWorld world;
    std::unique_ptr<VehicleObject> v = pilot("plane", {0, 0, 0});
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.next_frame();
            mission_script_execute_step(v->script, *v, world);
        }
    }
};

// Take-off sets the climb and the levers, and ends 30.48 m above the ground with the gear up.
TEST_F(PilotTest, TakeOffEndsAboveOneHundredFeet) {
    orders(*v, "takeoff\nfly heading 90 altitude 1000\n");
    v->height_above_ground = 0;
    v->heading = 0.3f;
    v->waypoints.next = 2;
    step();
    EXPECT_STREQ(v->script.status_text, "Take Off");
    EXPECT_TRUE(v->autopilot_on && v->engine_on && v->gear_down);
    EXPECT_EQ(v->waypoints.next, 0);  // the pilot's own orders steer, not the route
    EXPECT_FLOAT_EQ(v->target_altitude, 304.8f);
    EXPECT_FLOAT_EQ(v->commanded_heading, 0.3f);
    EXPECT_EQ(v->flaps_step, 1);
    EXPECT_TRUE(v->pilot_running);  // a foot-launched wing takes its run
    v->height_above_ground = 30.0f;
    step(10);
    EXPECT_EQ(v->script.current_step, 0);
    v->height_above_ground = 30.6f;
    step();
    EXPECT_EQ(v->script.current_step, 1);
    EXPECT_FALSE(v->gear_down);
    EXPECT_EQ(v->flaps_step, 0);
    // "fly heading 90 altitude 1000" flies east at 304.8 m and never arrives.
    step(600);
    EXPECT_EQ(v->script.current_step, 1);
    EXPECT_NEAR(v->commanded_heading, 1.5707963f, 1e-6f);
    EXPECT_NEAR(v->target_altitude, 304.8f, 1e-3f);
    EXPECT_EQ(v->autopilot_mode, kAltitudeHold | kHeadingHold | kTerrainLookahead);
}

// Navigation ends once the destination is passed within max(0.5 x airspeed, 50 m); a waypoint
// the lists do not hold sends the vehicle back to where the script started.
TEST_F(PilotTest, NavigationArrivesPastTheClosestPoint) {
    orders(*v, "fly waypoint c\nfly waypoint a\nstay\n");
    v->waypoints.count = 1;
    world.scene_to_geo(0, 1000, v->waypoints.longitude[0], v->waypoints.latitude[0]);
    step(2);
    EXPECT_STREQ(v->script.status_text, "Navigation");
    EXPECT_FLOAT_EQ(v->script.destination_longitude, v->script.origin_longitude);
    EXPECT_FLOAT_EQ(v->script.destination_latitude, v->script.origin_latitude);
    // The origin lies under the vehicle: the first growing distance ends the step.
    v->mass_frame->scene_frame_set_position(0, 0, 10);
    step();
    EXPECT_EQ(v->script.current_step, 1);
    step();
    for (float z : {900.0f, 960.0f, 990.0f}) {
        v->mass_frame->scene_frame_set_position(0, 0, z);
        step();
        EXPECT_NEAR(v->commanded_heading, 0.0f, 1e-3f);  // waypoint A lies north
    }
    EXPECT_EQ(v->script.current_step, 1);
    v->mass_frame->scene_frame_set_position(0, 0, 1020);
    step();
    EXPECT_EQ(v->script.current_step, 2);
}

// The pattern about a runway heading east (direction 0) at the origin, at 50 m/s with a
// reference speed of 25: k 1, D 800 m, R 2 x 25^2 / 9.81 m.
TEST_F(PilotTest, LandingLegsAboutAFixedRunway) {
    float lon = 0, lat = 0;
    world.scene_to_geo(0, 0, lon, lat);
    world.fields.push_back({lon, lat, 0.0f});
    orders(*v, "land\n");
    v->mass_frame->scene_frame_set_position(3000, 500, 3000);
    v->height_above_ground = 100;
    step();
    const float R = 2 * 25.0f * 25.0f / 9.81f;
    struct Leg {
        int leg;
        float x, z, height;
    } legs[] = {
        {2, 800, 800, 800 / 3.28084f},
        {3, -800 + R, 800, 800 / 3.28084f},
        {4, -800, R, 500 / 3.28084f},
        {5, 0, 0, 0},
        {6, 2400, 0, 0},
    };
    for (const Leg& l : legs) {
        float x = 0, z = 0;
        world.geo_to_scene(v->script.landing_table[1][l.leg], v->script.landing_table[2][l.leg], x, z);
        EXPECT_NEAR(x, l.x, 0.5f) << "leg " << l.leg;
        EXPECT_NEAR(z, l.z, 0.5f) << "leg " << l.leg;
        EXPECT_NEAR(v->script.landing_table[0][l.leg], l.height, 1e-3f) << "leg " << l.leg;
    }
    EXPECT_EQ(v->script.step_active, 2);
    EXPECT_STREQ(v->script.status_text, "Landing");
    // Each leg's point reached gives the next leg its name and lowers the gear.
    for (const char* name : {"Downwind", "Base", "Final", "Flare"}) {
        const int leg = v->script.step_active;
        float x = 0, z = 0;
        world.geo_to_scene(v->script.landing_table[1][leg], v->script.landing_table[2][leg], x, z);
        v->mass_frame->scene_frame_set_position(x, 100, z);
        v->gear_down = false;
        step();
        EXPECT_STREQ(v->script.status_text, name);
        EXPECT_TRUE(v->gear_down);
    }
    v->on_ground = true;
    v->mass_frame->scene_frame_set_position(500, 0, 0);
    v->airspeed = 5;
    step();
    EXPECT_STREQ(v->script.status_text, "Touchdown");
    EXPECT_FALSE(v->engine_on);
    EXPECT_EQ(v->script.current_step, 0);
    v->airspeed = 0.9f;
    step();
    EXPECT_STREQ(v->script.status_text, "Stopped");
    EXPECT_EQ(v->script.current_step, 1);
}

// The nearest field by ground distance, longitude wrapped at the date line.
TEST_F(PilotTest, NearestAirfieldWrapsLongitude) {
    world.longitude = 179.9f, world.latitude = 0;
    world.fields = {{170.0f, 0.0f, 1.0f}, {-179.95f, 0.0f, 2.0f}, {179.9f, 5.0f, 3.0f}};
    ai_nearest_airfield(v->script, *v, world);
    EXPECT_FLOAT_EQ(v->script.destination_longitude, -179.95f);
    EXPECT_FLOAT_EQ(v->script.airfield_search[2], 2.0f);
    world.fields.clear();
    v->script.origin_longitude = 1, v->script.origin_latitude = 2;
    v->heading = 0.7f;
    ai_nearest_airfield(v->script, *v, world);
    EXPECT_FLOAT_EQ(v->script.destination_latitude, 2.0f);
    EXPECT_FLOAT_EQ(v->script.airfield_search[2], 0.7f);
}

// A wreck ends its flying order once it lies on the ground; the turn from -3 rad commands 2.78.
TEST_F(PilotTest, TurnsAndWrecks) {
    orders(*v, "turn left\nturn right\n");
    v->heading = -3.0f;
    step(2);
    EXPECT_STREQ(v->script.status_text, "Turning Left");
    EXPECT_NEAR(v->commanded_heading, 2.7831853f, 1e-5f);
    std::unique_ptr<VehicleObject> wreck(make_vehicle("body [element]\n", kAirplane, {0, 300, 0}, {0, 0, 0}));
    ASSERT_NE(wreck, nullptr);
    wreck->root_body->wreck = true;
    orders(*wreck, "fly heading 90\nstay\n");
    wreck->commanded_heading = 0;
    for (int i = 0; i < 3; ++i) mission_script_execute_step(wreck->script, *wreck, world);
    EXPECT_EQ(wreck->script.current_step, 0);  // falling: nothing happens
    EXPECT_EQ(wreck->commanded_heading, 0.0f);
    wreck->on_ground = true;
    mission_script_execute_step(wreck->script, *wreck, world);
    EXPECT_EQ(wreck->script.current_step, 1);
}

// An engine that negative load stopped (a push in the pursuit) is started again by the orders
// that fly on it, once the slow load filter is back at 0 or more and while fuel is left; a
// stay, which stops the engine, leaves it stopped.
TEST_F(PilotTest, OrdersFlyingOnTheEngineStartItAgain) {
    float lon = 0, lat = 0;
    world.scene_to_geo(0, 0, lon, lat);
    world.fields.push_back({lon, lat, 0.0f});
    struct Case {
        const char* orders;
        float load, fuel;
        int32_t has_engine;
        bool restarted;
    } cases[] = {
        {"takeoff\n", 1, 100, 1, true},
        {"fly heading 90\n", 1, 100, 1, true},
        {"fly heading 90\n", 0, 100, 1, true},
        {"turn left\n", 1, 100, 1, true},
        {"land\n", 1, 100, 1, true},
        {"stay\n", 1, 100, 1, false},
        {"fly heading 90\n", -0.2f, 100, 1, false},
        {"fly heading 90\n", 1, 0, 1, false},
        {"fly heading 90\n", 1, 100, 0, false},
    };
    for (const Case& c : cases) {
        v = pilot("plane", {3000, 500, 3000});
        v->height_above_ground = 20;  // the take-off goes on below 30.48 m
        v->has_engine = 1;
        orders(*v, c.orders);
        step();  // the order's start
        v->engine_on = false;
        v->filtered_loads[0] = c.load;
        v->fuel_left = c.fuel;
        v->has_engine = c.has_engine;
        step();
        EXPECT_EQ(v->engine_on, c.restarted) << c.orders << " load " << c.load << " fuel " << c.fuel;
        EXPECT_EQ(v->script.current_step, 0) << c.orders;
    }
}

// Who may be engaged: the last eligible vehicle of the table is pursued.
TEST_F(PilotTest, TargetEligibility) {
    auto axis = pilot("axis", {0, 500, 2000});
    auto other = pilot("other", {0, 0, -1000});
    axis->side = 1, other->side = 1, v->side = 2;
    other->on_ground = true;
    world.table = {v.get(), axis.get(), other.get()};
    struct Case {
        const char* text;
        const char* expect;  // status after one frame
        float heading;
    } cases[] = {
        {"engage all all\nstay\n", "Engaging other", 3.14159265f},
        {"engage all air\nstay\n", "Engaging axis", 0.0f},
        {"engage all land\nstay\n", "Engaging other", 3.14159265f},
        {"engage all sea\nstay\n", "Seeking Targets", 0.0f},
        {"engage all all range 0.5\nstay\n", "Seeking Targets", 0.0f},
        {"engage me all\nstay\n", "Seeking Targets", 0.0f},
    };
    for (const Case& c : cases) {
        orders(*v, c.text);
        v->commanded_heading = 0;
        step(3);
        EXPECT_STREQ(v->script.status_text, c.expect) << c.text;
        EXPECT_NEAR(std::fabs(v->commanded_heading), c.heading, 1e-4f) << c.text;
    }
    other->side = 2;  // on our side now
    orders(*v, "engage all land\nstay\n");
    step(3);
    EXPECT_FALSE(v->pursuit_on);
    v->side = axis->side = other->side = 0;  // no side at all is one side
    orders(*v, "engage all all\nstay\n");
    step(3);
    EXPECT_STREQ(v->script.status_text, "Seeking Targets");
}

// Airborne, a gun fires only within 500 m and 0.05 rad of the nose; the kill ends "until kills 1".
TEST_F(PilotTest, GunFiresOnTheNoseAndKillsEndTheStep) {
    auto target = pilot("bandit", {0, 0, 300});
    target->side = 1, v->side = 2;
    world.table = {v.get(), target.get()};
    auto* gun = new WeaponDouble;
    gun->gun = true;
    v->station_weapons[0] = gun;
    v->station_count = 1;
    orders(*v, "engage all air range 5 fire 1\nuntil kills 1\nfly heading 0\nland\n");
    step(4);
    EXPECT_GT(gun->shots, 0);
    EXPECT_STREQ(v->script.status_text, "Shooting bandit");
    EXPECT_EQ(v->script.current_step, 2);
    target->mass_frame->scene_frame_set_position(100, 0, 300);  // 0.32 rad off the nose
    const int shots = gun->shots;
    step(3);
    EXPECT_EQ(gun->shots, shots);
    v->kill_count = 1;  // the scene counts the kill for the shooter
    step();
    EXPECT_EQ(v->script.current_step, 3);
    v->station_weapons[0] = nullptr;
    v->station_count = 0;
    delete gun;
}

// With verbal on, each new status is reported once as "name : status".
TEST_F(PilotTest, ReportsOnlyOnChange) {
    orders(*v, "verbal on\nturn left\n");
    step(5);
    ASSERT_EQ(world.said.size(), 1u);
    EXPECT_EQ(world.said[0], "plane : Turning Left");
    orders(*v, "print hello there\nturn left\n");
    world.said.clear();
    world.spoken.clear();
    step(3);
    ASSERT_EQ(world.said.size(), 1u);  // the print alone: verbal is off
    EXPECT_NE(world.said[0].find("hello there"), std::string::npos);
    ASSERT_EQ(world.spoken.size(), 1u);  // and it is spoken
    EXPECT_EQ(world.spoken[0], world.said[0]);
}

// "remove" takes only a computer-flown wreck at rest out of the scene; "repair" takes a
// wreck with a model out after ten seconds (the camera leaving it first when it is the
// player's), and mends anything else in place.
TEST_F(PilotTest, RemoveAndRepairTakeWrecksOutOfTheScene) {
    HierNode* model = nullptr;
    ASSERT_EQ(hier_node_create(model), 0);
    RigidBody root;
    rigid_body_construct(root);
    struct Case {
        const char* orders;
        bool broken, frozen, player, network, with_model;
        int frames;
        int removals, left, step;  // after the frames
    };
    const Case cases[] = {
        {"remove\nstay\n", false, true, false, false, true, 1, 0, 0, 1},
        {"remove\nstay\n", true, false, false, false, true, 5, 0, 0, 0},  // a wreck still moving
        {"remove\nstay\n", true, true, false, false, true, 1, 1, 0, 1},
        {"remove\nstay\n", true, true, true, false, true, 1, 0, 0, 1},   // the player's own
        {"remove\nstay\n", true, true, false, true, true, 1, 0, 0, 1},   // a network player's
        {"repair\nstay\n", true, true, false, false, true, 590, 0, 0, 0},  // ten seconds not yet up
        {"repair\nstay\n", true, true, false, false, true, 605, 1, 0, 1},
        {"repair\nstay\n", true, true, true, false, true, 605, 1, 1, 1},
        {"repair\nstay\n", true, true, false, false, false, 1, 0, 0, 1},  // no model: mended
        {"repair\nstay\n", false, true, false, false, true, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        orders(*v, c.orders);
        world.removals = world.left = 0;
        v->root_body = &root;
        root.frozen = c.frozen;
        v->broken = c.broken;
        v->current_vehicle_flag = c.player;
        v->network_player = c.network ? 1 : 0;
        v->main_model = c.with_model ? model : nullptr;
        step(c.frames);
        EXPECT_EQ(world.removals, c.removals) << c.orders << " case " << (&c - cases);
        EXPECT_EQ(world.left, c.left) << c.orders << " case " << (&c - cases);
        EXPECT_EQ(v->script.current_step, c.step) << c.orders << " case " << (&c - cases);
    }
    v->root_body = nullptr;
    v->main_model = nullptr;
    v->current_vehicle_flag = false;
    v->network_player = 0;
    hier_node_release(model);
}

}  // namespace
