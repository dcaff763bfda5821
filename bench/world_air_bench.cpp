// Cost of the wind at a point with a full vehicle table (23 vehicles whose
// wind shadows are tested) and the turbulence grid, as every body of every
// vehicle asks for it each physics step.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"
#include "platform/random.h"
#include "tests/support/null_neighbours.h"

namespace {

// A vehicle that is only a root frame with a radius.
struct Hull : NullVehicle {
    SceneFrame root;
    SceneFrame* vehicle_position_frame() override { return &root; }
    SceneFrame* vehicle_model_frame() override { return &root; }
};

// 23 vehicles of radius 5..15 m within 200 m, wind 8 m/s, shadow and turbulence on.
struct Traffic {
    Traffic() : scene(app(), NeighbourFactories{}) {
        msvc_srand(1);
        for (int i = 0; i < kMaxVehicles; ++i) {
            Hull* h = new Hull;
            h->root.scene_frame_set_position(float(msvc_rand() % 400) - 200, 0, float(msvc_rand() % 400) - 200);
            h->root.scene_frame_update_transform();
            h->root.radius = 5 + float(msvc_rand() % 11);
            scene.vehicles[scene.vehicle_count++] = h;
        }
        SceneProxy& p = scene_proxy();
        p.scene_proxy_set_wind(8, 0.7f);
        p.updating_vehicle = 0;
        for (auto& row : p.buffet_vectors)
            for (Vec3& v : row)
                v = Vec3{float(msvc_rand() % 200) / 100 - 1, float(msvc_rand() % 200) / 100 - 1,
                         float(msvc_rand() % 200) / 100 - 1};
        app().use_wind_shadow = 1;
        app().use_buffet = 1;
    }
    Scene scene;
};

void BM_WindAtWith23VehiclesAndTurbulence(benchmark::State& state) {
    static Traffic traffic;
    float x = -150, z = -150;
    for (auto _ : state) {
        Vec3 w;
        scene_proxy_wind_at(w, x, 20, z);
        benchmark::DoNotOptimize(w);
        x = x > 150 ? -150 : x + 0.37f;
        z = z > 150 ? -150 : z + 0.53f;
    }
}
BENCHMARK(BM_WindAtWith23VehiclesAndTurbulence);

}  // namespace
