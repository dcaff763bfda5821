// The pictures every world's surfaces reflect and ripple with: the day and
// night reflection cube maps of a clear sky over dark ground, and the grey
// ripple heights the bumped surfaces turn into their du/dv map.
#include "reflection_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content_file.h"
#include "platform/image.h"
#include "terrain_content.h"

namespace {

constexpr uint32_t kCubeSize = 64;
constexpr uint32_t kBumpSize = 256;

struct Sky {
    float zenith[3], horizon[3], ground[3];
};

// Day: deep blue overhead, pale haze at the horizon, dark olive ground.
constexpr Sky kDay = {{0.22f, 0.42f, 0.78f}, {0.78f, 0.85f, 0.92f}, {0.22f, 0.24f, 0.18f}};
// Night: the same shape, a few percent as bright.
constexpr Sky kNight = {{0.01f, 0.015f, 0.04f}, {0.05f, 0.06f, 0.09f}, {0.01f, 0.01f, 0.01f}};

// The colour seen along a direction whose height component is y (-1..1).
void sky_colour(const Sky& s, float y, float out[3]) {
    const float up = std::clamp(y, 0.0f, 1.0f), haze = std::pow(1.0f - up, 4.0f);
    const float down = std::clamp(-y * 8.0f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
        const float sky = s.zenith[c] + (s.horizon[c] - s.zenith[c]) * haze;
        out[c] = sky + (s.ground[c] - sky) * down;
    }
}

// The direction's height component at texel (x, y) of a face, in the order +x, -x, +y, -y, +z, -z
// with y up, rows running downwards on the side faces.
float face_height(uint32_t face, uint32_t x, uint32_t y) {
    const float s = (x + 0.5f) / kCubeSize * 2 - 1, t = (y + 0.5f) / kCubeSize * 2 - 1;
    const float length = std::sqrt(1 + s * s + t * t);
    if (face == 2) return 1 / length;
    if (face == 3) return -1 / length;
    return -t / length;
}

bool write_cube(const std::string& path, const Sky& sky) {
    Image image;
    if (!make_image(image, kCubeSize, kCubeSize, kImageFormatA8R8G8B8, 1, 6)) return false;
    for (uint32_t face = 0; face < 6; ++face) {
        uint8_t* texels = image.bytes.data() + image_level_offset(image, face, 0);
        for (uint32_t y = 0; y < kCubeSize; ++y)
            for (uint32_t x = 0; x < kCubeSize; ++x) {
                float c[3];
                sky_colour(sky, face_height(face, x, y), c);
                const uint32_t argb = content_argb(1, c[0], c[1], c[2]);
                uint8_t* t = texels + (size_t(y) * kCubeSize + x) * 4;
                t[0] = uint8_t(argb), t[1] = uint8_t(argb >> 8), t[2] = uint8_t(argb >> 16), t[3] = 255;
            }
    }
    if (save_dds(path.c_str(), image)) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

// Soft ripple heights that tile, grey around mid-level.
bool write_bump(const std::string& path) {
    Image image;
    if (!make_image(image, kBumpSize, kBumpSize, kImageFormatA8R8G8B8)) return false;
    for (uint32_t y = 0; y < kBumpSize; ++y)
        for (uint32_t x = 0; x < kBumpSize; ++x) {
            const double h = terrain_fbm(x / 32.0, y / 32.0, 4, 7307, int(kBumpSize / 32));
            const auto v = uint8_t(std::clamp(std::lround(128 + 90 * h), 0L, 255L));
            uint8_t* t = image.bytes.data() + (size_t(y) * kBumpSize + x) * 4;
            t[0] = t[1] = t[2] = v, t[3] = 255;
        }
    if (save_jpeg(path.c_str(), image, 90)) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool write_reflection_content(const char* world) {
    const auto path = [&](const char* content) { return content_path(world, content).string(); };
    std::error_code ec;
    std::filesystem::create_directories(content_path(world, "graphics"), ec);
    return write_cube(path("graphics\\refmap.dds"), kDay) && write_cube(path("graphics\\refnight.dds"), kNight) &&
           write_bump(path("graphics\\bump.jpg"));
}
