// Overlay2D: the one 2D renderer of the program. It owns the seven bitmap
// fonts, the loading-screen picture and a scratch vertex array, and draws
// text, rectangles, textured quads and dial shapes in overlay units.
//
// Overlay units: with the toolkit's virtual-screen view transform
// (`overlay_view_transform`) and identity world and projection, x runs from
// -1 at the left to +1 at the right of a centred 640 by 480 pixel area and y
// from -1 at the bottom to +1 at the top; one x unit is 320 pixels and one y
// unit 240 pixels at every resolution, and the whole viewport spans
// +-`gui_scale_x` by +-`gui_scale_y`. An x length r therefore equals r * 4/3
// y units on screen: shapes that must stay round multiply their y extents by
// 1.3333334. Rectangles are given as (x1, y1) bottom-left and (x2, y2)
// top-right. Directions of pointers, needles and arrows are radians
// anticlockwise from +y (unit direction (-sin a, cos a)); rotations of
// rectangles and start angles of circles are anticlockwise from +x. Colours
// are ARGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/canvas.h"
#include "platform/glyphs.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "scene/gui/bitmap_font.h"

class GuiWindow;

/// Text fonts of the overlay (numbers 0..5); the game font is separate.
inline constexpr int kOverlayFontCount = 6;
/// Vertices in the scratch array of the untextured primitives.
inline constexpr int kOverlayScratchVertices = 256;
/// Bytes of the message-box texts, with the terminator.
inline constexpr int kMessageBoxTextSize = 256;
/// Program resource of the loading-screen picture (1280 by 1024).
inline constexpr int kOverlayPictureResource = 173;
/// Base name of the game font's glyph cache files in "graphics\".
inline constexpr const char* kGameFontCacheName = "game_font";
/// Width and height of the virtual screen, in pixels.
inline constexpr float kVirtualScreenWidth = 640.0f;
inline constexpr float kVirtualScreenHeight = 480.0f;
/// The aspect factor of the virtual screen: one x unit in y units.
inline constexpr float kOverlayAspect = 1.3333334f;

/// An untextured 2D vertex: position and ARGB colour.
struct OverlayVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
};
/// Vertex format of `OverlayVertex`.
inline constexpr uint32_t kOverlayVertexFormat = fvf_xyz | fvf_diffuse;
/// A textured 2D vertex: position, ARGB colour, texture coordinates.
using OverlayTexVertex = FontVertex;

/// ARGB from four floats 0..1, each channel the integer part of value * 255
/// (values outside 0..1 are held to it).
uint32_t overlay_color(float r, float g, float b, float a);

/// The toolkit's virtual-screen view transform for a viewport of width by
/// height pixels: x scaled by 640 / width, y by 480 / height.
Matrix overlay_view_transform(float width, float height);
/// The pixel (from the viewport's top-left corner, y down) that a point in
/// overlay units lands on in a viewport of width by height pixels.
Vec2 overlay_to_pixels(float x, float y, float width, float height);
/// The point in overlay units at a pixel position of the viewport.
Vec2 overlay_from_pixels(float px, float py, float width, float height);

/// The 2D renderer. One global instance (`overlay()`); tests may build their own.
class Overlay2D {
public:
    Overlay2D();
    ~Overlay2D();
    Overlay2D(const Overlay2D&) = delete;
    Overlay2D& operator=(const Overlay2D&) = delete;

    // ---- Loading screens ----
    uint8_t progress_mode = 0;       ///< the device loading screen is on
    uint8_t panel_mode = 0;          ///< the start-up message panel is on
    int32_t progress_time = 0;       ///< milliseconds into the 10-second progress cycle
    uint32_t current_tick = 0;       ///< tick count at the latest progress step, ms
    uint32_t last_tick = 0;          ///< tick count the next progress step measures from, ms
    TextureHandle overlay_picture;   ///< the loading-screen background; none when it failed to load
    /// The start-up message panel, 0xXXRRGGBB rows of kLoadingPanelWidth
    /// pixels; null while the panel mode is off.
    std::unique_ptr<uint32_t[]> panel_bitmap;
    GlyphFace* panel_font = nullptr;  ///< bold italic font of the panel message; null while off
    Canvas* panel_text = nullptr;     ///< scratch surface the panel message is drawn on; null while off
    /// Puts the panel at the centre of the program's window (pixels
    /// 0xXXRRGGBB, rows `width` apart). Null: the panel is kept but shown nowhere.
    void (*panel_show)(const uint32_t* pixels, int width, int height) = nullptr;
    /// The thread that may draw: the one that owns the device (the main thread).
    /// Loading screens asked for from any other thread only keep their text.
    std::thread::id drawing_thread = std::this_thread::get_id();

    // ---- Window toolkit state ----
    char message_box_text[kMessageBoxTextSize] = {};          ///< text of the open message box
    char message_box_title[kMessageBoxTextSize] = {};         ///< its title
    char message_box_default_text[kMessageBoxTextSize] = {};  ///< default answer of a text-entry box
    GuiWindow* message_box_parent = nullptr;                  ///< the window that asked
    int32_t message_box_check = 0;                            ///< state of the box's check box
    int32_t message_box_answer = 0;                           ///< the button the user chose
    int32_t message_box_type = 0;                             ///< kind of box
    float gui_mouse_x = 0, gui_mouse_y = 0;                   ///< mouse across the viewport, -1..1 (y up)
    int32_t pending_screen_command = 0;                       ///< screen command to run next frame, 0 none
    float gui_draw_alpha = 255.0f;                            ///< opacity of windows being drawn, 0..255
    uint32_t gui_draw_color = 0xFFFFFFFF;                     ///< the same as a colour, alpha in the top byte
    uint8_t gui_cursor_changed = 0;                           ///< a window set its own cursor this frame

    // ---- Scale ----
    float gui_scale_x = 1.0f;   ///< half-width of the viewport in overlay units (viewport width / 640)
    float gui_scale_y = 1.0f;   ///< half-height of the viewport in overlay units (viewport height / 480)
    float text_scale_x = 1.0f;  ///< font scale keeping text at its pixel size under the world transform
    float text_scale_y = 1.0f;

    OverlayVertex scratch[kOverlayScratchVertices];  ///< vertices of the untextured primitives
    BitmapFont* fonts[kOverlayFontCount] = {};          ///< text fonts 0..5; null after release
    BitmapFont* game_font = nullptr;                    ///< the handwriting font; null after release
    RenderDevice* device = nullptr;                  ///< the device drawn on; null before restore

    // ---- Device objects and resources ----
    /// Builds the seven fonts without device objects (the constructor runs it).
    void overlay_init();
    /// After the device exists: the loading-screen picture, fonts 0..5
    /// rasterised, the game font from its cache or rasterised and cached.
    void overlay_restore(RenderDevice& dev);
    /// Releases the picture and deletes the seven fonts; harmless when repeated.
    void overlay_release();
    /// Releases the texture in `slot`, then loads an image file into it.
    [[nodiscard]] bool overlay_load_texture_file(const char* file, TextureHandle& slot);
    /// Releases the texture in `slot`, then loads a program picture resource:
    /// keyed, as one A1R5G5B5 level with opaque black transparent; else as
    /// one level of its file format.
    [[nodiscard]] bool overlay_load_texture_resource(int id, TextureHandle& slot, bool keyed);
    /// Copies TEXT resource `id` into `buffer` (cut to size - 1 bytes) and
    /// terminates it. False, buffer untouched, for an unknown id.
    [[nodiscard]] bool overlay_load_text_resource(int id, char* buffer, size_t size);
    /// Text scale from the current world transform: gui scale / row length, per axis.
    void overlay_update_scale();

    // ---- Loading screens ----
    /// Opens a loading screen: the device screen once the 3D system exists,
    /// else the start-up message panel.
    void overlay_begin_loading_screen();
    /// Closes the panel when it is open, else the device screen.
    void overlay_end_loading_screen();
    /// Turns the device screen on (progress time 0, default render states); nothing when on.
    void overlay_begin_progress();
    /// Turns the device screen off: progress time 0, default render states.
    void overlay_end_progress();
    /// Turns the message panel on (picture resource 171 and its font); nothing when on.
    void overlay_canvas_init();
    /// Turns the message panel off and frees it; nothing when off.
    void overlay_canvas_release();
    /// Writes a message (at most 119 characters) on the panel's band and shows
    /// the panel; nothing while the panel is off.
    void overlay_canvas_message(const char* text);
    /// Draws and presents one whole loading frame with the message; nothing
    /// while the device screen is off or there is no device.
    void overlay_show_progress(const char* text);
    /// Draws the progress bar over the last frame with "Loading Visible
    /// Objects %2d%%" and presents; nothing while the device screen is off.
    void overlay_show_loading_progress();
    /// Moves the progress time on by the ticks since the last step.
    void overlay_progress_step();

    // ---- Text (fonts 0..5; another font number draws nothing) ----
    /// Immediate text in font 1 when bold, else 0, at the text scale.
    void overlay_draw_text(float x1, float y1, float x2, float y2, const char* text, float r, float g, float b,
                           float a, bool bold, uint32_t draw_flags);
    /// Queued text in font 1 when bold, else 0, at the text scale.
    void overlay_draw_text_3d(float x1, float y1, float x2, float y2, const char* text, float r, float g,
                              float b, float a, bool bold, uint32_t draw_flags);
    /// Immediate text scaled by size * 0.75 across and size * 0.56 up.
    void overlay_draw_text_scaled(float x1, float y1, float x2, float y2, const char* text, uint32_t color,
                                  float size, bool bold, uint32_t draw_flags);
    /// Immediate text in a chosen font, scaled per axis.
    void overlay_draw_text_font(float x1, float y1, float x2, float y2, const char* text, uint32_t color,
                                float sx, float sy, int font, uint32_t draw_flags);
    /// Queued text in a chosen font, scaled per axis.
    void overlay_draw_text_font_3d(float x1, float y1, float x2, float y2, const char* text, uint32_t color,
                                   float sx, float sy, int font, uint32_t draw_flags);
    /// Opens a font's batch.
    void overlay_begin_font(int font);
    /// Queues text at a pen position (first line's bottom-left) in a font's batch.
    void overlay_draw_text_at(float x, float y, const char* text, uint32_t color, float sx, float sy, int font);
    /// Draws and empties a font's batch.
    void overlay_end_font(int font);
    /// Width and height of a text in a font at the text scale, in the units
    /// of the current world transform (as overlay_draw_text_at lays it out);
    /// false, with both 0, without the font, its texture or a viewport.
    bool overlay_text_size(const char* text, int font, float& width, float& height) const;

    // ---- Untextured primitives (the caller sets the 2D states) ----
    void overlay_fill_rect(float x1, float y1, float x2, float y2, uint32_t color);
    /// The rectangle blended from `color1` along y1 to `color2` along y2.
    void overlay_fill_rect_gradient(float x1, float y1, float x2, float y2, uint32_t color1, uint32_t color2);
    void overlay_draw_rect(float x1, float y1, float x2, float y2, uint32_t color);
    /// Frame: edges along y1 and x2 in the first colour, along y2 and x1 in
    /// the second; first = a and second = b unless `swap`.
    void overlay_draw_bevel(float x1, float y1, float x2, float y2, bool swap, uint32_t a, uint32_t b);
    /// Cut-corner box: gradient trapezoid (cut 0.3 * height off each side of
    /// the y1 edge) and its outline, whose y2 line runs on by the cut.
    void overlay_draw_bevel_box(float x1, float y1, float x2, float y2, uint32_t color1, uint32_t color2,
                                uint32_t outline);
    /// Outline of a rectangle with half sizes w, h (x units) rotated by `angle` about (cx, cy).
    void overlay_draw_rotated_rect(float cx, float cy, float w, float h, float angle, uint32_t color);
    void overlay_fill_rotated_rect(float cx, float cy, float w, float h, float angle, uint32_t color);
    void overlay_draw_cross(float cx, float cy, float w, float h, uint32_t color);
    /// A horizontal line at y1 + dy from x1 to x2 and a vertical one at x1 + dx from y1 to y2.
    void overlay_draw_cross_lines(float x1, float y1, float x2, float y2, float dx, float dy, uint32_t color);
    /// Eight radial ticks from radius r1 to r2 (y units) every 45 degrees.
    void overlay_draw_ticks(float cx, float cy, float r1, float r2, uint32_t color);
    /// Ticks every 15 degrees from 0.8 r to r (x units) and a cross of 0.4 r.
    void overlay_draw_reticle(float cx, float cy, float r, uint32_t color);
    /// Closed polygon of n segments (1..128) through (cx + k r cos a, cy + r sin a).
    void overlay_draw_ellipse(float cx, float cy, float r, uint32_t color, int segments, float start, float k);
    /// The same filled, n 1..85.
    void overlay_fill_ellipse(float cx, float cy, float r, uint32_t color, int segments, float start, float k);
    /// Band between radii r1 and r2 (y units), n 1..127.
    void overlay_fill_ring(float cx, float cy, float r1, float r2, uint32_t color, int segments, float start);
    /// Triangle with all three corners at distance l, tip in direction d.
    void overlay_fill_pointer(float cx, float cy, float l, float d, uint32_t color);
    /// Dart with its y offsets times k, filled or as an outline.
    void overlay_fill_needle(float cx, float cy, float l, float k, float d, uint32_t color);
    void overlay_draw_needle(float cx, float cy, float l, float k, float d, uint32_t color);
    /// Straight arrow of length l centred on (cx, cy) pointing in direction d.
    void overlay_draw_arrow(float cx, float cy, float l, float d, uint32_t color);
    /// Wedge outline from (cx, cy) out to distance l at directions d - s and d + s.
    void overlay_draw_pointer(float cx, float cy, float l, float d, uint32_t color, float s);
    void overlay_fill_wedge(float cx, float cy, float l, float d, uint32_t color, float s);
    void overlay_fill_chevron(float x1, float y1, float x2, float y2, uint32_t color);
    void overlay_fill_cross_mark(float x1, float y1, float x2, float y2, uint32_t color);
    /// Triangles in the rectangle pointing up, down, left, right; `inset` shrinks them.
    void overlay_fill_arrow(float x1, float y1, float x2, float y2, uint32_t color, bool inset);
    void overlay_fill_arrow_down(float x1, float y1, float x2, float y2, uint32_t color, bool inset);
    void overlay_fill_arrow_left(float x1, float y1, float x2, float y2, uint32_t color, bool inset);
    void overlay_fill_arrow_right(float x1, float y1, float x2, float y2, uint32_t color, bool inset);

    // ---- Textured primitives (bind the texture to stage 0, unbind after) ----
    /// (x1, y1) takes (tu1, tv1) and (x2, y2) takes (tu2, tv2).
    void overlay_draw_textured_quad(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2,
                                    float tv2, uint32_t color, TextureHandle texture);
    /// The whole texture upright in the rectangle.
    void overlay_draw_picture(float x1, float y1, float x2, float y2, uint32_t color, TextureHandle texture);
    /// The part (f1, g1)-(f2, g2), as fractions, of a picture that would fill the rectangle.
    void overlay_draw_picture_part(float x1, float y1, float x2, float y2, float f1, float g1, float f2, float g2,
                                   uint32_t color, TextureHandle texture);
    /// The part inside (x3, y3)-(x4, y4) of a picture that would fill (x1, y1)-(x2, y2); clamped addressing.
    void overlay_draw_picture_window(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                     float y4, uint32_t color, TextureHandle texture);
    /// Square with corners at distance r from (cx, cy), turned by `angle` from +x.
    void overlay_draw_rotated_textured_quad(float cx, float cy, float r, float angle, uint32_t color,
                                            TextureHandle texture);

    // ---- Composite and 3D aids ----
    /// Pale yellow box, dark outline and centred black text in font 0.
    void overlay_draw_tooltip(float x1, float y1, float x2, float y2, const char* text);
    /// Compass strip 0.4 * size / 2 wide centred on x, showing `heading` (radians) under its centre mark.
    void overlay_draw_heading_tape(float x, float y, uint32_t color, float size, bool bold, float heading);
    /// Three lines of length 2s along the axes through (x, y, z), in the current transforms.
    void overlay_draw_cross_3d(float x, float y, float z, float s, uint32_t color);
    /// Yellow edges of the box between two corners and a drop line from its centre to height -h.
    void overlay_draw_wire_box(float x1, float y1, float z1, float x2, float y2, float z2, float h);
    /// A flat marker centred at (x, y) in the plane z = 0 of the current transforms, of size s
    /// (the units of that plane), by shape: 0 axis cross of half-length s, 1 arrow of size s
    /// pointing at angle 0, 2 circle of radius s (12 segments), 3 arrow pointing at pi/2,
    /// 4 eight ticks from radius s to 2s, 5 rectangle 4s wide and 2s high. Other shapes draw nothing.
    void overlay_draw_marker(float x, float y, float s, int32_t shape, uint32_t color);
    /// Clips later drawing to the rectangle under the current world transform (user clip planes 0..3).
    void overlay_set_clip_rect(float x1, float y1, float x2, float y2);
    /// Ends the clip rectangle.
    void overlay_clear_clip_rect();

private:
    BitmapFont* text_font(int font) const;
    void draw_scratch(uint32_t type, uint32_t primitives);
    void draw_textured(const OverlayTexVertex* v, TextureHandle texture);
    void set_default_material();
    void put(int i, float x, float y, uint32_t color) { scratch[i] = {x, y, 0, color}; }
    void put_needle(float cx, float cy, float l, float k, float d, uint32_t color);
};

/// The program's one overlay, built on first use.
Overlay2D& overlay();
