// Draws scenery-object nodes on the GL backend (llvmpipe): an approach slope
// indicator seen from below, on and above its slope, and a small night scene
// of light lines, a scattered light array, a blinking light and upright
// billboards, trees by day, and the vegetation programs' trees drawn copy by
// copy and gathered into one draw, and a heat plume over the scene copy.
// Pictures are kept as /tmp/quorlan_objects_gl_*.png.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/pass_target.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/render_programs.h"
#include "support/gl_device_fixture.h"
#include "support/null_neighbours.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint32_t kWidth = 480, kHeight = 320;

// A soft white glow whose alpha falls off to the rim.
void write_glow(const char* path) {
    Image image;
    ASSERT_TRUE(make_image(image, 16, 16, kImageFormatA8R8G8B8));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const float dx = (float(x) - 7.5f) / 8, dy = (float(y) - 7.5f) / 8;
            const float a = std::fmax(0.0f, 1 - (dx * dx + dy * dy));
            uint8_t* p = image.bytes.data() + (y * 16 + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255);
        }
    ASSERT_TRUE(save_dds(path, image));
}

// A green cone of a tree on a transparent background.
void write_tree(const char* path) {
    Image image;
    ASSERT_TRUE(make_image(image, 16, 16, kImageFormatA8R8G8B8));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const float half = (16 - float(y)) / 2.5f;
            const bool leaf = std::fabs(float(x) - 7.5f) < half && y < 14;
            const bool trunk = std::fabs(float(x) - 7.5f) < 1 && y >= 14;
            uint8_t* p = image.bytes.data() + (y * 16 + x) * 4;
            p[0] = trunk ? 30 : 40, p[1] = trunk ? 60 : 140, p[2] = trunk ? 90 : 30;
            p[3] = leaf || trunk ? 255 : 0;
        }
    ASSERT_TRUE(save_dds(path, image));
}

struct GlObjects : GlDeviceTest {
    NeighboursScope scope;
    ProbeLand land;  // flat ground at 0
    TempFolder folder{"quorlan_objects_gl"};  // its own per process: the tests run side by side
    Matrix view, projection, camera, yaw;
    float fov = kPi / 3;

    void SetUp() override {
        std::filesystem::create_directories("graphics");
        write_glow("graphics/light.dds");
        write_tree("tree.dds");
        land.ground = [](float, float, float& h) { h = 0; };
        neighbours().land = &land;
        app().log_path = nullptr;
        app().device = create_test_device(window, adapter, kWidth, kHeight, "objects");
        ASSERT_TRUE(app().device);
        projection = matrix_perspective_fov_lh(fov, float(kWidth) / kHeight, 0.5f, 5000.0f);
        SceneProxy& p = scene_proxy();
        p.camera_projection = &projection;
        p.camera_view = &view;
        p.camera_world = &camera;
        p.camera_heading_matrix = &yaw;
        p.camera_fov = &fov;
        p.objects_complexity = 1;
        msvc_srand(7);
    }
    void TearDown() override {
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        SceneProxy& p = scene_proxy();
        p.camera_projection = nullptr, p.camera_view = nullptr, p.camera_world = nullptr;
        p.camera_heading_matrix = nullptr, p.camera_fov = nullptr;
        p.objects_complexity = 0.5f;
    }
    void look(const Vec3& eye, const Vec3& at) {
        view = matrix_look_at_lh(eye, at, {0, 1, 0});
        camera = matrix_identity();
        const Vec3 f = vec3_normalize(at - eye);
        const Vec3 r = vec3_normalize(vec3_cross({0, 1, 0}, f));
        const Vec3 u = vec3_cross(f, r);
        camera._11 = r.x, camera._12 = r.y, camera._13 = r.z;
        camera._21 = u.x, camera._22 = u.y, camera._23 = u.z;
        camera._31 = f.x, camera._32 = f.y, camera._33 = f.z;
        camera._41 = eye.x, camera._42 = eye.y, camera._43 = eye.z;
        yaw = matrix_rotation_y(std::atan2(f.x, f.z));
    }
    void begin(uint32_t clear) {
        RenderDevice& d = *app().device;
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_alphablendenable, 1);
        d.set_render_state(rs_srcblend, blend_srcalpha);
        d.set_render_state(rs_destblend, blend_invsrcalpha);
        d.set_texture_stage_state(0, tss_colorop, top_modulate);
        d.set_texture_stage_state(0, tss_colorarg1, ta_texture);
        d.set_texture_stage_state(0, tss_colorarg2, ta_diffuse);
        d.set_texture_stage_state(0, tss_alphaop, top_modulate);
        d.set_texture_stage_state(0, tss_alphaarg1, ta_texture);
        d.set_texture_stage_state(0, tss_alphaarg2, ta_diffuse);
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_zenable, zb_true);
        d.set_render_state(rs_alphatestenable, 1);
        d.set_render_state(rs_alpharef, 8);
        d.set_render_state(rs_alphafunc, cmp_greater);
        Light sun;
        sun.type = light_directional;
        sun.diffuse = {0.8f, 0.8f, 0.7f, 1};
        sun.ambient = {0.4f, 0.4f, 0.4f, 1};
        sun.direction = vec3_normalize({0.3f, -1, 0.5f});
        d.set_light(0, sun);
        d.light_enable(0, true);
        d.clear(clear_target | clear_zbuffer, clear, 1, 0);
        ASSERT_TRUE(d.begin_scene());
    }
    void finish(const char* picture) {
        RenderDevice& d = *app().device;
        ASSERT_TRUE(d.end_scene());
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        (void)d.save_png(back_buffer_surface(), picture);
    }
    void pixel_of(const Vec3& p, int& r, int& g, int& b) {
        const Viewport vp{0, 0, kWidth, kHeight, 0, 1};
        const Vec3 s = vec3_project(p, vp, projection, view, Matrix());
        const size_t i = (size_t(s.y) * w + size_t(s.x)) * 4;
        r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
    }
};

// Below the slope by more than 0.0075 rad both rows are red; within it the
// lower row is white and the upper red; above it both are white.
TEST_F(GlObjects, ApproachSlopeIndicatorRows) {
    ArrayNode* vasi = nullptr;
    ASSERT_EQ(array_node_create(vasi), 0);
    vasi->light_mode = 1, vasi->sway = 0, vasi->vasi = 1;
    vasi->width = vasi->height = 3;
    ASSERT_TRUE(vasi->array_node_build(kLightTexture));
    vasi->array_node_reserve(2);
    vasi->offsets = {{-4, 0, 0}, {4, 0, 0}};
    vasi->array_node_bounds();
    vasi->scene_frame_update_transform();
    struct Case {
        const char* name;
        float angle;
        bool lower_red, upper_red;
    };
    const Case cases[] = {
        {"below", kDefaultVasiAngle - 0.02f, true, true},
        {"on", kDefaultVasiAngle, false, true},
        {"above", kDefaultVasiAngle + 0.02f, false, false},
    };
    for (const Case& c : cases) {
        const float d = 200;
        const Vec3 eye{0, d * std::sin(c.angle) + 1.5f, -d * std::cos(c.angle)};
        look(eye, {0, 1.5f, 0});
        begin(0xFF000010);
        vasi->scene_frame_render();
        finish((std::string("/tmp/quorlan_objects_gl_vasi_") + c.name + ".png").c_str());
        int r = 0, g = 0, b = 0;
        pixel_of({4, 1.5f, 0}, r, g, b);
        EXPECT_GT(r, 120) << c.name;
        EXPECT_EQ(g < 60, c.lower_red) << c.name << " lower " << r << " " << g << " " << b;
        pixel_of({4, 4.5f, 0}, r, g, b);
        EXPECT_GT(r, 120) << c.name;
        EXPECT_EQ(g < 60, c.upper_red) << c.name << " upper " << r << " " << g << " " << b;
    }
    array_node_release(vasi);
}

// A night picture: two rows of edge lights, a line of amber lights, a
// scattered village, a blinking red light on and a row of trees.
TEST_F(GlObjects, NightLightsAndTrees) {
    SceneFrame* root = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, root, "root"));
    ArrayNode* edge = nullptr;
    ASSERT_EQ(array_node_create_child(root, edge), 0);
    edge->light_mode = 1, edge->sway = 0, edge->width = edge->height = 1;
    edge->array_node_set_colour(255, 255, 165, 255);
    ASSERT_TRUE(edge->array_node_build(kLightTexture));
    edge->array_node_reserve(40);
    for (int i = 0; i < 20; ++i) {
        edge->offsets[size_t(2 * i)] = {-15, 0, float(i) * 30};
        edge->offsets[size_t(2 * i + 1)] = {15, 0, float(i) * 30};
    }
    edge->array_node_bounds();
    ArrayNode* road = nullptr;
    ASSERT_EQ(array_node_create_child(root, road), 0);
    road->light_mode = 1, road->sway = 0, road->width = road->height = 2;
    road->array_node_set_colour(255, 127, 0, 255);
    ASSERT_TRUE(road->array_node_build(kLightTexture));
    road->array_node_reserve(12);
    for (int i = 0; i < 12; ++i) road->offsets[size_t(i)] = {40 + float(i) * 15, 4, 60 + float(i) * 20};
    road->array_node_bounds();
    ArrayNode* village = nullptr;
    ASSERT_EQ(array_node_create_child(root, village), 0);
    village->light_mode = 1, village->sway = 0, village->width = village->height = 2, village->size = 60;
    village->count = 40;
    village->array_node_set_colour(255, 230, 120, 255);
    village->scene_frame_set_position(-150, 0, 450);
    ASSERT_TRUE(village->array_node_build(kLightTexture));
    DecalNode* beacon = nullptr;
    ASSERT_EQ(decal_node_create_child(root, beacon), 0);
    beacon->light_mode = 1, beacon->sway = 0, beacon->width = beacon->height = 4;
    beacon->decal_node_set_colour(255, 0, 0, 255);
    (void)beacon->decal_node_set_texture(kLightTexture);
    beacon->scene_frame_set_position(60, 30, 300);
    ArrayNode* trees = nullptr;
    ASSERT_EQ(array_node_create_child(root, trees), 0);
    trees->width = 8, trees->height = 12, trees->size = 80, trees->count = 60, trees->dry_only = 0;
    trees->scene_frame_set_position(-120, 0, 200);
    ASSERT_TRUE(trees->array_node_build("tree.dds"));
    root->scene_frame_update_transform();

    look({0, 6, -60}, {0, 0, 200});
    begin(0xFF101828);
    root->scene_frame_render();
    finish("/tmp/quorlan_objects_gl_night.png");
    int r = 0, g = 0, b = 0;
    pixel_of(edge->scene_frame_pos() + edge->offsets[2] + Vec3{0, 0.5f, 0}, r, g, b);  // an edge light near the camera
    EXPECT_GT(r, 150);
    EXPECT_GT(g, 150);
    pixel_of(beacon->scene_frame_pos() + Vec3{0, 2, 0}, r, g, b);
    EXPECT_GT(r, 150);
    EXPECT_LT(g, 80);
    (void)scene_frame_release(root);
}

// By day a billboard row of trees and a single tree sprite, which have no normals
// for the sun to light, show in the scene's ambient light, not black.
TEST_F(GlObjects, DaylightTreesShowInTheScenesAmbientLight) {
    Light sun;
    sun.ambient = {0.4f, 0.4f, 0.4f, 1};
    scene_proxy().sun_light = &sun;
    SceneFrame* root = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, root, "root"));
    ArrayNode* row = nullptr;
    ASSERT_EQ(array_node_create_child(root, row), 0);
    row->sway = 0, row->width = 8, row->height = 12;
    ASSERT_TRUE(row->array_node_build("tree.dds"));
    row->array_node_reserve(3);
    for (int i = 0; i < 3; ++i) row->offsets[size_t(i)] = {-30 + float(i) * 12, 0, 0};
    row->array_node_bounds();
    row->scene_frame_set_position(0, 0, 100);
    DecalNode* single = nullptr;
    ASSERT_EQ(decal_node_create_child(root, single), 0);
    single->sway = 0, single->width = 8, single->height = 12;
    ASSERT_TRUE(single->decal_node_set_texture("tree.dds"));
    single->scene_frame_set_position(20, 0, 100);
    root->scene_frame_update_transform();

    look({0, 6, 0}, {0, 6, 100});
    begin(0xFF8098C0);
    root->scene_frame_render();
    finish("/tmp/quorlan_objects_gl_day_trees.png");
    scene_proxy().sun_light = nullptr;
    struct Probe {
        const char* what;
        Vec3 at;
    };
    const Probe probes[] = {{"billboard", row->scene_frame_pos() + row->offsets[1] + Vec3{0, 6, 0}},
                            {"sprite", single->scene_frame_pos() + Vec3{0, 6, 0}}};
    for (const Probe& p : probes) {
        int r = 0, g = 0, b = 0;
        pixel_of(p.at, r, g, b);
        // The leaves' green is 140 of 255, lit by the sun light's own ambient (0.4) and the
        // scene's ambient colour (0.4); without the scene's it would be 56.
        EXPECT_NEAR(g, 112, 12) << p.what;
        EXPECT_GT(g, r + 20) << p.what;
    }
    (void)scene_frame_release(root);
}

// The land's vegetation programs as the land registers them (the land is not linked here):
// each copy placed by its own matrix in vc[12..15] and faded by that matrix's translation.
const char* kPerCopyVegetationVertex = R"(
void vertex_main() {
    vec3 w = m4x4(vec4(a_position.xyz, 1.0), 12).xyz;
    vec4 p = vec4(w, 1.0);
    o_position = m4x4(p, 0);
    float range = length(w - vc[7].xyz);
    vec3 foot = vec3(vc[12].w, vc[13].w, vc[14].w) - vc[7].xyz;
    float fade = max(0.0, 1.0 - dot(foot, foot) * vc[8].x);
    vec4 lit = vc[6] + vc[5] * max(0.0, -vc[4].y);
    v_diffuse = vec4(clamp(lit.rgb, 0.0, 1.0), fade);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    vec2 s = vec2(dot(p, vc[20]), dot(p, vc[21]));
    v_tex[1] = vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, min(1.0, vc[7].w / max(range, 1e-3)), 1.0);
    v_fog = exp(-vc[16].z * range);
}
)";
const char* kVegetationPixel = R"(
vec4 pixel_main() {
    vec4 t = texture(s_2d0, v_tex[0].xy);
    return vec4(v_diffuse.rgb * t.rgb, v_diffuse.a * t.a);
}
)";

// Trees of a swaying array drawn by the vegetation programs look the same whether each copy
// is its own draw or the array's copies are gathered into one: placed, faded and in order.
TEST_F(GlObjects, GatheredVegetationLooksAsEachCopyDrawnAlone) {
    if (render_program_registered(kVegetationGatheredVertexProgram)) GTEST_SKIP() << "gathered program already in";
    const RenderProgramSource land[] = {{188, ProgramKind::vertex, kPerCopyVegetationVertex},
                                        {187, ProgramKind::pixel, kVegetationPixel}};
    ASSERT_TRUE(render_register_programs(land, 2));
    Light sun;
    sun.direction = vec3_normalize({0.3f, -1, 0.5f});
    sun.diffuse = {0.8f, 0.8f, 0.7f, 1};
    sun.ambient = {0.4f, 0.4f, 0.4f, 1};
    ArrayNode* trees = nullptr;
    ASSERT_EQ(array_node_create_child(nullptr, trees), 0);
    // Copies near and far enough that some fade (the fade runs out at twice the size).
    trees->width = 8, trees->height = 12, trees->size = 40, trees->count = 60, trees->dry_only = 0, trees->sway = 1;
    trees->scene_frame_set_position(0, 0, 60);
    ASSERT_TRUE(trees->array_node_build("tree.dds"));
    trees->scene_frame_update_transform();
    look({0, 8, -20}, {0, 0, 60});
    std::vector<uint8_t> pictures[2];
    const char* names[2] = {"/tmp/quorlan_objects_gl_vegetation_copies.png",
                            "/tmp/quorlan_objects_gl_vegetation_gathered.png"};
    uint64_t draws[2] = {};
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            ASSERT_TRUE(register_effect_programs());
        }
        RenderDevice& d = *app().device;
        begin(0xFF8098C0);
        ASSERT_TRUE(d.set_light(0, sun));
        const uint64_t before = d.stats().draws;
        trees->array_node_render_shader();
        draws[k] = d.stats().draws - before;
        finish(names[k]);
        pictures[k] = rgba;
    }
    EXPECT_GT(draws[0], 20u);
    EXPECT_EQ(draws[1], 1u);
    size_t leaves = 0, differing = 0;
    for (size_t i = 0; i < pictures[0].size(); i += 4) {
        leaves += pictures[0][i + 1] > pictures[0][i + 2] + 20;
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pictures[0][i + c]) - int(pictures[1][i + c])));
        differing += worst > 2;
    }
    EXPECT_GT(leaves, 2000u);
    EXPECT_LE(differing, leaves / 200);
    array_node_release(trees);
}

}  // namespace

// A hot column shows the scene copy behind it, bent by its texture: with the
// copy red and the sea's refraction picture green, the plume comes out red.
TEST_F(GlObjects, HeatPlumeShowsTheSceneCopyBehindIt) {
    ASSERT_TRUE(register_effect_programs());
    RenderDevice& d = *app().device;
    scene_proxy_restore_targets(&d);
    const RenderTargets& t = shared_resources().targets;
    ASSERT_TRUE(t.scene_copy_texture && t.refraction_texture && t.screen_pass_surface);
    for (const auto& [target, colour] : {std::pair{t.scene_copy_texture, 0xFFFF0000u}, {t.refraction_texture, 0xFF00FF00u}}) {
        PassTarget pass;
        ASSERT_TRUE(pass_target_begin(&d, pass, texture_surface(target), texture_surface(t.screen_pass_surface)));
        d.clear(clear_target | clear_zbuffer, colour, 1, 0);
        pass_target_end(&d, pass);
    }
    // An even grey smoke texture: no bend, fully opaque.
    std::filesystem::create_directories("graphics");
    Image grey;
    ASSERT_TRUE(make_image(grey, 8, 8, kImageFormatA8R8G8B8));
    for (size_t i = 0; i < grey.bytes.size(); i += 4) grey.bytes[i] = grey.bytes[i + 1] = grey.bytes[i + 2] = 128, grey.bytes[i + 3] = 255;
    ASSERT_TRUE(save_dds("graphics/heat.dds", grey));

    app().see_heat_plume = 1;
    SmokeNode* s = nullptr;
    ASSERT_EQ(smoke_node_create(s), 0);
    ASSERT_TRUE(s->smoke_node_setup("graphics\\heat.dds"));
    s->heat_plume = 1;
    scene_proxy().frame_time = 0.05f;
    for (int i = 0; i < 10; ++i) {
        s->visible = 1;
        s->scene_frame_frame_move();
    }
    look({0, 2, -20}, {0, 2, 0});
    begin(0xFF0000FFu);
    s->scene_frame_render();
    finish("/tmp/quorlan_objects_gl_heat_plume.png");
    int r = 0, g = 0, b = 0;
    pixel_of(s->scene_frame_pos(), r, g, b);
    EXPECT_GT(r, 128) << g << " " << b;
    EXPECT_LT(g, 64);
    smoke_node_release(s);
    app().see_heat_plume = 0;
    scene_proxy_invalidate_targets(&d);
}
