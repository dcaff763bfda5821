// Weapon stations with a weapon double: "stores.cfg" to stations and its bad
// input, the count on the face, the sounds volume, the selection texts, aiming
// along the camera alone or by group, the weight of the stores, firing and
// reloading, the automatic engagement's retries and bursts, and the lock tone.
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/faces/weapon.h"
#include "support/null_neighbours.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// A weapon that loads unless its folder is "missing" and counts what it is asked to do.
// The kind comes from the folder name: "gun...", "rocket...", "guided...".
class DoubleWeapon : public Weapon {
public:
    // Stands in for reading a weapon's folder: the name must be set before this call, as kind,
    // mass and rounds all follow from it. A gun gets 0.1 mass and 500 rounds, any other kind 50
    // and a single round, which gives the stores' weight its round numbers. "missing" or a null
    // parent fails, so the parser has to drop that station.
    bool weapon_load(SceneFrame* parent) override {
        if (!parent || std::strcmp(name, "missing") == 0) return false;
        gun = std::strncmp(name, "gun", 3) == 0;
        weapon_guided = std::strncmp(name, "guided", 6) == 0;
        mass = gun ? 0.1f : 50.0f;
        max_rounds = gun ? 500 : 1;
        return true;
    }
    void weapon_update() override { ++updates; }
    void weapon_set_volume() override { ++volume_sets; }
    void weapon_slew() override { ++slews; }
    void weapon_aim() override { ++aims; }
    // Firing anything but a gun marks its round as flying until a test clears the flag, which is
    // how the hold on a second shot is provoked. A gun never sets it and can fire again at once.
    void weapon_fire() override {
        ++rounds_fired;
        if (!gun) round_in_flight = true;
    }
    bool weapon_can_engage(SceneFrame&) override { return reaches; }
    // Accepts whichever candidate it is offered and reports the same small bore each time, so a
    // test decides the target through the world's table alone.
    void weapon_check_target(SceneFrame& candidate, float& bore) override {
        target = &candidate;
        bore = 0.1f;
    }
    int updates = 0, slews = 0, aims = 0, volume_sets = 0;
    bool reaches = true;
};

class DoubleFactories : public NeighbourFactories {
public:
    Weapon* weapon_construct() const override { return new DoubleWeapon; }
};

// The members' order matters: the factories are built before the scope that refers to them, and
// the vehicle comes last so that it is destroyed first, while scope, factories and world still
// exist.
class StationsTest : public testing::Test {
protected:
    void SetUp() override {
        v = vehicle_from_elements("body [element]\n1000 [mass]\n", kBoat, 0, 0, 0);
        ASSERT_TRUE(scene_frame_create_child(v->body_frame, v->smoke_frame, "smoke_frame"));
        // 9810 is the bare weight that the stores' weight is later measured against.
        v->weight = 1000.0f * 9.81f;
        app().limited_ammo = 0;
        message_line()[0] = 0;
    }
    // The setting lives in the application, not in the fixture, so it is put back here even when
    // an assertion ended the test early.
    void TearDown() override { app().limited_ammo = 0; }
    void stores(const std::string& text) { ASSERT_TRUE(vehicle_parse_stores_cfg(*v, text.data(), text.size())); }
    // The cast holds because the factories above construct nothing but this double. The index
    // counts from 0, unlike selected_station, which counts from 1 and keeps 0 for no weapon.
    DoubleWeapon& station(int i) { return *static_cast<DoubleWeapon*>(v->station_weapons[i]); }
    std::string select() {
        vehicle_select_station(*v);
        return message_line();
    }

    DoubleFactories factories;
    FactoriesScope scope{factories};
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v;
};

// Each record's x is its own number, so an offset tells which record ended up in a station. Record
// 1 fails to load, so station 1 holds record 2 and station 10 holds record 11.
TEST_F(StationsTest, StoresFileGivesAtMostTwelveStationsWithoutGaps) {
    std::string text = "15 [stations]\n";
    for (int i = 0; i < 15; ++i)
        text += std::string(i == 1 ? "missing" : "rocket") + " [weapon] " + std::to_string(i) + " [x] 1 [y] 2 [z]\n";
    stores(text);
    EXPECT_EQ(v->station_count, 11);  // the first twelve records, less the missing weapon
    EXPECT_FLOAT_EQ(v->station_weapons[1]->base_offset.x, 2.0f);  // which left no gap
    EXPECT_FLOAT_EQ(v->station_weapons[10]->base_offset.x, 11.0f);
    EXPECT_EQ(v->station_weapons[11], nullptr);

    // A second file replaces the stations of the first. Offsets grow with the vehicle's scale, so
    // z is 3 * 2 = 6, and the weapon takes over the same scale.
    v->scale_factor = 2.0f;
    stores("1 n rocket w 1 x 2 y 3 z");
    EXPECT_FLOAT_EQ(v->station_weapons[0]->base_offset.z, 6.0f);
    EXPECT_FLOAT_EQ(v->station_weapons[0]->scale, 2.0f);
}

TEST_F(StationsTest, BadStoresFilesDropStationsAndNeverCrash) {
    const std::string long_name(300, 'g');
    struct Case {
        std::string text;
        int stations;
        const char* line;  // what the log says was kept, "" for nothing
    };
    // A refused count keeps nothing, while 12.9 is cut to 12 and the one record present is kept. A
    // bad name costs only its own record: after the 300 letters the next rocket still loads. A
    // position that is no number ends the reading instead, so the good records after "nan" or
    // "zero" are lost as well.
    const Case cases[] = {
        {"-3 n rocket w 0 x 0 y 0 z", 0, "station count -3 is no count; no station kept"},
        {"1e9 n rocket w 0 x 0 y 0 z", 0, "station count 1e9 is no count; no station kept"},
        {"2147483647 [stations]\nrocket w 0 x 0 y 0 z", 0, "station count 2147483647 is no count; no station kept"},
        {"12.9 n rocket w 0 x 0 y 0 z", 1, "1 of its 12 stations kept"},
        {"2 n rocket w 0 x 0 y 0 z ..\\..\\rocket w 0 x 0 y 0 z", 1, "1 of its 2 stations kept"},
        {"2 n " + long_name + " w 0 x 0 y 0 z rocket w 0 x 0 y 0 z", 1, "1 of its 2 stations kept"},
        {"3 n rocket w 0 x nan y 0 z rocket w 0 x 0 y 0 z", 0, "0 of its 3 stations kept"},
        {"3 n rocket w 0 x 0 y 0 z rocket w 0 x zero y 0 z rocket w 0 x 0 y 0 z", 1, "1 of its 3 stations kept"},
        {"2 n rocket w 0 x 0 y", 0, "0 of its 2 stations kept"},
        {"many n", 0, "station count many is no count"},
        {"", 0, ""},
    };
    // One vehicle runs through all cases, so each parse must also clear what the case before it
    // left. The log is emptied first so that a line found belongs to this case.
    for (const Case& c : cases) {
        app().log.clear();
        stores(c.text);
        EXPECT_EQ(v->station_count, c.stations) << c.text.substr(0, 60);
        std::string log(kLogBufferSize, '\0');
        app().log.copy_text(log.data(), log.size());
        // Cuts the zero filling off after the copied text; otherwise the comparison with "" below
        // would fail on length.
        log.resize(std::strlen(log.c_str()));
        if (c.line[0]) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// The count must follow each way the stations can change: a load with one failure (3 - 1 = 2), an
// empty file, and a release without a new file.
TEST_F(StationsTest, TheFaceCountsTheStationsThatLoaded) {
    stores("3 n gun w 0 x 0 y 0 z missing w 0 x 0 y 0 z rocket w 0 x 0 y 0 z");
    EXPECT_EQ(v->weapon_count, 2);
    stores("");
    EXPECT_EQ(v->weapon_count, 0);
    stores("1 n gun w 0 x 0 y 0 z");
    vehicle_release_stations(*v);
    EXPECT_EQ(v->weapon_count, 0);
}

TEST_F(StationsTest, AVolumeChangeReachesEveryStationsWeapon) {
    stores("2 n gun w 0 x 0 y 0 z rocket w 0 x 0 y 0 z");
    vehicle_apply_sound_volumes(*v);
    EXPECT_EQ(station(0).volume_sets, 1);
    EXPECT_EQ(station(1).volume_sets, 1);
}

// Five selections over four positions show the wrap from none back to station 1. A station out of
// rounds is not skipped; "Empty" takes the place of its name.
TEST_F(StationsTest, SelectionRunsThroughTheStationsAndNone) {
    stores("3 n gun w 0 x 0 y 0 z rocket w 0 x 0 y 0 z guided w 0 x 0 y 0 z");
    station(1).out_of_rounds = true;
    const char* expected[] = {"gun station 1 selected", "Empty station 2 selected", "guided station 3 selected",
                              "No weapon selected", "gun station 1 selected"};
    for (const char* e : expected) EXPECT_EQ(select(), e);
}

TEST_F(StationsTest, AGroupAimsTogetherAlongTheCameraOnlyWithThePlayerAboard) {
    stores("3 n rocket w 0 x 0 y 0 z gun w 0 x 0 y 0 z rocket w 0 x 0 y 0 z");
    // Stations 0 and 2 share group 2, while the gun between them stays out. Selecting number 1,
    // which is station 0, must therefore slew two weapons.
    station(0).weapon_group = station(2).weapon_group = 2;
    world.look_heading = 0.4f;
    world.look_pitch = 0.1f;
    v->cockpit = 1;
    v->selected_station = 1;
    vehicle_update_weapons(*v, world);
    EXPECT_EQ(station(0).slews + station(1).slews + station(2).slews, 2);
    EXPECT_FLOAT_EQ(station(2).aim_heading, 0.4f);
    EXPECT_FLOAT_EQ(station(2).aim_elevation, 0.1f);
    EXPECT_EQ(station(1).slews, 0);
    EXPECT_FLOAT_EQ(v->station_aim_heading[0], 0.4f);  // what the record carries
    // Updates run for each station, selected or not; only slewing depends on the selection.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(station(i).updates, 1) << i;

    v->selected_station = 2;
    vehicle_update_weapons(*v, world);
    EXPECT_EQ(station(1).slews, 1);
    // Still 1 from the first update: the gun is outside the group, so choosing it leaves the
    // rockets alone.
    EXPECT_EQ(station(0).slews, 1);

    v->cockpit = 0;  // a watched or computer-flown vehicle
    vehicle_update_weapons(*v, world);
    EXPECT_EQ(station(1).slews, 1);
    EXPECT_EQ(scene_proxy().firing_vehicle, -1);
}

// A rocket of mass 50 weighs 50 * 9.81 = 490.5, the step by which the total rises and falls
// throughout.
TEST_F(StationsTest, StoresWeighUntilFiredAndReloadFillsThem) {
    app().limited_ammo = 1;
    stores("2 n rocket w 0 x 0 y 0 z gun w 1 x 0 y 0 z");
    vehicle_add_store_masses(*v);
    EXPECT_NE(v->store_masses[0], nullptr);
    EXPECT_EQ(v->store_masses[1], nullptr);  // a gun's rounds weigh nothing here
    EXPECT_FLOAT_EQ(v->weight, 9810.0f + 490.5f);

    v->selected_station = 1;
    vehicle_fire_weapon(*v);
    EXPECT_FLOAT_EQ(v->weight, 9810.0f);
    EXPECT_TRUE(v->fired);
    // Without this the round in flight would hold the second shot, and the unchanged weight would
    // say nothing about an empty store.
    station(0).round_in_flight = false;
    vehicle_fire_weapon(*v);  // an empty store takes nothing more away
    EXPECT_FLOAT_EQ(v->weight, 9810.0f);

    station(0).out_of_rounds = true;
    vehicle_reload_stores(*v);
    EXPECT_FLOAT_EQ(v->weight, 9810.0f + 490.5f);
    EXPECT_FALSE(station(0).out_of_rounds);
    EXPECT_EQ(station(0).rounds_fired, 0);
    // A repeated reload must not add the 490.5 a second time.
    vehicle_reload_stores(*v);  // full stores stay as they are
    EXPECT_FLOAT_EQ(v->weight, 9810.0f + 490.5f);

    // With unlimited ammunition no store mass is made, so the weight has nothing to lose when a
    // weapon fires.
    app().limited_ammo = 0;
    auto unlimited = vehicle_from_elements("body [element]\n", kBoat, 0, 0, 0);
    ASSERT_TRUE(scene_frame_create_child(unlimited->body_frame, unlimited->smoke_frame, "smoke_frame"));
    ASSERT_TRUE(vehicle_parse_stores_cfg(*unlimited, "1 n rocket w 0 x 0 y 0 z", 23));
    vehicle_add_store_masses(*unlimited);
    EXPECT_EQ(unlimited->store_masses[0], nullptr);
}

TEST_F(StationsTest, GroupsFireWholeAndASingleRoundInFlightHolds) {
    stores("3 n rocket w 0 x 0 y 0 z rocket w 0 x 0 y 0 z rocket w 0 x 0 y 0 z");
    station(0).weapon_group = station(2).weapon_group = 1;
    // The selected station already has a round flying, yet it is expected to fire with its group:
    // the hold applies to the ungrouped station tested below.
    station(0).round_in_flight = true;
    v->selected_station = 1;
    vehicle_fire_weapon(*v);
    EXPECT_EQ(station(0).rounds_fired, 1);
    EXPECT_EQ(station(1).rounds_fired, 0);
    EXPECT_EQ(station(2).rounds_fired, 1);
    v->selected_station = 2;
    vehicle_fire_weapon(*v);
    vehicle_fire_weapon(*v);  // its round is still flying
    EXPECT_EQ(station(1).rounds_fired, 1);
}

// Adds a second vehicle to engage. war_target counts from 1 with 0 for none, so 2 means table slot
// 1, the attacker, while own_slot counts from 0. The table holds plain pointers; the fixtures own
// both vehicles.
class EngagementTest : public StationsTest {
protected:
    void SetUp() override {
        StationsTest::SetUp();
        attacker = vehicle_from_elements("body [element]\n", kAirplane, 0, 100, 500);
        world.table = {v.get(), attacker.get()};
        v->own_slot = 0;
        v->war_target = 2;
    }
    // Steps whole frames for `ms` milliseconds.
    void run(int ms) {
        // The clock moves before the update, so the first update comes 100 ms after the start.
        // Time carries on from one call to the next.
        for (int t = 0; t < ms; t += 100) {
            world.frame.tick_ms += 100;
            vehicle_update_weapons(*v, world);
        }
    }
    std::unique_ptr<VehicleObject> attacker;
};

TEST_F(EngagementTest, NoStationReachingTheTargetRetriesEachSecond) {
    stores("1 n rocket w 0 x 0 y 0 z");
    station(0).reaches = false;
    run(2500);
    EXPECT_EQ(v->selected_station, 0);
    EXPECT_EQ(v->war_target, 2);
    EXPECT_EQ(station(0).rounds_fired, 0);
    // The last try at 2100 sets the next for 3100, which is 600 ms after the run's end at 2500.
    EXPECT_EQ(v->next_shot_time, world.frame.tick_ms + 600);  // tried at 100, 1100 and 2100 ms
}

TEST_F(EngagementTest, AGunFiresABurstOfThirtyAtFivePerSecondThenStops) {
    stores("1 n gun w 0 x 0 y 0 z");
    // The first update only chooses the station and its target; the shot waits a second.
    run(100);
    EXPECT_EQ(v->selected_station, 1);
    EXPECT_EQ(station(0).target, attacker->mass_frame);
    EXPECT_EQ(station(0).rounds_fired, 0);
    run(1000);
    EXPECT_EQ(station(0).rounds_fired, 1);  // a second after it was chosen
    run(1000);
    // Shots fall at 1100, 1300, 1500, 1700, 1900 and 2100 ms, six by now.
    EXPECT_EQ(station(0).rounds_fired, 6);
    // The thirtieth shot falls at 1100 + 29 * 200 = 6900 ms. Running on to 8100 shows that the
    // burst ends there and the target is given up.
    run(6000);
    EXPECT_EQ(station(0).rounds_fired, 30);
    EXPECT_EQ(v->war_target, 0);

    // Removing the attacker leaves nothing pointing at it.
    v->war_target = 2;
    // The end of the burst cleared war_target, so both references are set by hand before the
    // removal is tested.
    station(0).target = attacker->mass_frame;
    vehicle_drop_weapon_targets(*attacker, world);
    EXPECT_EQ(v->war_target, 0);
    EXPECT_EQ(station(0).target, nullptr);
}

TEST_F(EngagementTest, TheLockToneSoundsOnceASecondWithTheHeadsUpWindowOnly) {
    struct Beeps : FlatVehicleWorld {
        int beeps = 0;
        // Counts sound 7 alone, so other sounds played during an update cannot spoil the total.
        void play_scene_sound(int sound) override { beeps += sound == 7; }
    } beeping;
    // This is a world of its own: without the copied table there would be no candidate to lock on
    // to.
    beeping.table = world.table;
    beeping.frame.tick_ms = world.frame.tick_ms;
    stores("1 n guided w 0 x 0 y 0 z");
    // Clearing the war target leaves the automatic engagement out of it; the tone is tested for a
    // station the player selected.
    v->war_target = 0;
    v->selected_station = 1;
    v->cockpit = 1;
    for (bool hud : {false, true}) {
        beeping.hud_window_open = hud;
        beeping.beeps = 0;
        for (int t = 0; t < 2000; t += 100) {
            beeping.frame.tick_ms += 100;
            vehicle_update_weapons(*v, beeping);
        }
        // Twenty updates cover two seconds, hence two tones, and none while the window is closed.
        EXPECT_EQ(beeping.beeps, hud ? 2 : 0);
    }
    EXPECT_EQ(station(0).target, attacker->mass_frame);
}

}  // namespace
