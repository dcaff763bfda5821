/*
 * Checks a bitmap font from its glyph texture to drawn quads and cache files, on a null device
 * whose counters show what was drawn. A font is initialised with face, points and flags, and then
 * gets its texture from the rasteriser or from a saved cache; only then is it measured or drawn.
 * Drawing leaves six vertices a glyph in the font's own store, which the tests read back. After
 * begin some calls queue glyphs there until flush draws them together, while immediate text is
 * drawn at once. The cache tests work in a temporary folder, since their paths are relative.
 */
#include "scene/gui/bitmap_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "overlay_fixture.h"
#include "platform/glyphs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A font rasterised from the built-in face: 10 points are 13 pixels, so every
// cell is 7 texels wide and 16 high.
struct FontFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the font goes before the device that made its
    // texture, and the device before the built-in glyphs.
    BuiltinGlyphs builtin;
    NullDevice null{640, 480};
    RenderDevice& dev = *null.device;
    BitmapFont font;

    void SetUp() override {
        ASSERT_TRUE(null.device);
        font.bitmap_font_init("NULL", 10, 0);
        ASSERT_TRUE(font.bitmap_font_create_device_objects(dev));
    }
    // The counter runs on over the device's life, so tests take it before and after a call and
    // compare the difference.
    uint64_t primitives() const { return dev.stats().primitives; }
};

// The size cases sit on both sides of each step: 20 points still take 256 texels and 21 take 512,
// 40 take 512 and 41 take 1024. A texel keeps the top four bits of the coverage as alpha over
// white, so 128 gives 8 and 0x8FFF. Coverage below 16 has no alpha left and gives plain 0, not
// 0x0FFF.
TEST(FontRules, DrawnCodesTextureSizesAndTexels) {
    EXPECT_EQ(font_drawn_code('~'), 176);
    EXPECT_EQ(font_drawn_code('|'), 169);
    EXPECT_EQ(font_drawn_code('A'), 'A');
    EXPECT_EQ(font_drawn_code(176), 176);
    const std::pair<uint32_t, int32_t> sizes[] = {{8, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}};
    for (auto [points, size] : sizes) EXPECT_EQ(font_texture_size(points), size) << points;
    const std::pair<int, uint16_t> texels[] = {{0, 0}, {15, 0}, {16, 0x1FFF}, {128, 0x8FFF}, {255, 0xFFFF}};
    for (auto [coverage, texel] : texels) EXPECT_EQ(font_texel(uint8_t(coverage)), texel) << coverage;
}

TEST_F(FontFixture, AtlasPacksEveryGlyphWithGapsAndWhiteAlphaTexels) {
    // 32 cells of 8 texels fill the 256 exactly, gap included.
    EXPECT_EQ(font.texture_width, 256);
    EXPECT_FLOAT_EQ(font.scale, 1.0f);
    // 32 cells of 7 + 1 texels per row, 7 rows of 16 + 1.
    for (int i = 0; i < kFontGlyphCount; ++i) {
        const FontGlyph& g = font.glyphs[i];
        // Glyph edges are stored as fractions of the texture; times its width of 256 they are
        // texels again.
        EXPECT_FLOAT_EQ(g.left * 256, float((i % 32) * 8)) << i;
        EXPECT_FLOAT_EQ(g.top * 256, float((i / 32) * 17)) << i;
        EXPECT_FLOAT_EQ((g.right - g.left) * 256, 7.0f) << i;
        EXPECT_FLOAT_EQ((g.bottom - g.top) * 256, 16.0f) << i;
        EXPECT_LE(g.bottom, 1.0f);
    }
    // The lock is held while the lambda below reads through locked.bits, and released at the end
    // of the test.
    LockedRect locked;
    ASSERT_TRUE(dev.lock_rect(font.texture, 0, 0, nullptr, lock_readonly, locked));
    // Rows are stepped by the pitch, which may be larger than the width times two bytes. The
    // memcpy reads a 16-bit texel without assuming anything about alignment.
    auto texel = [&](int x, int y) {
        uint16_t t;
        memcpy(&t, static_cast<const uint8_t*>(locked.bits) + y * locked.pitch + x * 2, 2);
        return t;
    };
    // 'A' is code 65, so its index is 33 and its cell starts at texel (8, 17).
    const int a = 'A' - 32;                   // column 1, row 1
    const int ax = (a % 32) * 8, ay = (a / 32) * 17;
    EXPECT_EQ(texel(ax + 3, ay + 10), 0xFFFF);  // inside the block: opaque white
    EXPECT_EQ(texel(ax + 7, ay + 10), 0);       // the one-texel gap
    EXPECT_EQ(texel(ax + 3, ay + 14), 0);       // below the baseline
    // Glyph 0 is the space, code 32: its whole cell must stay transparent.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(texel(x, y), 0) << "space at " << x << "," << y;
    dev.unlock_rect(font.texture, 0, 0);
}

// 41 points ask for 1024 texels but the device stops at 512, so the scale becomes 512 / 1024 =
// 0.5. The cell height expected at the end uses integer division: 27 + 27 / 4 is 27 + 6 = 33
// texels.
TEST(FontSizes, ShrinksToTheDeviceLimit) {
    BuiltinGlyphs builtin;
    NullDevice small(640, 480, 512);
    BitmapFont font;
    font.bitmap_font_init("NULL", 41, kFontBold);
    ASSERT_TRUE(font.bitmap_font_create_device_objects(*small.device));
    EXPECT_EQ(font.texture_width, 512);
    EXPECT_EQ(font.texture_height, 512);
    EXPECT_FLOAT_EQ(font.scale, 0.5f);
    // Rasterised at half the resolution: 41 points at 48 pixels per inch are 27 pixels.
    EXPECT_FLOAT_EQ((font.glyphs[0].bottom - font.glyphs[0].top) * 512, 27.0f + 27 / 4);
}

// Cell sizes are not fixed here as they are in the fixture, so the test checks bounds instead of
// exact positions. By points alone 18 would take 256 texels; the texture must grow when the glyphs
// do not fit, and the glyphs must shrink when it cannot.
TEST(FontSizes, EveryGlyphOfAnInstalledFaceFitsItsTexture) {
    NullDevice null;
    NullDevice small(640, 480, 512);
    struct Case {
        // Borrowed from the two devices above, which outlive the table.
        RenderDevice* dev;
        uint32_t points, flags;
        int32_t size;
        bool shrunk;
    } cases[] = {
        {null.device.get(), 10, 0, 256, false},
        {null.device.get(), 18, kFontBold, 512, false},  // too many rows for 256 texels
        {small.device.get(), 40, kFontBold, 512, true},  // no larger texture: drawn smaller
    };
    for (const Case& c : cases) {
        BitmapFont font;
        font.bitmap_font_init("NULL", c.points, c.flags);
        ASSERT_TRUE(font.bitmap_font_create_device_objects(*c.dev));
        EXPECT_EQ(font.texture_width, c.size) << c.points;
        EXPECT_EQ(font.scale < 1.0f, c.shrunk) << c.points;
        // ASSERT ends the test at the first bad glyph, so one overfull texture does not report
        // every glyph after it.
        for (const FontGlyph& g : font.glyphs) {
            ASSERT_LE(g.bottom, 1.0f) << c.points;
            ASSERT_LE(g.right, 1.0f) << c.points;
            ASSERT_GT(g.bottom, g.top) << c.points;
        }
    }
}

// The width is that of the longest line and the height is 16 for each line, where a line break
// opens a new line even with nothing after it: "ABC\n\n" is three lines, 48 high. Empty text still
// has the height of one line.
TEST_F(FontFixture, ExtentCountsLinesAndSkipsControlCodes) {
    struct Case {
        // The third case splits its literal because a hex escape takes every hex digit that
        // follows: "\x1fB" would be read as one code.
        const char* text;
        int32_t width, height;
    } cases[] = {{"", 0, 16}, {"AB", 14, 16}, {"A\x01\x1f" "B", 14, 16}, {"AB\nABC", 21, 32}, {"ABC\n\n", 21, 48}};
    for (const Case& c : cases) {
        // Starting at -1 shows up an extent that reports success without writing its results.
        int32_t w = -1, h = -1;
        ASSERT_TRUE(font.bitmap_font_text_extent(c.text, w, h));
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
    int32_t w, h;
    EXPECT_FALSE(font.bitmap_font_text_extent(nullptr, w, h));
}

// Word wrap keeps words whole: a word that would pass the limit starts the
// next line, a word longer than a line breaks at the edge. Cells are 7 texels.
TEST_F(FontFixture, WrappedExtentBreaksAtWords) {
    struct Case {
        const char* text;
        // In the units of the extent, texels at scale 1; 0 turns wrapping off.
        float limit;
        // The space that ends a wrapped line counts towards its width: "AB " is 3 cells, 21
        // texels. A word of 7 cells in a limit of 5 breaks into 5 and 2.
        int32_t width, lines;
    } cases[] = {
        {"AB AB", 35, 35, 1},        // just fits
        {"AB AB", 34, 21, 2},        // "AB " then "AB"
        {"AB ABCDEFG", 35, 35, 3},   // "AB ", then the long word over two lines
        {"AB\nAB AB", 100, 35, 2},  // line breaks count as before
        {"AB AB", 0, 35, 1},         // no limit
    };
    for (const Case& c : cases) {
        int32_t w = -1, h = -1;
        ASSERT_TRUE(font.bitmap_font_wrapped_extent(c.text, c.limit, w, h));
        EXPECT_EQ(w, c.width) << c.text << " in " << c.limit;
        EXPECT_EQ(h, 16 * c.lines) << c.text << " in " << c.limit;
    }
    // Drawn with the flag, the second word starts the second line at the rectangle's left.
    const float gw = 2 * 7 / 640.0f, gh = 2 * 16 / 480.0f;
    // The rectangle is 4.5 cells wide and the text needs 5, so the second word wraps. The vertical
    // offset of 1 lifts the first line from y1 = -1 to 0, leaving room for the second line below
    // it.
    font.bitmap_font_draw_text(0, -1, 4.5f * gw, 1, "AB AB", kFontWordWrap, 0, 1, 1, 1, 0xFFFFFFFF);
    // The space takes six vertices like any glyph, so the second "A" starts at 3 * 6 = 18.
    const FontVertex* v = font.vertices.get();
    EXPECT_NEAR(v[18].x, 0, 1e-6f);             // the fourth glyph, "A"
    EXPECT_NEAR(v[18].y, v[0].y - gh, 1e-6f);
}

TEST(FontSigns, TildeAndBarMeasureAsTheSignsTheyDraw) {
    NullDevice null;
    BitmapFont font;
    font.bitmap_font_init("NULL", 10, 0);
    ASSERT_TRUE(font.bitmap_font_create_device_objects(*null.device));
    // Opened apart from the font, at the 13 pixels that 10 points come to, to give widths the font
    // did not compute.
    GlyphFace* face = glyph_face_open("NULL", 13, 0);
    int32_t w, h;
    ASSERT_TRUE(font.bitmap_font_text_extent("~", w, h));
    EXPECT_EQ(w, glyph_face_cell(face, 176).width);
    ASSERT_TRUE(font.bitmap_font_text_extent("|", w, h));
    EXPECT_EQ(w, glyph_face_cell(face, 169).width);
    // The two widths must differ, or the check above would pass even if the bar were measured as
    // itself.
    EXPECT_NE(glyph_face_cell(face, 169).width, glyph_face_cell(face, '|').width);
    glyph_face_close(face);
}

// Outside a batch the text is drawn within the call: two glyphs make two quads, four triangles.
TEST_F(FontFixture, ImmediateTextStartsAtTheCornerOneTexelPerPixel) {
    const uint64_t before = primitives();
    font.bitmap_font_draw_text(0, 0, 1, 1, "AB", 0, 0, 0, 1, 1, 0xFF102030);
    EXPECT_EQ(primitives() - before, 4u);
    const FontVertex* v = font.vertices.get();
    // The screen is 2 units across in each direction, so a cell of 7 pixels is 14 / 640 wide and
    // one of 16 pixels is 32 / 480 high.
    const float gw = 2 * 7 / 640.0f, gh = 2 * 16 / 480.0f;
    const FontGlyph& a = font.glyphs['A' - 32];
    EXPECT_FLOAT_EQ(v[0].x, 0);                 // bottom-left at (x1, y1)
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[0].u, a.left);
    // Texture rows run downwards while y runs upwards, so the lower vertex takes the glyph's
    // larger v.
    EXPECT_FLOAT_EQ(v[0].v, a.bottom);
    EXPECT_FLOAT_EQ(v[1].y, gh);                // top-left
    EXPECT_FLOAT_EQ(v[2].x, gw);                // bottom-right
    EXPECT_EQ(v[0].color, 0xFF102030u);
    EXPECT_FLOAT_EQ(v[6].x, gw);                // the second glyph follows
    EXPECT_EQ(dev.texture(0), TextureHandle{});  // unbound afterwards
    EXPECT_EQ(dev.sampler_state(0, samp_minfilter), texf_linear);
}

TEST_F(FontFixture, AnInitAfterTextGivesAZeroedStoreAndBeforeAnyKeepsTheOneItHas) {
    // Kept only to compare addresses; it is not read through after the init.
    const FontVertex* untouched = font.vertices.get();
    font.bitmap_font_init("NULL", 12, 0);
    EXPECT_EQ(font.vertices.get(), untouched);  // still zero: not made again
    ASSERT_TRUE(font.bitmap_font_create_device_objects(dev));
    font.bitmap_font_draw_text(0, 0, 1, 1, "AB", 0, 0, 0, 1, 1, 0xFF102030);
    font.bitmap_font_init("NULL", 10, 0);
    // Fetched again after the init, which may have put a new store in place of the one drawn into.
    const FontVertex* v = font.vertices.get();
    ASSERT_NE(v, nullptr);
    // The twelve vertices are those "AB" filled before the init.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(v[i].color, 0u) << i;
        EXPECT_EQ(v[i].x, 0.0f) << i;
    }
}

TEST_F(FontFixture, LayoutFlagsCentreClipAndWrap) {
    const float gw = 2 * 7 / 640.0f, gh = 2 * 16 / 480.0f, pixel = 2 / 640.0f;
    // Taken once for the whole test: draws reuse the store, and each immediate text starts again
    // at its first vertex, so v[0] belongs to the latest call.
    const FontVertex* v = font.vertices.get();

    // Centred both ways: a one-line text sits in the middle of the rectangle.
    font.bitmap_font_draw_text(-0.5f, -0.5f, 0.5f, 0.5f, "AB", kFontCentred, 0, 0, 1, 1, 0xFFFFFFFF);
    // The text is two cells wide, so one cell right of its left edge is its middle. The tolerance
    // is one pixel.
    EXPECT_NEAR(v[0].x + gw, 0, pixel);
    EXPECT_NEAR(v[0].y + gh / 2, 0, pixel);

    // Centred vertically only: starts at x1.
    font.bitmap_font_draw_text(-0.5f, -0.5f, 0.5f, 0.5f, "AB", kFontCentredVertically, 0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_NEAR(v[0].x, -0.5f, pixel);
    EXPECT_NEAR(v[0].y + gh / 2, 0, pixel);

    // A glyph whose centre is outside is skipped but moves the pen.
    uint64_t before = primitives();
    // The centres lie at 0.5, 1.5 and 2.5 cells; the edge at 1.6 keeps the first two, four
    // triangles.
    font.bitmap_font_draw_text(0, 0, 1.6f * gw, 1, "AAA", 0, 0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(primitives() - before, 4u);
    before = primitives();
    // Shifted one cell left, the centres lie at -0.5, 0.5 and 1.5 cells, so the first glyph falls
    // out on the left. A skipped glyph takes no vertices.
    font.bitmap_font_draw_text(0, 0, 1, 1, "AAA", 0, -gw, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(primitives() - before, 4u);
    EXPECT_NEAR(v[0].x, 0, 1e-6f);  // the first glyph shown is the second one, at x1

    // Wrap: the third glyph would end right of the rectangle and starts a new line.
    // (y1 = -1 leaves room below; the offset brings the first line back to about 0.)
    font.bitmap_font_draw_text(0, -1, 2.5f * gw, 1, "AAA", kFontWrap, 0, 1, 1, 1, 0xFFFFFFFF);
    EXPECT_NEAR(v[0].y, 0, pixel);
    // Two glyphs of six vertices come before the third, which would end at 3 cells where the
    // rectangle ends at 2.5.
    EXPECT_NEAR(v[12].x, 0, 1e-6f);
    EXPECT_NEAR(v[12].y, v[0].y - gh, 1e-6f);

    // Line breaks return to the line start one line lower; other control codes do nothing.
    font.bitmap_font_draw_text(0, 0, 1, 1, "A\x01\nB", 0, 0, 0.5f, 1, 1, 0xFFFFFFFF);
    // Unlike the space, control codes take no vertices, so "B" follows "A" directly at index 6.
    EXPECT_NEAR(v[6].x, 0, 1e-6f);
    EXPECT_NEAR(v[6].y, 0.5f - gh, 1e-6f);
}

// The batch holds 10239 glyphs: of the 10240 given here the last is dropped, while those before it
// stay queued and go out in one draw.
TEST_F(FontFixture, BatchDropsTheGlyphPastItsLimitAndDrawsOnce) {
    const std::string text(10240, 'A');
    font.bitmap_font_begin();
    font.bitmap_font_draw_text_at(-1, 0, text.c_str(), 0xFFFFFFFF, 0.01f, 1);
    EXPECT_EQ(font.batch_triangles, 2u * 10239);
    const uint64_t draws = dev.stats().draws, before = primitives();
    font.bitmap_font_flush();
    EXPECT_EQ(dev.stats().draws - draws, 1u);
    EXPECT_EQ(primitives() - before, 2u * 10239);
    // A flush leaves the batch empty, so its glyphs are not drawn a second time by the next one.
    EXPECT_EQ(font.batch_triangles, 0u);
    EXPECT_EQ(font.batch_position, 0u);
    font.bitmap_font_flush();  // empty: no draw
    EXPECT_EQ(dev.stats().draws - draws, 1u);
}

// Queued glyphs wait in the same store that immediate text uses, so text drawn at once must not
// overwrite them before the flush.
TEST_F(FontFixture, ImmediateTextInsideABatchKeepsTheQueuedGlyphs) {
    font.bitmap_font_begin();
    font.bitmap_font_draw_text_at(0.25f, 0.25f, "A", 0xFF00FF00, 1, 1);
    font.bitmap_font_draw_text_3d(-1, -1, 1, 1, "B", 0, 0, 0, 1, 1, 0xFF0000FF);
    // A copy, since a pointer would compare the store with itself. It covers the two queued
    // glyphs, six vertices each.
    std::vector<FontVertex> queued(font.vertices.get(), font.vertices.get() + 12);
    font.bitmap_font_draw_text(-1, -1, 1, 1, "CCCC", 0, 0, 0, 1, 1, 0xFFFF0000);
    EXPECT_EQ(memcmp(queued.data(), font.vertices.get(), 12 * sizeof(FontVertex)), 0);
    // Counted after the immediate text, so the four triangles are the queued "A" and "B" alone.
    const uint64_t before = primitives();
    font.bitmap_font_flush();
    EXPECT_EQ(primitives() - before, 4u);
}

// Runs a test in an empty folder with a "graphics" subfolder.
struct CacheFixture : FontFixture {
    std::optional<TempFolder> folder;  // made after the font's set-up
    void SetUp() override {
        FontFixture::SetUp();
        // The tests name their files as "graphics/..." from the working directory, so this folder
        // has to be the current one while they run.
        folder.emplace("quorlan_font_");
        fs::create_directories(folder->path() / "graphics");
    }
    void TearDown() override { folder.reset(); }
    // A file that cannot be opened reads as an empty vector. Binary mode keeps line-break bytes
    // unchanged.
    static std::vector<char> read(const char* path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the bytes are on file before the next load.
    static void write(const char* path, const std::vector<char>& bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
};

TEST_F(CacheFixture, SavedCacheLoadsBackWithTheFilesFace) {
    font.bitmap_font_init("Lucida Handwriting", 12, kFontBold);
    ASSERT_TRUE(font.bitmap_font_create_device_objects(dev));
    ASSERT_TRUE(font.bitmap_font_save_cache("game_font"));
    ASSERT_EQ(fs::file_size("graphics/game_font.ddx"), kFontCacheFileSize);
    ASSERT_TRUE(fs::exists("graphics/game_font.dds"));

    BitmapFont loaded;
    // Face, size and flags all differ from the saved font, so the checks below can only pass with
    // values from the file.
    loaded.bitmap_font_init("NULL", 8, 0);
    ASSERT_TRUE(loaded.bitmap_font_load_cache(dev, "game_font"));
    EXPECT_STREQ(loaded.face, "Lucida Handwriting");
    EXPECT_EQ(loaded.height, 12u);
    EXPECT_EQ(loaded.flags, kFontBold);
    EXPECT_EQ(loaded.texture_width, font.texture_width);
    // Compared bit for bit: the glyph edges must pass through the file without rounding.
    EXPECT_EQ(memcmp(loaded.glyphs, font.glyphs, sizeof font.glyphs), 0);

    LockedRect a, b;
    ASSERT_TRUE(dev.lock_rect(font.texture, 0, 0, nullptr, lock_readonly, a));
    ASSERT_TRUE(dev.lock_rect(loaded.texture, 0, 0, nullptr, lock_readonly, b));
    // Compared row by row over the texels only, since the two textures may have different pitches
    // and padding.
    for (int y = 0; y < font.texture_height; ++y)
        ASSERT_EQ(memcmp(static_cast<uint8_t*>(a.bits) + y * a.pitch, static_cast<uint8_t*>(b.bits) + y * b.pitch,
                         size_t(font.texture_width) * 2), 0) << "row " << y;
    dev.unlock_rect(font.texture, 0, 0);
    dev.unlock_rect(loaded.texture, 0, 0);
}

// Each case spoils one thing in a good file. The record starts with 80 bytes of face name, the
// height is at 80, a texture size at 88, the scale at 96 and the first glyph at 100. Bytes 0 and 2
// at 88 make 512, which disagrees with the 256-texel texture saved beside it.
TEST_F(CacheFixture, BrokenCacheFilesFailCleanly) {
    ASSERT_TRUE(font.bitmap_font_save_cache("f"));
    const std::vector<char> good = read("graphics/f.ddx");
    ASSERT_EQ(good.size(), kFontCacheFileSize);

    struct Case {
        const char* what;
        void (*spoil)(std::vector<char>&);
        bool loads;
    } cases[] = {
        {"short", [](std::vector<char>& b) { b.pop_back(); }, false},
        {"long", [](std::vector<char>& b) { b.push_back(0); }, false},
        {"size mismatch", [](std::vector<char>& b) { b[88] = 0; b[89] = 2; }, false},
        {"glyph outside", [](std::vector<char>& b) { const float f = 7; memcpy(&b[100], &f, 4); }, false},
        {"unterminated face", [](std::vector<char>& b) { memset(b.data(), 'X', 80); }, true},
        {"scale not a number", [](std::vector<char>& b) { const float f = NAN; memcpy(&b[96], &f, 4); }, false},
        {"scale zero", [](std::vector<char>& b) { memset(&b[96], 0, 4); }, false},
        {"height beyond any font", [](std::vector<char>& b) { memset(&b[80], 0xFF, 4); }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so faults do not add up.
        std::vector<char> bytes = good;
        c.spoil(bytes);
        write("graphics/f.ddx", bytes);
        BitmapFont loaded;
        loaded.bitmap_font_init("NULL", 10, 0);
        EXPECT_EQ(loaded.bitmap_font_load_cache(dev, "f"), c.loads) << c.what;
        // A refused cache must also leave the font without a texture.
        EXPECT_EQ(bool(loaded.texture), c.loads) << c.what;
        if (c.loads) {
            // The name field has no terminator left, so the face is cut to 79 characters and a
            // closing zero.
            EXPECT_EQ(std::string(loaded.face), std::string(79, 'X'));
        }
    }
    // The good record is put back, so that the load below fails for the missing texture file
    // alone.
    write("graphics/f.ddx", good);
    fs::remove("graphics/f.dds");
    BitmapFont loaded;
    EXPECT_FALSE(loaded.bitmap_font_load_cache(dev, "f"));
    EXPECT_FALSE(loaded.bitmap_font_load_cache(dev, "..\\f"));
    EXPECT_FALSE(font.bitmap_font_save_cache("a/b"));
}

// The glyph cache is saved at every start: links in its place are replaced,
// and the files they named are left as they were.
TEST_F(CacheFixture, CacheFilesNeverWrittenThroughLinks) {
    // The link targets lie outside the cache folder, and their contents show whether a save wrote
    // through a link.
    const TempFolder outside("quorlan_font_outside_", false);
    for (const char* name : {"f.dds", "f.ddx"}) {
        write_text(outside.path() / name, "victim");
        // create_symlink fails where a name already exists, so the place is cleared first;
        // removing a missing file is no error.
        fs::remove(fs::path("graphics") / name);
        fs::create_symlink(outside.path() / name, fs::path("graphics") / name);
    }
    // The save has to succeed despite the links, not merely refuse them.
    ASSERT_TRUE(font.bitmap_font_save_cache("f"));
    for (const char* name : {"f.dds", "f.ddx"}) {
        const std::vector<char> victim = read((outside.path() / name).c_str());
        EXPECT_EQ(std::string(victim.begin(), victim.end()), "victim") << name;
        EXPECT_FALSE(fs::is_symlink(fs::path("graphics") / name)) << name;
    }
}

}  // namespace
