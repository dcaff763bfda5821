// MeshNode render paths: the choice by pass state, the fixed-function paths
// (plain, glass reflection, self-lit, glow, draped, caustics), the shader
// paths of vehicles and shadowed objects, the shadow-map depth paths and the
// height texture.
#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "platform/render_programs.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"
#include "scene/mesh_node_pass.h"
#include "scene/vehicle_instances.h"

namespace {

constexpr uint32_t kWhiteAmbient = 0xFFFFFF;
constexpr uint32_t kGlassFactor = 0x80000000u;

const Light* sun() { return static_cast<const Light*>(scene_proxy().sun_light); }

// A vehicle model without bump and reflection takes the pixel program that reads neither
// (`plain`, where the device has it): both add nothing at a weight of 0, and each read costs
// every pixel of the model on a software driver.
bool plain_vehicle(RenderDevice& d, const MeshNode& m, uint32_t plain) {
    return m.bump_strength == 0 && m.reflection == 0 && d.program_available(plain);
}

// The pixel program of a plain model's untextured subsets (`untextured`), where the device
// has it; 0 for a model with bump or reflection, whose full programs draw every subset.
uint32_t untextured_vehicle(RenderDevice& d, bool plain, uint32_t untextured) {
    return plain && d.program_available(untextured) ? untextured : 0;
}

// The bump map and the environment cube of the full vehicle programs.
void bind_vehicle_maps(RenderDevice& d, const MeshNode& m, const NodePassResources& r) {
    d.set_texture(1, m.bump_map ? m.bump_map : r.bump_texture);
    d.set_texture(2, r.reflection_cube);
}

}  // namespace

void MeshNode::mesh_node_set_program_subset(RenderDevice& d, const NodePassResources& r, uint32_t i, uint32_t pixel,
                                            uint32_t untextured_pixel) {
    const ColorValue& c = subset_materials[i].diffuse;
    const bool textured = static_cast<bool>(subset_textures[i]);
    // The untextured program's white stands for the white texture's: without that texture
    // the subset keeps the program that reads what stage 0 gives.
    if (untextured_pixel) d.set_pixel_shader(textured || !r.white_texture ? pixel : untextured_pixel);
    d.set_texture(0, textured ? subset_textures[i] : r.white_texture);
    set_vertex_vector_constant(d, 4, textured ? 1.0f : 0.0f, 0, 0, 0);
    set_pixel_vector_constant(d, 7, c.r, c.g, c.b, c.a);
}

void MeshNode::mesh_node_draw_program_subset(RenderDevice& d, const NodePassResources& r, uint32_t i, uint32_t pixel,
                                             uint32_t untextured_pixel) {
    mesh_node_set_program_subset(d, r, i, pixel, untextured_pixel);
    mesh_node_draw_subset(i);
}

void MeshNode::mesh_node_draw_subset(uint32_t i) {
    RenderDevice* device = node_device();
    if (device && loaded_mesh) (void)loaded_mesh->draw_subset(*device, i);
}

void MeshNode::mesh_node_draw_subsets(uint32_t first, uint32_t count) {
    RenderDevice* device = node_device();
    if (device && loaded_mesh && count > 0) (void)loaded_mesh->draw_subsets(*device, first, count);
}

void MeshNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    if (!visible || material_count == 0 || !loaded_mesh || !scene_frame_in_frustum(this)) return;
    RenderDevice* device = node_device();
    if (!device) return;
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const bool vehicle = a.vehicle_model_pass != 0;
    if (p.render_pass_kind == 1) {
        if (opaque && !special_lit) mesh_node_render_depth(vehicle);
    } else if (p.render_pass_kind == kCoveragePass && !special_lit && mesh_node_render_coverage()) {
        // Drawn as bare positions.
    } else if (special_lit) {
        mesh_node_render_special();
    } else if (a.caustics_pass && unkeyed_textures) {
        mesh_node_render_caustics();
    } else if (p.render_pass_kind == 2 && opaque) {
        vehicle ? mesh_node_render_vehicle_shadowed() : mesh_node_render_object_shadowed();
    } else {
        vehicle ? mesh_node_render_shader() : mesh_node_render_fixed();
    }
    node_draw_selection(*device, selected, world, model_box_min, model_box_max);
}

void MeshNode::mesh_node_render_fixed() {
    RenderDevice& d = *node_device();
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    d.set_transform(transform_world, world);
    d.set_render_state(rs_specularenable, 1);
    d.set_render_state(rs_normalizenormals, 1);
    for (uint32_t i = 0; i < material_count; ++i) {
        const float alpha = subset_materials[i].diffuse.a;
        if (subset_filtered(p.subset_filter, alpha)) continue;
        if (subset_textures[i] || alpha > kSolidAlpha || !a.above_water_pass) {
            d.set_material(subset_materials[i]);
            d.set_texture(0, subset_textures[i]);
            mesh_node_draw_subset(i);
            continue;
        }
        // Untextured glass seen from above water reflects the environment.
        d.set_texture_stage_state(0, tss_texturetransformflags, ttff_count3);
        d.set_texture_stage_state(0, tss_texcoordindex, tci_cameraspacereflectionvector);
        if (p.camera_rotation) d.set_transform(transform_texture0, *p.camera_rotation);
        d.set_render_state(rs_texturefactor, kGlassFactor);
        d.set_texture_stage_state(0, tss_colorop, top_blendfactoralpha);
        d.set_material(a.cockpit_pass && alpha <= 0.5f ? p.materials[2] : subset_materials[i]);
        d.set_texture(0, node_pass_resources().reflection_cube);
        mesh_node_draw_subset(i);
        d.set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
        d.set_texture_stage_state(0, tss_texcoordindex, 0);
        d.set_texture_stage_state(0, tss_colorop, top_modulate);
    }
    d.set_render_state(rs_normalizenormals, 0);
    d.set_render_state(rs_specularenable, 0);
}

void MeshNode::mesh_node_render_special() {
    RenderDevice& d = *node_device();
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    if (draped) {
        if (a.shadow_caster_pass) return;
        if (a.footprint_pass) {
            mesh_node_render_fixed();
            return;
        }
        d.set_render_state(rs_zwriteenable, 0);
        if (p.camera_offset_projection) d.set_transform(transform_projection, *p.camera_offset_projection);
        mesh_node_render_fixed();
        d.set_render_state(rs_zwriteenable, 1);
        if (p.camera_projection) d.set_transform(transform_projection, *p.camera_projection);
    } else if (glow) {
        mesh_node_render_glow();
    } else if (self_lit) {
        d.set_render_state(rs_ambient, kWhiteAmbient);
        mesh_node_render_fixed();
        d.set_render_state(rs_ambient, 0);
    }
}

void MeshNode::mesh_node_render_glow() {
    if (scene_proxy().subset_filter == 1) return;
    RenderDevice& d = *node_device();
    const App& a = app();
    d.set_transform(transform_world, world);
    d.set_render_state(rs_destblend, blend_one);
    d.set_render_state(rs_fogcolor, 0);
    d.set_render_state(rs_zwriteenable, 0);
    d.set_render_state(rs_ambient, kWhiteAmbient);
    d.set_render_state(rs_cullmode, cull_none);
    for (uint32_t i = 0; i < material_count; ++i) {
        d.set_material(subset_materials[i]);
        d.set_texture(0, subset_textures[i]);
        mesh_node_draw_subset(i);
    }
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogcolor, a.fog_colour);
    d.set_render_state(rs_zwriteenable, 1);
    d.set_render_state(rs_ambient, 0);
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(a.cull_mode));
}

void MeshNode::mesh_node_render_caustics() {
    RenderDevice& d = *node_device();
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    d.set_transform(transform_world, world);
    d.set_render_state(rs_specularenable, 1);
    d.set_render_state(rs_normalizenormals, 1);
    for (uint32_t i = 0; i < material_count; ++i) {
        if (subset_filtered(p.subset_filter, subset_materials[i].diffuse.a)) continue;
        d.set_material(subset_materials[i]);
        d.set_texture(0, subset_textures[i]);
        mesh_node_draw_subset(i);
        // The caustic pattern, projected from camera space and added on top.
        begin_caustic_overlay(d);
        mesh_node_draw_subset(i);
        end_caustic_overlay(d);
    }
    d.set_render_state(rs_normalizenormals, 0);
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_fogcolor, a.fog_colour);
    d.set_render_state(rs_specularenable, 0);
    d.set_render_state(rs_ambient, 0);
    d.set_render_state(rs_zwriteenable, 1);
}

// Constants shared by the three lit shader paths: the transforms, bump and
// reflection values, the sun and the eye.
void MeshNode::mesh_node_set_shader_constants(RenderDevice& d) {
    const SceneProxy& p = scene_proxy();
    const Matrix view = d.transform(transform_view), projection = d.transform(transform_projection);
    set_vertex_matrix_constants(d, 0, world * view * projection);
    set_vertex_matrix_constants(d, 12, world);
    set_pixel_vector_constant(d, 2, bump_strength, reflection, 0, 0);
    if (const Light* s = sun()) {
        set_pixel_vector_constant(d, 4, s->direction.x, s->direction.y, s->direction.z, s->range);
        set_pixel_vector_constant(d, 5, s->diffuse.r, s->diffuse.g, s->diffuse.b, s->diffuse.a);
        set_pixel_vector_constant(d, 6, s->ambient.r, s->ambient.g, s->ambient.b, s->ambient.a);
    }
    if (p.camera_world) set_pixel_vector_constant(d, 8, p.camera_world->_41, p.camera_world->_42, p.camera_world->_43, 0);
}

// The frame of every program path: the pair bound, the subsets the path
// takes drawn, the pair unbound. Lit subsets carry their texture and colour,
// with specular light on; the depth and height passes draw bare geometry.
void MeshNode::mesh_node_draw_programmed(RenderDevice& d, uint32_t vertex_program, uint32_t pixel_program,
                                         PathSubsets subsets, bool lit, uint32_t untextured_pixel_program) {
    const NodePassResources& r = node_pass_resources();
    const int32_t filter = scene_proxy().subset_filter;
    if (lit) d.set_render_state(rs_specularenable, 1);
    {
        NodePrograms programs(d, vertex_program, pixel_program);
        // Bare geometry needs nothing between subsets: each run of subsets drawn is one draw.
        uint32_t run = 0, run_count = 0;
        for (uint32_t i = 0; i < material_count; ++i) {
            const float alpha = subset_materials[i].diffuse.a;
            const bool skipped = (subsets == PathSubsets::pass_filter && subset_filtered(filter, alpha)) ||
                                 (subsets == PathSubsets::opaque && alpha < kTranslucentAlphaHigh);
            if (lit) {
                if (!skipped) mesh_node_draw_program_subset(d, r, i, pixel_program, untextured_pixel_program);
                continue;
            }
            if (!skipped) {
                if (run_count == 0) run = i;
                ++run_count;
                continue;
            }
            mesh_node_draw_subsets(run, run_count);
            run_count = 0;
        }
        mesh_node_draw_subsets(run, run_count);
    }
    if (lit) d.set_render_state(rs_specularenable, 0);
}

void MeshNode::mesh_node_render_shader() {
    if (!node_programs_available(kVehicleVertexProgram, kVehiclePixelProgram)) {
        mesh_node_render_fixed();
        return;
    }
    if (vehicle_instances().add(*this)) return;
    RenderDevice& d = *node_device();
    const bool plain = plain_vehicle(d, *this, kVehiclePlainPixelProgram);
    if (!plain) bind_vehicle_maps(d, *this, node_pass_resources());
    mesh_node_set_shader_constants(d);
    mesh_node_draw_programmed(d, kVehicleVertexProgram, plain ? kVehiclePlainPixelProgram : kVehiclePixelProgram,
                              PathSubsets::pass_filter, true, untextured_vehicle(d, plain, kVehicleUntexturedPixelProgram));
}

void MeshNode::mesh_node_render_instances(RenderDevice& d, MeshNode* const* nodes, uint32_t count) {
    // Copies are made once for the mesh's contents; a mesh that cannot be copied is not
    // tried again until it changes.
    if (count > 1 && loaded_mesh &&
        (!instance_copies || instance_copies->revision != loaded_mesh->revision())) {
        if (!instance_copies) instance_copies = std::make_unique<InstanceCopies>();
        if (!make_instance_copies(*loaded_mesh, *instance_copies)) {
            instance_copies->mesh.reset();
            instance_copies->copies = 0;
            instance_copies->revision = loaded_mesh->revision();
        }
    }
    const InstanceCopies* copies = count > 1 && instance_copies && instance_copies->mesh ? instance_copies.get() : nullptr;
    if (!copies) {
        for (uint32_t k = 0; k < count; ++k) nodes[k]->mesh_node_render_shader();
        return;
    }
    const NodePassResources& r = node_pass_resources();
    const bool plain = plain_vehicle(d, *this, kVehiclePlainPixelProgram);
    if (!plain) bind_vehicle_maps(d, *this, r);
    mesh_node_set_shader_constants(d);
    const Matrix view = d.transform(transform_view), projection = d.transform(transform_projection);
    const int32_t filter = scene_proxy().subset_filter;
    const uint32_t pixel = plain ? kVehiclePlainPixelProgram : kVehiclePixelProgram;
    const uint32_t untextured = untextured_vehicle(d, plain, kVehicleUntexturedPixelProgram);
    d.set_render_state(rs_specularenable, 1);
    {
        NodePrograms programs(d, kVehicleInstancedVertexProgram, pixel);
        for (uint32_t at = 0; at < count; at += copies->copies) {
            const uint32_t n = std::min(copies->copies, count - at);
            for (uint32_t k = 0; k < n; ++k) {
                const Matrix& w = nodes[at + k]->world;
                set_vertex_matrix_constants(d, kVehicleInstanceRegisters + 8 * k, w * view * projection);
                set_vertex_matrix_constants(d, kVehicleInstanceRegisters + 8 * k + 4, w);
            }
            for (uint32_t i = 0; i < material_count; ++i) {
                if (subset_filtered(filter, subset_materials[i].diffuse.a)) continue;
                mesh_node_set_program_subset(d, r, i, pixel, untextured);
                (void)copies->mesh->draw_subset(d, i * kVehicleInstancesPerDraw + n - 1);
            }
        }
    }
    d.set_render_state(rs_specularenable, 0);
}

void MeshNode::mesh_node_render_vehicle_shadowed() {
    if (!node_programs_available(kVehicleShadowedVertexProgram, kVehicleShadowedPixelProgram)) {
        mesh_node_render_fixed();
        return;
    }
    RenderDevice& d = *node_device();
    const NodePassResources& r = node_pass_resources();
    const SceneProxy& p = scene_proxy();
    const bool plain = plain_vehicle(d, *this, kVehicleShadowedPlainPixelProgram);
    if (!plain) bind_vehicle_maps(d, *this, r);
    d.set_texture(3, r.vehicle_shadow_texture);
    d.set_sampler_state(3, samp_addressu, taddress_border);
    d.set_sampler_state(3, samp_addressv, taddress_border);
    d.set_sampler_state(3, samp_bordercolor, 0xFFFFFFFFu);
    mesh_node_set_shader_constants(d);
    set_vertex_matrix_constants(d, 16, world * p.pass_matrices[kVehicleView] * p.pass_matrices[kVehicleProjection]);
    mesh_node_draw_programmed(d, kVehicleShadowedVertexProgram,
                              plain ? kVehicleShadowedPlainPixelProgram : kVehicleShadowedPixelProgram,
                              PathSubsets::opaque, true,
                              untextured_vehicle(d, plain, kVehicleShadowedUntexturedPixelProgram));
    d.set_sampler_state(3, samp_addressu, taddress_wrap);
    d.set_sampler_state(3, samp_addressv, taddress_wrap);
    d.set_sampler_state(3, samp_bordercolor, 0);
}

void MeshNode::mesh_node_render_object_shadowed() {
    if (!node_programs_available(kObjectShadowedVertexProgram, kObjectShadowedPixelProgram)) {
        mesh_node_render_fixed();
        return;
    }
    RenderDevice& d = *node_device();
    const SceneProxy& p = scene_proxy();
    // The land shadow map is sampled through stage 1 with that stage's own
    // addressing; the program weights the shadow by the first tap's alpha.
    d.set_texture(1, node_pass_resources().shadow_texture);
    mesh_node_set_shader_constants(d);
    set_vertex_matrix_constants(d, 16, world * p.pass_matrices[kShadowView] * p.pass_matrices[kShadowProjection]);
    mesh_node_draw_programmed(d, kObjectShadowedVertexProgram, kObjectShadowedPixelProgram, PathSubsets::all, true);
}

// The shadow-map depth of a vehicle (its opaque subsets, through the matrices
// of the vehicles' shadow map) or of an object (every subset, through those of
// the land's).
void MeshNode::mesh_node_render_depth(bool vehicle) {
    // Without the depth programs nothing is written: the shadow map stays clear.
    if (!node_programs_available(kDepthVertexProgram, kDepthPixelProgram)) return;
    RenderDevice& d = *node_device();
    const SceneProxy& p = scene_proxy();
    const Matrix& view = p.pass_matrices[vehicle ? kVehicleView : kShadowView];
    const Matrix& projection = p.pass_matrices[vehicle ? kVehicleProjection : kShadowProjection];
    set_vertex_matrix_constants(d, 0, world * view * projection);
    mesh_node_draw_programmed(d, kDepthVertexProgram, kDepthPixelProgram,
                              vehicle ? PathSubsets::opaque : PathSubsets::all, false);
}

namespace {

// The alpha the fixed function's first stage gives a textured subset's pixels besides the
// texture's own: the lit vertices' (the material's diffuse alpha, clamped; a vertex without
// colours feeds the material) or 1 unlit. False when the device's stage or colour sources
// are set otherwise than that stage reads them.
bool fixed_stage_alpha(const RenderDevice& d, const VertexLayout& layout, const Material& m, float& alpha) {
    const uint32_t arg2 = d.texture_stage_state(0, tss_alphaarg2);
    if (d.texture_stage_state(0, tss_alphaop) != top_modulate || d.texture_stage_state(0, tss_alphaarg1) != ta_texture ||
        (arg2 != ta_current && arg2 != ta_diffuse) || d.texture_stage_state(0, tss_texcoordindex) != 0 ||
        d.texture_stage_state(0, tss_texturetransformflags) != ttff_disable)
        return false;
    if (!d.render_state(rs_lighting)) {
        alpha = 1;
        return true;
    }
    const uint32_t source = d.render_state(rs_diffusematerialsource);
    if (d.render_state(rs_colorvertex) && ((source == mcs_color1 && layout.diffuse >= 0) ||
                                           (source == mcs_color2 && layout.specular >= 0)))
        return false;
    alpha = std::clamp(m.diffuse.a, 0.0f, 1.0f);
    return true;
}

}  // namespace

// Where the subsets the pass's filter keeps cover the target, through the depth programs:
// added to the coverage batch while one gathers, else drawn at once.
// A subset with a texture keeps the fixed function's alpha test, whose texture's alpha may
// cut holes: while a batch gathers it joins the batch with its texture, drawn through the
// textured cover programs with the alpha the fixed function gives it; else the node draws
// through its usual path. False when the path cannot draw the node, which then takes the
// pass's usual path.
bool MeshNode::mesh_node_render_coverage() {
    if (!node_programs_available(kDepthVertexProgram, kDepthPixelProgram)) return false;
    const int32_t filter = scene_proxy().subset_filter;
    bool textured = false;
    for (uint32_t i = 0; i < material_count; ++i)
        textured = textured || (subset_textures[i] && !subset_filtered(filter, subset_materials[i].diffuse.a));
    CoverageBatch& batch = coverage_batch();
    RenderDevice& d = *node_device();
    const App& a = app();
    // The path a textured node would take otherwise is the fixed function's own.
    if (textured && (!batch.active() || a.vehicle_model_pass || (a.caustics_pass && unkeyed_textures))) return false;
    if (batch.active() && !loaded_mesh->attribute_table().empty()) {
        // Scratch kept by the run, so that a frame's batches allocate nothing.
        struct Runs {
            std::vector<AttributeRange> runs;
            std::vector<const AttributeRange*> textured_runs;
            std::vector<float> alphas;
        };
        Runs& scratch = current_run().part<Runs>();
        std::vector<AttributeRange>& runs = scratch.runs;
        std::vector<const AttributeRange*>& textured_runs = scratch.textured_runs;
        std::vector<float>& alphas = scratch.alphas;
        runs.clear();
        textured_runs.clear();
        alphas.clear();
        for (const AttributeRange& r : loaded_mesh->attribute_table()) {
            if (r.attrib_id >= material_count || subset_filtered(filter, subset_materials[r.attrib_id].diffuse.a)) continue;
            if (!subset_textures[r.attrib_id]) {
                runs.push_back(r);
                continue;
            }
            float alpha = 1;
            if (!batch.takes_textured(*loaded_mesh, r) ||
                !fixed_stage_alpha(d, loaded_mesh->layout(), subset_materials[r.attrib_id], alpha))
                return false;
            textured_runs.push_back(&r);
            alphas.push_back(alpha);
        }
        // The plain runs go first: a world the batch refuses refuses the textured ones alike.
        if (batch.add(*loaded_mesh, runs.data(), runs.size(), world, this)) {
            // Each textured run kept by its place in the mesh's table.
            for (size_t k = 0; k < textured_runs.size(); ++k) {
                const AttributeRange& r = *textured_runs[k];
                (void)batch.add_textured(*loaded_mesh, r, world, subset_textures[r.attrib_id], alphas[k], &r);
            }
            return true;
        }
    }
    // The depth programs would draw a textured subset whole, without its alpha's holes.
    if (textured) return false;
    set_vertex_matrix_constants(d, 0, world * d.transform(transform_view) * d.transform(transform_projection));
    mesh_node_draw_programmed(d, kDepthVertexProgram, kDepthPixelProgram, PathSubsets::pass_filter, false);
    return true;
}

void MeshNode::scene_frame_render_height() {
    SceneFrame::scene_frame_render_height();
    if (!enabled || !opaque || !loaded_mesh) return;
    RenderDevice* device = node_device();
    if (!device || !node_programs_available(kHeightVertexProgram, kHeightPixelProgram)) return;
    node_set_height_constants(*device, world);
    mesh_node_draw_programmed(*device, kHeightVertexProgram, kHeightPixelProgram, PathSubsets::all, false);
}
