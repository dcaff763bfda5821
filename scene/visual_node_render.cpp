// VisualNode drawing: the node's own render (decal or depth-writing, or the
// owner's callback), the land's plain and shaded routines and the height pass.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/render_programs.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"
#include "scene/mesh_node_pass.h"
#include "scene/visual_node.h"

namespace {
// Euler's number to six digits, sent to the vertex program as the fourth value of constants 16 and
// 17.
constexpr float kE = 2.71828f;

}  // namespace

// Binds the buffer and draws the batch with the current transforms: a flat
// batch as its two triangles.
void VisualNode::visual_node_draw_batch() {
    // Dereferenced without a test, because each caller returns early when node_device() gives
    // null.
    RenderDevice& d = *node_device();
    // visual_node_update_flat fills flat_buffer only for a triangle list, with six vertices, so
    // primitive_type still fits and the count below is 2.
    const bool flat = static_cast<bool>(flat_buffer);
    d.set_stream_source(0, flat ? flat_buffer : vertex_buffer, 0, sizeof(NodeVertex));
    d.set_fvf(kNodeVertexFvf);
    // An empty node binds its stream but draws nothing.
    if (vertex_buffer && primitive_count > 0)
        (void)d.draw_primitive(primitive_type, 0, flat ? 2u : static_cast<uint32_t>(primitive_count));
}

void VisualNode::visual_node_draw_selection() {
    node_draw_selection(*node_device(), selected, world, box_min, box_max);
}

// The batch drawn from both sides with normalised normals; the pass's cull
// mode is put back after.
void VisualNode::visual_node_draw_two_sided() {
    RenderDevice& d = *node_device();
    d.set_render_state(rs_cullmode, cull_none);
    // A world matrix that scales would change the length of the normals and with it the
    // fixed-function lighting.
    d.set_render_state(rs_normalizenormals, 1);
    visual_node_draw_batch();
    // The mode comes from app().cull_mode and is not read back from the device, so a caller's own
    // cull setting does not survive this draw.
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_normalizenormals, 0);
}

// The node's own fixed-function draw: with depth writes and the camera's
// projection, or as a decal with the offset projection.
void VisualNode::visual_node_draw_fixed() {
    RenderDevice& d = *node_device();
    const SceneProxy& p = scene_proxy();
    if (depth_write) {
        if (p.camera_projection) d.set_transform(transform_projection, *p.camera_projection);
    } else {
        if (p.camera_offset_projection) d.set_transform(transform_projection, *p.camera_offset_projection);
        // A decal lies on the ground, so it leaves the depth there as it was.
        d.set_render_state(rs_zwriteenable, 0);
        if (night_texture) d.set_render_state(rs_lighting, 0);
    }
    d.set_material(material);
    d.set_texture(0, texture);
    visual_node_draw_two_sided();
    // Both states are switched on whatever the branch above did, so a caller that wants depth
    // writes or lighting off must set them again after this.
    d.set_render_state(rs_zwriteenable, 1);
    d.set_render_state(rs_lighting, 1);
    // Puts the camera's projection back after a decal's offset one, before the selection and later
    // nodes are drawn.
    if (p.camera_projection) d.set_transform(transform_projection, *p.camera_projection);
}

void VisualNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    RenderDevice* device = node_device();
    if (!device || !visible || !scene_frame_in_frustum(this)) return;
    device->set_transform(transform_world, world);
    // A callback needs user_data as well; without it the node draws its own batch.
    if (render_callback && user_data) {
        // With subset_filter at 1 the callback is skipped, and the return below still keeps the
        // batch from being drawn in its place.
        if (scene_proxy().subset_filter != 1) render_callback(user_data);
        return;
    }
    visual_node_draw_fixed();
    visual_node_draw_selection();
}

// Sets neither projection nor depth states, so the batch is drawn with those the caller left on
// the device.
void VisualNode::visual_node_render_plain() {
    SceneFrame::scene_frame_render();
    RenderDevice* device = node_device();
    if (!device || !visible) return;
    RenderDevice& d = *device;
    d.set_transform(transform_world, world);
    d.set_render_state(rs_cullmode, cull_none);
    d.set_material(material);
    d.set_texture(0, texture);
    visual_node_draw_batch();
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
}

// The shaded programs' constants and fog states, and the projection of the
// node's kind: a decal's offset one without depth writes.
void VisualNode::visual_node_set_shaded_constants(RenderDevice& d) {
    const SceneProxy& p = scene_proxy();
    // Without a sun, constants 4 to 6 keep whatever was set before.
    if (const Light* s = static_cast<const Light*>(p.sun_light)) {
        set_vertex_vector_constant(d, 4, s->direction.x, s->direction.y, s->direction.z, s->range);
        set_vertex_vector_constant(d, 5, s->diffuse.r, s->diffuse.g, s->diffuse.b, s->diffuse.a);
        set_vertex_vector_constant(d, 6, s->ambient.r, s->ambient.g, s->ambient.b, s->ambient.a);
    }
    // The fourth value carries the vertical origin offset, so the program compares absolute heights.
    set_vertex_vector_constant(d, 7, p.fog_alt, p.camera_altitude, p.fog_alt - p.camera_altitude, p.origin_offset[1]);
    // The floor of 1 keeps the division defined: fog_air 0 gives 2.3, fog_air 2300 gives 0.001.
    set_vertex_vector_constant(d, 16, p.fog_air, 1, 2.3f / std::max(p.fog_air, 1.0f), kE);
    set_vertex_vector_constant(d, 17, p.sky_visibility, 1, 2.3f / std::max(p.fog_max, 1.0f), kE);
    // Table fog would take the place of the per-vertex fog, so it is off for this draw. Both
    // callers, the shaded and the cover draw, set the two modes back afterwards.
    d.set_render_state(rs_fogtablemode, fog_none);
    d.set_render_state(rs_fogvertexmode, fog_exp);
    const Matrix view = p.camera_view ? *p.camera_view : Matrix();
    Matrix projection;
    if (depth_write) {
        if (p.camera_projection) projection = *p.camera_projection;
    } else {
        if (p.camera_offset_projection) projection = *p.camera_offset_projection;
        // Left off on return; the callers switch depth writes on again after drawing.
        d.set_render_state(rs_zwriteenable, 0);
    }
    set_vertex_matrix_constants(d, 0, world * view * projection);
    set_vertex_matrix_constants(d, 8, world * view);
    (void)d.set_vertex_shader_constants(12, &world._11, 4);  // rows as stored
    // The camera's position is the translation row of its world matrix.
    const Vec3 eye = p.camera_world ? Vec3{p.camera_world->_41, p.camera_world->_42, p.camera_world->_43} : Vec3();
    const Vec3 to_eye = eye - scene_frame_pos();
    // Stays near 1 until the camera nears shadow_alt, then drops to 0. With shadow_alt 1000,
    // height 0 gives 0.999, height 990 gives 0.9, and 999 or more gives 0, since the divisor is
    // held at 1.
    const float fade = 1.0f - 1.0f / std::max(p.shadow_alt - p.camera_height_above_surface, 1.0f);
    const float c0[4] = {to_eye.x, to_eye.y, to_eye.z, fade};
    (void)d.set_pixel_shader_constants(0, c0, 1);
    set_vertex_matrix_constants(d, 20, world * p.pass_matrices[kShadowView] * p.pass_matrices[kShadowProjection]);
    set_vertex_matrix_constants(d, 24, world);
}

void VisualNode::visual_node_render_shaded() {
    SceneFrame::scene_frame_render();
    RenderDevice* device = node_device();
    if (!device || !visible || !scene_frame_in_frustum(this)) return;
    RenderDevice& d = *device;
    // Without the programs the node falls back to its fixed-function draw, which needs the world
    // transform on the device; the programs get it through constants instead.
    if (!node_programs_available(kVisualVertexProgram, kVisualPixelProgram)) {
        d.set_transform(transform_world, world);
        visual_node_draw_fixed();
        visual_node_draw_selection();
        return;
    }
    const NodePassResources& r = node_pass_resources();
    visual_node_set_shaded_constants(d);
    d.set_material(material);
    d.set_texture(0, texture);
    d.set_texture(1, r.shadow_texture);
    d.set_texture(2, r.dense_texture);
    {
        // The inner block ends the life of this object before the states are put back and the
        // selection is drawn.
        NodePrograms programs(d, kVisualVertexProgram, kVisualPixelProgram);
        visual_node_draw_two_sided();
    }
    d.set_render_state(rs_zwriteenable, 1);
    d.set_render_state(rs_fogtablemode, fog_exp);
    d.set_render_state(rs_fogvertexmode, fog_none);
    visual_node_draw_selection();
}

// Tests enabled, not visible or the frustum, so a visual that is hidden or outside the view still
// writes its heights.
void VisualNode::scene_frame_render_height() {
    SceneFrame::scene_frame_render_height();
    RenderDevice* device = node_device();
    if (!enabled || !device || !node_programs_available(kHeightVertexProgram, kHeightPixelProgram)) return;
    node_set_height_constants(*device, world);
    NodePrograms programs(*device, kHeightVertexProgram, kHeightPixelProgram);
    visual_node_draw_two_sided();
}
