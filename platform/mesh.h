// Triangle meshes kept on the CPU: vertices in a flexible vertex format, 16-bit
// (or 32-bit) indices, one attribute (material id) a face and the attribute
// table of an attribute-sorted mesh. Device buffers are made through the render
// device when a subset is first drawn (static meshes share theirs with the other
// meshes of the device) and refreshed after a lock that writes.
// Also: loading meshes with their materials from .x files, cloning to another
// vertex format, normals, adjacency, optimisation and bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math3d.h"
#include "platform/render_device.h"

class XFileObject;
class SkinInfo;

// ---- Mesh options (kept with the mesh; the pool is a hint for the device buffers) ----
inline constexpr uint32_t mesh_32bit = 0x001;                   ///< 32-bit indices.
inline constexpr uint32_t mesh_systemmem = 0x110;               ///< Buffers in system memory.
inline constexpr uint32_t mesh_managed = 0x220;                 ///< Buffers in the managed pool.
inline constexpr uint32_t mesh_software_processing = 0x18000;   ///< Drawn with software vertex processing.

// ---- Optimisation flags ----
inline constexpr uint32_t mesh_opt_compact = 0x01000000;      ///< Drop vertices that no face uses.
inline constexpr uint32_t mesh_opt_attr_sort = 0x02000000;    ///< Sort faces by attribute; build the attribute table.
inline constexpr uint32_t mesh_opt_vertex_cache = 0x04000000; ///< Reorder faces for the post-transform cache.

/// Largest number of vertices or faces a mesh may have.
inline constexpr uint32_t kMeshMaxElements = 1u << 24;
/// Entry of an adjacency array for an edge without a neighbour.
inline constexpr uint32_t kNoNeighbour = 0xFFFFFFFFu;

/// One subset's material as a file gives it, with its texture file name (empty for none).
struct MeshMaterial {
    Material material;
    std::string texture_file;
};

/// A run of faces with the same attribute, and the vertices they use.
struct AttributeRange {
    uint32_t attrib_id = 0;
    uint32_t face_start = 0, face_count = 0;
    uint32_t vertex_start = 0, vertex_count = 0;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Allocates zeroed buffers. False for a bad format, zero counts, counts above
    /// kMeshMaxElements or more vertices than 16-bit indices can reach without mesh_32bit.
    [[nodiscard]] bool create(uint32_t face_count, uint32_t vertex_count, uint32_t options, uint32_t fvf);

    /// mesh_* options given at creation.
    uint32_t options() const { return options_; }
    /// Vertex format (fvf_* bits).
    uint32_t fvf() const { return fvf_; }
    /// Bytes per vertex.
    uint32_t vertex_size() const { return layout_.stride; }
    /// Byte offsets of the vertex elements.
    const VertexLayout& layout() const { return layout_; }
    /// Vertices and triangles.
    uint32_t vertex_count() const { return vertex_count_; }
    uint32_t face_count() const { return face_count_; }
    /// 2 or 4 bytes.
    uint32_t index_size() const { return (options_ & mesh_32bit) ? 4 : 2; }

    /// The vertex data (vertex_count * vertex_size bytes). A lock without lock_readonly
    /// marks the device copy stale. Unlocks are harmless when nothing is locked.
    void* lock_vertex_buffer(uint32_t flags);
    void unlock_vertex_buffer() {}
    /// The indices: three a face, 16 or 32 bits each (index_size).
    void* lock_index_buffer(uint32_t flags);
    void unlock_index_buffer() {}
    /// One attribute a face.
    uint32_t* lock_attribute_buffer(uint32_t flags);
    void unlock_attribute_buffer() {}

    /// Read-only views of the vertex data and the attributes (one a face).
    const uint8_t* vertex_data() const { return vertices_.data(); }
    /// A number that changes whenever the vertices, indices or attributes may have been
    /// written (create, a writing lock, set_index, a new table, an optimisation), never the
    /// same for two meshes of the process: what was learnt of the contents at one revision
    /// holds while it stays.
    uint64_t revision() const { return revision_; }
    const uint32_t* attribute_data() const { return attributes_.data(); }
    /// Index i (0 .. 3 * face_count - 1).
    uint32_t index(uint32_t i) const;
    /// Writes index i (marks the device copy stale).
    void set_index(uint32_t i, uint32_t v);
    /// Position of vertex v.
    Vec3 position(uint32_t v) const;

    /// The attribute table (empty until an attribute sort or set_attribute_table).
    const std::vector<AttributeRange>& attribute_table() const { return attribute_table_; }
    /// Replaces the table; false when a range runs past the faces or vertices.
    [[nodiscard]] bool set_attribute_table(const std::vector<AttributeRange>& table);

    /// A copy in another vertex format: shared elements are copied, new ones zeroed
    /// (new blend weights too). False for a bad format.
    [[nodiscard]] bool clone_fvf(uint32_t options, uint32_t fvf, Mesh& out) const;
    /// For each face three neighbours (or kNoNeighbour), sharing an edge whose ends lie
    /// within epsilon of each other in every coordinate (welding split vertices).
    [[nodiscard]] bool generate_adjacency(float epsilon, std::vector<uint32_t>& out) const;
    /// Reorders faces and vertices (mesh_opt_* flags). adjacency_in (three a face, may be
    /// null) is carried into adjacency_out (may be null, may equal adjacency_in); the remaps
    /// give each new face's old face and each new vertex's old vertex.
    [[nodiscard]] bool optimize_inplace(uint32_t flags, const uint32_t* adjacency_in, uint32_t* adjacency_out,
                                        std::vector<uint32_t>* face_remap = nullptr,
                                        std::vector<uint32_t>* vertex_remap = nullptr);

    /// Draws the faces of one attribute as indexed triangles on the device, creating or
    /// refreshing the device buffers first. False when the buffers cannot be made or drawn;
    /// true (nothing drawn) for an attribute with no faces. The device must outlive the mesh
    /// or see release_device_objects first.
    [[nodiscard]] bool draw_subset(RenderDevice& device, uint32_t attrib_id);
    /// Draws the faces of attributes first .. first + count - 1 as one draw when the
    /// attribute table holds them as one run of faces (as an attribute sort leaves them),
    /// otherwise one draw an attribute as draw_subset does. Same faces in the same order.
    [[nodiscard]] bool draw_subsets(RenderDevice& device, uint32_t first, uint32_t count);
    /// Frees the device buffers (they are made again at the next draw).
    void release_device_objects();

private:
    bool upload(RenderDevice& device);
    bool draw_range(RenderDevice& device, const AttributeRange* ranges, size_t count);
    uint32_t options_ = 0;
    uint32_t fvf_ = 0;
    VertexLayout layout_;
    uint32_t vertex_count_ = 0, face_count_ = 0;
    std::vector<uint8_t> vertices_;
    std::vector<uint8_t> indices_;
    std::vector<uint32_t> attributes_;
    std::vector<AttributeRange> attribute_table_;
    RenderDevice* device_ = nullptr;
    VertexBufferHandle vb_;
    IndexBufferHandle ib_;
    // Static meshes keep their vertices and indices in buffers the device's meshes share,
    // from these first elements; a mesh with software processing has buffers of its own.
    bool shared_ = false;
    uint32_t vb_first_ = 0, ib_first_ = 0;
    uint32_t vb_taken_ = 0, ib_taken_ = 0;  // elements taken, given back as taken
    bool vb_stale_ = true, ib_stale_ = true;
    uint64_t revision_ = 0;
    void touch();
};

/// Angle-weighted vertex normals from the faces (fvf must have fvf_normal). With an
/// adjacency array, vertices at the same position (split for texture seams) share their
/// normal; without, each vertex takes only its own faces.
[[nodiscard]] bool mesh_compute_normals(Mesh& mesh, const uint32_t* adjacency);
/// Box of all vertex positions; false for an empty mesh.
[[nodiscard]] bool mesh_compute_bounding_box(const Mesh& mesh, Vec3& min, Vec3& max);
/// Sphere around the box centre holding every vertex.
[[nodiscard]] bool mesh_compute_bounding_sphere(const Mesh& mesh, Vec3& centre, float& radius);

/// What a load gives: the mesh, its face adjacency, its materials (one an attribute id)
/// and, for a mesh with SkinWeights, its skin information in the mesh's vertex numbering.
struct MeshLoadResult {
    std::unique_ptr<Mesh> mesh;
    std::vector<uint32_t> adjacency;
    std::vector<MeshMaterial> materials;
    std::unique_ptr<SkinInfo> skin;
    MeshLoadResult();
    ~MeshLoadResult();
    MeshLoadResult(MeshLoadResult&&) noexcept;
    MeshLoadResult& operator=(MeshLoadResult&&) noexcept;
};

/// Builds a mesh from one Mesh data object: positions, normals (vertices are split where
/// a vertex has different normals in different faces), texture coordinates, materials,
/// skin weights. Faces of more than three corners become fans. False, with one log line,
/// for counts or indices that do not fit the data.
[[nodiscard]] bool mesh_load_from_object(const XFileObject& mesh_object, uint32_t options, MeshLoadResult& out);
/// Loads every mesh of a file, moved by the transforms of the frames holding them, as
/// one mesh whose materials follow one another; a mesh without a material list takes a plain
/// grey stand-in (diffuse 0.5, opaque), so every valid model has a material to be drawn with.
/// False when the file fails or holds no mesh.
[[nodiscard]] bool mesh_load_from_x(const char* path, uint32_t options, MeshLoadResult& out);
/// The same from a file in memory.
[[nodiscard]] bool mesh_load_from_x_memory(const void* data, size_t size, uint32_t options, MeshLoadResult& out);
