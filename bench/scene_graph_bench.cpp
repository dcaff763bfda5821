// Cost of one frame move, one render pass and one window pick over a scene
// graph of 10,000 frames of mixed depth, on the null render device.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/camera.h"
#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/random.h"

namespace {

constexpr int kFrames = 10000;

// A random tree: each new frame hangs under a random earlier one, which
// gives depths from 1 to about 20. Frames are spread over 4 km; every tenth
// spins and every tenth drives along its own axis.
struct SceneGraph {
    SceneGraph() {
        msvc_srand(1);
        frames.reserve(kFrames);
        frames.push_back(&root);
        for (int i = 1; i < kFrames; ++i) {
            SceneFrame* parent = frames[size_t(msvc_rand() % i)];
            SceneFrame* f = nullptr;
            if (!scene_frame_create_child(parent, f, "object")) break;
            auto coord = [] { return float(msvc_rand() % 4000 - 2000) / 8.0f; };
            f->scene_frame_set_position(coord(), coord() * 0.05f, coord());
            f->model_radius = 2 + float(msvc_rand() % 20);
            f->model_box_min = {-1, -1, -1};
            f->model_box_max = {1, 1, 1};
            if (i % 10 == 3) f->scene_frame_set_spin(0, 1, 0, 1);
            if (i % 10 == 7) f->scene_frame_set_velocity(0, 0, 5);
            frames.push_back(f);
        }
        root.scene_frame_compute_bounds();
        root.scene_frame_compute_radius();
    }
    ~SceneGraph() { root.scene_frame_release_objects(); }
    SceneFrame root;
    std::vector<SceneFrame*> frames;
};

// The application with a null window and null device, made once.
bool null_device_ready() {
    static bool ready = [] {
        App& a = app();
        a.log_path = nullptr;
        a.window_backend = WindowBackend::null;
        a.render_backend = RenderBackendKind::null;
        return a.create_main_window() && a.create_device();
    }();
    return ready;
}

struct World {
    World() {
        camera.scene_frame_set_position(0, 50, -100);
        camera.camera_update(0, 0);
        camera.camera_set_projection(0);
        SceneProxy& p = scene_proxy();
        p.sim_step = 0.01f;
        neighbours().editor = &editor;
    }
    // A stand-in for the editor's leaf test: project and compare with a rectangle.
    struct RectangleEditor : SceneryEditor {
        void editor_window_pick_node(SceneFrame* f) override {
            const Vec3 v = vec3_transform_coord(f->scene_frame_pos(), *scene_proxy().camera_view);
            if (v.z > 0 && v.x / v.z > -0.2f && v.x / v.z < 0.2f && v.y / v.z > -0.2f && v.y / v.z < 0.2f)
                ++picked;
        }
    } editor;
    CameraNode camera;
    SceneGraph graph;
    static inline int picked = 0;
};

World& world() {
    static World w;
    return w;
}

void BM_FrameMove(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.graph.root.scene_frame_frame_move();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameMove)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state) {
    if (!null_device_ready()) {
        state.SkipWithError("no null device");
        return;
    }
    World& w = world();
    for (auto _ : state) w.graph.root.scene_frame_render();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond);

void BM_WindowPick(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        World::picked = 0;
        w.graph.root.scene_frame_window_pick();
        benchmark::DoNotOptimize(World::picked);
    }
    state.counters["picked"] = World::picked;
}
BENCHMARK(BM_WindowPick)->Unit(benchmark::kMicrosecond);

}  // namespace
