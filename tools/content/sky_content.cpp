// The sky's demo content: the colour table, an invented star map, and the
// sun, moon, star, lightning, rain, hail, snow and thermal textures, all
// drawn here from fixed seeds so that every run writes the same bytes.
#include "sky_content.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"

namespace {

// A small deterministic generator (xorshift), independent of the game's own.
struct Seeded {
    uint32_t state;
    explicit Seeded(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() >> 8) / 16777216.0f; }  // 0..1
    float signed_unit() { return unit() * 2 - 1; }
};

float hash_noise(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Value noise over cells of cx by cy texels, wrapping every px and py cells.
float tiled_noise(float x, float y, float cx, float cy, int32_t px, int32_t py, uint32_t seed) {
    const float fx = x / cx, fy = y / cy;
    const int32_t ix = int32_t(std::floor(fx)), iy = int32_t(std::floor(fy));
    const float tx = fx - float(ix), ty = fy - float(iy);
    auto at = [&](int32_t i, int32_t j) { return hash_noise(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

uint32_t argb(float a, float r, float g, float b) {
    auto byte = [](float v) { return uint32_t(std::lround(clamp01(v) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

void put(Image& image, uint32_t x, uint32_t y, uint32_t colour) {
    uint8_t* p = image.bytes.data() + (size_t(y) * image.width + x) * 4;
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = uint8_t(colour >> 24);
}

// Makes a w x h A8R8G8B8 picture from `shade` (texel centre in -1..1 each way), saves it with mips.
template <class Shade>
bool write_texture(const std::string& path, uint32_t w, uint32_t h, Shade shade) {
    Image image;
    if (!make_image(image, w, h, kImageFormatA8R8G8B8, full_mip_count(w, h))) return false;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            put(image, x, y, shade(x, y, (float(x) + 0.5f) / float(w) * 2 - 1, (float(y) + 0.5f) / float(h) * 2 - 1));
        }
    }
    if (!generate_mips(image, 0) || !save_dds(path.c_str(), image)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Sun: a white-hot core in a soft yellowish corona; alpha is the brightness
// (the sky draws it additively through alpha).
bool write_sun(const std::string& path) {
    return write_texture(path, 128, 128, [](uint32_t, uint32_t, float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float core = r < 0.18f ? 1.0f : clamp01(1 - (r - 0.18f) / 0.06f);
        const float corona = std::pow(clamp01(1 - r), 3.0f) * 0.55f;
        const float a = clamp01(core + corona);
        return argb(a, 1.0f, 0.97f - 0.1f * (1 - core), 0.88f - 0.3f * (1 - core));
    });
}

// Moon: a grey disc with dark maria and small rimmed craters; transparent outside.
bool write_moon(const std::string& path) {
    struct Crater {
        float x, y, r;
    };
    std::vector<Crater> craters;
    Seeded rng(1969);
    for (int i = 0; i < 28; ++i) {
        const float r = 0.03f + 0.09f * std::pow(rng.unit(), 2.0f);
        craters.push_back({rng.signed_unit() * 0.8f, rng.signed_unit() * 0.8f, r});
    }
    return write_texture(path, 256, 256, [&](uint32_t x, uint32_t y, float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        if (r > 0.98f) return argb(0, 0, 0, 0);
        const float edge = clamp01((0.98f - r) / 0.02f);
        const float maria = tiled_noise(float(x), float(y), 40, 40, 64, 64, 7) * 0.6f +
                            tiled_noise(float(x), float(y), 13, 13, 64, 64, 8) * 0.4f;
        float grey = 0.78f - (maria > 0.55f ? (maria - 0.55f) * 1.1f : 0.0f);
        grey += (tiled_noise(float(x), float(y), 3, 3, 128, 128, 9) - 0.5f) * 0.06f;
        for (const Crater& c : craters) {
            const float d = std::sqrt((u - c.x) * (u - c.x) + (v - c.y) * (v - c.y)) / c.r;
            if (d < 0.85f) {
                grey -= 0.10f * (1 - d / 0.85f);  // the floor
            } else if (d < 1.1f) {
                grey += 0.12f * (1 - std::fabs(d - 0.97f) / 0.13f);  // the rim
            }
        }
        return argb(edge, grey, grey, grey * 0.98f);
    });
}

// Star: a small bright point with a faint glow; black and clear around it.
bool write_star(const std::string& path) {
    return write_texture(path, 32, 32, [](uint32_t, uint32_t, float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float b = clamp01(1.2f * std::exp(-r * r * 6.0f) + 0.3f * std::exp(-r * r * 2.0f) - 0.05f);
        return argb(b, b, b, b);
    });
}

// Lightning: a bolt from the top to the bottom by midpoint displacement, with
// branches, drawn as glowing lines on a clear ground.
void bolt_segments(Seeded& rng, float x0, float y0, float x1, float y1, float spread, int depth,
                   std::vector<float>& out, float width) {
    if (depth == 0) {
        out.insert(out.end(), {x0, y0, x1, y1, width});
        return;
    }
    const float mx = (x0 + x1) / 2 + rng.signed_unit() * spread, my = (y0 + y1) / 2;
    bolt_segments(rng, x0, y0, mx, my, spread / 2, depth - 1, out, width);
    bolt_segments(rng, mx, my, x1, y1, spread / 2, depth - 1, out, width);
    if (depth >= 3 && width > 0.5f && rng.unit() < 0.45f) {
        const float bx = mx + rng.signed_unit() * 0.5f, by = my + (y1 - y0) * (0.3f + 0.4f * rng.unit());
        bolt_segments(rng, mx, my, bx, by, spread / 2, depth - 2, out, width * 0.5f);
    }
}

bool write_bolt(const std::string& path, uint32_t seed) {
    Seeded rng(seed);
    std::vector<float> segments;
    bolt_segments(rng, rng.signed_unit() * 0.2f, -1.0f, rng.signed_unit() * 0.4f, 1.0f, 0.5f, 7, segments, 1.0f);
    return write_texture(path, 128, 256, [&](uint32_t, uint32_t, float u, float v) {
        float glow = 0;
        for (size_t i = 0; i < segments.size(); i += 5) {
            const float ax = segments[i], ay = segments[i + 1], bx = segments[i + 2], by = segments[i + 3];
            const float w = segments[i + 4];
            const float dx = bx - ax, dy = by - ay;
            const float t = clamp01(((u - ax) * dx + (v - ay) * dy) / std::fmax(dx * dx + dy * dy, 1e-6f));
            const float px = ax + dx * t - u, py = ay + dy * t - v;
            const float d = std::sqrt(px * px * 4 + py * py);  // texels are twice as wide across
            glow = std::fmax(glow, w * (std::exp(-d * d * 9000.0f) + 0.35f * std::exp(-d * d * 600.0f)));
        }
        return argb(clamp01(glow), 0.85f + 0.15f * glow, 0.88f + 0.12f * glow, 1.0f);
    });
}

// The particle textures are white; their alpha carries the shape (the sky
// draws them lit by the pass's ambient light).

// Rain drop: a thin vertical streak, brightest in its lower half.
bool write_drop(const std::string& path) {
    return write_texture(path, 32, 64, [](uint32_t, uint32_t, float u, float v) {
        const float across = std::exp(-u * u * 6.0f);
        const float along = clamp01(1 - std::fabs(v - 0.2f) / 0.8f);
        return argb(across * along, 0.9f, 0.95f, 1.0f);
    });
}

// Hail stone: a small bright ball with a darker rim.
bool write_hail(const std::string& path) {
    return write_texture(path, 32, 32, [](uint32_t, uint32_t, float u, float v) {
        const float r = std::sqrt(u * u + (v - 0.3f) * (v - 0.3f)) / 0.6f;
        return argb(r < 1 ? 0.95f - 0.35f * r * r : 0.0f, 1, 1, 1);
    });
}

// Snow flake: a soft six-armed star.
bool write_snow(const std::string& path) {
    return write_texture(path, 32, 32, [](uint32_t, uint32_t, float u, float v) {
        v -= 0.3f;
        const float r = std::sqrt(u * u + v * v) / 0.65f;
        const float arms = 0.5f + 0.5f * std::cos(6 * std::atan2(v, u));
        return argb(clamp01((1 - r) * (0.55f + 0.45f * arms) * 1.6f), 1, 1, 1);
    });
}

// Thermal: soft vertical streaks of shimmering air that tile both ways.
bool write_thermal(const std::string& path) {
    return write_texture(path, 128, 128, [](uint32_t x, uint32_t y, float, float) {
        // Cells long in v and narrow in u; 128 texels hold whole periods both ways.
        const float streaks = tiled_noise(float(x), float(y), 8, 64, 16, 2, 11) * 0.7f +
                              tiled_noise(float(x), float(y), 4, 32, 32, 4, 12) * 0.3f;
        return argb(clamp01((streaks - 0.35f) * 1.2f) * 0.6f, 1, 1, 1);
    });
}

// The colour table: deep blue day, warm sunrise and sunset, dark blue night,
// its rows symmetric about the zenith key 120.
bool write_color_map(const std::string& path) {
    struct Row {
        int r, g, b, a, key;
    };
    const Row light[3] = {{20, 30, 60, 255, 50}, {255, 150, 90, 0, 60}, {255, 250, 240, 0, 80}};
    const Row fog[3] = {{18, 28, 52, 127, 50}, {240, 150, 90, 127, 60}, {200, 220, 245, 110, 80}};
    const Row sky[3] = {{4, 8, 30, 255, 50}, {70, 80, 140, 170, 60}, {40, 110, 230, 70, 80}};
    std::string text;
    auto section = [&](const Row (&rows)[3], const char* tag) {
        // Morning rows, the same mirrored for the afternoon, then the night row closing the turn.
        const Row order[7] = {rows[0], rows[1], rows[2], {rows[2].r, rows[2].g, rows[2].b, rows[2].a, 160},
                              {rows[1].r, rows[1].g, rows[1].b, rows[1].a, 180},
                              {rows[0].r, rows[0].g, rows[0].b, rows[0].a, 190},
                              {rows[0].r, rows[0].g, rows[0].b, rows[0].a, 240}};
        for (const Row& r : order) {
            char line[96];
            std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%d\t%s\n", r.r, r.g, r.b, r.a, r.key, tag);
            text += line;
        }
    };
    section(light, "[light]");
    section(fog, "[fog]");
    section(sky, "[sky]");
    text += "140\t170\t220\t[high_fog]\n0\t0\t4\t[high_sky]\n";
    if (!save_file_atomically(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// An invented sky of 2000 stars: most are faint, a few bright (sizes by a
// power law), and they crowd along a tilted band like a galaxy's plane.
bool write_star_map(const std::string& path) {
    constexpr int kStars = 2000;
    Seeded rng(2005);
    std::string text = std::to_string(kStars) + "\n";
    for (int i = 0; i < kStars; ++i) {
        float first = rng.unit() * 360.0f - 180.0f;
        float second;
        if (rng.unit() < 0.45f) {
            // In the band: a great circle tilted 60 degrees, with a narrow spread.
            const float along = first / 57.29578f;
            const float off = (rng.unit() + rng.unit() + rng.unit() - 1.5f) * 8.0f;
            second = 57.29578f * std::asin(std::sin(along) * 0.866f) + off;
        } else {
            second = 57.29578f * std::asin(rng.signed_unit());  // even over the sphere
        }
        // Size 14 is some two pixels at the usual field of view.
        const float size = 14.0f * std::pow(1.0f - rng.unit() * 0.999f, -0.4f);
        char line[64];
        std::snprintf(line, sizeof line, "%.3f\t%.3f\t%.3f\n", size < 48.0f ? size : 48.0f, first, second);
        text += line;
    }
    if (!save_file_atomically(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_sky_content(const char* world) {
    const std::string graphics = std::string(world) + "/graphics/";
    if (!make_folders(graphics.c_str())) {
        std::fprintf(stderr, "make_content: cannot create %s\n", graphics.c_str());
        return false;
    }
    bool ok = write_color_map(graphics + "color_map.txt") && write_star_map(graphics + "star_map.txt");
    ok = ok && write_sun(graphics + "sun.dds") && write_moon(graphics + "moon.dds") && write_star(graphics + "star.dds");
    for (uint32_t i = 0; ok && i < 4; ++i) ok = write_bolt(graphics + "thund" + std::to_string(i) + ".dds", 71 + i);
    return ok && write_drop(graphics + "drop.dds") && write_hail(graphics + "hail.dds") &&
           write_snow(graphics + "snow.dds") && write_thermal(graphics + "thermal.dds");
}
