// Drawing the sea: the program pair of the current mode, one sea draw with
// its constants and textures, and the choice between the far mesh, the
// terrain's flattened water with the sea programs, and plain flat water.
#include <cmath>

#include "app/scene_forwarding.h"
#include "app/scene_proxy_resources.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sea_local.h"

const SeaProgramPair kSeaProgramPairs[8] = {
    {true, true, true, 151, 142, 0, 0, 1341, 1345},  {true, true, false, 150, 141, 0, 0, 1340, 1344},
    {true, false, true, 154, 145, 0, 0, 1342, 1346}, {true, false, false, 156, 147, 0, 0, 1343, 1347},
    {false, true, true, 168, 169, 1331, 1336},   {false, true, false, 167, 166, 1330, 1335},
    {false, false, true, 164, 165, 1332, 1337},  {false, false, false, 162, 163, 1333, 1338},
};

const SeaProgramPair& sea_program_pair(bool fft, bool reflection, bool refraction) {
    for (const SeaProgramPair& p : kSeaProgramPairs) {
        if (p.fft == fft && p.reflection == reflection && p.refraction == refraction) return p;
    }
    return kSeaProgramPairs[7];
}

namespace {

const Matrix kIdentity;

// Row-vector matrix transposed into four constant registers.
void put_transposed(float* out, const Matrix& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m.m[c][r];
    }
}

void put4(float* out, float x, float y, float z, float w) {
    out[0] = x, out[1] = y, out[2] = z, out[3] = w;
}

}  // namespace

TextureHandle sea_wave_texture(int frame) { return shared_resources().wave_textures[frame & (kWaveTextureCount - 1)]; }

void sea_publish_wave_frame(int frame) { shared_resources().wave_frame = frame; }

void SeaObject::sea_select_shaders() {
    const SeaProgramPair& p = sea_program_pair(fft_on, use_refmap, use_refrac);
    vertex_program = p.vertex;
    pixel_program = p.pixel;
    far_pixel_program = p.far_pixel;
    far_dull_program = p.far_dull;
    calm_pixel_program = p.calm;
    unwaked_pixel_program = p.unwaked;
}

bool sea_glint_in_view(const Matrix& v, const Matrix& p, const Vec3& sun, const Vec3& normal, float eye_drop,
                       float k_fresn) {
    if (!(p._11 > 0) || !(p._22 > 0) || !std::isfinite(eye_drop)) return true;
    // The lookup's first texel above 0 and the read that starts to take it (linear filter).
    const float e2 = 250.0f * (sea_fresnel_exponent(k_fresn) / -8.0f);
    const float first = std::ceil(float(kSeaLookupTexels - 1) * std::pow(1.0f / 255.0f, 1.0f / e2));
    const float least = (first - 0.5f) / float(kSeaLookupTexels) - 0.01f;
    // The eye vector of rays through a grid over the screen, as the pixel programs
    // lower it; between grid points the specular term changes by at most the
    // eye vector's change over its distance from the sun.
    constexpr int kCols = 64, kRows = 36;
    const Vec3 right{v._11, v._21, v._31}, up{v._12, v._22, v._32}, ahead{v._13, v._23, v._33};
    Vec3 eye[kRows + 1][kCols + 1];
    float term[kRows + 1][kCols + 1], gap[kRows + 1][kCols + 1];
    bool under[kRows + 1][kCols + 1];
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            const float x = -1.0f + 2.0f * float(c) / kCols, y = 1.0f - 2.0f * float(r) / kRows;
            Vec3 d = ahead + right * (x / p._11) + up * (y / p._22);
            d = d * (1.0f / vec3_length(d));
            Vec3 w = d;
            w.y -= eye_drop * vec3_dot(d, ahead);
            const float wl = vec3_length(w);
            if (!(wl > 1e-4f)) return true;
            const Vec3 e = w * (1.0f / wl);
            const Vec3 h = sun - e;
            const float hl = vec3_length(h);
            eye[r][c] = e;
            gap[r][c] = hl;
            term[r][c] = hl > 0 ? vec3_dot(h, normal) / hl : 1.0f;
            under[r][c] = d.y < 0;
        }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int rs[4] = {r, r, r + 1, r + 1}, cs[4] = {c, c + 1, c, c + 1};
            bool water = false;
            float most = -2.0f, nearest = 4.0f, reach = 0.0f;
            for (int i = 0; i < 4; ++i) {
                water = water || under[rs[i]][cs[i]];
                most = std::max(most, term[rs[i]][cs[i]]);
                nearest = std::min(nearest, gap[rs[i]][cs[i]]);
                for (int j = i + 1; j < 4; ++j)
                    reach = std::max(reach, vec3_length(eye[rs[i]][cs[i]] - eye[rs[j]][cs[j]]));
            }
            if (!water) continue;
            if (!(nearest - reach > 1e-3f)) return true;
            if (!(most + reach / (nearest - reach) < least)) return true;
        }
    return false;
}

Vec3 SeaObject::sea_far_normal() const {
    const float nx = k_bump * ripple_mean[1], nz = k_bump * ripple_mean[0];
    const float unit = 1.0f / std::sqrt(nx * nx + 1.0f + nz * nz);
    return Vec3{nx * unit, unit, nz * unit};
}

void SeaObject::sea_render(int mode) {
    (void)mode;
    RenderDevice* d = sea_device();
    if (!d) return;
    // The water is drawn after the land and takes only the pixels where it is
    // nearer: along the shore, where both lie at one depth, the land keeps them.
    // The passes after it find the textures and world the land left.
    FoundBindings found;
    found.keep(*d);
    d->set_render_state(rs_zfunc, cmp_less);
    if (!(1500.0f * cell > sea_hub().camera_altitude)) {
        scene_proxy_terrain_pass_b();
    } else {
        sea_begin_render();
        sea_set_shader_constants();
        if (fft_on) {
            sea_draw_mesh();
        } else {
            sea_draw_flattened_water();
        }
        sea_end_render();
    }
    d->set_render_state(rs_zfunc, cmp_lessequal);
    found.put_back(*d);
}

float SeaObject::sea_ripple_range() const {
    const SceneProxy& hub = sea_hub();
    const Matrix* projection = hub.camera_projection;
    const RenderDevice* d = sea_device();
    if (!projection || !d || !(patch > 0) || ripple_side == 0) return 0;
    const float metres_per_pixel = projection_pixel_metres(*projection, d->viewport().height);
    if (!(metres_per_pixel > 0)) return 0;
    // The coarsest read spans the texture over half a patch: kRippleTexelsPerPixel of its texels a pixel.
    const float texel = 0.5f * patch / float(ripple_side);
    return kRippleTexelsPerPixel * texel / metres_per_pixel;
}

void SeaObject::sea_draw_flattened_water() {
    RenderDevice& d = *sea_device();
    const float range = sea_ripple_range();
    if (!far_pixel_program || !(range > 0) || !d.program_available(far_pixel_program) ||
        !d.program_available(kSeaFarVertexProgram)) {
        scene_proxy_terrain_pass_a();
        return;
    }
    // Split at one view depth by a plane of the device's own view: the near
    // water with the ripples, the far water with their mean. The two halves
    // of a triangle cut by the plane meet on the same clipped edge.
    const Matrix& v = d.transform(transform_view);
    uint32_t index = 0;
    const uint32_t enabled = d.render_state(rs_clipplaneenable);
    while (index < render_max_clip_planes && (enabled >> index & 1)) ++index;
    if (index >= render_max_clip_planes) {
        scene_proxy_terrain_pass_a();
        return;
    }
    const Plane kept = d.clip_plane(index);
    d.set_render_state(rs_clipplaneenable, enabled | 1u << index);
    (void)d.set_clip_plane(index, Plane{-v._13, -v._23, -v._33, range - v._43});
    scene_proxy_terrain_pass_a();
    (void)d.set_clip_plane(index, Plane{v._13, v._23, v._33, v._43 - range});
    // Where the sun's glint cannot show on the far water this frame, its term is 0
    // at every pixel there: the program without it gives the same picture.
    const SceneProxy& hub = sea_hub();
    const bool dull = far_dull_program && hub.camera_above_water && hub.camera_projection &&
                      !sea_glint_in_view(v, *hub.camera_projection, sun_direction, sea_far_normal(), 0.5f * k_bump,
                                         k_fresn) &&
                      d.program_available(far_dull_program);
    d.set_vertex_shader(kSeaFarVertexProgram);
    d.set_pixel_shader(dull ? far_dull_program : far_pixel_program);
    scene_proxy_terrain_pass_a();
    d.set_vertex_shader(vertex_program);
    d.set_pixel_shader(pixel_program);
    (void)d.set_clip_plane(index, kept);
    d.set_render_state(rs_clipplaneenable, enabled);
}

void SeaObject::sea_begin_render() {
    RenderDevice& d = *sea_device();
    const SceneProxy& hub = sea_hub();
    const App& a = app();
    world = Matrix();
    world._41 = origin_x;
    world._42 = hub.sea_level - hub.origin_offset[1];
    world._43 = origin_z;
    d.set_transform(transform_world, world);
    d.set_render_state(rs_cullmode, uint32_t(hub.camera_above_water ? a.cull_mode : a.reverse_cull_mode));
    d.set_render_state(rs_specularenable, 1);
    d.set_render_state(rs_ambientmaterialsource, mcs_color1);
    d.set_render_state(rs_alphablendenable, 0);
    d.set_material(material);
}

void SeaObject::sea_fill_constants(float (&vc)[kSeaVertexConstants * 4], float (&pc)[kSeaPixelConstants * 4]) {
    const SceneProxy& hub = sea_hub();
    const App& a = app();
    const Matrix& view = hub.camera_view ? *hub.camera_view : kIdentity;
    const Matrix& projection = hub.camera_projection ? *hub.camera_projection : kIdentity;
    const Matrix& cam = hub.camera_world ? *hub.camera_world : kIdentity;
    const float g = hub.light_colour[1];
    const float t = sea_time;
    if (const auto* sun = static_cast<const Light*>(hub.sun_light)) {
        sun_direction = Vec3{-sun->direction.x, -sun->direction.y, -sun->direction.z};
    }
    const float range = a.draw_distance > 0 ? a.draw_distance : 1.0f;
    const float* area = hub.sea_detail_area;
    const float half = area[3] > 0 ? area[3] : 1.0f;
    const float length = patch > 0 ? patch : 1.0f;

    for (float& v : vc) v = 0;
    for (float& v : pc) v = 0;
    put_transposed(vc, world * view * projection);
    put_transposed(vc + 16, world * view);
    put4(vc + 32, 2.0f / length, 1.0f / length, std::fmod(0.03f * t, 100.0f), g);
    put4(vc + 40, range, 1.0f, 2.3f / range, 2.7182817f);
    put4(vc + 44, g * sun_direction.x, g * sun_direction.y, g * sun_direction.z, g * 0.75f);
    put4(vc + 84, area[0] - origin_x - hub.origin_offset[0], 0.5f, area[2] - origin_z - hub.origin_offset[2],
         0.5f / half);
    put4(vc + 88, 5.0f / std::max(1.0f, hub.fog_sea), k_bump, hub.sea_level, 0.5f * k_bump);

    const float s[4] = {hub.underwater_rgb[0] / 255.0f, hub.underwater_rgb[1] / 255.0f,
                        hub.underwater_rgb[2] / 255.0f, 1.0f};
    const float f[4] = {hub.fog_rgb[0] / 255.0f, hub.fog_rgb[1] / 255.0f, hub.fog_rgb[2] / 255.0f, 1.0f};
    const float* body = hub.camera_above_water ? s : f;
    const float* second = hub.camera_above_water ? f : s;
    put4(pc + 12, body[0], body[1], body[2], body[3]);
    put4(pc + 16, second[0], second[1], second[2], second[3]);
    put4(pc + 20, hub.light_colour[0], hub.light_colour[1], hub.light_colour[2], 0);
    put4(pc + 24, 0.1f * k_bump, 0.25f * k_bump, k_bump, cell);
    put4(pc + 28, 0.5f * s[0], 0.5f * (g + s[1]), 0.5f * (0.8f * g + s[2]), 1.0f);
    put4(pc + 68, cam._41 - world._41, std::fabs(cam._42 - world._42), cam._43 - world._43, 0);
    put4(pc + 80, sun_direction.x, sun_direction.y, sun_direction.z, g);
    put4(pc + 32, ripple_mean[0], ripple_mean[1], 0, 0);
    // The far water's normal: the ripples' mean bumped as the pixel programs bump a read.
    const Vec3 n = sea_far_normal();
    put4(pc + 36, n.x, n.y, n.z, 0);
    put4(vc + 92, n.x, n.y, n.z, 0);
    put4(vc + 96, sea_fresnel_exponent(k_fresn), hub.camera_above_water ? 0.0f : 1.0f, 0, 0);
}

void SeaObject::sea_set_shader_constants() {
    RenderDevice& d = *sea_device();
    const SceneProxy& hub = sea_hub();
    float vc[kSeaVertexConstants * 4], pc[kSeaPixelConstants * 4];
    sea_fill_constants(vc, pc);
    d.set_vertex_shader_constants(0, vc, kSeaVertexConstants);
    d.set_pixel_shader_constants(0, pc, kSeaPixelConstants);

    const TextureHandle lookup_now = hub.camera_above_water ? lookup[0] : lookup[1];
    const RenderTargets& targets = shared_resources().targets;
    const TextureHandle detail = targets.sea_detail_texture;
    auto address = [&d](uint32_t sampler, uint32_t mode) {
        d.set_sampler_state(sampler, samp_addressu, mode);
        d.set_sampler_state(sampler, samp_addressv, mode);
    };
    if (use_refmap || use_refrac) {
        d.set_texture(0, bump_texture);
        d.set_texture(1, targets.refraction_texture);
        d.set_texture(2, targets.reflection_texture);
        d.set_texture(3, spray_texture);
        d.set_texture(4, lookup_now);
        d.set_texture(5, detail);
        address(1, taddress_clamp);
        address(2, taddress_clamp);
        address(4, taddress_clamp);
        address(5, taddress_border);
    } else {
        d.set_texture(0, spray_texture);
        d.set_texture(1, bump_texture);
        d.set_texture(2, lookup_now);
        d.set_texture(3, detail);
        address(2, taddress_clamp);
        address(3, taddress_border);
    }
    // The ripples repeat hundreds of times to the horizon: sharpened past
    // their mip level they alias into a grid on the far water.
    for (uint32_t sampler = 0; sampler < 2; ++sampler) d.set_sampler_state(sampler, samp_mipmaplodbias, float_bits(0));
    d.set_fvf(kSeaFvf);
    d.set_vertex_shader(vertex_program);
    d.set_pixel_shader(pixel_program);
    d.set_render_state(rs_fogtablemode, fog_none);
    d.set_render_state(rs_fogvertexmode, fog_exp);
}

void SeaObject::sea_draw_mesh() {
    RenderDevice& d = *sea_device();
    if (!vertex_buffer || !index_buffer || index_count < 3) return;
    d.set_indices(index_buffer);
    d.set_stream_source(0, vertex_buffer, 0, kSeaVertexStride);
    // Without a wake the wakes' picture is its clear colour, no foam, wherever
    // it lies: the foam comes from the vertices alone, and the triangles without
    // it skip the foam's two reads, as do those off the picture's square.
    const RenderTargets& targets = shared_resources().targets;
    const bool blank = targets.sea_detail_blank && targets.sea_detail_blank == targets.sea_detail_texture;
    const uint32_t foam_program =
        blank && unwaked_pixel_program && d.program_available(unwaked_pixel_program) ? unwaked_pixel_program
                                                                                     : pixel_program;
    int foam_indices = index_count;
    if (calm_pixel_program && pixel_program && d.program_available(calm_pixel_program)) {
        const SceneProxy& hub = sea_hub();
        const float* a = hub.sea_detail_area;
        const float area[3] = {a[0] - origin_x - hub.origin_offset[0], a[2] - origin_z - hub.origin_offset[2],
                               a[3] > 0 ? a[3] : 1.0f};
        if (auto* out = static_cast<uint16_t*>(d.lock(index_buffer, 0, 0, 0))) {
            foam_indices =
                sea_foam_first(mesh_indices, index_count, mesh_x, mesh_z, foamy, blank ? nullptr : area, out);
            d.unlock(index_buffer);
        }
    }
    if (foam_indices >= 3) {
        d.set_pixel_shader(foam_program);
        (void)d.draw_indexed_primitive(prim_triangle_list, 0, 0, vertex_count, 0, uint32_t(foam_indices) / 3u);
    }
    if (foam_indices < index_count) {
        d.set_pixel_shader(calm_pixel_program);
        (void)d.draw_indexed_primitive(prim_triangle_list, 0, 0, vertex_count, uint32_t(foam_indices),
                                       uint32_t(index_count - foam_indices) / 3u);
    }
    d.set_pixel_shader(pixel_program);
}

void SeaObject::sea_end_render() {
    RenderDevice& d = *sea_device();
    const App& a = app();
    d.set_vertex_shader(0);
    d.set_pixel_shader(0);
    for (uint32_t s = 0; s < 2; ++s) d.set_sampler_state(s, samp_mipmaplodbias, a.mip_lod_bias);
    for (uint32_t s = 0; s < 4; ++s) {
        d.set_sampler_state(s, samp_addressu, taddress_wrap);
        d.set_sampler_state(s, samp_addressv, taddress_wrap);
    }
    // Stages 4 and 5 held the lookup and the detail picture: nothing of the
    // sea stays bound for the passes after it.
    d.set_texture(4, TextureHandle{});
    d.set_texture(5, TextureHandle{});
    d.set_texture_stage_state(0, tss_colorop, top_modulate);
    d.set_texture_stage_state(0, tss_colorarg1, ta_texture);
    d.set_texture_stage_state(0, tss_colorarg2, ta_current);
    for (uint32_t s = 1; s < 4; ++s) d.set_texture_stage_state(s, tss_colorop, top_disable);
    d.set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d.set_render_state(rs_specularenable, 0);
    d.set_render_state(rs_ambientmaterialsource, mcs_material);
    d.set_render_state(rs_alphablendenable, 1);
    d.set_render_state(rs_fogtablemode, fog_exp);
    d.set_render_state(rs_fogvertexmode, fog_none);
}
