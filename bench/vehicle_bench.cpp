// Cost of the per-frame update of 23 element-driven vehicles (environment
// sampling, control codes, the element step and the track recorder) in a flat
// world, without drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tests/vehicle/vehicle_scenes.h"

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

}  // namespace
