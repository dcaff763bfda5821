// The sky domes: the plain dome in the sky colour with a skirt below the
// horizon, fogged like the scenery (layered fog through the dome program),
// and the graded glow cone that the sky points at the sun.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/render_programs.h"
#include "platform/render_states_kept.h"
#include "scene/scene.h"

namespace {

constexpr int kRings = 10;
constexpr int kSegments = 18;
constexpr float kSegmentStep = 0.34906587f;  // 20 degrees

// Grey of the graded cone at the inner and outer edge of each ring: about
// 127 x (1 + cos(pi m)) / 2, falling from the apex to nothing at the rim.
constexpr int32_t kInnerGrey[kRings] = {126, 123, 114, 100, 83, 63, 43, 26, 12, 3};
constexpr int32_t kOuterGrey[kRings] = {123, 114, 100, 83, 63, 43, 26, 12, 3, 0};

Vec3 plain_point(float m, float t) { return {std::cos(t) * m, 1 - m, std::sin(t) * m}; }
Vec3 graded_point(float m, float t) { return {std::cos(t) * m, std::sin(t) * m, 1 - m}; }

void put(SkyColourVertex*& v, const Vec3& p, uint32_t colour) {
    *v++ = {p.x, p.y, p.z, colour};
}

// Rings of the graded cone from the apex out to the last whose inner edge gets a colour:
// the rings past it are black at every vertex and add nothing to the picture.
int lit_rings(float r, float g, float b) {
    const float c = std::max(r, std::max(g, b));
    int n = 0;
    for (int j = 0; j < kRings; ++j)
        if (uint32_t(c * float(kInnerGrey[j])) > 0) n = j + 1;
    return n;
}

bool dome_program_available(RenderDevice& d) { return d.program_available(kSkyDomeVertexProgram); }

}  // namespace

SkyHemisphere::~SkyHemisphere() { sky_hemisphere_release(); }

bool SkyHemisphere::sky_hemisphere_create(float sx, float sy, float sz) {
    sky_hemisphere_release();
    world = matrix_scaling(sx, sy, sz);
    RenderDevice* d = sky_device();
    if (!d) return false;
    if (!check(d->create_vertex_buffer(kDomeCapacity * sizeof(SkyColourVertex), usage_writeonly, fvf_xyz | fvf_diffuse,
                                       pool_managed, buffer),
               "creating the sky dome vertex buffer")) {
        return false;
    }
    auto* base = static_cast<SkyColourVertex*>(d->lock(buffer, 0, 0, 0));
    if (!check(base, "locking the sky dome vertex buffer")) return false;
    SkyColourVertex* v = base;
    const uint32_t plain = color_argb(255, 63, 127, 255);
    for (int j = 0; j < kRings; ++j) {
        const float m0 = 0.1f * j, m1 = 0.1f * (j + 1);
        const uint32_t in = uint32_t(kInnerGrey[j]), out = uint32_t(kOuterGrey[j]);
        const uint32_t inner = graded ? color_argb(255, in, in, in) : plain;
        const uint32_t outer = graded ? color_argb(255, out, out, out) : plain;
        for (int k = 0; k < kSegments; ++k) {
            const float t0 = k * kSegmentStep, t1 = (k + 1) * kSegmentStep;
            auto point = graded ? graded_point : plain_point;
            put(v, point(m0, t0), inner);
            put(v, point(m1, t0), outer);
            put(v, point(m0, t1), inner);
            put(v, point(m1, t1), outer);
            put(v, point(m0, t1), inner);
            put(v, point(m1, t0), outer);
        }
    }
    if (!graded) {
        // The skirt closes the dome below the horizon; each segment follows a degenerate triangle.
        for (int k = 0; k < kSegments; ++k) {
            const float t0 = k * kSegmentStep, t1 = (k + 1) * kSegmentStep;
            const Vec3 a(std::cos(t1), 0, std::sin(t1)), b(0, -10, 0), c(std::cos(t0), 0, std::sin(t0));
            put(v, a, plain);
            put(v, a, plain);
            put(v, a, plain);
            put(v, a, plain);
            put(v, b, plain);
            put(v, c, plain);
        }
    }
    vertex_count = static_cast<int32_t>(v - base);
    drawn_vertices = vertex_count;
    last_colour = graded ? 0 : plain;
    d->unlock(buffer);
    return true;
}

void SkyHemisphere::sky_hemisphere_set_colour(float r, float g, float b, float a) {
    const uint32_t packed = color_argb(uint32_t(sky_byte(a)), uint32_t(sky_byte(r)), uint32_t(sky_byte(g)),
                                       uint32_t(sky_byte(b)));
    if (packed == last_colour) return;
    RenderDevice* d = sky_device();
    auto* v = (d && buffer) ? static_cast<SkyColourVertex*>(d->lock(buffer, 0, 0, 0)) : nullptr;
    if (!v) {
        last_colour = packed;
        return;
    }
    ++colour_locks;
    if (!graded) {
        for (int i = 0; i < vertex_count; ++i) v[i].colour = packed;
        drawn_vertices = vertex_count;
    } else {
        // Vertex order within a segment: inner, outer, inner, outer, inner, outer.
        const float cr = std::clamp(r, 0.0f, 1.0f), cg = std::clamp(g, 0.0f, 1.0f), cb = std::clamp(b, 0.0f, 1.0f);
        for (int i = 0; i < vertex_count; ++i) {
            const int ring = i / (6 * kSegments);
            const float level = float(i % 2 ? kOuterGrey[ring] : kInnerGrey[ring]);
            v[i].colour = color_argb(255, uint32_t(cr * level), uint32_t(cg * level), uint32_t(cb * level));
        }
        drawn_vertices = lit_rings(cr, cg, cb) * 6 * kSegments;
    }
    d->unlock(buffer);
    last_colour = packed;
}

void SkyHemisphere::sky_hemisphere_render() {
    RenderDevice* d = sky_device();
    if (!d || !buffer || vertex_count <= 0) return;
    App& a = app();
    const SceneProxy& hub = scene_proxy();
    d->set_transform(transform_world, world);
    const bool layered = !graded && a.layered_fog_pass && hub.fog_alt - hub.camera_altitude > 0 &&
                         dome_program_available(*d);
    d->set_render_state(rs_cullmode, cull_none);
    d->set_render_state(rs_lighting, 0);
    d->set_render_state(rs_destblend, blend_one);
    // The domes' colours are opaque, so the alpha test never rejects a pixel of theirs;
    // switched off, it lets a software driver settle the depth test before anything
    // else (the dome behind the land cost about a full-screen pass even where the land
    // hid all of it).
    const RenderStatesKept alpha_test(*d, {rs_alphatestenable});
    d->set_render_state(rs_alphatestenable, 0);
    sky_depth_begin(*d);
    if (graded) d->set_render_state(rs_fogenable, 0);
    if (layered) {
        d->set_render_state(rs_fogtablemode, fog_none);
        d->set_render_state(rs_fogvertexmode, fog_exp);
        d->set_vertex_shader(kSkyDomeVertexProgram);
        const Matrix view = hub.camera_view ? *hub.camera_view : Matrix();
        const Matrix proj = hub.camera_projection ? *hub.camera_projection : Matrix();
        const Matrix wv = world * view;
        set_vertex_matrix_constants(*d, 0, wv * proj);
        set_vertex_vector_constant(*d, 7, hub.fog_alt, hub.camera_altitude, hub.fog_alt - hub.camera_altitude, 0);
        set_vertex_matrix_constants(*d, 8, wv);
        set_vertex_matrix_constants(*d, 12, matrix_transpose(world));  // the rows as stored
        set_vertex_vector_constant(*d, 16, hub.fog_air, 1, 2.3f / std::max(hub.fog_air, 1.0f), 2.71828175f);
        set_vertex_vector_constant(*d, 17, hub.sky_visibility, 1, 2.3f / std::max(hub.fog_max, 1.0f), 2.71828175f);
    } else if (!graded) {
        d->set_render_state_float(rs_fogdensity, 2.3f / std::max(hub.sky_visibility, 1.0f));
    }
    d->set_material(hub.materials[0]);
    d->set_texture(0, TextureHandle{});
    d->set_stream_source(0, buffer, 0, sizeof(SkyColourVertex));
    d->set_fvf(fvf_xyz | fvf_diffuse);
    const int32_t n = std::clamp(drawn_vertices, 0, vertex_count);
    if (n > 0) (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(n / 3));
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_lighting, 1);
    d->set_render_state(rs_destblend, blend_invsrcalpha);
    sky_depth_end(*d);
    if (graded) {
        d->set_render_state(rs_fogenable, 1);
    } else if (layered) {
        d->set_render_state(rs_fogtablemode, fog_exp);
        d->set_render_state(rs_fogvertexmode, fog_none);
        d->set_vertex_shader(0);
    } else {
        d->set_render_state_float(rs_fogdensity, 2.3f / std::max(a.draw_distance, 1.0f));
    }
}

void SkyHemisphere::sky_hemisphere_release() {
    sky_release_buffer(buffer);
    vertex_count = 0;
}
