// The foam a hull leaves on the water: a ribbon of cross-sections laid behind
// the hull as it moves, each spreading sideways, fading and drifting with the
// current. Near the camera the strip goes into the sea-detail picture (the sea
// reads it as foam); farther out it is drawn as geometry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"

namespace {

// This has to describe WakeVertex field for field (position, colour, one u and v), because the
// buffer is created with it and drawn with a stride of sizeof(WakeVertex).
constexpr uint32_t kWakeFvf = fvf_xyz | fvf_diffuse | fvf_tex1;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
// Buffer room: a few vertices and a quad of indices beyond what the strip uses.
constexpr int kSternVertexRoom = 54, kSternIndexRoom = 162;
// Both kinds have room for 27 cross-sections, 54 / 2 for the stern and 108 / 4 for the bow. The
// uploads copy without checking against the room, so it must cover kWakeSections whenever that
// grows.
constexpr int kBowVertexRoom = 108, kBowIndexRoom = 324;
// The texture's v runs on with the distance travelled and drops back by this
// much at once, every vertex together, so the picture never jumps.
constexpr float kTextureWrap = 25.0f;
// Strength below which the oldest cross-section is dropped, above which the
// strip grows by one.
constexpr float kShrinkStrength = 0.01f, kGrowStrength = 0.02f;

// A stern section is one band with a vertex at either edge. A bow section is two bands: 0 and 1
// are the outer edge and ridge on one side, 2 and 3 the ridge and outer edge on the other.
int vertices_per_section(bool stern) { return stern ? 2 : 4; }

}  // namespace

WakeNode::WakeNode() { std::snprintf(name, sizeof name, "%s", "wake"); }

WakeNode::~WakeNode() { WakeNode::scene_frame_release_objects(); }

// Also run at the start of wake_node_init, so a second init doesn't leak the first one's buffers.
// The index handle is cleared even when there is no device left to release it.
void WakeNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    sky_release_buffer(vertex_buffer);
    if (index_buffer) {
        if (RenderDevice* d = sky_device()) d->release(index_buffer);
        index_buffer = {};
    }
    sky_release_texture(texture);
}

// Builds the vertices and indices for the longest strip once; later updates change vertices alone,
// and the draw picks how much of the strip is used. When it returns false a buffer handle is
// empty, and scene_frame_render then draws nothing.
bool WakeNode::wake_node_init(bool stern_wake) {
    scene_frame_release_objects();
    stern = stern_wake;
    const int per = vertices_per_section(stern);
    vertex_count = per * kWakeSections;
    for (int l = 0; l < kWakeSections; ++l) {
        WakeVertex* s = vertices + per * l;
        for (int k = 0; k < per; ++k) s[k] = WakeVertex{0, 0, 0, kOpaqueWhite, 0, 0};
        if (stern) {
            s[1].u = 1;
        } else {
            // The bow texture runs from 1 at the outer edges to 0 at the ridges, so the two sides
            // mirror one another.
            s[0].u = 1;
            s[3].u = 1;
        }
    }
    index_count = 0;
    for (int l = 0; l + 1 < kWakeSections; ++l) {
        const uint16_t q = uint16_t(per * l), r = uint16_t(per * l + per);
        // Two triangles join section l to the next. For a stern strip with l = 1, q is 2 and r is
        // 4, which gives 2, 3, 5 and 5, 4, 2.
        const uint16_t quad[] = {q, uint16_t(q + 1), uint16_t(r + 1), uint16_t(r + 1), r, q};
        for (uint16_t i : quad) indices[index_count++] = i;
        if (stern) continue;
        // The bow's second band, for l = 0 the triangles 2, 3, 6 and 3, 7, 6. Nothing joins
        // vertices 1 and 2, so the water between the two bow waves stays clear.
        const uint16_t ridge[] = {uint16_t(q + 2), uint16_t(q + 3), uint16_t(r + 2),
                                  uint16_t(q + 3), uint16_t(r + 3), uint16_t(r + 2)};
        for (uint16_t i : ridge) indices[index_count++] = i;
    }

    RenderDevice* d = sky_device();
    const int vertex_room = stern ? kSternVertexRoom : kBowVertexRoom;
    const int index_room = stern ? kSternIndexRoom : kBowIndexRoom;
    if (!d || !d->create_vertex_buffer(uint32_t(vertex_room) * sizeof(WakeVertex), usage_writeonly, kWakeFvf,
                                       pool_managed, vertex_buffer)) {
        log_failure("creating the wake vertex buffer");
        vertex_buffer = {};
        return false;
    }
    if (!d->create_index_buffer(uint32_t(index_room) * 2, usage_writeonly, fmt_index16, pool_managed, index_buffer)) {
        index_buffer = {};
        return false;
    }
    if (void* p = d->lock(index_buffer, 0, 0, 0)) {
        std::memcpy(p, indices, size_t(index_count) * sizeof indices[0]);
        d->unlock(index_buffer);
    }
    wake_node_upload(vertex_count);
    texture = sky_load_texture(stern ? "graphics\\wakes.jpg" : "graphics\\wakeb.jpg", kTextureKindBrightness);
    return true;
}

// The count is in vertices, taken from the head of the strip, and must not exceed vertex_count.
void WakeNode::wake_node_upload(int count) {
    RenderDevice* d = sky_device();
    if (!d || !vertex_buffer || count <= 0) return;
    void* p = d->lock(vertex_buffer, 0, 0, 0);
    if (!p) {
        log_failure("locking the wake vertex buffer");
        return;
    }
    std::memcpy(p, vertices, size_t(count) * sizeof(WakeVertex));
    d->unlock(vertex_buffer);
}

// Moves and fades the sections already laid, then puts section 0 back at the hull, and once a
// segment length has been travelled pushes the strip one slot towards the tail. Section 0 is thus
// a live head that follows the hull, while those behind it are left to the water.
void WakeNode::wake_node_update() {
    // A hidden strip starts again from its head when it shows again.
    if (!visible) {
        // With the countdown at zero, the first forward movement after showing again takes it
        // negative and starts the strip at once.
        countdown = 0;
        segment_count = 0;
        return;
    }
    // Without a length between cross-sections nothing can be laid or faded.
    if (!(segment_length > 0) || !std::isfinite(segment_length)) return;
    const SceneProxy& hub = scene_proxy();
    head_point = scene_frame_pos() + scene_frame_z_axis() * head_offset;
    speed = scene_frame_speed();
    heading = scene_frame_heading();
    if (!std::isfinite(speed)) speed = 0;

    const float dt = hub.sim_step;
    const float y0 = hub.sea_level - hub.origin_offset[1];
    // Longer segments fade more slowly. With a step of 0.02 and a length of 4, k is 0.01: strength
    // is multiplied by 0.99 a step, the spreading speed by 0.95 at the stern and 0.98 at the bow.
    const float k = dt / std::sqrt(segment_length);
    // Shifts the foam off the water plane towards the camera's side, downwards when the camera is
    // under water. For a camera 3 above the surface and a segment length of 20 the lift is 0.2.
    lift = std::clamp(hub.camera_height_above_surface, -1.0f, 1.0f) * std::fmin(1.0f, 0.01f * segment_length);
    const float fv = 1 - (stern ? 5 : 2) * k;
    const float fa = 1 - k;
    const float drift_x = dt * hub.current_x, drift_z = dt * hub.current_z;
    const float light = std::clamp(hub.light_colour[1], 0.0f, 1.0f);
    // Counts distance rather than time, so the spacing of the sections hardly depends on speed.
    countdown -= dt * speed;

    const int per = vertices_per_section(stern);
    const float spread[4] = {-1, -inner_spread, inner_spread, 1};
    for (int l = 0; l < segment_count; ++l) {
        WakeSection& c = sections[l];
        // Strength starts as a logarithm of speed and may exceed 1. At speed 10 a bow section
        // starts near 2.4 and stays fully opaque until it has faded below 1.
        const float a = std::clamp(c.strength, 0.0f, 1.0f);
        // Fading acts on alpha alone, the top byte. Full light and a strength of 0.5 give 127, the
        // colour 0x7FFFFFFF.
        const uint32_t colour = (uint32_t(255 * light * a) << 24) | 0x00FFFFFF;
        const float sx = dt * c.vx, sz = dt * c.vz;
        WakeVertex* v = vertices + per * l;
        for (int i = 0; i < per; ++i) {
            // The stern strip's two edges spread at the full rate; the bow
            // wave's outer edges too, its raised ridges at the inner rate.
            const float f = stern ? (i == 0 ? -1.0f : 1.0f) : spread[i];
            v[i].x += drift_x + f * sx;
            v[i].z += drift_z + f * sz;
            v[i].y = stern || i == 1 || i == 2 ? y0 + lift : y0;
            v[i].colour = colour;
        }
        // The spreading speed decays faster than the strength, so the ribbon nearly stops widening
        // while it can still be seen.
        c.vx *= fv;
        c.vz *= fv;
        c.strength *= fa;
    }
    // An empty strip gives -1 here and falls back to vertex 0. The tail point is later used to
    // choose the pass the strip is drawn in.
    const int last = per * segment_count - 1;
    const WakeVertex& t = vertices[last < 0 ? 0 : last];
    tail_point = Vec3(t.x, t.y, t.z);

    // One segment length of travel advances v by 1, so the drop comes about every 25 segments.
    texture_offset += dt * speed / segment_length;
    if (texture_offset > kTextureWrap) {
        texture_offset -= kTextureWrap;
        for (int i = 0; i < vertex_count; ++i) vertices[i].v -= kTextureWrap;
    }

    // When not emitting, the laid sections still drift and fade above, but none is added or
    // dropped.
    if (emitting) {
        const float ch = std::cos(heading), sh = std::sin(heading);
        const float ox = -half_width * ch, oz = half_width * sh;  // towards the hull's left
        const Vec3& h = head_point;
        WakeVertex* v = vertices;
        if (stern) {
            const float w = width_factor * speed;
            // The logarithm of speed + 1 is zero at rest, so a hull lying still lays invisible
            // foam. The velocity points to the hull's left, and the loop above reverses it for the
            // other edge.
            sections[0] = WakeSection{-0.25f * w * ch, 0.25f * w * sh, std::log(w + 1)};
            v[0] = WakeVertex{h.x - ox, y0 + lift, h.z - oz, v[0].colour, 0, texture_offset};
            v[1] = WakeVertex{h.x + ox, y0 + lift, h.z + oz, v[1].colour, 1, texture_offset};
        } else {
            sections[0] = WakeSection{-0.63f * speed * ch, 0.63f * speed * sh, std::log(speed + 1)};
            // Both vertices of a side start at the same point, so each band opens from zero width
            // as its outer edge outruns the ridge. The 0.25 difference in v slants the pattern
            // across the band.
            v[0] = WakeVertex{h.x - ox, y0, h.z - oz, v[0].colour, 1, texture_offset - 0.25f};
            v[1] = WakeVertex{h.x - ox, y0, h.z - oz, v[1].colour, 0, texture_offset};
            v[2] = WakeVertex{h.x + ox, y0, h.z + oz, v[2].colour, 0, texture_offset};
            v[3] = WakeVertex{h.x + ox, y0, h.z + oz, v[3].colour, 1, texture_offset - 0.25f};
        }
        if (countdown < 0) {
            if (segment_count <= 0) {
                segment_count = 1;
            } else {
                // Between the two thresholds the length is held, so the strip doesn't grow and
                // shrink by turns. It changes by at most one section per laying.
                const float oldest = sections[segment_count - 1].strength;
                if (oldest < kShrinkStrength) segment_count = std::max(1, segment_count - 1);
                else if (oldest > kGrowStrength) segment_count = std::min(kWakeSections, segment_count + 1);
            }
            radius = float(segment_count) * segment_length;
            // Copies from the tail forwards, since the other direction would smear section 0 over
            // the whole strip. Afterwards sections 0 and 1 coincide until the hull moves on.
            for (int l = segment_count - 1; l >= 1; --l) {
                std::memcpy(vertices + per * l, vertices + per * (l - 1), size_t(per) * sizeof(WakeVertex));
                sections[l] = sections[l - 1];
            }
            // The overshoot below zero is dropped. With a length of 10 and 0.5 travelled per step,
            // a section is laid every 21 steps, 10.5 apart.
            countdown = segment_length;
        }
    }
    wake_node_upload(per * std::max(segment_count, 1));
}

void WakeNode::scene_frame_frame_move() {
    wake_node_update();
    SceneFrame::scene_frame_frame_move();
}

// The vertices are kept in scene coordinates, not relative to the hull, so they must be moved by
// hand when the origin moves. Velocities are differences and need no change.
void WakeNode::scene_frame_shift_origin() {
    const Vec3& s = scene_proxy().origin_shift;
    const int n = vertices_per_section(stern) * segment_count;
    for (int i = 0; i < n; ++i) {
        vertices[i].x -= s.x;
        vertices[i].y -= s.y;
        vertices[i].z -= s.z;
    }
    wake_node_upload(n);
    SceneFrame::scene_frame_shift_origin();
}

bool WakeNode::wake_node_in_this_pass() const {
    const App& a = app();
    // Never in the reflection or refraction pictures, nor among the vehicle models.
    if (a.texture_pass || a.vehicle_model_pass == 1) return false;
    if (!a.waves_active) return true;
    // Near the camera the strip goes into the sea-detail picture, where the
    // sea reads it as foam; farther out it is geometry.
    const SceneProxy& hub = scene_proxy();
    // The detail area is in coordinates without the origin shift, hence the offset added to the
    // points measured against it.
    const float cx = hub.sea_detail_area[0], cz = hub.sea_detail_area[2];
    auto distance = [&](const Vec3& p) {
        return std::hypot(p.x + hub.origin_offset[0] - cx, p.z + hub.origin_offset[2] - cz);
    };
    // The nearer end of the strip decides. With a fourth area value of 100 the reach is 200: a
    // strip 150 away is drawn when render_all is set, one 250 away when it is not.
    const float d = std::fmin(distance(head_point), distance(tail_point));
    const float reach = 2 * hub.sea_detail_area[3];
    return a.render_all ? d <= reach : d >= reach;
}

void WakeNode::scene_frame_render() {
    if (!wake_node_in_this_pass()) return;
    SceneFrame::scene_frame_render();
    RenderDevice* d = sky_device();
    // A strip of fewer than two cross-sections has no quad to draw.
    if (!visible || !d || !vertex_buffer || !index_buffer || segment_count < 2) return;
    const App& a = app();
    // This is also the number of triangles between two sections. Five stern sections give 10
    // vertices and 8 triangles, five bow sections 20 and 16.
    const int per = vertices_per_section(stern);
    // The vertices are already in scene coordinates, so the hull's own transform must not be
    // applied again.
    d->set_transform(transform_world, matrix_identity());
    d->set_render_state(rs_cullmode, cull_none);
    d->set_render_state(rs_lighting, 0);
    d->set_render_state(rs_zwriteenable, 0);
    d->set_material(scene_proxy().materials[0]);
    d->set_texture(0, texture);
    d->set_fvf(kWakeFvf);
    d->set_stream_source(0, vertex_buffer, 0, sizeof(WakeVertex));
    d->set_indices(index_buffer);
    (void)d->draw_indexed_primitive(prim_triangle_list, 0, 0, uint32_t(per * segment_count), 0,
                                    uint32_t(per * segment_count - per));
    // Puts back the states changed above for whatever is drawn next.
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_lighting, 1);
    d->set_render_state(rs_zwriteenable, 1);
}

int32_t wake_node_create(WakeNode*& out) { return scene_node_create_child(nullptr, out); }

int32_t wake_node_create_child(SceneFrame* parent, WakeNode*& out) { return scene_node_create_child(parent, out); }

void wake_node_destroy(WakeNode*& node) { scene_node_release(node); }

// Returns null for a refused length or a failed creation. A failed init still returns the wake,
// which then updates without drawing.
SceneFrame* SeaObject::sea_wake_create(SceneFrame* parent, bool stern, float segment_length, float half_width) {
    if (!(segment_length > 0) || !std::isfinite(segment_length)) {
        log_printf("Wake: a segment length of %g m is refused", double(segment_length));
        return nullptr;
    }
    WakeNode* wake = nullptr;
    if (wake_node_create_child(parent, wake) != 0) return nullptr;
    (void)wake->wake_node_init(stern);
    wake->segment_length = segment_length;
    wake->half_width = std::isfinite(half_width) ? std::fabs(half_width) : 0.0f;
    return wake;
}

// Switching off leaves the laid foam to fade by itself. A frame that is not a wake is ignored.
void SeaObject::sea_wake_set_active(SceneFrame& wake, bool active) {
    if (auto* w = dynamic_cast<WakeNode*>(&wake)) w->emitting = active;
}

void SeaObject::sea_wake_set_head_offset(SceneFrame& wake, float offset) {
    if (auto* w = dynamic_cast<WakeNode*>(&wake)) w->head_offset = std::isfinite(offset) ? offset : 0.0f;
}
