// A destroyed scenery mesh shows its destroyed model: the node keeps its
// place in the objects frame and its transform, and only its model changes.
#include "scene/effects_mesh_swap.h"

#include "app/effects.h"
#include "app/scene_frame_type.h"
#include "scene/mesh_node.h"

bool mesh_swap_model(SceneFrame& mesh, const char* path) {
    if (mesh.type != kFrameMesh || !path) return false;
    MeshNode& node = static_cast<MeshNode&>(mesh);
    node.scene_frame_release_objects();
    return node.mesh_node_load(path);
}

void install_mesh_swap_link() { effect_links().load_mesh_model = mesh_swap_model; }
