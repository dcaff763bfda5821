// Scenery object nodes from records: the kind by name, day, night and design
// mode, the range, runway lights across range changes, waypoint markers, and
// the layouts of roads, tracks and light lines.
#include <cmath>

#include "object_fixture.h"
#include "objects/objects.h"
#include "scene/visual_node.h"

namespace {

// Turns single records into nodes and checks what comes out: which node type in which frame, when
// a node exists at all, and how points and lights are spread along strips. The early tests go
// through land_instantiate_objects, which fills a record's node when it is in range and drops it
// when the camera leaves. The layout tests skip the records and call the road, track and light
// builders on nodes they create themselves. Proxy fields such as night, editor_mode and
// objects_max steer the results, so they are set before the call.
struct KindCase {
    const char* name;
    float v[kObjectValues];
    int frame;        // 0 objects, 1 transparent, 2 surfaces
    int32_t type;
    bool day, night;  // makes a node (design mode always does)
};

TEST_F(ObjectNodesTest, KindByNameAndTimeOfDay) {
    for (const char* file : {"house.x", "farm_group.x", "mill_anim.x", "buoy_float.x", "tree_array.dds",
                             "sign_decal.dds", "apron_patch.dds", "runway.dds", "road.dds", "track.dds", "surf.wav"})
        write_text(std::string("scenery/isle/") + file, "not read here");
    write_text("scenery/isle/beacon.def", kBeacon);
    // The last two rows expect no node in any mode, which frame -1 stands for: missing.x was not
    // written above, and [Fire] has no effect nodes in this test.
    const KindCase cases[] = {
        {"[Light]", {0, 0, 5, 100, 1, 1, 1}, 1, kFrameLight, false, true},
        {"[PathWhite]", {0, 0, 0, 0, 1, 20, 2}, 1, kFrameArray, false, true},
        {"[LightArray]", {0, 0, 30, 16, 255, 255, 0}, 1, kFrameArray, false, true},
        {"[Blink]", {0, 0, 10, 2, 255, 0, 0}, 1, kFrameDecal, true, true},
        {"[DecalGreen]", {0, 0, 1, 2, 10, 10, 10}, 1, kFrameDecal, true, true},
        {"[Thermal]", {0, 0, 0, 0, 50, 80, 3}, 1, kFrameThermal, true, false},
        {"beacon.def", {0, 0, 0, 0, 1, 1, 1}, 1, kFrameBlink, true, true},
        {"tree_array.dds", {0, 0, 0, 10, 5, 8, 50}, 0, kFrameArray, true, true},
        {"sign_decal.dds", {0, 0, 0, 0, 2, 3, 1}, 0, kFrameDecal, true, true},
        {"apron_patch.dds", {0, 0, 0, 0, 1, 1, 1}, 2, kFrameVisual, true, true},
        {"runway.dds", {0, 0, 0, 0, 10, 1, 0.3f}, 2, kFrameVisual, true, true},
        {"road.dds", {0, 0, 0, 0, 6, 100, 0}, 2, kFrameVisual, true, true},
        {"track.dds", {0, 0, 0, 0, 4, 60, 0}, 2, kFrameVisual, true, true},
        {"farm_group.x", {0, 0, 0, 0, 1, 1, 1}, 0, kFrameHier, true, true},
        {"mill_anim.x", {0, 0, 0, 0, 1, 1, 0}, 0, kFrameAnim, true, true},
        {"buoy_float.x", {0, 0, 0, 0, 1, 1, 1}, 0, kFrameFloater, true, true},
        {"house.x", {0, 0, 0, 0.5f, 1, 1, 1}, 0, kFrameMesh, true, true},
        {"surf.wav", {0, 0, 0, 0, 1, 1, 1}, 0, kFrameSound, true, true},
        {"missing.x", {0, 0, 0, 0, 1, 1, 1}, -1, 0, false, false},
        {"[Fire]", {0, 0, 0, 5, 0, 0, 0}, -1, 0, false, false},
    };
    SceneFrame* frames[3] = {land->objects_frame, land->transps_frame, land->visuals_frame};
    for (int mode = 0; mode < 3; ++mode) {  // day, night, design by day
        scene_proxy().night = mode == 1;
        scene_proxy().editor_mode = mode == 2;
        for (const KindCase& c : cases) {
            // Nodes go before the table, because the records about to be dropped hold the pointers
            // to them.
            land->land_clear_object_nodes();
            land->land_clear_object_table();
            SceneryObjectRecord& r = add(c.name, {c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6]});
            land->land_instantiate_objects();
            // A record counts as in range even when no node comes of it, so this holds for
            // missing.x as well.
            EXPECT_EQ(land->in_range_count, 1) << c.name;
            // Design mode overrides the time of day. [Light] has day false and night true, so it
            // is absent in mode 0 and present in modes 1 and 2.
            const bool made = c.frame >= 0 && (mode == 2 || (mode == 0 ? c.day : c.night));
            ASSERT_EQ(r.node != nullptr, made) << c.name << " mode " << mode;
            if (!made) continue;
            EXPECT_EQ(r.node->type, c.type) << c.name;
            EXPECT_EQ(r.node->parent, frames[c.frame]) << c.name;
        }
    }
    EXPECT_FLOAT_EQ(sky.base, 50);
    EXPECT_FLOAT_EQ(sky.top, 80);
    EXPECT_FLOAT_EQ(sky.lift, 3);
    // "[DecalGreen]" shows pure green whatever its numbers; "[Decal]" its numbers.
    land->land_clear_object_nodes();
    land->land_clear_object_table();
    SceneryObjectRecord& green = add("[DecalGreen]", {0, 0, 1, 2, 10, 10, 10});
    SceneryObjectRecord& grey = add("[Decal]", {0, 0, 1, 2, 10, 10, 10});
    land->land_instantiate_objects();
    DecalSettings s;
    ASSERT_TRUE(object_nodes().scenery_decal_read(*green.node, s));
    EXPECT_FLOAT_EQ(s.colour[0], 0);
    EXPECT_FLOAT_EQ(s.colour[1], 1);
    ASSERT_TRUE(object_nodes().scenery_decal_read(*grey.node, s));
    EXPECT_NEAR(s.colour[1], 10 / 255.0f, 1e-6f);
}

// With the effect nodes present, a fire and a chimney are smoke columns in the
// transparent frame, named by their entry, sized by v[3], a chimney coloured by v[4..6].
TEST_F(ObjectNodesTest, FireAndSmokeEntriesBecomeColumns) {
    neighbours().effect_nodes = &vehicle_effect_nodes();
    SceneryObjectRecord& fire = add("[Fire]", {0, 0, 0, 4, 0, 0, 0});
    SceneryObjectRecord& smoke = add("[Smoke]", {0, 50, 0, 2, 90, 100, 300});
    land->land_instantiate_objects();
    for (SceneryObjectRecord* r : {&fire, &smoke}) {
        ASSERT_NE(r->node, nullptr) << r->name;
        EXPECT_EQ(r->node->type, kFrameSmoke);
        EXPECT_EQ(r->node->parent, land->transps_frame);
        EXPECT_STREQ(r->node->name, r->name);
    }
    EXPECT_FLOAT_EQ(neighbours().effect_nodes->effect_smoke_particle_size(*fire.node), 4.0f);
    EXPECT_FLOAT_EQ(neighbours().effect_nodes->effect_smoke_burn_out(*smoke.node), 0.0f) << "a chimney never burns out";
    land->land_clear_object_nodes();
}

TEST_F(ObjectNodesTest, RangeEdgeAndRunwayLightsAcrossReentry) {
    write_text("scenery/isle/runway.dds", "x");
    write_text("scenery/isle/runway_dark.dds", "x");
    scene_proxy().night = 1;
    // With the range at 5000 m, 4999 is in and exactly 5000 is out.
    SceneryObjectRecord& near = add("[Blink]", {4999, 0, 0, 2, 255, 0, 0});
    SceneryObjectRecord& far = add("[Blink]", {5000, 0, 0, 2, 255, 0, 0});
    SceneryObjectRecord& runway = add("runway.dds", {0, 100, 0, 0, 10, 1, 0.3f});
    SceneryObjectRecord& dark = add("runway_dark.dds", {0, 300, 0, 0, 10, 1, 0.3f});
    land->land_instantiate_objects();
    EXPECT_NE(near.node, nullptr);
    EXPECT_EQ(far.node, nullptr);
    EXPECT_EQ(land->in_range_count, 3);
    int32_t total = 0, created = 0;
    land->land_object_counts(total, created);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(created, 3) << "the settings window's count of the objects made";
    EXPECT_NE(runway.lights, nullptr);
    EXPECT_EQ(dark.lights, nullptr) << "a dark runway has no lights";
    EXPECT_EQ(generated_arrays(), 1);
    // The second round would show an array left behind by the first return, which a single trip
    // could miss.
    for (int pass = 0; pass < 2; ++pass) {
        place_camera(20000, 0, 0);
        land->land_instantiate_objects();
        EXPECT_EQ(runway.node, nullptr);
        EXPECT_EQ(generated_arrays(), 0) << "the lights go with the runway's node";
        place_camera(0, 0, 0);
        land->land_instantiate_objects();
        EXPECT_EQ(generated_arrays(), 1) << "coming back brings one light array, pass " << pass;
    }
}

TEST_F(ObjectNodesTest, RandomThermalsKeepTheirCountOnLandAboutTheCamera) {
    // Land at 20 m over scene x and z 0..800; off the grid the floor lies under the sea.
    give_grid(10, 10, 100, std::vector<int16_t>(100, 20));
    SceneProxy& p = scene_proxy();
    // A range of 400 m makes the square 800 m wide, from -400 to 400 on both axes about the
    // camera.
    p.objects_max = 400;
    p.thermal_num = 10, p.thermal_rd = 100, p.thermal_vy = 4;
    // Only a quarter of the square about the camera is land: passes fill the count.
    land->land_instantiate_objects();
    const size_t first = random_thermals().size();
    EXPECT_LT(first, 10u);
    // A pass may fall short because spots over water are given up, so passes repeat. The limit of
    // 200 ends the loop if the count never fills, and the assertion below then reports it.
    for (int pass = 0; pass < 200 && random_thermals().size() < 10; ++pass) land->land_instantiate_objects();
    std::vector<SceneFrame*> t = random_thermals();
    ASSERT_EQ(t.size(), 10u);
    for (SceneFrame* f : t) {
        EXPECT_GE(f->scene_frame_pos_x(), 0);
        EXPECT_GE(f->scene_frame_pos_z(), 0);
        EXPECT_FLOAT_EQ(f->scene_frame_pos_y(), 20) << "on the ground";
    }
    // With thermal_rd at 100 the last column has 0.75 of it at the base and 1.25 at the top; the
    // lift is thermal_vy unchanged.
    EXPECT_FLOAT_EQ(sky.base, 75);
    EXPECT_FLOAT_EQ(sky.top, 125);
    EXPECT_FLOAT_EQ(sky.lift, 4);

    // Out of the square on the west: moved 800 m east onto land; on the north:
    // moved 800 m south off the grid, over water, and lost.
    t[0]->scene_frame_set_position(-450, 20, 100);
    t[1]->scene_frame_set_position(100, 20, 450);
    // Ten thermals less the one lost is nine. A target of ten would let the pass make a new one in
    // its place and hide the loss.
    p.thermal_num = 9;
    land->land_spawn_random_thermals();
    std::vector<SceneFrame*> after = random_thermals();
    ASSERT_EQ(after.size(), 9u) << "the one lost over water is gone";
    EXPECT_EQ(after[0], t[0]);
    EXPECT_FLOAT_EQ(t[0]->scene_frame_pos_x(), 350);

    // A lower count releases the first ones kept.
    p.thermal_num = 4;
    // Nine are there and four may stay, so the first five go and the old last one, t[9], ends up
    // at index 3.
    land->land_spawn_random_thermals();
    after = random_thermals();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3], t[9]);

    // Without the sky there are no new thermals.
    neighbours().sky = absent_neighbours().sky;
    land->land_clear_object_nodes();
    land->land_spawn_random_thermals();
    EXPECT_TRUE(random_thermals().empty());
}

TEST_F(ObjectNodesTest, WaypointMarkersShowOnlyOverWater) {
    // West half land at 20 m, east half sea floor at -20 m; cells of 100 m.
    std::vector<int16_t> heights(64, 20);
    // Rows run north and columns east, so columns 4 to 7 are the half from x = 400 on.
    for (int r = 0; r < 8; ++r)
        for (int c = 4; c < 8; ++c) heights[size_t(r * 8 + c)] = -20;
    give_grid(8, 8, 100, heights);
    land->west = 8, land->east = 8.02f, land->south = 47, land->north = 47.0072f;
    scene_proxy().geographic_scenery = 1;
    write_text("common/blink_wpt.def", kBeacon);
    SceneProxy& p = scene_proxy();
    const float spots[4][2] = {{150, 150}, {250, 350}, {150, 550}, {650, 450}};
    // Waypoints are held in degrees, so the bounds and geographic_scenery must be set before this
    // conversion. The way back to metres loses a little, hence the half metre allowed below.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(land->land_scenery_metres_to_geo(p.waypoint_x[i], p.waypoint_z[i], spots[i][0], spots[i][1]));
    p.waypoint_count = 4;
    land->land_instantiate_objects();
    std::vector<SceneFrame*> markers;
    for (int32_t c = 0; c < land->transps_frame->child_count; ++c)
        if (land->transps_frame->children[c]->type == kFrameBlink) markers.push_back(land->transps_frame->children[c]);
    ASSERT_EQ(markers.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(markers[size_t(i)]->enabled, i == 3) << "marker " << i;
    EXPECT_NEAR(markers[3]->scene_frame_pos_x(), 650, 0.5f);
    // The one waypoint left is the first, at (150, 150) over land. With the other three surplus,
    // no marker may stay enabled.
    p.waypoint_count = 1;
    land->land_place_waypoint_markers();
    int enabled = 0;
    for (int32_t c = 0; c < land->transps_frame->child_count; ++c)
        enabled += land->transps_frame->children[c]->enabled;
    EXPECT_EQ(land->transps_frame->child_count, 4) << "markers are kept, surplus ones disabled";
    EXPECT_EQ(enabled, 0) << "the one left lies over land";
}

class StripLayouts : public ObjectNodesTest {
protected:
    // Puts the node at ground height, so the heights of its points are offsets from the ground
    // there. The create call returns 0 when it succeeds.
    VisualNode* strip(float x, float z) {
        VisualNode* v = nullptr;
        EXPECT_EQ(visual_node_create_child(land->visuals_frame, v), 0);
        v->scene_frame_set_position(x, land->land_height_at(x, z), z);
        return v;
    }
    ArrayNode* line_array() {
        ArraySettings s;
        s.line_mode = 1, s.light_mode = 1;
        return static_cast<ArrayNode*>(object_nodes().scenery_array_create(land->transps_frame, s, "light.dds", {}));
    }
};

TEST_F(StripLayouts, RoadRowsRepeatsAndTurn) {
    const struct {
        float width, length, turn;
        int32_t rows;
    } roads[] = {{5, 25, 0, 3}, {5, 100, 0, 10}, {5, 100, kQuarter, 10}};
    for (const auto& r : roads) {
        VisualNode* road = strip(0, 0);
        ASSERT_TRUE(land->land_build_road(*road, "scenery\\isle\\road.dds", 0, r.width, r.length, r.turn));
        ASSERT_EQ(road->point_count, r.rows) << r.length;
        // Twelve vertices go to each gap between rows, so 3 rows give 24 and 10 rows give 108.
        EXPECT_EQ(road->vertex_count, (r.rows - 1) * 2 * 6);
        EXPECT_FLOAT_EQ(road->strip_params[0], r.width);
        // The turn is reached at the end of the road, so it is read from the last two points.
        const Vec3 a = road->points[size_t(r.rows - 2)], b = road->points[size_t(r.rows - 1)];
        EXPECT_NEAR(std::atan2(b.z - a.z, b.x - a.x), r.turn, 1e-4f) << "the last segment runs along the final heading";
    }
    VisualNode* bad = strip(0, 0);
    EXPECT_FALSE(land->land_build_road(*bad, "road.dds", 0, 0, 100, 0)) << "no width";
    EXPECT_FALSE(land->land_build_road(*bad, "road.dds", 0, 5, -1, 0)) << "negative length";
    EXPECT_EQ(bad->vertex_count, 0);
}

TEST_F(StripLayouts, TrackEdgesFollowADitchButNotARise) {
    // The ground falls 0.1 m a metre towards the north; a track runs east.
    std::vector<int16_t> heights(64);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) heights[size_t(r * 8 + c)] = int16_t(40 - 10 * r);
    give_grid(8, 8, 100, heights);
    VisualNode* track = strip(100, 350);  // ground 5 m; edges at z 345 (5.5 m) and 355 (4.5 m)
    const float y0 = track->scene_frame_pos_y();
    ASSERT_TRUE(land->land_build_track(*track, "track.dds", 0, 10, 300, 0, 0.3f));
    // box_min and box_max are read next and have to be worked out from the new vertices first.
    track->scene_frame_compute_bounds();
    EXPECT_NEAR(track->box_min.y, 4.5f - y0, 1e-3f) << "the lower edge drops to the ground";
    // The ground under this edge is 5.5 m. The box stops at 5.3, which is the centre's 5 m plus
    // the 0.3 m float, so the edge did not rise with it.
    EXPECT_NEAR(track->box_max.y, 5.3f - y0, 1e-3f) << "the higher edge stays at the centre's ground";
    ASSERT_GT(track->point_count, 0);
    EXPECT_NEAR(track->points[0].y, 5.3f - y0, 1e-3f) << "the running surface floats 0.3 m up";
    EXPECT_FLOAT_EQ(track->strip_params[2], 0.3f);
}

TEST_F(StripLayouts, PathAndRunwayLights) {
    scene_proxy().editor_mode = 1;  // the lines stay at their start
    // The counts fit the length divided by twice the spacing: 20 / 2 and 200 / 20 give 10, and 3 /
    // 2 gives 1. The lights then spread over the whole length, so the gap is 20 / 9 and not 2. No
    // spacing or a negative length gives no lights.
    const struct {
        float spacing, length;
        int32_t lights;
        float apart;
    } lines[] = {{1, 20, 10, 20 / 9.0f}, {10, 200, 10, 200 / 9.0f}, {1, 3, 1, 0}, {0, 10, 0, 0}, {1, -5, 0, 0}};
    for (const auto& l : lines) {
        ArrayNode* a = line_array();
        ASSERT_NE(a, nullptr);
        land->land_lay_lights_along_line(*a, kQuarter, l.spacing, 2, l.length, 0);
        ASSERT_EQ(a->count, l.lights) << l.length;
        if (l.lights < 2) continue;
        EXPECT_NEAR(a->offsets[1].z - a->offsets[0].z, l.apart, 1e-3f);
        EXPECT_NEAR(a->offsets[1].x, 0, 1e-4f) << "north along the heading";
        // Offsets are relative to the node, so the 2 m above ground is lowered by the node's own
        // height.
        EXPECT_NEAR(a->offsets[0].y, 2 - a->scene_frame_pos_y() + land->land_height_at(0, 0), 1e-4f);
    }
    // A row has three lights above a width of 20 and two otherwise, and rows number the length
    // over the width in whole numbers. 1000 / 30 gives 33 rows and 99 lights; 1000 / 20 gives 50
    // rows and 100 lights.
    const struct {
        float width;
        int32_t copies;
    } runways[] = {{30, 99}, {20, 100}};
    for (const auto& r : runways) {
        ArrayNode* a = line_array();
        land->land_lay_runway_lights(*a, 0, r.width, 0, 1000, 0);
        ASSERT_EQ(a->count, r.copies) << r.width;
        const int per_row = r.width > 20 ? 3 : 2;
        // 33 rows leave 32 gaps of 31.25 m. Comparing index per_row with 0 steps over the rest of
        // the first row to the same light of the next.
        EXPECT_NEAR(a->offsets[size_t(per_row)].x - a->offsets[0].x, 1000.0f / float(1000 / int(r.width) - 1), 1e-2f);
        EXPECT_NEAR(a->offsets[0].z, -r.width / 2, 1e-4f);
    }
}

}  // namespace
