// SmokeNode: a column of camera-facing quads left behind an emitter. New
// particles appear about twice per particle size the emitter moves (or the
// smoke rises), then age, grow and drift with the wind (the current under
// water) and against the emitter's own motion. Fades and growth run on the
// frame time; a frame is cut into sub-steps so a fast emitter still leaves an
// even column.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "scene/marker_lines.h"
#include "platform/render_programs.h"

namespace {

// Where a particle waits until it is first emitted: far out of sight.
constexpr float kUnbornDepth = -1000000.0f;

// Channels are clamped before packing, so a colour formula may overshoot. The fire ramp relies on
// this: 512 becomes 255 and -128 becomes 0, where unclamped bits would spill into the neighbouring
// channels.
uint32_t argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A value 0..255 from a float that may be out of range or not a number.
int32_t colour_component(float v) {
    // The negated test also catches NaN, which a plain v < 0 would let through to an undefined
    // integer conversion.
    if (!(v >= 0)) return 0;
    return v >= 255 ? 255 : static_cast<int32_t>(v);
}

}  // namespace

// Converts the sea level into the shifted scene coordinates, so it can be compared directly with a
// node's world._42.
float sea_level_scene_y() {
    const SceneProxy& p = scene_proxy();
    return p.sea_level - p.origin_offset[1];
}

SmokeNode::SmokeNode() {
    type = kFrameSmoke;
    std::snprintf(name, sizeof name, "smoke");
    smoke_node_set_colour(127, 127, 127);
}

SmokeNode::~SmokeNode() { release_sprite_texture(texture); }

int32_t smoke_node_create(SmokeNode*& out) { return scene_node_create_child(nullptr, out); }
int32_t smoke_node_create_child(SceneFrame* parent, SmokeNode*& out) { return scene_node_create_child(parent, out); }
void smoke_node_release(SmokeNode*& node) { scene_node_release(node); }

void SmokeNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    release_sprite_texture(texture);
}

void SmokeNode::smoke_node_set_colour(float r, float g, float b) {
    red = colour_component(r), green = colour_component(g), blue = colour_component(b);
}

// Setup, update and render call this before they index particles, because count may have changed
// in between. The radius is the length of the whole column, as neighbours sit about half a
// particle size apart: 100 particles of size 2 give 100 * 0.5 * 2 = 100.
void SmokeNode::limit_count_and_bounds() {
    count = std::clamp(count, 0, kMaxSmokeParticles);
    if (!std::isfinite(particle_size) || particle_size < 0) particle_size = 0;
    radius = static_cast<float>(count) * 0.5f * particle_size;
    box_min = Vec3{-radius, -radius, -radius};
    box_max = Vec3{radius, radius, radius};
}

// Resets the full array rather than the first count slots, so raising count later brings in
// particles that wait out of sight. The size and the fire flag must be set before the call, since
// the particle sizes and the node's name are taken from them here.
bool SmokeNode::smoke_node_setup(const char* texture_path) {
    limit_count_and_bounds();
    for (int32_t i = 0; i < kMaxSmokeParticles; ++i) {
        particles[i] = SmokeParticle{};
        particles[i].index = i;
        particles[i].size = particle_size;
        particles[i].offset = Vec3{0, kUnbornDepth, 0};
    }
    std::snprintf(name, sizeof name, "%s", fire ? "[Fire]" : "[Smoke]");
    load_sprite_texture(texture_path, texture);
    timer = 0;
    return true;
}

void SmokeNode::scene_frame_frame_move() {
    smoke_node_update();
    SceneFrame::scene_frame_frame_move();
}

void SmokeNode::smoke_node_update() {
    if (!visible || count == 0) return;
    limit_count_and_bounds();
    // The limit above turns a negative count into 0, hence the second test.
    if (count == 0) return;
    const SceneProxy& p = scene_proxy();
    const float t = p.frame_time;
    // Rejects zero, negative and NaN frame times, which would spoil the divisions below.
    if (!(t > 0)) return;
    if (emitting) {
        const float speed = scene_frame_speed();
        // The floor of 1 keeps the division finite and caps the interval at half the particle size
        // in seconds. With size 2 and speed 10 the interval is 2 * 0.5 / 10 = 0.1 s, in which the
        // emitter travels one unit.
        const float v = std::max({rise_speed, std::isfinite(speed) ? speed : 0.0f, 1.0f});
        interval = particle_size * 0.5f / v;
    }
    if (burn_out != 0) {
        // Burning out makes new particles start ever older and so fainter. Once the starting age
        // passes the time the column takes to renew itself, the node asks to be removed. With 50
        // particles, an interval of 0.1 s and burn_out 1, that takes about 5 s from a starting age
        // of 0.
        if (static_cast<float>(count) * interval >= start_age)
            start_age += burn_out * t;
        else
            remove = 1;
    }
    // One sub-step per emission interval, at most one per particle: a column
    // of size 0 (interval 0) keeps to one.
    int32_t n = 1;
    // The minimum is taken in float, so a huge ratio cannot overflow the conversion. A frame of
    // 0.05 s with an interval of 0.02 s gives 2.5, hence 3 sub-steps.
    if (interval > 0) n = static_cast<int32_t>(std::min(t / interval, static_cast<float>(count - 1))) + 1;
    const float dt = t / static_cast<float>(n);

    const bool under_water = world._42 < sea_level_scene_y();
    const Vec3 flow = under_water ? Vec3{p.current_x, 0, p.current_z} : Vec3{p.wind_x, 0, p.wind_z};
    // Offsets are relative to the emitter, so its velocity is subtracted to leave emitted smoke
    // where it was in the world. A non-finite drift is dropped because offsets accumulate and
    // would stay spoiled.
    Vec3 drift = Vec3{flow.x, rise_speed, flow.z} - scene_frame_velocity();
    if (!std::isfinite(drift.x) || !std::isfinite(drift.y) || !std::isfinite(drift.z)) drift = Vec3{0, 0, 0};
    const Vec3 step = drift * dt;

    for (int32_t s = 0; s < n; ++s) {
        for (int32_t i = 0; i < count; ++i) {
            SmokeParticle& q = particles[i];
            q.age += dt;
            q.offset += step;
            if (emitting) q.size += growth * dt;
        }
        timer += dt;
        // The strict comparison still lets a column with interval 0 emit, since dt is above zero.
        if (timer > interval && emitting) {
            // Slot 0 holds the newest particle. Shifting from the end downwards avoids overwriting
            // unread entries and drops the oldest one.
            for (int32_t i = count - 1; i > 0; --i) particles[i] = particles[i - 1];
            SmokeParticle& first = particles[0];
            const float h = particle_size * 0.5f;
            first.offset = Vec3{(1 - 2 * random_unit()) * h, (1 - 2 * random_unit()) * h, (1 - 2 * random_unit()) * h};
            first.size = particle_size;
            first.age = start_age;
            // The interval at birth is kept with the particle, so a later change of emitter speed
            // does not alter its fade.
            first.interval = interval;
            timer = 0;
        }
    }
}

// A particle fades to nothing in about the time it takes count newer ones to push it off the end.
// With 50 particles and an interval of 0.1 s, life is 5 s and the fade at age 2.5 is 0.5. The
// floor of 0.1 avoids a division by zero.
float SmokeNode::smoke_particle_fade(const SmokeParticle& q) const {
    const float n = static_cast<float>(count);
    const float life = std::max(0.1f, std::min(n, n * q.interval));
    return std::max(0.0f, 1.0f - q.age / life);
}

uint32_t SmokeNode::smoke_particle_colour(float f, bool shimmer) const {
    if (shimmer) return argb(static_cast<int>(f * 255), red, green, blue);
    if (fire) {
        // The ramp cools from white to dark red: a fade of 1 gives 512 and opaque white, 0.5 gives
        // 256 and orange (255, 128, 0), and 0.25 gives 128, a half-transparent dark red.
        const int g = static_cast<int>(f * 512);
        return argb(g, g, g - 128, g - 256);
    }
    return argb(static_cast<int>(static_cast<float>(alpha) * f), red, green, blue);
}

// Writes six vertices per particle in scene coordinates, which is why the caller draws with an
// identity world matrix. The particle's size is half the quad's edge. The caller must have limited
// count first, as it indexes both arrays.
int32_t SmokeNode::smoke_build_quads(const Matrix& turn, bool shimmer) {
    static constexpr float kCorner[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, -1}, {1, 1}};
    static constexpr float kTex[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
    const Vec3 at = scene_frame_pos();
    const Vec3 right{turn._11, turn._12, turn._13}, up{turn._21, turn._22, turn._23};
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i) {
        const SmokeParticle& q = particles[i];
        const uint32_t colour = smoke_particle_colour(smoke_particle_fade(q), shimmer);
        const Vec3 centre = at + q.offset;
        for (int k = 0; k < 6; ++k) {
            const Vec3 c = centre + right * (kCorner[k][0] * q.size) + up * (kCorner[k][1] * q.size);
            vertices[6 * made + k] = SpriteVertex{c.x, c.y, c.z, colour, kTex[k][0], kTex[k][1]};
        }
        ++made;
    }
    return made;
}

void SmokeNode::scene_frame_render() {
    SceneProxy& p = scene_proxy();
    if (p.render_pass_kind == 1) return;
    SceneFrame::scene_frame_render();
    App& a = app();
    RenderDevice* device = a.device.get();
    if (!device || !visible || count <= 0 || !scene_frame_in_frustum(this)) return;
    if (under_water_only && !(world._42 < sea_level_scene_y())) return;
    const bool shimmer = heat_plume && a.see_heat_plume;
    if (shimmer && a.texture_pass) return;
    limit_count_and_bounds();
    const Matrix turn = p.camera_horizon_matrix ? *p.camera_horizon_matrix : matrix_identity();
    const int32_t quads = smoke_build_quads(turn, shimmer);
    if (quads == 0) return;

    RenderDevice& d = *device;
    const uint32_t cull = d.render_state(rs_cullmode);
    d.set_transform(transform_world, matrix_identity());
    d.set_render_state(rs_cullmode, cull_none);
    // The quads overlap and are see-through, so writing depth would let one cut holes in those
    // drawn after it.
    d.set_render_state(rs_zwriteenable, 0);
    d.set_render_state(rs_ambientmaterialsource, mcs_color1);
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    if (shimmer) {
        // The column bends the scene behind it: the scene copy, redrawn the
        // frame after a plume shows, is sampled through the smoke texture's distortion.
        a.heat_plume_seen = 1;
        const Matrix view = p.camera_view ? *p.camera_view : matrix_identity();
        const Matrix projection = p.camera_projection ? *p.camera_projection : matrix_identity();
        // The world matrix is the identity here, so view times projection is the whole transform
        // the vertex program needs.
        set_vertex_matrix_constants(d, 0, view * projection);
        d.set_vertex_shader(kHeatShimmerVertexProgram);
        d.set_pixel_shader(kHeatShimmerPixelProgram);
        d.set_texture(1, shared_resources().targets.scene_copy_texture);
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * quads), vertices, sizeof(SpriteVertex));
        d.set_vertex_shader(0);
        d.set_pixel_shader(0);
        d.set_texture(1, TextureHandle{});
    } else if (fire) {
        // Black fog makes distant fire darken instead of taking on the haze colour. The scene's
        // fog colour must be put back afterwards.
        d.set_render_state(rs_fogcolor, 0xFF000000u);
        d.set_render_state(rs_lighting, 0);
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * quads), vertices, sizeof(SpriteVertex));
        d.set_render_state(rs_fogcolor, a.fog_colour);
        d.set_render_state(rs_lighting, 1);
    } else {
        // The vertices carry no normals, so the smoke is lit by ambient light multiplied with the
        // vertex colour.
        d.set_render_state(rs_ambient, scene_ambient_colour());
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * quads), vertices, sizeof(SpriteVertex));
        d.set_render_state(rs_ambient, 0);
    }
    d.set_render_state(rs_ambientmaterialsource, mcs_material);
    d.set_render_state(rs_zwriteenable, 1);
    d.set_render_state(rs_cullmode, cull);
    node_draw_selection(d, selected, world, box_min, box_max);
}

bool SmokeNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!sprite_cloud_ray_near(*this, count, dir, origin)) return false;
    const Vec3 centre = scene_frame_pos();
    SceneProxy& p = scene_proxy();
    const Matrix yaw = camera_yaw_matrix();
    bool mine = false;
    // This path does not call limit_count_and_bounds, so the loop bounds the index itself.
    for (int32_t i = 0; i < std::min(count, kMaxSmokeParticles); ++i) {
        const SmokeParticle& q = particles[i];
        SpriteVertex quad[6];
        build_sprite_quad(quad, 2 * q.size, 2 * q.size);
        Matrix m = yaw;
        // The quad is lowered by the particle's size, which is half the quad's height.
        m._41 = centre.x + q.offset.x, m._42 = centre.y + q.offset.y - q.size, m._43 = centre.z + q.offset.z;
        if (keep_nearer_quad_hit(quad, m, dir, origin, this, hit)) mine = true;
    }
    // Outside nearest mode a hit on the smoke ends the search. In nearest mode the base class is
    // still asked, since something closer may follow.
    if (!p.ray_nearest_mode && mine) {
        distance = -p.ray_nearest_distance;
        return true;
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}
