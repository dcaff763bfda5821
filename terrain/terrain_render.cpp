// The terrain's passes: the main pass (fixed function, or the layered
// programs with detail, object shadow and photos), the pass under water with
// its caustics, the sea's refraction picture and the flattened water passes.
// Every pass puts back the device states it changed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/render_programs.h"
#include "platform/render_states_kept.h"
#include "platform/view_volume.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr float kE = 2.7182817f;
// Metres over which the detail texture repeats (the layered vertex program's 0.1 a metre).
constexpr float kDetailRepeat = 10.0f;
// Fog density factor: exp(-2.3) leaves about 10 % of the colour at the visibility distance.
constexpr float kFogFactor = 2.3f;
// Quads along a patch's side from which its quarters off the screen are left out.
constexpr int32_t kQuarteredQuads = 8;
// Least height of the eye above the ground or sea for the flattened water
// the land hides to be left out, metres: sight lines must start above the
// land as drawn, whose triangles may lie a little off the ground's heights.
constexpr float kHidingHeight = 1.0f;
// Height scale of the flattened water.
constexpr float kFlatScale = 0.001f;
// Metres within which a quarter's ground counts as under an opaque decal.
constexpr float kCoverMargin = 1.0f;
// The map pictures' water colour.
constexpr ColorValue kMapWater{0.5f, 0.65f, 0.88f, 1.0f};

enum class List { land, water };

// The matrices and places every patch draw of one pass reads.
struct PassFrame {
    RenderDevice& device;
    Matrix view, projection;
    Vec3 camera;
    float origin[3] = {};    // the hub's terrain_origin
    float offset_y = 0;      // the hub's origin_offset y
    float water_level = 0;   // the hub's sea_level
};

PassFrame pass_frame(RenderDevice& device) {
    const SceneProxy& p = scene_proxy();
    PassFrame f{device, Matrix(), Matrix(), {}, {}, 0, 0};
    if (p.camera_view) f.view = *p.camera_view;
    if (p.camera_projection) f.projection = *p.camera_projection;
    f.camera = camera_position(p);
    for (int i = 0; i < 3; ++i) f.origin[i] = p.terrain_origin[i];
    f.offset_y = p.origin_offset[1];
    f.water_level = p.sea_level;
    return f;
}

// The sun light of the hub; without one, a light from straight above.
Light sun_light() {
    const SceneProxy& p = scene_proxy();
    if (p.sun_light) return *static_cast<const Light*>(p.sun_light);
    Light l;
    l.direction = {0, -1, 0};
    return l;
}

// Every patch's vertices lie relative to the terrain's origin: one world
// places them all, so that draws of different patches change no transform.
Matrix standard_world(const PassFrame& f) { return matrix_translation(f.origin[0], -f.offset_y, f.origin[2]); }

// Triangles first / 3 .. (first + count) / 3 of one list.
void draw_range(RenderDevice& d, const TerrainPatch& t, List list, int32_t first, int32_t count) {
    if (count < 3) return;
    d.set_stream_source(0, t.vertex_buffer, 0, sizeof(TerrainVertex));
    d.set_indices(list == List::land ? t.land_indices : t.water_indices);
    (void)d.draw_indexed_primitive(prim_triangle_list, 0, 0, uint32_t(t.vertex_count), uint32_t(first),
                                   uint32_t(count / 3));
}

void draw_list(RenderDevice& d, const TerrainPatch& t, List list) {
    draw_range(d, t, list, 0, list == List::land ? t.land_index_count : t.water_index_count);
}

// Calls draw(first, count) for each run of shown quarters of `range_count`
// ranges that follow one another in an index list from `first`: ranges[r][q]
// indices are quarter q of range r, shown when bit q of `quarters` is set.
// A run can be empty.
template <class F>
void for_each_shown_run(const int32_t (*ranges)[4], int32_t range_count, uint32_t quarters, int32_t first, F&& draw) {
    int32_t run = first, count = 0;
    for (int32_t r = 0; r < range_count; ++r)
        for (int32_t q = 0; q < 4; ++q) {
            const int32_t n = ranges[r][q];
            if (n == 0 || (quarters & (1u << q))) {
                count += n;
                continue;
            }
            draw(run, count);
            run += count + n;
            count = 0;
        }
    draw(run, count);
}

// The water list less the quarters `quarters` leaves out (bit q: quarter q
// shown), each run of quarters shown one draw.
void draw_water_quarters(RenderDevice& d, const TerrainPatch& t, uint32_t quarters) {
    for_each_shown_run(&t.water_by_quarters, 1, quarters, 0,
                       [&](int32_t first, int32_t count) { draw_range(d, t, List::water, first, count); });
}

// The same box from height `low` to `high` (metres).
void box_corners_between(const TerrainPatch& t, const Matrix& m, Vec4 (&out)[8], int32_t quarter, float low,
                         float high) {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    t.quarter_footprint(quarter, x0, z0, x1, z1);
    for (int k = 0; k < 8; ++k) out[k] = vec3_transform({k & 1 ? x1 : x0, k & 2 ? high : low, k & 4 ? z1 : z0}, m);
}

// The eight corners of a patch's box (its cells, or those of its quarter
// 0..3 (TerrainPatch::land_by_quarters), from its lowest to its highest
// height) through `m`, in clip space.
void box_corners(const TerrainPatch& t, const Matrix& m, Vec4 (&out)[8], int32_t quarter = -1) {
    box_corners_between(t, m, out, quarter, t.min_height, t.max_height);
}

// Whether a patch (or its quarter) drawn at `world` can show on the screen of `view` and
// `projection`: false when its box lies wholly beyond one side of the view volume.
bool patch_in_view(const TerrainPatch& t, const Matrix& world, const Matrix& view, const Matrix& projection,
                   int32_t quarter = -1) {
    Vec4 c[8];
    box_corners(t, world * view * projection, c, quarter);
    return !clip_points_beyond_one_plane(c, 8);
}

// The quarters of a patch in view that can show (bit q: quarter q): each one
// left out spares the vertex work of its triangles. A patch of fewer than
// kQuarteredQuads quads a side is drawn whole.
uint32_t quarters_in_view(const TerrainPatch& t, const Matrix& world, const Matrix& view, const Matrix& projection) {
    if (t.quads < kQuarteredQuads) return 0xF;
    uint32_t quarters = 0;
    for (int32_t q = 0; q < 4; ++q)
        if (patch_in_view(t, world, view, projection, q)) quarters |= 1u << q;
    return quarters;
}

// Where the part of a patch's quarter from height `low` to `high` lies in a picture: the
// rectangle its box covers on the screen, in projected x and y, and its view depths, metres.
struct QuarterExtent {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float nearest = 0, farthest = 0;
};

// The part of the box behind the eye is cut off where its edges cross a plane just
// in front of the eye: the rectangle holds the rest's corners and the cut points.
QuarterExtent quarter_extent(const TerrainPatch& t, const Matrix& world_view, const Matrix& projection,
                             int32_t quarter, float low, float high) {
    constexpr float kFront = 1e-3f;
    Vec4 c[8];
    box_corners_between(t, world_view, c, quarter, low, high);
    QuarterExtent e;
    e.nearest = e.farthest = c[0].z;
    for (const Vec4& v : c) e.nearest = std::min(e.nearest, v.z), e.farthest = std::max(e.farthest, v.z);
    box_corners_between(t, world_view * projection, c, quarter, low, high);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const auto take = [&](const Vec4& v) {
        x0 = std::min(x0, v.x / v.w), x1 = std::max(x1, v.x / v.w);
        y0 = std::min(y0, v.y / v.w), y1 = std::max(y1, v.y / v.w);
    };
    for (int k = 0; k < 8; ++k) {
        if (c[k].w > kFront) take(c[k]);
        // The three edges from corner k, each once.
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (k & bit) continue;
            const Vec4 &a = c[k], &b = c[k | bit];
            if ((a.w > kFront) == (b.w > kFront)) continue;
            const float s = (kFront - a.w) / (b.w - a.w);
            take(Vec4{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z), kFront});
        }
    }
    if (x0 <= x1 && y0 <= y1 && std::isfinite(x0 + x1 + y0 + y1)) {
        e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
    } else {
        e.x0 = e.y0 = -1e30f, e.x1 = e.y1 = 1e30f;  // not known: all of the screen and beyond
    }
    return e;
}

// One patch of the refraction picture: its quarters in view, those the fog hides
// wholly, and those of them left out, with the extents of those in view (bit q: quarter q).
struct RefractionDraw {
    TerrainPatch* t = nullptr;
    uint32_t shown = 0, fogged = 0, left_out = 0;
    QuarterExtent extent[4];
};

bool rectangles_meet(const QuarterExtent& a, const QuarterExtent& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Whether the refraction program's vertex fog, exp(-density x depth x under / above)
// (terrain_programs.cpp), leaves less than a thousandth of the colour at every vertex
// of a patch's quarter whose nearest view depth is `nearest`: depth is a vertex's view
// depth, under its depth below `water`, above its distance below the camera's altitude.
// A pixel's fog lies between its triangle's vertices', and where less than a thousandth
// of the colour is left the pixel moves by less than a quarter of a level: it rounds to
// the fog colour.
bool quarter_fogged_out(const TerrainPatch& t, int32_t quarter, float nearest, float water, float camera_altitude,
                        float density) {
    // exp(-7.5) is under 0.00056: well below a thousandth, for the program's rounding.
    constexpr float kFoggedOutPath = 7.5f;
    const float top = t.quarter_top[quarter];
    const float under = water - top;
    if (!(under > 0) || !(density > 0)) return false;
    const float above = std::max({std::fabs(camera_altitude - t.min_height), std::fabs(camera_altitude - top), 0.1f});
    return nearest * density * (under / above) > kFoggedOutPath;
}

// What the layered programs need of a patch drawn at `world`: the detail
// weight of a vertex is min(1, range / depth), and the pixels take their
// vertices' weights between them, so where every corner of the box is within
// the range the weight is 1 throughout, and where every one lies beyond a
// thousand ranges (and a margin) it stays below a thousandth.
LandCoverage patch_coverage(const TerrainPatch& t, const Matrix& world, const Matrix& view, float range) {
    Vec4 c[8];
    box_corners(t, world * view, c);
    float nearest = c[0].z, farthest = c[0].z;
    for (const Vec4& v : c) nearest = std::min(nearest, v.z), farthest = std::max(farthest, v.z);
    if (farthest <= range) return LandCoverage::detail;
    if (nearest >= 1010.0f * range) return LandCoverage::ground;
    return LandCoverage::blend;
}

// Whether a patch drawn at `world` lies wholly outside the object-shadow map
// of `shadow_view_projection` (an orthographic view: the programs read the map
// at the undivided x and y), a margin beyond its edge so that no filtered read
// reaches a texel: there every read returns the map's "lit" border.
bool patch_outside_shadow_map(const TerrainPatch& t, const Matrix& world, const Matrix& shadow_view_projection) {
    constexpr float kEdge = 1.01f;
    Vec4 c[8];
    box_corners(t, world * shadow_view_projection, c);
    const auto all = [&](auto&& outside) {
        for (const Vec4& v : c)
            if (!outside(v)) return false;
        return true;
    };
    return all([](const Vec4& v) { return v.x < -kEdge; }) || all([](const Vec4& v) { return v.x > kEdge; }) ||
           all([](const Vec4& v) { return v.y < -kEdge; }) || all([](const Vec4& v) { return v.y > kEdge; });
}

// The layered programs' constants: c0-c3 W V P, c8-c11 W V, c12-c15 W, and
// with the dense pass c20-c23 W and the shadow map's view and projection.
void set_patch_constants(const PassFrame& f, TerrainPatch& t, bool dense) {
    RenderDevice& d = f.device;
    const Matrix wv = t.world * f.view;
    set_vertex_matrix_constants(d, 0, wv * f.projection);
    set_vertex_matrix_constants(d, 8, wv);
    t.scratch = t.world;
    (void)d.set_vertex_shader_constants(12, &t.scratch._11, 4);
    if (dense) {
        const SceneProxy& p = scene_proxy();
        set_vertex_matrix_constants(d, 20, t.world * p.pass_matrices[kShadowView] * p.pass_matrices[kShadowProjection]);
    }
}

// Indices first.. of the land list at the standard transform; with `place`
// the transform is set, with the layered constants when the pass has layered
// fog or detail (the same for every patch: set once for a run of draws).
void draw_patch(const PassFrame& f, TerrainPatch& t, int32_t first, int32_t count, bool place) {
    const App& a = app();
    t.world = standard_world(f);
    if (place) {
        f.device.set_transform(transform_world, t.world);
        if (a.layered_fog_pass || a.dense_pass) set_patch_constants(f, t, a.dense_pass != 0);
    }
    draw_range(f.device, t, List::land, first, count);
}

void draw_patch_water_side(const PassFrame& f, TerrainPatch& t) {
    t.world = standard_world(f);
    f.device.set_transform(transform_world, t.world);
    draw_list(f.device, t, List::water);
}

// The quarters `shown` with the pixel program set, then those of `fogged` (none of them
// shown) with the program `fogged_program`.
void draw_patch_refraction(const PassFrame& f, TerrainPatch& t, uint32_t shown, uint32_t fogged = 0,
                           uint32_t fogged_program = 0) {
    RenderDevice& d = f.device;
    t.world = standard_world(f);
    d.set_transform(transform_world, t.world);
    const Matrix wv = t.world * f.view;
    set_vertex_matrix_constants(d, 0, wv * f.projection);
    set_vertex_matrix_constants(d, 8, wv);
    t.scratch = t.world;
    (void)d.set_vertex_shader_constants(12, &t.scratch._11, 4);
    if (shown) draw_water_quarters(d, t, shown);
    if (fogged) {
        d.set_pixel_shader(fogged_program);
        draw_water_quarters(d, t, fogged);
    }
}

Matrix sea_world(const PassFrame& f) { return matrix_translation(f.origin[0], f.water_level - f.offset_y, f.origin[2]); }

Matrix flat_world(const PassFrame& f) { return matrix_scaling(1, kFlatScale, 1) * sea_world(f); }

void draw_patch_flat(const PassFrame& f, TerrainPatch& t, uint32_t quarters = 0xF) {
    t.world = flat_world(f);
    f.device.set_transform(transform_world, t.world);
    draw_water_quarters(f.device, t, quarters);
}

// The sea's program lays the patch's vertices at its height 0, the device
// transform leaves them at their heights: the patch's box, which always
// holds height 0, bounds both.
void draw_patch_sea(const PassFrame& f, TerrainPatch& t, uint32_t quarters) {
    RenderDevice& d = f.device;
    t.world = sea_world(f);
    d.set_transform(transform_world, t.world);
    const Matrix wv = t.world * f.view;
    set_vertex_matrix_constants(d, 0, wv * f.projection);
    set_vertex_matrix_constants(d, 4, wv);
    set_pixel_vector_constant(d, 17, f.camera.x - t.world._41, std::fabs(f.camera.y - t.world._42), f.camera.z - t.world._43,
                     0);
    draw_water_quarters(d, t, quarters);
}

// The eye of a view matrix (rotation and translation) in the patches' frame:
// x and z about the terrain origin, the height absolute.
Vec3 view_eye(const Matrix& v, const PassFrame& f) {
    const Vec3 eye{-(v._41 * v._11 + v._42 * v._12 + v._43 * v._13), -(v._41 * v._21 + v._42 * v._22 + v._43 * v._23),
                   -(v._41 * v._31 + v._42 * v._32 + v._43 * v._33)};
    return {eye.x - f.origin[0], eye.y + f.offset_y, eye.z - f.origin[2]};
}

void set_address_w(RenderDevice& d, uint32_t mode) {
    d.set_sampler_state(0, samp_addressw, mode);
    d.set_sampler_state(1, samp_addressw, mode);
}

}  // namespace

// ---- Patch sets ----

namespace {

// Every outer slot but the centre, in index order.
template <class F>
void for_outer(Terrain& t, F&& f) {
    if (!t.outer_patches) return;
    const int32_t c = (t.outer_count - 1) / 2;
    for (int32_t i = 0; i < t.outer_count; ++i)
        for (int32_t j = 0; j < t.outer_count; ++j) {
            TerrainPatch& p = t.outer_patches[size_t(i) * size_t(t.outer_count) + size_t(j)];
            if ((i != c || j != c) && p.ready()) f(p);
        }
}

// Every near patch in index order, with its index.
template <class F>
void for_near(Terrain& t, F&& f) {
    if (!t.near_patches) return;
    for (int32_t k = 0; k < t.near_count * t.near_count; ++k) {
        TerrainPatch& p = t.near_patches[size_t(k)];
        if (p.ready()) f(p, k);
    }
}

// Every ready patch, near and outer, through mark_hidden_water.
void mark_hidden_water(Terrain& terrain, const Vec3& eye, float water_level, const ViewSector& view) {
    // Scratch kept by the run, so that a frame allocates nothing.
    struct Patches {
        std::vector<TerrainPatch*> list;
    };
    std::vector<TerrainPatch*>& patches = current_run().part<Patches>().list;
    patches.clear();
    for_outer(terrain, [&](TerrainPatch& t) { patches.push_back(&t); });
    for_near(terrain, [&](TerrainPatch& t, int32_t) { patches.push_back(&t); });
    mark_hidden_water(patches.data(), int32_t(patches.size()), eye, water_level, view);
}

// The near patches of the finest step only.
template <class F>
void for_fine(Terrain& t, F&& f) {
    for_near(t, [&](TerrainPatch& p, int32_t) {
        if (p.step < 2) f(p);
    });
}

// The land is opaque: its colours' alpha is whole, so the default alpha test
// never rejects a pixel and blending gives the land's own colour. Both off,
// a software driver neither reads the colour buffer to blend nor waits for
// the test to settle the depth. The states found are put back.
class OpaqueLand {
public:
    explicit OpaqueLand(RenderDevice& d) : kept_(d, {rs_alphablendenable, rs_alphatestenable}) {
        d.set_render_state(rs_alphablendenable, 0);
        d.set_render_state(rs_alphatestenable, 0);
    }

private:
    RenderStatesKept kept_;
};

TextureHandle level_texture(const Terrain& t, const TerrainPatch& p) {
    return t.land_textures[std::clamp(p.level, 0, kLandTextureLevels - 1)];
}

// What the main pass needs to choose each patch's land texture level.
struct ViewLevels {
    Vec3 camera;
    float metres_per_pixel = 0;  // 0: unknown
    int32_t texture_size = 0;

    // Metres from the camera to the nearest point of the patch's box.
    float nearest(const PassFrame& f, const TerrainPatch& t) const {
        const float side = float(t.cells) * t.cell_size;
        const float x0 = f.origin[0] + t.x, z0 = f.origin[2] + t.z;
        const float dx = camera.x - std::clamp(camera.x, x0, x0 + side);
        const float dy = camera.y - std::clamp(camera.y, t.min_height - f.offset_y, t.max_height - f.offset_y);
        const float dz = camera.z - std::clamp(camera.z, z0, z0 + side);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    int32_t level(const PassFrame& f, const TerrainPatch& t) const {
        if (!(metres_per_pixel > 0)) return std::clamp(t.level, 0, kLandTextureLevels - 1);
        return land_view_level(t, nearest(f, t), metres_per_pixel, texture_size);
    }
    // How many times halved the detail texture a patch reads, of `made` halvings
    // at hand: its texels no larger than a pixel at the patch's nearest point
    // (the detail is the near ground's own grain: it keeps its full sharpness).
    // The detail repeats every kDetailRepeat metres.
    int32_t detail_halvings(const PassFrame& f, const TerrainPatch& t, int32_t made) const {
        if (!(metres_per_pixel > 0) || texture_size <= 0 || made <= 0) return 0;
        const float pixel = nearest(f, t) * metres_per_pixel;
        const float texel = kDetailRepeat / float(texture_size);
        int32_t k = 0;
        while (k < made && texel * float(2 << k) <= pixel) ++k;
        return k;
    }
};

ViewLevels view_levels(const Terrain& terrain, const PassFrame& f, const Matrix& projection, const Viewport& vp) {
    ViewLevels v;
    v.camera = f.camera;
    v.texture_size = terrain.land_texture_size;
    v.metres_per_pixel = projection_pixel_metres(projection, vp.height);
    return v;
}

// Where the patch's quads lie in its texture coordinates (scaled by `scale`
// where a texture transform scales them), for the programs that read the
// land textures by class.
void set_quad_constant(RenderDevice& d, const TerrainPatch& t, float scale = 1) {
    const float qu = t.texture_quad[0] * scale, qv = t.texture_quad[1] * scale;
    const float su = qu != 0 ? 1 / qu : 0, sv = qv != 0 ? 1 / qv : 0;
    set_pixel_vector_constant(d, kLandQuadRegister, su, sv, -t.texture_origin[0] * scale * su,
                              -t.texture_origin[1] * scale * sv);
}

// The pixel program of a patch draw; the quad constant with any program, as
// they all read stage 0 by class.
void use_pixel_program(RenderDevice& d, const TerrainPatch& t, uint32_t program, float scale = 1) {
    d.set_pixel_shader(program);
    if (program) set_quad_constant(d, t, scale);
}

}  // namespace

int32_t land_view_level(const TerrainPatch& t, float distance, float metres_per_pixel, int32_t texture_size) {
    int32_t level = std::clamp(t.level, 0, kLandTextureLevels - 1);
    if (!(metres_per_pixel > 0) || !(distance >= 0) || texture_size <= 0 || !(t.texture_quad[0] > 0) ||
        !(t.quad_size > 0))
        return level;
    const float pixel = distance * metres_per_pixel * kLandTexelPixels;
    // Metres a texel of level 0 covers: a quad spans texture_quad repeats of the texture.
    const float texel = t.quad_size / (t.texture_quad[0] * float(texture_size));
    while (level + 1 < kLandTextureLevels && (texture_size >> (level + 1)) > 0 &&
           texel * float(1 << (level + 1)) <= pixel)
        ++level;
    return level;
}

uint32_t runnable_program(RenderDevice* device, uint32_t number) {
    return device && device->program_available(number) ? number : 0;
}

void Terrain::terrain_create_shaders() {
    RenderDevice* d = app().device.get();
    land_class_pixel_program = runnable_program(d, kLandClassPixelProgram);
    depth_pixel_program = runnable_program(d, kLandDepthPixelProgram);
    depth_vertex_program = runnable_program(d, kLandDepthVertexProgram);
    refraction_vertex_program = runnable_program(d, kRefractionVertexProgram);
    refraction_pixel_program = runnable_program(d, kRefractionPixelProgram);
    refraction_fogged_program = runnable_program(d, kRefractionFoggedPixelProgram);
    layered_vertex_program = runnable_program(d, kLayeredVertexProgram);
    layered_pixel_program = runnable_program(d, kLayeredPixelProgram);
    layered_shadow_pixel_program = runnable_program(d, kLayeredShadowPixelProgram);
    for (int k = 0; k < kCornerClassKinds; ++k) {
        land_class_programs[k] = runnable_program(d, land_class_pixel_program_number(k + 1));
        for (int shadow = 0; shadow < kLandShadowKinds; ++shadow)
            for (int coverage = 0; coverage < 3; ++coverage)
                layered_programs[shadow][k][coverage] = runnable_program(
                    d, layered_pixel_program_number(LandShadow(shadow), k + 1, LandCoverage(coverage)));
    }
}

void Terrain::terrain_begin_shader_pass() {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const SceneProxy& p = scene_proxy();
    const Light sun = sun_light();
    set_vertex_vector_constant(*d, 4, sun.direction.x, sun.direction.y, sun.direction.z, 0);
    set_vertex_vector_constant(*d, 5, sun.diffuse.r, sun.diffuse.g, sun.diffuse.b, sun.diffuse.a);
    set_vertex_vector_constant(*d, 6, sun.ambient.r, sun.ambient.g, sun.ambient.b, sun.ambient.a);
    set_vertex_vector_constant(*d, 7, p.fog_alt, p.camera_altitude, p.fog_alt - p.camera_altitude,
               std::max(1.0f, p.shadow_alt - p.camera_height_above_surface));
    set_vertex_vector_constant(*d, 16, p.fog_air, 1, kFogFactor / p.fog_air, kE);
    set_vertex_vector_constant(*d, 17, p.sky_visibility, 1, kFogFactor / p.fog_max, kE);
    d->set_render_state(rs_fogtablemode, fog_none);
    d->set_render_state(rs_fogvertexmode, fog_exp);
    d->set_vertex_shader(layered_vertex_program);
}

void Terrain::terrain_end_shader_pass() {
    RenderDevice* d = app().device.get();
    if (!d) return;
    d->set_render_state(rs_fogtablemode, fog_exp);
    d->set_render_state(rs_fogvertexmode, fog_none);
    d->set_vertex_shader(0);
}

namespace {

// One draw of the main pass: a range of a patch's land list with its pixel
// program and stage-0 texture.
struct LandDraw {
    uint32_t program = 0;
    TextureHandle texture;
    TerrainPatch* patch = nullptr;
    int32_t first = 0, count = 0;  // indices of the land list
    bool by_corners = false;       // the program blends each triangle's corner classes: it reads the quad constant
    TextureHandle detail;          // stage 1, where the draw sets it
    bool covered = false;          // its quarters touch an opaque decal (Terrain::cover_footprints)
};

// The main pass's draws, gathered and then issued grouped by program and
// texture: the patches are opaque and depth tested, so their order does not
// show, while every change of program or texture costs the driver.
class LandDraws {
public:
    // A patch's land list: its triangles with 1, 2 and 3 classes at their
    // corners by programs[0..2], a range of its own for each program, less
    // the quarters set_quarters leaves out.
    // Where the device cannot run a program for fewer classes, the one for three draws them.
    void add(TerrainPatch& t, TextureHandle texture, const uint32_t (&programs)[kCornerClassKinds],
             TextureHandle detail = {}) {
        const uint32_t general = programs[kCornerClassKinds - 1];
        const auto program = [&](int k) { return programs[k] ? programs[k] : general; };
        int32_t first = 0;
        for (int k = 0; k < kCornerClassKinds; ++k) {
            // The next ranges join this one while they share its program.
            const int k0 = k;
            while (k + 1 < kCornerClassKinds && program(k + 1) == program(k)) ++k;
            // The program for one class reads no quad constant; the fixed function none at all.
            const LandDraw draw{program(k), texture, &t, 0, 0, program(k) != 0 && k > 0, detail, false};
            // The quarters shown, each run of them one draw; the covered ones apart.
            for (const bool covered : {false, true}) {
                const uint32_t shown = quarters_ & (covered ? covered_ : ~covered_);
                if (shown == 0) continue;
                LandDraw d = draw;
                d.covered = covered;
                for_each_shown_run(&t.land_by_quarters[k0], k - k0 + 1, shown, first,
                                   [&](int32_t from, int32_t count) { push(d, from, count); });
            }
            for (int r = k0; r <= k; ++r) first += t.land_by_classes[r];
        }
    }
    // The whole land list by one program.
    void add(TerrainPatch& t, TextureHandle texture, uint32_t program) {
        const uint32_t programs[kCornerClassKinds] = {program, program, program};
        add(t, texture, programs);
    }
    // The quarters of the patches added next that touch an opaque decal (bit q: quarter q).
    void set_covered(uint32_t quarters) { covered_ = quarters; }
    // The quarters of the patches added next that can show (bit q: quarter q).
    void set_quarters(uint32_t quarters) { quarters_ = quarters; }
    // With `only` set the covered draws alone, each with that program and no
    // texture. Otherwise, with `cover`, the covered draws alone take the
    // device's stencil test.
    void issue(const PassFrame& f, uint32_t only, uint32_t only_vertex, bool cover) {
        covered_ = 0;
        if (only) {
            if (only_vertex) f.device.set_vertex_shader(only_vertex);
            f.device.set_pixel_shader(only);
            bool placed = false;
            for (int32_t i = 0; i < count_; ++i)
                if (draws_[i].covered) {
                    draw_patch(f, *draws_[i].patch, draws_[i].first, draws_[i].count, !placed);
                    placed = true;
                }
            count_ = 0;
            return;
        }
        std::sort(draws_, draws_ + count_, [](const LandDraw& a, const LandDraw& b) {
            if (a.program != b.program) return a.program < b.program;
            return a.texture.id != b.texture.id ? a.texture.id < b.texture.id : a.detail.id < b.detail.id;
        });
        RenderDevice& d = f.device;
        TextureHandle detail;
        for (int32_t i = 0; i < count_; ++i) {
            const LandDraw& w = draws_[i];
            if (i == 0 || w.program != draws_[i - 1].program) d.set_pixel_shader(w.program);
            if (i == 0 || w.texture.id != draws_[i - 1].texture.id) d.set_texture(0, w.texture);
            if (w.detail && !(w.detail == detail)) d.set_texture(1, detail = w.detail);
            if (w.by_corners) set_quad_constant(d, *w.patch);
            if (cover && (i == 0 || w.covered != draws_[i - 1].covered)) d.set_render_state(rs_stencilenable, w.covered);
            draw_patch(f, *w.patch, w.first, w.count, i == 0);
        }
        count_ = 0;
    }

private:
    void push(const LandDraw& w, int32_t first, int32_t count) {
        if (count < 3 || count_ >= kCapacity) return;
        draws_[count_] = w;
        draws_[count_].first = first;
        draws_[count_++].count = count;
    }
    // A draw a quarter of each class range, for every patch of the near grid and of the outer ring.
    static constexpr int32_t kCapacity =
        4 * kCornerClassKinds * (kNearPatches * kNearPatches + kOuterPatches * kOuterPatches);
    LandDraw draws_[kCapacity];
    int32_t count_ = 0;
    uint32_t covered_ = 0;
    uint32_t quarters_ = 0xF;
};

}  // namespace

void Terrain::terrain_render(bool all) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const OpaqueLand opaque(*d);
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const PassFrame f = pass_frame(*d);
    d->set_material(p.materials[0]);
    d->set_fvf(kTerrainVertexFvf);
    set_address_w(*d, taddress_clamp);

    const bool programs = all && (a.layered_fog_pass || a.dense_pass);
    // Patches wholly off the screen are left out, judged by the transforms
    // their vertices go through: the layered vertex program's or the device's.
    const bool cull = p.camera_view && p.camera_projection;
    const Matrix view = programs ? f.view : d->transform(transform_view);
    const Matrix projection = programs ? f.projection : d->transform(transform_projection);
    LandDraws& draws = current_run().part<LandDraws>();  // kept by the run: a frame allocates nothing
    // Whether a patch can show; the draws added next leave out its quarters
    // off the screen where it has enough quads for that to spare vertex work.
    const auto in_view = [&](const TerrainPatch& t) {
        draws.set_quarters(0xF);
        if (!cull) return true;
        const Matrix world = standard_world(f);
        if (!patch_in_view(t, world, view, projection)) return false;
        draws.set_quarters(quarters_in_view(t, world, view, projection));
        return true;
    };

    ViewLevels levels;
    if (cull) levels = view_levels(*this, f, projection, d->viewport());
    const auto texture_of = [&](const TerrainPatch& t) { return land_textures[levels.level(f, t)]; };
    // The level textures by class wherever no other pixel program reads them.
    const auto add_level = [&](TerrainPatch& t) {
        if (in_view(t)) draws.add(t, texture_of(t), land_class_programs);
    };
    if (!all) {
        for_fine(*this, add_level);
        draws.issue(f, issue_program, issue_vertex_program, cover_count > 0);
        d->set_pixel_shader(0);
        set_address_w(*d, taddress_wrap);
        return;
    }

    if (programs) terrain_begin_shader_pass();
    for_outer(*this, add_level);

    const bool photos = photo_count > 0 && a.use_photos && photo_of_patch;
    const auto photo = [&](int32_t k) { return photos ? photo_of_patch[size_t(k)] : 0; };
    if (a.dense_pass) {
        const TextureHandle shadow = shared_resources().targets.shadow_texture;
        d->set_texture(1, dense_texture);
        const bool shaded = a.object_shadow_pass != 0;
        if (shaded) {
            d->set_texture(2, shadow);
            d->set_sampler_state(2, samp_addressu, taddress_border);
            d->set_sampler_state(2, samp_addressv, taddress_border);
            d->set_sampler_state(2, samp_bordercolor, 0);
        }
        const float range = std::max(1.0f, p.shadow_alt - p.camera_height_above_surface);
        // The halved copies are arrays: they stand in for the detail only where it is one, read by the programs.
        const bool copies = land_class_pixel_program != 0 && layered_programs[shaded][kCornerClassKinds - 1][0] != 0;
        const Matrix shadow_view_projection = p.pass_matrices[kShadowView] * p.pass_matrices[kShadowProjection];
        // A patch wholly outside the object-shadow map is drawn lit without reading it.
        const auto shadow_of = [&](const TerrainPatch& t) {
            if (!shaded) return LandShadow::none;
            const bool outside = layered_programs[int(LandShadow::outside_map)][kCornerClassKinds - 1][0] != 0 &&
                                 patch_outside_shadow_map(t, standard_world(f), shadow_view_projection);
            return outside ? LandShadow::outside_map : LandShadow::read;
        };
        // The copies grow by a few layers a frame: the depth pass of the same frame adds none.
        if (copies && !issue_program) terrain_make_dense_copies();
        const auto detail_of = [&](const TerrainPatch& t) {
            const int32_t k = copies ? levels.detail_halvings(f, t, dense_copies_made) : 0;
            return k > 0 ? dense_copies[k - 1] : dense_texture;
        };
        for_near(*this, [&](TerrainPatch& t, int32_t k) {
            if (!in_view(t)) return;
            draws.set_covered(quarters_covered(t, standard_world(f), cover_footprints, cover_count, kCoverMargin));
            const int32_t n = photo(k);
            const bool fine = t.step < 2;
            const LandCoverage coverage =
                fine ? patch_coverage(t, standard_world(f), f.view, range) : LandCoverage::blend;
            const int shadow = fine ? int(shadow_of(t)) : int(shaded);
            uint32_t layered[kCornerClassKinds];
            for (int c = 0; c < kCornerClassKinds; ++c) layered[c] = layered_programs[shadow][c][int(coverage)];
            if (n > 0) {
                if (fine && clip_photos == 0)
                    draws.add(t, photo_textures[n - 1], layered, detail_of(t));
                else
                    draws.add(t, photo_textures[n - 1], 0u);
            } else if (fine) {
                draws.add(t, texture_of(t), layered, detail_of(t));
            } else {
                add_level(t);
            }
        });
        draws.issue(f, issue_program, issue_vertex_program, cover_count > 0);
        d->set_texture(1, TextureHandle{});
        d->set_texture(2, TextureHandle{});
        d->set_pixel_shader(0);
        d->set_sampler_state(2, samp_addressu, taddress_wrap);
        d->set_sampler_state(2, samp_addressv, taddress_wrap);
    } else {
        for_near(*this, [&](TerrainPatch& t, int32_t k) {
            const int32_t n = photo(k);
            if (n > 0) {
                if (in_view(t)) draws.add(t, photo_textures[n - 1], 0u);
            } else {
                add_level(t);
            }
        });
        draws.issue(f, issue_program, issue_vertex_program, cover_count > 0);
        d->set_pixel_shader(0);
    }
    if (programs) terrain_end_shader_pass();
    set_address_w(*d, taddress_wrap);
}

void Terrain::terrain_render_depth() {
    if (!depth_pixel_program || !depth_vertex_program) return;
    issue_program = depth_pixel_program;
    // Without the layered programs the device's own transform places the vertices.
    issue_vertex_program = app().layered_fog_pass || app().dense_pass ? depth_vertex_program : 0;
    terrain_render(true);
    issue_program = issue_vertex_program = 0;
}

void Terrain::terrain_render_under_water(bool all) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const App& a = app();
    const PassFrame f = pass_frame(*d);
    d->set_material(scene_proxy().materials[0]);
    d->set_fvf(kTerrainVertexFvf);
    const uint32_t classes = land_class_pixel_program;
    if (all) {
        const auto draw = [&](TerrainPatch& t) {
            d->set_texture(0, level_texture(*this, t));
            use_pixel_program(*d, t, classes);
            draw_patch_water_side(f, t);
        };
        for_outer(*this, draw);
        for_near(*this, [&](TerrainPatch& t, int32_t) { draw(t); });
    } else if (a.use_dense_txt) {
        // The detail repeats once a cell.
        Matrix scale;
        scale._11 = scale._22 = cell_size;
        d->set_texture_stage_state(0, tss_texturetransformflags, ttff_count3);
        d->set_transform(transform_texture0, scale);
        d->set_texture(0, dense_texture ? dense_texture : shared_resources().dense_texture);
        for_fine(*this, [&](TerrainPatch& t) {
            use_pixel_program(*d, t, classes, cell_size);
            draw_patch_water_side(f, t);
        });
        d->set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
        d->set_transform(transform_texture0, Matrix());
    } else {
        for_fine(*this, [&](TerrainPatch& t) {
            d->set_texture(0, level_texture(*this, t));
            use_pixel_program(*d, t, classes);
            draw_patch_water_side(f, t);
        });
    }
    d->set_pixel_shader(0);
    if (a.caustics_pass) terrain_render_caustics();
}

void draw_fine_water_lists(Terrain& terrain, float reach) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const PassFrame f = pass_frame(*d);
    d->set_fvf(kTerrainVertexFvf);
    // Judged through the device's transforms, which place the fixed-function draws.
    const bool culling = scene_proxy().camera_view && scene_proxy().camera_projection;
    const Matrix view = d->transform(transform_view), projection = d->transform(transform_projection);
    const Matrix world = standard_world(f);
    for_fine(terrain, [&](TerrainPatch& t) {
        if (!culling) return draw_patch_water_side(f, t);
        if (!patch_in_view(t, world, view, projection)) return;
        Vec4 c[8];
        box_corners(t, world * view, c);
        if (std::all_of(std::begin(c), std::end(c), [reach](const Vec4& v) { return v.z > reach; })) return;
        t.world = world;
        d->set_transform(transform_world, t.world);
        draw_water_quarters(*d, t, quarters_in_view(t, world, view, projection));
    });
}

void Terrain::terrain_render_refraction(bool all) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const PassFrame f = pass_frame(*d);
    const float range = a.draw_distance;
    d->set_material(p.materials[0]);
    d->set_fvf(kTerrainVertexFvf);
    set_address_w(*d, taddress_clamp);

    const Light sun = sun_light();
    const float g = p.light_colour[1];
    set_vertex_vector_constant(*d, 4, sun.direction.x, sun.direction.y, sun.direction.z, 0);
    set_vertex_vector_constant(*d, 5, 0.2f * g, g, g, 1);
    set_vertex_vector_constant(*d, 6, 0.2f * g, g, g, 1);
    set_vertex_vector_constant(*d, 7, p.sea_level, p.camera_altitude, 0, 0);
    set_vertex_vector_constant(*d, 16, range, 1, kFogFactor / range, kE);
    const int32_t* sea = p.underwater_rgb;
    set_pixel_vector_constant(*d, 2, float(sea[0]) / 255, float(sea[1]) / 255, float(sea[2]) / 255, 1);
    set_pixel_vector_constant(*d, 3, range, 1, kFogFactor / range, kE);
    // Fine cells fog well enough per vertex; coarse ones per pixel.
    uint32_t pixel = land_class_pixel_program;
    if (cell_size < p.fog_sea) {
        d->set_render_state(rs_fogtablemode, fog_none);
        d->set_render_state(rs_fogvertexmode, fog_exp);
    } else {
        d->set_render_state(rs_fogenable, 0);
        pixel = refraction_pixel_program;
    }
    d->set_vertex_shader(refraction_vertex_program);
    // With the camera's view, patches and quarters wholly off the picture are left out, judged
    // through the transforms their vertices go through: the refraction program's or the device's.
    const bool culling = p.camera_view && p.camera_projection;
    const bool programs = refraction_vertex_program != 0;
    const Matrix view = programs ? f.view : d->transform(transform_view);
    const Matrix projection = programs ? f.projection : d->transform(transform_projection);
    const Matrix world = standard_world(f);
    // With the fog per vertex (and the camera's view), the quarters it hides wholly
    // round to the fog colour: they are drawn without reading the land.
    const bool fog_hides = culling && programs && pixel == land_class_pixel_program && refraction_fogged_program != 0;
    const float density = kFogFactor / range;
    std::vector<RefractionDraw> plan;
    plan.reserve(size_t(outer_count * outer_count + near_count * near_count));
    const auto add = [&](TerrainPatch& t) {
        uint32_t quarters = 0xF;
        if (culling) {
            if (!patch_in_view(t, world, view, projection)) return;
            quarters = quarters_in_view(t, world, view, projection);
        }
        RefractionDraw r;
        r.t = &t;
        r.shown = quarters;
        // Every vertex of a quarter lies in its box up to its highest one.
        for (int32_t q = 0; fog_hides && q < 4; ++q) {
            if (!(quarters >> q & 1) || t.water_by_quarters[q] == 0) continue;
            r.extent[q] = quarter_extent(t, world * f.view, f.projection, q, t.min_height,
                                         std::max(t.min_height, std::min(t.max_height, t.quarter_top[q])));
            if (quarter_fogged_out(t, q, r.extent[q].nearest, p.sea_level, p.camera_altitude, density))
                r.fogged |= 1u << q;
        }
        plan.push_back(r);
    };
    if (all) {
        for_outer(*this, add);
        for_near(*this, [&](TerrainPatch& t, int32_t) { add(t); });
    } else {
        for_fine(*this, add);
    }
    // The picture is cleared to the fog colour and the land is its first draw
    // (scene_render_refraction): a fogged quarter left out leaves the pixels it
    // would have taken at that colour, unless it would have hidden some of the
    // land drawn in full, or the caustics add their pattern over it. The sight
    // lines that meet the land under water from the camera above it go down:
    // past a fogged quarter they stay below its highest vertex, so it can hide
    // only the part of a quarter drawn in full below that, and only where it
    // reaches nearer than that part where their rectangles meet. What the pass
    // draws after the land behind it is fogged by view depth alone, which fogs
    // more than the land's share under water: it too rounds to the fog colour.
    if (fog_hides && a.clear_colour == d->render_state(rs_fogcolor) && p.camera_altitude > p.sea_level) {
        const float reach = a.caustics_pass ? caustics_reach() : 0.0f;
        float fogged_top = -1e30f;
        for (const RefractionDraw& r : plan)
            for (int32_t q = 0; q < 4; ++q)
                if (r.fogged >> q & 1) fogged_top = std::max(fogged_top, r.t->quarter_top[q]);
        std::vector<QuarterExtent> full;
        for (const RefractionDraw& r : plan)
            for (int32_t q = 0; q < 4; ++q) {
                const TerrainPatch& t = *r.t;
                if (!((r.shown & ~r.fogged) >> q & 1) || t.water_by_quarters[q] == 0 || t.min_height > fogged_top)
                    continue;
                full.push_back(quarter_extent(t, world * f.view, f.projection, q, t.min_height,
                                              std::min(t.max_height, fogged_top)));
            }
        for (RefractionDraw& r : plan)
            for (int32_t q = 0; q < 4; ++q) {
                const QuarterExtent& e = r.extent[q];
                if (!(r.fogged >> q & 1) || !(e.nearest > reach)) continue;
                const bool hides = std::any_of(full.begin(), full.end(), [&](const QuarterExtent& o) {
                    return e.nearest < o.farthest && rectangles_meet(e, o);
                });
                if (!hides) r.left_out |= 1u << q;
            }
    }
    for (const RefractionDraw& r : plan) {
        const uint32_t full = r.shown & ~r.fogged, fogged = r.fogged & ~r.left_out;
        if (!(full | fogged)) continue;
        TerrainPatch& t = *r.t;
        if (full) {
            d->set_texture(0, level_texture(*this, t));
            use_pixel_program(*d, t, pixel);
        }
        draw_patch_refraction(f, t, full, fogged, refraction_fogged_program);
    }
    d->set_render_state(rs_fogenable, 1);
    d->set_render_state(rs_fogtablemode, fog_exp);
    d->set_render_state(rs_fogvertexmode, fog_none);
    set_address_w(*d, taddress_wrap);
    d->set_vertex_shader(0);
    d->set_pixel_shader(0);
    if (a.caustics_pass) terrain_render_caustics();
}

void Terrain::terrain_render_flat_water(bool all) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const PassFrame f = pass_frame(*d);
    // With the camera's view, patches wholly off the screen are left out,
    // judged through the device's transforms.
    const bool culling = p.camera_view && p.camera_projection;
    const Matrix view = d->transform(transform_view), projection = d->transform(transform_projection);
    const auto draw = [&](TerrainPatch& t) {
        if (!culling)
            draw_patch_flat(f, t);
        else if (patch_in_view(t, flat_world(f), view, projection))
            draw_patch_flat(f, t, quarters_in_view(t, flat_world(f), view, projection));
    };
    const float* sea = p.sea_colour;
    material.diffuse = material.ambient = ColorValue{0.75f * sea[0], 0.75f * sea[1], 0.75f * sea[2], 1};
    d->set_material(material);
    d->set_texture(0, shared_resources().white_texture);
    d->set_render_state(rs_specularenable, 1);
    d->set_render_state(rs_normalizenormals, 1);
    d->set_render_state_float(rs_fogdensity, kFogFactor / a.draw_distance);
    d->set_fvf(kTerrainVertexFvf);
    if (all) {
        for_outer(*this, draw);
        for_near(*this, [&](TerrainPatch& t, int32_t) { draw(t); });
    } else {
        const uint32_t cull = d->render_state(rs_cullmode);
        d->set_render_state(rs_cullmode, uint32_t(a.reverse_cull_mode));
        for_fine(*this, draw);
        d->set_render_state(rs_cullmode, cull);
    }
    material.diffuse = material.ambient = ColorValue{1, 1, 1, 1};
    d->set_material(material);
    d->set_render_state(rs_specularenable, 0);
    d->set_render_state(rs_normalizenormals, 0);
}

void Terrain::terrain_render_flat_water_map() {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const PassFrame f = pass_frame(*d);
    material.diffuse = material.ambient = kMapWater;
    d->set_material(material);
    d->set_texture(0, shared_resources().white_texture);
    d->set_render_state(rs_normalizenormals, 1);
    d->set_fvf(kTerrainVertexFvf);
    for_outer(*this, [&](TerrainPatch& t) { draw_patch_flat(f, t); });
    for_near(*this, [&](TerrainPatch& t, int32_t) { draw_patch_flat(f, t); });
    material.diffuse = material.ambient = ColorValue{1, 1, 1, 1};
    d->set_material(material);
    d->set_render_state(rs_normalizenormals, 0);
}

void Terrain::terrain_render_flat_water_shaded(bool all) {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const PassFrame f = pass_frame(*d);
    d->set_fvf(kTerrainVertexFvf);
    // With the camera's view, patches wholly off the screen are left out, judged through
    // the transforms their vertices go through: the sea program's constants or the device's.
    const SceneProxy& p = scene_proxy();
    const bool culling = p.camera_view && p.camera_projection;
    const bool programs = d->vertex_shader() != 0;
    const Matrix view = programs ? f.view : d->transform(transform_view);
    const Matrix projection = programs ? f.projection : d->transform(transform_projection);
    // In the main view from above, the water the land drawn before it hides is
    // left out: the sea's programs lay it flat at the water level.
    const bool hiding = culling && programs && all && app().pass_kind == 0 && p.camera_above_water &&
                        p.camera_height_above_surface > kHidingHeight;
    if (hiding) {
        const HiddenWaterKey key{view_eye(f.view, f), view_sector(view, projection), f.water_level, lod_updates};
        if (!(key == hidden_water_key)) {
            mark_hidden_water(*this, key.eye, key.water_level, key.view);
            hidden_water_key = key;
        }
    }
    const auto draw = [&](TerrainPatch& t) {
        const uint32_t shown = hiding ? 0xFu & ~uint32_t(t.hidden_water) : 0xFu;
        if (!culling)
            draw_patch_sea(f, t, 0xF);
        else if (shown && patch_in_view(t, sea_world(f), view, projection))
            draw_patch_sea(f, t, shown & quarters_in_view(t, sea_world(f), view, projection));
    };
    if (all) {
        for_outer(*this, draw);
        for_near(*this, [&](TerrainPatch& t, int32_t) { draw(t); });
    } else {
        const uint32_t cull = d->render_state(rs_cullmode);
        d->set_render_state(rs_cullmode, uint32_t(app().reverse_cull_mode));
        for_fine(*this, draw);
        d->set_render_state(rs_cullmode, cull);
    }
}

void Terrain::terrain_make_dense_copies() {
    RenderDevice* d = app().device.get();
    if (!d || !dense_texture || land_texture_size < 2) return;
    if (!(dense_copies_of == dense_texture) || dense_copies_generation != dense_generation) {
        if (!(dense_copies_of == dense_texture)) terrain_release_dense_copies();
        dense_copies_of = dense_texture;
        dense_copies_generation = dense_generation;
        dense_copies_made = dense_copy_layers = 0;
    }
    const int32_t k = dense_copies_made;
    const int32_t side = land_texture_size >> (k + 1);
    if (k >= kDenseCopies || side < 1) return;
    TextureHandle& copy = dense_copies[k];
    if (!copy && !d->create_array_texture(uint32_t(side), uint32_t(side), kTextureSlices, 1, 0, fmt_a8r8g8b8,
                                          pool_managed, copy)) {
        dense_copies_made = kDenseCopies;  // none to be had: the detail is read as it is
        return;
    }
    const TextureHandle source = k == 0 ? dense_texture : dense_copies[k - 1];
    LockedBox from, to;
    if (!d->lock_box(source, 0, lock_readonly, from)) {
        dense_copies_made = kDenseCopies;
        return;
    }
    if (!d->lock_box(copy, 0, 0, to)) {
        d->unlock_box(source, 0);
        dense_copies_made = kDenseCopies;
        return;
    }
    // Each texel the mean of the four it halves, channel by channel.
    const int32_t last = std::min<int32_t>(kTextureSlices, dense_copy_layers + kDenseLayersPerFrame);
    for (int32_t layer = dense_copy_layers; layer < last; ++layer) {
        const auto* in = static_cast<const uint8_t*>(from.bits) + size_t(layer) * size_t(from.slice_pitch);
        auto* out = static_cast<uint8_t*>(to.bits) + size_t(layer) * size_t(to.slice_pitch);
        for (int32_t r = 0; r < side; ++r) {
            const uint8_t* a = in + size_t(2 * r) * size_t(from.row_pitch);
            const uint8_t* b = a + size_t(from.row_pitch);
            uint8_t* o = out + size_t(r) * size_t(to.row_pitch);
            for (int32_t c = 0; c < side; ++c)
                for (int32_t ch = 0; ch < 4; ++ch) {
                    const size_t i = size_t(8 * c + ch);
                    o[4 * c + ch] = uint8_t((a[i] + a[i + 4] + b[i] + b[i + 4] + 2) / 4);
                }
        }
    }
    d->unlock_box(copy, 0);
    d->unlock_box(source, 0);
    dense_copy_layers = last;
    if (dense_copy_layers >= kTextureSlices) {
        ++dense_copies_made;
        dense_copy_layers = 0;
    }
}

void Terrain::terrain_release_dense_copies() {
    RenderDevice* d = app().device.get();
    for (TextureHandle& t : dense_copies) {
        if (d && t) d->release(t);
        t = TextureHandle{};
    }
    dense_copies_of = TextureHandle{};
    dense_copies_made = dense_copy_layers = 0;
}
