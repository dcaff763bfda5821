// Glyph rasterising for the game's bitmap fonts and drawing surfaces. Text in
// the game is code page 1252 bytes; a face is asked for by a Windows face
// name and found among the installed fonts, and each character is measured
// and drawn into an 8-bit coverage buffer the way a Windows memory context
// would draw it: one cell per character, its width the character's advance
// and its height the font's ascent plus descent, top-left aligned.
#pragma once

#include <cstdint>

/// First and last code page 1252 code a font atlas holds, and their count.
inline constexpr int kGlyphFirstCode = 32;
inline constexpr int kGlyphLastCode = 255;
inline constexpr int kGlyphCount = kGlyphLastCode - kGlyphFirstCode + 1;

/// Screen resolution that point sizes are converted with, in pixels per inch
/// (the vertical logical resolution of a Windows screen context).
inline constexpr int kGlyphLogicalDpi = 96;

/// Style bits of `glyph_face_open`; the same bits as a bitmap font's creation flags.
inline constexpr uint32_t kGlyphBold = 1;
inline constexpr uint32_t kGlyphItalic = 2;
inline constexpr uint32_t kGlyphFixedPitch = 4;

/// The Unicode code point of a code page 1252 byte. The five codes the code
/// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves, as
/// Windows does; codes below 0x80 and from 0xA0 up are Latin-1 already.
uint32_t cp1252_to_unicode(uint8_t code);

/// Rounds points to pixels at `dpi`: points * dpi / 72, rounded half away from zero.
int glyph_points_to_pixels(int points, int dpi);

/// Size of one character cell in pixels.
struct GlyphCell {
    int width = 0;   ///< advance: where the next character starts
    int height = 0;  ///< ascent plus descent of the face
};

/// An opened face at one pixel height. Used by one thread at a time.
struct GlyphFace;

/// Opens the installed font that best matches a Windows face name (null,
/// "" or "NULL" mean the default face) at `pixel_height` pixels per em (the
/// character height, 1..1024) with `kGlyph*` style bits. A face that is not
/// installed falls back to a similar one: a handwriting or script name to a
/// script font, fixed pitch to a monospaced font, anything else to the default
/// sans face; bold and italic are synthesised when the face found lacks them.
/// When no font file can be used at all, the built-in face is returned (one
/// log line), so text always has cells. Never null; close with `glyph_face_close`.
GlyphFace* glyph_face_open(const char* face, int pixel_height, uint32_t style);

/// The built-in face: no font files, fixed metrics (every cell (h + 1) / 2
/// wide and h + h / 4 high for pixel height h, ascent h) and a solid block
/// for every visible character. Deterministic on every machine.
GlyphFace* glyph_face_open_builtin(int pixel_height, uint32_t style);

/// Makes `glyph_face_open` return the built-in face for every request (tests
/// that need exact metrics). False restores the installed fonts.
void glyphs_use_builtin(bool on);

/// Frees a face. Null is harmless.
void glyph_face_close(GlyphFace* face);

/// The cell of one code page 1252 character.
GlyphCell glyph_face_cell(const GlyphFace* face, uint8_t code);

/// Distance from a cell's top to the baseline, in pixels.
int glyph_face_ascent(const GlyphFace* face);

/// The font file in use, or "" for the built-in face.
const char* glyph_face_file(const GlyphFace* face);

/// Draws one character opaquely: its cell at (x, y) (top-left, pixels) is
/// cleared to 0 and the glyph's coverage (0..255) written into it. Nothing
/// is written outside the cell or outside the `width` by `height` buffer whose
/// rows are `pitch` bytes apart. Returns the cell.
GlyphCell glyph_face_draw(const GlyphFace* face, uint8_t code, int x, int y, uint8_t* coverage,
                          int width, int height, int pitch);

/// Width and height of a line of text (no line breaks interpreted): the sum
/// of the cell widths and the cell height.
GlyphCell glyph_face_text_extent(const GlyphFace* face, const char* text, int length);
