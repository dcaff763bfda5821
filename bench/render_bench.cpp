// Cost of one draw of a small lit, textured mesh, in the patterns the scene
// draws in: 5,000 draws a frame, each after a world-transform change, a
// texture change, a render-state flip, or no change at all. On the null
// device (the front end alone) and on the OpenGL backend (offscreen llvmpipe
// unless a display is set). The time per item is the time per draw.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/render_device.h"
#include "platform/window.h"

namespace {

constexpr int kDrawsPerFrame = 5000;

enum Pattern : int64_t { kNoChange, kWorldChange, kTextureChange, kStateFlip };

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr uint32_t kFvf = fvf_xyz | fvf_normal | fvf_tex1;

// A box of unit half-size: 24 vertices (four a face, with its normal), 12 triangles.
void box(Vertex* v, uint16_t* idx) {
    for (int f = 0; f < 6; ++f) {
        const int axis = f / 2;
        const float side = (f & 1) ? 1.0f : -1.0f;
        float n[3] = {}, u[3] = {}, w[3] = {};
        n[axis] = side;
        u[(axis + 1) % 3] = 1;
        w[(axis + 2) % 3] = side;
        for (int c = 0; c < 4; ++c) {
            const float su = (c & 1) ? 1.0f : -1.0f, sv = (c & 2) ? 1.0f : -1.0f;
            v[f * 4 + c] = {n[0] + su * u[0] + sv * w[0], n[1] + su * u[1] + sv * w[1], n[2] + su * u[2] + sv * w[2],
                            n[0], n[1], n[2], (su + 1) * 0.5f, (sv + 1) * 0.5f};
        }
        const auto b = static_cast<uint16_t>(f * 4);
        const uint16_t t[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3)};
        std::memcpy(idx + f * 6, t, sizeof t);
    }
}

struct MeshScene {
    RenderDevice& dev;
    VertexBufferHandle vb;
    IndexBufferHandle ib;
    TextureHandle tex[2];
    Matrix world[2];
    bool ok = false;

    explicit MeshScene(RenderDevice& d) : dev(d) {
        Vertex v[24];
        uint16_t idx[36];
        box(v, idx);
        if (!dev.create_vertex_buffer(sizeof v, usage_writeonly, kFvf, pool_managed, vb) ||
            !dev.create_index_buffer(sizeof idx, usage_writeonly, fmt_index16, pool_managed, ib))
            return;
        if (void* p = dev.lock(vb, 0, 0, 0)) std::memcpy(p, v, sizeof v);
        (void)dev.unlock(vb);
        if (void* p = dev.lock(ib, 0, 0, 0)) std::memcpy(p, idx, sizeof idx);
        (void)dev.unlock(ib);
        for (int i = 0; i < 2; ++i) {
            if (!dev.create_texture(4, 4, 1, 0, fmt_a8r8g8b8, pool_managed, tex[i])) return;
            LockedRect lr;
            if (!dev.lock_rect(tex[i], 0, 0, nullptr, 0, lr)) return;
            for (int y = 0; y < 4; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
                for (int x = 0; x < 4; ++x) row[x] = ((x + y + i) & 1) ? 0xFFC08040 : 0xFF4080C0;
            }
            (void)dev.unlock_rect(tex[i], 0, 0);
        }
        world[0] = matrix_scaling(0.1f, 0.1f, 0.1f) * matrix_translation(-0.3f, 0, 5);
        world[1] = matrix_scaling(0.1f, 0.1f, 0.1f) * matrix_translation(0.3f, 0, 5);
        dev.set_transform(transform_view, matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
        dev.set_transform(transform_projection, matrix_perspective_fov_lh(1.0f, 1.0f, 1.0f, 100.0f));
        dev.set_transform(transform_world, world[0]);
        (void)dev.set_fvf(kFvf);
        Light sun;
        sun.type = light_directional;
        sun.direction = {0.3f, -1, 0.5f};
        sun.diffuse = {1, 1, 1, 1};
        (void)dev.set_light(0, sun);
        (void)dev.light_enable(0, true);
        Material m;
        m.diffuse = m.ambient = {1, 1, 1, 1};
        dev.set_material(m);
        dev.set_render_state(rs_lighting, 1);
        dev.set_render_state(rs_ambient, 0xFF202020);
        dev.set_texture_stage_state(0, tss_colorop, top_modulate);
        (void)dev.set_texture(0, tex[0]);
        (void)dev.set_stream_source(0, vb, 0, sizeof(Vertex));
        (void)dev.set_indices(ib);
        ok = true;
    }

    // One draw after the pattern's change (draw number i).
    bool draw(Pattern p, int i) {
        switch (p) {
            case kWorldChange: dev.set_transform(transform_world, world[i & 1]); break;
            case kTextureChange: (void)dev.set_texture(0, tex[i & 1]); break;
            case kStateFlip: dev.set_render_state(rs_cullmode, (i & 1) ? cull_ccw : cull_none); break;
            default: break;
        }
        return dev.draw_indexed_primitive(prim_triangle_list, 0, 0, 24, 0, 12);
    }
};

// Frames of 5,000 draws, each frame ended by a present.
void draw_frames(benchmark::State& state, MeshScene& scene) {
    const auto p = static_cast<Pattern>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerFrame; ++i) benchmark::DoNotOptimize(scene.draw(p, i));
        scene.dev.present();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    const RenderStats& s = scene.dev.stats();
    state.counters["applies/draw"] = static_cast<double>(s.state_applies) / static_cast<double>(s.draws);
    state.counters["builds"] = static_cast<double>(s.shader_builds);
}

const char* kPatternNames = "pattern";  // 0 none, 1 world, 2 texture, 3 state

void BM_NullDraw(benchmark::State& state) {
    RenderAdapter adapter(RenderBackendKind::null);
    PresentParameters p;
    p.back_buffer_width = p.back_buffer_height = 64;
    auto dev = adapter.create_device(nullptr, p);
    MeshScene scene(*dev);
    if (!scene.ok) {
        state.SkipWithError("no mesh");
        return;
    }
    draw_frames(state, scene);
}
BENCHMARK(BM_NullDraw)->DenseRange(kNoChange, kStateFlip)->ArgName(kPatternNames);

std::unique_ptr<RenderDevice> gl_device(Window& window) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window.create(WindowBackend::sdl, "bench", 0, 0, 64, 64)) return nullptr;
    RenderAdapter adapter(RenderBackendKind::gl);
    PresentParameters p;
    p.back_buffer_width = p.back_buffer_height = 64;
    p.presentation_interval = present_interval_immediate;
    return adapter.create_device(&window, p);
}

// A GL device and its mesh scene, each of the pattern's states drawn once and presented
// before `timed` runs on them: shaders and the driver's own pipeline variants are built at
// the first draws of each state, which is kept out of the timing. False (the run skipped)
// without a device or a mesh.
template <class Timed>
bool with_warm_scene(benchmark::State& state, Pattern pattern, Timed timed) {
    Window window;
    auto dev = gl_device(window);
    if (!dev) {
        state.SkipWithError("no GL device");
        return false;
    }
    {
        MeshScene scene(*dev);
        if (!scene.ok) {
            state.SkipWithError("no mesh");
            return false;
        }
        for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(scene.draw(pattern, i));
        dev->present();
        timed(*dev, scene);
    }
    dev.reset();
    return true;
}

void BM_GlDraw(benchmark::State& state) {
    (void)with_warm_scene(state, static_cast<Pattern>(state.range(0)), [&](auto& dev, MeshScene& scene) {
        dev.reset_stats();
        draw_frames(state, scene);
    });
}
// The CPU column is the time of all the process's threads: the driver rasterises on its own.
BENCHMARK(BM_GlDraw)
    ->DenseRange(kNoChange, kStateFlip)
    ->ArgName(kPatternNames)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The first 5,000-draw frame of a new device after a warm-up that drew each of the frame's
// states once, beside the frames after it: whatever the device or the driver builds or
// grows at its first real frame shows as the difference. Wall and all threads' CPU.
void BM_GlFirstFrame(benchmark::State& state) {
    const auto pattern = static_cast<Pattern>(state.range(0));
    constexpr int kSteadyFrames = 8;
    double first_wall = 0, first_cpu = 0, steady_wall = 0, steady_cpu = 0;
    int devices = 0;
    for (auto _ : state) {
        const bool ran = with_warm_scene(state, pattern, [&](auto& dev, MeshScene& scene) {
            for (int f = 0; f <= kSteadyFrames; ++f) {
                const double wall = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
                for (int i = 0; i < kDrawsPerFrame; ++i) benchmark::DoNotOptimize(scene.draw(pattern, i));
                dev.present();
                const double dw = seconds(CLOCK_MONOTONIC) - wall, dc = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
                (f == 0 ? first_wall : steady_wall) += dw;
                (f == 0 ? first_cpu : steady_cpu) += dc;
            }
        });
        if (!ran) return;
        ++devices;
    }
    const double n = devices, frames = devices * kSteadyFrames;
    state.counters["first_ms"] = 1e3 * first_wall / n;
    state.counters["first_cpu_ms"] = 1e3 * first_cpu / n;
    state.counters["steady_ms"] = 1e3 * steady_wall / frames;
    state.counters["steady_cpu_ms"] = 1e3 * steady_cpu / frames;
    state.counters["first/steady"] = (first_wall / n) / (steady_wall / frames);
}
BENCHMARK(BM_GlFirstFrame)
    ->DenseRange(kNoChange, kStateFlip)
    ->ArgName(kPatternNames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
