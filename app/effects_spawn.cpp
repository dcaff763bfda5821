// Effect spawning of the hub: sprays and smoke columns with fixed parameters,
// and the hand-over of new objects to the land's effects and managed frames.
#include <cmath>

#include "app/app.h"
#include "app/effects.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"

namespace {

// Colours of the two smoke columns, 0..255.
constexpr int32_t kFireSmokeColour[3] = {191, 127, 127};
constexpr int32_t kGreySmokeColour[3] = {191, 191, 191};

enum class Start { directed, burst, plume };

SceneFrame* effects_frame() {
    Scene* s = active_scene();
    return s ? s->land->effects_frame : nullptr;
}

SceneFrame* managed_frame() {
    Scene* s = active_scene();
    return s ? s->land->managed_frame : nullptr;
}

// The higher of the ground and the sea at (x, z): where an effect without a
// parent stands.
float surface_height(float x, float z) {
    float ground = 0, sea = 0;
    scene_proxy_ground_height(x, z, ground);
    scene_proxy_sea_height(x, z, sea);
    return std::fmax(ground, sea);
}

// A spawner called with a place or size that is not a number makes nothing:
// a node at such a place would poison every bound and sort it enters.
bool finite_request(const char* what, float x, float y, float z, float a, float b) {
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(a) && std::isfinite(b)) return true;
    log_printf("No %s made: its place or size is not a number", what);
    return false;
}

// Creates, positions, initialises and starts one spray. The spray node checks
// its own parameters; a spray that cannot be created leaves no effect.
void spawn_spray(SceneFrame* parent, float x, float y, float z, int count, float speed, float size,
                 const char* texture, int32_t kind, Start start, const Vec3& direction = Vec3{0, 0, 1}) {
    if (!finite_request("spray", x, y, z, speed, size)) return;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z)) return;
    EffectNodes& nodes = *neighbours().effect_nodes;
    if (!parent) parent = effects_frame();
    if (!parent) return;
    SceneFrame* node = nullptr;
    if (!nodes.create_sprinkle(parent, node) || !node) return;
    nodes.set_sprinkle(*node, count, speed, size);
    node->scene_frame_set_position(x, y, z);
    (void)nodes.init_sprinkle(*node, texture, kind);
    switch (start) {
        case Start::directed: nodes.start_sprinkle_directed(*node, direction); break;
        case Start::burst: nodes.start_sprinkle_burst(*node); break;
        case Start::plume: nodes.start_sprinkle_plume(*node); break;
    }
}

void spawn_column(float x, float y, float z, SceneFrame* parent, float s, const int32_t (&colour)[3], bool fire) {
    if (!finite_request("smoke column", x, y, z, s, 0)) return;
    EffectNodes& nodes = *neighbours().effect_nodes;
    if (!parent) {
        y = surface_height(x, z);
        parent = effects_frame();
    }
    if (!parent) return;
    SceneFrame* node = nullptr;
    if (!nodes.create_smoke(parent, node) || !node) return;
    SmokeSettings settings;
    for (int i = 0; i < 3; ++i) settings.colour[i] = colour[i];
    settings.rise_speed = kSmokeColumnRiseSpeed * s;
    settings.particle_size = kSmokeColumnParticleSize * s;
    settings.growth = kSmokeColumnGrowth * s;
    settings.burn_out = kSmokeColumnBurnOut;
    settings.fire = fire;
    node->scene_frame_set_position(x, y, z);
    nodes.setup_smoke(*node, settings, kSmokeTexture);
}

}  // namespace

void spawn_smoke_jet(SceneFrame& frame, float speed, float size) {
    const Vec3 p = frame.scene_frame_pos();
    Vec3 axis = vec3_normalize(frame.scene_frame_z_axis());
    if (vec3_length_sq(axis) == 0) axis = Vec3{0, 0, 1};
    spawn_spray(effects_frame(), p.x, p.y, p.z, kSmokeJetCount, speed, size, kSmokeTexture, kSprinkleSmoke,
                Start::directed, axis);
}

void spawn_smoke_burst(float x, float y, float z, SceneFrame* parent, float s) {
    spawn_spray(parent, x, y, z, kSmokeBurstCount, kSmokeBurstSpeed * s, kSmokeBurstSize * s, kSmokeTexture,
                kSprinkleSmoke, Start::burst);
}

void spawn_coloured_burst(float x, float y, float z, SceneFrame* parent, float speed, float size, int count) {
    spawn_spray(parent, x, y, z, count, speed, size, kSmokeTexture, kSprinkleColoured, Start::burst);
}

void spawn_fragments(float x, float y, float z, SceneFrame* parent, float speed, float size, int count) {
    spawn_spray(parent, x, y, z, count, speed, size, kFragmentTexture, kSprinkleFragments, Start::burst);
}

void spawn_smoke_plume(float x, float y, float z, SceneFrame* parent, float s) {
    if (!parent) y = surface_height(x, z);
    spawn_spray(parent, x, y, z, kSmokeBurstCount, kSmokeBurstSpeed * s, kSmokeBurstSize * s, kSmokeTexture,
                kSprinklePlume, Start::plume);
}

void spawn_fire_smoke(float x, float y, float z, SceneFrame* parent, float s) {
    spawn_column(x, y, z, parent, s, kFireSmokeColour, true);
}

void spawn_smoke_column(float x, float y, float z, SceneFrame* parent, float s) {
    spawn_column(x, y, z, parent, s, kGreySmokeColour, false);
}

void add_to_effects_frame(SceneFrame& object) {
    SceneFrame* effects = effects_frame();
    if (!effects) return;
    const Vec3 p = object.scene_frame_pos();
    effects->scene_frame_add_child(&object);
    object.scene_frame_set_position(p.x, p.y, p.z);
}

void add_to_managed_frame(SceneFrame& object) {
    if (SceneFrame* managed = managed_frame()) managed->scene_frame_add_child(&object);
}
