// Cost of the vehicle editor's slow actions: Save Elements of a 256-element
// tree with the reload that follows it (file written through a temporary
// file and read back), and the same without the disk; one applied property
// (the vehicle rebuilt) of the demo jet; and Save Vehicle's 512 x 512
// picture of a vehicle with its JPEG on llvmpipe.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "editors/vehicle_editor_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "tools/content/components_content.h"
#include "tools/content/vehicles_content.h"
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

// The demo vehicles and components, and a glider of 256 elements, written once into a
// private folder that stays current.
bool demo_world() {
    static const bool written = [] {
        const fs::path folder = fs::temp_directory_path() / ("quorlan_vedit_bench_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        fs::current_path(folder, ec);
        if (ec || !write_vehicles_content(".") || !write_components_content(".") ||
            !write_editor_vehicles_content("."))
            return false;
        // A body, then wings, points, masses and drag surfaces, every fifth a frame group
        // of four, and the cables: the element list's 256 entries.
        std::string text = "body\t[element]\n300\t[mass]\n900\t[i_xx]\n1500\t[i_yy]\n700\t[i_zz]\n\n";
        const char* const kinds[] = {"wing", "point", "mass", "drag"};
        for (int i = 1; i < kMaxElements - 2; ++i) {
            const bool frame = i % 5 == 1;
            text += std::string(frame ? "frame" : kinds[i % 4]) + "\t[element]\n" + std::to_string(i % 7 - 3) +
                    "\t[x]\n0.2\t[y]\n" + std::to_string(i % 11 - 5) + "\t[z]\n0.1\t[beta]\n";
            if (!frame) text += "0.5\t[wing_sur]\n2\t[mass]\n";
            text += "\n";
        }
        // The tow and hook cables, which the reader would add (and the writer then write) without them.
        text += "cable\t[element]\n0\t[x]\n0\t[y]\n2\t[z]\n\nhook\t[element]\n0\t[x]\n0\t[y]\n-2\t[z]\n";
        fs::create_directories("vehicles/bench_256", ec);
        std::ofstream("vehicles/bench_256/vehicle.cfg") << "glider [type]\n300 [mass]\n";
        std::ofstream("vehicles/bench_256/elements.cfg") << text;
        return !ec;
    }();
    return written;
}

std::unique_ptr<VehicleObject> loaded(const char* name) {
    auto v = std::make_unique<VehicleObject>();
    if (!vehicle_load(*v, name, 0)) return nullptr;
    return v;
}

void BM_SaveAndReloadElements256(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    auto v = loaded("bench_256");
    if (!v) return state.SkipWithError("vehicle not loaded");
    if (v->element_count != kMaxElements) {
        const std::string error = std::to_string(v->element_count) + " elements read, not 256";
        return state.SkipWithError(error.c_str());
    }
    for (auto _ : state) {
        if (!vehicle_save_elements_cfg(*v)) return state.SkipWithError("not saved");
        vehicle_reload_elements(*v);
    }
    state.counters["elements"] = v->element_count;
}
BENCHMARK(BM_SaveAndReloadElements256)->Unit(benchmark::kMillisecond);

// The same tree's text made and read into a fresh vehicle, without the disk: the part of the
// save and reload that is not the file's durable write (its data and folder synced).
void BM_ElementsTextAndParse256(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    auto v = loaded("bench_256");
    if (!v || v->element_count != kMaxElements) return state.SkipWithError("256 elements not read");
    for (auto _ : state) {
        std::string text;
        if (!vehicle_elements_text(*v, v->root_body, text)) return state.SkipWithError("not written");
        VehicleObject back;
        std::snprintf(back.name, sizeof back.name, "bench_256");
        if (!vehicle_parse_elements(back, text.data(), text.size())) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(back.element_count);
    }
}
BENCHMARK(BM_ElementsTextAndParse256)->Unit(benchmark::kMillisecond);

// The demo jet (its default tree); a vehicle of components or elements lists no properties.
void BM_ApplyProperty(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    auto v = loaded(kDemoVehicles[kAirplane]);
    if (!v) return state.SkipWithError("vehicle not loaded");
    int i = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(1000 + (i++ & 7));
        vehicle_apply_property_line(*v, "[mass] ", value.c_str());
    }
    state.SetLabel(v->name);
}
BENCHMARK(BM_ApplyProperty)->Unit(benchmark::kMicrosecond);

// Argument 0: the demo jet; 1: the demo vehicle of components.
void BM_VehiclePicture512(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo world not written");
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    if (!window.create(WindowBackend::sdl, "bench", 0, 0, 640, 480)) return state.SkipWithError("no window");
    RenderAdapter adapter(RenderBackendKind::gl);
    PresentParameters present;
    present.back_buffer_width = 640, present.back_buffer_height = 480;
    present.enable_auto_depth_stencil = true;
    app().device = adapter.create_device(&window, present);
    if (!app().device) return state.SkipWithError("no GL device");
    {
        auto v = loaded(state.range(0) == 0 ? kDemoVehicles[kAirplane] : kDemoComponentsVehicle);
        if (!v) return state.SkipWithError("vehicle not loaded");
        const std::string path = std::string("vehicles\\") + v->name + "\\vehicle.jpg";
        // The programs and textures are made at the first picture.
        (void)render_node_picture(v->mass_frame, path.c_str(), kVehiclePictureSize, kVehiclePictureSize);
        for (auto _ : state)
            if (!render_node_picture(v->mass_frame, path.c_str(), kVehiclePictureSize, kVehiclePictureSize))
                return state.SkipWithError("picture not saved");
        state.SetLabel(v->name);
    }
    app().texture_cache.release_all(app().device.get());
    app().device.reset();
}
// The CPU column is the time of all the process's threads, the driver's rasterising ones too.
BENCHMARK(BM_VehiclePicture512)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
