// A hub set up for scene-frame tests: a camera matrix at a chosen place, a
// fixed simulation step and tick, and a flat ground whose height a test picks.
// Everything the fixture changes in the shared hub is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "support/null_neighbours.h"

class HubTest : public testing::Test {
protected:
    void SetUp() override {
        SceneProxy& p = scene_proxy();
        probe_land.ground = [](float, float, float& h) { h = ground_level; };
        neighbours().land = &probe_land;
        p.camera_world = &camera;
        p.camera_view = &view;
        p.camera_projection = &projection;
        p.sim_step = 0.01f;
        p.tick = 1000;
        p.objects_max = 5000;
        p.no_origin_shift = 1;
        p.origin_shift = Vec3();
        p.wind_x = 0;
        p.wind_z = 0;
        p.wind_speed = 0;
        ground_level = 0;
        app().log_path = nullptr;  // the tests' application writes no log file at exit
        app().render_all = 0;
    }
    void TearDown() override {
        SceneProxy& p = scene_proxy();
        if (p.camera_world == &camera) p.camera_world = nullptr;
        if (p.camera_view == &view) p.camera_view = nullptr;
        if (p.camera_projection == &projection) p.camera_projection = nullptr;
        app().render_all = 0;
    }
    // Puts the camera at (x, y, z) looking along +z with a 90 degree square view.
    void place_camera(float x, float y, float z) {
        camera = matrix_translation(x, y, z);
        view = matrix_translation(-x, -y, -z);
        projection = matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 10000.0f);
    }

    static inline float ground_level = 0;
    NeighboursScope neighbours_scope;
    ProbeLand probe_land;
    Matrix camera, view, projection;
};
