// FlameNode: a dome of eight rings closing in a skirt along -z, coloured from
// its heat (blue-white core through green and yellow to red, darker as the
// heat value rises), drawn additively from both sides, its texture scrolling
// along it, optionally with a glowing trail.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Builds a flame mesh once, then recolours, scrolls and draws it. Initialisation fills one
// triangle list, dome first and skirt after it, six vertices to a quad, and the colouring step
// relies on that order to tell a vertex's ring from its index. The trail is created without a
// parent, so the flame itself passes on its world matrix, its updates, its drawing and origin
// shifts. Initialisation must come before drawing, since rendering stops while there are fewer
// than three vertices.
constexpr const char* kThrustTexture = "graphics\\thrust.dds";
constexpr int kRings = 8, kQuads = 12;
constexpr float kAzimuthStep = kPi / 6, kElevationStep = kPi / 16;

// 255 x sin(pi x the fraction of the way from lo over the width), truncated.
uint32_t hump(float h, float lo, float width) {
    // The clamp makes the curve zero outside its band, so no channel comes back for heat beyond
    // it. With lo 0.4 and width 0.55, h 0.675 is halfway and gives the peak of 255, while 0.4 and
    // 0.95 both give 0.
    const float f = std::fmin(1.0f, std::fmax(0.0f, (h - lo) / width));
    return static_cast<uint32_t>(255.0f * std::sin(kPi * f));
}

}  // namespace

FlameNode::FlameNode() {
    type = kFrameFlame;
    std::snprintf(name, sizeof name, "flame");
}

FlameNode::~FlameNode() {
    trail_node_release(trail);
    release_sprite_texture(texture);
}

int32_t flame_node_create(FlameNode*& out) { return scene_node_create_child(nullptr, out); }
int32_t flame_node_create_child(SceneFrame* parent, FlameNode*& out) { return scene_node_create_child(parent, out); }
void flame_node_release(FlameNode*& node) { scene_node_release(node); }

// Initialisation calls this first, so a repeated one drops the old trail and texture before making
// new ones. The vertices stay as they are.
void FlameNode::scene_frame_release_objects() {
    trail_node_release(trail);
    release_sprite_texture(texture);
    SceneFrame::scene_frame_release_objects();
}

bool FlameNode::flame_node_init() {
    scene_frame_release_objects();
    if (with_trail && trail_node_create(trail) == 0) (void)trail->trail_node_init();
    int n = 0;
    auto put = [&](float a, float e) {
        const Vec3 p{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
        vertices[n++] = SpriteVertex{p.x, p.y, p.z, 0xFFFFFFFFu, a / (2 * kPi), p.z * texture_scale};
    };
    // Rings run from the pole (elevation 90 degrees) down to the rim at 0, 11.25 degrees each. In
    // every quad corners 1, 3 and 5 lie on the lower edge; changing the order of the six calls
    // breaks the colouring.
    for (int i = 0; i < kRings; ++i) {
        const float e = kPi / 2 - static_cast<float>(i) * kElevationStep, e1 = e - kElevationStep;
        for (int q = 0; q < kQuads; ++q) {
            const float a = static_cast<float>(q) * kAzimuthStep, a1 = a + kAzimuthStep;
            put(a, e), put(a, e1), put(a1, e), put(a1, e1), put(a1, e), put(a, e1);
        }
    }
    // The skirt: from the rim of radius 1 at z 0 to radius 1.25 at z -3.
    auto rim = [&](float a, bool far) {
        const float r = far ? 1.25f : 1.0f, z = far ? -3.0f : 0.0f;
        vertices[n++] = SpriteVertex{r * std::cos(a), r * std::sin(a), z, 0xFFFFFFFFu, a / (2 * kPi), z * texture_scale};
    };
    // Same corner order as the dome, with the far edge in the place of the lower one. At z 0 both
    // parts have v 0, so the texture meets without a step at the rim.
    for (int q = 0; q < kQuads; ++q) {
        const float a = static_cast<float>(q) * kAzimuthStep, a1 = a + kAzimuthStep;
        rim(a, false), rim(a, true), rim(a1, false), rim(a1, true), rim(a1, false), rim(a, true);
    }
    // Must be set before the colours are made, because the colouring leaves the vertices alone
    // while this count is too small.
    vertex_count = n;
    load_sprite_texture(kThrustTexture, texture);
    std::snprintf(name, sizeof name, "flame");
    flame_node_set_throttle_colours();
    return true;
}

void FlameNode::flame_node_set_throttle_colours() {
    // Nine colours for eight rings, as each ring needs one for both edges. At heat 0.5 the pole
    // has h 0.5 and gets red 137, green 235, blue 220; the rim has h 0.74 and gets red 237 and
    // blue 0. Alpha falls from 255 at the pole to 127 at the rim.
    for (int n = 0; n <= kRings; ++n) {
        const float h = std::fmax(heat + 0.03f * static_cast<float>(n), 0.4f);
        const uint32_t alpha = static_cast<uint32_t>((std::sin(kPi / 2 - static_cast<float>(n) * kElevationStep) + 1) * 127.5f);
        ring_colours[n] = alpha << 24 | hump(h, 0.4f, 0.55f) << 16 | hump(h, 0.35f, 0.4f) << 8 | hump(h, 0.3f, 0.3f);
    }
    // The skirt's far edge keeps the rim's colour with alpha 0.
    ring_colours[kRings + 1] = ring_colours[kRings] & 0x00FFFFFFu;
    if (vertex_count < kFlameVertices) return;
    // Each dome ring: its upper edge takes the ring's colour, its lower edge the next.
    for (int i = 0; i < kRings; ++i)
        for (int k = 0; k < kQuads * 6; ++k) {
            const int corner = k % 6;
            const bool lower = corner == 1 || corner == 3 || corner == 5;
            vertices[i * kQuads * 6 + k].colour = ring_colours[lower ? i + 1 : i];
        }
    for (int k = 0; k < kQuads * 6; ++k) {
        const int corner = k % 6;
        const bool far = corner == 1 || corner == 3 || corner == 5;
        vertices[kRings * kQuads * 6 + k].colour = ring_colours[far ? kRings + 1 : kRings];
    }
}

void FlameNode::flame_node_update() {
    // Runs before the visibility test, so the trail of a hidden flame still gets its updates. Heat
    // above 1 passes it 0.
    if (trail) {
        trail->world = world;
        trail->trail_node_update(heat > 1 ? 0.0f : 1.5f * scale_x);
    }
    if (!visible) return;
    const float dv = scene_proxy().frame_time * scroll_rate;
    for (int k = 0; k < vertex_count; ++k) vertices[k].v += dv;
}

void FlameNode::scene_frame_render() {
    SceneProxy& p = scene_proxy();
    if (p.render_pass_kind == 1) return;
    SceneFrame::scene_frame_render();
    RenderDevice* device = app().device.get();
    if (!enabled || !device || vertex_count < 3) return;
    RenderDevice& d = *device;
    // A random value of 0.25 with flicker 0.1 gives 1.05. One factor serves all three axes, and
    // the offset is applied before the scaling, so it grows and shrinks with the flame.
    const float f = 1 + (1 - 2 * random_unit()) * flicker;
    const Matrix w = matrix_translation(0, 0, -offset) * matrix_scaling(f * scale_x, f * scale_y, f * scale_z) * world;
    // The pass's own cull mode is put back, so mirrored passes stay right.
    const uint32_t cull = d.render_state(rs_cullmode);
    // Kept as one block because it is needed twice: drawing the trail in between sets other
    // states.
    auto states = [&] {
        d.set_transform(transform_world, w);
        d.set_material(p.materials[0]);
        d.set_texture(0, texture);
        d.set_render_state(rs_destblend, blend_one);
        d.set_render_state(rs_lighting, 0);
        d.set_fvf(kSpriteVertexFvf);
    };
    const uint32_t triangles = static_cast<uint32_t>(vertex_count / 3);
    states();
    // One set of faces is drawn before the trail and the opposite set after it, which puts the
    // trail between the two sides of the flame.
    d.set_render_state(rs_cullmode, cull_cw);
    (void)d.draw_primitive_up(prim_triangle_list, triangles, vertices, sizeof(SpriteVertex));
    if (trail) {
        d.set_render_state(rs_destblend, blend_invsrcalpha);
        d.set_render_state(rs_lighting, 1);
        trail->scene_frame_render();
        states();
    }
    d.set_render_state(rs_cullmode, cull_ccw);
    (void)d.draw_primitive_up(prim_triangle_list, triangles, vertices, sizeof(SpriteVertex));
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_lighting, 1);
    d.set_render_state(rs_cullmode, cull);
}

void FlameNode::scene_frame_shift_origin() {
    if (trail) trail->scene_frame_shift_origin();
}
