// The lift of the sea surface on a body just below it: a body in the wave
// layer rises under a trough and sinks under a crest.
#include <cmath>

#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/world_air.h"

float scene_proxy_wave_lift(float x, float y, float z) {
    Scene* s = active_scene();
    if (!s || !s->sea->waves_active) return 0.0f;
    const SceneProxy& h = scene_proxy();
    const float rest = h.sea_level - h.origin_offset[1];
    float surface = rest;
    scene_proxy_sea_height(x, z, surface);
    const float depth = s->sea->wave_depth;
    const float d = surface - y;  // depth of the point below the surface
    if (!(d > 0.0f) || !(d < depth)) return 0.0f;
    const float lift = std::sqrt(depth - d);
    return surface <= rest ? lift : -lift;
}
