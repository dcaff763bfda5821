// HierNode: a .x file of frames and meshes turned into a tree of mesh nodes,
// keeping the frames' names and transforms so that moving parts (control
// surfaces, wheels, doors) can be found by name and moved. The node itself
// holds no mesh; it draws, is hit and takes effects through its children.
#pragma once

#include <cstdint>

#include "scene/mesh_node.h"

class XFileObject;

/// Default name of a new hierarchy node.
inline constexpr const char* kHierNodeName = "hier";
/// Size of the model folder buffer, with the terminator.
inline constexpr int kModelFolderSize = 128;

class HierNode : public MeshNode {
public:
    /// An empty node: type kFrameHier, name "hier", `drop_to_ground` set.
    HierNode();
    ~HierNode() override;

    /// See: SceneFrame. Releases the children only.
    void scene_frame_release_objects() override;

    /// Loads a .x file (or its ".xx" form): a mesh node child for each top-level mesh,
    /// a tree of mesh nodes for the frames. False when the file is missing or does not
    /// parse; true also for a file without meshes.
    [[nodiscard]] bool hier_node_load(const char* path);
    /// Turns one object of the file into nodes under parent (recursive). False for a mesh
    /// that does not load or a matrix that does not read.
    bool hier_node_load_object(const XFileObject& object, SceneFrame* parent);
    /// With `drop_to_ground` set, moves every direct child vertically onto the terrain.
    void hier_node_drop_to_ground();
    /// The first mesh node under this node whose name contains `text` (any case) and not
    /// `exclude` (may be null); null when none.
    MeshNode* hier_node_find_mesh(const char* text, const char* exclude);

    uint8_t drop_to_ground = 1;                 ///< hier_node_drop_to_ground moves the children
    char model_folder[kModelFolderSize] = {};   ///< folder of the loaded file, for the textures
};

/// A new node without parent (`owned` set). 0, or kFailure with `out` null.
[[nodiscard]] int32_t hier_node_create(HierNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t hier_node_create_child(SceneFrame* parent, HierNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null. 0.
int32_t hier_node_release(HierNode*& node);
