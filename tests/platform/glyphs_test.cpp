/*
 * These tests check glyph faces by their metrics and by the pixels they draw into plain byte
 * buffers. A face is opened from a name, pixel size and style, or as the built-in face, then
 * measured and drawn, and closed by its owning pointer. Buffers start with a known value, so a
 * write outside the glyph's cell can be seen. The named faces depend on the fonts installed, so
 * their tests compare faces and ranges rather than exact widths, while the built-in face has exact
 * sizes.
 */
#include "platform/glyphs.h"
#include "platform/glyphs_local.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr close a face even when an ASSERT leaves the test early. unique_ptr does not call
// it for a null pointer.
struct FaceCloser {
    void operator()(GlyphFace* f) const { glyph_face_close(f); }
};
using FacePtr = std::unique_ptr<GlyphFace, FaceCloser>;

FacePtr open_face(const char* name, int pixels, uint32_t style) {
    return FacePtr(glyph_face_open(name, pixels, style));
}

// Codes from 0x80 to 0x9F are where this code page leaves Latin-1; outside them a code is its own
// Unicode value. 0x81 has no character assigned and passes through unchanged.
TEST(Glyphs, Cp1252MapsToUnicode) {
    struct Case {
        uint8_t code;
        uint32_t unicode;
    } cases[] = {
        {0x41, 0x41},     {0x7E, 0x7E},     {0x80, 0x20AC},  // euro sign
        {0x81, 0x81},     {0x85, 0x2026},   {0x8C, 0x0152},  {0x92, 0x2019},
        {0x99, 0x2122},   {0x9F, 0x0178},   {0xA0, 0xA0},    {0xA9, 0xA9},
        {0xB0, 0xB0},     {0xFF, 0xFF},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252_to_unicode(c.code), c.unicode) << int(c.code);
}

// Pixels are points times dpi over 72, rounded to nearest: 8 points at 96 dpi are 10.67 and give
// 11, 10 points are 13.33 and give 13. Negative sizes round the same way and keep their sign.
TEST(Glyphs, PointsRoundLikeMulDiv) {
    struct Case {
        int points, dpi, pixels;
    } cases[] = {{10, 96, 13}, {8, 96, 11}, {12, 96, 16}, {18, 96, 24}, {41, 48, 27}, {0, 96, 0}, {-10, 96, -13}};
    for (const Case& c : cases) EXPECT_EQ(glyph_points_to_pixels(c.points, c.dpi), c.pixels) << c.points;
}

TEST(Glyphs, BuiltinFaceHasFixedMetricsAndStaysInItsCell) {
    FacePtr f(glyph_face_open_builtin(13, 0));
    EXPECT_EQ(glyph_face_cell(f.get(), 'A').width, 7);
    EXPECT_EQ(glyph_face_cell(f.get(), 'A').height, 16);
    EXPECT_EQ(glyph_face_cell(f.get(), 10).width, 0);
    EXPECT_STREQ(glyph_face_file(f.get()), "");
    // A length of -1 measures up to the terminating zero: three characters of 7 pixels make 21.
    EXPECT_EQ(glyph_face_text_extent(f.get(), "abc", -1).width, 21);

    std::vector<uint8_t> buf(32 * 32, 0xAA);
    glyph_face_draw(f.get(), 'A', 4, 4, buf.data(), 32, 32, 32);
    int ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The cell starts at 4,4 and is 7 by 16, so it covers x 4 to 10 and y 4 to 19. Pixels
            // outside must still hold the 0xAA fill.
            const bool in_cell = x >= 4 && x < 11 && y >= 4 && y < 20;
            if (!in_cell) {
                EXPECT_EQ(buf[y * 32 + x], 0xAA) << x << "," << y;
            } else if (buf[y * 32 + x] == 255) {
                ++ink;
            }
        }
    EXPECT_GT(ink, 0);
}

TEST(Glyphs, DefaultFaceMeasuresAndDrawsDeterministically) {
    // The text "NULL" and a null pointer both ask for the default face, so both must lead to the
    // same font file.
    FacePtr a = open_face("NULL", 13, 0);
    FacePtr b = open_face(nullptr, 13, 0);
    ASSERT_STRNE(glyph_face_file(a.get()), "") << "fontconfig found no font";
    EXPECT_STREQ(glyph_face_file(a.get()), glyph_face_file(b.get()));

    const GlyphCell cell_w = glyph_face_cell(a.get(), 'W');
    const GlyphCell cell_i = glyph_face_cell(a.get(), 'i');
    EXPECT_GT(cell_w.width, cell_i.width);
    EXPECT_GT(cell_i.width, 0);
    EXPECT_GE(cell_w.height, 13);
    EXPECT_LE(cell_w.height, 20);
    EXPECT_EQ(cell_w.height, glyph_face_cell(a.get(), 0xE9).height);  // every cell is one line high
    EXPECT_GT(glyph_face_cell(a.get(), 0x80).width, 0);               // the euro sign exists

    // Same request, same pixels; ink stays inside the cell.
    for (uint8_t code : {uint8_t('g'), uint8_t(0x80), uint8_t(0xB0)}) {
        std::vector<uint8_t> p(40 * 40, 0x11), q(40 * 40, 0x11);
        const GlyphCell c = glyph_face_draw(a.get(), code, 5, 5, p.data(), 40, 40, 40);
        glyph_face_draw(b.get(), code, 5, 5, q.data(), 40, 40, 40);
        EXPECT_EQ(p, q) << int(code);
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in_cell = x >= 5 && x < 5 + c.width && y >= 5 && y < 5 + c.height;
                // ASSERT stops at the first stray pixel, since one misplaced glyph could otherwise
                // report hundreds.
                if (!in_cell) ASSERT_EQ(p[y * 40 + x], 0x11) << int(code) << " at " << x << "," << y;
                else if (p[y * 40 + x] > 128) ++ink;
            }
        EXPECT_GT(ink, 3) << int(code);
    }
}

TEST(Glyphs, StylesChangeTheFace) {
    FacePtr regular = open_face("NULL", 16, 0);
    FacePtr bold = open_face("NULL", 16, kGlyphBold);
    FacePtr mono = open_face("NULL", 16, kGlyphFixedPitch);
    const char* text = "Hello, World";
    EXPECT_GT(glyph_face_text_extent(bold.get(), text, -1).width, glyph_face_text_extent(regular.get(), text, -1).width);
    const int w = glyph_face_cell(mono.get(), 'i').width;
    // Covers the printable ASCII codes after the space, 33 to 126, against the width of a narrow
    // letter.
    for (int c = 33; c < 127; ++c) EXPECT_EQ(glyph_face_cell(mono.get(), uint8_t(c)).width, w) << c;
}

TEST(Glyphs, HandwritingFallsBackToAScriptFont) {
    EXPECT_TRUE(glyph_is_script_name("Lucida Handwriting"));
    EXPECT_FALSE(glyph_is_script_name("Arial"));
    FacePtr hand = open_face("Lucida Handwriting", 16, kGlyphBold);
    FacePtr sans = open_face("NULL", 16, kGlyphBold);
    ASSERT_STRNE(glyph_face_file(hand.get()), "");
    // Without this particular font the fallback may be the same file as the sans face, and the
    // comparison below would fail for lack of a font, not because of the code.
    if (std::string(glyph_face_file(hand.get())).find("Z003") == std::string::npos)
        GTEST_SKIP() << "no script font installed; fell back to " << glyph_face_file(hand.get());
    EXPECT_STRNE(glyph_face_file(hand.get()), glyph_face_file(sans.get()));
    EXPECT_GT(glyph_face_cell(hand.get(), 'a').width, 0);
    // The slanted apostrophe ("Pilot's Logbook") keeps its ink inside its narrow cell.
    const GlyphCell cell = glyph_face_cell(hand.get(), '\'');
    std::vector<uint8_t> p(32 * 32, 0);
    glyph_face_draw(hand.get(), '\'', 0, 0, p.data(), 32, 32, 32);
    int ink = 0;
    // Counts ink only within the cell's own width and height, so pixels of a slanted glyph that
    // fall outside it do not help the test pass.
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) ink += p[y * 32 + x] > 0;
    EXPECT_GE(ink, 4);  // cut to its cell it kept one
}

TEST(Glyphs, BuiltinSwitchAppliesToEveryOpen) {
    // The switch is global, so it is turned off again before any check. The face opened in between
    // must stay built-in afterwards.
    glyphs_use_builtin(true);
    FacePtr f = open_face("NULL", 10, 0);
    glyphs_use_builtin(false);
    EXPECT_STREQ(glyph_face_file(f.get()), "");
    EXPECT_EQ(glyph_face_cell(f.get(), 'x').width, 5);
}

}  // namespace
