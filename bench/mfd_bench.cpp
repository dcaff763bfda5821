// The MFD's two pages on the null device with the game's fonts: the radar
// with 23 vehicles about the camera, half of them inside the range and one
// the target locked on, and the weapons page of a jet with twelve stations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/faces/vehicle_face.h"
#include "app/faces/weapon.h"
#include "platform/glyphs.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/overlay.h"
#include "screens/mfd_radar_local.h"

namespace {

// A vehicle at a point with a heading, and stations when it is the player's.
struct Blip : Vehicle, VehicleControls {
    SceneFrame root;
    VehicleReadout readout;
    char name[32] = "vehicle";
    // Not owned. Null means no stations: the count is then 0, and the weapon lookup returns null
    // for any index.
    std::vector<Weapon>* stations = nullptr;
    int32_t selected = 0;
    VehicleControls& vehicle_controls() override { return *this; }
    const char* vehicle_name() const override { return name; }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_position_frame() override { return &root; }
    int32_t vehicle_station_count() const override { return stations ? int32_t(stations->size()) : 0; }
    const Weapon* vehicle_station_weapon(int32_t s) const override {
        // The range check comes before the dereference, so a null station list is never read; with
        // twelve stations, index 12 gives null.
        return s >= 0 && s < vehicle_station_count() ? &(*stations)[size_t(s)] : nullptr;
    }
    int32_t vehicle_selected_station() const override { return selected; }
    float vehicle_wing_span() const override { return 9.5f; }
};

struct MfdBench {
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;
    // Sized once: the table, the player pointer and the weapons' targets all point into this
    // vector, so it must not grow.
    std::vector<Blip> blips = std::vector<Blip>(24);
    std::vector<Weapon> stations = std::vector<Weapon>(12);
    std::vector<Vehicle*> table;
    MfdSources sources;
    MfdRadarState state;
    MfdBench() {
        app().log_path = nullptr;
        // Either early return leaves the device null, which run_page tests before drawing.
        if (!window.create(WindowBackend::null, "bench", 0, 0, 640, 480)) return;
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        device = adapter->create_device(&window, PresentParameters{});
        if (!device) return;
        glyphs_use_builtin(true);
        overlay().overlay_restore(*device);
        for (size_t i = 0; i < blips.size(); ++i) {
            Blip& b = blips[i];
            std::snprintf(b.name, sizeof b.name, "vehicle %zu", i);
            // The vehicles lie on a spiral, each 150 further out and 0.27 radians further round.
            // Vehicle 0, the player, is at the centre; vehicle 3 is 450 out at 0.81 radians, about
            // (310, 326); vehicle 23 is 3450 out, just short of a full turn.
            const float a = 0.27f * float(i), d = 150.0f * float(i);
            b.root.world._41 = d * std::cos(a);
            b.root.world._43 = d * std::sin(a);
            b.readout.heading = a, b.readout.airspeed = 80, b.readout.altitude = 900;
            table.push_back(&b);
        }
        for (size_t s = 0; s < stations.size(); ++s) {
            Weapon& w = stations[s];
            std::snprintf(w.name, sizeof w.name, "store %zu", s);
            // Offsets run from -4.5 to 4.3, within half of the 9.5 wing span on either side.
            w.base_offset = {-4.5f + 0.8f * float(s), 0, -1};
            // The stations are varied: 0, 1 or 2 of 4 rounds fired, stations 4 and 9 marked empty,
            // and only station 2 guided.
            w.max_rounds = 4, w.rounds_fired = int32_t(s % 3);
            w.out_of_rounds = s % 5 == 4;
            w.weapon_guided = s == 2;
            // The weapons aim at vehicle 3's frame, matching the radar target set below.
            w.target = &blips[3].root;
        }
        // Only the player carries stations; the other vehicles report none.
        blips[0].stations = &stations;
        blips[0].selected = 3;
        sources.vehicles = table.data();
        sources.vehicle_count = int32_t(table.size());
        sources.player = &blips[0];
        state.range = 2;
        state.target = 3;
    }
    ~MfdBench() {
        // This body runs before the members are destroyed, so the overlay lets go while the device
        // still exists.
        overlay().overlay_release();
        glyphs_use_builtin(false);
    }
};

// Both pages share this setup and rectangle, so their figures differ by the page alone. The
// statistics are cleared after the setup and divided by the frames, which gives draws for one
// frame, or 0 if none ran.
void run_page(benchmark::State& state, int32_t page) {
    MfdBench b;
    if (!b.device) {
        state.SkipWithError("no null device");
        return;
    }
    b.state.page = page;
    b.device->reset_stats();
    uint64_t frames = 0;
    for (auto _ : state) {
        mfd_radar_draw(b.state, b.sources, -0.65f, -0.7f, 0.32f, 0.65f);
        ++frames;
    }
    state.counters["draws"] = frames ? double(b.device->stats().draws) / double(frames) : 0;
}

void BM_MfdRadarPage(benchmark::State& state) { run_page(state, 0); }
BENCHMARK(BM_MfdRadarPage)->Unit(benchmark::kMicrosecond);

void BM_MfdWeaponsPage(benchmark::State& state) { run_page(state, 1); }
BENCHMARK(BM_MfdWeaponsPage)->Unit(benchmark::kMicrosecond);

}  // namespace
