// Each demo vehicle on llvmpipe as the scene's passes draw it: in sunlight over
// flat ground, its inputs moved for two seconds, seen from a chase camera and
// from its cockpit, with the vehicle shaders and the planar shadow on and off;
// and a small fleet gathered by model as the scene draws it.
// The shadow must darken the ground; propellers and rotors must change their
// pixels within a few frames; a lit engine's flame must glow. The gliders'
// pilots are also seen in the air. Flames and trails are the program's own
// nodes. The pictures are kept as <folder>/quorlan_onscreen_<name>_<view>.png,
// folder being $QUORLAN_SHOTS or /tmp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/scene_proxy_resources.h"
#include "app/shadow_marks.h"
#include "demo_vehicles.h"
#include "objects/objects.h"
#include "vehicle_fixture.h"
#include "vehicle_view_gl_fixture.h"
#include "scene/mesh_node_pass.h"
#include "scene/scene_node_services.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr uint32_t kWidth = kVehicleViewWidth, kHeight = kVehicleViewHeight;
constexpr uint32_t kSkyColour = 0xFF8CB4DC;

// Brightness of a pixel, 0..765.
int brightness(const std::vector<uint8_t>& rgba, uint32_t x, uint32_t y) {
    const size_t i = (size_t(y) * kWidth + x) * 4;
    return rgba[i] + rgba[i + 1] + rgba[i + 2];
}

// From behind the chase camera: the sides it sees are lit, the shadows fall ahead.
Light sunlight() {
    Light sun;
    sun.type = light_directional;
    sun.diffuse = {0.95f, 0.92f, 0.85f, 1};
    sun.ambient = {0.35f, 0.35f, 0.4f, 1};
    sun.direction = vec3_normalize({-0.35f, -1, 0.5f});
    return sun;
}

struct GlVehiclesOnScreen : GlVehicleView {
    void SetUp() override {
        open_view("vehicles on screen", sunlight());
        scene_proxy().terrain_floor = 0;
        neighbours().effect_nodes = &vehicle_effect_nodes();
    }

    // A field of grass squares around (cx, cz) at height 0, lit by the sun.
    void draw_ground(float cx, float cz) {
        GroundVertex quads[6 * 64];
        int n = 0;
        const float step = 40.0f;
        const float x0 = std::floor(cx / step) * step - 4 * step, z0 = std::floor(cz / step) * step - 4 * step;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const float x = x0 + i * step, z = z0 + j * step;
                const uint32_t c = (i + j) % 2 ? 0xFF5E8C3Au : 0xFF6A9842u;
                const GroundVertex k[4] = {{x, 0, z, 0, 1, 0, c}, {x, 0, z + step, 0, 1, 0, c},
                                           {x + step, 0, z + step, 0, 1, 0, c}, {x + step, 0, z, 0, 1, 0, c}};
                for (int t : {0, 1, 2, 0, 2, 3}) quads[n++] = k[t];
            }
        draw_ground_triangles(quads, uint32_t(n / 3));
    }

    // One frame of the scene's low-altitude pass order for the vehicle: ground,
    // shadow into the stencil and its darkening, then the model and its parts;
    // or, aboard, the cockpit pass. The back buffer is read into rgba.
    void draw(VehicleObject& v, bool shaders, bool shadows, bool aboard) {
        RenderDevice& d = *app().device;
        App& a = app();
        a.use_vhc_shaders = shaders;
        a.vehicle_shadow_pass = shadows;
        a.vehicle_shader_pass = shaders;
        v.cockpit = aboard;
        d.clear(clear_target | clear_zbuffer | clear_stencil, kSkyColour, 1, 0);
        ASSERT_TRUE(d.begin_scene());
        a.set_default_render_states(true);
        enable_light();
        d.set_render_state(rs_ambient, 0xFF505050u);
        const Vec3 at = v.mass_frame->scene_frame_pos();
        draw_ground(at.x, at.z);
        if (aboard) {
            v.vehicle_render_cockpit_pass();
        } else {
            if (shadows) {
                v.vehicle_render_shadow();
                scene_proxy_draw_stencil_shadow(&d);
            }
            v.vehicle_render();
        }
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        v.cockpit = 0;
    }

    // The chase camera: behind and above the vehicle, looking at its middle.
    void chase(const VehicleObject& v) {
        const Vec3 lo = v.model_box_min, hi = v.model_box_max;
        const Vec3 centre = v.body_frame->scene_frame_world_point(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y),
                                                                  0.5f * (lo.z + hi.z));
        const float size = std::fmax(vec3_length(hi - lo), 3.0f);
        const Vec3 back = vec3_normalize(Vec3{v.body_frame->world._31, 0, v.body_frame->world._33});
        const Vec3 side{back.z, 0, -back.x};
        look(centre - 1.1f * size * back + 0.5f * size * side + Vec3{0, 0.45f * size, 0}, centre);
    }
    // Keeps the back buffer as a picture of the vehicle from the view.
    void save(const char* vehicle, const char* view) {
        const char* env = std::getenv("QUORLAN_SHOTS");
        const std::string path = std::string(env && *env ? env : "/tmp") + "/quorlan_onscreen_" + vehicle + "_" + view + ".png";
        (void)app().device->save_png(back_buffer_surface(), path.c_str());
    }
    // Where a world point shows in the picture, pixels.
    void screen_point(const Vec3& p, int& x, int& y) const {
        const Vec3 s = vec3_transform_coord(p, app().device->transform(transform_view) * projection);
        x = int((s.x * 0.5f + 0.5f) * kWidth), y = int((0.5f - 0.5f * s.y) * kHeight);
    }
    // Flame-coloured pixels (bright red and green, little blue) within 20 pixels of a world point.
    int warm_pixels_near(const Vec3& p) const {
        int cx, cy, n = 0;
        screen_point(p, cx, cy);
        for (int y = std::max(0, cy - 20); y < std::min(int(kHeight), cy + 20); ++y)
            for (int x = std::max(0, cx - 20); x < std::min(int(kWidth), cx + 20); ++x) {
                const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
                n += rgba[i] > 180 && rgba[i + 1] > 110 && rgba[i + 2] + 60 < rgba[i];
            }
        return n;
    }
    void shadow_off_the_screen_is_not_drawn(const Vec3& at);
    void cockpit_view(const VehicleObject& v) {
        const Matrix& w = v.view_frame->world;
        const Vec3 eye{w._41, w._42, w._43};
        look(eye, eye + Vec3{w._31, w._32 - 0.15f, w._33});
    }
};

// The part that carries the spinning blades or disc, or null.
SceneFrame* spinning_part(const VehicleObject& v) {
    for (int s : {kSlotFrotor, kSlotSrotor, kSlotFpropL, kSlotSpropL})
        if (v.part_models[s] && v.part_models[s]->enabled) return v.part_models[s];
    return nullptr;
}

TEST_F(GlVehiclesOnScreen, EveryKindInSunlightFromChaseAndCockpit) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
        const char* name = kDemoVehicles[type];
        auto v = demo.load(type, world, {0, 0, 0}, 0.3f, false);
        ASSERT_NE(v, nullptr) << name;
        v->engine_on = true;
        // Two seconds of moving inputs on the ground: stick, rudder, throttle, burner.
        for (int frame = 0; frame < 120; ++frame) {
            const float t = float(frame) / 60.0f;
            v->controls[kInputRoll] = 0.8f * std::sin(3 * t);
            v->controls[kInputPitch] = 0.6f * std::sin(2 * t);
            v->controls[kInputRudder] = 0.7f * std::cos(2.5f * t);
            v->controls[kInputThrottle] = v->type == kBoat ? 0.9f : 1.0f;
            v->flow_input = -1;
            vehicle_update(*v, false, world);
            world.next_frame();
        }
        ASSERT_TRUE(flight_state_finite(*v)) << name;
        v->mass_frame->scene_frame_update_transform();

        chase(*v);
        draw(*v, true, false, false);
        const std::vector<uint8_t> plain = rgba;
        // A lit engine's flame glows behind it with the shaders and without.
        if (v->flame_count > 0) {
            ASSERT_NE(v->flames[0], nullptr) << name << ": the flame node was not made";
            EXPECT_GT(warm_pixels_near(v->flames[0]->scene_frame_pos()), 10) << name << ": no flame";
        }
        save(name, "chase");
        draw(*v, true, true, false);
        save(name, "shadow");
        // The shadow darkens ground that was lit.
        int darker = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                const int before = plain[i] + plain[i + 1] + plain[i + 2];
                if (brightness(rgba, x, y) + 40 < before) ++darker;
            }
        if (v->type != kBoat && v->type != kSub) {
            EXPECT_GT(darker, int(kWidth * kHeight / 400)) << name << " casts no shadow";
        }
        draw(*v, false, true, false);
        save(name, "fixed");
        if (v->flame_count > 0) {
            EXPECT_GT(warm_pixels_near(v->flames[0]->scene_frame_pos()), 10) << name << ": no flame without shaders";
        }

        // Blades and discs change within a few frames.
        if (SceneFrame* spinner = spinning_part(*v)) {
            int cx, cy;
            screen_point(spinner->scene_frame_pos(), cx, cy);
            draw(*v, true, false, false);
            const std::vector<uint8_t> before = rgba;
            // A few frames' visuals only: the vehicle and the camera stay put, so any change is
            // the turning. A fast form turns slowly on screen (a stroboscopic few degrees a
            // frame), and its disc is a faint tint.
            for (int frame = 0; frame < 4; ++frame) {
                world.next_frame();
                vehicle_update_visuals(*v, world);
            }
            v->mass_frame->scene_frame_update_transform();
            draw(*v, true, false, false);
            int changed = 0;
            for (int y = std::max(0, cy - 30); y < std::min(int(kHeight), cy + 30); ++y)
                for (int x = std::max(0, cx - 30); x < std::min(int(kWidth), cx + 30); ++x) {
                    const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
                    if (std::abs(int(rgba[i]) - int(before[i])) + std::abs(int(rgba[i + 1]) - int(before[i + 1])) > 8) ++changed;
                }
            EXPECT_GT(changed, 4) << name << ": the propeller or rotor did not move";
        }

        cockpit_view(*v);
        draw(*v, true, true, true);
        save(name, "cockpit");
        int drawn = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) drawn += (uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]) != 0x8CB4DC;
        EXPECT_GT(drawn, int(kWidth * kHeight / 10)) << name << ": empty cockpit view";

        // Gliders in the air: the hang glider's pilot lies prone, the para glider's sits.
        if (v->type == kHangGlider || v->type == kParaGlider) {
            auto flying = demo.load(type, world, {0, 60, 0}, 0.3f, true);
            ASSERT_NE(flying, nullptr) << name;
            for (int frame = 0; frame < 120; ++frame) {
                flying->controls[kInputRoll] = 0.3f * std::sin(float(frame) / 30.0f);
                vehicle_update(*flying, false, world);
                world.next_frame();
            }
            flying->mass_frame->scene_frame_update_transform();
            chase(*flying);
            draw(*flying, true, false, false);
            save(name, "flying");
        }
    }
}

// A fleet drawn as the scene draws it, the shadows' cover and the models gathered by
// model, gives the picture of each vehicle drawn on its own, in fewer draws: two jets and
// two ultralights share their parts' draws and their cover's, the glider stands alone.
// (The translucent parts and effects, drawn after as before, change from frame to frame.)
TEST_F(GlVehiclesOnScreen, AFleetGatheredByModelLooksAsEachDrawnAlone) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    const int32_t types[] = {kAirplane, kUltraLight, kAirplane, kGlider, kUltraLight};
    std::vector<std::unique_ptr<VehicleObject>> fleet;
    for (int i = 0; i < 5; ++i) {
        fleet.push_back(demo.load(types[i], world, {float(i - 2) * 14.0f, 0, float(i % 2) * 12.0f}, 0.3f, false));
        ASSERT_NE(fleet.back(), nullptr) << kDemoVehicles[types[i]];
        // The jets' flames flicker from frame to frame: out of the picture.
        VehicleObject& v = *fleet.back();
        for (int f = 0; f < v.flame_count; ++f)
            if (v.flames[f]) v.flames[f]->enabled = 0;
        v.mass_frame->scene_frame_update_transform();
    }
    look({0, 30, -45}, {0, 0, 6});
    RenderDevice& d = *app().device;
    App& a = app();
    // The programs, as start-up registers them and the hub takes them from the device.
    ASSERT_TRUE(register_node_programs());
    load_binary_resource(&d);
    a.use_vhc_shaders = a.vehicle_shader_pass = a.vehicle_shadow_pass = true;
    SceneNodes& nodes = scene_node_services();
    std::vector<uint8_t> pictures[2];
    uint64_t draws[2] = {};
    // A first frame settles what the first drawing of a model sets up; then each way.
    for (int pass = 0; pass < 3; ++pass) {
        const int gathered = pass == 2 ? 1 : 0;
        d.clear(clear_target | clear_zbuffer | clear_stencil, kSkyColour, 1, 0);
        ASSERT_TRUE(d.begin_scene());
        a.set_default_render_states(true);
        enable_light();
        d.set_render_state(rs_ambient, 0xFF505050u);
        draw_ground(0, 6);
        const uint64_t before = d.stats().draws;
        if (gathered) nodes.begin_vehicle_models();
        for (auto& v : fleet) v->vehicle_render_shadow();
        if (gathered) nodes.end_vehicle_models(d);
        scene_proxy_draw_stencil_shadow(&d);
        if (gathered) nodes.begin_vehicle_models();
        for (auto& v : fleet) v->vehicle_render_model();
        if (gathered) nodes.end_vehicle_models(d);
        draws[gathered] = d.stats().draws - before;
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        save("fleet", gathered ? "gathered" : "alone");
        pictures[gathered] = rgba;
        EXPECT_EQ(d.render_state(rs_stencilenable), 0u);
        EXPECT_EQ(d.render_state(rs_zenable), uint32_t(zb_true));
        EXPECT_NE(d.render_state(rs_colorwriteenable), 0u);
    }
    EXPECT_LT(draws[1] + 10, draws[0]);
    size_t differs = 0, shadowed = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        differs += std::memcmp(&pictures[0][i], &pictures[1][i], 3) != 0;
        // Shadowed grass: green, darker than the lit squares' 0x5E8C3A.
        shadowed += pictures[1][i + 1] > pictures[1][i] && pictures[1][i + 1] < 0x70 && pictures[1][i + 2] < 0x40;
    }
    EXPECT_EQ(differs, 0u);
    EXPECT_GT(shadowed, 500u);
    load_binary_resource(nullptr);
    for (uint32_t& shader : shared_resources().shaders) shader = 0;
}

}  // namespace

// A planar shadow wholly off the screen is neither drawn nor marked for the darkening:
// from the jet's cockpit looking ahead and up its shadow lies below the view; from the
// chase camera it is drawn and darkened.
TEST_F(GlVehiclesOnScreen, AShadowOffTheScreenIsNotDrawn) {
    // Away from the scene's origin too: the flattened model's points are homogeneous.
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{300, 0, 400}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.z);
        shadow_off_the_screen_is_not_drawn(at);
    }
}

void GlVehiclesOnScreen::shadow_off_the_screen_is_not_drawn(const Vec3& at) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    auto v = demo.load(kAirplane, world, at, 0.3f, false);
    ASSERT_NE(v, nullptr);
    v->mass_frame->scene_frame_update_transform();
    RenderDevice& d = *app().device;
    app().vehicle_shadow_pass = true;
    const auto shadow_draws = [&] {
        d.clear(clear_target | clear_zbuffer | clear_stencil, kSkyColour, 1, 0);
        EXPECT_TRUE(d.begin_scene());
        app().set_default_render_states(true);
        enable_light();
        const uint64_t before = d.stats().draws;
        v->vehicle_render_shadow();
        scene_proxy_draw_stencil_shadow(&d);
        const uint64_t draws = d.stats().draws - before;
        EXPECT_TRUE(d.end_scene());
        return draws;
    };
    chase(*v);
    EXPECT_GT(shadow_draws(), 1u);
    const Matrix& w = v->view_frame->world;
    const Vec3 eye{w._41, w._42, w._43};
    look(eye, eye + Vec3{w._31, w._32 + 0.3f, w._33});
    EXPECT_EQ(shadow_draws(), 0u);
}

// From the jet's own cockpit the cube round its shadow holds the eye; the darkening still
// covers every pixel the shadow marked, as one over the whole screen does.
TEST_F(GlVehiclesOnScreen, TheShadowRoundTheEyeDarkensAsOverTheWholeScreen) {
    DemoVehicles demo;
    FlatVehicleWorld world;
    auto v = demo.load(kAirplane, world, {300, 0, 400}, 0.3f, false);
    ASSERT_NE(v, nullptr);
    v->mass_frame->scene_frame_update_transform();
    RenderDevice& d = *app().device;
    app().vehicle_shadow_pass = true;
    const Matrix& w = v->view_frame->world;
    const Vec3 eye{w._41, w._42, w._43};
    look(eye, eye + Vec3{w._31, w._32 - 0.5f, w._33});
    enum Shadow { none, marked, whole_screen };
    const auto picture = [&](Shadow shadow) {
        d.clear(clear_target | clear_zbuffer | clear_stencil, kSkyColour, 1, 0);
        EXPECT_TRUE(d.begin_scene());
        app().set_default_render_states(true);
        enable_light();
        const Vec3 at = v->mass_frame->scene_frame_pos();
        draw_ground(at.x, at.z);
        if (shadow != none) v->vehicle_render_shadow();
        if (shadow == whole_screen) scene_proxy_mark_shadow(0, 0, float(kWidth), float(kHeight));
        scene_proxy_draw_stencil_shadow(&d);
        EXPECT_TRUE(d.end_scene());
        std::vector<uint8_t> out;
        uint32_t ow, oh;
        EXPECT_TRUE(d.read_pixels(back_buffer_surface(), out, ow, oh));
        return out;
    };
    const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    };
    const std::vector<uint8_t> bare = picture(none), cut = picture(marked), whole = picture(whole_screen);
    EXPECT_GT(differing(bare, whole), 100u);  // the shadow shows
    EXPECT_EQ(differing(cut, whole), 0u);
}
