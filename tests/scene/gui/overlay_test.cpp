/*
 * Tests the 2D overlay on a null device, where nothing is visible, so the results are read from
 * what a draw leaves behind. Shapes leave their vertices in the overlay's scratch array and text
 * leaves them in its font's vertex buffer, while the device counts draws and primitives and keeps
 * the render states and clip planes. Each draw writes over the previous one's vertices, so a test
 * has to look at them before it draws again. The last test runs the font cache through real files
 * in a temporary folder.
 */
#include "scene/gui/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "overlay_fixture.h"
#include "support/temp_folder.h"

namespace {

// Gives each test a 640 by 480 device and an overlay whose numbered fonts are ready to draw; the
// game font is not set up here.
struct OverlayFixture : ::testing::Test {
    // The member order matters: the built-in glyphs are on before a font is made, and the overlay,
    // declared last, is destroyed while its device still exists.
    BuiltinGlyphs builtin;
    NullDevice null{640, 480};
    RenderDevice& dev = *null.device;
    Overlay2D o;

    void SetUp() override {
        ASSERT_TRUE(null.device);
        o.device = &dev;
        for (BitmapFont* f : o.fonts) ASSERT_TRUE(f->bitmap_font_create_device_objects(dev));
    }
    // The device's counters keep running, so tests compare the values before and after a call.
    uint64_t draws() const { return dev.stats().draws; }
    uint64_t primitives() const { return dev.stats().primitives; }
};

// A channel is scaled by 255 and cut: 0.999 gives 254.7, hence 0xFE. In the last row -1 and NaN
// become 0 and 2 becomes 255.
TEST(OverlayColor, FloatsTruncateToBytes) {
    struct Case {
        float r, g, b, a;
        uint32_t argb;
    } cases[] = {
        {1, 1, 1, 1, 0xFFFFFFFF},       {0, 0, 0, 1, 0xFF000000},
        {0.5f, 0.5f, 0.5f, 0.5f, 0x7F7F7F7F},  // 127.5 truncates
        {0.999f, 0, 0, 0, 0x00FE0000},  {-1, 2, NAN, 1, 0xFF00FF00},  // held to 0..255
    };
    for (const Case& c : cases) EXPECT_EQ(overlay_color(c.r, c.g, c.b, c.a), c.argb) << c.r << " " << c.a;
}

// One unit is 320 pixels across and 240 down at every viewport size, so a larger window shows more
// units instead of stretching them. At 1280 by 1024 the point (-1, 0) lands on pixel (320, 512),
// and the left edge of the window is at x = -2.
TEST(OverlayUnits, CentredVirtualScreenAtEveryViewport) {
    const std::pair<float, float> viewports[] = {{640, 480}, {800, 600}, {1280, 1024}, {320, 240}, {1920, 1080}};
    for (auto [w, h] : viewports) {
        struct Case {
            float x, y, px, py;
        } cases[] = {
            {-1, 0, w / 2 - 320, h / 2}, {1, 1, w / 2 + 320, h / 2 - 240}, {0, -1, w / 2, h / 2 + 240},
            {-w / 640, h / 480, 0, 0},   {w / 640, -h / 480, w, h},        // the viewport's corners
        };
        const Matrix view = overlay_view_transform(w, h);
        for (const Case& c : cases) {
            const Vec2 p = overlay_to_pixels(c.x, c.y, w, h);
            EXPECT_NEAR(p.x, c.px, 1e-3f) << w << "x" << h;
            EXPECT_NEAR(p.y, c.py, 1e-3f) << w << "x" << h;
            const Vec2 back = overlay_from_pixels(p.x, p.y, w, h);
            EXPECT_NEAR(back.x, c.x, 1e-5f);
            EXPECT_NEAR(back.y, c.y, 1e-5f);
            // Through the view transform and the viewport mapping the point lands on the same pixel.
            const float clip_x = c.x * view._11, clip_y = c.y * view._22;
            // Clip space runs from -1 to 1 with y up, so x is shifted and halved, while y is also
            // flipped to count pixels from the top.
            EXPECT_NEAR((clip_x + 1) / 2 * w, c.px, 1e-3f);
            EXPECT_NEAR((1 - clip_y) / 2 * h, c.py, 1e-3f);
        }
    }
}

TEST_F(OverlayFixture, TextScaleFollowsTheWorldTransform) {
    o.gui_scale_x = 1.25f;
    o.gui_scale_y = 1.25f;
    Matrix world;
    world._11 = world._22 = 2;
    world._41 = 0.5f;
    dev.set_transform(transform_world, world);
    o.overlay_update_scale();
    EXPECT_FLOAT_EQ(o.text_scale_x, 0.625f);
    EXPECT_FLOAT_EQ(o.text_scale_y, 0.625f);
}

TEST_F(OverlayFixture, TextPicksItsFontAndScale) {
    o.overlay_draw_text(-1, -1, 1, 1, "A", 1, 1, 1, 1, false, 0);
    // Taken as a copy, because the scaled text further down writes over the same vertices of font
    // 0.
    const FontVertex plain = o.fonts[0]->vertices[2];
    EXPECT_EQ(plain.color, 0xFFFFFFFFu);
    EXPECT_EQ(o.fonts[1]->vertices[0].color, 0u);  // bold font untouched
    o.overlay_draw_text(-1, -1, 1, 1, "A", 0, 0, 0, 1, true, 0);
    EXPECT_EQ(o.fonts[1]->vertices[0].color, 0xFF000000u);

    o.overlay_draw_text_scaled(-1, -1, 1, 1, "A", 0xFF00FF00, 1.0f, false, 0);
    const FontVertex* v = o.fonts[0]->vertices.get();
    // Vertices 0 and 2 span the glyph's width, 0 and 1 its height. Scaled text at 1.0 is 0.75 as
    // wide as plain text and 0.56 as high as a 16 pixel line, which is 2 * 16 / 480 units. Both
    // texts start at x = -1, so the left edge can come from the newer one.
    EXPECT_NEAR(v[2].x - v[0].x, 0.75f * (plain.x - o.fonts[0]->vertices[0].x), 1e-5f);
    EXPECT_NEAR(v[1].y - v[0].y, 0.56f * (2 * 16 / 480.0f), 1e-5f);

    // Font numbers 6 and -1 are outside the table, and drawing, beginning or ending with them must
    // do nothing.
    const uint64_t before = draws();
    o.overlay_draw_text_font(-1, -1, 1, 1, "A", 0xFFFFFFFF, 1, 1, 6, 0);
    o.overlay_draw_text_font(-1, -1, 1, 1, "A", 0xFFFFFFFF, 1, 1, -1, 0);
    o.overlay_begin_font(6);
    o.overlay_end_font(6);
    EXPECT_EQ(draws(), before);

    // Between begin and end the glyphs are only collected: three of them from two calls reach the
    // device as a single draw at the end.
    o.overlay_begin_font(3);
    o.overlay_draw_text_at(0, 0, "AB", 0xFFFFFFFF, 1, 1, 3);
    o.overlay_draw_text_font_3d(-1, -1, 1, 1, "C", 0xFFFFFFFF, 1, 1, 3, 0);
    EXPECT_EQ(draws(), before);
    o.overlay_end_font(3);
    EXPECT_EQ(draws(), before + 1);
}

TEST_F(OverlayFixture, RectanglesAndFramesTakeTheirColoursByEdge) {
    o.overlay_fill_rect_gradient(-0.5f, -0.05f, 0.5f, 0.05f, 0xFF00FFFF, 0xFF0000C0);
    // The two triangles take six vertices; those at y1, below zero, carry the first colour.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.scratch[i].color, o.scratch[i].y < 0 ? 0xFF00FFFFu : 0xFF0000C0u) << i;

    // Bevel: edges along y1 and x2 in the first colour.
    for (bool swap : {false, true}) {
        o.overlay_draw_bevel(-0.5f, -0.2f, 0.5f, 0.2f, swap, 0xFF000000, 0xFFFFFFFF);
        const uint32_t first = swap ? 0xFFFFFFFF : 0xFF000000, second = swap ? 0xFF000000 : 0xFFFFFFFF;
        // Four separate lines of two vertices each. The coordinates are compared exactly, as the
        // corners are expected to arrive unchanged.
        for (int i = 0; i < 8; i += 2) {
            const OverlayVertex &a = o.scratch[i], &b = o.scratch[i + 1];
            const bool bottom_or_right = (a.y == -0.2f && b.y == -0.2f) || (a.x == 0.5f && b.x == 0.5f);
            EXPECT_EQ(a.color, bottom_or_right ? first : second) << "swap " << swap << " line " << i / 2;
        }
    }

    // Bevel box of height 0.1: the y1 edge loses 0.03 each side; the outline's y2 line runs on by 0.03.
    o.overlay_draw_bevel_box(-0.5f, 0, 0.5f, 0.1f, 0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF);
    // The margin is 0.3 of the box's height, here 0.03, so the outline reaches 0.5 + 0.03 = 0.53
    // and the shortened edge ends at 0.5 - 0.03 = 0.47.
    EXPECT_NEAR(o.scratch[0].x, 0.53f, 1e-6f);
    EXPECT_NEAR(o.scratch[1].x, -0.53f, 1e-6f);
    EXPECT_NEAR(o.scratch[3].x, -0.47f, 1e-6f);
    EXPECT_NEAR(o.scratch[4].x, 0.47f, 1e-6f);
    EXPECT_EQ(o.scratch[3].y, 0.0f);
}

TEST_F(OverlayFixture, RoundShapesAreRoundOnTheVirtualScreen) {
    // Measures the first vertices of the latest shape. The count has to match what that shape
    // wrote, since vertices of earlier shapes may follow.
    auto span = [&](int count) {
        float minx = 9, maxx = -9, miny = 9, maxy = -9;
        for (int i = 0; i < count; ++i) {
            minx = std::min(minx, o.scratch[i].x), maxx = std::max(maxx, o.scratch[i].x);
            miny = std::min(miny, o.scratch[i].y), maxy = std::max(maxy, o.scratch[i].y);
        }
        return std::pair<float, float>{maxx - minx, maxy - miny};
    };
    o.overlay_draw_ticks(0, 0, 0.1f, 0.1f, 0xFFFFFFFF);
    EXPECT_NEAR(span(16).first, 0.15f, 1e-5f);  // 0.075 either side: 24 pixels
    EXPECT_NEAR(span(16).second, 0.2f, 1e-5f);  // 0.1 either side: 24 pixels
    o.overlay_fill_ring(0, 0, 0.05f, 0.1f, 0xFFFFFFFF, 36, 0);
    // A ring of 36 segments has 37 pairs of inner and outer points, 74 vertices, because the first
    // pair is repeated to close it.
    EXPECT_NEAR(span(74).first, 0.15f, 1e-5f);
    EXPECT_NEAR(span(74).second, 0.2f, 1e-3f);

    // A caller asking for more segments than the scratch array holds gets the most it can hold.
    uint64_t before = primitives();
    o.overlay_draw_ellipse(0, 0, 0.5f, 0xFFFFFFFF, 1000, 0, 0.75f);
    // An outline stops at 255 lines and a filled ellipse at a third of that, 85 triangles of three
    // vertices each. A ring of 0 segments draws nothing.
    EXPECT_EQ(primitives() - before, 255u);
    before = primitives();
    o.overlay_fill_ellipse(0, 0, 0.5f, 0xFFFFFFFF, 1000, 0, 0.75f);
    EXPECT_EQ(primitives() - before, 85u);
    before = primitives();
    o.overlay_fill_ring(0, 0, 0.4f, 0.5f, 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(primitives(), before);
}

// A quarter turn of kPi / 2 points left, towards negative x. The tip's y is multiplied by
// kOverlayAspect so that the pointer keeps its length in pixels as it turns.
TEST_F(OverlayFixture, DirectionsRunAnticlockwiseFromUp) {
    struct Case {
        float direction, tip_x, tip_y;
    } cases[] = {{0, 0, 0.1f * kOverlayAspect}, {kPi / 2, -0.1f, 0}, {-kPi / 2, 0.1f, 0}, {kPi, 0, -0.1f * kOverlayAspect}};
    for (const Case& c : cases) {
        o.overlay_fill_pointer(0, 0, 0.1f, c.direction, 0xFFFFFFFF);
        EXPECT_NEAR(o.scratch[0].x, c.tip_x, 1e-5f) << c.direction;
        EXPECT_NEAR(o.scratch[0].y, c.tip_y, 1e-5f) << c.direction;
    }
    o.overlay_fill_arrow(-0.1f, -0.1f, 0.1f, 0.1f, 0xFFFFFFFF, false);
    // With the last argument false the arrow points up: its apex is midway along y2 and its base
    // lies on y1.
    const float expected[3][2] = {{-0.1f, -0.1f}, {0, 0.1f}, {0.1f, -0.1f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(o.scratch[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(o.scratch[i].y, expected[i][1]);
    }
}

// The design-mode markers by shape: what each draws, on the null device.
TEST_F(OverlayFixture, MarkersDrawTheirShapeAndUnknownShapesNothing) {
    struct Case {
        int32_t shape;
        uint64_t primitives;
    } cases[] = {{0, 3}, {1, 3}, {2, 23}, {3, 3}, {4, 8}, {5, 4}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) {
        const uint64_t before = primitives();
        o.overlay_draw_marker(0.5f, 0.25f, 0.1f, c.shape, 0xFFFF0000);
        EXPECT_EQ(primitives() - before, c.primitives) << "shape " << c.shape;
    }
    // Shape 5 of size s is 4s wide and 2s high about its centre.
    o.overlay_draw_marker(0.5f, 0.25f, 0.1f, 5, 0xFFFF0000);
    float minx = 9, maxx = -9, miny = 9, maxy = -9;
    // Four lines joined end to end take five points, the last one closing the figure.
    for (int i = 0; i < 5; ++i) {
        minx = std::min(minx, o.scratch[i].x), maxx = std::max(maxx, o.scratch[i].x);
        miny = std::min(miny, o.scratch[i].y), maxy = std::max(maxy, o.scratch[i].y);
    }
    EXPECT_NEAR(maxx - minx, 0.4f, 1e-6f);
    EXPECT_NEAR(maxy - miny, 0.2f, 1e-6f);
    EXPECT_NEAR((maxx + minx) / 2, 0.5f, 1e-6f);
    // The cross lies in the plane z = 0 through the centre.
    o.overlay_draw_marker(0.5f, 0.25f, 0.1f, 0, 0xFFFF0000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.scratch[i].z, 0.0f) << i;
}

// Ten degrees take 0.16 h on the tape. At heading 0 a mark stands at the centre, with neighbours
// 0.16 h away; at 355 the marks for 350 and 360 are 5 degrees, or 0.08 h, to either side.
TEST_F(OverlayFixture, HeadingTapeShowsTheHeadingUnderItsCentre) {
    // Major ticks run from yb + 0.1 h to yb + 0.15 h; each carries a label.
    auto majors = [&](float x, float size) {
        const float h = size / 2, yb = -0.2f * h;
        std::vector<float> xs;
        for (int i = 0; i + 1 < kOverlayScratchVertices; i += 2)
            if (std::fabs(o.scratch[i].y - (yb + 0.1f * h)) < 1e-5f &&
                std::fabs(o.scratch[i + 1].y - (yb + 0.15f * h)) < 1e-5f && o.scratch[i].x == o.scratch[i + 1].x)
                xs.push_back(o.scratch[i].x - x);
        return xs;
    };
    struct Case {
        float x, degrees;
        std::vector<float> ticks;  // in units of h, relative to x
    } cases[] = {{0, 0, {-0.16f, 0, 0.16f}}, {0.4f, 0, {-0.16f, 0, 0.16f}}, {0, 355, {-0.08f, 0.08f}}};
    for (const Case& c : cases) {
        // The search in majors covers the whole scratch array, so ticks left by the case before
        // would be counted again.
        std::fill(std::begin(o.scratch), std::end(o.scratch), OverlayVertex{});
        const uint64_t before = draws();
        o.overlay_draw_heading_tape(c.x, 0, 0xFF00FF00, 1.0f, false, c.degrees * kPi / 180);
        EXPECT_EQ(draws() - before, c.ticks.size() + 1) << c.degrees;  // one draw per label, one for the lines
        const std::vector<float> xs = majors(c.x, 1.0f);
        ASSERT_EQ(xs.size(), c.ticks.size()) << c.degrees;
        // Size 1 makes h = 0.5, hence the factor on the expected positions.
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.ticks[i] * 0.5f, 1e-4f) << c.degrees;
    }
}

// The world shift of 0.5 moves the rectangle's x range from -0.2..0.2 to 0.3..0.7. A plane keeps
// points where a * x + b * y + d is not negative, so {1, 0, 0, -0.3} means x >= 0.3 and {-1, 0, 0,
// 0.7} means x <= 0.7. The value 15 enables planes 0 to 3.
TEST_F(OverlayFixture, ClipRectFollowsTheWorldTransform) {
    dev.set_transform(transform_world, matrix_translation(0.5f, 0, 0));
    o.overlay_set_clip_rect(-0.2f, -0.1f, 0.2f, 0.1f);
    EXPECT_EQ(dev.render_state(rs_clipplaneenable), 15u);
    struct Case {
        uint32_t index;
        Plane plane;
    } cases[] = {{0, {0, 1, 0, 0.1f}}, {1, {0, -1, 0, 0.1f}}, {2, {1, 0, 0, -0.3f}}, {3, {-1, 0, 0, 0.7f}}};
    for (const Case& c : cases) {
        const Plane p = dev.clip_plane(c.index);
        EXPECT_NEAR(p.a, c.plane.a, 1e-6f) << c.index;
        EXPECT_NEAR(p.b, c.plane.b, 1e-6f) << c.index;
        EXPECT_NEAR(p.d, c.plane.d, 1e-6f) << c.index;
    }
    o.overlay_clear_clip_rect();
    EXPECT_EQ(dev.render_state(rs_clipplaneenable), 0u);
}

TEST_F(OverlayFixture, TextResourcesAreCutToTheBuffer) {
    char buf[8];
    // The fill shows that a missing resource leaves the buffer alone; a longer text is cut to 7
    // characters and the terminator.
    memset(buf, '#', sizeof buf);
    EXPECT_FALSE(o.overlay_load_text_resource(999999, buf, sizeof buf));
    EXPECT_EQ(buf[0], '#');
    ASSERT_TRUE(o.overlay_load_text_resource(175, buf, sizeof buf));
    EXPECT_EQ(strlen(buf), 7u);
}

TEST(OverlayRestore, GameFontIsCachedOnTheFirstRunAndReusedOnTheNext) {
    namespace fs = std::filesystem;
    BuiltinGlyphs builtin;
    NullDevice null;
    const TempFolder folder("quorlan_overlay_");
    fs::create_directories(folder.path() / "graphics");

    {
        Overlay2D first;
        first.overlay_restore(*null.device);
        EXPECT_TRUE(first.game_font->texture);
        for (BitmapFont* f : first.fonts) EXPECT_TRUE(f->texture);
    }
    ASSERT_EQ(fs::file_size("graphics/game_font.ddx"), kFontCacheFileSize);
    ASSERT_TRUE(fs::exists("graphics/game_font.dds"));

    // Mark the cached table: a font that comes back with the mark was read, not rasterised.
    {
        std::fstream ddx("graphics/game_font.ddx", std::ios::in | std::ios::out | std::ios::binary);
        // The font's height is stored at this offset, so the mark comes back as a height of 99.
        ddx.seekp(80);
        const uint32_t marked = 99;
        ddx.write(reinterpret_cast<const char*>(&marked), 4);
    }
    {
        Overlay2D second;
        second.overlay_restore(*null.device);
        EXPECT_EQ(second.game_font->height, 99u);
        EXPECT_STREQ(second.game_font->face, "Lucida Handwriting");
    }

    // Either file missing: rasterised again and both written.
    fs::remove("graphics/game_font.dds");
    {
        Overlay2D third;
        third.overlay_restore(*null.device);
        // The table still holds the 99, so a height of 12 proves that it was not used without its
        // picture.
        EXPECT_EQ(third.game_font->height, 12u);
        third.overlay_release();
        third.overlay_release();  // harmless twice
        EXPECT_EQ(third.game_font, nullptr);
        EXPECT_EQ(third.fonts[0], nullptr);
    }
    EXPECT_TRUE(fs::exists("graphics/game_font.dds"));
}

}  // namespace
