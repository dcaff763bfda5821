// The terrain's and the globe's programs on llvmpipe: a lit quad of ground
// through the layered programs (class and detail by the detail weight, fog by
// the share of the sight line below the fog top, the object shadow) and the
// refraction programs (towards the sea colour by the path under water),
// checked by pixel; the globe's and halo's programs build and draw.
#include <gtest/gtest.h>

#include <string>

#include "app/texture_load.h"
#include "platform/render_device.h"
#include "platform/render_programs.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"
#include "tests/support/gl_device_fixture.h"

namespace {

constexpr int kSize = 32;
// Stage colours: the class texture, the detail, the shadow map (alpha 1).
constexpr uint32_t kClassColour = 0xFFC08040, kDetailColour = 0xFF40C080, kShadowColour = 0xFFFFFFFF;

class TerrainProgramsGl : public GlDeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(register_terrain_programs());
        ASSERT_NO_FATAL_FAILURE(make_device(kSize, kSize, "terrain programs"));
        for (uint32_t n : {kLayeredVertexProgram, kLayeredPixelProgram, kLayeredShadowPixelProgram,
                           kRefractionVertexProgram, kRefractionPixelProgram, kGlobeVertexProgram,
                           kHaloVertexProgram, kGlobePixelProgram})
            ASSERT_EQ(runnable_program(dev.get(), n), n) << n;
        ASSERT_TRUE(create_filled_texture(dev.get(), textures[0], 8, 8, true, kClassColour));
        ASSERT_TRUE(create_filled_texture(dev.get(), textures[1], 8, 8, true, kDetailColour));
        ASSERT_TRUE(create_filled_texture(dev.get(), textures[2], 8, 8, true, kShadowColour));
        view = matrix_look_at_lh({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
        projection = matrix_perspective_fov_lh(0.9f, 1.0f, 1.0f, 100.0f);
        dev->set_transform(transform_view, view);
        dev->set_transform(transform_projection, projection);
        dev->set_render_state(rs_cullmode, cull_none);
        dev->set_render_state(rs_fogcolor, 0xFF0000FF);
        // The constants of a patch at the identity world transform.
        set_vertex_matrix_constants(*dev, 0, view * projection);
        set_vertex_matrix_constants(*dev, 8, view);
        const Matrix world;
        ASSERT_TRUE(dev->set_vertex_shader_constants(12, &world._11, 4));
        set_vertex_matrix_constants(*dev, 20, Matrix());  // the shadow map's coordinates: its middle
        // Light straight at the quad: ambient 0.25 + diffuse 0.5.
        set_vertex_vector_constant(*dev, 4, 0, 0, 1, 0);
        set_vertex_vector_constant(*dev, 5, 0.5f, 0.5f, 0.5f, 1);
        set_vertex_vector_constant(*dev, 6, 0.25f, 0.25f, 0.25f, 1);
    }
    void TearDown() override {
        for (TextureHandle& t : textures)
            if (t) dev->release(t);
        GlDeviceTest::TearDown();
    }

    // A quad of ground facing the camera 5 m away, heights -3..3, class slice 0.
    void quad() {
        TerrainVertex v[4] = {};
        const float corners[4][2] = {{-3, -3}, {3, -3}, {-3, 3}, {3, 3}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].nz = -1;
            v[i].u = v[i].v = 0.5f;
        }
        ASSERT_TRUE(dev->set_fvf(kTerrainVertexFvf));
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, v, sizeof(TerrainVertex)));
    }
    void expect_colour(int r, int g, int b, const char* what) {
        ASSERT_TRUE(read_back());
        const uint8_t* p = &rgba[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
        EXPECT_NEAR(p[0], r, 3) << what;
        EXPECT_NEAR(p[1], g, 3) << what;
        EXPECT_NEAR(p[2], b, 3) << what;
    }

    TextureHandle textures[3];
    Matrix view, projection;
};

// 0.75 of a channel, as the light leaves it.
int lit(int channel) { return int(channel * 0.75f + 0.5f); }

TEST_F(TerrainProgramsGl, LayeredGroundBlendsDetailFogsAndShadesAsTheConstantsSay) {
    struct Case {
        const char* what;
        uint32_t pixel;
        float detail_range;  // c7.w
        float air_density;   // c16.z
        float camera, fog_top;
        int r, g, b;
    };
    const Case cases[] = {
        {"far: the class texture", kLayeredPixelProgram, 1e-6f, 0, 100, 200, lit(0xC0), lit(0x80), lit(0x40)},
        {"near: the detail", kLayeredPixelProgram, 1e6f, 0, 100, 200, lit(0x40), lit(0xC0), lit(0x80)},
        {"halfway: half of each", kLayeredPixelProgram, 2.5f, 0, 100, 200, lit(0x80), lit(0xA0), lit(0x60)},
        {"dense air below the fog top", kLayeredPixelProgram, 1e-6f, 10, 100, 200, 0, 0, 255},
        {"the sight line above the fog top: clear", kLayeredPixelProgram, 1e-6f, 10, 100, -50, lit(0xC0),
         lit(0x80), lit(0x40)},
        {"shadowed within the detail range", kLayeredShadowPixelProgram, 1e6f, 0, 100, 200, 17, 50, 34},
    };
    dev->set_render_state(rs_fogenable, 1);
    dev->set_render_state(rs_fogtablemode, fog_none);
    dev->set_render_state(rs_fogvertexmode, fog_exp);
    for (int s = 0; s < 3; ++s) dev->set_texture(uint32_t(s), textures[s]);
    for (const Case& c : cases) {
        set_vertex_vector_constant(*dev, 7, c.fog_top, c.camera, c.fog_top - c.camera, c.detail_range);
        set_vertex_vector_constant(*dev, 16, 1, 1, c.air_density, 2.7182817f);
        set_vertex_vector_constant(*dev, 17, 1, 1, 0, 2.7182817f);
        dev->set_vertex_shader(kLayeredVertexProgram);
        dev->set_pixel_shader(c.pixel);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        quad();
        expect_colour(c.r, c.g, c.b, c.what);
    }
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_terrain_programs_layered.png"));
}

TEST_F(TerrainProgramsGl, RefractionFadesTowardsTheSeaColourAlongThePathUnderWater) {
    struct Case {
        const char* what;
        float water;    // c7.x: water level
        float density;  // pc[3].z
        int r, g, b;
    };
    // The sea colour (0.2, 0.4, 0.6) times the light.
    const Case cases[] = {
        {"above the water: the ground", -50, 10, lit(0xC0), lit(0x80), lit(0x40)},
        {"clear water: the ground", 200, 0, lit(0xC0), lit(0x80), lit(0x40)},
        {"deep murky water: the sea colour", 200, 10, lit(51), lit(102), lit(153)},
    };
    dev->set_render_state(rs_fogenable, 0);
    dev->set_texture(0, textures[0]);
    set_pixel_vector_constant(*dev, 2, 0.2f, 0.4f, 0.6f, 1);
    for (const Case& c : cases) {
        set_vertex_vector_constant(*dev, 7, c.water, 100, 0, 0);
        set_pixel_vector_constant(*dev, 3, 1, 1, c.density, 2.7182817f);
        dev->set_vertex_shader(kRefractionVertexProgram);
        dev->set_pixel_shader(kRefractionPixelProgram);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        quad();
        expect_colour(c.r, c.g, c.b, c.what);
    }
}

TEST_F(TerrainProgramsGl, AnUnregisteredNumberLeavesTheFixedFunction) {
    EXPECT_EQ(runnable_program(dev.get(), 4999), 0u);
    EXPECT_EQ(runnable_program(nullptr, kLayeredVertexProgram), 0u);
}

}  // namespace
