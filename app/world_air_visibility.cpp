// Fog visibility along the line of sight from the camera to an object: where
// the line crosses from a clear medium into a dense one (air into water in the
// refraction pass, high air into low air with layered fog), the dense medium's
// range is stretched by the share of the line's height that lies in it.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/world_air.h"

namespace {

// Pass kind of the refraction picture (under-water view from above).
constexpr int32_t kRefractionPass = 2;
// Least height (metres) of the dense part of a line of sight.
constexpr float kLeastDenseHeight = 1.0f;

// Camera height in scene coordinates: the scene is the camera.
float camera_height() {
    if (Scene* s = active_scene()) return s->scene_frame_pos_y();
    const SceneProxy& h = scene_proxy();
    return h.camera_altitude - h.origin_offset[1];
}

// Visibility of a line of sight between heights c and h across the boundary
// height b, with the clear medium above it and the dense one below.
float across_boundary(float c, float h, float b, float clear, float dense) {
    const float low = std::min(c, h);
    if (low > b) return clear;
    if (std::max(c, h) < b) return dense;
    const float span = std::fabs(h - c);
    const float d = std::max(kLeastDenseHeight, std::min(b - low, span));
    // A line that lies wholly in the dense medium sees the dense range; a
    // shorter one near the boundary never sees less (and never zero).
    return std::min(clear, std::max(dense, span * dense / d));
}

}  // namespace

float visibility_at_height(float height) {
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    if (a.pass_kind == kRefractionPass)
        return across_boundary(camera_height(), height, p.sea_level - p.origin_offset[1], p.fog_air, p.fog_sea);
    if (a.layered_fog_pass)
        return across_boundary(camera_height(), height, p.fog_alt - p.origin_offset[1], p.fog_max, p.fog_air);
    return a.draw_distance;
}
