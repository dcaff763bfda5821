// Cost of the per-frame update of 23 element-driven vehicles (environment
// sampling, control codes, the element step and the track recorder) in a flat
// world, without drawing; and of one 60 Hz frame of each demo vehicle on its
// built-in step (10 ms substeps), alone and as a mixed fleet of 23.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/vehicle/vehicle_scenes.h"
#include "tools/content/vehicles_content.h"

namespace {

// The scene's vehicle table holds at most this many vehicles.
constexpr int kFleet = 23;

void BM_UpdateTwentyThreeGliders(benchmark::State& state) {
    FlatVehicleWorld world;
    std::vector<std::unique_ptr<VehicleObject>> fleet;
    for (int i = 0; i < kFleet; ++i) {
        fleet.emplace_back(make_vehicle(kGliderElements, kGlider, {i * 50.0f, 2000.0f, 0}, {0, -1.0f, 25.0f}));
        if (!fleet.back()) {
            state.SkipWithError("vehicle not built");
            return;
        }
    }
    for (auto _ : state) {
        world.next_frame();
        for (auto& v : fleet) vehicle_update(*v, false, world);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fleet.size()));
}
BENCHMARK(BM_UpdateTwentyThreeGliders)->Unit(benchmark::kMicrosecond);

// The demo vehicles written once into a private folder that stays current.
bool demo_world() {
    static const bool written = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorlan_vehicle_bench_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        std::filesystem::current_path(folder, ec);
        return !ec && write_vehicles_content(".");
    }();
    return written;
}

// A demo vehicle under way: flying kinds at 500 m, surface kinds on a sea with the engine
// running, the balloon burning; each goes back to its start every ten seconds.
struct Underway {
    std::unique_ptr<VehicleObject> v;
    Vec3 start;
    bool flying = true;
    int frames = 0;

    bool load(int32_t type, FlatVehicleWorld& world, float x) {
        v = std::make_unique<VehicleObject>();
        if (!vehicle_load(*v, kDemoVehicles[type], 0)) return false;
        flying = type != kAuto && type != kBoat && type != kSub && type != kBalloon;
        start = {x, flying ? 500.0f : 0.0f, 0};
        restart(world);
        return true;
    }
    void restart(FlatVehicleWorld& world) {
        v->mass_frame->scene_frame_set_position(start.x, start.y, start.z);
        vehicle_place(*v, world, 0, 0, 0, flying);
        v->autopilot_on = false;
        v->engine_on = v->has_engine != 0;
        v->controls[kInputThrottle] = v->type == kBoat ? 1.0f : 0.8f;
        v->flow_held = true;
        v->flow_input = v->type == kSub ? -0.5f : -1.0f;
        frames = 0;
    }
    void frame(FlatVehicleWorld& world) {
        if (++frames > 600) restart(world);
        vehicle_update(*v, false, world);
    }
};

// Land at 0 m with a sea over it at 0.5 m: aircraft fly over, boats float on it.
struct BenchWorld : FlatVehicleWorld {
    BenchWorld() {
        ground = -30.0f;
        frame.sea_level = 0.0f;
        settings.step_time_ms = 10;
    }
};

void BM_BuiltinFrameOfEachKind(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    BenchWorld world;
    Underway u;
    if (!u.load(static_cast<int32_t>(state.range(0)), world, 0)) return state.SkipWithError("vehicle not loaded");
    for (auto _ : state) {
        world.next_frame();
        u.frame(world);
    }
    state.SetLabel(kDemoVehicles[state.range(0)]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuiltinFrameOfEachKind)->DenseRange(kHangGlider, kBalloon)->Unit(benchmark::kMicrosecond);

void BM_BuiltinFrameOfTwentyThreeMixed(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    BenchWorld world;
    std::vector<Underway> fleet(kFleet);
    for (int i = 0; i < kFleet; ++i)
        if (!fleet[i].load(i % 13, world, i * 100.0f)) return state.SkipWithError("vehicle not loaded");
    for (auto _ : state) {
        world.next_frame();
        for (Underway& u : fleet) u.frame(world);
    }
    state.SetItemsProcessed(state.iterations() * kFleet);
}
BENCHMARK(BM_BuiltinFrameOfTwentyThreeMixed)->Unit(benchmark::kMicrosecond);

}  // namespace
