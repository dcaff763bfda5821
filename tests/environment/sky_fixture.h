// The program's application with a null render device, a fresh current
// folder for content files, and the hub put back to its start values after
// each test: what the sky, the thermals and the precipitation draw and read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "environment/environment_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "support/temp_folder.h"

class SkyTest : public testing::Test {
protected:
    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;
        a.log.clear();
        ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        a.device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(a.device);
        saved_options = static_cast<AppOptions&>(a);
        reset_hub();
        camera = Matrix();
        scene_proxy().camera_world = &camera;
    }

    void TearDown() override {
        sky.reset();
        App& a = app();
        static_cast<AppOptions&>(a) = saved_options;
        a.paused = 0;
        a.above_water_pass = 1;
        a.caustics_pass = a.layered_fog_pass = a.render_all = 0;
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        reset_hub();
    }

    /// The hub's values as a new hub has them (the buffet grid and links aside).
    static void reset_hub() {
        SceneProxy& p = scene_proxy();
        std::unique_ptr<SceneProxy> fresh(new (std::nothrow) SceneProxy());
        p.camera_world = nullptr;
        p.camera_view = p.camera_projection = p.camera_near_projection = nullptr;
        p.sun_light = nullptr;
        p.tick = fresh->tick;
        p.frame_time = fresh->frame_time;
        p.sim_rate = fresh->sim_rate;
        p.camera_altitude = fresh->camera_altitude;
        p.camera_latitude = fresh->camera_latitude;
        p.camera_longitude = fresh->camera_longitude;
        p.camera_above_water = 1;
        p.day_counter = fresh->day_counter;
        p.time_of_day = fresh->time_of_day;
        p.fog_air = fresh->fog_air, p.fog_sea = fresh->fog_sea, p.fog_max = fresh->fog_max;
        p.fog_alt = fresh->fog_alt, p.cloud_base = fresh->cloud_base, p.cloud_high = fresh->cloud_high;
        p.sea_level = fresh->sea_level;
        p.low_altitude = 1;
        p.low_altitude_limit = fresh->low_altitude_limit;
        p.far_limit = fresh->far_limit;
        p.wind_x = fresh->wind_x, p.wind_z = fresh->wind_z;
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        p.buffet_drift_x = p.buffet_drift_z = 0;
        p.scenery_loaded = p.geographic_scenery = 0;
        neighbours().land = absent_neighbours().land;
    }

    /// A sky made and started as the program does; its files come from the current folder.
    SkyObject& start_sky() {
        sky = std::make_unique<SkyObject>();
        sky->sky_init();
        return *sky;
    }

    /// Puts the camera at a scene position looking along forward (unit, horizontal or not).
    void place_camera(const Vec3& position, const Vec3& forward = {0, 0, 1}) {
        const Vec3 up0 = std::fabs(forward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = vec3_normalize(vec3_cross(up0, forward));
        const Vec3 up = vec3_cross(forward, right);
        camera = Matrix(right.x, right.y, right.z, 0, up.x, up.y, up.z, 0, forward.x, forward.y, forward.z, 0,
                        position.x, position.y, position.z, 1);
        scene_proxy().camera_altitude = position.y;
    }

    RenderDevice& device() { return *app().device; }

    TempFolder folder{"quorlan_sky_"};
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    AppOptions saved_options;
    Matrix camera;
    std::unique_ptr<SkyObject> sky;
};
