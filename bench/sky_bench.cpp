// Cost of the sky: the lighting computation (run at most every 100 ms, with
// the domes recoloured), the lift of 100 thermals at one point (asked for by
// every wind sample), the five precipitation systems at full intensity, and
// the sky's passes drawn on llvmpipe at 1280 x 720.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "environment/environment_local.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

// The program's application with a device of the given backend on a window of its own.
struct Device {
    explicit Device(RenderBackendKind kind) : adapter(kind) {
        if (kind == RenderBackendKind::gl) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const WindowBackend wb = kind == RenderBackendKind::gl ? WindowBackend::sdl : WindowBackend::null;
        if (!window.create(wb, "sky bench", 0, 0, 1280, 720)) return;
        PresentParameters params;
        params.back_buffer_width = 1280;
        params.back_buffer_height = 720;
        app().log_path = nullptr;
        app().device = adapter.create_device(&window, params);
    }
    ~Device() {
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
    }
    bool ok() const { return app().device != nullptr; }
    Window window;
    RenderAdapter adapter;
};

void BM_SkyComputeLighting(benchmark::State& state) {
    Device device(RenderBackendKind::null);
    SkyObject sky;
    sky.sky_init();
    SceneProxy& p = scene_proxy();
    p.camera_latitude = 45;
    float hour = 5;
    for (auto _ : state) {
        // A new sun position each run, so the domes are recoloured as the day goes on.
        hour = hour > 20 ? 5 : hour + 0.01f;
        p.time_of_day = hour;
        sky.sky_compute_lighting();
        benchmark::DoNotOptimize(p.light_colour[0]);
    }
    sky.sky_release();
}
BENCHMARK(BM_SkyComputeLighting)->Unit(benchmark::kMicrosecond);

void BM_ThermalLift100(benchmark::State& state) {
    std::vector<std::unique_ptr<ThermalNode>> thermals;
    scene_proxy().wind_x = 3;
    for (int i = 0; i < 100; ++i) {
        auto t = std::make_unique<ThermalNode>();
        t->scene_frame_set_position(float(i % 10) * 400 - 2000, 0, float(i / 10) * 400 - 2000);
        t->scene_frame_frame_move();
        thermals.push_back(std::move(t));
    }
    for (auto _ : state) {
        float lift = 0;
        for (const auto& t : thermals) t->thermal_node_lift_at(130, 400, -70, lift);
        benchmark::DoNotOptimize(lift);
    }
}
BENCHMARK(BM_ThermalLift100)->Unit(benchmark::kMicrosecond);

void BM_PrecipitationFullIntensity(benchmark::State& state) {
    Device device(RenderBackendKind::null);
    SkyObject sky;
    sky.sky_init();
    SceneProxy& p = scene_proxy();
    Matrix camera;
    p.camera_world = &camera;
    p.frame_time = 0.02f;
    for (Precipitation* s : {&sky.drops, &sky.hail, &sky.snow, &sky.underwater_particles, &sky.streaks})
        s->precipitation_set_intensity(1);
    sky.streaks.precipitation_fill_streaks(true);
    for (auto _ : state) {
        p.tick += 40;  // the streaks move every 40 ms
        camera._43 += 0.5f;
        for (Precipitation* s : {&sky.drops, &sky.hail, &sky.snow, &sky.underwater_particles, &sky.streaks})
            s->precipitation_update();
    }
    p.camera_world = nullptr;
    sky.sky_release();
}
BENCHMARK(BM_PrecipitationFullIntensity)->Unit(benchmark::kMicrosecond);

// One frame: the pass set-up, the sky's passes before and after the scenery, and the present.
void frame(RenderDevice& d, SkyObject& sky, const Matrix& view, const Matrix& projection, bool sky_drawn) {
    App& a = app();
    scene_proxy_set_render_pass(a, scene_proxy(), sky, false, false, true, 0);
    (void)d.begin_scene();
    d.clear(clear_target | clear_zbuffer, 0xFF000000u, 1.0f, 0);
    a.set_default_render_states(true);
    d.set_transform(transform_view, view);
    d.set_transform(transform_projection, projection);
    if (sky_drawn) {
        sky.sky_render();
        sky.sky_render_clouds_and_precipitation();
    }
    (void)d.end_scene();
    d.present();
}

void BM_SkyPassesLlvmpipe(benchmark::State& state) {
    Device device(RenderBackendKind::gl);
    if (!device.ok()) {
        state.SkipWithError("no GL device");
        return;
    }
    App& a = app();
    SceneProxy& p = scene_proxy();
    Matrix camera, view, projection = matrix_perspective_fov_lh(0.9f, 16.0f / 9, 1, 250000);
    camera._42 = 2;
    if (!matrix_inverse(view, camera)) view = Matrix();
    p.camera_world = &camera;
    p.camera_view = &view;
    p.camera_projection = &projection;
    p.camera_near_projection = &projection;
    p.camera_latitude = 45;
    p.camera_above_water = 1;
    p.time_of_day = 19.5f;  // sunset: stars, dome, sun, moon and both glow passes can all show
    p.tick = 100000;
    SkyObject sky;
    sky.sky_init();
    sky.drops.precipitation_set_intensity(1);
    sky.sky_frame_move();
    RenderDevice& d = *a.device;
    uint64_t draws = 0, frames = 0;
    const bool sky_drawn = state.range(0) != 0;
    // The first frames compile the device's programs and upload the textures.
    for (int warm = 0; warm < 3; ++warm) frame(d, sky, view, projection, sky_drawn);
    for (auto _ : state) {
        const uint64_t before = d.stats().draws;
        frame(d, sky, view, projection, sky_drawn);
        draws += d.stats().draws - before;
        ++frames;
    }
    state.counters["draw_calls"] = frames ? double(draws) / double(frames) : 0;
    p.camera_world = p.camera_view = p.camera_projection = p.camera_near_projection = nullptr;
    sky.sky_release();
}
// Argument 0: the frame without the sky (clear and present), to subtract. The CPU column is
// the time of all the process's threads (the driver rasterises on its own), so it tells the
// work apart from the machine's load.
BENCHMARK(BM_SkyPassesLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
