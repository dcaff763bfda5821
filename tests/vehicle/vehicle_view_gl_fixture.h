// A vehicle seen on llvmpipe as the scene's passes see it: the application's
// device at 480 x 270, a camera published through the hub, one directional
// light taken from the device's light pool (so that a vehicle's own lights take
// others) and lit, vertex-coloured ground under it.
#pragma once

#include <cmath>
#include <cstdint>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/light_node.h"
#include "support/null_neighbours.h"
#include "tests/support/gl_device_fixture.h"

inline constexpr uint32_t kVehicleViewWidth = 480, kVehicleViewHeight = 270;

/// One vertex of the ground: position, normal and colour.
struct GroundVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
};

struct GlVehicleView : GlDeviceTest {
    Matrix projection, near_projection, camera;
    float fov = kPi / 4, heading = 0;
    Light light;
    int32_t light_index = -1;
    NeighboursScope scope;

    /// Opens the application's device (`title` names its window) and publishes
    /// the camera and `l` as the hub's sun.
    void open_view(const char* title, const Light& l) {
        keep_sdl_video_loaded();
        app().log_path = nullptr;
        app().device = create_test_device(window, adapter, kVehicleViewWidth, kVehicleViewHeight, title);
        ASSERT_TRUE(app().device);
        const float aspect = float(kVehicleViewWidth) / float(kVehicleViewHeight);
        projection = matrix_perspective_fov_lh(fov, aspect, 0.5f, 2000.0f);
        near_projection = matrix_perspective_fov_lh(fov, aspect, 0.1f, 1000.0f);
        SceneProxy& p = scene_proxy();
        p.camera_projection = &projection;
        p.camera_near_projection = &near_projection;
        p.camera_world = &camera;
        p.camera_fov = &fov;
        p.camera_heading = &heading;
        light = l;
        p.sun_light = &light;
        light_index = light_slot_alloc();
    }
    void TearDown() override {
        SceneProxy& p = scene_proxy();
        p.camera_projection = p.camera_near_projection = nullptr;
        p.camera_world = nullptr;
        p.camera_fov = p.camera_heading = nullptr;
        p.sun_light = nullptr;
        light_slot_free(light_index);
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        GlDeviceTest::TearDown();
    }

    /// Puts the camera at `eye` looking at `at`, for the device and the hub.
    void look(const Vec3& eye, const Vec3& at) {
        const Matrix view = matrix_look_at_lh(eye, at, {0, 1, 0});
        if (!matrix_inverse(camera, view)) camera = matrix_identity();
        heading = std::atan2(at.x - eye.x, at.z - eye.z);
        app().device->set_transform(transform_view, view);
        app().device->set_transform(transform_projection, projection);
    }

    /// Sets the light on the device, enabled.
    void enable_light() {
        app().device->set_light(uint32_t(light_index), light);
        app().device->light_enable(uint32_t(light_index), true);
    }

    /// Draws ground triangles in world coordinates, lit, coloured by their
    /// vertices, untextured; the material sources are put back afterwards.
    static void draw_ground_triangles(const GroundVertex* vertices, uint32_t triangles) {
        RenderDevice& d = *app().device;
        Material m;
        m.diffuse = m.ambient = ColorValue{1, 1, 1, 1};
        d.set_material(m);
        d.set_render_state(rs_colorvertex, 1);
        d.set_render_state(rs_diffusematerialsource, mcs_color1);
        d.set_render_state(rs_ambientmaterialsource, mcs_color1);
        d.set_transform(transform_world, matrix_identity());
        d.set_texture(0, TextureHandle{});
        d.set_fvf(fvf_xyz | fvf_normal | fvf_diffuse);
        (void)d.draw_primitive_up(prim_triangle_list, triangles, vertices, sizeof(GroundVertex));
        d.set_render_state(rs_diffusematerialsource, mcs_material);
        d.set_render_state(rs_ambientmaterialsource, mcs_material);
    }
};
