// The terrain's and the globe's programs on llvmpipe: a lit quad of ground
// through the layered programs (class and detail by the detail weight, fog by
// the share of the sight line below the fog top, the object shadow) and the
// refraction programs (towards the sea colour by the path under water),
// checked by pixel; a border between two classes of the land volume shows
// those two classes only; a vegetation copy fades with distance and darkens
// in the object shadow; the globe's and halo's programs build and draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/texture_load.h"
#include "objects/objects_local.h"
#include "platform/render_device.h"
#include "platform/render_programs.h"
#include "terrain/terrain_local.h"
#include "tests/support/gl_device_fixture.h"

namespace {

constexpr int kSize = 32;
// Stage colours: the class texture, the detail, the shadow map (alpha 1).
constexpr uint32_t kClassColour = 0xFFC08040, kDetailColour = 0xFF40C080, kShadowColour = 0xFFFFFFFF;

class TerrainProgramsGl : public GlDeviceTest {
protected:
    // The class and detail textures (i 0 and 1) as volumes and as arrays of 4 x 4 texels in
    // every slice, texel (c, r) of slice s coloured colour(i, s, r, c).
    template <class Colour>
    void make_sliced_textures(TextureHandle volumes[2], TextureHandle arrays[2], Colour colour) {
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(dev->create_volume_texture(4, 4, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, volumes[i]));
            ASSERT_TRUE(dev->create_array_texture(4, 4, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, arrays[i]));
            for (TextureHandle t : {volumes[i], arrays[i]}) {
                LockedBox box;
                ASSERT_TRUE(dev->lock_box(t, 0, 0, box));
                for (uint32_t s = 0; s < kTextureSlices; ++s)
                    for (uint32_t r = 0; r < 4; ++r)
                        for (uint32_t c = 0; c < 4; ++c)
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) +
                                                        s * uint32_t(box.slice_pitch) +
                                                        r * uint32_t(box.row_pitch))[c] = colour(i, s, r, c);
                ASSERT_TRUE(dev->unlock_box(t, 0));
            }
        }
    }
    void SetUp() override {
        ASSERT_TRUE(register_terrain_programs());
        ASSERT_NO_FATAL_FAILURE(make_device(kSize, kSize, "terrain programs"));
        for (uint32_t n :
             {kLayeredVertexProgram, kLayeredPixelProgram, kLayeredShadowPixelProgram, kRefractionVertexProgram,
              kRefractionPixelProgram, kGlobeVertexProgram, kHaloVertexProgram, kGlobePixelProgram,
              kLandClassPixelProgram, kVegetationVertexProgram, kVegetationPixelProgram, kRefractionFoggedPixelProgram})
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
        {"the sight line above the fog top: clear", kLayeredPixelProgram, 1e-6f, 10, 100, -50, lit(0xC0), lit(0x80),
         lit(0x40)},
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

// Where the refraction's vertex fog leaves less than a thousandth of the land, the
// program that reads no land gives the very pixels of the class program; with more
// of the land left they differ.
TEST_F(TerrainProgramsGl, LandTheRefractionFogHidesDrawsTheSamePixelsWithoutReadingIt) {
    dev->set_render_state(rs_fogenable, 1);
    dev->set_render_state(rs_fogtablemode, fog_none);
    dev->set_render_state(rs_fogvertexmode, fog_exp);
    dev->set_render_state(rs_fogcolor, 0xFF336699);
    dev->set_texture(0, textures[0]);
    dev->set_vertex_shader(kRefractionVertexProgram);
    // The quad 197..203 m under the water and 97..103 m under the camera, 5 m away:
    // a path of about 10 m (the fog's exp(-10 density)).
    set_vertex_vector_constant(*dev, 7, 200, 100, 0, 0);
    const auto pixels = [&](uint32_t program, float density) {
        set_vertex_vector_constant(*dev, 16, 1, 1, density, 2.7182817f);
        dev->set_pixel_shader(program);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        quad();
        EXPECT_TRUE(read_back());
        return rgba;
    };
    EXPECT_EQ(pixels(kLandClassPixelProgram, 1), pixels(kRefractionFoggedPixelProgram, 1)) << "exp(-10) left";
    EXPECT_NE(pixels(kLandClassPixelProgram, 0.1f), pixels(kRefractionFoggedPixelProgram, 0.1f)) << "exp(-1) left";
}

// One quad (u, v 0..1 over x, y -3..3) of the classes 0 at (0, 0) and (1, 1)
// and 6 at (1, 0) and (0, 1), in a volume whose slice 0 is red, slice 6 green
// and every other slice blue: the slices numbered between the two classes.
TEST_F(TerrainProgramsGl, ABorderBetweenTwoClassesShowsNoThirdClass) {
    TextureHandle volume;
    ASSERT_TRUE(dev->create_volume_texture(4, 4, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, volume));
    LockedBox box;
    ASSERT_TRUE(dev->lock_box(volume, 0, 0, box));
    for (int s = 0; s < kTextureSlices; ++s)
        for (int r = 0; r < 4; ++r) {
            uint32_t* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + size_t(s) * size_t(box.slice_pitch) +
                                            size_t(r) * size_t(box.row_pitch));
            for (int c = 0; c < 4; ++c) row[c] = s == 0 ? 0xFFFF0000u : s == 6 ? 0xFF00FF00u : 0xFF0000FFu;
        }
    dev->unlock_box(volume, 0);

    TerrainVertex v[4] = {};
    const int classes[4] = {0, 6, 6, 0};
    for (int i = 0; i < 4; ++i) {
        v[i].u = float(i % 2), v[i].v = float(i / 2);
        v[i].x = -3 + 6 * v[i].u, v[i].y = -3 + 6 * v[i].v;
        v[i].nz = -1;
        v[i].w = (float(classes[i]) + 0.25f) / float(kTextureSlices);
    }
    const uint16_t triangles[6] = {0, 2, 3, 3, 1, 0};  // a patch quad's (a, c, d) and (d, b, a)
    dev->set_render_state(rs_fogenable, 0);
    dev->set_render_state(rs_lighting, 0);
    dev->set_sampler_state(0, samp_addressw, taddress_clamp);
    dev->set_texture(0, volume);
    dev->set_vertex_shader(0);
    set_pixel_vector_constant(*dev, kLandQuadRegister, 1, 1, 0, 0);
    const auto draw = [&](uint32_t pixel) {
        dev->set_pixel_shader(pixel);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(dev->set_fvf(kTerrainVertexFvf));
        ASSERT_TRUE(dev->draw_indexed_primitive_up(prim_triangle_list, 0, 4, 2, triangles, fmt_index16, v,
                                                   sizeof(TerrainVertex)));
        ASSERT_TRUE(read_back());
    };
    const auto most_blue = [&] {
        int most = 0;
        for (size_t k = 0; k < rgba.size(); k += 4) most = std::max(most, int(rgba[k + 2]));
        return most;
    };
    // The plain volume read passes through the slices between the classes.
    ASSERT_NO_FATAL_FAILURE(draw(0));
    ASSERT_GT(most_blue(), 100);

    ASSERT_NO_FATAL_FAILURE(draw(kLandClassPixelProgram));
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_terrain_class_border.png"));
    EXPECT_LE(most_blue(), 2);
    const auto pixel = [&](int column, int row_from_top) {
        return &rgba[(size_t(row_from_top) * kSize + size_t(column)) * 4];
    };
    // Pixel (c, r) sees u = 0.5 + 0.4023 (c + 0.5 - 16) / 16 and v = 1 - u at r = c; below
    // the diagonal the class-6 corner (1, 0) weighs u - v, the class-0 ones the rest.
    struct Spot {
        const char* what;
        int column, row;  // row from the top; the quad's v runs upwards
        int r, g;
    };
    const Spot spots[] = {
        {"on the class-0 diagonal", 16, 16, 249, 6},
        {"halfway between: half of each", 26, 26, 120, 135},
        {"towards the class-6 corner", 30, 30, 69, 186},
    };
    for (const Spot& s : spots) {
        EXPECT_NEAR(pixel(s.column, s.row)[0], s.r, 16) << s.what;
        EXPECT_NEAR(pixel(s.column, s.row)[1], s.g, 16) << s.what;
    }
    dev->release(volume);
}

// The class and detail textures as arrays (made where the class programs run)
// and as volumes draw the same pixels through every program that reads them
// by class: a patch of four quads whose corners hold classes from 0 to 15,
// every slice in colours of its own, so a layer read one off its slice, or a
// texel off its place, changes the picture.
TEST_F(TerrainProgramsGl, ClassTexturesAsArraysDrawTheSamePixelsAsVolumes) {
    TextureHandle volumes[2], arrays[2];  // class, detail
    ASSERT_NO_FATAL_FAILURE(make_sliced_textures(volumes, arrays, [](uint32_t i, uint32_t s, uint32_t r, uint32_t c) {
        return 0xFF000000u | (16 * s + 5 * i) << 16 | (40 * r + 60 * c) << 8 | (200 - 12 * s);
    }));
    // Vertex (i, j) of the 3 x 3 at u = i, v = j over x, y -3..3.
    TerrainVertex v[9] = {};
    const int classes[9] = {0, 3, 15, 4, 4, 9, 1, 2, 12};
    for (int k = 0; k < 9; ++k) {
        v[k].u = float(k % 3), v[k].v = float(k / 3);
        v[k].x = -3 + 3 * v[k].u, v[k].y = -3 + 3 * v[k].v;
        v[k].nz = -1;
        v[k].w = (float(classes[k]) + 0.25f) / float(kTextureSlices);
    }
    uint16_t triangles[24];
    for (int q = 0; q < 4; ++q) {  // each quad's (a, c, d) and (d, b, a)
        const uint16_t a = uint16_t(q / 2 * 3 + q % 2), b = uint16_t(a + 1), c = uint16_t(a + 3), d = uint16_t(a + 4);
        const uint16_t quad[6] = {a, c, d, d, b, a};
        std::copy(quad, quad + 6, triangles + 6 * q);
    }
    dev->set_render_state(rs_fogenable, 0);
    dev->set_sampler_state(0, samp_addressw, taddress_clamp);
    dev->set_sampler_state(1, samp_addressw, taddress_clamp);
    set_pixel_vector_constant(*dev, kLandQuadRegister, 1, 1, 0, 0);
    set_vertex_vector_constant(*dev, 7, 200, 100, 100, 2.5f);  // detail halfway; water 200 m over the ground
    set_vertex_vector_constant(*dev, 16, 1, 1, 0, 2.7182817f);
    set_vertex_vector_constant(*dev, 17, 1, 1, 0, 2.7182817f);
    set_pixel_vector_constant(*dev, 2, 0.2f, 0.4f, 0.6f, 1);
    set_pixel_vector_constant(*dev, 3, 1, 1, 0.002f, 2.7182817f);  // some of the ground, some of the sea
    const struct Pass {
        const char* what;
        uint32_t vertex, pixel;
    } passes[] = {{"class program", kLayeredVertexProgram, kLandClassPixelProgram},
                  {"layered with detail", kLayeredVertexProgram, kLayeredPixelProgram},
                  {"refraction", kRefractionVertexProgram, kRefractionPixelProgram}};
    for (const Pass& p : passes) {
        std::vector<uint8_t> pictures[2];
        for (int kind = 0; kind < 2; ++kind) {
            dev->set_texture(0, kind ? arrays[0] : volumes[0]);
            dev->set_texture(1, kind ? arrays[1] : volumes[1]);
            dev->set_vertex_shader(p.vertex);
            dev->set_pixel_shader(p.pixel);
            dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
            ASSERT_TRUE(dev->set_fvf(kTerrainVertexFvf));
            ASSERT_TRUE(dev->draw_indexed_primitive_up(prim_triangle_list, 0, 9, 8, triangles, fmt_index16, v,
                                                       sizeof(TerrainVertex)));
            ASSERT_TRUE(read_back());
            pictures[kind] = rgba;
        }
        int worst = 0;
        for (size_t k = 0; k < pictures[0].size(); ++k)
            worst = std::max(worst, std::abs(int(pictures[0][k]) - int(pictures[1][k])));
        EXPECT_LE(worst, 1) << p.what;
        std::vector<uint32_t> colours;
        for (size_t k = 0; k < pictures[1].size(); k += 4)
            colours.push_back(uint32_t(pictures[1][k]) << 16 | uint32_t(pictures[1][k + 1]) << 8 | pictures[1][k + 2]);
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 200) << p.what << ": a busy picture";
    }
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_terrain_class_arrays.png"));
    dev->set_texture(0, {});
    dev->set_texture(1, {});
    for (int i = 0; i < 2; ++i) {
        dev->release(volumes[i]);
        dev->release(arrays[i]);
    }
}

// The programs for triangles of one or two classes, those for a draw wholly
// within the detail range or wholly beyond it, and those for a draw wholly
// outside the object-shadow map, draw the pixels of the general ones wherever
// the renderer gives them their draws: a quad of each kind of triangle over
// textures busy in every layer, as arrays and volumes.
TEST_F(TerrainProgramsGl, ProgramsForFewerClassesOrOneCoverageDrawAsTheGeneralOnes) {
    TextureHandle volumes[2], arrays[2];  // class, detail
    ASSERT_NO_FATAL_FAILURE(make_sliced_textures(volumes, arrays, [](uint32_t i, uint32_t s, uint32_t r, uint32_t c) {
        return 0xFF000000u | (15 * s + 7 * i) << 16 | (50 * r + 20 * c) << 8 | (230 - 13 * s);
    }));
    // A quad's corners (0, 0), (1, 0), (0, 1), (1, 1) by class; both its triangles
    // have as many classes at their corners as the kind says.
    const int quad_classes[kCornerClassKinds][4] = {{5, 5, 5, 5}, {2, 9, 9, 2}, {0, 7, 13, 3}};
    const uint16_t triangles[6] = {0, 2, 3, 3, 1, 0};
    // The detail range by coverage: any weights, 1 throughout, nearly 0 throughout.
    const float detail_range[3] = {2.5f, 1e6f, 1e-6f};
    dev->set_render_state(rs_fogenable, 0);
    dev->set_sampler_state(0, samp_addressw, taddress_clamp);
    dev->set_sampler_state(1, samp_addressw, taddress_clamp);
    dev->set_texture(2, textures[2]);
    set_pixel_vector_constant(*dev, kLandQuadRegister, 1, 1, 0, 0);
    set_vertex_vector_constant(*dev, 16, 1, 1, 0, 2.7182817f);
    set_vertex_vector_constant(*dev, 17, 1, 1, 0, 2.7182817f);
    dev->set_vertex_shader(kLayeredVertexProgram);
    const auto draw = [&](uint32_t pixel, const TerrainVertex* v) {
        dev->set_pixel_shader(pixel);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(dev->set_fvf(kTerrainVertexFvf));
        ASSERT_TRUE(dev->draw_indexed_primitive_up(prim_triangle_list, 0, 4, 2, triangles, fmt_index16, v,
                                                   sizeof(TerrainVertex)));
        ASSERT_TRUE(read_back());
    };
    for (int kind = 0; kind < 2; ++kind) {
        dev->set_texture(0, kind ? arrays[0] : volumes[0]);
        dev->set_texture(1, kind ? arrays[1] : volumes[1]);
        for (int k = 0; k < kCornerClassKinds; ++k) {
            TerrainVertex v[4] = {};
            for (int i = 0; i < 4; ++i) {
                v[i].u = float(i % 2), v[i].v = float(i / 2);
                v[i].x = -3 + 6 * v[i].u, v[i].y = -3 + 6 * v[i].v;
                v[i].nz = -1;
                v[i].w = (float(quad_classes[k][i]) + 0.25f) / float(kTextureSlices);
            }
            struct Pair {
                uint32_t general, variant;
                float range;
                const char* what;
                bool outside_map = false;  // the general program reads the shadow map beyond its edge
            };
            std::vector<Pair> pairs = {{kLandClassPixelProgram, land_class_pixel_program_number(k + 1), 1, "class"}};
            const char* const shadow_names[kLandShadowKinds] = {"layered", "layered, shadowed",
                                                                "layered, outside the shadow map"};
            for (int shadow = 0; shadow < kLandShadowKinds; ++shadow)
                for (int coverage = 0; coverage < 3; ++coverage) {
                    const LandShadow general = shadow ? LandShadow::read : LandShadow::none;
                    pairs.push_back({layered_pixel_program_number(general, kCornerClassKinds, LandCoverage::blend),
                                     layered_pixel_program_number(LandShadow(shadow), k + 1, LandCoverage(coverage)),
                                     detail_range[coverage], shadow_names[shadow],
                                     LandShadow(shadow) == LandShadow::outside_map});
                }
            for (const Pair& p : pairs) {
                ASSERT_EQ(runnable_program(dev.get(), p.variant), p.variant);
                set_vertex_vector_constant(*dev, 7, 200, 100, 100, p.range);
                if (p.outside_map) {
                    // Inside the map the shadow darkens what the program outside it leaves lit.
                    ASSERT_NO_FATAL_FAILURE(draw(p.general, v));
                    const std::vector<uint8_t> shadowed = rgba;
                    ASSERT_NO_FATAL_FAILURE(draw(p.variant, v));
                    EXPECT_NE(shadowed, rgba) << p.what << ", " << k + 1 << " classes: the map's shadow shows";
                    // Beyond the map's edge, with its border as the pass sets it.
                    set_vertex_matrix_constants(*dev, 20, matrix_translation(5, 5, 0));
                    dev->set_sampler_state(2, samp_addressu, taddress_border);
                    dev->set_sampler_state(2, samp_addressv, taddress_border);
                    dev->set_sampler_state(2, samp_bordercolor, 0);
                }
                ASSERT_NO_FATAL_FAILURE(draw(p.general, v));
                const std::vector<uint8_t> general = rgba;
                ASSERT_NO_FATAL_FAILURE(draw(p.variant, v));
                int worst = 0, lit_pixels = 0;
                for (size_t i = 0; i < rgba.size(); ++i) {
                    worst = std::max(worst, std::abs(int(rgba[i]) - int(general[i])));
                    if (i % 4 == 1 && general[i] > 0) ++lit_pixels;
                }
                EXPECT_LE(worst, 1) << p.what << ", " << k + 1 << " classes, program " << p.variant
                                    << (kind ? " (arrays)" : " (volumes)");
                EXPECT_GT(lit_pixels, kSize * kSize / 2) << p.what << ": the quad is drawn";
                set_vertex_matrix_constants(*dev, 20, Matrix());
                dev->set_sampler_state(2, samp_addressu, taddress_wrap);
                dev->set_sampler_state(2, samp_addressv, taddress_wrap);
            }
        }
    }
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_terrain_three_classes.png"));
    dev->set_texture(0, {});
    dev->set_texture(1, {});
    dev->set_texture(2, {});
    for (int i = 0; i < 2; ++i) {
        dev->release(volumes[i]);
        dev->release(arrays[i]);
    }
}

TEST_F(TerrainProgramsGl, AVegetationCopyFadesWithDistanceAndDarkensInTheObjectShadow) {
    struct Case {
        const char* what;
        float fade_per_square_metre;  // c8.x; the quad is 5 m away
        float shadowed;               // pc[0].x
        float expected;               // share of the lit sprite colour left over black
    };
    const Case cases[] = {
        {"near: the lit sprite", 0, 0, 1},
        {"halfway out: half faded", 0.02f, 0, 0.5f},
        {"in the object shadow", 0, 1, 0.35f},
    };
    SpriteVertex v[4];
    const float corners[4][2] = {{-3, -3}, {3, -3}, {-3, 3}, {3, 3}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0, 0xFFFFFFFFu, 0.5f, 0.5f};
    dev->set_render_state(rs_fogenable, 0);
    dev->set_render_state(rs_alphablendenable, 1);
    dev->set_render_state(rs_srcblend, blend_srcalpha);
    dev->set_render_state(rs_destblend, blend_invsrcalpha);
    dev->set_texture(0, textures[0]);
    dev->set_texture(1, textures[2]);
    set_vertex_matrix_constants(*dev, 0, view * projection);
    set_vertex_matrix_constants(*dev, 12, Matrix());
    set_vertex_matrix_constants(*dev, 20, Matrix());
    set_vertex_vector_constant(*dev, 4, 0, -1, 0, 0);  // the sun straight above: 0.25 + 0.5 light
    set_vertex_vector_constant(*dev, 7, 0, 0, -5, 1e6f);
    set_vertex_vector_constant(*dev, 16, 1e6f, 1, 0, 2.7182817f);
    for (const Case& c : cases) {
        set_vertex_vector_constant(*dev, 8, c.fade_per_square_metre, 1, 0, 0);
        set_pixel_vector_constant(*dev, 0, c.shadowed, 0, 0, 0);
        dev->set_vertex_shader(kVegetationVertexProgram);
        dev->set_pixel_shader(kVegetationPixelProgram);
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(dev->set_fvf(kSpriteVertexFvf));
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, v, sizeof(SpriteVertex)));
        const auto share = [&](int channel) { return int(lit(channel) * c.expected + 0.5f); };
        expect_colour(share(0xC0), share(0x80), share(0x40), c.what);
    }
    dev->set_render_state(rs_alphablendenable, 0);
}

TEST_F(TerrainProgramsGl, AnUnregisteredNumberLeavesTheFixedFunction) {
    EXPECT_EQ(runnable_program(dev.get(), 4999), 0u);
    EXPECT_EQ(runnable_program(nullptr, kLayeredVertexProgram), 0u);
}

}  // namespace
