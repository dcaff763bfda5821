// AnimNode playback, drawing and picking: key interpolation, the node's own
// clock, the frame update, the mesh draw with the pass rules and the ray test
// against two crossed panels.
#include <cmath>
#include <cstddef>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "scene/anim_node.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"
#include "scene/mesh_node_pass.h"

namespace {

// Plays keyed animation on a node's models, draws them and picks the node with a ray. The frame
// move advances the clock and hands it to anim_node_set_time, which writes key values into the
// target frames' transforms; the transform update then multiplies these down each tree into
// combined, which drawing reads. That last step is skipped while the node is hidden, so combined
// can be stale until the node shows again. Drawing walks the same trees and either hands a mesh to
// the shared coverage batch or draws it subset by subset.
constexpr uint32_t kGlassFactor = 0x80000000u;
// Editing-mode bits of the editor word that hold the clocks.
constexpr int32_t kEditorHoldMask = 0xFF;

// The pair of keys around time t (wrapped by the last key's time) and the fraction between them.
template <class K>
void key_pair(const std::vector<K>& keys, float t, size_t& i1, size_t& i2, float& f) {
    // The keys must be non-empty and in rising time order. With keys at 0, 10 and 20, t = 25 wraps
    // to w = 5, which gives i1 = 0, i2 = 1 and f = 0.5.
    const float last = static_cast<float>(keys.back().time);
    const float w = last != 0 ? std::fmod(t, last) : 0.0f;
    i2 = keys.size();
    for (size_t k = 0; k < keys.size(); ++k)
        if (static_cast<float>(keys[k].time) > w) {
            i2 = k;
            break;
        }
    // With a last time of zero no key lies after w, so the first key serves as both ends and f
    // stays 0. A first key later than w is likewise held unblended.
    if (i2 == keys.size()) i2 = 0;
    i1 = i2 == 0 ? 0 : i2 - 1;
    const float t1 = static_cast<float>(keys[i1].time), t2 = static_cast<float>(keys[i2].time);
    f = t2 != t1 ? (w - t1) / (t2 - t1) : 0.0f;
}

void apply_time(AnimFrame& a, float t) {
    if (!a.target_frame) return;
    size_t i1 = 0, i2 = 0;
    float f = 0;
    // Matrix keys override the separate tracks and are not blended: the nearer key is taken whole,
    // and f of exactly 0.5 stays with the earlier one.
    if (!a.matrix_keys.empty()) {
        key_pair(a.matrix_keys, t, i1, i2, f);
        a.target_frame->transform = a.matrix_keys[f > 0.5f ? i2 : i1].value;
        return;
    }
    Matrix m;
    bool any = false;
    if (!a.scale_keys.empty()) {
        key_pair(a.scale_keys, t, i1, i2, f);
        const Vec3 s = vec3_lerp(a.scale_keys[i1].value, a.scale_keys[i2].value, f);
        m = m * matrix_scaling(s.x, s.y, s.z);
        any = true;
    }
    if (!a.rotation_keys.empty()) {
        key_pair(a.rotation_keys, t, i1, i2, f);
        // Both keys are conjugated before the slerp, so the matrix turns the opposite way to the
        // stored quaternions.
        const Quat q = quat_slerp(quat_conjugate(a.rotation_keys[i1].value), quat_conjugate(a.rotation_keys[i2].value), f);
        m = m * matrix_rotation_quaternion(q);
        any = true;
    }
    if (!a.position_keys.empty()) {
        key_pair(a.position_keys, t, i1, i2, f);
        const Vec3 p = vec3_lerp(a.position_keys[i1].value, a.position_keys[i2].value, f);
        m = m * matrix_translation(p.x, p.y, p.z);
        any = true;
    } else {
        // Scale or rotation keys alone would replace the whole transform and lose the frame's
        // place, so the translation loaded with the frame is put back.
        const Matrix& ft = a.target_frame->file_transform;
        m = m * matrix_translation(ft._41, ft._42, ft._43);
    }
    // A target without keys keeps the transform it already had.
    if (any) a.target_frame->transform = m;
}

// Siblings are looped over and only children recurse, so a parent's combined is complete before
// its children read it.
void update_tree(AnimFrame* f, const Matrix& parent) {
    for (; f; f = f->sibling) {
        f->combined = f->transform * parent;
        update_tree(f->first_child, f->combined);
    }
}

// The coverage pass (the stencil shadows) gathers a mesh's subsets that the pass keeps into
// the coverage batch, as a plain mesh node's, when none of them is textured (the alpha test
// passes an untextured one whole); false leaves the mesh to draw itself.
bool gather_coverage(const AnimMeshContainer& c, const Matrix& world) {
    CoverageBatch& batch = coverage_batch();
    const SceneProxy& p = scene_proxy();
    if (p.render_pass_kind != kCoveragePass || !batch.active() || app().caustics_pass) return false;
    if (!c.loaded_mesh || c.loaded_mesh->attribute_table().empty()) return false;
    // Both arrays are indexed up to material_count below, so shorter ones are refused first.
    if (c.subset_materials.size() < c.material_count || c.subset_textures.size() < c.material_count) return false;
    if (!node_programs_available(kDepthVertexProgram, kDepthPixelProgram)) return false;
    // One textured subset that the filter keeps sends the whole mesh back to draw_container; a
    // mesh is not split between the two ways.
    for (uint32_t i = 0; i < c.material_count; ++i)
        if (c.subset_textures[i] && !subset_filtered(p.subset_filter, c.subset_materials[i].diffuse.a)) return false;
    // Scratch kept by the run, so that a frame's batches allocate nothing.
    struct Runs {
        std::vector<AttributeRange> ranges;
    };
    std::vector<AttributeRange>& runs = current_run().part<Runs>().ranges;
    runs.clear();
    // Ranges with an id past the materials are left out, matching draw_container, which draws only
    // ids below material_count.
    for (const AttributeRange& r : c.loaded_mesh->attribute_table())
        if (r.attrib_id < c.material_count && !subset_filtered(p.subset_filter, c.subset_materials[r.attrib_id].diffuse.a))
            runs.push_back(r);
    // The container's address is the key under which the batch keeps transformed positions, reused
    // while the mesh revision, runs and matrix stay the same. The batch may still refuse, for
    // instance over a world with a perspective part.
    return batch.add(*c.loaded_mesh, runs.data(), runs.size(), world, &c);
}

}  // namespace

void AnimNode::anim_node_set_time(float t) {
    // The difference is taken from the last applied time, so small steps add up: with a threshold
    // of 0.1 and steps of 0.04, the third step applies the keys.
    if (!(std::fabs(t - applied_time) > time_threshold)) return;
    for (AnimModel* m = models; m; m = m->next_model)
        for (AnimFrame* a = m->animations; a; a = a->next_animation) apply_time(*a, t);
    applied_time = t;
    // The new transforms reach combined only through this update.
    scene_frame_update_transform();
}

void AnimNode::anim_node_update_frames() {
    for (AnimModel* m = models; m; m = m->next_model) {
        m->root_frame.combined = m->root_frame.transform * world;
        update_tree(m->root_frame.first_child, m->root_frame.combined);
    }
}

void AnimNode::scene_frame_update_transform() {
    // The base runs first because the frames are built from the world matrix it leaves.
    SceneFrame::scene_frame_update_transform();
    if (visible) anim_node_update_frames();
}

void AnimNode::scene_frame_frame_move() {
    const SceneProxy& p = scene_proxy();
    if (visible) {
        if (playing) {
            const float step = p.frame_time * speed;
            // With a trigger distance the clock runs back to 0 and stays there, even under the
            // editor's hold bits.
            if (trigger_distance != 0) {
                time = std::fmax(time - step, 0.0f);
            } else if (!(p.editor_mode & kEditorHoldMask)) {
                time += step;
                // The remainder is carried over the loop: with length 10, time 9.8 and step 0.5
                // give 10.3, then 0.3.
                if (time > length) time -= length;
            }
            anim_node_set_time(time);
        }
        if (p.editor_mode != 0 && models) anim_node_compute_bounds();
    }
    SceneFrame::scene_frame_frame_move();
}

void AnimNode::scene_frame_render() {
    // Read before the base call, so that a node turned visible during it is noticed and its stale
    // combined matrices are rebuilt before drawing.
    const bool was_visible = visible;
    SceneFrame::scene_frame_render();
    RenderDevice* device = node_device();
    if (!device) return;
    if (visible && !was_visible) scene_frame_update_transform();
    if (models && visible && camera_distance > hide_distance) {
        // Scaled frames would otherwise stretch the normals and change the lighting.
        device->set_render_state(rs_normalizenormals, 1);
        for (AnimModel* m = models; m; m = m->next_model) draw_frame(&m->root_frame);
        device->set_render_state(rs_normalizenormals, 0);
    }
    node_draw_selection(*device, selected, matrix_translation(world._41, world._42, world._43), box_min, box_max);
}

void AnimNode::draw_frame(const AnimFrame* frame) {
    RenderDevice& d = *node_device();
    // The root's siblings are never set; children are walked through first_child and sibling.
    if (frame->mesh_list) {
        // Set before the meshes because draw_container relies on it. If gathering makes a full
        // batch draw itself, that draw restores this matrix.
        d.set_transform(transform_world, frame->combined);
        for (const AnimMeshContainer* c = frame->mesh_list; c; c = c->next_mesh)
            if (!gather_coverage(*c, frame->combined)) draw_container(*c);
    }
    for (const AnimFrame* child = frame->first_child; child; child = child->sibling) draw_frame(child);
}

void AnimNode::draw_container(const AnimMeshContainer& c) {
    RenderDevice& d = *node_device();
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    const NodePassResources& r = node_pass_resources();
    if (!c.loaded_mesh) return;
    for (uint32_t i = 0; i < c.material_count; ++i) {
        const float alpha = c.subset_materials[i].diffuse.a;
        if (subset_filtered(p.subset_filter, alpha)) continue;
        if (a.caustics_pass) {
            d.set_material(c.subset_materials[i]);
            d.set_texture(0, c.subset_textures[i]);
            (void)c.loaded_mesh->draw_subset(d, i);
            // The subset is drawn a second time with the pattern blended on top. The overlay
            // replaces material and texture, so each subset sets its own again.
            begin_caustic_overlay(d);
            (void)c.loaded_mesh->draw_subset(d, i);
            end_caustic_overlay(d);
        } else if (!c.subset_textures[i] && alpha <= kSolidAlpha && a.above_water_pass) {
            // Untextured glass takes its cube map coordinates from the reflection vector, as it
            // has no picture of its own to map.
            d.set_texture_stage_state(0, tss_texturetransformflags, ttff_count3);
            d.set_texture_stage_state(0, tss_texcoordindex, tci_cameraspacereflectionvector);
            if (p.camera_rotation) d.set_transform(transform_texture0, *p.camera_rotation);
            // The factor's alpha is 0x80, or 128/255, so the stage blends its two arguments about
            // half and half.
            d.set_render_state(rs_texturefactor, kGlassFactor);
            d.set_texture_stage_state(0, tss_colorop, top_blendfactoralpha);
            d.set_material(a.cockpit_pass && alpha <= 0.5f ? p.materials[2] : c.subset_materials[i]);
            d.set_texture(0, r.reflection_cube);
            (void)c.loaded_mesh->draw_subset(d, i);
            // Put back at once, or the next textured subset would be mapped by reflection instead
            // of by its own coordinates.
            d.set_texture_stage_state(0, tss_texturetransformflags, ttff_disable);
            d.set_texture_stage_state(0, tss_texcoordindex, 0);
            d.set_texture_stage_state(0, tss_colorop, top_modulate);
        } else {
            d.set_material(c.subset_materials[i]);
            d.set_texture(0, c.subset_textures[i]);
            (void)c.loaded_mesh->draw_subset(d, i);
        }
    }
}

bool AnimNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable) return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
    const Vec3 pos = scene_frame_pos();
    // For a dir of unit length the cross product's length is the distance from pos to the ray's
    // line. With pos - origin = (3, 0, 4) and dir = (0, 0, 1) it is 3, so a radius of 2 rejects
    // the ray without asking the base.
    if (vec3_length(vec3_cross(pos - origin, dir)) > radius) return false;
    const float x0 = box_min.x, y0 = box_min.y, z0 = box_min.z;
    const float x1 = box_max.x, y1 = box_max.y, z1 = box_max.z;
    const float xm = (x0 + x1) * 0.5f, zm = (z0 + z1) * 0.5f;
    // Two panels (across x at the middle z, across z at the middle x), each seen from both sides.
    const Vec3 tri[8][3] = {
        {{x0, y0, zm}, {x0, y1, zm}, {x1, y0, zm}}, {{x1, y0, zm}, {x0, y1, zm}, {x1, y1, zm}},
        {{xm, y0, z0}, {xm, y1, z0}, {xm, y0, z1}}, {{xm, y0, z1}, {xm, y1, z0}, {xm, y1, z1}},
        {{x0, y0, zm}, {x1, y0, zm}, {x0, y1, zm}}, {{x0, y1, zm}, {x1, y0, zm}, {x1, y1, zm}},
        {{xm, y0, z0}, {xm, y0, z1}, {xm, y1, z0}}, {{xm, y1, z0}, {xm, y0, z1}, {xm, y1, z1}},
    };
    // The first triangle that passes wins, in table order and not by distance. Only a negative
    // value counts as a hit, and it is handed out with its sign.
    for (const auto& t : tri) {
        float value = 0;
        if (ray_triangle_hit(origin, dir, t[0] + pos, t[1] + pos, t[2] + pos, value) && value < 0) {
            const Vec3 c0 = vec3_transform_normal(t[0], world), c1 = vec3_transform_normal(t[1], world);
            const Vec3 c2 = vec3_transform_normal(t[2], world);
            // The normal goes to shared storage that the next hit overwrites.
            hit_normal() = vec3_normalize(vec3_cross(c1 - c0, c2 - c0));
            hit = this;
            distance = value;
            return true;
        }
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}
