#include "shot_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/faces/scenery_nodes.h"
#include "app/settings_file.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "program/wiring.h"
#include "scene/gui/overlay.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "terrain/terrain_local.h"

namespace {

// Over the airfield, where the first flight starts and loads the demo scenery.
constexpr float kStartEast = 21600, kStartNorth = 9800, kStartAltitude = 300;
// Start value of the ground query, which only raises it.
constexpr float kNoHeight = -1.0e6f;

struct HarnessState {
    std::unique_ptr<TempFolder> world;
    ElevationHeader demo;
    bool started = false;
};

HarnessState& state() {
    static HarnessState s;
    return s;
}

std::string shots_folder() {
    const char* env = std::getenv("QUORLAN_SHOTS");
    return env && env[0] ? env : "/tmp/quorlan_shots";
}

// The altitude (metres) of the ground or the water below the camera.
float surface_below_camera(Scene& s) {
    const SceneProxy& p = scene_proxy();
    const Vec3 at = s.scene_frame_pos();
    float ground = kNoHeight;
    scene_proxy_ground_height(at.x, at.z, ground);
    return std::max(ground + p.origin_offset[1], p.sea_level);
}

uint32_t distinct_colours(const std::vector<uint8_t>& rgba) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.insert(uint32_t(rgba[i] >> 3) << 10 | uint32_t(rgba[i + 1] >> 3) << 5 | uint32_t(rgba[i + 2] >> 3));
    return uint32_t(colours.size());
}

// Takes of each timed pass, the best kept: $QUORLAN_SHOT_TAKES (1 to 20, 1 by default).
int pass_takes() {
    const char* env = std::getenv("QUORLAN_SHOT_TAKES");
    return env ? std::clamp(std::atoi(env), 1, 20) : 1;
}

// CPU time of the whole process (the driver's threads too), milliseconds: steadier
// than the wall clock on a machine that other jobs keep busy.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Times one of the land's passes drawn alone over the frame just drawn, set up
// as the frame sets it (pass, default states, camera projection), after
// `prepare` (untimed); the read-back makes the device finish, and a read-back
// alone is taken off.
template <class Draw, class Prepare>
void time_pass(Scene& s, Draw&& draw, ShotPass& out, Prepare&& prepare) {
    RenderDevice* device = app().device.get();
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    using Clock = std::chrono::steady_clock;
    const auto r0 = Clock::now();
    const double rc0 = process_cpu_ms();
    (void)device->read_pixels(back_buffer_surface(), rgba, w, h);
    const auto r1 = Clock::now();
    const double read_cpu = process_cpu_ms() - rc0;
    const int takes = pass_takes();
    for (int take = 0; take < takes; ++take) {
        s.set_render_pass(scene_proxy().camera_above_water != 0, 0);
        app().set_default_render_states(true);
        s.camera_set_projection_on(device, 0);
        prepare();
        const RenderStats before = device->stats();
        const auto t0 = Clock::now();
        const double c0 = process_cpu_ms();
        draw();
        (void)device->read_pixels(back_buffer_surface(), rgba, w, h);
        const auto t1 = Clock::now();
        const double cpu = std::max(0.0, process_cpu_ms() - c0 - read_cpu);
        const RenderStats& after = device->stats();
        const double ms = std::max(0.0, std::chrono::duration<double, std::milli>((t1 - t0) - (r1 - r0)).count());
        if (take == 0 || ms < out.ms) out.ms = ms;
        if (take == 0 || cpu < out.cpu_ms) out.cpu_ms = cpu;
        out.draws = after.draws - before.draws;
        out.primitives = after.primitives - before.primitives;
    }
}

template <class Draw>
void time_pass(Scene& s, Draw&& draw, ShotPass& out) {
    time_pass(s, draw, out, [] {});
}

// The land's vegetation arrays as its main pass draws them without object shadows.
void draw_vegetation() {
    LandObject& land = static_cast<LandObject&>(*neighbours().land);
    if (!land.vegetation_active) return;
    for (SceneFrame* node : land.vegetation)
        if (node) neighbours().scenery_nodes->scenery_array_render(*node, false);
}

}  // namespace

void ShotHarness::demo_to_geo(float east, float north, float& longitude, float& latitude) {
    const ElevationHeader& d = state().demo;
    const double cell = elevation_cell_size(d);
    const double lat = d.south + (d.north - d.south) * (north / cell) / d.rows;
    latitude = float(lat);
    longitude = float(((east / cell) / d.columns - 0.5) * (d.east - d.west) / std::cos(lat / kDegreesPerRadian) +
                      (d.west + d.east) / 2);
}

bool ShotHarness::start() {
    HarnessState& h = state();
    if (h.started) return true;
    keep_sdl_video_loaded();
    h.world = std::make_unique<TempFolder>("quorlan_shots_world_");
    if (!copy_demo_world(".")) {
        ADD_FAILURE() << "the demo world could not be written";
        return false;
    }
    std::string header;
    {
        std::vector<uint8_t> bytes;
        if (!read_file("scenery/demo/demo.hdr", bytes, 1 << 16) ||
            !parse_elevation_header(reinterpret_cast<const char*>(bytes.data()), bytes.size(), h.demo)) {
            ADD_FAILURE() << "the demo scenery's header does not read";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(shots_folder(), ec);

    App& a = app();
    if (!open_gl_program_window(int(kShotWidth), int(kShotHeight))) {
        ADD_FAILURE() << "no main window";
        return false;
    }
    Scene& s = scene();
    if (!s.scene_startup()) {
        ADD_FAILURE() << "the program's start-up failed";
        return false;
    }
    float lon = 0, lat = 0;
    demo_to_geo(kStartEast, kStartNorth, lon, lat);
    scene_proxy_start_free_flight(s, lon, lat, kStartAltitude, 0, "");
    // As the Free Flight window does when it starts a flight: the title screen gives way to the
    // in-flight menu bar, so that the shots show what a player sees.
    a.front_end = 0;
    overlay().pending_screen_command = 1;
    if (!scene_proxy().scenery_loaded) {
        ADD_FAILURE() << "the demo scenery did not load";
        return false;
    }
    h.started = true;
    return true;
}

bool ShotHarness::take(const ShotPose& pose, ShotResult& out, int settle_frames) {
    if (!state().started) return false;
    App& a = app();
    Scene& s = scene();
    SceneProxy& p = scene_proxy();
    RenderDevice* device = a.device.get();
    if (!device) return false;

    // The pose's settings, through the program's own reader; the rest stay.
    const SettingsTargets targets = program_settings_targets(&s.normal_fov, &s.fov);
    const std::string saved = format_settings(targets);
    if (pose.settings) parse_settings(pose.settings, std::strlen(pose.settings), targets);

    float lon = 0, lat = 0;
    demo_to_geo(pose.east, pose.north, lon, lat);
    const float heading = pose.heading / kDegreesPerRadian;
    p.time_of_day = pose.time_of_day;
    p.day_counter = pose.day_counter;
    // A first placement loads the scenery below; the second puts the camera
    // at its height over what lies there.
    if (pose.vehicle) {
        // The flight starts in the vehicle over the surface below; the chase camera looks on.
        scene_proxy_start_free_flight(s, lon, lat, std::max(pose.height, 0.0f), heading, pose.vehicle);
        if (!s.current_vehicle) {
            ADD_FAILURE() << pose.vehicle << " did not load";
            return false;
        }
        a.front_end = 0;
        s.look_yaw = s.view_control.look_yaw = 0;
        if (pose.cockpit) {
            // The flight starts in the cockpit; the pose's pitch tilts the pilot's head.
            s.look_pitch = s.view_control.look_pitch = pose.pitch / kDegreesPerRadian;
        } else {
            // From the cockpit to the padlock view, then to the chase view, already turned
            // with the vehicle; the pose's pitch looks down on it from behind and above.
            scene_toggle_chase_view(s);
            scene_toggle_chase_view(s);
            if (s.target)
                s.chase_heading = s.target->scene_frame_heading(), s.chase_pitch = s.target->scene_frame_pitch();
            s.look_pitch = s.view_control.look_pitch = -pose.pitch / kDegreesPerRadian;
        }
        if (pose.prepare) pose.prepare(*s.current_vehicle);
    } else {
        scene_proxy_start_free_flight(s, lon, lat, std::max(pose.height, 0.0f) + kStartAltitude, heading, "");
        if (p.low_altitude) scene_proxy_set_world_position(lon, lat, surface_below_camera(s) + pose.height);
        else scene_proxy_set_world_position(lon, lat, pose.height);
        a.front_end = 0;
        s.look_yaw = s.view_control.look_yaw = -heading;
        s.look_pitch = s.view_control.look_pitch = pose.pitch / kDegreesPerRadian;
    }
    p.time_of_day = pose.time_of_day;
    p.day_counter = pose.day_counter;

    for (int i = 0; i < std::max(1, settle_frames); ++i) {
        s.scene_frame_move();
        p.time_of_day = pose.time_of_day;
        s.scene_render();
    }
    const RenderStats before = device->stats();
    const auto t0 = std::chrono::steady_clock::now();
    s.scene_render();
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    const bool read = device->read_pixels(back_buffer_surface(), rgba, w, h);
    const auto t1 = std::chrono::steady_clock::now();
    const RenderStats& after = device->stats();

    out = ShotResult{};
    out.picture = shots_folder() + "/" + pose.name + ".png";
    out.frame_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    out.draws = after.draws - before.draws;
    out.primitives = after.primitives - before.primitives;
    out.low_altitude = p.low_altitude != 0;
    out.distinct_colours = read ? distinct_colours(rgba) : 0;
    const bool saved_png = device->save_png(back_buffer_surface(), out.picture.c_str());
    if (out.low_altitude) {
        time_pass(s, [] { neighbours().land->land_render_terrain(); }, out.terrain);
        time_pass(s, draw_vegetation, out.vegetation);
        // The sea as the frame draws it: over the land's terrain alone, which hides
        // some of it (over the whole frame its own depth would hide all of it).
        time_pass(s, [] { neighbours().sea->sea_render(0); }, out.sea, [device] {
            device->clear(clear_target | clear_zbuffer | clear_stencil, 0, 1.0f, 0);
            neighbours().land->land_render_terrain();
            std::vector<uint8_t> finished;
            uint32_t fw = 0, fh = 0;
            (void)device->read_pixels(back_buffer_surface(), finished, fw, fh);
        });
        // The sea makes its pictures in its update while it is near (its waves live).
        if (a.waves_active)
            time_pass(s, [&a] {
                if (a.use_refmap) scene_proxy_sea_pass_a();
                if (a.use_refrac) scene_proxy_sea_pass_b();
            }, out.sea_maps);
    }

    parse_settings(saved.data(), saved.size(), targets);
    return read && saved_png && w == kShotWidth && h == kShotHeight;
}

bool ShotHarness::hold_camera(const Vec3& eye, const Vec3& target) {
    if (!state().started) return false;
    Scene& s = scene();
    // As when the frame the camera chases goes away: the camera stays where it is put.
    s.target = nullptr;
    s.padlock = 0;
    s.scene_frame_set_position(eye.x, eye.y, eye.z);
    s.scene_frame_update_transform();
    const Vec3 d = target - eye;
    s.look_yaw = s.view_control.look_yaw = -std::atan2(d.x, d.z);
    s.look_pitch = s.view_control.look_pitch = std::atan2(d.y, std::hypot(d.x, d.z));
    return true;
}

bool ShotHarness::save(const char* name, int frames) {
    RenderDevice* device = app().device.get();
    if (!state().started || !device) return false;
    Scene& s = scene();
    for (int i = 0; i < frames; ++i) {
        s.scene_frame_move();
        s.scene_render();
    }
    const std::string path = shots_folder() + "/" + name + ".png";
    return device->save_png(back_buffer_surface(), path.c_str());
}

bool ShotHarness::draw_again(std::vector<uint8_t>& rgba, uint64_t* draws) {
    RenderDevice* device = app().device.get();
    if (!state().started || !device) return false;
    const uint64_t before = device->stats().draws;
    scene().scene_render();
    if (draws) *draws = device->stats().draws - before;
    uint32_t w = 0, h = 0;
    return device->read_pixels(back_buffer_surface(), rgba, w, h) && !rgba.empty();
}

size_t differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

void ShotHarness::stop() {
    HarnessState& h = state();
    if (h.started) scene().scene_shutdown();
    h.started = false;
    h.world.reset();
}
