// The vehicles' thrust flames and vapour trails, made and driven through the
// EffectNodes neighbour: a flame or trail is made as an owned child of the
// frame the vehicle gives and goes with it.
#include "app/run.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

FlameNode* as_flame(SceneFrame& f) { return f.type == kFrameFlame ? static_cast<FlameNode*>(&f) : nullptr; }
const FlameNode* as_flame(const SceneFrame& f) {
    return f.type == kFrameFlame ? static_cast<const FlameNode*>(&f) : nullptr;
}
TrailNode* as_trail(SceneFrame& f) { return f.type == kFrameTrail ? static_cast<TrailNode*>(&f) : nullptr; }
const TrailNode* as_trail(const SceneFrame& f) {
    return f.type == kFrameTrail ? static_cast<const TrailNode*>(&f) : nullptr;
}

}  // namespace

SceneFrame* VehicleEffectNodes::effect_flame_create(SceneFrame* parent, const FlameSettings& s) {
    FlameNode* flame = nullptr;
    if (flame_node_create_child(parent, flame) != 0) return nullptr;
    flame->diameter = s.diameter;
    flame->with_trail = s.smoke_trail;
    flame->heat = s.heat;
    flame->offset = s.offset;
    // Unlit until the vehicle sizes it from its throttle, so that a flame made while
    // time stands still (an editor page) is not drawn at the node's own length.
    flame->scale_x = flame->scale_y = flame->scale_z = 0;
    (void)flame->flame_node_init();
    flame->local = s.local;
    flame->scene_frame_update_transform();
    return flame;
}

void VehicleEffectNodes::effect_flame_set_heat(SceneFrame& f, float heat) {
    FlameNode* flame = as_flame(f);
    if (!flame || flame->heat == heat) return;
    flame->heat = heat;
    flame->flame_node_set_throttle_colours();
}

void VehicleEffectNodes::effect_flame_set_size(SceneFrame& f, float x, float y, float z) {
    if (FlameNode* flame = as_flame(f)) flame->scale_x = x, flame->scale_y = y, flame->scale_z = z;
}

float VehicleEffectNodes::effect_flame_diameter(const SceneFrame& f) const {
    const FlameNode* flame = as_flame(f);
    return flame ? flame->diameter : 0.0f;
}

void VehicleEffectNodes::effect_flame_update(SceneFrame& f) {
    if (FlameNode* flame = as_flame(f)) flame->flame_node_update();
}

SceneFrame* VehicleEffectNodes::effect_trail_create(SceneFrame* parent, float diameter) {
    TrailNode* trail = nullptr;
    if (trail_node_create_child(parent, trail) != 0) return nullptr;
    trail->diameter = diameter;
    (void)trail->trail_node_init();
    trail->trail_node_update(0);
    return trail;
}

void VehicleEffectNodes::effect_trail_update(SceneFrame& f, float width) {
    if (TrailNode* trail = as_trail(f)) trail->trail_node_update(width);
}

void VehicleEffectNodes::effect_trail_set_colour(SceneFrame& f, float r, float g, float b) {
    if (TrailNode* trail = as_trail(f)) trail->trail_node_set_colour(r, g, b);
}

float VehicleEffectNodes::effect_trail_diameter(const SceneFrame& f) const {
    const TrailNode* trail = as_trail(f);
    return trail ? trail->diameter : 0.0f;
}

EffectNodes& vehicle_effect_nodes() { return current_run().part<VehicleEffectNodes>(); }
