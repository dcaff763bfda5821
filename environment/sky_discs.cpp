// The sun disc with its glare squares, and the moon: a small half-sphere
// mesh lit from the sun so that it shows its phase, with a halo.
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "scene/light_node.h"

namespace {

// The squares stand this many disc sizes from the camera: 1076 m for the sun.
constexpr float kDiscDistance = 10.0f;
// The moon mesh lies this far from the camera, metres.
constexpr float kMoonDistance = 10000.0f;
// Cells along each side of the square moon mesh; 8 x 8 cells of six vertices put 384 entries in
// moon_mesh, which must have room for them.
constexpr int kMoonCells = 8;

// The push along z comes first, so the rotation swings the shape around the camera. Only the
// camera's position is added, not its turn, so the body keeps its direction and distance wherever
// the camera goes.
Matrix placed(float yaw, float pitch, float forward, const Matrix& camera) {
    Matrix m = matrix_translation(0, 0, forward) * matrix_rotation_yaw_pitch_roll(yaw, pitch, 0);
    m._41 += camera._41, m._42 += camera._42, m._43 += camera._43;
    return m;
}

void additive_states(RenderDevice& d, bool lighting) {
    d.set_render_state(rs_destblend, blend_one);
    d.set_render_state(rs_fogenable, 0);
    d.set_render_state(rs_lighting, lighting ? 1 : 0);
    sky_depth_begin(d);
    d.set_render_state(rs_cullmode, cull_none);
}

// Puts back fixed scene values, not those found on entry, so every path after additive_states must
// end here.
void restore_states(RenderDevice& d) {
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogenable, 1);
    d.set_render_state(rs_lighting, 1);
    sky_depth_end(d);
    d.set_render_state(rs_cullmode, uint32_t(app().cull_mode));
}

}  // namespace

// The fourth power narrows the glow: with glare 1, a dot product of 1 gives 100 but 0.5 gives only
// 6.25. Both vectors are expected to be of unit length.
float sky_glare_level(const Vec3& view, const Vec3& light_direction, float glare) {
    const float k = std::fabs(vec3_dot(view, light_direction));
    return k * k * k * k * 100 * glare;
}

int32_t sky_halo_grey(const Vec3& sun_direction, const Vec3& moon_direction, float glare) {
    // The first component of the moon direction is the sine of its elevation.
    const float h = -70 * vec3_dot(sun_direction, moon_direction) * moon_direction.x * glare;
    // Written as a negated test so that NaN also gives 0 and never reaches the integer conversion.
    // A full moon at the zenith with glare 1 gives 70.
    if (!(h > 0)) return 0;
    return int32_t(h > 255 ? 255 : h);
}

// Draws a square of side 2s around the origin of the current world transform; the caller sets
// texture, blending and transform first.
void SkyObject::sky_draw_glare_square(float s, uint32_t colour) {
    RenderDevice* d = sky_device();
    if (!d) return;
    const SkyQuadVertex quad[6] = {
        {-s, -s, 0, colour, 1, 1}, {s, -s, 0, colour, 0, 1}, {s, s, 0, colour, 0, 0},
        {s, s, 0, colour, 0, 0},   {-s, s, 0, colour, 1, 0}, {-s, -s, 0, colour, 1, 1},
    };
    d->set_fvf(fvf_xyz | fvf_diffuse | fvf_tex1);
    (void)d->draw_primitive_up(prim_triangle_list, 2, quad, sizeof(SkyQuadVertex));
}

void SkyObject::sky_render_sun() {
    RenderDevice* d = sky_device();
    if (!d) return;
    const SceneProxy& hub = scene_proxy();
    const Matrix& camera = sky_camera_world(hub);
    additive_states(*d, false);
    d->set_material(hub.materials[0]);
    d->set_texture(0, sun_texture);
    // The squares have fixed sizes, so the distance sets how large they look: doubling
    // sun_disc_size halves the distance and doubles the apparent size.
    d->set_transform(transform_world,
                     placed(hub.sun_azimuth, hub.sun_elevation, -kDiscDistance / sun_disc_size, camera));
    const float* lc = hub.light_colour;
    const uint32_t disc = sky_opaque(sky_byte(lc[0]), sky_byte(lc[1]), sky_byte(lc[2]));
    // The glare grows steeply as the view turns into the light.
    const Vec3 view(camera._31, camera._32, camera._33);
    const Vec3 light_dir = light ? light->light_record.direction : Vec3(0, 0, 1);
    const float g = sky_glare_level(view, light_dir, glare);
    // The level is already on the byte scale, so it multiplies the 0 to 1 light colour directly:
    // level 100 and colour 0.5 give 50.
    const uint32_t glow = sky_opaque(int32_t(g * lc[0]), int32_t(g * lc[1]), int32_t(g * lc[2]));
    // Blending adds the squares up, so the middle gets the disc and all three glows, while the
    // outermost ring gets one glow.
    sky_draw_glare_square(30, disc);
    sky_draw_glare_square(60, glow);
    sky_draw_glare_square(120, glow);
    sky_draw_glare_square(240, glow);
    restore_states(*d);
}

// The positions are flat; only the normals bulge like a half-sphere, which is enough for lighting
// to draw the phase. The disc size is baked in, so a change to it needs a rebuild.
void SkyObject::sky_build_moon_mesh() {
    const float c = 5000 * moon_disc_size;
    int n = 0;
    static const int kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < kMoonCells; ++i) {
        for (int j = 0; j < kMoonCells; ++j) {
            for (const auto& corner : kCorners) {
                const int dj = corner[0], di = corner[1];
                const float nx = float(j - 4 + dj) * 0.25f, ny = float(i - 4 + di) * 0.25f;
                // Grid corners outside the unit circle would give the root of a negative number:
                // at (-1, -1) the sum is -1, held at 0.
                const float nz = std::sqrt(std::fmax(1 - nx * nx - ny * ny, 0.0f));
                moon_mesh[n++] = {float(j - 4 + dj) * c, float(i - 4 + di) * c, -kMoonDistance, nx, ny, nz,
                                  float(j + dj) / 8, float(8 - i - di) / 8};
            }
        }
    }
    moon_vertex_count = n;
}

void SkyObject::sky_render_moon() {
    RenderDevice* d = sky_device();
    if (!d) return;
    const SceneProxy& hub = scene_proxy();
    const Matrix& camera = sky_camera_world(hub);
    additive_states(*d, true);
    d->set_material(hub.materials[0]);
    d->set_texture(0, moon_texture);
    // No forward push here, because the mesh vertices already carry the moon's distance in z.
    d->set_transform(transform_world, placed(moon_azimuth, moon_elevation, 0, camera));

    // Light 0 becomes sunlight on the moon for the mesh, then comes back.
    Light saved;
    const bool had_light = d->get_light(0, saved);
    const bool was_enabled = d->light_enabled(0);
    Light sunlight;
    sunlight.type = light_directional;
    sunlight.diffuse = ColorValue{1, 1, 1, 1};
    // The third row of the rotation points from the sun's place in the sky to the camera, matching
    // how placed() sets the sun out along negative z.
    const Matrix sun = matrix_rotation_yaw_pitch_roll(hub.sun_azimuth, hub.sun_elevation, 0);
    sunlight.direction = Vec3(sun._31, sun._32, sun._33);
    sunlight.range = 15000;
    d->set_light(0, sunlight);
    d->light_enable(0, true);
    d->set_fvf(fvf_xyz | fvf_normal | fvf_tex1);
    if (moon_vertex_count > 0) {
        (void)d->draw_primitive_up(prim_triangle_list, uint32_t(moon_vertex_count / 3), moon_mesh,
                                   sizeof(MoonVertex));
    }

    // The halo: brightest for a full moon high in the sky.
    const int32_t grey = sky_halo_grey(sun_direction, moon_direction, glare);
    // The halo squares have no normals and must show their vertex colour, so lighting goes off
    // after the mesh.
    d->set_render_state(rs_lighting, 0);
    d->set_texture(0, sun_texture);
    d->set_transform(transform_world,
                     placed(moon_azimuth, moon_elevation, -kDiscDistance / sun_disc_size, camera));
    const uint32_t halo = sky_opaque(grey, grey, grey);
    sky_draw_glare_square(50, halo);
    sky_draw_glare_square(100, halo);
    sky_draw_glare_square(200, halo);

    // The scene's own light shares this slot, so its values and its enabled flag, which the device
    // holds separately, both have to return before anything else is drawn.
    if (had_light) d->set_light(0, saved);
    d->light_enable(0, was_enabled);
    restore_states(*d);
}
