// The sea on the null device: its random tables, the wave transform, the
// height queries and their tiling, the switch between the live wave surface
// and the flat sea, the far mesh, the lookup textures, the program pairs and
// constants, and the caustics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "environment/environment_local.h"
#include "scene/mesh_node_pass.h"
#include "sky_fixture.h"

namespace {

// Water all around the camera, as open sea without scenery answers.
struct OpenWater : Land {
    bool water_near(float radius) override { return radius >= 0; }
};

class SeaTest : public SkyTest {
protected:
    void SetUp() override {
        SkyTest::SetUp();
        neighbours().land = &water;
        SceneProxy& p = scene_proxy();
        p.frame_time = 0.1f;
        p.wind_direction = kPi;
        p.wind_speed = 8.0f;
        p.current_x = p.current_z = 0;
        app().waves_active = 0;
    }
    void TearDown() override {
        sea.reset();
        app().waves_active = 0;
        SkyTest::TearDown();
    }

    /// A sea started as the program does, its waves live at time t.
    SeaObject& live_sea(float wave_height, float t) {
        sea = std::make_unique<SeaObject>();
        sea->wave_height = wave_height;
        sea->sea_init();
        sea->fft_on = true;
        app().waves_active = 1;
        sea->sea_time = t;
        sea->sea_compute_fft();
        return *sea;
    }

    std::unique_ptr<SeaObject> sea;
    OpenWater water;
};

// The generator's own sequence, written out: state * 214013 + 2531011, bits 16..30.
struct Generator {
    uint32_t state = 1;
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

TEST_F(SeaTest, TablesAndShaftsComeFromTheGeneratorSeededWithOne) {
    Generator g;
    const float a00 = g.next() / 32767.0f * 2, p00 = g.next() / 32767.0f * 6.2831855f;
    const float a01 = g.next() / 32767.0f * 2, p01 = g.next() / 32767.0f * 6.2831855f;
    for (int n = 4; n < 2 * kSeaGrid * kSeaGrid; ++n) g.next();
    const float shaft_x0 = (1 - 2 * (g.next() / 32767.0f)) * 10, shaft_z0 = (1 - 2 * (g.next() / 32767.0f)) * 10;
    SeaObject s;
    EXPECT_FLOAT_EQ(s.random_amplitude[0][0], a00);
    EXPECT_FLOAT_EQ(s.random_phase[0][0], p00);
    EXPECT_FLOAT_EQ(s.random_amplitude[0][1], a01);
    EXPECT_FLOAT_EQ(s.random_phase[0][1], p01);
    EXPECT_FLOAT_EQ(s.shaft_x[0], shaft_x0);
    EXPECT_FLOAT_EQ(s.shaft_z[0], shaft_z0);
}

TEST_F(SeaTest, OneWaveVectorTransformsToACosineOfItsLengthAndDirection) {
    SeaObject& s = live_sea(1.0f, 0.0f);
    s.choppiness = 0;
    for (auto& row : s.h0) for (SeaComplex& c : row) c = {};
    // kx index 30 - 32 = -2 (two waves across the patch against x), kz index 33 - 32 = +1.
    s.h0[30][33] = {1.0, 0.0};
    s.sea_compute_fft();
    double worst = 0;
    for (int r = 0; r < kSeaGrid; ++r) {
        for (int c = 0; c < kSeaGrid; ++c) {
            const double expected = 2.0 * std::cos(2.0 * M_PI * (-2.0 * c + 1.0 * r) / kSeaGrid);
            worst = std::max(worst, std::fabs(s.heights[r * kSeaRow + c] - expected));
        }
    }
    EXPECT_LT(worst, 1e-9);
    // The displacement buffers were cleared with no choppiness.
    for (int n = 0; n < kSeaGrid * kSeaRow; ++n) ASSERT_EQ(s.displace_x[n], 0.0);
}

TEST_F(SeaTest, WaveMovesWithTimeAtItsDeepWaterSpeed) {
    // Single waves, among them mirrored and swapped wave vectors (which share
    // one frequency), for two sea states (two spectrum rebuilds, two cells).
    struct Wave {
        int i, j;  // h0 index: kx index i - 32, kz index j - 32
    } waves[] = {{31, 32}, {30, 33}, {30, 31}, {27, 28}, {28, 27}, {1, 5}};
    for (float wave_height : {1.0f, 2.5f}) {
        for (const Wave& k : waves) {
            SeaObject& s = live_sea(wave_height, 0.0f);
            s.choppiness = 0;
            for (auto& row : s.h0) for (SeaComplex& c : row) c = {};
            s.h0[k.i][k.j] = {1.0, 0.0};
            const double a = k.i - 32, b = k.j - 32;
            const double w = s.omega[k.i][k.j];
            EXPECT_NEAR(w, std::sqrt(2 * M_PI / s.patch * std::hypot(a, b) * 9.81), 1e-3);
            s.sea_time = float(M_PI / 2 / w);  // a quarter period
            s.sea_compute_fft();
            // 2 cos(2 pi (a c + b r) / 64 + w t): at a quarter period, -2 sin(2 pi (a c + b r) / 64).
            double worst = 0;
            for (int r = 0; r < kSeaGrid; ++r) {
                for (int c = 0; c < kSeaGrid; ++c) {
                    const double expected = -2.0 * std::sin(2.0 * M_PI * (a * c + b * r) / kSeaGrid);
                    worst = std::max(worst, std::fabs(s.heights[r * kSeaRow + c] - expected));
                }
            }
            EXPECT_LT(worst, 1e-4) << k.i << "," << k.j << " at wave height " << wave_height;
        }
    }
}

TEST_F(SeaTest, SpectrumRebuildRules) {
    struct Case {
        float wave_height, size_min, cell;
        bool flat;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.5f, false},  // cell = size_min + wave height
        {0.1f, 0.0f, 0.2f, false},  // floored at 0.2
        {0.0f, 0.0f, 0.2f, true},   // no sea state: no waves
        {2.0f, 1.0f, 3.0f, false},
    };
    for (const Case& c : cases) {
        sea = std::make_unique<SeaObject>();
        sea->wave_height = c.wave_height;
        sea->size_min = c.size_min;
        sea->sea_init();
        sea->sea_time = 3.0f;
        sea->sea_compute_fft();
        EXPECT_FLOAT_EQ(sea->cell, c.cell) << c.wave_height;
        EXPECT_FLOAT_EQ(sea->patch, kSeaGrid * c.cell);
        EXPECT_FLOAT_EQ(sea->wind_per_cell, 8.0f / c.cell);
        double top = 0;
        for (auto& row : sea->height_grid) for (float h : row) top = std::max(top, double(std::fabs(h)));
        if (c.flat) {
            EXPECT_EQ(top, 0.0) << c.wave_height;
        } else {
            EXPECT_GT(top, 0.01) << c.wave_height;
        }
    }
}

// The water settings' face: what it stores, within the sea's ranges; a
// non-finite value keeps the old one.
TEST_F(SeaTest, SettingsStoreWithinRangesAndKeepTheOldForNonNumbers) {
    SeaObject s;
    s.sea_set_settings({0.25f, 0.75f, 0.1f, 2.0f, 3000});
    SeaSettings got = s.sea_settings();
    EXPECT_EQ(got.bump, 0.25f);
    EXPECT_EQ(got.reflection, 0.75f);
    EXPECT_EQ(got.swelling, 0.1f);
    EXPECT_EQ(got.min_cell, 2.0f);
    EXPECT_EQ(got.far_distance, 3000);
    const float nan = std::nanf("");
    s.sea_set_settings({nan, 7, -1, nan, 1e9f});
    got = s.sea_settings();
    EXPECT_EQ(got.bump, 0.25f);
    EXPECT_EQ(got.reflection, 1);
    EXPECT_EQ(got.swelling, 0);
    EXPECT_EQ(got.min_cell, 2.0f);
    EXPECT_EQ(got.far_distance, kSeaResMax);
    s.sea_set_settings({0, 0, 0, 0, nan});
    EXPECT_EQ(s.sea_settings().far_distance, kSeaResMax);
}

TEST_F(SeaTest, WavesRunOnlyAgainstTheWind) {
    SeaObject& s = live_sea(1.0f, 0.0f);
    // The wind blows towards -z (direction pi): only wave vectors against it,
    // kz > 0, carry energy; the waves they make travel with the wind.
    EXPECT_EQ(s.sea_phillips(0, -0.1f), 0.0f);
    EXPECT_GT(s.sea_phillips(0, 0.1f), 0.0f);
    EXPECT_EQ(s.sea_phillips(0, 0), 0.0f);
}

TEST_F(SeaTest, HeightQueriesTileThePatchAndHitGridPoints) {
    SeaObject& s = live_sea(1.5f, 2.0f);
    SceneProxy& hub = scene_proxy();
    hub.sea_level = 4.0f;
    hub.origin_offset[1] = 1.0f;
    const float P = s.patch, c = s.cell;
    // Exactly on a grid point: the query samples one cell further along, so
    // x = origin + (g - 1) cell reads grid index g.
    struct Point {
        int gx, gz;
    };
    for (Point p : {Point{1, 1}, Point{10, 3}, Point{0, 63}, Point{63, 0}}) {
        float h = 0;
        s.sea_height_at((p.gx - 1) * c + 1e-4f * c, (p.gz - 1) * c + 1e-4f * c, h);
        EXPECT_NEAR(h, 3.0f + s.height_grid[p.gz][p.gx], 2e-3f) << p.gx << "," << p.gz;
    }
    // Whole patches either way, negative side included, give the same answer.
    const float points[][2] = {{3.3f, 7.9f}, {-12.6f, 40.1f}, {100.25f, -3.75f}};
    for (const auto& q : points) {
        float h = 0;
        s.sea_height_at(q[0], q[1], h);
        for (int k : {-3, -1, 1, 2}) {
            float hk = 0;
            s.sea_height_at(q[0] + k * P, q[1] - k * P, hk);
            EXPECT_NEAR(hk, h, 1e-3f) << q[0] << " shifted by " << k;
        }
        float hn = 0, nx = 0, ny = 0, nz = 0;
        s.sea_height_normal_at(q[0], q[1], hn, nx, ny, nz);
        EXPECT_FLOAT_EQ(hn, h);
        EXPECT_GT(ny, 0.5f);
    }
}

TEST_F(SeaTest, ShiftingTheOriginByWholePatchesKeepsTheSurface) {
    SeaObject& s = live_sea(1.0f, 1.0f);
    float before = 0;
    s.sea_height_at(17.0f, -5.0f, before);
    s.sea_shift_origin(2 * s.patch, -3 * s.patch);
    EXPECT_NEAR(s.origin_x, 0.0f, 1e-3f);
    EXPECT_NEAR(s.origin_z, 0.0f, 1e-3f);
    float after = 0;
    s.sea_height_at(17.0f, -5.0f, after);
    EXPECT_NEAR(after, before, 1e-3f);
    // A part-patch shift wraps towards zero, keeping its sign.
    s.sea_shift_origin(-1.5f * s.patch, 0.25f * s.patch);
    EXPECT_NEAR(s.origin_x, -0.5f * s.patch, 1e-3f);
    EXPECT_NEAR(s.origin_z, 0.25f * s.patch, 1e-3f);
    // A zero patch leaves the origin unwrapped instead of dividing.
    s.patch = 0;
    s.sea_shift_origin(7.0f, 0);
    EXPECT_TRUE(std::isfinite(s.origin_x));
}

TEST_F(SeaTest, OffTheSeaIsFlatAndUpright) {
    SeaObject& s = live_sea(2.0f, 1.0f);
    scene_proxy().sea_level = 2.5f;
    s.fft_on = false;
    app().waves_active = 0;
    float h = 0, nx = 1, ny = 0, nz = 1;
    s.sea_height_at(3, 4, h);
    EXPECT_EQ(h, 2.5f);
    s.sea_height_normal_at(3, 4, h, nx, ny, nz);
    EXPECT_EQ(h, 2.5f);
    EXPECT_EQ(nx, 0.0f);
    EXPECT_EQ(ny, 1.0f);
    EXPECT_EQ(nz, 0.0f);
}

TEST_F(SeaTest, ChoppinessDisplacesAndZeroClears) {
    SeaObject& s = live_sea(1.0f, 1.0f);
    double moved = 0;
    for (int n = 0; n < kSeaGrid * kSeaRow; ++n) moved = std::max(moved, std::fabs(s.displace_x[n]));
    EXPECT_GT(moved, 0.01);
    s.choppiness = 0;
    s.sea_compute_fft();
    for (int n = 0; n < kSeaGrid * kSeaRow; ++n) {
        ASSERT_EQ(s.displace_x[n], 0.0);
        ASSERT_EQ(s.displace_z[n], 0.0);
    }
}

TEST_F(SeaTest, UpdateTurnsTheWavesOnOnlyNearWater) {
    sea = std::make_unique<SeaObject>();
    sea->sea_init();
    App& a = app();
    a.use_waves = 1;
    SceneProxy& hub = scene_proxy();
    // No land: water everywhere. Near the surface the waves run.
    hub.camera_altitude = 10;
    sea->sea_update();
    EXPECT_TRUE(sea->fft_on);
    EXPECT_EQ(a.waves_active, 1);
    EXPECT_EQ(sea->waves_active, 1);
    EXPECT_EQ(sea->vertex_program, 156u);
    EXPECT_EQ(sea->pixel_program, 147u);
    EXPECT_FLOAT_EQ(sea->sea_time, 0.1f);
    // Above the reach (0.001 x patch x sea_res) they stop and the cell follows the altitude.
    hub.camera_altitude = 0.001f * sea->patch * sea->sea_res + 1;
    sea->sea_update();
    EXPECT_FALSE(sea->fft_on);
    EXPECT_EQ(a.waves_active, 0);
    EXPECT_EQ(sea->vertex_program, 162u);
    hub.camera_altitude = 4800;
    sea->sea_update();
    EXPECT_FLOAT_EQ(sea->cell, 4.0f);
    EXPECT_FLOAT_EQ(sea->patch, 256.0f);
    // Paused: the mode and the time stay.
    a.paused = 1;
    hub.camera_altitude = 10;
    const float t = sea->sea_time;
    sea->sea_update();
    EXPECT_FALSE(sea->fft_on);
    EXPECT_EQ(sea->sea_time, t);
    a.paused = 0;
}

TEST_F(SeaTest, FarMeshStaysWithinItsCaps) {
    for (float res : {2000.0f, 4200.0f, 100000.0f}) {
        for (float above : {2.0f, 500.0f}) {
            sea = std::make_unique<SeaObject>();
            sea->sea_init();
            sea->sea_res = res;
            sea->height_in_cells = above / sea->cell;
            sea->sea_build_far_mesh();
            EXPECT_LE(sea->sea_res, kSeaResMax);
            EXPECT_GT(sea->vertex_count, 1000);
            EXPECT_LE(sea->vertex_count, kSeaMeshVertices);
            EXPECT_LE(sea->index_count, kSeaMeshIndices);
            EXPECT_EQ(sea->index_count % 3, 0);
            RenderDevice& d = *app().device;
            const auto* idx = static_cast<const uint16_t*>(d.lock(sea->index_buffer, 0, 0, 0));
            ASSERT_NE(idx, nullptr);
            for (int n = 0; n < sea->index_count; ++n) ASSERT_LT(idx[n], sea->vertex_count);
            d.unlock(sea->index_buffer);
            // Close over the water the mesh is finest under the camera: a vertex
            // one or two cells from the centre exists.
            if (above > 10.0f) continue;
            bool fine = false;
            for (int n = 0; n < sea->vertex_count; ++n)
                fine = fine || (std::abs(sea->grid_x[n]) <= 2 && std::abs(sea->grid_z[n]) <= 2 && sea->grid_x[n] != 0);
            EXPECT_TRUE(fine) << res;
        }
    }
}

TEST_F(SeaTest, MeshFollowsTheCameraInSixteenCellSteps) {
    SeaObject& s = live_sea(1.0f, 1.0f);
    Matrix& cam = camera;
    const float positions[][2] = {{0, 0}, {37.5f, -12.0f}, {-400.0f, 1234.0f}, {5.0f, 5.0f}};
    for (const auto& p : positions) {
        cam = Matrix();
        cam._41 = p[0];
        cam._43 = p[1];
        int ox = 0, oz = 0;
        s.sea_mesh_offset(ox, oz);
        EXPECT_EQ(ox % 16, 0);
        EXPECT_EQ(oz % 16, 0);
        // Looking north: the centre leads by the lead distance along z.
        EXPECT_NEAR(float(ox), p[0] / s.cell, 16.0f);
        EXPECT_NEAR(float(oz), p[1] / s.cell + s.lead_distance, 16.0f);
    }
    // The vertices carry the FFT heights of their grid points, normals up-ish, foam 0..1.
    s.sea_update_mesh();
    RenderDevice& d = *app().device;
    const auto* v = static_cast<const SeaVertex*>(d.lock(s.vertex_buffer, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    for (int n = 0; n < s.vertex_count; ++n) {
        ASSERT_TRUE(std::isfinite(v[n].x) && std::isfinite(v[n].y) && std::isfinite(v[n].z));
        ASSERT_GE(v[n].foam, 0.0f);
        ASSERT_LE(v[n].foam, 1.0f);
        ASSERT_GT(v[n].ny, 0.0f);
    }
    d.unlock(s.vertex_buffer);
}

TEST_F(SeaTest, LookupTexels) {
    uint32_t above[kSeaLookupTexels], below[kSeaLookupTexels], low[kSeaLookupTexels], bad[kSeaLookupTexels];
    auto green = [](uint32_t t) { return int((t >> 8) & 0xFF); };
    auto blue = [](uint32_t t) { return int(t & 0xFF); };
    for (float k : {0.25f, 0.5f, 2.0f}) {
        SeaObject::sea_lookup_texels(k, false, above);
        SeaObject::sea_lookup_texels(k, true, below);
        EXPECT_EQ(green(above[0]), 255) << k;         // head-on: all reflection from (1 + 0)^e
        EXPECT_EQ(green(above[1023]), int(255 * std::pow(2.0f, -8 * k))) << k;
        EXPECT_EQ(blue(above[0]), 0);
        EXPECT_EQ(blue(above[1023]), 255);            // the specular peak
        EXPECT_EQ(green(below[511]), 255) << k;       // under water: full up to c = 0.5
        EXPECT_LT(green(below[1023]), 255) << k;
        EXPECT_EQ((above[300] >> 16) & 0xFF, 300u % 256);
        EXPECT_EQ(above[300] >> 24, 0u);
        for (int i = 1; i < kSeaLookupTexels; ++i) ASSERT_LE(green(above[i]), green(above[i - 1]));
    }
    // Below 0.25, and nonsense, read as 0.25.
    SeaObject::sea_lookup_texels(0.25f, false, above);
    SeaObject::sea_lookup_texels(0.01f, false, low);
    SeaObject::sea_lookup_texels(std::nanf(""), false, bad);
    for (int i = 0; i < kSeaLookupTexels; ++i) {
        ASSERT_EQ(low[i], above[i]);
        ASSERT_EQ(bad[i], above[i]);
    }
}

TEST_F(SeaTest, ProgramPairsAndConstantsByMode) {
    struct Row {
        bool fft, reflection, refraction;
        uint32_t vertex, pixel, far_pixel, far_dull, calm, unwaked;
    };
    const Row rows[] = {{true, true, true, 151, 142, 0, 0, 1341, 1345},     {true, true, false, 150, 141, 0, 0, 1340, 1344},
                        {true, false, true, 154, 145, 0, 0, 1342, 1346},    {true, false, false, 156, 147, 0, 0, 1343, 1347},
                        {false, true, true, 168, 169, 1331, 1336, 0, 0},    {false, true, false, 167, 166, 1330, 1335, 0, 0},
                        {false, false, true, 164, 165, 1332, 1337, 0, 0},   {false, false, false, 162, 163, 1333, 1338, 0, 0}};
    for (const Row& r : rows) {
        const SeaProgramPair& p = sea_program_pair(r.fft, r.reflection, r.refraction);
        EXPECT_EQ(p.vertex, r.vertex);
        EXPECT_EQ(p.pixel, r.pixel);
        EXPECT_EQ(p.far_pixel, r.far_pixel);
        EXPECT_EQ(p.far_dull, r.far_dull);
        EXPECT_EQ(p.calm, r.calm);
        EXPECT_EQ(p.unwaked, r.unwaked);
    }
    SeaObject& s = live_sea(1.0f, 10.0f);
    SceneProxy& hub = scene_proxy();
    hub.fog_rgb[0] = 200, hub.fog_rgb[1] = 100, hub.fog_rgb[2] = 50;
    hub.underwater_rgb[0] = 0, hub.underwater_rgb[1] = 64, hub.underwater_rgb[2] = 128;
    float vc[kSeaVertexConstants * 4], pc[kSeaPixelConstants * 4];
    hub.camera_above_water = 1;
    s.sea_fill_constants(vc, pc);
    EXPECT_FLOAT_EQ(pc[12 + 2], 128 / 255.0f);  // c3: the lit sea colour above water
    EXPECT_FLOAT_EQ(pc[16 + 0], 200 / 255.0f);  // c4: the fog colour
    EXPECT_FLOAT_EQ(vc[32 + 0], 2.0f / s.patch);
    EXPECT_FLOAT_EQ(vc[32 + 2], std::fmod(0.3f, 100.0f));
    hub.camera_above_water = 0;
    s.sea_fill_constants(vc, pc);
    EXPECT_FLOAT_EQ(pc[12 + 0], 200 / 255.0f);  // swapped under water
    EXPECT_FLOAT_EQ(pc[16 + 2], 128 / 255.0f);
    EXPECT_FLOAT_EQ(pc[24 + 3], s.cell);
    s.ripple_mean[0] = 0.25f, s.ripple_mean[1] = -0.125f;
    s.sea_fill_constants(vc, pc);
    EXPECT_FLOAT_EQ(pc[32 + 0], 0.25f);  // c8: the ripples' mean for the far water
    EXPECT_FLOAT_EQ(pc[32 + 1], -0.125f);
    // The far water's unit normal (c9, and v23 for its vertex program): the mean
    // bumped by k_bump as the pixel programs bump a read, x from the mean's second.
    s.k_bump = 2.0f;
    s.k_fresn = 0.5f;
    s.sea_fill_constants(vc, pc);
    const float unit = 1.0f / std::sqrt(0.25f * 0.25f + 1.0f + 0.5f * 0.5f);
    const float normal[3] = {-0.25f * unit, unit, 0.5f * unit};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pc[36 + i], normal[i], 1e-6f) << i;
        EXPECT_NEAR(vc[92 + i], normal[i], 1e-6f) << i;
    }
    // v24: the Fresnel lookup's exponent and which of its two tables shows.
    EXPECT_FLOAT_EQ(vc[96], -4.0f);
    EXPECT_FLOAT_EQ(vc[97], 1.0f) << "under water";
    hub.camera_above_water = 1;
    s.sea_fill_constants(vc, pc);
    EXPECT_FLOAT_EQ(vc[97], 0.0f);
    EXPECT_FLOAT_EQ(sea_fresnel_exponent(std::nanf("")), -2.0f);
    EXPECT_FLOAT_EQ(sea_fresnel_exponent(1000.0f), -800.0f);
}

// The flattened water is drawn in two halves split at the ripple range: the
// far one by the mode's far program. The clip plane it borrows, the planes
// already on and the pixel program are as they were after it.
TEST_F(SeaTest, FlattenedWaterSplitsAtTheRippleRangeAndPutsTheClipStateBack) {
    SeaObject& s = live_sea(1.0f, 1.0f);
    s.fft_on = false;
    SceneProxy& hub = scene_proxy();
    RenderDevice& d = *app().device;
    ASSERT_TRUE(register_sea_programs());
    s.sea_select_shaders();
    Matrix projection = matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 1000.0f);
    Matrix* const saved_projection = hub.camera_projection;
    hub.camera_projection = nullptr;
    s.ripple_side = 256;
    EXPECT_EQ(s.sea_ripple_range(), 0.0f) << "no camera: unknown";
    hub.camera_projection = &projection;
    s.ripple_side = 0;
    EXPECT_EQ(s.sea_ripple_range(), 0.0f) << "no ripple texture: unknown";
    s.ripple_side = 256;
    // A 90-degree square view: a pixel is 2 / (height sqrt 3) of a metre away.
    const float pixel = 2.0f / float(d.viewport().height) / std::sqrt(3.0f);
    EXPECT_NEAR(s.sea_ripple_range(), kRippleTexelsPerPixel * (0.5f * s.patch / 256) / pixel,
                1e-3f * s.sea_ripple_range());

    // Plane 0 is on, as a reflection's would be: the split takes plane 1 and gives it back.
    const Plane first{0, 1, 0, -5}, second{1, 0, 0, 7};
    ASSERT_TRUE(d.set_clip_plane(0, first));
    ASSERT_TRUE(d.set_clip_plane(1, second));
    d.set_render_state(rs_clipplaneenable, 1);
    d.set_pixel_shader(s.pixel_program);
    d.set_vertex_shader(s.vertex_program);
    s.sea_draw_flattened_water();
    EXPECT_EQ(d.render_state(rs_clipplaneenable), 1u);
    EXPECT_EQ(d.pixel_shader(), s.pixel_program);
    EXPECT_EQ(d.vertex_shader(), s.vertex_program) << "the far half's vertex program is put back";
    const Plane p1 = d.clip_plane(1);
    EXPECT_EQ(p1.a, second.a);
    EXPECT_EQ(p1.d, second.d);
    d.set_render_state(rs_clipplaneenable, 0);
    hub.camera_projection = saved_projection;
}

TEST_F(SeaTest, DrawsTheMeshNearAndNothingOfItsOwnFromHigh) {
    ASSERT_TRUE(register_sea_programs());
    SeaObject& s = live_sea(1.0f, 1.0f);
    RenderDevice& d = *app().device;
    scene_proxy().camera_altitude = 20;
    s.sea_select_shaders();  // the FFT mesh's pair
    s.sea_update_mesh();
    d.reset_stats();
    s.sea_render(0);
    // The triangles with foam and those without, each once.
    EXPECT_EQ(d.stats().draws, 2u);
    EXPECT_EQ(d.stats().primitives, uint64_t(s.index_count / 3));
    EXPECT_EQ(d.vertex_shader(), 0u);  // put back after the draw
    EXPECT_EQ(d.render_state(rs_alphablendenable), 1u);
    scene_proxy().camera_altitude = 1500 * s.cell;
    d.reset_stats();
    s.sea_render(0);
    EXPECT_EQ(d.stats().draws, 0u);
}

// The triangles that can show no foam go last, for the program without the
// foam's reads: none of their corners carries foam and they lie wholly off
// the wakes' square (with the filter's reach round it). Every triangle is
// kept, corners in their order.
TEST(SeaFoam, TrianglesWithoutFoamGoLast) {
    // Corners 0-2 far west of the square, 3-5 straddling its west edge, 6-8
    // just within its filter's reach, 9 west with foam.
    const float x[] = {-500, -480, -490, -120, -80, -110, -101, -130, -140, -495};
    const float z[] = {0, 0, 20, 0, 0, 20, 0, 0, 20, 10};
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        uint16_t a, b, c;
        bool nan_place, calm;
        bool blank;  // the wakes' picture holds no foam
    };
    const Case cases[] = {
        {"off the square, no foam", 0, 1, 2, false, true, false},
        {"straddling its edge", 3, 4, 5, false, false, false},
        {"within the filter's reach", 6, 7, 8, false, false, false},
        {"one corner with foam", 0, 1, 9, false, false, false},
        {"a place not a number", 0, 1, 2, true, false, false},
        {"straddling a blank picture's edge", 3, 4, 5, false, true, true},
        {"within a blank picture", 6, 7, 8, false, true, true},
        {"one corner with foam, a blank picture", 0, 1, 9, false, false, true},
    };
    const float square[3] = {0, 0, 100};  // the square spans -100..100
    for (const Case& k : cases) {
        const float* area = k.blank ? nullptr : square;
        float xs[10], zs[10];
        bool foamy[10] = {};
        std::copy(std::begin(x), std::end(x), xs);
        std::copy(std::begin(z), std::end(z), zs);
        foamy[9] = true;
        if (k.nan_place) xs[k.b] = nan;
        // The case's triangle between two with foam; each must come out whole.
        const uint16_t in[] = {9, 0, 1, k.a, k.b, k.c, 1, 9, 2};
        uint16_t out[9] = {};
        const int first = sea_foam_first(in, 9, xs, zs, foamy, area, out);
        EXPECT_EQ(first, k.calm ? 6 : 9) << k.what;
        const uint16_t triangles[3][3] = {{9, 0, 1}, {k.a, k.b, k.c}, {1, 9, 2}};
        for (int t = 0; t < 3; ++t) {
            const bool calm = t == 1 && k.calm;
            int found = 0;
            for (int i = calm ? first : 0; i < (calm ? 9 : first); i += 3)
                found += std::equal(out + i, out + i + 3, triangles[t]);
            EXPECT_EQ(found, 1) << k.what << ", triangle " << t;
        }
    }
    // A count that is no whole number of triangles leaves the rest out.
    const uint16_t in[] = {0, 1, 2, 9};
    uint16_t out[4] = {7, 7, 7, 7};
    float xs[10], zs[10];
    bool foamy[10] = {};
    std::copy(std::begin(x), std::end(x), xs);
    std::copy(std::begin(z), std::end(z), zs);
    EXPECT_EQ(sea_foam_first(in, 4, xs, zs, foamy, square, out), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 7);
}

// Drawn after the land, the sea leaves the depth test, the textures and the
// world as the land left them for the passes after it.
TEST_F(SeaTest, DrawsAfterTheLandAndPutsBackWhatItFound) {
    SeaObject& s = live_sea(1.0f, 1.0f);
    RenderDevice& d = *app().device;
    TextureHandle land_texture;
    ASSERT_TRUE(d.create_texture(4, 4, 1, 0, fmt_a8r8g8b8, pool_managed, land_texture));
    const Matrix land_world = matrix_translation(10, 20, 30);
    for (float altitude : {20.0f, 1500 * s.cell}) {
        scene_proxy().camera_altitude = altitude;
        d.set_texture(0, land_texture);
        d.set_texture(1, TextureHandle{});
        d.set_transform(transform_world, land_world);
        d.set_render_state(rs_zfunc, cmp_lessequal);
        s.sea_render(0);
        EXPECT_EQ(d.render_state(rs_zfunc), cmp_lessequal) << altitude;
        EXPECT_EQ(d.texture(0).id, land_texture.id) << altitude;
        EXPECT_FALSE(d.texture(1)) << altitude;
        EXPECT_EQ(d.transform(transform_world)._42, 20.0f) << altitude;
    }
    d.release(land_texture);
}

// The far water's glint is ruled out only where no ray under the horizon can
// show it: checked against the specular term at many more rays than the test
// takes, for views all round a morning and an evening sun.
TEST(SeaGlint, RuledOutOnlyWhereNoPixelCanShowIt) {
    const Matrix projection = matrix_perspective_fov_lh(kPi / 4, 16.0f / 9.0f, 1.0f, 20000.0f);
    const Vec3 normal{0.02f, 0.9995f, -0.02f};
    struct Sun {
        float elevation, azimuth;  // degrees
    };
    int ruled_out = 0, possible = 0;
    for (Sun sun : {Sun{45, 120}, Sun{3, 300}}) {
        const float el = sun.elevation * kPi / 180, az = sun.azimuth * kPi / 180;
        const Vec3 towards{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
        for (int heading = 0; heading < 360; heading += 15)
            for (float pitch : {-2.0f, -15.0f, -40.0f}) {
                const float h = float(heading) * kPi / 180, p = pitch * kPi / 180;
                const Vec3 eye{0, 300, 0};
                const Vec3 at = eye + Vec3{std::cos(p) * std::sin(h), std::sin(p), std::cos(p) * std::cos(h)};
                const Matrix view = matrix_look_at_lh(eye, at, Vec3{0, 1, 0});
                const bool glint = sea_glint_in_view(view, projection, towards, normal, 0.5f, 0.5f);
                glint ? ++possible : ++ruled_out;
                if (glint) continue;
                // Every ray under the horizon, as the pixel programs take its eye vector and term.
                const Vec3 right{view._11, view._21, view._31}, up{view._12, view._22, view._32},
                    ahead{view._13, view._23, view._33};
                float most = -1;
                for (int r = 0; r <= 180; ++r)
                    for (int c = 0; c <= 320; ++c) {
                        Vec3 d = ahead + right * ((-1.0f + c / 160.0f) / projection._11) +
                                 up * ((1.0f - r / 90.0f) / projection._22);
                        if (d.y >= 0) continue;
                        Vec3 e = d * (1.0f / vec3_length(d));
                        e.y -= 0.5f * vec3_dot(e, ahead);
                        e = e * (1.0f / vec3_length(e));
                        const Vec3 half = towards - e;
                        most = std::max(most, vec3_dot(half, normal) / vec3_length(half));
                    }
                uint32_t texels[kSeaLookupTexels];
                SeaObject::sea_lookup_texels(0.5f, false, texels);
                const int t = std::clamp(int(std::ceil(most * kSeaLookupTexels - 0.5f)), 0, kSeaLookupTexels - 1);
                EXPECT_EQ(texels[t] & 0xFF, 0u) << sun.azimuth << " " << heading << " " << pitch << " " << most;
            }
    }
    // Both answers occur: the test says something of the rule.
    EXPECT_GT(ruled_out, 10);
    EXPECT_GT(possible, 10);
    Matrix flat;
    flat._11 = flat._22 = 0;
    EXPECT_TRUE(sea_glint_in_view(Matrix{}, flat, Vec3{0, 1, 0}, normal, 0.5f, 0.5f)) << "no projection";
}

TEST_F(SeaTest, CausticsFrameAndShafts) {
    SeaObject& s = live_sea(1.0f, 0.0f);
    struct Case {
        float t;
        int frame;
    };
    for (Case c : {Case{0.0f, 0}, Case{0.26f, 5}, Case{1.6f, 0}, Case{2.0f, 8}}) {
        s.sea_time = c.t;
        s.sea_update_caustics();
        EXPECT_EQ(s.caustics_frame, c.frame) << c.t;
        EXPECT_EQ(node_pass_resources().wave_frame, c.frame);
    }
    // Shafts stay in the 20 m box; a jump of the camera takes them along at once.
    scene_proxy().camera_above_water = 0;
    camera._42 = -5;
    s.sea_render_near();
    camera._41 = 500;
    s.sea_render_near();
    for (int i = 0; i < kSeaShafts; ++i) {
        EXPECT_NEAR(s.shaft_x[i], s.last_shaft_centre_x, 10.0f) << i;
        EXPECT_NEAR(s.shaft_z[i], s.last_shaft_centre_z, 10.0f) << i;
    }
    EXPECT_GE(s.shaft_u, 0.0f);
    EXPECT_LT(s.shaft_u, 1.0f);
}

}  // namespace
