// Cost of the physics step: one 10 ms frame of a typical airplane tree, of a
// helicopter tree, and of a frame with 23 such vehicles.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/physics/physics_scenes.h"

namespace {

int count_elements(const RigidBody* e) {
    int n = 0;
    for (; e; e = e->next_sibling) n += 1 + count_elements(e->first_child);
    return n;
}

void prepare(TestWorld& world) {
    world.frame.sim_step = 0.01f;
    world.frame.fps = 100;
    world.frame.sea_level = -1000.0f;
}

void run_frames(benchmark::State& state, std::vector<RigidBody*>& roots, TestWorld& world) {
    // Settle first, so the step measured is one of a vehicle in use.
    simulate_roots(world, roots, 1.0f, 0.01f);
    prepare(world);
    int elements = 0;
    for (RigidBody* r : roots) elements += count_elements(r);
    for (auto _ : state) {
        world.frame.tick_ms += 10;
        for (RigidBody* r : roots) rigid_body_step(*r, world);
        benchmark::DoNotOptimize(roots.front()->velocity);
    }
    state.counters["elements"] = elements;
    state.counters["per_element_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * elements,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (RigidBody*& r : roots) rigid_body_free_tree(&r);
}

void BM_AirplaneStep(benchmark::State& state) {
    TestWorld world;
    prepare(world);
    std::vector<RigidBody*> roots{build_airplane(0, 1.2f, 0)};
    run_frames(state, roots, world);
}
BENCHMARK(BM_AirplaneStep);

void BM_HelicopterStep(benchmark::State& state) {
    TestWorld world;
    prepare(world);
    std::vector<RigidBody*> roots{build_helicopter(0, 1.6f, 0)};
    run_frames(state, roots, world);
}
BENCHMARK(BM_HelicopterStep);

// The scene's full vehicle table: 23 vehicles, airplanes and helicopters, some
// flying and some on the ground.
void BM_TwentyThreeVehicleFrame(benchmark::State& state) {
    TestWorld world;
    prepare(world);
    std::vector<RigidBody*> roots;
    for (int i = 0; i < 23; ++i) {
        float x = 40.0f * static_cast<float>(i);
        bool flying = (i % 3) == 0;
        RigidBody* r = (i % 2) ? build_helicopter(x, flying ? 300.0f : 1.6f, 0)
                               : build_airplane(x, flying ? 500.0f : 1.2f, 0);
        if (flying && !(i % 2)) r->velocity = {0, 0, 50.0f};
        roots.push_back(r);
    }
    run_frames(state, roots, world);
}
BENCHMARK(BM_TwentyThreeVehicleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
