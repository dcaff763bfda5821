// Windows face names to installed font files through fontconfig.
#include "platform/glyphs.h"
#include "platform/glyphs_local.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstring>
#include <mutex>

namespace {

// Held for the whole of glyph_match_font, so the start-up check, g_fc_ready and the queries that
// follow run for one thread at a time.
std::mutex g_fc_mutex;
// Stays false when FcInit fails, so the next lookup tries again.
bool g_fc_ready = false;

// Script faces that Debian's font packages ship, best first.
constexpr const char* kScriptFallbacks[] = {"Z003", "URW Chancery L", "TeX Gyre Chorus"};

// Tries the word at each position of the text. An empty text holds nothing, not even an empty
// word.
bool contains_ignoring_case(const char* text, const char* word) {
    const size_t n = strlen(word);
    for (const char* p = text; *p; ++p)
        if (strncasecmp(p, word, n) == 0) return true;
    return false;
}

// A font can list several family names, for instance one per language, so the index runs on until
// fontconfig has no more. The strings belong to the match and are not freed here.
bool family_is(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

// Runs one fontconfig query; with `exact` the match counts only when its
// family is the one asked for (fontconfig otherwise returns its default).
bool query(const char* family, uint32_t style, bool exact, GlyphFontMatch& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & kGlyphBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & kGlyphItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (style & kGlyphFixedPitch) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's aliases go in first, then defaults for whatever is still unset;
    // FcFontMatch expects both to have been done.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool ok = false;
    FcChar8* file = nullptr;
    // `out` is written only once the match is accepted, so a refused exact query leaves it as it
    // was for the next fallback.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && (!exact || family_is(match, family))) {
        // Copied because the string lives inside the match, which is destroyed below.
        out.file = reinterpret_cast<const char*>(file);
        // These starting values stand when the font lacks the property: face 0, regular and
        // upright.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out.index = index;
        // Reports what was found, not what was asked: a bold request answered by a regular face
        // gives false. Demibold and heavier count as bold.
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
        out.italic = slant != FC_SLANT_ROMAN;
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

bool glyph_is_script_name(const char* face) {
    if (!face) return false;
    for (const char* word : {"handwriting", "script", "chancery", "cursive", "calligraph", "brush"})
        if (contains_ignoring_case(face, word)) return true;
    return false;
}

bool glyph_match_font(const char* face, uint32_t style, GlyphFontMatch& out) {
    std::lock_guard<std::mutex> lock(g_fc_mutex);
    if (!g_fc_ready) g_fc_ready = FcInit() == FcTrue;
    if (!g_fc_ready) return false;

    // Null, an empty name and the word "NULL" in any case all mean that no face was asked for.
    const bool named = face && face[0] && strcasecmp(face, "NULL") != 0;
    if (!named) return query((style & kGlyphFixedPitch) ? "monospace" : "sans-serif", style, false, out);

    if (glyph_is_script_name(face)) {
        // The exact family must be installed here; otherwise fontconfig's default face would count
        // as a hit and the script fallbacks would never be tried.
        if (query(face, style, true, out)) return true;
        for (const char* family : kScriptFallbacks)
            if (query(family, style, true, out)) return true;
        return query("cursive", style, false, out);
    }
    // fontconfig's own aliases map the common Windows faces to metric
    // equivalents; an unknown name gets its default face, mono when asked.
    return query(face, style, false, out);
}
