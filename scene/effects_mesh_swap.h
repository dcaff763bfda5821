// The model swap of a destroyed scenery mesh, which the hub's impacts reach
// through the scene's nodes (SceneNodes: the application core cannot call
// this folder).
#pragma once

class SceneFrame;

/// Releases the model of a mesh node (SceneFrame type mesh) with its children
/// and loads the model file path in its place. False for any other frame or
/// when the file does not load (the node is then left empty).
[[nodiscard]] bool mesh_swap_model(SceneFrame& mesh, const char* path);
