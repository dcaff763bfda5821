// The flattened water the land hides is left out of the main pass: the
// frames must stay those with all of it drawn. Water left out where it shows
// would leave the sky behind it in the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/scene.h"
#include "shot_harness.h"
#include "terrain/terrain_local.h"

namespace {

constexpr float kRunwayWestEnd[2] = {20450, 9800};
constexpr float kOnRunway[2] = {20700, 9800};
constexpr float kWestCoast[2] = {12100, 12150};
constexpr float kSouthWestOfAirfield[2] = {19000, 7600};

// Calls f on every patch of the land's terrain.
template <class F>
void each_patch(Terrain& t, F&& f) {
    for (int32_t k = 0; k < t.near_count * t.near_count; ++k) f(t.near_patches[size_t(k)]);
    for (int32_t k = 0; k < t.outer_count * t.outer_count; ++k) f(t.outer_patches[size_t(k)]);
}

TEST(HiddenWaterShots, FramesMatchThoseWithAllTheWaterDrawn) {
    ASSERT_TRUE(ShotHarness::start());
    struct Case {
        ShotPose pose;
        bool hides;  // the land hides water that would be drawn
    };
    const Case cases[] = {
        {{"hidden_water_runway", kRunwayWestEnd[0], kRunwayWestEnd[1], 2, 90, -2, 10.0f}, true},
        {{"hidden_water_jet", kOnRunway[0], kOnRunway[1], 0, 90, -8, 10.0f, 132, nullptr, "jet"}, true},
        {{"hidden_water_airfield", kSouthWestOfAirfield[0], kSouthWestOfAirfield[1], 500, 50, -22, 10.0f}, false},
        {{"hidden_water_coast", kWestCoast[0], kWestCoast[1], 300, 330, -15, 10.0f}, false},
    };
    auto* land = dynamic_cast<LandObject*>(scene().land);
    ASSERT_NE(land, nullptr);
    Terrain& terrain = land->terrain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose.name);
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(c.pose, r, 2));
        std::vector<uint8_t> hiding, full;
        uint64_t hiding_draws = 0, full_draws = 0;
        ASSERT_TRUE(ShotHarness::draw_again(hiding, &hiding_draws));
        int hidden = 0;
        each_patch(terrain, [&](TerrainPatch& t) {
            for (int q = 0; q < 4; ++q) hidden += t.hidden_water >> q & 1;
        });
        if (c.hides) {
            EXPECT_GT(hidden, 0);
        }
        // The marks cleared for the very eye and view they were found for: every quarter drawn.
        each_patch(terrain, [](TerrainPatch& t) { t.hidden_water = 0; });
        ASSERT_TRUE(ShotHarness::draw_again(full, &full_draws));
        // Where the land hides water in view, fewer draws: the water's (other passes may
        // draw a little more or less from one frame to the next).
        if (c.hides) {
            EXPECT_GT(full_draws, hiding_draws);
        }
        EXPECT_EQ(differing_bytes(hiding, full), 0u);
    }
    ShotHarness::stop();
}

}  // namespace
