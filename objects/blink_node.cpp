// BlinkNode: a light, beacon or buoy built from its beacon file. The light
// is a light sprite child; a model hangs under the beacon or, when it floats,
// under a floating body. Each frame the pattern advances and the light takes
// the colour of the sector the viewer stands in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "scene/mesh_node.h"

namespace {

// Builds a beacon's child nodes from its parsed file and then runs its light. blink_node_read_def
// copies pattern and sectors into the node and creates the model, the light and, for a floating
// model, the body that carries both. After that the frame move advances step from the frame time,
// and rendering picks the sector colour from the camera's bearing and switches the light by the
// state of that step. The light may be absent, and rendering then falls back to the base class.
constexpr float kTwoPi = 2 * kPi;
// Default light of a beacon without a model, metres.
constexpr float kPlainLightSize = 2.0f;

// A light sprite child of `parent`.
DecalNode* make_light(SceneFrame* parent, float width, float height, const Vec3& at, SceneFrame* picked) {
    DecalNode* light = nullptr;
    if (decal_node_create_child(parent, light) != 0) return nullptr;
    // Width and height must be set before the texture call below, because decal_node_set_texture
    // builds the quad and its bounds from them.
    light->width = width;
    light->height = height;
    light->sway = 0;
    light->light_mode = 1;
    light->pick_parent = 1;
    light->pick_target = picked;
    (void)light->decal_node_set_texture(kLightTexture);
    light->scene_frame_set_position(at.x, at.y, at.z);
    return light;
}

// The beacon's model under `parent`: loaded, scaled and placed.
void make_model(SceneFrame* parent, const BeaconFile& f, const Vec3& k, SceneFrame* picked) {
    MeshNode* mesh = nullptr;
    if (mesh_node_create_child(parent, mesh) != 0) return;
    char path[kMediaPathSize];
    char model[kBeaconNameSize + 4];
    std::snprintf(model, sizeof model, "%s.x", f.model);
    if (find_media_file(path, sizeof path, model)) {
        // A model that fails to load is logged and its node stays as a child, still scaled and
        // placed, so the rest of the beacon is built as usual.
        if (!mesh->mesh_node_load(path)) log_printf("Failed to load %s", path);
    } else {
        log_printf("Failed to load %s", model);
    }
    mesh->scene_frame_set_scale(f.model_scale.x * k.x, f.model_scale.y * k.y, f.model_scale.z * k.z);
    mesh->scene_frame_set_position(f.model_position.x * k.x, f.model_position.y * k.y, f.model_position.z * k.z);
    mesh->pick_target = picked;
}

}  // namespace

BlinkNode::BlinkNode() {
    type = kFrameBlink;
    std::snprintf(name, sizeof name, "blink");
    cycle_time = random_unit() * 3;  // beacons do not blink in step
}

BlinkNode::~BlinkNode() = default;

bool BlinkNode::blink_node_read_def(const char* path, float sx, float sy, float sz) {
    std::snprintf(name, sizeof name, "%s", path ? path : "");
    BeaconFile f;
    if (!path || !read_beacon_file(path, f)) {
        log_printf("Failed to load %s", path ? path : "");
        return false;
    }
    step_count = f.step_count;
    std::copy(f.step_ends, f.step_ends + kBeaconSteps, step_ends);
    std::copy(f.step_states, f.step_states + kBeaconSteps, step_states);
    // Only step restarts here. cycle_time keeps the random offset from the constructor, and the
    // first visible frame move steps forward until the two agree.
    step = 0;
    const int m = f.sector_count;
    if (m > 0) {
        for (int i = 0; i < m; ++i) {
            // File sectors go to slots 1 to m, leaving slot 0 and slot m + 1 for the copies that
            // close the circle.
            sector_starts[i + 1] = f.sector_starts[i];
            for (int c = 0; c < 3; ++c) sector_rgb[i + 1][c] = float(f.sector_rgb[i][c]);
        }
        // Closed around the circle: the last sector also lies before the first.
        sector_starts[0] = sector_starts[m] - kTwoPi;
        // With starts 1 and 3 the table becomes -3.28, 1, 3, 9.28. A bearing of 0.5 then falls
        // into slot 0 and one of 5 into slot 2, both with the colour of the last sector. The
        // arrays must hold two entries more than the file's sectors.
        sector_starts[m + 1] = sector_starts[m] + kTwoPi;
        for (int c = 0; c < 3; ++c) sector_rgb[0][c] = sector_rgb[m + 1][c] = sector_rgb[m][c];
        sector_count = m + 2;
    } else {
        sector_count = 0;
    }
    const Vec3 k{sx, sy, sz};
    if (f.has_model) {
        const Vec3 light_at{f.light_position.x * k.x, f.light_position.y * k.y, f.light_position.z * k.z};
        const float lw = f.light_size.x * k.x, lh = f.light_size.y * k.y;
        // The name alone decides: a model with "float" in it goes under a floater together with
        // its light, so both move with the body. If the floater cannot be made, neither is
        // created.
        if (std::strstr(f.model, "float")) {
            floats = 1;
            if (floater_node_create_child(this, body) == 0) {
                body->pick_parent = 1;
                body->pick_target = this;
                body->float_height = f.model_scale.y * k.y;
                make_model(body, f, k, this);
                light = make_light(body, lw, lh, light_at, this);
                // The body is measured once its children are in place and before the beacon itself
                // is measured at the end.
                body->scene_frame_compute_bounds();
                body->scene_frame_compute_radius();
            }
        } else {
            make_model(this, f, k, this);
            light = make_light(this, lw, lh, light_at, this);
            if (light) scene_frame_move_child_last(light);
        }
    } else {
        light = make_light(this, kPlainLightSize, kPlainLightSize, Vec3(), this);
    }
    scene_frame_compute_bounds();
    scene_frame_compute_radius();
    return true;
}

void BlinkNode::scene_frame_frame_move() {
    if (visible && step_count > 0) {
        const float cycle = step_ends[step_count - 1];
        cycle_time += scene_proxy().frame_time;
        // A cycle of zero must not reach the loop below: taking nothing off cycle_time could keep
        // it turning forever.
        if (cycle > 0) {
            // A long frame may pass several steps, even whole cycles.
            if (cycle_time > 2 * cycle) cycle_time = std::fmod(cycle_time, cycle);
            // With step ends 1 and 3, a time of 3.5 in step 1 wraps to step 0 with 0.5 left over,
            // so no time is lost at the seam.
            while (cycle_time > step_ends[step]) {
                if (++step >= step_count) {
                    step = 0;
                    cycle_time -= cycle;
                }
            }
        }
    }
    SceneFrame::scene_frame_frame_move();
    if (floats && body) {
        // Uses the body's height as it stands after the base class's frame move, so the beacon's
        // radius follows the body up and down.
        radius = body->local._42 + body->radius;
        if (child_count > 0 && children[0]) children[0]->selected = selected;
    }
}

void BlinkNode::scene_frame_render() {
    if (!light) {
        SceneFrame::scene_frame_render();
        return;
    }
    if (sector_count > 0) {
        const Vec3 camera = camera_world_position();
        const Vec3 at = light->scene_frame_pos();
        bearing = std::atan2(camera.x - at.x, camera.z - at.z);
        // atan2 gives -pi to pi, while the table covers 0 to two pi. A camera straight towards -x
        // gives -1.57, which becomes 4.71.
        if (bearing < 0) bearing += kTwoPi;
        for (int i = 0; i + 1 < sector_count; ++i)
            if (sector_starts[i] <= bearing && bearing <= sector_starts[i + 1]) {
                light->decal_node_set_colour(int(sector_rgb[i][0]), int(sector_rgb[i][1]), int(sector_rgb[i][2]), 255);
                break;
            }
    }
    // Enabled follows the pattern just for the render call and is set back to 1 afterwards,
    // because DecalNode's ray test skips a disabled node and a dark light could not be picked.
    light->enabled = step_states[std::clamp(step, 0, kBeaconSteps - 1)] > 0 ? 1 : 0;
    SceneFrame::scene_frame_render();
    light->enabled = 1;
}

int32_t blink_node_create_child(SceneFrame* parent, BlinkNode*& out) { return scene_node_create_child(parent, out); }
void blink_node_release(BlinkNode*& node) { scene_node_release(node); }
