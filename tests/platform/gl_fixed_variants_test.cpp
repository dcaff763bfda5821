// Keys of the fixed-function variants: a switch that changes what the stages
// compute gives another key (another variant), one that has no effect under
// the rest of the state, or a plain value, gives the same key (no new build).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gl_local.h"

namespace {

// A textured, lit, two-stage state with one directional light.
GlFragmentState base_fragment() {
    // Value initialisation zeroes every switch not set below, so alpha test, fog and specular
    // start off and each case can turn on just one of them.
    GlFragmentState b{};
    b.stage_color[0][0] = 4;  // modulate
    b.stage_color[0][1] = 2;  // texture
    b.stage_color[0][2] = 0;  // diffuse
    b.stage_alpha[0][0] = 2;  // select arg 1
    // The chain stops at the first disabled stage, so only stage 0 counts and changes to stage 2
    // must not reach the key.
    b.stage_color[1][0] = 1;  // disabled: the chain ends
    b.stage_kind[0][0] = 1;
    return b;
}

GlVertexState base_vertex() {
    GlVertexState b{};
    b.flags0[0] = 1;  // lighting
    b.flags0[1] = 1;  // one light
    // The fourth component holds the light's type, not a coordinate: 3 is directional here, and a
    // case below uses 1 for a point light.
    b.light_position[0][3] = 3;
    b.flags4[0] = 1;  // has diffuse
    return b;
}

// Keys are compared byte by byte, so the key builder must give unused fields and any padding the
// same bytes each time; otherwise equal states would seem to need separate variants.
bool same_fragment(const GlFragmentState& a, const GlFragmentState& b) {
    const GlFixedFragmentKey x = gl_fixed_fragment_key(a), y = gl_fixed_fragment_key(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// The default of one stage matches what the fragment key reports for the base state. Texture
// coordinates of stages at or past that count are left out of the vertex key.
bool same_vertex(const GlVertexState& a, const GlVertexState& b, int stages = 1) {
    const GlFixedVertexKey x = gl_fixed_vertex_key(a, stages), y = gl_fixed_vertex_key(b, stages);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

TEST(GlFixedVariants, FragmentKeyFollowsOnlyTheSwitchesThatMatter) {
    struct Case {
        const char* what;
        std::function<void(GlFragmentState&)> change;
        bool same;
    };
    // A switch counts only while the state around it uses it. The fog mode changes nothing until
    // flags[1] turns fog on, and the alpha function nothing until flags[3] turns the test on. A
    // modulate reads two arguments, so its third is ignored.
    const Case cases[] = {
        {"a value: the texture factor", [](GlFragmentState& b) { b.tfactor[0] = 0.5f; }, true},
        {"a value: the alpha reference", [](GlFragmentState& b) { b.alpha[0] = 128; }, true},
        {"a stage after the disabled one", [](GlFragmentState& b) { b.stage_color[2][0] = 7; }, true},
        {"a texture bound past the chain", [](GlFragmentState& b) { b.stage_kind[0][2] = 1; }, true},
        {"the alpha function with the test off", [](GlFragmentState& b) { b.flags[2] = 5; }, true},
        {"the fog mode with fog off", [](GlFragmentState& b) { b.flags[0] = 3; }, true},
        {"the third argument of a modulate", [](GlFragmentState& b) { b.stage_color[0][3] = 2; }, true},
        {"the first stage's operation", [](GlFragmentState& b) { b.stage_color[0][0] = 7; }, false},
        {"the second stage enabled", [](GlFragmentState& b) { b.stage_color[1][0] = 4; }, false},
        {"a volume in place of a 2D texture", [](GlFragmentState& b) { b.stage_kind[0][0] = 3; }, false},
        {"alpha test on", [](GlFragmentState& b) { b.flags[3] = 1; }, false},
        {"fog on", [](GlFragmentState& b) { b.flags[1] = 1; }, false},
        {"specular on", [](GlFragmentState& b) { b.flags2[0] = 1; }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh base state, so one change can't hide or cause the result
        // of another.
        GlFragmentState b = base_fragment();
        c.change(b);
        EXPECT_EQ(same_fragment(base_fragment(), b), c.same) << c.what;
    }
    EXPECT_EQ(gl_fixed_fragment_key(base_fragment()).stages, 1);
}

// A draw that writes no colour (a depth or stencil pass) needs no stage, fog or lighting,
// unless an alpha test discards by the stages' alpha.
TEST(GlFixedVariants, WithoutColourOnlyTheAlphaTestKeepsTheStages) {
    // Differs from the base in operation, texture kind and fog, each of which gives another key
    // when colour is written. With the second argument false they must all drop out.
    GlFragmentState other = base_fragment();
    other.stage_color[0][0] = 7;
    other.stage_kind[0][0] = 3;
    other.flags[1] = 1;
    const GlFixedFragmentKey a = gl_fixed_fragment_key(base_fragment(), false), b = gl_fixed_fragment_key(other, false);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.stages, 0);
    GlFragmentState tested = base_fragment();
    tested.flags[3] = 1;
    // The alpha test needs the alpha that the stages compute, so its key keeps the one stage and
    // comes out the same whether or not colour is written.
    const GlFixedFragmentKey c = gl_fixed_fragment_key(tested, false), d = gl_fixed_fragment_key(tested, true);
    EXPECT_EQ(std::memcmp(&c, &d, sizeof c), 0);
    EXPECT_EQ(c.stages, 1);

    // These two differ in lighting, fog and the presence of a diffuse colour, which affect only
    // colour. With no stages and no colour output both must give one key.
    GlVertexState lit_fogged = base_vertex(), plain = base_vertex();
    lit_fogged.flags2[2] = 1;
    plain.flags0[0] = 0;
    plain.flags4[0] = 0;
    auto key = [](const GlVertexState& v) { return gl_fixed_vertex_key(v, 0, false); };
    const GlFixedVertexKey x = key(lit_fogged), y = key(plain);
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0);
    GlVertexState blended = plain;
    // Blend weights move the vertex, so they still matter to a depth pass; dropping them would
    // give it other positions than the colour pass.
    blended.flags3[1] = 2;  // positions still follow the blend weights
    const GlFixedVertexKey z = key(blended);
    EXPECT_NE(std::memcmp(&x, &z, sizeof x), 0);
}

TEST(GlFixedVariants, VertexKeyFollowsOnlyTheSwitchesThatMatter) {
    struct Case {
        const char* what;
        std::function<void(GlVertexState&)> change;
        bool same;
    };
    // A light's type matters only below the light count. With a count of one, changing light 3
    // keeps the key, while changing light 0 from 3 to 1 gives another. Matrices and colours are
    // plain values and never enter the key.
    const Case cases[] = {
        {"a value: the world matrix", [](GlVertexState& b) { b.world[0][12] = 4; }, true},
        {"a value: the light's colour", [](GlVertexState& b) { b.light_diffuse[0][1] = 0.2f; }, true},
        {"a light type past the count", [](GlVertexState& b) { b.light_position[3][3] = 1; }, true},
        {"coordinates of a stage the pixel stage skips", [](GlVertexState& b) { b.stage_tex[2][1] = 2; }, true},
        {"the fog vertex mode with fog off", [](GlVertexState& b) { b.flags2[0] = 3; }, true},
        {"the light count", [](GlVertexState& b) { b.flags0[1] = 2; }, false},
        {"a point light", [](GlVertexState& b) { b.light_position[0][3] = 1; }, false},
        {"lighting off", [](GlVertexState& b) { b.flags0[0] = 0; }, false},
        {"camera-space coordinates on stage 0", [](GlVertexState& b) { b.stage_tex[0][1] = 2; }, false},
        {"two blend weights", [](GlVertexState& b) { b.flags3[1] = 2; }, false},
        {"fog on", [](GlVertexState& b) { b.flags2[2] = 1; }, false},
    };
    for (const Case& c : cases) {
        GlVertexState b = base_vertex();
        c.change(b);
        EXPECT_EQ(same_vertex(base_vertex(), b), c.same) << c.what;
    }
    // Unlit, the lights and material sources no longer matter.
    GlVertexState unlit = base_vertex(), unlit_other = base_vertex();
    // Both states are unlit before they are made to differ, so the light count of 5 against 1 and
    // the changed material source must have no effect.
    unlit.flags0[0] = unlit_other.flags0[0] = 0;
    unlit_other.flags0[1] = 5;
    unlit_other.flags1[0] = 1;
    EXPECT_TRUE(same_vertex(unlit, unlit_other));
}

}  // namespace
