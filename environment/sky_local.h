// Internals shared by the sky's files: the token reader of its text files,
// the device and options it draws with, and a few vertex layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render_device.h"

class D3DApp;
class SceneProxy;

/// Bytes of one token of the sky's text files, terminator included.
inline constexpr size_t kTokenSize = 64;

/// Whitespace-separated tokens of a text held in memory (line breaks carry no meaning).
class TokenReader {
public:
    TokenReader(const char* text, size_t length) : text_(text), length_(length) {}
    /// The next token; false at the end or for a token longer than kTokenSize - 1 bytes.
    bool next_token(char (&out)[kTokenSize]);
    /// The next token as a whole 32-bit decimal integer.
    bool next_int(int32_t& value);
    /// The next token as a whole number (any form strtof reads; NaN and inf included).
    bool next_float(float& value);
    /// Whether the next token equals tag exactly (case matters).
    bool next_tag(const char* tag);

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    const char* text_;
    size_t length_;
    size_t pos_ = 0;
};

/// The program's device, null while there is none (headless start-up, tests).
RenderDevice* sky_device();

/// Position and colour (XYZ | DIFFUSE), 16 bytes.
struct SkyColourVertex {
    float x, y, z;
    uint32_t colour;
};
/// Position and one texture pair (XYZ | TEX1), 20 bytes.
struct SkyTexVertex {
    float x, y, z, u, v;
};
/// Position, colour and one texture pair (XYZ | DIFFUSE | TEX1), 24 bytes.
struct SkyQuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

/// The camera's world matrix from the hub, identity while the camera is not linked.
const Matrix& sky_camera_world(const SceneProxy& hub);
/// ARGB of three 0..255 values (each masked to 8 bits), alpha 255.
uint32_t sky_opaque(int32_t r, int32_t g, int32_t b);
/// A 0..1 float as 0..255, truncated, non-finite values as 0.
int32_t sky_byte(float v);

/// Glare level of the sun's squares: |view . light direction|^4 x 100 x glare
/// (100 looking into white light with glare 1, 0 looking square to it).
float sky_glare_level(const Vec3& view, const Vec3& light_direction, float glare);
/// Grey 0..255 of the moon's halo: brightest for a full moon high up, 0 for a new moon.
int32_t sky_halo_grey(const Vec3& sun_direction, const Vec3& moon_direction, float glare);
