// Per-frame cost of advancing and drawing 50 skinned models (two bones, two
// bone groups each) on the null render device.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/skin_node.h"
#include "tests/data/x/models.h"

namespace {

constexpr int kModels = 50;

bool null_device_ready() {
    // The static local runs the set-up once, on the first call. The library may enter the
    // benchmark function several times, and each later call gets the stored result, a failure
    // included.
    static bool ready = [] {
        App& a = app();
        a.log_path = nullptr;
        a.window_backend = WindowBackend::null;
        a.render_backend = RenderBackendKind::null;
        // The window comes first; if it fails, && skips the device and the result is false.
        return a.create_main_window() && a.create_device();
    }();
    return ready;
}

void BM_SkinnedModelsFrame(benchmark::State& state) {
    if (!null_device_ready()) {
        state.SkipWithError("no null device");
        return;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorlan_skin_bench_arm.x";
    // The loader takes a path, so the model text held in memory goes through a temporary file.
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fputs(kArmModel, f);
        std::fclose(f);
    }
    app().render_all = 1;
    scene_proxy().frame_time = 0.02f;
    SceneFrame root;
    for (int i = 0; i < kModels; ++i) {
        SkinNode* n = nullptr;
        if (skin_node_create_child(&root, n) != 0 || n->skin_node_load(file.c_str()) != 0) {
            state.SkipWithError("model did not load");
            root.scene_frame_release_objects();
            return;
        }
        n->rate = 1;
        // Rows of ten, 3 apart both ways: model 23 stands at x = 9, z = 6.
        n->scene_frame_set_position(static_cast<float>(i % 10) * 3, 0, static_cast<float>(i / 10) * 3);
    }
    // Zeroed after loading, so that the count divided by the iterations below covers the timed
    // frames alone.
    app().device->reset_stats();
    for (auto _ : state) {
        root.scene_frame_frame_move();
        root.scene_frame_render();
    }
    state.counters["draws_per_frame"] =
        static_cast<double>(app().device->stats().draws) / static_cast<double>(state.iterations());
    root.scene_frame_release_objects();
    std::filesystem::remove(file);
}
BENCHMARK(BM_SkinnedModelsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
