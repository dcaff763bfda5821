// FreeType faces measured and drawn like a Windows memory context draws text.
#include "platform/glyphs.h"
#include "platform/glyphs_local.h"
#include "platform/platform_log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// Measures and draws code page 1252 characters into an 8-bit coverage buffer, using a FreeType
// face or solid blocks when no font is usable. Opening a face fills the whole cell table, so
// measuring text later is only a lookup. Drawing clears the character's cell, then copies in
// coverage that is rendered once and kept in the face. Both measuring and rendering load glyphs
// through the same helper, so synthetic styles affect them alike. The face owns its FreeType
// handles until it is closed.
struct GlyphFace {
    bool builtin = true;
    int pixel_height = 0;
    uint32_t style = 0;
    int ascent = 0;
    int height = 0;
    bool synth_bold = false;
    bool synth_italic = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string file;
    GlyphCell cells[256];
    // Each character's rendered coverage, made on its first draw: rendering
    // runs the hinter, which costs far more than copying the result.
    struct Rendered {
        bool done = false;
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<uint8_t> bits;
    };
    // Mutable because drawing takes a const face yet fills this cache; a const face is therefore
    // still not free to share between threads.
    mutable Rendered rendered[256];
};

namespace {

std::atomic<bool> g_use_builtin{false};

int clamp_height(int pixel_height) { return std::clamp(pixel_height, 1, 1024); }

// Loads one character's outline into the face's slot with the synthetic
// styles applied; false when the face has no way to load it.
bool load_glyph(const GlyphFace& f, uint8_t code) {
    // A character the font lacks gives index 0, the font's missing-glyph shape, which is loaded
    // like any other.
    const FT_UInt index = FT_Get_Char_Index(f.face, cp1252_to_unicode(code));
    // Embedded bitmaps are refused because slanting and emboldening here are meant for outlines.
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f.face->glyph;
    if (f.synth_italic) FT_GlyphSlot_Oblique(slot);
    if (f.synth_bold) FT_GlyphSlot_Embolden(slot);
    return true;
}

bool open_freetype(GlyphFace& f, const GlyphFontMatch& match) {
    if (FT_Init_FreeType(&f.library) != 0) return false;
    // On failure both handles are released and set to null, so the caller can still turn the same
    // object into a built-in face and close it normally.
    if (FT_New_Face(f.library, match.file.c_str(), match.index, &f.face) != 0 ||
        FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(f.pixel_height)) != 0) {
        if (f.face) FT_Done_Face(f.face);
        FT_Done_FreeType(f.library);
        f.face = nullptr;
        f.library = nullptr;
        return false;
    }
    FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
    f.builtin = false;
    f.file = match.file;
    // A style is synthesised only if it was asked for and the matched font lacks it; otherwise it
    // would be applied twice.
    f.synth_bold = (f.style & kGlyphBold) && !match.bold;
    f.synth_italic = (f.style & kGlyphItalic) && !match.italic;
    const FT_Size_Metrics& m = f.face->size->metrics;
    // Metrics are in 64ths of a pixel and are rounded up so that ink is not cut: 784 (12.25
    // pixels) becomes 13. The descender is negative, so it is negated first: -224 becomes 4.
    f.ascent = static_cast<int>((m.ascender + 63) >> 6);
    const int descent = static_cast<int>((-m.descender + 63) >> 6);
    f.height = std::max(1, f.ascent + descent);
    for (int c = 0; c < 256; ++c) {
        GlyphCell& cell = f.cells[c];
        cell.height = f.height;
        cell.width = 0;
        // Codes below 32 keep zero width, as does a character that fails to load. The advance is
        // rounded to the nearest pixel: 480 (7.5 pixels) gives 8.
        if (c >= kGlyphFirstCode && load_glyph(f, static_cast<uint8_t>(c)))
            cell.width = static_cast<int>((f.face->glyph->advance.x + 32) >> 6);
    }
    return true;
}

// A pixel height of 15 gives ascent 15, cell height 18 and width 8.
void fill_builtin_metrics(GlyphFace& f) {
    f.builtin = true;
    f.ascent = f.pixel_height;
    f.height = f.pixel_height + f.pixel_height / 4;
    const int width = (f.pixel_height + 1) / 2;
    for (int c = 0; c < 256; ++c) f.cells[c] = {c >= kGlyphFirstCode ? width : 0, f.height};
}

// The block of a built-in glyph: one pixel in from the cell's sides, from the
// baseline up to 70 % of the ascent.
void draw_builtin(const GlyphFace& f, uint8_t code, int x, int y, uint8_t* coverage, int width,
                  int height, int pitch) {
    // Unlike the width test, this also excludes code 32: a space has a width but no block.
    if (code <= kGlyphFirstCode) return;
    const GlyphCell& cell = f.cells[code];
    // With ascent 16 the block is 11 rows high and starts 5 rows below y. The minimum of 1 keeps
    // tiny faces visible.
    const int top = y + f.ascent - std::max(1, f.ascent * 7 / 10);
    for (int row = std::max(top, 0); row < std::min(y + f.ascent, height); ++row)
        for (int col = std::max(x + 1, 0); col < std::min(x + cell.width - 1, width); ++col)
            coverage[row * pitch + col] = 255;
}

}  // namespace

void glyphs_use_builtin(bool on) { g_use_builtin = on; }

GlyphFace* glyph_face_open_builtin(int pixel_height, uint32_t style) {
    GlyphFace* f = new GlyphFace;
    f->pixel_height = clamp_height(pixel_height);
    f->style = style;
    fill_builtin_metrics(*f);
    return f;
}

GlyphFace* glyph_face_open(const char* face, int pixel_height, uint32_t style) {
    if (g_use_builtin) return glyph_face_open_builtin(pixel_height, style);
    GlyphFace* f = new GlyphFace;
    f->pixel_height = clamp_height(pixel_height);
    f->style = style;
    GlyphFontMatch match;
    // If matching or opening fails, the same object goes on to become the built-in face.
    if (glyph_match_font(face, style, match) && open_freetype(*f, match)) return f;
    platform_log("glyphs: no usable font for face \"%.80s\", using the built-in face", face ? face : "NULL");
    fill_builtin_metrics(*f);
    return f;
}

void glyph_face_close(GlyphFace* face) {
    if (!face) return;
    // The face goes before its library, since FT_Done_FreeType also destroys the library's
    // remaining faces.
    if (face->face) FT_Done_Face(face->face);
    if (face->library) FT_Done_FreeType(face->library);
    delete face;
}

GlyphCell glyph_face_cell(const GlyphFace* face, uint8_t code) { return face ? face->cells[code] : GlyphCell{}; }

int glyph_face_ascent(const GlyphFace* face) { return face ? face->ascent : 0; }

const char* glyph_face_file(const GlyphFace* face) { return face ? face->file.c_str() : ""; }

GlyphCell glyph_face_draw(const GlyphFace* face, uint8_t code, int x, int y, uint8_t* coverage, int width,
                          int height, int pitch) {
    if (!face || !coverage) return {};
    const GlyphCell cell = face->cells[code];
    // The cell is clipped to the buffer once, and both the clearing and the glyph copy keep to
    // these bounds.
    const int left = std::max(x, 0), right = std::min(x + cell.width, width);
    const int top = std::max(y, 0), bottom = std::min(y + cell.height, height);
    for (int row = top; row < bottom; ++row)
        if (right > left) memset(coverage + row * pitch + left, 0, static_cast<size_t>(right - left));
    if (face->builtin) {
        draw_builtin(*face, code, x, y, coverage, std::min(x + cell.width, width), bottom, pitch);
        return cell;
    }
    if (code < kGlyphFirstCode) return cell;
    GlyphFace::Rendered& g = face->rendered[code];
    if (!g.done) {
        // Set before the attempt, so a character that fails is not retried on each draw; its empty
        // entry leaves the cell blank.
        g.done = true;
        if (!load_glyph(*face, code)) return cell;
        FT_GlyphSlot slot = face->face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return cell;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return cell;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.bits.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        // Rows are copied one by one because FreeType's pitch may include padding, while the cache
        // is packed tightly.
        for (int r = 0; r < g.rows; ++r)
            if (g.width > 0)
                memcpy(g.bits.data() + static_cast<size_t>(r) * static_cast<size_t>(g.width),
                       bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch, static_cast<size_t>(g.width));
    }
    // The pen stands on the baseline at the cell's left; ink outside the cell
    // is cut off, as the next character's opaque cell would cover it. A
    // slanted face's ink runs past its advance on the right (its apostrophe
    // lies almost wholly beyond it): such ink moves left into the cell, no
    // further than the cell's left edge, rather than being lost.
    int origin_x = x + g.left;
    // For x = 100, a cell 8 wide, left 6 and width 5, the ink would span 106 to 111. It overflows
    // by 3, so it starts at 103 instead. Ink that starts left of x is not moved.
    const int overflow = origin_x + g.width - (x + cell.width);
    if (overflow > 0) origin_x -= std::min(overflow, std::max(0, origin_x - x));
    // g.top is the distance from the baseline up to the bitmap's first row, so it is subtracted.
    const int origin_y = y + face->ascent - g.top;
    for (int r = 0; r < g.rows; ++r) {
        const int row = origin_y + r;
        if (row < top || row >= bottom) continue;
        const uint8_t* src = g.bits.data() + static_cast<size_t>(r) * static_cast<size_t>(g.width);
        for (int c = 0; c < g.width; ++c) {
            const int col = origin_x + c;
            if (col < left || col >= right) continue;
            uint8_t& dst = coverage[row * pitch + col];
            dst = std::max(dst, src[c]);
        }
    }
    return cell;
}

GlyphCell glyph_face_text_extent(const GlyphFace* face, const char* text, int length) {
    GlyphCell extent{0, face ? face->height : 0};
    if (!face || !text) return extent;
    // A negative length means the text is zero-terminated.
    if (length < 0) length = static_cast<int>(strlen(text));
    // The cast keeps bytes from 0x80 up from becoming negative indices where char is signed.
    for (int i = 0; i < length; ++i) extent.width += face->cells[static_cast<uint8_t>(text[i])].width;
    return extent;
}
