// The high overcast: one sheet of 19 x 19 quads at "[cloud_high]" that
// drifts with the wind and jumps back one quad when it has drifted a quad
// away, moving its texture with it so the picture stays where it was.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/texture_cache.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"

namespace {

// Keeps the sheet as one vertex grid whose positions stay as cloud_layer_build wrote them: the
// layer matrix carries the drift, and cloud_layer_recentre rewrites only the texture coordinates.
// Drawing needs both the built buffer and a picture from cloud_layer_set_cover, and is skipped
// while either is lacking. cloud_layer_update must come before cloud_layer_render for the position
// to be current. The cover is kept in whole eighths, so what is read back can differ from what was
// set.
constexpr int kReach = 9;  // quads on each side of the centre row and column

}  // namespace

CloudLayer::CloudLayer() {
    material.diffuse = ColorValue{0.35f, 0.35f, 0.35f, 1};
    material.ambient = ColorValue{0.5f, 0.5f, 0.5f, 1};
    material.specular = ColorValue{0, 0, 0, 0};
    material.emissive = ColorValue{0.25f, 0.25f, 0.25f, 1};
    material.power = 0;
}

CloudLayer::~CloudLayer() { cloud_layer_release(); }

bool CloudLayer::cloud_layer_build() {
    RenderDevice* d = sky_device();
    if (!d) return false;
    if (!buffer && !d->create_vertex_buffer(kCloudLayerCapacity * sizeof(CloudVertex), usage_writeonly,
                                            fvf_xyz | fvf_normal | fvf_tex1, pool_managed, buffer)) {
        log_failure("creating the cloud layer vertex buffer");
        buffer = {};
        return false;
    }
    auto* v = static_cast<CloudVertex*>(d->lock(buffer, 0, 0, 0));
    if (!v) {
        log_failure("locking the cloud layer vertex buffer");
        return false;
    }
    const float L = tile, t = texture_step;
    int n = 0;
    // 19 x 19 quads of 6 vertices make 2166, within the buffer's 2400. A reach of 10 would need 21
    // x 21 x 6 = 2646 and write past its end.
    for (int r = -kReach; r <= kReach; ++r) {
        for (int c = -kReach; c <= kReach; ++c) {
            // Corner numbers run from -9 to 10 and give both place and texture coordinates: at a
            // texture step of 0.5 two quads span the whole picture.
            const int corners[6][2] = {{c, r}, {c + 1, r}, {c + 1, r + 1}, {c + 1, r + 1}, {c, r + 1}, {c, r}};
            for (const auto& k : corners) {
                v[n++] = CloudVertex{k[0] * L, 0, k[1] * L, 0, 1, 0, t * float(k[0]), t * float(k[1])};
            }
        }
    }
    d->unlock(buffer);
    vertex_count = n;
    return true;
}

void CloudLayer::cloud_layer_set_cover(float cover) {
    sky_release_texture(texture);
    const float c = std::isfinite(cover) ? std::clamp(cover, 0.0f, 100.0f) : 0.0f;
    // The 0.25 lets a cover just short of an eighth still reach it: 0.49 gives 4.17 and so 4,
    // while 0.45 gives 3.85 and so 3.
    texture_index = int32_t(c * 8 + 0.25f);
    // The number is kept even with no device, so cloud_layer_get_cover still answers.
    if (texture_index == 0 || !sky_device()) return;
    char path[40];
    std::snprintf(path, sizeof path, "graphics\\clouds%d.dds", int(texture_index));
    App& a = app();
    if (!a.texture_cache.load_cached_texture(a.device.get(), TextureLoadFlags{a.use_mipmaps != 0, false}, path,
                                             texture, kTextureKindPlain, false)) {
        texture = {};
    }
}

float CloudLayer::cloud_layer_get_cover() const { return float(texture_index) / 8.0f; }

void CloudLayer::cloud_layer_update() {
    const SceneProxy& hub = scene_proxy();
    if (!app().paused) {
        layer._41 += hub.wind_x * hub.sim_step;
        layer._43 += hub.wind_z * hub.sim_step;
    }
    layer._42 = hub.cloud_high - hub.origin_offset[1];
    const float L = tile;
    if (layer._41 > L) cloud_layer_recentre(-L, 0);
    if (layer._43 > L) cloud_layer_recentre(0, -L);
    if (layer._41 < -L) cloud_layer_recentre(L, 0);
    if (layer._43 < -L) cloud_layer_recentre(0, L);
}

void CloudLayer::cloud_layer_recentre(float dx, float dz) {
    layer._41 += dx;
    layer._43 += dz;
    RenderDevice* d = sky_device();
    if (!d || !buffer) return;
    auto* v = static_cast<CloudVertex*>(d->lock(buffer, 0, 0, 0));
    if (!v) {
        log_failure("locking the cloud layer vertex buffer");
        return;
    }
    // Recentring by -20000 at the defaults gives du = -0.5. Each vertex now stands where its
    // neighbour one quad back stood, and takes that neighbour's u, so the picture does not jump.
    const float du = dx * texture_step / tile, dv = dz * texture_step / tile;
    for (int i = 0; i < vertex_count; ++i) {
        v[i].u += du;
        v[i].v += dv;
    }
    d->unlock(buffer);
}

void CloudLayer::cloud_layer_render() {
    RenderDevice* d = sky_device();
    if (!d || texture_index == 0 || !texture || !buffer) return;
    const SceneProxy& hub = scene_proxy();
    const App& a = app();
    Material m = material;
    m.emissive = ColorValue{0.5f * hub.fog_colour[0], 0.5f * hub.fog_colour[1], 0.5f * hub.fog_colour[2], 1};
    d->set_render_state_float(rs_fogdensity, 2.3f / std::max(1.0f, hub.sky_visibility));
    d->set_render_state(rs_cullmode, cull_none);
    // No depth is written, so the sheet cannot hide what is drawn after it.
    d->set_render_state(rs_zwriteenable, 0);
    d->set_material(m);
    d->set_texture(0, texture);
    d->set_transform(transform_world, layer);
    d->set_fvf(fvf_xyz | fvf_normal | fvf_tex1);
    d->set_stream_source(0, buffer, 0, sizeof(CloudVertex));
    (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(vertex_count / 3));
    d->set_render_state_float(rs_fogdensity, 2.3f / std::max(1.0f, a.draw_distance));
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_zwriteenable, 1);
}

void CloudLayer::cloud_layer_release() {
    if (buffer) sky_release_buffer(buffer);
    buffer = {};
    sky_release_texture(texture);
    vertex_count = 0;
}
