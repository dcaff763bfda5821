// Programs by number on the GL backend (llvmpipe): what a program computes
// reaches the pixels with the device's conventions (position mapping, fog
// after the pixel stage, fixed-function pixel stages behind a vertex program,
// stages read as 2D or volume, signed du/dv maps), constants set between two
// draws reach only the second, and a source the driver rejects falls back
// with the compiler's message in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/platform_log.h"
#include "platform/render_device.h"
#include "platform/render_programs.h"
#include "tests/support/gl_device_fixture.h"

namespace {

constexpr int kSize = 32;
// The tests select programs by these numbers, and 0 selects the fixed function. They all begin
// with 4200, which the first test uses to search the log for any of them.
constexpr uint32_t kPlainVertex = 42001, kConstantPixel = 42002, kFogVertex = 42003, kStagePixel = 42004;
constexpr uint32_t kSignedPixel = 42005, kBrokenPixel = 42006, kColourVertex = 42007, kLayerPixel = 42008;

// Position through vc[0..3]; texture coordinates passed on.
const char* kPlainVertexSource = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
    v_tex[0] = a_tex0;
}
)";
// The colour of pc[0].
const char* kConstantPixelSource = "vec4 pixel_main() { return pc[0]; }\n";
// Fog factor vc[4].x, colour vc[5].
const char* kFogVertexSource = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
    v_diffuse = vc[5];
    v_fog = vc[4].x;
}
)";
// Stage 0 at (0.5, 0.5, 0.8), whatever is bound there.
const char* kStagePixelSource = "vec4 pixel_main() { return sample_stage0(vec3(0.5, 0.5, 0.8)); }\n";
// Layer pc[0].x of stage 0's array at level pc[0].y.
const char* kLayerPixelSource = "vec4 pixel_main() { return textureLod(s_arr0, vec3(0.5, 0.5, pc[0].x), pc[0].y); }\n";
// A du/dv map's two channels from -1..1 to 0..1.
const char* kSignedPixelSource = R"(
vec4 pixel_main() { return vec4(texture(s_2d0, vec2(0.5)).rg * 0.5 + 0.5, texture(s_2d0, vec2(0.5)).b, 1.0); }
)";
// Passes the checks of the null device, but the driver knows no such function.
const char* kBrokenPixelSource = "vec4 pixel_main() { return no_such_function(pc[0]); }\n";
// A colour for the fixed-function stages behind it.
const char* kColourVertexSource = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
    v_diffuse = vc[5];
}
)";

// The log sink is a plain function without a context argument, so the captured lines live in a
// static that keep_line and the tests share. SetUp empties it for each test.
std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}
// Stores a copy, so the text need not outlive the call.
void keep_line(const char* line) { lines().push_back(line); }

// The member order has to match kFvf: position, diffuse colour, one pair of texture coordinates,
// 24 bytes in all. Its size is passed as the stride of the memory draws.
struct Vertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kFvf = fvf_xyz | fvf_diffuse | fvf_tex1;

// Gives each test a 32x32 GL device with the programs registered, a fixed camera, and stage 0
// showing the plain vertex colour. Tests then choose programs by number, set constants, draw quads
// and compare single pixels.
class GlPrograms : public GlDeviceTest {
protected:
    void SetUp() override {
        lines().clear();
        // Installed before the programs are registered and the device is made, so that messages
        // from either step are captured.
        set_platform_log_sink(keep_line);
        const RenderProgramSource programs[] = {
            {kPlainVertex, ProgramKind::vertex, kPlainVertexSource},
            {kConstantPixel, ProgramKind::pixel, kConstantPixelSource},
            {kFogVertex, ProgramKind::vertex, kFogVertexSource},
            {kStagePixel, ProgramKind::pixel, kStagePixelSource},
            {kSignedPixel, ProgramKind::pixel, kSignedPixelSource},
            {kColourVertex, ProgramKind::vertex, kColourVertexSource},
            {kLayerPixel, ProgramKind::pixel, kLayerPixelSource},
        };
        // SetUp runs before each test, so within one process the same numbers are registered again
        // and that must succeed. The broken program is left out here; only the test about it
        // registers it.
        ASSERT_TRUE(render_register_programs(programs, sizeof programs / sizeof programs[0]));
        // A fatal failure inside a helper returns from the helper alone. The wrapper makes SetUp
        // stop too, since everything below needs the device.
        ASSERT_NO_FATAL_FAILURE(make_device(kSize, kSize, "programs"));
        // The eye is 5 units from the plane z = 0 where the quads lie. With a field of view of 0.9
        // radians half the visible height is 5 * tan(0.45), about 2.4.
        view = matrix_look_at_lh({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
        projection = matrix_perspective_fov_lh(0.9f, 1.0f, 1.0f, 100.0f);
        dev->set_transform(transform_view, view);
        dev->set_transform(transform_projection, projection);
        dev->set_render_state(rs_lighting, 0);
        // Without culling, the winding of the quads and triangles does not matter.
        dev->set_render_state(rs_cullmode, cull_none);
        // Stage 0 passes the vertex colour on unchanged, so a draw without a pixel program shows
        // exactly that colour.
        dev->set_texture_stage_state(0, tss_colorop, top_selectarg1);
        dev->set_texture_stage_state(0, tss_colorarg1, ta_diffuse);
        set_clip_matrix(Matrix());
    }
    void TearDown() override {
        // The sink outlasts a single test unless it is taken out, and whatever is logged while the
        // device goes down is no longer kept.
        set_platform_log_sink(nullptr);
        GlDeviceTest::TearDown();
    }

    // vc[0..3] = transpose(world x view x projection), as the game's paths set them.
    void set_clip_matrix(const Matrix& world) {
        // The product is in row-vector order. Transposing puts each of its columns into one
        // constant register, so a program gets each output coordinate as the dot product of the
        // position with one register.
        const Matrix t = matrix_transpose(world * view * projection);
        ASSERT_TRUE(dev->set_vertex_shader_constants(0, &t._11, 4));
    }
    // A quad from x0 to x1 (world units, the view spans about -2.4..2.4) over the whole height.
    void quad(float x0, float x1, uint32_t colour = 0xFFFFFFFF) {
        // Bottom left, bottom right, top left, top right: the order in which a strip of two
        // triangles fills the rectangle. The height of -3 to 3 reaches past the visible 2.4, so no
        // background shows above or below.
        const Vertex v[4] = {{x0, -3, 0, colour, 0, 0}, {x1, -3, 0, colour, 1, 0},
                             {x0, 3, 0, colour, 0, 1}, {x1, 3, 0, colour, 1, 1}};
        ASSERT_TRUE(dev->set_fvf(kFvf));
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_strip, 2, v, sizeof(Vertex)));
    }
    // Reads the target back only while rgba is empty. A test that draws again must clear rgba
    // first, or it would compare the previous picture. The returned pointer goes stale with that
    // clear.
    const uint8_t* pixel(int x, int y) {
        if (rgba.empty()) {
            EXPECT_TRUE(read_back());
        }
        return &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
    }
    // Alpha is not compared.
    static void expect_near(const uint8_t* p, int r, int g, int b, int tol, const char* what) {
        EXPECT_NEAR(p[0], r, tol) << what;
        EXPECT_NEAR(p[1], g, tol) << what;
        EXPECT_NEAR(p[2], b, tol) << what;
    }

    // Kept so that a test with its own world matrix can rebuild the clip matrix from the same
    // camera the fixed function uses.
    Matrix view, projection;
};

TEST_F(GlPrograms, ConstantsSetBetweenTwoDrawsReachOnlyTheSecond) {
    ASSERT_TRUE(dev->program_available(kPlainVertex));
    ASSERT_TRUE(dev->program_available(kConstantPixel));
    dev->set_vertex_shader(kPlainVertex);
    dev->set_pixel_shader(kConstantPixel);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(dev->set_pixel_shader_constants(0, red, 1));
    quad(-3, 0);
    // Changed right after the first draw, before anything is read back. If that draw picked up its
    // constants late, the left half would come out green as well.
    ASSERT_TRUE(dev->set_pixel_shader_constants(0, green, 1));
    quad(0, 3);
    // Columns 4 and 28 lie well inside the two halves, away from the seam in the middle at column
    // 16.
    expect_near(pixel(4, 16), 255, 0, 0, 1, "left: the first draw's red");
    expect_near(pixel(28, 16), 0, 255, 0, 1, "right: the second draw's green");
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_programs_constants.png"));
    // None of ours is refused (the broken one another test registered stays refused).
    for (const std::string& l : lines()) {
        // The message sink may still report the program that another test left registered, so
        // lines with its number are skipped.
        if (l.find(std::to_string(kBrokenPixel)) == std::string::npos) {
            EXPECT_EQ(l.find("4200"), std::string::npos) << l;
        }
    }
}

TEST_F(GlPrograms, AProgramPositionCoversTheSamePixelsAsTheFixedFunction) {
    // One triangle with edges through pixel centres' neighbourhoods, drawn both ways.
    const Matrix world = matrix_rotation_z(0.3f) * matrix_translation(0.2f, -0.1f, 0.5f);
    const Vertex tri[3] = {{-1.7f, -1.3f, 0, 0xFFFFFFFF, 0, 0}, {0.4f, 1.9f, 0, 0xFFFFFFFF, 0, 0},
                           {1.6f, -0.8f, 0, 0xFFFFFFFF, 0, 0}};
    std::vector<uint8_t> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        // The world matrix goes both to the fixed function as a transform and to the vertex
        // program as constants, so each path has the same placement to work from.
        dev->set_transform(transform_world, world);
        set_clip_matrix(world);
        const float white[4] = {1, 1, 1, 1};
        ASSERT_TRUE(dev->set_pixel_shader_constants(0, white, 1));
        // Pass 0 draws with the fixed function, pass 1 with the programs.
        dev->set_vertex_shader(pass ? kPlainVertex : 0);
        dev->set_pixel_shader(pass ? kConstantPixel : 0);
        ASSERT_TRUE(dev->set_fvf(kFvf));
        ASSERT_TRUE(dev->draw_primitive_up(prim_triangle_list, 1, tri, sizeof(Vertex)));
        // Calls read_back directly, because pixel() would hand out the first pass's picture again.
        ASSERT_TRUE(read_back());
        pictures[pass] = rgba;
    }
    size_t covered = 0, differ = 0;
    // White on black, so the red byte of each RGBA group is enough to tell whether a pixel is
    // covered.
    for (size_t i = 0; i < pictures[0].size(); i += 4) {
        covered += pictures[0][i] > 128;
        differ += (pictures[0][i] > 128) != (pictures[1][i] > 128);
    }
    // Two empty pictures would also agree, so the triangle must have covered a fair area first.
    EXPECT_GT(covered, 150u);
    EXPECT_EQ(differ, 0u);
}

TEST_F(GlPrograms, FogFollowsTheVertexProgramsFactorClampedToOneRange) {
    dev->set_vertex_shader(kFogVertex);
    dev->set_render_state(rs_fogenable, 1);
    dev->set_render_state(rs_fogtablemode, fog_none);
    // A vertex fog mode is switched on, but the amount of fog must come from the program's factor
    // and not from the distance of the quad.
    dev->set_render_state(rs_fogvertexmode, fog_exp);
    dev->set_render_state(rs_fogcolor, 0xFF0000FF);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_TRUE(dev->set_vertex_shader_constants(5, white, 1));
    // The factor is the share of the white vertex colour that remains over the blue fog. At 0.25
    // red is 255 * 0.25, about 64, while blue stays at 255 because both colours have it in full. 3
    // acts like 1 and -2 like 0.
    struct Case {
        float factor;
        int r, b;
    } cases[] = {{0.25f, 64, 255}, {1.0f, 255, 255}, {3.0f, 255, 255}, {-2.0f, 0, 255}};
    for (const Case& c : cases) {
        const float f[4] = {c.factor, 0, 0, 0};
        ASSERT_TRUE(dev->set_vertex_shader_constants(4, f, 1));
        dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
        quad(-3, 3);
        rgba.clear();
        expect_near(pixel(16, 16), c.r, c.r, c.b, 2, std::to_string(c.factor).c_str());
    }
}

// One pixel program drawn under fog and alpha-test states that change from
// draw to draw: each draw follows its own states, whatever the one before used.
TEST_F(GlPrograms, APixelProgramFollowsTheFogAndAlphaTestOfEachDraw) {
    dev->set_vertex_shader(kFogVertex);
    dev->set_pixel_shader(kConstantPixel);
    // A fog factor of 0 replaces the program's colour entirely, so with fog on the green turns
    // into the red fog colour. The alpha of 0.5 matters only to the alpha test.
    const float green[4] = {0, 1, 0, 0.5f}, fogged[4] = {0, 0, 0, 0};
    ASSERT_TRUE(dev->set_pixel_shader_constants(0, green, 1));
    ASSERT_TRUE(dev->set_vertex_shader_constants(4, fogged, 1));
    dev->set_render_state(rs_fogtablemode, fog_none);
    dev->set_render_state(rs_fogvertexmode, fog_exp);
    dev->set_render_state(rs_fogcolor, 0xFFFF0000);
    dev->set_render_state(rs_alpharef, 0x81);
    dev->set_render_state(rs_alphafunc, cmp_greaterequal);
    struct Case {
        uint32_t fog, alpha_test;
        int r, g, b;
        const char* what;
    } cases[] = {{1, 0, 255, 0, 0, "fogged"},
                 {0, 0, 0, 255, 0, "fog off"},
                 {1, 0, 255, 0, 0, "fogged again"},
                 {0, 1, 0, 0, 255, "alpha 128 below the reference 129: discarded"},
                 {0, 0, 0, 255, 0, "alpha test off"}};
    for (const Case& c : cases) {
        dev->set_render_state(rs_fogenable, c.fog);
        dev->set_render_state(rs_alphatestenable, c.alpha_test);
        // Neither the program nor the fog produces blue, so a blue pixel shows that the fragment
        // was discarded.
        dev->clear(clear_target | clear_zbuffer, 0xFF0000FF, 1, 0);
        quad(-3, 3);
        // Drops the picture of the previous row, so that pixel() reads the new one.
        rgba.clear();
        expect_near(pixel(16, 16), c.r, c.g, c.b, 2, c.what);
    }
    dev->set_render_state(rs_alphatestenable, 0);
    dev->set_render_state(rs_fogenable, 0);
}

TEST_F(GlPrograms, AVertexProgramAloneFeedsTheFixedFunctionStages) {
    dev->set_vertex_shader(kColourVertex);
    const float orange[4] = {1, 0.5f, 0, 1};
    ASSERT_TRUE(dev->set_vertex_shader_constants(5, orange, 1));
    dev->set_render_state(rs_texturefactor, 0xFF0000FF);
    // The program supplies (1, 0.5, 0) as diffuse and the factor is (0, 0, 1). Their sum (1, 0.5,
    // 1) reads back as 255, 128, 255.
    dev->set_texture_stage_state(0, tss_colorop, top_add);  // diffuse + factor
    dev->set_texture_stage_state(0, tss_colorarg1, ta_diffuse);
    dev->set_texture_stage_state(0, tss_colorarg2, ta_tfactor);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    quad(-3, 3);
    expect_near(pixel(16, 16), 255, 128, 255, 2, "orange plus blue");
}

TEST_F(GlPrograms, AStageReadsAsWhateverKindOfTextureIsBound) {
    // One texture of each kind, with contents that tell them apart: the flat one is green, the
    // other two are red only in the slice the program reads.
    TextureHandle flat, volume, array;
    ASSERT_TRUE(dev->create_texture(2, 2, 1, 0, fmt_a8r8g8b8, pool_managed, flat));
    ASSERT_TRUE(dev->create_volume_texture(2, 2, 4, 1, 0, fmt_a8r8g8b8, pool_managed, volume));
    ASSERT_TRUE(dev->create_array_texture(2, 2, 4, 1, 0, fmt_a8r8g8b8, pool_managed, array));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(flat, 0, 0, nullptr, 0, lr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) static_cast<uint32_t*>(lr.bits)[y * lr.pitch / 4 + x] = 0xFF00FF00;
    ASSERT_TRUE(dev->unlock_rect(flat, 0, 0));
    LockedBox box;
    for (TextureHandle t : {volume, array}) {
        ASSERT_TRUE(dev->lock_box(t, 0, 0, box));
        // Depth 0.8 times 4 slices is 3.2, which falls into slice 3. The pitches are in bytes and
        // are divided by 4 to index texels; i / 2 is the row and i % 2 the column.
        for (int z = 0; z < 4; ++z)  // slice (layer) 3, where depth 0.8 lands, is red, the others blue
            for (int i = 0; i < 4; ++i)
                static_cast<uint32_t*>(box.bits)[z * box.slice_pitch / 4 + (i / 2) * box.row_pitch / 4 + i % 2] =
                    z == 3 ? 0xFFFF0000 : 0xFF0000FF;
        ASSERT_TRUE(dev->unlock_box(t, 0));
    }
    // Point filtering takes slice 3 alone. A linear filter on the volume would blend in some of
    // the blue slice 2, as 0.8 lies nearer to that side of the slice's centre.
    dev->set_sampler_state(0, samp_minfilter, texf_point);
    dev->set_sampler_state(0, samp_magfilter, texf_point);
    dev->set_vertex_shader(kPlainVertex);
    dev->set_pixel_shader(kStagePixel);
    struct Case {
        TextureHandle t;
        int r, g, b;
        const char* what;
    } cases[] = {{flat, 0, 255, 0, "2D"},
                 {volume, 255, 0, 0, "volume"},
                 {array, 255, 0, 0, "array, as a volume"},
                 {{}, 0, 0, 0, "none"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(dev->set_texture(0, c.t));
        // The grey background separates the unbound stage, which must read black, from a quad that
        // was not drawn at all.
        dev->clear(clear_target | clear_zbuffer, 0xFF808080, 1, 0);
        quad(-3, 3);
        rgba.clear();
        expect_near(pixel(16, 16), c.r, c.g, c.b, 1, c.what);
    }
    dev->set_texture(0, {});
    dev->release(flat);
    dev->release(volume);
    dev->release(array);
}

TEST_F(GlPrograms, ArrayLayersReadByNumberAtEachLevel) {
    // Three layers of two levels; every texel tells its layer (red) and level (green).
    TextureHandle array;
    ASSERT_TRUE(dev->create_array_texture(4, 4, 3, 2, 0, fmt_a8r8g8b8, pool_managed, array));
    for (uint32_t level = 0; level < 2; ++level) {
        LockedBox box;
        ASSERT_TRUE(dev->lock_box(array, level, 0, box));
        // Level 0 is 4x4 and level 1 is 2x2.
        const uint32_t edge = 4 >> level;
        // Rows and layers are located by the pitches in bytes, and the texel within the row by its
        // index. Layer 2 of level 1, for example, gets red 200 and green 200; both stay below 256,
        // so neither spills into the next channel.
        for (uint32_t layer = 0; layer < 3; ++layer)
            for (uint32_t i = 0; i < edge * edge; ++i)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + layer * uint32_t(box.slice_pitch) +
                                            (i / edge) * uint32_t(box.row_pitch))[i % edge] =
                    0xFF000000u | (100 * layer) << 16 | (200 * level) << 8;
        ASSERT_TRUE(dev->unlock_box(array, level));
    }
    ASSERT_TRUE(dev->set_texture(0, array));
    dev->set_sampler_state(0, samp_mipfilter, texf_point);  // without a mip filter only level 0 is read
    dev->set_vertex_shader(kPlainVertex);
    dev->set_pixel_shader(kLayerPixel);
    for (int layer = 0; layer < 3; ++layer)
        for (int level = 0; level < 2; ++level) {
            // The program takes the layer from x and the level from y.
            const float at[4] = {float(layer), float(level), 0, 0};
            ASSERT_TRUE(dev->set_pixel_shader_constants(0, at, 1));
            dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
            quad(-3, 3);
            rgba.clear();
            const std::string what = "layer " + std::to_string(layer) + " level " + std::to_string(level);
            // The colour read back has to name the layer and level asked for: layer 1 at level 0
            // gives red 100 and green 0.
            expect_near(pixel(16, 16), 100 * layer, 200 * level, 0, 1, what.c_str());
        }
    dev->set_texture(0, {});
    dev->set_sampler_state(0, samp_mipfilter, texf_none);
    dev->release(array);
}

TEST_F(GlPrograms, DuDvMapsReadSigned) {
    TextureHandle t;
    ASSERT_TRUE(dev->create_texture(1, 1, 1, 0, fmt_v8u8, pool_managed, t));
    LockedRect lr;
    ASSERT_TRUE(dev->lock_rect(t, 0, 0, nullptr, 0, lr));
    // Read as unsigned, this byte would be 192, or 0.753, and the program would turn it into about
    // 223 rather than 63.
    static_cast<int8_t*>(lr.bits)[0] = -64;  // du
    static_cast<int8_t*>(lr.bits)[1] = 127;  // dv
    ASSERT_TRUE(dev->unlock_rect(t, 0, 0));
    ASSERT_TRUE(dev->set_texture(0, t));
    dev->set_vertex_shader(kPlainVertex);
    dev->set_pixel_shader(kSignedPixel);
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    quad(-3, 3);
    // du -64/127 -> 0.248 -> 63; dv 1 -> 255; the missing channel reads 1.
    expect_near(pixel(16, 16), 63, 255, 255, 2, "signed du, dv");
    dev->release(t);
}

TEST_F(GlPrograms, ASourceTheDriverRejectsIsLoggedWithItsMessageAndDrawsFixedFunction) {
    // Removes whatever SetUp logged, so the counts below cover this program only.
    lines().clear();
    // Registering succeeds even though the source calls an unknown function. The driver's verdict
    // shows in the query that follows, which must answer false.
    ASSERT_TRUE(render_register_program({kBrokenPixel, ProgramKind::pixel, kBrokenPixelSource}));
    EXPECT_FALSE(dev->program_available(kBrokenPixel));
    size_t named = 0;
    // A line counts only if it holds both the program's number and the function name from the
    // compiler's message, and there must be exactly one such line.
    for (const std::string& l : lines())
        named += l.find(std::to_string(kBrokenPixel)) != std::string::npos &&
                 l.find("no_such_function") != std::string::npos;
    EXPECT_EQ(named, 1u);
    // The vertex program stays in use while the pixel program is replaced by the fixed stages.
    // Stage 0 selects the diffuse colour, so the cyan from vc[5] must appear.
    dev->set_vertex_shader(kColourVertex);
    dev->set_pixel_shader(kBrokenPixel);
    const float cyan[4] = {0, 1, 1, 1};
    ASSERT_TRUE(dev->set_vertex_shader_constants(5, cyan, 1));
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1, 0);
    // Drawn twice, so that a message repeated for each draw would show up in the line count at the
    // end.
    quad(-3, 3);
    quad(-3, 3);
    expect_near(pixel(16, 16), 0, 255, 255, 1, "the fixed-function stages show the vertex colour");
    EXPECT_EQ(lines().size(), 1u);  // drawing with it adds nothing
}

}  // namespace
