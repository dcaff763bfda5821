// The front door on the demo world ("make content" writes it into the build's
// world folder), on llvmpipe at 1280 x 720 through the program's own wiring:
// the program's start-up to the first drawn title-screen frame, the title's
// frames while the rest of the scene is built behind it, then the
// Free Flight window's "Start Single Player >>" (Allied, its first runway and
// vehicle) to the first drawn world frame. Each happens once in a program's
// life, so each runs one iteration; run the program again for more figures.
// The land's class pictures are kept at their used size by the first load of
// the demo world: the first run after "make content" also writes them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_startup.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "demo_world.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

GuiControl* control_with_text(GuiWindow& w, const char* text) {
    for (int32_t i = 1; i <= w.control_count; ++i) {
        GuiControl* c = w.gui_control_at(i);
        if (c->text && std::strcmp(c->text, text) == 0) return c;
    }
    return nullptr;
}

void press(GuiWindow& w, GuiControl* c) {
    if (!c) return;
    w.pressed_control = w.gui_control_index(c);
    if (c->toggles) c->on = !c->on;
    w.gui_send(kGuiActivate);
}

bool g_started = false;

// CPU time of the whole process, every thread's (the loading workers' and the
// driver's too), milliseconds: reported beside the main thread's, which the
// benchmark's own CPU column gives.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double wall_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void BM_StartToTitleFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!enter_demo_world()) {
        state.SkipWithError("no demo world: run make content first");
        return;
    }
    const double cpu_before = process_cpu_ms();
    for (auto _ : state) {
        App& a = app();
        a.log_path = nullptr;
        a.window_backend = WindowBackend::sdl;
        a.render_backend = RenderBackendKind::gl;
        prefetch_startup_pictures();
        if (!a.create_main_window()) {
            state.SkipWithError("no main window");
            return;
        }
        a.main_window.set_placement(0, 0, kWidth, kHeight);
        wire_program();
        Scene& s = scene();
        g_started = scene_startup_to_title(s);
        if (!g_started) {
            state.SkipWithError("the start-up failed");
            return;
        }
        s.scene_frame_move();
        s.scene_render();
    }
    state.counters["all_threads_cpu_ms"] = process_cpu_ms() - cpu_before;
}
BENCHMARK(BM_StartToTitleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The title's frames while the parts of the scene it does not show are built
// behind it, a part a frame: how many frames that takes and the slowest of
// them, beside a title frame once nothing is left (the mean of 10).
void BM_TitleFramesWhileTheRestIsBuilt(benchmark::State& state) {
    if (!g_started) {
        state.SkipWithError("the program did not start");
        return;
    }
    Scene& s = scene();
    int frames = 0;
    double slowest = 0;
    const auto frame = [&s] {
        const double t0 = wall_ms();
        s.scene_frame_move();
        s.scene_render();
        (void)scene_startup_step(s);  // as the program's frame loop does
        return wall_ms() - t0;
    };
    for (auto _ : state) {
        while (scene_startup_waiting(s)) {
            const double ms = frame();
            slowest = ms > slowest ? ms : slowest;
            ++frames;
        }
    }
    double steady = 0;
    for (int i = 0; i < 10; ++i) steady += frame() / 10;
    state.counters["frames"] = frames;
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["settled_frame_ms"] = steady;
}
BENCHMARK(BM_TitleFramesWhileTheRestIsBuilt)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartFlightToFirstWorldFrame(benchmark::State& state) {
    if (!g_started) {
        state.SkipWithError("the program did not start");
        return;
    }
    Scene& s = scene();
    GuiWindow& root = gui_root();
    root.gui_open_window(free_flight_window_proc);
    GuiWindow* w = root.gui_find_window(free_flight_window_proc);
    if (!w) {
        state.SkipWithError("no Free Flight window");
        return;
    }
    press(*w, control_with_text(*w, "Allied"));
    const double cpu_before = process_cpu_ms();
    for (auto _ : state) {
        press(*w, control_with_text(*w, "Start Single Player >>"));
        s.scene_frame_move();
        s.scene_render();
    }
    state.counters["all_threads_cpu_ms"] = process_cpu_ms() - cpu_before;
    if (!s.current_vehicle) state.SkipWithError("no vehicle flies");
    s.scene_shutdown();
}
BENCHMARK(BM_StartFlightToFirstWorldFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
