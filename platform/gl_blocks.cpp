// Filling the vertex-stage and pixel-stage blocks from the device state. Each
// part is rewritten only when a change can touch it, and a value that ends up
// the same as before marks nothing: only bytes that really differ are sent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl_local.h"

namespace {

// Render states are 32-bit words, and those with a fractional value hold the bit pattern of a
// float. Copying the bits keeps the value where a cast would convert the integer: 0x3F800000
// becomes 1.0f, not 1065353216.0f.
float as_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Unpacks alpha, red, green, blue from the top byte down into red, green, blue, alpha order,
// scaled to 0..1. 0xFF8000FF gives about 0.502, 0, 1, 1.
void argb_to_floats(uint32_t c, float out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

void colour(const ColorValue& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Render states each block depends on; a change of any other state leaves both alone.
struct StateMasks {
    // A state may stand in several masks: the fog range is kept in both blocks, so a change of
    // rs_fogstart must refill both. A state that a fill function starts to read has to be added
    // here too, or its change leaves the old value in the block.
    std::bitset<render_state_count> vertex_common, vertex_fixed, fragment_common, fragment_fixed;
    StateMasks() {
        for (uint32_t s : {rs_clipplaneenable, rs_pointsize}) vertex_common.set(s);
        for (uint32_t s : {rs_lighting, rs_specularenable, rs_normalizenormals, rs_colorvertex,
                           rs_diffusematerialsource, rs_ambientmaterialsource, rs_specularmaterialsource,
                           rs_emissivematerialsource, rs_ambient, rs_fogvertexmode, rs_fogtablemode, rs_fogenable,
                           rs_fogstart, rs_fogend, rs_fogdensity, rs_rangefogenable, rs_vertexblend, rs_localviewer,
                           rs_pointsize_min, rs_pointsize_max, rs_pointscaleenable, rs_pointscale_a,
                           rs_pointscale_b, rs_pointscale_c})
            vertex_fixed.set(s);
        for (uint32_t s : {rs_fogcolor, rs_fogstart, rs_fogend, rs_fogdensity, rs_fogtablemode, rs_fogenable,
                           rs_alpharef, rs_alphafunc, rs_alphatestenable})
            fragment_common.set(s);
        for (uint32_t s : {rs_texturefactor, rs_specularenable, rs_pointspriteenable}) fragment_fixed.set(s);
    }
};

// Built once, on the first call, and shared by the later ones.
const StateMasks& masks() {
    static const StateMasks m;
    return m;
}

// Vertex-stage texture-stage states: coordinate source and transform.
constexpr uint64_t kStageVertexStates = (1ull << tss_texcoordindex) | (1ull << tss_texturetransformflags);

}  // namespace

// The result is an upper bound on what changed: a bit only makes the matching fill function run
// again, and put then skips the fields that come out equal. An extra bit costs a comparison, while
// a lacking one leaves stale data.
uint32_t gl_pending_parts(const RenderChanges& c) {
    uint32_t p = 0;
    const StateMasks& m = masks();
    if (c.viewport || c.targets || c.clip_planes) p |= gl_part_vertex_common;
    if ((c.rs & m.vertex_common).any()) p |= gl_part_vertex_common;
    if ((c.rs & m.vertex_fixed).any() || c.fvf) p |= gl_part_vertex_render;
    if ((c.rs & m.fragment_common).any()) p |= gl_part_fragment_common;
    if ((c.rs & m.fragment_fixed).any()) p |= gl_part_fragment_fixed;
    // The view moves the eye-space lights and the normal matrix; with it the clip-space planes.
    if (c.view || c.projection) p |= gl_part_vertex_common | gl_part_vertex_view | gl_part_vertex_lights | gl_part_vertex_world;
    // Only the world matrices the emulation blends with are read; the others are not sent.
    for (uint32_t i = 0; i < 4; ++i)
        if (c.world.test(i)) p |= gl_part_vertex_world;
    // With four emulated stages the mask is 15, so a change to the matrix of stage 4 or above
    // raises nothing.
    if (c.texture_matrices & ((1u << gl_ff_stages) - 1)) p |= gl_part_vertex_texture;
    if (c.lights) p |= gl_part_vertex_lights;
    if (c.material) p |= gl_part_vertex_material;
    // Each stage's states are split in two: the coordinate source and transform flags belong to
    // the vertex block, and a change in any other state counts as a fragment change, even if the
    // fill does not read it.
    for (int i = 0; i < gl_ff_stages; ++i) {
        if (c.tss[i] & kStageVertexStates) p |= gl_part_vertex_render;
        if (c.tss[i] & ~kStageVertexStates) p |= gl_part_fragment_fixed;
    }
    return p;
}

void gl_fill_vertex_common(GlBlockImage<GlVertexState>& img, const RenderStateBlock& s, bool depth01) {
    GlVertexState& b = img.data;
    // A width or height of 0 is stored as 1, so both can be used as divisors.
    const float screen[4] = {static_cast<float>(std::max<uint32_t>(s.viewport.width, 1)),
                             static_cast<float>(std::max<uint32_t>(s.viewport.height, 1)),
                             static_cast<float>(s.viewport.x), static_cast<float>(s.viewport.y)};
    // put tracks one span from the lowest to the highest changed byte, so two changed fields far
    // apart also mark what lies between them.
    img.put(b.screen, screen, sizeof screen);
    const float device[4] = {depth01 ? 1.0f : 0.0f, as_float(s.rs[rs_pointsize]), 0, 0};
    img.put(b.device, device, sizeof device);
    // Keeps the six plane bits: 0x45 becomes 0x05, which enables planes 0 and 2.
    const int32_t mask[4] = {static_cast<int32_t>(s.rs[rs_clipplaneenable] & 0x3F), 0, 0, 0};
    img.put(b.clip_mask, mask, sizeof mask);
    // With no plane enabled the old planes stay in the block unread. Enabling one changes
    // rs_clipplaneenable, which brings this function back to fill them.
    if (!mask[0]) return;
    // Planes are given in world space; the stages compare them with the clip position, so they
    // go through the inverse of view and projection (a program's position uses the same two).
    Matrix inv;
    float clip[6][4] = {};
    // Positions are row vectors, so a plane is carried over by multiplying the inverse with the
    // plane as a column. If view and projection together scale x, y and z by 2, the plane (1, 0,
    // 0, -3) becomes (0.5, 0, 0, -3), and the point x = 3, now at 6, still lies on it.
    if (matrix_inverse(inv, s.view * s.projection)) {
        for (uint32_t i = 0; i < render_max_clip_planes; ++i) {
            const float n[4] = {s.clip[i].a, s.clip[i].b, s.clip[i].c, s.clip[i].d};
            for (int r = 0; r < 4; ++r)
                clip[i][r] = inv.m[r][0] * n[0] + inv.m[r][1] * n[1] + inv.m[r][2] * n[2] + inv.m[r][3] * n[3];
        }
    } else {
        for (auto& p : clip) p[3] = 1.0f;  // a view that cannot be inverted clips nothing
    }
    img.put(b.clip, clip, sizeof clip);
}

// The order of the sections matters. Lights come before the render part, which stores their count,
// and the normal matrix comes last because it looks at the flags and stage entries just written.
// parts is a copy, so the lights section can add a bit to it.
void gl_fill_vertex_fixed(GlBlockImage<GlVertexState>& img, const RenderStateBlock& s, uint32_t parts,
                          GlFixedVertexCache& cache) {
    GlVertexState& b = img.data;
    const uint32_t* rs = s.rs;
    VertexLayout l;
    const bool layout_ok = fvf_layout(s.fvf, l);
    if (parts & gl_part_vertex_world) {
        for (int i = 0; i < 4; ++i) img.put(b.world[i], s.world[i].m, 64);
        // The normal matrix also depends on the view, yet this one place is enough:
        // gl_pending_parts raises the world bit whenever the view changes.
        cache.normal_stale = true;
    }
    if (parts & gl_part_vertex_view) {
        img.put(b.view, s.view.m, 64);
        img.put(b.proj, s.projection.m, 64);
    }
    if (parts & gl_part_vertex_texture) {
        for (int i = 0; i < gl_ff_stages; ++i) img.put(b.tex_matrix[i], s.texture_matrix[i].m, 64);
    }
    if (parts & gl_part_vertex_lights) {
        float diffuse[gl_ff_lights][4] = {}, specular[gl_ff_lights][4] = {}, ambient[gl_ff_lights][4] = {};
        float position[gl_ff_lights][4] = {}, direction[gl_ff_lights][4] = {}, atten[gl_ff_lights][4] = {};
        float spot[gl_ff_lights][4] = {};
        int n = 0;
        // Packs the enabled lights to the front: with lights 0, 3 and 5 on, they take entries 0, 1
        // and 2 and n ends as 3. Once eight are taken, further enabled lights are ignored.
        for (uint32_t i = 0; i < render_max_lights && n < gl_ff_lights; ++i) {
            if (!s.light_on[i]) continue;
            const Light& L = s.lights[i];
            colour(L.diffuse, diffuse[n]);
            colour(L.specular, specular[n]);
            colour(L.ambient, ambient[n]);
            const Vec3 p = vec3_transform_coord(L.position, s.view);
            // Normalised after the transform, since a view that scales would change the length.
            const Vec3 dir = vec3_normalize(vec3_transform_normal(L.direction, s.view));
            // The light type travels as a float in w; gl_fixed_vertex_key converts it back to an
            // integer when it picks a variant.
            const float pos[4] = {p.x, p.y, p.z, static_cast<float>(L.type)};
            const float d[4] = {dir.x, dir.y, dir.z, L.range};
            const float a[4] = {L.attenuation0, L.attenuation1, L.attenuation2, L.falloff};
            std::memcpy(position[n], pos, 16);
            std::memcpy(direction[n], d, 16);
            std::memcpy(atten[n], a, 16);
            // theta and phi are full cone angles in radians. The cosine of half the angle can be
            // compared directly with a dot product of unit vectors; a 90 degree cone gives about
            // 0.707.
            spot[n][0] = std::cos(L.theta * 0.5f);
            spot[n][1] = std::cos(L.phi * 0.5f);
            ++n;
        }
        // Entries past the count are never read; only those in use are sent.
        const size_t bytes = static_cast<size_t>(n) * 16;
        // With no light on, the size is 0 and put returns at once; the old entries stay, hidden by
        // the count of 0.
        img.put(b.light_diffuse, diffuse, bytes);
        img.put(b.light_specular, specular, bytes);
        img.put(b.light_ambient, ambient, bytes);
        img.put(b.light_position, position, bytes);
        img.put(b.light_direction, direction, bytes);
        img.put(b.light_atten, atten, bytes);
        img.put(b.light_spot, spot, bytes);
        cache.light_count = n;
        // The light count is stored in flags0, which the render section writes, so that section
        // must run even when the caller asked only for lights.
        parts |= gl_part_vertex_render;
    }
    if (parts & gl_part_vertex_material) {
        const Material& m = s.material;
        float c[4];
        colour(m.diffuse, c);
        img.put(b.mat_diffuse, c, 16);
        colour(m.ambient, c);
        img.put(b.mat_ambient, c, 16);
        colour(m.specular, c);
        img.put(b.mat_specular, c, 16);
        colour(m.emissive, c);
        img.put(b.mat_emissive, c, 16);
        const float power[4] = {m.power, 0, 0, 0};
        img.put(b.material, power, 16);
    }
    if (parts & gl_part_vertex_render) {
        float v[4];
        argb_to_floats(rs[rs_ambient], v);
        img.put(b.scene_ambient, v, 16);
        const float fog[4] = {as_float(rs[rs_fogstart]), as_float(rs[rs_fogend]), as_float(rs[rs_fogdensity]), 0};
        img.put(b.fog, fog, 16);
        // The largest point size is capped at 256, so a state of 1000 is stored as 256.
        const float point[4] = {as_float(rs[rs_pointsize_min]), std::min(as_float(rs[rs_pointsize_max]), 256.0f),
                                as_float(rs[rs_pointscale_a]), as_float(rs[rs_pointscale_b])};
        img.put(b.point, point, 16);
        const float point2[4] = {as_float(rs[rs_pointscale_c]), 0, 0, 0};
        img.put(b.point2, point2, 16);
        // Pretransformed vertices are already in pixels, so lighting is off for them whatever the
        // render state says.
        const bool lighting = rs[rs_lighting] != 0 && !l.pretransformed;
        const int32_t f0[4] = {lighting, cache.light_count, rs[rs_specularenable] != 0, rs[rs_normalizenormals] != 0};
        img.put(b.flags0, f0, 16);
        // Vertex colours feed the material only when the vertex has them.
        auto source = [&](uint32_t src) {
            // Returns 0 for the material, 1 or 2 for a vertex colour. A state asking for
            // mcs_color1 on a vertex format without a diffuse colour falls back to 0.
            if (!rs[rs_colorvertex]) return 0;
            if (src == mcs_color1 && l.diffuse >= 0) return 1;
            if (src == mcs_color2 && l.specular >= 0) return 2;
            return 0;
        };
        const int32_t f1[4] = {source(rs[rs_diffusematerialsource]), source(rs[rs_ambientmaterialsource]),
                               source(rs[rs_specularmaterialsource]), source(rs[rs_emissivematerialsource])};
        img.put(b.flags1, f1, 16);
        const int32_t f2[4] = {static_cast<int32_t>(rs[rs_fogvertexmode]), static_cast<int32_t>(rs[rs_fogtablemode]),
                               rs[rs_fogenable] != 0, rs[rs_rangefogenable] != 0};
        img.put(b.flags2, f2, 16);
        uint32_t blend = 0;
        // Other blend modes leave blend at 0. The state's value is used directly as the number of
        // weights.
        if (layout_ok && rs[rs_vertexblend] >= vbf_1weights && rs[rs_vertexblend] <= vbf_3weights) {
            // In an indexed format the last weight slot holds the matrix indices, so 4 slots leave
            // 3 weights. The minimum keeps the stage from reading weights the vertex lacks: a
            // state asking for 3 with 2 present gives 2.
            const uint32_t avail = l.indexed_blend ? l.blend_weights - 1 : l.blend_weights;
            blend = std::min<uint32_t>(rs[rs_vertexblend], avail);
        }
        const int32_t f3[4] = {l.pretransformed, static_cast<int32_t>(blend), l.psize >= 0,
                               rs[rs_pointscaleenable] != 0};
        img.put(b.flags3, f3, 16);
        const int32_t f4[4] = {l.diffuse >= 0, l.specular >= 0, l.normal >= 0, rs[rs_localviewer] != 0};
        img.put(b.flags4, f4, 16);
        for (int i = 0; i < gl_ff_stages; ++i) {
            const uint32_t* t = s.tss[i];
            // The low 16 bits choose the coordinate set and the bits above them the generation
            // mode: 0x00020001 means set 1, mode 2. The set is limited to 7, the last one, and a
            // set the vertex does not have is described as two floats.
            const uint32_t set = std::min<uint32_t>(t[tss_texcoordindex] & 0xFFFF, gl_stages - 1);
            const int32_t st[4] = {static_cast<int32_t>(set), static_cast<int32_t>((t[tss_texcoordindex] >> 16) & 0xF),
                                   static_cast<int32_t>(t[tss_texturetransformflags]),
                                   static_cast<int32_t>(set < l.tex_count ? l.tex_size[set] : 2)};
            img.put(b.stage_tex[i], st, 16);
        }
    }
    // The normal matrix serves lighting and the generated coordinates; it waits until one needs it.
    if (cache.normal_stale) {
        // Tests the values in the block, not the device state, so it also works when the render
        // section did not run this time. While nothing needs the matrix, normal_stale stays set
        // and a later fill that turns lighting on computes it.
        bool needed = b.flags0[0] != 0;
        // Of the generation modes, 0 and 2 do without the normal.
        for (int i = 0; i < gl_ff_stages && !needed; ++i) needed = b.stage_tex[i][1] == 1 || b.stage_tex[i][1] >= 3;
        if (needed) {
            Matrix inv;
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling:
            // stretching x by 2 multiplies a normal's x by 0.5. A matrix without an inverse is
            // replaced by a default Matrix.
            if (!matrix_inverse(inv, s.world[0] * s.view)) inv = Matrix();
            const Matrix t = matrix_transpose(inv);
            img.put(b.normal_matrix, t.m, 64);
            cache.normal_stale = false;
        }
    }
}

void gl_fill_fragment_common(GlBlockImage<GlFragmentState>& img, const RenderStateBlock& s, const int* stage_kind) {
    GlFragmentState& b = img.data;
    const uint32_t* rs = s.rs;
    float c[4];
    argb_to_floats(rs[rs_fogcolor], c);
    img.put(b.fog_color, c, 16);
    const float fog[4] = {as_float(rs[rs_fogstart]), as_float(rs[rs_fogend]), as_float(rs[rs_fogdensity]), 0};
    img.put(b.fog, fog, 16);
    // Only the low byte counts, and it stays on the 0 to 255 scale: 0x180 is stored as 128.
    const float alpha[4] = {static_cast<float>(rs[rs_alpharef] & 0xFF), 0, 0, 0};
    img.put(b.alpha, alpha, 16);
    const int32_t flags[4] = {static_cast<int32_t>(rs[rs_fogtablemode]), rs[rs_fogenable] != 0,
                              static_cast<int32_t>(rs[rs_alphafunc]), rs[rs_alphatestenable] != 0};
    img.put(b.flags, flags, 16);
    int32_t kinds[2][4];
    // Eight kinds are packed into two vectors of four, because std140 would pad each element of a
    // plain integer array to 16 bytes. Stage 5 lands in kinds[1][1], and the key builders unpack
    // with the same division and remainder.
    for (int i = 0; i < gl_stages; ++i) kinds[i / 4][i % 4] = stage_kind[i];
    img.put(b.stage_kind, kinds, sizeof kinds);
}

void gl_fill_fragment_fixed(GlBlockImage<GlFragmentState>& img, const RenderStateBlock& s) {
    GlFragmentState& b = img.data;
    const uint32_t* rs = s.rs;
    float c[4];
    argb_to_floats(rs[rs_texturefactor], c);
    img.put(b.tfactor, c, 16);
    const int32_t f2[4] = {rs[rs_specularenable] != 0, rs[rs_pointspriteenable] != 0, 0, 0};
    img.put(b.flags2, f2, 16);
    for (int i = 0; i < gl_ff_stages; ++i) {
        const uint32_t* t = s.tss[i];
        // The third argument, arg0, goes last although it has the lowest number.
        // gl_fixed_fragment_key relies on this order: it tests entry 0 for the operation and
        // clears entry 3 when the operation does not read arg0.
        const int32_t colour_op[4] = {static_cast<int32_t>(t[tss_colorop]), static_cast<int32_t>(t[tss_colorarg1]),
                                      static_cast<int32_t>(t[tss_colorarg2]), static_cast<int32_t>(t[tss_colorarg0])};
        const int32_t alpha_op[4] = {static_cast<int32_t>(t[tss_alphaop]), static_cast<int32_t>(t[tss_alphaarg1]),
                                     static_cast<int32_t>(t[tss_alphaarg2]), static_cast<int32_t>(t[tss_alphaarg0])};
        img.put(b.stage_color[i], colour_op, 16);
        img.put(b.stage_alpha[i], alpha_op, 16);
    }
}
