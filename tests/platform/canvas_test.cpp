/*
 * Draws lines, shapes and text on a small canvas and reads single pixels back to pin down which
 * ones each call touches. Most tests start from a white canvas, because a fresh one is black and
 * would hide the black default pen. Pen, brush, background and transform are state kept by the
 * canvas, so a selection holds for the drawing calls after it.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lets unique_ptr release the canvas through canvas_destroy. unique_ptr skips the deleter for
// null, so a failed create needs no extra care.
struct CanvasCloser {
    void operator()(Canvas* c) const { canvas_destroy(c); }
};
using CanvasPtr = std::unique_ptr<Canvas, CanvasCloser>;

CanvasPtr white_canvas(CanvasFormat format = CanvasFormat::rgb565) {
    CanvasPtr c(canvas_create(64, 48, format));
    canvas_fill_rect(c.get(), 0, 0, 64, 48, 0xFFFFFF);
    return c;
}

TEST(Canvas, RejectsBadSizes) {
    for (int size : {0, -1, kCanvasMaxSide + 1}) EXPECT_EQ(canvas_create(size, 16, CanvasFormat::rgb565), nullptr);
    CanvasPtr c(canvas_create(640, 480, CanvasFormat::rgb565));
    ASSERT_TRUE(c);
    EXPECT_EQ(canvas_get_pixel(c.get(), 5, 5), 0u);  // starts black
    // Two bytes per pixel in rgb565; the stride may be larger than the row, so it is compared with
    // >=.
    EXPECT_GE(canvas_stride(c.get()), 640 * 2);
}

TEST(Canvas, LinesLightTheStartPixelButNotTheEnd) {
    for (CanvasFormat format : {CanvasFormat::rgb565, CanvasFormat::xrgb32}) {
        CanvasPtr c = white_canvas(format);
        canvas_move_to(c.get(), 10, 10);
        canvas_line_to(c.get(), 20, 10);  // right
        // Starts where the first line ended, and so lights the corner (20, 10) that the first line
        // left out.
        canvas_line_to(c.get(), 20, 30);  // down
        for (int x = 10; x < 20; ++x) EXPECT_EQ(canvas_get_pixel(c.get(), x, 10), 0u) << x;
        for (int y = 10; y < 30; ++y) EXPECT_EQ(canvas_get_pixel(c.get(), 20, y), 0u) << y;
        EXPECT_EQ(canvas_get_pixel(c.get(), 20, 30), 0xFFFFFFu);
        EXPECT_EQ(canvas_get_pixel(c.get(), 9, 10), 0xFFFFFFu);
        EXPECT_EQ(canvas_get_pixel(c.get(), 15, 9), 0xFFFFFFu);
        EXPECT_EQ(canvas_get_pixel(c.get(), 15, 11), 0xFFFFFFu);
    }
}

// Right and bottom edges are exclusive: a rectangle to (30, 20) has its last outline pixel at (29,
// 19).
TEST(Canvas, RectangleFillsWithBrushAndOutlinesWithPen) {
    CanvasPtr c = white_canvas();
    canvas_select_brush(c.get(), {true, 0xFF0000});
    canvas_rectangle(c.get(), 10, 10, 30, 20);
    EXPECT_EQ(canvas_get_pixel(c.get(), 10, 10), 0u);
    EXPECT_EQ(canvas_get_pixel(c.get(), 29, 19), 0u);
    EXPECT_EQ(canvas_get_pixel(c.get(), 20, 15), 0xFF0000u);
    EXPECT_EQ(canvas_get_pixel(c.get(), 30, 20), 0xFFFFFFu);
    EXPECT_EQ(canvas_get_pixel(c.get(), 30, 15), 0xFFFFFFu);

    // With the pen off, the ellipse consists of the brush fill alone.
    canvas_select_pen(c.get(), {false, 1, 0});
    canvas_select_brush(c.get(), {true, 0x0000FF});
    canvas_ellipse(c.get(), 40, 10, 60, 30);
    EXPECT_EQ(canvas_get_pixel(c.get(), 50, 20), 0x0000FFu);
    EXPECT_EQ(canvas_get_pixel(c.get(), 40, 10), 0xFFFFFFu);  // corner outside the ellipse
}

// Green marks untouched pixels. Outside the measured extent each pixel must stay green; inside,
// the opaque background must have replaced it, and more than 10 pixels must be pure black text.
TEST(Canvas, TextPaintsOnlyItsCells) {
    CanvasPtr c = white_canvas();
    canvas_fill_rect(c.get(), 0, 0, 64, 48, 0x00FF00);
    const GlyphCell extent = canvas_text_extent(c.get(), "Hi");
    ASSERT_GT(extent.width, 0);
    canvas_text_out(c.get(), 4, 6, "Hi");
    int black = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = canvas_get_pixel(c.get(), x, y);
            const bool in_text = x >= 4 && x < 4 + extent.width && y >= 6 && y < 6 + extent.height;
            if (!in_text) ASSERT_EQ(p, 0x00FF00u) << x << "," << y;
            else if (p == 0) ++black;
            else EXPECT_NE(p, 0x00FF00u);  // the opaque background covers the cells
        }
    EXPECT_GT(black, 10);

    canvas_set_background(c.get(), 0xFFFFFF, false);
    canvas_fill_rect(c.get(), 0, 0, 64, 48, 0x00FF00);
    canvas_text_out(c.get(), 4, 6, "Hi");
    EXPECT_EQ(canvas_get_pixel(c.get(), 4, 6), 0x00FF00u);  // transparent background keeps the corner
}

TEST(Canvas, TransformMovesDrawing) {
    CanvasPtr c = white_canvas();
    CanvasTransform t;
    t.dx = 5;
    t.dy = 7;
    canvas_set_transform(c.get(), t);
    canvas_move_to(c.get(), 0, 0);
    canvas_line_to(c.get(), 10, 0);
    EXPECT_EQ(canvas_get_pixel(c.get(), 5, 7), 0u);
    EXPECT_EQ(canvas_get_pixel(c.get(), 0, 0), 0xFFFFFFu);
    // An all-zero matrix cannot be inverted. The m11 of 1 read back shows that the earlier
    // transform survived.
    canvas_set_transform(c.get(), CanvasTransform{0, 0, 0, 0, 0, 0});  // singular: ignored
    EXPECT_EQ(canvas_get_transform(c.get()).m11, 1.0f);
}

TEST(Canvas, CopiesRowsIntoAPitchedLevel) {
    CanvasPtr c = white_canvas();
    canvas_fill_rect(c.get(), 0, 1, 64, 2, 0xFF0000);
    std::vector<uint16_t> level(80 * 48, 0x1234);
    // A row needs 64 * 2 = 128 bytes, so a pitch of 127 is refused. The accepted pitch of 160
    // bytes puts row 1 at index 80 and leaves 16 padding pixels after each row.
    EXPECT_FALSE(canvas_copy_to(c.get(), level.data(), 64 * 2 - 1));
    ASSERT_TRUE(canvas_copy_to(c.get(), level.data(), 80 * 2));
    EXPECT_EQ(level[0], 0xFFFF);
    EXPECT_EQ(level[80 + 3], 0xF800);  // red in R5G6B5
    EXPECT_EQ(level[64], 0x1234);      // the pitch padding is left alone
}

}  // namespace
