// MeshNode: a scene object showing one static model read from a .x file (or
// from one Mesh object of such a file), with its materials and cached
// textures. It draws through one of several render paths chosen by the pass
// state, answers point, frame, ray and height queries against its own
// triangles and can be laid onto the terrain (draped).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene_frame.h"
#include "platform/mesh.h"
#include "platform/render_device.h"

class XFileObject;
struct NodePassResources;

/// Default name of a new mesh node.
inline constexpr const char* kMeshNodeName = "mesh";
/// Size of the path buffers of the model loaders, with the terminator.
inline constexpr int kModelPathSize = 120;
/// A material alpha below this is raised to it at load (never fully invisible).
inline constexpr float kMinMaterialAlpha = 0.01f;
/// A subset is translucent when its diffuse alpha lies strictly between these.
inline constexpr float kTranslucentAlphaLow = 0.05f;
inline constexpr float kTranslucentAlphaHigh = 0.75f;
/// Untextured subsets with an alpha above this are solid (not glass).
inline constexpr float kSolidAlpha = 0.9f;

/// Shader programs of the render paths, by resource number (vertex, pixel).
inline constexpr uint32_t kVehicleVertexProgram = 193, kVehiclePixelProgram = 192;
inline constexpr uint32_t kVehicleShadowedVertexProgram = 219, kVehicleShadowedPixelProgram = 220;
inline constexpr uint32_t kObjectShadowedVertexProgram = 268, kObjectShadowedPixelProgram = 267;
inline constexpr uint32_t kDepthVertexProgram = 217, kDepthPixelProgram = 218;
inline constexpr uint32_t kHeightVertexProgram = 273, kHeightPixelProgram = 269;
inline constexpr uint32_t kVisualVertexProgram = 189, kVisualPixelProgram = 190;
/// Pixel programs of the vehicle paths (as 192 and 220) for a model whose bump strength and
/// reflection are both 0: the bump map and the environment add nothing then, and are not read.
inline constexpr uint32_t kVehiclePlainPixelProgram = 1350, kVehicleShadowedPlainPixelProgram = 1351;
/// The same two for a subset without a texture: they take white for it instead of reading
/// the white texture, the one read every pixel of most models paid for nothing.
inline constexpr uint32_t kVehicleUntexturedPixelProgram = 1356, kVehicleShadowedUntexturedPixelProgram = 1357;

/// The value of the scene's render_pass_kind for a pass that marks only where models
/// cover the target (colour writes off, as the stencil shadows draw): plain meshes then
/// draw bare positions, into the coverage batch while one gathers. Other nodes take it as
/// a normal pass.
inline constexpr int32_t kCoveragePass = 3;

/// Whether a diffuse alpha makes a subset translucent (0.05 < alpha < 0.75).
inline bool is_translucent_alpha(float a) { return a > kTranslucentAlphaLow && a < kTranslucentAlphaHigh; }
/// Whether the pass's subset filter (0 all, 1 skip translucent, 2 only translucent) skips a subset.
bool subset_filtered(int32_t filter, float alpha);

struct InstanceCopies;

class MeshNode : public SceneFrame {
public:
    /// An empty node: type kFrameMesh, name "mesh", the defaults below.
    MeshNode();
    /// Releases the mesh, its textures and its children.
    ~MeshNode() override;

    // ---- Virtual operations ----
    /// See: SceneFrame. Also gives back the textures and frees the mesh; the node can load again.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Draws the mesh through the path the pass state selects.
    void scene_frame_render() override;
    /// See: SceneFrame. Writes the absolute heights of an opaque mesh into the height texture.
    void scene_frame_render_height() override;
    /// See: SceneFrame. Bounds and children first, then the own triangles.
    bool scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit) override;
    /// See: SceneFrame.
    bool scene_frame_hit_frame(SceneFrame* other, SceneFrame*& hit) override;
    /// See: SceneFrame. The nearest own triangle in front of the origin (distance = minus metres).
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;
    /// See: SceneFrame. The highest upward-facing own triangle over (x, z), then the children.
    void scene_frame_height_at(float x, float z, float& height, SceneFrame*& hit) override;
    /// See: SceneFrame. a = bump strength, b = reflection (0..1), texture = bump map file;
    /// passed on to mesh children only.
    void scene_frame_set_effect(float a, float b, const char* texture) override;

    // ---- Loading and flags ----
    /// Loads a .x file (or its ".xx" scrambled form); the lower-cased path becomes `name`.
    /// At night a night variant ("_n") is loaded instead when it exists (self-lit).
    /// False when no file is found, the file does not load or the mesh has no material.
    [[nodiscard]] bool mesh_node_load(const char* path);
    /// Loads one Mesh object of a parsed file; textures are looked up in `folder`.
    [[nodiscard]] bool mesh_node_load_from_data(const XFileObject& object, const char* folder);
    /// Sets `self_lit` and `glow` here and in every mesh child, recursively.
    void mesh_node_set_self_lit(bool self_lit, bool glow);
    /// Clears `opaque` when an untextured material is see-through (alpha not above 0.9).
    void mesh_node_check_opaque();
    /// Whether the scene point lies on one of the own triangles, within `hit_margin`.
    /// Sets `hit_normal` on a hit, wound opposite to the ray and height tests'
    /// normal (it points behind a face seen clockwise).
    [[nodiscard]] bool mesh_node_point_hit(float x, float y, float z);
    /// Lays the vertices onto the terrain under them; the node then draws with the offset projection.
    void mesh_node_drape();
    /// Draws the nodes (this one among them, all of one mesh's contents and one look)
    /// through the vehicle program path: each subset of all of them in one draw a
    /// kVehicleInstancesPerDraw of them from this node's copies of its mesh, or each node
    /// on its own when there is one or the mesh cannot be copied.
    void mesh_node_render_instances(RenderDevice& device, MeshNode* const* nodes, uint32_t count);

    // ---- Fields ----
    std::unique_ptr<Mesh> loaded_mesh;          ///< the loaded mesh (position, normal, one uv set)
    std::vector<uint32_t> adjacency;          ///< face adjacency from the loader, three a face
    std::vector<MeshMaterial> material_buffer;///< the file's materials with their texture names
    std::vector<Material> subset_materials;   ///< one a subset, adjusted at load
    std::vector<TextureHandle> subset_textures;  ///< one a subset from the texture cache; empty = none
    uint32_t material_count = 0;              ///< materials and subsets
    TextureHandle bump_map;                   ///< own bump map of the shader paths (not cached)
    float reflection = 0;                     ///< environment reflection weight of the shader paths, 0..1
    float bump_strength = 0;                  ///< bump strength of the shader paths
    uint8_t opaque = 1;                       ///< solid: casts shadows, enters the height texture
    uint8_t unkeyed_textures = 1;             ///< no texture has a transparency marker
    uint8_t special_lit = 0;                  ///< glow or self_lit or draped
    uint8_t draped = 0;                       ///< vertices laid on the ground; drawn with the offset projection
    uint8_t self_lit = 0;                     ///< drawn with full white ambient light
    uint8_t glow = 0;                         ///< drawn additively without depth writes
    std::unique_ptr<InstanceCopies> instance_copies;  ///< copies of the mesh for drawing several at once

protected:
    /// The common end of both loads: materials, textures, vertex format, optimisation, bounds.
    void mesh_node_prepare(const char* folder);
    /// Takes a loader result into the node; false without materials.
    bool mesh_node_take(MeshLoadResult& result, const char* folder);
    /// Gives back the textures and frees the mesh and its arrays; children stay.
    void mesh_node_release_mesh();

private:
    void mesh_node_render_fixed();
    void mesh_node_render_special();
    void mesh_node_render_glow();
    void mesh_node_render_shader();
    void mesh_node_render_vehicle_shadowed();
    void mesh_node_render_object_shadowed();
    void mesh_node_render_depth(bool vehicle);
    void mesh_node_render_caustics();
    void mesh_node_draw_subset(uint32_t i);
    // Subsets first .. first + count - 1 in one draw where the mesh holds them as one run.
    void mesh_node_draw_subsets(uint32_t first, uint32_t count);
    // Bare positions of the subsets the pass's filter keeps; false when the node cannot.
    [[nodiscard]] bool mesh_node_render_coverage();
    // Sets what the shader programs read of subset i: its texture (white when it
    // has none), the textured flag and its diffuse colour as constants. With an
    // untextured pixel program (not 0), a subset without a texture is drawn through it and
    // the others through `pixel`.
    void mesh_node_set_program_subset(RenderDevice& d, const NodePassResources& r, uint32_t i, uint32_t pixel = 0,
                                      uint32_t untextured_pixel = 0);
    // Draws subset i through the current shader programs, its look set as above.
    void mesh_node_draw_program_subset(RenderDevice& d, const NodePassResources& r, uint32_t i, uint32_t pixel = 0,
                                       uint32_t untextured_pixel = 0);
    void mesh_node_set_shader_constants(RenderDevice& device);
    // Which subsets a program path draws: all, those the pass's subset filter
    // keeps, or the opaque ones (alpha kTranslucentAlphaHigh and above).
    enum class PathSubsets : uint8_t { all, pass_filter, opaque };
    // Lit subsets without a texture take `untextured_pixel_program` where it is not 0.
    void mesh_node_draw_programmed(RenderDevice& d, uint32_t vertex_program, uint32_t pixel_program,
                                   PathSubsets subsets, bool lit, uint32_t untextured_pixel_program = 0);
};

/// A new node without parent (`owned` set). 0, or kFailure with `out` null.
[[nodiscard]] int32_t mesh_node_create(MeshNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t mesh_node_create_child(SceneFrame* parent, MeshNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null. 0.
int32_t mesh_node_release(MeshNode*& node);
