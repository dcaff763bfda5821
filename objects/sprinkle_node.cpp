// SprinkleNode: a spray of particles. Fire balls fading to smoke, smoke puffs
// and debris start from a pattern and remove themselves once their life runs
// out; a hull's water spray and a gun's rounds emit while their owner lets
// them. Fades run on the frame time, particles and rounds move with the
// simulation step. Each spray is one draw of its particles (a gun: one of its
// tracers and one of each impact texture).
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr const char* kFlameTexture = "graphics\\flame.dds";
constexpr const char* kSplashTexture = "graphics\\splash.dds";
constexpr const char* kBlastTexture = "graphics\\blast.dds";
// Impact sprites run at 24 frames a second through a 4 x 4 atlas.
constexpr float kImpactFramesPerSecond = 24.0f;
// An impact sprite has run through after 16 / 24, or about 0.67 s.
constexpr int kImpactFrames = 16;
// A hull throws spray only above this speed through the water, m/s.
constexpr float kSprayMinSpeed = 2.5f;
constexpr int kMaxSpraySubSteps = 10;

uint8_t clamp_byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Clamping each channel lets the colour formulas below run past either end of 0..255.
uint32_t argb(int a, int r, int g, int b) {
    return uint32_t(clamp_byte(a)) << 24 | uint32_t(clamp_byte(r)) << 16 | uint32_t(clamp_byte(g)) << 8 | clamp_byte(b);
}

// A random value -1..1 and 0..1 from the game's generator.
float signed_unit() { return 1 - 2 * random_unit(); }

// The result is used as a divisor, so a missing, zero, negative or NaN angle falls back to 45
// degrees.
float field_of_view() {
    const float* fov = scene_proxy().camera_fov;
    return fov && *fov > 0 ? *fov : kPi / 4;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// These limits must match the arrays a kind uses. Rounds and hull spray keep their particles in
// positions, the other kinds in points, and velocities is shared by them.
int32_t sprinkle_capacity(int32_t kind) {
    switch (kind) {
        case kSprinkleRounds: return kMaxGunRounds;
        case kSprinkleHullSpray: return kMaxHullSpray;
        default: return kMaxSprinkleParticles;
    }
}

SprinkleNode::SprinkleNode() { name[0] = '\0'; }

SprinkleNode::~SprinkleNode() { release_textures(); }

int32_t sprinkle_node_create(SprinkleNode*& out) { return scene_node_create_child(nullptr, out); }
int32_t sprinkle_node_create_child(SceneFrame* parent, SprinkleNode*& out) {
    return scene_node_create_child(parent, out);
}
void sprinkle_node_release(SprinkleNode*& node) { scene_node_release(node); }

void SprinkleNode::release_textures() {
    for (TextureHandle& t : textures) release_sprite_texture(t);
}

void SprinkleNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    release_textures();
}

// Runs before the particle loops because count may have been changed since the last one. The limit
// depends on kind, so kind has to be set first.
void SprinkleNode::limit_count() {
    const int32_t cap = kind >= 0 && kind < kSprinkleUninitialised ? sprinkle_capacity(kind) : kMaxSprinkleParticles;
    count = std::clamp(count, 0, cap);
}

bool SprinkleNode::sprinkle_node_init(const char* texture, int32_t new_kind) {
    if (new_kind < 0 || new_kind >= kSprinkleUninitialised) {
        log_printf("Unknown spray kind %d", new_kind);
        return false;
    }
    kind = new_kind;
    limit_count();
    if (!std::isfinite(speed)) speed = 0;
    if (!std::isfinite(size) || size < 0) size = 0;
    // Releasing first allows a node to be initialised again without losing hold of its earlier
    // textures.
    release_textures();
    if (kind == kSprinkleRounds) {
        // The geometry is built from the size cleaned up above and then kept, so a later change of
        // size does not reach the tracers or impacts. Rounds also ignore the texture argument and
        // load fixed ones.
        build_round_geometry();
        load_sprite_texture(kFlameTexture, textures[0]);
        load_sprite_texture(kSplashTexture, textures[1]);
        load_sprite_texture(kSplashTexture, textures[2]);
        load_sprite_texture(kBlastTexture, textures[3]);
        return true;
    }
    load_sprite_texture(texture, textures[0]);
    if (kind == kSprinkleHullSpray) return true;
    for (int32_t i = 0; i < kMaxSprinkleParticles; ++i) {
        // Scatters white points through a cube whose half edge is speed. A later call of start
        // moves the first count of them back to the node's origin and gives them velocities.
        points[i] = PointVertex{signed_unit() * speed, signed_unit() * speed, signed_unit() * speed, 0xFFFFFFFFu};
    }
    return true;
}

// Prepares model-space quads once, so drawing merely turns and moves them. A tracer is 18
// vertices: a flash facing along z and two crossed streaks from s ahead to 3 s behind, which keep
// it visible from the side. Impacts come in two scales, 5 s for splashes and 10 s for blasts.
void SprinkleNode::build_round_geometry() {
    const float s = size;
    auto put = [](SpriteVertex* v, const Vec3 (&c)[4], float u0, float u1, float v0, float v1) {
        // Two triangles: (0, 1, 2) and (3, 2, 1) of the corners top-left, top-right, bottom-left, bottom-right.
        const int order[6] = {0, 1, 2, 3, 2, 1};
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 6; ++k) v[k] = SpriteVertex{c[order[k]].x, c[order[k]].y, c[order[k]].z, 0xFFFFFFFFu,
                                                        us[order[k]], vs[order[k]]};
    };
    const float h = 0.5f * s;
    const Vec3 flash[4] = {{-h, h, 0}, {h, h, 0}, {-h, -h, 0}, {h, -h, 0}};
    put(&tracer[0], flash, 0.25f, 0.75f, 0, 0.5f);
    const Vec3 streak_x[4] = {{-h, 0, s}, {h, 0, s}, {-h, 0, -3 * s}, {h, 0, -3 * s}};
    put(&tracer[6], streak_x, 0, 1, 0.5f, 1);
    const Vec3 streak_y[4] = {{0, h, s}, {0, -h, s}, {0, h, -3 * s}, {0, -h, -3 * s}};
    put(&tracer[12], streak_y, 0, 1, 0.5f, 1);
    for (int scale = 0; scale < 2; ++scale) {
        const float e = (scale == 0 ? 5.0f : 10.0f) * s;
        const Vec3 c[4] = {{-e, e, 0}, {e, e, 0}, {-e, -e, 0}, {e, -e, 0}};
        for (int f = 0; f < kImpactFrames; ++f) {
            // Frames run left to right, then down the atlas: frame 6 is column 2, row 1, so u
            // starts at 0.5 and v at 0.25.
            const float u = 0.25f * static_cast<float>(f % 4), v = 0.25f * static_cast<float>(f / 4);
            put(&impacts[scale][f][0], c, u, u + 0.25f, v, v + 0.25f);
        }
    }
}

// Gives the particles their velocities and restarts the life. Points are drawn through the world
// matrix, so direction is in the node's own space; it need not have length 1, as only its angles
// are used.
void SprinkleNode::start(Pattern pattern, const Vec3& direction) {
    limit_count();
    for (int32_t i = 0; i < count; ++i) {
        float heading = 0, elevation = 0, particle_speed = 0;
        switch (pattern) {
            case Pattern::directed:
                // Heading is measured from the z axis about the vertical. The scatter is up to 0.1
                // radian, nearly 6 degrees, either way, and speeds range from 0.2 to 1.2 times
                // speed.
                heading = std::atan2(direction.x, direction.z) + 0.1f * signed_unit();
                elevation = std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)) +
                            0.1f * signed_unit();
                particle_speed = (random_unit() + 0.2f) * speed;
                break;
            case Pattern::burst:
                heading = 2 * kPi * signed_unit();
                elevation = kPi / 2 * signed_unit();
                particle_speed = (random_unit() + 1) * speed;
                break;
            case Pattern::plume:
                heading = 2 * kPi * signed_unit();
                // Elevation is limited to the upper half, and the sideways parts are cut to a
                // quarter below, which makes a tall, narrow fountain.
                elevation = kPi / 2 * random_unit();
                particle_speed = (random_unit() + 1) * speed;
                break;
        }
        Vec3 v{std::sin(heading) * std::cos(elevation), std::sin(elevation), std::cos(heading) * std::cos(elevation)};
        v = v * particle_speed;
        if (pattern == Pattern::plume) v.x *= 0.25f, v.z *= 0.25f;
        velocities[i] = finite(v) ? v : Vec3{0, 0, 0};
        // The points start fully transparent and get their colour from the first visible update.
        points[i] = PointVertex{0, 0, 0, 0};
    }
    life = kSprinkleStartLife;
}

void SprinkleNode::scene_frame_frame_move() {
    sprinkle_node_update();
    SceneFrame::scene_frame_frame_move();
}

void SprinkleNode::sprinkle_node_update() {
    switch (kind) {
        case kSprinkleSmoke:
        case kSprinklePlume:
        case kSprinkleColoured: update_smoke(); break;
        case kSprinkleRounds: update_rounds(); break;
        case kSprinkleHullSpray: update_hull_spray(); break;
        case kSprinkleFragments: update_fragments(); break;
        default: break;
    }
}

// The factor by which life and speed shrink in a frame: 0.96 for 0.02 s. Over many short frames
// this comes close to exp(-2t), so a life of 100 falls below 1 after about 2.3 s. A frame of half
// a second or more ends the spray at once.
float sprinkle_decay(float frame_time) { return std::max(0.0f, 1.0f - 2.0f * frame_time); }

// Gives one of four shades, chosen by i, so neighbouring particles differ. For kSprinkleSmoke a
// life of 255 gives (255, 127, 0) in shade 0 and (191, 63, 0) in shade 1, with alpha falling
// alongside. The other kinds keep a fixed grey and fade by alpha alone.
uint32_t sprinkle_smoke_colour(int32_t kind, float life, float light, int i) {
    // NaN and negative lives become 0, and the upper limit keeps the conversion to int in range.
    const int L = life >= 0 ? static_cast<int>(std::min(life, 1.0e6f)) : 0;
    switch (kind) {
        case kSprinkleSmoke: {
            const int d = L - 64 * i;
            return argb(d, d, d - 128, d - 256);
        }
        case kSprinkleColoured: {
            const int grey = std::max(0, 165 - static_cast<int>(light * 50) - 32 * i);
            return argb(L, grey, grey, grey);
        }
        default: {
            const int grey = 255 - static_cast<int>(light * 50) - 25 * i;
            return argb(L, grey, grey, grey);
        }
    }
}

float scene_light_value() {
    const SceneProxy& p = scene_proxy();
    const float l = (p.light_colour[0] + p.light_colour[1] + p.light_colour[2]) / 3.0f;
    return std::clamp(l, 0.0f, 1.0f);
}

// Life runs down even while the spray is hidden, so an unseen one still expires. Velocities shrink
// by the same factor as life, which makes the cloud slow down as it fades.
void SprinkleNode::update_smoke() {
    const SceneProxy& p = scene_proxy();
    const float b = sprinkle_decay(p.frame_time);
    life *= b;
    if (count != 0 && visible) {
        limit_count();
        uint32_t colours[4];
        const float light = scene_light_value();
        for (int i = 0; i < 4; ++i) colours[i] = sprinkle_smoke_colour(kind, life, light, i);
        for (int32_t i = 0; i < count; ++i) {
            Vec3& v = velocities[i];
            v = v * b;
            if (kind == kSprinklePlume) v.y -= kGravity * p.frame_time;
            PointVertex& q = points[i];
            q.x += v.x * p.sim_step, q.y += v.y * p.sim_step, q.z += v.z * p.sim_step;
            // Using i modulo 4 spreads the four shades evenly over the cloud without storing a
            // shade per particle.
            q.colour = colours[i % 4];
        }
    }
    remove = life < 1 ? 1 : 0;
}

// Differs from update_smoke in that the pieces share one white colour, fall under gravity and are
// coloured before life is reduced for the frame.
void SprinkleNode::update_fragments() {
    const SceneProxy& p = scene_proxy();
    const float b = sprinkle_decay(p.frame_time);
    if (count != 0 && visible) {
        limit_count();
        const uint32_t colour = argb(static_cast<int>(std::clamp(life, 0.0f, 255.0f)), 255, 255, 255);
        for (int32_t i = 0; i < count; ++i) {
            Vec3& v = velocities[i];
            v = v * b;
            v.y -= kGravity * p.frame_time;
            PointVertex& q = points[i];
            q.x += v.x * p.sim_step, q.y += v.y * p.sim_step, q.z += v.z * p.sim_step;
            q.colour = colour;
        }
    }
    life *= b;
    remove = life < 1 ? 1 : 0;
}

// Frees slot 0 for a new round and drops the one in the last slot. It copies from the end
// downwards so that no entry is overwritten before it has been read.
void SprinkleNode::shift_rounds_up() {
    for (int32_t i = std::min(count, kMaxGunRounds) - 1; i > 0; --i) {
        states[i] = states[i - 1];
        velocities[i] = velocities[i - 1];
        positions[i] = positions[i - 1];
    }
}

void SprinkleNode::update_rounds() {
    if (!visible) return;
    const SceneProxy& p = scene_proxy();
    limit_count();
    for (int32_t i = 0; i < count; ++i) {
        if (states[i] != kRoundFlying) {
            // Once a round has struck, it stays put and its vertical velocity serves as the
            // animation frame counter. It gains 24 a second, so 0.25 s advances it by 6 frames.
            velocities[i].y += kImpactFramesPerSecond * p.frame_time;
        } else {
            velocities[i].y -= kGravity * p.frame_time;
            positions[i] += velocities[i] * p.sim_step;
        }
    }
    // The signed difference stays right when the unsigned tick wraps: tick 5 against a due time of
    // 0xFFFFFFF0 gives 21, so the round is due. At most one round leaves per update, however late
    // it is.
    if (emitting && static_cast<int32_t>(p.tick - next_round_time) > 0) {
        // The count grows before the shift so that the oldest round gets a slot of its own until
        // the array is full.
        if (count < kMaxGunRounds) ++count;
        shift_rounds_up();
        positions[0] = scene_frame_pos();
        const Vec3 axis = vec3_normalize(scene_frame_z_axis());
        velocities[0] = finite(axis) ? axis * round_speed : Vec3{0, 0, 0};
        states[0] = kRoundFlying;
        next_round_time = p.tick + static_cast<uint32_t>(std::max(round_interval, 1));
        round_flagged = 1;
    }
}

// Emits pairs of drops to both sides of the hull and moves those in flight. Positions are in scene
// coordinates, so the spray stays behind as the hull moves on. Hiding the node throws the drops
// away instead of freezing them.
void SprinkleNode::update_hull_spray() {
    if (!visible) {
        count = 0;
        return;
    }
    const SceneProxy& p = scene_proxy();
    limit_count();
    const Vec3 current{p.current_x, 0, p.current_z};
    const Vec3 relative = scene_frame_velocity() - current;
    // For this kind round_speed holds the hull's speed through the water, so a hull drifting with
    // the current throws no spray.
    round_speed = vec3_length(relative);
    if (!std::isfinite(round_speed)) round_speed = 0;
    const float step = p.sim_step;
    int32_t n = 1;
    if (size > 0 && step > 0) {
        // Aims at one sub-step per tenth of size travelled. With size 2, speed 5 and a step of 0.1
        // s the ratio is 0.1 / 0.04 = 2.5, giving 3 sub-steps. The added 1 can take the result to
        // 11, hence the second limit below.
        const float ratio = step / (0.1f * size / std::max(round_speed, 1.0f));
        n = static_cast<int32_t>(std::min(ratio, static_cast<float>(kMaxSpraySubSteps))) + 1;
    }
    n = std::min(n, kMaxSpraySubSteps);
    const float dt = step / static_cast<float>(n);

    Vec3 e = scene_frame_pos() + vec3_normalize(scene_frame_z_axis()) * spray_offset;
    if (!finite(e)) return;
    // Replaces the height of the emission point with that of the sea there, so the spray starts at
    // the surface however the hull pitches.
    scene_proxy_sea_height(e.x, e.z, e.y);
    // The hull's sideways axis is flattened to the horizontal so that heel does not tilt the
    // spray. If nothing usable is left after normalising, the x axis stands in.
    Vec3 across{world._11, 0, world._13};
    across = vec3_normalize(across);
    if (!finite(across)) across = Vec3{1, 0, 0};
    const Vec3 up{0, 1, 0};
    const bool spraying = emitting && round_speed > kSprayMinSpeed;

    auto move = [&](bool with_current) {
        for (int32_t i = 0; i < count; ++i) {
            Vec3& v = velocities[i];
            v.y -= kGravity * dt;
            const Vec3 d = v * dt;
            // This is drag: d is already v * dt, so the velocity shrinks by the factor 1 - 2 * dt.
            v -= 2.0f * d;
            positions[i] += d;
            if (with_current) positions[i] += current * dt;
            // Lives start at 128 * spray_life and fall by 128 a second, so a drop lasts spray_life
            // seconds.
            lives[i] -= 128 * dt;
        }
    };
    for (int32_t s = 0; s < n; ++s) {
        move(spraying);
        const bool last_dead = count > 0 && lives[count - 1] < 0;
        if (last_dead)
            count = std::max(0, count - 1);
        else
            count = std::min(kMaxHullSpray, count + 1);
        if (!spraying) continue;
        // Moves the drops up by two slots to free 0 and 1 for the new pair. The start is limited
        // to the last valid index, and going downwards keeps unread entries intact.
        for (int32_t i = std::min(count + 1, kMaxHullSpray - 1); i >= 2; --i) {
            positions[i] = positions[i - 2];
            velocities[i] = velocities[i - 2];
            lives[i] = lives[i - 2];
        }
        // The pair shares one random offset: up to a quarter of size sideways, and from 0 to half
        // of size above the water.
        const Vec3 h = e + Vec3{signed_unit(), signed_unit() + 1, signed_unit()} * (0.25f * size);
        const Vec3 side = across * (0.5f * spray_width);
        positions[0] = h + side;
        velocities[0] = up * size + across * round_speed;
        positions[1] = h - side;
        velocities[1] = up * size - across * round_speed;
        lives[0] = lives[1] = 128 * spray_life;
        // Moves the emission point on between sub-steps, so the pairs of one update are spread
        // along the path instead of piling up in one spot.
        e += relative * dt;
    }
}

void SprinkleNode::scene_frame_shift_origin() {
    const Vec3 s = scene_proxy().origin_shift;
    // Rounds and hull spray are stored in scene coordinates and must follow a shift of the origin.
    // The points of the other kinds are relative to the node and move with its world matrix.
    if (kind == kSprinkleRounds || kind == kSprinkleHullSpray)
        for (Vec3& q : positions) q -= s;
    SceneFrame::scene_frame_shift_origin();
}

void SprinkleNode::scene_frame_render() {
    App& a = app();
    if (a.texture_pass || scene_proxy().render_pass_kind == 1) return;
    SceneFrame::scene_frame_render();
    RenderDevice* device = a.device.get();
    if (!device || count <= 0 || !visible) return;
    limit_count();
    RenderDevice& d = *device;
    // Particles overlap and are see-through, so they are drawn without writing depth. It is
    // switched on again after the draw for the nodes that follow.
    d.set_render_state(rs_zwriteenable, 0);
    switch (kind) {
        case kSprinkleSmoke:
        case kSprinklePlume:
        case kSprinkleColoured:
        case kSprinkleFragments: render_points(d); break;
        case kSprinkleHullSpray: render_hull_spray(d); break;
        case kSprinkleRounds: render_rounds(d); break;
        default: break;
    }
    d.set_render_state(rs_zwriteenable, 1);
}

void SprinkleNode::render_points(RenderDevice& d) {
    const App& a = app();
    const float fov = field_of_view();
    // Dividing by the field of view enlarges the sprites as the view narrows, as zooming in
    // should.
    float point_size = size / fov;
    // These points shrink as they fade: a life of 200 gives a factor of 1, a life of 100 half of
    // that.
    if (kind == kSprinkleSmoke) point_size = life * 0.005f * size / fov;
    if (kind == kSprinklePlume || kind == kSprinkleColoured) point_size = 2 * size / fov;
    d.set_transform(transform_world, world);
    d.set_render_state(rs_pointspriteenable, 1);
    d.set_render_state(rs_pointscaleenable, 1);
    d.set_render_state_float(rs_pointscale_a, 0);
    d.set_render_state_float(rs_pointscale_b, 0);
    // With the constant and linear terms at 0 and the quadratic term at 1, the size on screen
    // falls in proportion to distance.
    d.set_render_state_float(rs_pointscale_c, 1);
    d.set_render_state_float(rs_pointsize_min, 0);
    d.set_render_state_float(rs_pointsize, point_size);
    d.set_texture(0, textures[0]);
    d.set_fvf(kPointVertexFvf);
    if (kind == kSprinkleSmoke) {
        // Additive blending lets overlapping particles brighten each other like flame. Fog has to
        // be black with it, or the haze colour would be added on top of the scene.
        d.set_render_state(rs_destblend, blend_one);
        d.set_render_state(rs_fogcolor, 0xFF000000u);
        d.set_render_state(rs_lighting, 0);
    } else {
        d.set_render_state(rs_ambient, scene_ambient_colour());
        d.set_render_state(rs_ambientmaterialsource, mcs_color1);
    }
    (void)d.draw_primitive_up(prim_point_list, static_cast<uint32_t>(count), points, sizeof(PointVertex));
    if (kind == kSprinkleSmoke) {
        // Blending, fog colour and lighting go back to the values that other nodes count on.
        d.set_render_state(rs_destblend, blend_invsrcalpha);
        d.set_render_state(rs_fogcolor, a.fog_colour);
        d.set_render_state(rs_lighting, 1);
    } else {
        d.set_render_state(rs_ambient, 0);
        d.set_render_state(rs_ambientmaterialsource, mcs_material);
    }
    d.set_render_state(rs_pointspriteenable, 0);
    d.set_render_state(rs_pointscaleenable, 0);
}

void SprinkleNode::render_hull_spray(RenderDevice& d) {
    const SceneProxy& p = scene_proxy();
    const Matrix turn = p.camera_horizon_matrix ? *p.camera_horizon_matrix : matrix_identity();
    const Vec3 right{turn._11, turn._12, turn._13}, up{turn._21, turn._22, turn._23};
    static constexpr float kCorner[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, 1}, {1, -1}};
    static constexpr float kTex[6][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 1}};
    int32_t quads = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float l = lives[i];
        // A drop shrinks as its life runs down: with size 2, a life of 128 gives a half edge of
        // about 1. Drops past their life come out negative and are skipped, so the buffer is
        // filled by quads, not by i.
        const float h = size * l / 255.0f;
        if (!(h >= 0)) continue;
        const uint32_t colour = argb(static_cast<int>(std::min(l, 255.0f)), 255, 255, 255);
        for (int k = 0; k < 6; ++k) {
            const Vec3 c = positions[i] + right * (kCorner[k][0] * h) + up * (kCorner[k][1] * h);
            quad_vertices[6 * quads + k] = SpriteVertex{c.x, c.y, c.z, colour, kTex[k][0], kTex[k][1]};
        }
        ++quads;
    }
    if (quads == 0) return;
    // Spray reflects the scene's light, so it darkens with it: full light gives a grey of 165,
    // half light 82.
    const int grey = static_cast<int>(scene_light_value() * 165);
    const uint32_t cull = d.render_state(rs_cullmode);
    d.set_transform(transform_world, matrix_identity());
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_ambient, argb(255, grey, grey, grey));
    d.set_render_state(rs_ambientmaterialsource, mcs_color1);
    d.set_texture(0, textures[0]);
    d.set_fvf(kSpriteVertexFvf);
    (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * quads), quad_vertices, sizeof(SpriteVertex));
    d.set_render_state(rs_ambientmaterialsource, mcs_material);
    d.set_render_state(rs_cullmode, cull);
    d.set_render_state(rs_ambient, 0);
}

void SprinkleNode::render_rounds(RenderDevice& d) {
    const App& a = app();
    // Tracers turn with the barrel; impacts stand upright facing the camera.
    Matrix turn = world;
    // The translation is removed because each round adds its own position. Rounds in flight
    // therefore share the barrel's present direction, not the one they were fired in.
    turn._41 = turn._42 = turn._43 = 0;
    const Matrix upright = camera_yaw_matrix();
    int32_t flying = 0, splashes = 0, blasts = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec3& at = positions[i];
        if (states[i] == kRoundFlying) {
            for (int k = 0; k < 18; ++k) {
                SpriteVertex v = tracer[k];
                const Vec3 c = vec3_transform_coord(Vec3{v.x, v.y, v.z}, turn) + at;
                v.x = c.x, v.y = c.y, v.z = c.z;
                tracer_vertices[18 * flying + k] = v;
            }
            ++flying;
            continue;
        }
        const float fy = velocities[i].y;
        // An impact past its sixteenth frame is no longer drawn, though its slot stays in use
        // until newer rounds push it out. The test also keeps the frame index inside the impacts
        // array.
        if (!(fy >= 0) || fy >= kImpactFrames) continue;
        const int f = static_cast<int>(fy);
        const bool blast = states[i] == kRoundHit;
        // Splashes and blasts are packed into separate buffers as they are met, so each texture
        // needs a single draw.
        SpriteVertex* out = blast ? &blast_vertices[6 * blasts++] : &splash_vertices[6 * splashes++];
        for (int k = 0; k < 6; ++k) {
            SpriteVertex v = impacts[blast ? 1 : 0][f][k];
            const Vec3 c = vec3_transform_coord(Vec3{v.x, v.y, v.z}, upright) + at;
            v.x = c.x, v.y = c.y, v.z = c.z;
            out[k] = v;
        }
    }
    const uint32_t cull = d.render_state(rs_cullmode);
    d.set_transform(transform_world, matrix_identity());
    d.set_fvf(kSpriteVertexFvf);
    d.set_render_state(rs_cullmode, cull_none);
    if (flying > 0) {
        d.set_render_state(rs_destblend, blend_one);
        d.set_render_state(rs_fogcolor, 0xFF000000u);
        d.set_render_state(rs_lighting, 0);
        d.set_texture(0, textures[0]);
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(6 * flying), tracer_vertices,
                                  sizeof(SpriteVertex));
    }
    // Set back outside the tracer branch, since the impacts below need ordinary blending and fog
    // whether or not a tracer was drawn.
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogcolor, a.fog_colour);
    if (splashes > 0) {
        d.set_render_state(rs_lighting, 1);
        d.set_render_state(rs_ambient, scene_ambient_colour());
        d.set_texture(0, textures[1]);
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * splashes), splash_vertices,
                                  sizeof(SpriteVertex));
        d.set_render_state(rs_ambient, 0);
    }
    if (blasts > 0) {
        // Blasts glow by themselves, so they show their vertex colour unlit, whereas splashes take
        // the scene's ambient light.
        d.set_render_state(rs_lighting, 0);
        d.set_texture(0, textures[3]);
        (void)d.draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(2 * blasts), blast_vertices,
                                  sizeof(SpriteVertex));
    }
    d.set_render_state(rs_lighting, 1);
    d.set_render_state(rs_cullmode, cull);
}
