// The map window on the null device over the demo scenery: one draw with 23
// vehicles of 64 waypoints, 2000 scenery objects, 256 navaids and 1024 titles
// (CPU time and draw calls), and one update with the contour chart rebuilt.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "demo_land.h"
#include "platform/glyphs.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/map_window_local.h"
#include "screens/screens.h"

namespace {

// A vehicle at a point with its route, as the map reads it.
struct Marked : Vehicle {
    VehicleReadout readout;
    // The pointer leads into this object, so the vehicle must stay in place while the map reads
    // it.
    const VehicleReadout* vehicle_readout() const override { return &readout; }
};

// The demo land with 2000 more object marks than it has.
struct BusyLand : Land {
    // Held by reference: the base land must outlive this wrapper.
    Land& base;
    explicit BusyLand(Land& l) : base(l) {}
    // The marks are generated from the index alone, 50 columns by 40 rows; the base land's own
    // objects are not among them.
    int32_t land_map_object_count() const override { return 2000; }
    bool land_map_object(int32_t i, float& lon, float& lat, MapObjectKind& kind) const override {
        MapPlaces p;
        if (!base.land_map_places(p)) return false;
        // The column is i % 50 and the row i / 50 in whole numbers: i = 1999 gives column 49 and
        // row 39, so no mark reaches the east or north edge.
        lon = p.west + (p.east - p.west) * float(i % 50) / 50;
        lat = p.south + (p.north - p.south) * float(i / 50) / 40;
        kind = i % 3 == 0 ? MapObjectKind::automatic : i % 3 == 1 ? MapObjectKind::weapon : MapObjectKind::other;
        return true;
    }
    // Conversions, bounds and heights go to the base land, so the generated marks and the vehicles
    // share its coordinates.
    void scene_to_geo(float& lon, float& lat, float x, float z) override { base.scene_to_geo(lon, lat, x, z); }
    bool land_map_places(MapPlaces& out) const override { return base.land_map_places(out); }
    void land_geo_to_scene(float lon, float lat, float& x, float& z) override { base.land_geo_to_scene(lon, lat, x, z); }
    void ground_height(float x, float z, float& h) override { base.ground_height(x, z, h); }
    float land_grid_height(float c, float r) const override { return base.land_grid_height(c, r); }
};

// The sources keep pointers to the wrapped land and the table, and the table keeps pointers to the
// vehicles. The vehicles are therefore sized once at 23, and neither vector may grow after the
// constructor.
struct MapBench {
    DemoLand demo{false};
    std::unique_ptr<BusyLand> busy;
    std::vector<Marked> vehicles = std::vector<Marked>(23);
    std::vector<Vehicle*> table;
    GuiWindow window;
    MapSources sources;
    MapBench() {
        // Without the demo land the wrapper and the sources stay unset; both benchmarks check
        // demo.ready before they use them.
        if (!demo.present || !demo.land) return;
        glyphs_use_builtin(true);
        if (app().device) overlay().overlay_restore(*app().device);
        busy = std::make_unique<BusyLand>(*demo.land);
        MapPlaces p;
        (void)demo.land->land_map_places(p);
        for (size_t i = 0; i < vehicles.size(); ++i) {
            Marked& v = vehicles[i];
            std::snprintf(v.readout.vehicle_name, sizeof v.readout.vehicle_name, "vehicle %zu", i);
            // Vehicles stand in a row at the middle latitude, 1/23 of the land's width apart. The
            // readout takes scene coordinates, hence the conversion, while the waypoints stay in
            // longitude and latitude.
            const float lon = p.west + (p.east - p.west) * float(i) / 23, lat = (p.south + p.north) / 2;
            demo.land->land_geo_to_scene(lon, lat, v.readout.position.x, v.readout.position.z);
            v.waypoints.count = kVehicleWaypoints;
            for (int k = 0; k < kVehicleWaypoints; ++k) {
                v.waypoints.longitude[k] = lon + 0.001f * float(k);
                // The route is a sawtooth: latitude climbs from 0 to 0.0035 above the start over
                // eight points, then drops back at k = 8 while longitude keeps rising.
                v.waypoints.latitude[k] = lat + 0.0005f * float(k % 8);
            }
            v.waypoints.next = 3;
            table.push_back(&v);
        }
        NavaidRecord* n = navaids();
        for (int i = 0; i < kMaxNavaids; ++i) {
            n[i] = NavaidRecord{};
            n[i].type = 1 + i % 3;
            std::snprintf(n[i].name, sizeof n[i].name, "N%d", i);
            // Sixteen navaids to a row: i = 35 falls in column 3, row 2.
            n[i].east = p.west + (p.east - p.west) * float(i % 16) / 16;
            n[i].north = p.south + (p.north - p.south) * float(i / 16) / 16;
        }
        navaid_count() = kMaxNavaids;
        window.procedure = map_window_proc;
        window.gui_send(kGuiBuild);
        MapViewState& m = map_view_state();
        // Filled after the build message, so these values stand whatever the build put there.
        m.title_count = kMapListSize;
        for (int i = 0; i < kMapListSize; ++i) {
            // Titles lie 32 to a row, so i = 33 is in column 1, row 1.
            m.titles[i].longitude = p.west + (p.east - p.west) * float(i % 32) / 32;
            m.titles[i].latitude = p.south + (p.north - p.south) * float(i / 32) / 32;
            std::snprintf(m.titles[i].text, sizeof m.titles[i].text, "Title %d", i);
        }
        m.objects = true;
        m.view.centre_lon = (p.west + p.east) / 2;
        m.view.centre_lat = (p.south + p.north) / 2;
        // Zoom is inverse to the land's north-south extent: an extent of 0.5 gives 720. The floor
        // of 0.01 prevents a division by zero and caps the zoom at 36000.
        m.view.zoom = 360.0f / std::max(p.north - p.south, 0.01f);
        map_view_rescale(m.view);
        // Taken last, once the table has its final size, because adding to it could move its
        // storage.
        sources = map_sources(*busy, table.data(), static_cast<int32_t>(table.size()));
    }
    ~MapBench() {
        // The fonts go with the device they were made on.
        overlay().overlay_release();
        // The navaid table is global, so its count is put back to zero for whatever runs next.
        navaid_count() = 0;
        glyphs_use_builtin(false);
    }
};

void BM_MapDraw(benchmark::State& state) {
    MapBench b;
    if (!b.demo.ready(state)) return;
    RenderDevice& d = *app().device;
    // Cleared after the setup, so the total covers the measured draws only; dividing by the frames
    // gives the draws of one.
    d.reset_stats();
    uint64_t frames = 0;
    for (auto _ : state) {
        map_window_draw(b.window, b.sources);
        ++frames;
    }
    state.counters["draws"] = frames ? double(d.stats().draws) / double(frames) : 0;
}
BENCHMARK(BM_MapDraw)->Unit(benchmark::kMicrosecond);

void BM_MapUpdateWithTopo(benchmark::State& state) {
    MapBench b;
    if (!b.demo.ready(state)) return;
    MapViewState& m = map_view_state();
    m.topo = true;
    for (auto _ : state) {
        // Raised again before each update, so every timed pass asks for the chart and not just the
        // first.
        m.chart_rebuild = true;
        map_window_update(b.window, b.sources);
    }
}
BENCHMARK(BM_MapUpdateWithTopo)->Unit(benchmark::kMicrosecond);

}  // namespace
