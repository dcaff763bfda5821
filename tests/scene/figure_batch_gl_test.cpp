// The figure batch on the GL backend (llvmpipe): a blended run placed by the batch draws
// the picture the device's own vertex blending draws, a lone matrix that stretches lights
// its normals as the device's normal matrix does, and runs gathered under different lights
// are each lit by their own while the device's lights stand as they were after. The
// pictures are kept as /tmp/quorlan_figure_batch_*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/figure_batch.h"
#include "tests/support/app_device_gl_fixture.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kColumns = 9;  // vertices a row; two rows

// A 6 m x 2 m strip facing the camera 10 m ahead, whose first weight falls from 1 at its
// left end to 0 at its right, so that the second matrix bends its right end.
std::unique_ptr<Mesh> strip(uint32_t fvf) {
    auto mesh = std::make_unique<Mesh>();
    const uint32_t faces = (kColumns - 1) * 2;
    if (!mesh->create(faces, kColumns * 2, 0, fvf)) return nullptr;
    const VertexLayout& l = mesh->layout();
    auto* v = static_cast<uint8_t*>(mesh->lock_vertex_buffer(0));
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t c = 0; c < kColumns; ++c) {
            uint8_t* at = v + size_t(row * kColumns + c) * l.stride;
            const float t = float(c) / float(kColumns - 1);
            const float p[3] = {-3 + 6 * t, row ? 1.0f : -1.0f, 10}, n[3] = {0.3f * (t - 0.5f), 0, -1}, uv[2] = {t, 0};
            std::memcpy(at, p, sizeof p);
            std::memcpy(at + l.normal, n, sizeof n);
            if (l.weights >= 0) {
                const float weight = 1 - t;
                std::memcpy(at + l.weights, &weight, sizeof weight);
            }
            std::memcpy(at + l.tex[0], uv, sizeof uv);
        }
    mesh->unlock_vertex_buffer();
    uint32_t f = 0;
    for (uint32_t c = 0; c + 1 < kColumns; ++c) {
        const uint32_t a = c, b = c + 1, d = kColumns + c, e = kColumns + c + 1;
        const uint32_t tri[2][3] = {{a, d, e}, {a, e, b}};
        for (const auto& t : tri) {
            for (uint32_t k = 0; k < 3; ++k) mesh->set_index(f * 3 + k, t[k]);
            ++f;
        }
    }
    uint32_t* attributes = mesh->lock_attribute_buffer(0);
    for (uint32_t i = 0; i < faces; ++i) attributes[i] = 0;
    mesh->unlock_attribute_buffer();
    AttributeRange run;
    run.face_count = faces;
    run.vertex_count = kColumns * 2;
    if (!mesh->set_attribute_table({run})) return nullptr;
    return mesh;
}

struct GlFigureBatch : GlAppDeviceTest {
    Material material;
    Light red, blue;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open_app_device(kWidth, kHeight, "figure batch", kPi / 3, 100.0f));
        material.diffuse = material.ambient = {0.6f, 0.6f, 0.6f, 1};
        material.specular = {0.5f, 0.5f, 0.5f, 1};
        material.power = 12;
        red.type = blue.type = light_directional;
        red.diffuse = {0.9f, 0.2f, 0.2f, 1};
        blue.diffuse = {0.2f, 0.3f, 0.9f, 1};
        red.specular = blue.specular = {0.6f, 0.6f, 0.6f, 1};
        red.direction = vec3_normalize({0.4f, -0.3f, 1});
        blue.direction = vec3_normalize({-0.5f, 0.2f, 1});
    }
    void begin(const Light& light) {
        RenderDevice& d = *app().device;
        view = matrix_identity();
        d.set_transform(transform_view, view);
        d.set_transform(transform_projection, projection);
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_ambient, 0xFF202020u);
        d.set_render_state(rs_cullmode, cull_none);
        d.set_render_state(rs_normalizenormals, 1);
        d.set_render_state(rs_specularenable, 1);
        d.set_texture(0, TextureHandle{});
        ASSERT_TRUE(d.set_light(0, light));
        ASSERT_TRUE(d.light_enable(0, true));
        d.clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    }
    // The device drawing the run itself: blended between the matrices, or through one world.
    void draw_alone(Mesh& mesh, const Matrix* matrices, uint32_t count) {
        RenderDevice& d = *app().device;
        for (uint32_t j = 0; j < count; ++j) d.set_transform(count > 1 ? transform_world_n(j) : transform_world, matrices[j]);
        d.set_render_state(rs_vertexblend, count - 1);
        d.set_material(material);
        ASSERT_TRUE(mesh.draw_subset(d, 0));
        d.set_render_state(rs_vertexblend, vbf_disable);
    }
    std::vector<uint8_t> picture(const char* png) {
        EXPECT_TRUE(app().device->read_pixels(back_buffer_surface(), rgba, w, h));
        (void)app().device->save_png(back_buffer_surface(), png);
        return rgba;
    }
    // The largest difference of a channel between two pictures, and the pixels lit in `a`.
    static int worst(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t& lit) {
        int most = 0;
        lit = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            lit += a[i] > 40 || a[i + 1] > 40 || a[i + 2] > 40;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        }
        return most;
    }
};

TEST_F(GlFigureBatch, PlacedRunsDrawWhatTheDevicePlacesThemAs) {
    struct Case {
        const char* name;
        uint32_t fvf, count;
        Matrix matrices[2];
    };
    const Case cases[] = {
        {"blended", fvf_xyzb1 | fvf_normal | fvf_tex1, 2,
         {matrix_rotation_y(0.2f), matrix_rotation_z(0.5f) * matrix_translation(0.5f, 0.5f, 1)}},
        // A stretched world: the normals follow its inverse transpose.
        {"stretched", fvf_xyz | fvf_normal | fvf_tex1, 1,
         {matrix_scaling(0.6f, 2.0f, 1) * matrix_rotation_y(0.3f) * matrix_translation(-1, 0, 2), Matrix()}},
    };
    RenderDevice& d = *app().device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = strip(c.fvf);
        ASSERT_TRUE(mesh);
        ASSERT_NO_FATAL_FAILURE(begin(red));
        draw_alone(*mesh, c.matrices, c.count);
        const std::vector<uint8_t> alone = picture((std::string("/tmp/quorlan_figure_batch_") + c.name + "_alone.png").c_str());

        ASSERT_NO_FATAL_FAILURE(begin(red));
        const Matrix world = matrix_translation(1, 2, 3);
        d.set_transform(transform_world, world);
        FigureBatch& batch = figure_batch();
        EXPECT_FALSE(batch.add(*mesh, mesh->attribute_table()[0], c.matrices, c.count, material, TextureHandle{}));
        batch.begin();
        ASSERT_TRUE(batch.takes(*mesh, c.count));
        ASSERT_TRUE(batch.add(*mesh, mesh->attribute_table()[0], c.matrices, c.count, material, TextureHandle{}));
        const uint64_t before = d.stats().draws;
        batch.end(d);
        EXPECT_EQ(d.stats().draws - before, 1u);
        EXPECT_FALSE(batch.active());
        const std::vector<uint8_t> gathered = picture((std::string("/tmp/quorlan_figure_batch_") + c.name + "_gathered.png").c_str());
        size_t lit = 0;
        EXPECT_LE(worst(alone, gathered, lit), 2);
        EXPECT_GT(lit, 600u);
        // What the batch set is put back.
        EXPECT_EQ(d.transform(transform_world)._41, world._41);
        EXPECT_EQ(d.render_state(rs_vertexblend), uint32_t(vbf_disable));
        EXPECT_EQ(d.render_state(rs_specularenable), 1u);
    }
    // More weights than the mesh stores, or vertex colours: drawn by the device.
    auto two = strip(fvf_xyzb1 | fvf_normal | fvf_tex1);
    figure_batch().begin();
    EXPECT_FALSE(figure_batch().takes(*two, 3));
    EXPECT_FALSE(figure_batch().takes(*strip(fvf_xyz | fvf_normal | fvf_diffuse | fvf_tex1), 1));
    figure_batch().end(d);
}

TEST_F(GlFigureBatch, EachRunIsLitByTheLightsItWasGatheredUnder) {
    auto mesh = strip(fvf_xyz | fvf_normal | fvf_tex1);
    ASSERT_TRUE(mesh);
    const Matrix up = matrix_translation(0, 1.2f, 0), down = matrix_translation(0, -1.2f, 0);
    RenderDevice& d = *app().device;
    // The upper strip under the red light, the lower under the blue.
    ASSERT_NO_FATAL_FAILURE(begin(red));
    draw_alone(*mesh, &up, 1);
    ASSERT_TRUE(d.set_light(0, blue));
    draw_alone(*mesh, &down, 1);
    const std::vector<uint8_t> alone = picture("/tmp/quorlan_figure_batch_lights_alone.png");

    ASSERT_NO_FATAL_FAILURE(begin(red));
    ASSERT_TRUE(d.set_light(1, red));
    FigureBatch& batch = figure_batch();
    batch.begin();
    ASSERT_TRUE(batch.add(*mesh, mesh->attribute_table()[0], &up, 1, material, TextureHandle{}));
    ASSERT_TRUE(d.set_light(0, blue));
    ASSERT_TRUE(batch.add(*mesh, mesh->attribute_table()[0], &down, 1, material, TextureHandle{}));
    batch.end(d);
    const std::vector<uint8_t> gathered = picture("/tmp/quorlan_figure_batch_lights_gathered.png");
    size_t lit = 0;
    EXPECT_LE(worst(alone, gathered, lit), 2);
    EXPECT_GT(lit, 2000u);
    // The device's lights as they were before the draw: the blue one on, the other set but off.
    Light now;
    ASSERT_TRUE(d.get_light(0, now));
    EXPECT_TRUE(d.light_enabled(0));
    EXPECT_EQ(now.diffuse.b, blue.diffuse.b);
    EXPECT_FALSE(d.light_enabled(1));
    ASSERT_TRUE(d.get_light(1, now));
    EXPECT_EQ(now.diffuse.r, red.diffuse.r);
}

}  // namespace
