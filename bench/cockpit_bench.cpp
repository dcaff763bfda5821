// The cockpit's cost on the null device: one frame of the 30-instrument
// airplane panel (update and draw), the heads-up picture's painting and its
// recolouring into the texture, and the in-flight overlay with 23 vehicles
// and 64 waypoints.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/hud_local.h"
#include "platform/canvas.h"
#include "platform/glyphs.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/hud_canvas.h"
#include "scene/gui/overlay.h"
#include "tools/content/cockpit_content.h"

namespace {

// A null device of 1280 x 720 and the demo content in a temporary folder.
struct CockpitBenchWorld {
    Window window;
    // Members die in reverse order, so the adapter goes before the window. The device belongs to
    // app() and has to be reset in the destructor, while the adapter still lives.
    std::unique_ptr<RenderAdapter> adapter;
    std::filesystem::path folder, previous;

    CockpitBenchWorld() {
        App& a = app();
        a.log_path = nullptr;
        glyphs_use_builtin(true);
        (void)window.create(WindowBackend::null, "bench", 0, 0, 1280, 720);
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters params;
        params.back_buffer_width = 1280;
        params.back_buffer_height = 720;
        a.device = adapter->create_device(&window, params);
        overlay().overlay_restore(*a.device);
        previous = std::filesystem::current_path();
        // The process id keeps the folders of benchmarks running at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("cockpit_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The content is written to "." and the panel is loaded by a relative name, so the folder
        // must be current before either happens.
        std::filesystem::current_path(folder);
        (void)write_cockpit_content(".");
        scene_proxy().frame_time = 0.02f;
        a.render_all = 1;
    }
    // The order matters: the overlay and the cached textures are released while the device still
    // exists, then the device goes. The old folder becomes current again before the temporary one
    // is deleted, and the error code keeps a failed deletion from throwing.
    ~CockpitBenchWorld() {
        App& a = app();
        a.render_all = 0;
        overlay().overlay_release();
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and kept until the program ends, so the set-up stays out of the timed
// loops and is shared by the benchmarks that call it.
CockpitBenchWorld& world() {
    static CockpitBenchWorld w;
    return w;
}

void BM_AirplanePanelFrame(benchmark::State& state) {
    world();
    CockpitPanel panel;
    std::snprintf(panel.folder, sizeof panel.folder, "plane");
    panel.gama = 0;
    panel.z = 1;
    // The count is checked too, so that a partly loaded panel is never timed as the 30-instrument
    // one.
    if (!panel.panel_load_under(nullptr) || panel.count != 30) {
        state.SkipWithError("the airplane panel did not load");
        return;
    }
    // The number feeds are bound by address: the loop only writes into this array, with no new
    // bind per frame.
    float values[kPanelFeedCount] = {};
    for (int i = 0; i < kPanelFeedCount; ++i)
        if (panel_feed_kind(i) == FeedKind::number) (void)panel.panel_bind(i, &values[i], FeedKind::number);
    float t = 0;
    for (auto _ : state) {
        // The step equals the frame_time of 0.02 s set in world(). Altitude thus climbs by 50 *
        // 0.02 = 1 a frame, while airspeed swings between 30 and 50.
        t += 0.02f;
        values[kFeedAirspeed] = 40 + 10 * std::sin(t);
        values[kFeedHeading] = t;
        values[kFeedAltitude] = 300 + 50 * t;
        panel.panel_update();
        panel.frame->scene_frame_render();
    }
}
BENCHMARK(BM_AirplanePanelFrame)->Unit(benchmark::kMicrosecond);

// Makes no call to world(): the picture is painted into a canvas that the benchmark creates and
// destroys itself.
void BM_HudPaint(benchmark::State& state) {
    glyphs_use_builtin(false);
    Canvas* canvas = canvas_create(kHudCanvasWidth, kHudCanvasHeight, CanvasFormat::xrgb32);
    VehicleReadout v;
    v.has_engine = v.engine_on = v.has_flaps = v.has_brakes = 1;
    v.waypoint = 2;
    v.waypoint_distance = 5000;
    HudInput in;
    // The input holds a pointer to the readout, so the altitude and airspeed changed in the loop
    // reach the next draw without setting it again.
    in.vehicle = &v;
    in.field_of_view = 0.8f;
    float t = 0;
    for (auto _ : state) {
        t += 0.03f;
        in.heading = t, in.pitch = 0.1f * std::sin(t), in.bank = 0.3f * std::sin(t);
        v.altitude = 500 + 10 * t, v.airspeed = 50 + std::sin(t);
        hud_draw(canvas, in);
    }
    canvas_destroy(canvas);
}
BENCHMARK(BM_HudPaint)->Unit(benchmark::kMicrosecond);

void BM_HudTextureCopy(benchmark::State& state) {
    world();
    RenderDevice& d = *app().device;
    Canvas* canvas = canvas_create(kHudCanvasWidth, kHudCanvasHeight, CanvasFormat::rgb565);
    // Painted once, before the loop, so that only the copy into the texture is timed.
    hud_draw(canvas, HudInput{});
    TextureHandle texture;
    if (!d.create_texture(kHudCanvasWidth, kHudCanvasHeight, 1, 0, fmt_r5g6b5, pool_managed, texture)) {
        state.SkipWithError("no texture");
        canvas_destroy(canvas);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(hud_canvas_copy_to_texture(canvas, d, texture));
    d.release(texture);
    canvas_destroy(canvas);
}
BENCHMARK(BM_HudTextureCopy)->Unit(benchmark::kMicrosecond);

void BM_OverlayTrafficAndWaypoints(benchmark::State& state) {
    world();
    Overlay2D& o = overlay();
    // Sized once and never grown: the overlay input keeps pointers to the elements, which a
    // reallocation would leave dangling.
    std::vector<VehicleReadout> vehicles(23);
    OverlayInput in;
    in.sx = 2, in.sy = 1.5f;
    in.camera_attached = true;
    in.view = matrix_identity();
    in.projection = matrix_perspective_fov_lh(0.8f, 1.78f, 1, 10000);
    for (int i = 0; i < 23; ++i) {
        VehicleReadout& v = vehicles[size_t(i)];
        v.table_index = i;
        // The row runs away from the camera and to the right: vehicle 0 is at x -400, z 200 and
        // vehicle 22 at x 480, z 860.
        v.position = Vec3{float(i * 40 - 400), 10, float(200 + i * 30)};
        v.camera_distance = 500 + 30 * float(i);
        v.side = i % 2;
        std::snprintf(v.vehicle_name, sizeof v.vehicle_name, "vehicle %d", i);
        in.vehicles[i] = &v;
    }
    in.vehicle_count = 23;
    in.current = &vehicles[0];
    vehicles[0].has_gear = vehicles[0].has_engine = 1;
    // The waypoints stand in a line across the view at z 2000, from x -3200 to 3100. The view
    // there reaches about 2000 * tan(0.4) * 1.78 = 1505 to either side, so waypoints 17 to 47 fall
    // within its width and the rest lie outside.
    for (int j = 0; j < 64; ++j) in.waypoints[j] = Vec3{float(j * 100 - 3200), 50, 2000};
    in.waypoint_count = 64;
    for (auto _ : state) {
        hud_draw_g_effect(o, in);
        hud_draw_control_inputs(o, in);
        hud_draw_status_line(o, in);
    }
}
BENCHMARK(BM_OverlayTrafficAndWaypoints)->Unit(benchmark::kMicrosecond);

}  // namespace
