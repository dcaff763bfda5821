// Cost of one draw call with a state change, on the null device (front end
// only) and on the OpenGL backend (offscreen llvmpipe unless a display is set).
// Arguments: change = a render state flips before every draw; buffer = draw from
// a vertex buffer instead of caller memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "platform/render_device.h"
#include "platform/window.h"

namespace {

struct Vertex {
    float x, y, z;
    uint32_t diffuse;
};
constexpr Vertex kTriangle[3] = {{-1, -1, 5, 0xFFFF0000}, {0, 1, 5, 0xFF00FF00}, {1, -1, 5, 0xFF0000FF}};

struct Scene {
    RenderDevice& dev;
    bool from_buffer;
    VertexBufferHandle vb;

    Scene(RenderDevice& d, bool buffer) : dev(d), from_buffer(buffer) {
        dev.set_transform(transform_view, matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
        dev.set_transform(transform_projection, matrix_perspective_fov_lh(1.0f, 1.0f, 1.0f, 100.0f));
        (void)dev.set_fvf(fvf_xyz | fvf_diffuse);
        dev.set_render_state(rs_lighting, 0);
        if (from_buffer && dev.create_vertex_buffer(sizeof kTriangle, usage_writeonly, fvf_xyz | fvf_diffuse,
                                                    pool_managed, vb)) {
            if (void* p = dev.lock(vb, 0, 0, 0)) std::memcpy(p, kTriangle, sizeof kTriangle);
            (void)dev.unlock(vb);
            (void)dev.set_stream_source(0, vb, 0, sizeof(Vertex));
        }
    }
    bool draw() {
        if (from_buffer) return dev.draw_primitive(prim_triangle_list, 0, 1);
        return dev.draw_primitive_up(prim_triangle_list, 1, kTriangle, sizeof(Vertex));
    }
};

void draw_loop(benchmark::State& state, Scene& scene, uint32_t present_every) {
    const bool change = state.range(0) != 0;
    uint32_t i = 0;
    for (auto _ : state) {
        scene.dev.set_render_state(rs_cullmode, (change && (i & 1)) ? cull_ccw : cull_none);
        benchmark::DoNotOptimize(scene.draw());
        if (++i == present_every) {
            scene.dev.present();
            i = 0;
        }
    }
    const RenderStats& s = scene.dev.stats();
    state.counters["applies/draw"] = static_cast<double>(s.state_applies) / static_cast<double>(s.draws);
}

void BM_NullDraw(benchmark::State& state) {
    RenderAdapter adapter(RenderBackendKind::null);
    PresentParameters p;
    p.back_buffer_width = p.back_buffer_height = 64;
    auto dev = adapter.create_device(nullptr, p);
    Scene scene(*dev, state.range(1) != 0);
    draw_loop(state, scene, 0);
}
BENCHMARK(BM_NullDraw)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"change", "buffer"});

void BM_GlDraw(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    if (!window.create(WindowBackend::sdl, "bench", 0, 0, 64, 64)) {
        state.SkipWithError("no window");
        return;
    }
    RenderAdapter adapter(RenderBackendKind::gl);
    PresentParameters p;
    p.back_buffer_width = p.back_buffer_height = 64;
    p.presentation_interval = present_interval_immediate;
    auto dev = adapter.create_device(&window, p);
    if (!dev) {
        state.SkipWithError("no GL device");
        return;
    }
    Scene scene(*dev, state.range(1) != 0);
    // The driver compiles its pipeline variants at the first draws; keep that out of the timing.
    for (uint32_t mode : {cull_none, cull_ccw, cull_none}) {
        dev->set_render_state(rs_cullmode, mode);
        benchmark::DoNotOptimize(scene.draw());
        dev->present();
    }
    dev->reset_stats();
    // Presenting now and then keeps the driver's command queue bounded.
    draw_loop(state, scene, 1000);
    dev.reset();
}
BENCHMARK(BM_GlDraw)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"change", "buffer"});

}  // namespace
