// Sky domes, the star field and the sun and moon discs: geometry, recolouring
// only on change, the star map reader, the moon mesh, glare and halo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "environment/sky_local.h"
#include "sky_fixture.h"

namespace {

const SkyColourVertex* dome_vertices(RenderDevice& d, const SkyHemisphere& dome) {
    return static_cast<const SkyColourVertex*>(d.lock(dome.buffer, 0, 0, lock_readonly));
}

std::string star_map(int records, const char* tail = "\n") {
    std::string text = std::to_string(records) + "\n";
    for (int i = 0; i < records; ++i) text += "1.0 " + std::to_string(i % 360) + " " + std::to_string(i % 90) + "\n";
    return text + tail;
}

}  // namespace

using SkyDomes = SkyTest;

TEST_F(SkyDomes, PlainDomeRunsFromApexToRimAndClosesBelow) {
    SkyHemisphere dome;
    ASSERT_TRUE(dome.sky_hemisphere_create(2, 3, 4));
    EXPECT_EQ(dome.vertex_count, kPlainDomeVertices);
    EXPECT_FLOAT_EQ(dome.world._22, 3);
    const SkyColourVertex* v = dome_vertices(device(), dome);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].y, 1);  // apex
    float lowest_ring = 1, lowest = 1;
    for (int i = 0; i < 1080; ++i) lowest_ring = std::fmin(lowest_ring, v[i].y);
    for (int i = 0; i < dome.vertex_count; ++i) lowest = std::fmin(lowest, v[i].y);
    EXPECT_NEAR(lowest_ring, 0, 1e-6f);  // the rings end at the horizon
    EXPECT_FLOAT_EQ(lowest, -10);        // the skirt reaches below it
    EXPECT_EQ(v[5].colour, color_argb(255, 63, 127, 255));
    device().unlock(dome.buffer);
}

TEST_F(SkyDomes, LayeredFogThroughTheDomeProgramOnlyInsideTheLayer) {
    ASSERT_TRUE(sky_register_programs());
    ASSERT_TRUE(device().program_available(kSkyDomeVertexProgram));
    SkyHemisphere plain, graded;
    graded.graded = true;
    ASSERT_TRUE(plain.sky_hemisphere_create(1, 1, 1));
    ASSERT_TRUE(graded.sky_hemisphere_create(1, 1, 1));
    SceneProxy& p = scene_proxy();
    p.fog_alt = 500;
    const struct {
        SkyHemisphere* dome;
        bool layered_pass;
        float altitude;
        bool program;
    } cases[] = {
        {&plain, true, 100, true},    // inside the layer
        {&plain, true, 600, false},   // above it
        {&plain, false, 100, false},  // the pass has no layered fog
        {&graded, true, 100, false},  // the glow cone is never fogged
    };
    for (const auto& c : cases) {
        app().layered_fog_pass = c.layered_pass;
        p.camera_altitude = c.altitude;
        graded.sky_hemisphere_render();  // a fixed-function draw first: the device sends states at draws
        device().reset_stats();
        c.dome->sky_hemisphere_render();
        EXPECT_EQ(device().stats().draws, 1u);
        EXPECT_EQ(device().stats().program_changes > 0, c.program) << c.altitude << " " << c.layered_pass;
        EXPECT_EQ(device().vertex_shader(), 0u);  // fixed function again for what follows
    }
}

TEST_F(SkyDomes, DomesLeaveTheAlphaTestAsTheyFoundIt) {
    SkyHemisphere plain, graded;
    graded.graded = true;
    ASSERT_TRUE(plain.sky_hemisphere_create(1, 1, 1));
    ASSERT_TRUE(graded.sky_hemisphere_create(1, 1, 1));
    for (uint32_t found : {1u, 0u}) {
        for (SkyHemisphere* dome : {&plain, &graded}) {
            device().set_render_state(rs_alphatestenable, found);
            dome->sky_hemisphere_render();
            EXPECT_EQ(device().render_state(rs_alphatestenable), found);
        }
    }
}

TEST_F(SkyDomes, RecolouringLocksOnlyOnChange) {
    SkyHemisphere plain, graded;
    graded.graded = true;
    ASSERT_TRUE(plain.sky_hemisphere_create(1, 1, 1));
    ASSERT_TRUE(graded.sky_hemisphere_create(1, 1, 1));
    EXPECT_EQ(graded.vertex_count, kGradedDomeVertices);
    plain.sky_hemisphere_set_colour(0.5f, 0.5f, 1, 1);
    plain.sky_hemisphere_set_colour(0.5f, 0.5f, 1, 1);
    EXPECT_EQ(plain.colour_locks, 1u);
    graded.sky_hemisphere_set_colour(0.5f, 0.5f, 1, 1);  // each dome keeps its own last colour
    EXPECT_EQ(graded.colour_locks, 1u);
    const SkyColourVertex* v = dome_vertices(device(), graded);
    ASSERT_NE(v, nullptr);
    // Ring 0: inner grey 126, outer 123, times the colour; the argument alpha is not used.
    EXPECT_EQ(v[0].colour, color_argb(255, 63, 63, 126));
    EXPECT_EQ(v[1].colour, color_argb(255, 61, 61, 123));
    // The last ring fades to nothing at the rim.
    EXPECT_EQ(v[graded.vertex_count - 1].colour, color_argb(255, 0, 0, 0));
    device().unlock(graded.buffer);
}

// The glow cone draws its rings out to the last whose vertices get a colour: the rings past it
// are black throughout and would add nothing. Ring j's inner grey is 126, 123, 114, 100, 83,
// 63, 43, 26, 12, 3; the brightest channel decides.
TEST_F(SkyDomes, GlowConeDrawsOnlyTheRingsThatAddLight) {
    SkyHemisphere graded;
    graded.graded = true;
    ASSERT_TRUE(graded.sky_hemisphere_create(1, 1, 1));
    const struct {
        float r, g, b;
        int rings;
    } cases[] = {
        {1, 1, 1, 10},         // 3 x 1 is still a level
        {0.34f, 0, 0, 10},     // 3 x 0.34 = 1.02
        {0, 0.32f, 0.1f, 9},   // 3 x 0.32 = 0.96: the outer ring is black
        {0.05f, 0.05f, 0, 8},  // 26 x 0.05 = 1.3, 12 x 0.05 = 0.6
        {0.005f, 0, 0, 0},     // 126 x 0.005 = 0.63: nothing at all
    };
    for (const auto& c : cases) {
        graded.sky_hemisphere_set_colour(c.r, c.g, c.b, 1);
        device().reset_stats();
        graded.sky_hemisphere_render();
        EXPECT_EQ(device().stats().primitives, uint64_t(c.rings * 2 * 18)) << c.r << " " << c.g;
        // The rings left out are black at every vertex.
        const SkyColourVertex* v = dome_vertices(device(), graded);
        ASSERT_NE(v, nullptr);
        for (int i = c.rings * 6 * 18; i < graded.vertex_count; ++i)
            ASSERT_EQ(v[i].colour & 0x00FFFFFFu, 0u) << i;
        device().unlock(graded.buffer);
    }
    SkyHemisphere plain;
    ASSERT_TRUE(plain.sky_hemisphere_create(1, 1, 1));
    plain.sky_hemisphere_set_colour(0, 0, 0, 1);
    device().reset_stats();
    plain.sky_hemisphere_render();
    EXPECT_EQ(device().stats().primitives, uint64_t(plain.vertex_count / 3)) << "the plain dome draws whole";
}

TEST_F(SkyDomes, StarMapReading) {
    const struct {
        const char* what;
        std::string text;
        int stars;
    } cases[] = {
        {"3000 records keep 2048", star_map(3000), kStarMapMax},
        {"trailing blanks add nothing", star_map(5, "  \n\t \n\n"), 5},
        {"an incomplete last record", star_map(5, "1.0 20\n"), 5},
        {"non-finite records are skipped", "3\n1 2 3\nnan 1 1\n1 inf 1\n4 5 6\n", 2},
        {"a word ends the map", "9\n1 2 3\nstar 1 1\n4 5 6\n", 1},
        {"no count", "", 0},
    };
    for (const auto& c : cases) {
        std::vector<StarRecord> out(kStarMapMax);
        EXPECT_EQ(star_map_parse(c.text.data(), c.text.size(), out.data(), kStarMapMax), c.stars) << c.what;
    }
}

TEST_F(SkyDomes, StarFieldDrawsAtMost512OnTheSphere) {
    write_text("graphics/star_map.txt", star_map(3000));
    StarField stars;
    ASSERT_TRUE(stars.star_field_load("graphics\\star_map.txt"));
    EXPECT_EQ(stars.star_count, kStarMapMax);
    EXPECT_EQ(stars.vertices_to_draw, 6 * kStarDrawLimit);
    // Star 0 has angles (0, 0): its quad is centred on +z of the sphere.
    const auto* v = static_cast<const SkyTexVertex*>(device().lock(stars.buffer, 0, 0, lock_readonly));
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR((v[0].z + v[2].z) / 2, kStarRadius, 0.01f);
    EXPECT_NEAR((v[0].x + v[2].x) / 2, 0, 0.01f);
    EXPECT_NEAR(v[2].x - v[0].x, 6.4f, 0.001f);  // size 1 gives a 6.4 m quad
    // A positive first angle turns the star the other way than a positive yaw.
    EXPECT_LT((v[6].x + v[8].x) / 2, 0);
    device().unlock(stars.buffer);

    StarField missing;
    ASSERT_TRUE(missing.star_field_load("graphics\\nothing.txt"));
    EXPECT_EQ(missing.vertices_to_draw, 0);
    missing.star_field_set_colour(0, 0, 0, 1);
    EXPECT_FALSE(missing.visible);
}

TEST_F(SkyDomes, MoonMeshBulgesTowardsTheViewer) {
    SkyObject& s = start_sky();
    ASSERT_EQ(s.moon_vertex_count, kMoonMeshVertices);
    const SkyObject::MoonVertex& corner = s.moon_mesh[0];  // cell (0, 0), corner (0, 0)
    EXPECT_FLOAT_EQ(corner.nx, -1);
    EXPECT_FLOAT_EQ(corner.ny, -1);
    EXPECT_FLOAT_EQ(corner.nz, 0);  // corners of the grid lie on the rim of the half-sphere
    EXPECT_FLOAT_EQ(corner.z, -10000);
    EXPECT_NEAR(corner.x, -4 * 5000 * s.moon_disc_size, 1e-3f);
    EXPECT_FLOAT_EQ(corner.v, 1);
    // The centre of the disc faces the viewer: the corner (1, 1) of cell (3, 3).
    const SkyObject::MoonVertex& centre = s.moon_mesh[6 * (3 * 8 + 3) + 2];
    EXPECT_FLOAT_EQ(centre.nz, 1);
    EXPECT_FLOAT_EQ(centre.x, 0);
}

TEST_F(SkyDomes, GlareAndHalo) {
    const Vec3 ahead(0, 0, 1), side(1, 0, 0), up(1, 0, 0);
    EXPECT_FLOAT_EQ(sky_glare_level(ahead, ahead, 1), 100);
    EXPECT_FLOAT_EQ(sky_glare_level(ahead, -ahead, 1), 100);
    EXPECT_FLOAT_EQ(sky_glare_level(ahead, side, 1), 0);
    // Directions put elevation first: a moon at the zenith is (1, 0, 0).
    EXPECT_EQ(sky_halo_grey(-up, up, 0.5f), 35);  // full moon: 70 x glare
    EXPECT_EQ(sky_halo_grey(up, up, 1), 0);       // new moon
    EXPECT_EQ(sky_halo_grey(-up, up, 100), 255);  // bounded
}
