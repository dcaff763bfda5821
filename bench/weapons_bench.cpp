// The weapons' cost in the running program on the null device: ten guns,
// each with its 63 rounds in flight over the demo's ridge, stepped and tested
// against 23 vehicles and the demo scenery's objects once a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/effects.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"
#include "program/wiring.h"
#include "tools/content/demo_world.h"

namespace {

constexpr int kGuns = 10;
constexpr int kVehicles = 23;

// The demo world in a temporary folder, the program started headless on it,
// 23 vehicles over the ridge and ten guns among them firing upwards.
struct WeaponsWorld {
    std::filesystem::path folder, previous;
    bool ready = false;
    SceneFrame guns_frame;
    std::vector<std::unique_ptr<WeaponMount>> guns;

    WeaponsWorld() {
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("weapons_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        App& a = app();
        a.log_path = nullptr;
        a.window_backend = WindowBackend::null;
        a.render_backend = RenderBackendKind::null;
        if (!write_demo_world(".") || !a.create_main_window()) return;
        wire_program();
        if (!scene().scene_startup()) return;
        Scene& s = scene();
        // A gun that never stops: its spray keeps every one of its rounds in flight.
        std::filesystem::create_directories("weapons/benchgun");
        FILE* f = std::fopen("weapons/benchgun/weapon.cfg", "wb");
        if (!f) return;
        std::fputs("40 [salvo_rate]\n1000000 [burn_time]\n300 [launch_vel]\n4 [time_max]\n0.8 [salvo_size]\n"
                   "4 [damage]\n1 [mass]\n",
                   f);
        std::fclose(f);
        // Over the east end of the ridge, where the demo's weapon sites stand among its objects.
        scene_proxy_start_free_flight(s, 7.1883f, 45.0329f, 300, 0, "ultralight");
        a.front_end = 0;
        for (int i = 1; i < kVehicles; ++i) (void)scene_add_vehicle(s, "ultralight");
        for (int i = 0; i < 5; ++i) s.scene_frame_move();
        if (s.vehicle_count != kVehicles) return;
        const Vec3 centre = s.vehicles[0]->vehicle_model_frame()->scene_frame_pos();
        for (int i = 0; i < kVehicles; ++i) {
            const float a = 0.27f * static_cast<float>(i);
            s.vehicles[i]->vehicle_model_frame()->scene_frame_set_position(centre.x + 150 * std::cos(a), centre.y,
                                                                          centre.z + 150 * std::sin(a));
        }
        guns_frame.scene_frame_set_position(centre.x, centre.y - 280, centre.z);
        for (int g = 0; g < kGuns; ++g) {
            auto w = std::make_unique<WeaponMount>();
            std::snprintf(w->name, sizeof w->name, "benchgun");
            w->base_offset = Vec3{20.0f * static_cast<float>(g - kGuns / 2), 0, 0};
            if (!w->weapon_load(&guns_frame) || !w->gun) return;
            w->current_elevation = w->aim_elevation = 1.2f;
            w->current_heading = w->aim_heading = 0.3f * static_cast<float>(g);
            w->weapon_slew();
            guns.push_back(std::move(w));
        }
        ready = true;
    }
    ~WeaponsWorld() {
        guns.clear();
        guns_frame.scene_frame_release_objects();
        scene().scene_shutdown();
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // One frame of the guns: their frames and sprays move, every round is tested.
    void frame() {
        scene_proxy().tick += 20;
        guns_frame.scene_frame_frame_move();
        for (auto& w : guns) {
            w->weapon_fire();
            w->weapon_update();
        }
    }
    int rounds_in_flight() const {
        int n = 0;
        for (const auto& w : guns)
            if (w->spray)
                for (int i = 0; i < w->spray->count; ++i) n += w->spray->states[i] == kRoundFlying;
        return n;
    }
};

void BM_TenGunsAgainst23Vehicles(benchmark::State& state) {
    static WeaponsWorld world;
    if (!world.ready) {
        state.SkipWithError("the demo world or its guns did not load");
        return;
    }
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.02f;
    for (int i = 0; i < 200; ++i) world.frame();  // until every gun's spray is full
    for (auto _ : state) world.frame();
    state.counters["rounds"] = world.rounds_in_flight();
}
BENCHMARK(BM_TenGunsAgainst23Vehicles)->Unit(benchmark::kMicrosecond);

}  // namespace
