// Under water: the animated caustics the terrain and object passes lay over
// what they draw, and the shafts of sunlight that slant down from the surface
// in front of the camera.
#include <cmath>

#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sea_local.h"
#include "environment/sky_local.h"
#include "scene/mesh_node_pass.h"

namespace {

// Stands in for the hub's camera matrices when their pointers are null.
const Matrix kIdentity;

// This frame's drift of the surface water: with the wind while the waves are
// live, with the current otherwise, metres.
void surface_step(const SceneProxy& hub, float& dx, float& dz) {
    if (sea_waves_live()) {
        dx = hub.frame_time * std::sin(hub.wind_direction);
        dz = hub.frame_time * std::cos(hub.wind_direction);
    } else {
        dx = hub.frame_time * hub.current_x;
        dz = hub.frame_time * hub.current_z;
    }
}

}  // namespace

void SeaObject::sea_update_caustics() {
    const SceneProxy& hub = sea_hub();
    // Twenty pictures a second in a loop of 32, so it repeats every 1.6 s: a sea_time of 2.0 gives
    // 40, which shows picture 8. The wrap is done in double before the cast, so a long-running
    // clock cannot overflow the int32_t. sea_render_near draws with the picture chosen here.
    const double frames = std::floor(double(sea_time) * 20.0);
    caustics_frame = std::isfinite(frames) ? int32_t(std::fmod(frames, 32.0)) : 0;
    // fmod keeps the sign of its input, so a negative time gives -31..0 and needs lifting back
    // into range.
    if (caustics_frame < 0) caustics_frame += 32;
    if (!app().paused) {
        float dx = 0, dz = 0;
        surface_step(hub, dx, dz);
        caustic_drift_x += dx;
        caustic_drift_z += dz;
    }
    const float s = patch > 0 ? 5.0f / patch : 1.0f;
    const Matrix& view = hub.camera_view ? *hub.camera_view : kIdentity;
    const Matrix& cam = hub.camera_world ? *hub.camera_world : kIdentity;
    // The transposed view rotation undoes the camera's turn, and the quarter turn about x then
    // lays the picture on the ground plane: world x becomes the first coordinate and -z the
    // second, both scaled by s.
    Matrix m = matrix_transpose(view) * matrix_rotation_x(kPi / 2) * matrix_scaling(s, s, s);
    // The drift is reduced by whole multiples of 64 texture repeats, which does not show on a
    // repeating texture and keeps the offset small. The second coordinate runs along -z, hence the
    // opposite signs there.
    m._41 = s * cam._41 - std::fmod(s * caustic_drift_x, 64.0f);
    m._42 = -s * cam._43 + std::fmod(s * caustic_drift_z, 64.0f);
    caustics_matrix = m;

    NodePassResources& r = node_pass_resources();
    r.wave_frame = caustics_frame;
    r.caustic_matrix = caustics_matrix;
    sea_publish_wave_frame(caustics_frame);
}

void SeaObject::sea_render_near() {
    RenderDevice* d = sea_device();
    if (!d) return;
    const SceneProxy& hub = sea_hub();
    const App& a = app();
    const Matrix& cam = hub.camera_world ? *hub.camera_world : kIdentity;
    // The light's direction is turned round to point towards the sun; without a sun light the last
    // direction stays in use.
    if (const auto* sun = static_cast<const Light*>(hub.sun_light)) {
        sun_direction = Vec3{-sun->direction.x, -sun->direction.y, -sun->direction.z};
    }
    const Vec3 L = sun_direction;
    const Vec3 R{cam._11, cam._12, cam._13};
    const Vec3 F{cam._31, cam._32, cam._33};
    const float surface = hub.sea_level - hub.origin_offset[1];
    // From the camera, follow the light up to the surface and then go 20 units ahead: with the
    // surface 10 above and L.y at 0.5, f is 20. The floor of 0.01 keeps the division finite when
    // the sun is at or below the horizon.
    const float ly = std::max(0.01f, L.y);
    const float f = (surface - cam._42) / ly;
    const float cx = f * L.x + cam._41 + 20.0f * F.x;
    const float cz = f * L.z + cam._43 + 20.0f * F.z;

    float dx = 0, dz = 0;
    surface_step(hub, dx, dz);
    // The wrap in the loop below moves a shaft by at most 20 per axis and frame, so after a jump
    // of the centre the shafts are carried along with it instead of trailing for several frames.
    if (std::fabs(cx - last_shaft_centre_x) > 50.0f) dx += cx - last_shaft_centre_x;
    if (std::fabs(cz - last_shaft_centre_z) > 50.0f) dz += cz - last_shaft_centre_z;
    last_shaft_centre_x = cx;
    last_shaft_centre_z = cz;

    const Vec3 S{0, surface, 0};
    // A strip one unit wide along the camera's right, running 40 units down the light from the
    // surface. Alpha is 0 at both ends and 128 half way, so neither end shows an edge.
    const Vec3 P[6] = {S, S + R, S - 20.0f * L, S - 20.0f * L + R, S - 40.0f * L, S - 40.0f * L + R};
    const uint32_t alpha[6] = {0, 0, 128, 128, 0, 0};
    SkyQuadVertex v[6];
    for (int i = 0; i < 6; ++i) v[i] = SkyQuadVertex{P[i].x, P[i].y, P[i].z, color_argb(alpha[i], 255, 255, 255), 0, 0};

    // With additive blending, black fog makes distant shafts fade to nothing; the scene's fog
    // colour would be added as a glow.
    d->set_render_state(rs_fogcolor, 0xFF000000);
    d->set_render_state(rs_cullmode, cull_none);
    d->set_render_state(rs_zwriteenable, 0);
    d->set_render_state(rs_destblend, blend_one);
    d->set_material(hub.materials[0]);
    d->set_texture(0, sea_wave_texture(caustics_frame));
    d->set_fvf(fvf_xyz | fvf_diffuse | fvf_tex1);
    for (int i = 0; i < kSeaShafts; ++i) {
        if (!a.paused) {
            shaft_x[i] += dx;
            shaft_z[i] += dz;
        }
        if (shaft_x[i] < cx - 10.0f) shaft_x[i] += 20.0f;
        else if (shaft_x[i] > cx + 10.0f) shaft_x[i] -= 20.0f;
        if (shaft_z[i] < cz - 10.0f) shaft_z[i] += 20.0f;
        else if (shaft_z[i] > cz + 10.0f) shaft_z[i] -= 20.0f;
        d->set_transform(transform_world, matrix_translation(shaft_x[i], 0, shaft_z[i]));
        if (!a.paused) {
            // The texture slides along the shafts; whole turns are dropped so
            // that the coordinates keep their precision over a long run.
            shaft_u += 0.1f;
            shaft_u -= std::floor(shaft_u);
        }
        // Odd corners are the ones offset by R, so a shaft spans 0.1 of the texture across its
        // width.
        for (int k = 0; k < 6; ++k) v[k].u = shaft_u + ((k & 1) ? 0.1f : 0.0f);
        (void)d->draw_primitive_up(prim_triangle_strip, 4, v, sizeof(SkyQuadVertex));
    }
    // Put back what was changed above, since later draws rely on the usual states.
    d->set_render_state(rs_fogcolor, a.fog_colour);
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_zwriteenable, 1);
    d->set_render_state(rs_destblend, blend_invsrcalpha);
}
