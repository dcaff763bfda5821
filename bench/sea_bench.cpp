// Cost of the sea and the clouds each frame near the water: the wave patch's
// three 64 x 64 transforms with its normals, the far mesh refilled from the
// patch at its cap of vertices, the cumulus field's update with all its
// positions and 3-D clouds, and a boat's two wake strips.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "environment/environment_local.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

// The program's application with a null device (buffers in memory).
struct NullDevice {
    NullDevice() : adapter(RenderBackendKind::null) {
        if (!window.create(WindowBackend::null, "sea bench", 0, 0, 1280, 720)) return;
        app().log_path = nullptr;
        app().device = adapter.create_device(&window, PresentParameters{});
    }
    ~NullDevice() {
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
    }
    Window window;
    RenderAdapter adapter;
};

// A sea started as the program does, with its waves live, 8 m/s of wind.
std::unique_ptr<SeaObject> live_sea() {
    SceneProxy& hub = scene_proxy();
    hub.wind_speed = 8;
    hub.wind_direction = 0.3f;
    hub.frame_time = hub.sim_step = 0.04f;
    auto sea = std::make_unique<SeaObject>();
    sea->wave_height = 0.64f;
    sea->sea_init();
    sea->fft_on = true;
    app().waves_active = 1;
    return sea;
}

void BM_SeaComputeFft(benchmark::State& state) {
    NullDevice device;
    auto sea = live_sea();
    for (auto _ : state) {
        sea->sea_time += 0.04f;
        sea->sea_compute_fft();  // the normals too
        benchmark::DoNotOptimize(sea->heights[0]);
    }
    sea->sea_release();
    app().waves_active = 0;
}
BENCHMARK(BM_SeaComputeFft)->Unit(benchmark::kMicrosecond);

void BM_SeaUpdateMesh(benchmark::State& state) {
    NullDevice device;
    auto sea = live_sea();
    // "[sea_res]" at its largest: the mesh is refined up to its cap.
    sea->sea_res = kSeaResMax;
    sea->height_in_cells = 2 / sea->cell;
    sea->sea_build_far_mesh();
    sea->sea_compute_fft();
    state.counters["vertices"] = double(sea->vertex_count);
    for (auto _ : state) {
        sea->sea_update_mesh();
        benchmark::ClobberMemory();
    }
    sea->sea_release();
    app().waves_active = 0;
}
BENCHMARK(BM_SeaUpdateMesh)->Unit(benchmark::kMicrosecond);

void BM_CloudFieldUpdate(benchmark::State& state) {
    NullDevice device;
    SceneProxy& hub = scene_proxy();
    Matrix camera = matrix_identity();
    camera._42 = 300;
    hub.camera_world = &camera;
    hub.wind_x = 8;
    hub.sim_step = 0.04f;
    auto field = std::make_unique<CloudField>();
    (void)field->cloud_field_load();
    field->cloud_field_set_cover(1);
    field->volumetric_count = kCumulusClouds;
    for (auto _ : state) {
        // The camera flies on, so the field keeps re-sorting and wrapping.
        camera._43 += 10;
        field->cloud_field_update();
        benchmark::DoNotOptimize(field->sprites[0].distance);
    }
    state.counters["positions"] = double(field->total);
    field->cloud_field_release();
    hub.camera_world = nullptr;
}
BENCHMARK(BM_CloudFieldUpdate)->Unit(benchmark::kMicrosecond);

void BM_WakeUpdate(benchmark::State& state) {
    NullDevice device;
    SceneProxy& hub = scene_proxy();
    hub.no_origin_shift = 1;
    hub.sim_step = 0.04f;
    WakeNode* wakes[2] = {};
    for (int k = 0; k < 2; ++k) {
        if (wake_node_create(wakes[k]) != 0 || !wakes[k]->wake_node_init(k == 1)) return;
        wakes[k]->segment_length = 10;
        wakes[k]->half_width = 2;
    }
    float z = 0;
    for (auto _ : state) {
        z += 0.4f;  // 10 m/s
        for (WakeNode* w : wakes) {
            w->scene_frame_set_position(0, 0, z);
            w->scene_frame_update_transform();
            w->scene_frame_frame_move();
        }
        benchmark::DoNotOptimize(wakes[0]->vertices[0].z);
    }
    for (WakeNode*& w : wakes) wake_node_destroy(w);
}
BENCHMARK(BM_WakeUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
