// The model render paths' programs on the GL backend (llvmpipe): a lit,
// textured panel drawn by the vehicle programs matches the fixed-function
// picture of it, the shadow map of a box over a plane holds the box's depth
// where the box is, the vehicles' shadow map darkens what the shadow falls on, and the
// height pass writes the three bytes of a known height; parts gathered by model draw the picture each draws alone in fewer
// draws. The pictures are kept as /tmp/quorlan_programs_gl_*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/texture_load.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_pass.h"
#include "scene/vehicle_instances.h"
#include "tests/support/app_device_gl_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;

// A 4 m square facing the camera 10 m ahead, textured red, without highlight.
constexpr char kPanel[] = R"(xof 0302txt 0032
Mesh Quad {
 4; -2;-2;10;, -2;2;10;, 2;2;10;, 2;-2;10;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }
 MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "red.bmp"; } } }
}
)";

// A 20 m floor square at height 0 and a 2 m box whose top is at 4 m over its middle.
constexpr char kFloor[] = R"(xof 0302txt 0032
Mesh Floor {
 4; -10;0;-10;, -10;0;10;, 10;0;10;, 10;0;-10;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0;1;0;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
}
)";
constexpr char kBoxTop[] = R"(xof 0302txt 0032
Mesh Top {
 4; -1;4;-1;, -1;4;1;, 1;4;1;, 1;4;-1;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0;1;0;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
}
)";

// Three 2 m squares side by side 10 m ahead: white and green (opaque), and glass at half
// alpha on the right, each its own material.
constexpr char kThreeSquares[] = R"(xof 0302txt 0032
Mesh Three {
 12; -4;-1;10;, -4;1;10;, -2;1;10;, -2;-1;10;,
     -1;-1;10;, -1;1;10;, 1;1;10;, 1;-1;10;,
      2;-1;10;, 2;1;10;, 4;1;10;, 4;-1;10;;
 6; 3;0,1,2;, 3;0,2,3;, 3;4,5,6;, 3;4,6,7;, 3;8,9,10;, 3;8,10,11;;
 MeshNormals { 1; 0;0;-1;; 6; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
 MeshMaterialList { 3; 6; 0, 0, 1, 1, 2, 2;;
  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 0;0;1;0.5;; 0; 0;0;0;; 0;0;0;; } }
}
)";

// A 2 m box standing 1 m over the ground, its faces wound alike.
constexpr char kBox[] = R"(xof 0302txt 0032
Mesh Box {
 8; -1;1;-1;, -1;1;1;, 1;1;1;, 1;1;-1;, -1;3;-1;, -1;3;1;, 1;3;1;, 1;3;-1;;
 12; 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,
     3;1,2,6;, 3;1,6,5;, 3;2,3,7;, 3;2,7,6;, 3;3,0,4;, 3;3,4,7;;
 MeshNormals { 1; 0;1;0;; 12; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;,
     3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
 MeshMaterialList { 1; 12; 0,0,0,0,0,0,0,0,0,0,0,0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
}
)";

// Pass matrices of the hub: projection then view of each top-down pass.
enum PassMatrix { kShadowProjection = 0, kShadowView, kVehicleProjection, kVehicleView, kHeightProjection, kHeightView };

struct GlNodePrograms : GlAppDeviceTest {
    TempFolder folder{"quorlan_node_programs_gl"};
    Matrix camera;
    Light sun;
    std::vector<MeshNode*> nodes;

    void SetUp() override {
        write_red_bmp("red.bmp");
        write_text("panel.x", kPanel);
        write_text("floor.x", kFloor);
        write_text("top.x", kBoxTop);
        write_text("three.x", kThreeSquares);
        write_text("box.x", kBox);
        ASSERT_TRUE(register_node_programs());
        ASSERT_NO_FATAL_FAILURE(open_app_device(kWidth, kHeight, "node programs", kPi / 3, 100.0f));
        // The hub takes the programs the device built, as at start-up.
        load_binary_resource(app().device.get());
        SceneProxy& p = scene_proxy();
        p.camera_world = &camera;
        p.sun_light = &sun;
    }
    void TearDown() override {
        for (MeshNode*& n : nodes) (void)mesh_node_release(n);
        app().vehicle_model_pass = 0;
        SceneProxy& p = scene_proxy();
        p.camera_world = nullptr;
        p.sun_light = nullptr;
        p.render_pass_kind = 0;
        p.subset_filter = 0;
        for (uint32_t& s : shared_resources().shaders) s = 0;
        GlAppDeviceTest::TearDown();
    }
    MeshNode* load(const char* path) {
        MeshNode* n = nullptr;
        EXPECT_EQ(mesh_node_create(n), 0);
        EXPECT_TRUE(n->mesh_node_load(path));
        n->scene_frame_update_transform();
        nodes.push_back(n);
        return n;
    }
    // Colour and depth surfaces of a square top-down pass, cleared to white and far.
    void begin_target(uint32_t size, TextureHandle& colour, TextureHandle& depth) {
        RenderDevice& d = *app().device;
        ASSERT_TRUE(d.create_texture(size, size, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, colour));
        ASSERT_TRUE(d.create_depth_stencil_surface(size, size, fmt_d24s8, depth));
        ASSERT_TRUE(d.set_render_target(0, texture_surface(colour)));
        ASSERT_TRUE(d.set_depth_stencil(texture_surface(depth)));
        d.set_render_state(rs_cullmode, cull_none);
        d.clear(clear_target | clear_zbuffer, 0xFFFFFFFF, 1, 0);
    }
    void read_target(TextureHandle colour, const char* png) {
        RenderDevice& d = *app().device;
        ASSERT_TRUE(d.read_pixels(texture_surface(colour), rgba, w, h));
        EXPECT_TRUE(d.save_png(texture_surface(colour), png));
    }
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

TEST_F(GlNodePrograms, LitTexturedPanelByProgramMatchesTheFixedFunctionPicture) {
    MeshNode* panel = load("panel.x");
    panel->bump_strength = 0;
    panel->reflection = 0;
    // A sun from the side: the panel is lit at a shallow angle, so the programs' highlight stays faint.
    sun.type = light_directional;
    sun.diffuse = {1, 1, 1, 1};
    sun.ambient = {0.5f, 0.5f, 0.5f, 1};
    sun.direction = vec3_normalize({0.98f, 0, 0.2f});
    RenderDevice& d = *app().device;
    std::vector<uint8_t> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
        app().vehicle_model_pass = static_cast<uint8_t>(pass);
        view = matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_ambient, 0);
        ASSERT_TRUE(d.set_light(0, sun));
        ASSERT_TRUE(d.light_enable(0, true));
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        panel->scene_frame_render();
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        (void)d.save_png(back_buffer_surface(), pass ? "/tmp/quorlan_programs_gl_panel_program.png"
                                                     : "/tmp/quorlan_programs_gl_panel_fixed.png");
        pictures[pass] = rgba;
    }
    size_t lit = 0, worst = 0, coverage_differs = 0;
    for (size_t i = 0; i < pictures[0].size(); i += 4) {
        const bool a = pictures[0][i] > 40, b = pictures[1][i] > 40;
        coverage_differs += a != b;
        if (!a || !b) continue;
        ++lit;
        for (int c = 0; c < 3; ++c)
            worst = std::max<size_t>(worst, std::abs(int(pictures[0][i + c]) - int(pictures[1][i + c])));
    }
    EXPECT_GT(lit, 1500u);
    EXPECT_EQ(coverage_differs, 0u);
    EXPECT_LE(worst, 4u);
    // 0.5 ambient + 0.2 of the sun on red: about 178.
    const size_t centre = (size_t(kHeight / 2) * kWidth + kWidth / 2) * 4;
    EXPECT_NEAR(pictures[1][centre], 178, 4);
    EXPECT_LT(pictures[1][centre + 1], 8);
}

// A model without bump and reflection is drawn by the programs that read neither, and its
// subsets without a texture by those that take white for the white texture: its picture,
// textured or not, is the full programs' one, which weight both maps by a strength too small
// to show and read the white texture.
TEST_F(GlNodePrograms, APanelWithoutBumpOrReflectionLooksAsTheFullProgramDrawsIt) {
    RenderDevice& d = *app().device;
    for (uint32_t n : {kVehiclePlainPixelProgram, kVehicleShadowedPlainPixelProgram, kVehicleUntexturedPixelProgram,
                       kVehicleShadowedUntexturedPixelProgram}) {
        EXPECT_TRUE(d.program_available(n)) << n;
    }
    MeshNode* panel = load("panel.x");
    ASSERT_GT(panel->material_count, 0u);
    ASSERT_TRUE(static_cast<bool>(panel->subset_textures[0]));
    sun.type = light_directional;
    sun.diffuse = {1, 1, 1, 1};
    sun.ambient = {0.3f, 0.3f, 0.3f, 1};
    sun.direction = vec3_normalize({0.5f, -0.3f, 0.8f});
    camera = matrix_identity();
    app().vehicle_model_pass = 1;
    for (const bool textured : {true, false}) {
        if (!textured) panel->subset_textures[0] = TextureHandle{};
        std::vector<uint8_t> pictures[2];
        const float strengths[2] = {0.0f, 1e-30f};
        for (int k = 0; k < 2; ++k) {
            panel->bump_strength = panel->reflection = strengths[k];
            view = matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
            d.set_transform(transform_view, view);
            d.set_transform(transform_projection, projection);
            d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
            panel->scene_frame_render();
            ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
            const std::string png = std::string("/tmp/quorlan_programs_gl_panel_") + (k ? "full" : "plain") +
                                    (textured ? "" : "_untextured") + ".png";
            (void)d.save_png(back_buffer_surface(), png.c_str());
            pictures[k] = rgba;
        }
        size_t lit = 0, worst = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 4) {
            lit += pictures[0][i] > 40;
            for (int c = 0; c < 3; ++c)
                worst = std::max<size_t>(worst, std::abs(int(pictures[0][i + c]) - int(pictures[1][i + c])));
        }
        EXPECT_GT(lit, 1000u) << (textured ? "textured" : "untextured");
        EXPECT_LE(worst, 1u) << (textured ? "textured" : "untextured");
    }
}

TEST_F(GlNodePrograms, ShadowMapHoldsTheBoxDepthWhereTheBoxIs) {
    load("floor.x");
    load("top.x");
    SceneProxy& p = scene_proxy();
    // Straight down from 50 m over 20 m: the floor at depth 0.5, the box top at 0.46.
    p.pass_matrices[kShadowView] = matrix_look_at_lh({0, 50, 0}, {0, 0, 0}, {0, 0, 1});
    p.pass_matrices[kShadowProjection] = matrix_ortho_lh(20, 20, 0, 100);
    p.render_pass_kind = 1;
    TextureHandle colour, depth;
    ASSERT_NO_FATAL_FAILURE(begin_target(64, colour, depth));
    for (MeshNode* n : nodes) n->scene_frame_render();
    read_target(colour, "/tmp/quorlan_programs_gl_shadow.png");
    // Depth + 0.01 in every colour channel: 0.51 x 255 on the floor, 0.47 x 255 on the box.
    EXPECT_NEAR(at(32, 32)[0], 120, 2);
    EXPECT_NEAR(at(32, 32)[1], 120, 2);
    EXPECT_NEAR(at(4, 4)[0], 130, 2);
    EXPECT_NEAR(at(60, 32)[0], 130, 2);
    EXPECT_NEAR(at(30, 34)[0], 120, 2);  // the 2 m box spans pixels 28.8..35.2
    EXPECT_NEAR(at(26, 32)[0], 130, 2);
    app().device->release(colour);
    app().device->release(depth);
}

// The current vehicle's own shadow: the box top's depth written into the vehicles' shadow
// map, then the floor drawn through the shadowed vehicle path under a low sun. Where the
// box's shadow falls the floor takes four fifths of the shadowed colour (ambient light
// alone) over the lit one; beside it, and where the map does not reach, it stays lit.
TEST_F(GlNodePrograms, TheVehiclesShadowMapDarkensWhatItsShadowFallsOn) {
    MeshNode* floor = load("floor.x");
    load("top.x");
    RenderDevice& d = *app().device;
    SceneProxy& p = scene_proxy();
    sun.type = light_directional;
    sun.diffuse = {1, 1, 1, 1};
    sun.ambient = {0.3f, 0.3f, 0.3f, 1};
    // Towards +x and down: the 4 m box top's shadow lies 8 m east of it.
    sun.direction = vec3_normalize({2, -1, 0});
    // Along the sun through the floor's middle, 12 m across: the floor's ends north and south
    // of z = +-6 m lie outside the map.
    const Vec3 eye = -50.0f * sun.direction;
    p.pass_matrices[kVehicleView] = matrix_look_at_lh(eye, {0, 0, 0}, {0, 1, 0});
    p.pass_matrices[kVehicleProjection] = matrix_ortho_lh(12, 12, 0, 100);
    app().vehicle_model_pass = 1;
    p.render_pass_kind = 1;
    const Surface back = d.render_target(0), back_depth = d.depth_stencil();
    TextureHandle map, map_depth;
    ASSERT_NO_FATAL_FAILURE(begin_target(256, map, map_depth));
    for (MeshNode* n : nodes) n->scene_frame_render();
    ASSERT_TRUE(d.set_render_target(0, back));
    ASSERT_TRUE(d.set_depth_stencil(back_depth));
    shared_resources().targets.vehicle_shadow_texture = map;
    // The white the untextured floor is lit through, as at start-up.
    TextureHandle& white = shared_resources().white_texture;
    ASSERT_TRUE(create_filled_texture(&d, white, 4, 4, true, 0xFFFFFFFF));

    camera = matrix_translation(0, 30, 0);
    view = matrix_look_at_lh({0, 30, 0}, {0, 0, 0}, {0, 0, 1});
    d.set_transform(transform_view, view);
    d.set_transform(transform_projection, projection);
    d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    p.render_pass_kind = 2;
    floor->scene_frame_render();
    ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
    (void)d.save_png(back_buffer_surface(), "/tmp/quorlan_programs_gl_vehicle_shadow.png");
    shared_resources().targets.vehicle_shadow_texture = {};
    d.release(white);
    white = {};
    d.release(map);
    d.release(map_depth);

    int lit[3], shade[3], outside[3];
    // Three points along x = 8 m, where the highlight is nearly nil: beside the shadow,
    // in it, and beyond the map.
    pixel_of({8, 0, -4}, lit[0], lit[1], lit[2]);
    pixel_of({8, 0, 0}, shade[0], shade[1], shade[2]);
    pixel_of({8, 0, 8}, outside[0], outside[1], outside[2]);
    // Lit: the sun's diffuse at 27 degrees up and the ambient, 0.75 of white.
    EXPECT_NEAR(lit[0], 191, 5);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(shade[c], 0.2 * lit[c] + 0.8 * 0.3 * 255, 4);
        EXPECT_NEAR(outside[c], lit[c], 4);
    }
}

TEST_F(GlNodePrograms, HeightPassWritesTheBytesOfAKnownHeight) {
    MeshNode* floor = load("floor.x");
    floor->scene_frame_set_position(0, 300, 0);
    floor->scene_frame_update_transform();
    SceneProxy& p = scene_proxy();
    p.origin_offset[1] = 0.5f;
    p.height_texture_offset = 0;
    p.pass_matrices[kHeightView] = matrix_look_at_lh({0, 1000, 0}, {0, 0, 0}, {0, 0, 1});
    p.pass_matrices[kHeightProjection] = matrix_ortho_lh(20, 20, 0, 2000);
    TextureHandle colour, depth;
    ASSERT_NO_FATAL_FAILURE(begin_target(16, colour, depth));
    floor->scene_frame_render_height();
    p.origin_offset[1] = 0;
    p.height_texture_offset = 1088.0f;
    read_target(colour, "/tmp/quorlan_programs_gl_height.png");
    // 300.5 m: 256 x 300.5 = 76928 = 1 x 65536 + 44 x 256 + 128.
    EXPECT_EQ(at(8, 8)[0], 1);
    EXPECT_EQ(at(8, 8)[1], 44);
    EXPECT_EQ(at(8, 8)[2], 128);
    EXPECT_EQ(at(8, 8)[3], 255);
    app().device->release(colour);
    app().device->release(depth);
}

// The coverage pass of the stencil shadows covers the pixels the normal pass does, with the
// subsets the filter keeps (the glass left out) in one draw where they follow one another,
// or gathered into the coverage batch's one draw while it gathers; a textured node keeps
// its fixed-function draw, whose alpha test may cut its texture.
TEST_F(GlNodePrograms, CoveragePassCoversWhatTheNormalPassDoesInFewerDraws) {
    MeshNode* squares = load("three.x");
    MeshNode* panel = load("panel.x");
    panel->scene_frame_set_position(0, -3.5f, 0);
    panel->scene_frame_update_transform();
    sun.type = light_directional;
    sun.diffuse = sun.ambient = {0.5f, 0.5f, 0.5f, 1};
    sun.direction = {0, 0, 1};
    RenderDevice& d = *app().device;
    SceneProxy& p = scene_proxy();
    p.subset_filter = 1;
    enum { kNormal, kCoverage, kBatched, kPasses };
    std::vector<uint8_t> pictures[kPasses];
    uint64_t draws[kPasses][3] = {};
    for (int pass = 0; pass < kPasses; ++pass) {
        p.render_pass_kind = pass == kNormal ? 0 : kCoveragePass;
        view = matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_lighting, 1);
        ASSERT_TRUE(d.set_light(0, sun));
        ASSERT_TRUE(d.light_enable(0, true));
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        if (pass == kBatched) coverage_batch().begin(kDepthVertexProgram, kDepthPixelProgram);
        for (int n = 0; n < 2; ++n) {
            const uint64_t before = d.stats().draws;
            (n ? panel : squares)->scene_frame_render();
            draws[pass][n] = d.stats().draws - before;
        }
        const uint64_t before = d.stats().draws;
        if (pass == kBatched) coverage_batch().end(d);
        draws[pass][2] = d.stats().draws - before;
        EXPECT_FALSE(coverage_batch().active());
        EXPECT_EQ(d.vertex_shader(), 0u);
        ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
        static const char* const kNames[kPasses] = {"/tmp/quorlan_programs_gl_coverage_normal.png",
                                                    "/tmp/quorlan_programs_gl_coverage.png",
                                                    "/tmp/quorlan_programs_gl_coverage_batched.png"};
        (void)d.save_png(back_buffer_surface(), kNames[pass]);
        pictures[pass] = rgba;
    }
    EXPECT_EQ(draws[kNormal][0], 2u);
    EXPECT_EQ(draws[kCoverage][0], 1u);
    EXPECT_EQ(draws[kBatched][0], 0u);
    EXPECT_EQ(draws[kBatched][2], 1u);
    EXPECT_EQ(draws[kCoverage][1], draws[kNormal][1]);
    EXPECT_EQ(draws[kBatched][1], draws[kNormal][1]);
    for (int pass = kCoverage; pass < kPasses; ++pass) {
        SCOPED_TRACE(pass);
        size_t covered = 0, differs = 0, red = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 4) {
            const auto lit = [&](const std::vector<uint8_t>& q) { return q[i] > 20 || q[i + 1] > 20 || q[i + 2] > 20; };
            covered += lit(pictures[kNormal]);
            differs += lit(pictures[kNormal]) != lit(pictures[pass]);
            red += pictures[pass][i] > 100 && pictures[pass][i + 1] < 20 && pictures[pass][i + 2] < 20;
        }
        EXPECT_GT(covered, 1000u);
        EXPECT_EQ(differs, 0u);
        EXPECT_GT(red, 200u);  // the textured panel, still drawn with its texture
    }
    // Nothing where the glass square stands, in any pass.
    const Vec3 glass = vec3_transform_coord({3, 0, 10}, view * projection);
    const uint32_t gx = uint32_t((glass.x * 0.5f + 0.5f) * kWidth), gy = uint32_t((0.5f - 0.5f * glass.y) * kHeight);
    for (const std::vector<uint8_t>& q : pictures) EXPECT_LT(q[(size_t(gy) * kWidth + gx) * 4 + 2], 20);
}

// A box flattened onto the ground by a sun's shadow: its gathered cover hands the device only
// the triangles the cull mode keeps, and covers the pixels its own draw covers, seen from
// above or below the ground and under either cull; without a cull every triangle is drawn.
TEST_F(GlNodePrograms, AFlattenedCoverDrawsOnlyWhatTheCullKeeps) {
    MeshNode* box = load("box.x");
    const Vec3 sun_way = vec3_normalize({0.4f, -1, 0.3f});
    box->local = matrix_shadow({-sun_way.x, -sun_way.y, -sun_way.z, 0}, {0, 1, 0, 0});
    box->scene_frame_update_transform();
    RenderDevice& d = *app().device;
    SceneProxy& p = scene_proxy();
    p.render_pass_kind = kCoveragePass;
    const auto frame = [&](bool gathered, uint32_t cull, const Vec3& eye, uint64_t& triangles) {
        view = matrix_look_at_lh(eye, {0, 0, 0}, {0, 0, 1});
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_zenable, zb_false);
        d.set_render_state(rs_cullmode, cull);
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        const uint64_t before = d.stats().primitives;
        if (gathered) coverage_batch().begin(kDepthVertexProgram, kDepthPixelProgram);
        box->scene_frame_render();
        if (gathered) coverage_batch().end(d);
        triangles = d.stats().primitives - before;
        d.set_render_state(rs_zenable, zb_true);
        std::vector<uint8_t> picture;
        EXPECT_TRUE(d.read_pixels(back_buffer_surface(), picture, w, h));
        (void)d.save_png(back_buffer_surface(), gathered ? "/tmp/quorlan_programs_gl_cover_culled.png"
                                                         : "/tmp/quorlan_programs_gl_cover_alone.png");
        return picture;
    };
    const struct {
        const char* name;
        uint32_t cull;
        Vec3 eye;
    } cases[] = {{"above", cull_ccw, {0.5f, 12, 0.5f}}, {"below", cull_ccw, {0.5f, -12, 0.5f}},
                 {"above, the other cull", cull_cw, {0.5f, 12, 0.5f}}, {"below, the other cull", cull_cw, {0.5f, -12, 0.5f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t alone = 0, gathered = 0;
        const std::vector<uint8_t> own = frame(false, c.cull, c.eye, alone);
        const std::vector<uint8_t> batched = frame(true, c.cull, c.eye, gathered);
        EXPECT_EQ(alone, 12u);
        EXPECT_EQ(gathered, 6u);
        // The depth programs and the cover's write different colours: what counts is where.
        size_t covered = 0, differs = 0;
        for (size_t i = 0; i < own.size(); i += 4) {
            const bool a = own[i] || own[i + 1] || own[i + 2], b = batched[i] || batched[i + 1] || batched[i + 2];
            covered += a;
            differs += a != b;
        }
        EXPECT_GT(covered, 500u);
        EXPECT_EQ(differs, 0u);
    }
    uint64_t all = 0;
    (void)frame(true, cull_none, {0.5f, 12, 0.5f}, all);
    EXPECT_EQ(all, 12u);
    d.set_render_state(rs_cullmode, cull_ccw);
}

// A textured part's cover gathered with its texture covers what its fixed-function draw
// covers: the alpha test cuts the texture's clear texels alike, lit or unlit, and a faint
// material that fails the test everywhere covers nothing. Two panels of one texture and
// alpha take one draw at the batch's end.
TEST_F(GlNodePrograms, TexturedCoverGatheredCutsWhatTheFixedFunctionCuts) {
    MeshNode* panels[2] = {load("panel.x"), load("panel.x")};
    panels[1]->scene_frame_set_position(0, 0, 5);
    panels[1]->scene_frame_update_transform();
    RenderDevice& d = *app().device;
    // Red texels, every other one clear, in 8 x 8.
    TextureHandle holes;
    ASSERT_TRUE(d.create_texture(8, 8, 1, 0, fmt_a8r8g8b8, pool_managed, holes));
    LockedRect lr;
    ASSERT_TRUE(d.lock_rect(holes, 0, 0, nullptr, 0, lr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = (x + y) % 2 ? 0x00FF0000u : 0xFFFF0000u;
    ASSERT_TRUE(d.unlock_rect(holes, 0, 0));
    const TextureHandle loaded = panels[0]->subset_textures[0];
    for (MeshNode* n : panels) n->subset_textures[0] = holes;
    sun.type = light_directional;
    sun.diffuse = sun.ambient = {0.5f, 0.5f, 0.5f, 1};
    sun.direction = {0, 0, 1};
    SceneProxy& p = scene_proxy();
    p.render_pass_kind = kCoveragePass;
    struct Case {
        const char* what;
        uint32_t lighting;
        float alpha;
        bool covers;
    };
    const Case cases[] = {{"lit", 1, 1.0f, true}, {"unlit", 0, 1.0f, true}, {"faint material", 1, 0.001f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (MeshNode* n : panels) n->subset_materials[0].diffuse.a = c.alpha;
        std::vector<uint8_t> pictures[2];
        for (int gathered = 0; gathered < 2; ++gathered) {
            view = matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
            d.set_transform(transform_view, view);
            d.set_transform(transform_projection, projection);
            d.set_render_state(rs_lighting, c.lighting);
            d.set_render_state(rs_alphatestenable, 1);
            d.set_render_state(rs_alpharef, 1);
            d.set_render_state(rs_alphafunc, cmp_greaterequal);
            d.set_texture_stage_state(0, tss_alphaop, top_modulate);
            d.set_texture_stage_state(0, tss_alphaarg1, ta_texture);
            d.set_texture_stage_state(0, tss_alphaarg2, ta_current);
            ASSERT_TRUE(d.set_light(0, sun));
            ASSERT_TRUE(d.light_enable(0, true));
            d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
            if (gathered) coverage_batch().begin(kDepthVertexProgram, kDepthPixelProgram);
            uint64_t before = d.stats().draws;
            for (MeshNode* n : panels) n->scene_frame_render();
            EXPECT_EQ(d.stats().draws - before, gathered ? 0u : 2u);
            before = d.stats().draws;
            if (gathered) coverage_batch().end(d);
            EXPECT_EQ(d.stats().draws - before, gathered ? 1u : 0u);
            EXPECT_EQ(d.vertex_shader(), 0u);
            ASSERT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
            const std::string png = std::string("/tmp/quorlan_programs_gl_cover_textured_") + c.what +
                                    (gathered ? "_gathered.png" : "_fixed.png");
            (void)d.save_png(back_buffer_surface(), png.c_str());
            pictures[gathered] = rgba;
        }
        size_t covered = 0, differs = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 4) {
            const bool a = pictures[0][i] > 0, b = pictures[1][i] > 0;
            covered += a;
            differs += a != b;
        }
        EXPECT_EQ(differs, 0u);
        if (c.covers) {
            // The near panel's 4 m at 10 m is some 2,000 pixels, half of them clear.
            EXPECT_GT(covered, 700u);
            EXPECT_LT(covered, 1500u);
        } else {
            EXPECT_EQ(covered, 0u);
        }
    }
    for (MeshNode* n : panels) n->subset_textures[0] = loaded;
    d.release(holes);
}

// Vehicle parts gathered by model draw what each draws alone: three copies of one model
// and two of another in one draw a subset each, a copy whose colour differs drawn on its
// own, the glass left to its pass. A model whose vertices are written after its copies were
// made is drawn as it is now, not as copied.
TEST_F(GlNodePrograms, GatheredPartsDrawWhatEachDrawsAloneInFewerDraws) {
    MeshNode* parts[6] = {load("three.x"), load("three.x"), load("three.x"), load("three.x"), load("panel.x"),
                          load("panel.x")};
    const float at[6][2] = {{-6, 5}, {6, 5}, {-6, 1}, {6, 1}, {-5, -5}, {5, -5}};
    for (int i = 0; i < 6; ++i) {
        parts[i]->scene_frame_set_position(at[i][0], at[i][1], 6);
        parts[i]->scene_frame_update_transform();
    }
    parts[3]->subset_materials[0].diffuse = {1, 0.5f, 0, 1};  // orange instead of white
    sun.type = light_directional;
    sun.diffuse = {0.8f, 0.8f, 0.8f, 1};
    sun.ambient = {0.3f, 0.3f, 0.3f, 1};
    sun.direction = vec3_normalize({0.3f, -0.2f, 1});
    camera = matrix_identity();
    RenderDevice& d = *app().device;
    app().vehicle_model_pass = 1;
    scene_proxy().subset_filter = 1;
    const auto frame = [&](bool gathered, const char* png, std::vector<uint8_t>& picture) {
        view = matrix_identity();
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        const uint64_t before = d.stats().draws;
        if (gathered) vehicle_instances().begin();
        for (MeshNode* n : parts) n->scene_frame_render();
        if (gathered) vehicle_instances().end(d);
        EXPECT_FALSE(vehicle_instances().active());
        EXPECT_EQ(d.vertex_shader(), 0u);
        EXPECT_TRUE(d.read_pixels(back_buffer_surface(), picture, w, h));
        (void)d.save_png(back_buffer_surface(), png);
        return d.stats().draws - before;
    };
    std::vector<uint8_t> alone, gathered, moved_alone, moved_gathered;
    EXPECT_EQ(frame(false, "/tmp/quorlan_programs_gl_parts_alone.png", alone), 10u);
    // Three copies' two opaque subsets, the two panels' one, the orange copy's two.
    EXPECT_EQ(frame(true, "/tmp/quorlan_programs_gl_parts_gathered.png", gathered), 5u);
    EXPECT_EQ(gathered, alone);
    // The panels' red texture and the squares, lit, are all there.
    size_t red = 0, lit = 0;
    for (size_t i = 0; i < alone.size(); i += 4) {
        red += alone[i] > 150 && alone[i] > alone[i + 1] + 80;
        lit += alone[i] > 40 || alone[i + 1] > 40 || alone[i + 2] > 40;
    }
    EXPECT_GT(red, 300u);
    EXPECT_GT(lit, red + 150u);

    // The first copy's squares lowered by half a metre in its own vertices.
    Mesh& mesh = *parts[0]->loaded_mesh;
    auto* v = static_cast<uint8_t*>(mesh.lock_vertex_buffer(0));
    for (uint32_t i = 0; i < mesh.vertex_count(); ++i) {
        float y;
        std::memcpy(&y, v + size_t(i) * mesh.vertex_size() + 4, 4);
        y -= 0.5f;
        std::memcpy(v + size_t(i) * mesh.vertex_size() + 4, &y, 4);
    }
    mesh.unlock_vertex_buffer();
    (void)frame(false, "/tmp/quorlan_programs_gl_parts_moved_alone.png", moved_alone);
    EXPECT_NE(moved_alone, alone);
    // The lowered copy on its own now: its two draws, the two others' two.
    EXPECT_EQ(frame(true, "/tmp/quorlan_programs_gl_parts_moved_gathered.png", moved_gathered), 7u);
    EXPECT_EQ(moved_gathered, moved_alone);
}

}  // namespace
