// Weapon impacts: war declarations of armed neutral surface vehicles, the
// vehicle hit with the kill count, and damage to scenery objects and ground
// weapons with their announcements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/effects.h"
#include "app/scene_passes.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "support/null_neighbours.h"
#include "scene_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Sends rounds into a small scene and checks what they change. round_at goes through
// scene_proxy_area_damage, which deals with war declarations, vehicle hits and kills; strike goes
// through scene_proxy_object_hit, which damages scenery and ground weapons. Vehicles, scenery and
// weapons are fakes with settable answers, and the pilot, network and model loader write what they
// are asked into the shared record behind calls(). Each test places its targets along the x axis,
// sets who is firing in the hub, fires, and then reads the message line, the targets and that
// record.
constexpr int32_t kAircraft = 0;
// Automobile, boat and submarine are the types that can declare war below; an aircraft stays
// neutral even when armed.
constexpr int32_t kAutomobile = 9;
constexpr int32_t kBoat = 10;
constexpr int32_t kSubmarine = 11;

// A vehicle with a root frame of a given radius; its hit test answers as
// told and may wreck it.
struct Target : FakeVehicle {
    // The label is also kept in a string of the target's own, which vehicle_name returns, so a
    // test can rename a vehicle after it was made.
    Target(const char* label, int32_t vehicle_type, float x, float root_radius) : FakeVehicle(label), name(label) {
        type = vehicle_type;
        root.radius = root_radius;
        root.scene_frame_set_position(x, 0, 0);
    }
    const char* vehicle_name() const override { return name.c_str(); }
    SceneFrame* vehicle_position_frame() override { return &root; }
    // Counts each question, so a test can tell a vehicle that was skipped from one that was
    // missed. destroyed is set during the call: the first wrecking hit takes it from 0 to 1, while
    // a later one finds it already 1, which is how a kill differs from a hit on a wreck.
    bool vehicle_test_hit(const Vec3&, const Vec3&) override {
        ++tests;
        if (hits && wrecks) destroyed = 1;
        return hits;
    }
    std::string name;
    SceneFrame root;
    bool hits = false, wrecks = false;
    int tests = 0;
};

// What the pilot record, the network and the world were asked to do.
struct Calls {
    int kills = 0, score = 0, height_passes = 0, reports = 0;
    uint32_t report_to = 0;
    std::vector<std::string> loaded;
    SceneFrame* broken_weapon = nullptr;
};
// The record outlives a single test, so SetUp and clear() assign it a fresh one.
Calls& calls() {
    static Calls c;
    return c;
}

// The pilot record and the scene's nodes as the impacts reach them.
struct RecordingPilot : Pilot {
    // Takes a signed change and not a total: the player's own loss arrives as -1.
    void add_pilot_kills(int32_t d) override { calls().kills += d; }
    void add_pilot_score(int32_t d) override { calls().score += d; }
};
struct ReportingNet : FakeNet {
    void net_send_kill_report(uint32_t player) override {
        ++calls().reports;
        calls().report_to = player;
    }
};
struct RecordingNodes : SceneNodes {
    // Takes over the path as the mesh's name, cut to fit, and reports success without reading a
    // file. The path goes into the record, so a test can see which model was asked for.
    bool load_mesh_model(SceneFrame& mesh, const char* path) override {
        calls().loaded.push_back(path);
        std::snprintf(mesh.name, sizeof mesh.name, "%s", path);
        return true;
    }
};

// The land's objects frame, counting the height passes that draw it.
struct HeightObjects : SceneFrame {
    // Counts the pass and then lets it run as usual.
    void scene_frame_render_height() override {
        ++calls().height_passes;
        SceneFrame::scene_frame_render_height();
    }
};

// A scenery object that its own point test finds within its radius.
struct Solid : SceneFrame {
    Solid(const char* file, float x, float r) {
        std::snprintf(name, sizeof name, "%s", file);
        radius = r;
        scene_frame_set_position(x, 0, 0);
    }
    // A disabled or non-collidable object refuses at once, before the base test gets a chance. A
    // hit found by the base test is kept; otherwise the object reports itself if the point lies
    // strictly within its radius plus the hit margin.
    bool scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit) override {
        if (!enabled || !collidable) return false;
        if (SceneFrame::scene_frame_hit_point(x, y, z, hit)) return true;
        if (vec3_length(Vec3{x, y, z} - scene_frame_pos()) >= radius + hit_margin()) return false;
        hit = this;
        return true;
    }
};

// A ground weapon: its frame (type ground weapon) holds the weapon and a
// barrel that the rounds strike.
struct GroundWeapon : SceneFrame {
    // The barrel has radius 1 and sits at the frame's own origin, so a round at the gun's x
    // strikes it.
    GroundWeapon(float x, float r) : barrel("barrel.x", 0, 1) {
        type = kFrameGroundWeapon;
        std::snprintf(name, sizeof name, "flak");
        radius = r;
        scene_frame_add_child(&barrel);
        scene_frame_set_position(x, 0, 0);
    }
    // Members are destroyed before the base class, so the barrel leaves the frame here, while both
    // are still whole.
    ~GroundWeapon() override { barrel.scene_frame_detach(); }
    Solid barrel;
    // Only its address matters: it is compared with the hub's weapon_target to tell the gun's own
    // rounds from others.
    SceneFrame weapon;
    bool broken = false;
};

struct RecordingWeapons : GroundWeapons {
    // The unchecked casts in these hooks rely on GroundWeapon being the one frame here with type
    // kFrameGroundWeapon.
    SceneFrame* ground_weapon_weapon(SceneFrame& f) override { return &static_cast<GroundWeapon&>(f).weapon; }
    bool ground_weapon_broken(SceneFrame& f) override { return static_cast<GroundWeapon&>(f).broken; }
    void ground_weapon_show_broken(SceneFrame& f) override {
        static_cast<GroundWeapon&>(f).broken = true;
        calls().broken_weapon = &f;
    }
};

// Installs the recording fakes around a started scene and gives the land an objects frame for
// tests to hang scenery on. Vehicles are put into the table by add() and deleted by clear().
class ImpactsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        calls() = Calls{};
        // The network fake has to be in the factories before the scene is made, while the pilot,
        // node and weapon hooks are set afterwards.
        TestFactories f = fake_factories();
        f.net = []() -> NetSession* { return new ReportingNet; };
        make_scene(f);
        // Started, so that the scene's own height pass has its target.
        start();
        application->front_end = 0;
        neighbours().pilot = &pilot;
        neighbours().scene_nodes = &nodes;
        neighbours().ground_weapons = &weapons;
        // Far larger than any position used below, the furthest being 9000.
        objects.radius = 100000;
        scene->land->objects_frame = &objects;
        SceneProxy& p = scene_proxy();
        // A fixed tick makes times predictable: a war declared now starts at 71000, which is 1000
        // later.
        p.tick = 70000;
        // Slot 0 fires unless a test says otherwise, so the first vehicle added is the shooter.
        p.firing_vehicle = 0;
        p.weapon_target = nullptr;
        p.hit_vehicle = 0;
        message_line()[0] = 0;
    }
    void TearDown() override {
        clear();
        while (objects.child_count) objects.scene_frame_remove_child(objects.children[0]);
        // The frame belongs to the fixture, so the land must let go of it before the fixture is
        // destroyed.
        scene->land->objects_frame = nullptr;
        scene_proxy().firing_vehicle = 0;
        scene_proxy().weapon_target = nullptr;
        message_line()[0] = 0;
        SceneTest::TearDown();
    }
    // Empties the table and the call record between the cases of a table.
    void clear() {
        // Deletes the vehicles directly instead of removing them through the table, so no
        // renumbering runs. The slots, the count and the current vehicle are reset with them, or
        // they would point at deleted objects.
        for (int i = 0; i < scene->vehicle_count; ++i) {
            delete scene->vehicles[i];
            scene->vehicles[i] = nullptr;
        }
        scene->vehicle_count = 0;
        scene->current_vehicle = nullptr;
        scene->net->active = 0;
        scene_proxy().firing_vehicle = 0;
        calls() = Calls{};
        message_line()[0] = 0;
    }
    // Writes into the next free slot without the table's name check or limit. Slot numbers
    // therefore follow the order of the calls, which the tests rely on; the scene's slot holds the
    // pointer that clear() deletes.
    Target* add(const char* label, int32_t type, float x, float radius = 10) {
        Target* t = new Target(label, type, x, radius);
        scene->vehicles[scene->vehicle_count++] = t;
        return t;
    }
    // Both helpers vary only the x position and return whether something was hit.
    static bool round_at(float x) { return scene_proxy_area_damage(Vec3{x, 0, 0}, Vec3{0, 0, 300}); }
    static bool strike(float x, int damage) { return scene_proxy_object_hit(Vec3{x, 0, 0}, Vec3{0, 0, 300}, damage); }

    RecordingPilot pilot;
    RecordingNodes nodes;
    RecordingWeapons weapons;
    HeightObjects objects;
};

// ---- War declarations ----

TEST_F(ImpactsTest, OnlyArmedNeutralSurfaceVehiclesNearTheRoundDeclareWar) {
    struct Case {
        const char* name;
        int32_t type;
        int weapons;
        float distance;  // from the boat's root, radius 10 m
        int firing;      // firing_vehicle; the shooter sits in slot 0
        bool player, network, declares;
    };
    // With a radius of 10, five radii are 50: a round at 40 is near enough, and one at exactly 50
    // is already too far. Each row after the armed surface vehicles changes one condition that
    // must prevent the declaration.
    const Case cases[] = {
        {"unarmed boat", kBoat, 0, 40, 0, false, false, false},
        {"armed boat", kBoat, 2, 40, 0, false, false, true},
        {"armed automobile", kAutomobile, 1, 40, 0, false, false, true},
        {"armed submarine", kSubmarine, 1, 40, 0, false, false, true},
        {"armed aircraft", kAircraft, 2, 40, 0, false, false, false},
        {"beyond five radii", kBoat, 2, 50, 0, false, false, false},
        {"ground weapon round", kBoat, 2, 40, -1, false, false, false},
        {"player's boat", kBoat, 2, 40, 0, true, false, false},
        {"network session", kBoat, 2, 40, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add("shooter", kAircraft, 5000);
        Target* boat = add("boat", c.type, 1000);
        boat->weapon_count = c.weapons;
        // Starts at 1 so that the reset to weapon 0 on declaring war can be seen.
        boat->current_weapon = 1;
        scene->current_vehicle = c.player ? boat : nullptr;
        scene->net->active = c.network;
        scene_proxy().firing_vehicle = c.firing;
        message_line()[0] = 0;
        // The boat's hit test answers no, so war follows from a near miss alone.
        EXPECT_FALSE(round_at(1000 + c.distance));
        if (c.declares) {
            // The shooter in slot 0 is stored as 1, because war_target holds index + 1 and 0 means
            // no enemy.
            EXPECT_EQ(boat->war_target, 1);
            EXPECT_EQ(boat->war_start_time, 71000);
            EXPECT_EQ(boat->alarm, 1);
            EXPECT_EQ(boat->current_weapon, 0);
            EXPECT_STREQ(message_line(), "boat declared war");
        } else {
            EXPECT_EQ(boat->war_target, 0);
            EXPECT_EQ(boat->alarm, 0);
            EXPECT_STREQ(message_line(), "");
        }
        clear();
    }
}

TEST_F(ImpactsTest, WarIsDeclaredOnceOnTheShooter) {
    add("shooter", kAircraft, 5000);
    add("other", kAircraft, 6000);
    Target* boat = add("boat", kBoat, 0);
    boat->weapon_count = 1;
    // Slot 1 fires, so the enemy must be stored as 2; a mix-up with slot 0 would show as 1.
    scene_proxy().firing_vehicle = 1;
    round_at(40);
    EXPECT_EQ(boat->war_target, 2);
    EXPECT_STREQ(message_line(), "boat declared war");
    message_line()[0] = 0;
    // A second declaration would give 71500 and a new message; the start time must stay at 71000.
    scene_proxy().tick += 500;
    round_at(40);
    EXPECT_STREQ(message_line(), "");
    EXPECT_EQ(boat->war_start_time, 71000);
}

// ---- Vehicle hits and kills ----

TEST_F(ImpactsTest, FiringVehicleAndNetworkPlayersVehiclesAreSkipped) {
    Target* player = add("player", kAircraft, 0);
    Target* remote = add("remote", kAircraft, 0);
    // Both would answer yes if asked, so the zero test counts show that they were passed over:
    // slot 0 because it fired, the other because a network player owns it.
    player->hits = remote->hits = true;
    remote->net_player = 7;
    scene->current_vehicle = player;
    EXPECT_FALSE(round_at(0));
    EXPECT_EQ(player->tests, 0);
    EXPECT_EQ(remote->tests, 0);
    EXPECT_EQ(scene_proxy().hit_vehicle, -1);

    // Goes into slot 2 at the same place and is neither the shooter nor a network player's, so the
    // round finds it past the two that are skipped.
    Target* third = add("third", kAircraft, 0);
    third->hits = true;
    EXPECT_TRUE(round_at(0));
    EXPECT_EQ(scene_proxy().hit_vehicle, 2);
}

TEST_F(ImpactsTest, KillsCountForTheShooterAndThePilotRecord) {
    struct Case {
        const char* name;
        bool shooter_is_player, victim_is_player;
        uint32_t shooter_net;
        int pilot_kills, reports;
    };
    // The pilot record gains a kill when the player shoots and loses one when the player dies. A
    // report goes out only when the player was killed by a vehicle with a network player, here
    // number 9.
    const Case cases[] = {
        {"player shoots", true, false, 0, 1, 0},
        {"player killed", false, true, 0, -1, 0},
        {"player killed by a network player", false, true, 9, -1, 1},
        {"computer vehicles", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order fixes the slots: shooter 0, victim 1, bystander 2. The bystander is the
        // player's vehicle when neither of the others is.
        Target* shooter = add("shooter", kAircraft, 5000);
        Target* victim = add("victim", kAircraft, 0);
        Target* bystander = add("bystander", kAircraft, 9000);
        shooter->net_player = c.shooter_net;
        victim->hits = victim->wrecks = true;
        scene->current_vehicle = c.shooter_is_player ? shooter : c.victim_is_player ? victim : bystander;
        EXPECT_TRUE(round_at(0));
        EXPECT_EQ(scene_proxy().hit_vehicle, 1);
        EXPECT_STREQ(message_line(), "victim was killed");
        EXPECT_EQ(calls().kills, c.pilot_kills);
        EXPECT_EQ(calls().reports, c.reports);
        if (c.reports) {
            EXPECT_EQ(calls().report_to, 9u);
        }
        // The shooter's own count rises in each case, also when no player is involved.
        EXPECT_EQ(shooter->kill_count, 1);
        // A wreck hit again is no new kill.
        message_line()[0] = 0;
        EXPECT_TRUE(round_at(0));
        EXPECT_STREQ(message_line(), "");
        EXPECT_EQ(shooter->kill_count, 1);
        clear();
    }
}

TEST_F(ImpactsTest, KillByAGroundWeaponCountsForNoVehicle) {
    Target* player = add("player", kAircraft, 0);
    player->hits = player->wrecks = true;
    scene->current_vehicle = player;
    // -1 also keeps the player in slot 0 from being taken for the shooter and skipped. The death
    // still costs the pilot record one kill, but there is no vehicle to credit or report to.
    scene_proxy().firing_vehicle = -1;
    EXPECT_TRUE(round_at(0));
    EXPECT_STREQ(message_line(), "player was killed");
    EXPECT_EQ(calls().kills, -1);
    EXPECT_EQ(calls().reports, 0);
}

TEST_F(ImpactsTest, LongVehicleNamesAreCutToTheMessageLine) {
    const std::string long_name(200, 'n');
    add("shooter", kAircraft, 5000);
    Target* boat = add("boat", kBoat, 0);
    boat->name = long_name;
    boat->weapon_count = 1;
    // War has to come first: the boat must still be neutral and whole for it. In the second round
    // it has its enemy already, and the hit test is switched on to wreck it.
    const char* suffixes[] = {" declared war", " was killed"};
    for (const char* suffix : suffixes) {
        SCOPED_TRACE(suffix);
        boat->hits = boat->wrecks = std::strcmp(suffix, " was killed") == 0;
        round_at(40);
        const std::string line = message_line();
        // The line is filled to its last character before the terminator. The name gives way,
        // while the suffix survives in full.
        ASSERT_EQ(line.size(), size_t(kMessageLineSize - 1));
        EXPECT_EQ(line.substr(line.size() - std::strlen(suffix)), suffix);
        EXPECT_EQ(line.substr(0, 10), std::string(10, 'n'));
    }
}

// ---- Scenery objects and ground weapons ----

TEST_F(ImpactsTest, SmallSceneryObjectsAreDestroyedOnceTheirDamagePassesTheirRadius) {
    Solid big("objects\\hangar.x", 0, 60);
    Solid hut("objects\\hut.x", 500, 8);
    objects.scene_frame_add_child(&big);
    objects.scene_frame_add_child(&hut);
    Vehicle* player = add("player", kAircraft, 5000);
    scene->current_vehicle = player;
    // Five strikes make 250, far above the radius of 60, yet the hangar stands: an object this
    // large is not destroyed by damage, though each strike still counts as a hit.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(strike(0, 50));
    EXPECT_TRUE(big.enabled);
    EXPECT_STREQ(message_line(), "");

    EXPECT_TRUE(strike(500, 5));
    EXPECT_TRUE(hut.enabled);
    EXPECT_EQ(hut.damage, 5);
    EXPECT_TRUE(strike(500, 5));  // 10 > 8
    EXPECT_FALSE(hut.enabled);
    // The announced name is the file's, without folder or extension.
    EXPECT_STREQ(message_line(), "hut exploded");
    // Taking the object out of the scene changes the ground's height there, so the objects frame
    // is drawn once more.
    EXPECT_EQ(calls().height_passes, 1);
    EXPECT_EQ(calls().score, 1);
    // A disabled object is no longer hit.
    EXPECT_FALSE(strike(500, 5));
    EXPECT_FALSE(strike(2000, 5));  // nothing there
}

TEST_F(ImpactsTest, MeshWithADestroyedModelShowsItOnce) {
    const TempFolder folder("quorlan_impacts_");
    std::error_code ec;
    ASSERT_TRUE(fs::create_directories(folder.path() / "objects", ec));
    // The house has a second model with "_b" before the extension and the shed has none, which
    // decides what becomes of each.
    for (const char* f : {"objects/house.x", "objects/house_b.x", "objects/shed.x"})
        write_text(folder.path() / f, "xof 0303txt 0032\n");
    ASSERT_FALSE(ec);

    Solid house("objects\\house.x", 0, 8);
    Solid shed("objects\\shed.x", 500, 8);
    // Both are marked as meshes, the type whose destroyed model is looked for; the hut of the test
    // above was left without it.
    house.type = shed.type = kFrameMesh;
    objects.scene_frame_add_child(&house);
    objects.scene_frame_add_child(&shed);
    scene_proxy().firing_vehicle = -1;  // no score without the player shooting
    // 9 exceeds the radius of 8, so one strike is enough.
    EXPECT_TRUE(strike(0, 9));
    ASSERT_EQ(calls().loaded.size(), 1u);
    EXPECT_EQ(calls().loaded[0], "objects\\house_b.x");
    EXPECT_TRUE(house.enabled);
    EXPECT_STREQ(message_line(), "house exploded");
    // Swapping the model leaves the object in place and runs no height pass; only the shed's
    // removal below does.
    EXPECT_EQ(calls().height_passes, 0);
    // The rubble takes further rounds without being destroyed again.
    message_line()[0] = 0;
    EXPECT_TRUE(strike(0, 9));
    EXPECT_EQ(calls().loaded.size(), 1u);
    EXPECT_TRUE(house.enabled);
    EXPECT_STREQ(message_line(), "");
    // Without a destroyed model the mesh goes.
    EXPECT_TRUE(strike(500, 9));
    EXPECT_FALSE(shed.enabled);
    EXPECT_STREQ(message_line(), "shed exploded");
    EXPECT_EQ(calls().height_passes, 1);
    EXPECT_EQ(calls().score, 0);
}

TEST_F(ImpactsTest, GroundWeaponIsSparedByItsOwnRoundsAndBrokenByOthers) {
    GroundWeapon gun(0, 4);
    objects.scene_frame_add_child(&gun);
    scene_proxy().firing_vehicle = -1;
    // The round is traced to its gun by this pointer, since firing_vehicle is -1 for any ground
    // weapon.
    scene_proxy().weapon_target = &gun.weapon;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(strike(0, 5));
    EXPECT_EQ(gun.damage, 0);
    EXPECT_FALSE(gun.broken);

    SceneFrame other_weapon;
    scene_proxy().weapon_target = &other_weapon;
    // The barrel is what gets struck, but the damage adds up on the gun's frame: 3 is not above
    // its radius of 4, and 6 is.
    EXPECT_TRUE(strike(0, 3));
    EXPECT_FALSE(gun.broken);
    EXPECT_STREQ(message_line(), "");
    EXPECT_TRUE(strike(0, 3));  // 6 > 4
    EXPECT_TRUE(gun.broken);
    EXPECT_EQ(calls().broken_weapon, &gun);
    EXPECT_STREQ(message_line(), "flak was hit");
    // A broken weapon takes no more damage and is not announced again.
    message_line()[0] = 0;
    EXPECT_TRUE(strike(0, 3));
    EXPECT_EQ(gun.damage, 6);
    EXPECT_STREQ(message_line(), "");
    // Unlike scenery, a broken gun stays enabled and can still be hit.
    EXPECT_TRUE(gun.enabled);
}

TEST_F(ImpactsTest, WithoutLandOrHooksImpactsAreHarmless) {
    Solid hut("objects\\hut.x", 0, 8);
    objects.scene_frame_add_child(&hut);
    // Puts back the default neighbours, so the impact runs with none of the fakes that SetUp
    // installed. The hut must still be destroyed.
    const Neighbours& nobody = absent_neighbours();
    neighbours().pilot = nobody.pilot;
    neighbours().scene_nodes = nobody.scene_nodes;
    neighbours().ground_weapons = nobody.ground_weapons;
    EXPECT_TRUE(strike(0, 100));
    EXPECT_FALSE(hut.enabled);
    Land* land = scene->land;
    Land absent;
    scene->land = &absent;
    EXPECT_FALSE(strike(0, 100));
    // The replacement is a local, and TearDown reaches through scene->land, so the scene's own
    // land has to return before the test ends.
    scene->land = land;
}

}  // namespace
