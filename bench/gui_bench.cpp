// The window toolkit's cost on the null device: one GUI pass over twelve open
// dialogs of mixed controls, and the layout of a list of 10,000 items.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/glyphs.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

// A null device of 1024 by 768 pixels with the toolkit's root open on it.
struct GuiBenchScene {
    // Members are destroyed in reverse order, so the device goes before the adapter that made it
    // and before the window it was made for.
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;

    GuiBenchScene() {
        app().log_path = nullptr;
        glyphs_use_builtin(true);
        (void)window.create(WindowBackend::null, "bench", 0, 0, 1024, 768);
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters params;
        params.back_buffer_width = 1024;
        params.back_buffer_height = 768;
        device = adapter->create_device(&window, params);
        overlay().overlay_restore(*device);
        gui_root_init();
        gui_root().kind = kGuiMenuBar;
        scene_proxy().frame_time = 0.02f;
    }
    // The benchmark library may run a benchmark function several times while it settles the
    // iteration count, so what the constructor set up globally is taken down here. The root goes
    // first. The overlay's device pointer is cleared before the device is released, or the global
    // overlay would keep a dangling pointer.
    ~GuiBenchScene() {
        gui_root_destroy();
        gui_invalidate_device_objects();
        overlay().device = nullptr;
        device.reset();
        glyphs_use_builtin(false);
    }
    // A dialog with six text controls, a list of twenty items and a slider.
    void add_dialog(int n) {
        GuiWindow& root = gui_root();
        root.gui_add_child_window();
        GuiWindow* w = root.gui_top_window();
        // Dialogs cascade by 0.12 in x and 0.08 in y, so they overlap: dialog 0 starts at (-0.9,
        // -0.6), dialog 11 at (0.42, 0.28).
        const float x = -0.9f + 0.12f * n, y = -0.6f + 0.08f * n;
        w->gui_build_frame(x, y, x + 0.8f, y + 0.9f, kGuiDialog);
        w->gui_set_title("Dialog");
        // Even rows are push buttons and odd rows labels, three of each. Rows are 0.06 high and
        // 0.08 apart, so the last one (i = 5) spans y + 0.4 to y + 0.46.
        for (int i = 0; i < 6; ++i) {
            w->gui_add_control();
            w->gui_last_control()
                ->gui_set_control(x + 0.05f, y + 0.8f - 0.08f * i, x + 0.4f, y + 0.86f - 0.08f * i,
                                  i % 2 ? kGuiLabel : kGuiPushButton)
                ->gui_set_text("Text");
        }
        // The list and the slider are children of the dialog, not of the root; each is fetched as
        // the top window straight after it is added.
        w->gui_add_child_window();
        GuiWindow* list = w->gui_top_window();
        list->gui_build_frame(x + 0.45f, y + 0.1f, x + 0.75f, y + 0.8f, kGuiListBox);
        char item[32];
        for (int i = 0; i < 20; ++i) {
            std::snprintf(item, sizeof(item), "Item %d", i);
            list->gui_add_list_item(item);
        }
        w->gui_add_child_window();
        w->gui_top_window()->gui_build_frame(x + 0.05f, y + 0.02f, x + 0.4f, y + 0.08f, kGuiHSlider);
    }
};

void BM_GuiPassTwelveWindows(benchmark::State& state) {
    GuiBenchScene scene;
    for (int n = 0; n < 12; ++n) scene.add_dialog(n);
    uint64_t draws = 0;
    for (auto _ : state) {
        // Resetting on each pass makes the counter the draws of one pass, the last, rather than a
        // sum over the iterations.
        scene.device->reset_stats();
        gui_render();
        draws = scene.device->stats().draws;
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_GuiPassTwelveWindows)->Unit(benchmark::kMicrosecond);

void BM_GuiLayoutTenThousandItems(benchmark::State& state) {
    GuiBenchScene scene;
    GuiWindow& root = gui_root();
    root.gui_add_child_window();
    GuiWindow* list = root.gui_top_window();
    list->gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiListBox);
    char item[32];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(item, sizeof(item), "Item %05d", i);
        list->gui_add_list_item(item);
    }
    // The items are added once, outside the timing; each iteration lays out the same list again.
    for (auto _ : state) list->gui_layout();
}
BENCHMARK(BM_GuiLayoutTenThousandItems)->Unit(benchmark::kMicrosecond);

}  // namespace
