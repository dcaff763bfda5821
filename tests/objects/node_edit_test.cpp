// The editor's changes of a standing array, sprite and smoke column through
// the land's and the vehicles' way to them: what each change rebuilds, the
// bounds a dragged value is kept in, and a frame of another kind refused.
#include <cmath>
#include <limits>

#include "objects/objects.h"
#include "objects/objects_fixture.h"
#include "objects/objects_local.h"

namespace {

using NodeEditTest = ObjectsTest;
// A NaN fails every ordered comparison, so a plain clamp to a lower and an upper bound may let it
// through; the edits need to catch it separately.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Makes a visible array with a quad 2 by 2, its copies laid within `size` of the middle. It
// returns a value, so it can only use EXPECT, not ASSERT; the caller releases the array.
ArrayNode* scattered(int32_t count, float size) {
    ArrayNode* a = nullptr;
    EXPECT_EQ(array_node_create(a), 0);
    // built_size starts equal to size, so a later change of the spread shows as a difference
    // between the two.
    a->count = count, a->size = size, a->built_size = size;
    a->width = a->height = 2;
    a->dry_only = 0;
    a->visible = 1;
    EXPECT_TRUE(a->array_node_build("tree.dds"));
    return a;
}

TEST_F(NodeEditTest, ArrayEditRebuildsWhatChangedWithinBounds) {
    SceneryNodes& nodes = object_nodes();
    // The first four values are what the edit asks for, the want_ ones what the array must hold
    // afterwards.
    struct Case {
        const char* what;
        int32_t count;
        float size, width, red;
        int32_t want_count;
        float want_size, want_width, want_red;
    };
    // Each row starts from 10 copies, spread 50, width 2 and red 1. A number out of range goes to
    // the nearest bound, so a width of -1 becomes 0.1, while a NaN leaves the value from before
    // the edit, so the spread stays 50.
    const Case cases[] = {
        {"more copies", 30, 50, 2, 1, 30, 50, 2, 1},
        {"fewer copies", 4, 50, 2, 1, 4, 50, 2, 1},
        {"count to zero keeps one", 0, 50, 2, 1, 1, 50, 2, 1},
        {"negative count keeps one", -40, 50, 2, 1, 1, 50, 2, 1},
        {"count past the most", kMaxArrayCopies + 9, 50, 2, 1, kMaxArrayCopies, 50, 2, 1},
        {"spread doubled", 10, 100, 2, 1, 10, 100, 2, 1},
        {"spread below 0.1", 10, -3, 2, 1, 10, 0.1f, 2, 1},
        {"spread not a number", 10, kNan, 2, 1, 10, 50, 2, 1},
        {"wider quad", 10, 50, 6, 1, 10, 50, 6, 1},
        {"width below 0.1", 10, 50, -1, 1, 10, 50, 0.1f, 1},
        {"red above 1", 10, 50, 2, 4, 10, 50, 2, 1},
        {"red not a number", 10, 50, 2, kNan, 10, 50, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new array for each row, so that no row starts from the values of the one before.
        ArrayNode* a = scattered(10, 50);
        ArraySettings s;
        // Reading first fills in the settings the row does not name, so they go back as they were.
        ASSERT_TRUE(nodes.scenery_array_read(*a, s));
        s.count = c.count, s.size = c.size, s.width = c.width, s.colour[0] = c.red;
        ASSERT_TRUE(nodes.scenery_array_edit(*a, s));
        EXPECT_EQ(a->count, c.want_count);
        EXPECT_LE(a->count, a->capacity);
        EXPECT_FLOAT_EQ(a->size, c.want_size);
        EXPECT_FLOAT_EQ(a->width, c.want_width);
        EXPECT_FLOAT_EQ(a->quad[1].x - a->quad[0].x, c.want_width);  // the quad follows its width
        EXPECT_FLOAT_EQ(a->material.diffuse.r, c.want_red);
        // Diffuse and ambient must both follow the colour, or the array would change its tint with
        // the lighting.
        EXPECT_FLOAT_EQ(a->material.ambient.r, c.want_red);
        for (int32_t i = 0; i < a->count; ++i) {
            // Copies laid for the old spread must not stay behind: at a spread of 0.1 an offset
            // left from the spread of 50 would fail here. The 1e-3 allows for rounding.
            EXPECT_LE(std::fabs(a->offsets[size_t(i)].x), a->size + 1e-3f);
            EXPECT_LE(std::fabs(a->offsets[size_t(i)].z), a->size + 1e-3f);
        }
        array_node_release(a);
    }
}

TEST_F(NodeEditTest, UnchangedEditLaysTheCopiesOnTheGroundWhereTheArrayNowStands) {
    fixture_surface().ground = 12;
    ArrayNode* a = scattered(10, 50);
    // Copied by value, since the edit writes the offsets anew.
    const Vec3 first = a->offsets[0];
    a->scene_frame_set_position(0, 30, 0);
    ArraySettings s;
    ASSERT_TRUE(object_nodes().scenery_array_read(*a, s));
    ASSERT_TRUE(object_nodes().scenery_array_edit(*a, s));
    // The same x shows that the copies were not scattered again; only their heights are renewed.
    EXPECT_FLOAT_EQ(a->offsets[0].x, first.x);
    // Offsets are relative to the array: ground at 12 under an array at 30 gives -18.
    EXPECT_FLOAT_EQ(a->offsets[0].y, 12 - 30);
    array_node_release(a);
}

TEST_F(NodeEditTest, LineOfLightsKeepsTheCountItWasLaidWith) {
    ArrayNode* a = nullptr;
    ASSERT_EQ(array_node_create(a), 0);
    a->visible = 1;
    object_nodes().scenery_array_set_line(*a, nullptr, 0, 0, 10, 5, false);  // too short for a light
    ArraySettings s;
    ASSERT_TRUE(object_nodes().scenery_array_read(*a, s));
    s.width = 3;
    ASSERT_TRUE(object_nodes().scenery_array_edit(*a, s));
    // A scattered array asked for 0 copies is raised to 1; a line must be exempt from that, while
    // its width still changes.
    EXPECT_EQ(a->count, 0) << "no copy scattered into an empty line";
    EXPECT_FLOAT_EQ(a->width, 3);
    array_node_release(a);
}

TEST_F(NodeEditTest, HiddenArrayGivenMoreCopiesKeepsOnlyThoseItHolds) {
    ArrayNode* a = scattered(10, 50);
    a->visible = 0;  // not scattered while hidden
    ArraySettings s;
    ASSERT_TRUE(object_nodes().scenery_array_read(*a, s));
    s.count = 500;
    ASSERT_TRUE(object_nodes().scenery_array_edit(*a, s));
    // A hidden array lays no new copies, so the 500 asked for end at the capacity; a larger count
    // would lead a walk over the copies past the end.
    EXPECT_EQ(a->count, a->capacity);
    a->scene_frame_render();  // draws within the copies it holds
    array_node_release(a);
}

TEST_F(NodeEditTest, SpriteEditRebuildsItsQuadAndClampsItsColour) {
    DecalNode* d = nullptr;
    ASSERT_EQ(decal_node_create(d), 0);
    ASSERT_TRUE(d->decal_node_set_texture("graphics\\light.dds"));
    DecalSettings s;
    ASSERT_TRUE(object_nodes().scenery_decal_read(*d, s));
    // One value within range, one NaN and one below zero in a single edit, so each has to be
    // handled on its own.
    s.width = 4, s.height = kNan, s.colour[1] = -2, s.colour[2] = 0.25f;
    ASSERT_TRUE(object_nodes().scenery_decal_edit(*d, s));
    EXPECT_FLOAT_EQ(d->width, 4);
    // The NaN leaves the height at the 10 it had before.
    EXPECT_FLOAT_EQ(d->height, 10);
    EXPECT_FLOAT_EQ(d->quad[1].x - d->quad[0].x, 4);
    EXPECT_FLOAT_EQ(d->material.diffuse.g, 0);
    EXPECT_FLOAT_EQ(d->material.ambient.b, 0.25f);
    // The settings are used again with the NaN height and the negative green still in them; only
    // the width is new, and 0 is raised to 0.1.
    s.width = 0;
    ASSERT_TRUE(object_nodes().scenery_decal_edit(*d, s));
    EXPECT_FLOAT_EQ(d->width, 0.1f);
    decal_node_release(d);
}

TEST_F(NodeEditTest, SmokeEditKeepsItsParticlesAndClampsColour) {
    EffectNodes& effects = vehicle_effect_nodes();
    SceneFrame* f = nullptr;
    ASSERT_TRUE(effects.create_smoke(nullptr, f));
    SmokeSettings made;
    made.colour[0] = 10, made.particle_size = 1, made.rise_speed = 5, made.growth = 0.5f, made.interval = 0.1f;
    effects.setup_smoke(*f, made, "graphics\\smoke.dds");
    // The cast is unchecked and holds because create_smoke made this frame; it opens the node's
    // own fields to the test.
    auto& smoke = static_cast<SmokeNode&>(*f);
    // 7 matches neither the old particle size of 1 nor the new one of 2, so finding it afterwards
    // proves that the edit left live particles alone.
    smoke.particles[0].size = 7;  // a particle already out

    SmokeSettings s;
    ASSERT_TRUE(effects.effect_smoke_read(*f, s));
    EXPECT_EQ(s.colour[0], 10);
    EXPECT_FLOAT_EQ(s.particle_size, 1);
    EXPECT_FLOAT_EQ(s.rise_speed, 5);
    // Red 300 and green -5 go to the ends of 0 to 255, and the NaN rise speed leaves the 5 set
    // before.
    s.colour[0] = 300, s.colour[1] = -5, s.particle_size = 2, s.rise_speed = kNan, s.growth = 1;
    ASSERT_TRUE(effects.effect_smoke_edit(*f, s));
    EXPECT_EQ(smoke.red, 255);
    EXPECT_EQ(smoke.green, 0);
    EXPECT_FLOAT_EQ(smoke.particle_size, 2);
    EXPECT_FLOAT_EQ(smoke.rise_speed, 5);
    EXPECT_FLOAT_EQ(smoke.growth, 1);
    EXPECT_FLOAT_EQ(smoke.particles[0].size, 7);
    // Changing the settings must not rename the node.
    EXPECT_STREQ(smoke.name, "[Smoke]");
    SceneFrame* frame = f;
    scene_frame_release(frame);
}

// The calls take any SceneFrame, so each must find out the kind itself before it treats the frame
// as its own node; a refusal is a false result.
TEST_F(NodeEditTest, FrameOfAnotherKindIsRefused) {
    SceneFrame* plain = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, plain, "plain"));
    ArraySettings a;
    DecalSettings d;
    SmokeSettings s;
    EXPECT_FALSE(object_nodes().scenery_array_edit(*plain, a));
    EXPECT_FALSE(object_nodes().scenery_decal_edit(*plain, d));
    EXPECT_FALSE(vehicle_effect_nodes().effect_smoke_read(*plain, s));
    EXPECT_FALSE(vehicle_effect_nodes().effect_smoke_edit(*plain, s));
    scene_frame_release(plain);
}

}  // namespace
