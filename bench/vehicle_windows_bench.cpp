// The vehicle windows on the null window and device, through the program's
// own start-up over the demo world: "Add Vehicle" of Select Vehicle from the
// press to the end of the first frame that shows the new vehicle, for each
// demo kind (the vehicle is removed again outside the timing), and the
// per-frame hook of each vehicle window with the demo world's vehicles in
// the scene.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "tools/content/demo_world.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "tests/program/headless_fixture.h"

namespace {

const char* const kKinds[] = {"glider",     "hang glider", "paraglider", "powered paraglider", "trike",
                              "ultralight", "jet",         "helicopter", "autogyro",           "balloon",
                              "car",        "boat",        "submarine"};

// The demo world in a folder of its own, the program started on the null
// window and the player in the glider on the first runway; once a process.
bool started() {
    static const bool ok = [] {
        const std::filesystem::path world = std::filesystem::temp_directory_path() / "quorlan_vehicle_windows_bench";
        std::error_code ec;
        std::filesystem::remove_all(world, ec);
        std::filesystem::create_directories(world, ec);
        std::filesystem::current_path(world, ec);
        if (ec || !write_demo_world(".") || !start_headless_program() ||
            !start_free_flight_in_window("glider", nullptr, "demo"))
            return false;
        scene().scene_frame_move();  // the in-flight menu takes over from the title screen
        return true;
    }();
    return ok;
}

GuiWindow* opened(GuiWindowProc proc) {
    gui_root().gui_open_window(proc);
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

void BM_AddVehicleToFirstFrame(benchmark::State& state) {
    const char* kind = kKinds[state.range(0)];
    state.SetLabel(kind);
    GuiWindow* w = started() ? opened(select_vehicle_window_proc) : nullptr;
    GuiWindow* list = w ? list_at(*w, -0.8f, 0.75f) : nullptr;
    if (!list) return state.SkipWithError("no Select Vehicle window");
    Scene& s = scene();
    int index = -1;
    for (int i = 0; i < list->gui_list_count(); ++i)
        if (item(*list, i) == kind) index = i;
    if (index < 0) return state.SkipWithError("the kind is not listed");
    GuiControl* add = control_with_text(*w, "Add Vehicle");
    for (auto _ : state) {
        select_item(*w, list, index);
        const int before = s.vehicle_count;
        press(*w, add);
        s.scene_frame_move();
        s.scene_render();
        state.PauseTiming();
        if (s.vehicle_count != before + 1) {
            state.ResumeTiming();
            return state.SkipWithError("no vehicle added");
        }
        (void)scene_proxy_remove_vehicle(s.vehicle_count - 1);
        s.scene_frame_move();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddVehicleToFirstFrame)
    ->DenseRange(0, static_cast<int>(std::size(kKinds)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

const struct {
    const char* name;
    GuiWindowProc proc;
} kWindows[] = {
    {"select_vehicle", select_vehicle_window_proc}, {"manage_vehicles", manage_vehicles_window_proc},
    {"vehicle_options", vehicle_options_window_proc}, {"adjust_vehicles", adjust_vehicles_window_proc},
    {"vehicle_views", vehicle_views_window_proc},   {"damage_tester", damage_tester_window_proc},
};

// The hook as each frame sends it, with the scene list's line of the player's vehicle chosen.
void BM_WindowFrameHook(benchmark::State& state) {
    const auto& k = kWindows[state.range(0)];
    state.SetLabel(k.name);
    GuiWindow* w = started() ? opened(k.proc) : nullptr;
    if (!w) return state.SkipWithError("no window");
    w->gui_send(kGuiDrawHook);
    if (GuiWindow* list = w->child_count > 0 ? w->gui_child_at(1) : nullptr) select_item(*w, list, 0);
    for (auto _ : state) w->gui_send(kGuiDrawHook);
    w->open = 0;
}
BENCHMARK(BM_WindowFrameHook)
    ->DenseRange(0, static_cast<int>(std::size(kWindows)) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
