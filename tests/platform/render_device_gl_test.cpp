// The OpenGL backend on real pixels (llvmpipe, SDL offscreen): pre-transformed
// quads at exact pixels and texel centres, a lit, fogged, textured triangle
// through the fixed-function program, culling and render-to-texture orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

struct RhwVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kRhwFvf = fvf_xyzrhw | fvf_diffuse | fvf_tex1;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr uint32_t kLitFvf = fvf_xyz | fvf_normal | fvf_tex1;

class GlDevice : public GlDeviceTest {
protected:
    void SetUp() override {
        PresentParameters p;
        p.auto_depth_stencil_format = fmt_d24s8;
        make_device(kSize, kSize, "render test", p);
    }

    // The back buffer as RGBA, read at the first pixel asked for after a clear of rgba;
    // pixel (x, y) with y counted from the top.
    const uint8_t* pixel(int x, int y) {
        if (rgba.empty()) {
            EXPECT_TRUE(read_back());
            EXPECT_EQ(w, static_cast<uint32_t>(kSize));
        }
        return &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
    }
    static bool near(const uint8_t* p, int r, int g, int b, int tol = 3) {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
    void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
        const RhwVertex v[4] = {{x0, y0, 0.5f, 1, colour, 0, 0},
                                {x1, y0, 0.5f, 1, colour, 1, 0},
                                {x0, y1, 0.5f, 1, colour, 0, 1},
                                {x1, y1, 0.5f, 1, colour, 1, 1}};
        ASSERT_TRUE(dev->set_fvf(kRhwFvf));
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, v, sizeof(RhwVertex)));
    }

    // Source over destination by the source's alpha.
    void blend_by_source_alpha() {
        dev->set_render_state(rs_alphablendenable, 1);
        dev->set_render_state(rs_srcblend, blend_srcalpha);
        dev->set_render_state(rs_destblend, blend_invsrcalpha);
    }

    // A 2 x 1 ARGB texture, left texel then right.
    bool two_texels(uint32_t left, uint32_t right, TextureHandle& t) {
        LockedRect lr;
        if (!dev->create_texture(2, 1, 1, 0, fmt_a8r8g8b8, pool_managed, t) || !dev->lock_rect(t, 0, 0, nullptr, 0, lr))
            return false;
        static_cast<uint32_t*>(lr.bits)[0] = left;
        static_cast<uint32_t*>(lr.bits)[1] = right;
        return dev->unlock_rect(t, 0, 0);
    }

    static constexpr int kSize = 64;
};

TEST_F(GlDevice, PretransformedQuadCoversExactPixels) {
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    quad(10, 20, 30, 40, 0xFF00FF00);
    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {{10, 20, true}, {29, 39, true}, {9, 20, false}, {10, 19, false}, {30, 39, false}, {29, 40, false}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixel(p.x, p.y), 0, p.inside ? 255 : 0, 0)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_render_quad.png"));
}

TEST_F(GlDevice, TexelCentresSitAtHalfPixels) {
    // A 4x4 texture drawn over pixels 0..3 with bilinear filtering hits every texel centre exactly.
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(4, 4, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
        for (int x = 0; x < 4; ++x) row[x] = color_argb(255, 60 * x, 60 * y, 0);
    }
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
    ASSERT_TRUE(dev->set_texture(0, t));
    dev->set_sampler_state(0, samp_minfilter, texf_linear);
    dev->set_sampler_state(0, samp_magfilter, texf_linear);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(near(pixel(x, y), 60 * x, 60 * y, 0, 1)) << x << "," << y;
    }
    EXPECT_TRUE(near(pixel(4, 0), 0, 0, 0));
}

TEST_F(GlDevice, TextureFormatsUploadWithTheirColours) {
    struct Case {
        uint32_t format;
        std::vector<uint8_t> texel;  // one 4x4 level filled with this pixel (or block)
        int r, g, b;
    } cases[] = {
        {fmt_x8r8g8b8, {0x30, 0x20, 0x10, 0x00}, 0x10, 0x20, 0x30},
        {fmt_a1r5g5b5, {0x00, 0xFC}, 255, 0, 0},
        {fmt_a4r4g4b4, {0xF0, 0xFF}, 255, 255, 0},
        {fmt_r5g6b5, {0x1F, 0x00}, 0, 0, 255},
        {fmt_l8, {0x80}, 0x80, 0x80, 0x80},
        {fmt_dxt1, {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, 0, 255, 0},  // one block, colour 0 = green
    };
    for (const Case& c : cases) {
        TextureHandle t;
        ASSERT_TRUE(dev->create_texture(4, 4, 1, 0, c.format, pool_managed, t)) << c.format;
        LockedRect lr;
        ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
        const bool block = format_is_compressed(c.format);
        for (int y = 0; y < (block ? 1 : 4); ++y) {
            uint8_t* row = static_cast<uint8_t*>(lr.bits) + y * lr.pitch;
            for (int x = 0; x < (block ? 1 : 4); ++x) std::copy(c.texel.begin(), c.texel.end(), row + x * c.texel.size());
        }
        ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
        ASSERT_TRUE(dev->set_texture(0, t));
        rgba.clear();
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
        quad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_TRUE(near(pixel(4, 4), c.r, c.g, c.b, 2))
            << c.format << ": " << int(pixel(4, 4)[0]) << " " << int(pixel(4, 4)[1]) << " " << int(pixel(4, 4)[2]);
        EXPECT_EQ(dev->release(t), 0u);
    }
}

TEST_F(GlDevice, LitFoggedTexturedTriangleThroughTheFixedFunctionProgram) {
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(2, 2, 1, 0, fmt_r5g6b5, pool_managed, t));  // 16-bit, converted on upload
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
        row[0] = row[1] = 0xF800;  // red
    }
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));

    dev->set_transform(transform_world, Matrix());
    dev->set_transform(transform_view, matrix_look_at_lh({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    dev->set_transform(transform_projection, matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f));
    Light sun;
    sun.type = light_directional;
    sun.diffuse = {0.5f, 0.5f, 0.5f, 1};
    sun.direction = {0, 0, 1};
    ASSERT_TRUE(dev->set_light(0, sun));
    ASSERT_TRUE(dev->light_enable(0, true));
    Material m;
    m.diffuse = {1, 1, 1, 1};
    dev->set_material(m);
    dev->set_render_state(rs_lighting, 1);
    dev->set_render_state(rs_ambient, 0);
    dev->set_render_state(rs_fogenable, 1);
    dev->set_render_state(rs_fogcolor, 0xFF0000FF);
    dev->set_render_state(rs_fogtablemode, fog_linear);
    dev->set_render_state_float(rs_fogstart, 0.0f);
    dev->set_render_state_float(rs_fogend, 20.0f);
    ASSERT_TRUE(dev->set_texture(0, t));
    ASSERT_TRUE(dev->set_fvf(kLitFvf));

    // Clockwise on screen: drawn. The same triangle counter-clockwise: culled.
    const LitVertex front[3] = {{-5, -5, 10, 0, 0, -1, 0, 1}, {0, 5, 10, 0, 0, -1, 0.5f, 0}, {5, -5, 10, 0, 0, -1, 1, 1}};
    const LitVertex back[3] = {front[0], front[2], front[1]};
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->begin_scene());
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, front, sizeof(LitVertex)));
    ASSERT_TRUE(dev->end_scene());
    // Lit 0.5 x red texture = 128 red; half fogged to blue at depth 10 of 20.
    EXPECT_TRUE(near(pixel(32, 36), 64, 0, 128, 4)) << int(pixel(32, 36)[0]) << " " << int(pixel(32, 36)[2]);
    EXPECT_TRUE(near(pixel(2, 2), 0, 0, 0));  // outside the triangle
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_render_lit.png"));

    rgba.clear();
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, back, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(32, 36), 0, 0, 0));
    rgba.clear();
    dev->set_render_state(rs_cullmode, cull_cw);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, back, sizeof(LitVertex)));
    EXPECT_FALSE(near(pixel(32, 36), 0, 0, 0));

    // A clip plane in world space cuts away the left half (x < 0).
    rgba.clear();
    dev->set_render_state(rs_cullmode, cull_ccw);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->set_clip_plane(0, {1, 0, 0, 0}));
    dev->set_render_state(rs_clipplaneenable, 1);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, front, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(28, 40), 0, 0, 0));
    EXPECT_FALSE(near(pixel(36, 40), 0, 0, 0));
}

TEST_F(GlDevice, FogModesFollowTheirFormulas) {
    struct ColourVertex {
        float x, y, z;
        uint32_t diffuse;
    };
    // A white surface 10 m away, fogged towards black: the pixel shows the fog factor.
    const ColourVertex tri[3] = {{-5, -5, 10, 0xFFFFFFFF}, {0, 5, 10, 0xFFFFFFFF}, {5, -5, 10, 0xFFFFFFFF}};
    struct Case {
        uint32_t vertex_mode, table_mode;
        float density, start, end;
        float factor;
    } cases[] = {
        {fog_none, fog_exp, 0.1f, 0, 1, 0.3679f},       // e^-1, per pixel
        {fog_exp, fog_none, 0.1f, 0, 1, 0.3679f},       // the same per vertex
        {fog_none, fog_exp2, 0.1f, 0, 1, 0.3679f},      // e^-(1^2)
        {fog_exp2, fog_none, 0.05f, 0, 1, 0.7788f},     // e^-(0.5^2)
        {fog_linear, fog_none, 0, 5, 25, 0.75f},        // (25 - 10) / 20
        {fog_exp, fog_linear, 0.1f, 0, 40, 0.75f},      // the table mode wins over the vertex mode
    };
    dev->set_render_state(rs_lighting, 0);
    dev->set_render_state(rs_fogenable, 1);
    dev->set_render_state(rs_fogcolor, 0xFF000000);
    dev->set_transform(transform_view, Matrix());
    dev->set_transform(transform_projection, matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f));
    ASSERT_TRUE(dev->set_fvf(fvf_xyz | fvf_diffuse));
    for (const Case& c : cases) {
        dev->set_render_state(rs_fogvertexmode, c.vertex_mode);
        dev->set_render_state(rs_fogtablemode, c.table_mode);
        dev->set_render_state_float(rs_fogdensity, c.density);
        dev->set_render_state_float(rs_fogstart, c.start);
        dev->set_render_state_float(rs_fogend, c.end);
        rgba.clear();
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(ColourVertex)));
        const int want = static_cast<int>(c.factor * 255 + 0.5f);
        EXPECT_TRUE(near(pixel(32, 36), want, want, want, 3))
            << c.vertex_mode << "/" << c.table_mode << ": " << int(pixel(32, 36)[0]) << " want " << want;
    }
}

TEST_F(GlDevice, LightingModelCases) {
    struct ColourVertex {
        float x, y, z, nx, ny, nz;
        uint32_t diffuse;
    };
    const uint32_t vc = 0xFF00FF00;  // green vertex colour
    // Lighting is per vertex: all three vertices sit 1 m off the axis, sqrt(26) m from the light below.
    const ColourVertex tri[3] = {
        {0, 1, 6, 0, 0, -1, vc}, {0.866f, -0.5f, 6, 0, 0, -1, vc}, {-0.866f, -0.5f, 6, 0, 0, -1, vc}};
    struct Case {
        const char* name;
        uint32_t type;
        float range, a0, a1;
        uint32_t ambient_rs;
        uint32_t diffuse_source, ambient_source;
        int r, g, b;
    } cases[] = {
        // Point light 5 m in front of the surface: N.L = 5 / sqrt(26), attenuation 1 / (a0 + a1 d).
        {"point unattenuated", light_point, 100, 1, 0, 0, mcs_material, mcs_material, 250, 250, 250},
        {"point a1 0.2", light_point, 100, 0, 0.2f, 0, mcs_material, mcs_material, 245, 245, 245},
        {"point a1 0.4", light_point, 100, 0, 0.4f, 0, mcs_material, mcs_material, 123, 123, 123},
        {"point out of range", light_point, 5, 1, 0, 0, mcs_material, mcs_material, 0, 0, 0},
        // The vertex colour as diffuse source.
        {"diffuse from vertex", light_directional, 0, 0, 0, 0, mcs_color1, mcs_material, 0, 255, 0},
        // No light reaching it, ambient from the vertex colour times the scene ambient.
        {"ambient from vertex", light_directional + 100, 0, 0, 0, 0xFF808080, mcs_material, mcs_color1, 0, 128, 0},
    };
    dev->set_transform(transform_view, Matrix());
    dev->set_transform(transform_projection, matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f));
    Material m;
    m.diffuse = {1, 1, 1, 1};
    dev->set_material(m);
    ASSERT_TRUE(dev->set_fvf(fvf_xyz | fvf_normal | fvf_diffuse));
    for (const Case& c : cases) {
        Light l;
        const bool on = c.type <= light_directional;
        l.type = on ? c.type : light_directional;
        l.diffuse = {1, 1, 1, 1};
        l.position = {0, 0, 1};
        l.direction = {0, 0, 1};
        l.range = c.range;
        l.attenuation0 = c.a0;
        l.attenuation1 = c.a1;
        ASSERT_TRUE(dev->set_light(0, l));
        ASSERT_TRUE(dev->light_enable(0, on));
        dev->set_render_state(rs_ambient, c.ambient_rs);
        dev->set_render_state(rs_diffusematerialsource, c.diffuse_source);
        dev->set_render_state(rs_ambientmaterialsource, c.ambient_source);
        rgba.clear();
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(ColourVertex)));
        const uint8_t* p = pixel(32, 32);
        EXPECT_TRUE(near(p, c.r, c.g, c.b, 3)) << c.name << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

TEST_F(GlDevice, VertexBlendingMixesWorldMatrices) {
    struct BlendVertex {
        float x, y, z, w0;
        uint32_t diffuse;
    };
    dev->set_render_state(rs_lighting, 0);
    dev->set_transform(transform_view, Matrix());
    dev->set_transform(transform_projection, matrix_ortho_lh(64, 64, 0, 10));
    dev->set_transform(transform_world_n(0), matrix_translation(-16, 0, 0));
    dev->set_transform(transform_world_n(1), matrix_translation(16, 0, 0));
    dev->set_render_state(rs_vertexblend, vbf_1weights);
    dev->set_render_state(rs_cullmode, cull_none);
    ASSERT_TRUE(dev->set_fvf(fvf_xyzb1 | fvf_diffuse));
    // Weight 1 follows world 0 (left), weight 0 world 1 (right).
    const BlendVertex left[3] = {{-4, -4, 1, 1, 0xFFFFFFFF}, {0, 4, 1, 1, 0xFFFFFFFF}, {4, -4, 1, 1, 0xFFFFFFFF}};
    const BlendVertex right[3] = {{-4, -4, 1, 0, 0xFFFF0000}, {0, 4, 1, 0, 0xFFFF0000}, {4, -4, 1, 0, 0xFFFF0000}};
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, left, sizeof(BlendVertex)));
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, right, sizeof(BlendVertex)));
    EXPECT_TRUE(near(pixel(16, 33), 255, 255, 255));
    EXPECT_TRUE(near(pixel(48, 33), 255, 0, 0));
    EXPECT_TRUE(near(pixel(32, 33), 0, 0, 0));
}

TEST_F(GlDevice, TextureTransformsAndCameraSpaceCoordinates) {
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(2, 1, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    static_cast<uint32_t*>(lr.bits)[0] = 0xFFFF0000;  // left texel red
    static_cast<uint32_t*>(lr.bits)[1] = 0xFF0000FF;  // right texel blue
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
    ASSERT_TRUE(dev->set_texture(0, t));
    dev->set_render_state(rs_lighting, 0);
    dev->set_render_state(rs_cullmode, cull_none);
    dev->set_transform(transform_view, Matrix());
    dev->set_transform(transform_projection, matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f));
    const LitVertex tri[3] = {{-40, -40, 10, 0, 0, -1, 0, 0}, {0, 40, 10, 0, 0, -1, 0, 0}, {40, -40, 10, 0, 0, -1, 0, 0}};
    ASSERT_TRUE(dev->set_fvf(kLitFvf));

    // Coordinates from the camera-space position through a texture matrix: u = x / 100 + 0.5.
    Matrix m;
    m._11 = 0.01f;
    m._22 = 0;
    m._41 = 0.5f;
    m._42 = 0.5f;
    dev->set_transform(transform_texture0, m);
    dev->set_texture_stage_state(0, tss_texcoordindex, tci_cameraspaceposition);
    dev->set_texture_stage_state(0, tss_texturetransformflags, ttff_count2);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(20, 40), 255, 0, 0));
    EXPECT_TRUE(near(pixel(44, 40), 0, 0, 255));

    // Given coordinates (all 0) meet the translation row of a 2D matrix: u = 0 + 0.75.
    Matrix shift;
    shift._31 = 0.75f;
    dev->set_transform(transform_texture0, shift);
    dev->set_texture_stage_state(0, tss_texcoordindex, 0);
    rgba.clear();
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(20, 40), 0, 0, 255));
    dev->set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
    rgba.clear();
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(44, 40), 255, 0, 0));
}

TEST_F(GlDevice, CubeReflectionAndVolumeTextures) {
    // A cube map with one colour per face, looked up by the camera-space reflection vector.
    const uint32_t face_colour[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    TextureHandle cube;
    ASSERT_TRUE(dev->create_cube_texture(1, 1, 0, fmt_a8r8g8b8, pool_managed, cube));
    for (uint32_t f = 0; f < 6; ++f) {
        LockedRect lr;
        ASSERT_TRUE(dev->lock_rect(cube, 0, f, nullptr, 0, lr));
        *static_cast<uint32_t*>(lr.bits) = face_colour[f];
        ASSERT_TRUE(dev->unlock_rect(cube, 0, f));
    }
    dev->set_render_state(rs_lighting, 0);
    dev->set_transform(transform_view, Matrix());
    dev->set_transform(transform_projection, matrix_perspective_fov_lh(kPi / 2, 1.0f, 1.0f, 100.0f));
    ASSERT_TRUE(dev->set_texture(0, cube));
    dev->set_texture_stage_state(0, tss_texcoordindex, tci_cameraspacereflectionvector);
    dev->set_texture_stage_state(0, tss_texturetransformflags, ttff_count3);
    ASSERT_TRUE(dev->set_fvf(kLitFvf));
    // Facing the camera: the view ray (0, 0, 1) reflects to (0, 0, -1), the negative z face.
    const LitVertex tri[3] = {{-1, -1, 5, 0, 0, -1, 0, 0}, {0, 1, 5, 0, 0, -1, 0, 0}, {1, -1, 5, 0, 0, -1, 0, 0}};
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(LitVertex)));
    EXPECT_TRUE(near(pixel(32, 32), 255, 0, 255)) << int(pixel(32, 32)[0]) << " " << int(pixel(32, 32)[1]);

    // A 2x2x2 volume addressed by three given coordinates: the back slice's top-right texel.
    TextureHandle vol;
    ASSERT_TRUE(dev->create_volume_texture(2, 2, 2, 1, 0, fmt_a8r8g8b8, pool_managed, vol));
    LockedBox box;
    ASSERT_TRUE(dev->lock_box(vol, 0, 0, box));
    for (int i = 0; i < 8; ++i) static_cast<uint32_t*>(box.bits)[i] = 0xFF000000;
    *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + box.slice_pitch + 4) = 0xFF00FF00;
    ASSERT_TRUE(dev->unlock_box(vol, 0));
    ASSERT_TRUE(dev->set_texture(0, vol));
    dev->set_texture_stage_state(0, tss_texcoordindex, 0);
    dev->set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
    struct VolVertex {
        float x, y, z, rhw;
        float u, v, w;
    };
    const VolVertex q[4] = {{0, 0, 0.5f, 1, 0.75f, 0.25f, 0.75f},
                            {8, 0, 0.5f, 1, 0.75f, 0.25f, 0.75f},
                            {0, 8, 0.5f, 1, 0.75f, 0.25f, 0.75f},
                            {8, 8, 0.5f, 1, 0.75f, 0.25f, 0.75f}};
    ASSERT_TRUE(dev->set_fvf(fvf_xyzrhw | fvf_tex1 | fvf_texcoord_size3(0)));
    rgba.clear();
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, q, sizeof(VolVertex)));
    EXPECT_TRUE(near(pixel(4, 4), 0, 255, 0));

    // The same texels as an array of two layers: the stage reads layer 1, where w = 0.75 lies.
    TextureHandle layers;
    ASSERT_TRUE(dev->create_array_texture(2, 2, 2, 1, 0, fmt_a8r8g8b8, pool_managed, layers));
    ASSERT_TRUE(dev->lock_box(layers, 0, 0, box));
    for (int i = 0; i < 8; ++i) static_cast<uint32_t*>(box.bits)[i] = 0xFF000000;
    *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + box.slice_pitch + 4) = 0xFF00FF00;
    ASSERT_TRUE(dev->unlock_box(layers, 0));
    ASSERT_TRUE(dev->set_texture(0, layers));
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    rgba.clear();
    ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, q, sizeof(VolVertex)));
    EXPECT_TRUE(near(pixel(4, 4), 0, 255, 0));
    ASSERT_TRUE(dev->set_texture(0, {}));
    dev->release(layers);
}

TEST_F(GlDevice, PointSpritesSpanTheirTexture) {
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(2, 2, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    auto* px = static_cast<uint32_t*>(lr.bits);
    px[0] = 0xFFFF0000;                                  // top left red
    px[1] = 0xFF00FF00;                                  // top right green
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + lr.pitch)[0] = 0xFF0000FF;  // bottom left blue
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + lr.pitch)[1] = 0xFFFFFFFF;
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
    ASSERT_TRUE(dev->set_texture(0, t));
    dev->set_render_state(rs_pointspriteenable, 1);
    dev->set_render_state_float(rs_pointsize, 16.0f);
    const RhwVertex point = {32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    ASSERT_TRUE(dev->set_fvf(kRhwFvf));
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->draw_primitive_up(prim_point_list, 1, &point, sizeof point));
    EXPECT_TRUE(near(pixel(27, 27), 255, 0, 0));
    EXPECT_TRUE(near(pixel(37, 27), 0, 255, 0));
    EXPECT_TRUE(near(pixel(27, 37), 0, 0, 255));
    EXPECT_TRUE(near(pixel(20, 20), 0, 0, 0));
}

TEST_F(GlDevice, StencilMarksDarkenOnlyTheirPixels) {
    // The shadow pass: mark pixels in the stencil without touching colour, then darken where marked.
    dev->clear(clear_target | clear_zbuffer | clear_stencil, 0xFFFFFFFF, 1.0f, 0);
    dev->set_render_state(rs_zenable, zb_false);
    dev->set_render_state(rs_stencilenable, 1);
    dev->set_render_state(rs_stencilfunc, cmp_always);
    dev->set_render_state(rs_stencilref, 1);
    dev->set_render_state(rs_stencilpass, stencilop_incr);
    dev->set_render_state(rs_colorwriteenable, 0);
    quad(0, 0, 16, 16, 0xFFFF0000);
    dev->set_render_state(rs_colorwriteenable, 0xF);
    dev->set_render_state(rs_stencilfunc, cmp_lessequal);
    dev->set_render_state(rs_stencilpass, stencilop_keep);
    blend_by_source_alpha();
    dev->set_texture_stage_state(0, tss_alphaop, top_modulate);  // no texture: the vertex alpha
    quad(0, 0, 64, 64, 0x7F000000);
    EXPECT_TRUE(near(pixel(8, 8), 128, 128, 128, 2)) << int(pixel(8, 8)[0]);
    EXPECT_TRUE(near(pixel(32, 32), 255, 255, 255));
}

// Draws that write no colour only mark coverage, so they skip the texture stages, yet an
// alpha test still discards by the texture's alpha, and the texture set during such a draw
// is the one the next coloured draw reads.
TEST_F(GlDevice, StencilOnlyDrawsKeepTheAlphaTestAndHandOnTheirTexture) {
    TextureHandle t;
    ASSERT_TRUE(two_texels(0x00FF0000, 0xFF0000FF, t));  // transparent red, opaque blue
    dev->clear(clear_target | clear_zbuffer | clear_stencil, 0xFFFFFFFF, 1.0f, 0);
    dev->set_render_state(rs_zenable, zb_false);
    dev->set_render_state(rs_stencilenable, 1);
    dev->set_render_state(rs_stencilfunc, cmp_always);
    dev->set_render_state(rs_stencilpass, stencilop_incr);
    dev->set_render_state(rs_colorwriteenable, 0);
    ASSERT_TRUE(dev->set_texture(0, t));
    quad(-0.5f, -0.5f, 15.5f, 63.5f, 0xFFFFFFFF);  // marks the left quarter
    dev->set_render_state(rs_alphatestenable, 1);
    dev->set_render_state(rs_alpharef, 1);
    dev->set_render_state(rs_alphafunc, cmp_greaterequal);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);  // marks only the opaque right half
    dev->set_render_state(rs_alphatestenable, 0);
    dev->set_render_state(rs_colorwriteenable, 0xF);
    dev->set_render_state(rs_stencilfunc, cmp_equal);
    dev->set_render_state(rs_stencilref, 1);
    dev->set_render_state(rs_stencilpass, stencilop_keep);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);  // the texture where marked once
    EXPECT_TRUE(near(pixel(8, 32), 255, 0, 0)) << int(pixel(8, 32)[0]) << " " << int(pixel(8, 32)[2]);
    EXPECT_TRUE(near(pixel(24, 32), 255, 255, 255)) << int(pixel(24, 32)[0]) << " " << int(pixel(24, 32)[2]);
    EXPECT_TRUE(near(pixel(48, 32), 0, 0, 255)) << int(pixel(48, 32)[0]) << " " << int(pixel(48, 32)[2]);
}

TEST_F(GlDevice, AlphaTestDiscardsAndBlendMixes) {
    TextureHandle t;
    ASSERT_TRUE(two_texels(0x00FF0000, 0x800000FF, t));  // transparent red, half blue
    ASSERT_TRUE(dev->set_texture(0, t));
    dev->set_texture_stage_state(0, tss_alphaop, top_modulate);
    dev->set_render_state(rs_alphatestenable, 1);
    dev->set_render_state(rs_alpharef, 1);
    dev->set_render_state(rs_alphafunc, cmp_greaterequal);
    blend_by_source_alpha();
    dev->clear(clear_target | clear_zbuffer, 0xFF00FF00, 1.0f, 0);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    EXPECT_TRUE(near(pixel(10, 10), 0, 255, 0));          // alpha 0 failed the test: background kept
    EXPECT_TRUE(near(pixel(50, 10), 0, 127, 128, 3));     // half blue over green
}

// Blending leaves partial alpha in the back buffer; the screen shows only its
// colours, and so does a picture of it.
TEST_F(GlDevice, PictureOfTheBackBufferIsOpaque) {
    dev->set_texture_stage_state(0, tss_alphaop, top_selectarg2);  // the vertex colour's alpha
    blend_by_source_alpha();
    dev->clear(clear_target | clear_zbuffer, 0x00000000, 1.0f, 0);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0x80FF0000);  // half red over transparent black
    ASSERT_LT(pixel(5, 5)[3], 255);
    const TempFolder folder("quorlan_png_");
    ASSERT_TRUE(dev->save_png(back_buffer_surface(), "shot.png"));
    ImageLoadOptions o;
    o.format = kImageFormatA8R8G8B8;
    Image png;
    ASSERT_TRUE(load_image("shot.png", o, png));
    ASSERT_EQ(png.width, uint32_t(kSize));
    const uint8_t* bgra = png.bytes.data() + (5 * kSize + 5) * 4;
    EXPECT_EQ(bgra[3], 255);
    EXPECT_NEAR(bgra[2], pixel(5, 5)[0], 1);  // the colour as blended
    EXPECT_NEAR(bgra[2], 128, 3);
}

TEST_F(GlDevice, WindowReportsItsSizeAndTakesMessagesFromOtherThreads) {
    window.set_placement(0, 0, 96, 80);
    window.show_normal();
    int w = 0, h = 0;
    window.client_size(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    std::thread poster([this] { window.post_message(msg_music_notify, music_notify_successful, 0); });
    poster.join();
    ASSERT_TRUE(window.set_timer(7, 1));
    bool music = false, timer = false;
    for (int i = 0; i < 200 && !(music && timer); ++i) {
        WindowMessage m;
        while (window.peek_message(m)) {
            music |= m.message == msg_music_notify;
            timer |= m.message == msg_timer && m.wparam == 7;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(music);
    EXPECT_TRUE(timer);
    // A resize resets the back buffer to the new size; the device is never lost.
    PresentParameters p = dev->present_parameters();
    p.back_buffer_width = 40;
    p.back_buffer_height = 30;
    ASSERT_TRUE(dev->reset(p));
    EXPECT_EQ(dev->test_cooperative_level(), RenderStatus::ok);
    dev->clear(clear_target, 0xFFFFFFFF, 1.0f, 0);
    std::vector<uint8_t> px;
    uint32_t bw = 0, bh = 0;
    ASSERT_TRUE(dev->read_pixels(back_buffer_surface(), px, bw, bh));
    EXPECT_EQ(bw, 40u);
    EXPECT_EQ(bh, 30u);
    EXPECT_EQ(px[(29 * 40 + 39) * 4], 255);
}

TEST_F(GlDevice, RenderTargetsKeepTheTopRowFirst) {
    TextureHandle rt;
    ASSERT_TRUE(dev->create_texture(16, 16, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, rt));
    ASSERT_TRUE(dev->set_render_target(0, texture_surface(rt)));
    ASSERT_TRUE(dev->set_depth_stencil(Surface{}));
    dev->clear(clear_target, 0xFF000000, 1.0f, 0);
    dev->set_render_state(rs_zenable, zb_false);
    quad(0, 0, 16, 8, 0xFFFF0000);  // top half red
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(dev->read_pixels(texture_surface(rt), px, w, h));
    ASSERT_EQ(w, 16u);
    EXPECT_TRUE(near(&px[0], 255, 0, 0));
    EXPECT_TRUE(near(&px[(15 * 16) * 4], 0, 0, 0));

    // Sampled back onto the screen, the red half is still on top.
    ASSERT_TRUE(dev->set_render_target(0, back_buffer_surface()));
    ASSERT_TRUE(dev->set_depth_stencil(auto_depth_surface()));
    ASSERT_TRUE(dev->set_texture(0, rt));
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    EXPECT_TRUE(near(pixel(32, 2), 255, 0, 0));
    EXPECT_TRUE(near(pixel(32, 60), 0, 0, 0));
    dev->present();
}

// A loading screen makes the storage of textures a loading thread is still filling: the
// texels written before and after must both reach the first draw, and a slot released and
// taken again by a texture of another shape must not keep the storage of the first.
TEST_F(GlDevice, TexturesPreparedDuringTheirLoadDrawTheirTexels) {
    TextureHandle filled, late, dropped, reused;
    ASSERT_TRUE(two_texels(0xFFFF0000, 0xFF00FF00, filled));
    ASSERT_TRUE(dev->create_texture(2, 1, 1, 0, fmt_a8r8g8b8, pool_managed, late));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(late, 0, 0, nullptr, 0, lr));
    ASSERT_TRUE(dev->create_texture(64, 64, 0, 0, fmt_a8r8g8b8, pool_managed, dropped));
    dev->prepare_textures();

    static_cast<uint32_t*>(lr.bits)[0] = 0xFF0000FF;
    static_cast<uint32_t*>(lr.bits)[1] = 0xFFFFFFFF;
    ASSERT_TRUE(dev->unlock_rect(late, 0, 0));
    EXPECT_EQ(dev->release(dropped), 0u);
    ASSERT_TRUE(two_texels(0xFFFFFF00, 0xFF00FFFF, reused));
    ASSERT_EQ(reused.id & 0xFFFF, dropped.id & 0xFFFF) << "the freed slot is taken again";

    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    const struct Case {
        TextureHandle texture;
        int left[3], right[3];
    } cases[] = {{filled, {255, 0, 0}, {0, 255, 0}},
                 {late, {0, 0, 255}, {255, 255, 255}},
                 {reused, {255, 255, 0}, {0, 255, 255}}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dev->set_texture(0, cases[i].texture));
        quad(0, 16.0f * i, 32, 16.0f * i + 8, 0xFFFFFFFF);
    }
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        EXPECT_TRUE(near(pixel(8, 16 * i + 4), c.left[0], c.left[1], c.left[2])) << i;
        EXPECT_TRUE(near(pixel(24, 16 * i + 4), c.right[0], c.right[1], c.right[2])) << i;
    }
    for (TextureHandle t : {filled, late, reused}) EXPECT_EQ(dev->release(t), 0u);
}

}  // namespace

// Switching between states the fixed function has already drawn builds nothing: each
// state's variant is compiled at its first draw and picked again by its key afterwards,
// and each still draws its own picture.
TEST_F(GlDevice, StatesSeenOnceDrawLaterWithoutBuilding) {
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(1, 1, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    static_cast<uint32_t*>(lr.bits)[0] = 0xFF0000FF;  // blue
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
    struct Case {
        uint32_t colour_op, fog;
        uint8_t r, g, b;
    };
    // Modulate: blue texture times magenta; select the diffuse: magenta; fog over it: fog colour green.
    const Case cases[] = {{top_modulate, 0, 0, 0, 255}, {top_selectarg2, 0, 255, 0, 255}, {top_selectarg2, 1, 0, 255, 0}};
    dev->set_render_state(rs_fogcolor, 0xFF00FF00);
    dev->set_render_state(rs_fogtablemode, fog_linear);
    dev->set_render_state_float(rs_fogstart, -2.0f);
    dev->set_render_state_float(rs_fogend, -1.0f);
    ASSERT_TRUE(dev->set_texture(0, t));
    auto draw_case = [&](const Case& c) {
        dev->set_texture_stage_state(0, tss_colorop, c.colour_op);
        dev->set_render_state(rs_fogenable, c.fog);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
        quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFF00FF);
    };
    for (const Case& c : cases) draw_case(c);
    dev->reset_stats();
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            draw_case(c);
            rgba.clear();
            const uint8_t* p = pixel(32, 32);
            EXPECT_TRUE(near(p, c.r, c.g, c.b)) << "op " << c.colour_op << " fog " << c.fog << ": " << int(p[0]) << " "
                                                << int(p[1]) << " " << int(p[2]);
        }
    }
    EXPECT_EQ(dev->stats().shader_builds, 0u);
    EXPECT_GT(dev->stats().state_applies, 0u);
}

namespace {

struct PlainVertex {
    float x, y, z;
    float u, v;
};
constexpr uint32_t kPlainFvf = fvf_xyz | fvf_tex1;

}  // namespace

// Opaque, depth-tested draws that differ only in texture, transform and cull mode reach the
// driver grouped by texture, each still drawn with its own texture, place and depth, also when
// handed to the driver mid-run; a texture rewritten between two such draws shows each draw what
// it was drawn with.
TEST_F(GlDevice, OpaqueDrawsGroupByTextureAndKeepTheirOwnState) {
    const PlainVertex quad_vertices[4] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    const uint16_t quad_indices[6] = {0, 1, 2, 2, 1, 3};
    VertexBufferHandle vb;
    IndexBufferHandle ib;
    ASSERT_TRUE(dev->create_vertex_buffer(sizeof quad_vertices, usage_writeonly, kPlainFvf, pool_managed, vb));
    ASSERT_TRUE(dev->create_index_buffer(sizeof quad_indices, usage_writeonly, fmt_index16, pool_managed, ib));
    std::memcpy(dev->lock(vb, 0, 0, 0), quad_vertices, sizeof quad_vertices);
    ASSERT_TRUE(dev->unlock(vb));
    std::memcpy(dev->lock(ib, 0, 0, 0), quad_indices, sizeof quad_indices);
    ASSERT_TRUE(dev->unlock(ib));
    TextureHandle red, blue, changing;
    ASSERT_TRUE(two_texels(0xFFFF0000, 0xFFFF0000, red));
    ASSERT_TRUE(two_texels(0xFF0000FF, 0xFF0000FF, blue));
    ASSERT_TRUE(two_texels(0xFFFF0000, 0xFFFF0000, changing));
    dev->set_render_state(rs_lighting, 0);
    dev->set_transform(transform_view, matrix_identity());
    dev->set_transform(transform_projection, matrix_ortho_lh(kSize, kSize, 0, 10));
    ASSERT_TRUE(dev->set_fvf(kPlainFvf));
    ASSERT_TRUE(dev->set_stream_source(0, vb, 0, sizeof(PlainVertex)));
    ASSERT_TRUE(dev->set_indices(ib));
    auto draw_at = [&](float x, float y, float z, TextureHandle t, uint32_t cull) {
        dev->set_transform(transform_world, matrix_scaling(6, 6, 1) * matrix_translation(x, y, z));
        dev->set_render_state(rs_cullmode, cull);
        ASSERT_TRUE(dev->set_texture(0, t));
        ASSERT_TRUE(dev->draw_indexed_primitive(prim_triangle_list, 0, 0, 4, 0, 2));
    };

    // Uploaded before: a draw whose texture waits for an upload is drawn where it comes.
    draw_at(0, 0, 5, red, cull_none);
    draw_at(0, 0, 5, blue, cull_none);
    draw_at(0, 0, 5, changing, cull_none);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    dev->reset_stats();
    // Alternating textures along a row; the last blue one lies nearer over the red one before it.
    draw_at(-24, 16, 5, red, cull_none);
    draw_at(-8, 16, 5, blue, cull_none);
    draw_at(8, 16, 5, red, cull_none);
    draw_at(24, 16, 5, blue, cull_none);
    draw_at(8, 16, 2, blue, cull_none);
    draw_at(-24, 16, 1, red, cull_none);  // again, nearer: no change to the picture
    // A hand-over to the driver mid-frame sends the held draws with it, grouped.
    const uint64_t binds_before_submit = dev->stats().texture_binds;
    dev->submit();
    EXPECT_GT(dev->stats().texture_binds, binds_before_submit);
    EXPECT_LE(dev->stats().texture_binds, 3u);  // 6 in the order drawn
    // A texture rewritten between two draws of a run.
    draw_at(-24, -16, 5, changing, cull_none);
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(changing, 0, 0, nullptr, 0, lr));
    static_cast<uint32_t*>(lr.bits)[0] = static_cast<uint32_t*>(lr.bits)[1] = 0xFF00FF00;
    ASSERT_TRUE(dev->unlock_rect(changing, 0, 0));
    draw_at(-8, -16, 5, changing, cull_none);
    EXPECT_EQ(dev->stats().draws, 8u);

    struct Probe {
        int x, y;
        uint8_t r, g, b;
    } probes[] = {{8, 16, 255, 0, 0},  {24, 16, 0, 0, 255}, {40, 16, 0, 0, 255}, {56, 16, 0, 0, 255},
                  {8, 48, 255, 0, 0},  {24, 48, 0, 255, 0}, {40, 48, 0, 0, 0}};
    for (const Probe& p : probes) {
        const uint8_t* px = pixel(p.x, p.y);
        EXPECT_TRUE(near(px, p.r, p.g, p.b)) << p.x << "," << p.y << ": " << int(px[0]) << " " << int(px[1]) << " "
                                             << int(px[2]);
    }
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_render_held_draws.png"));
    (void)dev->release(red);
    (void)dev->release(blue);
    (void)dev->release(changing);
    (void)dev->release(vb);
    (void)dev->release(ib);
}
