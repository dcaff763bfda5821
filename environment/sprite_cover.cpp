// What of a sprite's rectangle its texture can colour. The cumulus sprites'
// borders are transparent texels, which the alpha test throws away only
// after the driver has shaded them; cut to the part that bilinear reads of
// texels with alpha can reach, a quad draws the same pixels for less work.
// Coarser mip levels smear the alpha further out, so the reach is kept a
// level at a time and a sprite takes the one of the coarsest level it can be
// read at for its size on the screen.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "environment/environment_local.h"
#include "platform/render_device.h"

namespace {

// The texture coordinates that a bilinear read of texels first..last (of n along
// one side) gives weight to: half a texel beyond each. With wrapped addressing,
// a covered texel on one border reaches over onto the other border as well.
void reach(int first, int last, int n, float& lo, float& hi) {
    lo = std::max(0.0f, (float(first) - 0.5f) / float(n));
    hi = std::min(1.0f, (float(last) + 1.5f) / float(n));
    if (first == 0) hi = 1;
    if (last == n - 1) lo = 0;
}

}  // namespace

void sprite_cover_add_level(SpriteCover& c, int level, uint32_t width, uint32_t height, const uint8_t* alpha,
                            size_t texel_bytes, size_t pitch) {
    if (level != c.levels || level >= kSpriteCoverLevels || !alpha || width == 0 || height == 0) {
        c.levels = 0;  // out of order or unreadable: the whole rectangle from now on
        return;
    }
    int x0 = int(width), x1 = -1, y0 = int(height), y1 = -1;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = alpha + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            if (row[size_t(x) * texel_bytes] == 0) continue;
            x0 = std::min(x0, int(x)), x1 = std::max(x1, int(x));
            y0 = std::min(y0, int(y)), y1 = std::max(y1, int(y));
        }
    }
    float* r = c.rect[level];
    if (level == 0) c.width = width, c.height = height;
    if (level > 0) {
        std::copy(c.rect[level - 1], c.rect[level - 1] + 4, r);
    } else {
        r[0] = r[1] = 1, r[2] = r[3] = 0;  // nothing yet
    }
    if (x1 >= 0) {
        float u0, u1, v0, v1;
        reach(x0, x1, int(width), u0, u1);
        reach(y0, y1, int(height), v0, v1);
        r[0] = std::min(r[0], u0), r[1] = std::min(r[1], v0);
        r[2] = std::max(r[2], u1), r[3] = std::max(r[3], v1);
    }
    ++c.levels;
}

bool sprite_cover_measure(RenderDevice& d, TextureHandle t, SpriteCover& out) {
    out = SpriteCover{};
    const uint32_t levels = d.level_count(t);
    if (levels == 0 || levels > uint32_t(kSpriteCoverLevels)) return false;
    for (uint32_t level = 0; level < levels; ++level) {
        SurfaceDesc desc;
        if (!d.get_level_desc(t, level, desc)) return false;
        // Only the formats the sprite loader makes with alpha are read; others keep the whole square.
        size_t bytes = 0, alpha_byte = 0;
        if (desc.format == fmt_a8r8g8b8) {
            bytes = 4, alpha_byte = 3;
        } else {
            out = SpriteCover{};
            return false;
        }
        LockedRect r;
        if (!d.lock_rect(t, level, 0, nullptr, lock_readonly, r) || !r.bits) {
            out = SpriteCover{};
            return false;
        }
        sprite_cover_add_level(out, int(level), desc.width, desc.height,
                               static_cast<const uint8_t*>(r.bits) + alpha_byte, bytes, size_t(r.pitch));
        (void)d.unlock_rect(t, level, 0);
    }
    return out.levels == int(levels);
}

SpriteView sprite_view(const Matrix& view, const Matrix& projection, const Viewport& viewport, uint32_t lod_bias_bits,
                       uint32_t max_mip_level) {
    SpriteView v;
    // Only a perspective projection is bounded here; an orthographic one (the shadow map's)
    // draws the whole squares.
    if (projection._34 != 1 || projection._44 != 0 || max_mip_level != 0) return v;
    Matrix inverse;
    if (!matrix_inverse(inverse, view)) return v;
    const float fx = std::fabs(projection._11) * 0.5f * float(viewport.width);
    const float fy = std::fabs(projection._22) * 0.5f * float(viewport.height);
    const float f = std::min(fx, fy);
    float bias = 0;
    static_assert(sizeof bias == sizeof lod_bias_bits);
    std::memcpy(&bias, &lod_bias_bits, sizeof bias);
    if (!(f > 0) || !std::isfinite(f) || !std::isfinite(bias)) return v;
    v.eye = {inverse._41, inverse._42, inverse._43};
    v.pixels_per_tangent = f;
    v.lod_bias = bias;
    v.bounded = true;
    return v;
}

int sprite_cover_level(const SpriteCover& c, const SpriteView& view, const Vec3& centre, const Vec3& across,
                       const Vec3& down) {
    const int last = c.levels - 1;
    if (last <= 0 || !view.bounded) return std::max(last, 0);
    float far_sq = 0;
    for (const float x : {-0.5f, 0.5f})
        for (const float y : {-0.5f, 0.5f}) far_sq = std::max(far_sq, vec3_length_sq(centre + x * across + y * down - view.eye));
    const Vec3 normal = vec3_cross(across, down);
    const float normal_length = vec3_length(normal);
    if (!(normal_length > 0)) return last;
    const float plane_distance = std::fabs(vec3_dot(normal, centre - view.eye)) / normal_length;
    if (!(plane_distance > 0)) return last;
    // One pixel spans at most 1 / f radians, so at most r / f metres across the line of sight at
    // distance r, and r / f / cos(b) = r^2 / (f d) along a plane d from the eye.
    const float metres = far_sq / (view.pixels_per_tangent * plane_distance);
    // Texels of level 0 a metre along the plane, at most: the inverse of the smallest stretch
    // of the texel-to-scene map, whose columns are the sides per texel.
    const Vec3 cu = across * (1 / float(std::max(c.width, 1u))), cv = down * (1 / float(std::max(c.height, 1u)));
    const float a = vec3_dot(cu, cu), b = vec3_dot(cu, cv), d = vec3_dot(cv, cv);
    const float half_trace = 0.5f * (a + d), det = a * d - b * b;
    const float least = half_trace - std::sqrt(std::max(half_trace * half_trace - det, 0.0f));
    if (!(least > 0)) return last;
    const float lod = std::log2(metres / std::sqrt(least)) + view.lod_bias;
    if (!std::isfinite(lod)) return last;
    // Trilinear reads take the level below the LOD and the next. A quarter level to spare for
    // the driver's LOD, taken from differences over neighbouring pixels and a quick logarithm.
    const float level = std::floor(lod + 0.25f) + 1;
    return level <= 0 ? 0 : level >= float(last) ? last : int(level);
}

bool sprite_cover_rect(const SpriteCover& c, int level, float rect[4]) {
    rect[0] = rect[1] = 0, rect[2] = rect[3] = 1;
    if (level < 0 || level >= c.levels) return false;
    const float* r = c.rect[level];
    if (!(r[0] < r[2]) || !(r[1] < r[3])) return false;  // nothing shows: keep the whole rectangle, as drawn before
    std::copy(r, r + 4, rect);
    return true;
}
