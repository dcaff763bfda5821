// Animal flocks of the demo world ("make content" writes it into the build's
// world folder) on the null device over the demo land: 63 flocks of each of
// the four kinds (skinned crows and sheep, keyframed gulls flown by their
// plug-in, a morphing fish shoal) updated and drawn as a frame does, the morph
// blend of a 2000-vertex model, and one call of the soaring plug-in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/scene_proxy.h"
#include "objects/animal_local.h"
#include "platform/mesh.h"
#include "scene/mesh_node.h"
#include "demo_land.h"

namespace {

constexpr int kFlocks = 63;
constexpr const char* kKinds[] = {"crow", "gull", "fish", "sheep"};
// Where each kind lives, scenery metres: 30 m over the meadow above the west
// coast, and for the fish 30 m over water some 60 m deep off that coast.
constexpr float kMeadow[2] = {11850, 12150};
constexpr float kOffCoast[2] = {11550, 12150};

struct AnimalWorld : DemoLand {
    AnimalWorld() : DemoLand(false) {}
    // The camera 30 m over a point of the grid.
    void view(const float (&at)[2]) {
        const SceneProxy& p = scene_proxy();
        camera._41 = at[0] - p.origin_offset[0];
        camera._43 = at[1] - p.origin_offset[2];
        camera._42 = std::fmax(land->land_height_at(camera._41, camera._43), 0.0f) + 30;
    }
};

AnimalWorld& world() {
    static AnimalWorld w;
    return w;
}

std::unique_ptr<Flock> make_flock(int kind) {
    auto f = std::make_unique<Flock>();
    (void)f->animal_load(kKinds[kind]);
    return f;
}

// One frame of 63 flocks of one kind (argument 0 crow, 1 gull, 2 fish, 3 sheep),
// each updated and drawn. A flock that leaves is made again outside the timing,
// as the table's user would add one; "left" counts them a frame.
void BM_SixtyThreeFlocksFrame(benchmark::State& state) {
    if (!world().ready(state)) return;
    const int kind = int(state.range(0));
    world().view(kind == 2 ? kOffCoast : kMeadow);
    SceneProxy& p = scene_proxy();
    p.frame_time = 1.0f / 60;
    std::vector<std::unique_ptr<Flock>> flocks;
    for (int i = 0; i < kFlocks; ++i) flocks.push_back(make_flock(kind));
    RenderDevice& device = *app().device;
    device.reset_stats();
    int64_t left = 0;
    for (auto _ : state) {
        p.tick += 16;
        for (auto& f : flocks) {
            if (f->remove) {
                state.PauseTiming();
                f = make_flock(kind), ++left;
                state.ResumeTiming();
            }
            f->animal_update();
        }
        for (auto& f : flocks) f->frame->scene_frame_render();
    }
    state.SetLabel(kKinds[kind]);
    state.counters["draws"] = double(device.stats().draws) / double(state.iterations());
    state.counters["left"] = double(left) / double(state.iterations());
}
BENCHMARK(BM_SixtyThreeFlocksFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A model of n vertices in three meshes (base and two poses), all of one vertex format.
void make_morph(Flock& f, uint32_t n) {
    (void)scene_frame_create_child(nullptr, f.frame, "morph");
    MeshNode** nodes[] = {&f.morph_base, &f.morph_pose1, &f.morph_pose2};
    for (int k = 0; k < 3; ++k) {
        (void)mesh_node_create(*nodes[k]);
        auto mesh = std::make_unique<Mesh>();
        (void)mesh->create(n / 3, n, 0, fvf_xyz | fvf_normal | fvf_tex1);
        auto* v = static_cast<float*>(mesh->lock_vertex_buffer(0));
        for (uint32_t i = 0; i < n; ++i) v[size_t(i) * 8] = float(i) * (k == 2 ? -1.0f : 1.0f);
        (*nodes[k])->loaded_mesh = std::move(mesh);
    }
    f.morph = 1;
}

void BM_MorphBlend2000Vertices(benchmark::State& state) {
    Flock f;
    make_morph(f, 2000);
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        f.animal_advance_animation(t);
        benchmark::DoNotOptimize(f.morph_base->loaded_mesh->vertex_data());
    }
}
BENCHMARK(BM_MorphBlend2000Vertices)->Unit(benchmark::kMicrosecond);

// One update_animal of the soaring bird, through its function pointer.
void BM_SoaringPluginCall(benchmark::State& state) {
    if (!world().ready(state)) return;
    DynLibHandle lib = open_library("animals\\gull\\animal.dll");
    auto create = reinterpret_cast<AnimalCreateFn>(library_symbol(lib, "create_animal"));
    auto update = reinterpret_cast<AnimalUpdateFn>(library_symbol(lib, "update_animal"));
    if (!create || !update) {
        state.SkipWithError("no soaring plug-in in the demo world");
        close_library(lib);
        return;
    }
    AnimalRecord r;
    std::memset(&r, 0, sizeof r);
    r.dt = 1.0f / 60, r.min_alt = 20, r.max_alt = 120, r.min_vel = 8, r.max_vel = 14, r.viewer_position[1] = 10;
    create(&r);
    for (auto _ : state) {
        update(&r);
        // Kept near the viewer, so that the bird cycles and is never removed.
        if (r.remove) std::memset(&r, 0, sizeof r), r.dt = 1.0f / 60, r.max_alt = 120, create(&r);
        benchmark::DoNotOptimize(r.position[1]);
    }
    close_library(lib);
}
BENCHMARK(BM_SoaringPluginCall)->Unit(benchmark::kNanosecond);

}  // namespace
