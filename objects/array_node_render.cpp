// ArrayNode drawing: light sprites (with the strobe and the approach slope
// indicator), upright billboards with sway and layered fog, and the land's
// two vegetation draws. Copies that share one draw state are put into one
// vertex list and drawn in one call: the pixels are those of one call per
// copy, at a fraction of the cost.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/world_air.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "scene/marker_lines.h"

namespace {

// Draws an array in one of four ways: lights, billboards, and the fixed and shader vegetation
// draws. Each sets visible_count first, then walks the copies through order, so the back-to-front
// result of the frame move's sort carries into the vertex list. Quads are placed on the CPU in
// scene coordinates under an identity world matrix and sent in one call. Copies go out singly
// where the state differs between them, as with layered fog, or where the gathered vertex program
// is unavailable. The cull mode and other states changed for a draw are set back at its end.
constexpr uint32_t kVegetationVertexProgram = 188, kVegetationPixelProgram = 187;

// Vertices of the copies being drawn (main thread only), kept by the run.
struct SpriteScratch {
    std::vector<SpriteVertex> vertices;
};
// The light, billboard and fixed draws share this one vector, so each clears it before filling it.
// Clearing keeps the memory, which saves allocating again each frame.
std::vector<SpriteVertex>& scratch() { return current_run().part<SpriteScratch>().vertices; }

// Appends the quad through the rotation and scale `m` placed at `at`, with
// the vertex colour `colour`.
void append_quad(std::vector<SpriteVertex>& out, const SpriteVertex q[6], const Matrix& m, const Vec3& at,
                 uint32_t colour) {
    // Six vertices make the quad's two triangles. The position is added separately, so callers
    // pass m with its translation zeroed.
    for (int k = 0; k < 6; ++k) {
        const Vec3 p = vec3_transform_normal({q[k].x, q[k].y, q[k].z}, m);
        out.push_back({p.x + at.x, p.y + at.y, p.z + at.z, colour, q[k].u, q[k].v});
    }
}

// A vertex of a vegetation array's gathered draw: a quad's corner in scene coordinates and
// its copy's foot, which the gathered program fades the copy by.
struct GatheredVertex {
    // The field order and sizes must match kGatheredVertexFvf: position, colour, a texture pair,
    // then the foot as a second set of three floats.
    float x, y, z;
    uint32_t colour;
    float u, v;
    float foot_x, foot_y, foot_z;
};
constexpr uint32_t kGatheredVertexFvf = fvf_xyz | fvf_diffuse | fvf_tex2 | fvf_texcoord_size3(1);

struct GatheredScratch {
    std::vector<GatheredVertex> vertices;
};
std::vector<GatheredVertex>& gathered_scratch() { return current_run().part<GatheredScratch>().vertices; }

// Calls f(i, at) for each copy the draw shows, in its drawing order: copy i at `at` in
// scene coordinates. Copies with no ground under them are left out.
template <class F>
void for_each_shown_copy(const ArrayNode& n, F&& f) {
    // Needs visible_count to be set already, and no larger than the number of entries in order.
    const Vec3 base = n.scene_frame_pos();
    for (int32_t k = 0; k < n.visible_count; ++k) {
        const int32_t i = n.order[size_t(k)];
        const Vec3& o = n.offsets[size_t(i)];
        if (o.y >= kNoGroundHeight) f(i, base + o);
    }
}

// Copy i turned to the camera by `yaw`, leaning with its sway (as a plant under the water
// sways when `in_water`) and placed at `at`.
Matrix copy_matrix(const ArrayNode& n, const Matrix& yaw, int32_t i, const Vec3& at, bool in_water) {
    // Without sway the shear stays zero and the copy stands upright. Just sway_a is used for the
    // lean; sway_b exists to drive it in the frame move.
    float sx = 0, sz = 0;
    if (n.sway) sway_shear(in_water, n.sway_rate, sx, sz);
    return sway_matrix(yaw, n.sway_a[size_t(i)], sx, sz, at);
}

// An empty list is skipped, as when no copy has ground. Ten copies give 60 vertices and so 20
// triangles.
void draw_list(RenderDevice& d, const std::vector<SpriteVertex>& v) {
    if (!v.empty())
        (void)d.draw_primitive_up(prim_triangle_list, uint32_t(v.size() / 3), v.data(), sizeof(SpriteVertex));
}

// The fog layer a billboard array may cross: the visibilities above and
// below the boundary and the boundary's scene height.
struct FogLayer {
    float upper, lower, boundary;
};

FogLayer fog_layer() {
    const SceneProxy& p = scene_proxy();
    // In pass kind 2 the boundary is the sea surface, with air above and water below; otherwise it
    // is the top of the lower fog layer. Both are brought into scene heights by the origin offset.
    if (app().pass_kind == 2) return {p.fog_air, p.fog_sea, p.sea_level - p.origin_offset[1]};
    return {p.fog_max, p.fog_air, p.fog_alt - p.origin_offset[1]};
}

// Finds one fog density for the line from the camera to a copy. A line wholly on one side of the
// boundary takes that side's visibility.
float layered_fog_density(const FogLayer& f, float camera_y, float top) {
    const float low = std::min(camera_y, top), high = std::max(camera_y, top);
    float visibility;
    if (low > f.boundary) {
        visibility = f.upper;
    } else if (high < f.boundary) {
        visibility = f.lower;
    } else {
        const float u = std::fabs(top - camera_y);
        const float m = std::max(std::min(f.boundary - low, u), 1.0f);
        // The lower visibility is stretched by the share of the height that lies below the
        // boundary, up to the upper one. For a line from 0 to 200 with the boundary at 50 and a
        // lower visibility of 1000, u is 200 and m is 50, giving 4000 if the upper layer allows
        // it.
        visibility = std::min(f.upper, f.lower * u / m);
    }
    // With exponential fog this leaves about a tenth of the colour at the visibility distance,
    // since e to the power -2.3 is about 0.1.
    return 2.3f / std::max(visibility, 1.0f);
}

}  // namespace

void ArrayNode::scene_frame_render() {
    // The base draw comes before the tests, so it still runs when this array is empty, hidden or
    // out of view.
    SceneFrame::scene_frame_render();
    if (count <= 0 || !visible || !scene_frame_in_frustum(this)) return;
    if (!app().device) return;
    if (light_mode)
        render_lights();
    else
        render_billboards();
}

void ArrayNode::render_lights() {
    RenderDevice& d = *app().device;
    // Lights ignore objects_complexity: unlike the vegetation, they are not thinned out.
    visible_count = count;
    begin_light_sprites(d);
    const float s = light_sprite_scale(camera_distance);
    Matrix r = matrix_scaling(s, s, s) * camera_world_matrix();
    // The camera matrix serves as a rotation that faces the sprites to the viewer; its translation
    // must go, as each copy brings its own.
    r._41 = r._42 = r._43 = 0;
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    d.set_transform(transform_world, matrix_identity());
    std::vector<SpriteVertex>& v = scratch();
    const Vec3 base = scene_frame_pos();
    auto draw_copies = [&](int32_t first, int32_t last, float lift) {
        v.clear();
        for (int32_t i = first; i < last; ++i) {
            const Vec3& o = offsets[size_t(order[size_t(i)])];
            if (o.y < kNoGroundHeight) continue;
            append_quad(v, quad, r, {base.x + o.x, base.y + o.y + lift, base.z + o.z}, 0xFFFFFFFFu);
        }
        draw_list(d, v);
    };
    if (vasi) {
        // Two rows: the lower shows white on and above the slope, the upper only above it.
        const float e = (camera_world_position().y - base.y) / std::max(camera_distance, 1.0f);
        for (int row = 0; row < 2; ++row) {
            // With an angle of 0.05 and a tolerance of 0.01, the lower row is red below 0.04 and
            // the upper below 0.06. A camera at 0.05 sees white below red, at 0.03 two reds and at
            // 0.07 two whites.
            const bool red = row == 0 ? vasi_angle - kVasiTolerance > e : vasi_angle + kVasiTolerance > e;
            Material m = material;
            m.diffuse = m.ambient = red ? ColorValue{1, 0, 0, material.diffuse.a} : ColorValue{1, 1, 1, material.diffuse.a};
            d.set_material(m);
            draw_copies(0, count, row == 0 ? 0 : height);
        }
    } else {
        d.set_material(material);
        if (strobe) {
            // Indexes offsets directly and not through order, so the flash runs along the copies
            // as they were laid and not by depth. The clamp covers a count lowered since the last
            // frame move.
            const int32_t i = std::clamp(int32_t(strobe_position), 0, count - 1);
            v.clear();
            const Vec3& o = offsets[size_t(i)];
            if (o.y >= kNoGroundHeight) append_quad(v, quad, r, base + o, 0xFFFFFFFFu);
            draw_list(d, v);
        } else {
            draw_copies(0, count, 0);
        }
    }
    end_light_sprites(d);
}

void ArrayNode::render_billboards() {
    RenderDevice& d = *app().device;
    const SceneProxy& p = scene_proxy();
    // A complexity of 0.6 shows the first 120 of 200 copies. The frame move resets order when this
    // number changes.
    visible_count = all_copies ? count : std::clamp(int32_t(float(count) * p.objects_complexity), 0, count);
    d.set_render_state(rs_ambient, night_lit ? kWhiteAmbient : scene_ambient_colour());
    d.set_render_state(rs_cullmode, cull_none);
    const Matrix yaw = camera_yaw_matrix();
    const Vec3 base = scene_frame_pos();
    const FogLayer fog = fog_layer();
    // Following the camera changes the copies' heights without recomputing the box, so a
    // class-placed array is tested with its size instead.
    const bool crosses = class_placed ? base.y - size <= fog.boundary && fog.boundary <= base.y + size
                                      : base.y + box_min.y <= fog.boundary && fog.boundary <= base.y + box_max.y;
    // Fog density is a render state, so copies that need different densities cannot share a draw
    // call.
    const bool per_copy_fog = crosses && app().use_layered && p.camera_above_water;
    const float camera_y = camera_world_position().y;
    const float water = p.sea_level - p.origin_offset[1];
    d.set_material(material);
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    std::vector<SpriteVertex>& v = scratch();
    v.clear();
    if (!per_copy_fog) d.set_transform(transform_world, matrix_identity());
    for_each_shown_copy(*this, [&](int32_t i, const Vec3& at) {
        const float top = at.y + height / 2;
        Matrix m = copy_matrix(*this, yaw, i, at, per_copy_fog ? water > top : below_sea_zero(at.y));
        if (per_copy_fog) {
            d.set_render_state_float(rs_fogdensity, layered_fog_density(fog, camera_y, top));
            d.set_transform(transform_world, m);
            (void)d.draw_primitive_up(prim_triangle_list, 2, quad, sizeof(SpriteVertex));
        } else {
            // append_quad adds the position itself, so the matrix must not carry it as well.
            m._41 = m._42 = m._43 = 0;
            append_quad(v, quad, m, at, 0xFFFFFFFFu);
        }
    });
    if (!per_copy_fog) draw_list(d, v);
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_ambient, 0);
    node_draw_selection(d, selected, world, box_min, box_max);
}

// The fixed-function vegetation draw, which fades copies through the alpha of their vertex colour.
// It makes no frustum test of its own.
void ArrayNode::array_node_render_fixed() {
    SceneFrame::scene_frame_render();
    if (count <= 0 || !visible || !app().device) return;
    RenderDevice& d = *app().device;
    const SceneProxy& p = scene_proxy();
    visible_count = std::clamp(int32_t(float(count) * p.objects_complexity), 0, count);
    d.set_render_state(rs_ambient, scene_ambient_colour());
    d.set_render_state(rs_cullmode, cull_none);
    const Matrix yaw = camera_yaw_matrix();
    d.set_material(material);
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    d.set_transform(transform_world, matrix_identity());
    const Vec3 camera = camera_world_position();
    // Makes the fade 1 - (d / (2 * size)) squared, which reaches zero at twice the size.
    const float fade_scale = 0.25f / std::max(size * size, 1.0f);
    std::vector<SpriteVertex>& v = scratch();
    v.clear();
    for_each_shown_copy(*this, [&](int32_t i, const Vec3& at) {
        // At a distance equal to size the fade is 0.75 and the alpha 191. The floor at zero
        // matters because converting a negative float to an unsigned integer is undefined.
        const float fade = std::max(1 - vec3_length_sq(at - camera) * fade_scale, 0.0f);
        const uint32_t colour = (uint32_t(fade * 255) << 24) | 0x00FFFFFFu;
        append_quad(v, quad, copy_matrix(*this, yaw, i, Vec3(), below_sea_zero(at.y)), at, colour);
    });
    draw_list(d, v);
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_ambient, 0);
}

void ArrayNode::array_node_render_shader() {
    SceneFrame::scene_frame_render();
    if (count <= 0 || !visible || !scene_frame_in_frustum(this) || !app().device) return;
    RenderDevice& d = *app().device;
    const SceneProxy& p = scene_proxy();
    visible_count = std::clamp(int32_t(float(count) * p.objects_complexity), 0, count);
    d.set_render_state(rs_cullmode, cull_none);
    d.set_material(material);
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    const Matrix view = p.camera_view ? *p.camera_view : matrix_identity();
    const Matrix projection = p.camera_projection ? *p.camera_projection : matrix_identity();
    // Transposed so that each of the four constant registers holds one column of the matrix.
    const Matrix vp = matrix_transpose(view * projection);
    d.set_vertex_shader_constants(0, &vp._11, 4);
    Light sun;
    // With no light 0 on the device, the constants come from a default Light.
    if (!d.get_light(0, sun)) sun = Light{};
    const float c4[12] = {sun.direction.x, sun.direction.y, sun.direction.z, 0,
                          sun.diffuse.r,   sun.diffuse.g,   sun.diffuse.b,   sun.diffuse.a,
                          sun.ambient.r,   sun.ambient.g,   sun.ambient.b,   sun.ambient.a};
    d.set_vertex_shader_constants(4, c4, 3);
    const Vec3 camera = camera_world_position();
    // The first value of the second register is the same fade scale as in array_node_render_fixed.
    const float c7[8] = {camera.x, camera.y, camera.z, std::max(p.shadow_alt - p.camera_height_above_surface, 1.0f),
                         0.25f / std::max(size * size, 1.0f), 1, 0, 0};
    d.set_vertex_shader_constants(7, c7, 2);
    // One visibility, taken at the middle height of the box, serves the whole array; the floor of
    // 1 keeps the division below finite.
    const float vis = std::max(visibility_at_height(world._42 + (box_min.y + box_max.y) / 2), 1.0f);
    const float c16[4] = {vis, 1, 2.3f / vis, 2.7182817f};
    d.set_vertex_shader_constants(16, c16, 1);
    const Matrix shadow = matrix_transpose(p.pass_matrices[1] * p.pass_matrices[0]);
    d.set_vertex_shader_constants(20, &shadow._11, 4);
    const float shadowed[4] = {app().object_shadow_pass ? 1.0f : 0.0f, 0, 0, 0};
    d.set_pixel_shader_constants(0, shadowed, 1);
    // Fog goes from the table mode to the vertex mode for these draws, and both states are set
    // back at the end.
    d.set_render_state(rs_fogtablemode, fog_none);
    d.set_render_state(rs_fogvertexmode, fog_exp);
    d.set_pixel_shader(kVegetationPixelProgram);
    const Matrix yaw = camera_yaw_matrix();
    if (d.program_available(kVegetationGatheredVertexProgram)) {
        // One draw for all the copies, in their order: each quad is placed here as the
        // per-copy program places it, so the driver's work per draw is paid once.
        d.set_vertex_shader(kVegetationGatheredVertexProgram);
        d.set_fvf(kGatheredVertexFvf);
        std::vector<GatheredVertex>& v = gathered_scratch();
        v.clear();
        for_each_shown_copy(*this, [&](int32_t i, const Vec3& at) {
            // The matrix's translation goes into all six vertices as the foot, so the program can
            // fade a copy as a whole and not corner by corner.
            const Matrix m = copy_matrix(*this, yaw, i, at, below_sea_zero(at.y));
            for (int c = 0; c < 6; ++c) {
                const SpriteVertex& q = quad[c];
                v.push_back({q.x * m._11 + q.y * m._21 + q.z * m._31 + m._41,
                             q.x * m._12 + q.y * m._22 + q.z * m._32 + m._42,
                             q.x * m._13 + q.y * m._23 + q.z * m._33 + m._43, q.colour, q.u, q.v, m._41, m._42,
                             m._43});
            }
        });
        if (!v.empty())
            (void)d.draw_primitive_up(prim_triangle_list, uint32_t(v.size() / 3), v.data(), sizeof(GatheredVertex));
        // The gathered layout differs from SpriteVertex, so the usual format is put back for what
        // is drawn next.
        d.set_fvf(kSpriteVertexFvf);
    } else {
        d.set_vertex_shader(kVegetationVertexProgram);
        for_each_shown_copy(*this, [&](int32_t i, const Vec3& at) {
            const Matrix m = matrix_transpose(copy_matrix(*this, yaw, i, at, below_sea_zero(at.y)));
            // Registers 12 to 15 hold this copy's matrix and change for each copy, which is why
            // this path needs a draw call per copy.
            d.set_vertex_shader_constants(12, &m._11, 4);
            (void)d.draw_primitive_up(prim_triangle_list, 2, quad, sizeof(SpriteVertex));
        });
    }
    d.set_render_state(rs_fogtablemode, fog_exp);
    d.set_render_state(rs_fogvertexmode, fog_none);
    // Program 0 returns the device to its fixed-function pipeline, which the other array draws
    // rely on.
    d.set_vertex_shader(0);
    d.set_pixel_shader(0);
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
}
