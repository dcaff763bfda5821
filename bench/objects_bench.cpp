// Scenery objects of the demo world ("make content" writes it into the build's
// world folder) on the null device: reading the demo's object lists, one pass
// that makes the nodes within 5 km of the airfield, and the CPU of a night
// frame there (the three object frames moved and drawn), with its draw calls.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "objects/objects_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "terrain/terrain_local.h"
#include "demo_land.h"

namespace {

// The airfield's tower, scenery metres.
constexpr float kAirfieldX = 21600, kAirfieldZ = 10100;

// The demo land with its objects, the camera 50 m over the airfield.
struct DemoWorld : DemoLand {
    DemoWorld() : DemoLand(true) {
        if (!land) return;
        const SceneProxy& p = scene_proxy();
        camera._41 = kAirfieldX - p.origin_offset[0];
        camera._43 = kAirfieldZ - p.origin_offset[2];
        camera._42 = land->land_height_at(camera._41, camera._43) + 50;
    }
};

DemoWorld& demo() {
    static DemoWorld world;
    return world;
}

double node_count(const LandObject& l) {
    return double(l.objects_frame->child_count + l.transps_frame->child_count + l.visuals_frame->child_count);
}

// The demo's lists read and the airfield's nodes made within 5 km, by day or by night.
void make_airfield_nodes(bool night) {
    LandObject& l = *demo().land;
    SceneProxy& p = scene_proxy();
    if (l.record_count == 0) l.land_read_object_lists();
    p.objects_max = 5000;
    p.night = night ? 1 : 0;
    l.land_clear_object_nodes();
    l.land_instantiate_objects();
}

bool ready(benchmark::State& state) { return demo().ready(state); }

// The object lists of the load (automatic list and objects.txt with their
// includes and sub-sceneries); records a second stands for lines a second.
void BM_ReadObjectLists(benchmark::State& state) {
    if (!ready(state)) return;
    LandObject& l = *demo().land;
    int64_t records = 0;
    for (auto _ : state) {
        l.land_clear_object_nodes();
        l.land_clear_object_table();
        l.land_read_object_lists();
        records += l.record_count;
    }
    state.SetItemsProcessed(records);
    state.counters["records"] = double(l.record_count);
}
BENCHMARK(BM_ReadObjectLists)->Unit(benchmark::kMillisecond);

// One instantiation pass within 5 km of the airfield by day (0) and by night (1).
void BM_InstantiateWithin5km(benchmark::State& state) {
    if (!ready(state)) return;
    const LandObject& l = *demo().land;
    for (auto _ : state) make_airfield_nodes(state.range(0) != 0);
    state.counters["in_range"] = double(l.in_range_count);
    state.counters["nodes"] = node_count(l);
    scene_proxy().night = 0;
}
BENCHMARK(BM_InstantiateWithin5km)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A night frame at the airfield: the object frames moved and drawn (surfaces,
// solid objects, then lights and other transparent ones).
void BM_NightAirfieldFrame(benchmark::State& state) {
    if (!ready(state)) return;
    LandObject& l = *demo().land;
    SceneProxy& p = scene_proxy();
    make_airfield_nodes(true);
    RenderDevice& device = *app().device;
    device.reset_stats();
    for (auto _ : state) {
        p.tick += 33;
        for (SceneFrame* f : {l.objects_frame, l.transps_frame, l.visuals_frame}) f->scene_frame_frame_move();
        for (SceneFrame* f : {l.visuals_frame, l.objects_frame, l.transps_frame}) f->scene_frame_render();
    }
    state.counters["draws"] = double(device.stats().draws) / double(state.iterations());
    state.counters["nodes"] = node_count(l);
    p.night = 0;
}
BENCHMARK(BM_NightAirfieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
