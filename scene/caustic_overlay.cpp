// The under-water caustic pattern that the mesh family adds over each subset.
#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/mesh_node_pass.h"

// Sets up a second draw of a subset that adds a wave texture, placed by camera-space position,
// over what is already drawn. The two calls must bracket that draw, since blending, fog and
// texture mapping stay changed in between.
void begin_caustic_overlay(RenderDevice& d) {
    const NodePassResources& r = node_pass_resources();
    d.set_texture_stage_state(0, tss_texturetransformflags, ttff_count2);
    d.set_texture_stage_state(0, tss_texcoordindex, tci_cameraspaceposition);
    d.set_transform(transform_texture0, r.caustic_matrix);
    d.set_render_state(rs_srcblend, blend_srccolor);
    d.set_render_state(rs_destblend, blend_one);
    // Black fog makes distant pixels add nothing, where a coloured fog would be added twice.
    d.set_render_state(rs_fogcolor, 0);
    d.set_material(scene_proxy().materials[0]);
    const int32_t frame = r.wave_frame >= 0 && r.wave_frame < kWaveTextureCount ? r.wave_frame : 0;
    d.set_texture(0, r.wave_textures[frame]);
}

// Restores fixed shared values, not the ones found at begin.
void end_caustic_overlay(RenderDevice& d) {
    d.set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
    d.set_texture_stage_state(0, tss_texcoordindex, 0);
    d.set_transform(transform_texture0, scene_proxy().shared_matrices[1]);
    d.set_render_state(rs_srcblend, blend_srcalpha);
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogcolor, app().fog_colour);
}
