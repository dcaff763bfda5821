// Internals of the glyph rasteriser shared by its source files.
#pragma once

#include <cstdint>
#include <string>

/// What the installed-font lookup found for a face request.
struct GlyphFontMatch {
    std::string file;     ///< font file path
    int index = 0;        ///< face index inside the file
    bool bold = false;    ///< the face found is bold itself
    bool italic = false;  ///< the face found is italic or oblique itself
};

/// Finds the installed font for a Windows face name and `kGlyph*` style bits
/// (see `glyph_face_open` for the fallbacks). False when fontconfig finds
/// no usable font at all.
bool glyph_match_font(const char* face, uint32_t style, GlyphFontMatch& out);

/// True for a face name that asks for handwriting or a script style.
bool glyph_is_script_name(const char* face);
