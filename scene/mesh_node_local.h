// Helpers shared by the mesh family's nodes: the device, texture-load flags,
// ground height, model file reading, names and the editor's markers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/texture_cache.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "scene/marker_lines.h"

/// The program's device, or null before it exists.
RenderDevice* node_device();
/// The texture-load flags of the application's options.
TextureLoadFlags node_texture_flags();
/// Terrain height at scene point (x, z), metres (the terrain floor without a land).
float node_ground_height(float x, float z);
/// Whether the hub holds both programs of a render path (the device could build them).
bool node_programs_available(uint32_t vertex_program, uint32_t pixel_program);

/// Copies src into dst (size bytes) in lower case, cut to fit, always terminated.
void node_copy_lower(char* dst, size_t size, const char* src);
/// The folder of a path: the text before its last backslash (or slash), "." when none.
void node_folder_of(const char* path, char* out, size_t size);
/// Finds a model file (the path, else the path with ".xx" as its extension; `path`
/// keeps the name found) and reads it, restoring a scrambled file in memory. False,
/// with nothing logged, when neither exists; one log line when it cannot be read.
bool node_read_model(char* path, size_t size, std::vector<uint8_t>& data);
/// At night, replaces a name by its night variant ("house.x" -> "house_n.x") when that
/// file exists; true when the name is (now) a night name. Lower-cases the name in place.
bool node_night_name(char* name, size_t size);

/// Binds a render path's vertex and pixel programs for the life of the scope;
/// the fixed-function pipeline is back when it ends.
class NodePrograms {
public:
    NodePrograms(RenderDevice& device, uint32_t vertex_program, uint32_t pixel_program);
    ~NodePrograms();
    NodePrograms(const NodePrograms&) = delete;
    NodePrograms& operator=(const NodePrograms&) = delete;

private:
    RenderDevice& device_;
};

/// Constants of the local-height pass for a node placed by `world`: the pass
/// transform (registers 0..3) and the world's up column with the node's
/// absolute height, metres (register 4).
void node_set_height_constants(RenderDevice& device, const Matrix& world);

