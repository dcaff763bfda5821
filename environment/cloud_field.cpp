// The cumulus field: 512 cloud positions on a square that drifts with the
// wind and wraps ahead of the camera, flat billboards for the far ones, 3-D
// clouds of camera-facing puffs for the nearest, and the cloud suck under them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/texture_cache.h"
#include "app/texture_load.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/random.h"

namespace {

// Scatters positions once at loading, then moves, sorts and draws them each frame. The order of
// the sprites array is the state the methods share: setting the cover sorts it by height, so the
// shown leading part holds the highest positions, and cloud_field_update sorts that part far to
// near, which puts the positions drawn as 3-D clouds at its end. cloud_field_render and
// cloud_field_suck_at rely on that order, on total and on the field matrix, so the update must run
// before them. Each 3-D cloud sorts and draws its own puffs in the same far to near way.
const Matrix kIdentity;

float draw_signed() { return 1.0f - 2.0f * float(msvc_rand()) / float(kMsvcRandMax); }

// A 2a by 2b rectangle at z = 0 facing the camera under the billboard matrix.
void make_quad(CloudVertex (&q)[6], float a, float b) {
    const CloudVertex v[6] = {{-a, b, 0, 0, 1, 0, 0, 0},   {a, b, 0, 0, 1, 0, 1, 0},  {-a, -b, 0, 0, 1, 0, 0, 1},
                              {a, -b, 0, 0, 1, 0, 1, 1},   {-a, -b, 0, 0, 1, 0, 0, 1}, {a, b, 0, 0, 1, 0, 1, 0}};
    for (int i = 0; i < 6; ++i) q[i] = v[i];
}

// The 2a by 2b quad of make_quad cut to the texture rectangle r (u0, v0, u1, v1): each
// corner keeps the place the whole quad gives its texture coordinates.
void make_cut_quad(CloudVertex (&q)[6], float a, float b, const float (&r)[4]) {
    make_quad(q, a, b);
    for (CloudVertex& v : q) {
        // Works only because make_quad gives coordinates of exactly 0 or 1. With a = 1000 and r[0]
        // = 0.25 the left edge moves from -1000 to -1000 + 2000 x 0.25 = -500.
        v.u = v.u == 0 ? r[0] : r[2];
        v.v = v.v == 0 ? r[1] : r[3];
        v.x = -a + 2 * a * v.u;
        v.y = b - 2 * b * v.v;
    }
}

const Matrix& billboard(const SceneProxy& hub) {
    return hub.camera_horizon_matrix ? *hub.camera_horizon_matrix : kIdentity;
}

void draw_quad(RenderDevice& d, const CloudVertex (&q)[6]) {
    (void)d.draw_primitive_up(prim_triangle_list, 2, q, sizeof(CloudVertex));
}

// Sorting moves sprites about, so the id rather than the array place ties one to its texture and
// 3-D cloud: 37.1 gives 37, hence texture 37 % 8 = 5.
int sprite_index(const CloudSprite& s) { return int(s.id[0]); }

// The planes that bound what the device's view and projection put on the screen, in world
// coordinates: a sphere wholly outside one of them has no pixel there. The field draws
// hundreds of sprites a frame (nine times over above the cloud base), many of them off the
// screen; each costs a draw and a texture change in the driver even when nothing is drawn.
class ViewVolume {
public:
    explicit ViewVolume(const RenderDevice& d) {
        const Matrix m = d.transform(transform_view) * d.transform(transform_projection);
        // Points are row vectors, so each clip coordinate is the dot product of the point with one
        // column of the product; sums of columns are then planes in world coordinates.
        const float col[4][4] = {{m._11, m._21, m._31, m._41},
                                 {m._12, m._22, m._32, m._42},
                                 {m._13, m._23, m._33, m._43},
                                 {m._14, m._24, m._34, m._44}};
        // x >= -w, x <= w, y >= -w, y <= w, 0 <= z <= w (clip space, depth 0..1).
        const int sides[5][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 0}};
        // Column 3 is w, so {0, 1} gives w + x >= 0. The fifth entry is z >= 0 alone; nothing is
        // tested against the far side, so what lies beyond it counts as inside.
        for (int i = 0; i < 5; ++i) {
            const int axis = sides[i][0], sign = sides[i][1];
            for (int k = 0; k < 4; ++k)
                plane_[i][k] = axis == 2 ? col[2][k] : col[3][k] + float(sign) * col[axis][k];
            // The planes are not normalised; their lengths scale the radius instead, so a plane of
            // length 2 rejects a sphere of radius 100 below -200.
            length_[i] = std::sqrt(plane_[i][0] * plane_[i][0] + plane_[i][1] * plane_[i][1] +
                                   plane_[i][2] * plane_[i][2]);
        }
    }
    /// Whether the sphere lies wholly outside the view.
    bool outside(float x, float y, float z, float radius) const {
        for (int i = 0; i < 5; ++i) {
            const float* p = plane_[i];
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < -radius * length_[i]) return true;
        }
        return false;
    }

private:
    float plane_[5][4] = {};
    float length_[5] = {};
};

// Farthest that the rotation and scale of m carry a corner of a 2a by 2b quad about its centre:
// the quad lies within that distance of where m places its centre.
float quad_reach(const Matrix& m, float a, float b) {
    float reach = 0;
    for (const float x : {-a, a}) {
        for (const float y : {-b, b}) {
            const Vec3 c = vec3_transform_normal(Vec3{x, y, 0}, m);
            reach = std::max(reach, std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z));
        }
    }
    return reach;
}

}  // namespace

void CumulusCloud::cumulus_generate_puffs() {
    const int n = std::clamp(puff_count, 0, kCumulusPuffs);
    for (int i = 0; i < n; ++i) {
        const float a = draw_signed() * 1.5707964f;
        const float b = draw_signed() * 3.1415927f;
        CumulusPuff& p = puffs[i];
        p.dx = std::cos(b) * std::cos(a);
        p.dy = std::sin(a);
        p.dz = std::sin(b) * std::cos(a);
        // ex serves both x and z, so with ex = 1250 and ey = 250 the puffs lie up to 625 m out and
        // 125 m up or down.
        p.x = 0.5f * ex * p.dx;
        p.y = 0.5f * ey * p.dy;
        p.z = 0.5f * ex * p.dz;
        p.texture = i % kCloudPuffTextures;
    }
    // ez sizes the puffs, not the cloud: 250 gives squares 500 m across.
    make_quad(quad, ez, ez);
}

void CumulusCloud::cumulus_sort_puffs() {
    const SceneProxy& hub = scene_proxy();
    const Matrix& view = hub.camera_view ? *hub.camera_view : kIdentity;
    const int n = std::clamp(puff_count, 0, kCumulusPuffs);
    for (int i = 0; i < n; ++i) {
        CumulusPuff& p = puffs[i];
        p.depth = vec3_transform_coord(Vec3{p.x + centre.x, p.y + centre.y, p.z + centre.z}, view).z;
    }
    // Depth writes are off while the field is drawn, so only this order puts near puffs over far
    // ones. centre must be current before the call.
    std::sort(puffs, puffs + n, [](const CumulusPuff& a, const CumulusPuff& b) { return a.depth > b.depth; });
}

void CumulusCloud::cumulus_render(const TextureHandle* puff_textures) {
    RenderDevice* d = sky_device();
    const int n = std::clamp(puff_count, 0, kCumulusPuffs);
    if (!d || n == 0) return;
    const SceneProxy& hub = scene_proxy();
    const Matrix& view = hub.camera_view ? *hub.camera_view : kIdentity;
    Matrix world = billboard(hub);
    const ViewVolume volume(*d);
    const float reach = quad_reach(world, ez, ez);
    d->set_fvf(fvf_xyz | fvf_normal | fvf_tex1);
    for (int i = 0; i < n; ++i) {
        const CumulusPuff& p = puffs[i];
        world._41 = p.x + centre.x;
        world._42 = p.y + centre.y;
        world._43 = p.z + centre.z;
        if (volume.outside(world._41, world._42, world._43, reach)) continue;
        // The world matrix turns the normals again, so the direction goes through the view
        // rotation first to offset the billboard's turn. The light then shades a puff by where it
        // sits on the cloud.
        const Vec3 normal = vec3_transform_normal(Vec3{p.dx, p.dy, p.dz}, view);
        for (CloudVertex& v : quad) v.nx = normal.x, v.ny = normal.y, v.nz = normal.z;
        d->set_transform(transform_world, world);
        d->set_texture(0, puff_textures[p.texture & (kCloudPuffTextures - 1)]);
        draw_quad(*d, quad);
    }
}

CloudField::CloudField() {
    material.diffuse = ColorValue{0.35f, 0.35f, 0.35f, 1};
    material.ambient = ColorValue{0.5f, 0.5f, 0.5f, 1};
    material.specular = ColorValue{0, 0, 0, 0};
    material.emissive = ColorValue{0.25f, 0.25f, 0.25f, 1};
    material.power = 0;
}

CloudField::~CloudField() { cloud_field_release(); }

bool CloudField::cloud_field_load() {
    // Runs before the scatter and draws random numbers too: 64 clouds x 40 puffs x 2 = 5120 with
    // the default count. Reordering these steps, or r1, r2 and r3, scatters the field differently
    // for the same seed.
    cloud_field_set_size(puff_size);
    for (int i = 0; i < kCloudSprites; ++i) {
        const float r1 = draw_signed(), r2 = draw_signed(), r3 = draw_signed();
        CloudSprite& s = sprites[i];
        s.x = r3 * half_size;
        s.y = r2 * 5.0f;
        s.z = r1 * half_size;
        s.id[0] = s.id[1] = s.id[2] = float(i) + 0.1f;
    }
    RenderDevice* d = sky_device();
    if (!d) return true;
    for (int i = 0; i < kCloudSpriteTextures; ++i) {
        char path[40];
        std::snprintf(path, sizeof path, "graphics\\cloud%d.dds", i);
        sprite_textures[i] = sky_load_texture(path, kTextureKindBrightness);
        // Measured once per load; without it the sprites keep their whole rectangles.
        if (!sprite_textures[i] || !sprite_cover_measure(*d, sprite_textures[i], sprite_covers[i]))
            sprite_covers[i] = SpriteCover{};
    }
    if (!load_texture_tiles(d, "graphics\\clouds.dds", puff_textures, 4, 4)) {
        for (TextureHandle& t : puff_textures) t = {};
    }
    return true;
}

void CloudField::cloud_field_set_size(float size) {
    // A size that is not finite becomes 1000; others are held to 1..100000. Each call draws new
    // random puffs, so the 3-D clouds change shape.
    puff_size = std::isfinite(size) ? std::clamp(size, 1.0f, 100000.0f) : 1000.0f;
    const float s = puff_size;
    make_quad(sprite_quad, s, s / 2);
    for (CumulusCloud& c : clouds) {
        c.ex = 1.25f * s;
        c.ey = 0.25f * s;
        c.ez = 0.25f * s;
        c.cumulus_generate_puffs();
    }
}

void CloudField::cloud_field_set_cover(float cover) {
    // A cover of 0.3 gives 153.6, cut to 153 positions, so cloud_field_get_cover then answers
    // about 0.299.
    const float n = std::isfinite(cover) ? std::clamp(cover, 0.0f, 1.0f) * kCloudSprites : 0.0f;
    sprite_count = std::min(int32_t(n), int32_t(kCloudSprites));
    // Puts back the height order that updates have turned into distance order, so that the shown
    // part holds the highest positions and not the farthest.
    cloud_field_sort_by_height();
}

float CloudField::cloud_field_get_cover() const { return float(sprite_count) / kCloudSprites; }

void CloudField::cloud_field_sort_by_height() {
    std::stable_sort(sprites, sprites + kCloudSprites,
                     [](const CloudSprite& a, const CloudSprite& b) { return a.y > b.y; });
}

void CloudField::cloud_field_update() {
    if (sprite_count == 0 && volumetric_count == 0) return;
    const SceneProxy& hub = scene_proxy();
    sprite_count = std::clamp(sprite_count, 0, kCloudSprites);
    volumetric_count = std::clamp(volumetric_count, 0, kCumulusClouds);
    // With 100 shown and 8 volumetric the total is 108: 100 flat and 8 in 3-D. At the cap of 512
    // the 3-D ones take places from the flat.
    total = std::min(sprite_count + volumetric_count, kCloudSprites);
    if (!app().paused) {
        field._41 += hub.wind_x * hub.sim_step;
        field._43 += hub.wind_z * hub.sim_step;
    }
    // The flat sprites reach half a puff size below their centre, so this lift sets their lower
    // edges near the cloud base.
    field._42 = hub.cloud_base - hub.origin_offset[1] + 0.5f * puff_size;

    const Matrix& cam = hub.camera_world ? *hub.camera_world : kIdentity;
    const float H = half_size;
    const float dx = cam._41 - field._41, dz = cam._43 - field._43;
    // Moves the field centre to the camera and the offsets the other way, so nothing moves in the
    // scene: with the centre at 0 and the camera at 10050, offset 300 becomes -9750 and the sum is
    // 300 again.
    if (std::fabs(dx) > H || std::fabs(dz) > H) {
        for (int i = 0; i < total; ++i) {
            sprites[i].x -= dx;
            sprites[i].z -= dz;
        }
        field._41 += dx;
        field._43 += dz;
    }
    // The square to fill is centred H ahead along the camera's forward axis, so with a level view
    // it runs from the camera to 2H in front.
    const float bx = cam._41 + H * cam._31 - field._41;
    const float bz = cam._43 + H * cam._33 - field._43;
    for (int i = 0; i < total; ++i) {
        CloudSprite& s = sprites[i];
        // For bx = 0 and H = 10000 an offset of 10200 becomes -9800. Each axis moves by at most
        // one field side a call.
        if (s.x > bx + H) s.x -= 2 * H;
        else if (s.x < bx - H) s.x += 2 * H;
        if (s.z > bz + H) s.z -= 2 * H;
        else if (s.z < bz - H) s.z += 2 * H;
        const float ox = s.x + field._41 - cam._41, oy = s.y + field._42 - cam._42, oz = s.z + field._43 - cam._43;
        s.distance = std::sqrt(ox * ox + oy * oy + oz * oz);
    }
    // Farthest first gives the drawing order and leaves the nearest volumetric_count positions at
    // the end, where the loop below takes them as 3-D clouds.
    std::sort(sprites, sprites + total,
              [](const CloudSprite& a, const CloudSprite& b) { return a.distance > b.distance; });
    for (int i = total - volumetric_count; i < total; ++i) {
        if (i < 0) continue;
        CumulusCloud& c = clouds[sprite_index(sprites[i]) % kCumulusClouds];
        c.centre = Vec3{field._41 + sprites[i].x, field._42 + sprites[i].y, field._43 + sprites[i].z};
        c.cumulus_sort_puffs();
    }
}

void CloudField::cloud_field_render() {
    RenderDevice* d = sky_device();
    if (!d) return;
    const SceneProxy& hub = scene_proxy();
    const App& a = app();
    const Matrix& cam = hub.camera_world ? *hub.camera_world : kIdentity;
    // In exponential fog this leaves exp(-2.3), about a tenth, of a cloud's own colour at the
    // visibility distance.
    float density = 2.3f / std::max(1.0f, hub.sky_visibility);
    if (a.layered_fog_pass) {
        const float top = hub.fog_alt - hub.origin_offset[1];
        const float lo = std::min(cam._42, field._42), hi = std::max(cam._42, field._42);
        if (lo > top) {
            density = 2.3f / hub.fog_max;
        } else if (hi < top) {
            density = 2.3f / hub.fog_air;
        } else {
            // The line of sight crosses the fog's top, so fog_air is stretched by the share of the
            // height inside the fog. With the camera at 0, the clouds at 1000, the top at 250 and
            // fog_air 5000 the result is 5000 x 1000 / 250 = 20000, unless fog_max is less.
            const float dy = std::fabs(field._42 - cam._42);
            const float t = std::max(1.0f, std::min(dy, top - lo));
            density = 2.3f / std::min(hub.fog_max, hub.fog_air * dy / t);
        }
    }
    if (!std::isfinite(density)) density = 2.3f / std::max(1.0f, hub.sky_visibility);
    d->set_render_state_float(rs_fogdensity, density);
    d->set_render_state(rs_cullmode, cull_none);
    d->set_render_state(rs_zwriteenable, 0);

    if (total > 0) {
        Material m = material;
        m.emissive = ColorValue{0.75f * hub.fog_colour[0], 0.75f * hub.fog_colour[1], 0.75f * hub.fog_colour[2], 1};
        d->set_material(m);
        d->set_fvf(fvf_xyz | fvf_normal | fvf_tex1);
        Matrix world = billboard(hub);
        const int flat = std::max(0, total - volumetric_count);
        const ViewVolume view(*d);
        const float reach = quad_reach(world, puff_size, puff_size / 2);
        // Each sprite is cut to what its texture can colour at the mip level it is read at.
        const SpriteView eye = sprite_view(d->transform(transform_view), d->transform(transform_projection),
                                           d->viewport(), d->sampler_state(0, samp_mipmaplodbias),
                                           d->sampler_state(0, samp_maxmiplevel));
        const float a = puff_size, b = puff_size / 2;
        const Vec3 across = Vec3{world._11, world._12, world._13} * (2 * a);
        const Vec3 down = Vec3{world._21, world._22, world._23} * (-2 * b);
        CloudVertex cut[6];
        auto draw_sprites = [&](int count, float ox, float oz) {
            for (int i = 0; i < count; ++i) {
                const CloudSprite& s = sprites[i];
                world._41 = s.x + field._41 + ox;
                world._42 = s.y + field._42;
                world._43 = s.z + field._43 + oz;
                if (view.outside(world._41, world._42, world._43, reach)) continue;
                const int texture = sprite_index(s) % kCloudSpriteTextures;
                const SpriteCover& cover = sprite_covers[texture];
                float rect[4];
                const Vec3 centre{world._41, world._42, world._43};
                const bool cut_here =
                    cover.levels > 0 && sprite_cover_rect(cover, sprite_cover_level(cover, eye, centre, across, down), rect);
                if (cut_here) make_cut_quad(cut, a, b, rect);
                d->set_transform(transform_world, world);
                d->set_texture(0, sprite_textures[texture]);
                draw_quad(*d, cut_here ? cut : sprite_quad);
            }
        };
        // From high above, eight copies of the field surround it, each one field side of 2H away.
        // They are drawn flat, the 3-D positions included, and before the middle one so that it
        // blends over them.
        if (hub.camera_altitude > hub.cloud_base + puff_size) {
            const float H = half_size;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    if (i != 0 || j != 0) draw_sprites(total, 2 * j * H, 2 * i * H);
                }
            }
        }
        draw_sprites(flat, 0, 0);
        m.emissive = ColorValue{0.5f * hub.fog_colour[0], 0.5f * hub.fog_colour[1], 0.5f * hub.fog_colour[2], 1};
        d->set_material(m);
        for (int i = flat; i < total; ++i) {
            clouds[sprite_index(sprites[i]) % kCumulusClouds].cumulus_render(puff_textures);
        }
    }
    // Gives the three changed states the app's own values again; an early return added above would
    // leave depth writes off.
    d->set_render_state_float(rs_fogdensity, 2.3f / std::max(1.0f, a.draw_distance));
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_zwriteenable, 1);
}

void CloudField::cloud_field_suck_at(float x, float y, float z, float& lift) const {
    if (!(suck_strength > 0.5f) || volumetric_count <= 0) return;
    const float s = puff_size > 0 ? puff_size : 1.0f;
    const float v = 1.0f - std::fabs(field._42 - y) / s;
    if (!(v > 0)) return;
    const int vol = std::min(volumetric_count, kCumulusClouds);
    // Takes the 3-D clouds nearest the camera, as the last update sorted them, wherever the point
    // asked about lies.
    for (int i = std::max(0, total - vol); i < total; ++i) {
        const float dx = sprites[i].x + field._41 - x, dz = sprites[i].z + field._43 - z;
        const float r = std::sqrt(dx * dx + dz * dz) / s;
        if (r >= 3.0f) continue;
        // r counts puff sizes. Straight below a cloud the factor is 1; the cosine turns negative
        // past r = 1.05, giving a ring of weak sink: at r = 2 about -0.99 x 0.07 = -0.07.
        lift += v * std::cos(1.5f * r) * std::exp(-r * r / 1.5f) * suck_strength;
    }
}

void CloudField::cloud_field_release() {
    for (TextureHandle& t : sprite_textures) sky_release_texture(t);
    for (SpriteCover& c : sprite_covers) c = SpriteCover{};
    RenderDevice* d = sky_device();
    for (TextureHandle& t : puff_textures) {
        if (t && d) d->release(t);
        t = {};
    }
}
