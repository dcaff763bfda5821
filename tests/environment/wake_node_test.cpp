// Boat wakes: the strip grows to its 25 cross-sections behind a moving hull
// and shrinks when the hull slows, lays nothing at rest, spreads, fades and
// drifts with the current, keeps its texture running without a jump, and
// draws only where it should (never short of a quad, never in texture
// passes, near the camera only into the sea-detail picture).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sky_fixture.h"

namespace {

struct Wake : SkyTest {
    void SetUp() override {
        SkyTest::SetUp();
        SceneProxy& hub = scene_proxy();
        hub.no_origin_shift = 1;
        hub.sim_step = 0.1f;
        hub.light_colour[1] = 1;
        hub.current_x = hub.current_z = 0;
    }
    void TearDown() override {
        wake_node_destroy(node);
        SkyTest::TearDown();
    }
    void make(bool stern, float segment_length) {
        ASSERT_EQ(wake_node_create(node), 0);
        ASSERT_TRUE(node->wake_node_init(stern));
        node->segment_length = segment_length;
        node->half_width = 1;
    }
    // Moves the hull north at `speed` for a number of frames; `each` runs after every frame.
    template <class F>
    void sail(float speed, int frames, F each) {
        for (int i = 0; i < frames; ++i) {
            z += speed * scene_proxy().sim_step;
            node->scene_frame_set_position(0, 0, z);
            node->scene_frame_update_transform();
            node->scene_frame_frame_move();
            each();
        }
    }
    void sail(float speed, int frames) {
        sail(speed, frames, [] {});
    }
    // Runs `test` on a fresh strip of each kind, its hull starting again at the origin.
    template <class F>
    void each_kind(float segment_length, F test) {
        for (bool stern : {true, false}) {
            SCOPED_TRACE(stern ? "stern wake" : "bow wave");
            make(stern, segment_length);
            test();
            wake_node_destroy(node);
            z = 0;
        }
    }
    int per() const { return node->stern ? 2 : 4; }
    const WakeVertex& section(int l, int i = 0) const { return node->vertices[per() * l + i]; }
    uint64_t draws() {
        device().reset_stats();
        node->scene_frame_render();
        return device().stats().draws;
    }
    WakeNode* node = nullptr;
    float z = 0;
};

}  // namespace

TEST_F(Wake, GrowsToItsLengthBehindAFastHullAndShrinksWhenItSlows) {
    each_kind(10, [&] {
        int most = 0;
        sail(50, 300, [&] { most = std::max(most, node->segment_count); });
        EXPECT_EQ(most, kWakeSections);
        EXPECT_EQ(node->segment_count, kWakeSections);
        EXPECT_FLOAT_EQ(node->radius, kWakeSections * 10.0f);
        // Slow, the old cross-sections fade out before new ones are laid.
        sail(2, 3000);
        EXPECT_GE(node->segment_count, 1);
        EXPECT_LT(node->segment_count, 8);
        // The head stays at the hull, the oldest lies behind it.
        EXPECT_NEAR(node->head_point.z, z, 1e-3f);
        EXPECT_LT(node->tail_point.z, z);
    });
}

TEST_F(Wake, AHullAtRestLaysNothingAndItsHeadIsClear) {
    make(true, 5);
    sail(0, 100);
    EXPECT_EQ(node->segment_count, 1);
    EXPECT_EQ(node->sections[0].strength, 0);
    EXPECT_EQ(section(0).colour >> 24, 0u);
    // Below two cross-sections there is no quad: nothing is drawn.
    app().render_all = 1;
    EXPECT_EQ(draws(), 0u);
}

TEST_F(Wake, OldCrossSectionsSpreadFadeAndDriftWithTheCurrent) {
    make(true, 5);
    sail(10, 60);
    ASSERT_GE(node->segment_count, 5);
    node->emitting = false;
    const int n = node->segment_count;
    WakeVertex before[2 * kWakeSections];
    float strength[kWakeSections];
    for (int i = 0; i < 2 * n; ++i) before[i] = node->vertices[i];
    for (int l = 0; l < n; ++l) strength[l] = node->sections[l].strength;
    scene_proxy().current_z = 0.5f;
    sail(0, 10);
    EXPECT_EQ(node->segment_count, n);  // not emitting: nothing laid or dropped
    for (int l = 1; l < n; ++l) {
        SCOPED_TRACE(l);
        const WakeVertex &a = section(l, 0), &b = section(l, 1);
        // Ten frames of 0.1 s in a current of 0.5 m/s northward.
        EXPECT_NEAR(a.z - before[2 * l].z, 0.5f, 1e-3f);
        EXPECT_NEAR(b.z - before[2 * l + 1].z, 0.5f, 1e-3f);
        EXPECT_GT(std::fabs(b.x - a.x), std::fabs(before[2 * l + 1].x - before[2 * l].x));  // wider
        EXPECT_LT(node->sections[l].strength, strength[l]);            // fainter
        EXPECT_LE(a.colour >> 24, before[2 * l].colour >> 24);
    }
}

TEST_F(Wake, TextureRunsOnWithoutAJump) {
    each_kind(4, [&] {
        int wraps = 0;
        float last = 0;
        sail(30, 400, [&] {
            if (node->texture_offset < last) ++wraps;
            last = node->texture_offset;
            ASSERT_GE(node->texture_offset, 0);
            ASSERT_LE(node->texture_offset, 25);
            // Older cross-sections have smaller v: a wrap moves all together.
            for (int l = 1; l < node->segment_count; ++l)
                ASSERT_LE(section(l, 1).v, section(l - 1, 1).v + 1e-4f) << "section " << l;
        });
        EXPECT_GE(wraps, 2);
    });
}

TEST_F(Wake, DrawsOutsideTexturePassesAndNearTheCameraOnlyIntoTheSeaDetail) {
    make(false, 5);
    sail(20, 40);
    ASSERT_GE(node->segment_count, 2);
    App& a = app();
    SceneProxy& hub = scene_proxy();
    a.render_all = 1;
    EXPECT_EQ(draws(), 1u);
    const uint64_t triangles = device().stats().primitives;
    EXPECT_EQ(triangles, uint64_t(4 * node->segment_count - 4));
    EXPECT_EQ(device().render_state(rs_zwriteenable), 1u);
    EXPECT_EQ(device().render_state(rs_lighting), 1u);

    a.texture_pass = 1;
    EXPECT_EQ(draws(), 0u);
    a.texture_pass = 0;
    a.vehicle_model_pass = 1;
    EXPECT_EQ(draws(), 0u);
    a.vehicle_model_pass = 0;

    // Live waves: the sea-detail square (half-size 64 m) around the hull or far off.
    a.waves_active = 1;
    hub.sea_detail_area[3] = 64;
    const struct {
        const char* what;
        float centre_x;
        bool detail_pass;
        uint64_t draws;
    } cases[] = {
        {"near, ordinary pass", 0, false, 0},
        {"near, detail pass", 0, true, 1},
        {"far, ordinary pass", 1000, false, 1},
        {"far, detail pass", 1000, true, 0},
    };
    for (const auto& c : cases) {
        hub.sea_detail_area[0] = c.centre_x;
        hub.sea_detail_area[2] = z;
        a.render_all = c.detail_pass ? 1 : 0;
        EXPECT_EQ(draws(), c.draws) << c.what;
    }
    a.waves_active = 0;
}

TEST_F(Wake, OriginShiftMovesTheStripWithTheWorld) {
    make(true, 5);
    sail(10, 30);
    const WakeVertex v = section(1, 0);
    scene_proxy().origin_shift = Vec3(100, 2, -50);
    node->scene_frame_shift_origin();
    EXPECT_FLOAT_EQ(section(1, 0).x, v.x - 100);
    EXPECT_FLOAT_EQ(section(1, 0).y, v.y - 2);
    EXPECT_FLOAT_EQ(section(1, 0).z, v.z + 50);
    scene_proxy().origin_shift = Vec3();
}

TEST_F(Wake, TheSeaMakesWakesForVehiclesAndRefusesNoSpacing) {
    auto sea_object = std::make_unique<SeaObject>();
    Sea& sea = *sea_object;
    SceneFrame hull;
    const struct {
        const char* what;
        float segment_length, half_width;
        bool made;
        float kept_half_width;
    } cases[] = {
        {"boat", 9.9f, 2, true, 2},
        {"no spacing", 0, 2, false, 0},
        {"negative spacing", -3, 2, false, 0},
        {"NaN spacing", std::nanf(""), 2, false, 0},
        {"NaN width", 5, std::nanf(""), true, 0},
    };
    for (const auto& c : cases) {
        SceneFrame* f = sea.sea_wake_create(&hull, true, c.segment_length, c.half_width);
        EXPECT_EQ(f != nullptr, c.made) << c.what;
        if (!f) continue;
        auto* w = static_cast<WakeNode*>(f);
        EXPECT_EQ(w->parent, &hull) << c.what;
        EXPECT_EQ(w->half_width, c.kept_half_width) << c.what;
        sea.sea_wake_set_active(*f, false);
        sea.sea_wake_set_head_offset(*f, 3.5f);
        EXPECT_FALSE(w->emitting) << c.what;
        EXPECT_EQ(w->head_offset, 3.5f) << c.what;
    }
    // A frame that is no wake is left alone.
    sea.sea_wake_set_active(hull, false);
    sea.sea_wake_set_head_offset(hull, 1);
    hull.scene_frame_release_objects();
}
