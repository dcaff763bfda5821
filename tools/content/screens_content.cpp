// The front end's pictures and music: the title picture (a painted evening
// over hills and sea), the title screen's word buttons, the zoom buttons,
// the in-flight menu's strip of eight icons, the logbook's medal, a card with
// the kind's outline for each vehicle and skin without a picture, and a few
// short synthesised tunes. Shapes are drawn with anti-aliased distance
// functions, words with the canvas's own fonts. Same seed, same bytes.
#include "screens_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "platform/image.h"
#include "platform/music_local.h"
#include "terrain_content.h"
#include "vehicles_content.h"

namespace {

constexpr double kPi = 3.14159265358979;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;  // 0..255, alpha 0..1
};

Rgba mix(const Rgba& x, const Rgba& y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A picture in straight (not premultiplied) colour.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Picture(int width, int height, Rgba fill = {0, 0, 0, 0}) : w(width), h(height), px(size_t(width) * height, fill) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }

    // Paints colour c over the picture where the signed distance (pixels,
    // negative inside) is below zero, with a one-pixel soft edge.
    void paint(const std::function<double(double, double)>& distance, const Rgba& c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double cover = std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0) * c.a;
                if (cover > 0) over(at(x, y), c, cover);
            }
    }
    static void over(Rgba& d, const Rgba& c, double a) {
        const double out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    Image image() const {
        Image im;
        im.width = uint32_t(w);
        im.height = uint32_t(h);
        im.format = kImageFormatA8R8G8B8;
        im.levels = im.faces = 1;
        im.bytes.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
            const uint32_t v = byte(px[i].a * 255) << 24 | byte(px[i].r) << 16 | byte(px[i].g) << 8 | byte(px[i].b);
            std::memcpy(&im.bytes[i * 4], &v, 4);
        }
        return im;
    }
};

// ---- Distance functions, pixels ----
auto circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
auto ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
auto box(double x1, double y1, double x2, double y2, double radius = 0) {
    return [=](double x, double y) {
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        const double hx = (x2 - x1) / 2 - radius, hy = (y2 - y1) / 2 - radius;
        const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
auto segment(double x1, double y1, double x2, double y2, double width) {
    return [=](double x, double y) {
        const double dx = x2 - x1, dy = y2 - y1;
        const double len = dx * dx + dy * dy;
        const double t = len > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len, 0.0, 1.0) : 0;
        return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) - width / 2;
    };
}
auto polygon(std::vector<std::pair<double, double>> points) {
    return [points](double x, double y) {
        double d = 1e9;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            d = std::min(d, segment(xi, yi, xj, yj, 0)(x, y));
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside ? -d : d;
    };
}

// Words in the canvas's bold sans face, centred on (cx, cy), in colour c.
void words(Picture& p, const char* text, double cx, double cy, int pixels, const Rgba& c) {
    Canvas* canvas = canvas_create(p.w, p.h, CanvasFormat::xrgb32);
    if (!canvas) return;
    GlyphFace* face = glyph_face_open("Sans", pixels, kGlyphBold);
    canvas_fill_rect(canvas, 0, 0, p.w, p.h, 0);
    canvas_select_font(canvas, face);
    canvas_set_text_color(canvas, 0xFFFFFF);
    canvas_set_background(canvas, 0, false);
    const GlyphCell size = canvas_text_extent(canvas, text);
    canvas_text_out(canvas, int(cx - size.width / 2.0), int(cy - size.height / 2.0), text);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const double cover = ((canvas_get_pixel(canvas, x, y) >> 8) & 0xFF) / 255.0 * c.a;
            if (cover > 0) Picture::over(p.at(x, y), c, cover);
        }
    canvas_select_font(canvas, nullptr);
    canvas_destroy(canvas);
    glyph_face_close(face);
}

bool save(const std::string& path, const Picture& p) {
    if (!save_png(path.c_str(), p.image())) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// ---- The title picture ----

Picture title_picture() {
    // Drawn at most 960 x 720 on a 1280 x 720 screen: a larger picture only costs start-up time.
    const int w = 1024, h = 768;
    const double k = w / 1280.0;  // lengths below are in pixels of a 1280-wide picture
    Picture p(w, h);
    const double horizon = 0.58 * h;
    const double sun_x = 0.70 * w, sun_y = 0.43 * h;
    const Rgba zenith{22, 46, 104}, mid{84, 120, 178}, glow{250, 196, 140}, haze{246, 214, 178};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = y / horizon;
            Rgba c = t < 0.6 ? mix(zenith, mid, t / 0.6) : mix(mid, glow, (t - 0.6) / 0.4);
            const double sun = std::hypot(x - sun_x, (y - sun_y) * 1.4);
            c = mix(c, haze, 0.65 * std::exp(-sun / (170.0 * k)));
            p.at(x, y) = c;
        }
    // Long thin clouds lit from below.
    for (int y = 0; y < int(horizon); ++y)
        for (int x = 0; x < w; ++x) {
            const double band = std::exp(-std::pow((y - 0.30 * h) / (0.05 * h), 2)) +
                                0.7 * std::exp(-std::pow((y - 0.16 * h) / (0.03 * h), 2));
            const double n = terrain_fbm(x / (220.0 * k), y / (40.0 * k), 5, 4401);
            const double a = std::clamp((n + 0.1) * 1.6, 0.0, 1.0) * band * 0.55;
            if (a > 0) Picture::over(p.at(x, y), mix(Rgba{255, 210, 190}, Rgba{140, 110, 150}, y / (0.4 * h)), a);
        }
    p.paint(circle(sun_x, sun_y, 34 * k), Rgba{255, 246, 222});
    // Far mountains, the sea, then near hills.
    auto ridge = [&](double x, double base, double height, unsigned seed, double scale) {
        return base - height * (0.55 + 0.45 * terrain_fbm(x / (scale * k), 0.5, 6, seed));
    };
    const double sea_top = 0.64 * h;
    for (int x = 0; x < w; ++x) {
        const double far_top = ridge(x, sea_top, 0.16 * h, 5101, 260.0);
        const double near_top = ridge(x, 0.84 * h, 0.14 * h, 5202, 340.0) + 0.10 * h * std::exp(-std::pow((x - 0.25 * w) / (0.2 * w), 2)) * -1;
        for (int y = 0; y < h; ++y) {
            Rgba& d = p.at(x, y);
            if (y >= far_top && y < sea_top) {
                const double depth = (y - far_top) / std::max(1.0, sea_top - far_top);
                Picture::over(d, mix(Rgba{120, 128, 160}, Rgba{86, 100, 128}, depth), 1.0);
                Picture::over(d, haze, 0.35 * (1 - depth));
            }
            if (y >= sea_top) {
                const double t = (y - sea_top) / (h - sea_top);
                Rgba sea = mix(Rgba{150, 140, 160}, Rgba{24, 58, 92}, std::sqrt(t));
                const double glitter = std::exp(-std::pow((x - sun_x) / ((40.0 + 260.0 * t) * k), 2)) *
                                       std::clamp(terrain_noise(x / (3.0 * k), y / (1.5 * k), 6301) * 2.0, 0.0, 1.0);
                sea = mix(sea, Rgba{255, 232, 196}, glitter * (1 - t) * 0.9);
                Picture::over(d, sea, 1.0);
            }
            if (y >= near_top) {
                const double depth = (y - near_top) / (h - near_top);
                const double field = terrain_fbm(x / (90.0 * k), y / (30.0 * k), 4, 7301);
                Rgba land = mix(Rgba{78, 104, 52}, Rgba{30, 52, 28}, depth);
                land = mix(land, Rgba{120, 122, 62}, std::clamp(field, 0.0, 1.0) * 0.5);
                // Light on the crest from the low sun.
                land = mix(land, Rgba{180, 160, 96}, 0.5 * std::exp(-(y - near_top) / (6.0 * k)));
                Picture::over(d, land, 1.0);
            }
        }
    }
    // A glider crossing the evening sky.
    const double gx = 0.30 * w, gy = 0.24 * h;
    const Rgba dark{24, 26, 40};
    p.paint(segment(gx - 120 * k, gy + 6 * k, gx + 120 * k, gy - 6 * k, 5 * k), dark);
    p.paint(segment(gx - 70 * k, gy + 16 * k, gx + 40 * k, gy, 9 * k), dark);
    p.paint(segment(gx - 70 * k, gy + 16 * k, gx - 84 * k, gy + 2 * k, 5 * k), dark);
    p.paint(segment(gx - 88 * k, gy + 4 * k, gx - 60 * k, gy + 6 * k, 4 * k), dark);
    // Darker edges, so the picture meets the screen's black sides softly.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ex = 2.0 * x / w - 1, ey = 2.0 * y / h - 1;
            const double v = 1 - smoothstep(0.55, 1.35, std::hypot(ex * 0.9, ey * 0.8));
            Rgba& d = p.at(x, y);
            d.r *= 0.2 + 0.8 * v, d.g *= 0.2 + 0.8 * v, d.b *= 0.2 + 0.8 * v;
        }
    return p;
}

// ---- Word buttons ----

// A rounded glass plate with a golden rim, the ground of a word button. The
// title screen writes its own lines across the foot of the lowest buttons, so
// those leave their lower part clear: the plate fills the top `share` of the picture.
Picture button_plate(int w, int full_h, const Rgba& plate, double share) {
    Picture p(w, full_h);
    const int h = int(full_h * share);
    const double r = h * 0.22;
    p.paint(box(3, 5, w - 1, h - 1, r), Rgba{0, 0, 0, 0.45});  // shadow
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = box(1, 1, w - 3, h - 4, r)(x + 0.5, y + 0.5);
            const double cover = std::clamp(0.5 - d, 0.0, 1.0);
            if (cover <= 0) continue;
            const double t = double(y) / h;
            Rgba c = mix(mix(plate, Rgba{255, 255, 255, plate.a}, 0.35), plate, smoothstep(0.0, 0.55, t));
            c = mix(c, mix(plate, Rgba{0, 0, 0, plate.a}, 0.45), smoothstep(0.55, 1.0, t));
            Picture::over(p.at(x, y), c, cover * c.a);
        }
    p.paint([&](double x, double y) { return std::fabs(box(1, 1, w - 3, h - 4, r)(x, y)) - 1.5; },
            Rgba{236, 206, 120, 0.95});
    return p;
}

// The icon of a word button, drawn above its word.
void button_icon(Picture& p, int kind, double plate_h) {
    const double cx = p.w / 2.0, cy = plate_h * 0.36, s = plate_h * 0.2;
    const Rgba ink{255, 240, 200};
    switch (kind) {
    case 0:  // a book
        p.paint(box(cx - 1.2 * s, cy - 0.8 * s, cx - 0.05 * s, cy + 0.8 * s, 3), ink);
        p.paint(box(cx + 0.05 * s, cy - 0.8 * s, cx + 1.2 * s, cy + 0.8 * s, 3), ink);
        for (int i = 0; i < 3; ++i) {
            const double y = cy - 0.4 * s + i * 0.35 * s;
            p.paint(segment(cx - s, y, cx - 0.3 * s, y, 2), Rgba{80, 60, 40});
            p.paint(segment(cx + 0.3 * s, y, cx + s, y, 2), Rgba{80, 60, 40});
        }
        break;
    case 1:  // a target
        p.paint(ring(cx, cy, 0.9 * s, 4), ink);
        p.paint(ring(cx, cy, 0.45 * s, 4), ink);
        p.paint(circle(cx, cy, 0.12 * s), ink);
        break;
    case 2:  // an aircraft from above
        p.paint(segment(cx, cy - s, cx, cy + s, 0.28 * s), ink);
        p.paint(segment(cx - 1.3 * s, cy - 0.1 * s, cx + 1.3 * s, cy - 0.1 * s, 0.3 * s), ink);
        p.paint(segment(cx - 0.5 * s, cy + 0.85 * s, cx + 0.5 * s, cy + 0.85 * s, 0.2 * s), ink);
        break;
    case 3:  // a gear wheel
        p.paint(ring(cx, cy, 0.6 * s, 0.35 * s), ink);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            p.paint(segment(cx + 0.6 * s * std::cos(a), cy + 0.6 * s * std::sin(a), cx + 0.95 * s * std::cos(a),
                            cy + 0.95 * s * std::sin(a), 0.3 * s),
                    ink);
        }
        break;
    case 4:  // a question mark in a ring
        p.paint(ring(cx, cy, 0.95 * s, 4), ink);
        words(p, "?", cx, cy, int(1.4 * s), ink);
        break;
    case 6:  // two linked stations
        p.paint(segment(cx - 0.8 * s, cy + 0.5 * s, cx + 0.8 * s, cy - 0.5 * s, 4), ink);
        p.paint(circle(cx - 0.8 * s, cy + 0.5 * s, 0.35 * s), ink);
        p.paint(circle(cx + 0.8 * s, cy - 0.5 * s, 0.35 * s), ink);
        p.paint(ring(cx + 0.8 * s, cy - 0.5 * s, 0.7 * s, 3), Rgba{ink.r, ink.g, ink.b, 0.6});
        break;
    default: break;
    }
}

// ---- The in-flight menu's icons, each on a 128-pixel square ----

void menu_icon(Picture& p, int i) {
    const double x0 = i * 128.0, c = 64.0;
    const double cx = x0 + c, cy = c;
    p.paint(box(x0 + 6, 6, x0 + 122, 122, 22), Rgba{28, 40, 64, 0.78});
    p.paint([&](double x, double y) { return std::fabs(box(x0 + 6, 6, x0 + 122, 122, 22)(x, y)) - 1.5; },
            Rgba{200, 210, 230, 0.9});
    const Rgba white{245, 245, 240};
    switch (i) {
    case 0:  // a red cross
        p.paint(segment(cx - 30, cy - 30, cx + 30, cy + 30, 16), Rgba{220, 40, 36});
        p.paint(segment(cx - 30, cy + 30, cx + 30, cy - 30, 16), Rgba{220, 40, 36});
        break;
    case 1:  // sun and cloud
        for (int k = 0; k < 8; ++k) {
            const double a = k * kPi / 4;
            p.paint(segment(cx - 12 + 26 * std::cos(a), cy - 14 + 26 * std::sin(a), cx - 12 + 36 * std::cos(a),
                            cy - 14 + 36 * std::sin(a), 5),
                    Rgba{255, 200, 40});
        }
        p.paint(circle(cx - 12, cy - 14, 20), Rgba{255, 210, 60});
        p.paint(circle(cx + 2, cy + 18, 18), white);
        p.paint(circle(cx + 24, cy + 12, 22), white);
        p.paint(box(cx - 10, cy + 18, cx + 44, cy + 34, 8), white);
        break;
    case 2:  // a folded map
        p.paint(polygon({{cx - 40, cy - 30}, {cx - 14, cy - 38}, {cx + 14, cy - 30}, {cx + 40, cy - 38},
                         {cx + 40, cy + 30}, {cx + 14, cy + 38}, {cx - 14, cy + 30}, {cx - 40, cy + 38}}),
                Rgba{236, 226, 190});
        p.paint(segment(cx - 14, cy - 38, cx - 14, cy + 30, 2), Rgba{150, 140, 110});
        p.paint(segment(cx + 14, cy - 30, cx + 14, cy + 38, 2), Rgba{150, 140, 110});
        p.paint(segment(cx - 30, cy + 14, cx - 4, cy - 6, 3), Rgba{200, 40, 40});
        p.paint(segment(cx - 4, cy - 6, cx + 28, cy - 2, 3), Rgba{200, 40, 40});
        p.paint(circle(cx - 24, cy - 14, 7), Rgba{70, 140, 80});
        break;
    case 3:  // a compass
        p.paint(circle(cx, cy, 40), Rgba{230, 230, 220});
        p.paint(ring(cx, cy, 40, 5), Rgba{120, 90, 40});
        p.paint(polygon({{cx, cy - 34}, {cx + 9, cy}, {cx - 9, cy}}), Rgba{210, 40, 36});
        p.paint(polygon({{cx, cy + 34}, {cx + 9, cy}, {cx - 9, cy}}), Rgba{40, 50, 70});
        p.paint(circle(cx, cy, 4), white);
        break;
    case 4:  // a film reel
        p.paint(circle(cx, cy, 40), Rgba{180, 186, 196});
        for (int k = 0; k < 6; ++k) {
            const double a = k * kPi / 3;
            p.paint(circle(cx + 22 * std::cos(a), cy + 22 * std::sin(a), 9), Rgba{28, 40, 64});
        }
        p.paint(circle(cx, cy, 6), Rgba{28, 40, 64});
        p.paint(segment(cx + 10, cy + 38, cx + 44, cy + 38, 8), Rgba{60, 60, 60});
        break;
    case 5:  // binoculars
        p.paint(circle(cx - 20, cy + 12, 18), white);
        p.paint(circle(cx + 20, cy + 12, 18), white);
        p.paint(box(cx - 32, cy - 30, cx - 10, cy + 10, 6), white);
        p.paint(box(cx + 10, cy - 30, cx + 32, cy + 10, 6), white);
        p.paint(box(cx - 10, cy - 14, cx + 10, cy, 3), white);
        p.paint(circle(cx - 20, cy + 12, 10), Rgba{60, 110, 170});
        p.paint(circle(cx + 20, cy + 12, 10), Rgba{60, 110, 170});
        break;
    case 6:  // a spanner and a screwdriver
        p.paint(segment(cx - 30, cy + 30, cx + 14, cy - 14, 12), white);
        p.paint(ring(cx + 20, cy - 20, 14, 9), white);
        p.paint(box(cx + 16, cy - 40, cx + 26, cy - 22), Rgba{28, 40, 64});
        p.paint(segment(cx + 30, cy + 30, cx - 8, cy - 8, 6), Rgba{210, 210, 220});
        p.paint(segment(cx + 32, cy + 32, cx + 18, cy + 18, 13), Rgba{220, 160, 40});
        break;
    case 7:  // a lifebuoy
        p.paint(ring(cx, cy, 30, 20), white);
        for (int k = 0; k < 4; ++k) {
            const double a = kPi / 4 + k * kPi / 2;
            p.paint(segment(cx + 21 * std::cos(a), cy + 21 * std::sin(a), cx + 39 * std::cos(a),
                            cy + 39 * std::sin(a), 14),
                    Rgba{220, 50, 40});
        }
        break;
    default: break;
    }
}

// ---- The main menu bar's toolbar: twenty 64-pixel icons in a row ----

// Each icon a plate in its group's colour with a short mark: situations,
// world, vehicles, instruments, replay and help, in the toolbar's order.
void toolbar_icon(Picture& p, int k) {
    struct Mark {
        const char* word;
        Rgba plate;
    };
    const Rgba files{38, 70, 130, 0.9}, world{36, 110, 70, 0.9}, tools{120, 70, 30, 0.9}, misc{90, 50, 120, 0.9};
    const Mark marks[20] = {
        {"LD", files}, {"SV", files}, {"WX", world},  {"OPT", world}, {"VEH", world}, {"ANI", world}, {"GPS", tools},
        {"MAP", tools}, {"HUD", tools}, {"TEL", tools}, {"PNL", tools}, {"ECH", tools}, {"AV", tools},  {"MA", tools},
        {"AP", tools},  {"SCR", misc}, {"RPL", misc},  {"LGT", misc},  {"CHT", misc},  {"?", misc},
    };
    const double x0 = k * 64.0;
    p.paint(box(x0 + 3, 3, x0 + 61, 61, 10), marks[k].plate);
    p.paint([&](double x, double y) { return std::fabs(box(x0 + 3, 3, x0 + 61, 61, 10)(x, y)) - 1; },
            Rgba{220, 226, 240, 0.9});
    const int pixels = std::strlen(marks[k].word) > 2 ? 18 : 24;
    words(p, marks[k].word, x0 + 33, 33, pixels, Rgba{0, 0, 0, 0.6});
    words(p, marks[k].word, x0 + 32, 32, pixels, Rgba{255, 255, 255});
}

Picture zoom_picture(bool in) {
    Picture p(64, 48);
    p.paint(ring(26, 21, 13, 5), Rgba{40, 40, 48});
    p.paint(segment(36, 31, 50, 44, 7), Rgba{40, 40, 48});
    p.paint(segment(20, 21, 32, 21, 3.5), Rgba{40, 40, 48});
    if (in) p.paint(segment(26, 15, 26, 27, 3.5), Rgba{40, 40, 48});
    return p;
}

// The map window's button icons, 32 x 32 dark marks on a clear ground: the
// glyph of each command drawn from a few strokes.
Picture map_button_icon(int id) {
    Picture p(32, 32);
    const Rgba ink{36, 36, 44}, red{190, 40, 40};
    switch (id) {
    case 194:  // add a waypoint: a flag and a plus
        p.paint(segment(9, 4, 9, 28, 2.5), ink);
        p.paint(polygon({{10, 4}, {22, 8}, {10, 12}}), red);
        p.paint(segment(18, 22, 28, 22, 3), ink);
        p.paint(segment(23, 17, 23, 27, 3), ink);
        break;
    case 196:  // the camera's position: a cross hair
        p.paint(ring(16, 16, 9, 2.5), ink);
        p.paint(segment(16, 2, 16, 30, 2), ink);
        p.paint(segment(2, 16, 30, 16, 2), ink);
        break;
    case 198:  // measure: a ruler
        p.paint(polygon({{3, 22}, {22, 3}, {29, 10}, {10, 29}}), Rgba{214, 190, 90});
        for (int k = 0; k < 5; ++k) p.paint(segment(8 + 4 * k, 21 - 4 * k, 11 + 4 * k, 24 - 4 * k, 1.5), ink);
        break;
    case 199:  // move the selection: four arrows
        p.paint(segment(16, 3, 16, 29, 2.5), ink);
        p.paint(segment(3, 16, 29, 16, 2.5), ink);
        p.paint(polygon({{16, 1}, {21, 7}, {11, 7}}), ink);
        p.paint(polygon({{16, 31}, {21, 25}, {11, 25}}), ink);
        p.paint(polygon({{1, 16}, {7, 11}, {7, 21}}), ink);
        p.paint(polygon({{31, 16}, {25, 11}, {25, 21}}), ink);
        break;
    case 200:  // go to a point: an arrow to a pin
        p.paint(circle(22, 10, 6), red);
        p.paint(segment(4, 28, 18, 14, 3), ink);
        break;
    case 202:  // the next waypoint: a flag with an arrow
        p.paint(segment(20, 4, 20, 28, 2.5), ink);
        p.paint(polygon({{21, 4}, {30, 8}, {21, 12}}), red);
        p.paint(segment(3, 20, 14, 20, 3), ink);
        p.paint(polygon({{17, 20}, {12, 15}, {12, 25}}), ink);
        break;
    case 204:  // delete a waypoint: a flag and a minus
        p.paint(segment(9, 4, 9, 28, 2.5), ink);
        p.paint(polygon({{10, 4}, {22, 8}, {10, 12}}), red);
        p.paint(segment(18, 22, 28, 22, 3), ink);
        break;
    case 205:  // moving map: a circle arrow
        p.paint(ring(16, 16, 10, 3), ink);
        p.paint(polygon({{26, 4}, {30, 14}, {20, 12}}), ink);
        break;
    case 207:  // add a location: a box with a dot
        p.paint(ring(16, 16, 11, 2.5), ink);
        p.paint(circle(16, 16, 4), red);
        break;
    case 208:  // add a title: a letter T
        p.paint(segment(6, 6, 26, 6, 4), ink);
        p.paint(segment(16, 6, 16, 28, 4), ink);
        break;
    case 225:  // photographic map: a camera
        p.paint(box(3, 10, 29, 27, 3), ink);
        p.paint(box(10, 6, 20, 11), ink);
        p.paint(circle(16, 18, 6), Rgba{150, 190, 230});
        break;
    case 244:  // another scenery: a globe
        p.paint(ring(16, 16, 12, 2.5), ink);
        p.paint(segment(4, 16, 28, 16, 2), ink);
        p.paint(segment(16, 4, 16, 28, 2), ink);
        p.paint(ring(16, 16, 6, 2), ink);
        break;
    default: break;
    }
    return p;
}

// The face of the cockpit displays' push buttons (autopilot, MFD, navigation):
// a dark grey key, lighter at the top, with a thin rim.
Picture key_face_picture() {
    Picture p(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const double cover = std::clamp(0.5 - box(1, 1, 63, 31, 5)(x + 0.5, y + 0.5), 0.0, 1.0);
            if (cover > 0) Picture::over(p.at(x, y), mix(Rgba{120, 124, 130}, Rgba{48, 50, 54}, y / 31.0), cover);
        }
    p.paint([](double x, double y) { return std::fabs(box(1, 1, 63, 31, 5)(x, y)) - 1.0; }, Rgba{170, 174, 180});
    return p;
}

// A jet seen from above, nose up, white on a clear ground (the MFD tints it):
// fuselage, swept wings and tailplanes, 128 x 128 with the wing tips at the edges.
Picture jet_plan_picture() {
    Picture p(128, 128);
    const Rgba ink{255, 255, 255};
    p.paint(polygon({{64, 4}, {70, 18}, {72, 108}, {64, 122}, {56, 108}, {58, 18}}), ink);
    p.paint(polygon({{60, 52}, {68, 52}, {126, 84}, {126, 90}, {68, 74}, {60, 74}, {2, 90}, {2, 84}}), ink);
    p.paint(polygon({{60, 102}, {68, 102}, {92, 118}, {92, 122}, {64, 116}, {36, 122}, {36, 118}}), ink);
    return p;
}

Picture medal_picture() {
    Picture p(64, 64);
    p.paint(polygon({{18, 0}, {30, 0}, {36, 26}, {24, 26}}), Rgba{40, 70, 170});
    p.paint(polygon({{34, 0}, {46, 0}, {40, 26}, {28, 26}}), Rgba{190, 40, 40});
    p.paint(circle(32, 42, 19), Rgba{212, 170, 60});
    p.paint(ring(32, 42, 15, 2.5), Rgba{150, 110, 30});
    std::vector<std::pair<double, double>> star;
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5, r = k % 2 ? 5.0 : 11.0;
        star.push_back({32 + r * std::cos(a), 42 + r * std::sin(a)});
    }
    p.paint(polygon(star), Rgba{255, 236, 150});
    return p;
}

// The outline past the thirteen kinds' codes: a boat under sail.
constexpr int kSloopOutline = 13;

// The outline of a vehicle kind (type code 0..12, or kSloopOutline) on a 320 x
// 240 card: the flying kinds seen from above, nose up; the car, boats,
// submarine and balloon from the side, standing on the card's ground or water
// (from y 173 down).
void vehicle_outline(Picture& p, int type) {
    const Rgba dark{26, 30, 44, 0.92}, canopy{214, 96, 40, 0.95}, disc{26, 30, 44, 0.35};
    switch (type) {
    case 0:  // hang glider
        p.paint(polygon({{160, 62}, {286, 150}, {160, 128}, {34, 150}}), canopy);
        p.paint(segment(160, 112, 160, 142, 7), dark);
        break;
    case 1:  // para glider
        p.paint(box(40, 78, 280, 108, 15), canopy);
        for (double x : {60.0, 110.0, 210.0, 260.0}) p.paint(segment(x, 106, 160, 158, 1.2), dark);
        p.paint(circle(160, 160, 7), dark);
        break;
    case 2:  // ultralight
        p.paint(box(48, 84, 272, 108, 4), dark);
        p.paint(segment(160, 62, 160, 172, 9), dark);
        p.paint(segment(128, 166, 192, 166, 10), dark);
        break;
    case 3:  // glider
        p.paint(polygon({{22, 102}, {298, 102}, {298, 110}, {22, 110}}), dark);
        p.paint(segment(160, 70, 160, 182, 9), dark);
        p.paint(segment(136, 178, 184, 178, 6), dark);
        break;
    case 4:  // airplane (jet)
        p.paint(segment(160, 40, 160, 186, 15), dark);
        p.paint(polygon({{160, 92}, {272, 138}, {272, 150}, {160, 128}, {48, 150}, {48, 138}}), dark);
        p.paint(polygon({{160, 164}, {204, 184}, {204, 192}, {160, 182}, {116, 192}, {116, 184}}), dark);
        break;
    case 5:  // trike: a delta wing over a three-wheeled cart
        p.paint(polygon({{160, 58}, {282, 126}, {160, 108}, {38, 126}}), canopy);
        p.paint(segment(160, 110, 160, 168, 8), dark);
        p.paint(segment(140, 160, 180, 160, 4), dark);
        break;
    case 6:  // paraplane: a square canopy over a cart with its propeller
        p.paint(box(48, 64, 272, 96, 12), canopy);
        for (double x : {64.0, 120.0, 200.0, 256.0}) p.paint(segment(x, 94, 160, 150, 1.2), dark);
        p.paint(box(146, 146, 174, 176, 6), dark);
        p.paint(ring(160, 182, 20, 3), dark);
        break;
    case 7:  // autogyro
        p.paint(circle(160, 118, 96), disc);
        p.paint(segment(66, 96, 254, 140, 6), dark);
        p.paint(segment(160, 88, 160, 186, 14), dark);
        p.paint(segment(138, 182, 182, 182, 8), dark);
        break;
    case 8:  // helicopter
        p.paint(circle(160, 104, 92), disc);
        p.paint(segment(72, 60, 248, 148, 6), dark);
        p.paint(segment(72, 148, 248, 60, 6), dark);
        p.paint(circle(160, 110, 22), dark);
        p.paint(segment(160, 120, 160, 206, 7), dark);
        p.paint(segment(148, 204, 172, 204, 5), dark);
        break;
    case 9:  // car
        p.paint(box(84, 136, 236, 168, 10), dark);
        p.paint(box(118, 112, 204, 142, 12), dark);
        p.paint(circle(120, 170, 15), dark);
        p.paint(circle(202, 170, 15), dark);
        break;
    case 10:  // boat
        p.paint(polygon({{64, 150}, {258, 150}, {236, 182}, {92, 182}}), dark);
        p.paint(box(118, 124, 184, 152, 5), dark);
        p.paint(segment(150, 124, 150, 96, 4), dark);
        break;
    case 11:  // submarine at the surface
        p.paint(box(58, 164, 262, 190, 13), dark);
        p.paint(box(138, 142, 176, 170, 5), dark);
        p.paint(segment(156, 142, 156, 124, 3), dark);
        break;
    case kSloopOutline:  // a sailing boat: the hull, the mast, the mainsail and the jib
        p.paint(polygon({{64, 150}, {258, 150}, {236, 182}, {92, 182}}), dark);
        p.paint(segment(150, 150, 150, 40, 4), dark);
        p.paint(polygon({{156, 46}, {156, 144}, {240, 144}}), Rgba{236, 234, 224, 0.95});
        p.paint(polygon({{144, 54}, {144, 144}, {78, 144}}), Rgba{236, 234, 224, 0.95});
        break;
    case 12:  // balloon
        p.paint(circle(160, 80, 54), canopy);
        p.paint(polygon({{110, 100}, {210, 100}, {172, 146}, {148, 146}}), canopy);
        for (double x : {150.0, 170.0}) p.paint(segment(x, 144, x, 154, 1.5), dark);
        p.paint(box(148, 152, 172, 168, 3), dark);
        break;
    default:
        break;
    }
}

// A card for a vehicle or skin without a picture of its own: the vehicle
// kind's outline (type code, -1 none) over a sky and a strip of ground, and
// its name. Boats and submarines float on water and the car stands on grass;
// under the others the kind of ground is chosen by the name's letters.
Picture vehicle_card(const std::string& name, int type) {
    const int w = 320, h = 240;
    Picture p(w, h);
    unsigned hash = 2166136261u;
    for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
    const Rgba water{40, 86, 128}, grass{84, 112, 58}, sand{150, 130, 90};
    const Rgba ground = type == 10 || type == 11 || type == kSloopOutline ? water
                        : type == 9             ? grass
                        : hash % 3 == 0         ? water
                        : hash % 3 == 1         ? grass
                                                : sand;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = y < 0.72 * h ? mix(Rgba{60, 100, 170}, Rgba{200, 220, 240}, y / (0.72 * h))
                                      : mix(ground, mix(ground, Rgba{0, 0, 0}, 0.5), (y - 0.72 * h) / (0.28 * h));
    vehicle_outline(p, type);
    const int pixels = std::min(type < 0 ? 44 : 30, int(w * 1.5 / (name.size() + 1)));
    const double y = type < 0 ? h * 0.42 : h * 0.9;
    words(p, name.c_str(), w / 2.0 + 2, y + 2, pixels, Rgba{0, 0, 0, 0.5});
    words(p, name.c_str(), w / 2.0, y, pixels, Rgba{255, 255, 255});
    return p;
}

// The outline of a vehicle folder: a demo kind's by its name, else the kind its
// vehicle.cfg names (a boat with sails a sloop's); -1 when it says none.
int card_outline(const std::filesystem::path& folder) {
    for (int t = 0; t < 13; ++t)
        if (folder.filename().string() == kDemoVehicles[t]) return t;
    std::vector<uint8_t> bytes;
    if (!read_file((folder / "vehicle.cfg").string().c_str(), bytes, size_t{1} << 20)) return -1;
    static const char* const kTypeWords[13] = {"hang_glider", "para_glider", "ultra_light", "glider",  "airplane",
                                               "trike",       "paraplane",   "autogyro",    "helicopter", "auto",
                                               "boat",        "sub",         "balloon"};
    int type = -1;
    bool sails = false;
    const std::string text(bytes.begin(), bytes.end());
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        char value[64] = {}, key[64] = {};
        if (std::sscanf(text.substr(at, end - at).c_str(), "%63s %63s", value, key) == 2) {
            for (int t = 0; t < 13 && std::strcmp(key, "[type]") == 0; ++t)
                if (std::strcmp(value, kTypeWords[t]) == 0) type = t;
            if (std::strcmp(key, "[has_sails]") == 0) sails = std::atof(value) != 0;
        }
        at = end + 1;
    }
    return type == 10 && sails ? kSloopOutline : type;
}

bool write_vehicle_cards(const std::string& base) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(base + "/vehicles", ec))
        if (e.is_directory()) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        std::vector<std::pair<fs::path, std::string>> cards{{folder, folder.filename().string()}};
        for (const fs::directory_entry& e : fs::directory_iterator(folder / "skins", ec))
            if (e.is_directory()) cards.push_back({e.path(), e.path().filename().string()});
        std::sort(cards.begin() + 1, cards.end());
        const int type = card_outline(folder);
        for (const auto& [where, name] : cards) {
            const std::string path = (where / "vehicle.jpg").string();
            if (fs::exists(path)) continue;
            if (!save_jpeg(path.c_str(), vehicle_card(name, type).image(), 88)) {
                std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

// ---- The vehicle pictures window's category buttons and the players' pictures ----

// A category button: the outline of a kind the category holds over the sky
// and ground of a vehicle card, without a name (the button carries its caption).
Picture category_picture(int type) {
    const int w = 320, h = 240;
    Picture p(w, h);
    const Rgba ground = type == 10 || type == 11 ? Rgba{40, 86, 128} : Rgba{84, 112, 58};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = y < 0.72 * h ? mix(Rgba{60, 100, 170}, Rgba{200, 220, 240}, y / (0.72 * h))
                                      : mix(ground, mix(ground, Rgba{0, 0, 0}, 0.5), (y - 0.72 * h) / (0.28 * h));
    vehicle_outline(p, type);
    return p;
}

// "All Types": four kinds, each a quarter-size card in its own corner.
Picture all_types_picture() {
    const int kinds[4] = {4, 8, 10, 12};
    Picture p(320, 240);
    for (int q = 0; q < 4; ++q) {
        const Picture card = category_picture(kinds[q]);
        const int ox = (q % 2) * 160, oy = (q / 2) * 120;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                Rgba sum{0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const Rgba& c = card.px[size_t(2 * y + k / 2) * 320 + size_t(2 * x + k % 2)];
                    sum.r += c.r / 4, sum.g += c.g / 4, sum.b += c.b / 4, sum.a += c.a / 4;
                }
                p.at(ox + x, oy + y) = sum;
            }
    }
    return p;
}

// The window's "Remove Vehicle" picture: a vehicle card struck through.
Picture remove_vehicle_picture() {
    Picture p = category_picture(4);
    const Rgba red{200, 36, 30, 0.9};
    p.paint(segment(70, 40, 250, 200, 18), red);
    p.paint(segment(250, 40, 70, 200, 18), red);
    return p;
}

// A player's picture in the session list: a pilot's head and shoulders in a
// helmet of the given colour. Small, as a peer's picture record carries at
// most 16 KB.
Picture pilot_picture(const Rgba& helmet, const Rgba& backdrop) {
    const int n = 96;
    Picture p(n, n, backdrop);
    const Rgba skin{226, 184, 150}, visor{40, 48, 60, 0.95}, suit{60, 72, 58};
    p.paint(box(14, 70, 82, 110, 18), suit);
    p.paint(circle(48, 46, 22), skin);
    p.paint(polygon({{24, 44}, {30, 22}, {48, 16}, {66, 22}, {72, 44}, {66, 40}, {48, 34}, {30, 40}}), helmet);
    p.paint(box(30, 38, 66, 50, 6), visor);
    p.paint(segment(40, 62, 56, 62, 3), Rgba{150, 90, 80});
    return p;
}

// ---- Music ----

// A gentle tune of sine voices over a slow chord progression: `bars` bars of
// four beats at `tempo` beats a minute, the melody chosen by the seed.
SoundSamples tune(unsigned seed, int bars, double tempo, int root) {
    const uint32_t rate = 22050;
    const double beat = 60.0 / tempo;
    const size_t frames = size_t(bars * 4 * beat * rate);
    SoundSamples s;
    s.channels = 2;
    s.rate = rate;
    s.data.assign(frames * 2, 0);
    static const int kChords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}};
    static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    auto hz = [&](int semitone) { return 220.0 * std::pow(2.0, (root + semitone) / 12.0); };
    uint32_t state = seed;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    };
    // Frequencies once, not per sample: the melody's notes and the chords' voices.
    std::vector<double> melody(size_t(bars) * 8);
    int degree = 4;
    for (double& m : melody) {
        degree = std::clamp(degree + int(next() % 5) - 2, 0, 13);
        m = hz(kScale[degree % 7] + 12 * (degree / 7) + 12);
    }
    double voices[4][3];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) voices[c][k] = hz(kChords[c][k] - 12);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const int bar = int(t / (4 * beat)) % bars;
        const double* chord = voices[bar % 4];
        double left = 0, right = 0;
        for (int k = 0; k < 3; ++k) {
            const double v = 0.06 * std::sin(2 * kPi * chord[k] * t);
            left += v * (k == 0 ? 1.2 : 0.8);
            right += v * (k == 2 ? 1.2 : 0.8);
        }
        const size_t note = std::min(melody.size() - 1, size_t(t / (beat / 2)));
        const double in_note = std::fmod(t, beat / 2) / (beat / 2);
        const double env = std::min(1.0, in_note * 20) * std::exp(-2.5 * in_note);
        const double f = melody[note];
        const double lead = 0.16 * env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
        left += lead * 0.9;
        right += lead * 1.1;
        const double fade = std::min({1.0, t / 1.5, (double(frames) / rate - t) / 2.0});
        s.data[i * 2] = int16_t(std::clamp(left * fade, -1.0, 1.0) * 30000);
        s.data[i * 2 + 1] = int16_t(std::clamp(right * fade, -1.0, 1.0) * 30000);
    }
    return s;
}

// ---- The replay buttons' icons: pause 222, play 223, stop 224 ----

Picture replay_icon(int kind) {
    const int n = 64;
    Picture p(n, n);
    p.paint(circle(32, 32, 29), Rgba{28, 44, 80, 0.92});
    p.paint(ring(32, 32, 29, 3), Rgba{210, 220, 236});
    const Rgba ink{250, 244, 220};
    if (kind == 0) {
        p.paint(box(20, 18, 28, 46, 2), ink);
        p.paint(box(36, 18, 44, 46, 2), ink);
    } else if (kind == 1) {
        p.paint(polygon({{23, 16}, {48, 32}, {23, 48}}), ink);
    } else {
        p.paint(box(19, 19, 45, 45, 3), Rgba{230, 70, 60});
    }
    return p;
}

// ---- A mission's picture: aircraft lined up on a runway ----

Picture mission_picture(bool dawn) {
    const int w = 512, h = 384;
    Picture p(w, h);
    const double horizon = 0.55 * h;
    const Rgba top = dawn ? Rgba{40, 56, 110} : Rgba{70, 120, 190};
    const Rgba low = dawn ? Rgba{248, 178, 120} : Rgba{196, 218, 236};
    const Rgba field{88, 120, 64}, far{120, 140, 120};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < horizon) {
                p.at(x, y) = mix(top, low, y / horizon);
            } else {
                const double t = (y - horizon) / (h - horizon);
                const double n = terrain_fbm(x / 40.0, y / 12.0, 4, dawn ? 811 : 977);
                p.at(x, y) = mix(mix(far, field, t), Rgba{60, 84, 44}, 0.3 + 0.2 * n);
            }
        }
    // Hills on the horizon and the sun.
    p.paint(polygon({{0, horizon}, {90, horizon - 34}, {170, horizon - 12}, {260, horizon - 46}, {380, horizon - 18},
                     {512, horizon - 30}, {512, horizon + 2}, {0, horizon + 2}}),
            Rgba{78, 96, 100, 0.9});
    if (dawn) p.paint(circle(390, horizon - 20, 26), Rgba{255, 220, 160, 0.9});
    // The runway running away to the horizon, with its centre line.
    p.paint(polygon({{150, h}, {362, h}, {268, horizon + 4}, {244, horizon + 4}}), Rgba{70, 70, 74});
    for (int i = 0; i < 7; ++i) {
        const double y1 = h - i * 24.0, y2 = y1 - 12;
        if (y2 < horizon + 8) break;
        p.paint(segment(256, y1, 256, y2, 5 - i * 0.6), Rgba{236, 236, 220});
    }
    // Three aircraft from behind: the nearest the player's.
    auto aircraft = [&](double cx, double cy, double s, const Rgba& c) {
        p.paint(segment(cx - 40 * s, cy, cx + 40 * s, cy, 5 * s), c);
        p.paint(box(cx - 5 * s, cy - 14 * s, cx + 5 * s, cy + 8 * s, 3 * s), c);
        p.paint(segment(cx - 14 * s, cy - 16 * s, cx + 14 * s, cy - 16 * s, 3 * s), c);
        p.paint(segment(cx, cy - 14 * s, cx, cy - 26 * s, 2.5 * s), c);
    };
    aircraft(214, horizon + 40, 0.8, Rgba{150, 40, 36});
    aircraft(300, horizon + 44, 0.9, Rgba{40, 60, 130});
    aircraft(256, h - 70, 2.2, Rgba{230, 226, 214});
    return p;
}

}  // namespace

bool write_screens_content(const char* world) {
    const std::string base = world;
    const std::string pictures = base + "/graphics/pictures";
    if (!make_folders(pictures.c_str()) || !make_folders((base + "/profiles/graphics").c_str()) ||
        !make_folders((base + "/music").c_str()) || !make_folders((base + "/situations").c_str())) {
        std::fprintf(stderr, "make_content: cannot create the front end's folders under %s\n", world);
        return false;
    }
    if (!save(pictures + "/173.png", title_picture())) return false;
    struct Button {
        int id, w, h, icon;
        const char* word;
        Rgba plate;
    };
    const Rgba navy{30, 52, 96, 0.86}, red{176, 30, 26, 0.9};
    const Button buttons[] = {
        {234, 336, 252, 0, "Pilot's Logbook", navy}, {235, 384, 252, 1, "Select Mission", navy},
        {236, 384, 252, 2, "Free Flight", navy},     {237, 288, 180, 3, "Settings", navy},
        {238, 192, 180, 4, "Help", navy},            {271, 144, 108, 5, "EXIT", red},
        {272, 288, 252, 6, "Network", navy},
    };
    for (const Button& b : buttons) {
        const bool with_icon = b.icon != 5;
        // The bottom row of the title screen: 234, 235 and 236.
        const double share = b.id >= 234 && b.id <= 236 ? 0.7 : 1.0;
        const double plate_h = b.h * share;
        Picture p = button_plate(b.w, b.h, b.plate, share);
        if (with_icon) button_icon(p, b.icon, plate_h);
        const double y = with_icon ? plate_h * 0.74 : plate_h * 0.5;
        const int pixels =
            std::min(int(plate_h * (with_icon ? 0.2 : 0.4)), int(b.w * 1.6 / (std::strlen(b.word) + 1)));
        words(p, b.word, b.w / 2.0 + 2, y + 2, pixels, Rgba{0, 0, 0, 0.6});
        words(p, b.word, b.w / 2.0, y, pixels, Rgba{255, 255, 255});
        if (!save(pictures + "/" + std::to_string(b.id) + ".png", p)) return false;
    }
    if (!save(pictures + "/203.png", zoom_picture(true)) || !save(pictures + "/195.png", zoom_picture(false)))
        return false;
    for (int id : {194, 196, 198, 199, 200, 202, 204, 205, 207, 208, 225, 244})
        if (!save(pictures + "/" + std::to_string(id) + ".png", map_button_icon(id))) return false;
    if (!save(pictures + "/227.png", key_face_picture()) || !save(pictures + "/232.png", jet_plan_picture()))
        return false;
    Picture strip(8 * 128, 128);
    for (int i = 0; i < 8; ++i) menu_icon(strip, i);
    if (!save(pictures + "/245.png", strip)) return false;
    Picture toolbar(20 * 64, 64);
    for (int k = 0; k < 20; ++k) toolbar_icon(toolbar, k);
    if (!save(pictures + "/274.png", toolbar)) return false;
    for (int k = 0; k < 3; ++k)
        if (!save(pictures + "/" + std::to_string(222 + k) + ".png", replay_icon(k))) return false;
    const std::string medal = base + "/profiles/graphics/medal.dds";
    if (!save_dds(medal.c_str(), medal_picture().image())) {
        std::fprintf(stderr, "make_content: cannot write %s\n", medal.c_str());
        return false;
    }
    if (!write_vehicle_cards(base)) return false;
    // The vehicle pictures window's categories, by the kind each shows.
    const std::pair<int, int> categories[] = {{247, 4}, {254, 8}, {251, 10}, {249, 9}, {253, 0}, {250, 12}};
    for (const auto& [id, type] : categories)
        if (!save(pictures + "/" + std::to_string(id) + ".png", category_picture(type))) return false;
    if (!save(pictures + "/262.png", all_types_picture()) || !save(pictures + "/257.png", remove_vehicle_picture()))
        return false;
    // The trackers the session windows offer: the small tracker of tools/tracker on this machine.
    if (!make_folders((base + "/network").c_str())) return false;
    // The local player's picture and the one a player without their own shows.
    for (const auto& [file, picture] :
         {std::pair<const char*, Picture>{"me.jpg", pilot_picture(Rgba{220, 190, 40}, Rgba{70, 110, 170})},
          std::pair<const char*, Picture>{"user.jpg", pilot_picture(Rgba{200, 200, 204}, Rgba{90, 100, 110})}}) {
        const std::string path = base + "/network/" + file;
        if (!save_jpeg(path.c_str(), picture.image(), 85)) {
            std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    if (std::FILE* f = std::fopen((base + "/network/trackers.txt").c_str(), "wb")) {
        std::fputs("Local tracker\nhttp://127.0.0.1:8502/cgi-bin/sessions.cgi\n", f);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "make_content: cannot write %s/network/trackers.txt\n", world);
        return false;
    }
    struct Track {
        const char* name;
        unsigned seed;
        int bars;
        double tempo;
        int root;
    };
    const Track tracks[] = {{"intro.mp3", 11, 8, 84, 0}, {"evening.mp3", 23, 8, 72, -2}, {"ridge.mp3", 37, 8, 96, 3}};
    for (const Track& t : tracks) {
        const std::string path = base + "/music/" + t.name;
        if (!music_write_mp3(path.c_str(), tune(t.seed, t.bars, t.tempo, t.root))) {
            std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool write_mission_picture(const std::string& path, bool dawn) {
    if (!save_jpeg(path.c_str(), mission_picture(dawn).image(), 90)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
