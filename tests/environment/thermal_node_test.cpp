// Thermal columns: the lift profile over radius and height, the lean
// downwind, broken settings that must not poison the air speed, the cone
// and its picking.
#include <gtest/gtest.h>

#include <cmath>

#include "sky_fixture.h"

namespace {

struct Thermal : SkyTest {
    void SetUp() override {
        SkyTest::SetUp();
        ASSERT_EQ(thermal_node_create(node), 0);
        scene_proxy().wind_x = scene_proxy().wind_z = 0;
        scene_proxy().cloud_base = 1000;
    }
    void TearDown() override {
        thermal_node_destroy(node);
        SkyTest::TearDown();
    }
    float lift(float x, float y, float z) {
        float w = 0;
        node->thermal_node_lift_at(x, y, z, w);
        return w;
    }
    ThermalNode* node = nullptr;
};

}  // namespace

TEST_F(Thermal, LiftOverRadiusAndHeight) {
    node->scene_frame_frame_move();  // column 1000 m, spread 0.1 m per m
    const float w = node->base_radius + node->top_radius;  // 300 m fade band above the cloud base
    const struct {
        const char* what;
        float r, y, lift;
    } cases[] = {
        {"axis, low", 0, 0, 10},
        {"axis, halfway up", 0, 500, 10},
        {"the zero ring", 1.0472f, 0, 0},
        {"sinking air at r = 2", 2, 0, 10 * std::cos(3.0f) * std::exp(-4 / 1.5f)},
        {"cut at r = 3", 3, 0, 0},
        {"beyond", 5, 0, 0},
        {"at the cloud base", 0, 1000, 10},
        {"halfway through the fade band", 0, 1000 + w / 2, 5},
        {"top of the fade band", 0, 1000 + w, 0},
    };
    for (const auto& c : cases) {
        // The core radius grows with height: r is measured in core radii at y.
        const float core = c.y * node->spread + node->base_radius;
        EXPECT_NEAR(lift(c.r * core, c.y, 0), c.lift, 0.002f) << c.what;
    }
}

TEST_F(Thermal, LeansDownwindAndStandsUprightWithoutWind) {
    node->scene_frame_frame_move();
    EXPECT_EQ(node->lean_x, 0);
    scene_proxy().wind_x = 5;  // east
    node->scene_frame_frame_move();
    EXPECT_FLOAT_EQ(node->lean_x, 0.5f);
    EXPECT_NEAR(lift(150, 300, 0), 10, 1e-4f);  // the axis 300 m up lies 150 m east
    EXPECT_LT(lift(0, 300, 0), 10);
    node->strength = -10;  // a sinking column leans upwind and sinks
    node->scene_frame_frame_move();
    EXPECT_FLOAT_EQ(node->lean_x, -0.5f);
    EXPECT_NEAR(lift(-150, 300, 0), -10, 1e-4f);
}

TEST_F(Thermal, BrokenSettingsAddNothing) {
    scene_proxy().wind_x = 5;
    const struct {
        const char* what;
        float strength, base, top;
    } cases[] = {
        {"no strength", 0, 100, 200},
        {"no core", 10, 0, 0},
        {"negative core", 10, -100, -50},
        {"NaN strength", std::nanf(""), 100, 200},
    };
    for (const auto& c : cases) {
        node->strength = c.strength;
        node->base_radius = c.base;
        node->top_radius = c.top;
        node->scene_frame_frame_move();
        EXPECT_TRUE(std::isfinite(node->lean_x)) << c.what;
        const float samples[] = {lift(0, 0, 0), lift(50, 500, 0), lift(0, 1100, 0)};
        for (float v : samples) EXPECT_TRUE(std::isfinite(v)) << c.what;
        if (c.strength == 0 || !std::isfinite(c.strength)) {
            EXPECT_EQ(lift(0, 0, 0), 0) << c.what;
        }
    }
}

TEST_F(Thermal, ColumnReachesTheCloudBaseButAtLeast50m) {
    const struct {
        float base, height;
    } cases[] = {{0, 1000}, {960, 50}, {2000, 50}};
    for (const auto& c : cases) {
        node->scene_frame_set_position(0, c.base, 0);
        node->scene_frame_frame_move();
        EXPECT_FLOAT_EQ(node->column_height, c.height) << c.base;
    }
    scene_proxy().origin_offset[1] = 300;  // the cloud base is absolute
    node->scene_frame_set_position(0, 0, 0);
    node->scene_frame_frame_move();
    EXPECT_FLOAT_EQ(node->column_height, 700);
}

TEST_F(Thermal, LoadedConeTurnsAndIsDrawnTwice) {
    EXPECT_STREQ(node->name, "thermal");
    EXPECT_EQ(node->type, kFrameThermal);
    ASSERT_TRUE(node->thermal_node_load());
    EXPECT_STREQ(node->name, "[Thermal]");
    EXPECT_EQ(node->vertex_count, 26);
    EXPECT_FLOAT_EQ(node->box_max.y, 1000);
    EXPECT_NEAR(node->radius, vec3_length(node->box_max - node->box_min), 1e-3f);

    // The scroll stays bounded whichever way the column turns.
    scene_proxy().frame_time = 0.1f;
    for (float strength : {10000.0f, -10000.0f}) {
        node->strength = strength;
        for (int i = 0; i < 200; ++i) node->scene_frame_frame_move();
        EXPECT_TRUE(node->scroll_u >= -5 && node->scroll_u <= 10) << strength;
        EXPECT_TRUE(node->scroll_v >= -5 && node->scroll_v <= 10) << strength;
    }

    app().render_all = 1;
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(device().stats().draws, 2u);
    EXPECT_EQ(device().render_state(rs_zwriteenable), 1u);  // put back

    // Hidden thermals are neither drawn nor rebuilt, and still lift.
    app().see_thermals = 0;
    const float u = node->scroll_u;
    node->scene_frame_frame_move();
    EXPECT_EQ(node->scroll_u, u);
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(device().stats().draws, 0u);
    EXPECT_NE(lift(0, 0, 0), 0);
}

// The editor outlines a selected column unless the world is drawn whole.
TEST_F(Thermal, SelectedColumnShowsItsBoxOutsideTheDrawEverythingPass) {
    ASSERT_TRUE(node->thermal_node_load());
    const struct {
        bool selected, render_all;
        uint64_t extra_draws, extra_lines;
    } cases[] = {{false, false, 0, 0}, {true, false, 1, 13}, {true, true, 0, 0}};
    for (const auto& c : cases) {
        node->selected = c.selected ? 1 : 0;
        app().render_all = c.render_all ? 1 : 0;
        device().reset_stats();
        node->scene_frame_render();
        // The cone is two strips of 24 triangles.
        EXPECT_EQ(device().stats().draws, 2 + c.extra_draws) << c.selected << c.render_all;
        EXPECT_EQ(device().stats().primitives, 48 + c.extra_lines) << c.selected << c.render_all;
        EXPECT_EQ(device().render_state(rs_lighting), 1u);
    }
}

TEST_F(Thermal, PickHitsTheCone) {
    ASSERT_TRUE(node->thermal_node_load());
    SceneFrame* hit = nullptr;
    float distance = 0;
    // From 1 km south, level at 100 m, looking north: the near side of the cone.
    ASSERT_TRUE(node->scene_frame_hit_ray({0, 0, 1}, {0, 100, -1000}, hit, distance));
    EXPECT_EQ(hit, node);
    EXPECT_NEAR(-distance, 1000 - 110, 5);  // the radius at 100 m is 110 m
    EXPECT_FALSE(node->scene_frame_hit_ray({0, 0, 1}, {5000, 100, -1000}, hit, distance));
}

TEST_F(SkyTest, ScenerySetsThermalsThroughTheSky) {
    SkyObject& s = start_sky();
    SceneProxy& p = scene_proxy();
    p.wind_x = p.wind_z = 0;
    p.cloud_base = 1000;
    SceneFrame* frame = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, frame, "transps"));
    Sky& sky = s;  // as the scenery objects reach it
    SceneFrame* t = sky.sky_create_thermal(frame, {300, 20, -40}, 75, 125, 4);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(frame->child_count, 1);
    EXPECT_EQ(frame->children[0], t);
    EXPECT_EQ(t->type, kFrameThermal);
    EXPECT_STREQ(t->name, "[Thermal]");
    // The hub's sum reaches its lift: full strength on the axis, nothing far off.
    EXPECT_NEAR(sky.sky_thermal_lift(*t, 300, 120, -40), 4, 1e-4f);
    EXPECT_EQ(sky.sky_thermal_lift(*t, 300 + 2000, 120, -40), 0);
    // The scenery saves the column from the values it was made with.
    float base = 0, top = 0, strength = 0;
    ASSERT_TRUE(sky.sky_thermal_values(*t, base, top, strength));
    EXPECT_EQ(base, 75);
    EXPECT_EQ(top, 125);
    EXPECT_EQ(strength, 4);
    EXPECT_FALSE(sky.sky_thermal_values(*frame, base, top, strength));
    // New weather settings: the column lifts with its new strength.
    sky.sky_set_thermal(*t, 150, 250, 6);
    ASSERT_TRUE(sky.sky_thermal_values(*t, base, top, strength));
    EXPECT_EQ(base, 150);
    EXPECT_EQ(top, 250);
    EXPECT_NEAR(sky.sky_thermal_lift(*t, 300, 120, -40), 6, 1e-4f);
    sky.sky_set_thermal(*frame, 1, 1, 1);  // no thermal: left alone
    EXPECT_EQ(absent_neighbours().sky->sky_create_thermal(frame, {}, 75, 125, 4), nullptr);
    EXPECT_EQ(frame->child_count, 1);
    scene_frame_release(frame);  // takes the thermal with it
}
