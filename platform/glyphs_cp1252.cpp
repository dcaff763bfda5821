// Code page 1252 to Unicode, and point sizes to pixels.
#include "platform/glyphs.h"


namespace {

// 0x80..0x9F: the only range where code page 1252 differs from Latin-1.
// Undefined codes hold themselves, which Windows also returns for them.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

uint32_t cp1252_to_unicode(uint8_t code) {
    if (code >= 0x80 && code < 0xA0) return kHighControls[code - 0x80];
    return code;
}

int glyph_points_to_pixels(int points, int dpi) {
    // Rounded like the Windows MulDiv: half away from zero, in 64 bits.
    const int64_t product = int64_t{points} * dpi;
    const int64_t half = 36;
    const int64_t q = product >= 0 ? (product + half) / 72 : -((-product + half) / 72);
    return static_cast<int>(q);
}
