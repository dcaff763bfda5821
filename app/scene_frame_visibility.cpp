// SceneFrame visibility: distance limits, the view cone, the fog density of a
// drawn frame, and the bounding box and radius of a subtree.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_frame_local.h"
#include "app/scene_proxy.h"
#include "app/vector_helpers.h"
#include "app/world_air.h"

namespace {
Vec3 camera_position() {
    const Matrix* camera = scene_proxy().camera_world;
    // Without a camera matrix, distances are measured from a default Vec3.
    return camera ? Vec3{camera->_41, camera->_42, camera->_43} : Vec3();
}

// The farther of the frame's own limit and the object range is ignored.
float visible_limit(float max_distance) {
    float range = scene_proxy().objects_max;
    return max_distance < range ? max_distance : range;
}

}  // namespace

// Lends the application's device without passing on ownership. The pointer can be null, so callers
// test it before use.
RenderDevice* frame_render_device() { return app().device.get(); }

namespace {
bool is_unset(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace

// Sets the visible flag of this frame and walks its children, using the minimum distance only on
// the render path. Parents are handled before children because a child's result depends on its
// parent's flag.
void SceneFrame::distance_visibility(bool use_min_distance) {
    if (!enabled) {
        visible = 0;
        return;
    }
    camera_distance = vec3_length(scene_frame_pos() - camera_position());
    // Drawing everything bypasses the distance limits and the parent's flag alike, but not the
    // enabled test above.
    if (app().render_all) {
        visible = 1;
    } else {
        // Measured to the near side of the bounding sphere: at distance 1050 with radius 100, a
        // limit of 1000 still passes, since 950 is below it. The minimum distance is compared with
        // the centre instead.
        bool in_range = camera_distance - radius < visible_limit(max_distance);
        if (use_min_distance) in_range = in_range && camera_distance > min_distance;
        visible = in_range && (!parent || parent->visible);
    }
    // The walk goes on below a frame that is out of range, so that the parent test can clear the
    // children's flags too.
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) use_min_distance ? children[i]->scene_frame_render() : children[i]->scene_frame_cull();
}

void SceneFrame::scene_frame_render() {
    // The children are visited inside this call, so this frame's fog density is set after theirs.
    distance_visibility(true);
    if (!enabled) return;
    // Fog thins with height: the density follows the visibility at the
    // height of the box's centre.
    RenderDevice* device = frame_render_device();
    if (!device) return;
    float v = visibility_at_height((box_max.y + box_min.y) * 0.5f + scene_frame_pos_y());
    // The render state takes an integer, so the float's bit pattern is passed. A visibility of
    // 2300 gives a density of 0.001; zero or less would make the division meaningless and leaves
    // the state unchanged.
    if (v > 0) device->set_render_state(rs_fogdensity, float_bits(2.3f / v));
}

void SceneFrame::scene_frame_cull() { distance_visibility(false); }

void SceneFrame::scene_frame_cull_view() {
    // Has to be stored before the cone test, which reads camera_distance from the frame.
    camera_distance = vec3_length(scene_frame_pos() - camera_position());
    visible = camera_distance - radius < visible_limit(max_distance) && scene_frame_in_frustum(this);
}

bool SceneFrame::scene_frame_in_frustum(const SceneFrame* frame) const {
    if (app().render_all) return true;
    // A sphere this near or large counts as seen even if its centre lies behind the camera: radius
    // 10 at distance 14 passes, since 15 exceeds 14.
    if (1.5f * frame->radius > frame->camera_distance) return true;
    const SceneProxy& proxy = scene_proxy();
    if (!proxy.camera_view || !proxy.camera_projection) return true;
    const Matrix& view = *proxy.camera_view;
    Vec3 p;
    matrix_transform_point(p, frame->world._41, frame->world._42, frame->world._43, view);
    if (p.z < 0.01f) return false;
    const Matrix& projection = *proxy.camera_projection;
    // Depth divided by the projection factor is half the view's width there: at depth 100 with a
    // factor of 2 it is 50. With radius 5, a centre 54 to the side stays and one at 56 is
    // rejected.
    if (std::fabs(p.x) - frame->radius > p.z / projection._11) return false;
    if (std::fabs(p.y) - frame->radius > p.z / projection._22) return false;
    return true;
}

// Draws nothing itself: it hands the call to the children, and a disabled frame stops it for its
// whole subtree.
void SceneFrame::scene_frame_render_height() {
    if (!enabled) return;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_render_height();
}

// Works from the leaves upwards: each child's box is computed before it is merged. A disabled
// frame keeps the box it had.
void SceneFrame::scene_frame_compute_bounds() {
    if (!enabled) return;
    const Vec3 s{scene_frame_diag_x(), scene_frame_diag_y(), scene_frame_diag_z()};
    // Whether the box holds real corners yet. A corner exactly at the origin
    // is a real corner, so this is tracked apart from the box values.
    bool have_box = false;
    if (extents_from_scale) {
        box_min = {model_box_min.x * s.x, model_box_min.y * s.y, model_box_min.z * s.z};
        box_max = {model_box_max.x * s.x, model_box_max.y * s.y, model_box_max.z * s.z};
        // An all-zero model box means there is no model, so it must not pull the origin into the
        // result.
        have_box = !is_unset(model_box_min) || !is_unset(model_box_max);
    } else {
        box_min = box_max = Vec3();
    }
    for (int32_t i = 0; i < child_count; ++i) {
        SceneFrame* child = children[i];
        if (!child) continue;
        child->scene_frame_compute_bounds();
        const Vec3 p{child->local._41, child->local._42, child->local._43};
        // The child's box is shifted by its position, then scaled by this frame: position 3, box
        // -1 to 1 and scale 2 give 4 to 8.
        const Vec3 lo{s.x * (p.x + child->box_min.x), s.y * (p.y + child->box_min.y), s.z * (p.z + child->box_min.z)};
        const Vec3 hi{s.x * (p.x + child->box_max.x), s.y * (p.y + child->box_max.y), s.z * (p.z + child->box_max.z)};
        // The first box replaces the empty one. Merging it instead would stretch a box of 4 to 8
        // into 0 to 8.
        if (!have_box) {
            box_min = lo;
            box_max = hi;
            have_box = true;
        } else {
            box_min = {std::min(box_min.x, lo.x), std::min(box_min.y, lo.y), std::min(box_min.z, lo.z)};
            box_max = {std::max(box_max.x, hi.x), std::max(box_max.y, hi.y), std::max(box_max.z, hi.z)};
        }
    }
}

void SceneFrame::scene_frame_compute_radius() {
    if (!enabled) return;
    const float sx = scene_frame_scale_x(), sy = scene_frame_scale_y(), sz = scene_frame_scale_z();
    // The largest axis scale keeps the sphere around a stretched model: radius 2 with scales 1, 3,
    // 1 becomes 6.
    radius = model_radius * std::max(sx, std::max(sy, sz));
    for (int32_t i = 0; i < child_count; ++i) {
        SceneFrame* child = children[i];
        if (!child) continue;
        child->scene_frame_compute_radius();
        const Vec3 o{child->local._41 * sx, child->local._42 * sy, child->local._43 * sz};
        // The sphere stays centred on this frame's origin, so it must reach the far side of each
        // child: a child 10 away with radius 2 needs 12.
        radius = std::max(radius, vec3_length(o) + child->radius);
    }
}
