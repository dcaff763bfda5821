// Whole frames of the program over the demo land at 1280 x 720 on llvmpipe,
// through the shot harness (the program's own start-up, wiring and frame):
// free camera poses over the runway, the coast, the airfield and the ridge,
// the jet and the ultralight from their chase camera and cockpit, and the
// sea at 50 m with waves, reflection and refraction. Each iteration is one
// frame (scene render and the read-back that makes the driver finish); the
// terrain pass alone is reported beside it. Times are the process's CPU (all
// threads: the driver rasterises on its own) beside the wall time, so that a
// busy machine's load can be told apart from the frame's own cost. The
// whole-frame benchmark adds the program's update to each frame, with the
// pictures it draws for the frame (shadow map, the sea's two pictures).
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/settings_file.h"
#include "platform/render_device.h"
#include "tests/program/shot_harness.h"

namespace {

struct FramePose {
    ShotPose pose;
    int settle;  // frames run before the measured ones
};

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kRunwayWestEnd[2] = {20450, 9800};
constexpr float kWestCoast[2] = {12100, 12150};
constexpr float kSouthWestOfAirfield[2] = {19000, 7600};
constexpr float kRidge[2] = {18500, 24500};
constexpr float kOnRunway[2] = {20700, 9800};
constexpr float kOverAirfield[2] = {21000, 9300};
constexpr float kOffWestCoast[2] = {11750, 11900};

// Waves, reflection and refraction on for the sea pose.
constexpr const char* kSeaSettings = "1\t[use_waves]\n1\t[use_refmap]\n1\t[use_refrac]\n";

const FramePose kPoses[] = {
    {{"bench_runway", kRunwayWestEnd[0], kRunwayWestEnd[1], 2, 90, -2}, 1},
    {{"bench_coast", kWestCoast[0], kWestCoast[1], 300, 330, -15}, 1},
    {{"bench_airfield", kSouthWestOfAirfield[0], kSouthWestOfAirfield[1], 500, 50, -22}, 1},
    {{"bench_ridge", kRidge[0], kRidge[1], 1500, 0, -25}, 1},
    {{"bench_jet_chase", kOnRunway[0], kOnRunway[1], 0, 90, -8, 10, 132, nullptr, "jet"}, 8},
    {{"bench_jet_cockpit", kOnRunway[0], kOnRunway[1], 0, 90, 0, 10, 132, nullptr, "jet", true}, 8},
    {{"bench_ultralight_chase", kOverAirfield[0], kOverAirfield[1], 150, 90, -10, 10, 132, nullptr, "ultralight"}, 8},
    {{"bench_ultralight_cockpit", kOverAirfield[0], kOverAirfield[1], 150, 90, 0, 10, 132, nullptr, "ultralight", true},
     8},
    {{"bench_sea_50m", kOffWestCoast[0], kOffWestCoast[1], 50, 300, -10, 10, 132, kSeaSettings}, 2},
};

// CPU milliseconds of every thread of the process (the driver's too).
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

bool started() {
    static const bool ok = ShotHarness::start();
    return ok;
}

// One pose's frames: the drawing alone (scene render and the read-back that
// makes the driver finish) or, `whole`, the program's whole frame: its update
// first, which also draws the pictures the frame reads (the object-shadow
// map, the sea's reflection and refraction, the vehicles' shadows).
void measure(benchmark::State& state, bool whole) {
    const FramePose& p = kPoses[state.range(0)];
    state.SetLabel(p.pose.name);
    if (!started()) {
        state.SkipWithError("the shot harness did not start");
        return;
    }
    ShotResult shot;
    if (!ShotHarness::take(p.pose, shot, p.settle)) {
        state.SkipWithError("the pose was not drawn");
        return;
    }
    Scene& s = scene();
    SceneProxy& hub = scene_proxy();
    RenderDevice& device = *app().device;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    timespec begin{}, end{};
    // The pose's settings hold over the measured frames as over the shot's.
    const SettingsTargets targets = program_settings_targets(&s.normal_fov, &s.fov);
    const std::string saved = format_settings(targets);
    if (p.pose.settings) parse_settings(p.pose.settings, std::strlen(p.pose.settings), targets);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
    double update_ms = 0;
    for (auto _ : state) {
        if (whole) {
            const double u0 = process_cpu_ms();
            s.scene_frame_move();
            hub.time_of_day = p.pose.time_of_day;
            update_ms += process_cpu_ms() - u0;
        }
        s.scene_render();
        (void)device.read_pixels(back_buffer_surface(), rgba, w, h);
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    parse_settings(saved.data(), saved.size(), targets);
    // The main thread's share: the driver's vertex work and binning run on it, so
    // it bounds the wall time however many threads rasterise.
    const double main_ms = double(end.tv_sec - begin.tv_sec) * 1e3 + double(end.tv_nsec - begin.tv_nsec) * 1e-6;
    state.counters["main_cpu_ms"] = benchmark::Counter(main_ms, benchmark::Counter::kAvgIterations);
    if (whole) {
        // CPU of all threads while the update ran (the driver may still be
        // rasterising its pictures when the drawing starts).
        state.counters["update_cpu_ms"] = benchmark::Counter(update_ms, benchmark::Counter::kAvgIterations);
        return;
    }
    state.counters["terrain_ms"] = shot.terrain.ms;
    state.counters["terrain_cpu_ms"] = shot.terrain.cpu_ms;
    state.counters["sea_cpu_ms"] = shot.sea.cpu_ms;
    state.counters["sea_maps_cpu_ms"] = shot.sea_maps.cpu_ms;
    state.counters["draws"] = double(shot.draws);
}

void BM_Frame(benchmark::State& state) { measure(state, false); }
void BM_WholeFrame(benchmark::State& state) { measure(state, true); }

// Every pose, timed alike by both.
void every_pose(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, int(sizeof kPoses / sizeof kPoses[0]) - 1)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

BENCHMARK(BM_Frame)->Apply(every_pose);
BENCHMARK(BM_WholeFrame)->Apply(every_pose);

}  // namespace

// The harness's program is shut down before the process exits: its device is
// released while the driver can still take it back.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShotHarness::stop();
    return 0;
}
