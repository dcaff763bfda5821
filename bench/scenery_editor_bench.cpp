// The scenery editor on the null device over the demo scenery: a click pick
// and a rubber-band pick among 10 000 objects, and one drag step of 50
// selected objects over the ground, of a 120 m road and of a light array of
// 1000 copies.
// The editor is the program's, so that the band's leaf test selects, and
// every object lies inside the band: each pick tests all 10 000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/scenery_nodes.h"
#include "demo_land.h"
#include "editors/editors.h"
#include "editors/scenery_editing_local.h"

namespace {

constexpr int kObjects = 10000;

struct EditorBench {
    DemoLand demo{true};
    Matrix view, projection;
    std::vector<SceneFrame*> objects;
    EditorBench() {
        if (!demo.present || !demo.land) return;
        SceneProxy& p = scene_proxy();
        // The band's leaves are tested by the program's editor, not the absent one.
        neighbours().editor = &scenery_editor();
        SceneFrame* frame = demo.land->objects_frame;
        float ground = 0;
        demo.land->ground_height(0, 0, ground);
        // The camera 600 m up looking straight down on a 100 x 100 grid of
        // objects 4 m apart (396 m a side), all of it in view.
        const Vec3 eye{0, ground + 600, 198}, at{0, ground, 198};
        view = matrix_look_at_lh(eye, at, {0, 0, 1});
        (void)matrix_inverse(demo.camera, view);
        projection = matrix_perspective_fov_lh(1.0f, 4.0f / 3, 1, 20000);
        p.camera_view = &view, p.camera_projection = &projection;
        p.editor_mode = 7 | 256;
        for (int i = 0; i < kObjects; ++i) {
            SceneFrame* f = nullptr;
            if (!scene_frame_create_child(frame, f, "object") || !f) break;
            const float x = 4.0f * float(i % 100 - 50), z = 4.0f * float(i / 100);
            f->scene_frame_set_position(x, ground, z);
            objects.push_back(f);
        }
        // World matrices, as a frame's move leaves them.
        frame->scene_frame_update_transform();
        Matrix vp = matrix_multiply(view, projection);
        for (const SceneFrame* f : objects) {
            const Vec3 w = f->scene_frame_pos();
            const float px = w.x * vp._11 + w.y * vp._21 + w.z * vp._31 + vp._41;
            const float py = w.x * vp._12 + w.y * vp._22 + w.z * vp._32 + vp._42;
            const float pz = w.x * vp._13 + w.y * vp._23 + w.z * vp._33 + vp._43;
            if (pz > 0 && std::fabs(px / pz) < 0.99f && std::fabs(py / pz) < 0.99f) ++in_band;
        }
    }
    int in_band = 0;  // objects whose point the full-window band holds
};

EditorBench& bench() {
    static EditorBench b;
    return b;
}

void BM_ClickPick10000(benchmark::State& state) {
    EditorBench& b = bench();
    if (!b.demo.ready(state)) return;
    for (auto _ : state) editor_click_pick(320, 240);
}
BENCHMARK(BM_ClickPick10000)->Unit(benchmark::kMicrosecond);

void BM_WindowPick10000(benchmark::State& state) {
    EditorBench& b = bench();
    if (!b.demo.ready(state)) return;
    for (auto _ : state) {
        editor_clear_selection_now();
        editor_rectangle_pick(1, 1, 639, 479);
    }
    // The selection holds at most kEditorSelectionSize objects; the rest are still tested.
    state.counters["selected"] = double(scene_proxy().editor_selection_count);
    state.counters["in_band"] = double(b.in_band);
    editor_clear_selection_now();
}
BENCHMARK(BM_WindowPick10000)->Unit(benchmark::kMicrosecond);

void BM_DragFiftyOverTheGround(benchmark::State& state) {
    EditorBench& b = bench();
    if (!b.demo.ready(state) || b.objects.size() < 50) return;
    editor_clear_selection_now();
    for (int i = 0; i < 50; ++i) (void)editor_select_object(b.objects[size_t(i) * 7]);
    scene_proxy().editor_mode = 7;
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ & 1) ? 3 : -3;
        editor_drag(320 + dx, 240, 320, 240);
    }
}
BENCHMARK(BM_DragFiftyOverTheGround)->Unit(benchmark::kMicrosecond);

// A road is a strip laid over the ground's triangles: a move drapes it again where it is dragged,
// a turn or a change of its length builds it again along its new line.
void BM_DragRoad120(benchmark::State& state) {
    EditorBench& b = bench();
    if (!b.demo.ready(state)) return;
    const float v[7] = {0, 0, 0, 1.5707964f, 8, 120, 0.35f};
    SceneFrame* road = neighbours().land->land_make_object("road.dds", v, 0, 198);
    if (!road) {
        state.SkipWithError("no road");
        return;
    }
    editor_clear_selection_now();
    (void)editor_select_object(road);
    scene_proxy().editor_mode = int32_t(state.range(0));
    road->visible = 1;
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ & 1) ? 3 : -3;
        editor_drag(320 + dx, 240, 320, 240);
    }
    editor_clear_selection_now();
    const int64_t tool = state.range(0);
    state.SetLabel(tool == 7 ? "moved over the ground" : tool == 10 ? "turned" : "lengthened");
}
BENCHMARK(BM_DragRoad120)->Arg(7)->Arg(10)->Arg(18)->Unit(benchmark::kMicrosecond);

void BM_DragLightArray1000(benchmark::State& state) {
    EditorBench& b = bench();
    if (!b.demo.ready(state)) return;
    const float v[7] = {0, 0, 100, 1000, 255, 255, 255};
    SceneFrame* array = neighbours().land->land_make_object("[LightArray]", v, 0, 198);
    if (!array) {
        state.SkipWithError("no light array");
        return;
    }
    editor_clear_selection_now();
    (void)editor_select_object(array);
    scene_proxy().editor_mode = int32_t(state.range(0));
    array->visible = 1;  // in view, as culling leaves it: each step lays its copies again
    // Its 1000 copies, whatever the ground they were first scattered over kept.
    ArraySettings wanted;
    array->scene_frame_update_transform();
    if (neighbours().scenery_nodes->scenery_array_read(*array, wanted)) {
        wanted.count = 1000;
        (void)neighbours().scenery_nodes->scenery_array_edit(*array, wanted);
    }
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ & 1) ? 3 : -3;
        editor_drag(320 + dx, 240, 320, 240);
    }
    ArraySettings held;
    (void)neighbours().scenery_nodes->scenery_array_read(*array, held);
    state.SetLabel(std::string(state.range(0) == 7 ? "moved over the ground, " : "spread scaled, ") +
                   std::to_string(held.count) + " copies");
}
BENCHMARK(BM_DragLightArray1000)->Arg(7)->Arg(23)->Unit(benchmark::kMicrosecond);

}  // namespace
