// Cost of the vehicles' sound laws and cockpit picks: one frame of the sounds of
// 23 demo vehicles under way on the null sound device; loading one vehicle's 30
// sound slots from the demo world (the common files and the engine's by motor
// type); and a 3D control pick that tries every bound part of the jet's model.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/sound_system.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "tests/vehicle/vehicle_scenes.h"
#include "tools/content/vehicle_controls_content.h"
#include "tools/content/vehicles_content.h"

namespace {

// The scene's vehicle table holds at most this many vehicles.
constexpr int kFleet = 23;

// The demo vehicles and their sounds written once into a private folder that stays current.
bool demo_world() {
    static const bool written = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorlan_controls_bench_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        std::filesystem::current_path(folder, ec);
        return !ec && write_vehicles_content(".") && write_vehicle_sounds_content(".");
    }();
    return written;
}

// The program's sound system on the null backend while it lives.
struct NullSound {
    NullSound() {
        SoundSystem& s = sound_system();
        s.release_sound();
        s.backend_kind = SoundBackendKind::null;
        s.sound_on = 1;
        ok = s.init_sound();
    }
    ~NullSound() { sound_system().release_sound(); }
    bool ok = false;
};

std::unique_ptr<VehicleObject> load(int32_t type, FlatVehicleWorld& world, float x) {
    auto v = std::make_unique<VehicleObject>();
    if (!vehicle_load(*v, kDemoVehicles[type], 0)) return nullptr;
    const bool flying = type != kAuto && type != kBoat && type != kSub && type != kBalloon;
    v->mass_frame->scene_frame_set_position(x, flying ? 500.0f : 0.0f, 0);
    vehicle_place(*v, world, 0, 0, 0, flying);
    v->autopilot_on = false;
    v->engine_on = true;
    v->controls[kInputThrottle] = 0.8f;
    return v;
}

void BM_SoundsOfTwentyThreeVehicles(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    NullSound sound;
    if (!sound.ok) return state.SkipWithError("no null sound device");
    FlatVehicleWorld world;
    world.frame.sea_level = 0;
    std::vector<std::unique_ptr<VehicleObject>> fleet;
    for (int i = 0; i < kFleet; ++i) {
        fleet.push_back(load(i % 13, world, 40.0f * i));
        if (!fleet.back()) return state.SkipWithError("vehicle not loaded");
    }
    // A few frames under way: rpm, speeds and contacts as they are in flight.
    for (int frame = 0; frame < 30; ++frame) {
        world.next_frame();
        for (auto& v : fleet) vehicle_update(*v, false, world);
    }
    for (auto _ : state) {
        world.next_frame();
        for (auto& v : fleet) vehicle_update_sounds(*v, world);
        sound_system().commit_sound_3d();
    }
    state.SetItemsProcessed(state.iterations() * kFleet);
    fleet.clear();
}
BENCHMARK(BM_SoundsOfTwentyThreeVehicles)->Unit(benchmark::kMicrosecond);

void BM_LoadThirtySoundSlots(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    NullSound sound;
    if (!sound.ok) return state.SkipWithError("no null sound device");
    FlatVehicleWorld world;
    auto v = load(kAirplane, world, 0);
    if (!v) return state.SkipWithError("vehicle not loaded");
    for (auto _ : state) vehicle_load_sounds(*v);
    v.reset();
}
BENCHMARK(BM_LoadThirtySoundSlots)->Unit(benchmark::kMillisecond);

// The pick ray points away from every part, so each bound part is tried.
void BM_PickOverEveryBoundPart(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    Window window;
    if (!window.create(WindowBackend::null, "bench", 0, 0, 640, 480)) return state.SkipWithError("no window");
    RenderAdapter adapter(RenderBackendKind::null);
    app().device = adapter.create_device(&window, PresentParameters{});
    if (!app().device) return state.SkipWithError("no device");
    {
        FlatVehicleWorld world;
        auto v = load(kAirplane, world, 0);
        if (!v) return state.SkipWithError("vehicle not loaded");
        int bound = 0;
        for (SceneFrame* p : v->part_models) bound += p != nullptr;
        const Vec3 eye = v->view_frame->scene_frame_pos();
        for (auto _ : state) benchmark::DoNotOptimize(vehicle_pick_part(*v, {0, 1, 0}, eye + Vec3{0, 50, 0}));
        state.counters["parts"] = bound;
    }
    app().texture_cache.release_all(app().device.get());
    app().device.reset();
}
BENCHMARK(BM_PickOverEveryBoundPart)->Unit(benchmark::kMicrosecond);

}  // namespace
