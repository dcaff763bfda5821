// A bitmap font: a face rasterised once per device into a square glyph
// texture of the code page 1252 codes 32..255, drawn as textured quads either
// at once or collected in a batch and drawn with one call. Text is laid out in
// the units of the current world, view and projection transforms: a glyph w
// texels wide is 2 * w * sx / viewport width units wide (sx the horizontal
// scale passed with the text), so with identity transforms and scale 1 it
// covers as many pixels as it has texels. The y axis points up; a line's
// bottom edge lies at the pen's y and further lines lie below.
//
// In the drawn text a tilde shows the degree sign and a vertical bar the
// circled C sign ("%03d ~" draws a heading with its degree sign).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/render_device.h"

/// Bytes of a face name, with the terminator.
inline constexpr int kFontFaceSize = 80;
/// Glyphs in a font: codes 32 to 255.
inline constexpr int kFontGlyphCount = 224;
/// First code of the glyph table.
inline constexpr int kFontFirstCode = 32;
/// Vertices in a font's store: 10240 glyphs of six vertices.
inline constexpr uint32_t kFontVertexCapacity = 61440;
/// A batch takes a glyph only while it holds fewer vertices than this, so it
/// carries at most 10239 glyphs.
inline constexpr uint32_t kFontBatchLimit = 61434;
/// Size of a ".ddx" glyph table file in bytes.
inline constexpr size_t kFontCacheFileSize = 3684;

/// Creation flags of a font.
inline constexpr uint32_t kFontBold = 1;
inline constexpr uint32_t kFontItalic = 2;
inline constexpr uint32_t kFontFixedPitch = 4;

/// Draw flags of the rectangle operations.
inline constexpr uint32_t kFontCentred = 1;             ///< centre both ways in the rectangle
inline constexpr uint32_t kFontLinearFilter = 2;        ///< linear sampling (immediate drawing only)
inline constexpr uint32_t kFontCentredVertically = 4;   ///< centre vertically, start at x1
inline constexpr uint32_t kFontWrap = 8;                ///< a glyph ending right of the rectangle starts a new line
/// A word (a run up to the next blank or line break) ending right of the
/// rectangle starts a new line; a word longer than a line breaks where it meets the edge.
inline constexpr uint32_t kFontWordWrap = 16;

/// A text vertex: position, ARGB colour, texture coordinates.
struct FontVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};
/// Vertex format of `FontVertex`.
inline constexpr uint32_t kFontVertexFormat = fvf_xyz | fvf_diffuse | fvf_tex1;

/// Gives back a font's vertex store. The store is taken zeroed from the C
/// library, whose fresh pages cost nothing until text first reaches them:
/// a font seldom fills more than a few of its 1.4 MB.
struct FontVertexFree {
    void operator()(FontVertex* p) const { std::free(p); }
};

/// Texture coordinates of one glyph in the glyph texture, 0..1.
struct FontGlyph {
    float left = 0, top = 0, right = 0, bottom = 0;
};

/// A bitmap font. Made once by its owner and never copied; main thread only.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    char face[kFontFaceSize] = {};  ///< face name ("NULL" for the default face), terminated
    uint32_t height = 0;            ///< font height in points
    uint32_t flags = 0;             ///< kFontBold | kFontItalic | kFontFixedPitch
    TextureHandle texture;          ///< the glyph texture (A4R4G4B4, white, shapes in alpha); none while released
    RenderDevice* device = nullptr; ///< the device the texture belongs to
    std::unique_ptr<FontVertex[], FontVertexFree> vertices;  ///< kFontVertexCapacity vertices of queued and immediate text
    int32_t texture_width = 0;      ///< texels; equal to the height
    int32_t texture_height = 0;     ///< texels
    float scale = 1.0f;             ///< 1, or the shrink applied when the device cannot hold the chosen size
    FontGlyph glyphs[kFontGlyphCount];  ///< one per code 32..255
    uint32_t batch_position = 0;    ///< next free vertex of the open batch
    uint32_t batch_triangles = 0;   ///< triangles queued in the open batch
    bool vertices_written = false;  ///< whether any text has reached the vertex store since it was made

    /// Stores face (cut to 79 characters), height and flags; no texture, empty batch.
    void bitmap_font_init(const char* face_name, uint32_t points, uint32_t creation_flags);
    /// Rasterises the glyph texture and table on `dev`: the texture size for
    /// the height (`font_texture_size`), limited by the device (which sets
    /// `scale`); when the face's glyphs do not all fit, the next larger size,
    /// and at the device's largest size a smaller scale. False when the
    /// texture cannot be made (one log line).
    [[nodiscard]] bool bitmap_font_create_device_objects(RenderDevice& dev);
    /// Releases the glyph texture, if any.
    void bitmap_font_release_device_objects();
    /// Size of a text in texels: the widest line and one line height per line.
    /// False for a null text.
    [[nodiscard]] bool bitmap_font_text_extent(const char* text, int32_t& width, int32_t& height) const;
    /// The same for the text laid out with kFontWordWrap within `limit` texels
    /// (0 or less: no limit): the widest line and the lines it then takes.
    [[nodiscard]] bool bitmap_font_wrapped_extent(const char* text, float limit, int32_t& width,
                                                  int32_t& height) const;
    /// Lays out the text in the rectangle (x1, y1)-(x2, y2) and draws it at once.
    /// Offsets apply without kFontCentred and kFontCentredVertically; sx, sy
    /// scale the glyphs; colour is ARGB. Inside an open batch the text goes
    /// after the queued glyphs, so the batch is kept.
    void bitmap_font_draw_text(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags,
                            float offset_x, float offset_y, float sx, float sy, uint32_t color);
    /// Opens a batch: empties it.
    void bitmap_font_begin();
    /// Queues text from a pen position (its first line's bottom-left), no clipping.
    void bitmap_font_draw_text_at(float x, float y, const char* text, uint32_t color, float sx, float sy);
    /// Queues text with the rectangle layout of `bitmap_font_draw_text`; draws nothing.
    void bitmap_font_draw_text_3d(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags,
                               float offset_x, float offset_y, float sx, float sy, uint32_t color);
    /// Draws what the batch holds with one call and empties it.
    void bitmap_font_flush();
    /// Writes "graphics\<base>.dds" (the texture) and "graphics\<base>.ddx" (the table).
    /// False when the base name is unsafe, there is no texture, or the .dds cannot be written.
    bool bitmap_font_save_cache(const char* base_name);
    /// Reads both cache files instead of rasterising; false (and no texture)
    /// when either is missing or malformed. Replaces face, height and flags.
    [[nodiscard]] bool bitmap_font_load_cache(RenderDevice& dev, const char* base_name);

private:
    uint32_t layout(float x1, float y1, float x2, float y2, const char* text, uint32_t draw_flags, float offset_x,
                    float offset_y, float sx, float sy, uint32_t color, uint32_t first, uint32_t limit, bool clip);
    float glyph_texels(uint8_t code) const;
    template <class Place>
    int32_t wrap_walk(const char* text, float limit, bool words, bool glyphs, Place place) const;
    void set_point_sampling(uint32_t draw_flags);
    void restore_sampling();
};

/// The character a code is drawn with: 124 (vertical bar) shows 169 (circled
/// C), 126 (tilde) shows 176 (degree sign); every other code itself.
uint8_t font_drawn_code(uint8_t code);

/// The first texture size tried for a height in points: 1024 over 40, 512 over 20, else 256.
int32_t font_texture_size(uint32_t points);

/// An A4R4G4B4 texel from 8-bit coverage: white with the top 4 bits as alpha,
/// 0 where the coverage is below 16.
inline uint16_t font_texel(uint8_t coverage) {
    const uint16_t a = coverage >> 4;
    return a == 0 ? 0 : static_cast<uint16_t>(a * 4096 + 4095);
}
