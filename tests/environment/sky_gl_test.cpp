// The sky drawn on llvmpipe at 1280 x 720 over a flat ground: the day from
// before dawn to a moonlit night, the view from 12 and 40 km, rain, thermal
// cones and air-flow streaks. Each picture is saved as a PNG beside the test
// (sky_*.png) to be looked at; the checks are what must hold in any sky:
// stars only above the camera's horizontal plane, a dome without a gap at
// its rim, dark nights and bright days.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "environment/environment_local.h"
#include "scene/light_node.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/content/sea_content.h"
#include "tools/content/sky_content.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr float kDaysToCounter = 24.0f / 365.0f;
constexpr float kLatitude = 45.0f;

// A ridge running east-west 100 to 220 m north of the origin: its south face lifts a southerly wind.
struct RidgeLand : Land {
    // See: Land
    void ground_height_normal(float, float z, float& height, Vec3& normal) override {
        height = 0;
        normal = (z > 100 && z < 220) ? vec3_normalize({0, 1, -0.5f}) : Vec3(0, 1, 0);
    }
};

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class SkyGl : public testing::Test {
protected:
    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;
        saved_options = static_cast<AppOptions&>(a);
        a.device = create_test_device(window, adapter, kWidth, kHeight, "sky");
        ASSERT_TRUE(a.device);
        // The demo sky content, written by the generator's own code into a
        // private folder: the pictures never depend on whether (or how long
        // ago) the demo world was made in this build folder.
        namespace fs = std::filesystem;
        std::error_code ec;
        previous = fs::current_path(ec);
        ASSERT_TRUE(write_sky_content(world.path().c_str()));
        fs::current_path(world.path(), ec);
        ASSERT_FALSE(ec) << ec.message();
        // A fresh hub, as a program of its own would have: a view from high up leaves its own.
        SceneProxy& p = scene_proxy();
        p.~SceneProxy();
        new (&p) SceneProxy;
        p.camera_world = &camera;
        p.camera_view = &view;
        p.camera_projection = &projection;
        p.camera_near_projection = &near_projection;
        p.camera_latitude = kLatitude;
        p.camera_longitude = 0;
        p.camera_above_water = 1;
        p.low_altitude = 1;
        p.tick = 100000;
        p.wind_x = 0, p.wind_z = 3;
        projection = matrix_perspective_fov_lh(0.9f, float(kWidth) / kHeight, 1.0f, 250000.0f);
        near_projection = matrix_perspective_fov_lh(0.9f, float(kWidth) / kHeight, 0.1f, 1000.0f);
        sky = std::make_unique<SkyObject>();
        sky->sky_init();
        p.day_counter = moonlit_day();
    }

    void TearDown() override {
        for (ThermalNode*& t : thermals) thermal_node_destroy(t);
        sky.reset();
        App& a = app();
        static_cast<AppOptions&>(a) = saved_options;
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        SceneProxy& p = scene_proxy();
        p.camera_world = p.camera_view = p.camera_projection = p.camera_near_projection = nullptr;
        neighbours().land = absent_neighbours().land;
        p.sun_light = nullptr;
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
    }

    // An autumn day (05:00 still before dawn) with a gibbous moon high at 23:00 at the test's latitude.
    float moonlit_day() {
        SceneProxy& p = scene_proxy();
        float best_day = 0, best = -10;
        for (int day = 240; day < 300; ++day) {
            p.day_counter = day * kDaysToCounter;
            p.time_of_day = 23;
            sky->sky_compute_lighting();
            const float phase = -vec3_dot(sky->sun_direction, sky->moon_direction);
            const float score = sky->moon_elevation + (phase > 0.2f && phase < 0.8f ? 1.0f : 0.0f);
            if (score > best) best = score, best_day = float(day);
        }
        return best_day * kDaysToCounter;
    }

    // The hour of the day (searched in steps of a minute) at which the sun crosses the horizon.
    float crossing_hour(float from, float to) {
        SceneProxy& p = scene_proxy();
        for (float h = from; h < to; h += 1.0f / 60) {
            p.time_of_day = h;
            sky->sky_compute_lighting();
            const bool up = p.sun_elevation > p.horizon_angle;
            p.time_of_day = h + 1.0f / 60;
            sky->sky_compute_lighting();
            if (up != (p.sun_elevation > p.horizon_angle)) return h;
        }
        return from;
    }

    // Camera at altitude (metres) with a heading (radians from north) and a pitch up (radians).
    void look(float altitude, float heading, float pitch_up) {
        camera = matrix_rotation_yaw_pitch_roll(heading, -pitch_up, 0);
        camera._42 = altitude;
        if (!matrix_inverse(view, camera)) view = Matrix();
        scene_proxy().camera_altitude = altitude;
    }

    // Heading towards a body of azimuth a (from the south, positive west).
    static float heading_to(float azimuth) { return std::atan2(-std::sin(azimuth), -std::cos(azimuth)); }

    // Runs the sky's frame and draws one picture: sky, ground, thermals, clouds and precipitation.
    // behind: the frame's order near the ground, the sky after the ground behind it.
    void draw(bool ground = true, bool behind = false) {
        App& a = app();
        SceneProxy& p = scene_proxy();
        RenderDevice& d = *a.device;
        p.tick += 150;  // past the lighting period
        p.frame_time = 0.05f;
        sky->sky_frame_move();
        scene_proxy_set_render_pass(a, p, *sky, false, false, true, 0);
        ASSERT_TRUE(d.begin_scene());
        d.clear(clear_target | clear_zbuffer, 0xFF000000u, 1.0f, 0);
        a.set_default_render_states(true);
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        if (p.low_altitude && behind) {
            sky->sky_set_light();
            if (ground) draw_ground(d);
            sky->sky_render_behind();
            sky->sky_render_clouds_and_precipitation();
        } else if (p.low_altitude) {
            sky->sky_render();
            if (ground) draw_ground(d);
            for (ThermalNode* t : thermals) t->scene_frame_render();
            sky->sky_render_clouds_and_precipitation();
        } else {
            sky->sky_render_space();
            if (ground) draw_ground(d);
        }
        ASSERT_TRUE(d.end_scene());
    }

    // A flat ground of 300 km lit by the sun and fogged like the scenery.
    void draw_ground(RenderDevice& d) {
        struct Vertex {
            float x, y, z, nx, ny, nz;
        };
        const float s = 150000;
        const Vertex quad[6] = {{-s, 0, -s, 0, 1, 0}, {-s, 0, s, 0, 1, 0}, {s, 0, s, 0, 1, 0},
                                {s, 0, s, 0, 1, 0},   {s, 0, -s, 0, 1, 0}, {-s, 0, -s, 0, 1, 0}};
        Material m;
        m.diffuse = m.ambient = ColorValue{0.22f, 0.32f, 0.16f, 1};
        d.set_material(m);
        d.set_texture(0, TextureHandle{});
        d.set_transform(transform_world, Matrix());
        d.set_render_state(rs_cullmode, cull_none);
        d.set_fvf(fvf_xyz | fvf_normal);
        (void)d.draw_primitive_up(prim_triangle_list, 2, quad, sizeof(Vertex));
        d.set_render_state(rs_cullmode, uint32_t(app().cull_mode));
    }

    void save(const char* name) {
        std::error_code ec;
        const std::filesystem::path out = previous / name;
        EXPECT_TRUE(app().device->save_png(back_buffer_surface(), out.c_str())) << out;
        ASSERT_TRUE(app().device->read_pixels(back_buffer_surface(), rgba, w, h));
    }

    Pixel at(uint32_t x, uint32_t y) const {
        const uint8_t* p = rgba.data() + (size_t(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // The brightest pixel sum of a band of rows.
    int brightest(uint32_t from_row, uint32_t to_row) const {
        int best = 0;
        for (uint32_t y = from_row; y < to_row; ++y)
            for (uint32_t x = 0; x < w; ++x) best = std::max(best, at(x, y).sum());
        return best;
    }

    TempFolder world{"quorlan_sky_gl_world_", false};
    Window window;
    RenderAdapter adapter{RenderBackendKind::gl};
    AppOptions saved_options;
    std::filesystem::path previous;
    Matrix camera, view, projection, near_projection;
    std::unique_ptr<SkyObject> sky;
    std::vector<ThermalNode*> thermals;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
};

}  // namespace

TEST_F(SkyGl, ADayFromDawnToAMoonlitNight) {
    SceneProxy& p = scene_proxy();
    const float sunrise = crossing_hour(3, 9), sunset = crossing_hour(15, 22);
    const struct {
        const char* file;
        float hour;
        int facing;  // 0 the sun, 1 the moon, 2 south
        float pitch;
    } poses[] = {
        {"sky_0500.png", 5.0f, 0, 0.15f},        {"sky_sunrise.png", sunrise, 0, 0.15f},
        {"sky_0900.png", 9.0f, 0, 0.25f},        {"sky_1200.png", 12.0f, 2, 0.35f},
        {"sky_sunset.png", sunset, 0, 0.15f},    {"sky_2300.png", 23.0f, 1, 0.0f},
    };
    int noon_top = 0, night_top = 1000;
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.file);
        p.time_of_day = pose.hour;
        sky->sky_compute_lighting();
        const float heading = pose.facing == 0   ? heading_to(p.sun_azimuth)
                              : pose.facing == 1 ? heading_to(sky->moon_azimuth)
                                                 : 0.0f;
        const float pitch = pose.facing == 1 ? std::fmin(sky->moon_elevation, 0.45f) : pose.pitch;
        look(2, heading, pitch);
        ASSERT_NO_FATAL_FAILURE(draw());
        ASSERT_NO_FATAL_FAILURE(save(pose.file));
        // No gap between the dome and the ground: the middle column is lit from top to bottom.
        for (uint32_t y = 0; y < h; y += 8) EXPECT_GT(at(w / 2, y).sum(), 0) << "row " << y;
        if (pose.hour == 12.0f) noon_top = at(w / 2, 4).sum();
        if (pose.hour == 23.0f) night_top = at(w / 2, 4).sum();
    }
    EXPECT_GT(noon_top, 250);  // a bright day
    EXPECT_LT(night_top, 60);  // a dark night
}

TEST_F(SkyGl, DrawnBehindTheGroundTheSameAsBeforeIt) {
    // Facing the sun just after sunrise: dome, sun disc and glow over the ground's
    // horizon; by night, the stars and the moon.
    SceneProxy& p = scene_proxy();
    const float sunrise = crossing_hour(3, 9);
    for (const float hour : {sunrise + 0.1f, 23.0f}) {
        SCOPED_TRACE(hour);
        p.time_of_day = hour;
        sky->sky_compute_lighting();
        const float azimuth = hour < 12 ? p.sun_azimuth : sky->moon_azimuth;
        look(2, heading_to(azimuth), 0.05f);
        ASSERT_NO_FATAL_FAILURE(draw());
        ASSERT_NO_FATAL_FAILURE(save("sky_in_front.png"));
        const std::vector<uint8_t> first = rgba;
        ASSERT_NO_FATAL_FAILURE(draw(true, true));
        ASSERT_NO_FATAL_FAILURE(save(hour < 12 ? "sky_behind_sunrise.png" : "sky_behind_night.png"));
        ASSERT_EQ(first.size(), rgba.size());
        size_t off = 0, sky_pixels = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) off += std::abs(int(first[i + c]) - int(rgba[i + c])) > 1;
            sky_pixels += i / 4 / w < h / 2 && (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
        }
        EXPECT_EQ(off, 0u);
        EXPECT_GT(sky_pixels, size_t(w) * h / 4);  // the sky was drawn at all
        // What the ground left is what the passes after it find.
        EXPECT_EQ(app().device->render_state(rs_zenable), uint32_t(zb_true));
        EXPECT_EQ(app().device->viewport().min_z, 0.0f);
    }
}

TEST_F(SkyGl, StarsOnlyAboveTheCameraPlane) {
    // A star map of its own: bright stars all over the sphere.
    TempFolder folder("quorlan_sky_gl_", false);
    std::string map = "800\n";
    for (int i = 0; i < 800; ++i) map += "12 " + std::to_string(i * 37 % 360) + " " + std::to_string(i * 13 % 180 - 90) + "\n";
    write_text(folder.path() / "star_map.txt", map);
    ASSERT_TRUE(sky->stars.star_field_load((folder.path() / "star_map.txt").c_str()));
    sky->stars.draw_limit = 800;
    sky->stars.vertices_to_draw = 6 * 800;
    SceneProxy& p = scene_proxy();
    p.time_of_day = 1;
    sky->sky_compute_lighting();
    ASSERT_TRUE(sky->stars.visible);
    look(500, 0, 0);  // level: the camera's horizontal plane is the middle row
    sky->stars.star_field_set_colour(1, 1, 1, 1);
    ASSERT_NO_FATAL_FAILURE(draw(false));
    App& a = app();
    RenderDevice& d = *a.device;
    ASSERT_TRUE(d.begin_scene());
    d.clear(clear_target | clear_zbuffer, 0xFF000000u, 1.0f, 0);
    a.set_default_render_states(true);
    d.set_transform(transform_view, view);
    d.set_transform(transform_projection, projection);
    sky->stars.star_field_render();
    ASSERT_TRUE(d.end_scene());
    ASSERT_NO_FATAL_FAILURE(save("sky_stars.png"));
    EXPECT_GT(brightest(0, h / 2 - 2), 60);   // stars above
    EXPECT_EQ(brightest(h / 2 + 2, h), 0);    // none below the plane
}

TEST_F(SkyGl, HighUpAtNoon) {
    SceneProxy& p = scene_proxy();
    p.time_of_day = 12;
    look(12000, 0, 0.2f);
    ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_12km.png"));
    const int blue_12km = at(w / 2, 4).b;
    // At 40 km the view runs in universal time and shows stars by day.
    look(40000, heading_to(p.sun_azimuth), p.sun_elevation - 0.25f);
    p.low_altitude = 0;
    ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_40km.png"));
    EXPECT_FALSE(p.low_altitude);
    EXPECT_GT(blue_12km, 40);
    EXPECT_GT(brightest(0, h / 3), 60);  // stars or the sun in a black sky
}

// Cumulus sprites cut to what their textures' alpha can reach at the level they are read at
// draw the picture of the whole sprites: a pixel here and there by a level or two, where the
// driver interpolates the smaller quad's coordinates a rounding apart and sprites over it add
// up; a cut too tight would leave a straight edge of many pixels.
TEST_F(SkyGl, CumulusSpritesCutToTheirTexturesKeepThePicture) {
    SceneProxy& p = scene_proxy();
    p.time_of_day = 12;
    p.cloud_base = 800;
    p.wind_x = p.wind_z = 0;  // the field stays where it is between the two pictures
    // The demo cumulus textures, written as the content generator writes them.
    ASSERT_TRUE(write_sea_content(world.path().c_str()));
    CloudField& field = sky->cloud_field;
    field.cloud_field_release();
    ASSERT_TRUE(field.cloud_field_load());
    field.volumetric_count = 0;
    field.cloud_field_set_size(600);
    field.cloud_field_set_cover(0.5f);
    ASSERT_GT(field.sprite_covers[0].levels, 1);
    EXPECT_GT(field.sprite_covers[0].rect[0][0], 0) << "the demo sprites have transparent sides";
    look(300, 0.3f, 0.15f);
    ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_cumulus_cut.png"));
    const std::vector<uint8_t> cut = rgba;
    for (SpriteCover& c : field.sprite_covers) c = SpriteCover{};
    ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_cumulus_whole.png"));
    ASSERT_EQ(cut.size(), rgba.size());
    size_t differing = 0, cloud = 0;
    int worst = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(cut[i + c]) - int(rgba[i + c])));
        worst = std::max(worst, d);
        differing += d > 0;
        cloud += rgba[i] > 150 && rgba[i + 1] > 150 && std::abs(int(rgba[i]) - int(rgba[i + 2])) < 30;
    }
    EXPECT_GT(cloud, size_t(kWidth * kHeight / 20)) << "clouds in view";
    EXPECT_LE(worst, 2);
    EXPECT_LE(differing, size_t(kWidth * kHeight / 2000));
}

TEST_F(SkyGl, LayeredFogInsideTheLowLayer) {
    // The dome's program compiles on a real GL and fogs the dome otherwise than the plain fog.
    ASSERT_TRUE(sky_register_programs());
    ASSERT_TRUE(app().device->program_available(kSkyDomeVertexProgram));
    SceneProxy& p = scene_proxy();
    p.time_of_day = 12;
    p.fog_alt = 1000;
    look(2, 0, 0.2f);
    std::vector<uint8_t> plain;
    for (const uint8_t layered : {0, 1}) {
        app().use_layered = layered;
        ASSERT_NO_FATAL_FAILURE(draw());
        ASSERT_NO_FATAL_FAILURE(save(layered ? "sky_layered.png" : "sky_unlayered.png"));
        for (uint32_t y = 0; y < h; y += 8) EXPECT_GT(at(w / 2, y).sum(), 0) << "row " << y;
        if (!layered) plain = rgba;
    }
    EXPECT_NE(plain, rgba);
}

TEST_F(SkyGl, RainThermalsAndStreaks) {
    SceneProxy& p = scene_proxy();
    App& a = app();
    p.time_of_day = 15;
    RidgeLand ridge;
    neighbours().land = &ridge;
    a.see_thermals = 1;
    a.see_field = 1;
    a.render_all = 1;
    look(20, 0, 0.1f);
    sky->drops.precipitation_set_intensity(1);
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_rain.png"));
    sky->drops.precipitation_set_intensity(0);
    sky->streaks.precipitation_fill_streaks(true);

    const float spots[][2] = {{-500, 1500}, {400, 2500}, {-1500, 3500}};
    for (const auto& s : spots) {
        ThermalNode* t = nullptr;
        ASSERT_EQ(thermal_node_create(t), 0);
        t->scene_frame_set_position(s[0], 0, s[1]);
        thermals.push_back(t);
        ASSERT_TRUE(t->thermal_node_load());
    }
    look(300, 0, 0.15f);
    for (ThermalNode* t : thermals) t->scene_frame_frame_move();
    ASSERT_NO_FATAL_FAILURE(draw());
    ASSERT_NO_FATAL_FAILURE(save("sky_thermals.png"));
    a.render_all = 0;
}
