// SkinNode: a skinned, animated model from a .x file: a frame hierarchy whose
// frames act as bones, meshes blended between bone matrices on the device
// (groups that need more blend matrices than the device offers are drawn
// with software vertex processing), and the file's animation sets played
// through a two-track controller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene_frame.h"
#include "platform/animation.h"
#include "platform/hierarchy.h"
#include "platform/mesh.h"
#include "platform/skin.h"

/// Default name of a new skinned node.
inline constexpr const char* kSkinNodeName = "cskin";
/// Size of the allocator's folder buffer, with the terminator.
inline constexpr int kSkinFolderSize = 120;

/// A frame of the hierarchy, with its matrix in the world.
struct SkinFrame : HierarchyFrame {
    Matrix combined_matrix;  ///< transformation x parent's combined (node's world at the root)
};

/// A mesh of the hierarchy, prepared for drawing.
struct SkinMeshContainer : HierarchyMeshContainer {
    std::unique_ptr<Mesh> mesh;                   ///< what is drawn (the blended mesh when skinned)
    std::vector<MeshMaterial> materials;          ///< at least one
    uint32_t material_count = 0;                  ///< at least 1
    std::vector<uint32_t> adjacency;              ///< three entries a face
    std::unique_ptr<SkinInfo> skin;               ///< bones of a skinned mesh, else null
    std::vector<TextureHandle> material_textures; ///< one a material; empty = none
    std::unique_ptr<Mesh> source_mesh;            ///< the mesh as loaded (skinned meshes only)
    uint32_t influence_count = 0;                 ///< bones a group may use
    uint32_t attribute_group_count = 0;           ///< bone-combination groups (subsets of `mesh`)
    std::vector<BoneCombination> bone_combinations;
    std::vector<const Matrix*> bone_matrix_pointers;  ///< per bone: its frame's combined matrix
    std::vector<Matrix> bone_offsets;             ///< per bone: mesh space to bone space
    uint32_t software_group_start = 0;            ///< first group beyond the device's blend matrices
};

class SkinNode;

/// The allocation callbacks of the hierarchy loader for a skinned node.
class MeshHierarchyAllocator : public HierarchyAllocator {
public:
    MeshHierarchyAllocator(SkinNode* node, const char* folder);
    HierarchyFrame* create_frame(const char* name) override;
    HierarchyMeshContainer* create_mesh_container(const char* name, MeshLoadResult& data) override;
    void destroy_frame(HierarchyFrame* frame) override;
    void destroy_mesh_container(HierarchyMeshContainer* container) override;

    SkinNode* node;                       ///< owner (may be null: no blending set-up)
    char folder[kSkinFolderSize] = {};    ///< where texture files are looked up
};

class SkinNode : public SceneFrame {
public:
    /// An empty node: type kFrameSkin, name "cskin", animating at rate 0.01.
    SkinNode();
    ~SkinNode() override;

    /// See: SceneFrame. Destroys the hierarchy and the controller.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Draws the meshes, except in the translucent pass (filter 2);
    /// a model without a controller (no animation sets) is never drawn.
    void scene_frame_render() override;
    /// See: SceneFrame. Also the frames' combined matrices, when there is a controller.
    void scene_frame_update_transform() override;
    /// See: SceneFrame. Advances the controller by frame time x `rate` while `animate`.
    void scene_frame_frame_move() override;

    /// Loads a .x file (or its ".xx" form). 0, or kFailure (logged unless the file is missing).
    [[nodiscard]] int32_t skin_node_load(const char* path);

    // ---- Animation control: nothing (0 or false) without a controller ----
    /// Advances the controller by dt seconds and updates the bones.
    void skin_node_advance(float dt);
    /// Both tracks to position t (seconds), then the bones.
    void skin_node_set_time(float t);
    void skin_node_set_track_times(float t0, float t1);
    void skin_node_set_track_time(uint32_t track, float t);
    /// Track weight; the bones move at the next update.
    void skin_node_set_track_weight(uint32_t track, float weight);
    /// Set on track 0 (when it exists), track 0 on at weight 1, track 1 off.
    void skin_node_play_set(uint32_t set);
    /// Sets a and b on tracks 0 and 1 (each when it exists), both on with the weights.
    void skin_node_blend_sets(uint32_t set_a, uint32_t set_b, float weight0, float weight1);
    /// Index of the set of this name (any case); false when none.
    [[nodiscard]] bool skin_node_find_set(const char* set_name, uint32_t& index) const;
    /// Name of set `index` into out (size bytes); false past the sets.
    [[nodiscard]] bool skin_node_set_name(uint32_t index, char* out, size_t size) const;
    int32_t skin_node_set_count() const;
    float skin_node_controller_time() const;
    float skin_node_track_position(uint32_t track) const;
    /// Length of a set in seconds (0 for none).
    float skin_node_set_period(uint32_t set) const;

    /// Blends the bone groups of a container: the hardware and software split (0 or an error code).
    int32_t skin_node_generate_skinned_mesh(SkinMeshContainer& container);
    /// Points every skinned container's bones at their frames' combined matrices (0 or kFailure, logged).
    int32_t skin_node_setup_bone_pointers(SkinFrame* frame);
    /// combined = transformation x parent (identity parent when null), over siblings and children.
    void skin_node_update_frames(SkinFrame* frame, const Matrix* parent);

    uint8_t animate = 1;                 ///< the frame move advances the controller
    float rate = 0.01f;                  ///< controller seconds per second of frame time
    SkinFrame* root_frame = nullptr;     ///< root of the loaded hierarchy
    std::unique_ptr<AnimationController> controller;  ///< the file's animation, or null

private:
    void skin_node_draw_frame(SkinFrame* frame);
    void skin_node_draw_mesh_container(SkinMeshContainer& c, SkinFrame& frame);
    void skin_node_draw_group(SkinMeshContainer& c, uint32_t group, uint32_t& last_material);
    void skin_node_update();
};

/// A new node without parent (`owned` set). 0, or kFailure with `out` null.
[[nodiscard]] int32_t skin_node_create(SkinNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t skin_node_create_child(SceneFrame* parent, SkinNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null.
void skin_node_release(SkinNode*& node);
