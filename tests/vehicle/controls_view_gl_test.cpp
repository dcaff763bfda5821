// What the keys show on llvmpipe: L lights the jet's navigation lights and
// its cockpit light; 1 to 4 and Shift+Tab move the eye between the viewpoints
// of its views.cfg. The keys reach the vehicle by its key entry, the one the
// scene's message path calls (a scene here would shut the device down when it
// goes), with Shift held in a null-backend window. Each state is drawn at dusk over dark ground and kept as
// <folder>/quorlan_controls_<state>.png, folder being $QUORLAN_SHOTS or /tmp.
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/scene_proxy_resources.h"
#include "demo_vehicles.h"
#include "platform/window.h"
#include "tools/content/vehicle_controls_content.h"
#include "vehicle_fixture.h"
#include "vehicle_view_gl_fixture.h"

namespace {

constexpr uint32_t kWidth = kVehicleViewWidth, kHeight = kVehicleViewHeight;
constexpr uint32_t kDusk = 0xFF34405C;

Light moonlight() {
    Light moon;
    moon.type = light_directional;
    moon.diffuse = {0.45f, 0.45f, 0.55f, 1};
    moon.ambient = {0.15f, 0.15f, 0.2f, 1};
    moon.direction = vec3_normalize({0.3f, -1, 0.4f});
    return moon;
}

struct GlControlsView : GlVehicleView {
    void SetUp() override {
        open_view("controls", moonlight());
        scene_proxy().night = 0;
    }

    // From the vehicle's eye point, along its nose and a little down.
    void from_eye(const VehicleObject& v) {
        const Matrix& w = v.view_frame->world;
        const Vec3 eye{w._41, w._42, w._43};
        look(eye, eye + Vec3{w._31, w._32 - 0.15f, w._33});
    }
    // Outside, ahead and to the left, looking back at the vehicle.
    void outside(const VehicleObject& v) {
        const Vec3 at = v.mass_frame->scene_frame_pos();
        const Matrix& w = v.body_frame->world;
        const Vec3 ahead{w._31, 0, w._33}, left{-w._11, 0, -w._13};
        look(at + 7.0f * ahead + 6.0f * left + Vec3{0, 2.5f, 0}, at);
    }

    // Two frames (a light node comes on once its frame's light budget is set): dark ground, then the vehicle
    // from outside or its cockpit pass; the back buffer is read into rgba and kept under the name.
    void draw(VehicleObject& v, bool aboard, const char* name) {
        draw_frame(v, aboard);
        draw_frame(v, aboard);
        const char* env = std::getenv("QUORLAN_SHOTS");
        const std::string path = std::string(env && *env ? env : "/tmp") + "/quorlan_controls_" + name + ".png";
        (void)app().device->save_png(back_buffer_surface(), path.c_str());
    }
    void draw_frame(VehicleObject& v, bool aboard) {
        RenderDevice& d = *app().device;
        ++scene_proxy().frame_count;

        App& a = app();
        a.use_vhc_shaders = a.vehicle_shader_pass = true;
        a.vehicle_shadow_pass = true;
        v.cockpit = aboard;
        v.mass_frame->scene_frame_update_transform();
        d.clear(clear_target | clear_zbuffer | clear_stencil, kDusk, 1, 0);
        ASSERT_TRUE(d.begin_scene());
        a.set_default_render_states(true);
        enable_light();
        d.set_render_state(rs_ambient, 0xFF202020u);
        draw_ground(v.mass_frame->scene_frame_pos());
        if (aboard) v.vehicle_render_cockpit_pass();
        else v.vehicle_render();
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        v.cockpit = 0;
    }
    void draw_ground(const Vec3& at) {
        const float r = 400.0f;
        const uint32_t c = 0xFF5A6A4Au;
        const GroundVertex quad[6] = {{at.x - r, 0, at.z - r, 0, 1, 0, c}, {at.x - r, 0, at.z + r, 0, 1, 0, c},
                                      {at.x + r, 0, at.z + r, 0, 1, 0, c}, {at.x - r, 0, at.z - r, 0, 1, 0, c},
                                      {at.x + r, 0, at.z + r, 0, 1, 0, c}, {at.x + r, 0, at.z - r, 0, 1, 0, c}};
        draw_ground_triangles(quad, 2);
    }

    // Pixels much brighter in `after` than in `before`.
    static int brighter(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
        int n = 0;
        for (size_t i = 0; i + 3 < after.size(); i += 4) {
            const int b = before[i] + before[i + 1] + before[i + 2], a = after[i] + after[i + 1] + after[i + 2];
            n += a > b + 90;
        }
        return n;
    }
    // Pixels that took on the cockpit light's orange: clearly more red, no more blue.
    static int warmer(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
        int n = 0;
        for (size_t i = 0; i + 3 < after.size(); i += 4) n += after[i] > before[i] + 25 && after[i + 2] <= before[i + 2] + 5;
        return n;
    }
    // Pixels that differ clearly between two pictures.
    static int changed(const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) {
        int n = 0;
        for (size_t i = 0; i + 3 < x.size(); i += 4)
            n += std::abs(x[i] - y[i]) + std::abs(x[i + 1] - y[i + 1]) + std::abs(x[i + 2] - y[i + 2]) > 60;
        return n;
    }
};

TEST_F(GlControlsView, LightsKeyAndViewpointKeys) {
    DemoVehicles demo;
    ASSERT_TRUE(write_vehicle_views_content("."));
    FlatVehicleWorld world;
    auto v = demo.load(kAirplane, world, {0, 0, 0}, 0.4f, false);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->viewpoint_count, 3);
    for (int frame = 0; frame < 30; ++frame) {
        vehicle_update(*v, false, world);
        world.next_frame();
    }
    Window keyboard;
    ASSERT_TRUE(keyboard.create(WindowBackend::null, "keys", 0, 0, 640, 480));
    Window* const previous = app().window;
    app().window = &keyboard;
    const auto press = [&](uint32_t vk, bool shift) {
        WindowMessage m;
        if (shift && keyboard.post_message(msg_keydown, vk_shift, 0)) (void)keyboard.peek_message(m);
        vehicle_on_key_message(*v, {msg_keydown, vk, 0});
        if (shift && keyboard.post_message(msg_keyup, vk_shift, 0)) (void)keyboard.peek_message(m);
    };

    // L: the navigation lights' sprites outside, the cockpit light inside.
    ASSERT_FALSE(v->lights_on);
    outside(*v);
    draw(*v, false, "lights_off");
    const std::vector<uint8_t> dark_outside = rgba;
    from_eye(*v);
    draw(*v, true, "cockpit_light_off");
    const std::vector<uint8_t> dark_inside = rgba;
    press(vk_l, false);
    EXPECT_TRUE(v->lights_on);
    EXPECT_NE(v->cockpit_light, nullptr);
    outside(*v);
    draw(*v, false, "lights_on");
    EXPECT_GT(brighter(dark_outside, rgba), 30) << "no light sprites";
    from_eye(*v);
    draw(*v, true, "cockpit_light_on");
    EXPECT_GT(warmer(dark_inside, rgba), int(kWidth * kHeight / 20)) << "the cockpit stays dark";
    press(vk_l, false);
    EXPECT_FALSE(v->lights_on);
    EXPECT_EQ(v->cockpit_light, nullptr);

    // 1, Shift+Tab, 3: pilot seat, second seat, tail; each puts the eye at its point.
    struct Step {
        uint32_t key;
        bool shift;
        int viewpoint;
        const char* name;
    };
    std::vector<uint8_t> last;
    for (const Step s : {Step{vk_1, false, 0, "view_1"}, Step{vk_tab, true, 1, "view_2"}, Step{vk_3, false, 2, "view_3"},
                         Step{vk_4, false, 0, "view_4_none"}}) {
        press(s.key, s.shift);
        EXPECT_EQ(v->current_viewpoint, s.viewpoint) << s.name;
        const Matrix& eye = v->view_frame->local;
        const Vec3 wanted = s.key == vk_4 ? Vec3{v->camera_x, v->camera_y, v->camera_z} : v->viewpoints[s.viewpoint];
        EXPECT_EQ(vec3_length(Vec3{eye._41, eye._42, eye._43} - wanted), 0.0f) << s.name;
        v->mass_frame->scene_frame_update_transform();
        from_eye(*v);
        draw(*v, true, s.name);
        if (!last.empty() && s.key != vk_4) {
            EXPECT_GT(changed(last, rgba), int(kWidth * kHeight / 40)) << s.name << ": the eye did not move";
        }
        last = rgba;
    }
    app().window = previous;
}

}  // namespace
