// The caustic pattern over the ground under water: the sea's animated wave
// frame, projected from camera space through the sea's caustic matrix and
// added over the fine near patches' water lists.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/mesh_node_pass.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {
// Fog density factor: exp(-2.3) leaves about 10 % of the colour at the visibility distance.
constexpr float kFogFactor = 2.3f;
}  // namespace

namespace {
// The pattern fades along the light's path down to the ground and up to the camera.
float caustics_fog_density() {
    const SceneProxy& p = scene_proxy();
    const float depth = std::max(0.0f, camera_position(p).y - p.camera_sea_height);
    return kFogFactor / (2 * depth + p.fog_sea);
}
}  // namespace

float caustics_reach() { return std::log(2.0f * 255.0f) / caustics_fog_density(); }

void Terrain::terrain_render_caustics() {
    RenderDevice* d = app().device.get();
    if (!d) return;
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const NodePassResources& r = node_pass_resources();
    d->set_material(p.materials[0]);
    d->set_texture(0, r.wave_textures[std::clamp(r.wave_frame, 0, kWaveTextureCount - 1)]);
    d->set_render_state(rs_srcblend, blend_srccolor);
    d->set_render_state(rs_destblend, blend_one);
    d->set_render_state(rs_fogcolor, 0);
    d->set_render_state_float(rs_fogdensity, caustics_fog_density());
    d->set_texture_stage_state(0, tss_texcoordindex, tci_cameraspaceposition);
    d->set_texture_stage_state(0, tss_texturetransformflags, ttff_count2);
    d->set_transform(transform_texture0, r.caustic_matrix);
    draw_fine_water_lists(*this, caustics_reach());
    d->set_render_state(rs_srcblend, blend_srcalpha);
    d->set_render_state(rs_destblend, blend_invsrcalpha);
    d->set_render_state(rs_fogcolor, a.fog_colour);
    d->set_render_state_float(rs_fogdensity, kFogFactor / a.draw_distance);
    d->set_texture_stage_state(0, tss_texcoordindex, 0);
    d->set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
    d->set_transform(transform_texture0, Matrix());
}
