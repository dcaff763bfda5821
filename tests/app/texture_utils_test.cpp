/*
 * Checks three operations on 16-bit textures: each test fills small textures with known channel
 * values, runs the operation on the fixture's device and compares chosen texels with results
 * worked out by hand. Wrong formats or sizes must be refused.
 */
#include "app/texture_utils.h"

#include <cstring>

#include "texture_fixture.h"

namespace {

using TextureUtilsTest = TextureFixture;

// Nothing is masked: r and b must stay within 31 and g within 63, or they spill into the next
// channel.
uint16_t rgb565(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r << 11 | g << 5 | b); }
uint16_t rgb555(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r << 10 | g << 5 | b); }

TEST_F(TextureUtilsTest, LightenMovesHalfwayToWhiteOn565Only) {
    TextureHandle t = make_texture16(fmt_r5g6b5, 4, 4, rgb565(0, 0, 0));
    ASSERT_TRUE(lighten_texture_16(device.get(), t));
    // (0 + 31) / 2 = 15 and (0 + 63) / 2 = 31, rounded down. The second pass starts from these:
    // (15 + 31) / 2 = 23 and (31 + 63) / 2 = 47.
    EXPECT_EQ(texel16(t, 3, 3), rgb565(15, 31, 15));
    ASSERT_TRUE(lighten_texture_16(device.get(), t));
    EXPECT_EQ(texel16(t, 0, 0), rgb565(23, 47, 23));
    TextureHandle other = make_texture16(fmt_a1r5g5b5, 4, 4, 0);
    EXPECT_FALSE(lighten_texture_16(device.get(), other));
}

TEST_F(TextureUtilsTest, SeamlessBlendsTheFirstRowsAndColumnsTowardsTheMirror) {
    // Left half 0, right half 31 in red; bottom rows green 31.
    TextureHandle t = make_texture16(fmt_x1r5g5b5, 64, 64, 0);
    LockedRect locked;
    ASSERT_TRUE(device->lock_rect(t, 0, 0, nullptr, 0, locked));
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint16_t v = rgb555(x >= 32 ? 31 : 0, y >= 32 ? 31 : 0, 0);
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 2, &v, 2);
        }
    device->unlock_rect(t, 0, 0);
    ASSERT_TRUE(make_texture_seamless(device.get(), t));
    // (0, 0): fully the mirror row (green 31), then fully the mirror column (red 31, its own row).
    EXPECT_EQ(texel16(t, 0, 0), uint16_t(0x8000 | rgb555(31, 0, 0)));
    // (40, 10): t = 0.5 towards (40, 53): red 31, green 15.5 -> 15.
    EXPECT_EQ(texel16(t, 40, 10), uint16_t(0x8000 | rgb555(31, 15, 0)));
    // Outside the bands the texel is untouched (no bit 15).
    EXPECT_EQ(texel16(t, 40, 40), rgb555(31, 31, 0));
}

TEST_F(TextureUtilsTest, EdgeBlendMixesNeighboursMirrored) {
    const uint16_t white = rgb565(31, 63, 31);
    TextureHandle left = make_texture16(fmt_r5g6b5, 16, 16, white);
    TextureHandle black[4];
    for (TextureHandle& b : black) b = make_texture16(fmt_r5g6b5, 16, 16, 0);
    // The fill differs from every expected result, so an output left unwritten fails.
    TextureHandle out = make_texture16(fmt_r5g6b5, 16, 16, 0x1234);
    ASSERT_TRUE(blend_edge_textures_16(device.get(), left, black[0], black[1], black[2], black[3], out));
    EXPECT_EQ(texel16(out, 0, 8), rgb565(15, 31, 15));  // wl = 4 / 8 = 0.5
    // White at a quarter: 31 / 4 and 63 / 4 are cut down to 7 and 15.
    EXPECT_EQ(texel16(out, 2, 8), rgb565(7, 15, 7));    // wl = 2 / 8 = 0.25
    EXPECT_EQ(texel16(out, 8, 8), 0);                   // middle: the centre alone
    TextureHandle wrong = make_texture16(fmt_r5g6b5, 8, 8, 0);
    EXPECT_FALSE(blend_edge_textures_16(device.get(), left, black[0], black[1], black[2], wrong, out));
}

}  // namespace
