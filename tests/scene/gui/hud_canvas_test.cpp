/*
 * Checks how HUD canvas units become pixels, where drawn outlines land, and how the finished
 * picture is copied into a texture. The drawing test paints the canvas white, draws one shape and
 * measures the box around the black pixels, so it has to clear before each shape. The texture test
 * tags the top left pixel and reads it back from a locked texture on a null device.
 */
#include "scene/gui/hud_canvas.h"
#include "platform/math3d.h"
#include "overlay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Zero lies at pixel 320, 240, and y runs down while the units run up. For -0.001 the x position
// is 320 - 0.32 = 319.68, cut to 319, and y is 240.24, cut to 240. Widths and heights are signed
// lengths that both scale by 240, so 0.5 gives 120 and -120.
TEST(HudCanvas, UnitsToPixelsTruncateTowardsZero) {
    struct Case {
        float v;
        int x, y, width, height;
    } cases[] = {
        {-1, 0, 480, -240, 240}, {0, 320, 240, 0, 0}, {1, 640, 0, 240, -240},
        {-0.001f, 319, 240, 0, 0}, {0.5f, 480, 120, 120, -120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canvas_x(c.v), c.x) << c.v;
        EXPECT_EQ(canvas_y(c.v), c.y) << c.v;
        EXPECT_EQ(canvas_width(c.v), c.width) << c.v;
        EXPECT_EQ(canvas_height(c.v), c.height) << c.v;
    }
}

struct Ink {
    // Starts inside out, so the first black pixel sets all four edges; a blank canvas leaves
    // bottom and right at -1.
    int top = 9999, bottom = -1, left = 9999, right = -1;
};

Ink ink_of(Canvas* c) {
    Ink ink;
    for (int y = 0; y < kHudCanvasHeight; ++y)
        for (int x = 0; x < kHudCanvasWidth; ++x)
            if (canvas_get_pixel(c, x, y) == 0) {
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            }
    return ink;
}

TEST(HudCanvas, OutlinesLandWhereTheUnitsSay) {
    std::unique_ptr<Canvas, void (*)(Canvas*)> c(canvas_create(kHudCanvasWidth, kHudCanvasHeight,
                                                               CanvasFormat::rgb565), canvas_destroy);
    ASSERT_TRUE(c);
    auto clear = [&] { canvas_fill_rect(c.get(), 0, 0, kHudCanvasWidth, kHudCanvasHeight, 0xFFFFFF); };

    clear();
    canvas_draw_rect(-0.5f, -0.5f, 0.5f, 0.5f, c.get());
    Ink ink = ink_of(c.get());
    EXPECT_EQ(ink.left, 160);
    EXPECT_EQ(ink.right, 480);
    EXPECT_EQ(ink.top, 120);
    EXPECT_EQ(ink.bottom, 360);

    // Direction 0 points up: the barbs lie below the tip.
    clear();
    canvas_draw_arrow_head(0, 0, 0.1f, 0, c.get());
    ink = ink_of(c.get());
    EXPECT_EQ(ink.top, 240);
    EXPECT_GT(ink.bottom, 265);
    EXPECT_LT(ink.left, 320);
    EXPECT_GT(ink.right, 320);

    // A square turned by 45 degrees reaches further along x than its half size.
    clear();
    canvas_draw_rotated_rect(0, 0, 0.1f, 0.1f, kPi / 4, c.get());
    ink = ink_of(c.get());
    // The half diagonal is 0.1 * 1.41421 * 320, cut to 45 pixels; the 4:3 factor makes it 45
    // pixels along y too.
    EXPECT_NEAR(ink.right - 320, int(0.1f * 1.41421f * 320), 2);
    EXPECT_NEAR(240 - ink.top, int(0.1f * 1.41421f * 1.3333334f * 240), 2);
}

}  // namespace

namespace {

TEST(HudCanvas, CanvasGoesIntoAMatchingTexture) {
    NullDevice null;
    RenderDevice& dev = *null.device;
    std::unique_ptr<Canvas, void (*)(Canvas*)> c(canvas_create(kHudCanvasWidth, kHudCanvasHeight,
                                                               CanvasFormat::rgb565), canvas_destroy);
    canvas_fill_rect(c.get(), 0, 0, kHudCanvasWidth, kHudCanvasHeight, 0xFFFFFF);
    canvas_fill_rect(c.get(), 0, 0, 1, 1, 0xFF0000);
    TextureHandle hud, wrong_size, wrong_format;
    ASSERT_TRUE(dev.create_texture(640, 480, 1, 0, fmt_r5g6b5, pool_managed, hud));
    ASSERT_TRUE(dev.create_texture(256, 256, 1, 0, fmt_r5g6b5, pool_managed, wrong_size));
    ASSERT_TRUE(dev.create_texture(640, 480, 1, 0, fmt_a4r4g4b4, pool_managed, wrong_format));
    EXPECT_FALSE(hud_canvas_copy_to_texture(c.get(), dev, wrong_size));
    EXPECT_FALSE(hud_canvas_copy_to_texture(c.get(), dev, wrong_format));
    EXPECT_FALSE(hud_canvas_copy_to_texture(c.get(), dev, TextureHandle{}));
    ASSERT_TRUE(hud_canvas_copy_to_texture(c.get(), dev, hud));
    LockedRect locked;
    ASSERT_TRUE(dev.lock_rect(hud, 0, 0, nullptr, lock_readonly, locked));
    const uint16_t* row0 = static_cast<const uint16_t*>(locked.bits);
    // The pitch counts bytes and may exceed the row's 1280, so the offset is added before the cast
    // to 16-bit pixels.
    const uint16_t* last = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                             479 * locked.pitch);
    EXPECT_EQ(row0[0], 0xF800);
    EXPECT_EQ(row0[1], 0xFFFF);
    EXPECT_EQ(last[639], 0xFFFF);
    dev.unlock_rect(hud, 0, 0);
}

}  // namespace
