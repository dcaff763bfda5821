// Cost of the pilots' share of a frame: the waypoint step, the computer pilot's
// order and the control law (with terrain look-ahead) of 23 vehicles, one
// replay or remote step a vehicle, and a full 6400-record replay file written
// and read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_frame.h"
#include "tests/vehicle/vehicle_scenes.h"

namespace {

constexpr int kFleet = 23;

std::unique_ptr<VehicleObject> piloted(int i, int32_t type) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "bench");
    if (!scene_frame_create_child(nullptr, v->mass_frame, "mass")) return nullptr;
    v->mass_frame->scene_frame_set_position(i * 50.0f, 500.0f, 0.0f);
    v->type = type;
    v->airspeed = 30.0f;
    v->velocity = {0, 0, 30.0f};
    v->altitude = 500.0f;
    v->engine_on = true;
    v->autopilot_mode = kAltitudeHold | kHeadingHold | kWaypointFollow | kTerrainLookahead;
    v->waypoints.count = 2;
    v->waypoints.latitude[1] = 46.1f;
    v->waypoints.longitude[0] = v->waypoints.longitude[1] = 7.0f;
    v->waypoints.latitude[0] = 46.05f;
    v->waypoints.next = 1;
    // Half the fleet flies orders: a climb out and a round of the two waypoints, hunting as it goes.
    if (i % 2) {
        const char* orders = "engage all air range 5 fire 1\nfly waypoint b altitude 2000\nfly waypoint a\nrestart\n";
        mission_script_parse(v->script, orders, std::strlen(orders), "bench.txt");
    }
    v->side = 1 + i % 2;
    return v;
}

void BM_LawsOfTwentyThree(benchmark::State& state) {
    FlatVehicleWorld world;
    std::vector<std::unique_ptr<VehicleObject>> fleet;
    for (int i = 0; i < kFleet; ++i) fleet.push_back(piloted(i, kHangGlider + i % (kBalloon + 1)));
    for (auto& v : fleet) world.table.push_back(v.get());
    for (auto _ : state) {
        world.next_frame();
        for (auto& v : fleet) {
            vehicle_check_waypoint(*v, world);
            mission_script_execute_step(v->script, *v, world);
            vehicle_autopilot(*v, world);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFleet);
}
BENCHMARK(BM_LawsOfTwentyThree)->Unit(benchmark::kMicrosecond);

std::unique_ptr<VehicleObject> recorded() {
    auto v = piloted(0, kAirplane);
    v->replay_count = kTrackSize;
    for (int k = 0; k < kTrackSize; ++k) {
        VehicleStateRecord& r = v->replay[k];
        r.time = 200 * k;
        r.position[2] = 10.0f * k;
        r.heading = wrap_angle(0.01f * static_cast<float>(k));  // a steady turn, as a flight records it
        r.waypoint = 1;
    }
    v->track_a_count = v->track_b_count = kTrackSize;
    v->replay_active = v->replay_playing = v->replay_loop = true;
    return v;
}

void BM_ReplayStep(benchmark::State& state) {
    FlatVehicleWorld world;
    auto v = recorded();
    v->waypoints.next = 1;
    for (auto _ : state) {
        world.next_frame();
        vehicle_replay_step(*v, world);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplayStep)->Unit(benchmark::kMicrosecond);

// A peer's vehicle: a record arrives every 12th frame (200 ms at 60 Hz) and each frame steps it.
void BM_RemoteStep(benchmark::State& state) {
    FlatVehicleWorld world;
    auto v = piloted(0, kAirplane);
    int32_t k = 0;
    for (auto _ : state) {
        world.next_frame();
        if (world.frame.tick_ms % 200 < 17) {
            VehicleStateRecord r{};
            r.time = 200 * k;
            r.position[2] = 10.0f * static_cast<float>(k++);
            r.velocity[2] = 50.0f;
            (void)vehicle_receive_record(*v, 7, "peer", r, 0.05f);
        }
        vehicle_take_inbox(*v, world);
        vehicle_remote_step(*v, world);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RemoteStep)->Unit(benchmark::kMicrosecond);

// A private folder for the replay files, current from the first use on.
bool replay_folder() {
    static const bool made = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorlan_pilots_bench_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::filesystem::current_path(folder, ec);
        return !ec;
    }();
    return made;
}

void BM_ReplayFileWrite(benchmark::State& state) {
    if (!replay_folder()) return state.SkipWithError("no folder");
    auto v = recorded();
    for (auto _ : state) benchmark::DoNotOptimize(vehicle_write_replay(*v, "bench.rep"));
}
BENCHMARK(BM_ReplayFileWrite)->Unit(benchmark::kMillisecond);

void BM_ReplayFileRead(benchmark::State& state) {
    if (!replay_folder()) return state.SkipWithError("no folder");
    auto source = recorded();
    if (!vehicle_write_replay(*source, "bench.rep")) return state.SkipWithError("not written");
    auto v = piloted(0, kAirplane);
    for (auto _ : state) benchmark::DoNotOptimize(vehicle_read_replay(*v, "bench.rep"));
}
BENCHMARK(BM_ReplayFileRead)->Unit(benchmark::kMillisecond);

}  // namespace
