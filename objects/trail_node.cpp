// TrailNode: a ribbon of 25 segments in world coordinates behind its frame.
// The head sits behind the frame across the line of sight; every quarter of a
// second the ribbon moves back one segment, and after a pause of more than a
// second it starts again from the head.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Keeps a fading ribbon as pairs of left and right vertices in scene coordinates and draws it as
// one triangle strip. trail_node_init has to run first, as it sets the vertex count and loads the
// texture. Each trail_node_update then rewrites pair 0 at the head, ages the segments and, at
// intervals, copies them one place back. A segment's vertices, spread and intensity go by the same
// index, so a shift must move all three.
constexpr const char* kTrailTexture = "graphics\\trail.dds";
// Intensity of a new segment, and the bounds of the fading-in and fading-out phases.
constexpr float kNewSegment = 765, kFadeIn = 510, kFadeOut = 255;

uint32_t white_with_alpha(float a) {
    const uint32_t alpha = a <= 0 ? 0u : (a >= 255 ? 255u : static_cast<uint32_t>(a));
    return alpha << 24 | 0x00FFFFFFu;
}

}  // namespace

TrailNode::TrailNode() {
    type = kFrameTrail;
    std::snprintf(name, sizeof name, "trail");
    for (Vec3& s : spread) s = Vec3{0, 0, 0};
}

TrailNode::~TrailNode() { release_sprite_texture(texture); }

int32_t trail_node_create(TrailNode*& out) { return scene_node_create_child(nullptr, out); }
int32_t trail_node_create_child(SceneFrame* parent, TrailNode*& out) { return scene_node_create_child(parent, out); }
void trail_node_release(TrailNode*& node) { scene_node_release(node); }

void TrailNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    release_sprite_texture(texture);
}

bool TrailNode::trail_node_init() {
    scene_frame_release_objects();
    for (int i = 0; i < kTrailVertices; ++i) {
        // u tells left from right and v flips with each pair, so a segment spans the texture once,
        // mirrored against the next.
        vertices[i] = SpriteVertex{0, 0, 0, 0xFFFFFFFFu, static_cast<float>(i % 2), static_cast<float>((i / 2) % 2)};
    }
    for (int i = 0; i < kTrailSegments; ++i) spread[i] = Vec3{0, 0, 0}, intensity[i] = 0;
    vertex_count = kTrailVertices;
    load_sprite_texture(kTrailTexture, texture);
    std::snprintf(name, sizeof name, "trail");
    return true;
}

void TrailNode::trail_node_set_colour(float r, float g, float b) {
    material.diffuse = material.ambient = ColorValue{r, g, b, 1};
}

// w is half the head's width: 1.5 gives a head 3 wide, 3 behind the frame. Zero or less closes it
// to a point with no intensity.
void TrailNode::trail_node_update(float w) {
    if (vertex_count < 4) return;
    const SceneProxy& p = scene_proxy();
    const float t = p.frame_time;
    const Vec3 at = scene_frame_pos();
    const Vec3 z = vec3_normalize(Vec3{world._31, world._32, world._33});
    const Vec3 head = at - 2.0f * w * z;
    Vec3 side = vec3_cross(camera_world_position() - at, z);
    const float side_length = vec3_length(side);
    // When the trail is seen along its own axis the cross product vanishes, so a fixed direction
    // avoids dividing by zero.
    side = side_length > 1e-6f ? side / side_length : Vec3{1, 0, 0};
    auto place = [](SpriteVertex& v, const Vec3& q) { v.x = q.x, v.y = q.y, v.z = q.z; };
    if (w > 0) {
        place(vertices[0], head + w * side);
        place(vertices[1], head - w * side);
        spread[0] = w * side;
        intensity[0] = kNewSegment;
    } else {
        place(vertices[0], head);
        place(vertices[1], head);
        spread[0] = side;
        intensity[0] = 0;
    }
    // The head repeats the texture against its neighbour.
    vertices[0].v = vertices[1].v = vertices[2].v > 0 ? 0.0f : 1.0f;

    for (int i = 0; i < kTrailSegments; ++i) {
        float& I = intensity[i];
        float alpha = 255;
        if (I > kFadeIn) {
            // Alpha climbs from 0 to 255 as intensity falls from 765 to 510, in about 0.2 seconds;
            // the opaque phase after it lasts about 3.5.
            alpha = kNewSegment - I;
            I -= I * 2 * t;
        } else if (I > kFadeOut) {
            I -= I * 0.2f * t;
        } else {
            alpha = I;
            I -= I * 2 * t;
        }
        // The spread decays at a rate of 1 per second, so each edge drifts out by roughly w in all
        // and the width grows from 2w towards 4w.
        spread[i] -= spread[i] * t;
        SpriteVertex& left = vertices[2 * i];
        SpriteVertex& right = vertices[2 * i + 1];
        left.x += spread[i].x * t, left.y += spread[i].y * t, left.z += spread[i].z * t;
        right.x -= spread[i].x * t, right.y -= spread[i].y * t, right.z -= spread[i].z * t;
        left.colour = right.colour = white_with_alpha(alpha);
    }

    const uint32_t since = p.tick - last_shift;
    // Tested first, since such a gap also passes the shift limit. Gathering the vertices at the
    // head avoids a ribbon stretched across the gap.
    if (since > static_cast<uint32_t>(kTrailRestartMs)) {
        for (int k = 0; k < kTrailVertices; ++k) place(vertices[k], head);
        last_shift = p.tick;
    } else if (since > static_cast<uint32_t>(kTrailShiftMs)) {
        // Runs from the tail so that no pair is overwritten before it is copied. Pair 1 takes the
        // head's v, which makes the next update flip the head's.
        for (int k = kTrailVertices - 1; k >= 2; --k) vertices[k] = vertices[k - 2];
        for (int k = kTrailSegments - 1; k >= 1; --k) spread[k] = spread[k - 1], intensity[k] = intensity[k - 1];
        last_shift = p.tick;
    }
}

void TrailNode::scene_frame_render() {
    SceneProxy& p = scene_proxy();
    if (p.render_pass_kind == 1) return;
    SceneFrame::scene_frame_render();
    RenderDevice* device = app().device.get();
    if (!enabled || !device || vertex_count < 4) return;
    RenderDevice& d = *device;
    // The pass's own cull mode is put back, so mirrored passes stay right.
    const uint32_t cull = d.render_state(rs_cullmode);
    // The vertices are already in scene coordinates; the node's own matrix would move them again.
    d.set_transform(transform_world, matrix_identity());
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_ambient, scene_ambient_colour());
    d.set_material(material);
    d.set_texture(0, texture);
    d.set_fvf(kSpriteVertexFvf);
    (void)d.draw_primitive_up(prim_triangle_strip, static_cast<uint32_t>(vertex_count - 2), vertices, sizeof(SpriteVertex));
    d.set_render_state(rs_cullmode, cull);
    d.set_render_state(rs_ambient, 0);
}

void TrailNode::scene_frame_shift_origin() {
    const Vec3 s = scene_proxy().origin_shift;
    // Only positions move with the origin; spread holds directions and stays as it is.
    for (SpriteVertex& v : vertices) v.x -= s.x, v.y -= s.y, v.z -= s.z;
}
