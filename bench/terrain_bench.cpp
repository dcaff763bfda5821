// The land on the demo scenery ("make content" writes it into the build's
// world folder): the ground height and normal every body asks each step, the
// scenery load on the null device with and without its textures, and one LOD
// update of the terrain's patches, the main terrain pass's and the
// vegetation's CPU cost on the null device and the globe's cap. The grid's memory is reported as counters.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "objects/objects_local.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "terrain/terrain_local.h"
#include "demo_land.h"

namespace {

// The demo land and random points over its grid.
struct DemoWorld : DemoLand {
    DemoWorld() : DemoLand(false) {
        if (!land) return;
        // Random points over the grid, scene coordinates.
        msvc_srand(7);
        const float* o = scene_proxy().origin_offset;
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(float(msvc_rand()) / kMsvcRandMax * land->columns * land->cell_size - o[0]);
            points.push_back(float(msvc_rand()) / kMsvcRandMax * land->rows * land->cell_size - o[2]);
        }
    }
    static constexpr int kPoints = 4096;
    std::vector<float> points;
};

DemoWorld& demo() {
    static DemoWorld world;
    return world;
}

bool ready(benchmark::State& state) { return demo().ready(state); }

void grid_counters(benchmark::State& state) {
    const LandObject& l = *demo().land;
    const double cells = double(l.columns) * double(l.rows);
    state.counters["grid_MB"] = cells * (sizeof(int16_t) + sizeof(uint8_t)) / (1024.0 * 1024.0);
    state.counters["cells"] = cells;
}

void BM_GroundHeight(benchmark::State& state) {
    if (!ready(state)) return;
    const std::vector<float>& p = demo().points;
    size_t i = 0;
    for (auto _ : state) {
        float h = 0;
        scene_proxy_ground_height(p[i], p[i + 1], h);
        benchmark::DoNotOptimize(h);
        i = (i + 2) & (2 * DemoWorld::kPoints - 1);
    }
    grid_counters(state);
}
BENCHMARK(BM_GroundHeight);

void BM_GroundHeightNormal(benchmark::State& state) {
    if (!ready(state)) return;
    const std::vector<float>& p = demo().points;
    size_t i = 0;
    for (auto _ : state) {
        float h = 0;
        Vec3 n;
        scene_proxy_ground_height_normal(p[i], p[i + 1], h, n);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(n);
        i = (i + 2) & (2 * DemoWorld::kPoints - 1);
    }
}
BENCHMARK(BM_GroundHeightNormal);

void BM_DemoLoad(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) demo().land->land_load("demo", true);
    grid_counters(state);
}
BENCHMARK(BM_DemoLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DemoLoadWithoutTextures(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) demo().land->land_load("demo", false);
}
BENCHMARK(BM_DemoLoadWithoutTextures)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LodUpdate(benchmark::State& state) {
    if (!ready(state)) return;
    DemoWorld& d = demo();
    // Over the middle of the island, 300 m up.
    d.camera._41 = d.land->columns * d.land->cell_size / 2 - scene_proxy().origin_offset[0];
    d.camera._42 = 300;
    d.camera._43 = d.land->rows * d.land->cell_size / 2 - scene_proxy().origin_offset[2];
    d.land->terrain.terrain_frame_move();  // the grid follows the camera there
    for (auto _ : state) d.land->terrain.terrain_update_lod();
    state.counters["triangles"] = d.land->terrain.terrain_count_triangles();
}
BENCHMARK(BM_LodUpdate)->Unit(benchmark::kMillisecond);

// The main pass over every patch, 300 m over the middle of the island: the
// CPU's share of the frame's terrain (constants, states, draws) on the null device.
void BM_TerrainMainPass(benchmark::State& state) {
    if (!ready(state)) return;
    DemoWorld& d = demo();
    d.camera._41 = d.land->columns * d.land->cell_size / 2 - scene_proxy().origin_offset[0];
    d.camera._42 = 300;
    d.camera._43 = d.land->rows * d.land->cell_size / 2 - scene_proxy().origin_offset[2];
    d.land->terrain.terrain_frame_move();
    app().layered_fog_pass = app().dense_pass = int(state.range(0));
    RenderDevice& device = *app().device;
    device.reset_stats();
    for (auto _ : state) d.land->terrain.terrain_render(true);
    state.counters["draws"] = double(device.stats().draws) / double(state.iterations());
    state.counters["triangles"] = double(device.stats().primitives) / double(state.iterations());
    app().layered_fog_pass = app().dense_pass = 0;
}
BENCHMARK(BM_TerrainMainPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The land's part of the main pass with its vegetation about a point 20 m
// over the farmland south-west of the airfield, on the null device: every
// array by the fixed path (0), or the low ones by program with object shadows (1).
void BM_VegetationPass(benchmark::State& state) {
    if (!ready(state)) return;
    DemoWorld& d = demo();
    neighbours().scenery_nodes = &object_nodes();
    (void)register_terrain_programs();
    SceneProxy& p = scene_proxy();
    d.camera._41 = 19000 - p.origin_offset[0];
    d.camera._43 = 7600 - p.origin_offset[2];
    d.camera._42 = d.land->land_height_at(d.camera._41, d.camera._43) + 20;
    p.camera_height_above_surface = 20;
    if (!d.land->vegetation[0]) d.land->land_create_vegetation(false);
    d.land->vegetation_active = 1;
    d.land->land_move_vegetation();
    app().object_shadow_pass = uint8_t(state.range(0));
    RenderDevice& device = *app().device;
    device.reset_stats();
    for (auto _ : state) d.land->land_render();
    state.counters["draws"] = double(device.stats().draws) / double(state.iterations());
    state.counters["triangles"] = double(device.stats().primitives) / double(state.iterations());
    app().object_shadow_pass = 0;
}
BENCHMARK(BM_VegetationPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The vegetation's re-placement on its classes (every copy queried), as after a 100 m move.
void BM_VegetationPlace(benchmark::State& state) {
    if (!ready(state)) return;
    DemoWorld& d = demo();
    neighbours().scenery_nodes = &object_nodes();
    if (!d.land->vegetation[0]) d.land->land_create_vegetation(false);
    for (auto _ : state) d.land->land_place_vegetation(false);
}
BENCHMARK(BM_VegetationPlace)->Unit(benchmark::kMicrosecond);

// The globe's visible cap at 30 km and at 2000 km.
void BM_GlobeCap(benchmark::State& state) {
    std::vector<GlobeVertex> vertices(kGlobeVertexCapacity);
    const float altitude = float(state.range(0));
    for (auto _ : state) {
        const GlobeCap cap = globe_build_cap(altitude, 7, 45, 200000, vertices.data());
        benchmark::DoNotOptimize(cap.triangles);
    }
}
BENCHMARK(BM_GlobeCap)->Arg(30000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

}  // namespace
