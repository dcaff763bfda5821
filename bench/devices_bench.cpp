// The cockpit's devices on the null device over the demo scenery: the GPS
// map page with the scenery's lists, 256 navaids, a 926-point track and 64
// waypoints; the marine radar's update and screen with 23 vessels; one
// scroll of the echo sounder; one build of the chart over the demo map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "app/map_places.h"
#include "app/vehicle_index.h"
#include "cockpit/echo_sounder_local.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_radar_local.h"
#include "platform/glyphs.h"
#include "scene/gui/chart_overlay.h"
#include "scene/gui/overlay.h"
#include "demo_land.h"

namespace {

// The demo land with the overlay ready to draw.
struct DevicesWorld : DemoLand {
    // Asks for the scenery objects' nodes as well as the land. Without the demo world or a device
    // the overlay is left alone, and the benchmarks skip themselves through ready().
    DevicesWorld() : DemoLand(true) {
        if (!present || !app().device) return;
        glyphs_use_builtin(true);
        overlay().overlay_restore(*app().device);
    }
};

DevicesWorld& world() {
    static DevicesWorld w;
    return w;
}

// Call only after ready() has succeeded: the land pointer read here is set while DemoLand loads.
MapPlaces demo_places() {
    MapPlaces p;
    (void)neighbours().land->land_map_places(p);
    return p;
}

void BM_GpsMapPage(benchmark::State& state) {
    if (!world().ready(state)) return;
    const MapPlaces p = demo_places();
    const float lon = (p.west + p.east) / 2, lat = (p.south + p.north) / 2;
    navaid_count() = kMaxNavaids;
    for (int i = 0; i < kMaxNavaids; ++i) {
        NavaidRecord& n = navaids()[i];
        n.type = 1 + i % 3;
        std::snprintf(n.name, sizeof n.name, "N%03d", i);
        // A 16 by 16 grid about the map's centre: navaid 0 lies 0.016 west and south of it, navaid
        // 255 lies 0.014 east and north.
        n.east = lon + 0.002f * static_cast<float>(i % 16 - 8), n.north = lat + 0.002f * static_cast<float>(i / 16 - 8);
    }
    SceneProxy& hub = scene_proxy();
    hub.waypoint_count = kMaxWaypoints;
    for (int i = 0; i < kMaxWaypoints; ++i) {
        const float a = 0.1f * static_cast<float>(i);
        // A ring of radius 0.01 about the centre; 64 steps of 0.1 radian, the last at 6.3, just
        // close the circle.
        hub.waypoint_x[i] = lon + 0.01f * std::cos(a), hub.waypoint_z[i] = lat + 0.01f * std::sin(a);
    }
    static GpsInstrument g;
    gps_init(g);
    g.page = kGpsMap;
    g.longitude = lon, g.latitude = lat;
    g.goto_index = 5;
    // Holds the index of the last point, not the number of points: the loop below runs up to and
    // including 925, which makes 926.
    g.track_count = 925;
    for (int i = 0; i <= g.track_count; ++i)
        g.track[i] = OverlayVertex{lon - 0.00002f * static_cast<float>(i), lat + 0.00001f * static_cast<float>(i), 0, g.track_colour};
    Overlay2D& o = overlay();
    for (auto _ : state) {
        // Both fonts are opened and closed inside the loop, so their cost counts as part of the
        // page.
        o.overlay_begin_font(3);
        o.overlay_begin_font(4);
        gps_draw_map_page(g);
        o.overlay_end_font(3);
        o.overlay_end_font(4);
    }
    // The navaid table and the hub's waypoints are shared by the whole program; zero counts keep
    // these entries out of the benchmarks that follow.
    navaid_count() = 0;
    hub.waypoint_count = 0;
}
BENCHMARK(BM_GpsMapPage)->Unit(benchmark::kMicrosecond);

// A vessel at a place, heading and speed, with a past track of its own.
struct Vessel : Vehicle {
    VehicleReadout readout;
    SceneFrame body;
    Vessel(float x, float z, float heading, float speed) {
        readout.position = Vec3{x, 0, z};
        readout.heading = heading;
        readout.airspeed = speed;
        // The body's matrix must agree with the readout. Its fourth row is the place and its third
        // the forward axis: heading 0 points along +z, a quarter turn along +x.
        body.world._41 = x, body.world._43 = z;
        body.world._31 = std::sin(heading), body.world._33 = std::cos(heading);
    }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_model_frame() override { return &body; }
    bool vehicle_on_surface() const override { return true; }
};

void BM_MarineRadar23Vessels(benchmark::State& state) {
    if (!world().ready(state)) return;
    // The library may call this function several times while it settles the iteration count; the
    // static vessels are made on the first call and reused.
    static Vessel* vessels[23];
    static Vehicle* fleet[23];
    for (int i = 0; i < 23; ++i) {
        // Spreads the vessels over nearly a full circle of radius 900, from angle 0 to 22 * 0.27 =
        // 5.94, with speeds from 3 to 7.4.
        const float a = 0.27f * static_cast<float>(i);
        if (!vessels[i]) vessels[i] = new Vessel(14200 + 900 * std::cos(a), 5900 + 900 * std::sin(a), a, 3 + 0.2f * float(i));
        fleet[i] = vessels[i];
    }
    MarineRadarState& r = marine_radar();
    RadarSources s;
    s.current = fleet[0];
    s.vehicle_count = 23;
    s.vehicles = fleet;
    // The picture is taken from the first vessel, which is also the current one.
    s.camera = vessels[0]->readout.position;
    r.target = 5;
    r.ebl = r.vrm = true;
    Overlay2D& o = overlay();
    for (auto _ : state) {
        (void)marine_radar_update(r, s);
        o.overlay_begin_font(3);
        marine_radar_draw(r, s);
        o.overlay_end_font(3);
    }
}
BENCHMARK(BM_MarineRadar23Vessels)->Unit(benchmark::kMicrosecond);

void BM_EchoSounderScroll(benchmark::State& state) {
    if (!world().ready(state)) return;
    EchoSources s = echo_sources_from_scene();
    // Subtracting the origin offset turns the scenery position into scene coordinates.
    s.own = Vec3{14200, -0.5f, 5900} - Vec3{scene_proxy().origin_offset[0], scene_proxy().origin_offset[1],
                                             scene_proxy().origin_offset[2]};
    static EchoSounderState e;
    uint32_t now = 100000;
    for (auto _ : state) {
        // Set again before each update, so that each iteration asks for a scroll, with the clock
        // moved on by 21.
        e.pending = true;
        now += 21;
        echo_sounder_update(e, app().device.get(), now, s);
    }
}
BENCHMARK(BM_EchoSounderScroll)->Unit(benchmark::kMicrosecond);

void BM_ChartBuild(benchmark::State& state) {
    if (!world().ready(state)) return;
    const MapPlaces p = demo_places();
    for (auto _ : state) chart_build_grid(-0.9f, -0.85f, 0.9f, 0.75f, p.west, p.south, p.east, p.north, true);
    // Read once after the loop, so it tells the size of the chart left by the last build.
    state.counters["lines"] = static_cast<double>(chart_overlay().line_count);
}
BENCHMARK(BM_ChartBuild)->Unit(benchmark::kMillisecond);

}  // namespace
