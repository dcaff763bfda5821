// The set-up every GL test shares: SDL's offscreen video driver, a GL device on
// a window of a given size, and the back buffer read back as pixels. Header
// only, so that the test programs without GL (which also compile
// tests/support/*.cpp) need nothing from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/render_device.h"
#include "platform/window.h"

/// Selects SDL's offscreen video driver (unless one is already chosen) and opens
/// one hidden 8x8 window that stays open for the whole run. While it is open SDL
/// keeps its video driver and the GL driver loaded between tests, so the leak
/// checker can attribute (and filter) the driver's own lasting allocations.
/// Safe to call any number of times; only the first call opens the window.
inline void keep_sdl_video_loaded() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static Window* keep = [] {
        auto* w = new Window;  // never closed: it must outlive every test
        (void)w->create(WindowBackend::sdl, "keep", 0, 0, 8, 8);
        return w;
    }();
    (void)keep;
}

/// Opens `window` at 0, 0 with a client area of `width` x `height` pixels (> 0)
/// titled `title`, and a device of `adapter` on it whose back buffer has that
/// size; `params` gives the rest of the presentation (its back-buffer size is
/// replaced). Null, with the failure added to the running test, when the
/// window or the device cannot be made.
[[nodiscard]] inline std::unique_ptr<RenderDevice> create_test_device(Window& window, RenderAdapter& adapter,
                                                                      uint32_t width, uint32_t height,
                                                                      const char* title,
                                                                      PresentParameters params = {}) {
    keep_sdl_video_loaded();
    if (!window.create(WindowBackend::sdl, title, 0, 0, static_cast<int>(width), static_cast<int>(height))) {
        ADD_FAILURE() << "no " << width << "x" << height << " window \"" << title << "\"";
        return nullptr;
    }
    params.back_buffer_width = width;
    params.back_buffer_height = height;
    return adapter.create_device(&window, params);
}

/// A test with a GL device on its own window: a fixture calls make_device() from
/// its SetUp; the device is released after each test, before the window closes.
struct GlDeviceTest : ::testing::Test {
    /// Makes `dev` on `window` (see create_test_device); a failure is fatal to
    /// the test, and to a SetUp that calls this through ASSERT_NO_FATAL_FAILURE.
    void make_device(uint32_t width, uint32_t height, const char* title, const PresentParameters& params = {}) {
        dev = create_test_device(window, adapter, width, height, title, params);
        ASSERT_TRUE(dev);
    }
    /// Reads the back buffer into `rgba` (4 bytes a pixel, top row first) and its
    /// size in pixels into `w` and `h`; false when the device cannot read it.
    [[nodiscard]] bool read_back() { return dev->read_pixels(back_buffer_surface(), rgba, w, h); }

    /// Sets the blending the application's device starts with: source alpha over
    /// what is drawn, texture times vertex colour in both colour and alpha.
    void set_default_blend_states() {
        dev->set_render_state(rs_alphablendenable, 1);
        dev->set_render_state(rs_srcblend, blend_srcalpha);
        dev->set_render_state(rs_destblend, blend_invsrcalpha);
        dev->set_texture_stage_state(0, tss_colorop, top_modulate);
        dev->set_texture_stage_state(0, tss_colorarg1, ta_texture);
        dev->set_texture_stage_state(0, tss_colorarg2, ta_diffuse);
        dev->set_texture_stage_state(0, tss_alphaop, top_modulate);
        dev->set_texture_stage_state(0, tss_alphaarg1, ta_texture);
        dev->set_texture_stage_state(0, tss_alphaarg2, ta_diffuse);
    }

    // See: ::testing::Test::TearDown
    void TearDown() override { dev.reset(); }

    Window window;                                  ///< The window the device draws into.
    RenderAdapter adapter{RenderBackendKind::gl};   ///< Makes the device.
    std::unique_ptr<RenderDevice> dev;              ///< The device; null when none could be made.
    std::vector<uint8_t> rgba;                      ///< The last picture read_back() read.
    uint32_t w = 0, h = 0;                          ///< Its size, pixels.
};
