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

// ---- Device buffers shared by the static meshes of one device ----
/// Takes room for `count` vertices of one format in a buffer the device's static meshes
/// share (made when none has room): the buffer and the first vertex of the room. False
/// when no buffer can be made.
[[nodiscard]] bool mesh_buffers_take_vertices(RenderDevice& device, uint32_t fvf, uint32_t stride, uint32_t pool,
                                              uint32_t count, VertexBufferHandle& vb, uint32_t& first);
/// Gives the room back; the buffer is released with its last room.
void mesh_buffers_give_vertices(RenderDevice& device, VertexBufferHandle vb, uint32_t first, uint32_t count);
/// The same for indices of fmt_index16 or fmt_index32.
[[nodiscard]] bool mesh_buffers_take_indices(RenderDevice& device, uint32_t format, uint32_t pool, uint32_t count,
                                             IndexBufferHandle& ib, uint32_t& first);
void mesh_buffers_give_indices(RenderDevice& device, IndexBufferHandle ib, uint32_t first, uint32_t count);
/// Shared buffers the device has now (vertex and index).
size_t mesh_buffers_count(const RenderDevice& device);
