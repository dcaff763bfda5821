// A destroyed scenery mesh shows its destroyed model: the node keeps its
// place in the objects frame and its transform, and only its model changes.
#include "scene/effects_mesh_swap.h"

#include "app/scene_frame_type.h"
#include "scene/mesh_node.h"

bool mesh_swap_model(SceneFrame& mesh, const char* path) {
    if (mesh.type != kFrameMesh || !path) return false;
    MeshNode& node = static_cast<MeshNode&>(mesh);
    node.scene_frame_release_objects();
    return node.mesh_node_load(path);
}
