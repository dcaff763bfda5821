// The demo scenery loaded once on the null device as the land the hub
// reaches, for the benchmarks that run on it.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "demo_world.h"
#include "objects/objects_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "terrain/terrain_local.h"

/// The null device with the demo scenery loaded into `land`; `present` is
/// false when "make content" has not made the world yet.
struct DemoLand {
    /// Loads the demo scenery; with `objects` the land makes the scenery
    /// objects' nodes as it loads.
    explicit DemoLand(bool objects) {
        present = enter_demo_world();
        if (!present) return;
        App& a = app();
        a.log_path = nullptr;
        if (!window.create(WindowBackend::null, "bench", 0, 0, 640, 480)) return;
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        // Land textures at their full 1024 texels, as on the GL device.
        DeviceCaps caps = adapter->caps();
        caps.max_volume_extent = 2048;
        adapter->set_caps(caps);
        a.device = adapter->create_device(&window, PresentParameters{});
        scene_proxy().camera_world = &camera;
        if (objects) neighbours().scenery_nodes = &object_nodes();
        land = std::make_unique<LandObject>();
        // The hub reaches the land as the program's land, already while it
        // loads: the navaids' heights are read from it.
        neighbours().land = land.get();
        land->land_init();
        land->land_load("demo");
    }

    /// Whether the scenery is loaded; otherwise `state` is skipped with the reason.
    bool ready(benchmark::State& state) const {
        if (present && land && scene_proxy().scenery_loaded) return true;
        state.SkipWithError("no demo world: run make content first");
        return false;
    }

    bool present = false;              ///< The demo world's folder is there.
    Window window;                     ///< The null window the device draws into.
    std::unique_ptr<RenderAdapter> adapter;
    Matrix camera;                     ///< The hub's camera.
    std::unique_ptr<LandObject> land;  ///< The loaded land; null when it could not be made.
};
