// The scenery-object node tests' set-up: a null render device as the
// program's device in a fresh current folder, a camera the hub points to, and
// a ground and a sea whose heights the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/platform_log.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

/// Ground and sea heights of the fixture's world, scene metres.
struct FixtureSurface {
    float ground = 0;           ///< everywhere, unless split
    float ground_west = 0;      ///< with split: the ground where x < 0
    bool split = false;
    float sea = -1000;          ///< sea surface height
};

inline FixtureSurface& fixture_surface() {
    static FixtureSurface s;
    return s;
}

/// A mono 16-bit wave of n silent frames at 22050 Hz (a sound file the tests load).
inline std::string wave_bytes(uint32_t n) {
    std::string w;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { w += char(v & 0xFF), w += char(v >> 8); };
    w += "RIFF", u32(36 + 2 * n), w += "WAVEfmt ", u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    w += "data", u32(2 * n), w.append(size_t(2 * n), '\0');
    return w;
}

class ObjectsTest : public testing::Test {
protected:
    NeighboursScope neighbours_scope;
    ProbeLand land;
    ProbeSea sea;

    void SetUp() override {
        fixture_surface() = FixtureSurface{};
        land.ground = [](float x, float, float& h) {
            const FixtureSurface& s = fixture_surface();
            h = s.split && x < 0 ? s.ground_west : s.ground;
        };
        sea.height = [](float, float, float& h) { h = fixture_surface().sea; };
        neighbours().land = &land;
        neighbours().sea = &sea;
        App& a = app();
        a.log_path = nullptr;
        a.log.clear();
        // The readers' counted faults come through the platform's log, as in the program.
        set_platform_log_sink(log_platform_line);
        a.paused = 0;
        ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        a.device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(a.device);
        a.render_all = 1;
        SceneProxy& p = scene_proxy();
        saved_tick = p.tick;
        p.tick = 100000;
        p.frame_time = 0.05f;
        p.sim_step = 0.05f;
        p.objects_complexity = 1.0f;
        p.night = 0;
        p.editor_mode = 0;
        for (float& o : p.origin_offset) o = 0;
        p.current_x = p.current_z = 0;
        place_camera({0, 2, -50}, 0);
        p.camera_world = &camera;
        p.camera_view = &view;
        p.camera_heading_matrix = &yaw;
        p.camera_fov = &fov;
        msvc_srand(1);
    }

    void TearDown() override {
        set_platform_log_sink(nullptr);
        App& a = app();
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        a.render_all = 0;
        SceneProxy& p = scene_proxy();
        p.camera_world = nullptr;
        p.camera_view = nullptr;
        p.camera_heading_matrix = nullptr;
        p.camera_fov = nullptr;
        p.tick = saved_tick;
        p.objects_complexity = 0.5f;
    }

    /// The camera at `at` looking along its heading (radians from +z towards +x).
    void place_camera(const Vec3& at, float heading) {
        yaw = matrix_rotation_y(heading);
        camera = yaw;
        camera._41 = at.x, camera._42 = at.y, camera._43 = at.z;
        view = matrix_look_at_lh(at, at + Vec3{std::sin(heading), 0, std::cos(heading)}, {0, 1, 0});
    }

    RenderDevice& device() { return *app().device; }
    uint64_t draws() const { return app().device->stats().draws; }
    uint64_t primitives() const { return app().device->stats().primitives; }
    std::string log_text() const {
        std::string text(kLogBufferSize, '\0');
        app().log.copy_text(text.data(), text.size());
        return text.c_str();
    }
    static void write_file(const char* path, const std::string& text) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    TempFolder folder{"quorlan_objects_"};
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    Matrix camera, view, yaw;
    float fov = 0.785f;
    uint32_t saved_tick = 0;
};
