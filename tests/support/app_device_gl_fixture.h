// A GL test whose device is the application's own: the scene's nodes and
// passes draw through app().device and read the camera the hub publishes, so
// the fixture opens that device, publishes its projection, and puts both back
// as a fresh application has them after each test. For GL tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/math3d.h"
#include "tests/support/gl_device_fixture.h"

/// A test drawing through app().device on the fixture's window.
struct GlAppDeviceTest : GlDeviceTest {
    /// Opens app().device on a `width` x `height` window titled `title`, draws
    /// every subset (render_all) and publishes `projection` with the field of
    /// view `fov` and the far plane `far_plane` (near 0.5 m) as the hub's
    /// camera projection; a failure is fatal to the test, and to a SetUp that
    /// calls this through ASSERT_NO_FATAL_FAILURE.
    void open_app_device(uint32_t width, uint32_t height, const char* title, float fov, float far_plane) {
        keep_sdl_video_loaded();
        app().log_path = nullptr;
        app().device = create_test_device(window, adapter, width, height, title);
        ASSERT_TRUE(app().device);
        app().render_all = 1;
        projection = matrix_perspective_fov_lh(fov, float(width) / float(height), 0.5f, far_plane);
        scene_proxy().camera_projection = &projection;
    }

    /// Ends the scene, reads the back buffer into `rgba` and keeps it as the PNG `picture`.
    void finish(const char* picture) {
        RenderDevice& d = *app().device;
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        (void)d.save_png(back_buffer_surface(), picture);
    }

    /// Red, green and blue of the last picture's pixel where the world point `p` lands.
    void pixel_of(const Vec3& p, int& r, int& g, int& b) const {
        const Viewport vp{0, 0, w, h, 0, 1};
        const Vec3 s = vec3_project(p, vp, projection, view, Matrix());
        const size_t i = (size_t(s.y) * w + size_t(s.x)) * 4;
        r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
    }

    // See: ::testing::Test::TearDown
    void TearDown() override {
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        app().render_all = 0;
        scene_proxy().camera_projection = nullptr;
    }

    Matrix projection;  ///< The hub's camera projection while the test runs.
    Matrix view;        ///< The view the test draws with; pixel_of() projects through it.
};

/// Writes a 2 x 2 pure red 24-bit BMP at `path`.
inline void write_red_bmp(const char* path) {
    std::vector<uint8_t> f(54 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<uint32_t>(f.size()));
    put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 2);
    f[26] = 1, f[28] = 24;
    for (size_t px = 0; px < 4; ++px) f[54 + (px / 2) * 8 + (px % 2) * 3 + 2] = 255;
    if (FILE* out = std::fopen(path, "wb")) {
        std::fwrite(f.data(), 1, f.size(), out);
        std::fclose(out);
    }
}
