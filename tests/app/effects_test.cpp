// Effect spawning: what each spray and smoke column is created with, where it
// stands, and the hand-over of objects to the effects and managed frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/effects.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "scene_fixture.h"

namespace {

// Everything the fake effect nodes were asked to do, one record per node.
struct Spawned {
    // Nodes are remembered by address only; the record does not own them.
    SceneFrame* node = nullptr;
    SceneFrame* parent = nullptr;
    bool smoke = false;
    // The -1 defaults match no expected value, so a call that never reached the node shows up as a
    // failed comparison.
    int count = -1;
    float speed = -1, size = -1;
    std::string texture;
    int kind = -1;
    std::string start;
    Vec3 direction;
    Vec3 position_at_init;  // local position when init/setup ran
    SmokeSettings settings;
};

// One list serves the fake nodes and the tests, so it has to be emptied between cases. Adding a
// record can move the others, which is why tests take references only after the last spawn.
std::vector<Spawned>& spawned() {
    static std::vector<Spawned> list;
    return list;
}

// Finds the record by the node's address. An unknown node fails the test but still gets a dummy
// record, so the fake can go on writing without a null check.
Spawned& record_of(SceneFrame& node) {
    for (Spawned& s : spawned())
        if (s.node == &node) return s;
    ADD_FAILURE() << "unknown node";
    static Spawned none;
    return none;
}

// Makes a real child frame, so parents and local positions come from the true frame code. A record
// is added only once the frame exists, so an empty list means that no node was made.
bool create_node(SceneFrame* parent, SceneFrame*& node, bool smoke) {
    if (!scene_frame_create_child(parent, node, smoke ? "smoke" : "sprinkle")) return false;
    Spawned s;
    s.node = node;
    s.parent = parent;
    s.smoke = smoke;
    spawned().push_back(s);
    return true;
}

Vec3 local_position(const SceneFrame& f) { return {f.scene_frame_local_x(), f.scene_frame_local_y(), f.scene_frame_local_z()}; }

// Effect nodes that record what they are asked to do.
struct FakeEffectNodes : EffectNodes {
    bool create_sprinkle(SceneFrame* parent, SceneFrame*& node) override { return create_node(parent, node, false); }
    void set_sprinkle(SceneFrame& n, int32_t count, float speed, float size) override {
        Spawned& s = record_of(n);
        s.count = count;
        s.speed = speed;
        s.size = size;
    }
    bool init_sprinkle(SceneFrame& n, const char* texture, int32_t kind) override {
        Spawned& s = record_of(n);
        s.texture = texture;
        s.kind = kind;
        // The position is captured at this moment, not when the test looks, so a spawner that
        // placed its node after initialising it would fail.
        s.position_at_init = local_position(n);
        return true;
    }
    void start_sprinkle_directed(SceneFrame& n, const Vec3& d) override {
        record_of(n).start = "directed";
        record_of(n).direction = d;
    }
    void start_sprinkle_burst(SceneFrame& n) override { record_of(n).start = "burst"; }
    void start_sprinkle_plume(SceneFrame& n) override { record_of(n).start = "plume"; }
    bool create_smoke(SceneFrame* parent, SceneFrame*& node) override { return create_node(parent, node, true); }
    void setup_smoke(SceneFrame& n, const SmokeSettings& settings, const char* texture) override {
        Spawned& s = record_of(n);
        s.settings = settings;
        s.texture = texture;
        s.position_at_init = local_position(n);
    }
};

// Effect nodes that cannot make a node.
struct RefusingEffectNodes : EffectNodes {
    // Only sprinkles are refused here; create_smoke is left to the base class.
    bool create_sprinkle(SceneFrame*, SceneFrame*& node) override {
        node = nullptr;
        return false;
    }
};

class EffectsTest : public SceneTest {
protected:
    // The base set-up must run first, since scene->land is used right after it. Sea at 0 over
    // ground at -30 makes the sea the higher surface unless a test raises terrain_floor.
    void SetUp() override {
        SceneTest::SetUp();
        spawned().clear();
        neighbours().effect_nodes = &fake_nodes;
        scene->land->managed_frame = &managed;
        SceneProxy& p = scene_proxy();
        p.sea_level = 0;
        p.terrain_floor = -30;
    }
    // The parent's objects are released while the scene still stands. The land must also let go of
    // managed, which is a member of this fixture and dies with it.
    void TearDown() override {
        parent.scene_frame_release_objects();
        scene->land->managed_frame = nullptr;
        scene_proxy().terrain_floor = -100;
        spawned().clear();
        SceneTest::TearDown();
    }
    // Looked up through scene->land on each call, so the answer follows a test that swaps the
    // land.
    SceneFrame* effects() { return scene->land->effects_frame; }

    FakeEffectNodes fake_nodes;
    SceneFrame managed;
    SceneFrame parent;
};

TEST_F(EffectsTest, SpraysTakeTheirFixedParameters) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each row fixes
        // its own arguments.
        void (*spawn)(SceneFrame* parent);
        int count;
        float speed, size;
        const char* texture;
        int kind;
        const char* start;
    };
    // Burst and plume scale speed by 25 and size by 1.5: a scale of 2 gives 50 and 3, a scale of
    // 0.5 gives 12.5 and 0.75. The coloured burst and the fragments pass speed, size and count
    // straight through.
    const Case cases[] = {
        {"burst", [](SceneFrame* p) { spawn_smoke_burst(1, 2, 3, p, 2); }, 255, 50, 3, "graphics\\smoke.dds", 0, "burst"},
        {"coloured", [](SceneFrame* p) { spawn_coloured_burst(1, 2, 3, p, 7, 0.5f, 40); }, 40, 7, 0.5f,
         "graphics\\smoke.dds", 5, "burst"},
        {"fragments", [](SceneFrame* p) { spawn_fragments(1, 2, 3, p, 12, 0.25f, 64); }, 64, 12, 0.25f,
         "graphics\\fragment.dds", 4, "burst"},
        {"plume", [](SceneFrame* p) { spawn_smoke_plume(1, 2, 3, p, 0.5f); }, 255, 12.5f, 0.75f,
         "graphics\\smoke.dds", 1, "plume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per row so that index 0 is the node of this row.
        spawned().clear();
        c.spawn(&parent);
        ASSERT_EQ(spawned().size(), 1u);
        const Spawned& s = spawned()[0];
        EXPECT_EQ(s.parent, &parent);
        EXPECT_EQ(s.node->parent, &parent);
        EXPECT_EQ(s.count, c.count);
        EXPECT_FLOAT_EQ(s.speed, c.speed);
        EXPECT_FLOAT_EQ(s.size, c.size);
        EXPECT_EQ(s.texture, c.texture);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.start, c.start);
        // Positioned in the parent's frame before it is initialised; with a
        // parent, y is kept as given.
        EXPECT_FLOAT_EQ(s.position_at_init.x, 1);
        EXPECT_FLOAT_EQ(s.position_at_init.y, 2);
        EXPECT_FLOAT_EQ(s.position_at_init.z, 3);
    }
}

TEST_F(EffectsTest, WithoutParentEffectsGoToTheEffectsFrameAndPlumesStandOnTheSurface) {
    spawn_smoke_burst(5, 40, 6, nullptr, 1);
    // Same arguments as the burst, yet the plume drops from 40 to the higher of sea and ground,
    // max(0, -30) = 0.
    spawn_smoke_plume(5, 40, 6, nullptr, 1);
    ASSERT_EQ(spawned().size(), 2u);
    EXPECT_EQ(spawned()[0].node->parent, effects());
    EXPECT_FLOAT_EQ(spawned()[0].position_at_init.y, 40);  // a burst keeps its height
    EXPECT_EQ(spawned()[1].node->parent, effects());
    EXPECT_FLOAT_EQ(spawned()[1].position_at_init.y, 0);  // sea 0 above ground -30
}

TEST_F(EffectsTest, SmokeJetLeavesTheFrameAlongItsZAxis) {
    SceneFrame nozzle;
    nozzle.scene_frame_set_position(10, 20, 30);
    // A quarter turn of heading carries the z axis onto +x, hence the expected direction (1, 0,
    // 0). The jet keeps the nozzle's height of 20 and is not put on the surface.
    nozzle.scene_frame_set_rotation(kPi / 2, 0, 0);  // nose towards +x
    spawn_smoke_jet(nozzle, 40, 0.3f);
    ASSERT_EQ(spawned().size(), 1u);
    const Spawned& s = spawned()[0];
    EXPECT_EQ(s.node->parent, effects());
    EXPECT_EQ(s.count, 128);
    EXPECT_FLOAT_EQ(s.speed, 40);
    EXPECT_FLOAT_EQ(s.size, 0.3f);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.start, "directed");
    EXPECT_NEAR(s.direction.x, 1, 1e-5f);
    EXPECT_NEAR(s.direction.y, 0, 1e-5f);
    EXPECT_NEAR(s.direction.z, 0, 1e-5f);
    EXPECT_FLOAT_EQ(s.position_at_init.x, 10);
    EXPECT_FLOAT_EQ(s.position_at_init.y, 20);
    EXPECT_FLOAT_EQ(s.position_at_init.z, 30);
}

TEST_F(EffectsTest, SmokeColumnsCarryColourRiseSizeGrowthBurnOutAndFireFlag) {
    // Rise speed is 10 times the scale and particle size twice the scale: 1.5 gives 15 and 3, and
    // 0.5 for the grey column gives 5 and 1.
    spawn_fire_smoke(1, 2, 3, &parent, 1.5f);
    spawn_smoke_column(1, 2, 3, &parent, 0.5f);
    ASSERT_EQ(spawned().size(), 2u);
    const Spawned& fire = spawned()[0];
    const Spawned& grey = spawned()[1];
    EXPECT_TRUE(fire.smoke);
    EXPECT_EQ(fire.node->parent, &parent);
    EXPECT_EQ(fire.texture, "graphics\\smoke.dds");
    EXPECT_EQ(fire.settings.colour[0], 191);
    EXPECT_EQ(fire.settings.colour[1], 127);
    EXPECT_EQ(fire.settings.colour[2], 127);
    EXPECT_FLOAT_EQ(fire.settings.rise_speed, 15);
    EXPECT_FLOAT_EQ(fire.settings.particle_size, 3);
    EXPECT_FLOAT_EQ(fire.settings.growth, 3);
    EXPECT_FLOAT_EQ(fire.settings.burn_out, 0.02f);
    EXPECT_TRUE(fire.settings.fire);
    EXPECT_FLOAT_EQ(fire.position_at_init.y, 2);
    EXPECT_EQ(grey.settings.colour[1], 191);
    EXPECT_EQ(grey.settings.colour[2], 191);
    EXPECT_FLOAT_EQ(grey.settings.rise_speed, 5);
    EXPECT_FLOAT_EQ(grey.settings.particle_size, 1);
    EXPECT_FALSE(grey.settings.fire);
}

TEST_F(EffectsTest, ColumnWithoutParentStandsOnTheHigherSurface) {
    // 2 m above a ground of -30 m over the sea: it stands on the sea at 0.
    spawn_fire_smoke(100, -28, 100, nullptr, 1);
    // Ground above the sea (a hill at 35 m): it stands on the ground.
    scene_proxy().terrain_floor = 35;
    // The ground now wins, max(0, 35) = 35, and the given y of -28 is ignored. The first column's
    // record stays at 0 because its position was captured at set-up.
    spawn_smoke_column(100, -28, 100, nullptr, 1);
    ASSERT_EQ(spawned().size(), 2u);
    EXPECT_EQ(spawned()[0].node->parent, effects());
    EXPECT_FLOAT_EQ(spawned()[0].position_at_init.y, 0);
    EXPECT_FLOAT_EQ(spawned()[1].position_at_init.y, 35);
    EXPECT_FLOAT_EQ(spawned()[1].position_at_init.x, 100);
}

TEST_F(EffectsTest, NodesThatCannotBeCreatedLeaveNoEffect) {
    // A local object, so effect_nodes is pointed back at fake_nodes before it goes out of scope.
    RefusingEffectNodes refusing;
    neighbours().effect_nodes = &refusing;  // and no smoke columns at all
    spawn_smoke_burst(0, 0, 0, nullptr, 1);
    spawn_fire_smoke(0, 0, 0, nullptr, 1);
    EXPECT_TRUE(spawned().empty());
    EXPECT_EQ(effects()->child_count, 0);
    // Without a land there is no effects frame: nothing is created, no crash.
    neighbours().effect_nodes = &fake_nodes;
    // The real land is kept aside and put back before the checks, because absent is local and
    // TearDown works on scene->land.
    Land* land = scene->land;
    Land absent;
    scene->land = &absent;
    spawn_smoke_plume(0, 0, 0, nullptr, 1);
    spawn_smoke_column(0, 0, 0, nullptr, 1);
    SceneFrame loose;
    add_to_effects_frame(loose);
    scene->land = land;
    EXPECT_TRUE(spawned().empty());
    EXPECT_EQ(loose.parent, nullptr);
}

// A place, size or speed that is not a number makes no node at all, with
// the parent or on the surface.
TEST_F(EffectsTest, NoEffectAtAPlaceOrSizeThatIsNotANumber) {
    const float nan = std::nanf(""), inf = INFINITY;
    using Spawn = void (*)(SceneFrame*, float, float);
    // The bad value v goes into a different coordinate from row to row, so x, y and z are each
    // covered twice. The second value s is the speed for the coloured burst and the size or scale
    // for the others.
    const struct {
        const char* name;
        Spawn spawn;
    } spawners[] = {
        {"burst", [](SceneFrame* p, float v, float s) { spawn_smoke_burst(v, 2, 3, p, s); }},
        {"coloured", [](SceneFrame* p, float v, float s) { spawn_coloured_burst(1, v, 3, p, s, 1, 8); }},
        {"fragments", [](SceneFrame* p, float v, float s) { spawn_fragments(1, 2, v, p, 5, s, 8); }},
        {"plume", [](SceneFrame* p, float v, float s) { spawn_smoke_plume(v, 2, 3, p, s); }},
        {"fire", [](SceneFrame* p, float v, float s) { spawn_fire_smoke(1, v, 3, p, s); }},
        {"column", [](SceneFrame* p, float v, float s) { spawn_smoke_column(1, 2, v, p, s); }},
    };
    for (const auto& sp : spawners) {
        // The cast gives both list entries the same type, which the braced list needs. Null sends
        // the effect to the effects frame, the path that also looks up the surface.
        for (SceneFrame* p : {&parent, static_cast<SceneFrame*>(nullptr)}) {
            for (const float bad : {nan, inf, -inf}) {
                // The bad number is tried as a coordinate and then as a size or speed, with 1 for
                // the other, so each rejection has a single cause.
                sp.spawn(p, bad, 1);
                sp.spawn(p, 1, bad);
            }
            EXPECT_TRUE(spawned().empty()) << sp.name;
            // The same spawner with good numbers must make exactly one node, which shows that the
            // values caused the refusals and not the set-up.
            sp.spawn(p, 1, 1);
            EXPECT_EQ(spawned().size(), 1u) << sp.name << ": a sane one is still made";
            spawned().clear();
        }
    }
    SceneFrame lost;
    // The jet takes its place from the frame rather than from arguments, so the bad coordinate has
    // to come in through the frame.
    lost.scene_frame_set_position(nan, 0, 0);
    spawn_smoke_jet(lost, 10, 1);
    EXPECT_TRUE(spawned().empty());
}

TEST_F(EffectsTest, HandOverToEffectsKeepsWorldPositionAndToManagedKeepsLocal) {
    SceneFrame carrier;
    carrier.scene_frame_set_position(100, 0, 0);
    // Half a turn of heading negates x and z, so the part's (1, 2, 3) becomes (-1, 2, -3) before
    // the carrier's 100 is added to x.
    carrier.scene_frame_set_rotation(kPi, 0, 0);
    SceneFrame part;
    carrier.scene_frame_add_child(&part);
    // Set after the part joins the carrier, so the numbers are relative to the carrier.
    part.scene_frame_set_position(1, 2, 3);  // world (99, 2, -3)
    add_to_effects_frame(part);
    EXPECT_EQ(part.parent, effects());
    EXPECT_EQ(carrier.child_count, 0);
    EXPECT_NEAR(part.scene_frame_local_x(), 99, 1e-4f);
    EXPECT_NEAR(part.scene_frame_local_y(), 2, 1e-4f);
    EXPECT_NEAR(part.scene_frame_local_z(), -3, 1e-4f);

    SceneFrame animal;
    animal.scene_frame_set_position(7, 8, 9);
    add_to_managed_frame(animal);
    EXPECT_EQ(animal.parent, &managed);
    EXPECT_FLOAT_EQ(animal.scene_frame_local_x(), 7);
    EXPECT_FLOAT_EQ(animal.scene_frame_local_z(), 9);
    // Both objects are locals, while their new parents outlive this test body, so they are
    // detached before they are destroyed.
    part.scene_frame_detach();
    animal.scene_frame_detach();
}

}  // namespace
