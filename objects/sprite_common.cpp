// What the sprite nodes share: the quad, the camera's pose from the hub, the
// light-sprite render states and the sway shear.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "objects/objects_local.h"
#include "platform/random.h"
#include "platform/render_device.h"

// Gives sprite nodes their quad, their placement and their ray test. The quad stands on its base
// at y = 0, and a matrix either turns it to the camera or leans it with wind or current. Camera,
// wind, origin offset and nearest ray distance are shared through scene_proxy(), with fallbacks
// for null camera and light pointers. For a ray, sprite_cloud_ray_near comes first, as it may
// reset the distance that keep_nearer_quad_hit then lowers.
void build_sprite_quad(SpriteVertex quad[6], float w, float h) {
    const float l = -w / 2, r = w / 2;
    const SpriteVertex v[6] = {
        {l, h, 0, 0xFFFFFFFFu, 0, 0}, {r, h, 0, 0xFFFFFFFFu, 1, 0}, {l, 0, 0, 0xFFFFFFFFu, 0, 1},
        {r, 0, 0, 0xFFFFFFFFu, 1, 1}, {l, 0, 0, 0xFFFFFFFFu, 0, 1}, {r, h, 0, 0xFFFFFFFFu, 1, 0},
    };
    std::copy(v, v + 6, quad);
}

// The rate falls with the root of the height: 2.5 gives sqrt(4) = 2, while heights from 10 up stay
// at 1.
float sprite_sway_rate(float h) {
    if (!(h > 0)) return 5.0f;  // flat or negative heights sway at the fastest rate
    return std::clamp(std::sqrt(10.0f / h), 1.0f, 5.0f);
}

float random_unit() { return float(msvc_rand()) / float(kMsvcRandMax); }

void load_sprite_texture(const char* path, TextureHandle& texture) {
    App& a = app();
    release_sprite_texture(texture);
    if (!a.device || !path || !path[0]) return;
    const TextureLoadFlags flags{a.use_mipmaps != 0, a.keep_texture_format != 0};
    (void)a.texture_cache.load_cached_texture(a.device.get(), flags, path, texture, kTextureKindKeyed, true);
}

void release_sprite_texture(TextureHandle& texture) {
    if (texture) (void)app().texture_cache.release_cached_texture(app().device.get(), texture);
}

void set_material_colour(Material& m, int r, int g, int b, int a) {
    const ColorValue c{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    m.diffuse = c;
    m.ambient = c;
}

Vec3 camera_world_position() {
    const Matrix* c = scene_proxy().camera_world;
    return c ? Vec3{c->_41, c->_42, c->_43} : Vec3();
}

Matrix camera_world_matrix() {
    const Matrix* c = scene_proxy().camera_world;
    return c ? *c : matrix_identity();
}

bool sprite_cloud_ray_near(const SceneFrame& node, int32_t count, const Vec3& dir, const Vec3& origin) {
    if (!node.enabled || !node.collidable || count <= 0) return false;
    // The cross product's length is the distance from the node to the ray's line only if dir has
    // unit length. Nodes behind the origin pass too.
    if (vec3_length(vec3_cross(node.scene_frame_pos() - origin, dir)) > node.radius) return false;
    SceneProxy& p = scene_proxy();
    // Outside nearest mode each node starts afresh; in that mode the distance of earlier hits
    // stands.
    if (!p.ray_nearest_mode) p.ray_nearest_distance = 1.0e6f;
    return true;
}

Matrix camera_yaw_matrix() {
    const Matrix* c = scene_proxy().camera_heading_matrix;
    return c ? *c : matrix_identity();
}

float light_sprite_scale(float camera_distance) {
    const float* fov = scene_proxy().camera_fov;
    const float f = fov ? *fov : kPi / 4;
    // With the default pi/4 the scale stays 1 up to a distance of about 127 and reaches 2 near
    // 509.
    return std::sqrt(std::max(0.01f * f * camera_distance, 1.0f));
}

Matrix light_sprite_matrix(float scale, const Vec3& at) {
    Matrix m = matrix_scaling(scale, scale, scale) * camera_world_matrix();
    // The product still carries the camera's own position, which has to be overwritten.
    m._41 = at.x, m._42 = at.y, m._43 = at.z;
    return m;
}

void begin_light_sprites(RenderDevice& d) {
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_ambient, kWhiteAmbient);
    d.set_render_state(rs_destblend, blend_one);
    // Black fog lets additive sprites fade out; a coloured fog would be added to the picture.
    d.set_render_state(rs_fogcolor, 0xFF000000u);
    d.set_render_state(rs_specularenable, 0);
}

// Sets the App's values and fixed defaults, not the states found by begin_light_sprites.
void end_light_sprites(RenderDevice& d) {
    const App& a = app();
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(a.cull_mode));
    d.set_render_state(rs_ambient, 0);
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogcolor, a.fog_colour);
    d.set_render_state(rs_specularenable, 0);
}

uint32_t scene_ambient_colour() {
    const Light* sun = static_cast<const Light*>(scene_proxy().sun_light);
    return sun ? color_from_floats(sun->ambient.r, sun->ambient.g, sun->ambient.b, 1) : kWhiteAmbient;
}

bool below_sea_zero(float scene_y) { return 0 > scene_y + scene_proxy().origin_offset[1]; }

void sway_shear(bool in_water, float rate, float& sx, float& sz) {
    const SceneProxy& p = scene_proxy();
    if (in_water) {
        sx = 0.25f * p.current_x;
        sz = 0.25f * p.current_z;
    } else {
        const float k = 0.05f * rate;
        sx = k * p.wind_x;
        sz = k * p.wind_z;
    }
}

Matrix sway_matrix(const Matrix& yaw, float a, float sx, float sz, const Vec3& at) {
    Matrix m = yaw;
    // Only the up row leans, so the base stays put: with a = 0 and sx = 0.25 a point at height 2
    // moves 0.5 along x.
    m._21 = (a + 1) * sx;
    m._22 = 1;
    m._23 = (a + 1) * sz;
    m._41 = at.x, m._42 = at.y, m._43 = at.z;
    return m;
}

bool hit_sprite_quad(const SpriteVertex quad[6], const Matrix& m, const Vec3& dir, const Vec3& origin, float& value,
                     Vec3& normal) {
    bool found = false;
    for (int t = 0; t < 2; ++t) {
        Vec3 c[3];
        for (int k = 0; k < 3; ++k) c[k] = vec3_transform_coord({quad[3 * t + k].x, quad[3 * t + k].y, quad[3 * t + k].z}, m);
        // Camera-facing quads are seen from either side.
        for (int side = 0; side < 2; ++side) {
            float v = 0;
            const bool hit = side == 0 ? ray_triangle_hit(origin, dir, c[0], c[1], c[2], v)
                                       : ray_triangle_hit(origin, dir, c[0], c[2], c[1], v);
            // Hits that count have negative values, so the greatest is the nearest: of -8 and -3
            // it keeps -3.
            if (hit && v < 0 && (!found || v > value)) {
                value = v;
                normal = vec3_normalize(vec3_cross(c[1] - c[0], c[2] - c[0]));
                if (side == 1) normal = -normal;
                found = true;
            }
        }
    }
    return found;
}

bool keep_nearer_quad_hit(const SpriteVertex quad[6], const Matrix& m, const Vec3& dir, const Vec3& origin,
                          SceneFrame* self, SceneFrame*& hit) {
    SceneProxy& p = scene_proxy();
    float value = 0;
    Vec3 normal;
    // The comparison is strict, so at equal distance the earlier node keeps the hit.
    if (!hit_sprite_quad(quad, m, dir, origin, value, normal) || !(-value < p.ray_nearest_distance)) return false;
    p.ray_nearest_distance = -value;
    hit_normal() = normal;
    hit = self;
    return true;
}
