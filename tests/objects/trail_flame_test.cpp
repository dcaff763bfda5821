// Trails and thrust flames: the ribbon's head with and without width, its
// shift every quarter second and its restart after a pause, the world's
// origin shift; the flame's ring colours by heat, the skirt's transparent
// rim, the trail it feeds; both put the pass's cull mode back.
#include <cmath>

#include "objects/objects_local.h"
#include "objects/objects_fixture.h"

namespace {

using TrailFlameTest = ObjectsTest;

// The transform is brought up to date by hand because the tests call trail_node_update directly,
// without a frame move first. The caller releases the node.
TrailNode* placed_trail(const Vec3& at) {
    TrailNode* t = nullptr;
    EXPECT_EQ(trail_node_create(t), 0);
    EXPECT_TRUE(t->trail_node_init());
    t->scene_frame_set_position(at.x, at.y, at.z);
    t->scene_frame_update_transform();
    return t;
}

TEST_F(TrailFlameTest, TrailHeadGrowsOnlyWithWidth) {
    TrailNode* t = placed_trail({0, 10, 0});
    scene_proxy().tick += 2000;  // a restart first: the whole ribbon at the head
    t->trail_node_update(0);
    EXPECT_FLOAT_EQ(t->vertices[0].x, t->vertices[1].x);
    EXPECT_FLOAT_EQ(t->vertices[0].z, 0.0f);
    EXPECT_FLOAT_EQ(t->intensity[0], 0.0f);
    EXPECT_EQ(t->vertices[0].colour >> 24, 0u) << "a zero-width segment is invisible";
    // The same head with width 2: its middle lies 2 * 2 = 4 behind the frame and its two edges are
    // 4 apart. The looser tolerance on the edges leaves room for the ribbon's turn towards the
    // camera.
    t->trail_node_update(2);
    // Two widths behind the frame (its z axis is the scene's), across the line of sight.
    EXPECT_NEAR(0.5f * (t->vertices[0].z + t->vertices[1].z), -4.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(t->vertices[0].x - t->vertices[1].x), 4.0f, 0.25f);
    EXPECT_GT(t->intensity[0], 510.0f);
    trail_node_release(t);
}

// Updates come every 100 ms, so a quarter second has passed at the third one: 200 ms is too early,
// 300 ms shifts and sets last_shift anew. Nine updates therefore give shifts at 3, 6 and 9.
TEST_F(TrailFlameTest, TrailShiftsEveryQuarterSecondAndRestartsAfterAPause) {
    TrailNode* t = placed_trail({0, 10, 0});
    SceneProxy& p = scene_proxy();
    p.tick += 2000;
    t->trail_node_update(1);
    const uint32_t start = t->last_shift;
    int shifts = 0;
    for (int i = 1; i <= 9; ++i) {
        p.tick += 100;
        const uint32_t before = t->last_shift;
        t->trail_node_update(1);
        shifts += t->last_shift != before;
        if (t->last_shift != before) {
            EXPECT_EQ(i % 3, 0) << "shifted at update " << i;
        }
    }
    EXPECT_EQ(shifts, 3);
    EXPECT_GT(t->intensity[3], 0.0f) << "segments move back as the ribbon shifts";
    EXPECT_NE(t->last_shift, start);
    // A gap of 1.5 s restarts the ribbon, while the 100 ms steps above did not. After the restart
    // the vertices from 2 on share one z; 0 and 1 are the head's own pair and are left out of the
    // comparison.
    p.tick += 1500;
    t->trail_node_update(1);
    for (int k = 2; k < kTrailVertices; ++k) EXPECT_FLOAT_EQ(t->vertices[k].z, t->vertices[2].z) << k;

    // The world's origin shift moves the ribbon with it.
    const float x = t->vertices[7].x;
    // The shift is subtracted from the stored vertices. It is set just around this call and zeroed
    // again because the scene proxy is shared, and a shift left in it would reach whatever reads
    // it next.
    p.origin_shift = Vec3{100, 0, 0};
    t->scene_frame_shift_origin();
    p.origin_shift = Vec3{0, 0, 0};
    EXPECT_FLOAT_EQ(t->vertices[7].x, x - 100);
    trail_node_release(t);
}

TEST_F(TrailFlameTest, FlameRingsTakeTheirColoursFromTheHeat) {
    // Expected colours are ARGB. The alpha of a ring is the same at all three heats (FF, D9 and 7F
    // for rings 0, 4 and 8), so heat changes just the red, green and blue parts, down to black at
    // 1.0.
    struct Case {
        float heat;
        uint32_t ring0, ring4, ring8;
    };
    const Case cases[] = {
        {0.4f, 0xFF0061DCu, 0xD9A1F7BDu, 0x7FF9C100u},
        {0.7f, 0xFFFC6100u, 0xD9AC0000u, 0x7F0E0000u},
        {1.0f, 0xFF000000u, 0xD9000000u, 0x7F000000u},
    };
    for (const Case& c : cases) {
        FlameNode* f = nullptr;
        ASSERT_EQ(flame_node_create(f), 0);
        // The heat has to be set before the init, since the ring colours are read right after it
        // with no update in between.
        f->heat = c.heat;
        ASSERT_TRUE(f->flame_node_init());
        EXPECT_EQ(f->vertex_count, kFlameVertices);
        EXPECT_EQ(f->ring_colours[0], c.ring0) << c.heat;
        EXPECT_EQ(f->ring_colours[4], c.ring4) << c.heat;
        EXPECT_EQ(f->ring_colours[8], c.ring8) << c.heat;
        // The skirt's far rim is always fully transparent.
        for (int k = 8 * 72; k < kFlameVertices; ++k)
            if (f->vertices[k].z < -2.9f) {
                // The top byte is the alpha. The test picks out the rim by its z, below -2.9,
                // among the vertices that follow the first 8 * 72.
                EXPECT_EQ(f->vertices[k].colour >> 24, 0u) << k;
            }
        flame_node_release(f);
    }
}

TEST_F(TrailFlameTest, AHotFlameFeedsItsTrailAndADarkOneStillUpdatesIt) {
    FlameNode* f = nullptr;
    ASSERT_EQ(flame_node_create(f), 0);
    // Set before the init, which is what makes the trail node.
    f->with_trail = true;
    f->scale_x = 2;
    ASSERT_TRUE(f->flame_node_init());
    ASSERT_NE(f->trail, nullptr);
    f->scene_frame_update_transform();
    scene_proxy().tick += 2000;
    f->flame_node_update();
    EXPECT_GT(f->trail->intensity[0], 510.0f);
    // Past a heat of 1 the flame is dark. The trail must still be updated, and its head intensity
    // falls to 0, the value a zero width gives; if the update were skipped, the bright head from
    // the call before would stay.
    f->heat = 1.2f;
    f->flame_node_update();
    EXPECT_FLOAT_EQ(f->trail->intensity[0], 0.0f);
    // One update with visible set moves v by 0.05 * 3 = 0.15, although the tick stands still here.
    const float v = f->vertices[5].v;
    f->visible = 1;
    f->flame_node_update();
    EXPECT_NEAR(f->vertices[5].v, v + 0.05f * 3.0f, 1e-5f) << "the texture scrolls while seen";
    flame_node_release(f);
}

TEST_F(TrailFlameTest, DrawingPutsThePassCullModeBackAndSkipsTheModelOnlyPass) {
    RenderDevice& d = *app().device;
    FlameNode* f = nullptr;
    ASSERT_EQ(flame_node_create(f), 0);
    f->with_trail = true;
    ASSERT_TRUE(f->flame_node_init());
    TrailNode* t = placed_trail({0, 0, 0});
    // The mode is checked after each of the two nodes, so that a mode left behind by the flame is
    // not hidden by the trail's own restoring.
    for (uint32_t cull : {uint32_t(cull_cw), uint32_t(cull_ccw), uint32_t(cull_none)}) {
        d.set_render_state(rs_cullmode, cull);
        f->scene_frame_render();
        EXPECT_EQ(d.render_state(rs_cullmode), cull);
        t->scene_frame_render();
        EXPECT_EQ(d.render_state(rs_cullmode), cull);
    }
    const uint64_t drawn = draws();
    // In a pass of kind 1 neither node may add a draw call. The kind goes back to 0 before the
    // check because the proxy is shared state.
    scene_proxy().render_pass_kind = 1;
    f->scene_frame_render();
    t->scene_frame_render();
    scene_proxy().render_pass_kind = 0;
    EXPECT_EQ(draws(), drawn);
    trail_node_release(t);
    flame_node_release(f);
}

}  // namespace
