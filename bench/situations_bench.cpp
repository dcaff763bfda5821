// The situation file and the replay window at their sizes: the running world
// of 23 vehicles and 64 waypoints saved, the file read back into a world where
// no vehicle loads, and one slider move over 23 buffers of 6400 records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "screens/replay_local.h"
#include "screens/screens.h"
#include "screens/situation_file_local.h"
#include "screens/situation_world.h"

namespace {

constexpr int kVehicles = 23;
constexpr int kWaypoints = 64;

// A vehicle with a place, a route and a replay buffer, and no model.
struct BenchVehicle : Vehicle, VehicleControls {
    SceneFrame frame;
    VehicleReplay state;
    std::string name = "glider";
    BenchVehicle() {
        state.count = kReplayRecords;
        waypoints.count = kVehicleWaypoints;
    }
    VehicleControls& vehicle_controls() override { return *this; }
    bool vehicle_load_entry(const char*, int) override { return true; }
    const char* vehicle_name() const override { return name.c_str(); }
    SceneFrame* vehicle_position_frame() override { return &frame; }
    bool vehicle_replay(VehicleReplay& r, bool apply) override {
        if (!apply) r = state;
        return true;
    }
    void vehicle_replay_seek(int32_t p) override { state.position = std::clamp(p, 0, state.count - 1); }
};

struct BenchFactories final : NeighbourFactories {
    Vehicle* vehicle_construct() const override { return new BenchVehicle; }
};

// A folder of its own with one vehicle type, the scene's table full and the hub's route.
struct BenchWorld {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorlan_situations_bench";
    BenchFactories factories;
    BenchWorld() {
        app().log_path = nullptr;
        std::filesystem::create_directories(folder / "vehicles" / "glider");
        std::filesystem::current_path(folder);
        std::ofstream("vehicles/glider/vehicle.cfg") << "[type] airplane\n";
        index_vehicle_folders();
        set_neighbour_factories(&factories);
        for (int i = 0; i < kVehicles; ++i) (void)scene_add_vehicle(scene(), "glider");
        SceneProxy& hub = scene_proxy();
        // A situation is saved only from a world with its scenery.
        hub.scenery_loaded = 1;
        std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "demo");
        hub.waypoint_count = kWaypoints;
        for (int i = 0; i < kWaypoints; ++i) hub.waypoint_x[i] = 7.0f + 0.01f * i, hub.waypoint_z[i] = 44.9f;
    }
    ~BenchWorld() {
        scene_remove_all_vehicles(scene());
        set_neighbour_factories(nullptr);
        scene_proxy().waypoint_count = 0;
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_SituationSave(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(situation_save("situations.txt", "bench"));
}
BENCHMARK(BM_SituationSave)->Unit(benchmark::kMillisecond);

// The same save without the file: what the world costs to write out, apart
// from the disk's sync, which the save waits for so that a crash keeps the
// last good file.
void BM_SituationText(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(situation_text("bench"));
}
BENCHMARK(BM_SituationText)->Unit(benchmark::kMillisecond);

void BM_SituationRead(benchmark::State& state) {
    BenchWorld world;
    if (!situation_save("situations.txt", "bench")) state.SkipWithError("cannot save");
    SituationWorld nothing_loads;
    for (auto _ : state) benchmark::DoNotOptimize(situation_load(nothing_loads, "situations.txt"));
}
BENCHMARK(BM_SituationRead)->Unit(benchmark::kMillisecond);

void BM_ReplaySliderMove(benchmark::State& state) {
    std::vector<BenchVehicle> vehicles(kVehicles);
    std::vector<Vehicle*> table;
    for (BenchVehicle& v : vehicles) table.push_back(&v);
    const ReplayTable t{table.data(), kVehicles, table[0], true};
    float s = 0;
    for (auto _ : state) {
        replay_scrub(t, s);
        s = s >= 255 ? 0 : s + 1;
    }
    benchmark::DoNotOptimize(vehicles[0].state.position);
}
BENCHMARK(BM_ReplaySliderMove)->Unit(benchmark::kMicrosecond);

}  // namespace
