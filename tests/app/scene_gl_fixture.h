// The program's own application and scene on the GL backend (llvmpipe, SDL's
// offscreen driver): the application opens its main window and the scene's
// start-up makes the device, as the program does. For GL tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/app.h"
#include "app/scene.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/null_neighbours.h"
#include "tests/support/temp_folder.h"

/// A vertex in the layout set_vertex_colour_states() selects.
struct ColouredVertex {
    float x, y, z;  ///< Position, metres in world space.
    uint32_t c;     ///< Colour, ARGB.
};

/// Sets `d` to draw ColouredVertex geometry in its vertex colours: unlit,
/// untextured, both faces, with the world matrix the identity. Fog stays as it is.
inline void set_vertex_colour_states(RenderDevice& d) {
    d.set_render_state(rs_lighting, 0);
    d.set_render_state(rs_cullmode, cull_none);
    d.set_texture(0, TextureHandle{});
    d.set_texture_stage_state(0, tss_colorop, top_selectarg2);
    d.set_texture_stage_state(0, tss_colorarg2, ta_diffuse);
    d.set_texture_stage_state(0, tss_alphaop, top_selectarg2);
    d.set_texture_stage_state(0, tss_alphaarg2, ta_diffuse);
    d.set_transform(transform_world, matrix_identity());
    (void)d.set_fvf(fvf_xyz | fvf_diffuse);
}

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
        a->window->set_placement(0, 0, 640, 480);
        scene = std::make_unique<Scene>(*a, factories);
        ASSERT_TRUE(scene->scene_startup());
    }

    // See: ::testing::Test::TearDown
    void TearDown() override {
        scene.reset();
        a.reset();
    }

    TempFolder folder{"quorlan_gl_scene_"};  ///< Current while the test runs: the scene reads and writes lumo.ini here.
    std::unique_ptr<App> a = std::make_unique<App>();  ///< The application; its device once started.
    std::unique_ptr<Scene> scene;                             ///< The scene; null until start_scene().
};
