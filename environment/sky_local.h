// Internals shared by the sky's files: the number reading of its text files,
// the device it draws with, and a few vertex layouts.
#pragma once

#include <cstdint>

#include "app/key_file.h"
#include "platform/render_device.h"

class App;
class SceneProxy;

/// The next token of a text read as a stream as a whole number taken through
/// the range check (one log line naming `what` for a refused number); false at
/// the end, for a token that is not a whole number and for a refused number.
bool sky_next_int(KeyFileCursor& in, int32_t lo, int32_t hi, int32_t& out, const char* what);
/// Whether the next token equals tag exactly (case matters).
bool sky_next_tag(KeyFileCursor& in, const char* tag);

/// The program's device, null while there is none (headless start-up, tests).
RenderDevice* sky_device();
/// A texture through the program's texture cache (load kind 0..4); empty when it does not load.
TextureHandle sky_load_texture(const char* path, int kind);
/// Gives a cached texture back; the handle becomes empty. Harmless on an empty handle.
void sky_release_texture(TextureHandle& texture);
/// Releases a vertex buffer; the handle becomes empty. Harmless on an empty handle.
void sky_release_buffer(VertexBufferHandle& buffer);

/// Whether the sky's parts are being drawn behind the land (see SkyBehindLand);
/// set only for the length of that drawing.
bool& sky_behind_land();
/// The depth state of a sky part: no depth test, or, behind the land, a test
/// against what is drawn without writing depth.
void sky_depth_begin(RenderDevice& d);
/// The depth state after a sky part: test and write on, as a drawing finds them.
void sky_depth_end(RenderDevice& d);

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

/// The time-zone shift of a longitude in hours (degrees / 15), the longitude
/// taken modulo 360 into -180..180, so any value gives -12..12; not a number gives 0.
float longitude_hours(float longitude_degrees);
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
