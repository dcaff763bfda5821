// The terrain's passes on the null device: which patches and lists each pass
// draws under the pass flags, and that every pass puts back the device
// states it changed.
#include <cmath>
#include <functional>

#include "land_fixture.h"

namespace {

// The states the passes touch, read back from the device.
struct DeviceSnapshot {
    // Thirty values in the fixed order snapshot() reads them, so the defaulted comparison matches
    // each state with itself.
    std::vector<uint32_t> values;
    bool operator==(const DeviceSnapshot&) const = default;
};

// Reads twelve render states, four states of each of three samplers, two texture stage states,
// both shaders and two texture ids. A state missing from these lists can change without the tests
// noticing, so a pass that touches a new one needs it added here.
DeviceSnapshot snapshot(const RenderDevice& d) {
    DeviceSnapshot s;
    for (uint32_t state : {rs_fogenable, rs_fogtablemode, rs_fogvertexmode, rs_fogcolor, rs_cullmode,
                           rs_specularenable, rs_normalizenormals, rs_srcblend, rs_destblend, rs_zenable,
                           rs_alphablendenable, rs_alphatestenable})
        s.values.push_back(d.render_state(state));
    for (uint32_t sampler : {0u, 1u, 2u})
        for (uint32_t state : {samp_addressu, samp_addressv, samp_addressw, samp_bordercolor})
            s.values.push_back(d.sampler_state(sampler, state));
    s.values.push_back(d.texture_stage_state(0, tss_texcoordindex));
    s.values.push_back(d.texture_stage_state(0, tss_texturetransformflags));
    s.values.push_back(d.vertex_shader());
    s.values.push_back(d.pixel_shader());
    // Textures are compared by handle id. Stage 0 is not read, so a pass may leave its own texture
    // bound there.
    for (uint32_t stage : {1u, 2u}) s.values.push_back(d.texture(stage).id);
    return s;
}

// A 512 x 512 grid of 30 m cells, its west half under water, with the camera
// low over the shore so that near patches take every step.
class TerrainRenderTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        std::vector<int16_t> heights(size_t(kSide) * kSide);
        // Columns 0 to 255 lie at -20 and columns 256 to 511 at 40, which puts the shore near x =
        // 256 * 30 = 7680, where the camera is placed below.
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) heights[size_t(r) * kSide + size_t(c)] = int16_t(c < kSide / 2 ? -20 : 40);
        give_grid(kSide, kSide, 30, heights);
        // One class for every vertex, so the class lists do not split the land further in these
        // tests.
        classes.assign(size_t(kSide) * kSide, 2);
        land->land_pass_grid_to_terrain();
        // The terrain gets a bare pointer into the fixture's vector, so classes must not be
        // resized while the terrain is in use. It is set before the load and the frame move below.
        terrain().class_map = classes.data();
        place_camera(256 * 30, 60, 256 * 30);
        terrain().terrain_load_all();
        // The first frame move after a load runs the LOD update, which gives the near patches
        // their steps from the camera placed above. The tests count on patches of step 1 and of
        // coarser steps being there.
        terrain().terrain_frame_move();
        app().set_default_render_states(true);
    }
    // The flags sit on the App, not on this fixture, so they are cleared by hand before the base
    // class tears down.
    void TearDown() override {
        App& a = app();
        a.layered_fog_pass = a.dense_pass = a.object_shadow_pass = a.caustics_pass = 0;
        a.use_dense_txt = 0;
        LandTest::TearDown();
    }
    Terrain& terrain() { return land->terrain; }

    // Triangles of one list over the outer ring and the near patches (all) or the fine near patches.
    uint64_t triangles(bool land_list, bool all) {
        // Works out the expected count from the patches' own index counts, three to a triangle,
        // without asking the render code. A shore triangle is in both lists and so counts once in
        // each.
        uint64_t n = 0;
        const auto add = [&](const TerrainPatch& p) {
            n += uint64_t(land_list ? p.land_index_count : p.water_index_count) / 3;
        };
        Terrain& t = terrain();
        // A step below 2 is a patch at the grid's full detail, which is what the passes draw when
        // called with false.
        for (int32_t k = 0; k < t.near_count * t.near_count; ++k)
            if (all || t.near_patches[size_t(k)].step < 2) add(t.near_patches[size_t(k)]);
        // The outer patch in the middle is left out because the near patches take its place. With
        // an odd count a side the middle index is count * count / 2, for instance 4 of 0 to 8 for
        // 3 x 3.
        if (all)
            for (int32_t k = 0; k < t.outer_count * t.outer_count; ++k)
                if (k != (t.outer_count * t.outer_count) / 2) add(t.outer_patches[size_t(k)]);
        return n;
    }

    static constexpr int kSide = 512;
    std::vector<uint8_t> classes;
};

TEST_F(TerrainRenderTest, EachPassDrawsItsPatchesAndListsAndRestoresTheDevice) {
    Terrain& t = terrain();
    // Both kinds of patch and both lists are there to tell apart.
    ASSERT_GT(triangles(true, false), 0u);
    ASSERT_GT(triangles(false, false), 0u);
    // Were the two counts equal, a pass that ignored its every-patch argument would still give the
    // right number.
    ASSERT_LT(triangles(true, false), triangles(true, true));
    struct Case {
        const char* what;
        std::function<void()> flags;
        std::function<void()> pass;
        // Worked out when the table is built, before any pass runs, so nothing in the loop may
        // rebuild the patches or change their steps.
        uint64_t expected;
    };
    App& a = app();
    const auto none = [] {};
    // The test sets no camera matrices, and the expected counts take in the patches behind the
    // camera too. With caustics on, the fine patches' water is drawn a second time, hence the
    // factor of 2 in those cases.
    const Case cases[] = {
        {"main, fixed function", none, [&] { t.terrain_render(true); }, triangles(true, true)},
        {"main, layered fog", [&] { a.layered_fog_pass = 1; }, [&] { t.terrain_render(true); }, triangles(true, true)},
        {"main, dense with object shadow", [&] { a.dense_pass = a.object_shadow_pass = 1; },
         [&] { t.terrain_render(true); }, triangles(true, true)},
        {"main, fine patches only", none, [&] { t.terrain_render(false); }, triangles(true, false)},
        {"under water, every patch", none, [&] { t.terrain_render_under_water(true); }, triangles(false, true)},
        {"under water with detail and caustics", [&] { a.use_dense_txt = a.caustics_pass = 1; },
         [&] { t.terrain_render_under_water(false); }, 2 * triangles(false, false)},
        {"refraction", none, [&] { t.terrain_render_refraction(true); }, triangles(false, true)},
        {"refraction, fine patches, caustics", [&] { a.caustics_pass = 1; },
         [&] { t.terrain_render_refraction(false); }, 2 * triangles(false, false)},
        {"flat water", none, [&] { t.terrain_render_flat_water(true); }, triangles(false, true)},
        {"flat water, fine patches", none, [&] { t.terrain_render_flat_water(false); }, triangles(false, false)},
        {"map water", none, [&] { t.terrain_render_flat_water_map(); }, triangles(false, true)},
        {"sea-shaded water", none, [&] { t.terrain_render_flat_water_shaded(false); }, triangles(false, false)},
    };
    RenderDevice& d = *a.device;
    for (const Case& c : cases) {
        // Each case sets just the flags it needs, so those of the case before must go first;
        // otherwise layered fog would still be on in the dense case.
        a.layered_fog_pass = a.dense_pass = a.object_shadow_pass = a.caustics_pass = 0;
        a.use_dense_txt = 0;
        c.flags();
        // Taken after the flags are set and right before the pass, so that a difference afterwards
        // can come from the pass alone.
        const DeviceSnapshot before = snapshot(d);
        d.reset_stats();
        c.pass();
        EXPECT_EQ(d.stats().primitives, c.expected) << c.what;
        EXPECT_TRUE(snapshot(d) == before) << c.what << " left a state changed";
    }
}

TEST_F(TerrainRenderTest, TheMainPassLeavesOutOnlyPatchesOffTheScreen) {
    Terrain& t = terrain();
    App& a = app();
    RenderDevice& d = *a.device;
    SceneProxy& p = scene_proxy();
    const Vec3 middle{256 * 30, 40, 256 * 30};
    struct Case {
        const char* what;
        Vec3 eye, at;
        bool layered;
        bool everything;  // every land triangle of the pass is on the screen
    };
    // Each plain case and its layered twin share a camera. The low pair must stay in this order,
    // since the layered one is checked against the count the plain one leaves in east.
    const Case cases[] = {
        {"far above, looking down", {middle.x, 1e6f, middle.z}, middle, false, true},
        {"far above, looking down, layered", {middle.x, 1e6f, middle.z}, middle, true, true},
        {"low, looking east", {middle.x, 60, middle.z}, {middle.x + 1000, 60, middle.z}, false, false},
        {"low, looking east, layered", {middle.x, 60, middle.z}, {middle.x + 1000, 60, middle.z}, true, false},
    };
    // Zero until the first low case has run; from then on the triangle count the next low case has
    // to match.
    uint64_t east = 0;
    for (const Case& c : cases) {
        // Looking straight down, the up vector cannot be the y axis, which is parallel to the
        // view, so z is used. The level views replace this with the usual y up.
        Matrix view = matrix_look_at_lh(c.eye, c.at, {0, 0, 1});
        if (!c.everything) view = matrix_look_at_lh(c.eye, c.at, {0, 1, 0});
        // From 1e6 m up, an angle of 0.9 shows about 2 x 1e6 x tan(0.45) = 966 km of ground from
        // top to bottom, and the far plane at 2e6 lies well beyond the ground.
        Matrix projection = matrix_perspective_fov_lh(0.9f, 16.0f / 9.0f, 1, 2e6f);
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        // The scene proxy holds the addresses of this round's local matrices, the same ones given
        // to the device. They are good for this round only, so each round sets them again.
        p.camera_view = &view;
        p.camera_projection = &projection;
        a.layered_fog_pass = a.dense_pass = c.layered ? 1 : 0;
        d.reset_stats();
        t.terrain_render(true);
        if (c.everything) {
            EXPECT_EQ(d.stats().primitives, triangles(true, true)) << c.what;
        } else {
            EXPECT_GT(d.stats().primitives, 0u) << c.what;
            // The fine patches about the camera hold most triangles: some are behind it.
            EXPECT_LT(d.stats().primitives, triangles(true, true) * 3 / 4) << c.what << ": the land behind is left out";
            if (east) {
                EXPECT_EQ(d.stats().primitives, east) << c.what << ": as the fixed function";
            }
            east = d.stats().primitives;
        }
    }
    // The matrices pointed to ended with the loop, so the pointers are cleared before anything
    // else can read them.
    p.camera_view = nullptr;
    p.camera_projection = nullptr;
}

TEST_F(TerrainRenderTest, EveryPatchLiesRelativeToTheOriginAndTheMainPassPlacesThemOnce) {
    Terrain& t = terrain();
    RenderDevice& d = *app().device;
    // A patch's first and last vertex at its corners, relative to the terrain's origin.
    const int32_t c = (t.outer_count - 1) / 2;
    for (const TerrainPatch* p : {t.near_patch(0, 0), t.near_patch(8, 8), t.near_patch(15, 3), &t.outer_patches[0],
                                  &t.outer_patches[size_t(c) * size_t(t.outer_count) + size_t(c + 1)]}) {
        ASSERT_TRUE(p->ready());
        auto* v = static_cast<const TerrainVertex*>(d.lock(p->vertex_buffer, 0, 0, lock_readonly));
        ASSERT_NE(v, nullptr);
        // Copied out before the unlock, after which the pointer into the buffer may no longer be
        // read.
        const TerrainVertex first = v[0], last = v[p->vertex_count - 1];
        d.unlock(p->vertex_buffer);
        // Cells are counted at the grid's own spacing whatever the step, so a patch of 32 cells of
        // 30 m is 960 m long at step 1 and at step 8 alike.
        const float side = float(p->cells) * p->cell_size;
        EXPECT_EQ(first.x, p->x) << "step " << p->step;
        EXPECT_EQ(first.z, p->z) << "step " << p->step;
        // The far corner gets a tolerance because the sum may round in float; the first vertex
        // must match exactly.
        EXPECT_NEAR(last.x, p->x + side, 1e-3f) << "step " << p->step;
        EXPECT_NEAR(last.z, p->z + side, 1e-3f) << "step " << p->step;
    }
    // The layered passes set the world (and its constants with it) once, not a draw at a time.
    App& a = app();
    for (const bool dense : {false, true}) {
        a.layered_fog_pass = 1;
        a.dense_pass = dense ? 1 : 0;
        d.reset_stats();
        t.terrain_render(true);
        const RenderStats& s = d.stats();
        // With more than 20 draws, a limit of one transform change tells a world set once from one
        // set for each draw.
        ASSERT_GT(s.draws, 20u) << "dense " << dense;
        EXPECT_LE(s.transform_changes, 1u) << "dense " << dense;
    }
}

TEST_F(TerrainRenderTest, TheLandAndTheSeaShadedWaterLeaveOutTheQuartersOfAPatchOffTheScreen) {
    Terrain& t = terrain();
    RenderDevice& d = *app().device;
    SceneProxy& p = scene_proxy();
    struct Pass {
        const char* what;
        bool land;  // the land list (main pass), else the water list (sea-shaded water)
        std::function<void()> draw;
    };
    const Pass passes[] = {
        {"main pass", true, [&] { t.terrain_render(true); }},
        {"sea-shaded water", false, [&] { t.terrain_render_flat_water_shaded(false); }},
    };
    for (const Pass& pass : passes) {
        // Straight down over one fine patch wholly of that list, close enough to see part of it only.
        TerrainPatch* fine = nullptr;
        // Stops at the first patch that fits, through the !fine in the condition.
        for (int32_t k = 0; k < t.near_count * t.near_count && !fine; ++k) {
            TerrainPatch& n = t.near_patches[size_t(k)];
            const int32_t count = pass.land ? n.land_index_count : n.water_index_count;
            // A patch has quads * quads quads of two triangles, six indices each, so a full list
            // holds 6 * quads * quads: 6144 for 32 quads a side. A full list makes every quarter
            // hold the same number of triangles.
            if (n.step == 1 && count == 6 * n.quads * n.quads) fine = &n;
        }
        ASSERT_NE(fine, nullptr) << pass.what;
        const float side = float(fine->cells) * fine->cell_size;
        const float* o = p.terrain_origin;
        // Patch positions are relative to the terrain's origin, so the origin is added to get the
        // world position the camera needs.
        const Vec3 middle{o[0] + fine->x + side / 2, 0, o[2] + fine->z + side / 2};
        struct Case {
            const char* what;
            Vec3 at;       // what the camera looks at, from 100 m above the ground there
            int quarters;  // quarters of the patch on the screen
        };
        // A quarter's middle lies side / 4 from the patch's middle on both axes. Moving west alone
        // leaves the camera over the line between the two west quarters, so both of them show.
        const Case cases[] = {
            {"the middle: all four", middle, 4},
            {"the south-west quarter's middle", {middle.x - side / 4, 0, middle.z - side / 4}, 1},
            {"the middle of the west half", {middle.x - side / 4, 0, middle.z}, 2},
        };
        for (const Case& c : cases) {
            const Vec3 eye{c.at.x, 140, c.at.z};
            Matrix view = matrix_look_at_lh(eye, c.at, {0, 0, 1});
            // A narrow view: 2 x 140 m x tan(0.05) = 14 m across, well within a quarter of 480 m.
            Matrix projection = matrix_perspective_fov_lh(0.1f, 1, 1, 1000);
            d.set_transform(transform_view, view);
            d.set_transform(transform_projection, projection);
            p.camera_view = &view;
            p.camera_projection = &projection;
            d.reset_stats();
            pass.draw();
            // A quarter has (quads / 2) squared quads of two triangles, which is quads * quads /
            // 2: 512 for 32 quads a side. An exact count also shows that no neighbouring patch was
            // drawn.
            const uint64_t quarter = uint64_t(fine->quads * fine->quads / 2);
            EXPECT_EQ(d.stats().primitives, uint64_t(c.quarters) * quarter) << pass.what << ", " << c.what;
        }
    }
    p.camera_view = nullptr;
    p.camera_projection = nullptr;
}

TEST_F(TerrainRenderTest, TheWaterPassesLeaveOutOnlyPatchesOffTheScreen) {
    Terrain& t = terrain();
    App& a = app();
    RenderDevice& d = *a.device;
    SceneProxy& p = scene_proxy();
    const Vec3 middle{256 * 30, 40, 256 * 30};
    struct Pass {
        const char* what;
        std::function<void()> draw;
        bool all;  // the outer ring and every near patch, or the fine near patches
    };
    const Pass passes[] = {
        {"flat water", [&] { t.terrain_render_flat_water(true); }, true},
        {"flat water, fine patches", [&] { t.terrain_render_flat_water(false); }, false},
        {"sea-shaded water", [&] { t.terrain_render_flat_water_shaded(true); }, true},
        {"sea-shaded water, fine patches", [&] { t.terrain_render_flat_water_shaded(false); }, false},
        {"refraction", [&] { t.terrain_render_refraction(true); }, true},
        {"refraction, fine patches", [&] { t.terrain_render_refraction(false); }, false},
    };
    // Shared by all rounds and declared outside the loops, so the proxy's pointer to it holds
    // throughout; the view is copied anew each round.
    Matrix projection = matrix_perspective_fov_lh(0.9f, 16.0f / 9.0f, 1, 2e6f);
    const Matrix down = matrix_look_at_lh({middle.x, 1e6f, middle.z}, middle, {0, 0, 1});
    // Low over the shore looking west, out over the water half of the grid.
    const Matrix west = matrix_look_at_lh({middle.x, 60, middle.z}, {middle.x - 1000, 60, middle.z}, {0, 1, 0});
    for (const Pass& pass : passes) {
        for (const Matrix* view : {&down, &west}) {
            Matrix v = *view;
            d.set_transform(transform_view, v);
            d.set_transform(transform_projection, projection);
            p.camera_view = &v;
            p.camera_projection = &projection;
            d.reset_stats();
            pass.draw();
            // Taken for each pass, since those called with false are measured against the fine
            // patches alone.
            const uint64_t every = triangles(false, pass.all);
            if (view == &down) {
                EXPECT_EQ(d.stats().primitives, every) << pass.what << ": all is on the screen from above";
            } else {
                EXPECT_GT(d.stats().primitives, 0u) << pass.what;
                EXPECT_LT(d.stats().primitives, every) << pass.what << ": the water behind is left out";
            }
        }
    }
    p.camera_view = nullptr;
    p.camera_projection = nullptr;
}

// The refraction's fog (per vertex, by the path under water) hides the far sea bed
// wholly in murky water: those quarters are left out where the picture is cleared to
// the fog colour, unless the caustics reach them; otherwise all of the water in view
// is drawn (the hidden part without reading the land).
TEST_F(TerrainRenderTest, TheRefractionLeavesOutTheSeaBedItsFogHidesOnlyOverTheFogColour) {
    Terrain& t = terrain();
    // The programs are registered before the terrain creates its shaders, and the check below
    // makes sure the fogged refraction program came out of it, so that the test runs with that
    // program in place.
    ASSERT_TRUE(register_terrain_programs());
    t.terrain_create_shaders();
    ASSERT_NE(t.refraction_fogged_program, 0u);
    App& a = app();
    RenderDevice& d = *a.device;
    SceneProxy& p = scene_proxy();
    const Vec3 middle{256 * 30, 40, 256 * 30};
    Matrix projection = matrix_perspective_fov_lh(0.9f, 16.0f / 9.0f, 1, 2e6f);
    // Low over the shore looking west, out over the water half of the grid (20 m deep).
    Matrix west = matrix_look_at_lh({middle.x, 60, middle.z}, {middle.x - 1000, 60, middle.z}, {0, 1, 0});
    d.set_transform(transform_view, west);
    d.set_transform(transform_projection, projection);
    p.camera_view = &west;
    p.camera_projection = &projection;
    // Kept equal to the eye's height in the view matrix above.
    p.camera_altitude = 60;
    // Triangles of the refraction's own draws (the caustics' taken off) at a visibility
    // under water for its fog and one for the caustics' fade.
    const auto drawn = [&](float visibility, float caustics_visibility, uint32_t clear, bool caustics) {
        a.draw_distance = visibility;
        p.fog_sea = caustics_visibility;
        a.clear_colour = clear;
        a.caustics_pass = caustics;
        // The fog colour is the same in every call, so the clear colour passed in alone decides
        // whether the two match.
        d.set_render_state(rs_fogcolor, 0xFF102030);
        d.reset_stats();
        t.terrain_render_refraction(true);
        uint64_t n = d.stats().primitives;
        if (caustics) {
            // With caustics on, the refraction pass draws them as well. Drawing them alone under
            // the same view and fade gives their share, which is taken off to leave the sea bed's
            // own triangles.
            d.reset_stats();
            t.terrain_render_caustics();
            n -= d.stats().primitives;
        }
        return n;
    };
    // The baseline: at a visibility of 1e6 m the fog hides nothing, so this is all the water in
    // view. Every case is compared with it, not with the patches' totals.
    const uint64_t clear_water = drawn(1e6f, 1e6f, 0xFF102030, false);
    ASSERT_GT(clear_water, 0u);
    struct Case {
        const char* what;
        float visibility, caustics_visibility;
        uint32_t clear;
        bool caustics;
        bool fewer;
    };
    const Case cases[] = {
        {"clear water: nothing fogged", 1e6f, 1e6f, 0xFF102030, false, false},
        {"murky, cleared to the fog colour", 100, 100, 0xFF102030, false, true},
        {"murky, cleared to another colour", 100, 100, 0xFF000000, false, false},
        {"murky with caustics fading nearer than the fog hides", 100, 100, 0xFF102030, true, true},
        {"murky with caustics reaching all of it", 100, 1e6f, 0xFF102030, true, false},
    };
    for (const Case& c : cases) {
        const uint64_t n = drawn(c.visibility, c.caustics_visibility, c.clear, c.caustics);
        // Fewer must still be more than none, or a pass that dropped the whole sea bed would pass
        // the test.
        if (c.fewer) {
            EXPECT_LT(n, clear_water) << c.what;
            EXPECT_GT(n, 0u) << c.what << ": the sea bed under the camera shows";
        } else {
            EXPECT_EQ(n, clear_water) << c.what;
        }
    }
    // The fixture's TearDown does not touch these three, so they are set back here.
    a.draw_distance = 10000;
    p.fog_sea = 100;
    a.clear_colour = 0xFF000000;
    p.camera_view = nullptr;
    p.camera_projection = nullptr;
}

// The caustics add their pattern over the fine patches' water in view, and
// only within the view depth where their fog leaves any of it: the clearer
// the water, the further it reaches.
TEST_F(TerrainRenderTest, TheCausticsLeaveOutWaterOffTheScreenAndBeyondTheirFade) {
    Terrain& t = terrain();
    RenderDevice& d = *app().device;
    SceneProxy& p = scene_proxy();
    const Vec3 middle{256 * 30, 40, 256 * 30};
    Matrix projection = matrix_perspective_fov_lh(0.9f, 16.0f / 9.0f, 1, 2e6f);
    const Matrix down = matrix_look_at_lh({middle.x, 1e6f, middle.z}, middle, {0, 0, 1});
    const Matrix west = matrix_look_at_lh({middle.x, 60, middle.z}, {middle.x - 1000, 60, middle.z}, {0, 1, 0});
    p.camera_projection = &projection;
    d.set_transform(transform_projection, projection);
    // Draws the caustics alone for one view and one fade and returns their triangle count. The
    // projection stays set for the whole test.
    const auto caustics = [&](const Matrix& view, float fog_sea) {
        Matrix v = view;
        p.camera_view = &v;
        p.fog_sea = fog_sea;
        d.set_transform(transform_view, v);
        d.reset_stats();
        t.terrain_render_caustics();
        // v ends with this call, so the proxy must not keep its address.
        p.camera_view = nullptr;
        return d.stats().primitives;
    };
    const uint64_t fine = triangles(false, false);
    // A fade distance of 1e12 is far beyond the camera's height of 1e6, so only the screen could
    // leave anything out here.
    EXPECT_EQ(caustics(down, 1e12f), fine) << "all of it is on the screen from above";
    // Same view, so the difference between the two counts comes from the fade alone.
    const uint64_t clear = caustics(west, 1e12f), murky = caustics(west, 1);
    EXPECT_LT(clear, fine) << "the water behind is left out";
    EXPECT_GT(murky, 0u) << "the water under the camera shows";
    EXPECT_LT(murky, clear) << "the far water is left out where the pattern has faded";
    p.camera_projection = nullptr;
}

TEST(LandViewLevel, ACoarserLevelOnlyWhereItsTexelsSpanNoMoreThanTwoPixels) {
    // A near patch of 30 m quads, 3/32 of a 1024-texel texture a quad: 0.3125 m a texel at level 0.
    TerrainPatch fine;
    // Texel size is quad_size / (texture_quad * texture_size): 30 / (3/32 * 1024) = 30 / 96 =
    // 0.3125 m.
    fine.quad_size = 30, fine.texture_quad[0] = fine.texture_quad[1] = 3.0f / 32, fine.level = 0;
    TerrainPatch coarse = fine;  // step 4: level 2
    // Quad and texture share both grow four times, so a level 0 texel is still 120 / 384 = 0.3125
    // m. What differs is the patch's own level, below which the result may not go.
    coarse.quad_size = 120, coarse.texture_quad[0] = coarse.texture_quad[1] = 3.0f / 8, coarse.level = 2;
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        const TerrainPatch& patch;
        // The second value is for one metre of distance: 300 m at 0.001 gives pixels of 0.3 m.
        float distance, metres_per_pixel;
        int32_t texture_size, level;
    };
    // Level n has texels of 0.3125 x 2^n m. Pixels of 0.32 m allow 0.64 m, so level 1 (0.625)
    // fits, while 0.3 m allows just 0.6. Pixels of 0.65 m allow 1.3 m: level 2 (1.25) fits, but a
    // 512 texture starts at 0.625 m and gets there at level 1. A zero or NaN input gives the
    // patch's own level.
    const Case cases[] = {
        {"under the camera", fine, 0, 0.001f, 1024, 0},
        {"pixels of 0.3 m: level 0 still", fine, 300, 0.001f, 1024, 0},
        {"pixels of 0.32 m: level 1", fine, 320, 0.001f, 1024, 1},
        {"pixels of 1.25 m: level 3", fine, 1250, 0.001f, 1024, 3},
        {"pixels of 1.2 m: level 2", fine, 1200, 0.001f, 1024, 2},
        {"far away: the coarsest", fine, 1e6f, 0.001f, 1024, kLandTextureLevels - 1},
        {"never finer than its step's level", coarse, 0, 0.001f, 1024, 2},
        {"a coarse patch farther away", coarse, 1250, 0.001f, 1024, 3},
        {"pixels of 0.65 m: level 2", fine, 650, 0.001f, 1024, 2},
        {"a texture half the size: one level less", fine, 650, 0.001f, 512, 1},
        {"no pixel size known", fine, 1e6f, 0, 1024, 0},
        {"a distance that is not a number", fine, nan, 0.001f, 1024, 0},
        {"no texture size known", fine, 1e6f, 0.001f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(land_view_level(c.patch, c.distance, c.metres_per_pixel, c.texture_size), c.level) << c.what;
}

TEST_F(TerrainRenderTest, TheDetailTexturesHalvedCopiesFollowItAFewLayersAFrame) {
    Terrain& t = terrain();
    RenderDevice& d = *app().device;
    // Hides the fixture's kSide of 512: in this test a side is 4 texels.
    constexpr uint32_t kSide = 4;
    TextureHandle dense;
    ASSERT_TRUE(d.create_array_texture(kSide, kSide, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, dense));
    // Gives each texel its own value, 16 to a slice. Slice 15 ends at 240 + 12 + 3 = 255, so up to
    // there the sum stays in the blue byte and the other channels are those of base.
    const auto fill = [&](uint32_t base) {
        LockedBox box;
        ASSERT_TRUE(d.lock_box(dense, 0, 0, box));
        for (uint32_t s = 0; s < kTextureSlices; ++s)
            for (uint32_t r = 0; r < kSide; ++r)
                for (uint32_t c = 0; c < kSide; ++c)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + s * uint32_t(box.slice_pitch) +
                                                r * uint32_t(box.row_pitch))[c] = base + 16 * s + 4 * r + c;
        ASSERT_TRUE(d.unlock_box(dense, 0));
    };
    // A failed ASSERT inside the lambda leaves the lambda only, so the call is wrapped to end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(fill(0xFF000000u));
    const TextureHandle kept = t.dense_texture;
    // The terrain borrows the small texture, and its texture size is set to match, since the
    // copies are halved from these.
    t.dense_texture = dense;
    t.land_texture_size = int32_t(kSide);
    // Calls needed for one whole copy, each call doing kDenseLayersPerFrame slices. The loop below
    // stops one call short of it.
    const int frames_a_copy = kTextureSlices / Terrain::kDenseLayersPerFrame;
    for (int i = 0; i < frames_a_copy - 1; ++i) t.terrain_make_dense_copies();
    EXPECT_EQ(t.dense_copies_made, 0) << "a copy is drawn only once complete";
    t.terrain_make_dense_copies();
    ASSERT_EQ(t.dense_copies_made, 1);
    const auto texel = [&](TextureHandle h, uint32_t slice, uint32_t r, uint32_t c) {
        LockedBox box;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(d.lock_box(h, 0, lock_readonly, box));
        const uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.bits) +
                                                             slice * uint32_t(box.slice_pitch) + r * uint32_t(box.row_pitch))[c];
        d.unlock_box(h, 0);
        return v;
    };
    // Texel (1, 1) of slice 15 halves (2..3, 2..3): blue 240 + 8 + 2 + {0, 1, 4, 5}, mean 252.5, rounded up.
    EXPECT_EQ(texel(t.dense_copies[0], 15, 1, 1), 0xFF000000u + 253);
    // Far more calls than needed: 4 texels a side halve to 2 and then 1, so there are two copies
    // and the remaining calls must add none.
    for (int i = 0; i < 4 * frames_a_copy; ++i) t.terrain_make_dense_copies();
    EXPECT_EQ(t.dense_copies_made, 2) << "down to a texel a side, no further";
    // Relit or filled again: the copies are made again.
    ASSERT_NO_FATAL_FAILURE(fill(0xFF000100u));
    // The count going up is what tells the terrain that its copies are out of date. The next call
    // drops them, and a full round of calls after it is enough for the first copy to be complete
    // again.
    ++t.dense_generation;
    t.terrain_make_dense_copies();
    EXPECT_EQ(t.dense_copies_made, 0);
    for (int i = 0; i < frames_a_copy; ++i) t.terrain_make_dense_copies();
    EXPECT_EQ(texel(t.dense_copies[0], 15, 1, 1), 0xFF000100u + 253);
    t.terrain_release_dense_copies();
    EXPECT_FALSE(t.dense_copies[0]);
    // The terrain gets its own texture back before the test's one is released, so it does not hold
    // a released handle.
    t.dense_texture = kept;
    d.release(dense);
}

TEST_F(TerrainRenderTest, APatchWhoseBuffersFailedIsNeverDrawn) {
    Terrain& t = terrain();
    // A reference, because the buffer is taken from the terrain's own patch, the one the pass will
    // visit.
    TerrainPatch& p = *t.near_patch(8, 8);
    ASSERT_LT(p.step, 2);
    const uint64_t all = triangles(true, true), lost = uint64_t(p.land_index_count) / 3;
    // If the patch had no land, leaving it out would not change the count.
    ASSERT_GT(lost, 0u);
    // As when its vertex buffer could not be made: the lists still hold their counts.
    const VertexBufferHandle buffer = p.vertex_buffer;
    p.vertex_buffer = VertexBufferHandle{};
    RenderDevice& d = *app().device;
    d.reset_stats();
    t.terrain_render(true);
    // Exactly this patch's land is missing: one failed patch must not stop the others from being
    // drawn.
    EXPECT_EQ(d.stats().primitives, all - lost);
    // Handed back so that the terrain holds its real buffer again before teardown.
    p.vertex_buffer = buffer;
}

}  // namespace
