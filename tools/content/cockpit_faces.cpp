/*
 * Draws the pictures of the cockpit's instruments off screen and saves them as PNG files: round
 * scales, compass cards, plates, the horizon and the board behind them. Each painter makes a
 * Surface, paints from back to front so that later shapes cover earlier ones, and returns what
 * save reports; it also returns false when no canvas could be made. Pen and brush stay selected on
 * the canvas until replaced, so the order of the helper calls matters. Positions on the dials go
 * through at, which turns a scale angle in radians into pixels.
 */
#include "cockpit_faces.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/canvas.h"
#include "platform/glyphs.h"
#include "platform/image.h"

namespace {

// The painters' radii, such as 68 for labels and 106 for marks, are pixels chosen against the half
// size of 128, so they must change along with this.
constexpr int kFaceSize = 256;

// Owns the canvas, so each early return of a painter frees it. Don't copy one: both copies would
// destroy the same canvas. c is null when the canvas could not be made, which callers test first.
struct Surface {
    Canvas* c;
    explicit Surface(int w, int h) : c(canvas_create(w, h, CanvasFormat::xrgb32)) {}
    ~Surface() { canvas_destroy(c); }
};

// A font kept for the run of the generator.
const GlyphFace* font(int pixels) {
    // One face per pixel size, opened on first use and never closed, so a canvas can keep it
    // selected. The clamp to 1 to 127 keeps the index inside the table.
    static GlyphFace* faces[128] = {};
    if (pixels < 1) pixels = 1;
    if (pixels > 127) pixels = 127;
    if (!faces[pixels]) faces[pixels] = glyph_face_open("Sans", pixels, kGlyphBold);
    return faces[pixels];
}

void pen(Canvas* c, unsigned colour, int width) {
    CanvasPen p;
    p.color = colour;
    p.width = width;
    canvas_select_pen(c, p);
}

void brush(Canvas* c, unsigned colour) {
    CanvasBrush b;
    b.color = colour;
    canvas_select_brush(c, b);
}

// Leaves filled shapes without an outline until pen selects a new one.
void no_pen(Canvas* c) {
    CanvasPen p;
    p.visible = false;
    canvas_select_pen(c, p);
}

void centred_text(Canvas* c, int x, int y, const std::string& t, int pixels, unsigned colour) {
    canvas_select_font(c, font(pixels));
    canvas_set_text_color(c, colour);
    canvas_set_background(c, 0, false);
    // The extent is that of the selected font, so the font has to be set before measuring.
    const GlyphCell size = canvas_text_extent(c, t.c_str());
    canvas_text_out(c, x - size.width / 2, y - size.height / 2, t.c_str());
}

bool save(Canvas* c, const std::string& path) {
    Image image;
    const int w = canvas_width(c), h = canvas_height(c);
    if (!make_image(image, uint32_t(w), uint32_t(h), kImageFormatX8R8G8B8, 1, 1)) return false;
    const uint8_t* src = canvas_pixels(c);
    // Copied row by row because the canvas's stride may exceed the 4 * w bytes of a row in the
    // image, where rows follow each other without padding.
    for (int y = 0; y < h; ++y) std::memcpy(&image.bytes[size_t(y) * size_t(w) * 4], src + y * canvas_stride(c), size_t(w) * 4);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The folder's error code is not looked at: if the folder could not be made, writing the
    // picture fails and that is the result returned.
    return save_png(path.c_str(), image);
}

// Direction of a scale angle on the picture (y down): anticlockwise from straight up.
void at(float angle, float radius, int& x, int& y) {
    // With radius 100, angle 0 gives (128, 28), the top, and a quarter turn gives (28, 128), the
    // left side.
    x = static_cast<int>(std::lround(kFaceSize / 2 - radius * std::sin(angle)));
    y = static_cast<int>(std::lround(kFaceSize / 2 - radius * std::cos(angle)));
}

// The bezel round a window of the given radius (fraction of the half size).
void bezel(Canvas* c, unsigned ground, float window) {
    // Paints the whole square, so it has to come before anything else on the face.
    canvas_fill_rect(c, 0, 0, kFaceSize, kFaceSize, kBoardGrey);
    no_pen(c);
    brush(c, 0x202326);
    canvas_ellipse(c, 2, 2, kFaceSize - 2, kFaceSize - 2);
    brush(c, 0x6A7078);
    canvas_ellipse(c, 8, 8, kFaceSize - 8, kFaceSize - 8);
    brush(c, ground);
    // A window of 0.8 has a radius of 102 pixels, so the ellipse is inset by 128 - 102 = 26.
    const int inset = kFaceSize / 2 - static_cast<int>(std::lround(window * kFaceSize / 2));
    canvas_ellipse(c, inset, inset, kFaceSize - inset, kFaceSize - inset);
}

}  // namespace

bool paint_round_face(const std::string& path, const std::vector<ScaleMark>& marks, const std::string& caption,
                      const std::vector<std::pair<float, float>>& arcs, unsigned arc_colour, const FaceLayout& layout) {
    Surface s(kFaceSize, kFaceSize);
    if (!s.c) return false;
    Canvas* c = s.c;
    bezel(c, kFaceBlack, layout.window);
    // Coloured ranges: short thick strokes along the rim.
    pen(c, arc_colour, 7);
    for (const auto& arc : arcs) {
        const int steps = 24;
        // The arc is made of 24 straight strokes, each starting at the angle where the last one
        // ended, so no gap shows. An arc whose second angle is the smaller works as well.
        for (int i = 0; i < steps; ++i) {
            int x1, y1, x2, y2;
            at(arc.first + (arc.second - arc.first) * float(i) / steps, 100, x1, y1);
            at(arc.first + (arc.second - arc.first) * float(i + 1) / steps, 100, x2, y2);
            canvas_move_to(c, x1, y1);
            canvas_line_to(c, x2, y2);
        }
    }
    // Marks come after the coloured ranges so that they stay visible across them. Major marks
    // reach further in, to 88 instead of 96, and labels stand inside both at 68.
    for (const ScaleMark& m : marks) {
        int x1, y1, x2, y2;
        pen(c, 0xF0F0F0, m.major ? 4 : 2);
        at(m.angle, 106, x1, y1);
        at(m.angle, m.major ? 88 : 96, x2, y2);
        canvas_move_to(c, x1, y1);
        canvas_line_to(c, x2, y2);
        if (!m.text.empty()) {
            int tx, ty;
            at(m.angle, 68, tx, ty);
            // Labels of three or more characters are set smaller to leave room between neighbours.
            centred_text(c, tx, ty, m.text, m.text.size() > 2 ? 22 : 26, 0xF0F0F0);
        }
    }
    const int half = kFaceSize / 2;
    // The caption's place is a fraction of the half size from the centre, y downwards: 0.5 gives
    // 128 + 64 = 192.
    centred_text(c, half + static_cast<int>(std::lround(layout.caption_x * half)),
                 half + static_cast<int>(std::lround(layout.caption_y * half)), caption, 17, 0xE8C060);
    return save(c, path);
}

bool paint_compass_card(const std::string& path, bool black) {
    Surface s(kFaceSize, kFaceSize);
    if (!s.c) return false;
    Canvas* c = s.c;
    const unsigned ground = black ? kFaceBlack : 0xE8E4D8, ink = black ? 0xF0F0F0 : 0x101010;
    canvas_fill_rect(c, 0, 0, kFaceSize, kFaceSize, ground);
    // One name for each 30 degrees, taken by d / 30; the numbers are headings in tens of degrees,
    // so 330 is "33".
    static const char* kNames[12] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
    for (int d = 0; d < 360; d += 5) {
        // Heading d stands clockwise from the top of the card.
        const float a = -float(d) * 3.14159265f / 180;
        int x1, y1, x2, y2;
        pen(c, ink, d % 10 == 0 ? 3 : 2);
        // Heading 90 has the angle of minus a quarter turn, which puts its mark at x = 128 + 124 =
        // 252, the right side.
        at(a, 124, x1, y1);
        at(a, d % 10 == 0 ? 104 : 112, x2, y2);
        canvas_move_to(c, x1, y1);
        canvas_line_to(c, x2, y2);
        if (d % 30 == 0) {
            int tx, ty;
            at(a, 86, tx, ty);
            const bool cardinal = d % 90 == 0;
            centred_text(c, tx, ty, kNames[d / 30], cardinal ? 30 : 22, cardinal && black ? 0xF0C040 : ink);
        }
    }
    return save(c, path);
}

bool paint_plate(const std::string& path, const std::string& caption, unsigned ground, unsigned text, bool slot) {
    Surface s(kFaceSize, kFaceSize);
    if (!s.c) return false;
    Canvas* c = s.c;
    canvas_fill_rect(c, 0, 0, kFaceSize, kFaceSize, 0x202326);
    canvas_fill_rect(c, 6, 6, kFaceSize - 6, kFaceSize - 6, ground);
    // The slot ends at y = 216, which leaves the band below it free for the caption centred at
    // 234.
    if (slot) canvas_fill_rect(c, kFaceSize / 2 - 10, 40, kFaceSize / 2 + 10, kFaceSize - 40, 0x0A0A0A);
    centred_text(c, kFaceSize / 2, kFaceSize - 22, caption, 24, text);
    return save(c, path);
}

bool paint_readout_plate(const std::string& path, const std::string& caption, unsigned ground, unsigned text) {
    constexpr int kWide = kFaceSize, kHigh = kFaceSize / 2;
    Surface s(kWide, kHigh);
    if (!s.c) return false;
    Canvas* c = s.c;
    canvas_fill_rect(c, 0, 0, kWide, kHigh, 0x202326);
    canvas_fill_rect(c, 4, 4, kWide - 4, kHigh - 4, ground);
    // The digits stand in the middle third of the height; the caption takes the band below.
    centred_text(c, kWide / 2, kHigh - 17, caption, 18, text);
    return save(c, path);
}

bool paint_horizon(const std::string& path) {
    Surface s(kFaceSize, kFaceSize);
    if (!s.c) return false;
    Canvas* c = s.c;
    canvas_fill_rect(c, 0, 0, kFaceSize, kFaceSize / 2, 0x3A7BD5);
    canvas_fill_rect(c, 0, kFaceSize / 2, kFaceSize, kFaceSize, 0x8A5A2B);
    pen(c, 0xFFFFFF, 3);
    canvas_move_to(c, 0, kFaceSize / 2);
    canvas_line_to(c, kFaceSize, kFaceSize / 2);
    // Lines stand 20 pixels apart on both sides of the horizon, k = 1 at y = 108. Even steps are
    // twice as wide as odd ones, 72 against 36 pixels; 0 is skipped because the horizon line is
    // already there.
    for (int k = -3; k <= 3; ++k) {
        if (k == 0) continue;
        const int y = kFaceSize / 2 - k * 20;
        const int half = k % 2 == 0 ? 36 : 18;
        canvas_move_to(c, kFaceSize / 2 - half, y);
        canvas_line_to(c, kFaceSize / 2 + half, y);
    }
    return save(c, path);
}

bool paint_board(const std::string& path, float w, float h) {
    // The height keeps the board's proportions: 2 by 1 gives 512 by 256. A long low board of 10 by
    // 1 would come to 51 and is raised to 64. w must not be zero.
    const int pw = 512, ph = std::max(64, static_cast<int>(512 * h / w));
    Surface s(pw, ph);
    if (!s.c) return false;
    Canvas* c = s.c;
    canvas_fill_rect(c, 0, 0, pw, ph, 0x202327);
    canvas_fill_rect(c, 6, 6, pw - 6, ph - 6, kBoardGrey);
    no_pen(c);
    brush(c, 0x8A9098);
    // A disc 12 pixels across in each corner, its centre 16 pixels in from both edges.
    for (int x : {16, pw - 16})
        for (int y : {16, ph - 16}) canvas_ellipse(c, x - 6, y - 6, x + 6, y + 6);
    return save(c, path);
}
