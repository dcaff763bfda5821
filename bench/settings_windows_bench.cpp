// The settings windows on the null device: the build of each window, a slider
// move of the water window with the sea's rebuild it asks for (far mesh,
// spectrum, lookup textures), the far mesh at a "[sea_res]" of 4200 m, and the
// land window's detail slider with the terrain's new level of detail.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "demo_land.h"
#include "environment/environment_local.h"
#include "platform/glyphs.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// The null device at 1280 x 720 with the toolkit's overlay on it.
struct WindowDevice {
    Window window;
    RenderAdapter adapter{RenderBackendKind::null};
    WindowDevice() {
        app().log_path = nullptr;
        glyphs_use_builtin(true);
        (void)window.create(WindowBackend::null, "settings bench", 0, 0, 1280, 720);
        PresentParameters params;
        params.back_buffer_width = 1280;
        params.back_buffer_height = 720;
        app().device = adapter.create_device(&window, params);
        if (app().device) overlay().overlay_restore(*app().device);
        scene_proxy().frame_time = 0.02f;
    }
    ~WindowDevice() {
        gui_invalidate_device_objects();
        overlay().device = nullptr;
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        glyphs_use_builtin(false);
    }
};

const struct {
    const char* name;
    GuiWindowProc proc;
} kWindows[] = {
    {"weather_time", weather_time_window_proc},   {"date_time", date_time_window_proc},
    {"forecast", forecast_weather_window_proc},   {"advanced_weather", advanced_weather_window_proc},
    {"water", water_settings_window_proc},        {"land", land_settings_window_proc},
    {"atmosphere", atmosphere_settings_window_proc}, {"video", video_properties_window_proc},
    {"sound", sound_properties_window_proc},      {"joystick_axes", joystick_axes_window_proc},
    {"joystick_buttons", joystick_buttons_window_proc},
};

void BM_SettingsWindowBuild(benchmark::State& state) {
    WindowDevice device;
    const auto& w = kWindows[state.range(0)];
    state.SetLabel(w.name);
    GuiWindow window;
    window.procedure = w.proc;
    for (auto _ : state) {
        window.gui_send(kGuiBuild);
        benchmark::DoNotOptimize(window.control_count);
    }
}
BENCHMARK(BM_SettingsWindowBuild)->DenseRange(0, static_cast<int>(std::size(kWindows)) - 1)->Unit(benchmark::kMicrosecond);

// A sea started as the program does, as the neighbour the windows reach.
struct LiveSea {
    SeaObject sea;
    Sea* saved = neighbours().sea;
    LiveSea() {
        SceneProxy& hub = scene_proxy();
        hub.wind_speed = 8;
        hub.frame_time = hub.sim_step = 0.04f;
        sea.wave_height = 0.64f;
        sea.sea_init();
        sea.fft_on = true;
        app().waves_active = 1;
        neighbours().sea = &sea;
    }
    ~LiveSea() {
        neighbours().sea = saved;
        sea.sea_release();
        app().waves_active = 0;
    }
};

// Moves slider `row` of the window between two positions, so each move rebuilds.
void move_slider(benchmark::State& state, GuiWindow& window, int row, float a, float b) {
    GuiWindow* slider = screens_row_slider(window, row);
    bool flip = false;
    for (auto _ : state) {
        slider->gui_set_slider_value((flip = !flip) ? a : b);
        window.gui_make_active_child(slider);
        window.gui_send(kGuiChildSliderMoved);
        benchmark::ClobberMemory();
    }
}

// Rows of the water window: 0 the far sea's reach, 1 swelling (spectrum),
// 2 bump (lookup textures), 5 wave length (spectrum of another patch size).
void BM_WaterSliderMove(benchmark::State& state) {
    WindowDevice device;
    LiveSea live;
    GuiWindow window;
    window.procedure = water_settings_window_proc;
    window.gui_send(kGuiBuild);
    const int row = static_cast<int>(state.range(0));
    const char* names[] = {"wave polygons (far mesh)", "wave swelling (spectrum)", "bump (lookup textures)", "", "",
                           "wave length (spectrum)"};
    state.SetLabel(names[row]);
    move_slider(state, window, row, 100, 140);
}
BENCHMARK(BM_WaterSliderMove)->Arg(0)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SeaFarMeshAt4200(benchmark::State& state) {
    WindowDevice device;
    LiveSea live;
    SeaSettings set = live.sea.sea_settings();
    set.far_distance = 4200;
    live.sea.sea_set_settings(set);
    for (auto _ : state) live.sea.sea_build_far_mesh();
    state.counters["indices"] = live.sea.sea_far_mesh_indices();
}
BENCHMARK(BM_SeaFarMeshAt4200)->Unit(benchmark::kMillisecond);

// The land window's "Land Polygons" over the demo scenery: the terrain's new level of detail.
void BM_LandDetailSliderMove(benchmark::State& state) {
    DemoLand demo(false);
    if (!demo.ready(state)) return;
    GuiWindow window;
    window.procedure = land_settings_window_proc;
    window.gui_send(kGuiBuild);
    move_slider(state, window, 0, 100, 140);
    state.counters["triangles"] = demo.land->terrain_count_triangles();
    neighbours().land = absent_neighbours().land;
}
BENCHMARK(BM_LandDetailSliderMove)->Unit(benchmark::kMillisecond);

}  // namespace
