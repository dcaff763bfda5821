// Smoke columns and particle sprays: the column's emission interval standing
// and moving, its fade, fire colours, burn-out, under-water drawing and even
// spacing behind a fast emitter; the sprays' colours over life, which kinds
// fall, when a one-shot spray goes, the hull spray's speed threshold, a gun's
// round rate and capacity, its impact animation and the origin shift.
#include <cmath>

#include "objects/objects_fixture.h"
#include "objects/objects_local.h"

namespace {

using SmokeSprayTest = ObjectsTest;

SmokeNode* column(SceneFrame* parent = nullptr) {
    SmokeNode* s = nullptr;
    EXPECT_EQ(smoke_node_create_child(parent, s), 0);
    s->visible = 1;
    EXPECT_TRUE(s->smoke_node_setup("graphics\\smoke.dds"));
    return s;
}

// Frames with their velocity tracked (no origin shift in between).
void frames(SceneFrame& f, int n) {
    scene_proxy().no_origin_shift = 1;
    for (int i = 0; i < n; ++i) {
        f.visible = 1;
        f.scene_frame_frame_move();
    }
}

TEST_F(SmokeSprayTest, ColumnEmitsOncePerHalfSizeOfRiseOrMotion) {
    const struct {
        float speed, interval;
    } cases[] = {{0, 0.1f}, {5, 0.1f}, {40, 0.025f}};
    for (const auto& c : cases) {
        SmokeNode* s = column();
        s->scene_frame_set_velocity(0, 0, c.speed);
        frames(*s, 3);
        EXPECT_NEAR(s->interval, c.interval, 1e-5f) << "emitter at " << c.speed << " m/s";
        smoke_node_release(s);
    }
}

TEST_F(SmokeSprayTest, ParticlesFadeOverCountTimesInterval) {
    SmokeNode* s = column();
    SmokeParticle q;
    q.interval = 0.2f;
    for (const auto& c : {std::pair{0.0f, 1.0f}, {2.5f, 0.5f}, {5.0f, 0.0f}, {9.0f, 0.0f}}) {
        q.age = c.first;
        EXPECT_NEAR(s->smoke_particle_fade(q), c.second, 1e-6f) << "age " << c.first;
    }
    smoke_node_release(s);
}

TEST_F(SmokeSprayTest, FireFadesFromWhiteYellowThroughRedToDark) {
    SmokeNode* s = column();
    s->fire = 1;
    const struct {
        float f;
        uint32_t argb;
    } cases[] = {{1, 0xFFFFFFFFu}, {0.5f, 0xFFFF8000u}, {0.25f, 0x80800000u}, {0, 0x00000000u}};
    for (const auto& c : cases) EXPECT_EQ(s->smoke_particle_colour(c.f, false), c.argb) << "f " << c.f;
    smoke_node_release(s);
}

TEST_F(SmokeSprayTest, BurningOutColumnAgesNewParticlesUntilItRemovesItself) {
    SceneFrame parent;
    SmokeNode* s = column(&parent);
    s->burn_out = 1.0f;  // one second of start age a second
    frames(*s, 10);
    EXPECT_NEAR(s->start_age, 0.5f, 1e-4f);
    EXPECT_FALSE(s->remove);
    int n = 0;
    while (!s->remove && n < 1000) frames(*s, 1), ++n;
    // 25 particles 0.1 s apart: gone once new ones are born older than 2.5 s.
    EXPECT_NEAR(s->start_age, 2.5f, 0.06f);
    EXPECT_EQ(parent.child_count, 1);
    parent.scene_frame_frame_move();
    EXPECT_EQ(parent.child_count, 0) << "the parent's frame move takes a burnt-out column away";
}

TEST_F(SmokeSprayTest, UnderWaterColumnDrawsOnlyBelowTheSea) {
    SmokeNode* s = column();
    s->under_water_only = 1;
    s->scene_frame_set_position(0, 5, 0);
    for (const auto& c : {std::pair{-3.0f, true}, {10.0f, false}}) {
        scene_proxy().sea_level = c.first < 0 ? 10.0f : -10.0f;
        s->scene_frame_set_position(0, c.first < 0 ? 5.0f : 5.0f, 0);
        frames(*s, 2);
        const uint64_t before = draws();
        s->scene_frame_render();
        EXPECT_EQ(draws() - before, c.second ? 1u : 0u) << "sea level " << scene_proxy().sea_level;
    }
    scene_proxy().sea_level = 0;
    smoke_node_release(s);
}

TEST_F(SmokeSprayTest, FastEmitterLeavesEvenlySpacedParticlesAtTenFramesASecond) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.1f;
    p.wind_x = p.wind_z = 0;
    SmokeNode* s = column();
    s->rise_speed = 0;
    s->scene_frame_set_velocity(0, 0, 50);  // a particle every 0.02 s, five a frame
    frames(*s, 8);
    EXPECT_NEAR(s->interval, 0.02f, 1e-5f);
    // One particle per sub-step in which the timer passed the interval: the
    // same travel (between one and two intervals' worth, 1 to 2 m) between
    // any two, up to each one's jitter of half a particle size (1 m).
    const float mean = (s->particles[0].offset.z - s->particles[19].offset.z) / 19;
    EXPECT_GE(mean, 1.0f - 0.11f);
    EXPECT_LE(mean, 2.0f + 0.11f);
    for (int i = 1; i < 20; ++i) {
        const float gap = s->particles[i - 1].offset.z - s->particles[i].offset.z;
        EXPECT_NEAR(gap, mean, 2.2f) << "particle " << i;
    }
    smoke_node_release(s);
}

// ---- Sprays ----

SprinkleNode* spray(int32_t kind, int32_t count, float speed = 10, float size = 1) {
    SprinkleNode* s = nullptr;
    EXPECT_EQ(sprinkle_node_create(s), 0);
    s->count = count, s->speed = speed, s->size = size;
    EXPECT_TRUE(s->sprinkle_node_init("graphics\\smoke.dds", kind));
    s->visible = 1;
    return s;
}

TEST_F(SmokeSprayTest, SmokeColoursFollowLife) {
    const struct {
        int32_t kind;
        float life, light;
        int i;
        uint32_t argb;
    } cases[] = {
        {kSprinkleSmoke, 768, 0, 0, 0xFFFFFFFFu},   // white-yellow
        {kSprinkleSmoke, 300, 0, 0, 0xFFFFAC2Cu},
        {kSprinkleSmoke, 200, 0, 1, 0x88880800u},   // red
        {kSprinkleSmoke, 60, 0, 0, 0x3C3C0000u},    // dark
        {kSprinkleColoured, 100, 1, 2, 0x64333333u},
        {kSprinkleColoured, 300, 1, 3, 0xFF131313u},
        {kSprinklePlume, 50, 0, 1, 0x32E6E6E6u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprinkle_smoke_colour(c.kind, c.life, c.light, c.i), c.argb) << c.kind << " " << c.life << " " << c.i;
}

TEST_F(SmokeSprayTest, OnlyPlumesAndDebrisFall) {
    const struct {
        int32_t kind;
        bool falls;
    } cases[] = {{kSprinkleSmoke, false}, {kSprinklePlume, true}, {kSprinkleFragments, true}, {kSprinkleColoured, false}};
    for (const auto& c : cases) {
        SprinkleNode* s = spray(c.kind, 8, 0);
        s->start(SprinkleNode::Pattern::burst);
        frames(*s, 5);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(s->velocities[i].y < -0.1f, c.falls) << "kind " << c.kind << " particle " << i;
        sprinkle_node_release(s);
    }
}

TEST_F(SmokeSprayTest, OneShotSprayGoesNearFrame196AtSixtyFramesASecond) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 1 / 60.0f;
    SprinkleNode* s = spray(kSprinkleSmoke, 16);
    s->start(SprinkleNode::Pattern::plume);
    int n = 0;
    while (!s->remove && n < 1000) frames(*s, 1), ++n;
    EXPECT_NEAR(n, 196, 1);
    // A frame of over half a second (a loading hitch) stops the particles instead of turning them back.
    SprinkleNode* slow = spray(kSprinkleSmoke, 4);
    slow->start(SprinkleNode::Pattern::burst);
    p.frame_time = p.sim_step = 0.8f;
    frames(*slow, 1);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(vec3_length(slow->velocities[i]), 0.0f);
    sprinkle_node_release(s);
    sprinkle_node_release(slow);
}

TEST_F(SmokeSprayTest, HullSprayOnlyAboveTwoAndAHalfMetresASecond) {
    for (const auto& c : {std::pair{2.0f, false}, {2.5f, false}, {3.0f, true}}) {
        SprinkleNode* s = spray(kSprinkleHullSpray, 0, 0, 1);
        s->emitting = 1;
        s->scene_frame_set_velocity(0, 0, c.first);
        frames(*s, 4);
        float newest = 0;
        for (int i = 0; i < s->count; ++i) newest = std::max(newest, s->lives[i]);
        EXPECT_EQ(newest > 0, c.second) << c.first << " m/s";
        sprinkle_node_release(s);
    }
}

TEST_F(SmokeSprayTest, GunEmitsAtMostOneRoundAFrameAndKeepsSixtyThree) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.2f;  // 5 frames a second against a round every 100 ms
    SprinkleNode* s = spray(kSprinkleRounds, 0);
    s->round_interval = 100;
    s->emitting = 1;
    for (int i = 1; i <= 70; ++i) {
        p.tick += 200;
        frames(*s, 1);
        EXPECT_EQ(s->count, std::min(i, kMaxGunRounds)) << "frame " << i;
    }
    sprinkle_node_release(s);
}

TEST_F(SmokeSprayTest, ImpactShowsSixteenAtlasFramesThenNothing) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 1 / 24.0f;
    SprinkleNode* s = spray(kSprinkleRounds, 0);
    s->emitting = 1;
    p.tick += 200;
    frames(*s, 1);
    s->emitting = 0;
    s->states[0] = kRoundHit;
    s->velocities[0] = Vec3{0, 0, 0};
    int shown = 0;
    for (int i = 0; i < 20; ++i) {
        const uint64_t before = draws();
        s->scene_frame_render();
        shown += draws() > before;
        frames(*s, 1);
    }
    EXPECT_EQ(shown, 16);
    sprinkle_node_release(s);
}

TEST_F(SmokeSprayTest, RoundsAndHullSprayFollowTheOriginShift) {
    for (int32_t kind : {kSprinkleRounds, kSprinkleHullSpray}) {
        SprinkleNode* s = spray(kind, 0);
        s->positions[0] = Vec3{100, 5, 200};
        scene_proxy().origin_shift = Vec3{100, 0, -50};
        s->scene_frame_shift_origin();
        EXPECT_FLOAT_EQ(s->positions[0].x, 0) << kind;
        EXPECT_FLOAT_EQ(s->positions[0].z, 250) << kind;
        sprinkle_node_release(s);
    }
    scene_proxy().origin_shift = Vec3{0, 0, 0};
}

}  // namespace
