// Little-endian fields at fixed offsets of a byte buffer: how the records and
// the mesh's own messages are laid out on the wire, whatever the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/glyphs.h"

/// Writes a 32-bit integer little-endian at `at`.
inline void pack_u32(uint8_t* out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
    out[at + 2] = static_cast<uint8_t>(v >> 16);
    out[at + 3] = static_cast<uint8_t>(v >> 24);
}
/// Reads a 32-bit integer little-endian at `at`.
inline uint32_t unpack_u32(const uint8_t* in, size_t at) {
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
           static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}
inline void pack_i32(uint8_t* out, size_t at, int32_t v) { pack_u32(out, at, static_cast<uint32_t>(v)); }
inline int32_t unpack_i32(const uint8_t* in, size_t at) { return static_cast<int32_t>(unpack_u32(in, at)); }
/// Writes an IEEE float little-endian at `at`.
inline void pack_f32(uint8_t* out, size_t at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    pack_u32(out, at, bits);
}
inline float unpack_f32(const uint8_t* in, size_t at) {
    const uint32_t bits = unpack_u32(in, at);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
/// Writes `text` into a fixed field of `size` bytes, cut and zero-filled.
inline void pack_text(uint8_t* out, size_t at, size_t size, const char* text) {
    std::memset(out + at, 0, size);
    if (!text) return;
    // Counted by hand: the text may be shorter than the field, and a literal shorter than the bound.
    size_t n = 0;
    while (n + 1 < size && text[n] != '\0') ++n;
    std::memcpy(out + at, text, n);
}
/// Copies a fixed text field into `out` (`size` bytes); false when the field has no terminator.
inline bool unpack_text(const uint8_t* in, size_t at, size_t size, char* out) {
    const void* end = std::memchr(in + at, 0, size);
    if (!end) return false;
    std::memcpy(out, in + at, static_cast<const uint8_t*>(end) - (in + at) + 1);
    return true;
}

/// A byte that is a control in the game's code page: C0, DEL and the C1 codes the code page leaves undefined.
inline bool is_control_byte(char c) {
    const uint32_t code = cp1252_to_unicode(static_cast<uint8_t>(c));
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

/// As unpack_text, for a text that is shown (chat, player names): the control
/// bytes go, and a line break or tab becomes one blank, so that a line cannot
/// draw over the next.
inline bool unpack_shown_text(const uint8_t* in, size_t at, size_t size, char* out) {
    if (!unpack_text(in, at, size, out)) return false;
    size_t n = 0;
    for (const char* c = out; *c; ++c) {
        if (!is_control_byte(*c)) out[n++] = *c;
        else if (*c >= '\t' && *c <= '\r' && n > 0 && out[n - 1] != ' ') out[n++] = ' ';
    }
    out[n] = '\0';
    return true;
}
