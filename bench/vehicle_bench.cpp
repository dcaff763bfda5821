// Cost of the per-frame update of 23 element-driven vehicles (environment
// sampling, control codes, the element step and the track recorder) in a flat
// world, without drawing; of one 60 Hz frame of each demo vehicle on its
// built-in step (10 ms substeps), alone and as a mixed fleet of 23; and of the
// per-frame visuals of 23 demo vehicles (part animation, propulsion, figures,
// effects) with the draws each of their passes makes on the null device; and of
// one frame of the thirteen kinds, and of a hundred vehicles, in view on llvmpipe
// at 1280 x 720, with the vehicle shaders and shadows off and on. Also the demo jet's hit test for a
// round that misses and one that hits, its crash damage test, and its weapons
// step with twelve stations.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/faces/weapon.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/hier_node.h"
#include "scene/light_node.h"
#include "scene/mesh_node_pass.h"
#include "scene/scene_node_services.h"
#include "tests/vehicle/vehicle_scenes.h"
#include "tools/content/vehicles_content.h"

namespace {

// The scene's vehicle table holds at most this many vehicles.
constexpr int kFleet = 23;

void BM_UpdateTwentyThreeGliders(benchmark::State& state) {
    FlatVehicleWorld world;
    std::vector<std::unique_ptr<VehicleObject>> fleet;
    for (int i = 0; i < kFleet; ++i) {
        fleet.emplace_back(make_vehicle(kGliderElements, kGlider, {i * 50.0f, 2000.0f, 0}, {0, -1.0f, 25.0f}));
        if (!fleet.back()) {
            state.SkipWithError("vehicle not built");
            return;
        }
    }
    for (auto _ : state) {
        world.next_frame();
        for (auto& v : fleet) vehicle_update(*v, false, world);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fleet.size()));
}
BENCHMARK(BM_UpdateTwentyThreeGliders)->Unit(benchmark::kMicrosecond);

// The demo vehicles written once into a private folder that stays current.
bool demo_world() {
    static const bool written = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorlan_vehicle_bench_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        std::filesystem::current_path(folder, ec);
        return !ec && write_vehicles_content(".");
    }();
    return written;
}

// The demo jet loaded and placed in a flat world, flying at 500 m or at rest on the ground.
std::unique_ptr<VehicleObject> demo_jet(FlatVehicleWorld& world, bool flying) {
    auto v = std::make_unique<VehicleObject>();
    if (!vehicle_load(*v, kDemoVehicles[kAirplane], 0)) return nullptr;
    v->mass_frame->scene_frame_set_position(0, flying ? 500.0f : 0.0f, 0);
    vehicle_place(*v, world, 0, 0, 0, flying);
    return v;
}

// A round's hit test against the demo jet in flight: one passing 30 m over it (a miss), or
// one through the left aileron (a hit; the aileron takes two a level, so each hit only
// counts and reports, and the count is cleared for the next).
void BM_JetHitTest(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    FlatVehicleWorld world;
    auto v = demo_jet(world, true);
    SceneFrame* aileron = v ? vehicle_find_named_frame(v->damage_models[0], "aileronl") : nullptr;
    if (!aileron) return state.SkipWithError("no jet with a left aileron to hit");
    const bool hit = state.range(0) != 0;
    v->damage_models[0]->enabled = 1;
    v->damage_models[0]->scene_frame_update_transform();
    const Vec3 centre = 0.5f * (aileron->box_min + aileron->box_max);
    const Vec3 on_part = aileron->scene_frame_world_point(centre.x, centre.y, centre.z);
    v->damage_models[0]->enabled = 0;
    const Vec3 at = hit ? on_part : v->mass_frame->scene_frame_pos() + Vec3{0, 30, 0};
    int64_t hits = 0;
    for (auto _ : state) {
        hits += vehicle_hit_test(*v, world, at, Vec3{0, 0, 300}) ? 1 : 0;
        if (hit) v->damage_parts.clear();
    }
    if (hits != (hit ? state.iterations() : 0)) state.SkipWithError("the round did not do what it should");
}
BENCHMARK(BM_JetHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The crash damage test of the demo jet at rest touching the ground at 0.9 m/s: every part
// is posed and its corners tested against the surface; no level rises at that speed.
void BM_JetCrashDamage(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    FlatVehicleWorld world;
    auto v = demo_jet(world, false);
    if (!v || !v->damage_models[0]) return state.SkipWithError("no jet with a damage model");
    for (auto _ : state) vehicle_crash_damage(*v, world, kCrashGround, 0.9f);
    bool damaged = v->broken;
    for (const DamagePart& d : v->damage_parts) damaged = damaged || d.level > 0;
    if (damaged) state.SkipWithError("the touch damaged the jet");
    state.counters["parts_touching"] = static_cast<double>(v->damage_parts.size());
}
BENCHMARK(BM_JetCrashDamage)->Unit(benchmark::kMicrosecond);

// A weapon that does nothing, as a station holds it.
class IdleWeapon : public Weapon {};

// The weapons step of the demo jet with twelve idle stations in one group, the player aboard
// aiming the selected one, so that all twelve slew and update each frame.
void BM_WeaponsStepTwelveStations(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    FlatVehicleWorld world;
    auto v = demo_jet(world, true);
    if (!v) return state.SkipWithError("jet not loaded");
    vehicle_release_stations(*v);
    for (int i = 0; i < kMaxStations; ++i) {
        v->station_weapons[i] = new IdleWeapon;
        v->station_weapons[i]->weapon_group = 1;
    }
    v->station_count = kMaxStations;
    v->selected_station = 1;
    v->cockpit = true;
    for (auto _ : state) {
        world.look_heading += 0.001f;
        vehicle_update_weapons(*v, world);
    }
    state.SetItemsProcessed(state.iterations() * kMaxStations);
}
BENCHMARK(BM_WeaponsStepTwelveStations)->Unit(benchmark::kMicrosecond);

// A demo vehicle under way: flying kinds at 500 m, surface kinds on a sea with the engine
// running, the balloon burning; each goes back to its start every ten seconds.
struct Underway {
    std::unique_ptr<VehicleObject> v;
    Vec3 start;
    bool flying = true;
    int frames = 0;

    bool load(int32_t type, FlatVehicleWorld& world, float x) {
        v = std::make_unique<VehicleObject>();
        if (!vehicle_load(*v, kDemoVehicles[type], 0)) return false;
        flying = type != kAuto && type != kBoat && type != kSub && type != kBalloon;
        start = {x, flying ? 500.0f : 0.0f, 0};
        restart(world);
        return true;
    }
    void restart(FlatVehicleWorld& world) {
        v->mass_frame->scene_frame_set_position(start.x, start.y, start.z);
        vehicle_place(*v, world, 0, 0, 0, flying);
        v->autopilot_on = false;
        v->engine_on = v->has_engine != 0;
        v->controls[kInputThrottle] = v->type == kBoat ? 1.0f : 0.8f;
        v->flow_held = true;
        v->flow_input = v->type == kSub ? -0.5f : -1.0f;
        frames = 0;
    }
    void frame(FlatVehicleWorld& world) {
        if (++frames > 600) restart(world);
        vehicle_update(*v, false, world);
    }
};

// Land at 0 m with a sea over it at 0.5 m: aircraft fly over, boats float on it.
struct BenchWorld : FlatVehicleWorld {
    BenchWorld() {
        ground = -30.0f;
        frame.sea_level = 0.0f;
        settings.step_time_ms = 10;
    }
};

void BM_BuiltinFrameOfEachKind(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    BenchWorld world;
    Underway u;
    if (!u.load(static_cast<int32_t>(state.range(0)), world, 0)) return state.SkipWithError("vehicle not loaded");
    for (auto _ : state) {
        world.next_frame();
        u.frame(world);
    }
    state.SetLabel(kDemoVehicles[state.range(0)]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuiltinFrameOfEachKind)->DenseRange(kHangGlider, kBalloon)->Unit(benchmark::kMicrosecond);

void BM_BuiltinFrameOfTwentyThreeMixed(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    BenchWorld world;
    std::vector<Underway> fleet(kFleet);
    for (int i = 0; i < kFleet; ++i)
        if (!fleet[i].load(i % 13, world, i * 100.0f)) return state.SkipWithError("vehicle not loaded");
    for (auto _ : state) {
        world.next_frame();
        for (Underway& u : fleet) u.frame(world);
    }
    state.SetItemsProcessed(state.iterations() * kFleet);
}
BENCHMARK(BM_BuiltinFrameOfTwentyThreeMixed)->Unit(benchmark::kMicrosecond);

// The visuals alone of 23 demo vehicles seen near, inputs moving: what the per-frame
// update adds for a visible vehicle over its physics.
void BM_VisualsOfTwentyThreeMixed(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    BenchWorld world;
    std::vector<Underway> fleet(kFleet);
    for (int i = 0; i < kFleet; ++i)
        if (!fleet[i].load(i % 13, world, i * 100.0f)) return state.SkipWithError("vehicle not loaded");
    int frame = 0;
    for (auto _ : state) {
        world.next_frame();
        const float t = 0.05f * float(++frame);
        for (Underway& u : fleet) {
            VehicleObject& v = *u.v;
            v.smoothed_inputs[0] = v.controls[kInputRoll] = std::sin(t);
            v.smoothed_inputs[1] = v.controls[kInputPitch] = std::cos(t);
            vehicle_update_visuals(v, world);
            vehicle_update_effects(v, world);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFleet);
}
BENCHMARK(BM_VisualsOfTwentyThreeMixed)->Unit(benchmark::kMicrosecond);

// Draw calls of one demo vehicle in each of its passes on the null device: shadow
// (stencil), model (opaque), model and parts, cockpit.
void BM_DrawsPerPassOfEachKind(benchmark::State& state) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    Window window;
    if (!window.create(WindowBackend::null, "bench", 0, 0, 640, 480)) return state.SkipWithError("no window");
    RenderAdapter adapter(RenderBackendKind::null);
    app().device = adapter.create_device(&window, PresentParameters{});
    if (!app().device) return state.SkipWithError("no device");
    {
        BenchWorld world;
        Underway u;
        if (!u.load(static_cast<int32_t>(state.range(0)), world, 0)) return state.SkipWithError("vehicle not loaded");
        VehicleObject& v = *u.v;
        world.next_frame();
        u.frame(world);
        v.mass_frame->scene_frame_update_transform();
        RenderDevice& d = *app().device;
        Light sun;
        sun.type = light_directional;
        sun.direction = vec3_normalize({-0.35f, -1, 0.5f});
        scene_proxy().sun_light = &sun;
        uint64_t draws[4] = {};
        for (auto _ : state) {
            uint64_t before = d.stats().draws;
            v.vehicle_render_shadow();
            draws[0] = d.stats().draws - before;
            before = d.stats().draws;
            v.vehicle_render_model();
            draws[1] = d.stats().draws - before;
            before = d.stats().draws;
            v.vehicle_render();
            draws[2] = d.stats().draws - before;
            before = d.stats().draws;
            v.vehicle_render_cockpit_pass();
            draws[3] = d.stats().draws - before;
        }
        state.counters["shadow"] = double(draws[0]);
        state.counters["model"] = double(draws[1]);
        state.counters["model+parts"] = double(draws[2]);
        state.counters["cockpit"] = double(draws[3]);
        state.SetLabel(kDemoVehicles[state.range(0)]);
        scene_proxy().sun_light = nullptr;
    }
    app().texture_cache.release_all(app().device.get());
    app().device.reset();
}
BENCHMARK(BM_DrawsPerPassOfEachKind)->DenseRange(kHangGlider, kBalloon)->Unit(benchmark::kMicrosecond);

}  // namespace

static double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One frame of demo vehicles at rest before the camera on llvmpipe (SDL's offscreen
// driver), 1280 x 720: the thirteen kinds in two rows, or `count` of them (the kinds in
// turn) in rows of ten farther out; the argument's bit 0 turns the vehicle shaders on, bit
// 1 the shadows, bit 2 draws each vehicle on its own (its parts, its shadow's cover)
// instead of gathering the fleet's. Each frame ends with the back buffer read, so the timing holds the
// rasterising. "added_ms" is the frame less the same frame without vehicles (clear and read).
static void vehicles_in_view(benchmark::State& state, int count) {
    if (!demo_world()) return state.SkipWithError("demo vehicles not written");
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    constexpr uint32_t kWidth = 1280, kHeight = 720;
    Window window;
    if (!window.create(WindowBackend::sdl, "bench", 0, 0, kWidth, kHeight)) return state.SkipWithError("no window");
    // The vehicle programs, as the program's start-up registers them before its device.
    if (!register_node_programs()) return state.SkipWithError("vehicle programs not registered");
    RenderAdapter adapter(RenderBackendKind::gl);
    PresentParameters present;
    present.back_buffer_width = kWidth, present.back_buffer_height = kHeight;
    present.enable_auto_depth_stencil = true;
    present.presentation_interval = present_interval_immediate;
    app().device = adapter.create_device(&window, present);
    if (!app().device) return state.SkipWithError("no GL device");
    load_binary_resource(app().device.get());
    const bool shaders = (state.range(0) & 1) != 0, shadows = (state.range(0) & 2) != 0;
    const bool gathered = (state.range(0) & 4) == 0;
    {
        FlatVehicleWorld world;
        std::vector<std::unique_ptr<VehicleObject>> fleet;
        const bool rows_of_ten = count > kBalloon - kHangGlider + 1;
        for (int i = 0; i < count; ++i) {
            const int32_t type = kHangGlider + i % (kBalloon - kHangGlider + 1);
            auto v = std::make_unique<VehicleObject>();
            if (!vehicle_load(*v, kDemoVehicles[type], 0)) return state.SkipWithError("vehicle not loaded");
            if (rows_of_ten)
                v->mass_frame->scene_frame_set_position(float(i % 10) * 22.0f - 99.0f, 0, 40.0f + float(i / 10) * 30.0f);
            else
                v->mass_frame->scene_frame_set_position(float(type % 7 - 3) * 22.0f, 0, 60.0f + float(type / 7) * 40.0f);
            vehicle_place(*v, world, 0.3f, 0, 0, false);
            v->engine_on = v->has_engine != 0;
            v->controls[kInputThrottle] = 1.0f;
            vehicle_update(*v, false, world);
            v->mass_frame->scene_frame_update_transform();
            fleet.push_back(std::move(v));
        }
        RenderDevice& d = *app().device;
        Matrix projection = matrix_perspective_fov_lh(kPi / 4, float(kWidth) / kHeight, 0.5f, 2000.0f);
        float fov = kPi / 4, heading = 0;
        const Vec3 eye = rows_of_ten ? Vec3{0, 70, -150} : Vec3{0, 25, -30};
        const Vec3 at = rows_of_ten ? Vec3{0, 0, 160} : Vec3{0, 0, 75};
        const Matrix view = matrix_look_at_lh(eye, at, {0, 1, 0});
        Matrix camera;
        if (!matrix_inverse(camera, view)) camera = matrix_identity();
        SceneProxy& p = scene_proxy();
        p.camera_projection = p.camera_near_projection = &projection;
        p.camera_world = &camera;
        p.camera_fov = &fov;
        p.camera_heading = &heading;
        Light sun;
        sun.type = light_directional;
        sun.diffuse = {0.95f, 0.92f, 0.85f, 1};
        sun.ambient = {0.35f, 0.35f, 0.4f, 1};
        sun.direction = vec3_normalize({-0.35f, -1, 0.5f});
        p.sun_light = &sun;
        const int32_t sun_index = light_slot_alloc();
        App& a = app();
        a.use_vhc_shaders = a.vehicle_shader_pass = shaders;
        a.vehicle_shadow_pass = shadows;
        std::vector<uint8_t> rgba;
        uint32_t w = 0, h = 0;
        uint64_t draws = 0, primitives = 0;
        auto empty_frame = [&] {
            d.clear(clear_target | clear_zbuffer | clear_stencil, 0xFF8CB4DCu, 1, 0);
            return d.begin_scene() && d.end_scene() && d.read_pixels(back_buffer_surface(), rgba, w, h);
        };
        auto frame = [&] {
            const uint64_t before = d.stats().draws, primitives_before = d.stats().primitives;
            d.clear(clear_target | clear_zbuffer | clear_stencil, 0xFF8CB4DCu, 1, 0);
            if (!d.begin_scene()) return false;
            a.set_default_render_states(true);
            d.set_transform(transform_view, view);
            d.set_transform(transform_projection, projection);
            d.set_light(uint32_t(sun_index), sun);
            d.light_enable(uint32_t(sun_index), true);
            // As the scene hands its passes to the driver: all before the vehicles (here the
            // clear alone) is handed over before their first draw.
            d.submit();
            if (shadows) {
                if (gathered) scene_node_services().begin_vehicle_models();
                for (auto& v : fleet) v->vehicle_render_shadow();
                if (gathered) scene_node_services().end_vehicle_models(d);
                scene_proxy_draw_stencil_shadow(&d);
            }
            // As the scene draws them: the models gathered, each model's parts drawn together
            // (bit 2 of the argument draws each vehicle at once instead), then the parts.
            if (gathered) scene_node_services().begin_vehicle_models();
            for (auto& v : fleet) v->vehicle_render_model();
            if (gathered) scene_node_services().end_vehicle_models(d);
            for (auto& v : fleet) vehicle_render_parts(*v);
            draws = d.stats().draws - before;
            primitives = d.stats().primitives - primitives_before;
            return d.end_scene() && d.read_pixels(back_buffer_surface(), rgba, w, h);
        };
        // The programs and the driver's pipeline variants are built at the first draws.
        for (int i = 0; i < 3; ++i) (void)frame();
        constexpr int kEmptyFrames = 10;
        double empty = wall_seconds();
        for (int i = 0; i < kEmptyFrames; ++i)
            if (!empty_frame()) return state.SkipWithError("frame failed");
        empty = (wall_seconds() - empty) / kEmptyFrames;
        const double start = wall_seconds();
        for (auto _ : state)
            if (!frame()) return state.SkipWithError("frame failed");
        const double per_frame = (wall_seconds() - start) / double(state.iterations());
        // With QUORLAN_SHOTS set the last frame is kept, to compare the picture across changes.
        if (const char* folder = std::getenv("QUORLAN_SHOTS"); folder && *folder) {
            const std::string path = std::string(folder) + "/bench_" + std::to_string(count) + "_in_view_" +
                                     std::to_string(state.range(0)) + ".png";
            if (!d.save_png(back_buffer_surface(), path.c_str())) state.SkipWithError("picture not saved");
        }
        state.counters["added_ms"] = 1e3 * (per_frame - empty);
        state.counters["draws"] = double(draws);
        state.counters["triangles"] = double(primitives);
        static const char* const kLabels[] = {"plain", "shaders", "shadows", "shaders and shadows"};
        state.SetLabel(std::string(kLabels[state.range(0) & 3]) + (gathered ? "" : ", each part alone"));
        light_slot_free(sun_index);
        p.sun_light = nullptr;
        p.camera_projection = p.camera_near_projection = nullptr;
        p.camera_world = nullptr;
        p.camera_fov = p.camera_heading = nullptr;
    }
    app().texture_cache.release_all(app().device.get());
    load_binary_resource(nullptr);
    app().device.reset();
}
static void BM_ThirteenInViewOnLlvmpipe(benchmark::State& state) { vehicles_in_view(state, 13); }
static void BM_HundredInViewOnLlvmpipe(benchmark::State& state) { vehicles_in_view(state, 100); }
// The CPU column is the time of all the process's threads, the driver's rasterising ones too.
BENCHMARK(BM_ThirteenInViewOnLlvmpipe)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HundredInViewOnLlvmpipe)->DenseRange(0, 3)->Arg(7)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
