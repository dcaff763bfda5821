// The program's own application and scene on the GL backend (llvmpipe, SDL's
// offscreen driver): the application opens its main window and the scene's
// start-up makes the device, as the program does. For GL tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/d3d_app.h"
#include "app/scene.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/null_neighbours.h"

/// A test with an application and a scene started on the GL backend; both are
/// released after each test, the scene first.
struct GlSceneTest : ::testing::Test {
    /// Opens the application's main window with a 640x480 pixel client area and
    /// starts a scene with `factories` (its land, say); a failure is fatal to the
    /// test, and to a SetUp that calls this through ASSERT_NO_FATAL_FAILURE.
    void start_scene(const NeighbourFactories& factories) {
        keep_sdl_video_loaded();
        a->log_path = nullptr;
        a->window_backend = WindowBackend::sdl;
        a->render_backend = RenderBackendKind::gl;
        std::snprintf(a->window_title, sizeof a->window_title, "%s", "Quorlan");
        ASSERT_TRUE(a->create_main_window());
        a->hwnd->set_placement(0, 0, 640, 480);
        scene = std::make_unique<Scene>(*a, factories);
        ASSERT_TRUE(scene->scene_startup());
    }

    // See: ::testing::Test::TearDown
    void TearDown() override {
        scene.reset();
        a.reset();
    }

    std::unique_ptr<D3DApp> a = std::make_unique<D3DApp>();  ///< The application; its device once started.
    std::unique_ptr<Scene> scene;                             ///< The scene; null until start_scene().
};
