// LightNode: the device light pool, colours and range, following the frame,
// and the per-frame distance switch with its adaptive budget.
#include "scene/light_node.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "scene/marker_lines.h"
#include "scene/mesh_node_local.h"

namespace {
// The light slots in use.
struct LightPool {
    // One flag for each device light index, nonzero while a light holds it. The pool belongs to
    // the current run, so its lights share it.
    uint8_t used[kLightPoolSize] = {};
};
uint8_t (&light_pool())[kLightPoolSize] { return current_run().part<LightPool>().used; }
constexpr float kPickRadius = 5.0f;
constexpr float kDefaultRange = 1000.0f;
constexpr uint32_t kMarkerColour = 0xFFFFFF00u;
}  // namespace

LightBudget& light_budget() { return current_run().part<LightBudget>(); }

int32_t light_slot_alloc() {
    for (int32_t i = 0; i < kLightPoolSize; ++i)
        if (!light_pool()[i]) {
            light_pool()[i] = 1;
            return i;
        }
    // A full pool gives an index one past the end, which light_slot_free ignores.
    return kLightPoolSize;
}

void light_slot_free(int32_t index) {
    // The range check also covers the -1 left by a release, so a second release cannot free a slot
    // that another light has taken since.
    if (index >= 0 && index < kLightPoolSize) light_pool()[index] = 0;
}

LightNode::LightNode() {
    type = kFrameLight;
    std::snprintf(name, sizeof name, "%s", kLightNodeName);
    box_min = {-kPickRadius, -kPickRadius, -kPickRadius};
    box_max = {kPickRadius, kPickRadius, kPickRadius};
    radius = kPickRadius;
    light_record.type = light_point;
    light_record.direction = Vec3{0, 0, 0};
    // May get no valid index. The constructor cannot report that, so light_node_create_child
    // checks for it afterwards.
    light_index = light_slot_alloc();
    light_node_set_colour(1, 1, 1);
    light_node_set_range(kDefaultRange);
}

LightNode::~LightNode() { LightNode::scene_frame_release_objects(); }

// Changes only the record, scaling the colour by each factor and setting alpha to 1. The device
// gets the values at the next transform update, or at the next render while the light is on.
void LightNode::light_node_set_colour(float r, float g, float b) {
    light_record.diffuse = {r * diffuse_factor, g * diffuse_factor, b * diffuse_factor, 1};
    light_record.specular = {r * specular_factor, g * specular_factor, b * specular_factor, 1};
    light_record.ambient = {r * ambient_factor, g * ambient_factor, b * ambient_factor, 1};
}

void LightNode::light_node_set_diffuse(float r, float g, float b) {
    // Unlike light_node_set_colour, the single setters keep the alpha already in the record.
    light_record.diffuse = {r * diffuse_factor, g * diffuse_factor, b * diffuse_factor, light_record.diffuse.a};
}

void LightNode::light_node_set_specular(float r, float g, float b) {
    light_record.specular = {r * specular_factor, g * specular_factor, b * specular_factor, light_record.specular.a};
}

void LightNode::light_node_set_ambient(float r, float g, float b) {
    light_record.ambient = {r * ambient_factor, g * ambient_factor, b * ambient_factor, light_record.ambient.a};
}

void LightNode::light_node_set_range(float range) {
    light_record.range = range;
    light_record.attenuation0 = 1;
    // With the constant term 1 and the default range of 1000 this is 0.01, so the linear part
    // halves the light at distance 100 and leaves 1/11 at the full range. Range 0 is kept out of
    // the division.
    light_record.attenuation1 = range != 0 ? 10.0f / range : 0.0f;
}

void LightNode::scene_frame_update_transform() {
    // The base goes first because position and direction are then read from the frame.
    SceneFrame::scene_frame_update_transform();
    light_record.position = scene_frame_pos();
    light_record.direction = scene_frame_z_axis();
    RenderDevice* device = node_device();
    if (device && light_node_has_index()) device->set_light(static_cast<uint32_t>(light_index), light_record);
}

void LightNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    LightBudget& b = light_budget();
    const SceneProxy& p = scene_proxy();
    // The first light rendered in a new frame adjusts the budget for all of them, using the count
    // gathered during the previous frame.
    if (p.frame_count != b.last_frame) {
        b.last_frame = p.frame_count;
        const int32_t limit = app().max_active_lights;
        if (b.near_count < limit) {
            // The count was made against grow_range, so a count below the limit shows that this
            // range is affordable. With grow_range at 3 steps, on_range becomes 3, grow_range 4
            // and shrink_range 3, while the maximum is not reached.
            b.on_range = b.grow_range;
            b.grow_range = std::min(b.grow_range + kLightRangeStep, kLightRangeMax);
            b.shrink_range = b.grow_range - kLightRangeStep;
        } else if (b.near_count > limit) {
            // Too many lights: the switch distance falls back to shrink_range and both candidates
            // move down. A count equal to the limit changes nothing, which lets the range settle.
            b.on_range = b.shrink_range;
            b.shrink_range = std::max(b.shrink_range - kLightRangeStep, kLightRangeMin);
            b.grow_range = b.shrink_range + kLightRangeStep;
        }
        // Cleared only after the decision; this light and the later ones then count for the next
        // frame.
        b.near_count = 0;
    }
    // Distance is measured in multiples of the light's own range, so 500 away with range 1000
    // gives 0.5 and a far-reaching light stays on longer. The floor of 1 prevents division by
    // zero.
    const float d = camera_distance / std::max(light_record.range, 1.0f);
    if (enabled && d < b.grow_range) ++b.near_count;
    RenderDevice* device = node_device();
    if (!device || !light_node_has_index()) return;
    const uint32_t index = static_cast<uint32_t>(light_index);
    if (enabled && d < b.on_range) {
        device->light_enable(index, true);
        device->set_light(index, light_record);
    } else {
        device->light_enable(index, false);
    }
    if (p.editor_mode != 0 && light_record.type == light_point) {
        device->set_transform(transform_world, world);
        // Lighting is off while the marker is drawn, so that scene lights do not shade its colour,
        // and is set back to 1 afterwards.
        device->set_render_state(rs_lighting, 0);
        if (selected)
            node_draw_bounds_box(*device, box_min, box_max, p.origin_offset[1] + world._42);
        else
            node_draw_axis_cross(*device, radius, kMarkerColour);
        device->set_render_state(rs_lighting, 1);
    }
}

void LightNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    RenderDevice* device = node_device();
    // The device light must go off while the index is still known; once the slot is free, another
    // node may own that light.
    if (device && light_node_has_index()) device->light_enable(static_cast<uint32_t>(light_index), false);
    light_slot_free(light_index);
    // The destructor calls this method again, and -1 leaves it no slot to free.
    light_index = -1;
}

bool LightNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable) return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
    const Vec3 c = scene_frame_pos();
    // The distance to the centre, positive, where the triangle tests report
    // minus theirs.
    distance = vec3_length(c - origin);
    // For a dir of length 1 the cross product's length is the distance from the centre to the
    // ray's line: an offset of (3, 0, 10) with dir (0, 0, 1) gives 3, within the default radius of
    // 5. distance is already written on a miss, so use it only when the result is true.
    if (vec3_length(vec3_cross(c - origin, dir)) > radius) return false;
    hit = this;
    return true;
}

int32_t light_node_create(LightNode*& out) { return light_node_create_child(nullptr, out); }

int32_t light_node_create_child(SceneFrame* parent, LightNode*& out) {
    // The nothrow form gives null instead of an exception, so running out of memory also returns
    // kFailure.
    out = new (std::nothrow) LightNode();
    if (!out) return kFailure;
    // With every device light taken the light is refused rather than given an
    // index outside the pool.
    if (!out->light_node_has_index()) {
        delete out;
        out = nullptr;
        return kFailure;
    }
    out->owned = 1;
    // The parent gets the node only after the index check, so a refused light never enters the
    // tree.
    if (parent) parent->scene_frame_add_child(out);
    return 0;
}

int32_t light_node_release(LightNode*& node) {
    scene_node_release(node);
    return 0;
}
