// SkinNode animation control, bone update and drawing with vertex blending.
#include <cctype>
#include <cstdio>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"
#include "scene/skin_node.h"

namespace {
// Moves a skinned model's animation and draws the result. The playback calls set up the two tracks
// of the animation controller. After each time change the frame matrices are multiplied down the
// tree from the node's world matrix. Drawing walks the same tree and takes each bone group's blend
// matrices from the bone offsets and the current bone matrices, so a pose has to be updated before
// it is drawn. Without a controller the playback calls do nothing and the queries return false or
// zero.
constexpr uint32_t kNoMaterial = 0xFFFFFFFFu;

// Compares without regard to letter case. The cast to unsigned char is needed because tolower is
// undefined for negative char values, which letters outside ASCII can give.
bool same_name(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Equal only when both strings end together: "run" against "running" leaves the loop at i = 3
    // with b[3] = 'n', so it is no match.
    return i == a.size() && b[i] == 0;
}
}  // namespace

// Works from parent to child, since a child multiplies by the parent's finished combined_matrix.
// Every frame in the tree has to be a SkinFrame for the casts to hold.
void SkinNode::skin_node_update_frames(SkinFrame* frame, const Matrix* parent) {
    // Siblings iteratively, children recursively (depth is bounded by the file reader).
    for (; frame; frame = static_cast<SkinFrame*>(frame->sibling)) {
        // The frame's own transformation is applied first and the parent's after it: a frame moved
        // by 2 along x under a parent moved by 3 ends at 5. Swapping the factors would apply the
        // child's movement in the wrong space.
        frame->combined_matrix = parent ? frame->transformation * *parent : frame->transformation;
        skin_node_update_frames(static_cast<SkinFrame*>(frame->first_child), &frame->combined_matrix);
    }
}

// The node's world matrix stands as parent of the root, so the combined matrices are in world
// space and go out of date when world changes. A null root_frame makes this do nothing.
void SkinNode::skin_node_update() { skin_node_update_frames(root_frame, &world); }

void SkinNode::skin_node_advance(float dt) {
    if (!controller) return;
    controller->advance_time(dt);
    skin_node_update();
}

void SkinNode::skin_node_set_time(float t) { skin_node_set_track_times(t, t); }

// Sets both positions before evaluating once, so no pose is computed from one new and one old
// position.
void SkinNode::skin_node_set_track_times(float t0, float t1) {
    if (!controller) return;
    (void)controller->set_track_position(0, t0);
    (void)controller->set_track_position(1, t1);
    // A step of zero lets the controller evaluate its tracks at the new positions without moving
    // time on; the frame matrices are then rebuilt from that result.
    controller->advance_time(0);
    skin_node_update();
}

void SkinNode::skin_node_set_track_time(uint32_t track, float t) {
    if (!controller) return;
    (void)controller->set_track_position(track, t);
    controller->advance_time(0);
    skin_node_update();
}

// Stores the weight alone: no time is advanced and no matrix rebuilt, so the drawn pose changes
// with the next advance or time change.
void SkinNode::skin_node_set_track_weight(uint32_t track, float weight) {
    if (controller) (void)controller->set_track_weight(track, weight);
}

// Gives track 0 full weight and silences track 1, undoing an earlier skin_node_blend_sets. The
// track position is left as it was, and the frame matrices wait for the next advance.
void SkinNode::skin_node_play_set(uint32_t set) {
    if (!controller) return;
    // An index past the last set keeps the set already on track 0, while the enable, weight and
    // speed settings below still apply.
    if (set < controller->animation_set_count()) (void)controller->set_track_animation_set(0, set);
    (void)controller->set_track_enable(0, true);
    (void)controller->set_track_weight(0, 1);
    (void)controller->set_track_speed(0, 1);
    (void)controller->set_track_enable(1, false);
    (void)controller->set_track_weight(1, 0);
    (void)controller->set_track_speed(1, 1);
}

// Runs both tracks at normal speed, set_a on track 0 and set_b on track 1. The weights are handed
// on as given, without scaling them to a sum of 1.
void SkinNode::skin_node_blend_sets(uint32_t set_a, uint32_t set_b, float weight0, float weight1) {
    if (!controller) return;
    if (set_a < controller->animation_set_count()) (void)controller->set_track_animation_set(0, set_a);
    if (set_b < controller->animation_set_count()) (void)controller->set_track_animation_set(1, set_b);
    for (uint32_t track = 0; track < kAnimationTracks; ++track) {
        (void)controller->set_track_enable(track, true);
        (void)controller->set_track_speed(track, 1);
    }
    (void)controller->set_track_weight(0, weight0);
    (void)controller->set_track_weight(1, weight1);
}

// The first match in set order wins when names repeat. index is written on success only, so the
// caller's value survives a failed search. Sets without a name are passed over, and an empty
// set_name therefore finds nothing.
bool SkinNode::skin_node_find_set(const char* set_name, uint32_t& index) const {
    if (!controller || !set_name) return false;
    for (uint32_t i = 0; i < controller->animation_set_count(); ++i) {
        const AnimationSet* s = controller->animation_set(i);
        if (s && !s->name().empty() && same_name(s->name(), set_name)) {
            index = i;
            return true;
        }
    }
    return false;
}

bool SkinNode::skin_node_set_name(uint32_t index, char* out, size_t size) const {
    if (!controller || !out || size == 0) return false;
    const AnimationSet* s = controller->animation_set(index);
    if (!s) return false;
    // A long name is cut to fit and still ends in a zero: with size 5, "walking" comes out as
    // "walk", and the result is still true.
    std::snprintf(out, size, "%s", s->name().c_str());
    return true;
}

int32_t SkinNode::skin_node_set_count() const {
    return controller ? static_cast<int32_t>(controller->animation_set_count()) : 0;
}

float SkinNode::skin_node_controller_time() const { return controller ? static_cast<float>(controller->time()) : 0; }

float SkinNode::skin_node_track_position(uint32_t track) const {
    TrackDesc d;
    if (!controller || !controller->track_desc(track, d)) return 0;
    return static_cast<float>(d.position);
}

float SkinNode::skin_node_set_period(uint32_t set) const {
    const AnimationSet* s = controller ? controller->animation_set(set) : nullptr;
    return s ? static_cast<float>(s->period()) : 0;
}

void SkinNode::scene_frame_update_transform() {
    SceneFrame::scene_frame_update_transform();
    // The frame matrices are multiplied on from world, so they are rebuilt after the base has done
    // its part. This keeps a model with a stopped animation in step with its node.
    if (controller) skin_node_update();
}

void SkinNode::scene_frame_frame_move() {
    SceneFrame::scene_frame_frame_move();
    // With animate off the pose stands still; skin_node_advance and the time setters still work,
    // since they don't look at this flag.
    if (controller && animate) {
        // The step is the frame time scaled by rate: a frame of 0.02 at rate 0.5 advances the
        // animation by 0.01.
        controller->advance_time(static_cast<double>(scene_proxy().frame_time) * rate);
        skin_node_update();
    }
}

void SkinNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    RenderDevice* device = node_device();
    // A model without animation sets has no controller and is never drawn.
    if (!device || !controller || !root_frame || !visible || scene_proxy().subset_filter == 2) return;
    // Blend matrices that contain a scale change the length of the normals, which would falsify
    // the lighting; the device therefore normalizes them while the model is drawn.
    device->set_render_state(rs_normalizenormals, 1);
    device->set_render_state(rs_specularenable, 1);
    skin_node_draw_frame(root_frame);
    // Both states go back to 0, not to what they were before, so code that wants them on after
    // this node has to set them itself.
    device->set_render_state(rs_normalizenormals, 0);
    device->set_render_state(rs_specularenable, 0);
}

// Draws in the same order as skin_node_update_frames walks: a frame's containers, then its
// children, then its next sibling. A frame can carry several containers, linked by next.
void SkinNode::skin_node_draw_frame(SkinFrame* frame) {
    for (; frame; frame = static_cast<SkinFrame*>(frame->sibling)) {
        for (HierarchyMeshContainer* h = frame->mesh_container; h; h = h->next)
            skin_node_draw_mesh_container(*static_cast<SkinMeshContainer*>(h), *frame);
        skin_node_draw_frame(static_cast<SkinFrame*>(frame->first_child));
    }
}

// One bone group: its bones into the blend matrices, its material when it changed, its faces.
void SkinNode::skin_node_draw_group(SkinMeshContainer& c, uint32_t group, uint32_t& last_material) {
    RenderDevice& d = *node_device();
    const BoneCombination& g = c.bone_combinations[group];
    const uint32_t count = bone_combination_blend_count(g);
    // bone_ids can have more entries than the mesh has influences per vertex, so both bound the
    // loop. An unused entry, or a bone without an offset or matrix, leaves that blend matrix as
    // the device has it.
    for (uint32_t j = 0; j < g.bone_ids.size() && j < c.influence_count; ++j) {
        const uint32_t b = g.bone_ids[j];
        if (b == kNoBone || b >= c.bone_offsets.size() || !c.bone_matrix_pointers[b]) continue;
        // The offset is applied first and takes the vertex from mesh space into the bone's space,
        // then the bone's current matrix places it.
        d.set_transform(transform_world_n(j), c.bone_offsets[b] * *c.bone_matrix_pointers[b]);
    }
    // The state counts the weights stored in the vertex, one fewer than the matrices, because the
    // last weight is 1 minus the others: three bones give 2. Zero or one bone gives 0, which means
    // no blending.
    d.set_render_state(rs_vertexblend, count > 0 ? count - 1 : 0);
    // Neighbouring groups often share a material, so it is set on a change only. kNoMaterial as
    // last_material forces the first group to set its own.
    if (last_material == kNoMaterial || g.attrib_id != last_material) {
        if (g.attrib_id < c.material_count) {
            d.set_material(c.materials[g.attrib_id].material);
            d.set_texture(0, c.material_textures[g.attrib_id]);
        }
        // Remembers the material id, while the draw below takes the group number: the mesh's
        // subsets are bone groups, and several of them can use one material.
        last_material = g.attrib_id;
    }
    (void)c.mesh->draw_subset(d, group);
}

namespace {

// The blend matrices a vertex stage reads: the positions of the coverage batch have room for these.
constexpr uint32_t kMaxBlendMatrices = 4;

// The coverage pass (the stencil shadows) gathers a skinned mesh's groups into the coverage
// batch when the device would draw every group, each untextured and solid (the alpha test
// passes it whole) with all its bones named, from a mesh without vertex colours; false
// leaves the mesh to draw itself.
bool gather_coverage(const SkinMeshContainer& c, uint32_t limit) {
    CoverageBatch& batch = coverage_batch();
    // Outside the coverage pass, or with no batch open, the caller draws the mesh as usual.
    if (scene_proxy().render_pass_kind != kCoveragePass || !batch.active()) return false;
    if (!node_programs_available(kDepthVertexProgram, kDepthPixelProgram)) return false;
    const Mesh& mesh = *c.mesh;
    const std::vector<AttributeRange>& table = mesh.attribute_table();
    // Refuses a mesh that has groups set aside for software processing as well, because the batch
    // has to take all groups or leave the whole mesh to the caller.
    if (table.empty() || mesh.layout().diffuse >= 0 || c.software_group_start < c.attribute_group_count) return false;
    // Checks every group before the first is added, so a mesh that doesn't qualify is refused with
    // nothing in the batch.
    for (uint32_t i = 0; i < c.attribute_group_count && i < c.bone_combinations.size(); ++i) {
        const BoneCombination& g = c.bone_combinations[i];
        const uint32_t need = bone_combination_blend_count(g);
        if (need == 0 || need > kMaxBlendMatrices || need > limit || g.attrib_id >= c.material_count ||
            g.attrib_id >= c.materials.size())
            return false;
        if (g.attrib_id < c.material_textures.size() && c.material_textures[g.attrib_id]) return false;
        // Written as a negated comparison so that an alpha that is not a number is refused too.
        if (!(c.materials[g.attrib_id].material.diffuse.a >= 0.5f)) return false;
        for (uint32_t j = 0; j < need; ++j) {
            const uint32_t b = g.bone_ids[j];
            if (b == kNoBone || b >= c.bone_offsets.size() || !c.bone_matrix_pointers[b]) return false;
        }
    }
    for (uint32_t i = 0; i < c.attribute_group_count && i < c.bone_combinations.size(); ++i) {
        const BoneCombination& g = c.bone_combinations[i];
        const uint32_t need = bone_combination_blend_count(g);
        Matrix matrices[kMaxBlendMatrices];
        // The indices need no further tests here: the loop above has already refused kNoBone,
        // bones out of range and missing matrices for these same entries.
        for (uint32_t j = 0; j < need; ++j)
            matrices[j] = c.bone_offsets[g.bone_ids[j]] * *c.bone_matrix_pointers[g.bone_ids[j]];
        // A group gathered twice, or drawn after some were gathered, covers the same pixels.
        for (const AttributeRange& r : table)
            if (r.attrib_id == i && !batch.add_blended(mesh, r, matrices, need, &r)) return false;
    }
    return true;
}

}  // namespace

void SkinNode::skin_node_draw_mesh_container(SkinMeshContainer& c, SkinFrame& frame) {
    RenderDevice& d = *node_device();
    if (!c.mesh) return;
    // A mesh without skin is rigid: its frame's combined matrix places it whole, and subset i goes
    // with material i.
    if (!c.skin) {
        d.set_transform(transform_world, frame.combined_matrix);
        for (uint32_t i = 0; i < c.material_count; ++i) {
            d.set_material(c.materials[i].material);
            d.set_texture(0, c.material_textures[i]);
            (void)c.mesh->draw_subset(d, i);
        }
        return;
    }
    // The group code tests a bone number against bone_offsets alone, so equal sizes are what keep
    // the same number in range for bone_matrix_pointers.
    if (c.bone_matrix_pointers.size() != c.bone_offsets.size()) return;
    const uint32_t limit = d.caps().max_vertex_blend_matrices;
    if (gather_coverage(c, limit)) return;
    uint32_t last = kNoMaterial;
    for (uint32_t i = 0; i < c.attribute_group_count; ++i) {
        const uint32_t need = bone_combination_blend_count(c.bone_combinations[i]);
        // With a limit of 4, groups needing up to 4 matrices are drawn here and one needing 5 is
        // left to the loop below. A group that needs none still asks for a device with at least
        // one.
        if (limit >= (need > 0 ? need : 1)) skin_node_draw_group(c, i, last);
    }
    // Groups needing more blend matrices than the device has: the mesh was made for
    // software vertex processing, which blends every group the same way.
    if (c.software_group_start < c.attribute_group_count) {
        // Forgets the last material so that the first group of this loop sets its own again.
        last = kNoMaterial;
        for (uint32_t i = c.software_group_start; i < c.attribute_group_count; ++i) {
            const uint32_t need = bone_combination_blend_count(c.bone_combinations[i]);
            if (need > limit) skin_node_draw_group(c, i, last);
        }
    }
    // Blending would otherwise stay on for whatever is drawn next, which may have no weights in
    // its vertices.
    d.set_render_state(rs_vertexblend, vbf_disable);
}
