// Scenery-object heights: the local height texture near the camera (four
// texel reads) and, elsewhere, a small cache of object-frame height queries
// kept in absolute coordinates so it survives origin shifts.
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"

namespace {

constexpr int kHeightTexels = 512;           // texels on a side of the height texture
constexpr float kHeightTextureReach = 126.0f; // metres from the centre the texture answers
constexpr float kCacheReach = 5.0f;           // metres within which a cache entry answers
constexpr float kNoHeight = -1000000.0f;
constexpr float kHitThreshold = -100000.0f;

uint32_t since(uint32_t now, uint32_t then) {
    // Absolute difference of two ticks (the cache may meet ticks from either side).
    const int32_t d = int32_t(now - then);
    return uint32_t(d < 0 ? -d : d);
}

float texel_height(const uint8_t* bits, int pitch, int row, int col) {
    uint32_t t;
    std::memcpy(&t, bits + size_t(row) * size_t(pitch) + size_t(col) * 4, 4);
    return float(t & 0xFFFFFFu) / 256.0f;
}

}  // namespace

bool scene_proxy_cached_height(float x, float z, float& height) {
    SceneProxy& p = scene_proxy();
    if (!app().check_interface) return false;
    if (p.tick - p.height_cache_cleared > kHeightCacheLifeMs) {
        for (HeightCacheEntry& e : p.height_cache) e = HeightCacheEntry{};
        p.height_cache_cleared = p.tick;
    }
    const float qx = x + p.origin_offset[0], qz = z + p.origin_offset[2];
    int best = kHeightCacheSize - 1;
    for (int i = 0; i < kHeightCacheSize; ++i) {
        HeightCacheEntry& e = p.height_cache[i];
        if (since(p.tick, e.last_use) < kHeightCacheLifeMs) {
            if (std::fabs(e.point[0] - qx) < kCacheReach && std::fabs(e.point[2] - qz) < kCacheReach) {
                e.last_use = p.tick;
                const float h = e.point[1] - p.origin_offset[1];
                if (h > height) height = h;
                std::memcpy(p.surface_normal, e.normal, sizeof e.normal);
                p.found_object = e.object;
                return e.hit != 0;
            }
        } else if (i < best) {
            best = i;
        }
    }
    float h = kNoHeight;
    SceneFrame* found = nullptr;
    Scene* s = active_scene();
    if (s && s->land->objects_frame) s->land->objects_frame->scene_frame_height_at(x, z, h, found);
    HeightCacheEntry& e = p.height_cache[best];
    e.point[0] = qx;
    e.point[1] = h + p.origin_offset[1];
    e.point[2] = qz;
    std::memcpy(e.normal, p.surface_normal, sizeof e.normal);
    e.hit = h > kHitThreshold;
    e.last_use = p.tick;
    e.object = found;
    if (h > height) height = h;
    p.found_object = found;
    return e.hit != 0;
}

bool height_from_texels(const uint8_t* bits, int pitch, float x, float z, float cx, float cz, float& height,
                        Vec3& normal) {
    const SceneProxy& p = scene_proxy();
    const float u = x + p.origin_offset[0] - cx, v = z + p.origin_offset[2] - cz;
    if (!bits || std::fabs(u) >= kHeightTextureReach || std::fabs(v) >= kHeightTextureReach) return false;
    const float fr = 256.0f - 2.0f * v, fc = 2.0f * u + 256.0f;
    const int row = int(std::floor(fr)), col = int(std::floor(fc));
    // Within 126 m the four texels lie inside the 512 x 512 grid.
    if (row < 0 || col < 0 || row + 1 >= kHeightTexels || col + 1 >= kHeightTexels) return false;
    const float uu = fc - float(col), vv = fr - float(row);
    const float h00 = texel_height(bits, pitch, row, col), h01 = texel_height(bits, pitch, row, col + 1);
    const float h10 = texel_height(bits, pitch, row + 1, col), h11 = texel_height(bits, pitch, row + 1, col + 1);
    float a, b;
    if (vv > uu) {
        a = h11 - h10;
        b = h10 - h00;
    } else {
        a = h01 - h00;
        b = h11 - h01;
    }
    height = h00 + a * uu + b * vv - p.origin_offset[1] - p.height_texture_offset;
    normal = vec3_normalize(Vec3{-a, 0.5f, b});
    return true;
}

bool scene_proxy_local_height(float x, float z, float& height) {
    SceneProxy& p = scene_proxy();
    if (!app().check_interface) return false;
    if (p.camera_height_above_surface >= 100.0f) return scene_proxy_cached_height(x, z, height);
    // The height pass keeps the absolute centre it drew the texture around on the land.
    const float* centre = neighbours().land->height_centre;
    const float u = x + p.origin_offset[0] - centre[0];
    const float v = z + p.origin_offset[2] - centre[1];
    if (std::fabs(u) >= kHeightTextureReach || std::fabs(v) >= kHeightTextureReach)
        return scene_proxy_cached_height(x, z, height);
    RenderDevice* device = app().device.get();
    const TextureHandle surface = shared_resources().targets.height_surface;
    if (!device || !surface.id) return false;
    LockedRect rect;
    // Read only: a write lock would send the read-back pixels to the GPU again at the next use.
    if (!device->lock_rect(surface, 0, 0, nullptr, lock_readonly, rect)) return false;
    float h = 0;
    Vec3 n{0, 1, 0};
    const bool inside = height_from_texels(static_cast<const uint8_t*>(rect.bits), rect.pitch, x, z,
                                           centre[0], centre[1], h, n);
    (void)device->unlock_rect(surface, 0, 0);
    if (!inside) return false;
    p.surface_normal[0] = n.x;
    p.surface_normal[1] = n.y;
    p.surface_normal[2] = n.z;
    if (h > height) {
        height = h;
        return true;
    }
    return false;
}
