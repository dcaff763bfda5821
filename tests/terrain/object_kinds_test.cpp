// The kind, modifier words and colour tag of object names: the first kind
// test that matches decides, in the order the node maker tries them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "terrain/terrain_local.h"

namespace {

struct SortCase {
    const char* name;
    ObjectKind kind;
    uint32_t words;
    uint8_t colour_tag;  // 1 red, 2 green, 3 blue, 4 white
};

TEST(ObjectKinds, FirstMatchingTestDecidesAndWordsAreFoundAnywhere) {
    const SortCase cases[] = {
        {"[Fire]", ObjectKind::fire, 0, 0},
        {"[Smoke][Fire]", ObjectKind::fire, 0, 0},
        {"[Smoke]", ObjectKind::smoke, 0, 0},
        {"[Light]", ObjectKind::light, 0, 0},
        {"[LightArray]", ObjectKind::light_array, 0, 0},  // "[Light]" needs its closing bracket
        {"[Path][LightArray]", ObjectKind::path, 0, 0},
        {"[PathStrobe]", ObjectKind::path, kWordStrobe, 0},
        {"[PathVASI]", ObjectKind::path, kWordVasi, 0},
        {"[PathBlue]Red]", ObjectKind::path, 0, 3},  // the later tag of the list wins, not of the name
        {"[PathWhite]", ObjectKind::path, 0, 4},
        {"[Blink]", ObjectKind::blink, 0, 0},
        {"[Decal][Blink]", ObjectKind::blink, kWordPlainDecal, 0},
        {"[Decal]", ObjectKind::light_decal, kWordPlainDecal, 0},
        {"[DecalGreen]", ObjectKind::light_decal, 0, 2},
        {"[Decal][Beam]", ObjectKind::light_decal, kWordPlainDecal, 0},
        {"[Beam]", ObjectKind::beam, 0, 0},
        {"[Path][Thermal]", ObjectKind::path, 0, 0},
        {"[Thermal]", ObjectKind::thermal, 0, 0},
        {"road_block.wpn", ObjectKind::weapon, 0, 0},
        {"runway_beacon.def", ObjectKind::beacon, kWordRunway, 0},
        {"runway_fixed_array.dds", ObjectKind::array, kWordRunway | kWordFixed, 0},
        {"shore_line_water_array.dds", ObjectKind::array, kWordLine | kWordWater, 0},
        {"patch_decal.dds", ObjectKind::decal, kWordPatch, 0},
        {"road_decal.dds", ObjectKind::decal, 0, 0},
        {"runway_patch.dds", ObjectKind::patch, kWordRunway | kWordPatch, 0},
        {"runway_road.dds", ObjectKind::runway, kWordRunway, 0},
        {"runway_dark.dds", ObjectKind::runway, kWordRunway | kWordDark, 0},
        {"road_track.dds", ObjectKind::road, 0, 0},
        {"track.dds", ObjectKind::track, 0, 0},
        {"farm_group_fixed.x", ObjectKind::group, kWordFixed, 0},
        {"road_anim.x", ObjectKind::road, 0, 0},
        {"mill_anim.x", ObjectKind::anim, 0, 0},
        {"buoy_float.x", ObjectKind::floater, 0, 0},
        {"road.wav", ObjectKind::road, 0, 0},
        {"surf.wav", ObjectKind::sound, 0, 0},
        {"windsock_spin_night.x", ObjectKind::model, kWordWindsock | kWordSpin | kWordNight, 0},
        {"windvane_surface.x", ObjectKind::model, kWordWindvane | kWordSurface, 0},
        {"Red].x", ObjectKind::model, 0, 1},
        {"abs_harbour.txt", ObjectKind::model, kWordList | kWordAbsolute, 0},
        {"", ObjectKind::model, 0, 0},
    };
    for (const SortCase& c : cases) {
        const ObjectSort s = sort_object_name(c.name);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.words, c.words) << c.name;
        EXPECT_EQ(s.colour_tag, c.colour_tag) << c.name;
    }
    EXPECT_EQ(sort_object_name(nullptr).kind, ObjectKind::model);

    float colour[4] = {9, 9, 9, 9};
    EXPECT_FALSE(object_tag_colour(sort_object_name("[Decal]"), colour));
    EXPECT_EQ(colour[0], 9) << "no tag leaves the colour as it was";
    ASSERT_TRUE(object_tag_colour(sort_object_name("[PathGreen]"), colour));
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 1);
    EXPECT_EQ(colour[2], 0);
    EXPECT_EQ(colour[3], 1);
}

// A weapon site or a beacon whose name holds a strip or array word is placed
// as the model it is made as: its yaw turns against a nested list's turn, its
// scales follow the list's, and a tile list leaves its numbers alone.
TEST(ObjectKinds, EntriesMoveAsTheirKindIsMade) {
    const float p[kObjectValues] = {100, 200, 5, 1, 2, 3, 4};
    for (const char* name : {"road_block.wpn", "runway_beacon.def", "house.x"}) {
        ObjectEntry e;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        const float in[kObjectValues] = {0, 0, 1, 0.5f, 1, 1, 1};
        std::memcpy(e.v, in, sizeof in);
        transform_nested_entry(e, p);
        EXPECT_FLOAT_EQ(e.v[3], -0.5f) << name;
        EXPECT_FLOAT_EQ(e.v[6], 4) << name;
        std::memcpy(e.v, in, sizeof in);
        rescale_tile_entry(e, 2);
        for (int i = 0; i < kObjectValues; ++i) EXPECT_EQ(e.v[i], in[i]) << name << " v[" << i << "]";
    }
}

}  // namespace
