// Internals shared by the mesh files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mesh.h"

// For each vertex the smallest-numbered vertex within epsilon of it (in every coordinate).
std::vector<uint32_t> mesh_point_reps(const Mesh& mesh, float epsilon);
// Face adjacency through shared edges of representative vertices.
bool mesh_adjacency_from_reps(const Mesh& mesh, const std::vector<uint32_t>& rep, std::vector<uint32_t>& out);
// Face order for the post-transform vertex cache, within faces [begin, end) of the list.
void mesh_vertex_cache_order(const Mesh& mesh, uint32_t begin, uint32_t end, std::vector<uint32_t>& face_order);
